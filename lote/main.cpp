// payback-lote: the payback of many buildings at once, from a spreadsheet's
// CSV. Reads the whole input, works every row out and writes the result;
// nothing here touches a terminal.

#include "lote/command_line.h"
#include "lote/lote_run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace {

void note(const std::string& line) {
    const std::string text = line + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
}

// The bytes as they are: no line end is changed on the way in or out.
void useBinaryStreams() {
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // The messages are UTF-8; a console shows them so only when told.
    SetConsoleOutputCP(CP_UTF8);
#endif
}

std::optional<std::string> readAll(std::FILE* stream) {
    std::string bytes;
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, stream)) > 0) {
        bytes.append(buffer, got);
    }
    if (std::ferror(stream)) {
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> readInput(const std::optional<std::string>& file) {
    if (!file || *file == "-") {
        std::optional<std::string> bytes = readAll(stdin);
        if (!bytes) {
            note(std::string("payback-lote: no se pudo leer la entrada estándar: ") + std::strerror(errno));
        }
        return bytes;
    }
    std::FILE* stream = std::fopen(file->c_str(), "rb");
    if (stream == nullptr) {
        note("payback-lote: no se pudo abrir «" + *file + "»: " + std::strerror(errno));
        return std::nullopt;
    }
    std::optional<std::string> bytes = readAll(stream);
    if (!bytes) {
        note("payback-lote: no se pudo leer «" + *file + "»: " + std::strerror(errno));
    }
    std::fclose(stream);
    return bytes;
}

bool writeOut(const std::string& bytes) {
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0) {
        return true;
    }
    note(std::string("payback-lote: no se pudo escribir la salida: ") + std::strerror(errno != 0 ? errno : EIO));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    useBinaryStreams();
    const CommandLine command = readCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (command.action) {
    case CommandLine::Action::help:
        return writeOut(loteHelpText()) ? 0 : usageFailureStatus;
    case CommandLine::Action::version:
        return writeOut(loteVersionText()) ? 0 : usageFailureStatus;
    case CommandLine::Action::refuse:
        note("payback-lote: " + command.problem);
        note("Más información con: payback-lote --help");
        return usageFailureStatus;
    case CommandLine::Action::run:
        break;
    }
    const std::optional<std::string> input = readInput(command.file);
    if (!input) {
        return usageFailureStatus;
    }
    const LoteResult result = runLote(*input, command.options);
    const bool written = writeOut(result.output);
    for (const std::string& line : result.errorLines) {
        note(line);
    }
    return written ? result.status : usageFailureStatus;
}

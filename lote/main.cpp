// payback-lote: the payback of many buildings at once, from a spreadsheet's
// CSV. Reads the whole input, works every row out and writes the result;
// nothing here touches a terminal.

#include "lote/command_line.h"
#include "lote/lote_run.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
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

#ifdef _WIN32
// The command line comes in UTF-16; the program works in UTF-8, and opens
// the file by its UTF-16 name, so that any name can be given.
std::string utf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(size > 0 ? static_cast<std::size_t>(size) : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
    bytes.resize(bytes.size() - 1);
    return bytes;
}

std::FILE* openFile(const std::string& name) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, name.c_str(), -1, nullptr, 0);
    std::wstring wide(size > 0 ? static_cast<std::size_t>(size) : 1, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, name.c_str(), -1, wide.data(), size);
    return _wfopen(wide.c_str(), L"rb");
}
#else
std::FILE* openFile(const std::string& name) { return std::fopen(name.c_str(), "rb"); }
#endif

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
    std::FILE* stream = openFile(*file);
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
    note(std::string("payback-lote: no se pudo escribir la salida: ") +
         std::strerror(errno != 0 ? errno : EIO));
    return false;
}

int run(const std::vector<std::string>& arguments) {
    useBinaryStreams();
#ifdef LC_MESSAGES
    // The system's own messages (a file that cannot be opened) in the user's language.
    std::setlocale(LC_MESSAGES, "");
#endif
    const CommandLine command = readCommandLine(arguments);
    switch (command.action) {
        case CommandLine::Action::help: return writeOut(loteHelpText()) ? 0 : usageFailureStatus;
        case CommandLine::Action::version: return writeOut(loteVersionText()) ? 0 : usageFailureStatus;
        case CommandLine::Action::refuse:
            note("payback-lote: " + command.problem);
            note("Más información con: payback-lote --help");
            return usageFailureStatus;
        case CommandLine::Action::run: break;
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

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.push_back(utf8(argv[i]));
    }
    return run(arguments);
}
#else
int main(int argc, char** argv) { return run(std::vector<std::string>(argv + 1, argv + argc)); }
#endif

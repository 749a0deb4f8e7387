// payback-lote: the payback of many buildings at once, from a spreadsheet's
// CSV. Reads the whole input, works every row out and writes the result;
// nothing here touches a terminal. What differs between systems (the
// program's entry, the streams' modes, file names) is in unix/ and windows/.

#include "lote/program.h"

#include "lote/command_line.h"
#include "lote/lote_run.h"
#include "lote/program_files.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>


namespace {

void note(const std::string& line) {
    const std::string text = line + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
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
    std::FILE* stream = openFile(*file, FileUse::reading);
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


// Each chart a file in the folder; a file of the same name from an earlier
// run is written over. After the first file that cannot be written no
// other is tried, and the run ends with the usage failure status.
class FolderCharts final : public ChartSink {
public:
    explicit FolderCharts(const std::string& folder)
        : folder_(folder.back() == '/' ? folder : folder + "/") {}

    // Makes the folder (and those above it) when it is not there yet.
    bool make() {
        namespace fs = std::filesystem;
        const fs::path path(std::u8string(folder_.begin(), folder_.end()));
        std::error_code error;
        fs::create_directories(path, error);
        if (!error && fs::is_directory(path, error)) {
            return true;
        }
        note("payback-lote: no se pudo crear la carpeta «" + folder_ +
             "»: " + (error ? error.message() : std::strerror(ENOTDIR)));
        return false;
    }

    void chart(const std::string& fileName, const std::string& svg) override {
        if (failed_) {
            return;
        }
        const std::string path = folder_ + fileName;
        errno = 0;
        std::FILE* file = openFile(path, FileUse::writing);
        bool written = file != nullptr && std::fwrite(svg.data(), 1, svg.size(), file) == svg.size();
        if (file != nullptr && std::fclose(file) != 0) {
            written = false;
        }
        if (!written) {
            note("payback-lote: no se pudo escribir «" + path +
                 "»: " + std::strerror(errno != 0 ? errno : EIO));
            failed_ = true;
        }
    }

    bool failed() const { return failed_; }

private:
    std::string folder_;
    bool failed_ = false;
};

}  // namespace

int runProgram(const std::vector<std::string>& arguments) {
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
    std::optional<FolderCharts> charts;
    if (command.chartFolder) {
        charts.emplace(*command.chartFolder);
        if (!charts->make()) {
            return usageFailureStatus;
        }
    }
    const LoteResult result = runLote(*input, command.options, charts ? &*charts : nullptr);
    const bool written = writeOut(result.output);
    for (const std::string& line : result.errorLines) {
        note(line);
    }
    return written && !(charts && charts->failed()) ? result.status : usageFailureStatus;
}

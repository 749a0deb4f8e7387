// payback-pdf: the printer bytes of payback, read from standard input, as a
// PDF to keep, mail or print.

#include "report_pdf/output_file.h"
#include "report_pdf/output_name.h"
#include "report_pdf/page_geometry.h"
#include "report_pdf/page_layout.h"
#include "report_pdf/pdf_document.h"
#include "report_pdf/printer_lines.h"
#include "report_pdf/report_font.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

constexpr int badInputStatus = 1;
constexpr int usageStatus = 2;
constexpr int writeFailureStatus = 3;

constexpr const char* helpText = R"(Uso: payback-pdf [--a4 | --letter] [ARCHIVO.pdf]
     payback-pdf [-h | --help | -V | --version]

Lee de la entrada estándar los bytes que payback envía a la impresora
(página de códigos 437, cada línea terminada en CR LF) y escribe el informe
en un PDF, como texto que se puede buscar y copiar, en DejaVu Sans Mono.
Las líneas siguen una tras otra como en papel continuo; cada informe empieza
en una página nueva.

  ARCHIVO.pdf  el PDF que se escribe; sin él, informe-AAAAMMDD-HHMMSS.pdf en
               el directorio actual. Un archivo existente nunca se
               sobrescribe: se agrega un número al nombre. El nombre usado
               se dice en la salida de errores.
  --a4         papel A4 (por omisión)
  --letter     papel carta de EE. UU.

Ejemplos:
  PAYBACK_PRINTER='|payback-pdf' payback
  payback-pdf informes.pdf < payback.prn

Estado de salida:
  0  PDF escrito
  1  la entrada está vacía o no son bytes de impresora
  2  argumentos incorrectos, o la entrada es una terminal
  3  no se puede escribir el PDF o no se encuentra la fuente
)";

struct Options {
    const PaperSize* paper = &a4Paper;
    std::optional<std::string> fileName;
};

void say(const std::string& message) { std::fprintf(stderr, "payback-pdf: %s\n", message.c_str()); }

// Reads standard input to its end, or to the first byte that shows it is
// not printer output.
bool readPrinterBytes(PrinterLineReader& reader) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            say(std::string("no se puede leer la entrada: ") + std::strerror(errno));
            return false;
        }
        if (got == 0) {
            break;
        }
        if (!reader.feed(std::string_view(buffer, static_cast<std::size_t>(got)))) {
            break;
        }
    }
    if (!reader.finish()) {
        say("la entrada no es un informe de payback: " + reader.problem());
        return false;
    }
    return true;
}

std::string nameForNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return defaultReportName(local);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "--help" || argument == "-h") {
            std::fputs(helpText, stdout);
            return std::fflush(stdout) == 0 ? 0 : writeFailureStatus;
        }
        if (argument == "--version" || argument == "-V") {
            std::printf("payback-pdf %s\n", PAYBACK_VERSION);
            return std::fflush(stdout) == 0 ? 0 : writeFailureStatus;
        }
        if (argument == "--a4") {
            options.paper = &a4Paper;
        } else if (argument == "--letter") {
            options.paper = &letterPaper;
        } else if (argument.empty() || (argument.front() == '-' && argument != "-") || options.fileName) {
            say("argumento no válido: " + std::string(argument) + " (payback-pdf --help dice cómo se usa)");
            return usageStatus;
        } else {
            options.fileName = std::string(argument);
        }
    }
    if (isatty(STDIN_FILENO) == 1) {
        say("lee el informe de la entrada estándar, por ejemplo: payback-pdf informe.pdf < payback.prn");
        return usageStatus;
    }

    PrinterLineReader reader;
    if (!readPrinterBytes(reader)) {
        return badInputStatus;
    }
    int status = 0;
    try {
        const std::vector<PageText> pages = layOutPages(reader.reports(), linesPerPage(*options.paper));
        std::string pdf;
        {
            const ReportFont font;
            pdf = drawPdf(pages, *options.paper, font.face(), std::string("payback-pdf ") + PAYBACK_VERSION);
        }
        const std::string used = writeNewFile(options.fileName.value_or(nameForNow()), pdf);
        say("escrito " + used + " (" + std::to_string(pages.size()) +
            (pages.size() == 1 ? " página)" : " páginas)"));
    } catch (const std::exception& failure) {
        say(failure.what());
        status = writeFailureStatus;
    }
    releaseFontCaches();
    return status;
}

// payback-pdf: the printer bytes of payback, read from standard input, as a
// PDF to keep, mail or print.

#include "report_pdf/chart_page.h"
#include "report_pdf/output_file.h"
#include "report_pdf/output_name.h"
#include "report_pdf/page_geometry.h"
#include "report_pdf/page_layout.h"
#include "report_pdf/pdf_document.h"
#include "report_pdf/printer_lines.h"
#include "report_pdf/report_font.h"
#include "report_pdf/report_values.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

// These four values are the exit statuses that helpText lists for the user, so a change here needs
// the same change there.
constexpr int badInputStatus = 1;
constexpr int usageStatus = 2;
constexpr int writeFailureStatus = 3;
constexpr int outOfMemoryStatus = 4;

// A finished literal with its own prefix and newline, because say() takes a std::string and
// building one may allocate.
constexpr const char* outOfMemoryText = "payback-pdf: no hay memoria suficiente para hacer el PDF\n";

constexpr const char* helpText = R"(Uso: payback-pdf [--a4 | --letter] [--grafico] [ARCHIVO.pdf | CARPETA | -]
     payback-pdf [-h | --help | -V | --version]

Lee de la entrada estándar los bytes que payback envía a la impresora
(página de códigos 437, cada línea terminada en CR LF) y escribe el informe
en un PDF, como texto que se puede buscar y copiar, en DejaVu Sans Mono.
Las líneas siguen una tras otra como en papel continuo; cada informe empieza
en una página nueva. Las páginas se escriben a medida que se leen, así que
la memoria no crece con la entrada.

  ARCHIVO.pdf  el PDF que se escribe; sin él, informe-AAAAMMDD-HHMMSS.pdf en
               el directorio actual. Un archivo existente nunca se
               sobrescribe: se agrega un número al nombre. Hasta terminar,
               el PDF se escribe en un archivo oculto al lado, que no queda
               si algo falla. El nombre usado se dice en la salida de errores.
  CARPETA      el PDF se escribe en ella con el nombre de fecha y hora.
  -            el PDF va a la salida estándar (nunca a una terminal), por
               ejemplo: payback-pdf - < payback.prn | lp
               Un dispositivo de caracteres o una FIFO se escribe igual.
  --a4         papel A4 (por omisión)
  --letter     papel carta de EE. UU.
  --grafico    después de las páginas de cada informe, una página con su
               gráfico: el costo de la instalación y el ahorro acumulado año
               por año, el año en que se amortiza marcado, y la frase "Se
               amortiza en el año N" o "No se amortiza en 100 años". Los
               valores son los de la tabla del informe.

Ejemplos:
  PAYBACK_PRINTER='|payback-pdf' payback
  payback-pdf informes.pdf < payback.prn

Estado de salida:
  0  PDF escrito
  1  la entrada está vacía o no son bytes de impresora
  2  argumentos incorrectos, o la entrada o la salida es una terminal
  3  no se puede escribir el PDF o no se encuentra la fuente
  4  no hay memoria suficiente
)";

struct Options {
    const PaperSize* paper = &a4Paper;
    bool withCharts = false;
    // Unset until a name is given: main uses that to notice a second name, and makePdf turns it
    // into the empty request that makes PdfOutput take the default name.
    std::optional<std::string> fileName;
};

void say(const std::string& message) { std::fprintf(stderr, "payback-pdf: %s\n", message.c_str()); }

// Why the input was not read to its end, when it was not.
enum class InputEnd { complete, unreadable, refused };

// Reads standard input to its end, or to the first byte that shows it is
// not printer output, handing on each line as it is read.
template <typename TakeLine>
InputEnd readPrinterBytes(PrinterLineReader& reader, TakeLine takeLine) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0) {
            // A signal that interrupts the read before any byte came is no fault, so the read is
            // tried again.
            if (errno == EINTR) {
                continue;
            }
            say(std::string("no se puede leer la entrada: ") + std::strerror(errno));
            return InputEnd::unreadable;
        }
        // At the end of input got is 0 and feed() is not called, so fed is false for both the end
        // and a refusal. The loop ends the same way for both, and finish() below tells them apart.
        const bool fed = got > 0 && reader.feed(std::string_view(buffer, static_cast<std::size_t>(got)));
        // Taken before fed is looked at, so lines the reader has ready when it refuses a byte
        // still reach takeLine.
        for (const ReadLine& line : reader.takeLines()) {
            takeLine(line);
        }
        if (!fed) {
            break;
        }
    }
    const bool finished = reader.finish();
    for (const ReadLine& line : reader.takeLines()) {
        takeLine(line);
    }
    if (!finished) {
        say("la entrada no es un informe de payback: " + reader.problem());
        return InputEnd::refused;
    }
    return InputEnd::complete;
}

std::string nameForNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return defaultReportName(local);
}

// The PDF writer, started at the first page, so that input refused from
// its first line sends nothing to a stream.
class LazyPdfWriter {
public:
    // Keeps references only: the paper, the font and the output must outlive this object, as the
    // order of the locals in makePdf ensures.
    LazyPdfWriter(const PaperSize& paper, const ReportFont& font, PdfOutput& output)
        : paper_(paper), font_(font), output_(output) {}

    PdfWriter& get() {
        if (!writer_) {
            // Built in place because PdfWriter cannot be copied or moved: it gives cairo its own
            // address as the stream's closure. The sink likewise captures this object's address.
            writer_.emplace(paper_, font_.face(), std::string("payback-pdf ") + PAYBACK_VERSION,
                            [this](std::string_view bytes) { return output_.write(bytes); });
        }
        return *writer_;
    }

    // Ends the PDF; returns its number of pages.
    std::size_t finish() {
        // Through get(), so that a PDF is started here if no page has done so.
        PdfWriter& writer = get();
        writer.finish();
        const std::size_t pages = writer.pages();
        // The writer goes before makePdf commits, so no cairo object is left that could write to a
        // closed descriptor.
        writer_.reset();
        return pages;
    }

private:
    const PaperSize& paper_;
    const ReportFont& font_;
    PdfOutput& output_;
    std::optional<PdfWriter> writer_;
};

// Reads the printer bytes and writes the PDF page by page as the lines
// come; returns the exit status.
int makePdf(const Options& options) {
    // Declared outside the try block for two reasons: the WriteFailed handler asks it for the
    // cause, and it outlives the writer, whose destructor may still push bytes while an exception
    // unwinds. Its own destructor removes the hidden file on each return without a commit.
    std::optional<PdfOutput> output;
    try {
        // The fonts are made before the output is opened, so a failure here comes before any
        // hidden file exists.
        const ReportFont font;
        std::optional<ReportFont> chartFont;
        std::optional<ReportFont> chartBoldFont;
        if (options.withCharts) {
            chartFont.emplace(ReportFont::proportional, "Book");
            chartBoldFont.emplace(ReportFont::proportional, "Bold");
        }
        output.emplace(options.fileName.value_or(""), nameForNow());
        LazyPdfWriter pdf(*options.paper, font, *output);
        // The values of the report being read, for its chart.
        ReportValues values;
        PageBuilder::Sink sink{[&pdf](const PageText& page) { pdf.get().drawPage(page); }, {}};
        if (options.withCharts) {
            // Set before PageBuilder is made, since the builder keeps its own copy of the sink.
            // Without charts it stays empty, which PageBuilder::finish checks for.
            sink.reportEnded = [&] {
                drawChartPage(pdf.get(), *options.paper, values, {chartFont->face(), chartBoldFont->face()});
            };
        }
        PageBuilder pages(linesPerPage(*options.paper), sink);
        PrinterLineReader reader;
        const auto takeLine = [&](const ReadLine& line) {
            // This must come before the reset below. The first line of a second report makes add()
            // end the first report, which draws its chart from values; resetting earlier would
            // draw that chart from empty values.
            pages.add(line);
            if (line.startsReport) {
                values = ReportValues();
            }
            values.add(line.text);
        };
        // Both early returns skip commit(), so a new file never gets its name. Pages already sent
        // to a stream or device stay sent.
        switch (readPrinterBytes(reader, takeLine)) {
        case InputEnd::complete:
            break;
        case InputEnd::unreadable:
            return writeFailureStatus;
        case InputEnd::refused:
            return badInputStatus;
        }
        // The order matters: the builder first hands on the last partial page and the last chart,
        // then the PDF's end is written, and only then does commit() close the file and give it
        // its name.
        pages.finish();
        const std::size_t count = pdf.finish();
        const std::string place = output->commit();
        // say() writes to standard error, so this message cannot mix with a PDF going to standard
        // output.
        say("escrito " + place + " (" + std::to_string(count) + (count == 1 ? " página)" : " páginas)"));
        return 0;
    } catch (const PdfOutput::Refused& refused) {
        say(refused.reason);
        // A terminal as output gives 2, a fault of the request; the other refusals, such as a
        // folder that cannot be written, give 3.
        return refused.refusedUse ? usageStatus : writeFailureStatus;
    } catch (const WriteFailed&) {
        // The output is open by now, because WriteFailed comes from a PdfWriter and the first one
        // is made after the output.
        say(output->failure());
        return writeFailureStatus;
    } catch (const std::bad_alloc&) {
        // Said without taking more memory.
        std::fputs(outOfMemoryText, stderr);
        return outOfMemoryStatus;
    } catch (const std::exception& failure) {
        // std::bad_alloc derives from std::exception, so its handler has to stand before this one.
        // What is left, such as columns too wide for the paper, counts as status 3.
        say(failure.what());
        return writeFailureStatus;
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        // Arguments act in order, so a bad one before --help has already ended the run with status
        // 2.
        if (argument == "--help" || argument == "-h") {
            std::fputs(helpText, stdout);
            // The text may still sit in stdio's buffer; flushing here lets a failed write show in
            // the exit status.
            return std::fflush(stdout) == 0 ? 0 : writeFailureStatus;
        }
        if (argument == "--version" || argument == "-V") {
            std::printf("payback-pdf %s\n", PAYBACK_VERSION);
            return std::fflush(stdout) == 0 ? 0 : writeFailureStatus;
        }
        if (argument == "--a4") {
            // The last paper option wins: "--letter --a4" gives A4.
            options.paper = &a4Paper;
        } else if (argument == "--letter") {
            options.paper = &letterPaper;
        } else if (argument == "--grafico") {
            options.withCharts = true;
        } else if (argument.empty() || (argument.front() == '-' && argument != "-") || options.fileName) {
            // Reached by an empty argument, an unknown option or a second name: with "a.pdf b.pdf"
            // it is b.pdf that is refused. A lone "-" counts as a name.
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

    // A signal ends the run without a stray file; a write into a closed
    // pipe or past the file size limit is a write failure like any other.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    // Installed before makePdf, which creates the hidden file the handler removes.
    removeTemporaryFileOnSignals();
    const int status = makePdf(options);
    // The fonts and the writer were locals of makePdf, so they are destroyed before the caches are
    // released.
    releaseFontCaches();
    return status;
}

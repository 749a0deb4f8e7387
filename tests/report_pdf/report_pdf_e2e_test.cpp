// payback-pdf end to end: reports printed by the real payback in batch use,
// made PDFs and read back with poppler's tools, and the printing recipes of
// the documentation run as written.

#include "docs/printing_recipes.h"
#include "shell_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Both paths come in as macros when the tests are compiled.
const std::string payback = PAYBACK_BINARY;
const std::string paybackPdf = PAYBACK_PDF_BINARY;

// 1000 at 0 %, fuel 300 with and without the measures: the saving stays 0,
// so the table runs from year 0 to year 100.
const std::string hundredAndOneRows = "1000\\r0\\r300\\r300\\r0\\r\\rS\\rN\\r";
// The worked example, paid back in year 4: five rows.
const std::string fiveRows = "1000\\r0\\r300\\r100\\r0\\r\\rS\\rN\\r";


// The status stays -1 until a command has run. Standard error has a member of its own because
// several tests compare the program's message word for word.
struct ShellResult {
    int status = -1;
    std::string output;
    std::string errors;
};

// A file that cannot be opened reads as an empty string, not as a failure, so a test that needs
// the file to exist has to ask for that separately.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces what the file held. The temporary stream is closed at the end of the statement, so a
// command run next sees every byte.
void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Makes one word for the shell. The text must not hold a single quote itself, since that would end
// the quoting early.
std::string quoted(const std::string& text) { return "'" + text + "'"; }

std::string repeated(const std::string& text, std::size_t times) {
    std::string all;
    all.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        all += text;
    }
    return all;
}

// Each test works in a new folder of its own, which lets it compare the complete list of files
// before and after a run. shellOutput is public because pagesIn, a function outside the class,
// calls it, while shell is protected.
class ReportPdf : public ::testing::Test {
public:
    fs::path dir;

    std::string shellOutput(const std::string& commandLine) { return shell(commandLine).output; }

protected:

    void SetUp() override {
        // mkdtemp writes the name it chose over the six X's, so the pattern has to be a string
        // that can be changed.
        std::string pattern = (fs::temp_directory_path() / "payback-pdf-XXXXXX").string();
        // After a fatal failure in SetUp googletest does not run the test's body, so no command is
        // run without a folder.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    // Runs a command line in the test's folder; standard error is kept apart.
    ShellResult shell(const std::string& commandLine) {
        const fs::path errors = dir / ".errors";
        // The braces make the redirection cover the whole command line, with its pipes and lists,
        // and not just its last command. They do not start a subshell, so an "exit" in the command
        // line gives the status. The && keeps the command from running if the folder cannot be
        // entered.
        const std::string command = "cd " + quoted(dir.string()) + " && { " + commandLine + " ; } 2> " +
                                    quoted(errors.string());
        const CommandResult run = runShell(command);
        ShellResult result{run.status, run.output, readFile(errors)};
        // Removed before returning, so that files() does not list it among what the program made.
        fs::remove(errors);
        return result;
    }

    // Has payback print one report of the typed entry into `spool`.
    void printReport(const std::string& typed, const std::string& spool) {
        // The typed text holds a backslash and an "r" for each Enter, and printf turns the pair
        // into a carriage return. It is printf's format, so it must hold no percent sign. The
        // spool file is appended to: two calls with one name leave two reports in it.
        const ShellResult run = shell("printf '" + typed + "' | PAYBACK_PRINTER=" + spool + " " +
                                      quoted(payback) + " > /dev/null");
        // A fatal failure here leaves this helper only; the test that called it goes on.
        ASSERT_EQ(run.status, 0) << run.errors;
    }

    // The report as text: the printer bytes made UTF-8 by iconv, one string
    // per line, without the line ends.
    std::vector<std::string> reportLines(const std::string& spool) {
        const ShellResult text = shell("iconv -f CP437 -t UTF-8 " + spool);
        EXPECT_EQ(text.status, 0) << text.errors;
        std::vector<std::string> lines;
        std::istringstream in(text.output);
        for (std::string line; std::getline(in, line);) {
            // The printer's lines end in CR and LF. getline takes the LF, and the CR would
            // otherwise stay as a last character that the PDF's text does not have.
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            lines.push_back(line);
        }
        return lines;
    }

    // Lists folders and hidden files too. A directory is read in no fixed order, so the names are
    // sorted, and the lists they are compared with must be sorted as well.
    std::vector<fs::path> files() {
        std::vector<fs::path> names;
        for (const auto& entry : fs::directory_iterator(dir)) {
            names.push_back(entry.path().filename());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

std::string rightTrimmed(std::string text) {
    // For a text of blanks alone, or none, the search gives npos, and npos + 1 wraps round to 0:
    // the whole text is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// pdftotext's pages (separated by form feeds), each as its lines.
std::vector<std::vector<std::string>> pagesOf(const std::string& text) {
    std::vector<std::vector<std::string>> pages;
    std::istringstream in(text);
    // A form feed at the very end adds no empty page: "a\fb\f" gives two pages.
    for (std::string page; std::getline(in, page, '\f');) {
        std::vector<std::string> lines;
        std::istringstream pageIn(page);
        for (std::string line; std::getline(pageIn, line);) {
            lines.push_back(rightTrimmed(line));
        }
        pages.push_back(lines);
    }
    return pages;
}

std::size_t codePoints(const std::string& utf8) {
    std::size_t count = 0;
    for (const char c : utf8) {
        // Counts the bytes that do not have the form 10xxxxxx, which in UTF-8 marks the later
        // bytes of a character. A frame piece such as "╔" takes three bytes and counts once, so
        // the box's top line of 46 characters is 138 bytes long.
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }
    return count;
}

// The first word that pdftotext finds on the first page, with its box.
struct WordBox {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    std::string text;
};

WordBox firstWordOf(const std::string& bboxHtml) {
    static const std::regex word(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
    std::smatch match;
    WordBox box;
    // Without a match the box stays all zeros with an empty text, so a caller checks the text
    // before it uses the measures.
    if (std::regex_search(bboxHtml, match, word)) {
        box = {std::stod(match[1]), std::stod(match[2]), std::stod(match[3]), std::stod(match[4]), match[5]};
    }
    return box;
}

std::size_t indentOf(const std::vector<std::string>& lines) {
    std::size_t least = std::string::npos;
    for (const std::string& line : lines) {
        if (!line.empty()) {
            // A line of blanks alone gives npos, the largest value, and so does not change the
            // least. If no line has text, the result is npos too.
            least = std::min(least, line.find_first_not_of(' '));
        }
    }
    return least;
}

// The words of each line that has any.
std::vector<std::vector<std::string>> wordsOf(const std::vector<std::string>& lines) {
    // Lines without words are left out and spacing is lost, so two texts compare equal here when
    // their words fall on the same lines in the same order, however they are set out.
    std::vector<std::vector<std::string>> words;
    for (const std::string& line : lines) {
        std::istringstream in(line);
        std::vector<std::string> lineWords;
        for (std::string word; in >> word;) {
            lineWords.push_back(word);
        }
        if (!lineWords.empty()) {
            words.push_back(lineWords);
        }
    }
    return words;
}

TEST_F(ReportPdf, AHundredAndOneRowReportBecomesTwoA4PagesOfItsText) {
    printReport(hundredAndOneRows, "informe.prn");
    const std::vector<std::string> report = reportLines("informe.prn");
    ASSERT_EQ(report.size(), 119U) << "header 5, 2 empty, 5 values, 1 empty, table 4 + 101 + 1";

    const ShellResult made = shell(quoted(paybackPdf) + " informe.pdf < informe.prn");
    ASSERT_EQ(made.status, 0) << made.errors;
    EXPECT_EQ(made.errors, "payback-pdf: escrito informe.pdf (2 páginas)\n");

    const ShellResult info = shell("pdfinfo informe.pdf");
    EXPECT_NE(info.output.find("Pages:           2\n"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Page size:       595.276 x 841.89 pts (A4)"), std::string::npos) << info.output;
    const ShellResult fonts = shell("pdffonts informe.pdf");
    EXPECT_NE(fonts.output.find("DejaVuSansMono"), std::string::npos) << fonts.output;

    // The top line of the header box: 46 characters, each as wide as a
    // column, and as tall as the line pitch of 12 points, so that the frame
    // pieces meet from line to line.
    const WordBox top = firstWordOf(shell("pdftotext -bbox -f 1 -l 1 informe.pdf -").output);
    // Checked before the width is divided by the number of characters: a missing word would leave
    // both at zero.
    ASSERT_EQ(top.text, "╔════════════════════════════════════════════╗");
    const double pitch = (top.xMax - top.xMin) / static_cast<double>(codePoints(top.text));
    EXPECT_NEAR(top.yMax - top.yMin, 12.0, 0.05);
    // The block of 80 columns is centred on the page, and the box starts 10 columns into it, which
    // gives the 10 pitches added to the left margin.
    EXPECT_NEAR(top.xMin, (595.2756 - 80 * pitch) / 2 + 10 * pitch, 0.05) << "80 columns centred";

    // Column for column: 64 lines on the first page, the other 55 on the
    // second, every character where the printer put it.
    const auto fixed =
        pagesOf(shell("pdftotext -layout -fixed " + std::to_string(pitch) + " informe.pdf -").output);
    ASSERT_GE(fixed.size(), 2U);
    // 64 lines of 12 points take 768 of the 841.89 points of A4, and the remaining 55 make up the
    // 119 of the report.
    ASSERT_EQ(fixed[0].size(), 64U);
    ASSERT_EQ(fixed[1].size(), 55U);
    // The two pages are joined into one list so that a line's index is the same here and in the
    // report.
    std::vector<std::string> printed = fixed[0];
    printed.insert(printed.end(), fixed[1].begin(), fixed[1].end());
    // What pdftotext shows to the left of the text beyond the report's own indent is the page's
    // margin, counted in columns. It is taken off each line alike, so a single character out of
    // its column still shows as a difference.
    const std::size_t extraIndent = indentOf(printed) - indentOf(report);
    for (std::size_t i = 0; i < report.size(); ++i) {
        // A line no longer than the margin is taken as empty; substr would throw for a start past
        // the line's end.
        const std::string shown = printed[i].size() > extraIndent ? printed[i].substr(extraIndent) : "";
        EXPECT_EQ(shown, rightTrimmed(report[i])) << "line " << i + 1;
    }
    for (std::size_t page = 2; page < fixed.size(); ++page) {
        EXPECT_TRUE(wordsOf(fixed[page]).empty()) << "text past the second page";
    }

    // pdftotext's own layout gives the same words on each line.
    const auto plain = pagesOf(shell("pdftotext -layout informe.pdf -").output);
    std::vector<std::string> plainLines;
    for (const auto& page : plain) {
        plainLines.insert(plainLines.end(), page.begin(), page.end());
    }
    // This reading does not use the pitch measured above, so it shows that the text also comes out
    // in order for a reader who knows nothing of the columns.
    EXPECT_EQ(wordsOf(plainLines), wordsOf(report));
}

TEST_F(ReportPdf, LetterPaperByItsOption) {
    printReport(hundredAndOneRows, "informe.prn");
    const ShellResult made = shell(quoted(paybackPdf) + " --letter carta.pdf < informe.prn");
    ASSERT_EQ(made.status, 0) << made.errors;
    const ShellResult info = shell("pdfinfo carta.pdf");
    EXPECT_NE(info.output.find("Pages:           2\n"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Page size:       612 x 792 pts (letter)"), std::string::npos) << info.output;
    const auto pages = pagesOf(shell("pdftotext -layout carta.pdf -").output);
    ASSERT_GE(pages.size(), 2U);
    // The last line with words on the first page. At 0 % the cost stays 1000, and with equal fuel
    // costs the saving stays 0. 60 lines of 12 points take 720 of the 792 points of letter paper.
    EXPECT_EQ(wordsOf(pages[0]).back(), (std::vector<std::string>{"│", "42", "1000", "0", "│"}))
        << "60 lines on the first page: 17 before the table's rows, then years 0 to 42";
}

TEST_F(ReportPdf, EachReportOfASpoolFileStartsANewPage) {
    printReport(fiveRows, "payback.prn");
    printReport(fiveRows, "payback.prn");
    const ShellResult made = shell(quoted(paybackPdf) + " informes.pdf < payback.prn");
    ASSERT_EQ(made.status, 0) << made.errors;
    // Each report has 17 + 5 + 1 = 23 lines, so both would fit on one page of 64. The second page
    // is there because a report starts a new one.
    EXPECT_EQ(made.errors, "payback-pdf: escrito informes.pdf (2 páginas)\n");
    const auto pages = pagesOf(shell("pdftotext -layout informes.pdf -").output);
    const auto report = wordsOf(reportLines("payback.prn"));
    ASSERT_EQ(report.size() % 2, 0U);
    // Both reports are the same, so the first half of the spool file's lines is what each page
    // must show.
    const std::vector<std::vector<std::string>> one(report.begin(), report.begin() + report.size() / 2);
    ASSERT_GE(pages.size(), 2U);
    EXPECT_EQ(wordsOf(pages[0]), one);
    EXPECT_EQ(wordsOf(pages[1]), one);
}

TEST_F(ReportPdf, WithoutANameTheFileIsNamedAfterTheDateAndTime) {
    printReport(fiveRows, "payback.prn");
    const ShellResult made = shell(quoted(paybackPdf) + " < payback.prn");
    ASSERT_EQ(made.status, 0) << made.errors;
    std::smatch match;
    ASSERT_TRUE(std::regex_match(made.errors, match,
                                 std::regex("payback-pdf: escrito (informe-20[0-9]{6}-[0-9]{6}\\.pdf) \\(1 página\\)\n")))
        << made.errors;
    // The expected list is in sorted order, as files() gives it: "informe-" comes before
    // "payback.prn".
    EXPECT_EQ(files(), (std::vector<fs::path>{match[1].str(), "payback.prn"}));
    // rfind with position 0 looks at the start alone, so 0 means that the file begins with these
    // bytes.
    EXPECT_EQ(readFile(dir / match[1].str()).rfind("%PDF-", 0), 0U);
}

TEST_F(ReportPdf, AnExistingFileIsNeverOverwritten) {
    printReport(fiveRows, "payback.prn");
    // With both the plain name and the first numbered one taken, the program has to go on to the
    // number 2. The contents differ so that either file being written over would show.
    writeFile(dir / "informe.pdf", "guardado");
    writeFile(dir / "informe-1.pdf", "guardado también");
    const ShellResult made = shell(quoted(paybackPdf) + " informe.pdf < payback.prn");
    ASSERT_EQ(made.status, 0) << made.errors;
    EXPECT_EQ(made.errors, "payback-pdf: escrito informe-2.pdf (1 página)\n");
    EXPECT_EQ(readFile(dir / "informe.pdf"), "guardado");
    EXPECT_EQ(readFile(dir / "informe-1.pdf"), "guardado también");
    EXPECT_EQ(readFile(dir / "informe-2.pdf").rfind("%PDF-", 0), 0U);
}

TEST_F(ReportPdf, BadInputIsRefusedAndNoFileIsMade) {
    printReport(fiveRows, "payback.prn");
    // A report made UTF-8 and stripped of its carriage returns: readable text, but no longer the
    // printer's bytes.
    ASSERT_EQ(shell("iconv -f CP437 -t UTF-8 payback.prn | tr -d '\\r' > convertido.txt").status, 0);
    ASSERT_EQ(shell(quoted(paybackPdf) + " bueno.pdf < payback.prn").status, 0);
    // Taken after the converted text and the good PDF are made, so a refusal must leave exactly
    // these files.
    const auto before = files();
    struct Case {
        const char* input;
        const char* reason;
    };
    for (const Case& c : {Case{"/dev/null", "la entrada está vacía"},
                          Case{"convertido.txt", "la línea 1 termina en LF sin CR"},
                          Case{"bueno.pdf", "la línea 1 termina en LF sin CR"}}) {
        SCOPED_TRACE(c.input);
        const ShellResult refused = shell(quoted(paybackPdf) + " malo.pdf < " + c.input);
        EXPECT_EQ(refused.status, 1);
        // Compares the start of the message alone, so more may follow the reason.
        EXPECT_EQ(refused.errors.rfind(std::string("payback-pdf: la entrada no es un informe de payback: ") +
                                           c.reason, 0),
                  0U)
            << refused.errors;
        EXPECT_EQ(files(), before);
    }
}

TEST_F(ReportPdf, WithoutItsFontNoFileIsMade) {
    printReport(fiveRows, "payback.prn");
    // A fontconfig that knows no fonts at all.
    writeFile(dir / "fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + (dir / "no-fonts").string() +
                                      "</dir><cachedir>" + (dir / "cache").string() + "</cachedir></fontconfig>\n");
    // The variable is set for this one command. $PWD is expanded by the shell, which is in the
    // test's folder by then, where the settings file and its cache are.
    const ShellResult made =
        shell("FONTCONFIG_FILE=\"$PWD/fonts.conf\" " + quoted(paybackPdf) + " informe.pdf < payback.prn");
    // The same status as for a write that fails: the input and the arguments were good, but the
    // PDF could not be made.
    EXPECT_EQ(made.status, 3);
    EXPECT_EQ(made.errors,
              "payback-pdf: no se encuentra la fuente DejaVu Sans Mono (en Debian, el paquete fonts-dejavu-core)\n");
    EXPECT_FALSE(fs::exists(dir / "informe.pdf"));
}

TEST_F(ReportPdf, WrongArgumentsAndATerminalAsInputAreRefused) {
    const ShellResult option = shell(quoted(paybackPdf) + " --a3 < /dev/null");
    // The statuses tell the kinds of failure apart in these tests: 1 for input that is refused, 2
    // for a wrong call, 3 for a PDF that cannot be made or written and 4 for memory running out.
    EXPECT_EQ(option.status, 2);
    EXPECT_EQ(option.errors, "payback-pdf: argumento no válido: --a3 (payback-pdf --help dice cómo se usa)\n");
    const ShellResult twoNames = shell(quoted(paybackPdf) + " a.pdf b.pdf < /dev/null");
    EXPECT_EQ(twoNames.status, 2);
    // Run in a terminal with nothing piped in, it says how to use it
    // rather than wait for typed printer bytes.
    const ShellResult typed = shell("script -qec " + quoted(paybackPdf + " informe.pdf") + " /dev/null < /dev/null");
    // script gives the program a terminal of its own, and its -e option passes on the program's
    // status. What the program says on standard error goes to that terminal too, so the message is
    // looked for in the output.
    EXPECT_EQ(typed.status, 2);
    EXPECT_NE(typed.output.find("payback-pdf: lee el informe de la entrada estándar"), std::string::npos)
        << typed.output;
    const ShellResult help = shell(quoted(paybackPdf) + " --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.output.rfind("Uso: payback-pdf [--a4 | --letter] [--grafico] [ARCHIVO.pdf | CARPETA | -]\n", 0), 0U);
    EXPECT_EQ(shell(quoted(paybackPdf) + " -h").output, help.output);
    const ShellResult version = shell(quoted(paybackPdf) + " -V");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, shell(quoted(paybackPdf) + " --version").output);
    // None of the calls above, refused or answered, may leave a file.
    EXPECT_EQ(files(), std::vector<fs::path>{});
}

TEST_F(ReportPdf, AsThePrinterEachReportBecomesAPdf) {
    // This folder goes first in the PATH, so a recipe that calls payback-pdf by its bare name runs
    // the program under test and not an installed one.
    const fs::path programs = fs::path(paybackPdf).parent_path();
    const ShellResult run = shell("printf '" + fiveRows + "' | PATH=" + quoted(programs.string()) +
                                  ":\"$PATH\" PAYBACK_PRINTER=" + quoted(std::string(printing_recipes::asPdf)) +
                                  " " + quoted(payback) + " > /dev/null");
    EXPECT_EQ(run.status, 0) << run.errors;
    // Listed as soon as payback has ended, so the PDF must be finished under its final name by
    // then.
    const auto made = files();
    ASSERT_EQ(made.size(), 1U);
    EXPECT_TRUE(std::regex_match(made[0].string(), std::regex("informe-[0-9]{8}-[0-9]{6}\\.pdf")));
    const auto pages = pagesOf(shell("pdftotext -layout " + made[0].string() + " -").output);
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(wordsOf(pages[0]).at(0), (std::vector<std::string>{"╔════════════════════════════════════════════╗"}));
}

TEST_F(ReportPdf, TheCupsRecipeSendsUtf8TextToLp) {
    // An lp that keeps what it is given.
    fs::create_directory(dir / "bin");
    writeFile(dir / "bin" / "lp", "#!/bin/sh\ncat > " + quoted((dir / "lp-recibido.txt").string()) + "\n");
    // A new file is not executable, and the shell would pass over it and find the system's lp
    // further along the PATH.
    fs::permissions(dir / "bin" / "lp", fs::perms::owner_all);
    const ShellResult run = shell("printf '" + fiveRows + "' | PATH=\"$PWD/bin:$PATH\" PAYBACK_PRINTER=" +
                                  quoted(std::string(printing_recipes::throughCups)) + " " + quoted(payback) +
                                  " > /dev/null");
    EXPECT_EQ(run.status, 0) << run.errors;
    printReport(fiveRows, "payback.prn");
    const std::string expected = shell("iconv -f CP437 -t UTF-8 payback.prn").output;
    // Makes sure that the expected text is the report in UTF-8; two empty texts would be equal as
    // well.
    EXPECT_NE(expected.find("Cálculo del tiempo de amortización"), std::string::npos);
    EXPECT_EQ(readFile(dir / "lp-recibido.txt"), expected);
}

TEST_F(ReportPdf, TheSpoolFileRecipesShowTheReport) {
    printReport(fiveRows, "payback.prn");
    // The recipe runs in the test's folder, so the spool file printed above lies where a user's
    // would.
    const ShellResult shown = shell(std::string(printing_recipes::readingTheSpoolFile));
    EXPECT_EQ(shown.status, 0) << shown.errors;
    EXPECT_NE(shown.output.find("│  Año         Costo de la      Costo de ahorro   │"), std::string::npos)
        << shown.output;
    const ShellResult made = shell("PATH=" + quoted(fs::path(paybackPdf).parent_path().string()) + ":\"$PATH\" " +
                                   std::string(printing_recipes::spoolFileAsPdf));
    EXPECT_EQ(made.status, 0) << made.errors;
    EXPECT_TRUE(fs::exists(dir / "informes.pdf"));
}

// --- Where the PDF goes --------------------------------------------------

// The number of pages of a PDF, by pdfinfo; 0 when it is no PDF.
int pagesIn(ReportPdf& test, const std::string& name);

// One way of naming a stream as the PDF's target, with what must be said and which file, if any,
// must receive the PDF.
struct TargetCase {
    const char* name;
    const char* setUp;        // shell commands run first, in the test's folder
    const char* commandLine;  // "PDF" stands for payback-pdf
    const char* said;         // all that it says on standard error
    const char* pdf;          // the file that must then hold the one-page PDF, if any
};

void PrintTo(const TargetCase& c, std::ostream* out) { *out << c.name; }

std::string withProgram(std::string commandLine) {
    // The first "PDF" in capitals is replaced, and one must be there: replace throws when nothing
    // was found. File names such as "tubo.pdf" are not touched, since the search heeds case.
    const std::size_t at = commandLine.find("PDF");
    return commandLine.replace(at, 3, quoted(paybackPdf));
}

class PdfTarget : public ReportPdf, public ::testing::WithParamInterface<TargetCase> {};

// Standard output, a device or a FIFO is written as it is: no file is
// made beside it, and the PDF arrives where it leads.
TEST_P(PdfTarget, TheStreamNamedGetsThePdf) {
    const TargetCase& c = GetParam();
    printReport(fiveRows, "payback.prn");
    ASSERT_EQ(shell(c.setUp).status, 0);
    // Listed after the case's own preparation, so its links and FIFOs count as there before.
    const auto before = files();
    const ShellResult made = shell(withProgram(c.commandLine));
    // For a case that ends in "| cat" this is the status of cat; what the program itself did shows
    // in its message and in the pages received.
    EXPECT_EQ(made.status, 0) << made.errors;
    EXPECT_EQ(made.errors, c.said);
    std::vector<fs::path> expected = before;
    // An empty name stands for a target that keeps nothing, where no new file may appear.
    if (*c.pdf != '\0') {
        expected.push_back(c.pdf);
        // The new name was added at the end, and files() gives sorted names.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(pagesIn(*this, c.pdf), 1);
    }
    EXPECT_EQ(files(), expected) << "nothing but the PDF where it was sent";
}

// Opening a FIFO to write waits for a reader, so that case starts cat in the background first. Its
// time limit keeps a failure from hanging the test, and "wait" lets the copy finish before it is
// looked at. The pipe and file pairs differ in what standard output is: one cannot be sought in,
// the other can.
INSTANTIATE_TEST_SUITE_P(
    Cases, PdfTarget,
    ::testing::Values(
        TargetCase{"DashIntoAPipe", "true", "PDF - < payback.prn | cat > tubo.pdf",
                   "payback-pdf: escrito en la salida estándar (1 página)\n", "tubo.pdf"},
        TargetCase{"DashIntoAFile", "true", "PDF - < payback.prn > redirigido.pdf",
                   "payback-pdf: escrito en la salida estándar (1 página)\n", "redirigido.pdf"},
        TargetCase{"StandardOutputByNameIntoAPipe", "ln -s /dev/stdout salida",
                   "PDF salida < payback.prn | cat > tubo.pdf", "payback-pdf: escrito en salida (1 página)\n",
                   "tubo.pdf"},
        TargetCase{"StandardOutputByNameIntoAFile", "ln -s /dev/stdout salida",
                   "PDF salida < payback.prn > redirigido.pdf", "payback-pdf: escrito en salida (1 página)\n",
                   "redirigido.pdf"},
        TargetCase{"AFifo", "mkfifo cola", "timeout 60 cat cola > de-la-cola.pdf & PDF cola < payback.prn; wait",
                   "payback-pdf: escrito en cola (1 página)\n", "de-la-cola.pdf"},
        TargetCase{"ACharacterDevice", "ln -s /dev/null nulo", "PDF nulo < payback.prn",
                   "payback-pdf: escrito en nulo (1 página)\n", ""}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

int pagesIn(ReportPdf& test, const std::string& name) {
    const std::string info = test.shellOutput("pdfinfo " + quoted(name));
    std::smatch match;
    return std::regex_search(info, match, std::regex("Pages: +([0-9]+)\n")) ? std::stoi(match[1]) : 0;
}

TEST_F(ReportPdf, AFolderGetsTheDefaultNameInsideIt) {
    printReport(fiveRows, "payback.prn");
    fs::create_directory(dir / "carpeta");
    // Runs within one second would share a name, so a second one may carry "-1". Whether it does
    // depends on the clock.
    const std::regex defaultName("informe-20[0-9]{6}-[0-9]{6}(-1)?\\.pdf");
    // The first two name the same folder, with and without the slash, and the third is the test's
    // own folder.
    for (const char* folder : {"carpeta", "carpeta/", "."}) {
        SCOPED_TRACE(folder);
        const ShellResult made = shell(quoted(paybackPdf) + " " + folder + " < payback.prn");
        ASSERT_EQ(made.status, 0) << made.errors;
        std::smatch match;
        // The folder part is taken up to the last slash. The two parts joined again are the path
        // that the message promises, and the PDF is looked for just there.
        ASSERT_TRUE(std::regex_match(made.errors, match,
                                     std::regex("payback-pdf: escrito (.*/)(informe-[0-9]{8}-[0-9]{6}(-1)?\\.pdf) "
                                                "\\(1 página\\)\n")))
            << made.errors;
        EXPECT_EQ(pagesIn(*this, match[1].str() + match[2].str()), 1);
    }
    std::size_t inFolder = 0;
    for (const auto& entry : fs::directory_iterator(dir / "carpeta")) {
        EXPECT_TRUE(std::regex_match(entry.path().filename().string(), defaultName)) << entry.path();
        ++inFolder;
    }
    EXPECT_EQ(inFolder, 2U) << "the second run in the same second takes the next number";
    std::size_t here = 0;
    for (const fs::path& name : files()) {
        // Adds 1 for a name that matches and 0 otherwise. The folder and the spool file do not
        // match, so the single one is the PDF from the run with ".".
        here += std::regex_match(name.string(), defaultName);
    }
    EXPECT_EQ(here, 1U);
}

struct FailedWriteCase {
    const char* name;
    const char* setUp;
    const char* commandLine;
    const char* said;
};

void PrintTo(const FailedWriteCase& c, std::ostream* out) { *out << c.name; }

class PdfWriteFailure : public ReportPdf, public ::testing::WithParamInterface<FailedWriteCase> {};

// A write that fails says why with status 3, and leaves no file.
TEST_P(PdfWriteFailure, IsStatusThreeWithTheReasonAndNoFileLeft) {
    const FailedWriteCase& c = GetParam();
    printReport(fiveRows, "payback.prn");
    // Two hundred reports: more PDF than a pipe holds.
    writeFile(dir / "muchos.prn", repeated(readFile(dir / "payback.prn"), 200));
    ASSERT_EQ(shell(c.setUp).status, 0);
    // Listed after the large input is written, so that only what the failed run leaves would make
    // a difference.
    const auto before = files();
    const ShellResult made = shell(withProgram(c.commandLine));
    EXPECT_EQ(made.status, 3) << made.errors;
    EXPECT_EQ(made.errors, c.said);
    EXPECT_EQ(files(), before);
}

// The size limit is 8 blocks of 512 bytes, 4096 bytes, and holds for that shell and what it
// starts. In the case of the reader that leaves, the pipeline's status would be that of head, so
// the program's own is kept in a file, which is removed again before the files are compared.
INSTANTIATE_TEST_SUITE_P(
    Cases, PdfWriteFailure,
    ::testing::Values(
        FailedWriteCase{"AFullDevice", "ln -s /dev/full lleno", "PDF lleno < payback.prn",
                        "payback-pdf: no se puede escribir en lleno: No space left on device\n"},
        FailedWriteCase{"PastTheFileSizeLimit", "true", "ulimit -f 8; PDF informe.pdf < muchos.prn",
                        "payback-pdf: no se puede escribir informe.pdf: File too large\n"},
        FailedWriteCase{"AReaderThatLeaves", "true",
                        "{ PDF - < muchos.prn; echo $? > .estado; } | head -c 10 > /dev/null; "
                        "s=$(cat .estado); rm .estado; exit $s",
                        "payback-pdf: no se puede escribir en la salida estándar: Broken pipe\n"},
        FailedWriteCase{"AFolderThatIsNot", "true", "PDF no-hay/ < payback.prn",
                        "payback-pdf: no se puede usar la carpeta no-hay/: No such file or directory\n"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Input refused at its first line sends nothing down the stream: the PDF
// is started with its first page.
TEST_F(ReportPdf, RefusedInputSendsNothingToStandardOutput) {
    printReport(fiveRows, "payback.prn");
    ASSERT_EQ(shell("iconv -f CP437 -t UTF-8 payback.prn | tr -d '\\r' > convertido.txt").status, 0);
    // The shell makes salida.pdf before the program starts, so the file is there even when nothing
    // is written, and the check is that it stays empty.
    const ShellResult refused = shell(quoted(paybackPdf) + " - < convertido.txt > salida.pdf");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(readFile(dir / "salida.pdf"), "");
}

TEST_F(ReportPdf, APdfIsNotWrittenOnATerminal) {
    printReport(fiveRows, "payback.prn");
    // The inner quotes pair with the outer ones, so the program's path stands unquoted between an
    // empty quoted text and the quoted rest. The shell joins the three into one argument for
    // script, as long as the path holds no blanks or special characters.
    const ShellResult typed =
        shell("script -qec " + quoted(quoted(paybackPdf) + " - < payback.prn") + " /dev/null < /dev/null");
    EXPECT_EQ(typed.status, 2);
    EXPECT_NE(typed.output.find("payback-pdf: no escribe el PDF en una terminal"), std::string::npos) << typed.output;
    // The terminal's output holds whatever the program sent to either stream, so the start of a
    // PDF would be seen here.
    EXPECT_EQ(typed.output.find("%PDF"), std::string::npos);
    EXPECT_EQ(files(), std::vector<fs::path>{"payback.prn"});
}

// --- Any size of input ---------------------------------------------------

// A program started through the shell with its standard input (and, when
// asked, its standard output) a pipe of the test's.
class RunningProgram {
public:
    // Makes the pipes, then the child. If either pipe cannot be made, the constructor returns with
    // no process, and started() says so; a test must ask before it sends.
    RunningProgram(const std::string& commandLine, bool readOutput) {
        int input[2];
        int output[2] = {-1, -1};
        if (pipe(input) != 0 || (readOutput && pipe(output) != 0)) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            dup2(input[0], STDIN_FILENO);
            if (readOutput) {
                dup2(output[1], STDOUT_FILENO);
            }
            // The copies made by dup2 are enough for the child. If it kept the writing end of its
            // own input, it would never see that input end. The output's numbers are -1 when no
            // such pipe was asked for.
            for (const int fd : {input[0], input[1], output[0], output[1]}) {
                if (fd >= 0) close(fd);
            }
            execl("/bin/sh", "sh", "-c", commandLine.c_str(), static_cast<char*>(nullptr));
            // Reached only if the shell could not be started. _exit leaves without running the
            // exit handlers or writing out the buffers copied from the test process.
            _exit(127);
        }
        close(input[0]);
        in_ = input[1];
        if (readOutput) {
            // With this end left open here, the read in finish() would wait for ever, as the pipe
            // would still have a writer.
            close(output[1]);
            out_ = output[0];
            fcntl(out_, F_SETFL, O_NONBLOCK);
        }
        // A write to a full pipe then returns at once instead of blocking, so send can go back to
        // reading the output. The setting is on the test's end and does not change how the program
        // reads.
        fcntl(in_, F_SETFL, O_NONBLOCK);
    }
    // For a test that ends early: a program not yet waited for is killed and then collected, so
    // that it is not left running or as a zombie.
    ~RunningProgram() {
        closeInput();
        if (out_ >= 0) close(out_);
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    bool started() const { return pid_ > 0; }

    // Sends `bytes`, reading the output meanwhile, so that neither side
    // waits on the other; false if the program stopped taking them.
    bool send(std::string_view bytes, std::chrono::seconds patience = std::chrono::seconds(60)) {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (!bytes.empty() && std::chrono::steady_clock::now() < deadline) {
            // Reading before each write is what prevents a deadlock: the program may be stuck on a
            // full output pipe and take no input until some of it is read. Without an output pipe
            // this is a pause of 50 ms.
            pump(50);
            const ssize_t written = write(in_, bytes.data(), bytes.size());
            // A write may take just a part, and the rest is sent in the next round. A full pipe
            // (EAGAIN) and an interrupted call (EINTR) are tried again until the deadline.
            if (written > 0) bytes.remove_prefix(static_cast<std::size_t>(written));
            else if (written < 0 && errno != EAGAIN && errno != EINTR) return false;
        }
        return bytes.empty();
    }

    // Waits, reading the output, until `done` holds; false at the deadline.
    template <typename Done>
    bool waitFor(Done done, std::chrono::seconds patience = std::chrono::seconds(60)) {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        // The condition is looked at before the clock, so one that already holds gives true even
        // with no patience left.
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            pump(50);
        }
        return true;
    }

    void closeInput() {
        if (in_ >= 0) close(in_);
        // Marks the end as closed, so that the destructor can call this again after finish()
        // without closing a number that may by then belong to another file.
        in_ = -1;
    }

    // Reads the output to its end and waits for the program: its status.
    int finish() {
        // The program sees the end of its input and can finish; without this both sides would
        // wait.
        closeInput();
        if (out_ >= 0) {
            // Back to blocking reads, because here the loop must wait for more output; a read that
            // finds the pipe empty for a moment would otherwise end it.
            fcntl(out_, F_SETFL, 0);
            char buffer[65536];
            for (ssize_t got; (got = read(out_, buffer, sizeof buffer)) > 0;) output_.append(buffer, got);
        }
        int status = 0;
        // Comes after the output is read to its end: a program with more to write than the pipe
        // holds could not exit before that.
        waitpid(pid_, &status, 0);
        waited_ = true;
        // A program ended by a signal gives 128 plus its number, as a shell would say it: 143 for
        // SIGTERM.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // Goes to the process that was forked, which is the shell. The command lines used here start
    // with "exec" after the cd, so that the program takes the shell's place and gets the signal.
    void signal(int number) { kill(pid_, number); }
    const std::string& output() const { return output_; }

private:
    void pump(int milliseconds) {
        if (out_ < 0) {
            // poll without descriptors is a plain pause.
            poll(nullptr, 0, milliseconds);
            return;
        }
        pollfd ready{out_, POLLIN, 0};
        if (poll(&ready, 1, milliseconds) > 0) {
            char buffer[65536];
            const ssize_t got = read(out_, buffer, sizeof buffer);
            // When the program has closed its output, poll reports it as ready and the read gives
            // 0: nothing is added.
            if (got > 0) output_.append(buffer, static_cast<std::size_t>(got));
        }
    }

    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    // Once the process has been collected, its number may be given to another one, so the
    // destructor must not signal it.
    bool waited_ = false;
    std::string output_;
};

// Pages go out as they are drawn, long before the input ends.
TEST_F(ReportPdf, PagesAreWrittenWhileTheInputGoesOn) {
    printReport(fiveRows, "payback.prn");
    const std::string reports = repeated(readFile(dir / "payback.prn"), 300);
    RunningProgram run("cd " + quoted(dir.string()) + " && exec " + quoted(paybackPdf) + " - 2> .errores", true);
    ASSERT_TRUE(run.started());
    // The input stays open after this. The program cannot know whether more will come, so the
    // output counted next was written before the end.
    ASSERT_TRUE(run.send(reports));
    // Three hundred one-page reports make some 300 kB of PDF.
    EXPECT_TRUE(run.waitFor([&] { return run.output().size() >= 100000; }))
        << run.output().size() << " bytes of PDF before the input ended";
    EXPECT_EQ(run.finish(), 0) << readFile(dir / ".errores");
    // The output is put together in memory and saved, so that pdfinfo can show it to be one whole
    // PDF and not just its beginning.
    writeFile(dir / "salida.pdf", run.output());
    EXPECT_EQ(pagesIn(*this, "salida.pdf"), 300);
}

// A run ended by a signal leaves no half-made file behind.
TEST_F(ReportPdf, ASignalLeavesNoFileBehind) {
    printReport(fiveRows, "payback.prn");
    const std::string reports = repeated(readFile(dir / "payback.prn"), 300);
    RunningProgram run("cd " + quoted(dir.string()) + " && exec " + quoted(paybackPdf) +
                           " informe.pdf 2> /dev/null",
                       false);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.send(reports));
    // Looks for a file with bytes in it besides the input, whatever its name, since the PDF may be
    // written under another name until it is finished.
    auto pdfBegun = [&] {
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.path().filename() != "payback.prn" && entry.is_regular_file() && entry.file_size() > 0) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(run.waitFor(pdfBegun)) << "the PDF is written as the input comes";
    // Sent only after the file has been waited for, because a signal before it existed would show
    // nothing about its removal. The input is still open, so the program is in the middle of its
    // work.
    run.signal(SIGTERM);
    EXPECT_EQ(run.finish(), 128 + SIGTERM);
    EXPECT_EQ(files(), std::vector<fs::path>{"payback.prn"});
}

// The peak resident memory of a command line run in the test's folder, in
// KiB, or -1; the command replaces the shell (exec), so the figure is its own.
long peakMemoryKiB(const fs::path& dir, const std::string& commandLine) {
    const pid_t pid = fork();
    if (pid == 0) {
        const std::string command = "cd " + quoted(dir.string()) + " && exec " + commandLine;
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 gives the use of this one child, where getrusage for children would give the largest
    // of all those waited for so far. A command that failed gives -1, since its figure would not
    // be that of a full run.
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return -1;
    }
    // Linux counts this figure in KiB.
    return usage.ru_maxrss;
}

TEST_F(ReportPdf, MemoryDoesNotGrowWithTheInput) {
#ifdef PAYBACK_UNDER_ASAN
    GTEST_SKIP() << "AddressSanitizer keeps freed memory in quarantine: the figures would be its own";
#endif
    printReport(fiveRows, "payback.prn");
    const std::string report = readFile(dir / "payback.prn");
    writeFile(dir / "pocos.prn", repeated(report, 20));
    writeFile(dir / "muchos.prn", repeated(report, 2000));
    const long few = peakMemoryKiB(dir, quoted(paybackPdf) + " pocos.pdf < pocos.prn 2> /dev/null");
    const long many = peakMemoryKiB(dir, quoted(paybackPdf) + " muchos.pdf < muchos.prn 2> /dev/null");
    // A failed run gives -1, and the difference below would mean nothing.
    ASSERT_GT(few, 0);
    ASSERT_GT(many, 0);
    // The input grows a hundredfold, by 1980 reports. 4096 KiB shared among them is about 2 KiB
    // for each, so keeping anything larger per report would go over the limit.
    EXPECT_LT(many - few, 4096) << "20 reports: " << few << " KiB, 2000 reports: " << many << " KiB";
    EXPECT_LT(many, 64 * 1024);
    // Shows that the figure belongs to a run that did all the work.
    EXPECT_EQ(pagesIn(*this, "muchos.pdf"), 2000);
}

#ifdef FAILING_NEW_LIBRARY
// Memory running out partway is said in words, with a status of its own,
// and leaves no file.
TEST_F(ReportPdf, OutOfMemoryIsSaidAndLeavesNoFile) {
#ifdef PAYBACK_UNDER_ASAN
    GTEST_SKIP() << "AddressSanitizer must come first among the libraries and owns operator new";
#endif
    printReport(fiveRows, "payback.prn");
    const std::string report = readFile(dir / "payback.prn");
    writeFile(dir / "primeros.prn", repeated(report, 100));
    writeFile(dir / "resto.prn", repeated(report, 100));
    // Holds both halves of the input. The trigger file is made and removed within the command
    // line, so it is in neither list.
    const auto before = files();
    // The next allocation fails once the first hundred reports are sent.
    const ShellResult made = shell("{ cat primeros.prn; : > .falla; cat resto.prn; } | LD_PRELOAD=" +
                                   quoted(FAILING_NEW_LIBRARY) + " FAILING_NEW_TRIGGER=\"$PWD/.falla\" " +
                                   quoted(paybackPdf) + " informe.pdf; s=$?; rm .falla; exit $s");
    // The command line keeps the program's status in a variable, because the rm after it would put
    // its own in that place.
    EXPECT_EQ(made.status, 4) << made.errors;
    EXPECT_EQ(made.errors, "payback-pdf: no hay memoria suficiente para hacer el PDF\n");
    EXPECT_EQ(files(), before);
}
#endif

// --- Charts ----------------------------------------------------------------

// 10000 at 8 %, fuel 3000 without and 1500 with the measures, 5 % a year:
// paid back in year 11.
const std::string workedExample = "10000\\r8\\r3000\\r1500\\r5\\r\\rS\\rN\\r";

// The pixels of a page rendered by pdftoppm whose colour is near `rgb`.
std::size_t pixelsNear(const std::string& ppm, unsigned char red, unsigned char green, unsigned char blue) {
    std::istringstream in(ppm);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    in >> magic >> width >> height >> maximum;
    // One byte of white space follows the last number, and exactly one is taken: the pixels come
    // next as raw bytes, and a pixel may well have the value of a blank.
    in.get();
    // Other kinds of image, and an empty output when pdftoppm failed, count as no pixels, so the
    // checks on the colours fail.
    if (magic != "P6" || maximum != 255) {
        return 0;
    }
    std::size_t near = 0;
    for (int i = 0; i < width * height; ++i) {
        unsigned char pixel[3];
        if (!in.read(reinterpret_cast<char*>(pixel), 3)) {
            break;
        }
        // The bytes become int before the subtraction, so a difference can be negative. For a
        // green of 0x44, which is 68, the values 45 to 91 are near; the margin allows for the
        // blended pixels at the edges of lines.
        near += std::abs(pixel[0] - red) < 24 && std::abs(pixel[1] - green) < 24 && std::abs(pixel[2] - blue) < 24;
    }
    return near;
}

// After each report's pages, one page of its chart, drawn from the
// report's own lines.
TEST_F(ReportPdf, WithChartsEachReportIsFollowedByItsChartPage) {
    // The reports take 1, 2 and 1 pages, 4 in all, and a chart for each makes 7. The middle one
    // has two pages, which shows that its chart comes after the last of them and not after the
    // first.
    printReport(workedExample, "payback.prn");
    printReport(hundredAndOneRows, "payback.prn");
    printReport(fiveRows, "payback.prn");
    const ShellResult plain = shell(quoted(paybackPdf) + " sin.pdf < payback.prn");
    ASSERT_EQ(plain.status, 0) << plain.errors;
    EXPECT_EQ(plain.errors, "payback-pdf: escrito sin.pdf (4 páginas)\n");
    const ShellResult charts = shell(quoted(paybackPdf) + " --grafico con.pdf < payback.prn");
    ASSERT_EQ(charts.status, 0) << charts.errors;
    EXPECT_EQ(charts.errors, "payback-pdf: escrito con.pdf (7 páginas)\n");

    // The reports' own pages are those of the PDF without charts; the
    // chart of each follows its last page.
    const auto without = pagesOf(shell("pdftotext -layout sin.pdf -").output);
    const auto with = pagesOf(shell("pdftotext -layout con.pdf -").output);
    ASSERT_GE(with.size(), 7U);
    ASSERT_GE(without.size(), 4U);
    // Pairs of page indices from 0, with and without charts. The indices left out on the first
    // side, 1, 4 and 6, are the charts.
    for (const auto& [withPage, withoutPage] : std::vector<std::pair<int, int>>{{0, 0}, {2, 1}, {3, 2}, {5, 3}}) {
        EXPECT_EQ(wordsOf(with[withPage]), wordsOf(without[withoutPage])) << "page " << withPage + 1;
    }
    struct ChartPage {
        int page;
        const char* sentence;
    };
    // Numbered from 1, as poppler's tools count pages: 2, 5 and 7 are the indices 1, 4 and 6.
    for (const ChartPage& chart : {ChartPage{2, "Se amortiza en el año 11"}, ChartPage{5, "No se amortiza en 100 años"},
                                   ChartPage{7, "Se amortiza en el año 4"}}) {
        SCOPED_TRACE(chart.page);
        const std::string page = std::to_string(chart.page);
        const std::string text = shell("pdftotext -f " + page + " -l " + page + " con.pdf -").output;
        for (const char* words : {chart.sentence, "Cálculo del tiempo de amortización", "Año", "U$S",
                                  "Costo de la instalación", "Ahorro acumulado",
                                  "COSTO DE LA INSTALACION........................(U$S).."}) {
            EXPECT_NE(text.find(words), std::string::npos) << words << " in\n" << text;
        }
        // Rendered, both series stand out in their colours.
        const std::string ppm = shell("pdftoppm -r 72 -f " + page + " -l " + page + " con.pdf").output;
        // At 72 dots per inch a pixel is one point, so 40 pixels are a short stretch of line. The
        // check is that the series is there in its colour, not what shape it has.
        EXPECT_GT(pixelsNear(ppm, 0x00, 0x44, 0x88), 40U) << "the cost's dark blue";
        EXPECT_GT(pixelsNear(ppm, 0xDD, 0xAA, 0x33), 40U) << "the saving's ochre";
    }
    EXPECT_NE(shell("pdftotext -f 2 -l 2 con.pdf -").output.find("Año 11"), std::string::npos) << "the marked year";
    // This also rules out "Año 10" or "Año 100", which begin alike. The axis title "Año" has no
    // number after it, and the sentence about 100 years writes the word in small letters.
    EXPECT_EQ(shell("pdftotext -f 5 -l 5 con.pdf -").output.find("Año 1"), std::string::npos) << "no year marked";

    // Vectors and real text: no picture, the chart's fonts embedded.
    const std::string images = shell("pdfimages -list con.pdf").output;
    // pdfimages prints two heading lines before its list, so a third line would be an image.
    EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2) << "only the list's head:\n" << images;
    const std::string fonts = shell("pdffonts con.pdf").output;
    EXPECT_NE(fonts.find("DejaVuSans-Bold"), std::string::npos) << fonts;
    // The blank after the name keeps DejaVuSans-Bold and DejaVuSansMono from passing for the plain
    // font.
    EXPECT_NE(fonts.find("DejaVuSans "), std::string::npos) << fonts;
}

TEST_F(ReportPdf, AChartPageTakesThePaperOfTheReport) {
    printReport(workedExample, "payback.prn");
    const ShellResult made = shell(quoted(paybackPdf) + " --letter --grafico carta.pdf < payback.prn");
    ASSERT_EQ(made.status, 0) << made.errors;
    // Given a range, pdfinfo tells the size of each page in it, where otherwise it would tell that
    // of the first alone.
    const std::string info = shell("pdfinfo -f 1 -l 2 carta.pdf").output;
    EXPECT_NE(info.find("Page    1 size:  612 x 792 pts (letter)"), std::string::npos) << info;
    EXPECT_NE(info.find("Page    2 size:  612 x 792 pts (letter)"), std::string::npos) << info;
    EXPECT_NE(shell("pdftotext -f 2 -l 2 carta.pdf -").output.find("Se amortiza en el año 11"), std::string::npos);
}

TEST(Linking, OnlyPaybackPdfLinksCairo) {
    // ldd also lists the libraries that other libraries bring in, so cairo would be found even if
    // payback came to need it indirectly.
    auto libraries = [](const std::string& program) {
        const CommandResult listed = runShell("ldd " + quoted(program));
        EXPECT_EQ(listed.status, 0) << "ldd " << program;
        return listed.output;
    };
    EXPECT_EQ(libraries(payback).find("libcairo"), std::string::npos);
    // Shows as well that the search finds cairo when it is there, without which the line above
    // would prove little.
    EXPECT_NE(libraries(paybackPdf).find("libcairo"), std::string::npos);
}

}  // namespace

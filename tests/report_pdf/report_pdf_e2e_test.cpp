// payback-pdf end to end: reports printed by the real payback in batch use,
// made PDFs and read back with poppler's tools, and the printing recipes of
// the documentation run as written.

#include "docs/printing_recipes.h"
#include "shell_command.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string payback = PAYBACK_BINARY;
const std::string paybackPdf = PAYBACK_PDF_BINARY;

// 1000 at 0 %, fuel 300 with and without the measures: the saving stays 0,
// so the table runs from year 0 to year 100.
const std::string hundredAndOneRows = "1000\\r0\\r300\\r300\\r0\\r\\rS\\rN\\r";
// The worked example, paid back in year 4: five rows.
const std::string fiveRows = "1000\\r0\\r300\\r100\\r0\\r\\rS\\rN\\r";


struct ShellResult {
    int status = -1;
    std::string output;
    std::string errors;
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string quoted(const std::string& text) { return "'" + text + "'"; }

class ReportPdf : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "payback-pdf-XXXXXX").string();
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
        const std::string command = "cd " + quoted(dir.string()) + " && { " + commandLine + " ; } 2> " +
                                    quoted(errors.string());
        const CommandResult run = runShell(command);
        ShellResult result{run.status, run.output, readFile(errors)};
        fs::remove(errors);
        return result;
    }

    // Has payback print one report of the typed entry into `spool`.
    void printReport(const std::string& typed, const std::string& spool) {
        const ShellResult run = shell("printf '" + typed + "' | PAYBACK_PRINTER=" + spool + " " +
                                      quoted(payback) + " > /dev/null");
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
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            lines.push_back(line);
        }
        return lines;
    }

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
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// pdftotext's pages (separated by form feeds), each as its lines.
std::vector<std::vector<std::string>> pagesOf(const std::string& text) {
    std::vector<std::vector<std::string>> pages;
    std::istringstream in(text);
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
    if (std::regex_search(bboxHtml, match, word)) {
        box = {std::stod(match[1]), std::stod(match[2]), std::stod(match[3]), std::stod(match[4]), match[5]};
    }
    return box;
}

std::size_t indentOf(const std::vector<std::string>& lines) {
    std::size_t least = std::string::npos;
    for (const std::string& line : lines) {
        if (!line.empty()) {
            least = std::min(least, line.find_first_not_of(' '));
        }
    }
    return least;
}

// The words of each line that has any.
std::vector<std::vector<std::string>> wordsOf(const std::vector<std::string>& lines) {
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
    ASSERT_EQ(top.text, "╔════════════════════════════════════════════╗");
    const double pitch = (top.xMax - top.xMin) / static_cast<double>(codePoints(top.text));
    EXPECT_NEAR(top.yMax - top.yMin, 12.0, 0.05);
    EXPECT_NEAR(top.xMin, (595.2756 - 80 * pitch) / 2 + 10 * pitch, 0.05) << "80 columns centred";

    // Column for column: 64 lines on the first page, the other 55 on the
    // second, every character where the printer put it.
    const auto fixed =
        pagesOf(shell("pdftotext -layout -fixed " + std::to_string(pitch) + " informe.pdf -").output);
    ASSERT_GE(fixed.size(), 2U);
    ASSERT_EQ(fixed[0].size(), 64U);
    ASSERT_EQ(fixed[1].size(), 55U);
    std::vector<std::string> printed = fixed[0];
    printed.insert(printed.end(), fixed[1].begin(), fixed[1].end());
    const std::size_t extraIndent = indentOf(printed) - indentOf(report);
    for (std::size_t i = 0; i < report.size(); ++i) {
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
    EXPECT_EQ(wordsOf(pages[0]).back(), (std::vector<std::string>{"│", "42", "1000", "0", "│"}))
        << "60 lines on the first page: 17 before the table's rows, then years 0 to 42";
}

TEST_F(ReportPdf, EachReportOfASpoolFileStartsANewPage) {
    printReport(fiveRows, "payback.prn");
    printReport(fiveRows, "payback.prn");
    const ShellResult made = shell(quoted(paybackPdf) + " informes.pdf < payback.prn");
    ASSERT_EQ(made.status, 0) << made.errors;
    EXPECT_EQ(made.errors, "payback-pdf: escrito informes.pdf (2 páginas)\n");
    const auto pages = pagesOf(shell("pdftotext -layout informes.pdf -").output);
    const auto report = wordsOf(reportLines("payback.prn"));
    ASSERT_EQ(report.size() % 2, 0U);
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
    EXPECT_EQ(files(), (std::vector<fs::path>{match[1].str(), "payback.prn"}));
    EXPECT_EQ(readFile(dir / match[1].str()).rfind("%PDF-", 0), 0U);
}

TEST_F(ReportPdf, AnExistingFileIsNeverOverwritten) {
    printReport(fiveRows, "payback.prn");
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
    ASSERT_EQ(shell("iconv -f CP437 -t UTF-8 payback.prn | tr -d '\\r' > convertido.txt").status, 0);
    ASSERT_EQ(shell(quoted(paybackPdf) + " bueno.pdf < payback.prn").status, 0);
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
    const ShellResult made =
        shell("FONTCONFIG_FILE=\"$PWD/fonts.conf\" " + quoted(paybackPdf) + " informe.pdf < payback.prn");
    EXPECT_EQ(made.status, 3);
    EXPECT_EQ(made.errors,
              "payback-pdf: no se encuentra la fuente DejaVu Sans Mono (en Debian, el paquete fonts-dejavu-core)\n");
    EXPECT_FALSE(fs::exists(dir / "informe.pdf"));
}

TEST_F(ReportPdf, WrongArgumentsAndATerminalAsInputAreRefused) {
    const ShellResult option = shell(quoted(paybackPdf) + " --a3 < /dev/null");
    EXPECT_EQ(option.status, 2);
    EXPECT_EQ(option.errors, "payback-pdf: argumento no válido: --a3 (payback-pdf --help dice cómo se usa)\n");
    const ShellResult twoNames = shell(quoted(paybackPdf) + " a.pdf b.pdf < /dev/null");
    EXPECT_EQ(twoNames.status, 2);
    // Run in a terminal with nothing piped in, it says how to use it
    // rather than wait for typed printer bytes.
    const ShellResult typed = shell("script -qec " + quoted(paybackPdf + " informe.pdf") + " /dev/null < /dev/null");
    EXPECT_EQ(typed.status, 2);
    EXPECT_NE(typed.output.find("payback-pdf: lee el informe de la entrada estándar"), std::string::npos)
        << typed.output;
    const ShellResult help = shell(quoted(paybackPdf) + " --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.output.rfind("Uso: payback-pdf [--a4 | --letter] [ARCHIVO.pdf]\n", 0), 0U);
    EXPECT_EQ(shell(quoted(paybackPdf) + " -h").output, help.output);
    const ShellResult version = shell(quoted(paybackPdf) + " -V");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, shell(quoted(paybackPdf) + " --version").output);
    EXPECT_EQ(files(), std::vector<fs::path>{});
}

TEST_F(ReportPdf, AsThePrinterEachReportBecomesAPdf) {
    const fs::path programs = fs::path(paybackPdf).parent_path();
    const ShellResult run = shell("printf '" + fiveRows + "' | PATH=" + quoted(programs.string()) +
                                  ":\"$PATH\" PAYBACK_PRINTER=" + quoted(std::string(printing_recipes::asPdf)) +
                                  " " + quoted(payback) + " > /dev/null");
    EXPECT_EQ(run.status, 0) << run.errors;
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
    fs::permissions(dir / "bin" / "lp", fs::perms::owner_all);
    const ShellResult run = shell("printf '" + fiveRows + "' | PATH=\"$PWD/bin:$PATH\" PAYBACK_PRINTER=" +
                                  quoted(std::string(printing_recipes::throughCups)) + " " + quoted(payback) +
                                  " > /dev/null");
    EXPECT_EQ(run.status, 0) << run.errors;
    printReport(fiveRows, "payback.prn");
    const std::string expected = shell("iconv -f CP437 -t UTF-8 payback.prn").output;
    EXPECT_NE(expected.find("Cálculo del tiempo de amortización"), std::string::npos);
    EXPECT_EQ(readFile(dir / "lp-recibido.txt"), expected);
}

TEST_F(ReportPdf, TheSpoolFileRecipesShowTheReport) {
    printReport(fiveRows, "payback.prn");
    const ShellResult shown = shell(std::string(printing_recipes::readingTheSpoolFile));
    EXPECT_EQ(shown.status, 0) << shown.errors;
    EXPECT_NE(shown.output.find("│  Año         Costo de la      Costo de ahorro   │"), std::string::npos)
        << shown.output;
    const ShellResult made = shell("PATH=" + quoted(fs::path(paybackPdf).parent_path().string()) + ":\"$PATH\" " +
                                   std::string(printing_recipes::spoolFileAsPdf));
    EXPECT_EQ(made.status, 0) << made.errors;
    EXPECT_TRUE(fs::exists(dir / "informes.pdf"));
}

TEST(Linking, OnlyPaybackPdfLinksCairo) {
    auto libraries = [](const std::string& program) {
        const CommandResult listed = runShell("ldd " + quoted(program));
        EXPECT_EQ(listed.status, 0) << "ldd " << program;
        return listed.output;
    };
    EXPECT_EQ(libraries(payback).find("libcairo"), std::string::npos);
    EXPECT_NE(libraries(paybackPdf).find("libcairo"), std::string::npos);
}

}  // namespace

// The commands of the README's user part, run as a reader following it would:
// the build under test installed with the README's own `cmake --install` into
// a fresh ~/.local, then every example in the README's order, in one working
// folder, with ~/.local/bin on PATH and a stand-in lp. Each example is checked
// for what the README says it gives.

#include "documents.h"
#include "shell_command.h"
#include "temporary_directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The bytes of a file; none when there is no such file.
std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// What a block left behind when it ran.
struct Outcome {
    int status = -1;
    std::string output;
    std::string errors;
    fs::path work;     // the folder it ran in
    fs::path home;     // its HOME
    std::string toLp;  // all the stand-in lp was given so far
};

// The worked example as typed: the five values, the values accepted, the
// report printed, and no further calculation.
const std::string workedKeys = "10000\r8\r3000\r1500\r5\r\rS\rN\r";
// The last row of the worked example's table, as the screen and the
// converted report show it, and as the printer's code page holds it.
const std::string lastRowInside = "   11            23316             23876         ";
const std::string lastRow = "│" + lastRowInside + "│";
const std::string lastRowPrinted = "\xB3" + lastRowInside + "\xB3\r\n";
const std::string reportTitle = "Cálculo del tiempo de amortización";

bool startsWithPdf(const fs::path& file) { return fileBytes(file).rfind("%PDF-", 0) == 0; }

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// The picture at the top of the README, which the batch example claims to make.
std::string readmePicture() {
    for (const FencedBlock& block : codeOf(readmeUserPart()).blocks) {
        if (block.info == "text") {
            return block.text;
        }
    }
    ADD_FAILURE() << "the README has no picture";
    return "";
}

// One command block of the README, by its name: how it is checked, or why it
// cannot run here.
struct Example {
    std::string keys;                           // its standard input, for the keys a user would press
    std::function<void(const Outcome&)> check;  // empty when it does not run here
    std::string whyNotRun;
};

const std::map<std::string, Example>& examples() {
    static const std::map<std::string, Example> known{
        {"install",
         {"",
          [](const Outcome& o) {
              EXPECT_EQ(o.status, 0) << o.errors;
              for (const char* installed :
                   {".local/bin/payback", ".local/bin/payback-pdf", ".local/bin/payback-lote",
                    ".local/share/man/man1/payback.1", ".local/share/man/man1/payback-pdf.1",
                    ".local/share/man/man1/payback-lote.1"}) {
                  EXPECT_TRUE(fs::exists(o.home / installed)) << installed;
              }
              // payback --version answered from PATH.
              EXPECT_TRUE(
                  std::regex_search(o.output, std::regex("(^|\n)payback [0-9]+\\.[0-9]+\\.[0-9]+\n$")))
                  << o.output;
          },
          ""}},
        {"package",
         {"", {}, "needs root, and the package built from the clone; ./test.sh builds and checks it"}},
        {"clone", {"", {}, "installs packages and builds in the clone itself, then needs a terminal"}},
        {"install-everyone", {"", {}, "needs root; the same install as the one to ~/.local, which runs"}},
        {"uninstall", {"", {}, "needs root, and removes what the install for every user put"}},
        {"web-page", {"", {}, "builds the page in the clone; CI runs it after the other cross tests"}},
        {"start",
         {workedKeys,
          [](const Outcome& o) {
              EXPECT_EQ(o.status, 0) << o.errors;
              // The keys printed the report into the default file, as printer bytes.
              const std::string spool = fileBytes(o.work / "payback.prn");
              EXPECT_EQ(occurrences(spool, "COSTO DE LA INSTALACION"), 1U);
              EXPECT_NE(spool.find(lastRowPrinted), std::string::npos);
              EXPECT_EQ(spool.find(reportTitle), std::string::npos) << "the file holds UTF-8";
          },
          ""}},
        {"help",
         {"",
          [](const Outcome& o) {
              EXPECT_EQ(o.status, 0) << o.errors;
              EXPECT_EQ(o.output.rfind("Uso: payback", 0), 0U) << o.output;
              // The manual page found through PATH.
              EXPECT_NE(o.output.find("NOMBRE"), std::string::npos);
              EXPECT_NE(o.output.find("PAYBACK_PRINTER_TIMEOUT"), std::string::npos);
          },
          ""}},
        {"script",
         {"\x1c",  // Ctrl+\ as the terminal sends it
          [](const Outcome& o) {
              EXPECT_EQ(o.status, 0) << o.errors;
              EXPECT_TRUE(o.output.size() >= 8 && o.output.substr(o.output.size() - 8) == "after=0\n")
                  << o.output;
          },
          ""}},
        {"cups",
         {workedKeys,
          [](const Outcome& o) {
              EXPECT_EQ(o.status, 0) << o.errors;
              EXPECT_EQ(occurrences(o.toLp, reportTitle), 1U) << o.toLp;
              EXPECT_NE(o.toLp.find(lastRow), std::string::npos) << o.toLp;
              // The report went to lp alone, not to the default file too.
              EXPECT_EQ(occurrences(fileBytes(o.work / "payback.prn"), "COSTO DE LA INSTALACION"), 1U);
          },
          ""}},
        {"pdf",
         {workedKeys,
          [](const Outcome& o) {
              EXPECT_EQ(o.status, 0) << o.errors;
              std::vector<fs::path> made;
              for (const auto& entry : fs::directory_iterator(o.work)) {
                  if (std::regex_match(entry.path().filename().string(),
                                       std::regex("informe-[0-9]{8}-[0-9]{6}(-[0-9]+)?\\.pdf"))) {
                      made.push_back(entry.path());
                  }
              }
              ASSERT_EQ(made.size(), 1U);
              EXPECT_TRUE(startsWithPdf(made[0]));
          },
          ""}},
        {"spool-read",
         {"",
          [](const Outcome& o) {
              EXPECT_EQ(o.status, 0) << o.errors;
              EXPECT_NE(o.output.find(reportTitle), std::string::npos) << o.output;
              EXPECT_NE(o.output.find(lastRow + "\r\n"), std::string::npos) << o.output;
          },
          ""}},
        {"spool-pdf",
         {"",
          [](const Outcome& o) {
              EXPECT_EQ(o.status, 0) << o.errors;
              EXPECT_TRUE(startsWithPdf(o.work / "informes.pdf"));
          },
          ""}},
        {"spool-lp",
         {"",
          [](const Outcome& o) {
              EXPECT_EQ(o.status, 0) << o.errors;
              // After the report that the CUPS example sent it, lp was given the PDF.
              EXPECT_EQ(occurrences(o.toLp, "%PDF-"), 1U);
              EXPECT_NE(o.toLp.find("%%EOF"), std::string::npos);
          },
          ""}},
        {"lote-sheet",
         {"",
          [](const Outcome& o) {
              EXPECT_EQ(o.status, 0) << o.errors;
              EXPECT_TRUE(fs::exists(o.work / "edificios.csv"));
          },
          ""}},
        {"lote-run",
         {"",
          [](const Outcome& o) {
              EXPECT_EQ(o.status, 0) << o.errors;
              // The README shows what the sheet gives, line for line.
              EXPECT_NE(readmeUserPart().find(fileBytes(o.work / "resultados.csv")), std::string::npos)
                  << fileBytes(o.work / "resultados.csv");
              EXPECT_NE(fileBytes(o.work / "resultados.csv").find("Escuela 4;11;"), std::string::npos);
          },
          ""}},
        {"lote-pdf",
         {"",
          [](const Outcome& o) {
              EXPECT_EQ(o.status, 0) << o.errors;
              // informes.pdf is there from the spool example: this PDF takes a new name and says it.
              std::smatch written;
              ASSERT_TRUE(std::regex_search(o.errors, written, std::regex("escrito (informes-[0-9]+\\.pdf) ")))
                  << o.errors;
              EXPECT_TRUE(startsWithPdf(o.work / written[1].str()));
          },
          ""}},
        {"lote-charts",
         {"",
          [](const Outcome& o) {
              EXPECT_EQ(o.status, 0) << o.errors;
              // A chart per building of the sheet, named after it, and nothing else.
              EXPECT_EQ(o.output, "Escuela 4.svg\nLiceo 12.svg\n");
              for (const char* file : {"Escuela 4.svg", "Liceo 12.svg"}) {
                  EXPECT_EQ(fileBytes(o.work / "graficos" / file).rfind("<?xml", 0), 0U) << file;
              }
              EXPECT_NE(fileBytes(o.work / "graficos" / "Escuela 4.svg").find("Se amortiza en el año 11"),
                        std::string::npos);
              EXPECT_NE(fileBytes(o.work / "graficos" / "Liceo 12.svg").find("No se amortiza en 100 años"),
                        std::string::npos);
              // The reports take 1 and 2 pages, each chart one more.
              std::smatch written;
              ASSERT_TRUE(
                  std::regex_search(o.errors, written, std::regex("escrito (informes-[0-9]+\\.pdf) ")))
                  << o.errors;
              const CommandResult info =
                  runShell("pdfinfo " + shellQuoted((o.work / written[1].str()).string()));
              EXPECT_NE(info.output.find("\nPages:           5\n"), std::string::npos) << info.output;
          },
          ""}},
        {"batch-screen",
         {"",
          [](const Outcome& o) {
              EXPECT_EQ(o.status, 0) << o.errors;
              EXPECT_EQ(fileBytes(o.work / "pantalla.txt"), readmePicture());
          },
          ""}},
        {"batch-report",
         {"",
          [](const Outcome& o) {
              EXPECT_EQ(o.status, 0) << o.errors;
              // The last screen is the final question; the answer is in the
              // report, after the five values.
              const std::string screen = fileBytes(o.work / "pantalla.txt");
              EXPECT_NE(screen.find("Desea seguir calculando"), std::string::npos) << screen;
              EXPECT_EQ(screen.find(lastRow), std::string::npos) << screen;
              const std::size_t values =
                  o.output.find("COSTO DE LA INSTALACION........................(U$S).. 10000");
              const std::size_t row = o.output.find(lastRow);
              EXPECT_NE(values, std::string::npos) << o.output;
              EXPECT_NE(row, std::string::npos) << o.output;
              EXPECT_LT(values, row);
          },
          ""}},
        {"terminal", {"", {}, "stty sets the size of a real terminal, and there is none here"}},
    };
    return known;
}

// The program a command line starts: past sudo and the settings before it.
std::string programOf(const std::string& line) {
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
        if (word != "sudo" && !std::regex_match(word, std::regex("[A-Z_]+=.*"))) {
            return word;
        }
    }
    return "";
}

std::vector<std::string> commandLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string command;
    for (std::string line; std::getline(in, line);) {
        command += line;
        if (!command.empty() && command.back() == '\\') {
            command.pop_back();
            continue;
        }
        if (!command.empty()) {
            lines.push_back(command);
        }
        command.clear();
    }
    return lines;
}

TEST(ReadmeExamples, EveryCommandStandsInANamedBlockThatTheTestKnows) {
    const MarkdownCode reading = codeOf(readmeUserPart());
    EXPECT_EQ(reading.indentedCodeLines, std::vector<int>{})
        << "indented code: give it a fence and an info string";
    std::vector<std::string> names;
    for (const FencedBlock& block : reading.blocks) {
        const std::string name = commandName(block);
        if (name.empty()) {
            EXPECT_TRUE(block.info == "text" || block.info == "bat" || block.info == "powershell")
                << "line " << block.line << ": a block of commands is \"sh NAME\", not \"" << block.info
                << "\"";
            continue;
        }
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << "two blocks named " << name;
        names.push_back(name);
        EXPECT_TRUE(examples().count(name)) << "line " << block.line << ": no check for the block " << name;
    }
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "install") << "the programs are put on PATH before any example uses them";
    for (const auto& [name, example] : examples()) {
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << "the README has no block " << name;
        EXPECT_NE(static_cast<bool>(example.check), !example.whyNotRun.empty())
            << name << ": a block is either checked or said why it cannot run";
    }
}

class ReadmeFollowed : public ::testing::Test {
protected:
    const TemporaryDirectory scratch{"payback-readme"};
    const fs::path root = scratch.path;
    fs::path home;
    fs::path work;  // stands in for the clone: build/release is the build under test
    fs::path standIns;
    fs::path lpReceived;
    std::string path;

    void SetUp() override {
        home = root / "home";
        work = root / "clone";
        standIns = root / "stand-ins";
        lpReceived = root / "lp-received";
        fs::create_directories(home);
        fs::create_directories(work / "build");
        fs::create_directories(standIns);
        fs::create_directory_symlink(BUILD_DIR, work / "build" / "release");
        // An lp that keeps what it is given.
        writeFile(standIns / "lp", "#!/bin/sh\ncat >> " + shellQuoted(lpReceived.string()) + "\n");
        fs::permissions(standIns / "lp", fs::perms::owner_all);
        const char* inherited = std::getenv("PATH");
        path = (home / ".local" / "bin").string() + ":" + standIns.string() + ":" +
               (inherited ? inherited : "/usr/bin:/bin");
    }
    Outcome run(const FencedBlock& block, const std::string& keys) {
        const fs::path script = root / "block.sh";
        const fs::path input = root / "keys";
        const fs::path errors = root / "errors";
        writeFile(script, block.text);
        writeFile(input, keys);
        std::string environment =
            "HOME=" + shellQuoted(home.string()) + " PATH=" + shellQuoted(path) + " LANG=C.UTF-8";
        for (const char* kept : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
            if (const char* value = std::getenv(kept)) {
                environment += std::string(" ") + kept + "=" + shellQuoted(value);
            }
        }
        const CommandResult ran =
            runShell("cd " + shellQuoted(work.string()) + " && env -i " + environment + " /bin/sh -e " +
                     shellQuoted(script.string()) + " < " + shellQuoted(input.string()) + " 2> " +
                     shellQuoted(errors.string()));
        return Outcome{ran.status, ran.output, fileBytes(errors), work, home, fileBytes(lpReceived)};
    }

    // A block that cannot run here: the programs it calls are there.
    void checkProgramsExist(const FencedBlock& block) {
        for (const std::string& line : commandLines(block.text)) {
            const std::string program = programOf(line);
            if (program.find('/') != std::string::npos) {
                const fs::path file = fs::path(SOURCE_DIR) / program;
                EXPECT_TRUE(fs::exists(file) &&
                            (fs::status(file).permissions() & fs::perms::owner_exec) != fs::perms::none)
                    << program << " is not a program of the clone";
            } else {
                EXPECT_EQ(runShell("PATH=" + shellQuoted(path) + " command -v " + shellQuoted(program) +
                                   " > /dev/null")
                              .status,
                          0)
                    << program << " is not on PATH";
            }
        }
    }
};

TEST_F(ReadmeFollowed, EachCommandWorksAsWritten) {
    for (const FencedBlock& block : codeOf(readmeUserPart()).blocks) {
        const std::string name = commandName(block);
        const auto known = examples().find(name);
        if (name.empty() || known == examples().end()) {
            continue;
        }
        SCOPED_TRACE("README block " + name + " (line " + std::to_string(block.line) + "):\n" + block.text);
        const Example& example = known->second;
        if (example.check) {
            example.check(run(block, example.keys));
        } else {
            SCOPED_TRACE("not run here: " + example.whyNotRun);
            checkProgramsExist(block);
        }
    }
}

}  // namespace

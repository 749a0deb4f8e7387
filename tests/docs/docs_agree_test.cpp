// What a user reads about payback in three places, `payback --help`, the
// manual page and the README, says the same: the settings, the exit
// statuses and the printing recipes. payback-pdf's --help and manual page
// agree on its exit statuses.

#include "platform/usage_text.h"
#include "printing_recipes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string commandOutput(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr) << command;
    if (pipe == nullptr) {
        return output;
    }
    char buffer[4096];
    std::size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, got);
    }
    EXPECT_EQ(pclose(pipe), 0) << command;
    return output;
}

// mandoc marks bold and underlined letters by overstriking them with a
// backspace; only the last character of each overstrike is the text.
std::string withoutOverstrikes(const std::string& text) {
    std::string plain;
    for (const char c : text) {
        if (c == '\b') {
            while (!plain.empty() && (static_cast<unsigned char>(plain.back()) & 0xC0) == 0x80) {
                plain.pop_back();
            }
            if (!plain.empty()) {
                plain.pop_back();
            }
        } else {
            plain.push_back(c);
        }
    }
    return plain;
}

// The manual page as a reader sees it, in lines wide enough that no
// sentence that matters is broken.
std::string renderedManualPage(const std::string& page) {
    return withoutOverstrikes(commandOutput(std::string(MANDOC) + " -T utf8 -O width=250 '" + page + "'"));
}

// The lines from the one that is `heading` to the next one that starts a
// section of the same kind (found by `nextHeading`).
std::string section(const std::string& text, const std::string& heading, const std::regex& nextHeading) {
    std::istringstream in(text);
    std::string result;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (inside && std::regex_search(line, nextHeading)) {
            break;
        }
        if (line == heading) {
            inside = true;
        } else if (inside) {
            result += line + "\n";
        }
    }
    EXPECT_TRUE(inside) << "no section " << heading;
    return result;
}

std::set<int> numbersAtLineStarts(const std::string& text, const std::regex& entry) {
    std::set<int> numbers;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::smatch match;
        if (std::regex_search(line, match, entry)) {
            numbers.insert(std::stoi(match[1]));
        }
    }
    return numbers;
}

std::set<std::string> settingsNamed(const std::string& text) {
    static const std::regex setting("\\b(PAYBACK_PRINTER[A-Z_]*|NO_COLOR|CGASNOWCHK)\\b");
    std::set<std::string> names;
    for (std::sregex_iterator it(text.begin(), text.end(), setting), end; it != end; ++it) {
        names.insert((*it)[1]);
    }
    return names;
}

struct Documents {
    std::string help = helpText();
    std::string manual = renderedManualPage(SOURCE_DIR "/doc/payback.1");
    std::string readme = readFile(SOURCE_DIR "/README.md");

    std::string helpStatuses() const {
        return section(help, "Estado de salida:", std::regex("^\\S"));
    }
    std::string manualStatuses() const {
        return section(manual, "ESTADO DE SALIDA", std::regex("^\\S"));
    }
    std::string readmeStatuses() const { return section(readme, "## Exit status", std::regex("^## ")); }
    std::string manualSettings() const { return section(manual, "ENTORNO", std::regex("^\\S")); }
};

const Documents& documents() {
    static const Documents read;
    return read;
}

enum class Agreement { exitStatuses, settings, recipe };

struct AgreementCase {
    const char* name;
    Agreement what;
    std::string text;  // the setting or the recipe
};

void PrintTo(const AgreementCase& agreement, std::ostream* out) { *out << agreement.name; }

class Documentation : public ::testing::TestWithParam<AgreementCase> {};

TEST_P(Documentation, HelpManualPageAndReadmeAgree) {
    const AgreementCase& c = GetParam();
    const Documents& docs = documents();
    switch (c.what) {
    case Agreement::exitStatuses: {
        // Every status the program can end with, and no other, in each.
        const std::set<int> expected{0, 1, 2, 5, 6, 7, 14, 24, 27, 57};
        EXPECT_EQ(numbersAtLineStarts(docs.helpStatuses(), std::regex("^  ([0-9]+) ")), expected);
        EXPECT_EQ(numbersAtLineStarts(docs.manualStatuses(), std::regex("^       ([0-9]+) ")), expected);
        EXPECT_EQ(numbersAtLineStarts(docs.readmeStatuses(), std::regex("^\\| ([0-9]+) \\|")), expected);
        break;
    }
    case Agreement::settings: {
        // The settings --help names are the manual page's, and the README
        // names them all.
        const std::set<std::string> inHelp = settingsNamed(docs.help);
        EXPECT_EQ(settingsNamed(docs.manualSettings()), inHelp);
        const std::set<std::string> inReadme = settingsNamed(docs.readme);
        for (const std::string& name : inHelp) {
            EXPECT_TRUE(inReadme.count(name)) << name << " is not in the README";
        }
        EXPECT_TRUE(inHelp.count(c.text)) << c.text;
        break;
    }
    case Agreement::recipe:
        EXPECT_NE(docs.help.find(c.text), std::string::npos) << "--help lacks " << c.text;
        EXPECT_NE(docs.manual.find(c.text), std::string::npos) << "the manual page lacks " << c.text;
        EXPECT_NE(docs.readme.find(c.text), std::string::npos) << "the README lacks " << c.text;
        break;
    }
}

std::string asPrinter(std::string_view recipe) { return "PAYBACK_PRINTER='" + std::string(recipe) + "'"; }

INSTANTIATE_TEST_SUITE_P(
    Cases, Documentation,
    ::testing::Values(
        AgreementCase{"ExitStatuses", Agreement::exitStatuses, ""},
        AgreementCase{"PrinterSetting", Agreement::settings, "PAYBACK_PRINTER"},
        AgreementCase{"PrinterTimeoutSetting", Agreement::settings, "PAYBACK_PRINTER_TIMEOUT"},
        AgreementCase{"PrintingThroughCups", Agreement::recipe, asPrinter(printing_recipes::throughCups)},
        AgreementCase{"PdfOfEachReport", Agreement::recipe, asPrinter(printing_recipes::asPdf)},
        AgreementCase{"ReadingTheSpoolFile", Agreement::recipe,
                      std::string(printing_recipes::readingTheSpoolFile)},
        AgreementCase{"PdfOfTheSpoolFile", Agreement::recipe, std::string(printing_recipes::spoolFileAsPdf)}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The bare lp prints code page 437 as garbage; no document offers it.
TEST(Documentation, NoDocumentOffersLpWithoutConversion) {
    const Documents& docs = documents();
    for (const std::string* text : {&docs.help, &docs.manual, &docs.readme}) {
        EXPECT_EQ(text->find("\"|lp\""), std::string::npos);
        EXPECT_EQ(text->find("'|lp'"), std::string::npos);
    }
}

TEST(Documentation, HelpFitsTheEightyColumnsOfTheScreen) {
    std::istringstream in(helpText());
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        std::size_t columns = 0;
        for (const char c : line) {
            columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        }
        EXPECT_LE(columns, 80U) << "line " << number << ": " << line;
    }
}

TEST(Documentation, PaybackPdfHelpAndManualPageAgreeOnExitStatuses) {
    const std::string help = commandOutput(std::string("'") + PAYBACK_PDF_BINARY + "' --help");
    const std::string manual = renderedManualPage(SOURCE_DIR "/doc/payback-pdf.1");
    const std::set<int> expected{0, 1, 2, 3};
    EXPECT_EQ(numbersAtLineStarts(section(help, "Estado de salida:", std::regex("^\\S")),
                                  std::regex("^  ([0-9]+) ")),
              expected);
    EXPECT_EQ(numbersAtLineStarts(section(manual, "ESTADO DE SALIDA", std::regex("^\\S")),
                                  std::regex("^       ([0-9]+) ")),
              expected);
}

}  // namespace

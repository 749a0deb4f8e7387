// What a user reads about payback in its places, `payback --help` of both
// systems, the manual pages, the README and the Windows zip's LEEME.txt,
// says the same: the options, the settings, the exit statuses and the
// recipes. payback-pdf's --help and manual page agree on its options and
// exit statuses, and so do payback-lote's, which also give its recipe with
// payback-pdf.

#include "documents.h"
#include "platform/unix/usage_text.h"
#include "platform/windows/usage_text.h"
#include "printing_recipes.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Takes at most one number from each line, where the pattern matches. The pattern's first group
// must hold digits alone, since std::stoi throws on anything else. The set drops order and
// repeats, so documents may list the same numbers in different orders.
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
    // The greedy tail and the closing word boundary take PAYBACK_PRINTER_TIMEOUT whole, so it
    // counts as a setting of its own and not as another mention of PAYBACK_PRINTER.
    static const std::regex setting("\\b(PAYBACK_PRINTER[A-Z_]*|NO_COLOR|CGASNOWCHK)\\b");
    std::set<std::string> names;
    for (std::sregex_iterator it(text.begin(), text.end(), setting), end; it != end; ++it) {
        names.insert((*it)[1]);
    }
    return names;
}

// The options a --help names: those of its usage lines and of its table of
// options (lines that start with two blanks and the option).
std::set<std::string> optionsOfHelp(const std::string& help) {
    // An option must follow the line start, a blank, "[" or "|", so the hyphen inside
    // "payback-pdf" does not start one. "[-h|--help]" gives both -h and --help.
    static const std::regex usageOption("(^|[ \\[|])(--?[a-zA-Z][-a-zA-Z0-9]*)");
    // A table row gives one option at most, and only when a blank follows it: "  --ayuda  texto"
    // gives --ayuda, but "  -h, --help" gives nothing, because a comma follows -h.
    static const std::regex tableOption("^  (--?[a-zA-Z][-a-zA-Z0-9]*) ");
    std::set<std::string> options;
    std::istringstream in(help);
    bool inUsage = false;
    for (std::string line; std::getline(in, line);) {
        // The flag carries over from the line before. An indented line counts as usage only while
        // the block under "Uso:" is unbroken; an equally indented line further down, as in the
        // description of an option, does not.
        std::smatch match;
        // The usage lines: the first, and those indented under it.
        inUsage = line.rfind("Uso:", 0) == 0 || (inUsage && line.rfind("     ", 0) == 0);
        if (inUsage) {
            for (std::sregex_iterator it(line.begin(), line.end(), usageOption), end; it != end; ++it) {
                options.insert((*it)[2]);
            }
        } else if (std::regex_search(line, match, tableOption)) {
            options.insert(match[1]);
        }
    }
    return options;
}

// The options a manual page's OPCIONES section describes.
std::set<std::string> optionsOfManualPage(const std::string& manual) {
    // An entry names one option or several, as "-h, --help".
    static const std::regex entry("^       --?[a-zA-Z]");
    // The separator is part of the match: in "       -h, --help" the seven blanks lead to -h and
    // the comma to --help.
    static const std::regex named("(^       |, )(--?[a-zA-Z][-a-zA-Z0-9]*)");
    std::set<std::string> options;
    std::istringstream in(section(manual, "OPCIONES", std::regex("^\\S")));
    for (std::string line; std::getline(in, line);) {
        // Description lines are indented deeper than seven blanks, so an option they merely
        // mention is not taken for an entry.
        if (!std::regex_search(line, entry)) {
            continue;
        }
        for (std::sregex_iterator it(line.begin(), line.end(), named), end; it != end; ++it) {
            options.insert((*it)[2]);
        }
    }
    return options;
}

// The texts the tests compare, each loaded when the object is built. The help of both systems
// comes from functions, so one run checks the two together. SOURCE_DIR has to be a string literal,
// as it is joined to the paths by standing next to them. The methods cut out the parts in which a
// number or a setting has its meaning, so that numbers elsewhere are not read as statuses.
struct Documents {
    std::string help = unixHelpText();
    std::string windowsHelp = windowsHelpText();
    std::string manual = renderedManualPage(SOURCE_DIR "/doc/payback.1");
    std::string readme = readFile(SOURCE_DIR "/README.md");
    std::string readmeUser = readmeUserPart();
    std::string leeme = readFile(SOURCE_DIR "/doc/windows/LEEME.txt");

    std::string helpStatuses() const {
        return section(help, "Estado de salida:", std::regex("^\\S"));
    }
    std::string manualStatuses() const {
        return section(manual, "ESTADO DE SALIDA", std::regex("^\\S"));
    }
    std::string readmeStatuses() const { return section(readme, "## Exit status", std::regex("^## ")); }
    std::string manualSettings() const { return section(manual, "ENTORNO", std::regex("^\\S")); }
    std::string readmeSettings() const { return section(readme, "## Settings", std::regex("^## ")); }
    std::string readmeWindows() const {
        return section(readme, "### On Windows: the zip", std::regex("^##"));
    }
    // The LEEME's statuses stand one or a few to a line: "  5, 6, 7, 14   ...".
    std::set<int> leemeStatuses() const {
        // Group 1 is the whole list, "5, 6, 7, 14" in the example above; group 2 keeps only its
        // last repetition, ", 14", and is not used.
        static const std::regex entry("^  ([0-9]+(, [0-9]+)*) ");
        std::set<int> numbers;
        std::istringstream in(section(leeme, "Estado de salida", std::regex("^\\S+\\.exe ")));
        for (std::string line; std::getline(in, line);) {
            std::smatch match;
            if (std::regex_search(line, match, entry)) {
                // With its commas turned into blanks the list can be read by the stream operator:
                // "5, 6, 7, 14" gives four numbers, and the failed read at the end stops the loop.
                std::istringstream listed(std::regex_replace(std::string(match[1]), std::regex(","), " "));
                for (int number = 0; listed >> number;) {
                    numbers.insert(number);
                }
            }
        }
        return numbers;
    }
};

// Built at the first call and shared by the tests after it, so the files are read and the manual
// page rendered once per process. It is called from test bodies only, not while the test cases are
// being registered.
const Documents& documents() {
    static const Documents read;
    return read;
}

// Chooses the comparison a case runs; the exit statuses need no text, so their case leaves it
// empty.
enum class Agreement { exitStatuses, settings, recipe };

// One parameter of the suite below. The name becomes part of the test's name, so it must be unique
// and made of letters and digits, without blanks or hyphens.
struct AgreementCase {
    const char* name;
    Agreement what;
    std::string text;  // the setting or the recipe
};

// GoogleTest finds this by the argument's type, so it must stay in the same namespace as that
// type. Without it a failed case would be shown as the bytes of the struct.
void PrintTo(const AgreementCase& agreement, std::ostream* out) { *out << agreement.name; }

// Used by the parameterized test alone. Its cases run under the suite name "Cases/Documentation",
// apart from the plain "Documentation" tests further down, which do not use this class.
class Documentation : public ::testing::TestWithParam<AgreementCase> {};

TEST_P(Documentation, HelpManualPageAndReadmeAgree) {
    const AgreementCase& c = GetParam();
    const Documents& docs = documents();
    switch (c.what) {
    case Agreement::exitStatuses: {
        // Every status the program can end with, and no other, in each.
        const std::set<int> expected{0, 1, 2, 5, 6, 7, 14, 24, 27, 57};
        // Whole sets are compared, so a status lacking in a document and one it lists in excess
        // both fail. Each document lays out its list differently, hence the different patterns:
        // two blanks before the number here, seven in the manual page.
        EXPECT_EQ(numbersAtLineStarts(docs.helpStatuses(), std::regex("^  ([0-9]+) ")), expected);
        EXPECT_EQ(numbersAtLineStarts(section(docs.windowsHelp, "Estado de salida:", std::regex("^\\S")),
                                      std::regex("^  ([0-9]+) ")),
                  expected);
        EXPECT_EQ(docs.leemeStatuses(), expected);
        EXPECT_EQ(numbersAtLineStarts(docs.manualStatuses(), std::regex("^       ([0-9]+) ")), expected);
        // The README's statuses are table rows: "| 24 | ..." gives 24, while the heading and the
        // dashes under it hold no number in the first column and are passed over.
        EXPECT_EQ(numbersAtLineStarts(docs.readmeStatuses(), std::regex("^\\| ([0-9]+) \\|")), expected);
        break;
    }
    case Agreement::settings: {
        // The settings --help names are the manual page's and the README's
        // table's. Those the Windows --help names are among them, and the
        // README's Windows part and the LEEME name each.
        const std::set<std::string> inHelp = settingsNamed(docs.help);
        EXPECT_EQ(settingsNamed(docs.manualSettings()), inHelp);
        EXPECT_EQ(settingsNamed(docs.readmeSettings()), inHelp);
        const std::set<std::string> inWindowsHelp = settingsNamed(docs.windowsHelp);
        const std::set<std::string> inReadmeWindows = settingsNamed(docs.readmeWindows());
        const std::set<std::string> inLeeme = settingsNamed(docs.leeme);
        // This goes one way only: --help may name settings that the Windows help does not, and the
        // README's Windows part and the LEEME may name more than that help.
        for (const std::string& name : inWindowsHelp) {
            EXPECT_TRUE(inHelp.count(name)) << name << " is read on Windows alone";
            EXPECT_TRUE(inReadmeWindows.count(name)) << name << " is not in the README's Windows part";
            EXPECT_TRUE(inLeeme.count(name)) << name << " is not in LEEME.txt";
        }
        // Sets that are all empty would agree too; looking for the case's own setting proves that
        // the comparisons above had something to compare.
        EXPECT_TRUE(inHelp.count(c.text)) << c.text;
        break;
    }
    case Agreement::recipe:
        // Recipes are sought character by character, with line ends and blanks as they stand, so
        // one that is wrapped over two lines in a document counts as lacking.
        EXPECT_NE(docs.help.find(c.text), std::string::npos) << "--help lacks " << c.text;
        EXPECT_NE(docs.manual.find(c.text), std::string::npos) << "the manual page lacks " << c.text;
        EXPECT_NE(docs.readme.find(c.text), std::string::npos) << "the README lacks " << c.text;
        break;
    }
}

// Puts the recipe in the form of a shell assignment, as the documents must show it: the recipe "x"
// becomes PAYBACK_PRINTER='x'. The quotes are part of the text sought.
std::string asPrinter(std::string_view recipe) { return "PAYBACK_PRINTER='" + std::string(recipe) + "'"; }

// The two settings cases run the same comparison of all the settings and differ only in the one
// they look for at the end. The function at the end gives each case its readable name in place of
// a number.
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
        AgreementCase{"PdfOfTheSpoolFile", Agreement::recipe, std::string(printing_recipes::spoolFileAsPdf)},
        AgreementCase{"SizeForATerminalWithout", Agreement::recipe, "stty rows 25 cols 80"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The bare lp prints code page 437 as garbage; no document offers it.
TEST(Documentation, NoDocumentOffersLpWithoutConversion) {
    const Documents& docs = documents();
    // The pointers spare copies of the long texts.
    for (const std::string* text : {&docs.help, &docs.manual, &docs.readme}) {
        // The closing quote right after lp limits the search to lp as the whole command; a
        // pipeline that converts the text first and ends in lp is not matched.
        EXPECT_EQ(text->find("\"|lp\""), std::string::npos);
        EXPECT_EQ(text->find("'|lp'"), std::string::npos);
    }
}

TEST(Documentation, HelpOfEachSystemFitsTheEightyColumnsOfTheScreen) {
    for (const std::string& help : {unixHelpText(), windowsHelpText()}) {
        std::istringstream in(help);
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            std::size_t columns = 0;
            for (const char c : line) {
                // Counts characters and not bytes: in UTF-8 each byte after the first of a
                // character has the top bits 10. "año" is four bytes, of which the second byte of
                // the "ñ" adds 0, so it counts as three columns. This takes each character to be
                // one column wide.
                columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
            }
            // EXPECT and not ASSERT, so that one run lists every line that is too long.
            EXPECT_LE(columns, 80U) << "line " << number << ": " << line;
        }
    }
}

// What the manual page says of behaviour every system shares, the --help of
// each system says too, in its own line breaks.
struct SharedFact {
    // The same fact in the words of the manual page and in those of the help. inHelp is sought in
    // the help of both systems, so it must hold nothing that only one of them says.
    const char* name;
    std::string inManual;
    std::string inHelp;
};

void PrintTo(const SharedFact& fact, std::ostream* out) { *out << fact.name; }

class SharedBehaviour : public ::testing::TestWithParam<SharedFact> {};

TEST_P(SharedBehaviour, ManualPageAndTheHelpOfEachSystemSayIt) {
    const SharedFact& fact = GetParam();
    const Documents& docs = documents();
    // Blanks are collapsed in the documents but not in the fact, which must therefore be written
    // with single blanks. A sentence wrapped at different places in each document is still found.
    EXPECT_NE(collapsedBlanks(docs.manual).find(fact.inManual), std::string::npos)
        << "the manual page lacks " << fact.inManual;
    EXPECT_NE(collapsedBlanks(docs.help).find(fact.inHelp), std::string::npos)
        << "the Unix --help lacks " << fact.inHelp;
    EXPECT_NE(collapsedBlanks(docs.windowsHelp).find(fact.inHelp), std::string::npos)
        << "the Windows --help lacks " << fact.inHelp;
}

// For a fact told in the same words everywhere. The file lock is the one case with two wordings,
// as its manual page text names flock.
SharedFact sameWords(const char* name, const std::string& words) { return {name, words, words}; }

// Most of these are pieces of sentences, so that each document may begin or end the sentence in
// its own way. A change of wording has to be made in the manual page, in both helps and here
// together.
INSTANTIATE_TEST_SUITE_P(
    Facts, SharedBehaviour,
    ::testing::Values(
        sameWords("TheCalculation", "hasta el primer año en que el ahorro alcanza al costo o hasta el año 100"),
        sameWords("ControlCDoesNothing", "Ctrl+C no hace nada"),
        sameWords("NumberForms", "&H1F (hexadecimal), &O17 (octal) y &B101 (binaria)"),
        sameWords("UnreadableNumberIsZero", "Lo que no se puede leer como número vale 0"),
        sameWords("OnlySIsYes", "solo S o s es sí"),
        sameWords("BreakByteWhereItStands", "el byte 1Ch (Ctrl+\\) actúa donde está"),
        sameWords("PrinterBytes", "en la página de códigos 437, cada línea terminada en CR LF"),
        sameWords("PrinterTimeoutRange", "de a lo sumo 86400 (un día)"),
        SharedFact{"FileLockedWhileItTakesAReport", "queda bloqueado (flock) mientras recibe un informe",
                   "El archivo queda bloqueado mientras recibe un informe"},
        sameWords("CommandThatReadItAllTakesItsTime",
                  "orden que ya leyó el informe entero puede tardar lo que necesite en terminar"),
        sameWords("BreakLeavesTheCommandRunning",
                  "recibe el fin de su entrada y sigue por su cuenta con lo que ya recibió"),
        sameWords("NotesQuoteTheCommand", "con lo que la orden escribió en su salida de error"),
        sameWords("NotesAfterABreak", "cuántos bytes recibió la orden y su número de proceso")),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The options --help names, with --help and --version, are those the manual
// page describes, and the README names each; the Windows program takes the
// same ones.
TEST(Documentation, HelpManualPageAndReadmeAgreeOnOptions) {
    // The help of payback is the text already loaded, while that of payback-pdf comes from running
    // its program, which must have been built before. The single quotes round its path keep a
    // blank in it from splitting the command.
    struct Program {
        const char* name;
        std::string help;
        std::string manualPage;
    };
    const Documents& docs = documents();
    for (const Program& program :
         {Program{"payback", docs.help, SOURCE_DIR "/doc/payback.1"},
          Program{"payback-pdf", commandOutput(std::string("'") + PAYBACK_PDF_BINARY + "' --help"),
                  SOURCE_DIR "/doc/payback-pdf.1"}}) {
        SCOPED_TRACE(program.name);
        std::set<std::string> described = optionsOfHelp(program.help);
        // Checked before the next insertion, after which the set could no longer be empty and a
        // help in which no option was recognized would go unnoticed.
        EXPECT_FALSE(described.empty());
        // These two are required of the manual page and the README even when the usage lines and
        // the table do not give them; in a set, adding one that is already there changes nothing.
        described.insert({"--help", "--version"});
        EXPECT_EQ(optionsOfManualPage(renderedManualPage(program.manualPage)), described);
        for (const std::string& option : described) {
            // The characters on both sides keep a longer option from standing in for a shorter
            // one: "--pdf-x" does not count as "--pdf". Options hold only letters, digits and
            // hyphens, so they need no escaping inside the pattern.
            EXPECT_TRUE(std::regex_search(docs.readmeUser, std::regex("[ `]" + option + "[^-a-zA-Z0-9]")))
                << option << " is not in the README";
        }
    }
    // Compared without the two options added above, so the two helps must agree by themselves on
    // whether they name them.
    EXPECT_EQ(optionsOfHelp(docs.windowsHelp), optionsOfHelp(docs.help));
}

// The README's examples of payback itself are the manual page's, word for
// word (blanks and line ends aside): printing, the spool file, the run
// without a terminal and the size of a terminal that has none.
TEST(Documentation, ReadmeExamplesAreTheManualPages) {
    const Documents& docs = documents();
    const std::string manual = collapsedBlanks(docs.manual);
    // The names of the README's blocks that must be in the manual page. Blocks with other names
    // are skipped, so a new example is compared only once its name is added here.
    const std::set<std::string> inTheManualPage{"cups",         "pdf",          "spool-read", "spool-pdf",
                                                "batch-screen", "batch-report", "terminal"};
    std::set<std::string> seen;
    for (const FencedBlock& block : codeOf(docs.readmeUser).blocks) {
        if (!inTheManualPage.count(commandName(block))) {
            continue;
        }
        seen.insert(commandName(block));
        std::istringstream lines(block.text);
        for (std::string line; std::getline(lines, line);) {
            // Each line is sought by itself, so neither the order of the lines nor their being
            // together is checked. A blank line is found anywhere.
            EXPECT_NE(manual.find(collapsedBlanks(line)), std::string::npos)
                << "the manual page lacks the README's " << line;
        }
    }
    // A block renamed or removed in the README would simply be skipped by the loop; comparing the
    // names seen with those expected makes it fail.
    EXPECT_EQ(seen, inTheManualPage);
    // This command stands in running text and not in a block of its own, so the loop does not
    // reach it. The backquotes belong to the README's markup and are not sought in the manual
    // page.
    EXPECT_NE(docs.readmeUser.find("`resize -s 25 80`"), std::string::npos);
    EXPECT_NE(manual.find("resize -s 25 80"), std::string::npos);
}

// The README's commands for cmd.exe and PowerShell are the LEEME's, so that
// a Windows user finds the same recipe in the zip.
TEST(Documentation, ReadmeWindowsCommandsAreTheLeemes) {
    const Documents& docs = documents();
    std::set<std::string> leemeLines;
    std::istringstream leeme(docs.leeme);
    for (std::string line; std::getline(leeme, line);) {
        // Whole lines are kept, so a README command must have a line to itself in the LEEME; being
        // part of a longer line is not enough.
        leemeLines.insert(collapsedBlanks(line));
    }
    int commands = 0;
    for (const FencedBlock& block : codeOf(docs.readmeUser).blocks) {
        if (block.info != "bat" && block.info != "powershell") {
            continue;
        }
        std::istringstream lines(block.text);
        // Counts lines, not blocks, and does so in the loop's header, after each comparison.
        for (std::string line; std::getline(lines, line); ++commands) {
            EXPECT_TRUE(leemeLines.count(collapsedBlanks(line))) << "LEEME.txt lacks the README's " << line;
        }
    }
    // With no block marked "bat" or "powershell" the loop would compare nothing and the test would
    // pass; this makes that a failure.
    EXPECT_GT(commands, 0);
    // The setting for a printer port in the syntax of each shell, required of the LEEME whether or
    // not the README's blocks have it.
    for (const char* recipe : {"set \"PAYBACK_PRINTER=LPT1\"", "$env:PAYBACK_PRINTER = 'LPT1'"}) {
        EXPECT_TRUE(leemeLines.count(recipe)) << recipe;
    }
}

// The developers' map of the code names every folder that holds a file,
// and no folder that is gone. Build folders (build/, or any that CMake
// configured) and hidden ones (but CI's) are no code; the fuzz corpus has
// one folder per target, named after it.
TEST(Documentation, DevelopersMapNamesEveryFolder) {
    namespace fs = std::filesystem;
    const fs::path source(SOURCE_DIR);
    std::set<std::string> folders;
    // The iterator is written out because the body needs its depth and has to stop it from
    // entering some folders, which a range-based loop would not allow.
    for (auto it = fs::recursive_directory_iterator(source); it != fs::recursive_directory_iterator(); ++it) {
        // Generic form, so that paths have forward slashes on every system, like the map's rows.
        const std::string relative = fs::relative(it->path(), source).generic_string();
        const std::string name = it->path().filename().string();
        // "build" is skipped only at the top, a folder with a CMakeCache.txt at any depth. The
        // slash that ends "fuzz/corpus/" leaves the corpus folder itself to be entered, while the
        // folders in it are skipped.
        if (it->is_directory() &&
            ((it.depth() == 0 && name == "build") || fs::exists(it->path() / "CMakeCache.txt") ||
             (name[0] == '.' && name != ".ci") || relative.rfind("fuzz/corpus/", 0) == 0)) {
            // Affects only the folder the iterator is at; the walk goes on with the next entry
            // beside it.
            it.disable_recursion_pending();
        } else if (it->is_regular_file() && it.depth() > 0) {
            // Only the folder directly around a file is noted: "a/b/c.cpp" gives "a/b/" and not
            // "a/". Files at the top, of depth 0, give none.
            folders.insert(fs::relative(it->path().parent_path(), source).generic_string() + "/");
        }
    }
    // The folders inside the corpus are skipped above, so their files cannot bring it into the
    // set; it is added by hand and the map must name it.
    folders.insert("fuzz/corpus/");
    std::set<std::string> mapped;
    const std::string guide = readFile(SOURCE_DIR "/doc/DEVELOPING.md");
    const std::string map = section(guide, "## Where the code lives", std::regex("^## "));
    // Takes the first column of a row, when it is a backquoted path that ends in a slash: "|
    // `chart/` | ..." gives "chart/". The heading and the dashes under it do not match.
    static const std::regex row("^\\| `([^`]+/)` \\|");
    std::istringstream in(map);
    for (std::string line; std::getline(in, line);) {
        std::smatch match;
        if (std::regex_search(line, match, row)) {
            mapped.insert(match[1]);
        }
    }
    // Equality checks both directions at once: a folder without a row and a row without a folder.
    EXPECT_EQ(mapped, folders);
}

TEST(Documentation, PaybackPdfHelpAndManualPageAgreeOnExitStatuses) {
    const std::string help = commandOutput(std::string("'") + PAYBACK_PDF_BINARY + "' --help");
    const std::string manual = renderedManualPage(SOURCE_DIR "/doc/payback-pdf.1");
    // The program's own statuses, a separate list from that of payback above; a change must reach
    // the help, the manual page and this set.
    const std::set<int> expected{0, 1, 2, 3, 4};
    EXPECT_EQ(numbersAtLineStarts(section(help, "Estado de salida:", std::regex("^\\S")),
                                  std::regex("^  ([0-9]+) ")),
              expected);
    EXPECT_EQ(numbersAtLineStarts(section(manual, "ESTADO DE SALIDA", std::regex("^\\S")),
                                  std::regex("^       ([0-9]+) ")),
              expected);
}

TEST(Documentation, PaybackLoteHelpManualPageAndReadmeAgree) {
    const std::string help = commandOutput(std::string("'") + PAYBACK_LOTE_BINARY + "' --help");
    const std::string manual = renderedManualPage(SOURCE_DIR "/doc/payback-lote.1");
    const std::string readme = readFile(SOURCE_DIR "/README.md");
    const std::set<int> expected{0, 1, 2};
    EXPECT_EQ(numbersAtLineStarts(section(help, "Estado de salida:", std::regex("^\\S")),
                                  std::regex("^  ([0-9]+) ")),
              expected);
    EXPECT_EQ(numbersAtLineStarts(section(manual, "ESTADO DE SALIDA", std::regex("^\\S")),
                                  std::regex("^       ([0-9]+) ")),
              expected);
    for (const std::string_view recipe :
         {printing_recipes::loteReportsAsPdf, printing_recipes::loteChartsInPdf,
          printing_recipes::loteChartFiles}) {
        // Each recipe must stand unbroken in all three texts. A failure prints the whole text
        // searched, so that a difference of a blank or a line end can be seen.
        for (const std::string* text : {&help, &manual, &readme}) {
            EXPECT_NE(text->find(recipe), std::string::npos) << recipe << " in:\n" << *text;
        }
    }
    // Every option, in the synopsis and among the options.
    for (const char* option : {"--tabla", "--informes", "--decimal", "--grafico"}) {
        // The blanks before the option are part of the text sought, so it must stand in the
        // indented list; a mention after a single blank does not count.
        EXPECT_NE(section(help, "Opciones:", std::regex("^\\S")).find("  " + std::string(option)),
                  std::string::npos)
            << option;
        EXPECT_NE(section(manual, "OPCIONES", std::regex("^\\S")).find("       " + std::string(option)),
                  std::string::npos)
            << option;
        // The usage is the help's first paragraph, up to the first empty line. If there were no
        // empty line, find would give npos and substr the whole help.
        EXPECT_NE(help.substr(0, help.find("\n\n")).find(option), std::string::npos) << option;
        EXPECT_NE(section(manual, "SINOPSIS", std::regex("^\\S")).find(option), std::string::npos) << option;
    }
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        std::size_t columns = 0;
        for (const char c : line) {
            // Counts UTF-8 characters as the eighty-column test above does: the bytes that
            // continue a character add 0.
            columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        }
        EXPECT_LE(columns, 80U) << line;
    }
}

}  // namespace

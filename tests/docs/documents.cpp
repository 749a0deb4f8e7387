/*
 * Turns files, command output and Markdown into plain strings and blocks that tests can compare.
 * Raw text comes in through a stream or a pipe and the other functions narrow it down: the
 * README's user part can go to codeOf, and a block found there to commandName. A failed read or a
 * missing heading is reported with EXPECT, which lets the caller go on with an empty or partial
 * result.
 */
#include "documents.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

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
        // Appending by count keeps zero bytes in the output; a short read only means another
        // round.
        output.append(buffer, got);
    }
    EXPECT_EQ(pclose(pipe), 0) << command;
    return output;
}

namespace {

// mandoc marks bold and underlined letters by overstriking them with a
// backspace; only the last character of each overstrike is the text.
std::string withoutOverstrikes(const std::string& text) {
    std::string plain;
    for (const char c : text) {
        if (c == '\b') {
            // In UTF-8 the bytes after a character's first have 10 as their top bits, so they go
            // before the lead byte: for "é", C3 A9, a backspace drops A9 here and C3 below.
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

}  // namespace

std::string renderedManualPage(const std::string& page) {
    // The quotes let the path hold blanks, but it must not hold a single quote itself.
    return withoutOverstrikes(commandOutput(std::string(MANDOC) + " -T utf8 -O width=250 '" + page + "'"));
}

std::string section(const std::string& text, const std::string& heading, const std::regex& nextHeading) {
    std::istringstream in(text);
    std::string result;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        // Tested only once inside, because the wanted heading may match nextHeading too and would
        // end its own section. The heading line is left out of the result.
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

std::string readmeUserPart() {
    const std::string readme = readFile(SOURCE_DIR "/README.md");
    const std::size_t end = readme.find("\n## For developers\n");
    EXPECT_NE(end, std::string::npos) << "the README has no developers' section";
    // The + 1 keeps the line end that the search string begins with, so the last line stays whole.
    return readme.substr(0, end == std::string::npos ? readme.size() : end + 1);
}

MarkdownCode codeOf(const std::string& markdown) {
    MarkdownCode code;
    std::istringstream in(markdown);
    static const std::regex listItem("^([-*]|[0-9]+\\.) ");
    bool inFence = false;
    bool inList = false;
    bool afterBlank = true;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (inFence) {
            if (line == "```") {
                inFence = false;
            } else {
                code.blocks.back().text += line + "\n";
            }
            continue;
        }
        if (line.rfind("```", 0) == 0) {
            inFence = true;
            code.blocks.push_back(FencedBlock{line.substr(3), "", number});
            continue;
        }
        // Lines indented under a list item continue it; elsewhere four
        // blanks after an empty line start a block of code.
        if (std::regex_search(line, listItem)) {
            inList = true;
        } else if (!line.empty() && line[0] != ' ') {
            // An empty or indented line leaves the list open; only text at the margin closes it.
            inList = false;
        }
        if (afterBlank && !inList && line.rfind("    ", 0) == 0) {
            code.indentedCodeLines.push_back(number);
        }
        afterBlank = line.empty();
    }
    EXPECT_FALSE(inFence) << "a fence is left open";
    return code;
}

std::string commandName(const FencedBlock& block) {
    std::smatch match;
    static const std::regex named("sh ([a-z-]+)");
    return std::regex_match(block.info, match, named) ? std::string(match[1]) : "";
}

std::string collapsedBlanks(const std::string& text) {
    std::string result;
    for (const char c : text) {
        const bool blank = c == ' ' || c == '\t' || c == '\n';
        if (!blank) {
            result += c;
        } else if (!result.empty() && result.back() != ' ') {
            // A blank is added only after a non-blank, so " a\t\n b " becomes "a b " here and the
            // loop below drops the last space.
            result += ' ';
        }
    }
    while (!result.empty() && result.back() == ' ') {
        result.pop_back();
    }
    return result;
}

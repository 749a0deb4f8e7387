#pragma once

// The documents a user reads, as the documentation tests read them: files,
// the output of a command, manual pages as mandoc renders them, sections of
// a text, and the fenced blocks of the README.

#include <regex>
#include <string>
#include <vector>

std::string readFile(const std::string& path);

// What the command line writes to its standard output; it must end with
// status 0.
std::string commandOutput(const std::string& command);

// The manual page as a reader sees it, in lines wide enough that no
// sentence that matters is broken, without mandoc's overstrikes.
std::string renderedManualPage(const std::string& page);

// The lines from the one that is `heading` to the next one that starts a
// section of the same kind (found by `nextHeading`).
std::string section(const std::string& text, const std::string& heading, const std::regex& nextHeading);

// The README up to the section that turns to developers: what a user reads.
std::string readmeUserPart();

// A fenced block of a Markdown text: its info string and its lines.
struct FencedBlock {
    std::string info;
    std::string text;
    int line = 0;  // the line of its opening fence, from 1
};

struct MarkdownCode {
    std::vector<FencedBlock> blocks;
    std::vector<int> indentedCodeLines;  // lines that Markdown takes for code without a fence
};

MarkdownCode codeOf(const std::string& markdown);

// The name of a block of commands, from its info string "sh NAME"; empty for
// any other block.
std::string commandName(const FencedBlock& block);

// The text with every run of blanks and line ends made one space.
std::string collapsedBlanks(const std::string& text);

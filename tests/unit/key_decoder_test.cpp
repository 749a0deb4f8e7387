#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Inputs = std::vector<KeyboardInput>;

KeyboardInput key(Key k) { return KeyboardInput::of(k); }
KeyboardInput typed(char c) { return KeyboardInput::of(keys::printable(static_cast<std::uint8_t>(c))); }
const KeyboardInput left = key(keys::leftArrow);
const KeyboardInput ignored = key(keys::ignored);
const KeyboardInput enter = key(keys::enter);
const KeyboardInput escape = key(keys::escape);
const KeyboardInput backspace = key(keys::backspace);
const KeyboardInput breakKey = KeyboardInput::breakKey();

struct DecodeCase {
    const char* what;
    std::string bytes;
    Inputs expected;
    // Whether the wait for more bytes runs out after the last one.
    bool timeOutAfter = false;
};

void PrintTo(const DecodeCase& testCase, std::ostream* out) { *out << testCase.what; }

Inputs decodeAll(KeyDecoder& decoder, const std::string& bytes, bool timeOutAfter) {
    Inputs out;
    for (char byte : bytes) {
        decoder.feed(static_cast<std::uint8_t>(byte), out);
    }
    if (timeOutAfter) {
        decoder.timeOut(out);
    }
    return out;
}

const std::vector<DecodeCase> terminalCases = {
    {"printable characters", "a Z~0", {typed('a'), typed(' '), typed('Z'), typed('~'), typed('0')}},
    {"Backspace as DEL", "\x7f", {backspace}},
    {"Ctrl+H", "\x08", {backspace}},
    {"Enter as CR", "\r", {enter}},
    {"Enter as LF", "\n", {enter}},
    {"keypad Enter", "\x1bOM", {enter}},
    {"Left, normal cursor mode", "\x1b[D", {left}},
    {"Left, application cursor mode", "\x1bOD", {left}},
    {"Left with key parameter 1", "\x1b[1D", {left}},
    {"Left with explicit no modifier", "\x1b[1;1D", {left}},
    {"Ctrl+Left", "\x1b[1;5D", {ignored}},
    {"Shift+Left", "\x1b[1;2D", {ignored}},
    {"Alt+Left", "\x1b[1;3D", {ignored}},
    {"modified Left after SS3", "\x1bO5D", {ignored}},
    {"Right, Up, Down", "\x1b[C\x1b[A\x1b[B", {ignored, ignored, ignored}},
    {"Up in application mode", "\x1bOA", {ignored}},
    {"Home", "\x1b[H", {ignored}},
    {"Home after SS3", "\x1bOH", {ignored}},
    {"Home as vt220 key", "\x1b[1~", {ignored}},
    {"Home in rxvt", "\x1b[7~", {ignored}},
    {"End", "\x1b[F", {ignored}},
    {"End as vt220 key", "\x1b[4~", {ignored}},
    {"Insert", "\x1b[2~", {ignored}},
    {"Delete", "\x1b[3~", {ignored}},
    {"Page Up", "\x1b[5~", {ignored}},
    {"Page Down", "\x1b[6~", {ignored}},
    {"F1", "\x1bOP", {ignored}},
    {"F1 on the Linux console", "\x1b[[A", {ignored}},
    {"F5", "\x1b[15~", {ignored}},
    {"F12", "\x1b[24~", {ignored}},
    {"Shift+F1", "\x1b[1;2P", {ignored}},
    {"Ctrl+Delete", "\x1b[3;5~", {ignored}},
    {"Shift+Insert in rxvt", "\x1b[2$", {ignored}},
    {"a character after a sequence is typed", "\x1b[3~x", {ignored, typed('x')}},
    {"bracketed paste", "\x1b[200~hi\x1b[201~", {ignored, typed('h'), typed('i'), ignored}},
    {"application keypad digits", "\x1bOt\x1bOp\x1bOy", {typed('4'), typed('0'), typed('9')}},
    {"application keypad signs", "\x1bOn\x1bOk\x1bOm", {typed('.'), typed('+'), typed('-')}},
    {"lone Esc once the wait runs out", "\x1b", {escape}, true},
    {"Esc pressed twice", "\x1b\x1b", {escape, escape}, true},
    {"Alt and a letter", "\x1bx", {ignored}},
    {"Alt and a digit", "\x1b" "5", {ignored}},
    {"Esc then Enter", "\x1b\r", {escape, enter}},
    {"Esc then the break key", "\x1b\x1c", {escape, breakKey}},
    {"Tab", "\t", {ignored}},
    {"Ctrl+C", "\x03", {ignored}},
    {"Ctrl+Z", "\x1a", {ignored}},
    {"NUL", std::string(1, '\0'), {ignored}},
    {"the break key", "\x1c", {breakKey}},
    {"break between characters", "a\x1c" "b", {typed('a'), breakKey, typed('b')}},
    {"two-byte UTF-8 character", "\xc3\xb1", {ignored}},
    {"three-byte UTF-8 character", "\xe2\x82\xac", {ignored}},
    {"four-byte UTF-8 character", "\xf0\x9f\x98\x80", {ignored}},
    {"UTF-8 character between letters", "a\xc3\xa9z", {typed('a'), ignored, typed('z')}},
    {"stray continuation byte", "\x80", {ignored}},
    {"byte that starts no character", "\xff", {ignored}},
    {"UTF-8 character cut short", "\xc3" "a", {ignored, typed('a')}},
    {"UTF-8 character cut short by the wait", "\xe2\x82", {ignored}, true},
    {"sequence cut short by Enter", "\x1b[\r", {ignored, enter}},
    {"sequence cut short by the wait", "\x1b[1;", {ignored}, true},
    {"an edited entry", "12\x1b[D3\r", {typed('1'), typed('2'), left, typed('3'), enter}},
};

class TerminalDecoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(TerminalDecoding, GivesTheKeysOfTheBytes) {
    const DecodeCase& c = GetParam();
    KeyDecoder decoder(KeyDecoder::Source::terminal);
    EXPECT_EQ(decodeAll(decoder, c.bytes, c.timeOutAfter), c.expected);
    EXPECT_FALSE(decoder.pending());
}

std::string caseName(const ::testing::TestParamInfo<DecodeCase>& param) {
    std::string name;
    for (char c : std::string(param.param.what)) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(KeyDecoder, TerminalDecoding, ::testing::ValuesIn(terminalCases), caseName);

TEST(KeyDecoder, SequenceGivesNothingUntilItsLastByte) {
    const std::vector<std::string> sequences = {"\x1b[D",  "\x1bOD",    "\x1b[1;5D", "\x1b[15~",
                                                "\x1b[[A", "\x1b[200~", "\xf0\x9f\x98\x80"};
    for (const std::string& sequence : sequences) {
        SCOPED_TRACE(sequence.substr(1));
        KeyDecoder decoder;
        Inputs out;
        for (std::size_t i = 0; i + 1 < sequence.size(); ++i) {
            decoder.feed(static_cast<std::uint8_t>(sequence[i]), out);
            EXPECT_TRUE(out.empty());
            EXPECT_TRUE(decoder.pending());
        }
        decoder.feed(static_cast<std::uint8_t>(sequence.back()), out);
        EXPECT_EQ(out.size(), 1u);
        EXPECT_FALSE(decoder.pending());
    }
}

TEST(KeyDecoder, WaitRunningOutWithNothingPendingGivesNothing) {
    KeyDecoder decoder;
    Inputs out;
    decoder.feed('a', out);
    decoder.timeOut(out);
    EXPECT_EQ(out, (Inputs{typed('a')}));
}

TEST(KeyDecoder, ResetForgetsAnIncompleteSequence) {
    KeyDecoder decoder;
    Inputs out;
    decoder.feed(0x1B, out);
    decoder.feed('[', out);
    decoder.reset();
    EXPECT_FALSE(decoder.pending());
    decoder.feed('D', out);
    EXPECT_EQ(out, (Inputs{typed('D')}));
}

TEST(KeyDecoder, ByteStreamKeepsEscBeforeACharacter) {
    const std::vector<DecodeCase> cases = {
        {"Esc then a digit", "abc\x1b" "5\r", {typed('a'), typed('b'), typed('c'), escape, typed('5'), enter}},
        {"Esc then a letter", "\x1bx", {escape, typed('x')}},
        {"sequences stay whole", "\x1b[D\x1bOD\x1b[3~", {left, left, ignored}},
        {"Esc at the end", "\x1b", {escape}, true},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.what);
        KeyDecoder decoder(KeyDecoder::Source::byteStream);
        EXPECT_EQ(decodeAll(decoder, c.bytes, c.timeOutAfter), c.expected);
    }
}

}  // namespace

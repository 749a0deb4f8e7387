/*
 * Feeds terminal bytes one at a time to a key decoder and compares the keys that come out. Three
 * tables of cases (plain keys, replies of the terminal, keys in extended encodings) run through
 * one parameterized test, and the separate tests below look at what happens between bytes: when a
 * key is given, what is pending, a wait that runs out, and a reset. The last test uses the byte
 * stream source, where Esc and line ends follow other rules than on a terminal. Throughout, bytes
 * that form no usable key must give an ignored key instead of leaking out as typed characters.
 */
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Inputs = std::vector<KeyboardInput>;

KeyboardInput key(Key k) { return KeyboardInput::of(k); }
// The cast comes first because char may be signed, and a byte from 0x80 up would otherwise be
// negative.
KeyboardInput typed(char c) { return KeyboardInput::of(keys::printable(static_cast<std::uint8_t>(c))); }
const KeyboardInput left = key(keys::leftArrow);
const KeyboardInput ignored = key(keys::ignored);
const KeyboardInput enter = key(keys::enter);
const KeyboardInput escape = key(keys::escape);
const KeyboardInput backspace = key(keys::backspace);
const KeyboardInput breakKey = KeyboardInput::breakKey();

struct DecodeCase {
    // Serves as the failure text and, through caseName, as part of the test's name.
    const char* what;
    // A literal converted to a string stops at its first NUL, so a case with a NUL byte must give
    // the length, as std::string(1, '\0') does.
    std::string bytes;
    Inputs expected;
    // Whether the wait for more bytes runs out after the last one.
    bool timeOutAfter = false;
};

// GoogleTest finds this function by argument lookup; without it a failure would show the struct as
// a dump of its raw bytes.
void PrintTo(const DecodeCase& testCase, std::ostream* out) { *out << testCase.what; }

// Collects the keys of all the bytes in order. The decoder belongs to the caller, who can still
// ask it afterwards whether something is pending.
Inputs decodeAll(KeyDecoder& decoder, const std::string& bytes, bool timeOutAfter) {
    Inputs out;
    for (char byte : bytes) {
        decoder.feed(static_cast<std::uint8_t>(byte), out);
    }
    // The wait runs out once, after the last byte, so a case can't describe a pause between two
    // bytes.
    if (timeOutAfter) {
        decoder.timeOut(out);
    }
    return out;
}

class TerminalDecoding : public ::testing::TestWithParam<DecodeCase> {};

// Comparing the whole list catches extra and missing keys as well as wrong ones.
TEST_P(TerminalDecoding, GivesTheKeysOfTheBytes) {
    const DecodeCase& c = GetParam();
    KeyDecoder decoder(KeyDecoder::Source::terminal);
    EXPECT_EQ(decodeAll(decoder, c.bytes, c.timeOutAfter), c.expected);
    // Each case must end on a whole key or on a timeout. A sequence still open here would swallow
    // the bytes of the next key.
    EXPECT_FALSE(decoder.pending());
}

// GoogleTest accepts only letters, digits and underscores in a parameter name, and names must
// differ within one table. "Ctrl+H" becomes Ctrl_H, so a second title "Ctrl-H" would clash with
// it.
std::string caseName(const ::testing::TestParamInfo<DecodeCase>& param) {
    std::string name;
    for (char c : std::string(param.param.what)) {
        // std::isalnum is undefined for negative values other than EOF, hence the unsigned char.
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

// A complete but unsupported sequence gives one ignored key, and so does Left with a modifier:
// "\x1b[1;1D" is Left, "\x1b[1;5D" is not. A key that cuts a sequence short still counts, so
// "\x1b[\r" gives ignored and then Enter. Some literals are split, as in "\x1b" "5", because a hex
// escape takes in every hex digit that follows it.
const std::vector<DecodeCase> terminalCases = {
    {"printable characters", "a Z~0", {typed('a'), typed(' '), typed('Z'), typed('~'), typed('0')}},
    {"Backspace as DEL", "\x7f", {backspace}},
    {"Ctrl+H", "\x08", {backspace}},
    {"Enter as CR", "\r", {enter}},
    {"Enter as LF", "\n", {enter}},
    {"CR and LF each Enter", "\r\n", {enter, enter}},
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

// What a terminal sends of its own accord or in reply (reports, control
// strings, mouse and focus events): one ignored key each, no byte typed, and
// the keys around them kept.
const std::vector<DecodeCase> replyCases = {
    {"colour reply ended by ST", "12\x1b]11;rgb:0000/0000/0000\x1b\\3",
     {typed('1'), typed('2'), ignored, typed('3')}},
    {"colour reply ended by BEL", "\x1b]11;rgb:ffff/ffff/ffff\x07" "4", {ignored, typed('4')}},
    {"DCS reply", "\x1bP1$r0m\x1b\\x", {ignored, typed('x')}},
    {"APC reply", "\x1b_Gi=1;OK\x1b\\x", {ignored, typed('x')}},
    {"PM and SOS strings", "\x1b^note\x1b\\\x1bXtext\x1b\\", {ignored, ignored}},
    {"8-bit OSC ended by 8-bit ST", "\x9d" "0;t\x9cx", {ignored, typed('x')}},
    {"string cancelled by CAN", "\x1bPabc\x18x", {ignored, typed('x')}},
    {"Esc inside a string starts a sequence", "\x1bPab\x1b[D", {ignored, left}},
    {"Esc and a key inside a string end it", "\x1bPab\x1b\r\x1b]x\x1bq", {ignored, enter, ignored, typed('q')}},
    {"Enter cuts a string short", "\x1bPab\rc", {ignored, enter, typed('c')}},
    {"the break key cuts a string short", "\x1b]0;a\x1c", {ignored, breakKey}},
    {"UTF-8 in a string is part of it", "\x1b]l\xc3\xb1\x1b\\", {ignored}},
    {"the break key cuts a mouse report short", "\x1b[M \x1c", {ignored, breakKey}},
    {"string cut short by the wait", "\x1b]11;rgb:00", {ignored}, true},
    {"X10 mouse report", "\x1b[M !!x", {ignored, typed('x')}},
    {"X10 mouse report with high bytes", "\x1b[M\xff\xa0\x80x", {ignored, typed('x')}},
    {"SGR mouse press and release", "\x1b[<0;10;5M\x1b[<0;10;5m", {ignored, ignored}},
    {"cursor position report", "\x1b[12;40R7", {ignored, typed('7')}},
    {"device attributes reply", "\x1b[?62;22c", {ignored}},
    {"secondary device attributes", "\x1b[>41;354;0c", {ignored}},
    {"kitty flags reply", "\x1b[?1u", {ignored}},
    {"focus in and out", "\x1b[I\x1b[O", {ignored, ignored}},
    {"8-bit CSI reply", "\x9b" "5;1R", {ignored}},
    {"escape sequence with intermediate", "\x1b(B\x1b#8", {ignored, ignored}},
    {"sequence with intermediate byte", "\x1b[0 q", {ignored}},
};

// The prefix keeps this table's test names apart from those of the other two, so titles need to be
// unique only within a table. The X10 mouse cases rest on a fixed length: after "\x1b[M" three
// more bytes belong to the report, even high ones, so in "\x1b[M !!x" just the x is typed. The
// break key is the exception and ends the report early.
INSTANTIATE_TEST_SUITE_P(TerminalReplies, TerminalDecoding, ::testing::ValuesIn(replyCases), caseName);

// Keys encoded by the kitty keyboard protocol and by xterm's modifyOtherKeys:
// the same keys as their plain bytes.
const std::vector<DecodeCase> encodedKeyCases = {
    {"kitty Ctrl+backslash", "\x1b[92;5u", {breakKey}},
    {"modifyOtherKeys Ctrl+backslash", "\x1b[27;5;92~", {breakKey}},
    {"kitty Ctrl+backslash pressed, with lock keys", "\x1b[92;197:1u", {breakKey}},
    {"kitty Ctrl+backslash released", "\x1b[92;5:3u", {ignored}},
    {"kitty Enter, Backspace, Esc", "\x1b[13u\x1b[127u\x1b[27u", {enter, backspace, escape}},
    {"modifyOtherKeys Enter with Shift", "\x1b[27;2;13~", {enter}},
    {"kitty Ctrl+H and Ctrl+M", "\x1b[104;5u\x1b[109;5u", {backspace, enter}},
    {"kitty keypad digit and Enter", "\x1b[57400u\x1b[57414u", {typed('1'), enter}},
    {"kitty keypad Left", "\x1b[57417u", {left}},
    {"kitty letter", "\x1b[97u", {typed('a')}},
    {"kitty letter with its text", "\x1b[97;2;65u", {typed('A')}},
    {"kitty shifted key as an alternate", "\x1b[49:33;2u", {typed('!')}},
    {"kitty Shift and a letter", "\x1b[97;2u", {typed('A')}},
    {"kitty Shift and a digit, shifted key unknown", "\x1b[49;2u", {ignored}},
    {"kitty Caps Lock and a letter", "\x1b[97;65u", {typed('A')}},
    {"kitty digit repeated", "\x1b[53;1:2u", {typed('5')}},
    {"kitty key released", "\x1b[53;1:3u", {ignored}},
    {"kitty Alt and a letter", "\x1b[97;3u", {ignored}},
    {"kitty Ctrl+C", "\x1b[99;5u", {ignored}},
    {"kitty non-ASCII character", "\x1b[241u", {ignored}},
    {"kitty Left pressed and released", "\x1b[1;1:1D\x1b[1;1:3D", {left, ignored}},
    {"modifyOtherKeys capital letter", "\x1b[27;2;65~", {typed('A')}},
    {"modifyOtherKeys Ctrl+H", "\x1b[27;5;104~", {backspace}},
    {"modifyOtherKeys Alt and a letter", "\x1b[27;3;97~", {ignored}},
    {"an entry typed in kitty's encoding", "\x1b[49u\x1b[50u\x1b[1D\x1b[51u\x1b[13u",
     {typed('1'), typed('2'), left, typed('3'), enter}},
};

// The modifier parameter is 1 plus a sum of bits: 5 is 1 + 4 for Ctrl, 65 is 1 + 64 for Caps Lock,
// and 197 is 1 + 4 + 64 + 128 for Ctrl with both lock keys. After a colon comes the event, 1 for
// press, 2 for repeat and 3 for release; a release must not type the key again. Shift with a digit
// is ignored unless the shifted character is sent along, since it depends on the keyboard layout.
INSTANTIATE_TEST_SUITE_P(EncodedKeys, TerminalDecoding, ::testing::ValuesIn(encodedKeyCases), caseName);

INSTANTIATE_TEST_SUITE_P(KeyDecoder, TerminalDecoding, ::testing::ValuesIn(terminalCases), caseName);

// Covers one sequence of each kind, each worth exactly one key, and checks after each byte that
// nothing comes out early.
TEST(KeyDecoder, SequenceGivesNothingUntilItsLastByte) {
    const std::vector<std::string> sequences = {
        "\x1b[D",     "\x1bOD",           "\x1b[1;5D",  "\x1b[15~",       "\x1b[[A",
        "\x1b[200~",  "\xf0\x9f\x98\x80",   "\x1b]11;rgb:0/0/0\x1b\\", "\x1bPx\x07",
        "\x1b[M !\xff", "\x1b[92;5u",        "\x1b[27;5;92~", "\x1b(B"};
    for (const std::string& sequence : sequences) {
        // Drops the first byte, an Esc in all but one sequence, so the trace begins with readable
        // text.
        SCOPED_TRACE(sequence.substr(1));
        // A fresh decoder for each sequence keeps one failure from spoiling the next. The default
        // source has to act as a terminal here: a byte stream would read "\x1bP" as two keys.
        KeyDecoder decoder;
        Inputs out;
        // Stops before the last byte, which is fed on its own below. Writing i + 1 on the left
        // avoids subtracting from an unsigned size.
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
    // The letter was already given by feed, so the timeout must add neither an Esc nor an ignored
    // key.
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
    // Without the reset these bytes would be "\x1b[D", the Left key. Typed as a plain D, it shows
    // that both earlier bytes were dropped without giving a key.
    decoder.feed('D', out);
    EXPECT_EQ(out, (Inputs{typed('D')}));
}

// In a stream, Esc before a character is two keys, where a terminal would mean an Alt combination;
// sequences that begin with [ or O are still put together. An LF directly after a CR belongs to
// the same Enter, so "\r\r\n" gives two Enters, but another key in between makes the LF an Enter
// of its own. The reverse order, "\n\r", counts as two.
TEST(KeyDecoder, ByteStreamKeepsEscBeforeACharacter) {
    const std::vector<DecodeCase> cases = {
        {"Esc then a digit", "abc\x1b" "5\r", {typed('a'), typed('b'), typed('c'), escape, typed('5'), enter}},
        {"Esc then a letter", "\x1bx", {escape, typed('x')}},
        {"sequences stay whole", "\x1b[D\x1bOD\x1b[3~", {left, left, ignored}},
        {"Esc at the end", "\x1b", {escape}, true},
        {"CR LF is one Enter", "1\r\n2\r\n", {typed('1'), enter, typed('2'), enter}},
        {"LF alone and LF CR", "1\n2\n\r", {typed('1'), enter, typed('2'), enter, enter}},
        {"CR CR LF is two Enters", "\r\r\n", {enter, enter}},
        {"an empty answer in CR LF", "\r\n\r\n", {enter, enter}},
        {"LF after a key between is Enter", "\r\x1b[D\n", {enter, left, enter}},
        {"Esc then P is no string", "\x1bPx", {escape, typed('P'), typed('x')}},
    };
    for (const DecodeCase& c : cases) {
        // These cases share one test, so the trace is what tells which of them failed.
        SCOPED_TRACE(c.what);
        KeyDecoder decoder(KeyDecoder::Source::byteStream);
        EXPECT_EQ(decodeAll(decoder, c.bytes, c.timeOutAfter), c.expected);
    }
}

}  // namespace

// The terminal display, in process, on a pseudo-terminal of the test's own:
// the dialogue runs key by key (one screen update per key), and after every
// update, resize, notice, stop and continue the bytes written so far are fed
// into libvterm, which must then show every cell of the console's cell
// buffer in its glyph and colours, the rest of the window blank, and the
// cursor where the console put it. Over several terminal types, with and
// without NO_COLOR.

#include "console/console.h"
#include "console/printer.h"
#include "console/program_end.h"
#include "console/statement_faults.h"
#include "dialogue/program.h"
#include "dialogue_pictures.h"
#include "fakes.h"
#include "console/cp437.h"
#include "platform/size_notice.h"
#include "platform/unix/terminal_display.h"
#include "terminal_screen.h"
#include "terminal_session.h"
#include "worked_example.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {
namespace {

enum class Palette { sixteen, eight, none };

struct TerminalCase {
    const char* name;
    const char* term;
    bool noColour;
    Palette palette;  // what the terminal's entry offers, NO_COLOR aside
};

void PrintTo(const TerminalCase& terminal, std::ostream* out) { *out << terminal.name; }

// The colours a terminal of that palette shows a PC attribute in: its own
// colours where it has sixteen, bold for a bright letter where it has eight
// (light grey on black, for want of a pair, as black on light grey
// reversed), and without colours bold for bright and reverse video for a
// dark letter on a light background.
CellColors expectedColours(std::uint8_t attribute, Palette palette) {
    const int foreground = attribute & 0x0F;
    const int background = (attribute >> 4) & 0x07;
    const bool blink = (attribute & 0x80) != 0;
    switch (palette) {
        case Palette::sixteen:
            return CellColors{.fg = pcToAnsi(foreground), .bg = pcToAnsi(background), .blink = blink};
        case Palette::eight:
            if (foreground == 7 && background == 0) {
                return CellColors{.fg = 0, .bg = 7, .blink = blink, .reverse = true};
            }
            return CellColors{.fg = pcToAnsi(foreground & 7), .bg = pcToAnsi(background),
                              .bold = foreground >= 8, .blink = blink};
        case Palette::none:
            break;
    }
    return CellColors{.bold = foreground >= 8, .blink = blink, .reverse = background != 0 && (foreground & 7) == 0};
}

// The keys of a person who waits for each to be shown.
class KeyByKey final : public Keyboard {
public:
    explicit KeyByKey(BreakFlag& breakFlag) : keys_(breakFlag) {}
    std::optional<Key> waitKey() override { return keys_.waitKey(); }
    bool keyPending() override { return false; }
    void discardTypeAhead() override { keys_.discardTypeAhead(); }
    void lookForBreak() override { keys_.lookForBreak(); }
    void type(const std::string& characters) { keys_.type(characters); }
    void press(Key key) { keys_.press(key); }

private:
    ScriptedKeyboard keys_;
};

// A window's size for a step of the replay.
struct WindowSize {
    int rows;
    int cols;
};

// The display under test, a replay terminal beside it, and the checks after
// each thing the display does.
class ReplayedDisplay final : public Display {
public:
    ReplayedDisplay(const TerminalCase& terminal, int master, int slave, TerminalDisplay& display,
                    TerminalScreen& replay)
        : terminal_(terminal), master_(master), slave_(slave), display_(display), replay_(replay) {}

    void show(const ScreenBuffer& cells, ScreenPosition cursor, bool cursorVisible) override {
        display_.show(cells, cursor, cursorVisible);
        ++updates_;
        check(cells, cursor, cursorVisible, "update " + std::to_string(updates_));
        // Now and then the window changes, or the program is stopped and continued.
        switch (updates_) {
            case 3: resizeTo({30, 100}, cells, cursor, cursorVisible); break;
            case 4: resizeTo({20, 60}, cells, cursor, cursorVisible); break;
            case 5: resizeTo({25, 80}, cells, cursor, cursorVisible); break;
            case 8: stopAndContinue(cells, cursor, cursorVisible); break;
            default: break;
        }
    }
    void finish(const ScreenBuffer& cells, ScreenPosition cursor) override {
        display_.finish(cells, cursor);
        take();
        // The picture stays, moved up by the fresh line under it.
        std::ostringstream faults;
        for (int line = 2; line <= ScreenBuffer::lines; ++line) {
            compareLine(cells, line, line - 1, faults);
        }
        EXPECT_EQ(faults.str(), "") << "the last picture";
        EXPECT_EQ(replay_.cursor(), (CursorState{ScreenBuffer::lines, 1, true}));
        EXPECT_EQ(replay_.cellColors(ScreenBuffer::lines, 1), CellColors{});
    }

    int updates() const { return updates_; }

private:
    // Reads what the display sent, and what else is already there.
    void take() {
        const std::size_t sent = display_.bytesSent();
        char bytes[65536];
        for (;;) {
            pollfd readable{master_, POLLIN, 0};
            const bool due = received_ < sent;
            if (poll(&readable, 1, due ? 2000 : 0) <= 0) {
                ASSERT_FALSE(due) << "the terminal did not receive what the display sent";
                return;
            }
            const ssize_t got = read(master_, bytes, sizeof bytes);
            if (got <= 0) return;
            received_ += static_cast<std::size_t>(got);
            replay_.feed(std::string_view(bytes, static_cast<std::size_t>(got)));
        }
    }

    void compareLine(const ScreenBuffer& cells, int pictureLine, int shownLine, std::ostringstream& faults) const {
        for (int column = 1; column <= ScreenBuffer::columns && column <= replay_.cols(); ++column) {
            const Cell& cell = cells.at(pictureLine, column);
            const char32_t glyph = unicodeGlyph(cell.character);
            const char32_t shown = replay_.cellChar(shownLine, column);
            const CellColors colours = expectedColours(cell.attribute, palette());
            if (shown != glyph || replay_.cellColors(shownLine, column) != colours) {
                std::string want;
                std::string got;
                appendUtf8(want, glyph);
                appendUtf8(got, shown);
                faults << "\n  line " << shownLine << " column " << column << ": \"" << got << "\" "
                       << testing::PrintToString(replay_.cellColors(shownLine, column)) << ", wanted \"" << want
                       << "\" " << testing::PrintToString(colours);
                if (faults.tellp() > 2000) return;
            }
        }
    }

    void compareBlank(int line, int column, std::ostringstream& faults) const {
        if (faults.tellp() > 2000) return;
        if (replay_.cellChar(line, column) != U' ' || replay_.cellColors(line, column) != CellColors{}) {
            faults << "\n  line " << line << " column " << column << " is not blank in the terminal's colours";
        }
    }

    void check(const ScreenBuffer& cells, ScreenPosition cursor, bool cursorVisible, const std::string& what) {
        take();
        std::ostringstream faults;
        if (replay_.rows() < ScreenBuffer::lines || replay_.cols() < ScreenBuffer::columns) {
            const std::string notice = sizeNotice(replay_.cols(), replay_.rows(), "Ctrl+\\");
            for (int column = 1; column <= replay_.cols(); ++column) {
                const char wanted = column <= static_cast<int>(notice.size()) ? notice[column - 1] : ' ';
                if (replay_.cellChar(1, column) != static_cast<char32_t>(wanted)) {
                    faults << "\n  the notice differs at column " << column;
                    break;
                }
            }
            for (int line = 2; line <= replay_.rows(); ++line) {
                for (int column = 1; column <= replay_.cols(); ++column) compareBlank(line, column, faults);
            }
            EXPECT_FALSE(replay_.cursor().visible) << what;
        } else {
            for (int line = 1; line <= ScreenBuffer::lines; ++line) compareLine(cells, line, line, faults);
            for (int line = 1; line <= replay_.rows(); ++line) {
                for (int column = line <= ScreenBuffer::lines ? ScreenBuffer::columns + 1 : 1;
                     column <= replay_.cols(); ++column) {
                    compareBlank(line, column, faults);
                }
            }
            const CursorState shown = replay_.cursor();
            EXPECT_EQ(shown.visible, cursorVisible) << what;
            if (cursorVisible) {
                EXPECT_EQ(shown, (CursorState{cursor.line, cursor.column, true})) << what;
            }
        }
        EXPECT_EQ(faults.str(), "") << what << " at " << replay_.rows() << "x" << replay_.cols();
    }

    void resizeTo(WindowSize size, const ScreenBuffer& cells, ScreenPosition cursor, bool cursorVisible) {
        winsize window{};
        window.ws_row = static_cast<unsigned short>(size.rows);
        window.ws_col = static_cast<unsigned short>(size.cols);
        ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &window), 0);
        replay_.resize(size.rows, size.cols);
        display_.followResize();
        check(cells, cursor, cursorVisible, "the resize to " + std::to_string(size.cols) + "x" + std::to_string(size.rows));
    }

    void stopAndContinue(const ScreenBuffer& cells, ScreenPosition cursor, bool cursorVisible) {
        display_.giveBackForStop();
        take();
        EXPECT_TRUE(replay_.cursor().visible) << "the cursor given back for the stop";
        // What a shell writes meanwhile, in the terminal's own colours.
        const std::string shell = "\r\n[1]+  Detenido   payback\r\n$ fg\r\n";
        EXPECT_EQ(write(slave_, shell.data(), shell.size()), static_cast<ssize_t>(shell.size()));
        display_.resumeAfterStop();
        check(cells, cursor, cursorVisible, "the picture after a continue");
    }

    Palette palette() const { return terminal_.noColour ? Palette::none : terminal_.palette; }

    const TerminalCase& terminal_;
    int master_;
    int slave_;
    TerminalDisplay& display_;
    TerminalScreen& replay_;  // what a terminal shows of the bytes read
    std::size_t received_ = 0;
    int updates_ = 0;
};

// Sets an environment variable for the test's duration.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* before = std::getenv(name)) before_ = before;
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedVariable() {
        if (before_) {
            setenv(name_, before_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> before_;
};

class DisplayReplayTest : public testing::TestWithParam<TerminalCase> {};

TEST_P(DisplayReplayTest, EveryUpdateShowsTheCellBuffer) {
    const TerminalCase& terminal = GetParam();
    const ScopedVariable term("TERM", terminal.term);
    const ScopedVariable noColour("NO_COLOR", terminal.noColour ? "1" : nullptr);
    const char* const localeBefore = std::setlocale(LC_CTYPE, nullptr);
    const std::string keptLocale = localeBefore != nullptr ? localeBefore : "C";
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);

    const auto [master, slave] = openPseudoTerminal(ScreenBuffer::lines, ScreenBuffer::columns);
    termios modes{};
    ASSERT_EQ(tcgetattr(slave, &modes), 0);
    std::FILE* output = fdopen(dup(slave), "w");
    std::FILE* input = fdopen(dup(slave), "r");
    ASSERT_NE(output, nullptr);
    ASSERT_NE(input, nullptr);
    {
        TerminalScreen replay(ScreenBuffer::lines, ScreenBuffer::columns);
        TerminalDisplay terminalDisplay(output, input, modes);
        ReplayedDisplay display(terminal, master, slave, terminalDisplay, replay);
        BreakFlag breakFlag;
        KeyByKey keyboard(breakFlag);
        RecordingPrinterPort port;
        Console console(display, keyboard, breakFlag);
        Printer printer(port, console);
        StatementFaults faults(console);
        // The worked example with an entry edited, the print offer declined,
        // then the 101-row table; the keys run out at its continue offer.
        for (const std::string& value : workedExample) keyboard.type(value + "\r");
        keyboard.type("S\rN\rS\r1000\r0\r100\r30");
        for (int i = 0; i < 2; ++i) keyboard.press(keys::backspace);
        keyboard.type("300\r0\rS\rN\r");
        try {
            runProgram(console, printer, faults);
        } catch (const ProgramEnd&) {
            // the break at the end of the keys
        }
        console.finish();
        EXPECT_GT(display.updates(), 40);
    }
    std::fclose(output);
    std::fclose(input);
    close(slave);
    close(master);
    std::setlocale(LC_CTYPE, keptLocale.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, DisplayReplayTest,
    testing::Values(TerminalCase{"Xterm256", "xterm-256color", false, Palette::sixteen},
                    TerminalCase{"Xterm256NoColour", "xterm-256color", true, Palette::sixteen},
                    TerminalCase{"Xterm", "xterm", false, Palette::eight},
                    TerminalCase{"XtermNoColour", "xterm", true, Palette::eight},
                    TerminalCase{"Screen256", "screen-256color", false, Palette::sixteen},
                    TerminalCase{"Screen256NoColour", "screen-256color", true, Palette::sixteen},
                    TerminalCase{"Linux", "linux", false, Palette::eight},
                    TerminalCase{"LinuxNoColour", "linux", true, Palette::eight},
                    TerminalCase{"Vt220", "vt220", false, Palette::none},
                    TerminalCase{"Vt220NoColour", "vt220", true, Palette::none}),
    [](const testing::TestParamInfo<TerminalCase>& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
}  // namespace e2e

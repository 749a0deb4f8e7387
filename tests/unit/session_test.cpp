// The session over a system that records what it is asked: the steps of the
// start in their order, each way the start ends the program, and the end's
// steps after the run.

#include "platform/session.h"

#include "console/break_flag.h"
#include "platform/display_unavailable.h"
#include "platform/key_wait.h"
#include "platform/last_screen_output.h"
#include "platform/printer_setting.h"
#include "platform/printer_timeout.h"
#include "platform/screen_window.h"
#include "platform/wait_listener.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include <algorithm>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Log = std::vector<std::string>;

// A display in a window, as a terminal's: it may be too small at start.
class WindowDisplay final : public Display, public ScreenWindow, public LastScreenOutput {
public:
    // The log belongs to the RecordingSystem and outlives the display, so the destructor can still
    // write to it.
    explicit WindowDisplay(Log& log) : log_(log) {}
    ~WindowDisplay() override { log_.push_back("display gone"); }

    // Counted instead of logged, so the number of redraws does not affect the tests that compare
    // the whole log.
    void show(const ScreenBuffer&, ScreenPosition, bool) override { ++shows; }
    void finish(const ScreenBuffer&, ScreenPosition) override { log_.push_back("last screen"); }
    bool fitsPicture() const override { return fits; }
    void showNotice() override {}
    void followResize() override {}
    std::optional<std::string> writeFailure() const override { return failure; }

    bool fits = true;
    std::optional<std::string> failure;
    int shows = 0;

private:
    Log& log_;
};

// What a printer wait, asked on the keyboard's first wait, got from the
// session.
struct PrinterWaitAnswers {
    bool asked = false;
    bool pictureShown = false;
    bool breakBefore = true;
    bool breakAfter = false;
    int looksNow = 0;
};

// No key typed: the input has ended, which acts as a break. On its first
// wait it asks the session what a printer wait asks, before and after a
// break comes.
class SessionKeyboard final : public Keyboard, public KeyWait {
public:
    // The flag, the log and the answers are references into the RecordingSystem: the keyboard is
    // destroyed before the test reads what it wrote there.
    SessionKeyboard(BreakFlag& flag, Log& log, PrinterWaitAnswers& answers)
        : flag_(flag), log_(log), answers_(answers) {}
    ~SessionKeyboard() override { log_.push_back("keyboard gone"); }

    std::optional<Key> waitKey() override {
        // makeDevices sets both pointers after construction, so they are checked before use. The
        // asked flag keeps later waits from overwriting the first answers.
        if (listener != nullptr && display != nullptr && !answers_.asked) {
            answers_.asked = true;
            const int shows = display->shows;
            listener->showPicture();
            // Exactly one more show is wanted: a showPicture that drew nothing, or drew twice,
            // leaves this false.
            answers_.pictureShown = display->shows == shows + 1;
            answers_.breakBefore = listener->breakRequested();
            // Raising the flag between the two questions shows that breakRequested reads its
            // present state and does not repeat an earlier answer.
            flag_.request();
            answers_.breakAfter = listener->breakRequested();
            answers_.looksNow = looksNow_;
        }
        // Raised on every wait, not just the first, so that nullopt always comes with a break
        // request and the run cannot go on waiting for a key.
        flag_.request();
        return std::nullopt;
    }
    bool keyPending() override { return false; }
    void discardTypeAhead() override {}
    void lookForBreak() override {}
    // Only this immediate look is counted; the rationed lookForBreak does nothing here, so a
    // session that used it for a printer wait would leave the count short.
    void lookForBreakNow() override { ++looksNow_; }
    void awaitInput() override {}

    WaitListener* listener = nullptr;
    const WindowDisplay* display = nullptr;

private:
    BreakFlag& flag_;
    Log& log_;
    PrinterWaitAnswers& answers_;
    int looksNow_ = 0;
};

// The printer's end of the session: it logs how the run was ended and when the port was destroyed,
// and changes the notes only at its destruction.
class SessionPort final : public PrinterPort {
public:
    SessionPort(PrinterNotes& notes, Log& log) : notes_(notes), log_(log) {}
    ~SessionPort() override {
        // What the target did is known once it is gone.
        notes_.reportsPrinted = 3;
        log_.push_back("port gone");
    }
    std::uint8_t sendByte(std::uint8_t) override { return 0; }
    void endRun(bool byBreak) noexcept override { log_.push_back(byBreak ? "end run by break" : "end run"); }

private:
    PrinterNotes& notes_;
    Log& log_;
};

// The system the session runs on. Its methods log their steps and answer from the public fields,
// which a test sets before calling run. Left alone, the fields describe a start that meets no
// obstacle, so a test changes only what it is about.
class RecordingSystem final : public SessionSystem {
public:
    BreakFlag& breakFlag() override { return flag; }
    bool openStandardStreams() override { return step("streams", streamsOpen); }
    bool outputIsScreen() override { return step("output is screen", onScreen); }
    void reportTooBig(bool screen) override { log.push_back(screen ? "too big on screen" : "too big"); }
    void listenForBreak() override { log.push_back("break"); }
    void takeLocale() override { log.push_back("locale"); }
    std::vector<std::string> arguments() override {
        log.push_back("arguments");
        return commandLine;
    }
    std::string helpText() override { return "help\n"; }
    std::optional<std::string> writeAnswer(const std::string& text) override {
        // The text is kept even when a failure is returned, so a test can look at the two
        // separately.
        answered += text;
        return answerFailure;
    }
    void note(const std::string& line) override { notes.push_back(line); }
    std::optional<std::string> environment(const char* name) override {
        // Logged before the lookup, so an unset variable leaves its step in the log too. Unset
        // comes back as nullopt, which differs from a variable set to an empty string.
        log.push_back(std::string("read ") + name);
        const auto found = settings.find(name);
        return found != settings.end() ? std::optional(found->second) : std::nullopt;
    }
    std::optional<std::string> windowRefusal(bool) override {
        log.push_back("window");
        return refusal;
    }
    // Builds the devices and wires them together. The session gets ownership through the
    // unique_ptrs, and the window, input and lastScreen pointers refer to the same objects without
    // owning them.
    SystemDevices makeDevices(const RunSettings& wanted, WaitListener& listener, PrinterNotes& printerNotes) override {
        log.push_back("devices");
        madeWith = wanted;
        notesGiven = &printerNotes;
        SystemDevices devices;
        auto keyboard = std::make_unique<SessionKeyboard>(flag, log, waitAnswers);
        auto display = std::make_unique<WindowDisplay>(log);
        keyboard->listener = &listener;
        keyboard->display = display.get();
        display->fits = fits;
        display->failure = lastScreenFailure;
        // The plain pointers are taken before the unique_ptrs are moved from; the move leaves the
        // objects where they are, so the pointers stay good.
        devices.window = display.get();
        devices.input = keyboard.get();
        devices.lastScreen = display.get();
        devices.keyboard = std::move(keyboard);
        devices.display = std::move(display);
        // Both failures are thrown when the keyboard and the display are already in devices, so
        // unwinding destroys them and logs "display gone" and "keyboard gone". The port is not
        // made yet and logs nothing.
        if (failure == Failure::display) {
            throw DisplayUnavailable("la terminal dumb no puede colocar el cursor");
        }
        if (failure == Failure::memory) {
            throw std::bad_alloc();
        }
        devices.port = std::make_unique<SessionPort>(printerNotes, log);
        return devices;
    }
    bool waitForRoom(ScreenWindow&, KeyWait&) override { return step("wait for room", roomMade); }
    void holdForEnd() override { log.push_back("hold"); }
    void writePrinterNotes(const PrinterNotes& told) override {
        log.push_back("printer notes");
        // The count is copied at the moment of the call, so a later change to the notes cannot
        // hide that they were told too early.
        notesToldAt = told.reportsPrinted;
        // Compares addresses: the notes told must be the very object the devices were given, not a
        // copy made before the port's last change.
        EXPECT_EQ(&told, notesGiven);
    }
    void runOver() override { log.push_back("run over"); }

    // Logs the name first and then gives the arranged result, so a step that fails is still the
    // last one in the log: with streamsOpen false the log ends at "streams".
    bool step(const char* name, bool result) {
        log.push_back(name);
        return result;
    }

    enum class Failure { none, display, memory };

    BreakFlag flag;
    Log log;
    std::vector<std::string> notes;
    std::string answered;
    bool streamsOpen = true;
    bool onScreen = true;
    std::vector<std::string> commandLine;
    std::optional<std::string> answerFailure;
    std::map<std::string, std::string> settings;
    std::optional<std::string> refusal;
    Failure failure = Failure::none;
    bool fits = true;
    bool roomMade = true;
    std::optional<std::string> lastScreenFailure;

    RunSettings madeWith;
    PrinterNotes* notesGiven = nullptr;
    PrinterWaitAnswers waitAnswers;
    // Stays at -1 when the notes are never told, which a count of 0 could not show.
    int notesToldAt = -1;
};

// The session is destroyed before the caller sees the status, so whatever its destructor makes the
// system or the devices do is already in the log.
int run(RecordingSystem& system) {
    Session session(system);
    return session.run();
}

// The steps of a start that nothing stops. "wait for room" is not among them, as it is asked only
// when the window is too small.
const Log startSteps{"streams", "output is screen", "break", "locale", "arguments", "read CGASNOWCHK",
                     "read PAYBACK_PRINTER", "read PAYBACK_PRINTER_TIMEOUT", "window", "devices"};

TEST(Session, RunsTheStartInOrderThenEndsWithTheDevicesGoneBeforeTheNotes) {
    RecordingSystem system;
    // No key at all: the input's end is the break at the first question.
    EXPECT_EQ(run(system), 0);
    Log expected = startSteps;
    // The order matters from "last screen" on: it needs the display alive, and the printer notes
    // are complete only after "port gone".
    expected.insert(expected.end(), {"hold", "last screen", "end run by break", "port gone", "display gone",
                                     "keyboard gone", "printer notes", "run over"});
    EXPECT_EQ(system.log, expected);
    EXPECT_EQ(system.notesToldAt, 3);
    EXPECT_THAT(system.notes, IsEmpty());
}

TEST(Session, AnswersAPrinterWaitWithThePictureAndTheBreakLookedForAtOnce) {
    RecordingSystem system;
    run(system);
    const PrinterWaitAnswers& answers = system.waitAnswers;
    ASSERT_TRUE(answers.asked);
    EXPECT_TRUE(answers.pictureShown);
    EXPECT_FALSE(answers.breakBefore);
    EXPECT_TRUE(answers.breakAfter);
    // One look for each of the two breakRequested calls; a look by showPicture would make it
    // three.
    EXPECT_EQ(answers.looksNow, 2);
}

TEST(Session, GivesTheDevicesTheSettingsAsRead) {
    RecordingSystem system;
    // The timeout is read in seconds, with blanks around it allowed and a fraction accepted: " 0.5
    // " becomes 500 milliseconds.
    system.settings = {{"PAYBACK_PRINTER", "|lp -d sala"}, {"PAYBACK_PRINTER_TIMEOUT", " 0.5 "}};
    run(system);
    EXPECT_EQ(system.madeWith.printer, "|lp -d sala");
    EXPECT_EQ(system.madeWith.printerTimeout, std::chrono::milliseconds(500));

    // With neither variable set, the printer stays nullopt and the timeout falls back to 30000
    // milliseconds.
    RecordingSystem unset;
    run(unset);
    EXPECT_EQ(unset.madeWith.printer, std::nullopt);
    EXPECT_EQ(unset.madeWith.printerTimeout, std::chrono::milliseconds(30000));
}

// Each way the start ends the program before the run: the status, what is
// said on standard error, and the last step taken.
struct StartEnding {
    const char* name;
    // A plain function pointer, so the lambdas in the table can capture nothing and do all their
    // work through the system passed to them.
    void (*arrange)(RecordingSystem&);
    int status;
    std::vector<std::string> notes;
    std::string lastStep;
};

// GoogleTest finds this by its name and argument type, and prints the case's name in place of the
// bytes of the struct.
void PrintTo(const StartEnding& ending, std::ostream* out) { *out << ending.name; }

class SessionStart : public ::testing::TestWithParam<StartEnding> {};

TEST_P(SessionStart, EndsTheProgramWithItsStatusAndItsLine) {
    const StartEnding& ending = GetParam();
    RecordingSystem system;
    ending.arrange(system);
    EXPECT_EQ(run(system), ending.status);
    EXPECT_EQ(system.notes, ending.notes);
    // Fatal, because back() on an empty log would be undefined behaviour.
    ASSERT_FALSE(system.log.empty());
    EXPECT_EQ(system.log.back(), ending.lastStep);
    // The run never began: nothing was held for its end, no notes were told.
    for (const std::string& step : system.log) {
        EXPECT_NE(step, "hold");
        EXPECT_NE(step, "printer notes");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Endings, SessionStart,
    ::testing::Values(
        StartEnding{"StreamsCannotBeOpened", [](RecordingSystem& s) { s.streamsOpen = false; }, 1, {}, "streams"},
        StartEnding{"Help", [](RecordingSystem& s) { s.commandLine = {"--help", "x"}; }, 0, {}, "arguments"},
        StartEnding{"HelpCannotBeWritten",
                    [](RecordingSystem& s) {
                        s.commandLine = {"-V"};
                        // The reason returned by writeAnswer is appended to the session's own
                        // message, and the status turns from the 0 of an answered option to 1.
                        s.answerFailure = "No queda espacio en el dispositivo";
                    },
                    1, {"payback: no se pudo escribir la respuesta: No queda espacio en el dispositivo"}, "arguments"},
        StartEnding{"UnknownOption", [](RecordingSystem& s) { s.commandLine = {"-x"}; }, 2,
                    {"payback: opción no válida: -x (payback --help dice cómo se usa)"}, "arguments"},
        StartEnding{"PrinterCommandMissing", [](RecordingSystem& s) { s.settings = {{"PAYBACK_PRINTER", "| "}}; },
                    1, {*printerSettingRefusal("| ")}, "read PAYBACK_PRINTER"},
        StartEnding{"TimeoutRefused", [](RecordingSystem& s) { s.settings = {{"PAYBACK_PRINTER_TIMEOUT", "5s"}}; },
                    1, {printerTimeoutRefusal("5s")}, "read PAYBACK_PRINTER_TIMEOUT"},
        StartEnding{"WindowRefused", [](RecordingSystem& s) { s.refusal = "payback: la terminal es chica"; }, 1,
                    {"payback: la terminal es chica"}, "window"},
        StartEnding{"DisplayUnavailable", [](RecordingSystem& s) { s.failure = RecordingSystem::Failure::display; },
                    1, {"payback: la terminal dumb no puede colocar el cursor"}, "keyboard gone"},
        StartEnding{"NoMemoryForTheDevices",
                    [](RecordingSystem& s) { s.failure = RecordingSystem::Failure::memory; }, 7, {},
                    "too big on screen"},
        StartEnding{"GaveUpWaitingForRoom",
                    [](RecordingSystem& s) {
                        // Both are needed: a picture that does not fit makes the session ask for
                        // room, and the refusal ends the start. The devices are complete by then,
                        // so their destruction gives the last step, and nothing is said on
                        // standard error.
                        s.fits = false;
                        s.roomMade = false;
                    },
                    1, {}, "keyboard gone"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(Session, AnsweredHelpIsTheSystemsText) {
    RecordingSystem system;
    system.commandLine = {"-h"};
    run(system);
    EXPECT_EQ(system.answered, "help\n");
}

TEST(Session, WaitsForRoomOnlyWhileTheWindowIsTooSmall) {
    RecordingSystem fits;
    run(fits);
    EXPECT_EQ(std::count(fits.log.begin(), fits.log.end(), "wait for room"), 0);

    RecordingSystem small;
    // roomMade keeps its default of true, so the wait succeeds and the run goes on to its usual
    // end with status 0.
    small.fits = false;
    EXPECT_EQ(run(small), 0);
    const auto waited = std::find(small.log.begin(), small.log.end(), "wait for room");
    // Fatal, because the next lines read the log's entries on either side of this position.
    ASSERT_NE(waited, small.log.end());
    EXPECT_EQ(*(waited - 1), "devices");
    EXPECT_EQ(*(waited + 1), "hold");
}

// A last screen that could not be written is said, and fails a run that
// would have ended well.
TEST(Session, LastScreenThatCannotBeWrittenIsSaidAndFailsTheRun) {
    RecordingSystem system;
    // makeDevices hands this to the display, whose writeFailure gives it to the session. The same
    // run without it returns 0, as the first test shows.
    system.lastScreenFailure = "Tubería rota";
    EXPECT_EQ(run(system), 1);
    EXPECT_THAT(system.notes, ElementsAre("payback: no se pudo escribir la última pantalla: Tubería rota"));
}

}  // namespace

#include "console/printer.h"
#include "fakes.h"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

struct PrinterFixture : ::testing::Test {
    RecordingPrinterPort port;
    ThrowingControl control;
    Printer printer{port, control};
};

TEST_F(PrinterFixture, LinesEndWithCarriageReturnAndLineFeed) {
    printer.writeText("abc", 1);
    printer.endLine(2);
    printer.endLine(3);
    EXPECT_EQ(port.bytes, "abc\r\n\r\n");
    EXPECT_EQ(printer.column(), 0);
}

TEST_F(PrinterFixture, TextEndingAtColumnEightyIsFollowedByALineEndAtOnce) {
    printer.writeText(std::string(80, 'x'), 1);
    EXPECT_EQ(printer.column(), 0);
    printer.endLine(2);
    EXPECT_EQ(port.bytes, std::string(80, 'x') + "\r\n\r\n");
}

TEST_F(PrinterFixture, ValueTooLongForTheRestOfTheLineStartsOnTheNextOne) {
    const std::string label(59, '.');
    printer.writeText(label, 1);
    printer.writeText(std::string(21, '1'), 2);  // fits: ends at column 80
    EXPECT_EQ(port.bytes, label + std::string(21, '1') + "\r\n");
    port.bytes.clear();
    printer.writeText(label, 3);
    printer.writeField("###", static_cast<Single>(1E20), 4);  // "%1.000000020040877E+020 " is 24 bytes
    printer.endLine(5);
    EXPECT_EQ(port.bytes, label + "\r\n%1.000000020040877E+020 \r\n");
}

struct StatusCase {
    std::uint8_t status;
    int errorNumber;
};

TEST_F(PrinterFixture, StatusFaultsInTheirOrderAtTheOperationsPosition) {
    const StatusCase cases[] = {
        {printer_status::outOfPaper, 27},
        {printer_status::ioError, 57},
        {printer_status::timeOut, 24},
        {printer_status::outOfPaper | printer_status::timeOut, 27},
        {printer_status::ioError | printer_status::timeOut, 57},
        {printer_status::outOfPaper | printer_status::ioError | printer_status::timeOut, 27},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.status));
        RecordingPrinterPort failing;
        failing.failAtByte = 5;
        failing.failStatus = c.status;
        Printer p(failing, control);
        p.writeText("abc", 793);
        p.endLine(795);
        try {
            // The line goes out at its end; its failing byte names its own operation.
            p.writeText("def", 802);
            p.endLine(804);
            FAIL() << "the fault was not reported";
        } catch (const RuntimeErrorRaised& raised) {
            EXPECT_EQ(raised.errorNumber, c.errorNumber);
            EXPECT_EQ(raised.position, 802);
        }
        EXPECT_EQ(failing.bytes, "abc\r\n");
        EXPECT_EQ(p.column(), 0) << "the failing byte is not counted";
    }
}

TEST_F(PrinterFixture, FaultFoundWhenTheReportIsClosedIsReportedThere) {
    port.endStatus = printer_status::ioError;
    try {
        printer.endReport(1270);
        FAIL();
    } catch (const RuntimeErrorRaised& raised) {
        EXPECT_EQ(raised.errorNumber, 57);
        EXPECT_EQ(raised.position, 1270);
    }
}

TEST_F(PrinterFixture, BreakStopsTheNextWriteBeforeAnyByte) {
    printer.writeText("a", 1);
    control.breakRequested = true;
    printer.endLine(2);
    EXPECT_THROW(printer.writeText("b", 3), ProgramEnd);
    EXPECT_THROW(printer.writeNumber(1, 3), ProgramEnd);
    EXPECT_THROW(printer.writeField("###", 1, 3), ProgramEnd);
    EXPECT_EQ(port.bytes, "a\r\n");
}

TEST_F(PrinterFixture, AByteNotTakenAtABreakEndsByTheBreakNotByTheFault) {
    // The port gives up its wait for the printer when the break comes.
    port.failAtByte = 2;
    port.failStatus = printer_status::timeOut;
    printer.writeText("ab", 1);
    control.breakRequested = true;
    EXPECT_THROW(printer.endLine(2), ProgramEnd);
    EXPECT_EQ(port.bytes, "ab");
}

// A port that keeps every run of bytes it is handed, and takes no byte from
// a given one on.
class RunRecordingPort final : public PrinterPort {
public:
    std::uint8_t sendByte(std::uint8_t byte) override { return sendBytes({&byte, 1}).status; }
    PrinterBytesSent sendBytes(std::span<const std::uint8_t> bytes) override {
        runs.emplace_back(bytes.begin(), bytes.end());
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (failAtByte && taken.size() == *failAtByte) {
                return {i, printer_status::ioError};
            }
            taken.push_back(static_cast<char>(bytes[i]));
        }
        return {bytes.size(), 0};
    }

    std::vector<std::string> runs;
    std::string taken;
    std::optional<std::size_t> failAtByte;
};

// A line goes out in one run at its end: its label, its value and its line
// end, or a full line and the line end that follows it at column 80.
TEST(PrinterRuns, EveryPrintedLineGoesOutInOneRun) {
    RunRecordingPort port;
    ThrowingControl control;
    Printer printer(port, control);
    printer.writeText("COSTO", 842);
    printer.writeNumber(1000, 849);
    printer.endLine(851);
    printer.writeText(std::string(60, 'x'), 860);
    printer.writeText(std::string(30, 'y'), 881);  // the fit rule ends the line first
    printer.endLine(883);
    printer.writeText(std::string(80, 'z'), 892);
    printer.endReport(1270);
    const std::vector<std::string> expected = {"COSTO 1000 \r\n", std::string(60, 'x') + "\r\n",
                                               std::string(30, 'y') + "\r\n", std::string(80, 'z') + "\r\n"};
    EXPECT_EQ(port.runs, expected);
}

// The byte not taken names the operation it came from, wherever it stands in
// the line; the bytes before it stay printed.
TEST(PrinterRuns, AFaultInALineIsReportedAtTheOperationOfTheByteNotTaken) {
    const struct {
        const char* name;
        std::size_t failAtByte;
        int position;
    } cases[] = {
        {"the label's first byte", 0, 842},
        {"the label's last byte", 4, 842},
        {"the value's first byte", 5, 849},
        {"the line end", 11, 851},
        {"the line feed", 12, 851},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunRecordingPort port;
        port.failAtByte = c.failAtByte;
        ThrowingControl control;
        Printer printer(port, control);
        printer.writeText("COSTO", 842);
        printer.writeNumber(1000, 849);  // " 1000 "
        try {
            printer.endLine(851);
            FAIL() << "the fault was not reported";
        } catch (const RuntimeErrorRaised& raised) {
            EXPECT_EQ(raised.errorNumber, 57);
            EXPECT_EQ(raised.position, c.position);
        }
        EXPECT_EQ(port.taken, std::string("COSTO 1000 \r\n").substr(0, c.failAtByte));
    }
}

// The program ends in the middle of a line: by a break, the bytes written
// before it go out before the break ends the program, as a byte at a time;
// by a fault elsewhere, they go out at the end.
TEST(PrinterRuns, HeldBytesGoOutBeforeABreakAndAtAnyOtherEnd) {
    {
        RunRecordingPort port;
        ThrowingControl control;
        Printer printer(port, control);
        printer.writeText("COSTO", 842);
        control.breakRequested = true;
        EXPECT_THROW(printer.writeNumber(1000, 849), ProgramEnd);
        EXPECT_EQ(port.taken, "COSTO");
        printer.sendHeldBytes();
        EXPECT_EQ(port.runs.size(), 1u) << "the held bytes went out twice";
    }
    {
        RunRecordingPort port;
        ThrowingControl control;
        Printer printer(port, control);
        printer.writeText("COSTO", 842);
        printer.sendHeldBytes();
        EXPECT_EQ(port.taken, "COSTO");
        printer.sendHeldBytes();
        EXPECT_EQ(port.runs.size(), 1u) << "the held bytes went out twice";
    }
}

TEST_F(PrinterFixture, ABreakAtTheReportsEndEndsByTheBreak) {
    port.endStatus = printer_status::timeOut;
    control.breakRequested = true;
    EXPECT_THROW(printer.endReport(1270), ProgramEnd);
}

}  // namespace

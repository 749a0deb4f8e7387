// The statement being run, as the devices' operations tell it to the
// console: a fault that no check of its own reports (the memory running out
// in the middle of an operation) is reported at that position.

#include "console/console.h"
#include "console/printer.h"
#include "fakes.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>

namespace {

// A printer that has no memory left for its next byte.
class ExhaustedPrinterPort final : public PrinterPort {
public:
    std::uint8_t sendByte(std::uint8_t) override { throw std::bad_alloc(); }
    PrinterBytesSent sendBytes(std::span<const std::uint8_t>) override { throw std::bad_alloc(); }
    std::uint8_t endReport() override { throw std::bad_alloc(); }
};

class StatementPositionTest : public ::testing::Test {
protected:
    RecordingDisplay display;
    BreakFlag breakFlag;
    ScriptedKeyboard keyboard{breakFlag};
    Console console{display, keyboard, breakFlag};
    ExhaustedPrinterPort port;
    Printer printer{port, console};
};

TEST_F(StatementPositionTest, IsThatOfThePrinterOperationThatRanOutOfMemory) {
    const struct {
        const char* name;
        ProgramPosition position;
        std::function<void(Printer&, ProgramPosition)> operation;
    } cases[] = {
        {"text", 842, [](Printer& p, ProgramPosition at) { p.writeText("COSTO", at); }},
        {"number", 849, [](Printer& p, ProgramPosition at) { p.writeNumber(1000, at); }},
        {"field", 881, [](Printer& p, ProgramPosition at) { p.writeField("###.#%", 5, at); }},
        {"line end", 851, [](Printer& p, ProgramPosition at) { p.endLine(at); }},
        {"end of the report", 1270, [](Printer& p, ProgramPosition at) { p.endReport(at); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        console.enterStatement(1);
        // A line goes to the printer at its end, which is where its memory
        // runs out; it is reported at the operation of the line's first byte.
        EXPECT_THROW(
            {
                c.operation(printer, c.position);
                printer.endLine(1271);
            },
            std::bad_alloc);
        EXPECT_EQ(console.statementPosition(), c.position);
    }
}

TEST_F(StatementPositionTest, IsThatOfTheLastScreenOperationAndZeroWhileALineIsRead) {
    EXPECT_EQ(console.statementPosition(), 0);
    console.writeField("####", 3, 432);
    EXPECT_EQ(console.statementPosition(), 432);
    console.endLine(525);
    EXPECT_EQ(console.statementPosition(), 525);
    // Moving the cursor is no statement with a position.
    console.moveCursor(25, 10);
    EXPECT_EQ(console.statementPosition(), 525);
    keyboard.type("5\r");
    console.readNumber("VALOR");
    EXPECT_EQ(console.statementPosition(), 0);
}

}  // namespace

// The faults of Unix's own printer targets, reported at the operation where
// they happened.

#include <sys/stat.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dialogue_screens.h"
#include "printer_positions.h"
#include "results_tables.h"

namespace e2e {
namespace {

std::string inWorkDir(std::string setting, const TerminalSession& session) {
    const std::string placeholder = "{dir}";
    for (auto at = setting.find(placeholder); at != std::string::npos; at = setting.find(placeholder)) {
        setting.replace(at, placeholder.size(), session.workDir().string());
    }
    return setting;
}

struct PrinterFaultCase {
    const char* name;
    std::vector<std::string> values;
    Screen table;
    std::map<std::string, std::optional<std::string>> environment;  // "{dir}" is the work directory
    int errorNumber;
    std::vector<int> positions;  // where the fault may be reported
};

// The faults of Unix's own targets. (A missing folder and failing commands
// are checked on every system: shared/screens_test.cpp.)
TEST(UnixPrinterFault, IsReportedAtThePrinterOperationWithTheErrorNumberAsStatus) {
    const std::vector<PrinterFaultCase> cases = {
        // No room left on the device: out of paper, at the first header line.
        {"DeviceFull", paidBackInYear3, shortTable(), {{"PAYBACK_PRINTER", "/dev/full"}}, 27, {793}},
        {"FifoWithoutReader", paidBackInYear3, shortTable(), {{"PAYBACK_PRINTER", "{dir}/fifo"}}, 24, {793}},
        // A command that ends after 100 bytes of a long report.
        {"CommandEndingEarly",
         neverPaidBack,
         longTableAtItsEnd(),
         {{"PAYBACK_PRINTER", "|head -c 100 >/dev/null"}},
         57,
         printerPositions},
        // A command that never reads: its pipe fills within the rows of the
        // long table, and no byte goes for the time-out.
        {"CommandNeverReading",
         neverPaidBack,
         longTableAtItsEnd(),
         {{"PAYBACK_PRINTER", "|sleep 60"}, {"PAYBACK_PRINTER_TIMEOUT", "0.3"}},
         24,
         rowPositions},
    };
    for (const PrinterFaultCase& fault : cases) {
        SCOPED_TRACE(fault.name);
        TerminalSession session;
        ASSERT_EQ(mkfifo(session.workPath("fifo").c_str(), 0600), 0);
        SessionOptions options{.errorOutputApart = true};
        for (const auto& [name, value] : fault.environment) {
            options.environment[name] = value ? std::optional(inWorkDir(*value, session)) : std::nullopt;
        }
        session.start(options);
        ASSERT_TRUE(enterValues(session, fault.values));
        ASSERT_TRUE(answerQuestion(session, confirmationQuestion, ""));
        ASSERT_TRUE(answerQuestion(session, printOffer, "S"));

        expectPrinterFaultReported(session, fault.table, fault.errorNumber, fault.positions);
        // Nothing was made where no file could be opened.
        EXPECT_EQ(session.workDirEntries(), std::vector<std::string>{"fifo"});
    }
}

}  // namespace
}  // namespace e2e

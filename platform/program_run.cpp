/*
 * Runs the program and turns every way it can stop into an outcome holding an exit status. A
 * normal return, a requested end, memory running out and an unexpected exception each take their
 * own path, and held printer bytes are sent on all of them.
 */
#include "platform/program_run.h"

#include "console/console.h"
#include "console/printer.h"
#include "console/program_end.h"
#include "console/statement_faults.h"
#include "dialogue/program.h"
#include "platform/exit_status.h"

#include <exception>
#include <new>

namespace {

RunOutcome internalFault(const char* what) noexcept {
    RunOutcome outcome{startOrEndFailureStatus, {}};
    try {
        outcome.internalFault = what;
    } catch (const std::bad_alloc&) {
        // Copying the message may itself run out of memory; the status still tells of the failure.
        outcome.internalFault.clear();
    }
    return outcome;
}

int reportOutOfMemory(Console& console, ReportReserve& reserve) {
    // Released first, so that raising the error has memory to work with.
    reserve.release();
    try {
        console.raiseRuntimeError(RunTimeError::outOfMemory, console.statementPosition());
    } catch (const ProgramEnd& end) {
        return end.exitStatus;
    } catch (...) {
    }
    return outOfMemoryStatus;
}

}  // namespace

RunOutcome runToTheEnd(Console& console, Printer& printer, StatementFaults& faults, ReportReserve& reserve,
                       ShownTables* shownTables) {
    // A printed line cut by the end keeps the bytes written before it.
    struct HeldBytesSent {
        Printer& printer;
        // Being a destructor, this runs after the returned outcome is built, including any
        // out-of-memory report.
        ~HeldBytesSent() { printer.sendHeldBytes(); }
    } heldBytesSent{printer};
    try {
        runProgram(console, printer, faults, shownTables);
        return {};
    } catch (const ProgramEnd& end) {
        return {end.exitStatus, {}, end.byBreak};
    } catch (const std::bad_alloc&) {
        return {reportOutOfMemory(console, reserve), {}};
    } catch (const std::exception& fault) {
        return internalFault(fault.what());
    } catch (...) {
        return internalFault("?");
    }
}

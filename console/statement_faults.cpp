#include "console/statement_faults.h"

namespace {

// Halfway between the largest single and 2^128: from here on a value rounds
// to infinity when made a single. A constant, exact as a double: nothing of
// the arithmetic runs before the program has made sure of its memory.
constexpr Working singleOverflowBound = 0x1p128 - 0x1p103;

}  // namespace

void StatementFaults::storeSingle(Single& target, Working value) {
    if (value.isNaN()) {
        noteFault(RunTimeError::invalidArgument);
        return;
    }
    if (value.magnitude() >= singleOverflowBound) {
        noteFault(RunTimeError::overflow);
        return;
    }
    target = static_cast<Single>(value);
}

void StatementFaults::checkStatement(ProgramPosition position) {
    if (pendingFault_) {
        const RunTimeError fault = *pendingFault_;
        pendingFault_.reset();
        control_.raiseRuntimeError(fault, position);
    }
}

void StatementFaults::noteFault(RunTimeError fault) {
    if (!pendingFault_) {
        pendingFault_ = fault;
    }
}

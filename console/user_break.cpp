/*
 * Turns a requested break into a ProgramEnd exception.
 */
#include "console/user_break.h"

#include "console/program_end.h"

void endIfBreakRequested(BreakFlag& breakFlag, Keyboard& keyboard) {
    keyboard.lookForBreak();
    if (breakFlag.requested()) {
        // Both resets must precede the throw.
        breakFlag.clear();
        keyboard.discardTypeAhead();
        throw ProgramEnd{0, true};
    }
}

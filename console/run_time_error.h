#pragma once

// The run-time errors the program can report, each named once with the
// number its report shows. The run also ends with that number as its status.
enum class RunTimeError {
    // A return from the printed report that finds no pending call.
    returnWithoutCall = 3,
    // An argument the operation cannot take: a colour or a screen place out of
    // range, or an invalid operation of the arithmetic.
    invalidArgument = 5,
    // A result beyond the range of the single it is stored into.
    overflow = 6,
    // The call of the printed report finds no room for another call, or the
    // memory runs out while the program runs.
    outOfMemory = 7,
    // Cannot arise here: the program's only divisor is the constant 100.
    divisionByZero = 11,
    // No memory left to hold a typed answer.
    outOfStringSpace = 14,
    printerTimeOut = 24,
    printerOutOfPaper = 27,
    printerIoError = 57,
};

constexpr int errorNumber(RunTimeError error) { return static_cast<int>(error); }

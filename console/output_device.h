#pragma once

#include "console/numeric_types.h"
#include "console/text.h"

// A destination of text with a position on its current line: the screen or the
// printer. Each operation carries the program position of its statement, which
// a printer fault is reported at.
class OutputDevice {
public:
    virtual ~OutputDevice() = default;
    virtual void writeText(TextView text, ProgramPosition position) = 0;
    virtual void writeNumber(Working value, ProgramPosition position) = 0;
    virtual void writeField(TextView picture, Working value, ProgramPosition position) = 0;
    virtual void endLine(ProgramPosition position) = 0;
};

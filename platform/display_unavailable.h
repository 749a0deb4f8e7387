#pragma once

#include <stdexcept>

// The screen cannot be driven at start: a terminal whose type is unknown or
// that cannot place the cursor, a console that tells nothing of its buffer.
// The program then ends with the reason and draws nothing.
class DisplayUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

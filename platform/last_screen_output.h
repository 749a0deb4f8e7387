#pragma once

#include <optional>
#include <string>

// A display that writes the last screen as text at the end, where the write
// can fail (a full disk, a closed pipe).
class LastScreenOutput {
public:
    // The system's words for why the last screen could not be written whole;
    // nothing when it was (or before the end).
    virtual std::optional<std::string> writeFailure() const = 0;

protected:
    ~LastScreenOutput() = default;
};

#pragma once

// What the soak sends in one session: the choices made before its first key
// and the steps, planned or read back from a log.

#include <chrono>
#include <string>
#include <variant>

namespace soak {

inline constexpr char breakKeyByte = '\x1C';  // Ctrl+\ .

struct SendKeys {
    std::string bytes;
    int keys = 0;  // a key's escape sequence or UTF-8 character counts as one
};
struct Resize {
    int rows;
    int cols;
};
struct Pause {
    std::chrono::milliseconds length;
};
using Step = std::variant<SendKeys, Resize, Pause>;

enum class EndWay { breakKey, signal };

// What a session is given before its first key.
struct SessionSetup {
    int keysToSend = 0;
    EndWay endWay = EndWay::breakKey;
    int endSignal = 0;
    bool defaultPrinter = false;  // PAYBACK_PRINTER unset: payback.prn in the work directory
};

// The question the program shows on line 25, as far as the screen tells.
enum class Question { none, printOffer, continueOffer };

}  // namespace soak

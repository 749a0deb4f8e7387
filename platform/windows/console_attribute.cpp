#include "platform/windows/console_attribute.h"

namespace {

constexpr std::uint8_t colourBits = 0x7F;

// The PC bit order is the console's: blue, green, red, bright, then the same
// three for the background.
static_assert(FOREGROUND_BLUE == 0x01 && FOREGROUND_GREEN == 0x02 && FOREGROUND_RED == 0x04 &&
              FOREGROUND_INTENSITY == 0x08 && BACKGROUND_BLUE == 0x10 && BACKGROUND_GREEN == 0x20 &&
              BACKGROUND_RED == 0x40);

}  // namespace

WORD consoleAttribute(std::uint8_t pcAttribute) { return static_cast<WORD>(pcAttribute & colourBits); }

#pragma once

#include "console/display.h"

#include <array>
#include <cstdint>

// The screen drawn by the page: every cell's glyph and attribute handed over
// at each moment the console shows the screen; the page keeps the picture.
// The page paints the border around the screen.
class WebDisplay final : public Display {
public:
    // A fresh page has no cursor left anywhere: the top left corner.
    std::optional<ScreenPosition> startPosition() override { return ScreenPosition{}; }
    void show(const ScreenBuffer& cells, ScreenPosition cursor, bool cursorVisible) override;
    void setBorder(int colour) override;
    void finish(const ScreenBuffer& cells, ScreenPosition cursor) override;

private:
    static constexpr std::size_t cellCount = ScreenBuffer::lines * ScreenBuffer::columns;
    std::array<std::uint32_t, cellCount> glyphs_{};
    std::array<std::uint8_t, cellCount> attributes_{};
};

/*
 * Carries each web_host call across to the page's Module.paybackHost object. The EM_JS functions
 * hold the JavaScript side and take only numbers and addresses in the program's memory; the
 * web_host functions split spans and string views into an address and a length, and turn flags
 * into 0 or 1. Text going out crosses as UTF-8. Only awaitBytes suspends the program; the other
 * calls do not await anything the page does.
 */
#include "platform/web/web_host.h"

#include <cstdlib>

#include <emscripten.h>

namespace {

// clang-format off
EM_JS(int, hostTypedKeys, (), {
    return Module.paybackHost.typedKeys ? 1 : 0;
});

// The block comes from the module's own malloc, with one byte more for the closing zero, and the
// caller must free it.
EM_JS(char*, hostPrinterName, (), {
    const name = Module.paybackHost.printerName || "";
    const size = lengthBytesUTF8(name) + 1;
    const text = _malloc(size);
    stringToUTF8(name, text, size);
    return text;
});

// The addresses count bytes while HEAPU32 is indexed in 32-bit words, so glyphs at address 4096
// start at index 1024. Both subarrays are views of the program's memory, not copies: the page must
// copy whatever it keeps after the call.
EM_JS(void, hostShow, (const std::uint32_t* glyphs, const std::uint8_t* attributes, int cells, int line, int column,
                       int visible), {
    Module.paybackHost.show(HEAPU32.subarray(glyphs >> 2, (glyphs >> 2) + cells),
                            HEAPU8.subarray(attributes, attributes + cells), line, column, visible !== 0);
});

EM_JS(void, hostSetBorder, (int colour), {
    if (Module.paybackHost.setBorder) Module.paybackHost.setBorder(colour);
});

EM_ASYNC_JS(void, hostAwaitBytes, (), {
    await Module.paybackHost.awaitBytes();
});

// The page must keep to `room`, since its bytes go straight into the caller's buffer. Its null
// means the input has ended and becomes -1; an empty array gives 0.
EM_JS(int, hostTakeBytes, (std::uint8_t* bytes, int room), {
    const taken = Module.paybackHost.takeBytes(room);
    if (taken === null) return -1;
    HEAPU8.set(taken, bytes);
    return taken.length;
});

EM_JS(void, hostDropBytes, (), {
    Module.paybackHost.dropBytes();
});

// Unlike subarray, slice copies the bytes, so the page may keep them after the program clears its
// report.
EM_JS(void, hostReportPrinted, (const std::uint8_t* bytes, int length, const char* pages, int pagesLength), {
    Module.paybackHost.reportPrinted(HEAPU8.slice(bytes, bytes + length), UTF8ToString(pages, pagesLength));
});

EM_JS(void, hostChartShown, (const char* svg, int length), {
    if (Module.paybackHost.chartShown) Module.paybackHost.chartShown(UTF8ToString(svg, length));
});

EM_JS(void, hostChartCleared, (), {
    if (Module.paybackHost.chartCleared) Module.paybackHost.chartCleared();
});

EM_JS(void, hostProgramEnded, (int status, const char* screen, int screenLength, const char* notes,
                               int notesLength), {
    Module.paybackHost.programEnded(status, UTF8ToString(screen, screenLength), UTF8ToString(notes, notesLength));
});
// clang-format on

}  // namespace

namespace web_host {

bool typedKeys() { return hostTypedKeys() != 0; }

std::string printerName() {
    char* const name = hostPrinterName();
    std::string text(name);
    std::free(name);
    return text;
}

void show(std::span<const std::uint32_t> glyphs, std::span<const std::uint8_t> attributes, int cursorLine,
          int cursorColumn, bool cursorVisible) {
    hostShow(glyphs.data(), attributes.data(), static_cast<int>(glyphs.size()), cursorLine, cursorColumn,
             cursorVisible ? 1 : 0);
}

void setBorder(int colour) { hostSetBorder(colour); }

void awaitBytes() { hostAwaitBytes(); }

int takeBytes(std::uint8_t* bytes, int room) { return hostTakeBytes(bytes, room); }

void dropBytes() { hostDropBytes(); }

void reportPrinted(std::span<const std::uint8_t> bytes, std::string_view pages) {
    hostReportPrinted(bytes.data(), static_cast<int>(bytes.size()), pages.data(), static_cast<int>(pages.size()));
}

void chartShown(std::string_view svg) { hostChartShown(svg.data(), static_cast<int>(svg.size())); }

void chartCleared() { hostChartCleared(); }

void programEnded(int status, std::string_view screen, std::string_view notes) {
    hostProgramEnded(status, screen.data(), static_cast<int>(screen.size()), notes.data(),
                     static_cast<int>(notes.size()));
}

}  // namespace web_host

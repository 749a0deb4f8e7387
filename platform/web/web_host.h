#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The calls between the program and the page (or the script) that runs it.
// The page's side is the object `paybackHost` given to the module when it is
// made; these are its methods as the program sees them.
namespace web_host {

// Whether the bytes come as whole typed keys (one browser key event each),
// or as a stream of bytes with no keys in it (a script's input).
bool typedKeys();

// The name the host gives its printer, for the notes said at the end (a
// script names the file it appends the reports to); empty for none.
std::string printerName();

// The screen: one code point and one PC attribute per cell, line by line,
// and the cursor.
void show(std::span<const std::uint32_t> glyphs, std::span<const std::uint8_t> attributes, int cursorLine,
          int cursorColumn, bool cursorVisible);
void setBorder(int colour);

// Waits, without holding the page, until bytes were typed or the input ended.
void awaitBytes();
// The next bytes, in the order typed: those of the next typed key (at most
// `room` of them, more than any key's), or up to `room` bytes of a stream.
// 0 when there are none; -1 once the input has ended and every byte was
// taken.
int takeBytes(std::uint8_t* bytes, int room);
// Forgets whatever was typed and not yet taken.
void dropBytes();

// A printed report: the printer's bytes, and its pages of UTF-8 lines (lines
// ended by '\n', pages by '\f').
void reportPrinted(std::span<const std::uint8_t> bytes, std::string_view pages);

// The chart of the table just shown on the screen, as an SVG document;
// and its end, when the next table starts. A host without a place for it
// is told nothing.
void chartShown(std::string_view svg);
void chartCleared();

// The program has ended with `status`; `screen` is the last screen's text;
// `notes` the lines a Unix program would write to its standard error (a
// fault of the program itself, what the printer did), empty when none.
void programEnded(int status, std::string_view screen, std::string_view notes);

}  // namespace web_host

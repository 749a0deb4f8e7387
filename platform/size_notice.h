#pragma once

#include <string>
#include <string_view>

// The one line that stands in for the picture while the window is smaller
// than the picture: what is needed, what there is, which way to grow the
// window and the key that leaves. Plain ASCII, so that every terminal and
// console shows it the same, and short enough for an 80-column line.
std::string sizeNotice(int columns, int lines, std::string_view breakKey);

#pragma once

#include <string>
#include <string_view>

#include <windows.h>

// Text between the program, which keeps it as UTF-8, and Windows, which
// takes UTF-16. Invalid sequences become U+FFFD.
std::string utf8FromWide(std::wstring_view wide);
std::wstring wideFromUtf8(std::string_view utf8);

// The system's own words for a Win32 error, in the user's language, without
// the full stop and line end that end them.
std::string windowsErrorText(DWORD error);

#pragma once

#include <string>
#include <string_view>

#include <windows.h>

// Text between the program and the standard handles: UTF-16 to a console,
// UTF-8 bytes to anything else, so that Spanish reads right on both.

std::wstring wideOfUtf8(std::string_view utf8);
std::string utf8OfWide(std::wstring_view wide);

// Whether the handle is a console (its input or a screen buffer).
bool isConsole(HANDLE handle);

// Writes the whole text; false, with the system's error left for
// GetLastError, when it could not.
bool writeText(HANDLE handle, std::string_view utf8);

// One line to standard error.
void note(const std::string& line) noexcept;

// The system's words for an error number, without the line end.
std::string systemMessage(DWORD error);

// Standard handles that are missing (a program started without them) are
// opened on NUL, so that no later write lands on a handle the program opens
// for something else. False when that cannot be done.
bool openMissingStandardHandles();

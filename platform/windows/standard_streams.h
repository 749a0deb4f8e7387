#pragma once

#include <string>
#include <string_view>

#include <windows.h>

// Text between the program and the standard handles: UTF-16 to a console,
// UTF-8 bytes to anything else, so that Spanish reads right on both.

// Whether the handle is a console (its input or a screen buffer).
bool isConsole(HANDLE handle);

// Writes the whole text; false, with the system's error left for
// GetLastError, when it could not.
bool writeText(HANDLE handle, std::string_view utf8);

// One line to standard error.
void note(const std::string& line) noexcept;

// Standard handles that are missing (a program started without them) are
// opened on NUL, so that no later write lands on a handle the program opens
// for something else. False when that cannot be done.
bool openMissingStandardStreams();

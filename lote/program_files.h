#pragma once

#include <cstdio>
#include <string>

// The system's side of payback-lote's files, the same on every system to
// the program: names are UTF-8, bytes go in and out as they are.

// The standard streams take and give bytes as they are: no line end is
// changed on the way, and messages written as UTF-8 show as such.
void useBinaryStreams();

enum class FileUse { reading, writing };

// The file of that UTF-8 name, opened in binary mode for reading, or for
// writing over what it held; null with errno set when it cannot be.
std::FILE* openFile(const std::string& name, FileUse use);

#pragma once

#include <cstring>
#include <langinfo.h>

// Whether the locale's character set is UTF-8: what the program writes
// for people keeps its accents only then.
inline bool localeIsUtf8() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

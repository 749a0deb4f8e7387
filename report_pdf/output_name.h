#pragma once

#include <ctime>
#include <string>

// The names payback-pdf writes under.

// "informe-AAAAMMDD-HHMMSS.pdf" for that local time.
std::string defaultReportName(const std::tm& localTime);

// The name to try when `name` and the numbers before `number` are taken:
// `name` itself for 0, else the number added before the extension of the
// last part of the path ("informe.pdf", 2: "informe-2.pdf").
std::string numberedName(const std::string& name, unsigned number);

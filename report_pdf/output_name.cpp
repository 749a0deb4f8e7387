/*
 * Builds the dated default file name and the numbered variants that PdfOutput::commit tries in
 * turn while names are taken.
 */
#include "report_pdf/output_name.h"

#include <cstdio>

std::string defaultReportName(const std::tm& localTime) {
    char text[64];
    std::snprintf(text, sizeof text, "informe-%04d%02d%02d-%02d%02d%02d.pdf", localTime.tm_year + 1900,
                  localTime.tm_mon + 1, localTime.tm_mday, localTime.tm_hour, localTime.tm_min,
                  localTime.tm_sec);
    return text;
}

std::string numberedName(const std::string& name, unsigned number) {
    if (number == 0) {
        return name;
    }
    const std::size_t slash = name.find_last_of('/');
    const std::size_t baseStart = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = name.find_last_of('.');
    // A dot that starts the name (".pdf") or stands in a folder's name is no
    // extension.
    if (dot == std::string::npos || dot <= baseStart) {
        // With no extension the number goes at the end: "a.b/c" with 1 has its only dot before
        // baseStart 4 and becomes "a.b/c-1".
        dot = name.size();
    }
    return name.substr(0, dot) + "-" + std::to_string(number) + name.substr(dot);
}

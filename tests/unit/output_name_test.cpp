// The names payback-pdf writes under.

#include "report_pdf/output_name.h"

#include <gtest/gtest.h>

namespace {

// The tm fields count years from 1900 and months from 0, so 126 and 0 must print as 2026 and 01,
// and one-digit parts are padded with a zero.
TEST(OutputName, DefaultNameHoldsTheLocalDateAndTime) {
    std::tm time{};
    time.tm_year = 2026 - 1900;
    time.tm_mon = 0;
    time.tm_mday = 5;
    time.tm_hour = 7;
    time.tm_min = 3;
    time.tm_sec = 9;
    EXPECT_EQ(defaultReportName(time), "informe-20260105-070309.pdf");
}

// The extension starts at the last dot of the file name, not at one in a directory nor at the
// name's first character: ".pdf" becomes ".pdf-1". Number 0 leaves the name unchanged.
TEST(OutputName, NumberGoesBeforeTheExtensionOfTheFileName) {
    struct Case {
        const char* name;
        unsigned number;
        const char* expected;
    };
    for (const Case& c : {Case{"informe.pdf", 0, "informe.pdf"}, Case{"informe.pdf", 1, "informe-1.pdf"},
                          Case{"informe.pdf", 12, "informe-12.pdf"}, Case{"informe", 2, "informe-2"},
                          Case{"a.b/informe", 1, "a.b/informe-1"}, Case{"dir/x.y.pdf", 3, "dir/x.y-3.pdf"},
                          Case{".pdf", 1, ".pdf-1"}, Case{"dir/.pdf", 1, "dir/.pdf-1"}}) {
        EXPECT_EQ(numberedName(c.name, c.number), c.expected) << c.name << " " << c.number;
    }
}

}  // namespace

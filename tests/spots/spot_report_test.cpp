// SPDX-License-Identifier: GPL-3.0-or-later
#include "spots/spot_report.h"

#include <gtest/gtest.h>

namespace telvaro {
namespace {

TEST(SpotReportTest, TheDecodeIsReadBackFromItsReport) {
    const Decode d{"DL1ABC", "JO61", "144118000", "Q65", "-23", "-21", "0.4", "QRZ"};
    const std::string report = spotReport("DL1XYZ", "JO62QM", d, "1.3.0");
    EXPECT_EQ(reportedDecode(report), d);
}

TEST(SpotReportTest, TextsThatAreNoReportGiveNoDecode) {
    for (const char* text :
         {"", "MAP65", "MAP65|DL1XYZ|JO62QM|144118000|DL1ABC|JO61|JT65|-23",
          "MAP65|DL1XYZ|JO62QM|144118000|DL1ABC|JO61|JT65|-23|-21|0.4|CQ|1.3.0|",
          "MAP64|DL1XYZ|JO62QM|144118000|DL1ABC|JO61|JT65|-23|-21|0.4|CQ|1.3.0"}) {
        EXPECT_FALSE(reportedDecode(text)) << text;
    }
}

} // namespace
} // namespace telvaro

// SPDX-License-Identifier: GPL-3.0-or-later
#include "spots/spot_report.h"

#include "decodes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace telvaro {
namespace {

TEST(SpotReportTest, TheDecodeIsReadBackFromItsReport) {
    const Decode d =
        test::callDecode("DL1ABC", "JO61", 144118000, Mode::Q65, -23, -21, "0.4", CallKind::QRZ);
    const std::string report = spotReport("DL1XYZ", "JO62QM", d, "1.3.0");
    // All but the message, which the report does not carry.
    Decode told = d;
    told.message.clear();
    EXPECT_EQ(reportedDecode(report), told);
}

TEST(SpotReportTest, TextsThatAreNoReportGiveNoDecode) {
    for (const char* text :
         {"", "MAP65", "MAP65|DL1XYZ|JO62QM|144118000|DL1ABC|JO61|JT65|-23",
          "MAP65|DL1XYZ|JO62QM|144118000|DL1ABC|JO61|JT65|-23|-21|0.4|CQ|1.3.0|",
          "MAP64|DL1XYZ|JO62QM|144118000|DL1ABC|JO61|JT65|-23|-21|0.4|CQ|1.3.0"}) {
        EXPECT_FALSE(reportedDecode(text)) << text;
    }
}

/** The fields joined as a report joins them. */
std::string joined(const std::vector<std::string>& fields) {
    std::string report = fields.front();
    for (std::size_t i = 1; i < fields.size(); ++i) {
        report += "|" + fields[i];
    }
    return report;
}

TEST(SpotReportTest, OnlyTheProgramsOwnFormIsAReport) {
    const std::vector<std::string> good = {"MAP65",  "DL1XYZ", "JO62QM", "144118000",
                                           "DL1ABC", "JO61",   "JT65",   "-21",
                                           "-23",    "0.4",    "CQ",     "1.3.0"};
    EXPECT_TRUE(isSpotReport(joined(good)));
    for (const char* made : {"MAP65|PA/DL1XYZ|JO62QM|1296080000|W5UN|EM13|Q65|7|0|-2.5|QRZ|1.3.0",
                             "MAP65|K1JT|FN20QI|50313000|VK7MO/P|QE37|JT65|-30|135|.4|CQ|12.0.7"}) {
        EXPECT_TRUE(isSpotReport(made)) << made;
    }
    // Each field of the good report in turn, as no run of the program makes it.
    const std::vector<std::vector<std::string>> wrong = {
        {"map65", "MAP64", ""},
        {"DL", "dl1xyz", "DL1 XYZ", "=1+1", ""},
        {"JO62", "jo62qm", "JO62QZ", ""},
        {"144118", "144.118000", "-144118000", "14411800x", ""},
        {"=HYPERLINK(\"http://x\")", "+1+1", "DLABC", "dl1abc", ""},
        {"JO6", "jo61", "JO61QM", "ZZ99", ""},
        {"FT8", "jt65", ""},
        {"-", "21dB", "+21", "1.0", ""},
        {"--23", "2 3", ""},
        {"0", "0.45", "-", "0.4.", ""},
        {"CQ DX", "cq", "RRR", ""},
        {"1.3", "1.3.0.1", "v1.3.0", "1..0", ""},
    };
    ASSERT_EQ(wrong.size(), good.size());
    for (std::size_t field = 0; field < good.size(); ++field) {
        for (const std::string& text : wrong[field]) {
            std::vector<std::string> fields = good;
            fields[field] = text;
            EXPECT_FALSE(isSpotReport(joined(fields))) << joined(fields);
        }
    }
    using namespace std::string_literals;
    const std::string report = joined(good);
    for (const std::string& text : {report + "\0"s, report + "\n" + report, report + "|",
                                    "GET / HTTP/1.0"s, ""s, report + " "}) {
        EXPECT_FALSE(isSpotReport(text)) << text;
    }
}

} // namespace
} // namespace telvaro

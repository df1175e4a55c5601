// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/telvaro.h"

#include "base/text.h"
#include "map65_lines.h"
#include "telvaro_harness.h"
#include "trace_lines.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace telvaro {
namespace {

using LineFormat = std::function<std::string(const test::Map65Decode&)>;

std::string logLine(const LineFormat& format, const char* message, int utc) {
    test::Map65Decode d;
    d.message = message;
    d.utc = utc;
    return format(d) + "\r\n";
}

/** A MAP65 3.1 log mixes JT65 and Q65 decodes; a station is one station in either mode. */
TEST(Map65Versions, StationCallingInJt65AndQ65IsOneStation) {
    const LineFormat jt65 = test::map65Line31;
    const LineFormat q65 = test::map65LineQ65;
    test::TelvaroHarness h;
    h.writeAutoStartConfig("DL1XYZ", "JO62QM");
    test::writeFile(h.logFile(), "");
    h.start();
    h.timers.advance(15000);

    test::appendFile(h.logFile(), logLine(jt65, "CQ W5LUA EM13", 1000) +
                                      logLine(q65, "CQ DL1ABC JO61", 1000) +
                                      logLine(q65, "QRZ K1JT FN20", 1000));
    h.timers.advance(15000 + 50000);
    // Minutes later, each of the first two calls in the other mode.
    h.timers.advance(5 * 60000);
    const std::string w5luaQ65 = logLine(q65, "CQ W5LUA EM13", 1006);
    const std::string dl1abcJt65 = logLine(jt65, "CQ DL1ABC JO61", 1006);
    test::appendFile(h.logFile(), w5luaQ65 + dl1abcJt65);
    h.timers.advance(15000 + 50000);
    const std::vector<std::string> raw = test::paneEntries(h.form().TBLog.text());
    ASSERT_GE(raw.size(), 2u);
    const auto suppressed = [](const std::string& line) {
        return std::string(trimSpaces(line.substr(0, line.size() - 2))) + " (T<15)";
    };
    EXPECT_EQ(std::vector<std::string>(raw.end() - 2, raw.end()),
              (std::vector<std::string>{suppressed(dl1abcJt65), suppressed(w5luaQ65)}));
    // More than 15 minutes after its first report, in Q65 this time.
    h.timers.advance(12 * 60000);
    test::appendFile(h.logFile(), logLine(q65, "CQ W5LUA EM13", 1019));
    h.timers.advance(15000 + 50000);

    // Within one look the newest line comes first.
    const std::vector<std::string> expected{
        "MAP65|DL1XYZ|JO62QM|144118000|K1JT|FN20|Q65|-21|-23|0.4|QRZ|1.3.0",
        "MAP65|DL1XYZ|JO62QM|144118000|DL1ABC|JO61|Q65|-21|-23|0.4|CQ|1.3.0",
        "MAP65|DL1XYZ|JO62QM|144118000|W5LUA|EM13|JT65|-21|-23|0.4|CQ|1.3.0",
        "MAP65|DL1XYZ|JO62QM|144118000|W5LUA|EM13|Q65|-21|-23|0.4|CQ|1.3.0"};
    EXPECT_EQ(h.sender.sent, expected);
    EXPECT_NE(h.form().TBSpots.text().find(" - K1JT QRZ on 144118000 in Q65 (SNR=-21, DF=-23)"),
              std::string::npos);
}

} // namespace
} // namespace telvaro

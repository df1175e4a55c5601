#include "app/telvaro.h"

#include "map65_lines.h"
#include "telvaro_harness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace telvaro {
namespace {

using LineFormat = std::function<std::string(const test::Map65Decode&)>;

/** The reports a monitoring run makes of the same decodes written in one MAP65 format. */
std::vector<std::string> reportsFrom(const LineFormat& format) {
    test::TelvaroHarness h;
    h.writeAutoStartConfig();
    test::writeFile(h.logFile(), "");
    h.start();
    h.timers.advance(15000);
    std::string lines;
    int utc = 800;
    for (const char* message :
         {"CQ DL1ABC JO61", "QRZ K1JT FN20", "DL1ABC K1JT FN20", "CQ DX W5LUA EM13",
          "CQ W5LUA EM13", "CQ OH2/DL1ABC KP20", "CQ DL1ABC JO61"}) {
        test::Map65Decode d;
        d.message = message;
        d.utc = utc++;
        d.snr = -20 - utc % 7;
        lines += format(d) + "\r\n";
    }
    test::appendFile(h.logFile(), lines);
    h.timers.advance(15000 + 50000);
    return h.sender.sent;
}

TEST(Map65Versions, EveryFormatGivesTheSameReports) {
    const auto version30 = reportsFrom(test::map65Line30);
    EXPECT_EQ(version30.size(), 4u); // DL1ABC once, K1JT, W5LUA, OH2/DL1ABC
    EXPECT_EQ(reportsFrom(test::map65Line31), version30);
    EXPECT_EQ(reportsFrom(test::map65Line26), version30);
}

TEST(Map65Versions, Q65LinesAreNeverReported) {
    EXPECT_TRUE(reportsFrom(test::map65LineQ65).empty());
}

} // namespace
} // namespace telvaro

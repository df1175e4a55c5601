// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/telvaro.h"

#include "map65_lines.h"
#include "telvaro_harness.h"
#include "times.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace telvaro {
namespace {

using test::utc;

std::string sizeOf(const std::string& path) {
    return std::to_string(std::filesystem::file_size(path)) + " bytes";
}

/**
 * The whole program on virtual time, an hour ahead of UTC, with a real log:
 * what the status line says after each thing the operator would watch for.
 */
class StatusLineFlowTest : public testing::Test {
protected:
    StatusLineFlowTest() {
        h.clock.setUtcOffsetMinutes(60); // 10:00 local is 09:00 UTC
        h.writeConfig("[OPTIONS]\nTrace=0\nMyStationId=DL1XYZ\nMyLocator=JO62QM\nRxLog=" +
                      h.logFile() + "\n");
        test::writeFile(h.logFile(), test::map65LogLine("CQ OLD1 JO61"));
        test::setModified(h.logFile(), utc(2026, 3, 3, 8, 59, 50, 0));
        h.start();
    }

    /** The state and the details, the Moon's apart. */
    std::vector<std::string> texts() {
        const StatusLine status = h.app().statusLine();
        std::vector<std::string> all{status.state.text};
        for (const StatusField& field : status.details) {
            if (field.name != "moon") {
                all.push_back(field.text);
            }
        }
        return all;
    }
    Severity severity(const std::string& name) {
        const StatusLine status = h.app().statusLine();
        if (status.state.name == name) {
            return status.state.severity;
        }
        for (const StatusField& field : status.details) {
            if (field.name == name) {
                return field.severity;
            }
        }
        ADD_FAILURE() << "no field " << name;
        return Severity::Normal;
    }
    void append(const std::string& text, UtcTime modified) {
        test::appendFile(h.logFile(), text);
        test::setModified(h.logFile(), modified);
    }
    void press() { h.form().CStart.userClick(); }

    test::TelvaroHarness h;
};

TEST_F(StatusLineFlowTest, FollowsLooksReportsSendsAndStops) {
    using V = std::vector<std::string>;
    const std::string idle = "Reports: 0 made, 0 sent, 0 waiting";
    EXPECT_EQ(texts(), (V{"Stopped", "Receive log: not looked at yet", "No look yet", idle,
                          "No send yet; reports go to spots.example.org"}));
    // Last, the Moon at JO62QM: the full Moon of 3 March, set at 09:00 UTC, in the north-west.
    const StatusLine line = h.app().statusLine();
    ASSERT_EQ(line.details.size(), 5u);
    EXPECT_EQ(line.details.back(),
              (StatusField{"moon", "Moon: azimuth 323.4, elevation -24.9, below the horizon"}));

    press();
    h.timers.advance(5000);
    EXPECT_EQ(texts(), (V{"Monitoring", "Receive log: not looked at yet", "First look in 10 s",
                          idle, "No send yet; reports go to spots.example.org"}));
    EXPECT_EQ(severity("state"), Severity::Ok);

    h.timers.advance(10000); // 09:00:15, the first look
    const std::string found = "Receive log found: " + sizeOf(h.logFile());
    EXPECT_EQ(texts(), (V{"Monitoring", found + ", last grew 08:59:50 UTC",
                          "Last look 09:00:15 UTC: no new lines, next in 15 s", idle,
                          "No send yet; reports go to spots.example.org"}));

    append(test::map65LogLine("CQ DL1ABC JO61", 900) + test::map65LogLine("DL1ABC K1JT FN20", 900),
           utc(2026, 3, 3, 9, 0, 20, 0));
    h.timers.advance(15000); // 09:00:30; the report goes 26 s later
    EXPECT_EQ(texts()[1], "Receive log found: " + sizeOf(h.logFile()) + ", last grew 09:00:20 UTC");
    EXPECT_EQ(texts()[2], "Last look 09:00:30 UTC: 2 new lines, next in 15 s");
    EXPECT_EQ(texts()[3], "Reports: 1 made, 0 sent, 1 waiting");
    EXPECT_EQ(texts()[4], "Next send to spots.example.org in 26 s");

    h.timers.advance(26000); // a look at 09:00:45, the send at 09:00:56
    EXPECT_EQ(texts()[2], "Last look 09:00:45 UTC: no new lines, next in 4 s");
    EXPECT_EQ(texts()[3], "Reports: 1 made, 1 sent, 0 waiting");
    EXPECT_EQ(texts()[4], "Last send to spots.example.org 09:00:56 UTC: sent");
    ASSERT_EQ(h.sender.sent.size(), 1u);

    h.sender.failSend = true;
    append(test::map65LogLine("CQ W5UN EM13", 900), utc(2026, 3, 3, 9, 0, 58, 0));
    h.timers.advance(30000); // made at 09:01:00, failed at 09:01:26 and kept for the next batch
    EXPECT_EQ(texts()[3], "Reports: 2 made, 1 sent, 1 waiting (failed, retrying)");
    EXPECT_EQ(texts()[4],
              "Send failed: No route to host (to spots.example.org, 09:01:26 UTC), next in 26 s");
    EXPECT_EQ(severity("send"), Severity::Warning);
    EXPECT_EQ(texts()[0], "Monitoring - spots not leaving");
    EXPECT_EQ(severity("state"), Severity::Warning);

    h.timers.advance(15000); // a look with nothing new is no success of a send
    EXPECT_EQ(severity("send"), Severity::Warning);

    h.sender.failSend = false;
    append(test::map65LogLine("QRZ K1JT FN20", 901), utc(2026, 3, 3, 9, 1, 40, 0));
    h.timers.advance(30000); // made at 09:01:45, sent with the kept one at 09:01:52
    EXPECT_EQ(texts()[3], "Reports: 3 made, 3 sent, 0 waiting");
    EXPECT_EQ(texts()[4], "Last send to spots.example.org 09:01:52 UTC: sent");
    EXPECT_EQ(severity("send"), Severity::Normal);
    EXPECT_EQ(texts()[0], "Monitoring");
    EXPECT_EQ(severity("state"), Severity::Ok);

    std::filesystem::remove(h.logFile());
    std::filesystem::create_directory(h.logFile());
    h.timers.advance(4000); // the look at 09:02:15 finds a folder in the log's place
    EXPECT_EQ(texts(), (V{"Stopped by an error: not a regular file",
                          "Receive log not readable: not a regular file",
                          "Last look 09:02:15 UTC: could not read the log",
                          "Reports: 3 made, 3 sent, 0 waiting",
                          "Last send to spots.example.org 09:01:52 UTC: sent"}));
    EXPECT_EQ(severity("state"), Severity::Error);
    EXPECT_EQ(severity("log"), Severity::Warning);
    EXPECT_EQ(h.form().CStart.caption(), "&Start monitoring");

    std::filesystem::remove(h.logFile());
    test::writeFile(h.logFile(), test::map65LogLine("CQ OLD1 JO61"));
    test::setModified(h.logFile(), utc(2026, 3, 3, 9, 3, 0, 0));
    h.timers.advance(60000);
    press(); // 09:03:15
    EXPECT_EQ(texts()[0], "Monitoring");
    EXPECT_EQ(severity("log"), Severity::Warning);
    EXPECT_EQ(texts()[2], "Last look 09:02:15 UTC: could not read the log, next in 15 s");

    h.timers.advance(15000);
    EXPECT_EQ(texts()[1], "Receive log found: " + sizeOf(h.logFile()) + ", last grew 09:03:00 UTC");
    EXPECT_EQ(severity("log"), Severity::Normal);

    std::filesystem::remove(h.logFile()); // gone for a while: monitoring goes on
    h.timers.advance(15000);
    EXPECT_EQ(texts()[0], "Monitoring - log missing");
    EXPECT_EQ(severity("state"), Severity::Warning);
    test::writeFile(h.logFile(), test::map65LogLine("CQ OLD1 JO61"));
    h.timers.advance(15000);
    EXPECT_EQ(texts()[0], "Monitoring");
    EXPECT_EQ(severity("state"), Severity::Ok);

    press();
    EXPECT_EQ(texts()[0], "Stopped");
    EXPECT_EQ(severity("state"), Severity::Normal);
    EXPECT_EQ(texts()[2].find("next"), std::string::npos) << texts()[2];
}

} // namespace
} // namespace telvaro

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/telvaro.h"

#include "base/text.h"
#include "map65_lines.h"
#include "telvaro_harness.h"
#include "trace_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace telvaro {
namespace {

using test::appendFile;
using test::paneEntries;
using test::traceTexts;

class MonitoringTest : public testing::Test {
protected:
    MonitoringTest() {
        h.writeConfig("[OPTIONS]\nTrace=1\nMyStationId=DL1XYZ\nMyLocator=JO62QM\nRxLog=" +
                      h.logFile() + "\n");
        test::writeFile(h.logFile(), "old line\r\n");
        h.start();
    }

    void press() { h.form().CStart.userClick(); }
    std::vector<std::string> trace() { return traceTexts(h.traceFile()); }

    test::TelvaroHarness h;
};

TEST_F(MonitoringTest, StartStopStartKeepsTheRegister) {
    press();
    h.timers.advance(15000); // first look: marker only
    appendFile(h.logFile(), test::map65LogLine("CQ DL1ABC JO61"));
    h.timers.advance(15000);
    EXPECT_EQ(h.app().spotRegister().findCallsign("DL1ABC"), 0);
    press();
    EXPECT_FALSE(h.form().Timer1.enabled());
    EXPECT_TRUE(h.form().TBCallsign.enabled());
    appendFile(h.logFile(), test::map65LogLine("CQ DL1ABC JO61", 1000)); // heard while stopped
    press();
    h.timers.advance(15000);
    EXPECT_EQ(paneEntries(h.form().TBLog.text()).back(),
              "144.118  -23  0.4  45 -21 1000  CQ DL1ABC JO61          *   A (T<15)");
    EXPECT_EQ(paneEntries(h.form().TBSpots.text()).size(), 3u); // notice, spot, notice

    std::vector<std::string> control;
    for (const std::string& line : trace()) {
        if (line.rfind("Start", 0) == 0 || line.rfind("Stop", 0) == 0 ||
            line == "Monitoring started") {
            control.push_back(line);
        }
    }
    const std::string startLine =
        "Start monitoring. Callsign=DL1XYZ Locator=JO62QM RxLog=" + h.logFile();
    EXPECT_EQ(control, (std::vector<std::string>{startLine, "Monitoring started", "Stop monitoring",
                                                 startLine, "Monitoring started"}));
    EXPECT_EQ(paneEntries(h.form().TBSpots.text())[0],
              "Please notice that Telvaro only sends spots for CQ and QRZ messages.");
    EXPECT_EQ(paneEntries(h.form().TBSpots.text())[2],
              "Please notice that Telvaro only sends spots for CQ and QRZ messages.");
}

TEST_F(MonitoringTest, ControlBytesOfTheLogsPathAreTracedAsEscapes) {
    const std::string path = h.dir.file("map65\x1b[2J\trx.log");
    h.form().TBRxLog.setText(path);
    press();
    h.timers.advance(15000);
    const std::string escaped = h.dir.file("map65\\x1b[2J\\x09rx.log");
    const std::vector<std::string> lines = trace();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "Start monitoring. Callsign=DL1XYZ Locator=JO62QM RxLog=" + escaped),
              lines.end());
    // Nothing of the path reaches the file raw, in any line.
    const std::string file = test::readFile(h.traceFile());
    EXPECT_EQ(file.find('\x1b'), std::string::npos);
    EXPECT_EQ(file.find('\t'), std::string::npos);
    EXPECT_NE(file.find(escaped), file.rfind(escaped)); // the start line and the log's error
}

TEST_F(MonitoringTest, FirstLookComesOneIntervalAfterStart) {
    press();
    h.timers.advance(14999);
    EXPECT_FALSE(h.app().activity().looks().last);
    h.timers.advance(1);
    EXPECT_EQ(h.keptLine(), "old line");
}

TEST_F(MonitoringTest, RefusedStartChangesNothing) {
    struct Case {
        std::string callsign;
        std::string locator;
        const char* message;
    };
    for (const Case& c :
         {Case{"DL", "JO62QM", "You must enter a valid callsign"},
          Case{"DL1XYZ", "JO62",
               "You must enter a valid locator/grid square, 6 characters long (JM19HN, EM23LA...)"},
          Case{"DL1XYZ", "jo62qm",
               "You must enter a valid locator/grid square, 6 characters long (JM19HN, EM23LA...)"},
          Case{"   ", "?", "You must enter a valid callsign"},
          Case{"DL1|X Ã", "JO62QM", "You must enter a valid callsign"},
          Case{"DL1 XY", "JO62QM", "You must enter a valid callsign"},
          Case{"dl1xyz", "JO62QM", "You must enter a valid callsign"},
          Case{"DLXYZ", "JO62QM", "You must enter a valid callsign"},
          Case{"?", "JO62QM", "You must enter a valid callsign"}}) {
        h.dialogs.messages.clear();
        h.form().TBCallsign.setText(c.callsign);
        h.form().TBLocator.setText(c.locator);
        const std::string traceBefore = test::readFile(h.traceFile());
        press();
        EXPECT_EQ(h.dialogs.messages, std::vector<std::string>{c.message}) << c.callsign;
        EXPECT_EQ(h.form().CStart.caption(), "&Start monitoring");
        EXPECT_TRUE(h.form().TBCallsign.enabled());
        EXPECT_TRUE(h.form().TBLocator.enabled());
        EXPECT_FALSE(h.form().Timer1.enabled());
        EXPECT_EQ(h.form().TBSpots.text(), "");
        EXPECT_EQ(test::readFile(h.traceFile()), traceBefore);
    }
}

TEST_F(MonitoringTest, ACallsignStartsFromThreeCharacters) {
    for (const auto& [callsign, starts] : {std::pair{"K1", false}, std::pair{"K1J", true},
                                           std::pair{"4X", false}, std::pair{"4X1", true}}) {
        h.dialogs.messages.clear();
        h.form().TBCallsign.setText(callsign);
        press();
        EXPECT_EQ(h.form().Timer1.enabled(), starts) << callsign;
        EXPECT_EQ(h.dialogs.messages,
                  starts ? std::vector<std::string>{}
                         : std::vector<std::string>{"You must enter a valid callsign"})
            << callsign;
        if (starts) {
            press(); // Stop, for the next
        }
    }
}

TEST_F(MonitoringTest, UnreadableLogSwitchesMonitoringOffUntilTheNextPress) {
    std::filesystem::remove(h.logFile());
    std::filesystem::create_directory(h.logFile());
    press();
    h.timers.advance(15000);
    const std::string error = "Error-1(not a regular file) processing MAP65 log - " + h.logFile();
    EXPECT_EQ(paneEntries(h.form().TBLog.text()), std::vector<std::string>{error});
    const auto lines = trace();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "Timer1: " + error);
    EXPECT_EQ(lines.back(), "Stop monitoring");
    EXPECT_EQ(h.form().CStart.caption(), "&Start monitoring");
    EXPECT_TRUE(h.form().TBCallsign.enabled());
    EXPECT_TRUE(h.form().TBLocator.enabled());
    EXPECT_FALSE(h.form().Timer1.enabled());
    EXPECT_EQ(h.timers.advance(60000), 0);

    std::filesystem::remove(h.logFile());
    test::writeFile(h.logFile(), "back again\r\n");
    press(); // one press starts it again, with its checks
    EXPECT_EQ(h.form().CStart.caption(), "&Stop monitoring");
    h.timers.advance(15000);
    EXPECT_EQ(h.keptLine(), "back again");
    EXPECT_TRUE(h.form().Timer1.enabled());
}

TEST_F(MonitoringTest, StopLeavesQueuedReportsToBeSent) {
    press();
    h.timers.advance(15000);
    appendFile(h.logFile(), test::map65LogLine("CQ DL1ABC JO61"));
    h.random.values = {0.98}; // 50 s
    h.timers.advance(15000);
    ASSERT_EQ(h.app().activity().reports().waiting, 1u);
    press();
    h.timers.advance(50000);
    EXPECT_EQ(h.sender.sent.size(), 1u);
    EXPECT_TRUE(h.form().TimerSpots.enabled());
}

TEST_F(MonitoringTest, TheButtonsWordingDecidesNothing) {
    // A caption in another language, or worded anew, starts what does not
    // run and stops what does.
    h.form().CStart.setCaption("&Beobachten");
    press();
    EXPECT_TRUE(h.form().Timer1.enabled());
    EXPECT_EQ(trace().back(), "Monitoring started");
    EXPECT_EQ(h.form().CStart.caption(), "&Stop monitoring");
    h.form().CStart.setCaption("&Start monitoring");
    press();
    EXPECT_FALSE(h.form().Timer1.enabled());
    EXPECT_EQ(trace().back(), "Stop monitoring");
}

TEST_F(MonitoringTest, AutoStartBoxOnlyStoresTheChoice) {
    press();
    h.form().CBAutoMon.userClick();
    EXPECT_EQ(h.stored(Setting::MonitorOnStartup), "1");
    h.form().CBAutoMon.userClick();
    EXPECT_EQ(h.stored(Setting::MonitorOnStartup), "0");
    EXPECT_TRUE(h.form().Timer1.enabled());
    EXPECT_EQ(h.form().CStart.caption(), "&Stop monitoring");
}

#ifdef _WIN32
TEST(WindowsLogPath, LogChosenInSmallLettersIsReadThroughItsCapitals) {
    test::TelvaroHarness h;
    h.writeConfig("[OPTIONS]\nMyStationId=DL1XYZ\nMyLocator=JO62QM\n");
    test::writeFile(h.logFile(), "old line\r\n");
    h.start(kNativePathLetterCase);
    h.dialogs.chosenFile = h.logFile();
    h.form().CBFicWsjtX.userClick();
    const std::string capitals = toUpperAscii(h.logFile());
    ASSERT_NE(capitals, h.logFile());
    EXPECT_EQ(h.form().TBRxLog.text(), capitals);
    EXPECT_EQ(h.stored(Setting::RxLog), capitals);

    h.form().CStart.userClick();
    h.timers.advance(15000);
    appendFile(h.logFile(), test::map65LogLine("CQ DL1ABC JO61"));
    h.timers.advance(15000);
    EXPECT_EQ(h.app().spotRegister().findCallsign("DL1ABC"), 0);
    EXPECT_TRUE(h.form().Timer1.enabled());
}
#endif

} // namespace
} // namespace telvaro

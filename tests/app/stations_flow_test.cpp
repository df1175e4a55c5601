// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/telvaro.h"

#include "map65_lines.h"
#include "telvaro_harness.h"
#include "times.h"

#include "register_calls.h"
#include <gmock/gmock.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace telvaro {
namespace {

using test::utc;

using State = Stations::ReportState;
using test::map65LogLine;

/**
 * The whole program on virtual time with a real log: the stations follow
 * what the register decided and what became of each report.
 */
class StationsFlowTest : public testing::Test {
protected:
    void startMonitoring() {
        h.writeAutoStartConfig();
        test::writeFile(h.logFile(), map65LogLine("CQ OLD1 JO61", 950));
        h.start();
        h.timers.advance(15000); // 10:00:15: the first look only notes the log's end
    }
    const Stations::Station& station(const std::string& callsign) {
        static const Stations::Station none;
        const auto index = h.app().stations().find(callsign);
        EXPECT_TRUE(index) << callsign;
        return index ? h.app().stations().stations()[*index] : none;
    }

    test::TelvaroHarness h;
};

TEST_F(StationsFlowTest, FollowsEachStationFromItsDecodeToItsReportsFate) {
    startMonitoring();
    EXPECT_TRUE(h.app().stations().stations().empty()) << "the first look reports nothing";

    test::appendFile(h.logFile(), map65LogLine("CQ DL1ABC JO61", 1000, -23) +
                                      map65LogLine("QRZ K1JT FN20", 1000, -19) +
                                      map65LogLine("DL1ABC K1JT FN20", 1000));
    h.random.values = {0.5}; // sent 26 s after the look at 10:00:30
    h.timers.advance(15000);
    ASSERT_EQ(h.app().stations().stations().size(), 2u) << "only callers are stations";
    EXPECT_EQ(station("DL1ABC").report, State::Waiting);
    EXPECT_EQ(station("DL1ABC").lastSnr, -23);
    EXPECT_EQ(station("DL1ABC").lastHeard, (utc(2026, 3, 3, 10, 0, 0, 0)));
    EXPECT_EQ(station("K1JT").frequencyHz, 144118000);
    // From the operator's JO62QM.
    ASSERT_TRUE(station("K1JT").path);
    EXPECT_NEAR(station("K1JT").path->km, 6400, 100);

    h.timers.advance(26000);
    ASSERT_EQ(h.sender.sent.size(), 2u);
    EXPECT_EQ(station("DL1ABC").report, State::Sent);
    EXPECT_EQ(station("DL1ABC").sentAt, (utc(2026, 3, 3, 10, 0, 56, 0)));
    EXPECT_EQ(station("K1JT").reportsSent, 1u);

    // The network refuses K1JT's report: it waits again.
    const auto k1jt = std::find_if(h.sender.sent.begin(), h.sender.sent.end(),
                                   [](const std::string& r) { return r.find("|K1JT|") != r.npos; });
    ASSERT_NE(k1jt, h.sender.sent.end());
    h.sender.refuse(*k1jt);
    EXPECT_EQ(station("K1JT").report, State::Failed);
    EXPECT_EQ(station("K1JT").reportsSent, 0u);
    EXPECT_EQ(station("DL1ABC").report, State::Sent);

    // A repeat within 15 minutes is no report; K1JT's refused one still waits.
    test::appendFile(h.logFile(), map65LogLine("CQ DL1ABC JO61", 1001, -20) +
                                      map65LogLine("QRZ K1JT FN20", 1001));
    h.timers.advance(4000); // the look at 10:01:00
    EXPECT_EQ(station("DL1ABC").report, State::Suppressed);
    EXPECT_EQ(station("K1JT").report, State::Failed);
    EXPECT_EQ(station("DL1ABC").decodes, 2u);
    EXPECT_EQ(station("DL1ABC").bestSnr, -20);
    EXPECT_EQ(station("DL1ABC").reportsSent, 1u);

    // Sends fail until K1JT's decode is too old to report.
    h.sender.failSend = true;
    test::appendFile(h.logFile(), map65LogLine("CQ W5UN EM13", 1001));
    h.timers.advance(60000);
    EXPECT_EQ(station("W5UN").report, State::Failed);
    EXPECT_EQ(station("K1JT").report, State::Failed);
    h.timers.advance(5 * 60000);
    EXPECT_EQ(station("W5UN").report, State::Dropped);
    EXPECT_EQ(station("K1JT").report, State::Dropped);
    EXPECT_EQ(station("K1JT").reportsSent, 0u);
}

TEST_F(StationsFlowTest, AStartAfterACrashBringsBackTheStationsOfTheStateFile) {
    startMonitoring();
    test::appendFile(h.logFile(), map65LogLine("CQ DL1ABC JO61", 1000));
    h.random.values = {0.0};
    h.timers.advance(16000); // reported at 10:00:30, sent a second later
    // K1JT, and the operator's own call coming back off the Moon.
    test::appendFile(h.logFile(), map65LogLine("QRZ K1JT FN20", 1000, -17) +
                                      map65LogLine("CQ DL1XYZ JO62", 1000, -25));
    h.random.values = {0.5};
    h.timers.advance(14000); // K1JT waits
    h.kill();

    h.clock.advance(60000);
    h.start();
    EXPECT_FALSE(std::filesystem::exists(h.stateFile() + ".bad"));
    const Stations& stations = h.app().stations();
    ASSERT_EQ(stations.stations().size(), 3u);
    EXPECT_EQ(station("DL1XYZ").report, State::Own);
    EXPECT_EQ(station("DL1XYZ").lastSnr, -25);
    EXPECT_EQ(station("K1JT").report, State::Waiting);
    EXPECT_EQ(station("K1JT").locator, "FN20");
    EXPECT_EQ(station("K1JT").lastSnr, -17);
    EXPECT_EQ(station("K1JT").decodes, 1u);
    ASSERT_TRUE(station("K1JT").path) << "the own locator is known before the state comes back";
    EXPECT_EQ(station("DL1ABC").report, State::Sent);
    EXPECT_EQ(station("DL1ABC").sentAt, (utc(2026, 3, 3, 10, 0, 31, 0)));
    EXPECT_EQ(station("DL1ABC").lastHeard, (utc(2026, 3, 3, 10, 0, 0, 0)));
    EXPECT_EQ(station("DL1ABC").modes, std::vector<std::string>{"JT65"});

    h.timers.advance(60000);
    EXPECT_EQ(station("K1JT").report, State::Sent);
    EXPECT_EQ(station("K1JT").reportsSent, 1u);
}

TEST_F(StationsFlowTest, AStateOfTheOlderVersionBringsBackTheRegistersStations) {
    // The file a Telvaro before the heard stations wrote: the register and the queue only.
    h.writeAutoStartConfig();
    test::writeFile(h.logFile(), map65LogLine("CQ OLD1 JO61", 950));
    test::writeFile(h.stateFile(),
                    "Telvaro state 1\nwritten 2026-03-03T09:59:00.000Z\n"
                    "station DL1ABC 2026-03-03T09:55:30.000Z\n"
                    "report 2026-03-03T09:50:00.000Z "
                    "MAP65|DL1XYZ|JO62QM|144118000|W5UN|EM13|JT65|-25|-23|0.4|CQ|1.3.0\n"
                    "report 2026-03-03T09:58:00.000Z "
                    "MAP65|DL1XYZ|JO62QM|144118000|K1JT|FN20|JT65|-19|-23|0.4|QRZ|1.3.0\n"
                    "end\n");
    h.start();
    ASSERT_EQ(h.app().stations().stations().size(), 3u);
    // Too old to go: given up, but heard all the same.
    EXPECT_EQ(station("W5UN").report, State::Dropped);
    EXPECT_EQ(station("W5UN").locator, "EM13");
    EXPECT_EQ(station("DL1ABC").report, State::Earlier);
    EXPECT_EQ(station("DL1ABC").lastHeard, (utc(2026, 3, 3, 9, 55, 30, 0)));
    EXPECT_EQ(station("K1JT").report, State::Waiting);
    EXPECT_EQ(station("K1JT").lastSnr, -19);
    EXPECT_EQ(test::registeredCalls(h.app().spotRegister()), std::vector<std::string>{"DL1ABC"});

    // Written again, the file keeps them as heard stations of this version.
    h.timers.advance(60000);
    const auto saved = h.app().stateKeeper().file().read().state;
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->heard.size(), 3u);
    EXPECT_EQ(saved->heard[0].callsign, "W5UN");
    EXPECT_EQ(saved->heard[0].report, State::Dropped);
    EXPECT_EQ(saved->heard[1].callsign, "K1JT");
    EXPECT_EQ(saved->heard[1].report, State::Sent);
    EXPECT_EQ(saved->heard[2].report, State::Earlier);
    const std::string file = test::readFile(h.stateFile());
    EXPECT_EQ(file.substr(0, 16), "Telvaro state 2\n");
    EXPECT_NE(file.find("\nheard DL1ABC - 0 - - - 0 2026-03-03T09:55:30.000Z "
                        "2026-03-03T09:55:30.000Z earlier - 0\n"),
              std::string::npos)
        << file;
}

TEST_F(StationsFlowTest, TheStateKeepsTheStationsOfTheLastDayOnly) {
    startMonitoring();
    test::appendFile(h.logFile(),
                     map65LogLine("CQ W5UN EM13", 1000) + map65LogLine("CQ DL1ABC JO61", 1000));
    h.random.values = {0.0};
    h.timers.advance(16000);
    h.clock.advance(23 * 3600 * 1000); // 09:00:31 the next morning
    test::appendFile(h.logFile(), map65LogLine("CQ W5UN EM13", 900));
    h.timers.advance(15000);
    const auto kept = [this] {
        std::vector<std::string> calls;
        const auto saved = h.app().stateKeeper().file().read().state;
        EXPECT_TRUE(saved);
        for (const auto& heard : saved ? saved->heard : std::vector<Stations::Station>{}) {
            calls.push_back(heard.callsign);
        }
        return calls;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(kept(), (V{"DL1ABC", "W5UN"}));
    // DL1ABC was last heard more than a day ago; W5UN first heard then, last an hour ago.
    h.clock.advance(3600 * 1000);
    test::appendFile(h.logFile(), map65LogLine("CQ SM5BSZ JO89", 1000));
    h.timers.advance(15000);
    EXPECT_EQ(kept(), (V{"W5UN", "SM5BSZ"}));
    EXPECT_EQ(h.app().stations().stations().size(), 3u) << "the table keeps what this run heard";
}

TEST_F(StationsFlowTest, AStateWhoseHeardStationIsNoCallsignIsSetAside) {
    h.writeAutoStartConfig();
    test::writeFile(h.logFile(), map65LogLine("CQ OLD1 JO61", 950));
    const std::string heard = "heard DL1ABC JO61 144118000 JT65 -23 -21 2 "
                              "2026-03-03T09:57:00.000Z 2026-03-03T09:58:00.000Z sent "
                              "2026-03-03T09:57:40.000Z 1\n";
    struct Case {
        const char* name;
        std::string from;
        std::string to;
    };
    const Case cases[] = {
        {"no digit in the callsign", "heard DL1ABC", "heard DLABC"},
        {"lower case callsign", "heard DL1ABC", "heard dl1abc"},
        {"locator of five characters", " JO61 ", " JO61A "},
        {"locator off the grid", " JO61 ", " ZZ99 "},
        {"locator in lower case", " JO61 ", " jo61 "},
    };
    for (const Case& c : cases) {
        std::string line = heard;
        line.replace(line.find(c.from), c.from.size(), c.to);
        test::writeFile(h.stateFile(),
                        "Telvaro state 2\nwritten 2026-03-03T09:59:00.000Z\n" + line + "end\n");
        h.start();
        EXPECT_TRUE(h.app().stations().stations().empty()) << c.name;
        EXPECT_TRUE(std::filesystem::exists(h.stateFile() + ".bad")) << c.name;
        h.kill();
        std::filesystem::remove(h.stateFile() + ".bad");
    }
}

TEST_F(StationsFlowTest, AReportLeftTooLongBeforeTheRestartShowsAsDropped) {
    startMonitoring();
    test::appendFile(h.logFile(), map65LogLine("CQ K1JT FN20", 1000));
    h.random.values = {0.9};
    h.timers.advance(15000);
    h.kill();

    h.clock.advance(10 * 60000);
    h.start();
    EXPECT_EQ(station("K1JT").report, State::Dropped);
    EXPECT_EQ(station("K1JT").locator, "FN20");
}

} // namespace
} // namespace telvaro

namespace telvaro {
namespace {

TEST(MoonHorizonSetting, IsReadAtStartAndKeptWhenSet) {
    struct Case {
        const char* stored;
        double horizon;
    };
    const Case cases[] = {{"", 0},     {"7.5", 7.5}, {" 12 ", 12}, {"-2", -2},
                          {"high", 0}, {"90", 0},    {"-45", 0}};
    for (const Case& c : cases) {
        test::TelvaroHarness h;
        h.writeConfig(std::string("[OPTIONS]\nMyLocator=JO62QM\n") +
                      (*c.stored ? std::string("MoonHorizon=") + c.stored + "\n" : ""));
        h.start();
        EXPECT_EQ(h.app().moon().ownHorizon(), c.horizon) << c.stored;
    }
    test::TelvaroHarness h;
    h.writeConfig("[OPTIONS]\nMyLocator=JO62QM\n");
    h.start();
    h.app().setMoonHorizon(4.5);
    EXPECT_EQ(h.stored(Setting::MoonHorizon), "4.5");
    EXPECT_THAT(h.app().statusLine().details.back().text,
                testing::EndsWith("below your horizon of 4.5"));
    h.kill();
    h.start();
    EXPECT_EQ(h.app().moon().ownHorizon(), 4.5);
}

} // namespace
} // namespace telvaro

// SPDX-License-Identifier: GPL-3.0-or-later
#include "status/status_line.h"

#include "fake_clock.h"
#include "status/activity.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace telvaro {

void PrintTo(const StatusField& field, std::ostream* os) {
    *os << field.name << ": \"" << field.text << "\" (severity " << static_cast<int>(field.severity)
        << ")";
}

namespace {

using test::local;
using test::utc;

using test::FakeClock;

/** Things happen at 21:30 UTC, 22:30 on the operator's clock, and the line is read later. */
struct Case {
    const char* name;
    std::function<void(Activity&, FakeClock&)> arrange;
    std::vector<StatusField> expected; // state, log, look, reports, send
};

const StatusField kStopped{"state", "Stopped"};
const StatusField kMonitoring{"state", "Monitoring", Severity::Ok};
const StatusField kNotLeaving{"state", "Monitoring - spots not leaving", Severity::Warning};
const StatusField kNotLookedAt{"log", "Receive log: not looked at yet"};
const StatusField kNoLook{"look", "No look yet"};
const StatusField kNoReports{"reports", "Reports: 0 made, 0 sent, 0 waiting"};
const StatusField kNoSend{"send", "No send yet; reports go to spots.example.org"};

const UtcTime kGrew = utc(2026, 3, 3, 21, 29, 58, 0);

std::vector<Case> cases() {
    return {
        {"nothing has happened",
         [](Activity&, FakeClock&) {},
         {kStopped, kNotLookedAt, kNoLook, kNoReports, kNoSend}},
        {"started, the first look counts down",
         [](Activity& a, FakeClock& clock) {
             a.monitoringStarted();
             a.nextLookIn(15000);
             clock.advance(4200);
         },
         {kMonitoring, kNotLookedAt, {"look", "First look in 11 s"}, kNoReports, kNoSend}},
        {"a look that took three lines",
         [](Activity& a, FakeClock& clock) {
             a.monitoringStarted();
             a.logRead(123456, kGrew, 3);
             a.nextLookIn(15000);
             clock.advance(5000);
         },
         {kMonitoring,
          {"log", "Receive log found: 123.5 kB, last grew 21:29:58 UTC"},
          {"look", "Last look 21:30:00 UTC: 3 new lines, next in 10 s"},
          kNoReports,
          kNoSend}},
        {"a look that took one line of a log last written yesterday",
         [](Activity& a, FakeClock&) { a.logRead(1, utc(2026, 3, 2, 23, 59, 59, 0), 1); },
         {kStopped,
          {"log", "Receive log found: 1 byte, last grew 2026-03-02 23:59:59 UTC"},
          {"look", "Last look 21:30:00 UTC: 1 new line"},
          kNoReports,
          kNoSend}},
        {"a log last written on this day a year ago",
         [](Activity& a, FakeClock&) { a.logRead(1, utc(2025, 3, 3, 21, 29, 58, 0), 1); },
         {kStopped,
          {"log", "Receive log found: 1 byte, last grew 2025-03-03 21:29:58 UTC"},
          {"look", "Last look 21:30:00 UTC: 1 new line"},
          kNoReports,
          kNoSend}},
        {"a report made, waiting for its send",
         [](Activity& a, FakeClock& clock) {
             a.reportMade({1, 0});
             a.nextSendIn(34000);
             clock.advance(500);
         },
         {kStopped,
          kNotLookedAt,
          kNoLook,
          {"reports", "Reports: 1 made, 0 sent, 1 waiting"},
          {"send", "Next send to spots.example.org in 34 s"}}},
        {"a batch sent; the dispatch timer runs on with nothing to send",
         [](Activity& a, FakeClock& clock) {
             a.reportMade({1, 0});
             a.reportMade({2, 0});
             a.nextSendIn(12000);
             clock.advance(12000);
             a.reportSent({1, 0});
             a.reportSent({0, 0});
             a.nextSendIn(12000);
         },
         {kStopped,
          kNotLookedAt,
          kNoLook,
          {"reports", "Reports: 2 made, 2 sent, 0 waiting"},
          {"send", "Last send to spots.example.org 21:30:12 UTC: sent"}}},
        {"a send failing, with another report waiting",
         [](Activity& a, FakeClock& clock) {
             a.monitoringStarted();
             a.reportMade({1, 0});
             clock.advance(7000);
             a.reportFailed("No route to host", {1, 1});
             a.reportMade({2, 1});
             a.nextSendIn(20000);
             clock.advance(1);
         },
         {kNotLeaving,
          kNotLookedAt,
          kNoLook,
          {"reports", "Reports: 2 made, 0 sent, 2 waiting (1 failed, retrying)", Severity::Warning},
          {"send",
           "Send failed: No route to host (to spots.example.org, 21:30:07 UTC), next in 20 s",
           Severity::Warning}}},
        {"every waiting report failed, each tried often: counted once each",
         [](Activity& a, FakeClock& clock) {
             a.monitoringStarted();
             for (std::size_t made = 1; made <= 3; ++made) {
                 a.reportMade({made, 0});
             }
             for (int tick = 0; tick < 5; ++tick) {
                 clock.advance(10000);
                 for (std::size_t failing = 1; failing <= 3; ++failing) {
                     a.reportFailed("Network is unreachable", {3, tick == 0 ? failing : 3});
                 }
             }
             a.nextSendIn(10000);
         },
         {kNotLeaving,
          kNotLookedAt,
          kNoLook,
          {"reports", "Reports: 3 made, 0 sent, 3 waiting (failed, retrying)", Severity::Warning},
          {"send",
           "Send failed: Network is unreachable (to spots.example.org, 21:30:50 UTC), next in 10 s",
           Severity::Warning}}},
        {"a send that went out after failures: all is well again",
         [](Activity& a, FakeClock& clock) {
             a.monitoringStarted();
             a.reportMade({1, 0});
             a.reportFailed("Network is unreachable", {1, 1});
             clock.advance(10000);
             a.reportSent({0, 0});
         },
         {kMonitoring,
          kNotLookedAt,
          kNoLook,
          {"reports", "Reports: 1 made, 1 sent, 0 waiting"},
          {"send", "Last send to spots.example.org 21:30:10 UTC: sent"}}},
        {"a report dropped after a quarter of an hour unsent",
         [](Activity& a, FakeClock& clock) {
             a.reportMade({1, 0});
             a.reportFailed("Host not found", {1, 1});
             clock.advance(15 * 60000);
             a.reportsDropped(1, {0, 0});
         },
         {kStopped,
          kNotLookedAt,
          kNoLook,
          {"reports", "Reports: 1 made, 0 sent, 0 waiting, 1 dropped"},
          {"send", "Send failed: Host not found (to spots.example.org, 21:30:00 UTC)",
           Severity::Warning}}},
        {"the state file could not be written, then could",
         [](Activity& a, FakeClock&) {
             a.reportsRestored(2);
             a.stateNotSaved("No space left on device");
         },
         {kStopped,
          kNotLookedAt,
          kNoLook,
          {"reports",
           "Reports: 0 made, 0 sent, 2 waiting; state not saved: No space left on device",
           Severity::Warning},
          kNoSend}},
        {"the state file written again after a failure",
         [](Activity& a, FakeClock&) {
             a.stateNotSaved("Read-only file system");
             a.stateSaved();
         },
         {kStopped, kNotLookedAt, kNoLook, kNoReports, kNoSend}},
        {"reports waiting just past their tick: the tick is a moment late",
         [](Activity& a, FakeClock& clock) {
             a.monitoringStarted();
             a.reportMade({1, 0});
             a.nextSendIn(10000);
             clock.advance(15000);
         },
         {kMonitoring,
          kNotLookedAt,
          kNoLook,
          {"reports", "Reports: 1 made, 0 sent, 1 waiting"},
          {"send", "Next send to spots.example.org in 0 s"}}},
        {"reports waiting well past their tick",
         [](Activity& a, FakeClock& clock) {
             a.monitoringStarted();
             a.reportMade({1, 0});
             a.nextSendIn(10000);
             clock.advance(15001);
         },
         {kNotLeaving,
          kNotLookedAt,
          kNoLook,
          {"reports", "Reports: 1 made, 0 sent, 1 waiting"},
          {"send", "Next send to spots.example.org in 0 s"}}},
        {"reports waiting with no tick due",
         [](Activity& a, FakeClock&) {
             a.monitoringStarted();
             a.reportMade({1, 0});
             a.nextSendIn(std::nullopt);
         },
         {kNotLeaving,
          kNotLookedAt,
          kNoLook,
          {"reports", "Reports: 1 made, 0 sent, 1 waiting"},
          kNoSend}},
        {"monitoring while the log is not there",
         [](Activity& a, FakeClock&) {
             a.monitoringStarted();
             a.logMissing("No such file or directory");
             a.nextLookIn(15000);
         },
         {{"state", "Monitoring - log missing", Severity::Warning},
          {"log", "Receive log not readable: No such file or directory", Severity::Warning},
          {"look", "Last look 21:30:00 UTC: could not read the log, next in 15 s"},
          kNoReports,
          kNoSend}},
        {"the log missing and a send failing: the spots come first",
         [](Activity& a, FakeClock&) {
             a.monitoringStarted();
             a.logMissing("No such file or directory");
             a.reportMade({1, 0});
             a.reportFailed("Network is unreachable", {1, 1});
         },
         {kNotLeaving,
          {"log", "Receive log not readable: No such file or directory", Severity::Warning},
          {"look", "Last look 21:30:00 UTC: could not read the log"},
          {"reports", "Reports: 1 made, 0 sent, 1 waiting (failed, retrying)", Severity::Warning},
          {"send", "Send failed: Network is unreachable (to spots.example.org, 21:30:00 UTC)",
           Severity::Warning}}},
        {"a look held up by the file system for just under 5 s",
         [](Activity& a, FakeClock& clock) {
             a.monitoringStarted();
             a.logRead(2500000, std::nullopt, 0);
             a.lookStarted();
             clock.advance(4999);
         },
         {kMonitoring,
          {"log", "Receive log found: 2.5 MB"},
          {"look", "Last look 21:30:00 UTC: no new lines"},
          kNoReports,
          kNoSend}},
        {"a look held up by the file system for 5 s, with the log missing before",
         [](Activity& a, FakeClock& clock) {
             a.monitoringStarted();
             a.logMissing("No such file or directory");
             clock.advance(10000);
             a.lookStarted();
             clock.advance(5000);
         },
         {{"state", "Monitoring - log not answering", Severity::Warning},
          {"log", "Receive log not answering since 21:30:10 UTC", Severity::Warning},
          {"look", "Last look 21:30:00 UTC: could not read the log"},
          kNoReports,
          kNoSend}},
        {"a held-up look that came back",
         [](Activity& a, FakeClock& clock) {
             a.monitoringStarted();
             a.lookStarted();
             clock.advance(60000);
             a.logRead(2500000, std::nullopt, 3);
         },
         {kMonitoring,
          {"log", "Receive log found: 2.5 MB"},
          {"look", "Last look 21:31:00 UTC: 3 new lines"},
          kNoReports,
          kNoSend}},
        {"a log error that stopped monitoring",
         [](Activity& a, FakeClock&) {
             a.monitoringStarted();
             a.logUnreadable("No such file or directory");
             a.monitoringStopped();
             a.monitoringFailed("No such file or directory");
             a.nextLookIn(std::nullopt);
         },
         {{"state", "Stopped by an error: No such file or directory", Severity::Error},
          {"log", "Receive log not readable: No such file or directory", Severity::Warning},
          {"look", "Last look 21:30:00 UTC: could not read the log"},
          kNoReports,
          kNoSend}},
        {"started again after the error: the log stays marked until it is read",
         [](Activity& a, FakeClock& clock) {
             a.logUnreadable("No such file or directory");
             a.monitoringFailed("No such file or directory");
             clock.advance(60000);
             a.monitoringStarted();
             a.nextLookIn(15000);
         },
         {kMonitoring,
          {"log", "Receive log not readable: No such file or directory", Severity::Warning},
          {"look", "Last look 21:30:00 UTC: could not read the log, next in 15 s"},
          kNoReports,
          kNoSend}},
        {"a look that is late shows as due now",
         [](Activity& a, FakeClock& clock) {
             a.logRead(2500000, std::nullopt, 0);
             a.nextLookIn(15000);
             clock.advance(15800);
         },
         {kStopped,
          {"log", "Receive log found: 2.5 MB"},
          {"look", "Last look 21:30:00 UTC: no new lines, next in 0 s"},
          kNoReports,
          kNoSend}},
    };
}

TEST(StatusLineTest, TellsWhatHappenedInWordsWithUtcTimes) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        FakeClock clock(local(2026, 3, 3, 22, 30, 0, 0));
        clock.setUtcOffsetMinutes(60);
        Activity activity(clock);
        c.arrange(activity, clock);

        const StatusLine line = StatusLine::describe(activity, "spots.example.org", clock.utcNow());
        std::vector<StatusField> fields{line.state};
        fields.insert(fields.end(), line.details.begin(), line.details.end());
        EXPECT_EQ(fields, c.expected);
    }
}

TEST(StatusLineTest, SizesInBytesThenKilobytesAndUpward) {
    const std::pair<std::uint64_t, const char*> sizes[] = {
        {0, "0 bytes"},
        {999, "999 bytes"},
        {1000, "1.0 kB"},
        {999949, "999.9 kB"},
        {999950, "1.0 MB"},
        {1260000000, "1.3 GB"},
        {7000000000000, "7.0 TB"},
        {9000000000000000, "9000.0 TB"},
    };
    FakeClock clock;
    Activity activity(clock);
    for (const auto& [bytes, shown] : sizes) {
        activity.logRead(bytes, std::nullopt, 0);
        EXPECT_EQ(
            StatusLine::describe(activity, "spots.example.org", clock.utcNow()).details[0].text,
            std::string("Receive log found: ") + shown);
    }
}

} // namespace
} // namespace telvaro

namespace telvaro {
namespace {

TEST(StatusLineTest, TheMoonFieldTellsAzimuthElevationAndTheOperatorsHorizon) {
    struct Case {
        std::optional<MoonSeen> moon;
        double horizon;
        const char* text;
    };
    const Case cases[] = {
        {MoonSeen{123.44, 45.66}, 0, "Moon: azimuth 123.4, elevation 45.7"},
        {MoonSeen{250.0, -12.34}, 0, "Moon: azimuth 250.0, elevation -12.3, below the horizon"},
        {MoonSeen{250.0, 4.0}, 8.5,
         "Moon: azimuth 250.0, elevation 4.0, below your horizon of 8.5"},
        {MoonSeen{359.97, -0.04}, 0, "Moon: azimuth 0.0, elevation 0.0, below the horizon"},
        {MoonSeen{90.0, 8.5}, 8.5, "Moon: azimuth 90.0, elevation 8.5"},
        {std::nullopt, 0, "Moon: enter your locator to see it"},
    };
    for (const Case& c : cases) {
        const StatusField field = moonField(c.moon, c.horizon);
        EXPECT_EQ(field, (StatusField{"moon", c.text}));
    }
}

} // namespace
} // namespace telvaro

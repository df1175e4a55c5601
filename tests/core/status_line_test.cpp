// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/status_line.h"

#include "core/activity.h"
#include "fake_clock.h"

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

using test::FakeClock;

/** Things happen at 21:30 UTC, 22:30 on the operator's clock, and the line is read later. */
struct Case {
    const char* name;
    std::function<void(Activity&, FakeClock&)> arrange;
    std::vector<StatusField> expected; // state, log, look, reports, send
};

const StatusField kStopped{"state", "Stopped"};
const StatusField kMonitoring{"state", "Monitoring", Severity::Ok};
const StatusField kNotLookedAt{"log", "Receive log: not looked at yet"};
const StatusField kNoLook{"look", "No look yet"};
const StatusField kNoReports{"reports", "Reports: 0 made, 0 sent, 0 failed, 0 waiting"};
const StatusField kNoSend{"send", "No send yet"};

const DateTime kGrew{2026, 3, 3, 21, 29, 58, 0};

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
         [](Activity& a, FakeClock&) {
             a.logRead(1, DateTime{2026, 3, 2, 23, 59, 59, 0}, 1);
         },
         {kStopped,
          {"log", "Receive log found: 1 byte, last grew 2026-03-02 23:59:59 UTC"},
          {"look", "Last look 21:30:00 UTC: 1 new line"},
          kNoReports,
          kNoSend}},
        {"a report made, waiting for its send",
         [](Activity& a, FakeClock& clock) {
             a.reportMade(1);
             a.nextSendIn(34000);
             clock.advance(500);
         },
         {kStopped,
          kNotLookedAt,
          kNoLook,
          {"reports", "Reports: 1 made, 0 sent, 0 failed, 1 waiting"},
          {"send", "Next send in 34 s"}}},
        {"a batch sent; the dispatch timer runs on with nothing to send",
         [](Activity& a, FakeClock& clock) {
             a.reportMade(1);
             a.reportMade(2);
             a.nextSendIn(12000);
             clock.advance(12000);
             a.reportSent(1);
             a.reportSent(0);
             a.nextSendIn(12000);
         },
         {kStopped,
          kNotLookedAt,
          kNoLook,
          {"reports", "Reports: 2 made, 2 sent, 0 failed, 0 waiting"},
          {"send", "Last send 21:30:12 UTC: OK"}}},
        {"a send failing, with another report waiting",
         [](Activity& a, FakeClock& clock) {
             a.monitoringStarted();
             a.reportMade(1);
             clock.advance(7000);
             a.reportFailed("No route to host", 0);
             a.reportMade(1);
             a.nextSendIn(20000);
             clock.advance(1);
         },
         {kMonitoring,
          kNotLookedAt,
          kNoLook,
          {"reports", "Reports: 2 made, 0 sent, 1 failed, 1 waiting"},
          {"send", "Last send 21:30:07 UTC failed: No route to host, next in 20 s",
           Severity::Warning}}},
        {"a report dropped after a quarter of an hour unsent",
         [](Activity& a, FakeClock& clock) {
             a.reportMade(1);
             a.reportFailed("Host not found", 1);
             clock.advance(15 * 60000);
             a.reportsDropped(1, 0);
         },
         {kStopped,
          kNotLookedAt,
          kNoLook,
          {"reports", "Reports: 1 made, 0 sent, 1 failed, 0 waiting, 1 dropped unsent"},
          {"send", "Last send 21:30:00 UTC failed: Host not found", Severity::Warning}}},
        {"the state file could not be written, then could",
         [](Activity& a, FakeClock&) {
             a.reportsRestored(2);
             a.stateNotSaved("No space left on device");
         },
         {kStopped,
          kNotLookedAt,
          kNoLook,
          {"reports",
           "Reports: 0 made, 0 sent, 0 failed, 2 waiting; state not saved: No space left on device",
           Severity::Warning},
          kNoSend}},
        {"the state file written again after a failure",
         [](Activity& a, FakeClock&) {
             a.stateNotSaved("Read-only file system");
             a.stateSaved();
         },
         {kStopped, kNotLookedAt, kNoLook, kNoReports, kNoSend}},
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
        FakeClock clock({2026, 3, 3, 22, 30, 0, 0});
        clock.setUtcOffsetMinutes(60);
        Activity activity(clock);
        c.arrange(activity, clock);

        const StatusLine line = StatusLine::describe(activity, clock.utcNow());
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
        EXPECT_EQ(StatusLine::describe(activity, clock.utcNow()).details[0].text,
                  std::string("Receive log found: ") + shown);
    }
}

} // namespace
} // namespace telvaro

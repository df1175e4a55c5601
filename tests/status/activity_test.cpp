// SPDX-License-Identifier: GPL-3.0-or-later
#include "status/activity.h"

#include "fake_clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace telvaro {
namespace {

using test::local;
using test::utc;

/** Local time is Central European winter time: an hour ahead of UTC. */
class ActivityTest : public testing::Test {
protected:
    ActivityTest() { clock.setUtcOffsetMinutes(60); }

    test::FakeClock clock{local(2026, 3, 3, 22, 30, 0, 0)};
    Activity activity{clock};
};

const UtcTime kUtcNow = utc(2026, 3, 3, 21, 30, 0, 0);

TEST_F(ActivityTest, EveryEventIsStampedInUtcAndAnnounced) {
    struct Event {
        const char* name;
        std::function<void(Activity&)> tell;
    };
    const std::vector<Event> events{
        {"monitoringStarted", [](Activity& a) { a.monitoringStarted(); }},
        {"monitoringStopped", [](Activity& a) { a.monitoringStopped(); }},
        {"monitoringFailed", [](Activity& a) { a.monitoringFailed("Permission denied"); }},
        {"logRead", [](Activity& a) { a.logRead(10, std::nullopt, 1); }},
        {"logUnreadable", [](Activity& a) { a.logUnreadable("not a regular file"); }},
        {"logMissing", [](Activity& a) { a.logMissing("No such file or directory"); }},
        {"nextLookIn", [](Activity& a) { a.nextLookIn(15000); }},
        {"reportMade",
         [](Activity& a) {
             a.reportMade({1, 0});
         }},
        {"reportSent",
         [](Activity& a) {
             a.reportSent({0, 0});
         }},
        {"reportFailed",
         [](Activity& a) {
             a.reportFailed("No route to host", {1, 1});
         }},
        {"reportsDropped",
         [](Activity& a) {
             a.reportsDropped(1, {0, 0});
         }},
        {"nextSendIn", [](Activity& a) { a.nextSendIn(std::nullopt); }},
    };
    int raised = 0;
    const Connection watching = activity.changed.connect([&raised] { ++raised; });
    for (const Event& event : events) {
        SCOPED_TRACE(event.name);
        raised = 0;
        event.tell(activity);
        EXPECT_EQ(raised, 1);
    }
    EXPECT_EQ(activity.looks().last, kUtcNow);
    EXPECT_EQ(activity.reports().lastSend, kUtcNow);
}

TEST_F(ActivityTest, DueTimesLieTheGivenMillisecondsAheadInUtc) {
    activity.nextLookIn(15000);
    activity.nextSendIn(50000);
    EXPECT_EQ(activity.looks().next, (utc(2026, 3, 3, 21, 30, 15, 0)));
    EXPECT_EQ(activity.reports().next, (utc(2026, 3, 3, 21, 30, 50, 0)));

    activity.nextLookIn(std::nullopt);
    activity.nextSendIn(std::nullopt);
    EXPECT_FALSE(activity.looks().next);
    EXPECT_FALSE(activity.reports().next);
}

TEST_F(ActivityTest, ALookRecordsTheLogAndHowManyLinesItTook) {
    const UtcTime grew = utc(2026, 3, 3, 21, 29, 58, 250);
    activity.logRead(77000, grew, 3);
    EXPECT_EQ(activity.log().readable, true);
    EXPECT_EQ(activity.log().size, 77000u);
    EXPECT_EQ(activity.log().lastChanged, grew);
    EXPECT_EQ(activity.looks().newLines, 3u);
}

TEST_F(ActivityTest, ALogErrorStaysUntilTheLogIsReadAgain) {
    activity.logRead(77000, std::nullopt, 3);
    clock.advance(15000);
    activity.logUnreadable("No such file or directory");
    EXPECT_EQ(activity.log().readable, false);
    EXPECT_EQ(activity.log().error, "No such file or directory");
    EXPECT_EQ(activity.looks().newLines, 0u);
    EXPECT_EQ(activity.looks().last, (utc(2026, 3, 3, 21, 30, 15, 0)));

    activity.nextLookIn(15000);
    activity.monitoringStarted();
    EXPECT_EQ(activity.log().readable, false);

    activity.logRead(78000, std::nullopt, 0);
    EXPECT_EQ(activity.log().readable, true);
    EXPECT_EQ(activity.log().error, "");
}

TEST_F(ActivityTest, AMissingLogIsToldApartFromAnUnreadableOne) {
    activity.logMissing("No such file or directory");
    EXPECT_EQ(activity.log().readable, false);
    EXPECT_TRUE(activity.log().missing);
    activity.logUnreadable("not a regular file");
    EXPECT_FALSE(activity.log().missing);
    activity.logMissing("No such file or directory");
    activity.logRead(10, std::nullopt, 0);
    EXPECT_FALSE(activity.log().missing);
}

TEST_F(ActivityTest, SendsAreCountedAndAFailureStaysUntilTheNextSuccess) {
    for (std::size_t waiting = 1; waiting <= 3; ++waiting) {
        activity.reportMade({waiting, 0});
    }
    clock.advance(20000);
    activity.reportFailed("No route to host", {3, 1});
    EXPECT_EQ(activity.reports().failing, 1u);
    activity.reportFailed("No route to host", {3, 2});
    activity.reportSent({2, 2});
    EXPECT_EQ(activity.reports().made, 3u);
    EXPECT_EQ(activity.reports().failing, 2u);
    EXPECT_EQ(activity.reports().sent, 1u);
    EXPECT_EQ(activity.reports().waiting, 2u);
    EXPECT_EQ(activity.reports().lastSendError, "");

    activity.reportMade({3, 2});
    clock.advance(5000);
    activity.reportFailed("Host not found", {3, 3});
    EXPECT_EQ(activity.reports().lastSend, (utc(2026, 3, 3, 21, 30, 25, 0)));
    EXPECT_EQ(activity.reports().lastSendError, "Host not found");
    activity.nextSendIn(std::nullopt);
    activity.monitoringStopped();
    EXPECT_EQ(activity.reports().lastSendError, "Host not found");
}

TEST_F(ActivityTest, ReportsDroppedAddUpOverTheRun) {
    activity.reportsRestored(3);
    activity.reportsDropped(2, {1, 0}); // too old to go after a restart
    activity.reportMade({2, 0});
    activity.reportFailed("Network is unreachable", {2, 2});
    clock.advance(15 * 60000);
    activity.reportsDropped(2, {0, 0}); // a quarter of an hour unsent
    EXPECT_EQ(activity.reports().dropped, 4u);
    EXPECT_EQ(activity.reports().waiting, 0u);
    EXPECT_EQ(activity.reports().failing, 0u);
}

TEST_F(ActivityTest, AnErrorStopKeepsItsDescriptionUntilTheNextStartOrStop) {
    activity.monitoringStarted();
    EXPECT_EQ(activity.monitoring(), Activity::Monitoring::Running);
    activity.monitoringFailed("Permission denied");
    EXPECT_EQ(activity.monitoring(), Activity::Monitoring::StoppedByError);
    EXPECT_EQ(activity.monitoringError(), "Permission denied");

    activity.monitoringStarted();
    EXPECT_EQ(activity.monitoring(), Activity::Monitoring::Running);
    EXPECT_EQ(activity.monitoringError(), "");
    activity.monitoringFailed("Permission denied");
    activity.monitoringStopped();
    EXPECT_EQ(activity.monitoring(), Activity::Monitoring::Stopped);
    EXPECT_EQ(activity.monitoringError(), "");
}

} // namespace
} // namespace telvaro

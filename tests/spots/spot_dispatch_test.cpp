// SPDX-License-Identifier: GPL-3.0-or-later
#include "spots/spot_dispatch.h"

#include "allocation_limit.h"
#include "base/locale_formats.h"
#include "dispatch_rig.h"
#include "form/form.h"
#include "support/data_folder.h"
#include "support/trace.h"
#include "temp_dir.h"
#include "trace_lines.h"

#include "decodes.h"
#include <gmock/gmock.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <map>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace telvaro {
namespace {

using test::paneEntries;
using test::traceTexts;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const Decode kCall = test::callDecode("DL1ABC", "JO61", 144118000, Mode::JT65, -21, -23, "0.4");
const std::string kSendError = "    ** SendSpotFromTimer Error 113 - No route to host";
constexpr std::int64_t kMinuteMs = 60000;

/** The calling station's callsign, the fifth field, of each report. */
std::vector<std::string> callsOf(const std::vector<std::string>& reports) {
    std::vector<std::string> calls;
    for (const std::string& report : reports) {
        std::size_t start = 0;
        for (int field = 0; field < 4; ++field) {
            start = report.find('|', start) + 1;
        }
        calls.push_back(report.substr(start, report.find('|', start) - start));
    }
    return calls;
}

class SpotDispatchTest : public testing::Test, public test::DispatchRig {
protected:
    SpotDispatchTest() { form.CBTrace.setChecked(true); }

    Decode call(const std::string& callsign) {
        Decode d = kCall;
        d.call->callsign = callsign;
        return d;
    }
    void report(const std::string& callsign) { dispatch.sendSpot(call(callsign)); }

    std::vector<std::string> queued() const {
        std::vector<std::string> reports;
        for (const SpotDispatch::QueuedReport& q : dispatch.spotQueue()) {
            reports.push_back(q.report);
        }
        return reports;
    }
    std::vector<std::string> errorLines() const {
        return test::linesStartingWith(test::traceTexts(folder.traceFile()), "    ** ");
    }
};

TEST_F(SpotDispatchTest, ReportIsTracedQueuedShownAndArmsTheTimer) {
    random.values = {0.5};
    dispatch.sendSpot(kCall);

    EXPECT_EQ(traceTexts(folder.traceFile()),
              std::vector<std::string>{"    Sending spot  to KESTRAN: OMID=DL1XYZ,OMLOC=JO62QM,"
                                       "QRG=144118000,TXID=DL1ABC,MODE=JT65,SNR=-21,DF=-23,CQ=CQ,"
                                       "VER=1.3.0"});
    EXPECT_EQ(queued(), std::vector<std::string>{
                            "MAP65|DL1XYZ|JO62QM|144118000|DL1ABC|JO61|JT65|-21|-23|0.4|CQ|1.3.0"});
    EXPECT_EQ(dispatch.spotQueue()[0].heard, clock.utcNow()); // the log did not say when
    EXPECT_EQ(form.TBSpots.text(),
              "\r\n03/Mar/2026 09:05:07 - DL1ABC CQ on 144118000 in JT65 (SNR=-21, DF=-23)");
    EXPECT_TRUE(form.TimerSpots.enabled());
    EXPECT_EQ(form.TimerSpots.interval(), 26000);
    // Re-seeded from the clock before the draw.
    EXPECT_EQ(random.seeds, std::vector<std::uint64_t>{static_cast<std::uint64_t>(
                                clock.localNow().time_since_epoch().count())});
    EXPECT_TRUE(sender.sent.empty());
    EXPECT_EQ(activity.reports().made, 1u);
    EXPECT_EQ(activity.reports().waiting, 1u);
}

TEST_F(SpotDispatchTest, ReportCarriesEveryFieldUnchanged) {
    Decode d = call("K1JT");
    d.call->kind = CallKind::QRZ;
    d.dt = "";
    form.TBLocator.setText("jo62qm");
    dispatch.sendSpot(d);
    EXPECT_EQ(queued().back(), "MAP65|DL1XYZ|jo62qm|144118000|K1JT|JO61|JT65|-21|-23||QRZ|1.3.0");
    EXPECT_NE(traceTexts(folder.traceFile()).back().find(",CQ=QRZ,"), std::string::npos);
    EXPECT_EQ(paneEntries(form.TBSpots.text()).back().substr(23, 10), "K1JT QRZ o");
}

TEST_F(SpotDispatchTest, PaneLineUsesTheLocaleSeparatorsAndMonthNames) {
    formats.dateSeparator = ".";
    formats.timeSeparator = "-";
    formats.abbreviatedMonths[2] = "mars";
    dispatch.sendSpot(kCall);
    EXPECT_EQ(paneEntries(form.TBSpots.text()).back().substr(0, 23), "03.mars.2026 09-05-07 -");
}

TEST_F(SpotDispatchTest, DelayIsAWholeNumberOfSecondsFromOneToFifty) {
    struct Case {
        double r;
        std::int64_t ms;
    };
    for (const Case c : {Case{0.0, 1000}, Case{0.0199, 1000}, Case{0.5, 26000}, Case{0.98, 50000},
                         Case{std::nextafter(1.0, 0.0), 50000}}) {
        random.values = {c.r};
        dispatch.sendSpot(kCall);
        EXPECT_EQ(form.TimerSpots.interval(), c.ms) << c.r;
        dispatch.sendQueued(); // so that the next report finds the queue empty
    }
}

TEST_F(SpotDispatchTest, ReportsMadeWhileOthersWaitLeaveWithThemOneDelayAfterTheFirst) {
    random.values = {0.9, 0.0}; // 46 s, and 1 s should another delay be drawn
    report("AA1A");
    timers.advance(10000);
    report("BB2B");
    report("CC3C");
    EXPECT_EQ(random.seeds.size(), 1u);
    EXPECT_EQ(form.TimerSpots.interval(), 46000);
    timers.advance(35999);
    EXPECT_TRUE(sender.sent.empty());
    timers.advance(1);
    EXPECT_THAT(callsOf(sender.sent), ElementsAre("AA1A", "BB2B", "CC3C"));
    EXPECT_THAT(dispatch.spotQueue(), IsEmpty());
    EXPECT_EQ(paneEntries(form.TBSpots.text()).size(), 3u);
}

TEST_F(SpotDispatchTest, SteadyStreamOfReportsWaitsNoLongerThanFiftySecondsEach) {
    // The longest delay every time: a countdown that restarted with each
    // report would hold the whole stream back until it stops.
    random.values.assign(100, 0.98);
    std::map<std::string, std::int64_t> madeAt;
    std::int64_t longestWait = 0;
    std::size_t sentBefore = 0;
    for (int second = 0; second < 300; ++second) {
        if (second % 10 == 0) {
            const std::string callsign = "K" + std::to_string(second);
            report(callsign);
            madeAt[callsign] = timers.now();
        }
        timers.advance(1000);
        const std::vector<std::string> sent(
            sender.sent.begin() + static_cast<std::ptrdiff_t>(sentBefore), sender.sent.end());
        for (const std::string& callsign : callsOf(sent)) {
            longestWait = std::max(longestWait, timers.now() - madeAt.at(callsign));
        }
        sentBefore = sender.sent.size();
    }
    EXPECT_EQ(sender.sent.size(), 30u);
    EXPECT_EQ(longestWait, 50000);
}

TEST_F(SpotDispatchTest, IdleTicksSendNothingAndTheNextReportGoesAloneAfterAFreshDelay) {
    random.values = {0.0};
    report("AA1A");
    timers.advance(1000);
    ASSERT_EQ(sender.sent.size(), 1u);
    EXPECT_EQ(timers.advance(10000), 10); // the timer keeps ticking, with nothing to send
    EXPECT_EQ(sender.sent.size(), 1u);
    EXPECT_TRUE(form.TimerSpots.enabled());

    timers.advance(500);
    random.values = {0.05}; // 3 s, counted from this report
    report("BB2B");
    EXPECT_EQ(random.seeds.size(), 2u);
    timers.advance(2999);
    EXPECT_EQ(sender.sent.size(), 1u);
    timers.advance(1);
    EXPECT_THAT(callsOf(sender.sent), ElementsAre("AA1A", "BB2B"));
}

TEST_F(SpotDispatchTest, FailedSendsStayInOrderAndGoOutWithTheNextTick) {
    random.values = {0.0, 0.5}; // 1 s; the second value must stay unused
    report("AA1A");
    report("BB2B");
    sender.failSend = true;
    timers.advance(1000);
    EXPECT_THAT(callsOf(queued()), ElementsAre("AA1A", "BB2B"));
    EXPECT_THAT(errorLines(), ElementsAre(kSendError, kSendError));
    EXPECT_EQ(activity.reports().failing, 2u);
    EXPECT_EQ(activity.reports().waiting, 2u);
    EXPECT_EQ(activity.reports().lastSendError, "No route to host");

    // A report made meanwhile joins them without restarting the countdown:
    // the next tick comes one second after the last.
    timers.advance(200);
    report("CC3C");
    EXPECT_EQ(random.seeds.size(), 1u);
    sender.failSend = false;
    timers.advance(799);
    EXPECT_THAT(sender.sent, IsEmpty());
    timers.advance(1);
    EXPECT_THAT(callsOf(sender.sent), ElementsAre("AA1A", "BB2B", "CC3C"));
    EXPECT_THAT(dispatch.spotQueue(), IsEmpty());
    EXPECT_EQ(activity.reports().sent, 3u);
    EXPECT_EQ(activity.reports().waiting, 0u);
    EXPECT_EQ(errorLines().size(), 2u);
}

TEST_F(SpotDispatchTest, BatchThatFailsPartWayKeepsOnlyTheReportsNotSent) {
    random.values = {0.0};
    for (const char* callsign : {"AA1A", "BB2B", "CC3C", "DD4D"}) {
        report(callsign);
    }
    sender.failsOn = [](const std::string& report) {
        return report.find("|BB2B|") != std::string::npos ||
               report.find("|DD4D|") != std::string::npos;
    };
    timers.advance(1000);
    EXPECT_THAT(callsOf(sender.sent), ElementsAre("AA1A", "CC3C"));
    EXPECT_THAT(callsOf(queued()), ElementsAre("BB2B", "DD4D"));
    EXPECT_THAT(errorLines(), ElementsAre(kSendError, kSendError));
    EXPECT_EQ(activity.reports().waiting, 2u);
    EXPECT_EQ(activity.reports().failing, 2u);

    // A failed report counts once however often it is tried; a new one is not failing yet.
    timers.advance(1000);
    report("EE5E");
    EXPECT_EQ(activity.reports().waiting, 3u);
    EXPECT_EQ(activity.reports().failing, 2u);
    sender.failsOn = [](const std::string& report) {
        return report.find("|DD4D|") != std::string::npos;
    };
    timers.advance(1000);
    EXPECT_THAT(callsOf(queued()), ElementsAre("DD4D"));
    EXPECT_EQ(activity.reports().failing, 1u);

    sender.failsOn = nullptr;
    timers.advance(1000);
    EXPECT_THAT(callsOf(sender.sent), ElementsAre("AA1A", "CC3C", "BB2B", "EE5E", "DD4D"));
    EXPECT_THAT(dispatch.spotQueue(), IsEmpty());
    EXPECT_EQ(activity.reports().failing, 0u);
}

TEST_F(SpotDispatchTest, ABatchLargerThanTheSendersRoomGoesInPartsEachToldAsItLeaves) {
    int told = 0;
    const Connection counting = dispatch.sendsChanged.connect([&told] { ++told; });
    random.values = {0.0};
    for (const char* callsign : {"AA1A", "BB2B", "CC3C", "DD4D", "EE5E"}) {
        report(callsign);
    }
    sender.roomLeft = 2;
    sender.failsOn = [](const std::string& report) {
        return report.find("|BB2B|") != std::string::npos;
    };
    timers.advance(1000);
    EXPECT_THAT(callsOf(sender.sent), ElementsAre("AA1A"));
    EXPECT_THAT(callsOf(queued()), ElementsAre("BB2B", "CC3C", "DD4D", "EE5E"));
    EXPECT_THAT(errorLines(), ElementsAre(kSendError));
    EXPECT_EQ(told, 1);
    EXPECT_EQ(activity.reports().waiting, 4u);
    EXPECT_EQ(activity.reports().failing, 1u);

    report("FF6F"); // made meanwhile: it leaves with the batch
    sender.makeRoom(2);
    EXPECT_THAT(callsOf(sender.sent), ElementsAre("AA1A", "CC3C", "DD4D"));
    EXPECT_EQ(told, 2);
    sender.makeRoom(5);
    // The one that failed waits for the next tick, as in a batch of one part.
    EXPECT_THAT(callsOf(sender.sent), ElementsAre("AA1A", "CC3C", "DD4D", "EE5E", "FF6F"));
    EXPECT_THAT(callsOf(queued()), ElementsAre("BB2B"));
    EXPECT_EQ(told, 3);
    sender.makeRoom(5); // the batch is over: nothing goes
    EXPECT_EQ(sender.sent.size(), 5u);

    sender.failsOn = nullptr;
    timers.advance(1000);
    EXPECT_THAT(callsOf(sender.sent), ElementsAre("AA1A", "CC3C", "DD4D", "EE5E", "FF6F", "BB2B"));
    told = 0;
    // Refusals are told once the sender has heard the part out, not one by one.
    sender.refuse(sender.sent[4]);
    sender.refuse(sender.sent[5]);
    EXPECT_THAT(callsOf(queued()), ElementsAre("BB2B", "FF6F"));
    EXPECT_EQ(told, 0);
    sender.makeRoom(5);
    EXPECT_EQ(told, 1);
}

TEST_F(SpotDispatchTest, AReportTheNetworkRefusesAfterItsSendWaitsAgainInItsPlace) {
    random.values = {0.0, 0.0}; // ticks 1 s after the first report, and after the fourth
    for (const char* callsign : {"AA1A", "BB2B", "CC3C"}) {
        report(callsign);
    }
    timers.advance(1000);
    ASSERT_EQ(sender.sent.size(), 3u);
    EXPECT_EQ(activity.reports().sent, 3u);
    const std::string first = sender.sent[0];
    const std::string third = sender.sent[2];
    report("DD4D"); // made after the batch left

    sender.refuse(third);
    sender.refuse(first);
    EXPECT_THAT(callsOf(queued()), ElementsAre("AA1A", "CC3C", "DD4D"));
    EXPECT_EQ(activity.reports().sent, 1u);
    EXPECT_EQ(activity.reports().waiting, 3u);
    EXPECT_EQ(activity.reports().failing, 2u);
    EXPECT_EQ(activity.reports().lastSendError, "Connection refused");
    const std::string refusal =
        "    ** SendSpotFromTimer Error " + std::to_string(ECONNREFUSED) + " - Connection refused";
    EXPECT_THAT(errorLines(), ElementsAre(refusal, refusal));

    // Heard twice, or for a report it never sent: nothing more.
    sender.refuse(first);
    sender.refuse("MAP65|nothing sent");
    EXPECT_EQ(queued().size(), 3u);

    sender.sent.clear();
    timers.advance(1000);
    EXPECT_THAT(callsOf(sender.sent), ElementsAre("AA1A", "CC3C", "DD4D"));
    EXPECT_EQ(activity.reports().sent, 4u);
    EXPECT_EQ(activity.reports().failing, 0u);
    EXPECT_EQ(activity.reports().lastSendError, "");
}

TEST_F(SpotDispatchTest, ARefusalHeardAMinuteAfterTheSendFindsNoReport) {
    random.values = {0.0};
    report("AA1A");
    timers.advance(1000);
    const std::string sent = sender.sent.at(0);
    report("BB2B");
    timers.advance(std::chrono::milliseconds{SpotDispatch::kRefusalHeard}.count());
    sender.refuse(sent);
    EXPECT_THAT(dispatch.spotQueue(), IsEmpty());
    EXPECT_EQ(activity.reports().sent, 2u);
}

TEST_F(SpotDispatchTest, ReportWhoseDecodeIsMoreThanFiveMinutesOldIsDroppedWithOneTraceLine) {
    random.values = {0.98}; // a tick every 50 s, and 5 minutes is the 6th
    const UtcTime made = clock.utcNow();
    Decode older = call("AA1A");
    older.heard = made - std::chrono::seconds{1}; // heard a second before it was made
    Decode younger = call("BB2B");
    younger.heard = made;
    dispatch.sendSpot(older);
    dispatch.sendSpot(younger);
    EXPECT_EQ(dispatch.spotQueue()[0].heard, older.heard);
    sender.failSend = true;
    timers.advance(5 * 50000);
    EXPECT_THAT(callsOf(queued()), ElementsAre("AA1A", "BB2B"));

    const std::size_t failedTries = errorLines().size();
    EXPECT_EQ(failedTries, 5u * 2);

    // The service is back when the younger decode is 5:00 old, the older 5:01.
    sender.failSend = false;
    timers.advance(50000);
    const std::vector<std::string> lines = errorLines();
    EXPECT_THAT(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(failedTries),
                                         lines.end()),
                ElementsAre("    ** Spot dropped after 5 minutes unsent: "
                            "MAP65|DL1XYZ|JO62QM|144118000|AA1A|JO61|JT65|-21|-23|0.4|CQ|1.3.0"));
    EXPECT_THAT(callsOf(sender.sent), ElementsAre("BB2B"));
    EXPECT_THAT(dispatch.spotQueue(), IsEmpty());
    EXPECT_EQ(activity.reports().dropped, 1u);
    EXPECT_EQ(activity.reports().waiting, 0u);
    EXPECT_EQ(activity.reports().failing, 0u);
}

TEST_F(SpotDispatchTest, AgeBehindAClockSetBackCountsFromTheNextTick) {
    random.values = {0.98};
    report("AA1A");
    sender.failSend = true;
    timers.advance(50000);
    clock.advance(-60 * kMinuteMs);
    timers.advance(50000); // this tick sees the clock back and starts the age afresh
    timers.advance(6 * 50000);
    EXPECT_THAT(callsOf(queued()), ElementsAre("AA1A"));
    timers.advance(50000);
    EXPECT_THAT(dispatch.spotQueue(), IsEmpty());
    EXPECT_EQ(activity.reports().dropped, 1u);
}

TEST_F(SpotDispatchTest, ReportThatCannotBeBuiltIsNeitherQueuedNorSent) {
    Decode d = call("AA1A");
    d.dt.assign(1 << 20, '7');
    {
        // Only the report itself needs this much memory: none is left for it.
        const test::AllocationLimit memoryRunsOut(1 << 20);
        dispatch.sendSpot(d);
    }
    EXPECT_THAT(dispatch.spotQueue(), IsEmpty());
    EXPECT_THAT(errorLines(), ElementsAre("    ** SendSpot Error 12 - Cannot allocate memory"));
    EXPECT_EQ(paneEntries(form.TBSpots.text()).size(), 1u);
    EXPECT_FALSE(form.TimerSpots.enabled());
    EXPECT_EQ(activity.reports().made, 0u);

    // The next report is made as usual, and goes out alone.
    random.values = {0.0};
    report("BB2B");
    timers.advance(60000);
    EXPECT_THAT(callsOf(sender.sent), ElementsAre("BB2B"));
}

TEST_F(SpotDispatchTest, TimerThatCouldNotBeArmedIsArmedByTheNextReport) {
    bool refuse = true;
    const Connection failingDriver = form.TimerSpots.changed.connect([&refuse] {
        if (std::exchange(refuse, false)) {
            throw std::system_error(EBUSY, std::generic_category());
        }
    });
    random.values = {0.5, 0.0};
    report("AA1A");
    EXPECT_THAT(errorLines(), ElementsAre("    ** SendSpot Error 16 - Device or resource busy"));
    EXPECT_FALSE(form.TimerSpots.running());

    report("BB2B");
    EXPECT_TRUE(form.TimerSpots.running());
    timers.advance(1000);
    EXPECT_THAT(callsOf(sender.sent), ElementsAre("AA1A", "BB2B"));
}

TEST_F(SpotDispatchTest, FullQueueStartsAfreshWithTheNewReport) {
    form.CBTrace.setChecked(false);
    for (std::size_t i = 0; i < SpotDispatch::kQueueCapacity; ++i) {
        dispatch.sendSpot(kCall);
    }
    EXPECT_EQ(dispatch.spotQueue().size(), SpotDispatch::kQueueCapacity);
    EXPECT_EQ(activity.reports().dropped, 0u);
    form.CBTrace.setChecked(true);
    report("ZZ9Z");
    EXPECT_THAT(callsOf(queued()), ElementsAre("ZZ9Z"));
    EXPECT_THAT(errorLines(), ElementsAre("    ** Spot queue full: 32768 spots dropped unsent"));
    EXPECT_EQ(activity.reports().dropped, SpotDispatch::kQueueCapacity);
    EXPECT_EQ(activity.reports().waiting, 1u);
    EXPECT_EQ(activity.reports().made, SpotDispatch::kQueueCapacity + 1);
}

} // namespace
} // namespace telvaro

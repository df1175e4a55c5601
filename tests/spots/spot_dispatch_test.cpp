#include "spots/spot_dispatch.h"

#include "core_rig.h"
#include "fake_ports.h"
#include "form/form.h"
#include "manual_timer_driver.h"
#include "platform/locale_formats.h"
#include "support/data_folder.h"
#include "support/trace.h"
#include "temp_dir.h"
#include "trace_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace telvaro {
namespace {

using test::paneEntries;
using test::traceTexts;

const Decode kCall{"DL1ABC", "JO61", "144118000", "JT65", "-21", "-23", "0.4", "CQ"};

class SpotDispatchTest : public testing::Test, public test::CoreRig {
protected:
    SpotDispatchTest() {
        clock.set({2026, 3, 3, 9, 5, 7, 250});
        form.TBCallsign.setText("DL1XYZ");
        form.TBLocator.setText("JO62QM");
        form.CBTrace.setChecked(true);
        timers.attach(form.TimerSpots);
        m_dispatching = form.TimerSpots.tick.connect([this] { dispatch.sendQueued(); });
    }

    Decode call(const std::string& callsign) {
        Decode d = kCall;
        d.callsign = callsign;
        return d;
    }

    test::ManualTimerDriver timers{&clock};
    test::ScriptedRandom random;
    test::RecordingSender sender;
    SpotDispatch dispatch =
        SpotDispatch(form.TBCallsign, form.TBLocator, form.TimerSpots, form.TBSpots, trace,
                     activity, clock, formats, random, sender, "1.3.0");

private:
    Connection m_dispatching;
};

TEST_F(SpotDispatchTest, ReportIsTracedQueuedShownAndArmsTheTimer) {
    random.values = {0.5};
    dispatch.sendSpot(kCall);

    EXPECT_EQ(traceTexts(folder.traceFile()),
              std::vector<std::string>{"    Sending spot  to KESTRAN: OMID=DL1XYZ,OMLOC=JO62QM,"
                                       "QRG=144118000,TXID=DL1ABC,MODE=JT65,SNR=-21,DF=-23,CQ=CQ,"
                                       "VER=1.3.0"});
    EXPECT_EQ(dispatch.spotQueue(),
              std::vector<std::string>{
                  "MAP65|DL1XYZ|JO62QM|144118000|DL1ABC|JO61|JT65|-21|-23|0.4|CQ|1.3.0"});
    EXPECT_EQ(form.TBSpots.text(),
              "\r\n03/Mar/2026 09:05:07 - DL1ABC CQ on 144118000 in JT65 (SNR=-21, DF=-23)");
    EXPECT_EQ(form.TBSpots.caret(), form.TBSpots.text().size());
    EXPECT_TRUE(form.TimerSpots.enabled());
    EXPECT_EQ(form.TimerSpots.interval(), 26000);
    // Re-seeded from the clock before the draw.
    EXPECT_EQ(random.seeds, std::vector<std::uint64_t>{
                                static_cast<std::uint64_t>(millisecondsSinceOrigin(clock.now()))});
    EXPECT_TRUE(sender.sent.empty());
}

TEST_F(SpotDispatchTest, ReportCarriesEveryFieldUnchanged) {
    Decode d = call("K1JT");
    d.kind = "QRZ";
    d.extra = "";
    form.TBLocator.setText("jo62qm");
    dispatch.sendSpot(d);
    EXPECT_EQ(dispatch.spotQueue().back(),
              "MAP65|DL1XYZ|jo62qm|144118000|K1JT|JO61|JT65|-21|-23||QRZ|1.3.0");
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
    }
}

TEST_F(SpotDispatchTest, ReportsOfOneTickLeaveTogetherOneDelayAfterTheLast) {
    random.values = {0.9, 0.9, 0.0}; // 46 s, 46 s, then 1 s
    dispatch.sendSpot(call("AA1A"));
    timers.advance(10000);
    dispatch.sendSpot(call("BB2B"));
    dispatch.sendSpot(call("CC3C"));
    timers.advance(999);
    EXPECT_TRUE(sender.sent.empty());
    timers.advance(1);
    ASSERT_EQ(sender.sent.size(), 3u);
    EXPECT_NE(sender.sent[0].find("|AA1A|"), std::string::npos);
    EXPECT_NE(sender.sent[1].find("|BB2B|"), std::string::npos);
    EXPECT_NE(sender.sent[2].find("|CC3C|"), std::string::npos);
    EXPECT_EQ(sender.closes, 3);
    EXPECT_TRUE(dispatch.spotQueue().empty());
    EXPECT_EQ(paneEntries(form.TBSpots.text()).size(), 3u);
}

TEST_F(SpotDispatchTest, IdleTicksSendNothingAndTheNextReportGoesAlone) {
    random.values = {0.0};
    dispatch.sendSpot(call("AA1A"));
    timers.advance(1000);
    ASSERT_EQ(sender.sent.size(), 1u);
    EXPECT_EQ(timers.advance(10000), 10); // the timer keeps ticking, with nothing to send
    EXPECT_EQ(sender.sent.size(), 1u);
    EXPECT_EQ(sender.closes, 1);
    EXPECT_TRUE(form.TimerSpots.enabled());

    random.values = {0.0};
    dispatch.sendSpot(call("BB2B"));
    timers.advance(1000);
    ASSERT_EQ(sender.sent.size(), 2u);
    EXPECT_NE(sender.sent[1].find("|BB2B|"), std::string::npos);
}

TEST_F(SpotDispatchTest, FailedSendsAreTracedDroppedAndTheNextBatchGoesOut) {
    dispatch.sendSpot(call("AA1A"));
    dispatch.sendSpot(call("BB2B"));
    sender.failSend = true;
    sender.failClose = true;
    dispatch.sendQueued();
    EXPECT_TRUE(dispatch.spotQueue().empty());
    EXPECT_EQ(sender.closes, 2);
    const std::string closeError = "    ** SendSpotFromTimer Error 9 - Bad file descriptor";
    const std::string sendError = "    ** SendSpotFromTimer Error 113 - No route to host";
    const auto lines = traceTexts(folder.traceFile());
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()),
              (std::vector<std::string>{closeError, sendError, closeError, sendError}));

    sender.failSend = false;
    sender.failClose = false;
    dispatch.sendSpot(call("CC3C"));
    dispatch.sendQueued();
    ASSERT_EQ(sender.sent.size(), 1u);
    EXPECT_NE(sender.sent[0].find("|CC3C|"), std::string::npos);
}

TEST_F(SpotDispatchTest, FullQueueStartsAfreshWithTheNewReport) {
    form.CBTrace.setChecked(false);
    for (std::size_t i = 0; i < SpotDispatch::kQueueCapacity; ++i) {
        dispatch.sendSpot(kCall);
    }
    EXPECT_EQ(dispatch.spotQueue().size(), SpotDispatch::kQueueCapacity);
    dispatch.sendSpot(call("ZZ9Z"));
    ASSERT_EQ(dispatch.spotQueue().size(), 1u);
    EXPECT_NE(dispatch.spotQueue()[0].find("|ZZ9Z|"), std::string::npos);
}

} // namespace
} // namespace telvaro

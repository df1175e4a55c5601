// SPDX-License-Identifier: GPL-3.0-or-later
#include "dispatch_rig.h"
#include "spots/spot_dispatch.h"
#include "spots/spot_report.h"

#include "decodes.h"
#include <gmock/gmock.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace telvaro {
namespace {

using Outcome = SpotDispatch::Outcome;
using ::testing::ElementsAre;

/** A report as the state file keeps it, read back as the program reads it. */
SpotDispatch::QueuedReport kept(const std::string& report, UtcTime heard) {
    return {report, *reportedDecode(report), heard};
}

/** The dispatch with an observer that writes down each outcome as "CALL outcome". */
class DispatchOutcomesTest : public testing::Test, public test::DispatchRig {
protected:
    DispatchOutcomesTest() {
        dispatch.observeOutcomes([this](const SpotDispatch::QueuedReport& queued, Outcome o) {
            static const char* const names[] = {"queued", "sent", "failed", "refused", "dropped"};
            seen.push_back(queued.decode.call->callsign + " " + names[static_cast<int>(o)]);
        });
    }
    void report(const std::string& callsign) {
        dispatch.sendSpot(
            test::callDecode(callsign, "JO61", 144118000, Mode::JT65, -21, -23, "0.4"));
    }

    std::vector<std::string> seen;
};

TEST_F(DispatchOutcomesTest, EachReportsFateIsToldAsItHappens) {
    random.values = {0.98}; // a tick every 50 s
    report("AA1A");
    report("BB2B");
    EXPECT_THAT(seen, ElementsAre("AA1A queued", "BB2B queued"));

    sender.failsOn = [](const std::string& r) { return r.find("|BB2B|") != std::string::npos; };
    timers.advance(50000);
    EXPECT_THAT(seen, ElementsAre("AA1A queued", "BB2B queued", "AA1A sent", "BB2B failed"));

    seen.clear();
    sender.refuse(sender.sent.front());
    EXPECT_THAT(seen, ElementsAre("AA1A refused"));

    // Both fail until they are too old to go.
    seen.clear();
    sender.failsOn = nullptr;
    sender.failSend = true;
    timers.advance(6 * 50000);
    EXPECT_EQ(seen.back(), "BB2B dropped");
    EXPECT_EQ(seen[seen.size() - 2], "AA1A dropped");
}

TEST_F(DispatchOutcomesTest, AFullQueueTellsEveryReportItDrops) {
    report("AA1A");
    report("BB2B");
    for (std::size_t i = 2; i < SpotDispatch::kQueueCapacity; ++i) {
        report("CC3C");
    }
    seen.clear();
    report("ZZ9Z");
    ASSERT_EQ(seen.size(), SpotDispatch::kQueueCapacity + 1);
    EXPECT_EQ(seen[0], "AA1A dropped");
    EXPECT_EQ(seen[1], "BB2B dropped");
    EXPECT_EQ(seen.back(), "ZZ9Z queued");
}

TEST_F(DispatchOutcomesTest, RestoredReportsAreQueuedOrDroppedByTheirAge) {
    const auto heard = [this](std::int64_t minutesAgo) {
        return clock.utcNow() - std::chrono::minutes{minutesAgo};
    };
    dispatch.restore(
        {kept("MAP65|DL1XYZ|JO62QM|144118000|OLD1|JO61|JT65|-21|-23|0.4|CQ|1.3.0", heard(6)),
         kept("MAP65|DL1XYZ|JO62QM|144118000|NEW1|JO61|JT65|-21|-23|0.4|CQ|1.3.0", heard(1))});
    EXPECT_THAT(seen, ElementsAre("OLD1 dropped", "NEW1 queued"));
}

TEST_F(DispatchOutcomesTest, AnObserverThatFailsCostsNoReport) {
    dispatch.observeOutcomes(
        [](const SpotDispatch::QueuedReport&, Outcome) { throw std::runtime_error("view"); });
    report("AA1A");
    timers.advance(50000);
    ASSERT_EQ(sender.sent.size(), 1u);
    EXPECT_EQ(activity.reports().sent, 1u);
}

} // namespace
} // namespace telvaro

// SPDX-License-Identifier: GPL-3.0-or-later
#include "spots/spot_queue.h"
#include "times.h"

#include "decodes.h"
#include <gmock/gmock.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace telvaro {
namespace {

using test::utc;

using Kind = SpotQueue::Step::Kind;

const UtcTime kStart = utc(2026, 3, 3, 9, 5, 7, 250);

/** kStart moved by seconds, on the queue's virtual time. */
UtcTime at(std::int64_t seconds) {
    return kStart + std::chrono::seconds{seconds};
}

/** One step as told: what became of which report, and the counts after it. */
struct Told {
    Kind kind;
    std::string report;
    std::size_t waiting;
    std::size_t failing;
    bool operator==(const Told&) const = default;
};

void PrintTo(const Told& t, std::ostream* os) {
    const char* const kinds[] = {"Sent", "Failed", "Dropped"};
    *os << kinds[static_cast<int>(t.kind)] << " " << t.report << " {" << t.waiting << ", "
        << t.failing << "}";
}

/**
 * One part of a round at now that may try room reports, and in which the
 * sends of the reports named in failing fail.
 */
std::vector<Told> part(SpotQueue& queue, UtcTime now, std::size_t room,
                       const std::set<std::string>& failing = {}) {
    std::vector<Told> told;
    queue.sendDue(
        now, [&](const SpotQueue::Report& r) { return !failing.contains(r.report); },
        [&](const SpotQueue::Step& s) {
            told.push_back({s.kind, s.report.report, s.after.waiting, s.after.failing});
        },
        [&room] {
            if (room == 0) {
                return false;
            }
            --room;
            return true;
        });
    return told;
}

/** One tick at now, a whole round, in which the sends of the reports named in failing fail. */
std::vector<Told> tick(SpotQueue& queue, UtcTime now, const std::set<std::string>& failing = {}) {
    queue.startRound();
    return part(queue, now, SIZE_MAX, failing);
}

std::vector<std::string> waiting(const SpotQueue& queue) {
    std::vector<std::string> names;
    for (const SpotQueue::Report& r : queue.reports()) {
        names.push_back(r.report + (r.failed ? " (failed)" : ""));
    }
    return names;
}

struct TickCase {
    const char* name;
    /** Each report, made in this order, with when its decode was heard. */
    std::vector<std::pair<std::string, std::int64_t>> made;
    /** The sends that failed at an earlier tick (at second 0). */
    std::set<std::string> failedBefore;
    /** When the tick runs, and whose sends fail in it. */
    std::int64_t tickAt;
    std::set<std::string> failing;
    std::vector<Told> told;
    std::vector<std::string> left;
};

TEST(SpotQueueTest, TickSendsOldestFirstKeepsFailuresAndGivesUpStaleReports) {
    const TickCase cases[] = {
        {"every report sent, oldest first",
         {{"A", 0}, {"B", 10}, {"C", 20}},
         {},
         30,
         {},
         {{Kind::Sent, "A", 2, 0}, {Kind::Sent, "B", 1, 0}, {Kind::Sent, "C", 0, 0}},
         {}},
        {"a failed send stays, in order, and is counted as failing",
         {{"A", 0}, {"B", 0}, {"C", 0}},
         {},
         30,
         {"A", "C"},
         {{Kind::Failed, "A", 3, 1}, {Kind::Sent, "B", 2, 1}, {Kind::Failed, "C", 2, 2}},
         {"A (failed)", "C (failed)"}},
        {"reports that failed before count as failing until they are tried",
         {{"A", 0}, {"B", 0}, {"C", 0}},
         {"A", "B"},
         30,
         {"B"},
         {{Kind::Sent, "A", 2, 1}, {Kind::Failed, "B", 2, 1}, {Kind::Sent, "C", 1, 1}},
         {"B (failed)"}},
        {"five minutes old is fresh, a moment more is not",
         {{"old", -1}, {"edge", 0}},
         {},
         300,
         {},
         {{Kind::Dropped, "old", 1, 0}, {Kind::Sent, "edge", 0, 0}},
         {}},
        {"a failed report that grows too old is given up",
         {{"A", 0}, {"B", 200}},
         {"A", "B"},
         301,
         {"B"},
         {{Kind::Dropped, "A", 1, 1}, {Kind::Failed, "B", 1, 1}},
         {"B (failed)"}},
        {"a decode up to five minutes ahead of the clock is fresh",
         {{"ahead", 330}},
         {},
         30,
         {},
         {{Kind::Sent, "ahead", 0, 0}},
         {}},
    };
    for (const TickCase& c : cases) {
        SCOPED_TRACE(c.name);
        SpotQueue queue;
        for (const auto& [report, heard] : c.made) {
            queue.add(report, {}, at(heard));
        }
        if (!c.failedBefore.empty()) {
            // Everything else was sent at second 0.
            tick(queue, at(0), c.failedBefore);
            for (const auto& [report, heard] : c.made) {
                if (!c.failedBefore.contains(report)) {
                    queue.add(report, {}, at(heard));
                }
            }
        }
        EXPECT_EQ(tick(queue, at(c.tickAt), c.failing), c.told);
        EXPECT_EQ(waiting(queue), c.left);
        EXPECT_EQ(queue.counts().waiting, c.left.size());
    }
}

TEST(SpotQueueTest, BehindAClockSetBackAReportAgesFromTheTick) {
    SpotQueue queue;
    queue.add("A", {}, at(0));
    // The clock goes back ten minutes: the report seems heard in the future.
    EXPECT_EQ(tick(queue, at(-600), {"A"}), (std::vector<Told>{{Kind::Failed, "A", 1, 1}}));
    ASSERT_EQ(queue.reports().size(), 1u);
    EXPECT_EQ(queue.reports()[0].heard, at(-600));
    // Five minutes on the new clock, not fifteen, then it is given up.
    EXPECT_EQ(tick(queue, at(-300), {"A"}), (std::vector<Told>{{Kind::Failed, "A", 1, 1}}));
    EXPECT_EQ(tick(queue, at(-299)), (std::vector<Told>{{Kind::Dropped, "A", 0, 0}}));
}

TEST(SpotQueueTest, ARoundGoesInPartsAndTriesEachReportOnce) {
    SpotQueue queue;
    for (const char* report : {"A", "B", "C", "D", "E"}) {
        queue.add(report, {}, at(0));
    }
    queue.startRound();
    EXPECT_EQ(part(queue, at(1), 2, {"B"}),
              (std::vector<Told>{{Kind::Sent, "A", 4, 0}, {Kind::Failed, "B", 4, 1}}));
    EXPECT_TRUE(queue.roundUnfinished());
    queue.add("F", {}, at(1)); // made meanwhile: it joins the round
    // B failed in this round: it waits for the next.
    EXPECT_EQ(part(queue, at(2), 2),
              (std::vector<Told>{{Kind::Sent, "C", 4, 1}, {Kind::Sent, "D", 3, 1}}));
    EXPECT_EQ(part(queue, at(3), 2),
              (std::vector<Told>{{Kind::Sent, "E", 2, 1}, {Kind::Sent, "F", 1, 1}}));
    EXPECT_FALSE(queue.roundUnfinished());
    EXPECT_EQ(part(queue, at(4), 2), std::vector<Told>{});

    // Refused after its send in this round: it too waits for the next.
    ASSERT_TRUE(queue.refused("C", at(4)));
    EXPECT_FALSE(queue.roundUnfinished());
    EXPECT_EQ(part(queue, at(4), 2), std::vector<Told>{});
    queue.startRound();
    EXPECT_TRUE(queue.roundUnfinished());
    EXPECT_EQ(part(queue, at(5), 5),
              (std::vector<Told>{{Kind::Sent, "B", 1, 1}, {Kind::Sent, "C", 0, 0}}));
}

TEST(SpotQueueTest, APartWithoutRoomSendsNothingButGivesUpStaleReports) {
    SpotQueue queue;
    queue.add("stale", {}, at(0));
    queue.add("fresh", {}, at(200));
    queue.startRound();
    EXPECT_EQ(part(queue, at(301), 0), (std::vector<Told>{{Kind::Dropped, "stale", 1, 0}}));
    EXPECT_THAT(waiting(queue), ::testing::ElementsAre("fresh"));
    EXPECT_TRUE(queue.roundUnfinished());
}

TEST(SpotQueueTest, FullQueueStartsAfreshWithTheNewReport) {
    SpotQueue queue;
    for (std::size_t i = 0; i < SpotQueue::kCapacity; ++i) {
        const SpotQueue::Added added = queue.add("R" + std::to_string(i), {}, at(0));
        ASSERT_TRUE(added.dropped.empty());
        ASSERT_EQ(added.after.waiting, i + 1);
    }
    tick(queue, at(1), {"R0"}); // one failing; every other report was sent
    for (std::size_t i = 1; i < SpotQueue::kCapacity; ++i) {
        queue.add("R" + std::to_string(i), {}, at(1));
    }
    ASSERT_EQ(queue.counts().failing, 1u);

    const SpotQueue::Added added = queue.add("newest", {}, at(2));
    EXPECT_EQ(added.dropped.size(), SpotQueue::kCapacity);
    EXPECT_EQ(added.after.waiting, 1u);
    EXPECT_EQ(added.after.failing, 0u);
    EXPECT_THAT(waiting(queue), ::testing::ElementsAre("newest"));
}

TEST(SpotQueueTest, RefusedReportWaitsAgainInItsPlaceWhileItsSendIsRecent) {
    struct Case {
        const char* name;
        std::int64_t heardAt; // seconds after the send
        bool found;
    };
    const Case cases[] = {
        {"at once", 0, true},
        {"just within the minute", 59, true},
        {"a minute after", 60, false},
        {"on a clock set back two minutes", -120, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpotQueue queue;
        queue.add("A", {}, at(0));
        queue.add("B", {}, at(0));
        tick(queue, at(10), {"B"});
        queue.add("C", {}, at(10));

        const auto after = queue.refused("A", at(10 + c.heardAt));
        if (c.found) {
            ASSERT_TRUE(after);
            EXPECT_EQ(after->report.report, "A");
            EXPECT_EQ(after->after.waiting, 3u);
            EXPECT_EQ(after->after.failing, 2u);
            EXPECT_THAT(waiting(queue), ::testing::ElementsAre("A (failed)", "B (failed)", "C"));
            // Put back once: a second refusal of it finds nothing.
            EXPECT_FALSE(queue.refused("A", at(10 + c.heardAt)));
        } else {
            EXPECT_FALSE(after);
            EXPECT_THAT(waiting(queue), ::testing::ElementsAre("B (failed)", "C"));
        }
    }
}

TEST(SpotQueueTest, RefusalOfAReportNeverSentFindsNothing) {
    SpotQueue queue;
    queue.add("A", {}, at(0));
    tick(queue, at(1), {"A"});
    EXPECT_FALSE(queue.refused("A", at(2)));
    EXPECT_FALSE(queue.refused("unknown", at(2)));
    EXPECT_EQ(queue.counts().failing, 1u);
}

TEST(SpotQueueTest, RestoreKeepsFreshReportsInOrderAsNewAndGivesTheStaleOnesBack) {
    SpotQueue queue;
    queue.add("replaced", {}, at(0));
    const std::vector<SpotQueue::Report> saved = {
        {"fresh 1", {}, at(-10), true, 7},
        {"stale", {}, at(-301), false, 8},
        {"fresh 2", {}, at(-300), true, 9},
    };
    const std::vector<SpotQueue::Report> stale = queue.restore(saved, at(0));
    ASSERT_EQ(stale.size(), 1u);
    EXPECT_EQ(stale[0].report, "stale");
    EXPECT_THAT(waiting(queue), ::testing::ElementsAre("fresh 1", "fresh 2"));
    EXPECT_EQ(queue.counts().failing, 0u);
    EXPECT_LT(queue.reports()[0].number, queue.reports()[1].number);
    EXPECT_EQ(queue.reports()[1].heard, at(-300));
}

} // namespace
} // namespace telvaro

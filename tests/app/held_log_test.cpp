// SPDX-License-Identifier: GPL-3.0-or-later
// The receive log on a network share whose server went away: its file-system
// calls do not return. The window goes on, the waiting reports leave, the
// operator is told, and closing the window ends the program at once with its
// state kept. The log is read on a real worker thread; the test thread plays
// the window's.

#include "app/telvaro.h"

#include "held_file_system.h"
#include "map65_lines.h"
#include "platform/worker_thread.h"
#include "telvaro_harness.h"
#include "trace_lines.h"

#include "spot_reports.h"
#include <gmock/gmock.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace telvaro {
namespace {

using test::linesStartingWith;
using test::map65LogLine;
using test::traceTexts;
using testing::ElementsAre;

using test::spotReport;

class HeldLogTest : public testing::Test {
protected:
    HeldLogTest() {
        h.background = &worker;
        h.openLog = fs.open();
    }

    /** Advances virtual time to a look, and runs what it read when it comes back. */
    void look(std::int64_t ms) {
        h.timers.advance(ms);
        ASSERT_TRUE(events.runNext()) << "the look did not come back";
    }

    /**
     * A run that takes up DL1ABC and K1JT at 10:00:30 (sent 26 s later), and
     * whose log stops answering before the look at 10:00:45.
     */
    void runUntilTheLogHangsWithReportsWaiting() {
        h.writeAutoStartConfig();
        test::writeFile(h.logFile(), map65LogLine("CQ OLD1 JO61", 950));
        h.start();
        look(15000); // 10:00:15, the first look takes its place
        test::appendFile(h.logFile(), map65LogLine("CQ DL1ABC JO61", 1000) +
                                          map65LogLine("QRZ K1JT FN20", 1000));
        look(15000); // 10:00:30
        ASSERT_EQ(h.app().activity().reports().waiting, 2u);
        fs.hold();
        h.timers.advance(15000); // the look at 10:00:45 is held up
        ASSERT_TRUE(fs.waitForHeldCall());
    }

    test::PostedEvents events;
    test::HeldFileSystem fs;
    WorkerThread worker{events.post()};
    test::TelvaroHarness h;
};

TEST_F(HeldLogTest, ReportsLeaveAndTheOperatorIsToldWhileTheLogDoesNotAnswer) {
    runUntilTheLogHangsWithReportsWaiting();
    EXPECT_EQ(h.app().statusLine().state.text, "Monitoring");
    h.timers.advance(5000); // 10:00:50
    const StatusLine held = h.app().statusLine();
    EXPECT_EQ(held.state,
              (StatusField{"state", "Monitoring - log not answering", Severity::Warning}));
    EXPECT_EQ(held.details[0], (StatusField{"log", "Receive log not answering since 10:00:45 UTC",
                                            Severity::Warning}));

    // The reports leave at 10:00:56; the looks due at 10:01:00 and 10:01:15
    // wait for the one held up.
    h.timers.advance(30000);
    EXPECT_THAT(h.sender.sent,
                ElementsAre(spotReport("K1JT", "FN20", "QRZ"), spotReport("DL1ABC", "JO61")));
    EXPECT_EQ(fs.opens(), 3u);
    EXPECT_FALSE(events.pending());

    // The share is back: the decode written meanwhile is taken up.
    test::appendFile(h.logFile(), map65LogLine("CQ W5UN EM13", 1001));
    fs.release();
    ASSERT_TRUE(events.runNext());
    EXPECT_EQ(h.app().statusLine().state.text, "Monitoring");
    look(15000); // 10:01:35, an interval after the held look came back
    EXPECT_THAT(linesStartingWith(traceTexts(h.traceFile()), "Timer1: MAP65 log "),
                ElementsAre("Timer1: MAP65 log not answering - " + h.logFile(),
                            "Timer1: MAP65 log answering again - " + h.logFile()));
    h.timers.advance(30000);
    EXPECT_THAT(h.sender.sent,
                ElementsAre(spotReport("K1JT", "FN20", "QRZ"), spotReport("DL1ABC", "JO61"),
                            spotReport("W5UN", "EM13")));
}

TEST_F(HeldLogTest, ClosingWhileTheLogDoesNotAnswerEndsAtOnceAndKeepsTheWaitingReports) {
    runUntilTheLogHangsWithReportsWaiting();
    h.close(); // 10:00:45, the reports still waiting
    fs.release();
    // The look comes back to a program that is gone, and is dropped.
    ASSERT_TRUE(events.runNext());

    h.background = &inlineBackground();
    h.start();
    h.timers.advance(30000);
    EXPECT_THAT(h.sender.sent,
                ElementsAre(spotReport("K1JT", "FN20", "QRZ"), spotReport("DL1ABC", "JO61")));
}

TEST_F(HeldLogTest, AtStartTheSavedLogIsWaitedForTwoSecondsAtMost) {
    using std::chrono::milliseconds;
    struct Case {
        const char* name;
        /** When the share answers after the start's look reached it, unless the start has gone on.
         */
        milliseconds answersAfter;
        bool logGone;
        bool setAside;
    };
    // The answer of a slow share is waited for; a share that gives none holds
    // the start up for 2 seconds, and its log is not taken for gone.
    const Case cases[] = {
        {"a slow share answers that the log is gone", milliseconds(300), true, true},
        {"a slow share answers that the log is there", milliseconds(300), false, false},
        {"the share does not answer in time", milliseconds(8000), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::PostedEvents posted;
        test::HeldFileSystem share;
        WorkerThread thread{posted.post()};
        test::TelvaroHarness run;
        run.background = &thread;
        run.openLog = share.open();
        run.writeAutoStartConfig();
        test::writeFile(run.logFile(), map65LogLine("CQ OLD1 JO61", 950));
        run.start();
        run.timers.advance(15000);
        ASSERT_TRUE(posted.runNext());
        test::appendFile(run.logFile(), map65LogLine("CQ DL1ABC JO61", 1000));
        run.timers.advance(15000); // DL1ABC is reported, and held back after a restart
        ASSERT_TRUE(posted.runNext());
        run.timers.advance(50000);
        ASSERT_EQ(run.sender.sent, std::vector<std::string>{spotReport("DL1ABC", "JO61")});
        run.kill();
        if (c.logGone) {
            std::filesystem::remove(run.logFile());
        }

        share.hold();
        const auto started = std::chrono::steady_clock::now();
        std::promise<void> startEnded;
        // Counted from the look's arrival at the share, not from the start:
        // under load, all that comes before it may take a while too.
        std::thread answer([&share, ended = startEnded.get_future(), after = c.answersAfter] {
            if (share.waitForHeldCall()) {
                ended.wait_for(after);
            }
            share.release();
        });
        run.start();
        const auto took = std::chrono::steady_clock::now() - started;
        startEnded.set_value();
        answer.join();

        EXPECT_EQ(linesStartingWith(traceTexts(run.traceFile()), "Saved state set aside").size(),
                  c.setAside ? 1u : 0u);
        EXPECT_EQ(run.app().spotRegister().entries().empty(), c.setAside);
        EXPECT_GE(took, std::min(c.answersAfter, milliseconds(2000)))
            << "the start did not wait for the share";
        EXPECT_LT(took, std::min(c.answersAfter, milliseconds(2000)) + std::chrono::seconds(3))
            << "the start waited on for the share";
    }
}

} // namespace
} // namespace telvaro

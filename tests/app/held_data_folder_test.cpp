// SPDX-License-Identifier: GPL-3.0-or-later
// The data folder on a network share whose server went away: writing the
// state, the settings and the trace does not return. The window and the
// sends go on, the operator is told, and when the share answers again every
// write follows in its order; closing meanwhile ends at once. The writes run
// on a real worker thread; the test thread plays the window's.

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
#include <string>
#include <vector>

namespace telvaro {
namespace {

using namespace std::chrono_literals;
using test::linesStartingWith;
using test::map65LogLine;
using test::paneEntries;
using test::traceTexts;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

using test::spotReport;

class HeldDataFolderTest : public testing::Test {
protected:
    HeldDataFolderTest() { h.dataFolderWrites = &writes; }

    /**
     * Waits for the writes given so far and runs what they handed back, until
     * that gives no more writes: what it runs may write too (a trace line).
     */
    void settle() {
        for (;;) {
            ASSERT_TRUE(writer.finish(10s)) << "the writes did not end";
            if (!events.pending()) {
                return;
            }
            while (events.pending()) {
                events.runNext();
            }
        }
    }

    /** A run past its first look, whose data folder stops answering at 10:00:15. */
    void runUntilTheFolderHangs() {
        h.writeAutoStartConfig();
        test::writeFile(h.logFile(), map65LogLine("CQ OLD1 JO61", 950));
        h.start();
        settle();
        h.timers.advance(15000); // 10:00:15, the first look takes its place
        settle();
        ASSERT_TRUE(std::filesystem::exists(h.stateFile()));
        stateBefore = test::readFile(h.stateFile());
        fs.hold();
    }

    std::vector<std::string> raw() { return paneEntries(h.form().TBLog.text()); }

    test::PostedEvents events;
    test::HeldFileSystem fs;
    WorkerThread writer{events.post()};
    test::GatedBackground writes{fs, writer};
    test::TelvaroHarness h;
    std::string stateBefore;
};

TEST_F(HeldDataFolderTest, WindowAndSendsGoOnAndEveryWriteFollowsInOrderOnceItAnswers) {
    runUntilTheFolderHangs();
    test::appendFile(h.logFile(),
                     map65LogLine("CQ DL1ABC JO61", 1000) + map65LogLine("QRZ K1JT FN20", 1000));
    h.random.values = {0.0};
    h.timers.advance(15000); // 10:00:30: the look reports them; its trace and state wait
    ASSERT_TRUE(fs.waitForHeldCall());
    h.timers.advance(1000);
    EXPECT_THAT(h.sender.sent,
                ElementsAre(spotReport("K1JT", "FN20", "QRZ"), spotReport("DL1ABC", "JO61")));
    EXPECT_EQ(h.app().statusLine().state.text, "Monitoring");
    h.form().CBAutoMon.setChecked(false); // settings changed meanwhile
    DecodeSharing::Options sharing;
    sharing.on = true;
    sharing.server.port = 2238;
    h.app().setSharingOptions(sharing);

    h.timers.advance(5000); // 10:00:36
    const StatusLine held = h.app().statusLine();
    EXPECT_EQ(held.state,
              (StatusField{"state", "Monitoring - data folder not answering", Severity::Warning}));
    EXPECT_THAT(held.details[2].text,
                HasSubstr("; state not saved: data folder not answering since 10:00:30 UTC"));
    EXPECT_EQ(held.details[2].severity, Severity::Warning);
    // The shared decodes keep their own field beside it.
    EXPECT_THAT(held.details,
                Contains(StatusField{"sharing", "Decodes shared with 127.0.0.1:2238"}));
    // Said by the first tick after the 5 s, once, as a held look is.
    const std::string notAnswering = "Data folder not answering - " + h.dataFolder();
    h.timers.advance(30000);
    const std::vector<std::string> shown = raw();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), notAnswering), 1);
    EXPECT_EQ(test::readFile(h.stateFile()), stateBefore);
    EXPECT_EQ(h.stored(Setting::MonitorOnStartup), "1");
    EXPECT_EQ(h.stored(Setting::SharePort), "<missing>");

    fs.release();
    settle();
    const std::string answering = "Data folder answering again - " + h.dataFolder();
    EXPECT_EQ(raw().back(), answering);
    EXPECT_EQ(h.app().statusLine().state.text, "Monitoring");
    EXPECT_EQ(h.app().statusLine().details[2].severity, Severity::Normal);
    EXPECT_EQ(h.stored(Setting::MonitorOnStartup), "0");
    EXPECT_EQ(h.stored(Setting::SharePort), "2238");
    const auto saved = h.app().stateKeeper().file().read().state;
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->stations.size(), 2u);
    // Every line of the trace, in the order it was written.
    const std::vector<std::string> trace = traceTexts(h.traceFile());
    EXPECT_THAT(linesStartingWith(trace, "Data folder "), ElementsAre(notAnswering, answering));
    const auto at = [&trace](const std::string& start) {
        return std::find_if(trace.begin(), trace.end(),
                            [&start](const std::string& line) { return line.starts_with(start); }) -
               trace.begin();
    };
    EXPECT_LT(at("Going to process: *"), at("    Sending spot  to KESTRAN: OMID=DL1XYZ"));
    EXPECT_LT(at("    Sending spot  to KESTRAN: OMID=DL1XYZ"), at(notAnswering));
    EXPECT_LT(at(notAnswering), at(answering));
    EXPECT_EQ(linesStartingWith(trace, "    Sending spot").size(), 2u);
}

TEST_F(HeldDataFolderTest, ClosingWhileItDoesNotAnswerEndsAtOnceAndTheLastStateFollowsLater) {
    runUntilTheFolderHangs();
    test::appendFile(h.logFile(), map65LogLine("CQ DL1ABC JO61", 1000));
    h.timers.advance(15000); // 10:00:30: the look's state write waits
    ASSERT_TRUE(fs.waitForHeldCall());
    h.close(); // returns at once; the state with the window's place is given too
    EXPECT_FALSE(writer.finish(0ms));
    EXPECT_EQ(test::readFile(h.stateFile()), stateBefore);

    // The share comes back after the program has gone: the newest state is written.
    fs.release();
    ASSERT_TRUE(writer.finish(10s));
    const std::string state = test::readFile(h.stateFile());
    EXPECT_THAT(state, HasSubstr("\nwindow 100 100 640 480\n"));
    EXPECT_THAT(state, HasSubstr("\nstation DL1ABC "));
    EXPECT_THAT(state, HasSubstr("\nreport "));
}

} // namespace
} // namespace telvaro

// SPDX-License-Identifier: GPL-3.0-or-later
// The program ended at any moment (a crash, SIGKILL, a power cut) and started
// again on the same data folder: it takes up what MAP65 wrote meanwhile,
// holds back the stations it reported before, and sends what was waiting.

#include "app/telvaro.h"

#include "map65_lines.h"
#include "platform/rewrite_file.h"
#include "platform/shared_read_file.h"
#include "telvaro_harness.h"
#include "trace_lines.h"

#include "register_calls.h"
#include <gmock/gmock.h>

#include "spot_reports.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace telvaro {
namespace {

using test::linesStartingWith;
using test::map65LogLine;
using test::paneEntries;
using test::traceTexts;
using testing::ElementsAre;
using testing::HasSubstr;

using namespace std::string_literals;

using test::spotReport;

class RestartTest : public testing::Test {
protected:
    /**
     * A run that reports DL1ABC at 10:00:31 and has K1JT waiting to be sent
     * when it is killed at 10:00:50.
     */
    void runUntilKilledWithAReportWaiting() {
        h.writeAutoStartConfig();
        test::writeFile(h.logFile(), map65LogLine("CQ OLD1 JO61", 950));
        h.start();
        h.timers.advance(15000); // 10:00:15, the first look takes its place
        test::appendFile(h.logFile(), map65LogLine("CQ DL1ABC JO61", 1000));
        h.random.values = {0.0};
        h.timers.advance(16000); // the look at 10:00:30 reports it, sent 1 s later
        ASSERT_THAT(h.sender.sent, ElementsAre(spotReport("DL1ABC", "JO61")));
        test::appendFile(h.logFile(), map65LogLine("QRZ K1JT FN20", 1000));
        h.timers.advance(14000); // the look at 10:00:45 queues K1JT; it waits 26 s
        ASSERT_EQ(h.app().activity().reports().waiting, 1u);
        h.timers.advance(5000);
        h.kill();
        h.sender.sent.clear();
    }

    std::vector<std::string> raw() { return paneEntries(h.form().TBLog.text()); }
    /** The status line's field of the reports made, sent, waiting and dropped. */
    std::string reportsField() {
        for (const StatusField& field : h.app().statusLine().details) {
            if (field.name == "reports") {
                return field.text;
            }
        }
        return "<none>";
    }

    test::TelvaroHarness h;
};

TEST_F(RestartTest, TakesUpWhatWasWrittenMeanwhileAndRepeatsNoReport) {
    runUntilKilledWithAReportWaiting();
    h.clock.advance(3 * 60000); // back at 10:03:50, K1JT's decode still fresh
    test::appendFile(h.logFile(),
                     map65LogLine("CQ DL1ABC JO61", 1002) + map65LogLine("CQ W5UN EM13", 1003));

    h.random.values = {0.0};
    h.start();
    EXPECT_EQ(reportsField(), "Reports: 0 made, 0 sent, 1 waiting");
    // The waiting report goes out after a fresh delay, before any look.
    h.timers.advance(1000);
    EXPECT_THAT(h.sender.sent, ElementsAre(spotReport("K1JT", "FN20", "QRZ")));
    EXPECT_EQ(reportsField(), "Reports: 0 made, 1 sent, 0 waiting");
    h.timers.advance(14000); // the first look, at 10:04:05
    h.timers.advance(60000);
    EXPECT_THAT(h.sender.sent,
                ElementsAre(spotReport("K1JT", "FN20", "QRZ"), spotReport("W5UN", "EM13")));
    // DL1ABC was reported four minute boundaries before, by the run that was killed.
    EXPECT_THAT(raw(), testing::Contains(testing::AllOf(HasSubstr("CQ DL1ABC JO61"),
                                                        testing::EndsWith(" (T<15)"))));
    EXPECT_THAT(linesStartingWith(traceTexts(h.traceFile()), "  >>> Time lapse="),
                ElementsAre("  >>> Time lapse=4 for Callsign=DL1ABC since 03/03/2026 10:00:30. "
                            "Ind=0 >>>"));
}

/** Every field the stations' table shows of a station, as one line. */
std::string rowOf(const Stations::Station& s) {
    std::string row = s.callsign + "|" + s.locator + "|" + std::to_string(s.frequencyHz) + "|";
    for (const std::string& mode : s.modes) {
        row += mode + ",";
    }
    const auto number = [](const auto& value) {
        return value ? std::to_string(*value) : std::string("-");
    };
    const auto time = [](UtcTime t) { return std::to_string(t.time_since_epoch().count()); };
    row += "|" + number(s.lastSnr) + "|" + number(s.bestSnr) + "|" + std::to_string(s.decodes) +
           "|" + time(s.firstHeard) + "|" + time(s.lastHeard) + "|" + reportStateText(s) + "|" +
           (s.sentAt ? time(*s.sentAt) : std::string("-")) + "|" + std::to_string(s.reportsSent) +
           "|" +
           (s.path ? std::to_string(s.path->km) + " " + std::to_string(s.path->bearing)
                   : std::string("-"));
    return row;
}

TEST_F(RestartTest, TheStationsTableAndItsExportAreWholeAfterARestart) {
    h.writeAutoStartConfig();
    test::writeFile(h.logFile(), map65LogLine("CQ OLD1 JO61", 950));
    h.start();
    h.timers.advance(15000); // 10:00:15, the first look takes its place
    // W5UN at 10:00, reported and sent: more than 15 minutes before the
    // restart, so the register lets it go; the table keeps it.
    test::appendFile(h.logFile(), map65LogLine("CQ W5UN EM13", 1000, -18));
    h.random.values = {0.0};
    h.timers.advance(16000);
    h.clock.advance(20 * 60000); // 10:20:31
    h.timers.advance(14000);     // a look at 10:20:45
    // DL1ABC heard in both modes, sent, then heard again within 15 minutes.
    test::Map65Decode q65;
    q65.utc = 1020;
    q65.snr = -17;
    q65.message = "CQ DL1ABC JO61";
    test::appendFile(h.logFile(),
                     map65LogLine("CQ DL1ABC JO61", 1020, -23) + test::map65LineQ65(q65) + "\r\n");
    h.random.values = {0.0};
    h.timers.advance(16000); // the look at 10:21:00 reports it, sent at 10:21:01
    test::appendFile(h.logFile(), map65LogLine("CQ DL1ABC JO61", 1021, -25));
    h.timers.advance(15000); // 10:21:15: a repeat
    // OK1KIR's report fails until it is given up; K1JT's is failing when the program dies.
    h.sender.failSend = true;
    test::appendFile(h.logFile(), map65LogLine("CQ OK1KIR JN79", 1021));
    h.timers.advance(6 * 60000);
    test::appendFile(h.logFile(), map65LogLine("QRZ K1JT FN20", 1027, -19));
    h.random.values = {0.2};
    h.timers.advance(30000);
    const Stations& before = h.app().stations();
    std::vector<std::string> rows;
    std::vector<std::size_t> all;
    for (std::size_t i = 0; i < before.stations().size(); ++i) {
        rows.push_back(rowOf(before.stations()[i]));
        all.push_back(i);
    }
    const auto state = [&](const std::string& callsign) {
        return before.stations()[*before.find(callsign)].report;
    };
    using State = Stations::ReportState;
    ASSERT_EQ(rows.size(), 4u);
    ASSERT_EQ(state("W5UN"), State::Sent);
    ASSERT_EQ(state("DL1ABC"), State::Suppressed);
    ASSERT_EQ(state("OK1KIR"), State::Dropped);
    ASSERT_EQ(state("K1JT"), State::Failed);
    const std::string exported = h.dir.file("before.csv");
    h.dialogs.chosenSaveFile = exported;
    h.app().exportStations(all);
    h.kill();

    h.start();
    std::vector<std::string> after;
    for (const Stations::Station& station : h.app().stations().stations()) {
        after.push_back(rowOf(station));
    }
    EXPECT_EQ(after, rows);
    const std::string again = h.dir.file("after.csv");
    h.dialogs.chosenSaveFile = again;
    h.app().exportStations(all);
    EXPECT_EQ(test::readFile(again), test::readFile(exported));
    EXPECT_THAT(test::readFile(again),
                HasSubstr(",W5UN,EM13,8323,306,144.118,2 m,JT65,-18,-18,1,"
                          "2026-03-03T10:00:00Z,sent,2026-03-03T10:00:31Z,1,"));
    EXPECT_EQ(test::registeredCalls(h.app().spotRegister()),
              (std::vector<std::string>{"DL1ABC", "OK1KIR", "K1JT"}))
        << "the register keeps its own 15 minutes";

    // The report that was failing goes out after the restart, and the row follows it.
    h.sender.failSend = false;
    h.timers.advance(60000);
    EXPECT_EQ(h.app().stations().stations()[*h.app().stations().find("K1JT")].report, State::Sent);
}

TEST_F(RestartTest, AKillRightAfterAPartOfABatchLeftSendsNoneOfItAgain) {
    h.writeAutoStartConfig();
    test::writeFile(h.logFile(), map65LogLine("CQ OLD1 JO61", 950));
    h.start();
    h.timers.advance(15000); // 10:00:15, the first look takes its place
    const std::vector<std::string> calls = {"DL1ABC", "DL2ABC", "DL3ABC", "DL4ABC", "DL5ABC"};
    for (const std::string& call : calls) {
        test::appendFile(h.logFile(), map65LogLine("CQ " + call + " JO61", 1000));
    }
    h.sender.roomLeft = 2; // the sender takes two at a time
    h.random.values = {0.0};
    h.timers.advance(16000); // the look at 10:00:30 reports them, the first part leaves 1 s later
    // The newest first, as the look takes them up.
    ASSERT_THAT(h.sender.sent,
                ElementsAre(spotReport("DL5ABC", "JO61"), spotReport("DL4ABC", "JO61")));
    h.kill();

    h.sender.sent.clear();
    h.sender.roomLeft = test::RecordingSender::kNoLimit;
    h.random.values = {0.0};
    h.start();
    h.timers.advance(1000);
    EXPECT_THAT(h.sender.sent,
                ElementsAre(spotReport("DL3ABC", "JO61"), spotReport("DL2ABC", "JO61"),
                            spotReport("DL1ABC", "JO61")));
}

TEST_F(RestartTest, AKillAfterARefusalWasHeardKeepsTheRefusedReport) {
    runUntilKilledWithAReportWaiting(); // DL1ABC went out at 10:00:31
    h.random.values = {0.0};
    h.start();
    h.timers.advance(1000); // K1JT goes out
    ASSERT_THAT(h.sender.sent, ElementsAre(spotReport("K1JT", "FN20", "QRZ")));
    h.sender.refuse(h.sender.sent.back());
    h.sender.makeRoom(test::RecordingSender::kNoLimit); // the sender has heard its send out
    h.kill();

    h.sender.sent.clear();
    h.random.values = {0.0};
    h.start();
    h.timers.advance(1000);
    EXPECT_THAT(h.sender.sent, ElementsAre(spotReport("K1JT", "FN20", "QRZ")));
}

TEST_F(RestartTest, AfterALongAbsenceOldDecodesAndOldReportsAreHistory) {
    runUntilKilledWithAReportWaiting();
    h.clock.advance(40 * 60000); // back at 10:40:50
    test::appendFile(h.logFile(), map65LogLine("CQ SM5FRH JO89", 1010) +
                                      map65LogLine("CQ W5UN EM13", 1037) +
                                      map65LogLine("CQ DL1ABC JO61", 1039));
    h.start();
    EXPECT_THAT(linesStartingWith(traceTexts(h.traceFile()), "    ** Spot dropped"),
                ElementsAre("    ** Spot dropped after 5 minutes unsent: " +
                            spotReport("K1JT", "FN20", "QRZ")));
    EXPECT_TRUE((h.app().activity().reports().waiting == 0));
    // Given up unsent, as one that waited too long in this run is.
    EXPECT_EQ(reportsField(), "Reports: 0 made, 0 sent, 0 waiting, 1 dropped");
    h.random.values = {0.0};
    h.timers.advance(16000);
    EXPECT_THAT(h.sender.sent,
                ElementsAre(spotReport("DL1ABC", "JO61"), spotReport("W5UN", "EM13")));
    EXPECT_EQ(reportsField(), "Reports: 2 made, 2 sent, 0 waiting, 1 dropped");
    EXPECT_THAT(
        linesStartingWith(traceTexts(h.traceFile()), "Timer1: 1 lines older"),
        ElementsAre("Timer1: 1 lines older than 5 minutes left as history - " + h.logFile()));
}

TEST_F(RestartTest, AFirstLookOnlyFindsTheEndWhereTheSavedPlaceIsNotThere) {
    struct Case {
        const char* name;
        std::function<void(test::TelvaroHarness&)> whileAway;
    };
    const Case cases[] = {
        {"no state", [](test::TelvaroHarness& h) { std::filesystem::remove(h.stateFile()); }},
        {"erased by MAP65",
         [](test::TelvaroHarness& h) {
             test::writeFile(h.logFile(), map65LogLine("CQ W5UN EM13", 1003));
         }},
        {"another log chosen",
         [](test::TelvaroHarness& h) {
             test::writeFile(h.dir.file("other.log"),
                             test::readFile(h.logFile()) + map65LogLine("CQ W5UN EM13", 1003));
             h.writeConfig("[OPTIONS]\nMonitorOnStarup=1\nTrace=1\nMyStationId=DL1XYZ\n"
                           "MyLocator=JO62QM\nRxLog=" +
                           h.dir.file("other.log") + "\n");
         }},
        // The same lines and one more, in another file put in the log's place.
        {"replaced by a copy",
         [](test::TelvaroHarness& h) {
             const std::string copy = h.dir.file("copy.log");
             test::writeFile(copy,
                             test::readFile(h.logFile()) + map65LogLine("CQ W5UN EM13", 1003));
             std::filesystem::rename(copy, h.logFile());
         }},
    };
    for (const Case& c : cases) {
        test::TelvaroHarness run;
        run.writeAutoStartConfig();
        test::writeFile(run.logFile(), map65LogLine("CQ OLD1 JO61", 950));
        run.start();
        run.timers.advance(15000);
        // Held open so that a Unix system cannot give a replacing file its
        // number; Windows moves no file over one that is open.
        std::optional<SharedReadFile> held;
#ifndef _WIN32
        held.emplace(run.logFile());
#endif
        run.kill();
        c.whileAway(run);
        run.start();
        run.timers.advance(15000);
        EXPECT_TRUE((run.app().activity().reports().waiting == 0)) << c.name;
        run.random.values = {0.0};
        test::appendFile(run.app().form().TBRxLog.text(), map65LogLine("CQ G4SWX JO02", 1004));
        run.timers.advance(16000);
        EXPECT_THAT(run.sender.sent, ElementsAre(spotReport("G4SWX", "JO02"))) << c.name;
    }
}

TEST_F(RestartTest, ABadStateIsSetAsideAndTheProgramStartsAsNew) {
    struct Case {
        const char* name;
        std::string content;
        std::string why;
    };
    const std::string gone = h.dir.file("gone.log");
    // The state file writes a backslash (Windows paths) as two.
    std::string goneInState;
    for (const char c : gone) {
        goneInState += c == '\\' ? std::string("\\\\") : std::string(1, c);
    }
    const Case cases[] = {
        {"garbage", "\x01\x02 not a state\n", "not a state file of Telvaro"},
        {"cut short", "Telvaro state 1\nwritten 2026-03-03T09:59:00.000Z\nstation DL1ABC 2026",
         "the file is cut short"},
        {"newer", "Telvaro state 7\nwhatever comes\nend\n",
         "written by a newer Telvaro (state version 7)"},
        {"log gone",
         "Telvaro state 1\nwritten 2026-03-03T09:59:00.000Z\nlog " + goneInState +
             "\nplace 0 10 -\nline 0123456789\nstation DL1ABC 2026-03-03T09:59:00.000Z\nend\n",
         "its receive log is gone: " + gone},
    };
    // Texts no run of this program writes, in lines of the right form: each
    // would go out as a datagram, or into the table and the CSV export.
    const std::string head = "Telvaro state 1\nwritten 2026-03-03T09:59:00.000Z\n";
    const std::string at = " 2026-03-03T09:59:00.000Z";
    const std::string good = spotReport("K1JT", "FN20", "QRZ");
    const Case foreign[] = {
        {"a NUL in a report", head + "report" + at + " " + good + "\0"s + "\nend\n",
         "a report this program would not make"},
        {"a second record in a report",
         head + "report" + at + " " + good + "\\n" + spotReport("W5UN", "EM13") + "\nend\n",
         "a report this program would not make"},
        {"plain text as a report", head + "report" + at + " " + "GET / HTTP/1.0\nend\n",
         "a report this program would not make"},
        {"a formula as a station", head + "station =HYPERLINK(\"http://x\")" + at + "\nend\n",
         "a station that is not a callsign"},
        {"a sum as a station", head + "station +1+1" + at + "\nend\n",
         "a station that is not a callsign"},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.insert(all.end(), std::begin(foreign), std::end(foreign));
    for (const Case& c : all) {
        test::TelvaroHarness run;
        run.writeAutoStartConfig();
        test::writeFile(run.logFile(), map65LogLine("CQ OLD1 JO61", 950));
        test::writeFile(run.stateFile(), c.content);
        run.start();
        const std::string said =
            "Saved state set aside (" + c.why + ") - kept as " + run.stateFile() + ".bad";
        EXPECT_THAT(traceTexts(run.traceFile()), testing::Contains(said)) << c.name;
        EXPECT_THAT(paneEntries(run.form().TBLog.text()), ElementsAre(said)) << c.name;
        EXPECT_EQ(test::readFile(run.stateFile() + ".bad"), c.content) << c.name;
        EXPECT_FALSE(std::filesystem::exists(run.stateFile())) << c.name;
        EXPECT_TRUE(run.app().spotRegister().entries().empty()) << c.name;

        // As new: the first look only finds the end, and DL1ABC is new.
        run.timers.advance(15000);
        test::appendFile(run.logFile(), map65LogLine("CQ DL1ABC JO61", 1000));
        run.random.values = {0.0};
        run.timers.advance(16000);
        EXPECT_THAT(run.sender.sent, ElementsAre(spotReport("DL1ABC", "JO61"))) << c.name;
        EXPECT_TRUE(run.app().stateKeeper().file().read().state) << c.name;
    }
}

TEST_F(RestartTest, AStateThatCannotBeWrittenIsSaidOnceAndTriedAgain) {
    h.writeAutoStartConfig();
    test::writeFile(h.logFile(), map65LogLine("CQ OLD1 JO61", 950));
    // Neither the new file beside it nor the state file itself can be made.
    std::filesystem::create_directories(temporaryFor(h.stateFile()));
    h.start();
    for (int i = 0; i < 3; ++i) {
        test::appendFile(h.logFile(), map65LogLine("CQ DL" + std::to_string(i) + "ABC JO61", 1000));
        h.timers.advance(15000);
    }
    EXPECT_TRUE(h.form().CStart.caption() == "&Stop monitoring");
    EXPECT_THAT(linesStartingWith(traceTexts(h.traceFile()), "Saved state"),
                ElementsAre("Saved state not written - " + h.stateFile()));
    const StatusLine failing = h.app().statusLine();
    EXPECT_EQ(failing.details[2].severity, Severity::Warning);
    EXPECT_THAT(failing.details[2].text, HasSubstr("state not saved"));

    h.timers.advance(60000); // every report sent, and the state of that not written either

    std::filesystem::remove(temporaryFor(h.stateFile()));
    h.timers.advance(15000); // nothing new, but the state is not on disk yet
    EXPECT_THAT(linesStartingWith(traceTexts(h.traceFile()), "Saved state"),
                ElementsAre("Saved state not written - " + h.stateFile(),
                            "Saved state written again - " + h.stateFile()));
    EXPECT_EQ(h.app().statusLine().details[2].severity, Severity::Normal);
    const auto saved = h.app().stateKeeper().file().read().state;
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->stations.size(), 2u); // DL1ABC and DL2ABC; DL0ABC came before the first look
}

TEST_F(RestartTest, ALookThatFindsNothingNewWritesNothing) {
    h.writeAutoStartConfig();
    test::writeFile(h.logFile(), map65LogLine("CQ OLD1 JO61", 950));
    h.start();
    EXPECT_FALSE(std::filesystem::exists(h.stateFile()));
    h.timers.advance(15000); // the first look takes a place: that is kept
    ASSERT_TRUE(std::filesystem::exists(h.stateFile()));
    const std::string afterFirstLook = test::readFile(h.stateFile());
    h.timers.advance(20 * 60000); // quiet looks, while the clock moves on
    EXPECT_EQ(test::readFile(h.stateFile()), afterFirstLook);

    test::appendFile(h.logFile(), map65LogLine("CQ DL1ABC JO61", 1020));
    h.timers.advance(15000);
    EXPECT_NE(test::readFile(h.stateFile()), afterFirstLook);
    const auto saved = h.app().stateKeeper().file().read().state;
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->stations.size(), 1u);
    EXPECT_EQ(saved->reports.size(), 1u);
    ASSERT_TRUE(saved->place);
    EXPECT_EQ(saved->place->path, h.logFile());
}

} // namespace
} // namespace telvaro

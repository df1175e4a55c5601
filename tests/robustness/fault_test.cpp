// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program meeting the faults of a long night on the air: a data
// folder or settings file it cannot use, a receive log that disappears, is
// erased, replaced or caught half-written, a spot service it cannot reach for
// a while, and a clock set back. Each test checks that monitoring, the
// settings and the reports carry on as they should afterwards.

#include "base/text.h"
#include "form/form.h"
#include "map65_lines.h"
#include "missing_file_error.h"
#include "ports/clock.h"
#include "telvaro_harness.h"
#include "trace_lines.h"
#include "unprivileged_user.h"

#include "register_calls.h"
#include <gmock/gmock.h>

#include "spot_reports.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include "full_disk.h"
#include "times.h"

#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

namespace telvaro::test {
namespace {

using test::local;

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::StartsWith;

constexpr std::int64_t kTickMs = 15000;
// TimerSpots fires at most 50 seconds after the newest report.
constexpr std::int64_t kLongestDispatchDelayMs = 50000;
constexpr const char* kCallsign = "DL1XYZ";
constexpr const char* kLocator = "JO62QM";

#ifndef _WIN32
/** The error lines' number and description of a failed system call. */
std::string systemError(int code) {
    return " " + std::to_string(code) + "(" + std::generic_category().message(code) + ")";
}
#endif

/** The error lines' number and description of a missing log. */
std::string missingLog() {
    return " 2(" + missingFileDescription() + ")";
}

std::string errorText(const std::string& numberAndDescription, const std::string& path) {
    return "Error" + numberAndDescription + " processing MAP65 log - " + path;
}

class FaultTest : public ::testing::Test {
protected:
    /**
     * A line as MAP65 3.0 writes it, at hhmm UTC or else at the clock's
     * minute; every line differs, as the log's lines do.
     */
    std::string decodeLine(const std::string& message, std::optional<int> hhmm = std::nullopt) {
        const CalendarFields utc = calendarFields(h.clock.utcNow());
        Map65Decode decode;
        decode.message = message;
        decode.utc = hhmm.value_or(utc.hour * 100 + utc.minute);
        decode.polarisation = m_serial++ % 180;
        return map65Line30(decode);
    }
    std::string cq(const std::string& call, const std::string& grid) {
        return decodeLine("CQ " + call + " " + grid);
    }

    /** The report of a decodeLine() with the CQ of call from grid. */
    std::string report(const std::string& call, const std::string& grid) {
        return test::spotReport(call, grid);
    }

    std::string history() {
        if (m_history.empty()) {
            m_history = "UTC Date: 03-Mar-2026\r\n" + cq("OH2BH", "KP20") + "\r\n" +
                        cq("VK2ZAB", "QF56") + "\r\n";
        }
        return m_history;
    }

    /** The program monitoring a log with a history of decodes, past its first look. */
    void startMonitoring() {
        writeFile(h.logFile(), history());
        h.writeAutoStartConfig(kCallsign, kLocator);
        h.start();
        h.timers.advance(kTickMs);
        ASSERT_TRUE(monitoring());
        ASSERT_FALSE(h.keptLine().empty());
    }

    void appendLines(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) {
            appendFile(h.logFile(), line + "\r\n");
        }
    }
    void tick() { h.timers.advance(kTickMs); }
    void dispatch() { h.timers.advance(kLongestDispatchDelayMs); }

    bool monitoring() {
        const Form& f = h.form();
        return f.CStart.caption() == "&Stop monitoring" && f.Timer1.enabled() &&
               !f.TBCallsign.enabled() && !f.TBLocator.enabled();
    }
    bool stopped() {
        const Form& f = h.form();
        return f.CStart.caption() == "&Start monitoring" && !f.Timer1.enabled() &&
               f.TBCallsign.enabled() && f.TBLocator.enabled();
    }

    std::vector<std::string> rawEntries() { return paneEntries(h.form().TBLog.text()); }
    /** The raw pane's entries added since it held `count` entries. */
    std::vector<std::string> rawEntriesSince(std::size_t count) {
        const std::vector<std::string> all = rawEntries();
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(count, all.size())), all.end()};
    }
    std::vector<std::string> trace() { return traceTexts(h.traceFile()); }

    static std::string trimmed(const std::string& line) { return std::string(trimSpaces(line)); }

    TelvaroHarness h;

private:
    int m_serial = 0;
    std::string m_history;
};

TEST_F(FaultTest, DataFolderRemovedWhileTracingComesBackWithTheNextTraceLine) {
    ASSERT_NO_FATAL_FAILURE(startMonitoring());
    fs::remove_all(h.dataFolder());

    // A settings write into the missing folder is lost without a word and
    // does not make the folder.
    h.form().CBAutoMon.userClick();
    EXPECT_FALSE(fs::exists(h.dataFolder()));

    const std::string line = cq("K1JT", "FN20");
    appendLines({line});
    tick();

    ASSERT_TRUE(fs::is_directory(h.dataFolder()));
    // A new trace file that begins with this tick's first line.
    EXPECT_THAT(trace(), ElementsAre("Going to process: *" + line + "*",
                                     StartsWith("    Sending spot  to KESTRAN: OMID=DL1XYZ,"),
                                     "  >>> New Callsign K1JT to array. Ind=0, Loc=FN20 >>>"));
    EXPECT_TRUE(monitoring());

    // With the folder back, settings are stored again, in a new config.ini.
    h.form().CBAutoMon.userClick();
#ifdef _WIN32
    EXPECT_EQ(readFile(h.configFile()), "[OPTIONS]\r\nMonitorOnStarup=1\r\n");
#else
    EXPECT_EQ(readFile(h.configFile()), "[OPTIONS]\nMonitorOnStarup=1\n");
#endif

    dispatch();
    EXPECT_THAT(h.sender.sent, ElementsAre(report("K1JT", "FN20")));
}

#ifndef _WIN32
// A limit on the size of the files a process writes is POSIX's; Windows has none.
TEST_F(FaultTest, SettingThatMeetsAFullDiskIsLostAloneAndMonitoringCarriesOn) {
    ASSERT_NO_FATAL_FAILURE(startMonitoring());
    const std::string stored = readFile(h.configFile());
    {
        const FullDisk full(16);
        h.form().CBAutoMon.userClick();
    }
    // The new value is simply not stored; the operator's identity and log stay.
    EXPECT_EQ(readFile(h.configFile()), stored);
    EXPECT_FALSE(h.form().CBAutoMon.checked());

    appendLines({cq("K1JT", "FN20")});
    tick();
    dispatch();
    EXPECT_THAT(h.sender.sent, ElementsAre(report("K1JT", "FN20")));
    EXPECT_TRUE(monitoring());
}
#endif

TEST_F(FaultTest, ReadOnlySettingsFileRefusesEveryWriteAndMonitoringCarriesOn) {
    const UnprivilegedUser user;
    if (!user.unavailable().empty()) {
        GTEST_SKIP() << user.unavailable();
    }
    ASSERT_NO_FATAL_FAILURE(startMonitoring());
    // The operator's own folder and trace file, with config.ini made read-only.
    user.own(h.dataFolder());
    fs::permissions(h.configFile(), fs::perms(0444));
    const std::string stored = readFile(h.configFile());

    Form& form = h.form();
    user.run([&] {
        form.CStart.userClick();
        form.TBLocator.userEdit("jo62qn");
        form.TBLocator.userLeave();
        form.CBAutoMon.userClick();
        form.CStart.userClick();
    });
    EXPECT_THAT(h.dialogs.messages, IsEmpty());
    EXPECT_EQ(form.TBLocator.text(), "JO62QN");
    EXPECT_FALSE(form.CBAutoMon.checked());
    EXPECT_EQ(readFile(h.configFile()), stored);
    EXPECT_EQ(fs::status(h.configFile()).permissions(), fs::perms(0444));
    EXPECT_FALSE(fs::exists(h.configFile() + ".new"));
    ASSERT_TRUE(monitoring());

    // The program goes on with what the operator gave it.
    const std::string line = cq("K1JT", "FN20");
    appendLines({line});
    user.run([&] {
        tick();
        dispatch();
    });
    std::string sent = report("K1JT", "FN20");
    sent.replace(sent.find(kLocator), std::string(kLocator).size(), "JO62QN");
    EXPECT_THAT(h.sender.sent, ElementsAre(sent));
    EXPECT_THAT(trace(), ::testing::Contains("Going to process: *" + line + "*"));
    EXPECT_TRUE(monitoring());
}

struct UnusableSettingsCase {
    const char* name;
    /** Runs before start-up. Each way also stops root, for whom permissions do not count. */
    std::function<void(TelvaroHarness&)> block;
    /** Checks that nothing was written where the settings should have gone. */
    std::function<void(TelvaroHarness&)> expectUntouched;
    bool traceWritten;
};

void PrintTo(const UnusableSettingsCase& c, std::ostream* os) {
    *os << c.name;
}

class UnusableSettingsTest : public FaultTest,
                             public ::testing::WithParamInterface<UnusableSettingsCase> {};

TEST_P(UnusableSettingsTest, WritesFailSilentlyAndMonitoringReports) {
    GetParam().block(h);
    writeFile(h.logFile(), history());
    h.start();

    // Nothing could be read: start-up shows the defaults.
    Form& form = h.form();
    EXPECT_EQ(form.TBCallsign.text(), "?");
    EXPECT_EQ(form.TBLocator.text(), "?");
    EXPECT_EQ(form.TBRxLog.text(), "/opt/MAP65/map65_rx.log");
    EXPECT_FALSE(form.CBTrace.checked());
    EXPECT_FALSE(form.CBAutoMon.checked());

    // The operator sets everything up; every settings write fails unseen.
    form.TBCallsign.userEdit("dl1xyz");
    form.TBCallsign.userLeave();
    form.TBLocator.userEdit("jo62qm");
    form.TBLocator.userLeave();
    h.dialogs.chosenFile = h.logFile();
    form.CBFicWsjtX.userClick();
    form.CBTrace.userClick();
    form.CBAutoMon.userClick();
    form.CStart.userClick();
    EXPECT_THAT(h.dialogs.messages, IsEmpty());
    EXPECT_EQ(form.TBCallsign.text(), kCallsign);
    EXPECT_EQ(form.TBLocator.text(), kLocator);
    ASSERT_TRUE(monitoring());

    tick(); // first look
    const std::string line = cq("K1JT", "FN20");
    appendLines({line});
    tick();
    dispatch();

    EXPECT_THAT(h.sender.sent, ElementsAre(report("K1JT", "FN20")));
    EXPECT_TRUE(monitoring());
    GetParam().expectUntouched(h);
    if (GetParam().traceWritten) {
        EXPECT_THAT(trace(), ElementsAre(form.Caption.text(),
                                         "Start monitoring. Callsign=DL1XYZ Locator=JO62QM RxLog=" +
                                             h.logFile(),
                                         "Monitoring started", "Going to process: *" + line + "*",
                                         StartsWith("    Sending spot  to KESTRAN: OMID=DL1XYZ,"),
                                         "  >>> New Callsign K1JT to array. Ind=0, Loc=FN20 >>>"));
    } else {
        EXPECT_FALSE(fs::exists(h.traceFile()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Robustness, UnusableSettingsTest,
    ::testing::Values(
        // A folder named config.ini cannot be read or written as a file by anyone.
        UnusableSettingsCase{"ConfigIniIsAFolder",
                             [](TelvaroHarness& h) { fs::create_directories(h.configFile()); },
                             [](TelvaroHarness& h) {
                                 EXPECT_TRUE(fs::is_directory(h.configFile()));
                                 EXPECT_TRUE(fs::is_empty(h.configFile()));
                             },
                             true},
        // A file where the data folder should be: nothing can be made inside it,
        // neither config.ini nor Trace.txt.
        UnusableSettingsCase{"DataFolderIsAFile",
                             [](TelvaroHarness& h) { writeFile(h.dataFolder(), ""); },
                             [](TelvaroHarness& h) {
                                 EXPECT_TRUE(fs::is_regular_file(h.dataFolder()));
                                 EXPECT_EQ(fs::file_size(h.dataFolder()), 0u);
                             },
                             false}),
    [](const auto& info) { return std::string(info.param.name); });

struct UnreadableLogCase {
    const char* name;
    std::function<void(const std::string& log)> breakLog;
    /** Undoes breakLog, leaving no log. */
    std::function<void(const std::string& log)> mend;
    /** The error lines' number and description. */
    std::string error;
    /** Whether the look must be an ordinary user's: root reads files whatever their permissions. */
    bool needsOrdinaryUser;
};

void PrintTo(const UnreadableLogCase& c, std::ostream* os) {
    *os << c.name;
}

class UnreadableLogTest : public FaultTest,
                          public ::testing::WithParamInterface<UnreadableLogCase> {};

TEST_P(UnreadableLogTest, StopsMonitoringUntilStartedAgainWhenTheLogIsBack) {
    const UnprivilegedUser user;
    if (GetParam().needsOrdinaryUser && !user.unavailable().empty()) {
        GTEST_SKIP() << user.unavailable();
    }
    ASSERT_NO_FATAL_FAILURE(startMonitoring());
    const std::string marker = h.keptLine();
    GetParam().breakLog(h.logFile());

    if (GetParam().needsOrdinaryUser) {
        user.own(h.dir.path());
        user.run([&] { tick(); });
    } else {
        tick();
    }
    const std::string error = errorText(GetParam().error, h.logFile());
    std::vector<std::string> traced = trace();
    ASSERT_GE(traced.size(), 2u);
    EXPECT_THAT(std::vector<std::string>(traced.end() - 2, traced.end()),
                ElementsAre("Timer1: " + error, "Stop monitoring"));
    EXPECT_EQ(rawEntries().back(), error);
    EXPECT_TRUE(stopped());
    EXPECT_EQ(h.keptLine(), marker);

    // No more looks while monitoring is off.
    h.timers.advance(4 * kTickMs);
    EXPECT_EQ(trace().size(), traced.size());

    // The log is back, with two decodes written meanwhile: one press starts
    // monitoring again, and the next look takes up just those two.
    GetParam().mend(h.logFile());
    const std::string first = cq("K1JT", "FN20");
    const std::string second = cq("W1AW", "FN31");
    writeFile(h.logFile(), history() + first + "\r\n" + second + "\r\n");
    const std::size_t shown = rawEntries().size();
    h.form().CStart.userClick();
    ASSERT_TRUE(monitoring());
    tick();
    dispatch();

    EXPECT_THAT(rawEntriesSince(shown), ElementsAre(trimmed(second), trimmed(first)));
    EXPECT_THAT(h.sender.sent, ElementsAre(report("W1AW", "FN31"), report("K1JT", "FN20")));
    EXPECT_TRUE(monitoring());
}

const UnreadableLogCase kUnreadableLogCases[] = {
    {"FolderInItsPlace",
     [](const std::string& log) {
         fs::remove(log);
         fs::create_directory(log);
     },
     [](const std::string& log) { fs::remove(log); }, "-1(not a regular file)", false},
#ifndef _WIN32
    // Windows has no FIFO, and no permission bits that keep a reader out.
    {"FifoInItsPlace",
     [](const std::string& log) {
         fs::remove(log);
         ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0);
     },
     [](const std::string& log) { fs::remove(log); }, "-1(not a regular file)", false},
    {"NoReadPermission", [](const std::string& log) { fs::permissions(log, fs::perms::none); },
     [](const std::string& log) { fs::remove(log); }, systemError(EACCES), true},
#endif
};

INSTANTIATE_TEST_SUITE_P(Robustness, UnreadableLogTest, ::testing::ValuesIn(kUnreadableLogCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FaultTest, MissingLogKeepsMonitoringAndIsTakenUpWhenBack) {
    ASSERT_NO_FATAL_FAILURE(startMonitoring());
    const std::size_t traced = trace().size();
    const std::size_t shown = rawEntries().size();
    fs::remove(h.logFile());

    // Said once; monitoring goes on, looking at every tick.
    for (int look = 0; look < 4; ++look) {
        tick();
    }
    const std::string error = errorText(missingLog(), h.logFile());
    EXPECT_THAT(rawEntriesSince(shown), ElementsAre(error));
    EXPECT_TRUE(monitoring());
    EXPECT_EQ(h.app().activity().monitoring(), Activity::Monitoring::Running);
    EXPECT_EQ(h.app().activity().log().readable, false);

    // The network share is back, and the log with two decodes written meanwhile.
    const std::string first = cq("K1JT", "FN20");
    const std::string second = cq("W1AW", "FN31");
    writeFile(h.logFile(), history() + first + "\r\n" + second + "\r\n");
    tick();
    dispatch();

    const std::string found = "MAP65 log found - " + h.logFile();
    EXPECT_THAT(rawEntriesSince(shown), ElementsAre(error, found, trimmed(second), trimmed(first)));
    const std::vector<std::string> all = trace();
    EXPECT_THAT(
        std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(traced),
                                 all.begin() + static_cast<std::ptrdiff_t>(traced) + 3),
        ElementsAre("Timer1: " + error, "Timer1: " + found, "Going to process: *" + second + "*"));
    EXPECT_THAT(h.sender.sent, ElementsAre(report("W1AW", "FN31"), report("K1JT", "FN20")));
    EXPECT_TRUE(monitoring());
    EXPECT_EQ(h.app().activity().log().readable, true);
}

TEST_F(FaultTest, LogThatMap65MakesAfterTheStartIsFollowedFromItsFirstLook) {
    // Started at login, before MAP65 has made its log.
    h.writeAutoStartConfig(kCallsign, kLocator);
    h.start();
    tick();
    tick();
    EXPECT_THAT(rawEntries(), ElementsAre(errorText(missingLog(), h.logFile())));
    EXPECT_TRUE(monitoring());

    // MAP65 starts with a log of an earlier session: none of it is reported.
    writeFile(h.logFile(), history());
    tick();
    EXPECT_THAT(rawEntries(), ElementsAre(errorText(missingLog(), h.logFile()),
                                          "MAP65 log found - " + h.logFile()));
    const std::string line = cq("K1JT", "FN20");
    appendLines({line});
    tick();
    dispatch();
    EXPECT_EQ(rawEntries().back(), trimmed(line));
    EXPECT_THAT(h.sender.sent, ElementsAre(report("K1JT", "FN20")));
    EXPECT_TRUE(monitoring());
}

TEST_F(FaultTest, ErasedLogHasItsFreshLinesReported) {
    ASSERT_NO_FATAL_FAILURE(startMonitoring());
    const std::string marker = h.keptLine();
    const std::size_t shown = rawEntries().size();

    // MAP65 empties its log; a look at the empty log finds nothing and goes on.
    writeFile(h.logFile(), "");
    tick();
    EXPECT_EQ(rawEntries().size(), shown);
    EXPECT_EQ(h.keptLine(), marker);
    EXPECT_TRUE(monitoring());

    // The fresh lines are all new, the first one included.
    const std::vector<std::string> fresh = {"UTC Date: 03-Mar-2026", cq("K1JT", "FN20"),
                                            decodeLine("K1JT DL1ABC JO61"), cq("W1AW", "FN31")};
    appendLines(fresh);
    tick();
    EXPECT_THAT(rawEntriesSince(shown), ElementsAre(trimmed(fresh[3]), trimmed(fresh[2]),
                                                    trimmed(fresh[1]), trimmed(fresh[0])));
    EXPECT_EQ(h.keptLine(), trimmed(fresh[3]));
    EXPECT_TRUE(monitoring());

    // And the log is followed from there as before.
    const std::string next = cq("G4ABC", "IO91");
    appendLines({next});
    tick();
    EXPECT_THAT(rawEntriesSince(shown + fresh.size()), ElementsAre(trimmed(next)));
    dispatch();
    EXPECT_THAT(h.sender.sent, ElementsAre(report("W1AW", "FN31"), report("K1JT", "FN20"),
                                           report("G4ABC", "IO91")));
}

TEST_F(FaultTest, DecodeWrittenAgainDoesNotHideTheLinesBeforeIt) {
    ASSERT_NO_FATAL_FAILURE(startMonitoring());
    const std::string repeated = cq("K1JT", "FN20");
    appendLines({repeated});
    tick();
    const std::size_t shown = rawEntries().size();

    // MAP65 writes the same line again at the end of the next batch.
    appendLines({cq("W1AW", "FN31"), cq("G4ABC", "IO91"), repeated});
    tick();
    EXPECT_EQ(rawEntriesSince(shown).size(), 3u);
    dispatch();
    EXPECT_THAT(h.sender.sent, ElementsAre(report("K1JT", "FN20"), report("G4ABC", "IO91"),
                                           report("W1AW", "FN31")));
}

TEST_F(FaultTest, LogReplacedByALongerOneWithoutTheMarkerHasEveryLineHandled) {
    ASSERT_NO_FATAL_FAILURE(startMonitoring());
    appendLines({cq("K1JT", "FN20")});
    tick();
    const std::size_t shown = rawEntries().size();

    // Another log, longer than the old one, is moved into its place.
    std::vector<std::string> replacement = {"UTC Date: 03-Mar-2026", cq("OK1DFC", "JO70"),
                                            cq("K1JT", "FN20"), decodeLine("OK1DFC K1JT FN20")};
    for (const char* call : {"JA6AP", "ZL3TY", "PA3CSG", "SM2CEW"}) {
        replacement.push_back(cq(call, "JO22"));
    }
    std::string content;
    for (const std::string& line : replacement) {
        content += line + "\r\n";
    }
    ASSERT_GT(content.size(), fs::file_size(h.logFile()));
    writeFile(h.logFile() + ".new", content);
    fs::rename(h.logFile() + ".new", h.logFile());
    tick();

    std::vector<std::string> expected;
    for (auto line = replacement.rbegin(); line != replacement.rend(); ++line) {
        expected.push_back(trimmed(*line));
    }
    // K1JT was reported one tick ago.
    expected[5] += " (T<15)";
    EXPECT_THAT(rawEntriesSince(shown), ElementsAreArray(expected));
    EXPECT_EQ(h.keptLine(), trimmed(replacement.back()));
    EXPECT_TRUE(monitoring());

    dispatch();
    EXPECT_THAT(h.sender.sent, ElementsAre(report("K1JT", "FN20"), report("SM2CEW", "JO22"),
                                           report("PA3CSG", "JO22"), report("ZL3TY", "JO22"),
                                           report("JA6AP", "JO22"), report("OK1DFC", "JO70")));
}

TEST_F(FaultTest, LogSwappedForAnOldOneSendsNoStaleReport) {
    ASSERT_NO_FATAL_FAILURE(startMonitoring());
    const std::size_t shown = rawEntries().size();

    // An archive of an earlier night is copied over the log; MAP65 then
    // appends the date of today and two decodes of now to it.
    std::string archive = "UTC Date: 02-Mar-2026\r\n";
    for (int minute = 0; minute < 500; ++minute) {
        const int hhmm = (2200 + minute / 60 * 100 + minute % 60) % 2400;
        archive += decodeLine("CQ OLD" + std::to_string(minute % 10) + "X JO22", hhmm) + "\r\n";
    }
    const std::string first = cq("K1JT", "FN20");
    const std::string second = cq("W1AW", "FN31");
    const std::string today = "UTC Date: 03-Mar-2026";
    writeFile(h.logFile() + ".new", archive + today + "\r\n" + first + "\r\n" + second + "\r\n");
    fs::rename(h.logFile() + ".new", h.logFile());
    tick();
    dispatch();

    EXPECT_THAT(rawEntriesSince(shown), ElementsAre(trimmed(second), trimmed(first), today));
    EXPECT_THAT(h.sender.sent, ElementsAre(report("W1AW", "FN31"), report("K1JT", "FN20")));
    EXPECT_THAT(
        linesStartingWith(trace(), "Timer1: "),
        ElementsAre("Timer1: 501 lines older than 5 minutes left as history - " + h.logFile()));

    // The log is followed from there as before.
    const std::string next = cq("G4ABC", "IO91");
    appendLines({next});
    tick();
    EXPECT_EQ(rawEntries().back(), trimmed(next));
    EXPECT_TRUE(monitoring());
}

TEST_F(FaultTest, HalfWrittenLineIsHandledOnceWhenComplete) {
    ASSERT_NO_FATAL_FAILURE(startMonitoring());
    const std::string marker = h.keptLine();
    const std::size_t shown = rawEntries().size();
    const std::string line = cq("K1JT", "FN20");

    appendFile(h.logFile(), line.substr(0, 40));
    tick();
    EXPECT_EQ(rawEntries().size(), shown);
    EXPECT_EQ(h.keptLine(), marker);

    appendFile(h.logFile(), line.substr(40) + "\r\n");
    tick();
    tick();
    EXPECT_THAT(rawEntriesSince(shown), ElementsAre(trimmed(line)));

    // A CR is enough to end a line; its LF arriving a tick later adds nothing.
    const std::string next = cq("W1AW", "FN31");
    appendFile(h.logFile(), next + "\r");
    tick();
    appendFile(h.logFile(), "\n");
    tick();
    EXPECT_THAT(rawEntriesSince(shown), ElementsAre(trimmed(line), trimmed(next)));

    dispatch();
    EXPECT_THAT(h.sender.sent, ElementsAre(report("K1JT", "FN20"), report("W1AW", "FN31")));
    EXPECT_THAT(
        linesStartingWith(trace(), "Going to process: "),
        ElementsAre("Going to process: *" + line + "*", "Going to process: *" + next + "*"));
    EXPECT_TRUE(monitoring());
}

TEST_F(FaultTest, FailedReportsWaitAndGoOutFirstWhenTheServiceIsBack) {
    ASSERT_NO_FATAL_FAILURE(startMonitoring());
    appendLines({cq("K1JT", "FN20"), cq("W1AW", "FN31"), cq("G4ABC", "IO91")});
    tick();
    ASSERT_EQ(h.app().activity().reports().waiting, 3u);

    h.sender.failSend = true;
    dispatch();

    const std::vector<std::string> errors(
        3, "    ** SendSpotFromTimer Error " + std::to_string(SenderErrors::kNoRouteToHost) +
               " - " + senderErrors().message(SenderErrors::kNoRouteToHost));
    EXPECT_THAT(linesStartingWith(trace(), "    ** SendSpotFromTimer Error "),
                ElementsAreArray(errors));
    EXPECT_EQ(h.app().activity().reports().waiting, 3u);
    EXPECT_THAT(h.sender.sent, IsEmpty());
    EXPECT_TRUE(monitoring());

    // The service is back: whatever waited goes out before the next report.
    h.sender.failSend = false;
    appendLines({cq("JA6AP", "PM53")});
    tick();
    dispatch();
    EXPECT_THAT(h.sender.sent, ElementsAre(report("G4ABC", "IO91"), report("W1AW", "FN31"),
                                           report("K1JT", "FN20"), report("JA6AP", "PM53")));
    EXPECT_EQ(h.app().activity().reports().waiting, 0u);
    EXPECT_THAT(linesStartingWith(trace(), "    ** SendSpotFromTimer Error "),
                ElementsAreArray(errors));
}

TEST_F(FaultTest, ServiceAwayCostsOnlyTheReportsWhoseDecodesGrewOldMeanwhile) {
    ASSERT_NO_FATAL_FAILURE(startMonitoring());
    h.sender.failSend = true;
    appendLines({cq("K1JT", "FN20")});
    tick(); // heard at 10:00, reported at 10:00:30
    h.timers.advance(3 * 60000);
    appendLines({cq("W1AW", "FN31")});
    tick(); // heard at 10:03, reported at 10:03:45, joining the report that waits
    h.timers.advance(3 * 60000);
    ASSERT_EQ(h.clock.localNow(), (local(2026, 3, 3, 10, 6, 45, 0)));

    EXPECT_THAT(
        linesStartingWith(trace(), "    ** Spot dropped"),
        ElementsAre("    ** Spot dropped after 5 minutes unsent: " + report("K1JT", "FN20")));
    ASSERT_EQ(h.app().activity().reports().waiting, 1u);
    EXPECT_EQ(h.waitingReports()[0], report("W1AW", "FN31"));

    // The service is back in time for W1AW, and K1JT calls again after more
    // than 15 minute boundaries: the station is reported anew.
    h.sender.failSend = false;
    dispatch();
    EXPECT_THAT(h.sender.sent, ElementsAre(report("W1AW", "FN31")));
    h.timers.advance(10 * 60000);
    appendLines({cq("K1JT", "FN20")});
    tick();
    dispatch();
    EXPECT_THAT(h.sender.sent, ElementsAre(report("W1AW", "FN31"), report("K1JT", "FN20")));
    EXPECT_THAT(linesStartingWith(trace(), "    ** Spot dropped"), testing::SizeIs(1));
    EXPECT_TRUE(monitoring());
}

TEST_F(FaultTest, ClockSetBackAnHourIsNoRepeatAndTheUsualFifteenMinutesFollow) {
    ASSERT_NO_FATAL_FAILURE(startMonitoring());
    appendLines({cq("K1JT", "FN20")});
    tick(); // reported at 10:00:30
    ASSERT_EQ(h.clock.localNow(), (local(2026, 3, 3, 10, 0, 30, 0)));

    // NTP sets back a clock that ran an hour fast: the report seems to lie
    // ahead, and how long ago it was made is unknown, so it is no repeat.
    h.clock.set(h.clock.localNow() - std::chrono::hours{1});
    appendLines({cq("K1JT", "FN20")});
    tick(); // 09:00:45
    EXPECT_THAT(rawEntries().back(), testing::Not(testing::EndsWith(" (T<15)")));

    // From that report on, the usual 15 minutes.
    h.timers.advance((14 * 60 + 45) * 1000); // to 09:15:30
    appendLines({cq("K1JT", "FN20")});
    tick(); // 09:15:45, 15 minute boundaries after it
    EXPECT_THAT(rawEntries().back(), testing::EndsWith(" (T<15)"));
    appendLines({cq("K1JT", "FN20")});
    tick(); // 09:16:00, 16 boundaries
    ASSERT_EQ(h.clock.localNow(), (local(2026, 3, 3, 9, 16, 0, 0)));

    EXPECT_THAT(
        linesStartingWith(trace(), "  >>> Time lapse="),
        ElementsAre("  >>> Time lapse=-60 for Callsign=K1JT since 03/03/2026 10:00:30. Ind=0 >>>",
                    "  >>> Time lapse=15 for Callsign=K1JT since 03/03/2026 09:00:45. Ind=0 >>>",
                    "  >>> Time lapse=16 for Callsign=K1JT since 03/03/2026 09:00:45. Ind=0 >>>"));
    EXPECT_THAT(linesStartingWith(trace(), "  >>> The clock was set back"),
                ElementsAre("  >>> The clock was set back since the last report of K1JT: not a "
                            "repeat >>>"));
    EXPECT_THAT(test::registeredTimes(h.app().spotRegister()),
                ElementsAre(test::utc(2026, 3, 3, 9, 16, 0, 0)));
    dispatch();
    EXPECT_THAT(h.sender.sent, ElementsAre(report("K1JT", "FN20"), report("K1JT", "FN20"),
                                           report("K1JT", "FN20")));
    EXPECT_TRUE(monitoring());
}

} // namespace
} // namespace telvaro::test

// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/rx_log_tail.h"

#include "base/locale_formats.h"
#include "base/text.h"
#include "core_rig.h"
#include "form/form.h"
#include "held_file_system.h"
#include "manual_timer_driver.h"
#include "map65_lines.h"
#include "missing_file_error.h"
#include "platform/shared_read_file.h"
#include "platform/worker_thread.h"
#include "reference_tail.h"
#include "support/data_folder.h"
#include "support/trace.h"
#include "temp_dir.h"
#include "times.h"
#include "trace_lines.h"

#include "decodes.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace telvaro {
namespace {

using test::utc;

using test::appendFile;
using test::readFile;
using test::writeFile;

using test::paneEntries;
using test::traceTexts;

/** The line the reader's place keeps, as the state file takes it; empty before there is one. */
std::string keptLine(const RxLogTail& tail) {
    const auto kept = tail.keptPlace();
    return kept ? kept->place.kept() : std::string();
}

/** A reader on a log in a temporary folder, tracing on, monitoring on. */
struct TailRig : test::CoreRig {
    explicit TailRig(ScanLimits limits = {}, Background& background = inlineBackground(),
                     OpenFile openLog = SharedReadFile::open)
        : tail(
              form.Timer1, [this] { return form.TBRxLog.text(); }, form.TBLog, context, limits,
              background, std::move(openLog)) {
        tail.judgeCallsWith([this](const Decode& d) {
            decodes.push_back(d);
            const auto found = judged.find(d.call->callsign);
            return found == judged.end() ? SpotDecision::Reported : found->second;
        });
        failing = tail.failed.connect([this](const std::string&) { ++failures; });
        form.TBRxLog.setText(log);
        form.CBTrace.setChecked(true);
        form.Timer1.setEnabled(true);
    }

    std::vector<std::string> raw() const { return paneEntries(form.TBLog.text()); }

    std::string log = dir.file("map65_rx.log");
    std::vector<Decode> decodes;
    /** What the register is to make of a callsign's decode, when not to report it. */
    std::map<std::string, SpotDecision> judged;
    int failures = 0;
    RxLogTail tail;
    Connection failing;
};

class RxLogTailTest : public testing::Test, public TailRig {};

TEST_F(RxLogTailTest, FirstLookOnlySetsTheMarker) {
    writeFile(log, "older line\r\n  newest line \r\n\r\n");
    tail.tick();
    EXPECT_EQ(keptLine(tail), "  newest line ");
    EXPECT_TRUE(activity.log().lastChanged);
    EXPECT_EQ(form.TBLog.text(), "");
    EXPECT_FALSE(std::filesystem::exists(folder.traceFile()));
    EXPECT_TRUE(form.Timer1.enabled());
}

TEST_F(RxLogTailTest, HandlesNewLinesNewestFirstAndMovesTheMarker) {
    writeFile(log, "old\r\n");
    tail.tick();
    appendFile(log, "first\r\n second \r\nthird\r\n");
    tail.tick();
    EXPECT_EQ(raw(), (std::vector<std::string>{"third", "second", "first"}));
    EXPECT_EQ(traceTexts(folder.traceFile()),
              (std::vector<std::string>{"Going to process: *third*", "Going to process: * second *",
                                        "Going to process: *first*"}));
    EXPECT_EQ(keptLine(tail), "third");
    EXPECT_TRUE(form.Timer1.enabled());

    tail.tick(); // nothing new
    EXPECT_EQ(raw().size(), 3u);
    EXPECT_EQ(keptLine(tail), "third");
}

TEST_F(RxLogTailTest, AnyMixOfLineBreaksEndsALine) {
    using namespace std::string_literals;
    for (const std::string& breaks : {"\r\n"s, "\n"s, "\r"s, "\n\r"s, "\r\n\r\n"s, "\n\n\n"s, "\0"s,
                                      "\0\0\0\0"s, "\r\n\0\0"s}) {
        SCOPED_TRACE(testing::PrintToString(breaks));
        TailRig rig;
        const std::string& log = rig.log;
        RxLogTail& tail = rig.tail;
        auto raw = [&rig] { return rig.raw(); };
        const std::string& b = breaks;
        writeFile(log, "a" + b + "marker" + b + b);
        tail.tick();
        ASSERT_EQ(keptLine(tail), "marker");
        appendFile(log, "x" + b + b + "y" + b);
        tail.tick();
        EXPECT_EQ(raw(), (std::vector<std::string>{"y", "x"}));
        EXPECT_EQ(keptLine(tail), "y");
        appendFile(log, "z\r\n"); // the next look meets "y"
        tail.tick();
        EXPECT_EQ(raw().back(), "z");
    }
}

TEST_F(RxLogTailTest, BatchesEndingWithTheMarkersTextAreHandledInFull) {
    // MAP65 writes the same text again: a decode repeated within its minute.
    const std::string repeated = " 144.118  -23  0.4  45 -21 1000  CQ DL1ABC JO61        *   A  ";
    writeFile(log, repeated + "\r\n");
    tail.tick();
    appendFile(log, "first\r\n" + repeated + "\r\n");
    tail.tick();
    EXPECT_EQ(raw(), (std::vector<std::string>{std::string(trimSpaces(repeated)), "first"}));
    appendFile(log, "second\r\nthird\r\n  " + repeated + "  \r\n");
    tail.tick();
    tail.tick(); // nothing new
    EXPECT_EQ(raw(),
              (std::vector<std::string>{std::string(trimSpaces(repeated)), "first",
                                        std::string(trimSpaces(repeated)), "third", "second"}));
    EXPECT_EQ(keptLine(tail), "  " + repeated + "  ");
}

TEST_F(RxLogTailTest, HalfWrittenLineWaitsUntilItIsComplete) {
    writeFile(log, "marker\r\n");
    tail.tick();
    appendFile(log, "CQ DL1");
    tail.tick();
    EXPECT_EQ(form.TBLog.text(), "");
    appendFile(log, "ABC JO61\r");
    tail.tick();
    appendFile(log, "\n");
    tail.tick();
    EXPECT_EQ(raw(), std::vector<std::string>{"CQ DL1ABC JO61"});
    EXPECT_EQ(keptLine(tail), "CQ DL1ABC JO61");
}

TEST_F(RxLogTailTest, ErasedLogIsReadFromItsFirstLine) {
    writeFile(log, "one\r\ntwo\r\nthree\r\nmarker\r\n");
    tail.tick();
    writeFile(log, "fresh 1\r\nfresh 2\r\n"); // shorter, without the marker
    tail.tick();
    EXPECT_EQ(raw(), (std::vector<std::string>{"fresh 2", "fresh 1"}));
    EXPECT_EQ(keptLine(tail), "fresh 2");
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(form.Timer1.enabled());
}

TEST_F(RxLogTailTest, DecodeAfterTheNulBytesOfACopyTruncateIsTakenUp) {
    const std::string old =
        test::map65LogLine("CQ OH2BH KP20", 958) + test::map65LogLine("CQ SM5XYZ JP80", 959);
    writeFile(log, old);
    tail.tick();
    // The log was copied away and cut to nothing; MAP65, writing without
    // append mode, goes on at its old offset.
    writeFile(log, std::string(old.size(), '\0') + test::map65LogLine("CQ DL1ABC JO61", 1000));
    tail.tick();
    ASSERT_EQ(decodes.size(), 1u);
    EXPECT_EQ(decodes[0].call->callsign, "DL1ABC");
    EXPECT_EQ(raw().size(), 1u);
}

TEST_F(RxLogTailTest, LogRewrittenUnderTheMarkerHasEveryCompleteLineHandled) {
    struct Case {
        const char* name;
        std::string before;
        std::string after;
        std::vector<std::string> handled;
    };
    const Case cases[] = {
        {"ReplacedByALongerLogHoldingTheMarkerElsewhere",
         "one\r\nmarker\r\n",
         "marker\r\nx1\r\nx2\r\nx3\r\n",
         {"x3", "x2", "x1", "marker"}},
        {"RewrittenWithOtherBytesWhereTheMarkerWas",
         "a\r\nmarker\r\n",
         "b\r\nmarkex\r\nc\r\n",
         {"c", "markex", "b"}},
        {"MarkerMovedOnByOneByte",
         "a\r\nmarker\r\n",
         "ab\r\nmarker\r\nnew\r\n",
         {"new", "marker", "ab"}},
        {"MarkerNoLongerEndsALine", "a\r\nmarker\r\n", "a\r\nmarkers\r\n", {"markers", "a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TailRig rig;
        writeFile(rig.log, c.before);
        rig.tail.tick();
        writeFile(rig.log + ".new", c.after);
        std::filesystem::rename(rig.log + ".new", rig.log);
        rig.tail.tick();
        EXPECT_EQ(rig.raw(), c.handled);
        EXPECT_EQ(keptLine(rig.tail), c.handled.front());
        EXPECT_TRUE(rig.form.Timer1.enabled());
    }
}

constexpr int kHeader = -1;         // "UTC Date:" of 3 March 2026
constexpr int kHeaderOfThe4th = -2; // of 4 March, in MAP65's other form

/** A line as MAP65 3.0 writes it at hhmm UTC, or a date header where hhmm is negative. */
std::string writtenAt(int hhmm) {
    if (hhmm == kHeader) {
        return "UTC Date: 03-Mar-2026";
    }
    if (hhmm == kHeaderOfThe4th) {
        return "UTC Date: 2026 Mar 04";
    }
    test::Map65Decode d;
    d.utc = hhmm;
    d.message = "CQ K1JT FN20";
    return test::map65Line30(d);
}

std::string historyLine(std::size_t lines, const std::string& log) {
    return "Timer1: " + std::to_string(lines) + " lines older than 5 minutes left as history - " +
           log;
}

/**
 * A first look at a log of one line, then the log swapped, as an editor or
 * MAP65 swaps it, for one of lines written at these times, and a second look.
 */
void swapLogAfterAFirstLook(TailRig& rig, const std::vector<int>& written) {
    writeFile(rig.log, "marker\r\n");
    rig.tail.tick();
    std::string swapped;
    for (const int hhmm : written) {
        swapped += writtenAt(hhmm) + "\r\n";
    }
    writeFile(rig.log + ".new", swapped);
    std::filesystem::rename(rig.log + ".new", rig.log);
    rig.tail.tick();
}

TEST_F(RxLogTailTest, LogSwappedForAnOlderOneHasOnlyItsFreshLinesHandled) {
    struct Case {
        const char* name;
        UtcTime utcNow;
        std::vector<int> written; // oldest first
        std::vector<int> handled; // newest first
        std::size_t leftAsHistory;
    };
    const Case cases[] = {
        {"OldLogWithTwoRecentLinesAtItsEnd",
         utc(2026, 3, 3, 10, 0, 30, 0),
         {kHeader, 712, 713, 714, 959, 1000},
         {1000, 959},
         4},
        {"ErasedByMap65",
         utc(2026, 3, 3, 10, 3, 45, 0),
         {kHeader, 1001, 1002, 1003},
         {1003, 1002, 1001, kHeader},
         0},
        {"FourMinutesFiftyNineOldIsFresh", utc(2026, 3, 3, 10, 4, 59, 0), {959, 1000}, {1000}, 1},
        {"FiveMinutesOldIsFresh", utc(2026, 3, 3, 10, 5, 0, 0), {959, 1000}, {1000}, 1},
        {"FiveMinutesAndOneSecondOldIsOld",
         utc(2026, 3, 3, 10, 5, 1, 0),
         {959, 1000, 1006},
         {1006},
         2},
        {"AcrossMidnight", utc(2026, 3, 4, 0, 2, 0, 0), {2340, 2358, 1}, {1, 2358}, 1},
        {"AcrossMidnightUnderTheDateLine",
         utc(2026, 3, 4, 0, 2, 0, 0),
         {kHeader, 2356, 2358},
         {2358},
         2},
        {"HeaderOfYesterdayOverTodaysTimesOfDay",
         utc(2026, 3, 4, 10, 0, 30, 0),
         {kHeader, 959, 1000, kHeaderOfThe4th, 1000},
         {1000, kHeaderOfThe4th},
         3},
        {"UpToFiveMinutesAheadIsFresh",
         utc(2026, 3, 3, 10, 0, 0, 0),
         {930, 959, 1005},
         {1005, 959},
         1},
        {"FurtherAheadIsOld", utc(2026, 3, 3, 10, 0, 0, 0), {959, 1006, 1000}, {1000}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TailRig rig;
        rig.clock.setUtcOffsetMinutes(60);
        rig.clock.setUtc(c.utcNow);
        swapLogAfterAFirstLook(rig, c.written);

        std::vector<std::string> expected;
        for (const int hhmm : c.handled) {
            expected.emplace_back(trimSpaces(writtenAt(hhmm)));
        }
        EXPECT_EQ(rig.raw(), expected);
        const std::vector<std::string> traced = traceTexts(rig.folder.traceFile());
        ASSERT_EQ(traced.size(), c.handled.size() + (c.leftAsHistory > 0 ? 1 : 0));
        if (c.leftAsHistory > 0) {
            EXPECT_EQ(traced.back(), historyLine(c.leftAsHistory, rig.log));
        }
        EXPECT_EQ(keptLine(rig.tail), writtenAt(c.handled.front()));
    }
}

TEST_F(RxLogTailTest, LogSwappedForOneWhoseNewestLineIsOldIsTakenLikeAFirstLook) {
    struct Case {
        const char* name;
        UtcTime utcNow;
        std::vector<int> written;
    };
    const Case cases[] = {
        {"TimesOfTheMorning", utc(2026, 3, 3, 12, 0, 0, 0), {712, 713}},
        {"TodaysTimesOfDayUnderTheDateOfYesterday", utc(2026, 3, 4, 7, 13, 30, 0), {kHeader, 713}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TailRig rig;
        rig.clock.setUtc(c.utcNow);
        swapLogAfterAFirstLook(rig, c.written);
        EXPECT_EQ(rig.raw(), std::vector<std::string>{});
        EXPECT_EQ(keptLine(rig.tail), writtenAt(c.written.back()));
        EXPECT_EQ(traceTexts(rig.folder.traceFile()),
                  std::vector<std::string>{historyLine(c.written.size(), rig.log)});
    }

    // Lines written after its end are judged as any: the old one is history.
    clock.setUtc(utc(2026, 3, 3, 12, 0, 0, 0));
    writeFile(log, "marker\r\n");
    tail.tick();
    writeFile(log + ".new", writtenAt(712) + "\r\n");
    std::filesystem::rename(log + ".new", log);
    tail.tick();
    appendFile(log, writtenAt(714) + "\r\n" + writtenAt(1200) + "\r\n");
    tail.tick();
    EXPECT_EQ(raw(), std::vector<std::string>{std::string(trimSpaces(writtenAt(1200)))});
    EXPECT_EQ(traceTexts(folder.traceFile()).back(), historyLine(1, log));
}

TEST_F(RxLogTailTest, LaterLookLeavesLinesOlderThanFiveMinutesAsHistory) {
    // The log away for a while, or monitoring stopped: what MAP65 wrote
    // meanwhile is taken up only while it is fresh.
    clock.setUtc(utc(2026, 3, 3, 23, 50, 0, 0));
    writeFile(log, writtenAt(kHeader) + "\r\n" + writtenAt(2350) + "\r\n");
    tail.tick();
    std::string meanwhile;
    for (const int hhmm : {2351, 2352, 2353, 2354, 2355, 2356, 2357, 2358, 2359}) {
        meanwhile += writtenAt(hhmm) + "\r\n";
    }
    meanwhile += writtenAt(kHeaderOfThe4th) + "\r\n" + writtenAt(0) + "\r\n";
    appendFile(log, meanwhile);
    clock.setUtc(utc(2026, 3, 4, 0, 3, 30, 0));
    tail.tick();
    EXPECT_EQ(raw(), (std::vector<std::string>{std::string(trimSpaces(writtenAt(0))),
                                               "UTC Date: 2026 Mar 04",
                                               std::string(trimSpaces(writtenAt(2359)))}));
    EXPECT_EQ(traceTexts(folder.traceFile()).back(), historyLine(8, log));
    EXPECT_EQ(keptLine(tail), writtenAt(0));
    EXPECT_EQ(decodes.size(), 2u);
    ASSERT_TRUE(decodes[0].heard);
    EXPECT_EQ(*decodes[0].heard, (utc(2026, 3, 4, 0, 0, 0, 0)));
    EXPECT_EQ(*decodes[1].heard, (utc(2026, 3, 3, 23, 59, 0, 0)));

    // The next look still knows the date above, without its line among the new ones.
    appendFile(log, writtenAt(3) + "\r\n");
    tail.tick();
    ASSERT_EQ(decodes.size(), 3u);
    EXPECT_EQ(*decodes[2].heard, (utc(2026, 3, 4, 0, 3, 0, 0)));
}

TEST_F(RxLogTailTest, StartOfTheLogIsALineBoundary) {
    struct Case {
        std::string log;
        std::string marker;
    };
    for (const Case& c : {Case{"", ""}, Case{"\r\n\n\r", ""}, Case{"only\r\n", "only"},
                          Case{"only", ""}, Case{"   \r\n", "   "}}) {
        SCOPED_TRACE(testing::PrintToString(c.log));
        TailRig fresh;
        writeFile(fresh.log, c.log);
        fresh.tail.tick();
        EXPECT_EQ(keptLine(fresh.tail), c.marker);
        EXPECT_EQ(fresh.failures, 0);
        EXPECT_TRUE(fresh.form.Timer1.enabled());
        EXPECT_EQ(fresh.form.TBLog.text(), "");
    }
}

TEST_F(RxLogTailTest, LaterLookOnAnEmptyLogKeepsTheMarker) {
    writeFile(log, "marker\r\n");
    tail.tick();
    writeFile(log, "");
    tail.tick();
    EXPECT_EQ(keptLine(tail), "marker");
    EXPECT_EQ(form.TBLog.text(), "");
    EXPECT_TRUE(form.Timer1.enabled());
}

TEST_F(RxLogTailTest, PassesDecodesOnNewestFirst) {
    writeFile(log, "marker\r\n");
    tail.tick();
    test::Map65Decode a, b, other;
    a.message = "CQ DL1ABC JO61";
    b.message = "QRZ K1JT FN20";
    other.message = "DL1ABC K1JT FN20";
    appendFile(log, test::map65Line30(a) + "\r\n" + test::map65Line30(other) + "\r\n" +
                        test::map65Line30(b) + "\r\n");
    tail.tick();
    ASSERT_EQ(decodes.size(), 2u);
    EXPECT_EQ(decodes[0].call->callsign, "K1JT");
    EXPECT_EQ(decodes[1].call->callsign, "DL1ABC");
    EXPECT_EQ(raw().size(), 3u);
}

TEST_F(RxLogTailTest, DecodeTheRegisterDoesNotReportIsMarkedBehindItsOwnLine) {
    writeFile(log, "marker\r\n");
    tail.tick();
    judged = {{"DL1ABC", SpotDecision::Suppressed},
              {"DL1XYZ", SpotDecision::OwnStation},
              {"W5UN", SpotDecision::Doubtful},
              {"G4ABC", SpotDecision::RegisterFull}};
    std::string appended;
    std::vector<std::string> expected;
    for (const auto& [message, mark] :
         std::vector<std::pair<std::string, std::string>>{{"CQ DL1ABC JO61", " (T<15)"},
                                                          {"CQ K1JT FN20", ""},
                                                          {"CQ DL1XYZ JO62", " (own station)"},
                                                          {"CQ W5UN EM13", " (doubtful)"},
                                                          {"CQ G4ABC IO91", " (register full)"}}) {
        test::Map65Decode d;
        d.message = message;
        appended += test::map65Line30(d) + "\r\n";
        expected.insert(expected.begin(), std::string(trimSpaces(test::map65Line30(d))) + mark);
    }
    appendFile(log, appended);
    tail.tick();
    EXPECT_EQ(raw(), expected);
}

TEST_F(RxLogTailTest, MissingLogIsSaidOnceAndLookedForAtEveryTick) {
    const std::string error = test::missingFileError() + " processing MAP65 log - " + log;
    tail.tick();
    tail.tick();
    EXPECT_EQ(raw(), std::vector<std::string>{error});
    EXPECT_EQ(traceTexts(folder.traceFile()), std::vector<std::string>{"Timer1: " + error});
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(form.Timer1.enabled());
    EXPECT_FALSE(activity.log().lastChanged);
    EXPECT_EQ(activity.log().readable, false);

    // No look has read the log yet: the one that finds it is a first look.
    writeFile(log, "a\r\nb\r\n");
    tail.tick();
    EXPECT_EQ(keptLine(tail), "b");
    const std::string found = "MAP65 log found - " + log;
    EXPECT_EQ(raw(), (std::vector<std::string>{error, found}));
    EXPECT_EQ(traceTexts(folder.traceFile()),
              (std::vector<std::string>{"Timer1: " + error, "Timer1: " + found}));
    EXPECT_EQ(activity.log().readable, true);

    appendFile(log, "c\r\n");
    tail.tick();
    EXPECT_EQ(raw(), (std::vector<std::string>{error, found, "c"}));
}

TEST_F(RxLogTailTest, AnotherMissingLogIsSaidToo) {
    const std::string other = log + ".other";
    const std::string missing = test::missingFileError() + " processing MAP65 log - ";
    tail.tick();
    form.TBRxLog.setText(other);
    tail.tick();
    tail.tick();
    EXPECT_EQ(raw(), (std::vector<std::string>{missing + log, missing + other}));
    EXPECT_EQ(traceTexts(folder.traceFile()),
              (std::vector<std::string>{"Timer1: " + missing + log, "Timer1: " + missing + other}));
    EXPECT_TRUE(form.Timer1.enabled());
}

TEST_F(RxLogTailTest, LogThatComesBackAfterALookHasItsNewLinesHandled) {
    writeFile(log, "a\r\nb\r\n");
    tail.tick();
    std::filesystem::remove(log);
    tail.tick();
    tail.tick();
    writeFile(log, "fresh 1\r\nfresh 2\r\n");
    tail.tick();
    EXPECT_EQ(raw(),
              (std::vector<std::string>{test::missingFileError() + " processing MAP65 log - " + log,
                                        "MAP65 log found - " + log, "fresh 2", "fresh 1"}));
    EXPECT_TRUE(form.Timer1.enabled());

    // Missing again, under another name: said again.
    form.TBRxLog.setText(log + ".old");
    tail.tick();
    EXPECT_EQ(raw().back(), test::missingFileError() + " processing MAP65 log - " + log + ".old");
}

TEST_F(RxLogTailTest, WhatIsNotARegularFileStopsMonitoringAtOnce) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
        /** The name in the log's folder that the log path takes. */
        const char* file = "map65_rx.log";
    };
    const Case cases[] = {
        {"Folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
#ifdef _WIN32
        // Windows takes NUL as its null device in every folder.
        {"Device", [](const std::string&) {}, "NUL"},
#else
        // Opening a FIFO for reading waits for a writer, unless it is never opened that way.
        {"Fifo", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"Device",
         [](const std::string& path) { std::filesystem::create_symlink("/dev/null", path); }},
        {"Socket",
         [](const std::string& path) {
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             ASSERT_LT(path.size(), sizeof address.sun_path);
             path.copy(address.sun_path, path.size());
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             ASSERT_GE(fd, 0);
             EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
             ::close(fd);
         }},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TailRig rig;
        const std::string path = rig.dir.file(c.file);
        rig.form.TBRxLog.setText(path);
        c.make(path);
        rig.tail.tick();
        EXPECT_EQ(rig.raw(), std::vector<std::string>{
                                 "Error-1(not a regular file) processing MAP65 log - " + path});
        EXPECT_EQ(rig.failures, 1);
        EXPECT_FALSE(rig.form.Timer1.enabled());
    }
}

TEST_F(RxLogTailTest, LongLinesAreTracedAndShownCutWithAMark) {
    struct Case {
        const char* name;
        ScanLimits limits;
        std::string line;
        std::string traced;
        std::string shown;
    };
    const std::string call = "CQ DL1ABC JO61 ";
    auto escapes = [](std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) {
            text += "\\x7f";
        }
        return text;
    };
    const Case cases[] = {
        {"LongerThanTheReaderKeeps",
         {64, 200},
         call + std::string(285, 'x'),
         call + std::string(185, 'x') + " [... line of 300 bytes, cut]",
         call + std::string(185, 'x') + " [... line of 300 bytes, cut]"},
        {"LongerThanThePaneShows",
         {},
         "  " + call + std::string(4981, 'x') + "  ",
         "  " + call + std::string(4981, 'x') + "  ",
         call + std::string(1009, 'x') + " [... line of 5000 bytes, cut]"},
        {"JustWhatThePaneShows",
         {},
         call + std::string(1009, 'x'),
         call + std::string(1009, 'x'),
         call + std::string(1009, 'x')},
        {"OneByteMoreThanThePaneShows",
         {},
         call + std::string(1010, 'x'),
         call + std::string(1010, 'x'),
         call + std::string(1009, 'x') + " [... line of 1025 bytes, cut]"},
        {"LongerThanBothByFar",
         {},
         std::string(200000, '\x7f'),
         escapes(65536) + " [... line of 200000 bytes, cut]",
         escapes(1024) + " [... line of 200000 bytes, cut]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TailRig rig(c.limits);
        writeFile(rig.log, "marker\r\n");
        rig.tail.tick();
        appendFile(rig.log, c.line + "\r\n");
        rig.tail.tick();
        EXPECT_EQ(traceTexts(rig.folder.traceFile()),
                  std::vector<std::string>{"Going to process: *" + c.traced + "*"});
        EXPECT_EQ(rig.raw(), std::vector<std::string>{c.shown});
        EXPECT_TRUE(rig.decodes.empty());

        // The long line is the marker now: the next look takes up only what follows.
        appendFile(rig.log, "next\r\n");
        rig.tail.tick();
        EXPECT_EQ(rig.raw().back(), "next");
        EXPECT_EQ(rig.raw().size(), 2u);
    }
}

TEST_F(RxLogTailTest, ControlBytesAreTracedAndShownAsEscapes) {
    writeFile(log, "marker\r\n");
    tail.tick();
    appendFile(log, " \x1b[2J\x1b]0;owned\x07 CQ\tK1JT\x7f \xc3\x84\\x41 \r\n");
    tail.tick();
    const std::string escaped = "\\x1b[2J\\x1b]0;owned\\x07 CQ\\x09K1JT\\x7f \xc3\x84\\x41";
    EXPECT_EQ(traceTexts(folder.traceFile()),
              std::vector<std::string>{"Going to process: * " + escaped + " *"});
    EXPECT_EQ(raw(), std::vector<std::string>{escaped});
    for (const std::string& text : {readFile(folder.traceFile()), form.TBLog.text()}) {
        EXPECT_EQ(std::count_if(text.begin(), text.end(),
                                [](char c) {
                                    return (static_cast<unsigned char>(c) < 32 && c != '\r' &&
                                            c != '\n') ||
                                           c == '\x7f';
                                }),
                  0);
    }
}

TEST(RxLogTailResume, AnEarlierRunsPlaceIsTakenUpOnlyInTheSameLogAndFile) {
    enum class Identity { Same, NoneKept, Another };
    struct Case {
        const char* name;
        bool sameLog;
        Identity identity;
        bool resumed;
    };
    const Case cases[] = {
        {"the same log", true, Identity::Same, true},
        {"the same log, kept where the system gave no identity", true, Identity::NoneKept, true},
        {"another log", false, Identity::Same, false},
        {"another file in the log's place", true, Identity::Another, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TailRig rig;
        writeFile(rig.log, "first\r\nsecond\r\n");
        const std::string identity = SharedReadFile::open(rig.log)->status().identity;
        KeptPlace kept{c.sameLog ? rig.log : rig.dir.file("other.log"), LogPlace("first", 0, 5),
                       c.identity == Identity::Same      ? identity
                       : c.identity == Identity::Another ? identity + "0"
                                                         : std::string()};
        rig.tail.resumeFrom(kept);
        // Kept again as it came, should the program end before its first look.
        ASSERT_TRUE(rig.tail.keptPlace());
        EXPECT_EQ(rig.tail.keptPlace()->path, kept.path);
        EXPECT_EQ(rig.tail.keptPlace()->place.end(), 5u);

        rig.tail.tick();
        EXPECT_EQ(rig.raw(),
                  c.resumed ? std::vector<std::string>{"second"} : std::vector<std::string>{});
        EXPECT_EQ(keptLine(rig.tail), "second");
        EXPECT_EQ(rig.tail.keptPlace()->path, rig.log);
    }
}

TEST_F(RxLogTailTest, NeverLeavesTheLogOpen) {
    auto logIsOpen = [this] {
#ifdef _WIN32
        // Only a file that no handle holds can be opened without sharing.
        const HANDLE handle = CreateFileA(log.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                          FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            return GetLastError() == ERROR_SHARING_VIOLATION;
        }
        CloseHandle(handle);
        return false;
#else
        for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
            std::error_code ec;
            if (std::filesystem::read_symlink(fd.path(), ec) == log) {
                return true;
            }
        }
        return false;
#endif
    };
    writeFile(log, "marker\r\n");
    {
        const SharedReadFile held(log);
        ASSERT_TRUE(logIsOpen()); // the check sees an open log
    }
    tail.tick();
    appendFile(log, "new\r\n");
    tail.tick();
    EXPECT_FALSE(logIsOpen());
    std::filesystem::remove(log);
    std::filesystem::create_directory(log); // opens, then cannot be read as a log
    tail.tick();
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(logIsOpen());
}

/**
 * Random logs, appended to, repeated, cut and erased, read with tiny blocks
 * and line limits, against the byte-at-a-time rules.
 */
TEST(RxLogTailDifferential, AgreesWithTheReferenceOnRandomLogs) {
    std::mt19937 random(20261215);
    auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Whole MAP65 lines too, written at times around the clock's 10:00 UTC:
    // now, half an hour ago, 4 and 10 minutes ahead, and seconds apart.
    auto map65 = [](int utc, const std::string& message, bool withSeconds) {
        test::Map65Decode d;
        d.utc = utc;
        d.message = message;
        return "\n" + (withSeconds ? test::map65Line26(d) : test::map65Line30(d)) + "\n";
    };
    const std::vector<std::string> words{"CQ",
                                         "K1JT",
                                         " ",
                                         "  ",
                                         "FN20",
                                         "x",
                                         "marker",
                                         map65(1000, "CQ K1JT FN20", false),
                                         map65(930, "CQ W1AW FN31", false),
                                         map65(1004, "QRZ G4ABC IO91", false),
                                         map65(1010, "CQ DL1ABC JO61", false),
                                         map65(944, "CQ VK7MO QE37", true)};
    auto randomText = [&] {
        std::string text;
        const int pieces = pick(12);
        for (int i = 0; i < pieces; ++i) {
            switch (pick(8)) {
            case 0:
                text += "\r\n";
                break;
            case 1:
                text += '\n';
                break;
            case 2:
                text += '\r';
                break;
            case 3:
                text.append(static_cast<std::size_t>(1 + pick(3)), '\0');
                break;
            case 4:
                text += "\x1b[2J\t";
                break;
            default:
                text += words[static_cast<std::size_t>(pick(static_cast<int>(words.size())))];
                break;
            }
        }
        return text;
    };

    test::TempDir dir;
    const std::string log = dir.file("map65_rx.log");
    test::FakeClock clock;
    const LocaleFormats formats = LocaleFormats::fixed();
    DataFolder folder(dir.path().string());
    Form traceForm; // tracing stays off
    Trace trace(traceForm.CBTrace.asSwitch(), folder, clock, formats);
    // Removing before writing keeps the file system from flushing a truncated
    // file to disk, which would make this test take minutes.
    auto replaceLog = [&log](const std::string& content) {
        std::filesystem::remove(log);
        writeFile(log, content);
    };
    for (int round = 0; round < 3000; ++round) {
        const std::size_t lineLimits[] = {1, 3, 8, 20, ScanLimits().lineLimit};
        const ScanLimits limits{1 + static_cast<std::size_t>(pick(9)),
                                lineLimits[static_cast<std::size_t>(pick(5))]};
        Form form;
        Activity activity(clock);
        const Context context{trace, activity, clock};
        RxLogTail tail(
            form.Timer1, [&form] { return form.TBRxLog.text(); }, form.TBLog, context, limits);
        tail.judgeCallsWith([](const Decode&) { return SpotDecision::Reported; });
        form.TBRxLog.setText(log);
        form.Timer1.setEnabled(true); // monitoring on

        std::string content = randomText();
        replaceLog(content);
        test::ReferenceState state;
        for (int look = 0; look < 5; ++look) {
            form.TBLog.clear();
            tail.tick();
            std::vector<std::string> expected;
            for (const std::string& line :
                 test::referenceLook(content, state, limits.lineLimit, clock.utcNow()).handled) {
                expected.push_back(
                    test::referenceShown(line, limits.lineLimit, RxLogTail::kShownLineLimit));
            }
            ASSERT_EQ(paneEntries(form.TBLog.text()), expected)
                << "round " << round << " look " << look << " block " << limits.blockSize
                << " limit " << limits.lineLimit << " log " << testing::PrintToString(content);
            ASSERT_EQ(keptLine(tail), state.keptLine) << "round " << round << " look " << look;
            switch (pick(10)) {
            case 0: // MAP65 erases its log
                content = randomText();
                replaceLog(content);
                break;
            case 1: // cut anywhere, then written on
                content.resize(
                    static_cast<std::size_t>(pick(static_cast<int>(content.size()) + 1)));
                content += randomText();
                replaceLog(content);
                break;
            case 2: { // the newest line written again
                const std::string again = state.marker + (pick(2) == 0 ? "\r\n" : "\n");
                content += again;
                appendFile(log, again);
                break;
            }
            default: {
                const std::string more = randomText();
                content += more;
                appendFile(log, more);
                break;
            }
            }
        }
    }
}

/** The reader on a worker thread over a file system that can be held up; the test thread plays the
 * window's. */
class HeldLogTailTest : public testing::Test {
protected:
    test::PostedEvents events;
    test::HeldFileSystem fs;
    WorkerThread worker{events.post()};
    TailRig rig{{}, worker, fs.open()};
};

TEST_F(HeldLogTailTest, ALookThatComesBackAfterStopIsSetAsideAndTakenUpAtTheNextStart) {
    writeFile(rig.log, "old\r\n");
    rig.tail.tick();
    ASSERT_TRUE(events.runNext());
    appendFile(rig.log, "first\r\nsecond\r\n");
    fs.hold();
    rig.tail.tick();
    ASSERT_TRUE(fs.waitForHeldCall());
    EXPECT_TRUE(rig.activity.looks().runningSince.has_value());
    EXPECT_EQ(rig.activity.looks().runningSince, rig.clock.utcNow());

    rig.form.Timer1.setEnabled(false); // Stop
    fs.release();
    ASSERT_TRUE(events.runNext());
    EXPECT_FALSE(rig.activity.looks().runningSince.has_value());
    EXPECT_EQ(rig.raw(), std::vector<std::string>{});
    EXPECT_EQ(keptLine(rig.tail), "old");
    EXPECT_FALSE(rig.activity.looks().runningSince);
    EXPECT_FALSE(rig.form.Timer1.enabled()) << "the look that came back started monitoring again";

    rig.form.Timer1.setEnabled(true); // Start
    rig.tail.tick();
    ASSERT_TRUE(events.runNext());
    EXPECT_EQ(rig.raw(), (std::vector<std::string>{"second", "first"}));
    EXPECT_EQ(keptLine(rig.tail), "second");
}

TEST_F(HeldLogTailTest, ALookThatComesBackLateHasTheNextAWholeIntervalAfterIt) {
    test::ManualTimerDriver timers(&rig.clock);
    timers.attach(rig.form.Timer1);
    const Connection looks = rig.form.Timer1.tick.connect([this] { rig.tail.tick(); });
    writeFile(rig.log, "old\r\n");
    timers.advance(15000);
    ASSERT_TRUE(events.runNext());

    fs.hold();
    timers.advance(15000); // 30 s: the look is held up
    ASSERT_TRUE(fs.waitForHeldCall());
    timers.advance(20000); // the tick at 45 s finds it still held up
    appendFile(rig.log, "new\r\n");
    fs.release();
    ASSERT_TRUE(events.runNext()); // back at 50 s, off the beat of the ticks
    EXPECT_EQ(rig.raw(),
              (std::vector<std::string>{"MAP65 log not answering - " + rig.log,
                                        "MAP65 log answering again - " + rig.log, "new"}));

    timers.advance(14999);
    EXPECT_FALSE(rig.activity.looks().runningSince.has_value())
        << "the next look came before a whole interval";
    timers.advance(1);
    EXPECT_TRUE(rig.activity.looks().runningSince.has_value())
        << "the next look did not come a whole interval after";
    ASSERT_TRUE(events.runNext());
    EXPECT_EQ(fs.opens(), 3u);
}

} // namespace
} // namespace telvaro

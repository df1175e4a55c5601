// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/log_follower.h"

#include "base/text.h"
#include "map65_lines.h"
#include "memory_log.h"
#include "times.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace telvaro {
namespace {

using test::utc;

using test::MemoryLog;

/** A follower and the lines it handled in its last look. */
struct Follower {
    explicit Follower(ScanLimits limits = {}) : follower(limits) {}

    /** One look at the log as it stands. */
    std::vector<std::string> look(MemoryLog& log) { return look(log, log.size()); }
    /** One look that takes the given size (the log may change before it reads). */
    std::vector<std::string> look(MemoryLog& log, std::uint64_t size) {
        std::vector<std::string> handled;
        follower.look(log, size, utcNow, [&](const LogLine& line, const std::optional<UtcTime>&) {
            handled.emplace_back(line.text);
            lengths.push_back(line.length);
        });
        return handled;
    }

    LogFollower follower;
    UtcTime utcNow = utc(2026, 3, 3, 10, 0, 0, 0);
    std::vector<std::uint64_t> lengths;
};

using Lines = std::vector<std::string>;

/** The line the follower's place keeps; empty before there is one. */
std::string kept(const LogFollower& follower) {
    return follower.place() ? follower.place()->kept() : std::string();
}

TEST(LogFollowerTest, LogErasedBetweenTheSizeAndTheReadGivesNoFragment) {
    MemoryLog log("one\r\ntwo\r\n");
    Follower f;
    f.look(log);
    log.text += "three\r\nfour\r\n";
    const std::uint64_t size = log.size();
    // MAP65 erases its log and begins a new line before the look reads.
    log.text = " 14";
    EXPECT_EQ(f.look(log, size), Lines{});
    EXPECT_EQ(kept(f.follower), "two");

    log.text = " 144.118  -23\r\nfresh\r\n";
    EXPECT_EQ(f.look(log), (Lines{"fresh", " 144.118  -23"}));
    EXPECT_EQ(kept(f.follower), "fresh");
}

TEST(LogFollowerTest, LogCutWhileALookReadsKeepsWhatWasReadWhole) {
    MemoryLog log("old\r\n");
    Follower f(ScanLimits{16, 1024});
    f.look(log);
    log.text += "line one\r\nline two\r\nline three\r\n";
    int reads = 0;
    log.beforeRead = [&](MemoryLog& self) {
        if (++reads == 5) {
            self.text = "fresh\r\n";
        }
    };
    const Lines handled = f.look(log);
    log.beforeRead = nullptr;
    // The reads before the fifth hold the two newest lines whole; the fifth
    // finds the log erased, so nothing of the oldest line is handled.
    EXPECT_EQ(handled, (Lines{"line three", "line two"}));
    EXPECT_EQ(kept(f.follower), "line three");

    // The erased log no longer holds the place: its line is new.
    EXPECT_EQ(f.look(log), Lines{"fresh"});
}

TEST(LogFollowerTest, FirstLookCutBeforeItMetALineLeavesTheNextLookAFirstLook) {
    MemoryLog log("decode 1\r\ndecode 2\r\n");
    Follower f;
    const std::uint64_t size = log.size();
    log.text = "";
    EXPECT_EQ(f.look(log, size), Lines{});
    log.text = "decode 3\r\n";
    EXPECT_EQ(f.look(log), Lines{}); // only notes where the log ends
    EXPECT_EQ(kept(f.follower), "decode 3");
    log.text += "decode 4\r\n";
    EXPECT_EQ(f.look(log), Lines{"decode 4"});
}

TEST(LogFollowerTest, DateLineAboveIsSoughtOnceAndOnlyForALineFreshByItsTimeOfDay) {
    std::string text = "UTC Date: 2026 Mar 03\r\n";
    while (text.size() < (2u << 20)) {
        text += std::string(98, '-') + "\r\n";
    }
    MemoryLog log(text + "marker\r\n");
    Follower f;
    f.look(log);
    EXPECT_LE(log.bytesRead, ScanLimits().blockSize);

    // Hours old by its time of day: old on any date, no date is sought.
    log.text += test::map65LogLine("CQ W1AW FN31", 712);
    log.bytesRead = 0;
    EXPECT_EQ(f.look(log), Lines{});
    EXPECT_LT(log.bytesRead, ScanLimits().blockSize);

    // Fresh by its time of day: the date line far above is found once.
    const std::string fresh = test::map65LogLine("CQ K1JT FN20", 1000);
    log.text += fresh;
    log.bytesRead = 0;
    EXPECT_EQ(f.look(log), Lines{fresh.substr(0, fresh.size() - 2)});
    EXPECT_GE(log.bytesRead, 2u << 20);
    const std::string next = test::map65LogLine("CQ G4ABC IO91", 1000);
    log.text += next;
    log.bytesRead = 0;
    EXPECT_EQ(f.look(log), Lines{next.substr(0, next.size() - 2)});
    EXPECT_LT(log.bytesRead, ScanLimits().blockSize);
}

TEST(LogFollowerTest, DateLineThatCannotBeReadEndsTheSearchForADate) {
    // Last month's session in English, tonight's in a language whose digits
    // are not ASCII: the newer date line says nothing, but the older one
    // must not date tonight's decodes.
    const std::string unreadable = "UTC Date: ?\?\?\?-?\?\?\?\?\?-?\? ?\?";
    MemoryLog log("\r\nUTC Date: 2026-Feb-03 09:58\r\n" + std::string(78, '-') + "\r\n" +
                  test::map65LogLine("CQ OH2XX KP20", 958) + "\r\n" + unreadable + "\r\n" +
                  std::string(78, '-') + "\r\n");
    Follower f;
    f.look(log);
    const std::string decode = test::map65LogLine("CQ K1JT FN20", 1000);
    log.text += decode;
    Lines handled;
    const auto take = [&handled](const LogLine& line, const auto&) {
        handled.emplace_back(line.text);
    };
    LogFollower::Look look = f.follower.look(log, log.size(), f.utcNow, take);
    EXPECT_EQ(handled, Lines{decode.substr(0, decode.size() - 2)});

    // Said once for each such line: by the search that met it above the
    // place, or as a line taken up, even when a search from below meets it too.
    EXPECT_EQ(look.unreadableDates, std::vector<std::string>{unreadable});
    log.text += decode;
    look = f.follower.look(log, log.size(), f.utcNow, take);
    EXPECT_EQ(look.handled, 1u);
    EXPECT_EQ(look.unreadableDates, std::vector<std::string>{});
    log.text += "\r\n" + unreadable + " \r\n" + std::string(78, '-') + "\r\n" + decode;
    look = f.follower.look(log, log.size(), f.utcNow, take);
    EXPECT_EQ(look.handled, 3u);
    EXPECT_EQ(look.unreadableDates, std::vector<std::string>{unreadable + " "});
}

TEST(LogFollowerTest, DateLineIsSoughtUpTo4MiBAboveALine) {
    const std::string decode = test::map65LogLine("CQ K1JT FN20", 1000);
    for (const std::uint64_t between : {std::uint64_t{3} << 20, std::uint64_t{5} << 20}) {
        SCOPED_TRACE(between);
        std::string text = "UTC Date: 2026 Mar 02\r\n";
        while (text.size() < between) {
            text += std::string(98, '-') + "\r\n";
        }
        MemoryLog log("marker\r\n");
        Follower f;
        f.look(log);
        // Yesterday's log with a line of today's time of day at its end.
        log.text = text + decode;
        const Lines handled = f.look(log);
        if (between < (4u << 20)) {
            EXPECT_EQ(handled, Lines{});
        } else {
            // Too far above: judged by its time of day alone, as in a log without dates.
            ASSERT_FALSE(handled.empty());
            EXPECT_EQ(handled.front(), decode.substr(0, decode.size() - 2));
        }
    }
}

TEST(LogFollowerTest, LongStretchWithoutALineBreakIsReadOnce) {
    const std::uint64_t run = 2 << 20;
    MemoryLog log("CQ K1JT FN20\r\n" + std::string(run, '\xff'));
    Follower f;
    f.look(log);
    EXPECT_GE(log.bytesRead, run);

    // Later looks read what was written since, not the whole stretch again.
    for (int look = 0; look < 3; ++look) {
        log.text.append(100, '\xff');
        log.bytesRead = 0;
        EXPECT_EQ(f.look(log), Lines{});
        EXPECT_LT(log.bytesRead, ScanLimits().blockSize);
    }

    // Once ended, the stretch is one line, handled once and cut.
    log.text += "\r\n";
    const Lines handled = f.look(log);
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0], std::string(ScanLimits().lineLimit, '\xff'));
    EXPECT_EQ(f.lengths.back(), run + 300);
    log.text += "CQ W1AW FN31\r\n";
    EXPECT_EQ(f.look(log), Lines{"CQ W1AW FN31"});
}

/** A MAP65 line at the given UTC (hhmm), without its line break. */
std::string decodeAt(const std::string& message, int utc) {
    test::Map65Decode d;
    d.message = message;
    d.utc = utc;
    return test::map65Line30(d);
}

TEST(LogFollowerTest, ResumesFromAnEarlierRunsPlaceWhenTheLogStillHoldsIt) {
    // The program comes back at 10:00 UTC; lines of before 09:55 are no longer fresh.
    const std::string before =
        decodeAt("CQ K1JT FN20", 930) + "\r\n" + decodeAt("CQ W5UN EM13", 940) + "\r\n";
    const std::string old = decodeAt("CQ OH2XX KP20", 954);
    const std::string fresh1 = decodeAt("CQ DL1ABC JO61", 956);
    const std::string fresh2 = decodeAt("QRZ SM5FRH JO89", 958);
    const std::string later = decodeAt("CQ G4SWX JO02", 959);
    struct Case {
        const char* name;
        std::string whileAway;
        Lines handled;
    };
    const Case cases[] = {
        // Lines no longer fresh stay history, as on every path.
        {"fresh and old lines",
         before + old + "\r\n" + fresh1 + "\r\n" + fresh2 + "\r\n",
         {fresh2, fresh1}},
        {"nothing new", before, {}},
        // Only old lines: the place goes to the log's end.
        {"only old lines", before + old + "\r\n", {}},
        // Erased and written again: a first look, which takes nothing.
        {"erased", fresh1 + "\r\n" + fresh2 + "\r\n", {}},
        {"rewritten",
         decodeAt("CQ K1JT FN20", 930) + "\r\n" + decodeAt("CQ W5UN EM14", 940) + "\r\n" + fresh1 +
             "\r\n",
         {}},
    };
    for (const Case& c : cases) {
        MemoryLog log(before);
        Follower earlier;
        earlier.look(log);
        ASSERT_TRUE(earlier.follower.place()) << c.name;
        const LogPlace earlierPlace = *earlier.follower.place();

        log.text = c.whileAway;
        Follower f;
        f.follower.resumeAt(
            LogPlace(earlierPlace.kept(), earlierPlace.begin(), earlierPlace.length()));
        EXPECT_EQ(kept(f.follower), decodeAt("CQ W5UN EM13", 940)) << c.name;
        EXPECT_EQ(f.look(log), c.handled) << c.name;
        // From there on the looks go on as later looks.
        log.text += later + "\r\n";
        EXPECT_EQ(f.look(log), (Lines{later})) << c.name;
    }
}

TEST(LogFollowerTest, ResumedLookCutShortByAFailureStillLeavesOldLinesAsHistory) {
    MemoryLog log(decodeAt("CQ K1JT FN20", 930) + "\r\n");
    Follower earlier;
    earlier.look(log);
    const LogPlace kept = *earlier.follower.place();
    log.text += decodeAt("CQ OH2XX KP20", 935) + "\r\n" + decodeAt("CQ DL1ABC JO61", 958) + "\r\n";

    LogFollower follower;
    follower.resumeAt(kept);
    const UtcTime now = utc(2026, 3, 3, 10, 0, 0, 0);
    EXPECT_THROW(follower.look(log, log.size(), now,
                               [](const LogLine&, const std::optional<UtcTime>&) {
                                   throw std::runtime_error("full disk");
                               }),
                 std::runtime_error);
    Lines handled;
    follower.look(log, log.size(), now, [&](const LogLine& line, const std::optional<UtcTime>&) {
        handled.emplace_back(line.text);
    });
    EXPECT_EQ(handled, Lines{decodeAt("CQ DL1ABC JO61", 958)});
}

} // namespace
} // namespace telvaro

// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/log_follower.h"

#include "map65_lines.h"
#include "memory_log.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace telvaro {
namespace {

using test::MemoryLog;

/** A follower and the lines it handled in its last look. */
struct Follower {
    explicit Follower(ScanLimits limits = {}) : follower(limits) {}

    /** One look at the log as it stands. */
    std::vector<std::string> look(MemoryLog& log) { return look(log, log.size()); }
    /** One look that takes the given size (the log may change before it reads). */
    std::vector<std::string> look(MemoryLog& log, std::uint64_t size) {
        std::vector<std::string> handled;
        follower.look(log, size, utcNow, [&](const LogLine& line) {
            handled.emplace_back(line.text);
            lengths.push_back(line.length);
        });
        return handled;
    }

    LogFollower follower;
    DateTime utcNow{2026, 3, 3, 10, 0, 0, 0};
    std::vector<std::uint64_t> lengths;
};

using Lines = std::vector<std::string>;

TEST(LogFollowerTest, LogErasedBetweenTheSizeAndTheReadGivesNoFragment) {
    MemoryLog log("one\r\ntwo\r\n");
    Follower f;
    f.look(log);
    log.text += "three\r\nfour\r\n";
    const std::uint64_t size = log.size();
    // MAP65 erases its log and begins a new line before the look reads.
    log.text = " 14";
    EXPECT_EQ(f.look(log, size), Lines{});
    EXPECT_EQ(f.follower.lastLine(), "two");

    log.text = " 144.118  -23\r\nfresh\r\n";
    EXPECT_EQ(f.look(log), (Lines{"fresh", " 144.118  -23"}));
    EXPECT_EQ(f.follower.lastLine(), "fresh");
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
    ASSERT_FALSE(handled.empty());
    const Lines whole = {"line three", "line two", "line one"};
    EXPECT_EQ(handled,
              Lines(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(handled.size())));
    EXPECT_EQ(f.follower.lastLine(), "line three");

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
    EXPECT_EQ(f.follower.lastLine(), "decode 3");
    log.text += "decode 4\r\n";
    EXPECT_EQ(f.look(log), Lines{"decode 4"});
}

TEST(LogFollowerTest, LongStretchWithoutALineBreakIsReadOnce) {
    const std::uint64_t run = 2 << 20;
    MemoryLog log("CQ K1JT FN20\r\n" + std::string(run, '\0'));
    Follower f;
    f.look(log);
    EXPECT_GE(log.bytesRead, run);

    // Later looks read what was written since, not the whole stretch again.
    for (int look = 0; look < 3; ++look) {
        log.text.append(100, '\0');
        log.bytesRead = 0;
        EXPECT_EQ(f.look(log), Lines{});
        EXPECT_LT(log.bytesRead, ScanLimits().blockSize);
    }

    // Once ended, the stretch is one line, handled once and cut.
    log.text += "\r\n";
    const Lines handled = f.look(log);
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0], std::string(ScanLimits().lineLimit, '\0'));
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
    // The program comes back at 10:00 UTC; lines of before 09:45 are old.
    const std::string before =
        decodeAt("CQ K1JT FN20", 930) + "\r\n" + decodeAt("CQ W5UN EM13", 940) + "\r\n";
    const std::string old = decodeAt("CQ OH2XX KP20", 944);
    const std::string fresh1 = decodeAt("CQ DL1ABC JO61", 950);
    const std::string fresh2 = decodeAt("QRZ SM5FRH JO89", 955);
    const std::string later = decodeAt("CQ G4SWX JO02", 959);
    struct Case {
        const char* name;
        std::string whileAway;
        Lines handled;
    };
    const Case cases[] = {
        // Lines of more than 15 minutes ago stay history, as in a swapped log.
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
        const LogPlace kept = *earlier.follower.place();

        log.text = c.whileAway;
        Follower f;
        f.follower.resumeAt(LogPlace(kept.kept(), kept.begin(), kept.length()));
        EXPECT_EQ(f.follower.lastLine(), trimSpaces(decodeAt("CQ W5UN EM13", 940))) << c.name;
        EXPECT_EQ(f.look(log), c.handled) << c.name;
        // From there on every look is a later look, whatever the age of a line.
        log.text += later + "\r\n" + old + "\r\n";
        EXPECT_EQ(f.look(log), (Lines{old, later})) << c.name;
    }
}

TEST(LogFollowerTest, ResumedLookCutShortByAFailureStillLeavesOldLinesAsHistory) {
    MemoryLog log(decodeAt("CQ K1JT FN20", 930) + "\r\n");
    Follower earlier;
    earlier.look(log);
    const LogPlace kept = *earlier.follower.place();
    log.text += decodeAt("CQ OH2XX KP20", 935) + "\r\n" + decodeAt("CQ DL1ABC JO61", 950) + "\r\n";

    LogFollower follower;
    follower.resumeAt(kept);
    const DateTime now{2026, 3, 3, 10, 0, 0, 0};
    EXPECT_THROW(follower.look(log, log.size(), now,
                               [](const LogLine&) { throw std::runtime_error("full disk"); }),
                 std::runtime_error);
    Lines handled;
    follower.look(log, log.size(), now,
                  [&](const LogLine& line) { handled.emplace_back(line.text); });
    EXPECT_EQ(handled, Lines{decodeAt("CQ DL1ABC JO61", 950)});
}

} // namespace
} // namespace telvaro

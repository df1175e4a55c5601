// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/backward_line_scanner.h"

#include "memory_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace telvaro {
namespace {

using test::MemoryLog;

struct Found {
    std::string text;
    std::uint64_t begin;
    std::uint64_t length;
    bool operator==(const Found&) const = default;
};

void PrintTo(const Found& f, std::ostream* os) {
    *os << testing::PrintToString(f.text) << " at " << f.begin << " (" << f.length << " bytes)";
}

std::vector<Found> allLines(BackwardLineScanner& scanner) {
    std::vector<Found> found;
    LogLine line;
    while (scanner.previousLine(line)) {
        found.push_back({std::string(line.text), line.begin, line.length});
    }
    return found;
}

TEST(BackwardLineScannerTest, GivesCompleteLinesNewestFirstWhateverTheBlockSize) {
    const std::string text = "first\r\n  second \n\n\r\nthird\rstill being written";
    const std::vector<Found> expected = {{"third", 20, 5}, {"  second ", 7, 9}, {"first", 0, 5}};
    for (const std::size_t blockSize : {1, 2, 3, 7, 64, 65536}) {
        SCOPED_TRACE(blockSize);
        MemoryLog log(text);
        BackwardLineScanner scanner(log, log.size(), 0, {blockSize, 1024});
        EXPECT_EQ(scanner.unfinishedFrom(), 26u);
        EXPECT_EQ(allLines(scanner), expected);
        EXPECT_FALSE(scanner.torn());
    }
}

TEST(BackwardLineScannerTest, EveryKindOfLineBreakEndsLinesThatCrossWholeWords) {
    // Lines of 40 bytes, so the breaks fall at every place of the 64-byte
    // words that the scan looks at a time.
    for (const std::string& ending :
         std::vector<std::string>{"\r", "\n", "\r\n", std::string(1, '\0')}) {
        SCOPED_TRACE(testing::PrintToString(ending));
        std::string text;
        std::vector<Found> expected;
        for (char id = 'a'; id < 'a' + 20; ++id) {
            const std::string line = std::string(39, id) + "|";
            expected.insert(expected.begin(), {line, text.size(), line.size()});
            text += line + ending;
        }
        for (const std::size_t blockSize : {64, 128, 1000, 65536}) {
            SCOPED_TRACE(blockSize);
            MemoryLog log(text + "unfinished");
            BackwardLineScanner scanner(log, log.size(), 0, {blockSize, 1024});
            EXPECT_EQ(scanner.unfinishedFrom(), text.size());
            EXPECT_EQ(allLines(scanner), expected);
        }
    }
}

TEST(BackwardLineScannerTest, FloorBoundsTheScanLikeTheStartOfTheLog) {
    MemoryLog log("old\r\nmarker\r\nnew 1\r\nnew 2\r\n");
    for (const std::size_t blockSize : {1, 4, 64}) {
        SCOPED_TRACE(blockSize);
        BackwardLineScanner scanner(log, log.size(), 11, {blockSize, 1024});
        EXPECT_EQ(allLines(scanner), (std::vector<Found>{{"new 2", 20, 5}, {"new 1", 13, 5}}));
    }
}

TEST(BackwardLineScannerTest, LineLongerThanTheLimitKeepsItsFirstBytesAndIsReadOnce) {
    const std::string huge = "CQ " + std::string(1 << 20, 'x');
    MemoryLog log("before\r\n" + huge + "\r\nafter\r\n");
    const ScanLimits limits{4096, 100};
    BackwardLineScanner scanner(log, log.size(), 0, limits);
    EXPECT_EQ(allLines(scanner), (std::vector<Found>{{"after", huge.size() + 10, 5},
                                                     {huge.substr(0, 100), 8, huge.size()},
                                                     {"before", 0, 6}}));
    EXPECT_LE(log.bytesRead, log.size() + limits.blockSize + limits.lineLimit);
}

struct ShrinkCase {
    const char* name;
    /** Reads that go through before the log shrinks. */
    int readsBefore;
    std::string shrunk;
};

TEST(BackwardLineScannerTest, LogThatShrinksWhileItIsReadNeverGivesAFragment) {
    const std::string original = " 144.118  -23  0.4  45 -21 1000  CQ DL1ABC JO61\r\n"
                                 " 144.160   14  0.7  90 -23 1001  CQ SM5XYZ JP80\r\n"
                                 " 144.170   55 -0.4   0 -17 1001  QRZ VK7MO QE37\r\n";
    const ShrinkCase cases[] = {{"EmptiedBeforeTheFirstRead", 0, ""},
                                {"ErasedAndBegunAgain", 0, " 144.105   12  0.3  90 -25 10"},
                                {"CutInItsFirstLine", 0, original.substr(0, 14)},
                                {"CutAfterTwoReads", 2, original.substr(0, 60)},
                                {"CutAfterFiveReads", 5, original.substr(0, 30)}};
    for (const ShrinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryLog log(original);
        int reads = 0;
        log.beforeRead = [&](MemoryLog& self) {
            if (reads++ == c.readsBefore) {
                self.text = c.shrunk;
            }
        };
        BackwardLineScanner scanner(log, original.size(), 0, {16, 1024});
        LogLine line;
        while (scanner.previousLine(line)) {
            // Every line given is a whole line of the log as it was, where it was.
            ASSERT_EQ(original.substr(line.begin, line.length), line.text);
            ASSERT_TRUE(line.begin == 0 || original[line.begin - 1] == '\n');
            ASSERT_EQ(original[line.end()], '\r');
        }
        EXPECT_TRUE(scanner.torn());
    }
}

TEST(BackwardLineScannerTest, RunOfNulBytesEndsALineLikeAnyLineBreak) {
    // A writer that kept its offset over a copy-truncate: the NUL bytes stand
    // where the old log was, and the next decode follows them directly.
    const std::string decode = " 144.118  -23  0.4  45 -21 1000  CQ DL1ABC JO61          *   A  ";
    for (const std::size_t run : {1, 63, 64, 65, 200}) {
        const std::string text =
            "old\r\n" + std::string(run, '\0') + decode + "\r\n" + std::string("x\0y\0", 4);
        for (const std::size_t blockSize : {1, 3, 64, 65536}) {
            SCOPED_TRACE(testing::Message() << run << " NUL bytes, blocks of " << blockSize);
            MemoryLog log(text);
            BackwardLineScanner scanner(log, log.size(), 0, {blockSize, 1024});
            const std::uint64_t after = 5 + run + decode.size();
            EXPECT_EQ(allLines(scanner), (std::vector<Found>{{"y", after + 4, 1},
                                                             {"x", after + 2, 1},
                                                             {decode, 5 + run, decode.size()},
                                                             {"old", 0, 3}}));
        }
    }
}

TEST(BackwardLineScannerTest, KnownStretchWithoutLineBreaksIsNotReadAgain) {
    const std::uint64_t run = 2 << 20;
    MemoryLog log("CQ K1JT FN20\r\n" + std::string(run, '~') + std::string(10, '~'));
    const ScanLimits limits;
    BackwardLineScanner scanner(log, log.size(), 0, limits, ByteRange{14, 14 + run});
    EXPECT_EQ(scanner.unfinishedFrom(), 14u);
    EXPECT_LT(log.bytesRead, limits.blockSize);
    EXPECT_EQ(allLines(scanner), (std::vector<Found>{{"CQ K1JT FN20", 0, 12}}));

    MemoryLog unknown(log.text);
    BackwardLineScanner full(unknown, unknown.size());
    EXPECT_EQ(full.unfinishedFrom(), 14u);
    EXPECT_GE(unknown.bytesRead, run);
}

} // namespace
} // namespace telvaro

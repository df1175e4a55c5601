// SPDX-License-Identifier: GPL-3.0-or-later
// Every decode line, whatever its message, as the protocol that shares it
// with other programs needs it.
#include "monitor/parse_rx_line.h"

#include "map65_lines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace telvaro {
namespace {

using test::Map65Decode;

/**
 * MAP65 3.0.1 as its Fortran writes a JT65 decode:
 * (f8.3,i5,f5.1,2i4,i5.4,2x,a22,2x,a1,3x,a1,1x,a1), the last three the
 * polarisation mark, "#" and the submode.
 */
std::string map65Line301(const std::string& message, const char* dt = "  0.4", char submode = 'B') {
    char line[80];
    std::snprintf(line, sizeof line, "%8.3f%5d%5s%4d%4d%5.4d  %-22.22s  %c   # %c", 144.118, -23,
                  dt, 45, -21, 1000, message.c_str(), 'H', submode);
    return line;
}

TEST(ReadDecodeLine, ReadsEveryMessageOfEachLayout) {
    Map65Decode d;
    d.frequencyMHz = 1296.080;
    d.df = -123;
    d.dt = -2.5;
    d.snr = -29;
    d.utc = 2359;
    d.message = "DL1ABC K1JT FN20";
    struct Case {
        std::string line;
        Mode mode;
        int utcSecond;
    };
    const Case cases[] = {
        {test::map65Line26(d), Mode::JT65, 86340},
        {test::map65Line30(d), Mode::JT65, 86340},
        {test::map65Line31(d), Mode::JT65, 86340},
        {test::map65LineQ65(d), Mode::Q65, 86340},
    };
    for (const Case& c : cases) {
        const auto decode = parseRxLine(c.line);
        ASSERT_TRUE(decode) << c.line;
        EXPECT_EQ(decode->frequencyHz, 1296080000) << c.line;
        EXPECT_EQ(decode->df, -123) << c.line;
        EXPECT_EQ(decode->dt, "-2.5") << c.line;
        EXPECT_EQ(decode->snr, -29) << c.line;
        EXPECT_EQ(map65LineUtcSecond(c.line), c.utcSecond) << c.line;
        EXPECT_EQ(decode->mode, c.mode) << c.line;
        EXPECT_EQ(decode->message, "DL1ABC K1JT FN20") << c.line;
        EXPECT_FALSE(decode->doubtful) << c.line;
        EXPECT_FALSE(decode->heard) << c.line;
        EXPECT_FALSE(decode->call) << c.line;
    }
}

TEST(ReadDecodeLine, TakesTheWholeMessageFieldOfEachMode) {
    Map65Decode d;
    // 22 characters: JT65's field edge to edge.
    d.message = "DL1ABC/P OK1KIR/P R-15";
    EXPECT_EQ(parseRxLine(test::map65Line30(d))->message, d.message);
    // Q65's field is 28: a message longer than JT65's comes whole.
    d.message = "<PA3ABC/P> DL1ABC/QRP R-15";
    EXPECT_EQ(parseRxLine(test::map65LineQ65(d))->message, d.message);
}

TEST(ReadDecodeLine, TellsTheSubmodeWhereTheLineNamesIt) {
    EXPECT_EQ(parseRxLine(map65Line301("CQ DL1ABC JO61"))->submode, "B");
    EXPECT_EQ(parseRxLine(map65Line301("CQ DL1ABC JO61", "  0.4", 'C'))->submode, "C");
    Map65Decode d;
    // ": A" after a Q65 message.
    EXPECT_EQ(parseRxLine(test::map65LineQ65(d))->submode, "A");
    // MAP65 2.6 writes "#B" in its last two columns.
    std::string line26 = test::map65Line26(d);
    line26.replace(75, 2, "#B");
    EXPECT_EQ(parseRxLine(line26)->submode, "B");
    // No "#" after the message: the line does not say.
    EXPECT_EQ(parseRxLine(test::map65Line30(d))->submode, "");
}

TEST(ReadDecodeLine, ADoubtMarkInTheFieldsLastColumnMakesADoubtfulDecode) {
    const std::string field = "CQ DL1ABC JO61";
    // The 22nd character of the message field, and no other.
    const std::string marked = field + std::string(21 - field.size(), ' ') + "?";
    const auto doubtful = parseRxLine(map65Line301(marked));
    ASSERT_TRUE(doubtful);
    EXPECT_TRUE(doubtful->doubtful);
    EXPECT_TRUE(parseRxLine(map65Line301(marked))->doubtful);
    EXPECT_EQ(doubtful->message, field);

    const std::string inside = field + std::string(20 - field.size(), ' ') + "? ";
    EXPECT_FALSE(parseRxLine(map65Line301(inside))->doubtful);
    EXPECT_FALSE(parseRxLine(map65Line301(inside))->doubtful);
    EXPECT_EQ(parseRxLine(map65Line301(inside))->message, field + std::string(6, ' ') + "?");
    // The column after the field (the two blanks before the polarisation mark).
    std::string after = map65Line301(field);
    after[33 + 22] = '?';
    EXPECT_FALSE(parseRxLine(after)->doubtful);

    Map65Decode d;
    d.message = marked;
    EXPECT_TRUE(parseRxLine(test::map65Line26(d))->doubtful);
    EXPECT_TRUE(parseRxLine(test::map65Line31(d))->doubtful);
    // Q65's field is longer; its 22nd character is part of the message.
    EXPECT_FALSE(parseRxLine(test::map65LineQ65(d))->doubtful);
}

TEST(ReadDecodeLine, KeepsTheTimeOffsetsAsFortranWritesThemWithoutALeadingZero) {
    EXPECT_EQ(parseRxLine(map65Line301("CQ DL1ABC JO61", "   .4"))->dt, ".4");
    EXPECT_EQ(parseRxLine(map65Line301("CQ DL1ABC JO61", "  -.4"))->dt, "-.4");
}

TEST(ReadDecodeLine, LeavesWhatIsNoDecode) {
    std::string blankMessage = map65Line301("");
    std::string badSnr = map65Line301("CQ DL1ABC JO61");
    badSnr.replace(23, 3, " x1");
    std::string badFrequency = map65Line301("CQ DL1ABC JO61");
    badFrequency.replace(0, 8, " 144,118");
    const std::string lines[] = {
        "UTC Date: 2026 Mar 03",
        std::string(64, '-'),
        "",
        blankMessage,
        badSnr,
        badFrequency,
        map65Line301("CQ DL1ABC JO61") + " ", // 65: still a layout
    };
    for (std::size_t i = 0; i + 1 < std::size(lines); ++i) {
        EXPECT_FALSE(parseRxLine(lines[i])) << "[" << lines[i] << "]";
    }
    EXPECT_TRUE(parseRxLine(lines[std::size(lines) - 1]));
}

TEST(ReadDecodeLine, ALineWithoutAReadableTimeIsStillADecodeButNamesNoTime) {
    // Its call is reported as any other; only a decode with a time can be
    // dated, and so shared (see DecodeSharing).
    std::string badTime = map65Line301("CQ DL1ABC JO61");
    badTime.replace(27, 4, "25a0");
    const auto decode = parseRxLine(badTime);
    ASSERT_TRUE(decode);
    ASSERT_TRUE(decode->call);
    EXPECT_EQ(decode->call->callsign, "DL1ABC");
    EXPECT_FALSE(map65LineUtcSecond(badTime));
}

} // namespace
} // namespace telvaro

// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/parse_rx_line.h"

#include "map65_lines.h"

#include "decodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

namespace telvaro {
namespace {

using namespace std::string_literals;
using test::Map65Decode;

/**
 * What a report takes of a decode: the call, with the decode's numbers and
 * mode. Nothing for a line that makes no decode, or a decode that is no call.
 */
struct Reported {
    std::int64_t frequencyHz;
    int df;
    int snr;
    std::string dt;
    Mode mode;
    Call call;
    bool doubtful;

    bool operator==(const Reported&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Reported& r) {
        return out << r.frequencyHz << "|" << r.call.callsign << "|" << r.call.locator << "|"
                   << modeName(r.mode) << "|" << r.snr << "|" << r.df << "|" << r.dt << "|"
                   << callKindName(r.call.kind) << (r.doubtful ? " doubtful" : "");
    }
};

std::optional<Reported> reportedOf(const std::optional<Decode>& d) {
    if (!d || !d->call) {
        return std::nullopt;
    }
    return Reported{d->frequencyHz, d->df, d->snr, d->dt, d->mode, *d->call, d->doubtful};
}

std::optional<Reported> reported(std::string_view line) {
    return reportedOf(parseRxLine(line));
}

struct Columns {
    std::size_t length;
    std::size_t extra;
    std::size_t snr;
    std::size_t message;
    std::size_t utc;       // the blank before the time's digits
    std::size_t utcDigits; // hhmm or hhmmss
    std::string mode;
    std::size_t doubtful; // JT65's "?" after the message; 0: no such mark
};

constexpr std::size_t kSubmodeMark = 62;

/**
 * A line of the given layout with each field filled edge to edge and a "Z"
 * on both sides of it, so that any column taken one off shows up. The time
 * field follows the SNR field without a gap, as in MAP65's formats.
 */
std::string fencedLine(const Columns& c, const std::string& message,
                       const std::string& utc = "235959") {
    std::string line(c.length, 'Z');
    auto put = [&line](std::size_t column, const std::string& text) {
        line.replace(column - 1, text.size(), text);
    };
    put(1, "1296.080");
    put(10, "-123");
    put(c.extra, "-2.5");
    put(c.snr, "-29");
    put(c.utc, " " + utc.substr(0, c.utcDigits));
    put(c.message, std::string(27, ' '));
    put(c.message, message);
    if (c.mode == "Q65") {
        put(kSubmodeMark, ": A");
    }
    return line;
}

class ColumnsTest : public testing::TestWithParam<Columns> {};

TEST_P(ColumnsTest, CutsEveryFieldAtItsColumns) {
    const auto decode = reported(fencedLine(GetParam(), "CQ DL1ABC JO61"));
    ASSERT_TRUE(decode);
    const Mode mode = GetParam().mode == "Q65" ? Mode::Q65 : Mode::JT65;
    EXPECT_EQ(decode,
              reportedOf(test::callDecode("DL1ABC", "JO61", 1296080000, mode, -29, -123, "-2.5")));
}

TEST_P(ColumnsTest, MessageStartsExactlyAtItsColumn) {
    const std::size_t column = GetParam().message;
    for (const std::size_t shifted : {column - 1, column + 1}) {
        std::string line = fencedLine(GetParam(), "");
        line.replace(shifted - 1, 14, "CQ DL1ABC JO61");
        EXPECT_FALSE(reported(line)) << "message at column " << shifted;
    }
}

TEST_P(ColumnsTest, ReadsTheTimeMap65WroteTheLineAt) {
    struct Case {
        std::string hhmmss;
        std::optional<int> second; // the hhmm layouts read the first four digits only
        std::optional<int> secondOfHhmm;
    };
    const Case cases[] = {
        {"000000", 0, 0},
        {"235959", 86399, 86340},
        {"071230", 25950, 25920},
        {"120059", 43259, 43200},
        {"120060", std::nullopt, 43200},
        {"240000", std::nullopt, std::nullopt},
        {"126000", std::nullopt, std::nullopt},
        {"99ZZZZ", std::nullopt, std::nullopt},
        {"12 345", std::nullopt, std::nullopt},
        {"1-2345", std::nullopt, std::nullopt},
        {"12|345", std::nullopt, std::nullopt},
        {"12\0"s
         "345",
         std::nullopt, std::nullopt},
        {"\xff"
         "12345",
         std::nullopt, std::nullopt},
    };
    const Columns& c = GetParam();
    for (const Case& k : cases) {
        const std::optional<int> expected = c.utcDigits == 6 ? k.second : k.secondOfHhmm;
        EXPECT_EQ(map65LineUtcSecond(fencedLine(c, "CQ DL1ABC JO61", k.hhmmss)), expected)
            << k.hhmmss;
    }
}

TEST_P(ColumnsTest, TimeFieldStartsWithABlank) {
    const Columns& c = GetParam();
    std::string line = fencedLine(c, "K1JT DL1ABC -21", "123456");
    ASSERT_TRUE(map65LineUtcSecond(line));
    line[c.utc - 1] = '0';
    EXPECT_FALSE(map65LineUtcSecond(line));
}

TEST_P(ColumnsTest, OnlyAQuestionMarkAtItsColumnMakesTheDecodeDoubtful) {
    const Columns& c = GetParam();
    const std::string plain = fencedLine(c, "CQ DL1ABC JO61");
    ASSERT_TRUE(reported(plain));
    EXPECT_FALSE(reported(plain)->doubtful);
    // Q65 writes no such mark: its column there is part of the message.
    const std::size_t mark = c.doubtful != 0 ? c.doubtful : 55;
    for (const std::size_t column : {mark - 1, mark, mark + 1}) {
        std::string line = plain;
        line[column - 1] = '?';
        const auto decode = reported(line);
        ASSERT_TRUE(decode) << "\"?\" at column " << column;
        EXPECT_EQ(decode->doubtful, c.doubtful != 0 && column == c.doubtful)
            << "\"?\" at column " << column;
        // Otherwise the decode is what it is without the mark.
        Reported unmarked = *decode;
        unmarked.doubtful = false;
        EXPECT_EQ(unmarked, *reported(plain)) << "\"?\" at column " << column;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, ColumnsTest,
                         testing::Values(Columns{77, 24, 36, 48, 39, 6, "JT65", 69},
                                         Columns{76, 24, 36, 48, 39, 6, "JT65", 69},
                                         Columns{65, 15, 24, 34, 27, 4, "JT65", 55},
                                         Columns{64, 15, 24, 34, 27, 4, "JT65", 55},
                                         Columns{70, 15, 24, 34, 27, 4, "JT65", 55},
                                         Columns{69, 15, 24, 34, 27, 4, "Q65", 0}));

TEST(ParseRxLine, ReadsEachMap65Format) {
    Map65Decode d;
    d.frequencyMHz = 144.118;
    d.df = -123;
    d.dt = 2.5;
    d.polarisation = 345;
    d.snr = -29;
    d.message = "QRZ K1JT FN20";
    const Decode expected =
        test::callDecode("K1JT", "FN20", 144118000, Mode::JT65, -29, -123, "2.5", CallKind::QRZ);
    EXPECT_EQ(reported(test::map65Line26(d)), reportedOf(expected));
    EXPECT_EQ(reported(test::map65Line30(d)), reportedOf(expected));
    EXPECT_EQ(reported(test::map65Line31(d)), reportedOf(expected));
    Decode q65 = expected;
    q65.mode = Mode::Q65;
    EXPECT_EQ(reported(test::map65LineQ65(d)), reportedOf(q65));
}

/**
 * Lines as MAP65 3.0.1 writes them: JT65 (f8.3,i5,f5.1,2i4,i5.4,2x,a22,2x,
 * a1,3x,a1,1x,a1) with the Tx polarisation letter (H, V or blank) and "#"
 * and the submode; the deep search's "?" as the message's last character;
 * Q65 (f8.3,i5,f5.1,2i4,i5.4,2x,a28,': A',2x,a3), ": A" for every submode
 * and the decoder's "q" mark with a blank after it.
 */
TEST(ParseRxLine, ReadsTheLinesMap65Version301Writes) {
    struct Case {
        std::string line;
        std::optional<Decode> decode;
        bool doubtful;
    };
    const Decode dl1abc =
        test::callDecode("DL1ABC", "JO61", 144118000, Mode::JT65, -27, -23, "0.4");
    const Decode w1abc = test::callDecode("W1ABC", "FN42", 144118000, Mode::Q65, -22, 34, "2.4");
    const Case cases[] = {
        {" 144.118  -23  0.4  45 -27 1000  CQ DL1ABC JO61          H   # A", dl1abc, false},
        {" 144.118  -23  0.4  45 -27 1000  CQ DL1ABC JO61       ?  H   # A", dl1abc, true},
        {" 144.118  -23  0.4  45 -27 1000  CQ DL1ABC JO61       ?      # B", dl1abc, true},
        {" 144.118  -23  0.4  45 -27 1000  CQ DL1ABC JO61          V   # C", dl1abc, false},
        {"1296.080 -123 -2.5 135 -29 1000  QRZ K1JT FN20               # C",
         test::callDecode("K1JT", "FN20", 1296080000, Mode::JT65, -29, -123, "-2.5", CallKind::QRZ),
         false},
        {" 144.118  -23  0.4  45 -27 1000  K1JT DL1ABC JO61     ?  H   # A", std::nullopt, false},
        {" 144.118   34  2.4  45 -22 1000  CQ W1ABC FN42               : A  q0 ", w1abc, false},
        {" 144.118   34  2.4  45 -22 1000  CQ W1ABC FN42               : A  q1 ", w1abc, false},
        {" 144.118   34  2.4  45 -22 1000  CQ W1ABC FN42               : A  q3 ", w1abc, false},
        {" 144.118   34  2.4  45 -22 1000  CQ W1ABC FN42               : A  q5 ", w1abc, false},
        {" 144.118   34  2.4  45 -22 1000  CQ W1ABC FN42       ?       : A  q0 ", w1abc, false},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.line.size(), c.decode && c.decode->mode == Mode::Q65 ? 69u : 64u) << c.line;
        const auto decode = reported(c.line);
        ASSERT_EQ(decode.has_value(), c.decode.has_value()) << c.line;
        if (decode) {
            Decode expected = *c.decode;
            expected.doubtful = c.doubtful;
            EXPECT_EQ(decode, reportedOf(expected)) << c.line;
        }
    }
}

TEST(ParseRxLine, ReadsMap65Q65Lines) {
    struct Case {
        std::string line;
        std::optional<Decode> decode;
        int utcSecond;
    };
    const Case cases[] = {
        {" 144.118   34  2.4  45 -22 1234  CQ W1ABC FN42               : A  q0 ",
         test::callDecode("W1ABC", "FN42", 144118000, Mode::Q65, -22, 34, "2.4"), 45240},
        {" 144.127 -112  2.6 135 -18 1235  QRZ DL7XYZ JO62             : A  q3 ",
         test::callDecode("DL7XYZ", "JO62", 144127000, Mode::Q65, -18, -112, "2.6", CallKind::QRZ),
         45300},
        {" 144.131  205  2.3   0 -25 1236  K1JT SM5XYZ -14             : A  q32", std::nullopt,
         45360},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.line.size(), 69u);
        EXPECT_EQ(reported(c.line), reportedOf(c.decode)) << c.line;
        EXPECT_EQ(map65LineUtcSecond(c.line), c.utcSecond) << c.line;
    }
}

TEST(ParseRxLine, Q65LineNeedsItsSubmodeMark) {
    const std::string q65 = " 144.118   34  2.4  45 -22 1234  CQ W1ABC FN42               : A  q0 ";
    struct Case {
        std::string mark; // columns 62-64
        bool decoded;
    };
    const Case cases[] = {
        {": A", true},  {": B", true},  {": C", true},  {": D", true},  {": E", true},
        {": F", false}, {": a", false}, {": @", false}, {":  ", false}, {"  A", false},
        {":A ", false}, {"; A", false}, {"::A", false}, {" : ", false}, {"   ", false},
    };
    for (const Case& c : cases) {
        std::string line = q65;
        line.replace(kSubmodeMark - 1, 3, c.mark);
        EXPECT_EQ(reported(line).has_value(), c.decoded) << "\"" << c.mark << "\"";
        EXPECT_EQ(map65LineUtcSecond(line).has_value(), c.decoded) << "\"" << c.mark << "\"";
    }
}

TEST(ParseRxLine, AcceptsOnlyTheLayoutLengths) {
    Map65Decode d;
    const std::string line64 = test::map65Line30(d);
    const std::string line77 = test::map65Line26(d);
    const std::string lineQ65 = test::map65LineQ65(d);
    struct Case {
        std::string line;
        bool decoded;
    };
    const Case cases[] = {
        {line64, true},
        {line64 + " ", true},
        {line64 + "      ", true}, // 70
        {line64.substr(0, 63), false},
        {line64 + "  ", false},
        {line64 + "     ", false},   // 69 without the submode mark
        {line64 + "       ", false}, // 71
        {line77, true},
        {line77.substr(0, 76), true},
        {line77.substr(0, 75), false},
        {line77 + " ", false},
        {" " + line77, false},
        {lineQ65, true},
        {lineQ65.substr(0, 68), false},
        {" " + lineQ65.substr(0, 68), false}, // the mark one column late
        {"", false},
        {std::string(78, '-'), false},
        {"UTC Date: 2026-12-15", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reported(c.line).has_value(), c.decoded) << c.line.size() << ": " << c.line;
        EXPECT_EQ(map65LineUtcSecond(c.line).has_value(), c.decoded)
            << c.line.size() << ": " << c.line;
    }
}

TEST(ParseRxLine, RecognisesCallsByTheirMessage) {
    struct Case {
        std::string message;
        std::string callsign; // empty: no decode
        std::string locator;
        std::string kind;
    };
    const Case cases[] = {
        {"CQ DL1ABC JO61", "DL1ABC", "JO61", "CQ"},
        {"QRZ K1JT FN20", "K1JT", "FN20", "QRZ"},
        {"CQ DL1ABC JM19HN", "DL1ABC", "JM19", "CQ"},
        {"CQ DL1ABC jo61", "DL1ABC", "JO61", "CQ"}, // in capitals, as the own locator is sent
        {"CQ DL1ABC jM19hn", "DL1ABC", "JM19", "CQ"},
        {"CQ/DL1ABC JO61", "DL1ABC", "JO61", "CQ"}, // the third character is not looked at
        {"QRZ/K1JT FN20", "K1JT", "FN20", "QRZ"},
        // A CQ directed to an area, a continent or a frequency is the station's CQ.
        {"CQ DX W5LUA EM13", "W5LUA", "EM13", "CQ"},
        {"CQ NA W5LUA EM13", "W5LUA", "EM13", "CQ"},
        {"CQ EU DL1ABC JO61", "DL1ABC", "JO61", "CQ"},
        {"CQ TEST DL1ABC JO61", "DL1ABC", "JO61", "CQ"},
        {"CQ 123 W5LUA EM13", "W5LUA", "EM13", "CQ"},
        {"CQ 123 DL12AB JO61", "DL12AB", "JO61", "CQ"}, // not "123" in "DL12"
        {"CQ/DX W5LUA EM13", "W5LUA", "EM13", "CQ"},
        {"CQ DX OH2/DL1ABC KP20HN", "OH2/DL1ABC", "KP20", "CQ"},
        {"CQ E DK5XYZ JO31", "DK5XYZ", "JO31", "CQ"}, // Q65 allows one to four letters
        {"CQ D W5LUA EM13", "W5LUA", "EM13", "CQ"},
        {"CQ TESTS W5LUA EM13", "", "", ""}, // but not five
        {"CQ 12 W5LUA EM13", "", "", ""},    // nor two digits
        {"CQ 1234 W5LUA EM13", "", "", ""},  // nor four
        {"CQ D1 W5LUA EM13", "", "", ""},    // nor a mix
        {"CQ dx W5LUA EM13", "", "", ""},
        {"CQ e DK5XYZ JO31", "", "", ""},
        {"CQ E E DK5XYZ JO31", "", "", ""},
        {"CQ DX DX W5LUA EM13", "", "", ""}, // only one directed word
        {"CQ DX W5LUA", "", "", ""},
        {"CQ DX  W5LUA EM13", "", "", ""},
        {"CQ DX W5LUA EM1", "", "", ""},
        {"CQ DX W5LUAEM13", "", "", ""},
        {"QRZ DX W5LUA EM13", "", "", ""}, // only a CQ is directed
        {"DL1ABC K1JT FN20", "", "", ""},
        {"cq DL1ABC JO61", "", "", ""},
        {"Qrz K1JT FN20", "", "", ""},
        {"CQ dl1abc JO61", "", "", ""},
        {"CQ DL1ABC", "", "", ""},       // four blanks as the locator
        {"CQ  DL1ABC JO61", "", "", ""}, // empty callsign
        {"CQ DL1ABC JO6", "", "", ""},
        {"CQ DL1ABC SZ61", "", "", ""},
        {"CQ ABCDEF JO61", "", "", ""},
        {"CQ DL1|ABC JO61", "", "", ""},
        {"QRZ", "", "", ""},
    };
    for (const Case& c : cases) {
        Map65Decode d;
        d.message = c.message;
        const auto decode = reported(test::map65Line30(d));
        if (c.callsign.empty()) {
            EXPECT_FALSE(decode) << c.message;
            continue;
        }
        ASSERT_TRUE(decode) << c.message;
        EXPECT_EQ(decode->call.callsign, c.callsign) << c.message;
        EXPECT_EQ(decode->call.locator, c.locator) << c.message;
        EXPECT_EQ(callKindName(decode->call.kind), c.kind) << c.message;
    }
}

TEST(ParseRxLine, CallWithoutBlankAfterTheCallsignGivesNoDecode) {
    const Columns layoutB{64, 15, 24, 34, 27, 4, "JT65", 55};
    // 27 characters without a blank fill the whole message field.
    EXPECT_FALSE(reported(fencedLine(layoutB, "CQ1ABCDEFGHIJKLMNOPQRSTUVWX")));
    EXPECT_FALSE(reported(fencedLine(layoutB, "QRZ1ABCDEFGHIJKLMNOPQRSTUVW")));
    EXPECT_FALSE(reported(fencedLine(layoutB, "CQ DL1ABCDEFGHIJKLMNOPQRSTU")));
}

/** The given day of each month named, in 2027. */
LogDates on(unsigned day, std::initializer_list<unsigned> months) {
    LogDates dates;
    for (const unsigned month : months) {
        dates.push_back(std::chrono::year{2027} / month / day);
    }
    return dates;
}

TEST(ParseRxLine, ReadsTheDatesOfAUtcDateLine) {
    struct Case {
        std::string line;
        std::optional<LogDates> dates; // nothing: no date line; no dates: one not read
    };
    const Case cases[] = {
        // MAP65 3.0 writes "yyyy-MMM-dd hh:mm" in its system's language, in
        // Latin-1 with "?" for other characters, cut at 17 bytes.
        {"UTC Date: 2027-Sep-14 04:10", on(14, {9})},   // en_US
        {"UTC Date: 2027-Sept-14 04:1", on(14, {9})},   // en_GB, en_AU
        {"UTC Date: 2027-June-03 04:1", on(3, {6})},    // en_AU
        {"UTC Date: 2027-July-03 04:1", on(3, {7})},    // en_AU
        {"UTC Date: 2027-ene-03 04:10", on(3, {1})},    // es_ES
        {"UTC Date: 2027-abr-03 04:10", on(3, {4})},    // es_ES
        {"UTC Date: 2027-ago-03 04:10", on(3, {8})},    // es_ES, it_IT
        {"UTC Date: 2027-sept-14 04:1", on(14, {9})},   // es_ES
        {"UTC Date: 2027-dic-03 04:10", on(3, {12})},   // es_ES, it_IT
        {"UTC Date: 2027-gen-03 04:10", on(3, {1})},    // it_IT
        {"UTC Date: 2027-mag-03 04:10", on(3, {5})},    // it_IT
        {"UTC Date: 2027-giu-03 04:10", on(3, {6})},    // it_IT
        {"UTC Date: 2027-lug-03 04:10", on(3, {7})},    // it_IT
        {"UTC Date: 2027-set-14 04:10", on(14, {9})},   // it_IT
        {"UTC Date: 2027-ott-03 04:10", on(3, {10})},   // it_IT
        {"UTC Date: 2027-sty-03 04:10", on(3, {1})},    // pl_PL
        {"UTC Date: 2027-kwi-03 04:10", on(3, {4})},    // pl_PL
        {"UTC Date: 2027-wrz-14 04:10", on(14, {9})},   // pl_PL
        {"UTC Date: 2027-pa?-03 04:10", on(3, {10})},   // pl_PL "paź"
        {"UTC Date: 2027-gru-03 04:10", on(3, {12})},   // pl_PL
        {"UTC Date: 2027-janv.-03 04:", on(3, {1})},    // fr_FR
        {"UTC Date: 2027-f\xe9vr.-03 04:", on(3, {2})}, // fr_FR, "é" in Latin-1
        {"UTC Date: 2027-juil.-03 04:", on(3, {7})},    // fr_FR
        {"UTC Date: 2027-M\xe4rz-03 04:1", on(3, {3})}, // de_DE
        {"UTC Date: 2027-Okt.-03 04:1", on(3, {10})},   // de_AT
        {"UTC Date: 2027-de set.-14 0", on(14, {9})},   // ca_ES: a blank in the name
        {"UTC Date: 2027-9?-14 04:10", on(14, {9})},    // zh_CN, ja_JP: "9月"
        {"UTC Date: 2027-12?-03 04:10", on(3, {12})},   // ko_KR: "12월"
        {"UTC Date: 2027-januar-03 04", on(3, {1})},    // a long name
        {"UTC Date: 2027-September-14", on(14, {9})},   // long, the time cut off
        {"UTC Date: 2027-JANV.-03 04:", on(3, {1})},    // letter case does not matter
        {"UTC Date: 2027-F\xc9VR.-03 04:", on(3, {2})}, // in Latin-1 too
        {"UTC Date: 2027-Sept.-14 04:", on(14, {9})},   // with the dot or without
        {"UTC Date: 2027-Sep.-14 04:1", on(14, {9})},
        // A name of several months in several languages: each.
        {"UTC Date: 2027-Mar-03 10:00", on(3, {3, 5})},   // May in Teso
        {"UTC Date: 2027-lis-03 04:10", on(3, {10, 11})}, // hr_HR October, pl_PL November
        {"UTC Date: 2027-?\?\?-14 04:10", on(14, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})}, // el_GR
        // Date lines that cannot be read.
        {"UTC Date: ?\?\?\?-?\?\?\?\?\?-?\? ?\?", LogDates{}}, // ar_EG: its digits are not ASCII
        {"UTC Date: 2027-Foo-03 04:10", LogDates{}},
        {"UTC Date: 2027-Sept", LogDates{}},
        {"UTC Date: 2027-Sept-1", LogDates{}}, // the day cut short
        {"UTC Date: 2027-Sept-", LogDates{}},
        {"UTC Date: 2027-Sept-14x", LogDates{}},
        {"UTC Date: 2027-Sept-140", LogDates{}},
        {"UTC Date: 2027-Feb-29 04:10", LogDates{}}, // no such day
        {"UTC Date: 2027-Sept-31 04:1", LogDates{}},
        {"UTC Date: 27-Sep-14 04:10", LogDates{}},
        {"UTC Date:", LogDates{}},
        {"UTC Date: ", LogDates{}},
        {"UTC Date: 1", LogDates{}},
        {"UTC Date: 12", LogDates{}},
        {"UTC Date: 2026", LogDates{}},
        // The forms of earlier versions.
        {"UTC Date: 2026 Mar 03",
         LogDates{std::chrono::year{2026} / 3 / 3, std::chrono::year{2026} / 5 / 3}},
        {"UTC Date: 03-Sep-2026", LogDates{std::chrono::year{2026} / 9 / 3}},
        {"UTC Date: 2026-12-15", LogDates{std::chrono::year{2026} / 12 / 15}},
        {"UTC Date: 01-Sep-2026 00:00", LogDates{std::chrono::year{2026} / 9 / 1}},
        {"  UTC Date: 2024 feb 29  ", LogDates{std::chrono::year{2024} / 2 / 29}},
        {"UTC Date: 2026 Dec 31", LogDates{std::chrono::year{2026} / 12 / 31}},
        {"UTC Date: 2026-13-01", LogDates{}},
        {"UTC Date: 2026 Jun 00", LogDates{}},
        // No date lines at all.
        {"utc date: 2026 Sep 03", std::nullopt},
        {"Date: 2026 Sep 03", std::nullopt},
        {"Subprocess m65 terminated normally at UTC 2027-Sep-14 04:1", std::nullopt},
        {std::string(78, '-'), std::nullopt},
        {"", std::nullopt},
        {" 144.118  -23  0.4  45 -21 1000  CQ DL1ABC JO61          H   # A", std::nullopt},
    };
    for (const Case& c : cases) {
        // In a buffer of its own length, as a look hands a line over: a byte
        // read beyond the line is one the sanitizer sees.
        const auto bytes = std::make_unique_for_overwrite<char[]>(c.line.size());
        std::copy(c.line.begin(), c.line.end(), bytes.get());
        EXPECT_EQ(map65DateLine(std::string_view(bytes.get(), c.line.size())), c.dates) << c.line;
    }
}

/** The 17 bytes of MAP65's date field cut anywhere: read while the day is whole. */
TEST(ParseRxLine, ReadsADateLineCutAnywhereAfterItsDay) {
    struct Case {
        std::string field; // 17 bytes
        LogDates dates;
    };
    const Case cases[] = {
        {"2027-Sep-14 04:10", on(14, {9})},
        {"2027-janv.-03 04:", on(3, {1})},
        {"2027-de set.-14 0", on(14, {9})},
        {"2027-Septemb-14 0", LogDates{}}, // no such name
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.field.size(), 17u);
        const std::size_t dayEnd = c.field.find(' ', c.field.rfind('-'));
        for (std::size_t length = 0; length <= c.field.size(); ++length) {
            const std::string line = "UTC Date: " + c.field.substr(0, length);
            const LogDates expected = length >= dayEnd ? c.dates : LogDates{};
            EXPECT_EQ(map65DateLine(line), expected) << line;
        }
    }
}

TEST(ParseRxLine, FrequencyIsTrimmedBeforeItsPointIsDropped) {
    Map65Decode d;
    d.frequencyMHz = 50.276;
    const std::string line = test::map65Line30(d);
    ASSERT_EQ(line.substr(0, 8), "  50.276");
    EXPECT_EQ(reported(line)->frequencyHz, 50276000);
}

/**
 * Each number column of a 64-character line in turn holds a text of its full
 * width; only numbers as MAP65 writes them give a decode, and so every
 * report made of it has twelve fields of printable text.
 */
TEST(ParseRxLine, TakesOnlyNumbersAsMap65WritesThem) {
    struct Field {
        std::size_t column;
        std::size_t width;
        /** The field as the report writes it. */
        std::string (*reportText)(const Reported&);
    };
    const Field frequency{1, 8, [](const Reported& r) { return std::to_string(r.frequencyHz); }};
    const Field df{10, 4, [](const Reported& r) { return std::to_string(r.df); }};
    const Field extra{15, 4, [](const Reported& r) { return r.dt; }};
    const Field snr{24, 3, [](const Reported& r) { return std::to_string(r.snr); }};
    struct Case {
        const Field& field;
        std::string text;
        std::optional<std::string> value; // nothing: no decode
    };
    const Case cases[] = {
        {frequency, " 144.118", "144118000"},
        {frequency, "1296.080", "1296080000"},
        {frequency, "10368.10", std::nullopt}, // f8.3 has no room for it: never MAP65's
        {frequency, "  144.12", std::nullopt},
        {frequency, " 1.12345", std::nullopt},
        {frequency, "144.1180", std::nullopt},
        {frequency, "   1.296", "1296000"},
        {frequency, "144.118 ", "144118000"},
        {frequency, "        ", std::nullopt},
        {frequency, "144|118 ", std::nullopt},
        {frequency, " 144.11|", std::nullopt},
        {frequency, " 144.1.8", std::nullopt},
        {frequency, "1.2.3   ", std::nullopt},
        {frequency, "  144118", std::nullopt},
        {frequency, "    144.", std::nullopt},
        {frequency, "    .118", std::nullopt},
        {frequency, " -44.118", std::nullopt},
        {frequency, " +44.118", std::nullopt},
        {frequency, " 144,118", std::nullopt},
        {frequency, "144 .118", std::nullopt},
        {frequency, "\t144.118", std::nullopt},
        {frequency, " 144.11\0"s, std::nullopt},
        {frequency,
         " 144.1\xff"
         "8",
         std::nullopt},
        {frequency, " 1e2.118", std::nullopt},
        {frequency, "********", std::nullopt},
        {df, "-123", "-123"},
        {df, "   0", "0"},
        {df, " 999", "999"},
        {df, "    ", std::nullopt},
        {df, "  |1", std::nullopt},
        {df, "-1|2", std::nullopt},
        {df, "  +5", std::nullopt},
        {df, " --5", std::nullopt},
        {df, "   -", std::nullopt},
        {df, " 5- ", std::nullopt},
        {df, "1 23", std::nullopt},
        {df, " 12.", std::nullopt},
        {df, " 1.5", std::nullopt},
        {df, "  1a", std::nullopt},
        {df, "  \t1", std::nullopt},
        {df, "  1\0"s, std::nullopt},
        {df,
         " 1\xff"
         "2",
         std::nullopt},
        {df, "****", std::nullopt},
        {extra, " 0.4", "0.4"},
        {extra, "-2.5", "-2.5"},
        {extra, "10.5", "10.5"},
        {extra, " 0.0", "0.0"},
        {extra, "  .4", ".4"},
        {extra, " -.4", "-.4"},
        {extra, "    ", std::nullopt},
        {extra, "   4", std::nullopt},
        {extra, "  4.", std::nullopt},
        {extra, "0.45", std::nullopt},
        {extra, "2..5", std::nullopt},
        {extra, " 2.|", std::nullopt},
        {extra, "|2.5", std::nullopt},
        {extra, "   .", std::nullopt},
        {extra, " +.4", std::nullopt},
        {extra, "-2-5", std::nullopt},
        {extra, " 2,5", std::nullopt},
        {extra, " 2.x", std::nullopt},
        {extra, "2.\t5", std::nullopt},
        {extra, " 2.\0"s, std::nullopt},
        {extra,
         "\xff"
         "2.5",
         std::nullopt},
        {extra, "****", std::nullopt},
        {snr, "-21", "-21"},
        {snr, "  5", "5"},
        {snr, "   ", std::nullopt},
        {snr, " |1", std::nullopt},
        {snr, "-|1", std::nullopt},
        {snr, " +1", std::nullopt},
        {snr, "- 1", std::nullopt},
        {snr, "-2a", std::nullopt},
        {snr, "2.1", std::nullopt},
        {snr, "\t-1", std::nullopt},
        {snr, "\0-1"s, std::nullopt},
        {snr, "-1\xff", std::nullopt},
        {snr, "***", std::nullopt},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.text.size(), c.field.width) << c.text;
        std::string line = test::map65Line30(Map65Decode{});
        line.replace(c.field.column - 1, c.field.width, c.text);
        const auto decode = reported(line);
        ASSERT_EQ(decode.has_value(), c.value.has_value()) << "\"" << c.text << "\"";
        if (decode) {
            EXPECT_EQ(c.field.reportText(*decode), *c.value) << c.text;
        }
    }
}

TEST(ParseRxLine, Q65LineGivesTheDecodeOfTheSameCallInJt65) {
    for (const char* message : {"CQ DL1ABC JO61", "QRZ K1JT FN20", "CQ W5LUA EM13",
                                "CQ DX W5LUA EM13", "DL1ABC K1JT FN20", "CQ OH2/DL1ABC KP20"}) {
        Map65Decode d;
        d.message = message;
        std::optional<Reported> expected = reported(test::map65Line30(d));
        if (expected) {
            expected->mode = Mode::Q65;
        }
        EXPECT_EQ(reported(test::map65LineQ65(d)), expected) << message;
    }
}

TEST(ParseRxLine, Map65Version31GivesTheSameDecodesAsVersion30) {
    for (const char* message : {"CQ DL1ABC JO61", "QRZ K1JT FN20", "CQ W5LUA EM13",
                                "CQ DX W5LUA EM13", "DL1ABC K1JT FN20", "CQ OH2/DL1ABC KP20"}) {
        Map65Decode d;
        d.message = message;
        EXPECT_EQ(reported(test::map65Line31(d)), reported(test::map65Line30(d))) << message;
    }
}

TEST(Map65LineUtcSecond, ReadsEachMap65Format) {
    Map65Decode d;
    d.utc = 2317;
    const int second = 23 * 3600 + 17 * 60;
    EXPECT_EQ(map65LineUtcSecond(test::map65Line26(d)), second);
    EXPECT_EQ(map65LineUtcSecond(test::map65Line30(d)), second);
    EXPECT_EQ(map65LineUtcSecond(test::map65Line31(d)), second);
    EXPECT_EQ(map65LineUtcSecond(test::map65LineQ65(d)), second);
}

} // namespace
} // namespace telvaro

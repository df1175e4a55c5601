#include "monitor/parse_rx_line.h"

#include "map65_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace telvaro {
namespace {

using test::Map65Decode;

struct Columns {
    std::size_t length;
    std::size_t extra;
    std::size_t snr;
    std::size_t message;
};

/**
 * A line of the given layout with each field filled edge to edge and a "Z"
 * on both sides of it, so that any column taken one off shows up.
 */
std::string fencedLine(const Columns& c, const std::string& message) {
    std::string line(c.length, 'Z');
    auto put = [&line](std::size_t column, const std::string& text) {
        line.replace(column - 1, text.size(), text);
    };
    put(1, "1296.080");
    put(10, "ABCD");
    put(c.extra, "EFGH");
    put(c.snr, "IJK");
    put(c.message, std::string(27, ' '));
    put(c.message, message);
    return line;
}

class ColumnsTest : public testing::TestWithParam<Columns> {};

TEST_P(ColumnsTest, CutsEveryFieldAtItsColumns) {
    const auto decode = parseRxLine(fencedLine(GetParam(), "CQ DL1ABC JO61"));
    ASSERT_TRUE(decode);
    EXPECT_EQ(*decode,
              (Decode{"DL1ABC", "JO61", "1296080000", "JT65", "IJK", "ABCD", "EFGH", "CQ"}));
}

TEST_P(ColumnsTest, MessageStartsExactlyAtItsColumn) {
    const std::size_t column = GetParam().message;
    for (const std::size_t shifted : {column - 1, column + 1}) {
        std::string line = fencedLine(GetParam(), "");
        line.replace(shifted - 1, 14, "CQ DL1ABC JO61");
        EXPECT_FALSE(parseRxLine(line)) << "message at column " << shifted;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, ColumnsTest,
                         testing::Values(Columns{77, 24, 36, 48}, Columns{76, 24, 36, 48},
                                         Columns{65, 15, 24, 34}, Columns{64, 15, 24, 34},
                                         Columns{70, 15, 24, 34}));

TEST(ParseRxLine, ReadsEachMap65Format) {
    Map65Decode d;
    d.frequencyMHz = 144.118;
    d.df = -123;
    d.dt = 2.5;
    d.polarisation = 345;
    d.snr = -29;
    d.message = "QRZ K1JT FN20";
    const Decode expected{"K1JT", "FN20", "144118000", "JT65", "-29", "-123", "2.5", "QRZ"};
    EXPECT_EQ(parseRxLine(test::map65Line26(d)), expected);
    EXPECT_EQ(parseRxLine(test::map65Line30(d)), expected);
    EXPECT_EQ(parseRxLine(test::map65Line31(d)), expected);
}

TEST(ParseRxLine, AcceptsOnlyTheLayoutLengths) {
    Map65Decode d;
    const std::string line64 = test::map65Line30(d);
    const std::string line77 = test::map65Line26(d);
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
        {line64 + "     ", false},   // 69
        {line64 + "       ", false}, // 71
        {line77, true},
        {line77.substr(0, 76), true},
        {line77.substr(0, 75), false},
        {line77 + " ", false},
        {" " + line77, false},
        {test::map65LineQ65(d), false},
        {"", false},
        {std::string(78, '-'), false},
        {"UTC Date: 2026-12-15", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseRxLine(c.line).has_value(), c.decoded) << c.line.size() << ": " << c.line;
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
        {"CQ DL1ABC jo61", "DL1ABC", "jo61", "CQ"}, // carried as written
        {"CQ/DL1ABC JO61", "DL1ABC", "JO61", "CQ"}, // the third character is not looked at
        {"QRZ/K1JT FN20", "K1JT", "FN20", "QRZ"},
        {"CQ DX W5LUA EM13", "", "", ""}, // "DX" is taken as the callsign
        {"DL1ABC K1JT FN20", "", "", ""},
        {"cq DL1ABC JO61", "", "", ""},
        {"Qrz K1JT FN20", "", "", ""},
        {"CQ dl1abc JO61", "", "", ""},
        {"CQ DL1ABC", "", "", ""},       // four blanks as the locator
        {"CQ  DL1ABC JO61", "", "", ""}, // empty callsign
        {"CQ DL1ABC JO6", "", "", ""},
        {"CQ DL1ABC SZ61", "", "", ""},
        {"CQ ABCDEF JO61", "", "", ""},
        {"QRZ", "", "", ""},
    };
    for (const Case& c : cases) {
        Map65Decode d;
        d.message = c.message;
        const auto decode = parseRxLine(test::map65Line30(d));
        if (c.callsign.empty()) {
            EXPECT_FALSE(decode) << c.message;
            continue;
        }
        ASSERT_TRUE(decode) << c.message;
        EXPECT_EQ(decode->callsign, c.callsign) << c.message;
        EXPECT_EQ(decode->locator, c.locator) << c.message;
        EXPECT_EQ(decode->kind, c.kind) << c.message;
    }
}

TEST(ParseRxLine, CallWithoutBlankAfterTheCallsignGivesNoDecode) {
    const Columns layoutB{64, 15, 24, 34};
    // 27 characters without a blank fill the whole message field.
    EXPECT_FALSE(parseRxLine(fencedLine(layoutB, "CQ1ABCDEFGHIJKLMNOPQRSTUVWX")));
    EXPECT_FALSE(parseRxLine(fencedLine(layoutB, "QRZ1ABCDEFGHIJKLMNOPQRSTUVW")));
    EXPECT_FALSE(parseRxLine(fencedLine(layoutB, "CQ DL1ABCDEFGHIJKLMNOPQRSTU")));
}

TEST(ParseRxLine, FrequencyIsTrimmedBeforeItsPointIsDropped) {
    Map65Decode d;
    d.frequencyMHz = 50.276;
    std::string line = test::map65Line30(d);
    ASSERT_EQ(line.substr(0, 8), "  50.276");
    EXPECT_EQ(parseRxLine(line)->frequency, "50276000");
    line.replace(0, 8, "1.2.3   ");
    EXPECT_EQ(parseRxLine(line)->frequency, "123000");
}

TEST(ParseRxLine, Map65Version31GivesTheSameDecodesAsVersion30) {
    for (const char* message : {"CQ DL1ABC JO61", "QRZ K1JT FN20", "CQ W5LUA EM13",
                                "CQ DX W5LUA EM13", "DL1ABC K1JT FN20", "CQ OH2/DL1ABC KP20"}) {
        Map65Decode d;
        d.message = message;
        EXPECT_EQ(parseRxLine(test::map65Line31(d)), parseRxLine(test::map65Line30(d))) << message;
    }
}

} // namespace
} // namespace telvaro

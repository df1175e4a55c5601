// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/station_identity.h"

#include <gtest/gtest.h>

#include <string>

namespace telvaro {
namespace {

struct LocatorCase {
    std::string input;
    bool grid6;
    bool grid;
};

class LocatorTest : public testing::TestWithParam<LocatorCase> {};

TEST_P(LocatorTest, JudgesLikeTheMaidenheadSystem) {
    const LocatorCase& c = GetParam();
    EXPECT_EQ(isGrid6(c.input), c.grid6) << '"' << c.input << '"';
    EXPECT_EQ(isGrid(c.input), c.grid) << '"' << c.input << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Locators, LocatorTest,
    testing::Values(LocatorCase{"JM19HN", true, true}, LocatorCase{"jm19hn", false, true},
                    LocatorCase{"JM19hn", false, true}, LocatorCase{"AA00AA", true, true},
                    LocatorCase{"RR99XX", true, true}, LocatorCase{"SM19HN", false, false},
                    LocatorCase{"JS19HN", false, false}, LocatorCase{"JM19HY", false, false},
                    LocatorCase{"JM19YN", false, false}, LocatorCase{"JM1AHN", false, false},
                    LocatorCase{"JMA9HN", false, false}, LocatorCase{"JM19", false, true},
                    LocatorCase{"jm19", false, true}, LocatorCase{" JM19 ", false, true},
                    LocatorCase{"JM19HN ", false, true}, LocatorCase{"RR73", false, true},
                    LocatorCase{"JM1", false, false}, LocatorCase{"JM19H", false, false},
                    LocatorCase{"JM19HN00", false, false}, LocatorCase{"", false, false},
                    LocatorCase{"\tJM19", false, false}, LocatorCase{"JM19\t", false, false},
                    LocatorCase{"@M19", false, false}, LocatorCase{"J:19", false, false}));

struct CallsignCase {
    std::string input;
    bool valid;
};

class CallsignTest : public testing::TestWithParam<CallsignCase> {};

TEST_P(CallsignTest, NeedsCapitalsDigitsOrSlashAndOneDigit) {
    EXPECT_EQ(isCallsign(GetParam().input), GetParam().valid) << '"' << GetParam().input << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Callsigns, CallsignTest,
    testing::Values(CallsignCase{"DL1ABC", true}, CallsignCase{"K1ABC/P", true},
                    CallsignCase{"DL/K1ABC", true}, CallsignCase{"4X4ABC", true},
                    CallsignCase{"dl1abc", false}, CallsignCase{"ABCDEF", false},
                    CallsignCase{"/", false}, CallsignCase{"1", true}, CallsignCase{"9", true},
                    CallsignCase{"0Z", true}, CallsignCase{"DL1-ABC", false},
                    CallsignCase{"DL1ABC ", false}, CallsignCase{"", false},
                    CallsignCase{"DL1ABc", false}, CallsignCase{"@1", false},
                    CallsignCase{"[1", false}));

TEST(SameStationTest, TakesTheCallWithoutItsPrefixOrSuffix) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"DL1XYZ", "DL1XYZ", true},
        {"DL1XYZ", "DL1XYZ/P", true},
        {"DL1XYZ", "PA/DL1XYZ", true},
        {"DL1XYZ", "PA/DL1XYZ/P", true},
        {"DL1XYZ/MM", "DL1XYZ", true},
        {"PA/DL1XYZ", "DL1XYZ/QRP", true},
        {"K1JT", "KH6/K1JT", true},
        {"K1JT/4", "K1JT", true},
        {"DL1XYZ", "DL1XY", false},
        {"DL1XYZ", "DL1XYZA", false},
        {"DL1XYZ", "DL1XYZ1", false},
        {"DL1XYZ/P", "DL2XYZ/P", false},
        {"PA/DL1XYZ", "PA/DL2XYZ", false},
        {"DL1XYZ", "dl1xyz", false},
        {"DL1XYZ", "", false},
        {"", "", false},
        {"/", "/", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sameStation(c.a, c.b), c.same) << c.a << " " << c.b;
        EXPECT_EQ(sameStation(c.b, c.a), c.same) << c.b << " " << c.a;
    }
}

} // namespace
} // namespace telvaro

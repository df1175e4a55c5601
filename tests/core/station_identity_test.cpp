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

} // namespace
} // namespace telvaro

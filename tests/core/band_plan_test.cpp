// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/band_plan.h"

#include <gtest/gtest.h>

#include <string>

namespace telvaro {
namespace {

// Looks up frequencies in whole hertz on and around the band edges, then walks the whole plan to
// check that each band lies above the one before.
TEST(BandPlan, PlacesAFrequencyInItsBandByTheEdges) {
    struct Case {
        std::int64_t hz;
        const char* band; // "" outside every band
    };
    const Case cases[] = {
        {50000000, "6 m"},
        {50190000, "6 m"},
        {54000000, "6 m"},
        {54000001, ""},
        {70200000, "4 m"},
        {70500001, ""},
        {143999999, ""},
        {144000000, "2 m"},
        {144118000, "2 m"},
        {148000000, "2 m"},
        {148000001, ""},
        {419999999, ""},
        {432065000, "70 cm"},
        {450000000, "70 cm"},
        {1296050000, "23 cm"},
        {1239999999, ""},
        {2304100000, "13 cm"},
        {3400100000, "9 cm"},
        {5760100000, "6 cm"},
        {10368100000, "3 cm"},
        {10500000001, ""},
        {28000000, ""},
        {0, ""},
    };
    for (const Case& c : cases) {
        const auto band = bandOf(c.hz);
        // No band becomes an empty string, so both outcomes compare with c.band. Both edges belong
        // to the band: 54000000 is still 6 m, 54000001 is outside.
        EXPECT_EQ(band ? std::string(band->name) : std::string(), c.band) << c.hz;
    }
}

TEST(BandPlan, ListsTheBandsLowestFirstWithoutOverlap) {
    const auto bands = bandPlan();
    ASSERT_EQ(bands.size(), 9u);
    for (std::size_t i = 0; i < bands.size(); ++i) {
        EXPECT_LT(bands[i].lowHz, bands[i].highHz) << bands[i].name;
        if (i > 0) {
            // Strictly less, because a shared edge would put one frequency in two bands.
            EXPECT_LT(bands[i - 1].highHz, bands[i].lowHz) << bands[i].name;
        }
    }
}

} // namespace
} // namespace telvaro

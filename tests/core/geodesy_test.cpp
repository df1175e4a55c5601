// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/geodesy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace telvaro {
namespace {

double dms(double degrees, double minutes, double seconds = 0) {
    const double sign = degrees < 0 ? -1 : 1;
    return sign * (std::abs(degrees) + minutes / 60 + seconds / 3600);
}

double bearingError(double a, double b) {
    const double d = std::fmod(std::abs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

/** Great circles whose length or initial course a published worked example gives. */
TEST(GeodesyTest, PublishedPathsWithinHalfAPerCentAndOneDegree) {
    struct Published {
        const char* name;
        GeoPoint from;
        GeoPoint to;
        std::optional<double> km;
        std::optional<double> bearing;
    };
    const std::vector<Published> table{
        // Movable Type Scripts, "Calculate distance, bearing...": 968.9 km, 009°07'11".
        {"Land's End to John o' Groats",
         {dms(50, 3, 59), -dms(5, 42, 53)},
         {dms(58, 38, 38), -dms(3, 4, 12)},
         968.9,
         dms(9, 7, 11)},
        // Ed Williams, Aviation Formulary: 2144 nm, true course 66 degrees.
        {"LAX to JFK",
         {dms(33, 57), -dms(118, 24)},
         {dms(40, 38), -dms(73, 47)},
         2144 * 1.852,
         66.0},
        // Geoscience Australia, Vincenty's inverse worked example on the ellipsoid:
        // 54972.271 m, 306°52'05.37".
        {"Flinders Peak to Buninyong",
         {-dms(37, 57, 3.7203), dms(144, 25, 29.5244)},
         {-dms(37, 39, 10.1561), dms(143, 55, 35.3839)},
         54.972271,
         dms(306, 52, 5.37)},
        // Movable Type Scripts: from Baghdad to Osaka one starts on 60 degrees.
        {"Baghdad to Osaka", {35, 45}, {35, 135}, {}, 60.0},
    };
    for (const Published& p : table) {
        SCOPED_TRACE(p.name);
        const GreatCirclePath path = greatCircle(p.from, p.to);
        if (p.km) {
            EXPECT_NEAR(path.km, *p.km, *p.km * 0.005);
        }
        if (p.bearing) {
            EXPECT_LE(bearingError(path.bearing, *p.bearing), 1.0) << path.bearing;
        }
    }
}

TEST(GeodesyTest, BearingsCoverTheCompassBothWays) {
    const GeoPoint origin{0, 0};
    struct Case {
        GeoPoint to;
        double bearing;
    };
    for (const Case& c : std::vector<Case>{{{10, 0}, 0},
                                           {{0, 10}, 90},
                                           {{-10, 0}, 180},
                                           {{0, -10}, 270},
                                           {{0, 179}, 90},
                                           {{0, -179}, 270}}) {
        const GreatCirclePath path = greatCircle(origin, c.to);
        EXPECT_LE(bearingError(path.bearing, c.bearing), 1e-9)
            << c.to.latitude << " " << c.to.longitude;
        EXPECT_GE(path.bearing, 0.0);
        EXPECT_LT(path.bearing, 360.0);
    }
    // Across the date line the short way is the one over it.
    EXPECT_NEAR(greatCircle({0, 179.5}, {0, -179.5}).km, 6371 * std::numbers::pi / 180, 1e-6);
    EXPECT_NEAR(greatCircle({0, 179.5}, {0, -179.5}).bearing, 90, 1e-9);
    // Antipodes: half the circumference, not a NaN.
    EXPECT_NEAR(greatCircle({45, 10}, {-45, -170}).km, 6371 * std::numbers::pi, 1e-6);
    EXPECT_DOUBLE_EQ(greatCircle({52, 13}, {52, 13}).km, 0.0);
}

TEST(GeodesyTest, LocatorsAreTakenAtTheCentreOfSquareOrSubsquare) {
    struct Case {
        const char* locator;
        double latitude;
        double longitude;
    };
    for (const Case& c : std::vector<Case>{
             {"JO62", 52.5, 13.0},
             {"JO62QM", 52.0 + 12.0 / 24 + 1.0 / 48, 12.0 + 16 * 2.0 / 24 + 1.0 / 24},
             {"jo62qm", 52.0 + 12.0 / 24 + 1.0 / 48, 12.0 + 16 * 2.0 / 24 + 1.0 / 24},
             {"FN20", 40.5, -75.0},
             {"AA00", -89.5, -179.0},
             {"RR99", 89.5, 179.0},
             {"AA00aa", -90 + 1.0 / 48, -180 + 1.0 / 24},
             {"RR99xx", 90 - 1.0 / 48, 180 - 1.0 / 24},
             {"QF22", -37.5, 145.0},
         }) {
        const auto centre = locatorCentre(c.locator);
        ASSERT_TRUE(centre) << c.locator;
        EXPECT_NEAR(centre->latitude, c.latitude, 1e-9) << c.locator;
        EXPECT_NEAR(centre->longitude, c.longitude, 1e-9) << c.locator;
    }
    for (const char* bad : {"", "JO6", "JO62Q", "JO62QMX", "SO62", "JS62", "JOA2", "JO6A", "JO62YA",
                            "JO62AY", "JO62Q1", "J062"}) {
        EXPECT_FALSE(locatorCentre(bad)) << bad;
    }
}

} // namespace
} // namespace telvaro

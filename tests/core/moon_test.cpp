// SPDX-License-Identifier: GPL-3.0-or-later
// The Moon against an independent reduction: tests/data/moon/astropy.txt,
// which scripts/moon-reference made with Astropy.
#include "core/moon.h"

#include "times.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace telvaro {
namespace {

using test::utc;

UtcTime isoTime(const std::string& text) {
    // 2026-03-03T10:00:00Z
    EXPECT_EQ(text.size(), 20u) << text;
    const auto part = [&](std::size_t at, std::size_t length) {
        return std::stoi(text.substr(at, length));
    };
    return utc(part(0, 4), part(5, 2), part(8, 2), part(11, 2), part(14, 2), part(17, 2));
}

std::vector<std::vector<std::string>> referenceLines(const std::string& kind) {
    std::ifstream file(TELVARO_TEST_DATA "/moon/astropy.txt");
    EXPECT_TRUE(file) << "tests/data/moon/astropy.txt";
    std::vector<std::vector<std::string>> lines;
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream words(line);
        std::vector<std::string> fields;
        for (std::string word; words >> word;) {
            fields.push_back(word);
        }
        if (!fields.empty() && fields[0] == kind) {
            lines.push_back(fields);
        }
    }
    return lines;
}

/** The shorter way round between two azimuths. */
double azimuthApart(double a, double b) {
    const double d = std::fmod(std::abs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

double minutesApart(UtcTime a, UtcTime b) {
    return std::abs(std::chrono::duration<double, std::ratio<60>>(a - b).count());
}

TEST(Moon, StandsWhereAstropyPutsItWithinAThirdOfADegree) {
    const auto lines = referenceLines("moon");
    ASSERT_GE(lines.size(), 80u);
    double worst = 0;
    for (const auto& f : lines) {
        ASSERT_EQ(f.size(), 6u);
        const Site site(GeoPoint{std::stod(f[2]), std::stod(f[3])});
        const Horizontal seen = seenFrom(site, skyAt(isoTime(f[1])).moon);
        const double azimuth = std::stod(f[4]);
        const double elevation = std::stod(f[5]);
        const std::string where = f[1] + " at " + f[2] + " " + f[3];
        EXPECT_NEAR(seen.elevation, elevation, 0.3) << where;
        // Near the zenith an azimuth means little: a small step moves it far.
        const double allowed = 0.3 / std::max(std::cos(elevation * 3.14159265358979 / 180), 0.05);
        EXPECT_LE(azimuthApart(seen.azimuth, azimuth), allowed) << where;
        worst = std::max(worst, std::abs(seen.elevation - elevation));
    }
    // Astropy's own Moon is ERFA's series too: what it checks is the turn
    // into the Earth's frame and the line from the site, and those agree to
    // seconds of arc.
    EXPECT_LT(worst, 0.01);
}

TEST(Moon, ParallaxLowersTheMoonByUpToADegree) {
    // Seen from the Earth's centre the Moon would stand about 57' higher
    // at the horizon; the site's own line to it is what counts.
    const Sky sky = skyAt(utc(2026, 3, 3, 20, 0, 0));
    const Site site(GeoPoint{52.52083, 13.375});
    const Horizontal topocentric = seenFrom(site, sky.moon);
    Site centre = site;
    centre.position = {};
    const Horizontal geocentric = seenFrom(centre, sky.moon);
    const double lowered = geocentric.elevation - topocentric.elevation;
    const double distance =
        std::sqrt(sky.moon.x * sky.moon.x + sky.moon.y * sky.moon.y + sky.moon.z * sky.moon.z);
    const double horizontalParallax = std::asin(6371.0 / distance) * 180 / 3.14159265358979;
    EXPECT_NEAR(lowered,
                horizontalParallax * std::cos(topocentric.elevation * 3.14159265358979 / 180),
                0.05);
    EXPECT_GT(horizontalParallax, 0.9);
    EXPECT_LT(horizontalParallax, 1.0);
}

TEST(Moon, CommonWindowsOpenAndCloseWithinTwoMinutesOfAstropys) {
    const auto lines = referenceLines("window");
    ASSERT_GE(lines.size(), 8u);
    bool sawNow = false;
    bool sawLater = false;
    bool sawNone = false;
    for (const auto& f : lines) {
        ASSERT_EQ(f.size(), 10u);
        const Site own(GeoPoint{std::stod(f[1]), std::stod(f[2])});
        const double horizon = std::stod(f[3]);
        const Site other(GeoPoint{std::stod(f[4]), std::stod(f[5])});
        const UtcTime from = isoTime(f[6]);
        MoonTrack track;
        track.follow(from);
        const MoonWindow window = commonWindow(track, heightsOverHorizon(track, own, horizon),
                                               heightsOverHorizon(track, other, 0.0));
        const std::string what = f[1] + " " + f[2] + " with " + f[4] + " " + f[5] + " from " + f[6];
        if (f[7] == "now") {
            sawNow = true;
            EXPECT_EQ(window.when, MoonWindow::When::Now) << what;
        } else if (f[7] == "later") {
            sawLater = true;
            ASSERT_EQ(window.when, MoonWindow::When::Later) << what;
            ASSERT_TRUE(window.start) << what;
            EXPECT_LE(minutesApart(*window.start, isoTime(f[8])), 2.0) << what;
        } else {
            sawNone = true;
            EXPECT_EQ(window.when, MoonWindow::When::NotWithinSpan) << what;
            continue;
        }
        if (f[9] == "-") {
            EXPECT_FALSE(window.end) << what;
        } else {
            ASSERT_TRUE(window.end) << what;
            EXPECT_LE(minutesApart(*window.end, isoTime(f[9])), 2.0) << what;
        }
    }
    EXPECT_TRUE(sawNow && sawLater && sawNone) << "the table holds each kind of window";
}

TEST(Moon, ATrackFollowedMinuteByMinuteMatchesOneWorkedOutAfresh) {
    // An update keeps the samples it had and adds the new ones at the end.
    MoonTrack followed;
    UtcTime now = utc(2026, 3, 3, 10, 0, 30);
    followed.follow(now);
    for (int minute = 0; minute < 17; ++minute) {
        now += std::chrono::minutes(1);
        followed.follow(now);
    }
    MoonTrack fresh;
    fresh.follow(now);
    ASSERT_EQ(followed.samples().size(), fresh.samples().size());
    EXPECT_EQ(followed.samples().front().time, now);
    EXPECT_EQ(followed.samples()[1].time, utc(2026, 3, 3, 10, 20, 0));
    EXPECT_EQ(followed.samples().back().time, utc(2026, 3, 4, 10, 15, 0));
    for (std::size_t i = 0; i < fresh.samples().size(); ++i) {
        const Vector3& a = followed.samples()[i].moon;
        const Vector3& b = fresh.samples()[i].moon;
        EXPECT_EQ(followed.samples()[i].time, fresh.samples()[i].time) << i;
        // Under a kilometre: a thousandth of a degree seen from the Earth.
        EXPECT_LT(std::hypot(a.x - b.x, a.y - b.y, a.z - b.z), 1.0) << i;
    }
}

TEST(Moon, TheSunIsOverheadNearTheSubsolarPointAtNoon) {
    // At the March equinox of 2026 (20 March 14:46 UTC) the Sun crosses the equator.
    const Sky sky = skyAt(utc(2026, 3, 20, 14, 46, 0));
    const GeoPoint below = pointBelow(sky.sun);
    EXPECT_NEAR(below.latitude, 0.0, 0.05);
    // Noon on the meridian where the clock shows 14:46 less the equation of time (about 7 min).
    EXPECT_NEAR(below.longitude, -(14 + 46 / 60.0 - 12 - 7.5 / 60.0) * 15, 0.5);
}

} // namespace
} // namespace telvaro

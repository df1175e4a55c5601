// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/stations_moon.h"

#include "core/stations.h"
#include "times.h"

#include "decodes.h"

#include <gtest/gtest.h>

#include <string>

namespace telvaro {
namespace {

using test::utc;

// Enters stations by callsign and locator, then checks what StationsMoon works out for them: the
// Moon's elevation at each station and the window shared with the operator. Its entries follow the
// order of the stations, and update must run before they are read. One test steps the clock
// through a minute to tell whole updates from filling in a new station, and the last one turns
// windows into their table text.
Decode call(const std::string& callsign, const std::string& locator) {
    return test::callDecode(callsign, locator);
}

TEST(StationsMoon, GivesEachStationTheMoonAtItsLocatorAndTheWindowWithTheOperator) {
    Stations stations;
    stations.setOwnLocator("JO62QM");
    const UtcTime now = utc(2026, 3, 3, 20, 0, 0);
    stations.decodeJudged(call("DL1ABC", "JO51"), SpotDecision::Reported, now);
    stations.decodeJudged(call("W5UN", "EM13"), SpotDecision::Reported, now);
    // Without a locator the station still gets an entry, which keeps the indexes in step, but both
    // of its values stay empty.
    stations.decodeJudged(call("NOLOC", ""), SpotDecision::Reported, now);

    StationsMoon moon;
    moon.update(stations, now);
    ASSERT_EQ(moon.entries().size(), 3u);
    ASSERT_TRUE(moon.own());
    // The full Moon of 3 March stands in the south-east over Europe at 20:00 UTC.
    EXPECT_GT(moon.own()->elevation, 15);
    EXPECT_GT(moon.own()->azimuth, 90);
    EXPECT_LT(moon.own()->azimuth, 180);
    const auto& near = moon.entries()[0];
    ASSERT_TRUE(near.elevation && near.window);
    // The two locators are close together, so the Moon stands at nearly the same height for both.
    EXPECT_NEAR(*near.elevation, moon.own()->elevation, 3);
    EXPECT_EQ(near.window->when, MoonWindow::When::Now);
    const auto& far = moon.entries()[1];
    ASSERT_TRUE(far.elevation && far.window);
    EXPECT_LT(*far.elevation, 0) << "afternoon in Texas: the full Moon has not risen";
    EXPECT_NE(far.window->when, MoonWindow::When::Now);
    EXPECT_FALSE(moon.entries()[2].elevation);
    EXPECT_FALSE(moon.entries()[2].window);
}

TEST(StationsMoon, AWholeUpdateComesOncePerMinuteAndANewStationIsFilledInBetween) {
    Stations stations;
    stations.setOwnLocator("JO62QM");
    // Ten seconds into the minute on purpose: 40 seconds later it is 20:00:50, still the same
    // minute, and 55 seconds later 20:01:05. The clock's minute counts, not 60 seconds gone by.
    const UtcTime now = utc(2026, 3, 3, 20, 0, 10);
    stations.decodeJudged(call("DL1ABC", "JO51"), SpotDecision::Reported, now);
    StationsMoon moon;
    moon.update(stations, now);
    EXPECT_EQ(moon.wholeUpdates(), 1u);
    // Copied as a number, to be compared after later updates have changed the entries.
    const double before = *moon.entries()[0].elevation;

    stations.decodeJudged(call("W5UN", "EM13"), SpotDecision::Reported, now);
    moon.update(stations, now + std::chrono::seconds(40));
    EXPECT_EQ(moon.wholeUpdates(), 1u) << "the same minute";
    EXPECT_EQ(moon.time(), now) << "the columns still hold for the minute's start";
    ASSERT_EQ(moon.entries().size(), 2u);
    EXPECT_TRUE(moon.entries()[1].elevation);
    // Exactly equal: filling in the new station must not work out the old one again.
    EXPECT_EQ(*moon.entries()[0].elevation, before);

    moon.update(stations, now + std::chrono::seconds(55));
    EXPECT_EQ(moon.wholeUpdates(), 2u) << "20:01 began";
    EXPECT_GT(*moon.entries()[0].elevation, before) << "the Moon rises in the evening";

    // A higher horizon for the operator shortens or closes every window.
    const MoonWindow open = *moon.entries()[0].window;
    moon.setOwnHorizon(60);
    // 20:01:06 lies in the minute already worked out, so the changed horizon alone brings about
    // this third whole update.
    moon.update(stations, now + std::chrono::seconds(56));
    EXPECT_EQ(moon.wholeUpdates(), 3u);
    EXPECT_NE(*moon.entries()[0].window, open);
}

TEST(StationsMoon, TellsTheWindowAsTheTableReadsIt) {
    const UtcTime now = utc(2026, 3, 3, 20, 0, 0);
    using W = MoonWindow::When;
    struct Case {
        MoonWindow window;
        const char* text;
    };
    // An open window without an end lasts beyond the span and reads "over 24 h". Part minutes
    // round up here: 30 seconds give 0 h 01 m, and 184 minutes 40 seconds give 3 h 05 m. A later
    // window tells only its start, so its end makes no difference to the text.
    const Case cases[] = {
        {{W::Now, std::nullopt, now + std::chrono::minutes(130)}, "now, 2 h 10 m left"},
        {{W::Now, std::nullopt, now + std::chrono::seconds(30)}, "now, 0 h 01 m left"},
        {{W::Now, std::nullopt, std::nullopt}, "now, over 24 h left"},
        {{W::Later, now + std::chrono::minutes(185), std::nullopt}, "in 3 h 05 m"},
        {{W::Later, now + std::chrono::seconds(60 * 185 - 20), now + std::chrono::hours(5)},
         "in 3 h 05 m"},
        {{W::NotWithinSpan, std::nullopt, std::nullopt}, "not tonight"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(moonWindowText(c.window, now), c.text);
    }
}

} // namespace
} // namespace telvaro

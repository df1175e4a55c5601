// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/stations.h"
#include "times.h"

#include "decodes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace telvaro {
namespace {

using test::utc;

using State = Stations::ReportState;

const UtcTime k1000 = utc(2026, 3, 3, 10, 0, 0, 0);
const UtcTime k1001 = utc(2026, 3, 3, 10, 1, 0, 0);
const UtcTime k1002 = utc(2026, 3, 3, 10, 2, 0, 0);

Decode decode(const std::string& call, int snr, Mode mode = Mode::JT65, std::int64_t hz = 144118000,
              std::optional<UtcTime> heard = {}) {
    return test::callDecode(call, "JO61", hz, mode, snr, -23, "0.4", CallKind::CQ, heard);
}

/** The register reports a decode: the dispatch queues it first, then the register answers. */
void reported(Stations& s, const Decode& d, UtcTime now) {
    s.reportWaiting(d, d.heard.value_or(now));
    s.decodeJudged(d, SpotDecision::Reported, now);
}

TEST(StationsTest, OneEntryPerCallsignGathersItsDecodes) {
    Stations s;
    reported(s, decode("DL1ABC", -23, Mode::JT65, 144118000, utc(2026, 3, 3, 9, 59, 0, 0)), k1000);
    s.decodeJudged(decode("DL1ABC", -19, Mode::Q65, 144120000), SpotDecision::Suppressed, k1001);
    s.decodeJudged(decode("DL1ABC", -25), SpotDecision::Suppressed, k1002);
    reported(s, decode("W5UN", -18), k1002);

    ASSERT_EQ(s.stations().size(), 2u);
    const Stations::Station& dl = s.stations()[0];
    EXPECT_EQ(dl.callsign, "DL1ABC");
    EXPECT_EQ(dl.locator, "JO61");
    EXPECT_EQ(dl.modes, (std::vector<std::string>{"JT65", "Q65"}));
    EXPECT_EQ(dl.frequencyHz, 144118000);
    EXPECT_EQ(dl.lastSnr, -25);
    EXPECT_EQ(dl.bestSnr, -19);
    EXPECT_EQ(dl.decodes, 3u);
    // The log's time where the line gives one, the clock's otherwise.
    EXPECT_EQ(dl.firstHeard, (utc(2026, 3, 3, 9, 59, 0, 0)));
    EXPECT_EQ(dl.lastHeard, k1002);
    EXPECT_EQ(s.find("W5UN"), 1u);
    EXPECT_FALSE(s.find("dl1abc")); // compared exactly, as the register does
}

TEST(StationsTest, OfTwoDecodesOfOneMinuteTheLogsLaterLineIsTheLast) {
    // A look hands a minute's lines newest first: the later line comes first.
    Stations s;
    s.decodeJudged(decode("DL1ABC", -19, Mode::JT65, 144120000, k1000), SpotDecision::Suppressed,
                   k1001);
    s.decodeJudged(decode("DL1ABC", -25, Mode::JT65, 144118000, k1000), SpotDecision::Suppressed,
                   k1001);
    ASSERT_EQ(s.stations().size(), 1u);
    EXPECT_EQ(s.stations()[0].lastSnr, -19);
    EXPECT_EQ(s.stations()[0].frequencyHz, 144120000);
    EXPECT_EQ(s.stations()[0].decodes, 2u);
}

TEST(StationsTest, OwnStationIsHeardButNotReportedAndADoubtfulDecodeNamesNone) {
    Stations s;
    s.decodeJudged(decode("DL1XYZ/P", -12), SpotDecision::OwnStation, k1000);
    s.decodeJudged(decode("W5UN", -27), SpotDecision::Doubtful, k1000);
    ASSERT_EQ(s.stations().size(), 1u);
    const Stations::Station& own = s.stations()[0];
    EXPECT_EQ(own.callsign, "DL1XYZ/P");
    EXPECT_EQ(own.decodes, 1u);
    EXPECT_EQ(own.lastHeard, k1000);
    EXPECT_EQ(own.report, State::Own);
    EXPECT_EQ(own.reportsSent, 0u);
    EXPECT_EQ(reportStateText(own), "own station, not reported");

    // A doubtful decode of a station heard before changes nothing of it.
    reported(s, decode("W5UN", -20), k1000);
    const std::uint64_t revision = s.revision();
    s.decodeJudged(decode("W5UN", -29), SpotDecision::Doubtful, k1002);
    EXPECT_EQ(s.revision(), revision);
    EXPECT_EQ(s.stations()[1].lastSnr, -20);
    EXPECT_EQ(s.stations()[1].decodes, 1u);
}

TEST(StationsTest, TheLatestReportsFateIsTheStationsState) {
    struct Step {
        const char* what;
        std::function<void(Stations&)> tell;
        State state;
        std::size_t sent;
    };
    const Decode d = decode("DL1ABC", -23);
    const std::vector<Step> steps{
        {"reported", [&](Stations& s) { reported(s, d, k1000); }, State::Waiting, 0},
        {"repeat while waiting",
         [&](Stations& s) { s.decodeJudged(d, SpotDecision::Suppressed, k1000); }, State::Waiting,
         0},
        {"send failed", [](Stations& s) { s.reportFailed("DL1ABC"); }, State::Failed, 0},
        {"repeat while failing",
         [&](Stations& s) { s.decodeJudged(d, SpotDecision::Suppressed, k1000); }, State::Failed,
         0},
        {"sent", [](Stations& s) { s.reportSent("DL1ABC", k1001); }, State::Sent, 1},
        {"refused after the send", [](Stations& s) { s.reportRefused("DL1ABC"); }, State::Failed,
         0},
        {"sent again", [](Stations& s) { s.reportSent("DL1ABC", k1002); }, State::Sent, 1},
        {"repeat after the send",
         [&](Stations& s) { s.decodeJudged(d, SpotDecision::Suppressed, k1002); },
         State::Suppressed, 1},
        {"reported again", [&](Stations& s) { reported(s, d, k1002); }, State::Waiting, 1},
        {"given up", [](Stations& s) { s.reportDropped("DL1ABC"); }, State::Dropped, 1},
        {"repeat after the drop",
         [&](Stations& s) { s.decodeJudged(d, SpotDecision::Suppressed, k1002); },
         State::Suppressed, 1},
    };
    Stations s;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.tell(s);
        ASSERT_EQ(s.stations().size(), 1u);
        EXPECT_EQ(s.stations()[0].report, step.state);
        EXPECT_EQ(s.stations()[0].reportsSent, step.sent);
    }
    EXPECT_EQ(s.stations()[0].sentAt, k1002);
    EXPECT_EQ(s.stations()[0].decodes, 6u);
}

TEST(StationsTest, OutcomesOfStationsNeverHeardChangeNothing) {
    Stations s;
    int raised = 0;
    const Connection watching = s.changed.connect([&raised] { ++raised; });
    s.reportSent("DL1ABC", k1000);
    s.reportFailed("DL1ABC");
    s.reportRefused("DL1ABC");
    s.reportDropped("DL1ABC");
    EXPECT_TRUE(s.stations().empty());
    EXPECT_EQ(raised, 0);
}

TEST(StationsTest, DistanceAndBearingFromTheOperatorsLocator) {
    Stations s;
    reported(s, test::callDecode("K1JT", "FN20", 144118000, Mode::JT65, -20, 0, "0.1"), k1000);
    reported(s, test::callDecode("XX1X", "", 144118000, Mode::JT65, -20, 0, "0.1"), k1000);
    EXPECT_FALSE(s.stations()[0].path) << "no own locator yet";

    s.setOwnLocator("JO62QM");
    ASSERT_TRUE(s.stations()[0].path);
    const GreatCirclePath expected = greatCircle(*locatorCentre("JO62QM"), *locatorCentre("FN20"));
    EXPECT_DOUBLE_EQ(s.stations()[0].path->km, expected.km);
    EXPECT_DOUBLE_EQ(s.stations()[0].path->bearing, expected.bearing);
    // Berlin to New Jersey: about 6,400 km, setting out north-west.
    EXPECT_NEAR(s.stations()[0].path->km, 6400, 100);
    EXPECT_NEAR(s.stations()[0].path->bearing, 295, 5);
    EXPECT_FALSE(s.stations()[1].path) << "a station without a locator";

    s.setOwnLocator("JO62Q");
    EXPECT_FALSE(s.stations()[0].path);
    EXPECT_FALSE(s.ownPosition());
}

TEST(StationsTest, RestoredReportsAndRegisterEntriesBringTheirStations) {
    Stations s;
    s.reportWaiting(test::callDecode("DL1ABC", "JO61", 144118000, Mode::Q65, -23, -21, "0.4"),
                    k1000);
    s.reportedEarlier("DL1ABC", k1000);
    s.reportedEarlier("W5UN", k1001);

    ASSERT_EQ(s.stations().size(), 2u);
    const Stations::Station& waiting = s.stations()[0];
    EXPECT_EQ(waiting.report, State::Waiting);
    EXPECT_EQ(waiting.locator, "JO61");
    EXPECT_EQ(waiting.modes, std::vector<std::string>{"Q65"});
    EXPECT_EQ(waiting.lastSnr, -23);
    EXPECT_EQ(waiting.decodes, 0u) << "heard by the earlier run, not this one";
    EXPECT_EQ(waiting.lastHeard, k1000);
    const Stations::Station& earlier = s.stations()[1];
    EXPECT_EQ(earlier.callsign, "W5UN");
    EXPECT_EQ(earlier.report, State::Earlier);
    EXPECT_EQ(earlier.lastHeard, k1001);

    // Heard again in this run, the restored station carries on.
    s.decodeJudged(decode("W5UN", -18), SpotDecision::Suppressed, k1002);
    EXPECT_EQ(s.stations()[1].report, State::Suppressed);
    EXPECT_EQ(s.stations()[1].decodes, 1u);
    EXPECT_EQ(s.stations()[1].firstHeard, k1001);
    EXPECT_EQ(s.stations()[1].lastHeard, k1002);
}

TEST(StationsTest, EachChangeIsAnnouncedAndMarksOnlyItsStation) {
    Stations s;
    int raised = 0;
    const Connection watching = s.changed.connect([&raised] { ++raised; });
    reported(s, decode("DL1ABC", -23), k1000);
    reported(s, decode("W5UN", -18), k1000);
    EXPECT_EQ(raised, 4);
    const std::uint64_t seen = s.revision();
    const std::uint64_t w5unRevision = s.stations()[1].revision;

    s.reportSent("DL1ABC", k1001);
    EXPECT_EQ(raised, 5);
    EXPECT_GT(s.stations()[0].revision, seen);
    EXPECT_EQ(s.stations()[1].revision, w5unRevision);
    EXPECT_EQ(s.revision(), s.stations()[0].revision);
}

} // namespace
} // namespace telvaro

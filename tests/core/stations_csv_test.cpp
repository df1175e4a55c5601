// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/stations_csv.h"

#include "base/text.h"
#include "base/time_texts.h"
#include "times.h"

#include "decodes.h"

#include <gtest/gtest.h>

#include <string>

namespace telvaro {
namespace {

using test::utc;

const UtcTime k1000 = utc(2026, 3, 3, 10, 0, 0, 0);
const std::string kHeader =
    "last_heard_utc,callsign,locator,km,bearing,mhz,band,mode,snr_last,snr_best,decodes,"
    "first_heard_utc,report,sent_utc,reports_sent,moon_el,moon_window,moon_window_start_utc,"
    "moon_window_end_utc\r\n";

TEST(StationsCsvTest, FieldsAreQuotedOnlyWhenTheyMustBeAndUnknownsAreEmpty) {
    Stations stations;
    const Decode k1jt = test::callDecode("K1JT", "FN20", 144118000, Mode::JT65, -19, 0, "0.1");
    stations.reportWaiting(k1jt, k1000);
    stations.decodeJudged(k1jt, SpotDecision::Reported, k1000);
    stations.decodeJudged(test::callDecode("K1JT", "FN20", 144127000, Mode::Q65, -24, 0, "0.1"),
                          SpotDecision::Suppressed, utc(2026, 3, 3, 10, 1, 30, 0));
    stations.reportFailed("K1JT");
    stations.reportedEarlier("W5UN", utc(2026, 3, 3, 9, 50, 0, 0));

    // Without the operator's locator there is no distance and no common window.
    StationsMoon moon;
    moon.update(stations, utc(2026, 3, 3, 10, 2, 0, 0));
    EXPECT_EQ(stationsCsv(stations, moon, {1, 0}),
              kHeader + "2026-03-03T09:50:00Z,W5UN,,,,,,,,,0,2026-03-03T09:50:00Z,reported before "
                        "restart,,0,,,,\r\n"
                        "2026-03-03T10:01:30Z,K1JT,FN20,,,144.127,2 m,JT65 Q65,-24,-19,2,"
                        "2026-03-03T10:00:00Z,\"failed, retrying\",,0,16.1,,,\r\n");
    EXPECT_EQ(stationsCsv(stations, moon, {}), kHeader);
}

TEST(StationsCsvTest, TheMoonColumnsGiveTheElevationAndTheCommonWindow) {
    Stations stations;
    stations.setOwnLocator("JO62QM");
    const UtcTime evening = utc(2026, 3, 3, 20, 0, 0, 0);
    stations.decodeJudged(test::callDecode("DL1ABC", "JO51", 432065000, Mode::JT65, -19, 0, "0.1"),
                          SpotDecision::Reported, evening);
    stations.decodeJudged(test::callDecode("W5UN", "EM13", 1296050000, Mode::JT65, -22, 0, "0.1"),
                          SpotDecision::Reported, evening);
    StationsMoon moon;
    moon.update(stations, evening);
    ASSERT_EQ(moon.entries().size(), 2u);
    const MoonWindow& near = *moon.entries()[0].window;
    const MoonWindow& far = *moon.entries()[1].window;
    ASSERT_EQ(near.when, MoonWindow::When::Now);
    ASSERT_EQ(far.when, MoonWindow::When::Later);
    const std::string csv = stationsCsv(stations, moon, {0, 1});
    const std::string first =
        csv.substr(kHeader.size(), csv.find("\r\n", kHeader.size()) - kHeader.size());
    EXPECT_EQ(first, "2026-03-03T20:00:00Z,DL1ABC,JO51,198,236,432.065,70 cm,JT65,-19,-19,1,"
                     "2026-03-03T20:00:00Z,waiting,,0," +
                         tenths(*moon.entries()[0].elevation) + ",\"" +
                         moonWindowText(near, evening) + "\",," + isoUtcSeconds(*near.end));
    EXPECT_NE(csv.find(",23 cm,"), std::string::npos);
    EXPECT_NE(csv.find("," + moonWindowText(far, evening) + "," + isoUtcSeconds(*far.start) + "," +
                       isoUtcSeconds(*far.end) + "\r\n"),
              std::string::npos)
        << csv;
}

TEST(StationsCsvTest, TextCellsThatASpreadsheetWouldTakeForAFormulaAreGuarded) {
    struct Case {
        std::string callsign;
        std::string locator;
        std::string mode;
        std::string cells; // callsign to mode, as the row has them
    };
    const Case cases[] = {
        {"=HYPERLINK(\"http://x\")", "JO61", "JT65",
         "\"'=HYPERLINK(\"\"http://x\"\")\",JO61,,,,,JT65"},
        {"+1+1", "=1+2", "-JT65", "'+1+1,'=1+2,,,,,'-JT65"},
        {"-2+3", "@SUM", "@A", "'-2+3,'@SUM,,,,,'@A"},
        {"\tK1JT", "\rFN20", "JT65", "'\tK1JT,\"'\rFN20\",,,,,JT65"},
        {"K1JT=", "FN2-", "JT+65", "K1JT=,FN2-,,,,,JT+65"},
        {"K1JT", "FN20", "JT65", "K1JT,FN20,,,,,JT65"},
    };
    // No Moon worked out: its columns stay empty.
    const StationsMoon noMoon;
    for (const Case& c : cases) {
        Stations stations;
        // The SNR, a number, keeps its minus sign.
        // A state file is outside input: whatever it names comes back as it is.
        Stations::Station kept;
        kept.callsign = c.callsign;
        kept.locator = c.locator;
        kept.modes = {c.mode};
        kept.lastSnr = -24;
        kept.bestSnr = -24;
        kept.decodes = 1;
        kept.firstHeard = k1000;
        kept.lastHeard = k1000;
        kept.report = Stations::ReportState::Suppressed;
        stations.restore(kept);
        const std::string csv = stationsCsv(stations, noMoon, {0});
        const std::string row = csv.substr(csv.find("\r\n") + 2);
        EXPECT_EQ(row, "2026-03-03T10:00:00Z," + c.cells +
                           ",-24,-24,1,2026-03-03T10:00:00Z,repeat suppressed,,0,,,,\r\n")
            << c.callsign;
    }
}

TEST(StationsCsvTest, AMoonBelowTheHorizonKeepsItsMinusSign) {
    Stations stations;
    stations.setOwnLocator("JO62QM");
    stations.decodeJudged(test::callDecode("DL1ABC", "JO61", 144118000, Mode::JT65, -23, 0, "0.1"),
                          SpotDecision::Reported, k1000);
    StationsMoon moon;
    moon.update(stations, k1000);
    ASSERT_TRUE(moon.entries().at(0).elevation);
    ASSERT_LT(*moon.entries()[0].elevation, -1);
    const std::string elevation = tenths(*moon.entries()[0].elevation);
    ASSERT_EQ(elevation.front(), '-');
    const std::string csv = stationsCsv(stations, moon, {0});
    // A number, as a spreadsheet should read it: no apostrophe anywhere in the row.
    EXPECT_NE(csv.find(",0," + elevation + ",in "), std::string::npos) << csv;
    EXPECT_EQ(csv.find('\''), std::string::npos) << csv;
}

TEST(StationsCsvTest, NumbersAndTimesAsTheFileWritesThem) {
    EXPECT_EQ(megahertz(144118000), "144.118");
    EXPECT_EQ(megahertz(1296005000), "1296.005");
    EXPECT_EQ(megahertz(50000), "0.050");
    EXPECT_EQ(isoUtcSeconds(utc(2026, 1, 2, 3, 4, 5, 999)), "2026-01-02T03:04:05Z");
    EXPECT_EQ(wholeKm(115.5), 116);
    EXPECT_EQ(wholeKm(115.49), 115);
    EXPECT_EQ(wholeBearing(359.4), 359);
    EXPECT_EQ(wholeBearing(359.6), 0);
    EXPECT_EQ(wholeBearing(0.4), 0);
}

} // namespace
} // namespace telvaro

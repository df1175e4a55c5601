// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/stations_csv.h"
#include "times.h"

#include <gtest/gtest.h>

#include <string>

namespace telvaro {
namespace {

using test::utc;

const UtcTime k1000 = utc(2026, 3, 3, 10, 0, 0, 0);

TEST(StationsCsvTest, FieldsAreQuotedOnlyWhenTheyMustBeAndUnknownsAreEmpty) {
    Stations stations;
    const Decode k1jt{"K1JT", "FN20", "144118000", "JT65", "-19", "0", "0.1", "CQ"};
    stations.reportWaiting(k1jt, k1000);
    stations.decodeJudged(k1jt, SpotDecision::Reported, k1000);
    stations.decodeJudged({"K1JT", "FN20", "144127000", "Q65", "-24", "0", "0.1", "CQ"},
                          SpotDecision::Suppressed, utc(2026, 3, 3, 10, 1, 30, 0));
    stations.reportFailed("K1JT");
    stations.reportedEarlier("W5UN", utc(2026, 3, 3, 9, 50, 0, 0));

    EXPECT_EQ(
        stationsCsv(stations, {1, 0}),
        "last_heard_utc,callsign,locator,km,bearing,mhz,mode,snr_last,snr_best,decodes,"
        "first_heard_utc,report,sent_utc,reports_sent\r\n"
        "2026-03-03T09:50:00Z,W5UN,,,,,,,,0,2026-03-03T09:50:00Z,reported before restart,,0\r\n"
        "2026-03-03T10:01:30Z,K1JT,FN20,,,144.127,JT65 Q65,-24,-19,2,"
        "2026-03-03T10:00:00Z,\"failed, retrying\",,0\r\n");
    EXPECT_EQ(stationsCsv(stations, {}),
              "last_heard_utc,callsign,locator,km,bearing,mhz,mode,snr_last,snr_best,decodes,"
              "first_heard_utc,report,sent_utc,reports_sent\r\n");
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
         "\"'=HYPERLINK(\"\"http://x\"\")\",JO61,,,,JT65"},
        {"+1+1", "=1+2", "-JT65", "'+1+1,'=1+2,,,,'-JT65"},
        {"-2+3", "@SUM", "@A", "'-2+3,'@SUM,,,,'@A"},
        {"\tK1JT", "\rFN20", "JT65", "'\tK1JT,\"'\rFN20\",,,,JT65"},
        {"K1JT=", "FN2-", "JT+65", "K1JT=,FN2-,,,,JT+65"},
        {"K1JT", "FN20", "JT65", "K1JT,FN20,,,,JT65"},
    };
    for (const Case& c : cases) {
        Stations stations;
        // The SNR, a number, keeps its minus sign.
        stations.decodeJudged({c.callsign, c.locator, "", c.mode, "-24", "0", "0.1", "CQ"},
                              SpotDecision::Suppressed, k1000);
        const std::string csv = stationsCsv(stations, {0});
        const std::string row = csv.substr(csv.find("\r\n") + 2);
        EXPECT_EQ(row, "2026-03-03T10:00:00Z," + c.cells +
                           ",-24,-24,1,2026-03-03T10:00:00Z,repeat suppressed,,0\r\n")
            << c.callsign;
    }
}

TEST(StationsCsvTest, NumbersAndTimesAsTheFileWritesThem) {
    EXPECT_EQ(megahertz(144118000), "144.118");
    EXPECT_EQ(megahertz(1296005000), "1296.005");
    EXPECT_EQ(megahertz(50000), "0.050");
    EXPECT_EQ(isoUtc(utc(2026, 1, 2, 3, 4, 5, 999)), "2026-01-02T03:04:05Z");
    EXPECT_EQ(wholeKm(115.5), 116);
    EXPECT_EQ(wholeKm(115.49), 115);
    EXPECT_EQ(wholeBearing(359.4), 359);
    EXPECT_EQ(wholeBearing(359.6), 0);
    EXPECT_EQ(wholeBearing(0.4), 0);
}

} // namespace
} // namespace telvaro

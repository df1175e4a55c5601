// SPDX-License-Identifier: GPL-3.0-or-later
#include "spots/spot_register.h"

#include "base/locale_formats.h"
#include "core_rig.h"
#include "form/form.h"
#include "support/data_folder.h"
#include "support/trace.h"
#include "temp_dir.h"
#include "times.h"
#include "trace_lines.h"

#include "decodes.h"

#include "register_calls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace telvaro {
namespace {

using test::utc;

using test::traceTexts;

Decode call(const std::string& callsign, const std::string& locator = "JO61") {
    return test::callDecode(callsign, locator, 144118000, Mode::JT65, -21, -23, "0.4");
}

class SpotRegisterTest : public testing::Test, public test::CoreRig {
protected:
    SpotRegisterTest() { form.CBTrace.setChecked(true); }

    SpotDecision hear(const Decode& d, UtcTime at) {
        clock.setUtc(at);
        return reg.registerSpot(d);
    }

    std::vector<std::string> reportedCalls() const {
        std::vector<std::string> calls;
        for (const Decode& d : reported) {
            calls.push_back(d.call->callsign);
        }
        return calls;
    }

    std::vector<Decode> reported;
    SpotRegister reg{[this] { return form.TBCallsign.text(); }, context, formats};
    const Connection reporting = reg.reported.connect([this](const Decode& d) {
        reported.push_back(d);
        trace.write("report " + d.call->callsign);
    });
};

TEST_F(SpotRegisterTest, NewCallsignIsReportedAndStoredAtIndexZero) {
    EXPECT_EQ(reg.findCallsign("DL1ABC"), -1);
    EXPECT_EQ(hear(call("DL1ABC"), utc(2026, 3, 3, 10, 0, 59, 800)), SpotDecision::Reported);
    EXPECT_EQ(reg.findCallsign("DL1ABC"), 0);
    EXPECT_EQ(reportedCalls(), std::vector<std::string>{"DL1ABC"});
    EXPECT_EQ(reg.entries()[0].lastReported, (utc(2026, 3, 3, 10, 0, 59, 0)));
    EXPECT_EQ(traceTexts(folder.traceFile()),
              (std::vector<std::string>{
                  "report DL1ABC", "  >>> New Callsign DL1ABC to array. Ind=0, Loc=JO61 >>>"}));
}

TEST_F(SpotRegisterTest, LapseCountsMinuteBoundaries) {
    struct Case {
        UtcTime first;
        UtcTime again;
        bool reported;
        std::string lapse;
    };
    const Case cases[] = {
        {utc(2026, 3, 3, 10, 0, 59), utc(2026, 3, 3, 10, 16, 0), true, "16"},
        {utc(2026, 3, 3, 10, 0, 0), utc(2026, 3, 3, 10, 15, 59), false, "15"},
        {utc(2026, 3, 3, 10, 0, 30), utc(2026, 3, 3, 10, 0, 31), false, "0"},
        {utc(2026, 12, 31, 23, 50, 0), utc(2027, 1, 1, 0, 6, 0), true, "16"},
        {utc(2026, 3, 3, 10, 0, 0), utc(2026, 3, 3, 9, 0, 0), true, "-60"}, // clock set back
        {utc(2026, 3, 3, 10, 0, 59), utc(2026, 3, 3, 9, 59, 59), true, "-1"},
    };
    for (const Case& c : cases) {
        test::TempDir caseDir;
        Form caseForm;
        caseForm.CBTrace.setChecked(true);
        DataFolder caseFolder(caseDir.path().string());
        Trace caseTrace(caseForm.CBTrace.asSwitch(), caseFolder, clock, formats);
        int reports = 0;
        Activity caseActivity(clock);
        const Context caseContext{caseTrace, caseActivity, clock};
        SpotRegister r([] { return std::string("DL1XYZ"); }, caseContext, formats);
        const Connection counting = r.reported.connect([&reports](const Decode&) { ++reports; });
        clock.setUtc(c.first);
        r.registerSpot(call("DL1ABC"));
        clock.setUtc(c.again);
        const SpotDecision decision = r.registerSpot(call("DL1ABC"));
        EXPECT_EQ(reports, c.reported ? 2 : 1) << c.lapse;
        EXPECT_EQ(decision, c.reported ? SpotDecision::Reported : SpotDecision::Suppressed)
            << c.lapse;
        const std::vector<std::string> lines = traceTexts(caseFolder.traceFile());
        EXPECT_NE(std::find(lines.begin(), lines.end(),
                            "  >>> Time lapse=" + c.lapse + " for Callsign=DL1ABC since " +
                                generalDateTime(clock.localReading(c.first), formats) +
                                ". Ind=0 >>>"),
                  lines.end())
            << c.lapse;
        EXPECT_EQ(r.entries()[0].lastReported, c.reported ? c.again : c.first) << c.lapse;
    }
}

TEST_F(SpotRegisterTest, SuppressedRepeatsDoNotMoveTheStoredTime) {
    hear(call("DL1ABC"), utc(2026, 3, 3, 10, 0, 0));
    for (int minute = 1; minute <= 15; ++minute) {
        hear(call("DL1ABC"), utc(2026, 3, 3, 10, minute, 0));
    }
    hear(call("DL1ABC", "JO62"), utc(2026, 3, 3, 10, 16, 0));
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[1].call->locator, "JO62"); // locators are not stored
    EXPECT_EQ(reg.entries()[0].lastReported, (utc(2026, 3, 3, 10, 16, 0)));
}

TEST_F(SpotRegisterTest, SameCallTwiceInOneTickIsReportedOnce) {
    hear(call("DL1ABC"), utc(2026, 3, 3, 10, 0, 0));
    EXPECT_EQ(hear(call("DL1ABC"), utc(2026, 3, 3, 10, 0, 0)), SpotDecision::Suppressed);
    EXPECT_EQ(reported.size(), 1u);
    EXPECT_EQ(traceTexts(folder.traceFile()).back(),
              "  >>> Time lapse=0 for Callsign=DL1ABC since 03/03/2026 10:00:00. Ind=0 >>>");
}

TEST_F(SpotRegisterTest, CallsignsDifferingInCaseAreTwoStations) {
    hear(call("DL1ABC"), utc(2026, 3, 3, 10, 0, 0));
    hear(call("DL1aBC"), utc(2026, 3, 3, 10, 0, 0));
    EXPECT_EQ(reportedCalls(), (std::vector<std::string>{"DL1ABC", "DL1aBC"}));
    EXPECT_EQ(reg.findCallsign("DL1aBC"), 1);
    EXPECT_EQ(reg.findCallsign("DL1ABC "), -1);
}

/**
 * The clock steps back after a report (NTP correcting a clock that ran
 * fast, a zone mended) or forward: a station is held back for at most the
 * 15 minute boundaries after its report as the clock now counts them,
 * never until the clock catches up with a report that seems to lie ahead.
 */
TEST_F(SpotRegisterTest, ClockThatStepsIsNoReasonToHoldAStationBack) {
    struct Hearing {
        UtcTime at;
        bool reported;
    };
    struct Case {
        const char* name;
        std::vector<Hearing> hearings; // after a report at 10:00:00
    };
    const Case cases[] = {
        {"an hour back",
         {{utc(2026, 3, 3, 9, 1, 0), true},   // lapse -59: not a repeat
          {utc(2026, 3, 3, 9, 10, 0), false}, // 9 minutes after that report
          {utc(2026, 3, 3, 9, 17, 0), true}}},
        {"10 minutes back",
         {{utc(2026, 3, 3, 9, 51, 0), true}, // lapse -9
          {utc(2026, 3, 3, 9, 55, 0), false},
          {utc(2026, 3, 3, 10, 7, 0), true}}},
        {"a day forward",
         {{utc(2026, 3, 4, 10, 1, 0), true}, // lapse 1441
          {utc(2026, 3, 4, 10, 16, 0), false},
          {utc(2026, 3, 4, 10, 17, 0), true}}},
    };
    for (const Case& c : cases) {
        test::CoreRig rig;
        rig.form.CBTrace.setChecked(true);
        std::vector<UtcTime> reports;
        SpotRegister r([] { return std::string("DL1XYZ"); }, rig.context, formats);
        const Connection counting =
            r.reported.connect([&](const Decode&) { reports.push_back(rig.clock.utcNow()); });
        rig.clock.setUtc(utc(2026, 3, 3, 10, 0, 0));
        r.registerSpot(call("DL1ABC"));
        std::vector<UtcTime> expected{utc(2026, 3, 3, 10, 0, 0)};
        for (const Hearing& h : c.hearings) {
            rig.clock.setUtc(h.at);
            EXPECT_EQ(r.registerSpot(call("DL1ABC")),
                      h.reported ? SpotDecision::Reported : SpotDecision::Suppressed)
                << c.name;
            if (h.reported) {
                expected.push_back(h.at);
            }
        }
        EXPECT_EQ(reports, expected) << c.name;
    }
}

TEST_F(SpotRegisterTest, ClockSetBackIsTraced) {
    form.CBTrace.setChecked(true);
    hear(call("DL1ABC"), utc(2026, 3, 3, 10, 0, 0));
    hear(call("DL1ABC"), utc(2026, 3, 3, 9, 1, 0));
    const std::vector<std::string> lines = traceTexts(folder.traceFile());
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3],
              "  >>> Time lapse=-59 for Callsign=DL1ABC since 03/03/2026 10:00:00. Ind=0 >>>");
    EXPECT_EQ(lines[lines.size() - 2],
              "  >>> The clock was set back since the last report of DL1ABC: not a repeat >>>");
    EXPECT_EQ(lines.back(), "report DL1ABC");
}

TEST_F(SpotRegisterTest, ChangesOfSummerTimeChangeNothing) {
    // Central Europe: summer time is UTC+2, winter time UTC+1. Each case
    // reports at a local time, moves the zone's offset as the change does,
    // and hears the station again a number of real minutes later.
    struct Case {
        const char* name;
        int offsetBefore;
        int offsetAfter;
        int minutesLater;
        bool reported;
        std::string lapse;
    };
    const Case cases[] = {
        // Autumn: 02:59 summer time, then the clocks go back to 02:00.
        {"autumn, 10 minutes", 120, 60, 10, false, "10"},
        {"autumn, 16 minutes", 120, 60, 16, true, "16"},
        // Spring: 01:59 winter time, then the clocks jump to 03:00.
        {"spring, 2 minutes", 60, 120, 2, false, "2"},
        {"spring, 15 minutes", 60, 120, 15, false, "15"},
    };
    for (const Case& c : cases) {
        test::CoreRig rig;
        rig.form.CBTrace.setChecked(true);
        int reports = 0;
        SpotRegister r([] { return std::string("DL1XYZ"); }, rig.context, formats);
        const Connection counting = r.reported.connect([&reports](const Decode&) { ++reports; });
        const UtcTime reportedUtc = utc(2026, 10, 25, 0, 59, 0);
        rig.clock.setUtcOffsetMinutes(c.offsetBefore);
        rig.clock.setUtc(reportedUtc);
        const LocalTime reportedLocal = rig.clock.localNow();
        r.registerSpot(call("DL1ABC"));
        rig.clock.setUtcOffsetMinutes(c.offsetAfter);
        rig.clock.setUtc(reportedUtc + std::chrono::minutes{c.minutesLater});
        EXPECT_EQ(r.registerSpot(call("DL1ABC")),
                  c.reported ? SpotDecision::Reported : SpotDecision::Suppressed)
            << c.name;
        EXPECT_EQ(reports, c.reported ? 2 : 1) << c.name;
        // The trace shows the report's time as the local clock reads it now.
        const LocalTime since =
            reportedLocal + std::chrono::minutes{c.offsetAfter - c.offsetBefore};
        EXPECT_EQ(traceTexts(rig.folder.traceFile()).back(),
                  "  >>> Time lapse=" + c.lapse + " for Callsign=DL1ABC since " +
                      generalDateTime(since, formats) + ". Ind=0 >>>")
            << c.name;
    }
}

TEST_F(SpotRegisterTest, RestoredEntriesHoldBackTheirStationsAsBefore) {
    clock.setUtc(utc(2026, 3, 3, 10, 5, 0));
    reg.restore({{"DL1ABC", utc(2026, 3, 3, 10, 0, 30)},
                 {"W5UN", utc(2026, 3, 3, 9, 40, 0)},
                 {"DL1ABC", utc(2026, 3, 3, 9, 0, 0)}}); // a second entry is ignored
    EXPECT_EQ(test::registeredCalls(reg), (std::vector<std::string>{"DL1ABC", "W5UN"}));
    EXPECT_EQ(reg.findCallsign("W5UN"), 1);
    EXPECT_EQ(hear(call("DL1ABC"), utc(2026, 3, 3, 10, 5, 0)), SpotDecision::Suppressed);
    EXPECT_EQ(hear(call("W5UN"), utc(2026, 3, 3, 10, 5, 0)), SpotDecision::Reported);
    EXPECT_EQ(hear(call("DL1ABC"), utc(2026, 3, 3, 10, 16, 0)), SpotDecision::Reported);
    hear(call("K1JT"), utc(2026, 3, 3, 10, 16, 0));
    EXPECT_EQ(reg.findCallsign("K1JT"), 2);
    EXPECT_EQ(reportedCalls(), (std::vector<std::string>{"W5UN", "DL1ABC", "K1JT"}));

    reg.restore({});
    EXPECT_EQ(reg.findCallsign("DL1ABC"), -1);
}

TEST_F(SpotRegisterTest, RestoredTimeAheadOfTheClockIsTakenAsNow) {
    // Saved while the clock ran an hour fast, restored after it was mended.
    clock.setUtc(utc(2026, 3, 3, 9, 5, 0));
    reg.restore({{"DL1ABC", utc(2026, 3, 3, 10, 0, 30)}, {"W5UN", utc(2026, 3, 3, 9, 0, 0)}});
    EXPECT_EQ(test::registeredTimes(reg),
              (std::vector<UtcTime>{utc(2026, 3, 3, 9, 5, 0), utc(2026, 3, 3, 9, 0, 0)}));
    EXPECT_EQ(hear(call("DL1ABC"), utc(2026, 3, 3, 9, 6, 0)), SpotDecision::Suppressed);
    EXPECT_EQ(hear(call("DL1ABC"), utc(2026, 3, 3, 9, 20, 0)), SpotDecision::Suppressed);
    EXPECT_EQ(hear(call("DL1ABC"), utc(2026, 3, 3, 9, 21, 0)), SpotDecision::Reported);
}

TEST_F(SpotRegisterTest, FullRegisterForgetsOnlyStationsBeyondFifteenMinutes) {
    form.CBTrace.setChecked(false);
    // Half reported at 10:00, the other half at 10:12.
    clock.setUtc(utc(2026, 3, 3, 10, 0, 0));
    for (std::size_t i = 0; i < SpotRegister::kCapacity; ++i) {
        if (i == SpotRegister::kCapacity / 2) {
            clock.setUtc(utc(2026, 3, 3, 10, 12, 0));
        }
        reg.registerSpot(call("K" + std::to_string(i)));
    }
    EXPECT_EQ(reg.findCallsign("K32767"), 32767);
    form.CBTrace.setChecked(true);
    clock.setUtc(utc(2026, 3, 3, 10, 16, 0));
    EXPECT_EQ(reg.registerSpot(call("NEW1")), SpotDecision::Reported);
    EXPECT_EQ(reg.entries().size(), SpotRegister::kCapacity / 2 + 1);
    EXPECT_EQ(reg.findCallsign("K0"), -1);
    EXPECT_EQ(reg.findCallsign("K16384"), 0);
    EXPECT_EQ(reg.findCallsign("NEW1"), 16384);
    EXPECT_EQ(traceTexts(folder.traceFile()),
              (std::vector<std::string>{
                  "  >>> Register full: 16384 callsigns reported more than 15 minutes ago "
                  "forgotten >>>",
                  "report NEW1", "  >>> New Callsign NEW1 to array. Ind=16384, Loc=JO61 >>>"}));
    // Those of 10:12 are still held back; those of 10:00 count as new.
    EXPECT_EQ(reg.registerSpot(call("K20000")), SpotDecision::Suppressed);
    EXPECT_EQ(reg.registerSpot(call("K5")), SpotDecision::Reported);
    EXPECT_EQ(reported.size(), SpotRegister::kCapacity + 2);
}

TEST_F(SpotRegisterTest, RegisterFullOfRecentStationsReportsNoNewOne) {
    form.CBTrace.setChecked(false);
    clock.setUtc(utc(2026, 3, 3, 10, 0, 0));
    for (std::size_t i = 0; i < SpotRegister::kCapacity; ++i) {
        reg.registerSpot(call("K" + std::to_string(i)));
    }
    form.CBTrace.setChecked(true);
    clock.setUtc(utc(2026, 3, 3, 10, 15, 0));
    EXPECT_EQ(reg.registerSpot(call("NEW1")), SpotDecision::RegisterFull);
    EXPECT_EQ(reported.size(), SpotRegister::kCapacity);
    EXPECT_EQ(reg.findCallsign("NEW1"), -1);
    EXPECT_EQ(reg.registerSpot(call("K0")), SpotDecision::Suppressed);
    EXPECT_EQ(traceTexts(folder.traceFile())[1],
              "  >>> Register full of callsigns reported in the last 15 minutes: NEW1 not "
              "reported >>>");
    // A minute on, the first of them may go again: room for the new one.
    clock.setUtc(utc(2026, 3, 3, 10, 16, 0));
    EXPECT_EQ(reg.registerSpot(call("NEW1")), SpotDecision::Reported);
    EXPECT_EQ(reg.findCallsign("NEW1"), 0);
}

TEST_F(SpotRegisterTest, OwnStationIsNeverReported) {
    form.TBCallsign.setText("DL1XYZ");
    clock.setUtc(utc(2026, 3, 3, 10, 0, 0));
    for (const char* own : {"DL1XYZ", "DL1XYZ/P", "PA/DL1XYZ"}) {
        EXPECT_EQ(reg.registerSpot(call(own)), SpotDecision::OwnStation) << own;
    }
    EXPECT_EQ(reg.registerSpot(call("DL1XY")), SpotDecision::Reported);
    form.TBCallsign.setText("DL1XYZ/P"); // the box holds 8 characters
    EXPECT_EQ(reg.registerSpot(call("DL1XYZ")), SpotDecision::OwnStation);
    EXPECT_EQ(reg.registerSpot(call("PA/DL1XYZ")), SpotDecision::OwnStation);
    EXPECT_EQ(reportedCalls(), std::vector<std::string>{"DL1XY"});
    EXPECT_EQ(reg.findCallsign("DL1XYZ"), -1);
    EXPECT_EQ(traceTexts(folder.traceFile())[1],
              "  >>> DL1XYZ/P is the own station (DL1XYZ), not reported >>>");
}

TEST_F(SpotRegisterTest, DoubtfulDecodeIsNeverReported) {
    clock.setUtc(utc(2026, 3, 3, 10, 0, 0));
    Decode doubtful = call("DL1ABC");
    doubtful.doubtful = true;
    EXPECT_EQ(reg.registerSpot(doubtful), SpotDecision::Doubtful);
    EXPECT_EQ(reg.findCallsign("DL1ABC"), -1);
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(traceTexts(folder.traceFile()),
              std::vector<std::string>{
                  "  >>> Doubtful decode of DL1ABC not reported: MAP65 marked it \"?\" >>>"});
    // The same station decoded cleanly is reported as ever.
    EXPECT_EQ(reg.registerSpot(call("DL1ABC")), SpotDecision::Reported);
}

} // namespace
} // namespace telvaro

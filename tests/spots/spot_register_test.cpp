// SPDX-License-Identifier: GPL-3.0-or-later
#include "spots/spot_register.h"

#include "core_rig.h"
#include "form/form.h"
#include "platform/locale_formats.h"
#include "support/data_folder.h"
#include "support/trace.h"
#include "temp_dir.h"
#include "trace_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace telvaro {
namespace {

using test::traceTexts;

Decode call(const std::string& callsign, const std::string& locator = "JO61") {
    return Decode{callsign, locator, "144118000", "JT65", "-21", "-23", "0.4", "CQ"};
}

class SpotRegisterTest : public testing::Test, public test::CoreRig {
protected:
    SpotRegisterTest() { form.CBTrace.setChecked(true); }

    SpotDecision hear(const Decode& d, const DateTime& at) {
        clock.set(at);
        return reg.registerSpot(d);
    }

    std::vector<std::string> reportedCalls() const {
        std::vector<std::string> calls;
        for (const Decode& d : reported) {
            calls.push_back(d.callsign);
        }
        return calls;
    }

    std::vector<Decode> reported;
    SpotRegister reg{[this](const Decode& d) {
                         reported.push_back(d);
                         trace.write("report " + d.callsign);
                     },
                     trace, clock, formats};
};

TEST_F(SpotRegisterTest, NewCallsignIsReportedAndStoredAtIndexZero) {
    EXPECT_EQ(reg.findCallsign("DL1ABC"), -1);
    EXPECT_EQ(hear(call("DL1ABC"), {2026, 3, 3, 10, 0, 59, 800}), SpotDecision::Reported);
    EXPECT_EQ(reg.findCallsign("DL1ABC"), 0);
    EXPECT_EQ(reportedCalls(), std::vector<std::string>{"DL1ABC"});
    EXPECT_EQ(reg.spotTimes()[0], (DateTime{2026, 3, 3, 10, 0, 59, 0}));
    EXPECT_EQ(traceTexts(folder.traceFile()),
              (std::vector<std::string>{
                  "report DL1ABC", "  >>> New Callsign DL1ABC to array. Ind=0, Loc=JO61 >>>"}));
}

TEST_F(SpotRegisterTest, LapseCountsMinuteBoundaries) {
    struct Case {
        DateTime first;
        DateTime again;
        bool reported;
        std::string lapse;
    };
    const Case cases[] = {
        {{2026, 3, 3, 10, 0, 59}, {2026, 3, 3, 10, 16, 0}, true, "16"},
        {{2026, 3, 3, 10, 0, 0}, {2026, 3, 3, 10, 15, 59}, false, "15"},
        {{2026, 3, 3, 10, 0, 30}, {2026, 3, 3, 10, 0, 31}, false, "0"},
        {{2026, 12, 31, 23, 50, 0}, {2027, 1, 1, 0, 6, 0}, true, "16"},
        {{2026, 3, 3, 10, 0, 0}, {2026, 3, 3, 9, 0, 0}, false, "-60"},
    };
    for (const Case& c : cases) {
        test::TempDir caseDir;
        Form caseForm;
        caseForm.CBTrace.setChecked(true);
        DataFolder caseFolder(caseDir.path().string());
        Trace caseTrace(caseForm.CBTrace, caseFolder, clock, formats);
        int reports = 0;
        SpotRegister r([&reports](const Decode&) { ++reports; }, caseTrace, clock, formats);
        clock.set(c.first);
        r.registerSpot(call("DL1ABC"));
        clock.set(c.again);
        const SpotDecision decision = r.registerSpot(call("DL1ABC"));
        EXPECT_EQ(reports, c.reported ? 2 : 1) << c.lapse;
        EXPECT_EQ(decision, c.reported ? SpotDecision::Reported : SpotDecision::Suppressed)
            << c.lapse;
        EXPECT_EQ(traceTexts(caseFolder.traceFile()).back(),
                  "  >>> Time lapse=" + c.lapse + " for Callsign=DL1ABC since " +
                      generalDateTime(c.first, formats) + ". Ind=0 >>>");
        EXPECT_EQ(r.spotTimes()[0], c.reported ? c.again : c.first) << c.lapse;
    }
}

TEST_F(SpotRegisterTest, SuppressedRepeatsDoNotMoveTheStoredTime) {
    hear(call("DL1ABC"), {2026, 3, 3, 10, 0, 0});
    for (int minute = 1; minute <= 15; ++minute) {
        hear(call("DL1ABC"), {2026, 3, 3, 10, minute, 0});
    }
    hear(call("DL1ABC", "JO62"), {2026, 3, 3, 10, 16, 0});
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[1].locator, "JO62"); // locators are not stored
    EXPECT_EQ(reg.spotTimes()[0], (DateTime{2026, 3, 3, 10, 16, 0}));
}

TEST_F(SpotRegisterTest, SameCallTwiceInOneTickIsReportedOnce) {
    hear(call("DL1ABC"), {2026, 3, 3, 10, 0, 0});
    EXPECT_EQ(hear(call("DL1ABC"), {2026, 3, 3, 10, 0, 0}), SpotDecision::Suppressed);
    EXPECT_EQ(reported.size(), 1u);
    EXPECT_EQ(traceTexts(folder.traceFile()).back(),
              "  >>> Time lapse=0 for Callsign=DL1ABC since 03/03/2026 10:00:00. Ind=0 >>>");
}

TEST_F(SpotRegisterTest, CallsignsDifferingInCaseAreTwoStations) {
    hear(call("DL1ABC"), {2026, 3, 3, 10, 0, 0});
    hear(call("DL1aBC"), {2026, 3, 3, 10, 0, 0});
    EXPECT_EQ(reportedCalls(), (std::vector<std::string>{"DL1ABC", "DL1aBC"}));
    EXPECT_EQ(reg.findCallsign("DL1aBC"), 1);
    EXPECT_EQ(reg.findCallsign("DL1ABC "), -1);
}

TEST_F(SpotRegisterTest, ClockSetBackSuppressesUntilItPassesTheStoredTime) {
    hear(call("DL1ABC"), {2026, 3, 3, 10, 0, 0});
    hear(call("DL1ABC"), {2026, 3, 3, 9, 10, 0});  // -50
    hear(call("DL1ABC"), {2026, 3, 3, 10, 15, 0}); // 15
    EXPECT_EQ(reported.size(), 1u);
    hear(call("DL1ABC"), {2026, 3, 3, 10, 16, 0});
    EXPECT_EQ(reported.size(), 2u);
}

TEST_F(SpotRegisterTest, FullRegisterStartsAfreshWithTheNextNewCallsign) {
    form.CBTrace.setChecked(false);
    for (std::size_t i = 0; i < SpotRegister::kCapacity; ++i) {
        reg.registerSpot(call("K" + std::to_string(i)));
    }
    EXPECT_EQ(reg.findCallsign("K32767"), 32767);
    form.CBTrace.setChecked(true);
    reg.registerSpot(call("NEW1"));
    EXPECT_EQ(reg.spotCalls(), std::vector<std::string>{"NEW1"});
    EXPECT_EQ(reg.findCallsign("NEW1"), 0);
    EXPECT_EQ(reg.findCallsign("K0"), -1);
    EXPECT_EQ(traceTexts(folder.traceFile()).back(),
              "  >>> New Callsign NEW1 to array. Ind=0, Loc=JO61 >>>");
    reg.registerSpot(call("K5")); // forgotten, so new again
    EXPECT_EQ(reg.findCallsign("K5"), 1);
    EXPECT_EQ(reported.size(), SpotRegister::kCapacity + 2);
}

} // namespace
} // namespace telvaro

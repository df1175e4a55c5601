// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/telvaro.h"

#include "telvaro_harness.h"
#include "trace_lines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace telvaro {
namespace {

class SettingsReactionsTest : public testing::Test {
protected:
    test::TelvaroHarness h;
};

TEST_F(SettingsReactionsTest, LeavingTheCallsignBoxStoresItUpperCased) {
    h.start();
    TextBox& box = h.form().TBCallsign;
    box.userEdit("dl1abc/p");
    EXPECT_EQ(h.stored(Setting::StationId), ""); // typing alone stores nothing
    box.userLeave();
    EXPECT_EQ(box.text(), "DL1ABC/P");
    EXPECT_EQ(h.stored(Setting::StationId), "DL1ABC/P");
    box.userEdit("");
    box.userLeave();
    EXPECT_EQ(h.stored(Setting::StationId), "");
}

TEST_F(SettingsReactionsTest, OnlyAFullLocatorIsStored) {
    h.start();
    TextBox& box = h.form().TBLocator;
    box.userEdit("jo31ab");
    box.userLeave();
    EXPECT_EQ(box.text(), "JO31AB");
    EXPECT_EQ(h.stored(Setting::Locator), "JO31AB");
    box.userEdit("jo31");
    box.userLeave();
    EXPECT_EQ(box.text(), "JO31");
    EXPECT_EQ(h.stored(Setting::Locator), "JO31AB");
    EXPECT_TRUE(h.dialogs.messages.empty());
}

TEST_F(SettingsReactionsTest, TickingTraceStartsAFreshFileWithTheCaption) {
    h.start();
    test::writeFile(h.traceFile(), "old trace\r\n");
    h.form().CBTrace.userClick();
    EXPECT_EQ(h.stored(Setting::Trace), "1");
    EXPECT_EQ(test::traceTexts(h.traceFile()), std::vector<std::string>{"Telvaro - V 1.3.0"});
    h.form().CBTrace.userClick();
    EXPECT_EQ(h.stored(Setting::Trace), "0");
    EXPECT_TRUE(std::filesystem::exists(h.traceFile())); // kept when unticked
    h.form().CBTrace.userClick();
    EXPECT_EQ(test::traceTexts(h.traceFile()).size(), 1u);
}

TEST_F(SettingsReactionsTest, LoadingTheTraceSettingNeitherDeletesNorRewrites) {
    h.writeConfig("[OPTIONS]\nTrace=1x\n");
    test::writeFile(h.traceFile(), "kept\r\n");
    h.start();
    EXPECT_TRUE(h.form().CBTrace.checked());
    EXPECT_EQ(h.stored(Setting::Trace), "1x");
    EXPECT_EQ(test::readFile(h.traceFile()).substr(0, 6), "kept\r\n");
}

TEST_F(SettingsReactionsTest, ChosenPathIsStoredInThePlatformsLetterCase) {
    struct Case {
        PathLetterCase policy;
        std::string shown;
    };
    for (const Case& c : {Case{PathLetterCase::AsChosen, "/home/op/MAP65/map65_rx.log"},
                          Case{PathLetterCase::Upper, "/HOME/OP/MAP65/MAP65_RX.LOG"}}) {
        test::TelvaroHarness fresh;
        fresh.start(c.policy);
        fresh.dialogs.chosenFile = "/home/op/MAP65/map65_rx.log";
        fresh.form().CBFicWsjtX.userClick();
        EXPECT_EQ(fresh.form().TBRxLog.text(), c.shown);
        EXPECT_EQ(fresh.stored(Setting::RxLog), c.shown);
    }
}

TEST_F(SettingsReactionsTest, UnwritableSettingsAreIgnored) {
    h.start();
    std::filesystem::remove(h.configFile());
    // A folder in the file's place refuses writes for every user, root included.
    std::filesystem::create_directory(h.configFile());
    h.form().TBCallsign.userEdit("dl1abc");
    h.form().TBCallsign.userLeave();
    h.form().CBAutoMon.userClick();
    EXPECT_EQ(h.form().TBCallsign.text(), "DL1ABC");
    EXPECT_TRUE(h.form().CBAutoMon.checked());
    EXPECT_TRUE(std::filesystem::is_directory(h.configFile()));
}

} // namespace
} // namespace telvaro

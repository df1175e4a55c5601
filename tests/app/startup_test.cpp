// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/telvaro.h"

#include "telvaro_harness.h"
#include "trace_lines.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace telvaro {
namespace {

using test::readFile;
using test::traceTexts;

// In the system's own line ending.
#ifdef _WIN32
const std::string kCreated =
    "[OPTIONS]\r\nMonitorOnStarup=0\r\nTrace=0\r\nMyStationId=\r\nMyLocator=\r\nRxLog=\r\n";
#else
const std::string kCreated =
    "[OPTIONS]\nMonitorOnStarup=0\nTrace=0\nMyStationId=\nMyLocator=\nRxLog=\n";
#endif

/**
 * The data folder's writes as Windows replaces a file: from the moment a
 * write is handed over until it has run, config.ini cannot be opened (here:
 * it is moved aside), as a reader on the window's thread finds it meanwhile.
 */
class ReplacingWrites : public Background {
public:
    explicit ReplacingWrites(std::filesystem::path config) : m_config(std::move(config)) {}
    void run(std::function<void()> work, std::function<void()> done) override {
        if (m_pending.empty() && std::filesystem::exists(m_config)) {
            std::filesystem::rename(m_config, aside());
        }
        m_pending.emplace_back(std::move(work), std::move(done));
    }
    void finish() {
        if (std::filesystem::exists(aside())) {
            std::filesystem::rename(aside(), m_config);
        }
        while (!m_pending.empty()) {
            auto [work, done] = std::move(m_pending.front());
            m_pending.pop_front();
            work();
            done();
        }
    }

private:
    std::filesystem::path aside() const { return m_config.string() + ".aside"; }

    std::filesystem::path m_config;
    std::deque<std::pair<std::function<void()>, std::function<void()>>> m_pending;
};

TEST(StartUp, EverySettingIsReadBeforeTheFilledPathBoxIsStored) {
    test::TelvaroHarness h;
    ReplacingWrites writes(h.configFile());
    h.dataFolderWrites = &writes;
    h.writeConfig("[OPTIONS]\nMonitorOnStarup=1\nTrace=1\nMyStationId=DL1XYZ\nMyLocator=JO62QM\n"
                  "RxLog=" +
                  h.logFile() +
                  "\nMoonHorizon=4.5\nShareDecodes=1\nShareServer=127.0.0.1\nSharePort=2237\n");
    h.start();
    // The path box stored what it shows: a write of config.ini is under way.
    ASSERT_FALSE(std::filesystem::exists(h.configFile()));
    EXPECT_TRUE(h.form().CBAutoMon.checked());
    EXPECT_EQ(h.form().CStart.caption(), "&Stop monitoring");
    EXPECT_EQ(h.app().moon().ownHorizon(), 4.5);
    EXPECT_TRUE(h.channel.opened);
    writes.finish();
    EXPECT_EQ(h.stored(Setting::RxLog), h.logFile());
    EXPECT_EQ(h.stored(Setting::ShareDecodes), "1");

    // A horizon set goes the same one way: written beside a write under way,
    // one of the two would be lost.
    h.form().TBCallsign.setText("DL2XYZ");
    h.form().TBCallsign.userLeave();
    h.app().setMoonHorizon(6);
    writes.finish();
    EXPECT_EQ(h.stored(Setting::StationId), "DL2XYZ");
    EXPECT_EQ(h.stored(Setting::MoonHorizon), "6.0");
}

TEST(StartUp, FirstRunCreatesTheSettingsAndStaysStopped) {
    test::TelvaroHarness h;
    Telvaro& app = h.start();
    EXPECT_EQ(readFile(h.configFile()), kCreated); // the empty path raised no change
    EXPECT_EQ(h.form().Caption.text(), "Telvaro - V 1.3.0");
    EXPECT_EQ(h.form().TBCallsign.text(), "");
    EXPECT_EQ(h.form().TBLocator.text(), "");
    EXPECT_EQ(h.form().TBRxLog.text(), "");
    EXPECT_FALSE(h.form().CBTrace.checked());
    EXPECT_FALSE(h.form().CBAutoMon.checked());
    EXPECT_EQ(h.form().CStart.caption(), "&Start monitoring");
    EXPECT_FALSE(h.form().Timer1.enabled());
    EXPECT_FALSE(std::filesystem::exists(h.traceFile()));
    EXPECT_TRUE(h.dialogs.messages.empty());
    // Start-up is over: a change the operator makes is saved.
    app.form().CBAutoMon.userClick();
    EXPECT_EQ(h.stored(Setting::MonitorOnStartup), "1");
}

TEST(StartUp, MissingKeysShowTheirDefaults) {
    test::TelvaroHarness h;
    h.writeConfig("[OPTIONS]\r\nTrace=0\r\n");
    h.start();
    EXPECT_EQ(h.form().TBCallsign.text(), "?");
    EXPECT_EQ(h.form().TBLocator.text(), "?");
    EXPECT_EQ(h.form().TBRxLog.text(), "/opt/MAP65/map65_rx.log");
    // Only the path box reacts to being filled: it stores what it shows.
    EXPECT_EQ(readFile(h.configFile()),
              "[OPTIONS]\r\nTrace=0\r\nRxLog=/opt/MAP65/map65_rx.log\r\n");
}

TEST(StartUp, PathIsUpperCasedWhereFileNamesIgnoreCase) {
    test::TelvaroHarness h;
    h.writeConfig("[OPTIONS]\nRxLog= c:\\wsjt\\map65\\map65_rx.log \n");
    h.start(PathLetterCase::Upper);
    EXPECT_EQ(h.form().TBRxLog.text(), "C:\\WSJT\\MAP65\\MAP65_RX.LOG");
    EXPECT_EQ(readFile(h.configFile()), "[OPTIONS]\nRxLog=C:\\WSJT\\MAP65\\MAP65_RX.LOG\n");
}

TEST(StartUp, StoredValuesAreTrimmedAndCutToTheBoxes) {
    test::TelvaroHarness h;
    h.writeConfig("[OPTIONS]\nMyStationId=\"  DL1ABCDEFG \"\nMyLocator=JO62QMAA\n");
    h.start();
    EXPECT_EQ(h.form().TBCallsign.text(), "DL1ABCDE");
    EXPECT_EQ(h.form().TBLocator.text(), "JO62QM");
}

TEST(StartUp, OnlyAFirstCharacterOneStartsMonitoring) {
    struct Case {
        std::string value;
        bool starts;
    };
    for (const Case& c :
         {Case{"1", true}, Case{"10", true}, Case{"yes", false}, Case{"true", false},
          Case{"0", false}, Case{"", false}, Case{" 1", true}}) {
        test::TelvaroHarness h;
        h.writeConfig("[OPTIONS]\nMonitorOnStarup=" + c.value +
                      "\nMyStationId=DL1XYZ\nMyLocator=JO62QM\nRxLog=" + h.logFile() + "\n");
        const std::string before = readFile(h.configFile());
        h.start();
        EXPECT_EQ(h.form().Timer1.enabled(), c.starts) << c.value;
        EXPECT_EQ(h.form().CBAutoMon.checked(), c.starts) << c.value;
        EXPECT_EQ(readFile(h.configFile()), before) << "nothing is written back: " << c.value;
    }
}

TEST(StartUp, AutomaticStartTracesInOrderAndLocksTheIdentity) {
    test::TelvaroHarness h;
    h.writeAutoStartConfig();
    test::writeFile(h.traceFile(), "earlier run\r\n");
    h.start();
    EXPECT_EQ(h.form().CStart.caption(), "&Stop monitoring");
    EXPECT_FALSE(h.form().TBCallsign.enabled());
    EXPECT_FALSE(h.form().TBLocator.enabled());
    EXPECT_TRUE(h.form().Timer1.enabled());
    EXPECT_EQ(h.form().TBSpots.text(),
              std::string("\r\n") +
                  "Please notice that Telvaro only sends spots for CQ and QRZ messages.");
    const std::vector<std::string> expected{
        "Start monitoring. Callsign=DL1XYZ Locator=JO62QM RxLog=" + h.logFile(),
        "Monitoring started", "Telvaro - V 1.3.0"};
    const auto lines = traceTexts(h.traceFile());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(test::readFile(h.traceFile()).substr(0, 13), "earlier run\r\n");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), expected);
}

TEST(StartUp, AutomaticStartWithABadCallsignShowsTheMessageAndStaysStopped) {
    for (const char* callsignLine : {"MyStationId=\n", ""}) {
        test::TelvaroHarness h;
        h.writeConfig(std::string("[OPTIONS]\nMonitorOnStarup=1\nTrace=1\n") + callsignLine +
                      "MyLocator=JO62QM\nRxLog=" + h.logFile() + "\n");
        h.start();
        EXPECT_EQ(h.dialogs.messages, std::vector<std::string>{"You must enter a valid callsign"});
        EXPECT_EQ(h.form().CStart.caption(), "&Start monitoring");
        EXPECT_FALSE(h.form().Timer1.enabled());
        EXPECT_TRUE(h.form().CBAutoMon.checked());
        EXPECT_EQ(traceTexts(h.traceFile()), std::vector<std::string>{"Telvaro - V 1.3.0"});
    }
}

} // namespace
} // namespace telvaro

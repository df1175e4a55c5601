// SPDX-License-Identifier: GPL-3.0-or-later
// The built program as a user runs it: settings that ask for an automatic
// start, MAP65 writing its receive log, spot reports arriving over real UDP,
// and the program ending cleanly when the system asks it to.
//
// The test and the program share a network of their own, so the spot service's
// port is free there whatever holds it on this machine (a `nc -ul 7350`
// watching the real program), and no report of the test reaches such a watcher.

#include "map65_lines.h"
#include "platform/system_clock.h"
#include "ports/datagram_sender.h"
#include "private_network.h"
#include "program_home.h"
#include "program_process.h"
#include "temp_dir.h"
#include "udp_receiver.h"

#include <QProcess>

#include <sys/resource.h>

#include <csignal>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace telvaro {
namespace {

using namespace std::chrono_literals;
using test::Map65Decode;

std::string logLines(const std::vector<Map65Decode>& decodes) {
    std::string text;
    for (const Map65Decode& decode : decodes) {
        text += test::map65Line30(decode) + "\n";
    }
    return text;
}

bool contains(const std::string& file, const std::string& text) {
    return std::filesystem::exists(file) && test::readFile(file).find(text) != std::string::npos;
}

TEST(ProgramTest, StartsFromItsSettingsReportsNewCallsOverUdpAndEndsCleanly) {
    try {
        test::enterPrivateNetwork();
    } catch (const std::system_error& error) {
        GTEST_SKIP() << "cannot make a network namespace for the program: " << error.what();
    }
    const test::ProgramHome run;
    const test::TempDir& home = run.home;
    const std::string& configHome = run.configHome;
    const std::string& log = run.log;
    const std::string& trace = run.trace;
    // Decodes from before the start are never reported, calls or not.
    test::writeFile(log, logLines({{144.105, 12, 0.3, 90, -25, 712, "K1JT W3SZ FN20"},
                                   {144.110, -5, 0.1, 45, -22, 712, "CQ OH2XX KP20"}}));
    test::UdpReceiver spotService(kSpotServicePort);

    QProcess program;
    test::prepareProgram(program, home, configHome);
    program.start(TELVARO_PROGRAM, {});
    ASSERT_TRUE(program.waitForStarted(10000));

    for (int i = 0; i < 100 && !contains(trace, "Monitoring started"); ++i) {
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(contains(trace, "Monitoring started"));
    // The first look, 15 s after the start, only finds the place in the log.
    std::this_thread::sleep_for(20s);
    // Written now by MAP65's clock, UTC, as only fresh decodes are reported.
    const CalendarFields utc = calendarFields(SystemClock().utcNow());
    const int now = utc.hour * 100 + utc.minute;
    const std::vector<Map65Decode> appended{
        {144.118, -23, 0.4, 45, -21, now, "CQ DL1ABC JO61"},
        {144.121, 8, -0.2, 135, -18, now, "QRZ W5UN EM13"},
        {144.135, -41, 0.6, 0, -24, now, "OK1KIR DL1ABC JO61"},
    };
    test::appendFile(log, logLines(appended));

    // The next look comes within 15 s; the reports leave 1 to 50 s after it.
    std::vector<std::string> reports;
    for (int i = 0; i < 2; ++i) {
        if (auto report = spotService.receive(75000)) {
            reports.push_back(*report);
        }
    }
    const std::vector<std::string> expected{
        "MAP65|DL1XYZ|JO62QM|144121000|W5UN|EM13|JT65|-18|8|-0.2|QRZ|1.3.0",
        "MAP65|DL1XYZ|JO62QM|144118000|DL1ABC|JO61|JT65|-21|-23|0.4|CQ|1.3.0",
    };
    EXPECT_EQ(reports, expected);
    EXPECT_TRUE(spotService.drain(500).empty());
    for (const Map65Decode& decode : appended) {
        EXPECT_TRUE(contains(trace, "Going to process: *" + test::map65Line30(decode) + "*"))
            << decode.message;
    }

    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

TEST(ProgramTest, LimitOnFileSizeFailsTheTraceWritesInsteadOfEndingTheProgram) {
    test::TempDir home;
    const std::string configHome = home.file("config");
    const std::string trace = configHome + "/Telvaro/Trace.txt";
    std::filesystem::create_directories(configHome + "/Telvaro");
    test::writeFile(configHome + "/Telvaro/config.ini",
                    "[OPTIONS]\nTrace=1\nMyStationId=DL1XYZ\nMyLocator=JO62QM\n");

    QProcess program;
    test::prepareProgram(program, home, configHome);
    // As `ulimit -f` leaves it: no file may grow past 16 bytes, and the
    // signal for one that would is at its default, which ends a process.
    program.setChildProcessModifier([] {
        const rlimit limit{16, 16};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_DFL);
    });
    program.start(TELVARO_PROGRAM, {});
    ASSERT_TRUE(program.waitForStarted(10000));
    // The caption line of the start-up is longer than the limit.
    for (int i = 0; i < 100 && !std::filesystem::exists(trace); ++i) {
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(std::filesystem::exists(trace));
    EXPECT_FALSE(program.waitForFinished(1000));
    EXPECT_EQ(program.state(), QProcess::Running);
    EXPECT_EQ(test::readFile(trace).size(), 16u);

    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

} // namespace
} // namespace telvaro

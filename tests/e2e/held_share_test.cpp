// SPDX-License-Identifier: GPL-3.0-or-later
// The built program watching a receive log on a share whose server goes away:
// a FUSE file system made by the test, whose calls on the log stop returning
// on command. The window goes on (it says the log is not answering and ends
// at once when asked), the waiting reports leave, and the state is kept.

#include "map65_lines.h"
#include "platform/system_clock.h"
#include "ports/datagram_sender.h"
#include "private_network.h"
#include "program_home.h"
#include "program_process.h"
#include "temp_dir.h"
#include "udp_receiver.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace telvaro {
namespace {

using namespace std::chrono_literals;
using test::Map65Decode;

std::size_t occurrences(const std::string& file, const std::string& text) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        return 0;
    }
    const std::string content = test::readFile(file);
    std::size_t count = 0;
    for (auto at = content.find(text); at != std::string::npos; at = content.find(text, at + 1)) {
        ++count;
    }
    return count;
}

/** Waits until the file holds the text times times; false after timeout. */
bool waitFor(const std::string& file, const std::string& text, std::size_t times,
             std::chrono::seconds timeout) {
    for (auto end = std::chrono::steady_clock::now() + timeout;
         std::chrono::steady_clock::now() < end;) {
        if (occurrences(file, text) >= times) {
            return true;
        }
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

bool waitFor(const std::string& file, const std::string& text, std::chrono::seconds timeout) {
    return waitFor(file, text, 1, timeout);
}

bool contains(const std::string& file, const std::string& text) {
    return occurrences(file, text) > 0;
}

/**
 * The share: mounted on construction, lifted and unmounted however the test
 * ends. It serves a file as map65_rx.log, or a folder's files; probe names
 * one that is there once it is mounted.
 */
class HeldShare {
public:
    HeldShare(const std::string& served, const std::string& mountPoint,
              std::string probe = "map65_rx.log")
        : m_hold(served + ".hold"), m_mountPoint(mountPoint), m_probe(std::move(probe)) {
        std::filesystem::create_directories(mountPoint);
        m_server.setProcessChannelMode(QProcess::ForwardedChannels);
        m_server.start(TELVARO_HELD_SHARE,
                       {QString::fromStdString(served), QString::fromStdString(mountPoint)});
        for (int i = 0; i < 50 && !mounted(); ++i) {
            std::this_thread::sleep_for(100ms);
        }
    }
    ~HeldShare() {
        release();
        QProcess::execute("fusermount3", {"-u", QString::fromStdString(m_mountPoint)});
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
    }

    bool mounted() const {
        std::error_code ec;
        return std::filesystem::exists(m_mountPoint + "/" + m_probe, ec);
    }
    std::string log() const { return m_mountPoint + "/map65_rx.log"; }
    void hold() { test::writeFile(m_hold, ""); }
    void release() {
        std::error_code ec;
        std::filesystem::remove(m_hold, ec);
    }

private:
    std::string m_hold;
    std::string m_mountPoint;
    std::string m_probe;
    QProcess m_server;
};

TEST(HeldShareTest, ReportsLeaveAndTheProgramEndsAtOnceWhileTheLogDoesNotAnswer) {
    if (std::string(TELVARO_HELD_SHARE).empty()) {
        GTEST_SKIP() << "built without libfuse3";
    }
    try {
        test::enterPrivateNetwork();
    } catch (const std::system_error& error) {
        GTEST_SKIP() << "cannot make a network namespace for the program: " << error.what();
    }
    const test::ProgramHome run;
    const test::TempDir& home = run.home;
    const std::string served = home.file("served.log");
    test::writeFile(served,
                    test::map65Line30({144.105, 12, 0.3, 90, -25, 712, "CQ OH2XX KP20"}) + "\n");
    HeldShare share(served, home.file("share"));
    if (!share.mounted()) {
        GTEST_SKIP() << "this machine does not let the test mount a FUSE file system";
    }

    run.writeConfig(share.log());
    const std::string& dataFolder = run.dataFolder;
    const std::string& trace = run.trace;
    test::UdpReceiver spotService(kSpotServicePort);

    QProcess program;
    test::prepareProgram(program, home, home.file("config"));
    program.start(TELVARO_PROGRAM, {});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(waitFor(trace, "Monitoring started", 10s));
    // The first look, 15 s after the start, only finds the place in the log.
    std::this_thread::sleep_for(20s);

    const CalendarFields utc = calendarFields(SystemClock().utcNow());
    const int now = utc.hour * 100 + utc.minute;
    const Map65Decode calls[] = {{144.118, -23, 0.4, 45, -21, now, "CQ DL1ABC JO61"},
                                 {144.121, 8, -0.2, 135, -18, now, "QRZ W5UN EM13"}};
    test::appendFile(served,
                     test::map65Line30(calls[0]) + "\n" + test::map65Line30(calls[1]) + "\n");
    ASSERT_TRUE(waitFor(trace, "Going to process: *" + test::map65Line30(calls[0]) + "*", 20s));
    // The reports wait 1 to 50 s; the server goes away before the next look.
    share.hold();
    ASSERT_TRUE(waitFor(trace, "Timer1: MAP65 log not answering - " + share.log(), 35s));

    std::vector<std::string> reports;
    for (int i = 0; i < 2; ++i) {
        if (auto report = spotService.receive(60000)) {
            reports.push_back(*report);
        }
    }
    EXPECT_EQ(reports, (std::vector<std::string>{
                           "MAP65|DL1XYZ|JO62QM|144121000|W5UN|EM13|JT65|-18|8|-0.2|QRZ|1.3.0",
                           "MAP65|DL1XYZ|JO62QM|144118000|DL1ABC|JO61|JT65|-21|-23|0.4|CQ|1.3.0"}));

    // Closing leaves the look behind; what the program knows is kept.
    const auto asked = std::chrono::steady_clock::now();
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 5s);
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(contains(dataFolder + "/state.txt", "\nstation DL1ABC "));
    EXPECT_TRUE(contains(dataFolder + "/state.txt", "\nstation W5UN "));

    // Started again while the share still does not answer: whether the saved
    // state's log is there is asked away from the window, and without an
    // answer in time the state is kept and the start goes on.
    program.start(TELVARO_PROGRAM, {});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(waitFor(trace, "Monitoring started", 2, 10s));
    EXPECT_FALSE(contains(trace, "Saved state set aside")) << test::readFile(trace);
    const auto askedAgain = std::chrono::steady_clock::now();
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_LT(std::chrono::steady_clock::now() - askedAgain, 5s);
    EXPECT_EQ(program.exitCode(), 0);
}

TEST(HeldShareTest, ReportsLeaveAndTheWritesFollowInOrderWhileTheDataFolderDoesNotAnswer) {
    if (std::string(TELVARO_HELD_SHARE).empty()) {
        GTEST_SKIP() << "built without libfuse3";
    }
    try {
        test::enterPrivateNetwork();
    } catch (const std::system_error& error) {
        GTEST_SKIP() << "cannot make a network namespace for the program: " << error.what();
    }
    test::TempDir home;
    const std::string log = home.file("map65_rx.log");
    test::writeFile(log,
                    test::map65Line30({144.105, 12, 0.3, 90, -25, 712, "CQ OH2XX KP20"}) + "\n");
    // The data folder on the share; the test reads its files behind the share.
    const std::string served = home.file("served");
    std::filesystem::create_directories(served);
    test::writeFile(served + "/config.ini", "[OPTIONS]\nMonitorOnStarup=1\nTrace=1\n"
                                            "MyStationId=DL1XYZ\nMyLocator=JO62QM\nRxLog=" +
                                                log + "\n");
    const std::string dataFolder = home.file("config") + "/Telvaro";
    HeldShare share(served, dataFolder, "config.ini");
    if (!share.mounted()) {
        GTEST_SKIP() << "this machine does not let the test mount a FUSE file system";
    }
    const std::string trace = served + "/Trace.txt";
    const std::string state = served + "/state.txt";
    test::UdpReceiver spotService(kSpotServicePort);

    QProcess program;
    test::prepareProgram(program, home, home.file("config"));
    program.start(TELVARO_PROGRAM, {});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(waitFor(trace, "Monitoring started", 10s));
    // The first look, 15 s after the start, finds the place in the log and keeps it.
    ASSERT_TRUE(waitFor(state, "\nplace ", 25s));
    const std::string stateBefore = test::readFile(state);

    share.hold();
    const CalendarFields utc = calendarFields(SystemClock().utcNow());
    const int now = utc.hour * 100 + utc.minute;
    const Map65Decode calls[] = {{144.118, -23, 0.4, 45, -21, now, "CQ DL1ABC JO61"},
                                 {144.121, 8, -0.2, 135, -18, now, "QRZ W5UN EM13"}};
    test::appendFile(log, test::map65Line30(calls[0]) + "\n" + test::map65Line30(calls[1]) + "\n");
    // The next look takes them up and the reports leave, while the trace and
    // the state wait for the share.
    std::vector<std::string> reports;
    for (int i = 0; i < 2; ++i) {
        if (auto report = spotService.receive(80000)) {
            reports.push_back(*report);
        }
    }
    EXPECT_EQ(reports, (std::vector<std::string>{
                           "MAP65|DL1XYZ|JO62QM|144121000|W5UN|EM13|JT65|-18|8|-0.2|QRZ|1.3.0",
                           "MAP65|DL1XYZ|JO62QM|144118000|DL1ABC|JO61|JT65|-21|-23|0.4|CQ|1.3.0"}));
    EXPECT_FALSE(contains(trace, "CQ DL1ABC JO61"));
    EXPECT_EQ(test::readFile(state), stateBefore);
    // Long enough for the next look to find the writes held up for 5 s.
    std::this_thread::sleep_for(20s);

    // The share answers: what waited is written, in its order.
    share.release();
    ASSERT_TRUE(waitFor(trace, "Data folder answering again - " + dataFolder, 30s))
        << test::readFile(trace);
    const std::string written = test::readFile(trace);
    const auto at = [&written](const std::string& text) { return written.find(text); };
    EXPECT_LT(at("Going to process: *" + test::map65Line30(calls[0]) + "*"), at("TXID=DL1ABC"));
    EXPECT_LT(at("TXID=DL1ABC"), at("Data folder not answering - " + dataFolder));
    EXPECT_LT(at("Data folder not answering - " + dataFolder),
              at("Data folder answering again - " + dataFolder));
    ASSERT_TRUE(waitFor(state, "\nstation DL1ABC ", 10s));
    EXPECT_TRUE(contains(state, "\nstation W5UN "));

    // It stops answering again: closing ends at once all the same.
    share.hold();
    std::this_thread::sleep_for(7s);
    const auto asked = std::chrono::steady_clock::now();
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 5s);
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

} // namespace
} // namespace telvaro

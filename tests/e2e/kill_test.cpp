// SPDX-License-Identifier: GPL-3.0-or-later
// The built program killed with SIGKILL at random moments while MAP65 writes
// calls, and started again each time: the reports that reach the spot service
// are checked against a model of its own, which knows only what was written
// to the log and when the program was killed. No call is lost, and a station
// is reported twice only when its first report left just before a kill (the
// batch that was going out then).

#include "map65_lines.h"
#include "ports/datagram_sender.h"
#include "private_network.h"
#include "program_home.h"
#include "program_process.h"
#include "spot_service.h"
#include "temp_dir.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace telvaro {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::calledStation;
using test::SpotService;

int utcHhmmNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    return utc.tm_hour * 100 + utc.tm_min;
}

TEST(KillTest, KilledAtRandomMomentsItLosesNoCallAndRepeatsOnlyTheBatchInFlight) {
    try {
        test::enterPrivateNetwork();
    } catch (const std::system_error& error) {
        GTEST_SKIP() << "cannot make a network namespace for the program: " << error.what();
    }
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);

    const test::ProgramHome run;
    const test::TempDir& home = run.home;
    const std::string& configHome = run.configHome;
    const std::string& log = run.log;
    const std::string& state = run.state;
    test::writeFile(log, test::map65LogLine("CQ OLD1 JO61", utcHhmmNow()));
    SpotService service;

    QProcess program;
    test::prepareProgram(program, home, configHome);
    auto start = [&] {
        program.start(TELVARO_PROGRAM, {});
        ASSERT_TRUE(program.waitForStarted(10000));
    };

    // The first look of the first run only notes where the log ends; its
    // place in the state file says it has been.
    start();
    for (int i = 0; i < 300 && !std::filesystem::exists(state); ++i) {
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(std::filesystem::exists(state));

    // MAP65: a call about every 0.7 s, each third one from a station already
    // heard (all within the test's few minutes, so it is a repeat).
    std::vector<std::string> called;
    std::atomic<bool> writing{true};
    std::mutex calledMutex;
    std::thread map65([&] {
        for (int n = 0; writing; ++n) {
            std::string callsign;
            {
                const std::lock_guard lock(calledMutex);
                if (n % 3 == 2) {
                    callsign = called[static_cast<std::size_t>(n) % called.size()];
                } else {
                    callsign = "DL" + std::to_string(1 + n % 9) +
                               static_cast<char>('A' + n / 9 % 26) +
                               static_cast<char>('A' + n / 234 % 26) + "Q";
                    called.push_back(callsign);
                }
            }
            test::appendFile(log, test::map65LogLine("CQ " + callsign + " JO61", utcHhmmNow()));
            std::this_thread::sleep_for(700ms);
        }
    });

    std::vector<Clock::time_point> kills;
    for (int run = 0; run < 3; ++run) {
        // A moment anywhere in a look's cycle and a batch's delay.
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution<int>(2000, 25000)(random)));
        program.kill(); // SIGKILL
        ASSERT_TRUE(program.waitForFinished(10000));
        kills.push_back(Clock::now());
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
        start();
    }
    std::this_thread::sleep_for(5s);
    writing = false;
    map65.join();

    // The last run takes up the last calls within 15 s and sends them
    // within 50 s more.
    const std::set<std::string> expected(called.begin(), called.end());
    auto reported = [&] {
        std::set<std::string> stations;
        for (const SpotService::Arrival& arrival : service.arrivals()) {
            stations.insert(calledStation(arrival.report));
        }
        return stations;
    };
    for (int i = 0; i < 80 && reported() != expected; ++i) {
        std::this_thread::sleep_for(1s);
    }
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000));

    EXPECT_EQ(reported(), expected);
    std::map<std::string, std::vector<Clock::time_point>> arrivals;
    for (const SpotService::Arrival& arrival : service.arrivals()) {
        arrivals[calledStation(arrival.report)].push_back(arrival.at);
    }
    for (const auto& [station, times] : arrivals) {
        // Every report but the last must have left just before a kill, in
        // the tick whose state the kill kept from the disk.
        for (std::size_t i = 0; i + 1 < times.size(); ++i) {
            bool inFlight = false;
            for (const Clock::time_point kill : kills) {
                inFlight = inFlight || (times[i] <= kill && kill - times[i] < 2s);
            }
            EXPECT_TRUE(inFlight) << station << " reported " << times.size() << " times";
        }
    }
}

/** The reports a state file lists as waiting. */
std::set<std::string> waitingIn(const std::string& state) {
    std::set<std::string> reports;
    std::error_code ec;
    if (!std::filesystem::exists(state, ec)) {
        return reports;
    }
    const std::string text = test::readFile(state);
    // "report 2026-03-03T09:57:12.250Z MAP65|..."
    constexpr std::size_t kReportAt = 7 + 24 + 1;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line(text.data() + at, end - at);
        if (line.starts_with("report ") && line.size() > kReportAt) {
            reports.emplace(line.substr(kReportAt));
        }
        at = end + 1;
    }
    return reports;
}

TEST(KillTest, KilledRightAfterAPartOfALargeBatchLeftItSendsNoneOfThatPartAgain) {
    try {
        test::enterPrivateNetwork();
    } catch (const std::system_error& error) {
        GTEST_SKIP() << "cannot make a network namespace for the program: " << error.what();
    }
    const test::ProgramHome run;
    const test::TempDir& home = run.home;
    const std::string& configHome = run.configHome;
    const std::string& log = run.log;
    const std::string& state = run.state;
    test::writeFile(log, test::map65LogLine("CQ OLD1 JO61", utcHhmmNow()));
    SpotService service;
    QProcess program;
    test::prepareProgram(program, home, configHome);
    program.start(TELVARO_PROGRAM, {});
    ASSERT_TRUE(program.waitForStarted(10000));
    for (int i = 0; i < 300 && !std::filesystem::exists(state); ++i) {
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(std::filesystem::exists(state)) << "no first look";

    // 600 calls in one look: the sender takes them in parts of its 128 sockets.
    std::set<std::string> called;
    std::string lines;
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    for (int n = 0; n < 600; ++n) {
        const std::string callsign = "DL" + std::to_string(n % 10) +
                                     static_cast<char>('A' + n / 10 % 26) +
                                     static_cast<char>('A' + n / 260) + "K";
        called.insert(callsign);
        test::Map65Decode decode;
        decode.message = "CQ " + callsign + " JO61";
        decode.utc = utc.tm_hour * 100 + utc.tm_min;
        decode.second = utc.tm_sec;
        lines += test::map65Line26(decode) + "\r\n";
    }
    ASSERT_EQ(called.size(), 600u);
    test::appendFile(log, lines);

    // The second part has arrived: as soon as the state file keeps it, and
    // before the third part leaves, the program is killed.
    constexpr std::size_t kTwoParts = 256;
    for (int i = 0; i < 1200 && service.count() < kTwoParts; ++i) {
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_GE(service.count(), kTwoParts) << "the first two parts did not arrive";
    bool kept = false;
    for (int i = 0; i < 100 && !kept; ++i) {
        const std::set<std::string> waiting = waitingIn(state);
        kept = !waiting.empty();
        for (const SpotService::Arrival& arrival : service.arrivals()) {
            kept = kept && !waiting.contains(arrival.report);
        }
        if (!kept) {
            std::this_thread::sleep_for(10ms);
        }
    }
    program.kill(); // SIGKILL
    ASSERT_TRUE(program.waitForFinished(10000));
    ASSERT_TRUE(kept) << "the state file did not keep the parts sent before the next left";
    const std::size_t beforeTheKill = service.count();
    EXPECT_LT(beforeTheKill, called.size());

    program.start(TELVARO_PROGRAM, {});
    ASSERT_TRUE(program.waitForStarted(10000));
    for (int i = 0; i < 1200 && service.count() < called.size(); ++i) {
        std::this_thread::sleep_for(100ms);
    }
    std::this_thread::sleep_for(2s); // anything sent twice would come now
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000));

    std::map<std::string, int> arrivals;
    for (const SpotService::Arrival& arrival : service.arrivals()) {
        ++arrivals[calledStation(arrival.report)];
    }
    std::set<std::string> reported;
    for (const auto& [station, times] : arrivals) {
        reported.insert(station);
        EXPECT_EQ(times, 1) << station << " reported " << times << " times";
    }
    EXPECT_EQ(reported, called);
}

} // namespace
} // namespace telvaro

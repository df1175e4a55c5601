// SPDX-License-Identifier: GPL-3.0-or-later
// The built program under a small table of descriptors (ulimit -n 256, as on
// macOS, and the usual 1,024), given 5,000 calls in one look, a backlog,
// while the spot service's port is closed at first: every report arrives
// once, those refused are sent again, and the program lives on.

#include "map65_lines.h"
#include "private_network.h"
#include "program_home.h"
#include "program_process.h"
#include "spot_service.h"
#include "temp_dir.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <thread>

#include <sys/resource.h>

namespace telvaro {
namespace {

using namespace std::chrono_literals;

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

class ManyReportsTest : public testing::TestWithParam<rlim_t> {};

TEST_P(ManyReportsTest, FiveThousandCallsInOneLookAllArriveOnceTheRefusedOnesAgain) {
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
    const std::string& trace = run.trace;
    test::writeFile(log, test::map65LogLine("CQ OLD1 JO61"));

    QProcess program;
    test::prepareProgram(program, home, configHome);
    const rlim_t descriptors = GetParam();
    // In the program's own process, between fork and exec, as the shell's ulimit does.
    program.setChildProcessModifier([descriptors] {
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = descriptors;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    });
    program.start(TELVARO_PROGRAM, {});
    ASSERT_TRUE(program.waitForStarted(10000));
    for (int i = 0; i < 300 && !std::filesystem::exists(state); ++i) {
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(std::filesystem::exists(state)) << "no first look";

    // Heard this very second (MAP65 2.6 writes the seconds too), so that the
    // whole backlog is fresh while it leaves.
    std::set<std::string> called;
    std::string lines;
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    for (int n = 0; n < 5000; ++n) {
        const std::string callsign = std::string(1, static_cast<char>('K' + n / 2600)) +
                                     static_cast<char>('A' + n / 100 % 26) +
                                     std::to_string(n % 10) + static_cast<char>('A' + n / 10 % 10) +
                                     static_cast<char>('A' + n / 260 % 10) + "X";
        called.insert(callsign);
        test::Map65Decode decode;
        decode.message = "CQ " + callsign + " JO61";
        decode.utc = utc.tm_hour * 100 + utc.tm_min;
        decode.second = utc.tm_sec;
        lines += test::map65Line26(decode) + "\r\n";
    }
    ASSERT_EQ(called.size(), 5000u);
    test::appendFile(log, lines);

    // The service is not there yet: the first part is refused.
    const std::string refusal = "    ** SendSpotFromTimer Error 111 - Connection refused";
    for (int i = 0; i < 1200 && occurrences(trace, refusal) < 128; ++i) {
        std::this_thread::sleep_for(100ms);
    }
    const std::size_t refused = occurrences(trace, refusal);
    ASSERT_GE(refused, 128u) << "no part was refused";

    std::optional<test::SpotService> service(std::in_place);
    const auto arrivedStations = [&service] {
        std::map<std::string, int> stations;
        for (const test::SpotService::Arrival& arrival : service->arrivals()) {
            ++stations[test::calledStation(arrival.report)];
        }
        return stations;
    };
    for (int i = 0; i < 3000 && program.state() == QProcess::Running &&
                    arrivedStations().size() < called.size();
         ++i) {
        std::this_thread::sleep_for(100ms);
    }
    std::this_thread::sleep_for(2s); // anything sent twice would come now
    ASSERT_EQ(program.state(), QProcess::Running)
        << "the program ended, exit code " << program.exitCode();
    const std::map<std::string, int> stations = arrivedStations();
    std::set<std::string> reported;
    for (const auto& [station, times] : stations) {
        reported.insert(station);
        EXPECT_EQ(times, 1) << station << " reported " << times << " times";
    }
    EXPECT_EQ(reported.size(), called.size());
    EXPECT_EQ(reported, called);

    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(UnderADescriptorLimit, ManyReportsTest, testing::Values(256, 1024),
                         [](const testing::TestParamInfo<rlim_t>& limit) {
                             return "Of" + std::to_string(limit.param);
                         });

} // namespace
} // namespace telvaro

// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the state file after a busy look: 1000 stations in the register,
// 1000 stations heard with every detail the table shows, and 100 reports
// waiting. The text is built, written beside the file, put on the
// disk and moved over the old one. The goal leaves out the wait for the disk
// (fsync), which depends on the disk alone, so the steps are also timed
// without it.

#include "app/saved_state.h"
#include "platform/rewrite_file.h"
#include "times.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace telvaro::bench {
namespace {

SavedState busyState() {
    SavedState state;
    state.written = test::utc(2026, 3, 3, 10, 0, 0, 0);
    state.place =
        KeptPlace{"/home/operator/MAP65/map65_rx.log",
                  LogPlace("0957  144.118  -23  0.4   45 -21  713  CQ DL1ABC JO61            *   A",
                           64 * 1024 * 1024, 64),
                  "2049:131077"};
    for (int i = 0; i < 1000; ++i) {
        state.stations.push_back(
            {"DL" + std::to_string(i) + "ABC", test::utc(2026, 3, 3, 9, 45 + i % 15, i % 60, 0)});
    }
    for (int i = 0; i < 1000; ++i) {
        Stations::Station heard;
        heard.callsign = "DL" + std::to_string(i) + "ABC";
        heard.locator = "JO" + std::to_string(10 + i % 90);
        heard.frequencyHz = 144100000 + i * 1000;
        heard.modes = {"JT65", "Q65"};
        heard.lastSnr = -20 - i % 10;
        heard.bestSnr = -18;
        heard.decodes = static_cast<std::size_t>(1 + i % 40);
        heard.firstHeard = test::utc(2026, 3, 3, 9, i % 60, 0, 0);
        heard.lastHeard = test::utc(2026, 3, 3, 9, 45 + i % 15, i % 60, 0);
        heard.report = Stations::ReportState::Sent;
        heard.sentAt = test::utc(2026, 3, 3, 9, 45 + i % 15, i % 60, 500);
        heard.reportsSent = static_cast<std::size_t>(1 + i % 3);
        state.heard.push_back(std::move(heard));
    }
    for (int i = 0; i < 100; ++i) {
        state.reports.push_back({"MAP65|DL1XYZ|JO62QM|144118000|K" + std::to_string(i) +
                                     "JT|FN20|JT65|-21|-23|0.4|CQ|1.3.0",
                                 {},
                                 test::utc(2026, 3, 3, 9, 59, i % 60, i)});
    }
    state.window = SavedState::Window{120, 80, 700, 520};
    return state;
}

std::string stateFolder() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "telvaro-bench";
    std::filesystem::create_directories(folder);
    return folder.string();
}

void FormatState(benchmark::State& state) {
    const SavedState saved = busyState();
    for (auto _ : state) {
        benchmark::DoNotOptimize(formatState(saved));
    }
    state.counters["bytes"] = static_cast<double>(formatState(saved).size());
}
BENCHMARK(FormatState);

/** As the program writes it: built, written, put on the disk (fsync), moved into place. */
void WriteStateWithFsync(benchmark::State& state) {
    const SavedState saved = busyState();
    const std::string path = stateFolder() + "/state.txt";
    for (auto _ : state) {
        if (!rewriteFile(path, formatState(saved))) {
            state.SkipWithError("the state file could not be written");
            break;
        }
    }
}
BENCHMARK(WriteStateWithFsync)->UseRealTime();

/** The same steps without the wait for the disk. */
void WriteStateWithoutFsync(benchmark::State& state) {
    const SavedState saved = busyState();
    const std::string path = stateFolder() + "/state-nosync.txt";
    const std::string temporary = path + ".new";
    for (auto _ : state) {
        const std::string text = formatState(saved);
        std::FILE* file = std::fopen(temporary.c_str(), "wb");
        if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size() ||
            std::fclose(file) != 0 || !moveIntoPlace(temporary, path)) {
            state.SkipWithError("the state file could not be written");
            break;
        }
    }
}
BENCHMARK(WriteStateWithoutFsync)->UseRealTime();

} // namespace
} // namespace telvaro::bench

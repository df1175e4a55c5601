// SPDX-License-Identifier: GPL-3.0-or-later
// Parser throughput over a mix of lines like a real log's: CQ and QRZ calls
// and exchanges, in the 64-, 70- and 77-character JT65 formats of MAP65 and
// its 69-character Q65 format.

#include "map65_log.h"
#include "monitor/parse_rx_line.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace telvaro::bench {
namespace {

std::vector<std::string> mixedLines() {
    std::vector<std::string> lines;
    for (std::uint64_t n = 0; n < 3000; ++n) {
        const test::Map65Decode d = map65Decode(n);
        switch (n % 4) {
        case 0:
            lines.push_back(test::map65Line30(d));
            break;
        case 1:
            lines.push_back(test::map65Line31(d));
            break;
        case 2:
            lines.push_back(test::map65LineQ65(d));
            break;
        default:
            lines.push_back(test::map65Line26(d));
            break;
        }
    }
    return lines;
}

void ParseRxLine(benchmark::State& state) {
    const std::vector<std::string> lines = mixedLines();
    std::int64_t decodes = 0;
    for (auto _ : state) {
        for (const std::string& line : lines) {
            const auto decode = parseRxLine(line);
            decodes += decode && decode->call;
            benchmark::DoNotOptimize(decode);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines.size()));
    state.counters["decodes_per_line"] =
        static_cast<double>(decodes) / static_cast<double>(state.iterations() * lines.size());
}
BENCHMARK(ParseRxLine);

} // namespace
} // namespace telvaro::bench

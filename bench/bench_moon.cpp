// SPDX-License-Identifier: GPL-3.0-or-later
// The Moon's columns of the stations' table, brought to a new minute: the
// Moon now and the next sample of its track from ERFA, then for each of
// 1,000 stations the Moon's elevation at its locator and the window it
// shares with the operator over the next day.

#include "core/stations.h"
#include "core/stations_moon.h"
#include "decodes.h"
#include "times.h"

#include <benchmark/benchmark.h>

#include <string>

namespace telvaro::bench {
namespace {

/** 1000 stations on squares all over the world. */
void hearThousandStations(Stations& stations) {
    stations.setOwnLocator("JO62QM");
    const UtcTime heard = test::utc(2026, 3, 3, 20, 0, 0, 0);
    for (int i = 0; i < 1000; ++i) {
        const std::string locator{
            static_cast<char>('A' + i % 18), static_cast<char>('A' + i / 18 % 18),
            static_cast<char>('0' + i % 10), static_cast<char>('0' + i / 10 % 10)};
        stations.decodeJudged(test::callDecode("K" + std::to_string(i) + "AB", locator, 144118000,
                                               Mode::JT65, -21, 0, "0.1"),
                              SpotDecision::Reported, heard);
    }
}

/** One whole update a minute, as the window makes them. */
void MoonColumnsMinuteUpdate(benchmark::State& state) {
    Stations stations;
    hearThousandStations(stations);
    StationsMoon moon;
    UtcTime now = test::utc(2026, 3, 3, 20, 0, 0, 0);
    moon.update(stations, now);
    for (auto _ : state) {
        now += std::chrono::minutes(1);
        moon.update(stations, now);
        benchmark::DoNotOptimize(moon.entries().data());
    }
    state.counters["stations"] = static_cast<double>(moon.entries().size());
}
BENCHMARK(MoonColumnsMinuteUpdate)->Unit(benchmark::kMillisecond);

/** The first update of a run, which works out the whole day's track. */
void MoonColumnsFirstUpdate(benchmark::State& state) {
    Stations stations;
    hearThousandStations(stations);
    UtcTime now = test::utc(2026, 3, 3, 20, 0, 0, 0);
    for (auto _ : state) {
        StationsMoon moon;
        now += std::chrono::hours(1);
        moon.update(stations, now);
        benchmark::DoNotOptimize(moon.entries().data());
    }
}
BENCHMARK(MoonColumnsFirstUpdate)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace telvaro::bench

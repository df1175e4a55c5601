// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing the map tab with 1,000 stations spread over the world, heard over
// the last 90 minutes, into an image the size of a large map tab (1400 by 700
// device-independent pixels) at scale 1 and at scale 2, as the window draws
// it on a 200 % screen. DrawMap1000Stations is every redraw (a look heard
// someone, the dots aged): the land and the field grid, drawn once for the
// map's size, are copied and the dots and the operator's mark drawn on them.
// FirstDrawAtItsSize is the draw after the window was resized, which draws
// the land and the grid again.

#include "core/stations.h"
#include "decodes.h"
#include "gui/station_map.h"
#include "times.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace telvaro::bench {
namespace {

const UtcTime kNow = test::utc(2026, 3, 3, 22, 0, 0, 0);

/** 1,000 stations in distinct squares, last heard from now back to 90 minutes ago. */
void fill(Stations& stations) {
    stations.setOwnLocator("JO62QM");
    for (int i = 0; i < 1000; ++i) {
        const std::string locator{
            static_cast<char>('A' + i % 18), static_cast<char>('A' + (i * 7) % 18),
            static_cast<char>('0' + i % 10), static_cast<char>('0' + (i / 10) % 10)};
        const UtcTime heard = kNow - std::chrono::minutes{i % 90};
        const Decode decode =
            test::callDecode("K" + std::to_string(i) + "XX", locator, 144118000, Mode::JT65,
                             -30 + i % 25, 0, "0.1", CallKind::CQ, heard);
        stations.reportWaiting(decode, heard);
        stations.decodeJudged(decode, SpotDecision::Reported, kNow);
    }
}

void drawMaps(benchmark::State& state, bool firstAtItsSize) {
    Stations stations;
    fill(stations);
    auto map = std::make_unique<StationMap>(stations, [] { return kNow; });
    const int scale = static_cast<int>(state.range(0));
    QImage image(1400 * scale, 700 * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    // The map covers the image: nothing to clear between draws.
    const auto draw = [&image, &map] {
        QPainter painter(&image);
        map->paintMap(painter, QRectF(0, 0, 1400, 700));
    };
    draw();
    for (auto _ : state) {
        if (firstAtItsSize) {
            state.PauseTiming();
            map = std::make_unique<StationMap>(stations, [] { return kNow; });
            state.ResumeTiming();
        }
        draw();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void DrawMap1000Stations(benchmark::State& state) {
    drawMaps(state, false);
}
BENCHMARK(DrawMap1000Stations)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void FirstDrawAtItsSize(benchmark::State& state) {
    drawMaps(state, true);
}
BENCHMARK(FirstDrawAtItsSize)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace telvaro::bench

int main(int argc, char** argv) {
    // Drawn into an image: no display is needed.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

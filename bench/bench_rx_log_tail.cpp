// SPDX-License-Identifier: GPL-3.0-or-later
// The receive-log reader on logs of 1 MiB to 1 GiB: a look must cost what
// was appended since the last one, never what the log holds; a whole scan
// must keep up with the page cache; and a damaged log with a line of 1 GiB
// must cost linear time and little memory.

#include "base/locale_formats.h"
#include "fake_clock.h"
#include "form/form.h"
#include "held_file_system.h"
#include "map65_log.h"
#include "monitor/backward_line_scanner.h"
#include "monitor/rx_log_tail.h"
#include "platform/shared_read_file.h"
#include "platform/std_random_source.h"
#include "platform/worker_thread.h"
#include "ports/clock.h"
#include "ports/datagram_sender.h"
#include "process_status.h"
#include "spots/spot_dispatch.h"
#include "spots/spot_register.h"
#include "status/activity.h"
#include "support/data_folder.h"
#include "support/trace.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace telvaro::bench {
namespace {

/** Keeps nothing: the dispatch timer never fires here, so nothing is sent anyway. */
class NoSender : public DatagramSender {
public:
    void send(const std::string&) override {}
};

/** The UTC time of day the benchmarks' fresh lines carry, and the clock's reading then. */
constexpr int kFreshHhmm = 1000;
const LocalTime kNow = test::local(2026, 3, 3, 10, 0, 30, 0);

/**
 * The reader wired as in the program: decodes go to the real spot register
 * and the real dispatch queue; tracing is off, as it is by default, unless
 * asked for. Its clock reads kNow, so lines of kFreshHhmm are fresh.
 */
class Reader {
public:
    /** threaded: the log is read on a worker thread, as in the program, not at once. */
    explicit Reader(const std::string& log, bool tracing = false, bool threaded = false) {
        if (threaded) {
            worker.emplace(events.post());
        }
        form.TBRxLog.setText(log);
        form.CBTrace.setChecked(tracing);
        form.Timer1.setEnabled(true); // monitoring on
    }

    void setLog(const std::string& log) { form.TBRxLog.setText(log); }

    /** A fresh reader, as after a program start: its next tick is a first look. */
    void restart() {
        tail.emplace(
            form.Timer1, [this] { return form.TBRxLog.text(); }, form.TBLog, context, ScanLimits{},
            worker ? static_cast<Background&>(*worker) : inlineBackground());
        tail->judgeCallsWith([this](const Decode& d) { return spotRegister.registerSpot(d); });
        failing = tail->failed.connect([this](const std::string&) { failed = true; });
    }

    /** Starts the trace file afresh, so it does not grow over the rounds. */
    void discardTrace() {
        folder.create();
        trace.discard();
    }

    /** One look, to its end: on a worker thread, until its result is handled here. */
    void tick(benchmark::State& state) {
        tail->tick();
        if (worker && !events.runNext()) {
            state.SkipWithError("the look did not come back");
        }
        if (failed) {
            state.SkipWithError("the look could not read the log");
        }
    }

private:
    Form form;
    test::FakeClock clock{kNow};
    LocaleFormats formats = LocaleFormats::fixed();
    DataFolder folder{(logCache() / "trace").string()};
    Trace trace{form.CBTrace.asSwitch(), folder, clock, formats};
    Activity activity{clock};
    Context context{trace, activity, clock};
    StdRandomSource random;
    NoSender sender;
    SpotDispatch dispatch = SpotDispatch(
        [] {
            return OwnStation{"DL1XYZ", "JO62QM"};
        },
        form.TimerSpots, form.TBSpots, context, formats, random, sender, "1.3.0");
    SpotRegister spotRegister{[] { return std::string("DL1XYZ"); }, context, formats};
    Connection reporting =
        spotRegister.reported.connect([this](const Decode& d) { dispatch.sendSpot(d); });
    test::PostedEvents events;
    std::optional<WorkerThread> worker;
    std::optional<RxLogTail> tail;
    Connection failing;
    bool failed = false;
};

/**
 * One later look that finds `fresh` new lines at the end of a log of the
 * given size. Outside the timing, each round cuts the log back to its size,
 * sets the marker with a first look, and appends the new lines (other ones
 * each round, so the register sees new stations as well as repeats). A
 * running program has looked before and knows the date its lines are of;
 * so, unless `firstSinceStart`, a look at one new line before the timed one
 * seeks the date line (none in these logs, so the search reads its 4 MiB
 * reach, or the whole smaller log), as the first later look of a run does.
 */
void laterLook(benchmark::State& state, std::uint64_t mebibytes, std::uint64_t fresh,
               bool firstSinceStart = false, bool threaded = false) {
    const std::string log = cachedLog(mebibytes);
    const auto size = std::filesystem::file_size(log);
    const std::uint64_t lines = size / kLogLineBytes;
    Reader reader(log, false, threaded);
    std::uint64_t round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::resize_file(log, size);
        reader.restart();
        reader.tick(state);
        // Within 40,000 lines of the marker no line repeats it (see map65Decode).
        std::uint64_t first = lines + round++ % (40000 / (fresh + 1)) * (fresh + 1);
        if (!firstSinceStart) {
            appendLogLines(log, first++, 1, kFreshHhmm);
            reader.tick(state);
        }
        appendLogLines(log, first, fresh, kFreshHhmm);
        state.ResumeTiming();
        reader.tick(state);
    }
    std::filesystem::resize_file(log, size);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * fresh));
    state.counters["log_MiB"] = static_cast<double>(size) / (1 << 20);
}

void LaterLook10NewLines(benchmark::State& state) {
    laterLook(state, static_cast<std::uint64_t>(state.range(0)), 10);
}
BENCHMARK(LaterLook10NewLines)->Arg(1)->Arg(64)->Arg(1024)->Unit(benchmark::kMicrosecond);

/**
 * The look on the 1 MiB log in wall-clock time, at once on this thread (0) and
 * on the worker thread with its result handed back as an event (1), as the
 * program does it: what the thread costs. Processor time counts both threads.
 */
void LaterLook10NewLinesThreads(benchmark::State& state) {
    laterLook(state, 1, 10, false, state.range(0) != 0);
}
BENCHMARK(LaterLook10NewLinesThreads)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void LaterLook1000NewLines(benchmark::State& state) {
    laterLook(state, 64, 1000);
}
BENCHMARK(LaterLook1000NewLines)->Unit(benchmark::kMicrosecond);

/** The first later look of a run, 10 new lines, on a 1 GiB log: it seeks their date line. */
void FirstLaterLook10NewLines1GiB(benchmark::State& state) {
    laterLook(state, 1024, 10, true);
}
BENCHMARK(FirstLaterLook10NewLines1GiB)->Unit(benchmark::kMicrosecond);

/**
 * A burst of 2,000 decodes of this minute, written at once (MAP65 after a
 * busy period on a wide band), taken up by one later look with tracing on:
 * every line traced and shown, every call registered and queued. A fresh
 * reader each round, so each round reports the same new stations.
 */
void LaterLook2000DecodeBurstTracing(benchmark::State& state) {
    constexpr std::uint64_t kBurst = 2000;
    const std::string log = (logCache() / "map65_rx_burst.log").string();
    std::optional<Reader> reader;
    for (auto _ : state) {
        state.PauseTiming();
        std::ofstream(log, std::ios::binary | std::ios::trunc) << "marker\r\n";
        reader.emplace(log, true);
        reader->restart();
        reader->tick(state);
        reader->discardTrace();
        appendLogLines(log, 0, kBurst, kFreshHhmm);
        state.ResumeTiming();
        reader->tick(state);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kBurst));
}
BENCHMARK(LaterLook2000DecodeBurstTracing)->Unit(benchmark::kMillisecond);

/** Every line of the 64 MiB log, newest first: the scanner's raw speed, to set beside tac. */
void BackwardScanWhole64MiB(benchmark::State& state) {
    const std::string log = cachedLog(64);
    const auto size = std::filesystem::file_size(log);
    std::int64_t lines = 0;
    for (auto _ : state) {
        SharedReadFile file(log);
        BackwardLineScanner scanner(file, size);
        LogLine line;
        while (scanner.previousLine(line)) {
            ++lines;
        }
        benchmark::DoNotOptimize(line.text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    state.SetItemsProcessed(lines);
}
BENCHMARK(BackwardScanWhole64MiB)->Unit(benchmark::kMillisecond);

/** The first look of a program run on a 1 GiB log: only the newest line is read. */
void FirstLook1GiB(benchmark::State& state) {
    Reader reader(cachedLog(1024));
    for (auto _ : state) {
        reader.restart();
        reader.tick(state);
    }
}
BENCHMARK(FirstLook1GiB)->Unit(benchmark::kMicrosecond);

/**
 * A later look at a damaged log whose 1 GiB run of damaged bytes has just been
 * ended by a line break: the whole run is one new line. Outside the timing,
 * a first look at another log takes a place the damaged one does not hold,
 * so every line of it is new. Reports the growth of resident memory over
 * the look, at its peak.
 */
void LaterLookHugeLine1GiB(benchmark::State& state) {
    const std::string log = damagedRunLog(true);
    const std::string other = (logCache() / "map65_rx_one_line.log").string();
    std::ofstream(other, std::ios::binary | std::ios::trunc) << "marker\r\n";
    Reader reader(other);
    long peakGrowthKb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        reader.setLog(other);
        reader.restart();
        reader.tick(state);
        reader.setLog(log);
        const long before = statusKb("VmRSS");
        if (!resetPeakMemory()) {
            state.SkipWithError("cannot reset the peak of resident memory");
            break;
        }
        state.ResumeTiming();
        reader.tick(state);
        state.PauseTiming();
        peakGrowthKb = std::max(peakGrowthKb, statusKb("VmHWM") - before);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(log)));
    state.counters["peak_growth_MiB"] = static_cast<double>(peakGrowthKb) / 1024;
}
BENCHMARK(LaterLookHugeLine1GiB)->Unit(benchmark::kMillisecond);

/**
 * A later look at a log whose end is a 1 GiB run of damaged bytes without a line
 * break, growing by a few bytes a look: it must read only those.
 */
void LaterLookAfter1GiBUnfinished(benchmark::State& state) {
    const std::string log = damagedRunLog(false);
    const auto size = std::filesystem::file_size(log);
    Reader reader(log);
    reader.restart();
    reader.tick(state);
    for (auto _ : state) {
        state.PauseTiming();
        std::ofstream(log, std::ios::binary | std::ios::app) << std::string(10, kDamagedByte);
        state.ResumeTiming();
        reader.tick(state);
    }
    std::filesystem::resize_file(log, size);
}
BENCHMARK(LaterLookAfter1GiBUnfinished)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace telvaro::bench

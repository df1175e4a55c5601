// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program through twelve virtual hours of MAP65 output, 30 lines a
// minute from a few hundred stations, on virtual time: prints the process's
// resident memory after start-up and at the end of the night, to show that
// nothing the program keeps grows with the hours it runs.

#include "map65_log.h"
#include "process_status.h"
#include "telvaro_harness.h"
#include "times.h"

#include <cstdio>
#include <iostream>
#include <string>

namespace {

/** Counts the reports instead of keeping them, so only the program's own memory grows. */
class CountingSender : public telvaro::DatagramSender {
public:
    void send(const std::string&) override { ++sent; }
    long sent = 0;
};

} // namespace

int main() {
    using namespace telvaro;
    constexpr std::uint64_t kLinesBefore = 5000;
    constexpr std::uint64_t kLinesPerMinute = 30;
    constexpr int kMinutes = 12 * 60;

    CountingSender sender;
    test::TelvaroHarness harness(&sender);
    const std::string log = harness.logFile();
    bench::appendLogLines(log, 0, kLinesBefore);
    harness.writeConfig("[OPTIONS]\r\nMonitorOnStarup=1\r\nTrace=0\r\nMyStationId=DL1XYZ\r\n"
                        "MyLocator=JO62QM\r\nRxLog=" +
                        log + "\r\n");
    // The clock runs with the log's times of day, so its decodes are fresh.
    const test::Map65Decode first = bench::map65Decode(kLinesBefore);
    harness.clock.setUtc(test::utc(2026, 3, 3, first.utc / 100, first.utc % 100, 20, 0));
    Telvaro& app = harness.start();
    const long afterStartUp = bench::statusKb("VmRSS");

    std::uint64_t next = kLinesBefore;
    for (int minute = 0; minute < kMinutes; ++minute) {
        bench::appendLogLines(log, next, kLinesPerMinute);
        next += kLinesPerMinute;
        harness.timers.advance(60'000);
    }
    // Let the last reports leave.
    harness.timers.advance(60'000);

    if (!app.form().Timer1.enabled()) {
        std::cerr << "monitoring stopped during the night:\n" << app.form().TBLog.text() << "\n";
        return 1;
    }
    std::cout << "night: " << kMinutes / 60 << " h, " << next - kLinesBefore << " lines, "
              << sender.sent << " reports sent, " << app.spotRegister().entries().size()
              << " stations registered\n"
              << "VmRSS after start-up: " << afterStartUp << " kB\n"
              << "VmRSS after the night: " << bench::statusKb("VmRSS") << " kB\n"
              << "VmHWM: " << bench::statusKb("VmHWM") << " kB\n";
    return 0;
}

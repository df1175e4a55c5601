// SPDX-License-Identifier: GPL-3.0-or-later
// A night on the air in virtual time: twelve hours of MAP65 decodes appended
// to a real receive log at a realistic, changing rate, the log erased twice,
// the network down twice, and every report sent through the real UDP sender
// to a socket on 127.0.0.1. The datagrams must match, one for one and byte
// for byte, what the 15-minute rule and the dispatch's batches make of the
// lines written, worked out here on its own, and leave when that says; the
// register, the queue and the panes must stay within their limits all night.

#include "form/form.h"
#include "form/panes.h"
#include "map65_lines.h"
#include "qt/qt_udp_sender.h"
#include "telvaro_harness.h"
#include "times.h"
#include "trace_lines.h"
#include "udp_receiver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

namespace telvaro::test {
namespace {

constexpr std::uint32_t kSeed = 20260228;
constexpr int kNightMinutes = 12 * 60;
constexpr int kStationCount = 350;
constexpr std::int64_t kMinuteMs = 60000;
// The night starts on the last evening of February, so it runs into March.
constexpr std::int64_t kNightStartMsOfDay = ((19 * 60 + 58) * 60 + 41) * 1000 + 250;
const LocalTime kNightStart =
    test::local(2026, 2, 28) + std::chrono::milliseconds{kNightStartMsOfDay};
// The first whole minute of the clock, in virtual time.
constexpr std::int64_t kFirstMinuteMs = kMinuteMs - (kNightStartMsOfDay % kMinuteMs);
constexpr int kFirstMinuteOfDay = static_cast<int>(kNightStartMsOfDay / kMinuteMs) + 1;
constexpr int kEraseMinutes[] = {4 * 60 + 17, 8 * 60 + 41};
// The network is down for these minutes of the night, from the first to
// before the second: a short break, and one longer than a report may wait.
constexpr std::pair<int, int> kOutages[] = {{2 * 60 + 30, 2 * 60 + 34}, {6 * 60 + 40, 7 * 60 + 3}};
// A report is given up once its decode is older than this.
constexpr std::int64_t kFreshForMs = 5 * kMinuteMs;
// No entry of either pane is longer than a 70-character log line with " (T<15)"
// behind it, or a spots-pane line of the longest callsign and fields.
constexpr std::size_t kLongestPaneEntry = 80;

struct Station {
    std::string call;
    std::string grid;
};

/** What a reportable CQ or QRZ line carries, as MAP65 was given it. */
struct Spot {
    std::string call;
    std::string grid; // four characters
    std::string kind;
    std::string hz;
    std::string snr;
    std::string df;
    std::string extra;
    std::string mode;
    /** When MAP65 heard it: the start of its minute, in virtual time. */
    std::int64_t heard = 0;
};

struct LogLine {
    std::string text;
    std::optional<Spot> spot;
};

std::string tenths(int value) {
    const int magnitude = std::abs(value);
    return (value < 0 ? "-" : "") + std::to_string(magnitude / 10) + "." +
           std::to_string(magnitude % 10);
}

/** MAP65's output for one night: a few hundred stations, some far busier than others. */
class Map65Night {
public:
    explicit Map65Night(std::mt19937& random) : m_random(random) {
        static const char* const prefixes[] = {"K",  "W",  "N",  "AA", "DL", "G",  "F",  "I",
                                               "JA", "VK", "ZL", "PA", "ON", "OH", "SM", "LA",
                                               "OK", "SP", "UA", "YO", "HB", "OE", "EA", "CT",
                                               "VE", "ZS", "PY", "LU", "9A", "S5"};
        std::set<std::string> calls;
        std::vector<double> weights;
        while (m_stations.size() < kStationCount) {
            std::string call = prefixes[uniform(0, static_cast<int>(std::size(prefixes)) - 1)];
            call += static_cast<char>('0' + uniform(0, 9));
            for (int n = uniform(1, 3); n > 0; --n) {
                call += letter('A', 'Z');
            }
            if (chance(0.04)) {
                call += "/P";
            }
            if (!calls.insert(call).second) {
                continue;
            }
            m_stations.push_back({call, grid()});
            weights.push_back(1.0 / std::pow(static_cast<double>(m_stations.size()), 0.8));
        }
        m_pick = std::discrete_distribution<std::size_t>(weights.begin(), weights.end());
    }

    /** How many decodes MAP65 writes in a minute: slow swells of activity, and noise. */
    int decodesIn(int minute) {
        const double swell = 31 + 27 * std::sin(minute / 97.0) * std::cos(minute / 331.0);
        const double count = swell + std::normal_distribution<double>(0, 6)(m_random);
        return std::clamp(static_cast<int>(count), 2, 60);
    }

    LogLine decode(int hhmm) {
        const Station& station = m_stations[m_pick(m_random)];
        const Station& other = m_stations[m_pick(m_random)];
        Map65Decode d;
        const int kHz = uniform(144100, 144160);
        d.frequencyMHz = kHz / 1000.0;
        d.df = uniform(-400, 400);
        const int dtTenths = uniform(-25, 49);
        d.dt = dtTenths / 10.0;
        d.polarisation = uniform(0, 179);
        d.snr = uniform(-30, -1);
        d.utc = hhmm;

        // A rover calls from another square now and then.
        const std::string square = chance(0.02) ? grid() : station.grid;
        std::optional<std::string> kind;
        bool q65 = false;
        const double r = std::uniform_real_distribution<double>(0, 1)(m_random);
        if (r < 0.34) {
            kind = "CQ";
            d.message = "CQ " + station.call + " " + square + (chance(0.1) ? subsquare() : "");
        } else if (r < 0.40) {
            kind = "QRZ";
            d.message = "QRZ " + station.call + " " + square;
        } else if (r < 0.43) {
            d.message = "CQ " + station.call; // no locator: nothing to report
        } else if (r < 0.46) {
            kind = "CQ"; // a CQ directed to an area is the station's CQ
            d.message = (chance(0.5) ? "CQ DX " : "CQ NA ") + station.call + " " + square;
        } else if (r < 0.75) {
            d.message = other.call + " " + station.call + " " + square;
        } else if (r < 0.96) {
            static const char* const replies[] = {"-21", "R-19", "RRR", "73", "R-25", "-15"};
            d.message = other.call + " " + station.call + " " + replies[uniform(0, 5)];
        } else {
            // MAP65 3.x writes its Q65 decodes among the JT65 ones, in a layout of their own.
            kind = "CQ";
            q65 = true;
            d.message = "CQ " + station.call + " " + square;
        }

        LogLine line;
        line.text = q65 ? map65LineQ65(d) : chance(0.15) ? map65Line31(d) : map65Line30(d);
        if (kind) {
            line.spot = Spot{station.call,
                             square,
                             *kind,
                             std::to_string(static_cast<std::int64_t>(kHz) * 1000),
                             std::to_string(d.snr),
                             std::to_string(d.df),
                             tenths(dtTenths),
                             q65 ? "Q65" : "JT65"};
        }
        return line;
    }

private:
    int uniform(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(m_random);
    }
    bool chance(double p) { return std::bernoulli_distribution(p)(m_random); }
    char letter(char low, char high) { return static_cast<char>(uniform(low, high)); }
    std::string grid() {
        return {letter('A', 'R'), letter('A', 'R'), letter('0', '9'), letter('0', '9')};
    }
    std::string subsquare() { return {letter('A', 'X'), letter('A', 'X')}; }

    std::mt19937& m_random;
    std::vector<Station> m_stations;
    std::discrete_distribution<std::size_t> m_pick;
};

/**
 * The reports a night's lines must give, worked out from the lines as they
 * were written: newest first at each look, a station reported when it is new
 * or when more than 15 minute boundaries have passed since its last report.
 */
class ExpectedReports {
public:
    ExpectedReports(std::string prefix, std::string version)
        : m_prefix(std::move(prefix)), m_version(std::move(version)) {}

    /** A complete line reached the log. */
    void written(LogLine line) { m_unread.push_back(std::move(line)); }
    struct Report {
        std::string text;
        std::int64_t heard;
    };
    /** The log was looked at during the given minute of the clock; returns the reports made. */
    std::vector<Report> looked(std::int64_t minute) {
        std::vector<Report> made;
        for (auto line = m_unread.rbegin(); line != m_unread.rend(); ++line) {
            ++m_handled;
            if (!line->spot) {
                continue;
            }
            const Spot& s = *line->spot;
            const auto last = m_lastReport.find(s.call);
            if (last == m_lastReport.end() || minute - last->second > 15) {
                made.push_back({m_prefix + s.hz + "|" + s.call + "|" + s.grid + "|" + s.mode + "|" +
                                    s.snr + "|" + s.df + "|" + s.extra + "|" + s.kind + "|" +
                                    m_version,
                                s.heard});
                m_lastReport[s.call] = minute;
            }
        }
        m_unread.clear();
        return made;
    }

    std::size_t stations() const { return m_lastReport.size(); }
    std::size_t handled() const { return m_handled; }

private:
    std::string m_prefix;
    std::string m_version;
    std::vector<LogLine> m_unread;
    std::unordered_map<std::string, std::int64_t> m_lastReport;
    std::size_t m_handled = 0;
};

/**
 * When the reports must leave, worked out on its own: a report made while
 * none waits draws the next delay, floor(r * 50 + 1) seconds, from the same
 * draws as the program; later ones join the waiting batch. The timer then
 * ticks at that delay. A tick sends what waits, oldest first, while the
 * network is up and keeps it while it is down, and gives up a report once
 * its decode is more than 5 minutes old.
 */
class ExpectedDispatch {
public:
    explicit ExpectedDispatch(std::deque<double> draws) : m_draws(std::move(draws)) {}

    void made(std::string report, std::int64_t t, std::int64_t heard) {
        if (m_waiting.empty()) {
            m_delay = static_cast<std::int64_t>(std::floor(m_draws.front() * 50 + 1)) * 1000;
            m_draws.pop_front();
            m_nextTick = t + m_delay;
        }
        m_waiting.push_back({std::move(report), t, heard, false});
    }

    struct Tick {
        bool onTime = false;
        std::vector<std::string> sent;
        std::vector<std::string> dropped;
        std::size_t failed = 0;
    };
    Tick tick(std::int64_t t, bool networkUp) {
        Tick tick;
        tick.onTime = m_nextTick == t;
        m_nextTick = t + m_delay;
        std::vector<Waiting> kept;
        for (Waiting& w : m_waiting) {
            if (t - w.heard > kFreshForMs) {
                tick.dropped.push_back(std::move(w.report));
            } else if (networkUp) {
                if (!w.failedBefore) {
                    m_longestFirstWait = std::max(m_longestFirstWait, t - w.made);
                }
                tick.sent.push_back(std::move(w.report));
            } else {
                w.failedBefore = true;
                ++tick.failed;
                kept.push_back(std::move(w));
            }
        }
        m_waiting = std::move(kept);
        return tick;
    }

    std::size_t waiting() const { return m_waiting.size(); }
    /** Waiting reports that failed before, each counted once. */
    std::size_t failing() const {
        return static_cast<std::size_t>(std::count_if(
            m_waiting.begin(), m_waiting.end(), [](const Waiting& w) { return w.failedBefore; }));
    }
    /** The longest wait of a report that went out at its first try. */
    std::int64_t longestFirstWait() const { return m_longestFirstWait; }

private:
    struct Waiting {
        std::string report;
        std::int64_t made;
        std::int64_t heard;
        bool failedBefore;
    };
    std::deque<double> m_draws;
    std::vector<Waiting> m_waiting;
    std::int64_t m_delay = 0;
    std::optional<std::int64_t> m_nextTick;
    std::int64_t m_longestFirstWait = 0;
};

/** The real sender behind a network that is down while `down` says so. */
class FlakyNetwork : public DatagramSender {
public:
    FlakyNetwork(DatagramSender& sender, std::function<bool()> down)
        : m_sender(sender), m_down(std::move(down)) {}

    void send(const std::string& payload) override {
        if (m_down()) {
            throw std::system_error(ENETUNREACH, std::generic_category());
        }
        m_sender.send(payload);
    }

private:
    DatagramSender& m_sender;
    std::function<bool()> m_down;
};

/** What stayed within bounds, or not, over the night. */
struct NightWatch {
    int looks = 0;
    int looksLeavingMonitoringOff = 0;
    int looksWithRegisterAstray = 0;
    int looksWithQueueAstray = 0;
    int ticksWithQueueAstray = 0;
    int ticksWithFailingAstray = 0;
    int ticksOffTime = 0;
    std::size_t longestRawPane = 0;
    std::size_t longestSpotsPane = 0;
    int rawPaneEmptied = 0;
    int spotsPaneEmptied = 0;
};

void watchPane(const Pane& pane, std::size_t& longest, std::size_t& last, int& emptied) {
    const std::size_t length = pane.text().size();
    longest = std::max(longest, length);
    emptied += length < last ? 1 : 0;
    last = length;
}

/** Whether the network is down at the given virtual time. */
bool networkDownAt(std::int64_t t) {
    if (t < kFirstMinuteMs) {
        return false;
    }
    const std::int64_t minute = (t - kFirstMinuteMs) / kMinuteMs;
    return std::any_of(std::begin(kOutages), std::end(kOutages), [minute](const auto& outage) {
        return outage.first <= minute && minute < outage.second;
    });
}

/** A date line, written among the decodes at the top of each hour. */
std::string utcDateLine(int minuteOfDay) {
    const std::string hour = std::to_string(minuteOfDay / 60 % 24 + 100).substr(1);
    return "UTC Date: " + std::string(minuteOfDay < 24 * 60 ? "28-Feb-2026 " : "01-Mar-2026 ") +
           hour + ":00";
}

TEST(SoakTest, NightOfDecodesGivesExactlyTheReportsOfTheFifteenMinuteRule) {
    std::mt19937 random(kSeed);
    Map65Night night(random);

    UdpReceiver receiver;
    // A literal address needs no host lookup, so the sender runs without a
    // Qt application object.
    QtUdpSender sender("127.0.0.1", receiver.port());
    const TelvaroHarness* harness = nullptr;
    FlakyNetwork network(sender, [&harness] { return networkDownAt(harness->timers.now()); });
    TelvaroHarness h(&network);
    harness = &h;
    h.clock.set(kNightStart);
    // The dispatch delays of the night, each between 1 and 50 seconds.
    for (int i = 0; i < 50000; ++i) {
        h.random.values.push_back(std::uniform_real_distribution<double>(0, 1)(random));
    }
    ExpectedDispatch expectedDispatch(h.random.values);
    writeFile(h.logFile(), "UTC Date: 28-Feb-2026\r\n" + map65Line30(Map65Decode{}) + "\r\n");
    h.writeAutoStartConfig("DL1XYZ", "JO62QM");
    Telvaro& app = h.start();
    Form& form = app.form();
    ASSERT_EQ(form.CStart.caption(), "&Stop monitoring");

    ExpectedReports expected("MAP65|DL1XYZ|JO62QM|", "1.3.0");
    std::vector<std::string> expectedSent;
    std::vector<std::string> expectedDropped;
    std::size_t expectedFailures = 0;
    std::vector<std::string> received;
    bool inStep = true;
    NightWatch watch;
    std::size_t rawLength = 0;
    std::size_t spotsLength = 0;

    // Both reactions run after the program's own reaction to the same tick.
    bool firstLook = true;
    const Connection watchLooks = form.Timer1.tick.connect([&] {
        if (!firstLook) {
            for (ExpectedReports::Report& report :
                 expected.looked((kNightStartMsOfDay + h.timers.now()) / kMinuteMs)) {
                expectedDispatch.made(std::move(report.text), h.timers.now(), report.heard);
            }
        }
        firstLook = false;
        ++watch.looks;
        watch.looksLeavingMonitoringOff +=
            form.Timer1.enabled() && form.CStart.caption() == "&Stop monitoring" ? 0 : 1;
        watch.looksWithRegisterAstray +=
            app.spotRegister().entries().size() == expected.stations() ? 0 : 1;
        watch.looksWithQueueAstray +=
            app.activity().reports().waiting == expectedDispatch.waiting() ? 0 : 1;
        watchPane(form.TBLog, watch.longestRawPane, rawLength, watch.rawPaneEmptied);
        watchPane(form.TBSpots, watch.longestSpotsPane, spotsLength, watch.spotsPaneEmptied);
    });
    const Connection watchBatches = form.TimerSpots.tick.connect([&] {
        ExpectedDispatch::Tick tick =
            expectedDispatch.tick(h.timers.now(), !networkDownAt(h.timers.now()));
        watch.ticksOffTime += tick.onTime ? 0 : 1;
        watch.ticksWithQueueAstray +=
            app.activity().reports().waiting == expectedDispatch.waiting() ? 0 : 1;
        watch.ticksWithFailingAstray +=
            app.activity().reports().failing == expectedDispatch.failing() ? 0 : 1;
        expectedFailures += tick.failed;
        for (std::string& report : tick.dropped) {
            expectedDropped.push_back("    ** Spot dropped after 5 minutes unsent: " + report);
        }
        // Take each batch off the socket at once, so the receive buffer never
        // fills. Once a report is missing the night has failed; stop waiting.
        for (std::string& report : tick.sent) {
            expectedSent.push_back(std::move(report));
            if (const auto datagram = receiver.receive(inStep ? 2000 : 0)) {
                received.push_back(*datagram);
            } else {
                inStep = false;
            }
        }
    });

    auto advanceTo = [&](std::int64_t t) {
        if (t > h.timers.now()) {
            h.timers.advance(t - h.timers.now());
        }
    };
    auto writeLine = [&](LogLine line) {
        appendFile(h.logFile(), line.text + "\r\n");
        expected.written(std::move(line));
    };
    std::set<std::string> linesOfTheNight;
    int splitLines = 0;

    for (int minute = 0; minute < kNightMinutes; ++minute) {
        const std::int64_t minuteStart = kFirstMinuteMs + minute * kMinuteMs;
        const int minuteOfDay = kFirstMinuteOfDay + minute;
        const int hhmm = (minuteOfDay / 60 % 24) * 100 + minuteOfDay % 60;
        if (std::find(std::begin(kEraseMinutes), std::end(kEraseMinutes), minute) !=
            std::end(kEraseMinutes)) {
            // MAP65 empties its log and starts afresh.
            advanceTo(minuteStart + 30000);
            writeFile(h.logFile(), "");
        }
        if (minuteOfDay % 60 == 0) {
            advanceTo(minuteStart + 40000);
            writeLine({utcDateLine(minuteOfDay), std::nullopt});
            writeLine({std::string(64, '-'), std::nullopt});
        }
        // The decodes of a minute come out in a burst near its end, and may
        // run on into the next minute.
        std::int64_t t = minuteStart + std::uniform_int_distribution<int>(50000, 58000)(random);
        for (int n = night.decodesIn(minute); n > 0; --n) {
            LogLine line = night.decode(hhmm);
            if (line.spot) {
                line.spot->heard = minuteStart;
            }
            // Two equal lines would read as the marker: MAP65 never writes them.
            if (!linesOfTheNight.insert(line.text).second) {
                continue;
            }
            t = std::max(t + std::uniform_int_distribution<int>(0, 400)(random), h.timers.now());
            advanceTo(t);
            if (std::bernoulli_distribution(0.03)(random)) {
                // Caught half-written by a look or two.
                const std::size_t cut =
                    std::uniform_int_distribution<std::size_t>(1, line.text.size() - 1)(random);
                appendFile(h.logFile(), line.text.substr(0, cut));
                t += std::uniform_int_distribution<int>(1000, 20000)(random);
                advanceTo(t);
                appendFile(h.logFile(), line.text.substr(cut) + "\r\n");
                expected.written(std::move(line));
                ++splitLines;
            } else {
                writeLine(std::move(line));
            }
        }
    }
    // One more look takes up the last lines, and the last batch goes out.
    h.timers.advance(15000);
    h.timers.advance(50000);

    EXPECT_TRUE(receiver.drain().empty()) << "datagrams beyond the expected reports";
    const auto [want, got] =
        std::mismatch(expectedSent.begin(), expectedSent.end(), received.begin(), received.end());
    EXPECT_TRUE(want == expectedSent.end() && got == received.end())
        << "first difference at report " << want - expectedSent.begin() << " of "
        << expectedSent.size() << ": expected "
        << (want == expectedSent.end() ? std::string("nothing") : *want) << ", received "
        << (got == received.end() ? std::string("nothing") : *got);
    EXPECT_EQ(expectedDispatch.waiting(), 0u);
    EXPECT_GT(received.size(), 3000u) << "a night's worth of reports";
    EXPECT_EQ(watch.ticksOffTime, 0);
    EXPECT_EQ(watch.ticksWithQueueAstray, 0);
    EXPECT_EQ(watch.ticksWithFailingAstray, 0);
    EXPECT_LE(expectedDispatch.longestFirstWait(), 50000);
    EXPECT_GT(expectedFailures, 0u);
    EXPECT_FALSE(expectedDropped.empty()) << "the long outage gives reports up";
    EXPECT_GT(splitLines, 100);

    EXPECT_GT(watch.looks, kNightMinutes * 4 - 4);
    EXPECT_EQ(watch.looksLeavingMonitoringOff, 0);
    EXPECT_EQ(watch.looksWithRegisterAstray, 0);
    EXPECT_EQ(watch.looksWithQueueAstray, 0);
    EXPECT_EQ(app.spotRegister().entries().size(), expected.stations());
    EXPECT_LE(expected.stations(), static_cast<std::size_t>(kStationCount));
    EXPECT_LE(watch.longestRawPane, kPaneLimit + 2 + kLongestPaneEntry);
    EXPECT_LE(watch.longestSpotsPane, kPaneLimit + 2 + kLongestPaneEntry);
    EXPECT_GT(watch.rawPaneEmptied, 0);
    EXPECT_GT(watch.spotsPaneEmptied, 0);

    // Every line was taken up once, and nothing went wrong on the way but
    // the sends while the network was down and the reports given up then.
    const std::vector<std::string> trace = traceTexts(h.traceFile());
    EXPECT_EQ(std::count_if(
                  trace.begin(), trace.end(),
                  [](const std::string& line) { return line.starts_with("Going to process: *"); }),
              static_cast<std::ptrdiff_t>(expected.handled()));
    std::vector<std::string> errors;
    std::vector<std::string> dropped;
    for (const std::string& line : trace) {
        if (line.find("Error") != std::string::npos) {
            errors.push_back(line);
        } else if (line.starts_with("    ** ")) {
            dropped.push_back(line);
        }
    }
    EXPECT_EQ(errors.size(), expectedFailures);
    EXPECT_EQ(std::count(errors.begin(), errors.end(),
                         "    ** SendSpotFromTimer Error " + std::to_string(ENETUNREACH) + " - " +
                             std::generic_category().message(ENETUNREACH)),
              static_cast<std::ptrdiff_t>(errors.size()));
    EXPECT_EQ(dropped, expectedDropped);
}

} // namespace
} // namespace telvaro::test

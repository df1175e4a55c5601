// SPDX-License-Identifier: GPL-3.0-or-later
#include "spots/spot_dispatch.h"

#include "core/activity.h"
#include "core/freshness.h"
#include "form/controls.h"
#include "form/timer.h"
#include "platform/clock.h"
#include "platform/datagram_sender.h"
#include "platform/errors.h"
#include "platform/locale_formats.h"
#include "platform/random_source.h"
#include "spots/spot_report.h"
#include "support/panes.h"
#include "support/trace.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace telvaro {

SpotDispatch::SpotDispatch(const TextBox& ownCallsign, const TextBox& ownLocator,
                           Timer& dispatchTimer, Pane& spotsPane, const Trace& trace,
                           Activity& activity, const Clock& clock, const LocaleFormats& formats,
                           RandomSource& random, DatagramSender& sender, std::string appVersion)
    : m_ownCallsign(ownCallsign), m_ownLocator(ownLocator), m_dispatchTimer(dispatchTimer),
      m_spotsPane(spotsPane), m_trace(trace), m_activity(activity), m_clock(clock),
      m_formats(formats), m_random(random), m_sender(sender), m_appVersion(std::move(appVersion)) {
    m_sender.onRefused([this](const std::string& report, const std::error_code& error) {
        refused(report, error);
    });
}

SpotDispatch::~SpotDispatch() {
    m_sender.onRefused(nullptr);
}

void SpotDispatch::traceError(const char* where) const {
    const ErrorInfo error = currentError();
    m_trace.write(std::string("    ** ") + where + " Error " + std::to_string(error.number) +
                  " - " + error.description);
}

void SpotDispatch::tell(const QueuedReport& queued, Outcome outcome) const {
    // Only a view watches: its trouble must not cost a report.
    if (m_observer) {
        try {
            m_observer(queued, outcome);
        } catch (...) {
        }
    }
}

void SpotDispatch::sendSpot(const Decode& d) {
    // A failure of the progress line goes to the caller; every later step is
    // tried even when the one before it failed.
    m_trace.write("    Sending spot  to KESTRAN: OMID=" + m_ownCallsign.text() +
                  ",OMLOC=" + m_ownLocator.text() + ",QRG=" + d.frequency + ",TXID=" + d.callsign +
                  ",MODE=" + d.mode + ",SNR=" + d.snr + ",DF=" + d.df + ",CQ=" + d.kind +
                  ",VER=" + m_appVersion);

    std::optional<std::string> report;
    try {
        report = spotReport(m_ownCallsign.text(), m_ownLocator.text(), d, m_appVersion);
    } catch (...) {
        traceError("SendSpot");
    }
    bool arm = false;
    if (report) {
        try {
            // A queue that holds reports has a tick due: the newcomer leaves
            // with them, and the countdown they wait for runs on. Unless arming
            // failed before; then this report arms it.
            arm = m_spotQueue.empty() || !m_dispatchTimer.running();
            if (m_spotQueue.size() >= kQueueCapacity) {
                // Said and counted, so that the stations lost are not lost unseen.
                const std::size_t lost = m_spotQueue.size();
                for (const QueuedReport& dropped : m_spotQueue) {
                    tell(dropped, Outcome::Dropped);
                }
                m_spotQueue.clear();
                m_failing = 0;
                m_trace.write("    ** Spot queue full: " + std::to_string(lost) +
                              " spots dropped unsent");
                m_activity.reportsDropped(lost, {0, 0});
            }
            m_spotQueue.push_back(
                {std::move(*report), d.heard.value_or(m_clock.utcNow()), false, ++m_reportsMade});
            m_activity.reportMade({m_spotQueue.size(), m_failing});
            tell(m_spotQueue.back(), Outcome::Queued);
        } catch (...) {
            traceError("SendSpot");
        }
    }
    try {
        appendPaneLine(m_spotsPane, spotDateTime(m_clock.now(), m_formats) + " - " + d.callsign +
                                        " " + d.kind + " on " + d.frequency + " in " + d.mode +
                                        " (SNR=" + d.snr + ", DF=" + d.df + ")");
    } catch (...) {
        traceError("SendSpot");
    }
    if (arm) {
        try {
            armTimer();
        } catch (...) {
            traceError("SendSpot");
        }
    }
}

void SpotDispatch::armTimer() {
    m_dispatchTimer.setEnabled(false);
    m_random.reseed(static_cast<std::uint64_t>(millisecondsSinceOrigin(m_clock.now())));
    const double r = m_random.next();
    m_dispatchTimer.setInterval(static_cast<std::int64_t>(std::floor(r * 50 + 1)) * 1000);
    m_dispatchTimer.setEnabled(true);
}

void SpotDispatch::traceDropped(const QueuedReport& queued) const {
    m_trace.write("    ** Spot dropped after " + std::to_string(Freshness::kMinutes) +
                  " minutes unsent: " + queued.report);
}

void SpotDispatch::restore(const std::vector<QueuedReport>& reports) {
    const DateTime now = m_clock.utcNow();
    m_spotQueue.clear();
    m_failing = 0;
    for (const QueuedReport& queued : reports) {
        if (!Freshness::isFresh(queued.heard, now)) {
            traceDropped(queued);
            m_activity.reportsDropped(1, {0, 0});
            tell(queued, Outcome::Dropped);
        } else if (m_spotQueue.size() < kQueueCapacity) {
            // Tried afresh, in the order they were made.
            m_spotQueue.push_back({queued.report, queued.heard, false, ++m_reportsMade});
            tell(m_spotQueue.back(), Outcome::Queued);
        }
    }
    m_activity.reportsRestored(m_spotQueue.size());
    if (!m_spotQueue.empty()) {
        armTimer();
    }
}

void SpotDispatch::sendQueued() {
    if (m_spotQueue.empty()) {
        return;
    }
    const DateTime now = m_clock.utcNow();
    const std::int64_t nowMs = millisecondsSinceOrigin(now);
    forgetOldSends(nowMs);
    // The queue changes only at the end, so a failure on the way cannot leave
    // it holding half a report.
    std::vector<QueuedReport> kept;
    const std::size_t count = m_spotQueue.size();
    kept.reserve(count);
    // Failed ones among the reports not yet tried this tick, and among those kept.
    std::size_t untriedFailing = m_failing;
    std::size_t keptFailing = 0;
    for (std::size_t i = 0; i < count; ++i) {
        QueuedReport& queued = m_spotQueue[i];
        if (queued.failed) {
            --untriedFailing;
        }
        // Behind a clock set back, a report would wait for as long as the
        // clock was moved: its age counts from now instead.
        if (nowMs + Freshness::kMs < millisecondsSinceOrigin(queued.heard)) {
            queued.heard = now;
        }
        const std::size_t untried = count - i - 1;
        const auto queue = [&] {
            return Activity::Queue{untried + kept.size(), untriedFailing + keptFailing};
        };
        if (!Freshness::isFresh(queued.heard, now)) {
            traceDropped(queued);
            m_activity.reportsDropped(1, queue());
            tell(queued, Outcome::Dropped);
            continue;
        }
        try {
            m_sender.close();
        } catch (...) {
            traceError("SendSpotFromTimer");
        }
        try {
            m_sender.send(queued.report);
        } catch (...) {
            traceError("SendSpotFromTimer");
            kept.push_back(queued);
            kept.back().failed = true;
            ++keptFailing;
            m_activity.reportFailed(currentError().description, queue());
            tell(queued, Outcome::Failed);
            continue;
        }
        m_recentlySent.emplace_back(queued, now);
        m_activity.reportSent(queue());
        tell(queued, Outcome::Sent);
    }
    m_spotQueue = std::move(kept);
    m_failing = keptFailing;
}

void SpotDispatch::forgetOldSends(std::int64_t nowMs) {
    // Either way: a clock set back must not keep them for as long as it moved.
    while (!m_recentlySent.empty() &&
           std::abs(nowMs - millisecondsSinceOrigin(m_recentlySent.front().second)) >=
               kRefusalHeardMs) {
        m_recentlySent.pop_front();
    }
}

void SpotDispatch::refused(const std::string& report, const std::error_code& error) {
    // Heard from an event of its own: nothing may escape to the event loop.
    try {
        forgetOldSends(millisecondsSinceOrigin(m_clock.utcNow()));
        const auto sent =
            std::find_if(m_recentlySent.begin(), m_recentlySent.end(),
                         [&report](const auto& entry) { return entry.first.report == report; });
        if (sent == m_recentlySent.end()) {
            return;
        }
        QueuedReport again = sent->first;
        m_recentlySent.erase(sent);
        again.failed = true;
        const auto place =
            std::find_if(m_spotQueue.begin(), m_spotQueue.end(),
                         [&again](const QueuedReport& q) { return q.number > again.number; });
        const auto waiting = m_spotQueue.insert(place, std::move(again));
        ++m_failing;
        m_trace.write("    ** SendSpotFromTimer Error " + std::to_string(error.value()) + " - " +
                      error.message());
        m_activity.reportRefused(error.message(), {m_spotQueue.size(), m_failing});
        tell(*waiting, Outcome::Refused);
        if (!m_dispatchTimer.running()) {
            armTimer();
        }
    } catch (...) {
        traceError("SendSpotFromTimer");
    }
}

} // namespace telvaro

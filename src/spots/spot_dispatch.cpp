// SPDX-License-Identifier: GPL-3.0-or-later
#include "spots/spot_dispatch.h"

#include "base/locale_formats.h"
#include "core/freshness.h"
#include "platform/errors.h"
#include "ports/clock.h"
#include "ports/datagram_sender.h"
#include "ports/line_sink.h"
#include "ports/random_source.h"
#include "ports/schedule.h"
#include "spots/spot_report.h"
#include "status/activity.h"
#include "support/trace.h"

#include <cmath>
#include <optional>

namespace telvaro {

SpotDispatch::SpotDispatch(OwnStationNow ownStation, Schedule& dispatchSchedule,
                           LineSink& spotsPane, const Context& context,
                           const LocaleFormats& formats, RandomSource& random,
                           DatagramSender& sender, std::string appVersion)
    : m_ownStation(std::move(ownStation)), m_dispatchSchedule(dispatchSchedule),
      m_spotsPane(spotsPane), m_trace(context.trace), m_activity(context.activity),
      m_clock(context.clock), m_formats(formats), m_random(random), m_sender(sender),
      m_appVersion(std::move(appVersion)) {
    m_sender.onRefused([this](const std::string& report, const std::error_code& error) {
        refused(report, error);
    });
    m_sender.onRoom([this] {
        if (m_queue.roundUnfinished()) {
            sendPart();
        } else {
            // The part's listening is over: what its refusals put back is kept.
            caught("SendSpotFromTimer", [this] { sendsChanged(); });
        }
    });
}

SpotDispatch::~SpotDispatch() {
    m_sender.onRefused(nullptr);
    m_sender.onRoom(nullptr);
}

template <typename Work>
std::optional<ErrorInfo> SpotDispatch::caught(const char* where, Work&& work) noexcept {
    try {
        work();
        return std::nullopt;
    } catch (...) {
        const ErrorInfo error = currentError();
        // The trace keeps its own failures to itself; the line it builds may
        // still want memory there is none of.
        try {
            m_trace.write(std::string("    ** ") + where + " Error " +
                          std::to_string(error.number) + " - " + error.description);
        } catch (...) {
        }
        return error;
    }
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
    // One report is one event: what fails in it is traced and costs this
    // report alone. The operator's line comes before the report is built, so
    // that one that cannot be built still shows; arming comes after it is
    // queued, so that one whose timer could not be armed is armed by the next.
    caught("SendSpot", [this, &d] {
        const OwnStation own = m_ownStation();
        const Call& call = *d.call;
        const std::string hertz = std::to_string(d.frequencyHz);
        const std::string snr = std::to_string(d.snr);
        const std::string df = std::to_string(d.df);
        const std::string mode(modeName(d.mode));
        const std::string kind(callKindName(call.kind));
        m_trace.write("    Sending spot  to KESTRAN: OMID=" + own.callsign + ",OMLOC=" +
                      own.locator + ",QRG=" + hertz + ",TXID=" + call.callsign + ",MODE=" + mode +
                      ",SNR=" + snr + ",DF=" + df + ",CQ=" + kind + ",VER=" + m_appVersion);
        m_spotsPane.appendLine(spotDateTime(m_clock.localNow(), m_formats) + " - " + call.callsign +
                               " " + kind + " on " + hertz + " in " + mode + " (SNR=" + snr +
                               ", DF=" + df + ")");

        std::string report = spotReport(own.callsign, own.locator, d, m_appVersion);
        // A queue that holds reports has a tick due: the newcomer leaves with
        // them, and the countdown they wait for runs on. Unless arming failed
        // before; then this report arms it.
        const bool arm = m_queue.empty() || !m_dispatchSchedule.running();
        const SpotQueue::Added added =
            m_queue.add(std::move(report), d, d.heard.value_or(m_clock.utcNow()));
        if (!added.dropped.empty()) {
            // Said and counted, so that the stations lost are not lost unseen.
            for (const QueuedReport& dropped : added.dropped) {
                tell(dropped, Outcome::Dropped);
            }
            m_trace.write("    ** Spot queue full: " + std::to_string(added.dropped.size()) +
                          " spots dropped unsent");
            m_activity.reportsDropped(added.dropped.size(), {0, 0});
        }
        m_activity.reportMade({added.after.waiting, added.after.failing});
        tell(m_queue.reports().back(), Outcome::Queued);
        if (arm) {
            armTimer();
        }
    });
}

void SpotDispatch::armTimer() {
    m_dispatchSchedule.setEnabled(false);
    m_random.reseed(static_cast<std::uint64_t>(m_clock.localNow().time_since_epoch().count()));
    const double r = m_random.next();
    m_dispatchSchedule.setInterval(static_cast<std::int64_t>(std::floor(r * 50 + 1)) * 1000);
    m_dispatchSchedule.setEnabled(true);
}

void SpotDispatch::traceDropped(const QueuedReport& queued) const {
    m_trace.write("    ** Spot dropped after " + std::to_string(Freshness::kLimit.count()) +
                  " minutes unsent: " + queued.report);
}

void SpotDispatch::restore(const std::vector<QueuedReport>& reports) {
    for (const QueuedReport& stale : m_queue.restore(reports, m_clock.utcNow())) {
        traceDropped(stale);
        m_activity.reportsDropped(1, {0, 0});
        tell(stale, Outcome::Dropped);
    }
    // Tried afresh, in the order they were made.
    for (const QueuedReport& queued : m_queue.reports()) {
        tell(queued, Outcome::Queued);
    }
    m_activity.reportsRestored(m_queue.reports().size());
    if (!m_queue.empty()) {
        armTimer();
    }
}

void SpotDispatch::sendQueued() {
    m_queue.startRound();
    sendPart();
}

void SpotDispatch::sendPart() {
    // A part of a batch is one event, from a tick or from the sender's
    // room; each datagram's send within it is one too, whose failure keeps
    // its report for the next round.
    caught("SendSpotFromTimer", [this] {
        std::string failure;
        const auto send = [this, &failure](const QueuedReport& queued) {
            const auto error = caught("SendSpotFromTimer", [&] { m_sender.send(queued.report); });
            if (error) {
                failure = error->description;
            }
            return !error;
        };
        const auto told = [this, &failure](const SpotQueue::Step& step) {
            const Activity::Queue after{step.after.waiting, step.after.failing};
            switch (step.kind) {
            case SpotQueue::Step::Kind::Sent:
                m_activity.reportSent(after);
                tell(step.report, Outcome::Sent);
                break;
            case SpotQueue::Step::Kind::Failed:
                m_activity.reportFailed(failure, after);
                tell(step.report, Outcome::Failed);
                break;
            case SpotQueue::Step::Kind::Dropped:
                traceDropped(step.report);
                m_activity.reportsDropped(1, after);
                tell(step.report, Outcome::Dropped);
                break;
            }
        };
        m_queue.sendDue(m_clock.utcNow(), send, told, [this] { return m_sender.room() > 0; });
        sendsChanged();
    });
}

void SpotDispatch::refused(const std::string& report, const std::error_code& error) {
    // A refusal is one event, heard from an event of the sender's own.
    caught("SendSpotFromTimer", [&] {
        const auto after = m_queue.refused(report, m_clock.utcNow());
        if (!after) {
            return;
        }
        m_trace.write("    ** SendSpotFromTimer Error " + std::to_string(error.value()) + " - " +
                      error.message());
        m_activity.reportRefused(error.message(), {after->after.waiting, after->after.failing});
        tell(after->report, Outcome::Refused);
        if (!m_dispatchSchedule.running()) {
            armTimer();
        }
    });
}

} // namespace telvaro

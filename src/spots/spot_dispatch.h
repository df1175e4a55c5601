// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/signal.h"
#include "core/decode.h"
#include "core/station_identity.h"
#include "platform/errors.h"
#include "ports/clock.h"
#include "spots/spot_queue.h"
#include "support/context.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace telvaro {

class Activity;
class DatagramSender;
class LineSink;
class RandomSource;
class Schedule;
class Trace;
struct LocaleFormats;

/**
 * Turns a decode into a spot report (see spotReport), queues it (see
 * SpotQueue), and sends the queue as one UDP datagram per report when the
 * dispatch schedule ticks; traces, counts and shows what became of
 * each report.
 *
 * A report that joins an empty queue arms the schedule with a fresh delay of 1
 * to 50 seconds; reports made while others wait join that batch and leave
 * with it, so none waits longer than one delay. Once armed the schedule keeps
 * ticking at its last delay. A batch larger than the sender has room for
 * (see DatagramSender::room) goes in parts, each as soon as the sender has
 * room again. A report whose send fails stays in the queue, in order, and is
 * tried again at the next tick while its decode is fresh; so does one the
 * network refuses after its send (within kRefusalHeard). An older one would
 * mislead the service, and it is given up with a trace line.
 */
class SpotDispatch {
public:
    static constexpr std::size_t kQueueCapacity = SpotQueue::kCapacity;
    static constexpr std::chrono::seconds kRefusalHeard = SpotQueue::kRefusalHeard;

    using QueuedReport = SpotQueue::Report;

    /** What became of one report, as a view of the stations follows it. */
    enum class Outcome { Queued, Sent, Failed, Refused, Dropped };
    using OutcomeObserver = std::function<void(const QueuedReport&, Outcome)>;

    using OwnStationNow = std::function<OwnStation()>;

    /**
     * ownStation: asked for every report; spotsPane: where each report made
     * is shown. The references must outlive the dispatcher.
     */
    SpotDispatch(OwnStationNow ownStation, Schedule& dispatchSchedule, LineSink& spotsPane,
                 const Context& context, const LocaleFormats& formats, RandomSource& random,
                 DatagramSender& sender, std::string appVersion);
    ~SpotDispatch();
    SpotDispatch(const SpotDispatch&) = delete;
    SpotDispatch& operator=(const SpotDispatch&) = delete;

    /** Queues a report of the decode's call; arms the schedule when nothing else waits. */
    void sendSpot(const Decode& decode);

    /**
     * A tick of the dispatch schedule: sends every waiting report, oldest
     * first, as far as the sender has room, and keeps those that could not
     * be sent.
     */
    void sendQueued();

    /**
     * Raised after each part of a batch has gone, in the same event, and when
     * the sender has heard a part out (the refusals it heard put reports
     * back): the reports waiting have changed, and a crash must neither send
     * a part again nor lose a refused report.
     */
    Signal<> sendsChanged;

    const std::vector<QueuedReport>& spotQueue() const { return m_queue.reports(); }

    /**
     * Queues again, in their order, the reports an earlier run left waiting:
     * those still young enough go out after a fresh delay, older ones are
     * given up as a report that waited too long is.
     */
    void restore(const std::vector<QueuedReport>& reports);

    /** Tells observer of each report's outcome, after the activity hears of it. */
    void observeOutcomes(OutcomeObserver observer) { m_observer = std::move(observer); }

private:
    void tell(const QueuedReport& queued, Outcome outcome) const;
    /**
     * The boundary of one event (a report made, a part of a batch, a
     * datagram's send, a refusal): runs work, and traces what it could not
     * finish as an error of where; nothing escapes to the event's source.
     * The error, or nothing when the work was done.
     */
    template <typename Work>
    std::optional<ErrorInfo> caught(const char* where, Work&& work) noexcept;
    void traceDropped(const QueuedReport& queued) const;
    void armTimer();
    /** The network refused a report sent before: it waits again, among the others by age. */
    void refused(const std::string& report, const std::error_code& error);
    /** Sends the next part of the batch, as far as the sender has room. */
    void sendPart();

    OwnStationNow m_ownStation;
    Schedule& m_dispatchSchedule;
    LineSink& m_spotsPane;
    const Trace& m_trace;
    Activity& m_activity;
    const Clock& m_clock;
    const LocaleFormats& m_formats;
    RandomSource& m_random;
    DatagramSender& m_sender;
    const std::string m_appVersion;
    SpotQueue m_queue;
    OutcomeObserver m_observer;
};

} // namespace telvaro

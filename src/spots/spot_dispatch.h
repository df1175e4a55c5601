#pragma once

#include "core/decode.h"

#include <cstddef>
#include <string>
#include <vector>

namespace telvaro {

class Activity;
class Clock;
class DatagramSender;
class Pane;
class RandomSource;
class TextBox;
class Timer;
class Trace;
struct LocaleFormats;

/**
 * Turns a decode into a spot report (see spotReport), queues it, and sends
 * the queue as one UDP datagram per report when the dispatch timer
 * TimerSpots fires, 1 to 50 seconds after the newest report.
 */
class SpotDispatch {
public:
    /** At most this many reports wait; one more makes the queue start afresh with it. */
    static constexpr std::size_t kQueueCapacity = 32768;

    /**
     * ownCallsign, ownLocator: TBCallsign and TBLocator, read for every
     * report; dispatchTimer: TimerSpots; spotsPane: TBSpots. The references
     * must outlive the dispatcher.
     */
    SpotDispatch(const TextBox& ownCallsign, const TextBox& ownLocator, Timer& dispatchTimer,
                 Pane& spotsPane, const Trace& trace, Activity& activity, const Clock& clock,
                 const LocaleFormats& formats, RandomSource& random, DatagramSender& sender,
                 std::string appVersion);

    /** Queues a report of the decode and re-arms TimerSpots with a fresh delay. */
    void sendSpot(const Decode& decode);

    /** The Timer reaction of TimerSpots: sends every waiting report, oldest first. */
    void sendQueued();

    const std::vector<std::string>& spotQueue() const { return m_spotQueue; }

private:
    void traceError(const char* where) const;

    const TextBox& m_ownCallsign;
    const TextBox& m_ownLocator;
    Timer& m_dispatchTimer;
    Pane& m_spotsPane;
    const Trace& m_trace;
    Activity& m_activity;
    const Clock& m_clock;
    const LocaleFormats& m_formats;
    RandomSource& m_random;
    DatagramSender& m_sender;
    const std::string m_appVersion;
    std::vector<std::string> m_spotQueue;
};

} // namespace telvaro

#pragma once

#include "core/decode.h"

#include <cstddef>
#include <string>
#include <vector>

namespace telvaro {

class Clock;
class DatagramSender;
class Form;
class Panes;
class RandomSource;
class Trace;
struct LocaleFormats;

/**
 * Turns a decode into a spot report, queues it, and sends the queue as one
 * UDP datagram per report when the dispatch timer TimerSpots fires, 1 to 50
 * seconds after the newest report.
 *
 * A report is twelve fields joined by "|":
 *   MAP65|own call|own locator|Hz|call|locator|mode|snr|df|extra|kind|version
 */
class SpotDispatch {
public:
    /** At most this many reports wait; one more makes the queue start afresh with it. */
    static constexpr std::size_t kQueueCapacity = 32768;

    /** All references must outlive the dispatcher. */
    SpotDispatch(Form& form, const Trace& trace, Panes& panes, const Clock& clock,
                 const LocaleFormats& formats, RandomSource& random, DatagramSender& sender,
                 const std::string& appVersion);

    /** Queues a report of the decode and re-arms TimerSpots with a fresh delay. */
    void sendSpot(const Decode& decode);

    /** The Timer reaction of TimerSpots: sends every waiting report, oldest first. */
    void sendQueued();

    const std::vector<std::string>& spotQueue() const { return m_spotQueue; }

private:
    void traceError(const char* where) const;

    Form& m_form;
    const Trace& m_trace;
    Panes& m_panes;
    const Clock& m_clock;
    const LocaleFormats& m_formats;
    RandomSource& m_random;
    DatagramSender& m_sender;
    const std::string& m_appVersion;
    std::vector<std::string> m_spotQueue;
};

} // namespace telvaro

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/signal.h"
#include "form/timer.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace telvaro::test {

class FakeClock;

/**
 * Virtual time for the form's timers. advance() moves time forward and fires
 * every timer that falls due on the way, in order of due time, one tick at a
 * time, each running to its end before the next is looked for. The clock, if
 * given, moves along.
 */
class ManualTimerDriver {
public:
    explicit ManualTimerDriver(FakeClock* clock = nullptr) : m_clock(clock) {}

    /** The timer must outlive the driver, or its detachAll(). */
    void attach(Timer& timer);
    /** Lets go of every timer, as when the program that owns them ends; time runs on. */
    void detachAll();

    /** Moves virtual time forward by ms, firing what falls due; returns the ticks fired. */
    int advance(std::int64_t ms);

    /** Moves to the next due tick and fires it; false when no timer runs. */
    bool fireNext();

    std::int64_t now() const { return m_now; }
    /** When the timer fires next, or nothing while it does not run. */
    std::optional<std::int64_t> dueAt(const Timer& timer) const;

private:
    struct Entry {
        Timer* timer;
        std::optional<std::int64_t> due;
    };
    Entry* nextDue();
    void moveTo(std::int64_t t);

    FakeClock* m_clock;
    std::int64_t m_now = 0;
    std::vector<Entry> m_entries;
    std::vector<Connection> m_connections;
};

} // namespace telvaro::test

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ports/clock.h"
#include "times.h"

#include <chrono>
#include <cstdint>

namespace telvaro::test {

/**
 * A clock that moves only when a test (or the timer driver) moves it. The
 * wall clock reads UTC plus an offset, zero unless a test sets one.
 */
class FakeClock : public Clock {
public:
    explicit FakeClock(LocalTime start = local(2026, 3, 3, 10, 0, 0)) : m_local(start) {}

    UtcTime utcNow() const override { return UtcTime{(m_local - m_offset).time_since_epoch()}; }
    LocalTime localNow() const override { return m_local; }
    /** Sets the wall clock, keeping the offset. */
    void set(LocalTime t) { m_local = t; }
    /** Sets the time by its UTC reading, keeping the offset. */
    void setUtc(UtcTime t) { m_local = LocalTime{t.time_since_epoch()} + m_offset; }
    /**
     * Local time minus UTC, in minutes (60 for Central European winter time);
     * the wall clock keeps its reading, as when the zone's rule changes.
     */
    void setUtcOffsetMinutes(std::int64_t minutes) { m_offset = std::chrono::minutes{minutes}; }
    void advance(std::int64_t ms) { m_local += std::chrono::milliseconds{ms}; }

private:
    LocalTime m_local;
    std::chrono::minutes m_offset{0};
};

} // namespace telvaro::test

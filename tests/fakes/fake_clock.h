// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/clock.h"

#include <cstdint>

namespace telvaro::test {

/**
 * A clock that moves only when a test (or the timer driver) moves it. Local
 * time is UTC plus a fixed offset, zero unless a test sets one.
 */
class FakeClock : public Clock {
public:
    explicit FakeClock(DateTime start = {2026, 3, 3, 10, 0, 0, 0}) : m_now(start) {}

    DateTime now() const override { return m_now; }
    DateTime utcNow() const override {
        return fromMillisecondsSinceOrigin(millisecondsSinceOrigin(m_now) -
                                           m_utcOffsetMinutes * 60000);
    }
    /** Sets the local time. */
    void set(const DateTime& t) { m_now = t; }
    /** Sets the time by its UTC reading, keeping the offset. */
    void setUtc(const DateTime& t) {
        m_now =
            fromMillisecondsSinceOrigin(millisecondsSinceOrigin(t) + m_utcOffsetMinutes * 60000);
    }
    /** Local time minus UTC, in minutes (60 for Central European winter time). */
    void setUtcOffsetMinutes(std::int64_t minutes) { m_utcOffsetMinutes = minutes; }
    void advance(std::int64_t ms) {
        m_now = fromMillisecondsSinceOrigin(millisecondsSinceOrigin(m_now) + ms);
    }

private:
    DateTime m_now;
    std::int64_t m_utcOffsetMinutes = 0;
};

} // namespace telvaro::test

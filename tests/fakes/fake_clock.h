#pragma once

#include "platform/clock.h"

#include <cstdint>

namespace telvaro::test {

/** A clock that moves only when a test (or the timer driver) moves it. */
class FakeClock : public Clock {
public:
    explicit FakeClock(LocalDateTime start = {2026, 3, 3, 10, 0, 0, 0}) : m_now(start) {}

    LocalDateTime now() const override { return m_now; }
    void set(const LocalDateTime& t) { m_now = t; }
    void advance(std::int64_t ms) {
        m_now = fromMillisecondsSinceOrigin(millisecondsSinceOrigin(m_now) + ms);
    }

private:
    LocalDateTime m_now;
};

} // namespace telvaro::test

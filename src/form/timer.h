// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/signal.h"
#include "ports/schedule.h"

#include <cstdint>

namespace telvaro {

/**
 * A window timer: while enabled with a non-zero interval, a driver raises
 * `tick` once per interval. Enabling it, or changing its interval while it is
 * enabled, starts the countdown afresh; the driver learns of that through
 * `changed`. The driver (QTimer in the window, virtual time in tests) calls
 * fire(); the tick runs to its end before the driver goes on.
 */
class Timer final : public Schedule {
public:
    explicit Timer(std::int64_t intervalMs = 0) : m_intervalMs(intervalMs) {}
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    bool enabled() const override { return m_enabled; }
    std::int64_t interval() const { return m_intervalMs; }
    bool running() const override { return m_enabled && m_intervalMs > 0; }

    void setEnabled(bool enabled) override;
    void setInterval(std::int64_t intervalMs) override;

    void fire() { tick(); }

    /** The program's reaction. */
    Signal<> tick;
    /** For drivers: the timer was enabled, disabled or given a new interval. */
    Signal<> changed;

private:
    bool m_enabled = false;
    std::int64_t m_intervalMs;
};

} // namespace telvaro

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace telvaro {

/**
 * A repeating schedule that logic arms and disarms: the window's timers in
 * the program, virtual time in tests. Its ticks reach the logic through
 * whoever wired the two together.
 */
class Schedule {
public:
    virtual bool enabled() const = 0;
    /** True when ticks are due: enabled with an interval above zero. */
    virtual bool running() const = 0;
    /** Enabling it starts the countdown afresh. */
    virtual void setEnabled(bool enabled) = 0;
    /** Changing the interval while enabled starts the countdown afresh. */
    virtual void setInterval(std::int64_t intervalMs) = 0;

protected:
    ~Schedule() = default;
};

} // namespace telvaro

// SPDX-License-Identifier: GPL-3.0-or-later
#include "form/timer.h"

namespace telvaro {

void Timer::setEnabled(bool enabled) {
    if (!enabled && !m_enabled) {
        return;
    }
    // Enabling an enabled timer still restarts its countdown.
    m_enabled = enabled;
    changed();
}

void Timer::setInterval(std::int64_t intervalMs) {
    if (intervalMs == m_intervalMs) {
        return;
    }
    m_intervalMs = intervalMs;
    changed();
}

} // namespace telvaro

// SPDX-License-Identifier: GPL-3.0-or-later
#include "manual_timer_driver.h"

#include "fake_clock.h"

namespace telvaro::test {

void ManualTimerDriver::attach(Timer& timer) {
    const std::size_t index = m_entries.size();
    m_entries.push_back({&timer, std::nullopt});
    auto rearm = [this, index] {
        Entry& e = m_entries[index];
        e.due = e.timer->running() ? std::optional<std::int64_t>(m_now + e.timer->interval())
                                   : std::nullopt;
    };
    m_connections.push_back(timer.changed.connect(rearm));
    rearm();
}

void ManualTimerDriver::detachAll() {
    m_connections.clear();
    m_entries.clear();
}

ManualTimerDriver::Entry* ManualTimerDriver::nextDue() {
    Entry* next = nullptr;
    for (Entry& e : m_entries) {
        if (e.due && (next == nullptr || *e.due < *next->due)) {
            next = &e;
        }
    }
    return next;
}

void ManualTimerDriver::moveTo(std::int64_t t) {
    if (m_clock != nullptr) {
        m_clock->advance(t - m_now);
    }
    m_now = t;
}

bool ManualTimerDriver::fireNext() {
    Entry* e = nextDue();
    if (e == nullptr) {
        return false;
    }
    moveTo(*e->due);
    // Periodic: the next tick is one interval on, unless the tick re-arms it.
    e->due = *e->due + e->timer->interval();
    e->timer->fire();
    return true;
}

int ManualTimerDriver::advance(std::int64_t ms) {
    const std::int64_t target = m_now + ms;
    int fired = 0;
    for (Entry* e = nextDue(); e != nullptr && *e->due <= target; e = nextDue()) {
        fireNext();
        ++fired;
    }
    moveTo(target);
    return fired;
}

std::optional<std::int64_t> ManualTimerDriver::dueAt(const Timer& timer) const {
    for (const Entry& e : m_entries) {
        if (e.timer == &timer) {
            return e.due;
        }
    }
    return std::nullopt;
}

} // namespace telvaro::test

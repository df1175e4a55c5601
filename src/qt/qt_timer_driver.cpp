// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/qt_timer_driver.h"

#include "form/timer.h"

#include <QTimer>

#include <algorithm>
#include <climits>

namespace telvaro {

QtTimerDriver::QtTimerDriver(QObject* parent) : QObject(parent) {}

QtTimerDriver::~QtTimerDriver() = default;

void QtTimerDriver::attach(Timer& timer) {
    auto* qtimer = new QTimer(this);
    // The default coarse timer may be late by 5 %, most of a second at 15 s.
    qtimer->setTimerType(Qt::PreciseTimer);
    connect(qtimer, &QTimer::timeout, this, [&timer] { timer.fire(); });

    auto follow = [qtimer, &timer] {
        if (timer.running()) {
            qtimer->start(static_cast<int>(std::min<std::int64_t>(timer.interval(), INT_MAX)));
        } else {
            qtimer->stop();
        }
    };
    m_connections.push_back(timer.changed.connect(follow));
    follow();
}

} // namespace telvaro

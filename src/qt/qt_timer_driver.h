// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/signal.h"

#include <QObject>

#include <vector>

namespace telvaro {

class Timer;

/**
 * Runs the form's timers on the Qt event loop: one QTimer per model timer,
 * started afresh whenever the model timer is enabled or given a new interval
 * while it runs, stopped when it stops. Ticks arrive as ordinary events, so they also come while a
 * message box or the file dialog is open.
 */
class QtTimerDriver : public QObject {
    Q_OBJECT

public:
    explicit QtTimerDriver(QObject* parent = nullptr);
    ~QtTimerDriver() override;

    /** Drives the timer from now on; it must outlive the driver's use of it. */
    void attach(Timer& timer);

private:
    /** The driver stops following the timers when it goes. */
    std::vector<Connection> m_connections;
};

} // namespace telvaro

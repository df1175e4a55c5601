#pragma once

#include <QObject>

#include <memory>

namespace telvaro {

class Timer;

/**
 * Runs the form's timers on the Qt event loop: one QTimer per model timer,
 * started afresh whenever the model timer is armed while it runs, stopped
 * when it stops. Ticks arrive as ordinary events, so they also come while a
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
    // The model's signals cannot be disconnected: connected slots check that
    // the driver still exists through this token.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

} // namespace telvaro

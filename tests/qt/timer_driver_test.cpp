// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/qt_timer_driver.h"

#include "form/timer.h"
#include "manual_timer_driver.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace telvaro {
namespace {

/**
 * Virtual time: every tick comes exactly when due, so the bounds below are
 * exact for it.
 */
struct VirtualTime {
    static constexpr std::int64_t kEarlyMs = 0;
    static constexpr std::int64_t kLateMs = 0;

    void attach(Timer& timer) { driver.attach(timer); }
    std::int64_t elapsed() const { return driver.now(); }
    void wait(std::int64_t ms) { driver.advance(ms); }
    bool waitFor(const std::function<bool()>& done, std::int64_t limitMs) {
        for (std::int64_t waited = 0; !done() && waited < limitMs; ++waited) {
            driver.advance(1);
        }
        return done();
    }

    test::ManualTimerDriver driver;
};

/** The window's driver on Qt's timers and real time, which a busy machine delays. */
struct QtTime {
    // A tick may come early by the time between starting the QTimer and
    // reading the clock, or catch up on one that came late.
    static constexpr std::int64_t kEarlyMs = 10;
    static constexpr std::int64_t kLateMs = 1000;

    QtTime() { clock.start(); }
    void attach(Timer& timer) { driver.attach(timer); }
    std::int64_t elapsed() const { return clock.elapsed(); }
    void wait(std::int64_t ms) { QTest::qWait(static_cast<int>(ms)); }
    bool waitFor(const std::function<bool()>& done, std::int64_t limitMs) {
        return QTest::qWaitFor(done, static_cast<int>(limitMs));
    }

    QtTimerDriver driver;
    QElapsedTimer clock;
};

/** The contract every driver keeps for the form's timers. */
template <typename Time> class TimerDriverTest : public testing::Test {
protected:
    /** A timer of the interval on the driver, recording when each tick came. */
    struct DrivenTimer {
        DrivenTimer(Time& time, std::int64_t intervalMs) : timer(intervalMs) {
            recording = timer.tick.connect([this, &time] { ticks.push_back(time.elapsed()); });
            time.attach(timer);
        }
        Timer timer;
        std::vector<std::int64_t> ticks;
        Connection recording;
    };

    /** A tick that came interval after start, as the driver keeps time. */
    static void expectAfter(std::int64_t tick, std::int64_t start, std::int64_t interval) {
        EXPECT_GE(tick - start, interval - Time::kEarlyMs);
        EXPECT_LE(tick - start, interval + Time::kLateMs);
    }

    Time time;
};

using Drivers = testing::Types<VirtualTime, QtTime>;
class DriverNames {
public:
    template <typename T> static std::string GetName(int) {
        return std::is_same_v<T, VirtualTime> ? "VirtualTime" : "QtTime";
    }
};
TYPED_TEST_SUITE(TimerDriverTest, Drivers, DriverNames);

TYPED_TEST(TimerDriverTest, TicksOncePerIntervalWhileEnabled) {
    typename TestFixture::DrivenTimer t(this->time, 20);
    this->time.wait(100);
    EXPECT_TRUE(t.ticks.empty());
    t.timer.setEnabled(true);
    const std::int64_t enabled = this->time.elapsed();
    ASSERT_TRUE(this->time.waitFor([&] { return t.ticks.size() >= 3; }, 2000));
    this->expectAfter(t.ticks[0], enabled, 20);
    this->expectAfter(t.ticks[2], t.ticks[0], 40);

    t.timer.setEnabled(false);
    const std::size_t seen = t.ticks.size();
    this->time.wait(100);
    EXPECT_EQ(t.ticks.size(), seen);
}

TYPED_TEST(TimerDriverTest, DisabledOrWithoutIntervalNeverTicks) {
    typename TestFixture::DrivenTimer disabled(this->time, 20);
    typename TestFixture::DrivenTimer noInterval(this->time, 0);
    noInterval.timer.setEnabled(true);
    this->time.wait(100);
    EXPECT_TRUE(disabled.ticks.empty());
    EXPECT_TRUE(noInterval.ticks.empty());

    // An interval given later starts it.
    noInterval.timer.setInterval(25);
    const std::int64_t given = this->time.elapsed();
    ASSERT_TRUE(this->time.waitFor([&] { return !noInterval.ticks.empty(); }, 2000));
    this->expectAfter(noInterval.ticks[0], given, 25);
}

TYPED_TEST(TimerDriverTest, EnablingAgainStartsTheCountdownAfresh) {
    // Enabling an enabled timer, or disabling and enabling it at once. The
    // timers live as long as the driver, as the window's do.
    typename TestFixture::DrivenTimer again(this->time, 200);
    typename TestFixture::DrivenTimer offAndOn(this->time, 200);
    again.timer.setEnabled(true);
    offAndOn.timer.setEnabled(true);
    this->time.wait(120);
    again.timer.setEnabled(true);
    offAndOn.timer.setEnabled(false);
    offAndOn.timer.setEnabled(true);
    const std::int64_t restarted = this->time.elapsed();
    ASSERT_TRUE(
        this->time.waitFor([&] { return !again.ticks.empty() && !offAndOn.ticks.empty(); }, 2000));
    // Without the restart the ticks would have come 80 ms after it.
    this->expectAfter(again.ticks[0], restarted, 200);
    this->expectAfter(offAndOn.ticks[0], restarted, 200);
}

TYPED_TEST(TimerDriverTest, NewIntervalWhileEnabledStartsTheCountdownAfresh) {
    typename TestFixture::DrivenTimer t(this->time, 50);
    t.timer.setEnabled(true);
    this->time.wait(30);
    t.timer.setInterval(300);
    const std::int64_t changed = this->time.elapsed();
    ASSERT_TRUE(this->time.waitFor([&] { return !t.ticks.empty(); }, 2000));
    this->expectAfter(t.ticks[0], changed, 300);
}

TYPED_TEST(TimerDriverTest, TickThatStopsAndRestartsItsTimerCountsFromItsOwnTime) {
    // The monitoring tick disables its timer for its own length, then enables it again.
    typename TestFixture::DrivenTimer t(this->time, 20);
    const Connection restart = t.timer.tick.connect([&t] {
        t.timer.setEnabled(false);
        t.timer.setEnabled(true);
    });
    t.timer.setEnabled(true);
    ASSERT_TRUE(this->time.waitFor([&] { return t.ticks.size() >= 3; }, 2000));
    this->expectAfter(t.ticks[2], t.ticks[1], 20);
}

TYPED_TEST(TimerDriverTest, TickThatStopsItsTimerGetsNoMore) {
    typename TestFixture::DrivenTimer t(this->time, 20);
    const Connection stop = t.timer.tick.connect([&t] { t.timer.setEnabled(false); });
    t.timer.setEnabled(true);
    ASSERT_TRUE(this->time.waitFor([&] { return !t.ticks.empty(); }, 2000));
    this->time.wait(100);
    EXPECT_EQ(t.ticks.size(), 1u);
}

} // namespace
} // namespace telvaro

// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/qt_timer_driver.h"

#include "form/timer.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace telvaro {
namespace {

/** A model timer on a real Qt timer, recording when each tick came. */
struct DrivenTimer {
    explicit DrivenTimer(std::int64_t intervalMs) : timer(intervalMs) {
        recording = timer.tick.connect([this] { ticks.push_back(clock.elapsed()); });
        driver.attach(timer);
        clock.start();
    }

    Timer timer;
    QtTimerDriver driver;
    QElapsedTimer clock;
    std::vector<qint64> ticks;
    Connection recording;
};

TEST(QtTimerDriverTest, TicksOncePerIntervalWhileEnabled) {
    DrivenTimer t(20);
    t.timer.setEnabled(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return t.ticks.size() >= 3; }, 2000));
    EXPECT_GE(t.ticks[0], 15);
    EXPECT_GE(t.ticks[2] - t.ticks[0], 30);

    t.timer.setEnabled(false);
    const std::size_t seen = t.ticks.size();
    QTest::qWait(100);
    EXPECT_EQ(t.ticks.size(), seen);
}

TEST(QtTimerDriverTest, DisabledOrWithoutIntervalNeverTicks) {
    DrivenTimer disabled(20);
    DrivenTimer noInterval(0);
    noInterval.timer.setEnabled(true);
    QTest::qWait(100);
    EXPECT_TRUE(disabled.ticks.empty());
    EXPECT_TRUE(noInterval.ticks.empty());
}

TEST(QtTimerDriverTest, EnablingAgainStartsTheCountdownAfresh) {
    DrivenTimer t(200);
    t.timer.setEnabled(true);
    QTest::qWait(120);
    t.timer.setEnabled(true);
    const qint64 restarted = t.clock.elapsed();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !t.ticks.empty(); }, 2000));
    // Without the restart the tick would have come 80 ms after it.
    EXPECT_GE(t.ticks[0] - restarted, 180);
}

TEST(QtTimerDriverTest, NewIntervalWhileEnabledStartsTheCountdownAfresh) {
    DrivenTimer t(50);
    t.timer.setEnabled(true);
    t.timer.setInterval(300);
    QTest::qWait(150);
    EXPECT_TRUE(t.ticks.empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !t.ticks.empty(); }, 2000));
    EXPECT_GE(t.ticks[0], 280);
}

TEST(QtTimerDriverTest, TickThatStopsAndRestartsItsTimerKeepsItRunning) {
    // The monitoring tick disables its timer for its own length, then enables it again.
    DrivenTimer t(20);
    const Connection restart = t.timer.tick.connect([&t] {
        t.timer.setEnabled(false);
        t.timer.setEnabled(true);
    });
    t.timer.setEnabled(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return t.ticks.size() >= 3; }, 2000));
}

TEST(QtTimerDriverTest, TickThatStopsItsTimerGetsNoMore) {
    DrivenTimer t(20);
    const Connection stop = t.timer.tick.connect([&t] { t.timer.setEnabled(false); });
    t.timer.setEnabled(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !t.ticks.empty(); }, 2000));
    QTest::qWait(100);
    EXPECT_EQ(t.ticks.size(), 1u);
}

} // namespace
} // namespace telvaro

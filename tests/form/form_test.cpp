// SPDX-License-Identifier: GPL-3.0-or-later
#include "form/form.h"

#include "manual_timer_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace telvaro {
namespace {

TEST(TextBox, KeepsAtMostItsLimit) {
    Form form;
    form.TBCallsign.setText("DL1ABCDEFG");
    form.TBLocator.setText("JO62QMXX");
    form.TBRxLog.setText(std::string(300, 'p'));
    EXPECT_EQ(form.TBCallsign.text(), "DL1ABCDE");
    EXPECT_EQ(form.TBLocator.text(), "JO62QM");
    EXPECT_EQ(form.TBRxLog.text().size(), 300u);
}

TEST(TextBox, RaisesChangeInsideTheSetterOnlyForARealChange) {
    TextBox box(8);
    std::vector<std::string> seen;
    const Connection c = box.change.connect([&] { seen.push_back(box.text()); });
    box.setText("abc");
    box.setText("abc");
    box.setText("abcdefgh-cut");
    box.setText("abcdefgh"); // the same text after the cut
    EXPECT_EQ(seen, (std::vector<std::string>{"abc", "abcdefgh"}));
}

TEST(TextBox, ReactionThatChangesTheTextRunsNested) {
    TextBox box;
    std::vector<std::string> trail;
    const Connection c = box.change.connect([&] {
        trail.push_back("in " + box.text());
        box.setText("UPPER");
        trail.push_back("out " + box.text());
    });
    box.setText("lower");
    EXPECT_EQ(trail, (std::vector<std::string>{"in lower", "in UPPER", "out UPPER", "out UPPER"}));
}

TEST(CheckBox, SettingANewValueClicksIt) {
    CheckBox box;
    int clicks = 0;
    const Connection c = box.click.connect([&] { ++clicks; });
    box.setChecked(false);
    EXPECT_EQ(clicks, 0);
    box.setChecked(true);
    box.setChecked(true);
    EXPECT_EQ(clicks, 1);
    box.userClick();
    EXPECT_FALSE(box.checked());
    EXPECT_EQ(clicks, 2);
}

TEST(Controls, ViewsLearnOfEveryVisibleChange) {
    Form form;
    int views = 0;
    std::vector<Connection> connections;
    for (Signal<>* s :
         {&form.Caption.viewChanged, &form.TBCallsign.viewChanged, &form.CStart.viewChanged,
          &form.TBLog.viewChanged, &form.CBTrace.viewChanged}) {
        connections.push_back(s->connect([&] { ++views; }));
    }
    form.Caption.setText("Telvaro - V 1.3.0");
    form.TBCallsign.setText("DL1ABC");
    form.TBCallsign.setEnabled(false);
    form.CStart.setCaption("&Stop monitoring");
    form.TBLog.setEnabled(false);
    form.CBTrace.setChecked(true);
    EXPECT_EQ(views, 6);
    form.TBCallsign.setEnabled(false); // no change, no notice
    form.CStart.setCaption("&Stop monitoring");
    EXPECT_EQ(views, 6);
}

// What every driver does is checked over both of them in the window's tests;
// this is the order in which virtual time fires two timers.
class TimerTest : public testing::Test {
protected:
    TimerTest() { driver.attach(timer); }
    Timer timer{1000};
    test::ManualTimerDriver driver;
};

TEST_F(TimerTest, TimersFireInOrderOfDueTimeAndAReArmCountsFromItsTick) {
    Timer other{300};
    driver.attach(other);
    std::vector<std::string> order;
    const Connection c1 = other.tick.connect([&] { order.push_back("other"); });
    const Connection c2 = timer.tick.connect([&] {
        order.push_back("timer");
        timer.setEnabled(false);
        timer.setEnabled(true);
    });
    timer.setEnabled(true);
    other.setEnabled(true);
    driver.advance(1000);
    EXPECT_EQ(order, (std::vector<std::string>{"other", "other", "other", "timer"}));
    EXPECT_EQ(driver.dueAt(timer), 2000);
}

} // namespace
} // namespace telvaro

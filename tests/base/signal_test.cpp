// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/signal.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace telvaro {
namespace {

TEST(Signal, RaisesSlotsInOrderWhileTheirConnectionsLive) {
    Signal<int> signal;
    std::vector<std::string> seen;
    Connection first = signal.connect([&](int n) { seen.push_back("first " + std::to_string(n)); });
    {
        const Connection second =
            signal.connect([&](int n) { seen.push_back("second " + std::to_string(n)); });
        signal(1);
    }
    signal(2);
    first.disconnect();
    signal(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"first 1", "second 1", "first 2"}));
}

TEST(Signal, SlotEndedWhileTheSignalIsRaisedIsNotCalled) {
    Signal<> signal;
    std::vector<std::string> seen;
    Connection second;
    const Connection first = signal.connect([&] {
        seen.push_back("first");
        second.disconnect();
    });
    second = signal.connect([&] { seen.push_back("second"); });
    signal();
    EXPECT_EQ(seen, std::vector<std::string>{"first"});
}

TEST(Signal, ConnectionMayOutliveItsSignal) {
    Connection connection;
    int oldCalls = 0;
    int newCalls = 0;
    std::optional<Signal<>> signal;
    signal.emplace();
    connection = signal->connect([&] { ++oldCalls; });
    (*signal)();
    // A new signal in the same place, its first slot numbered as the old one was.
    signal.emplace();
    const Connection fresh = signal->connect([&] { ++newCalls; });
    connection.disconnect(); // the old signal is gone: nothing to end, nothing touched
    (*signal)();
    EXPECT_EQ(oldCalls, 1);
    EXPECT_EQ(newCalls, 1);
}

} // namespace
} // namespace telvaro

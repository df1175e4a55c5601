// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/worker_thread.h"

#include "held_file_system.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace telvaro {
namespace {

TEST(WorkerThreadTest, RunsWorkElsewhereAndHandsEachResultBackInOrder) {
    test::PostedEvents events;
    WorkerThread worker(events.post());
    std::vector<std::thread::id> workedOn(3);
    std::vector<int> done;
    for (int i = 0; i < 3; ++i) {
        worker.run([&workedOn, i] { workedOn[i] = std::this_thread::get_id(); },
                   [&done, i] { done.push_back(i); });
    }
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(events.runNext());
    }
    EXPECT_EQ(done, (std::vector<int>{0, 1, 2}));
    for (const std::thread::id& id : workedOn) {
        EXPECT_NE(id, std::this_thread::get_id());
        EXPECT_EQ(id, workedOn[0]); // one thread, one piece of work at a time
    }
}

TEST(WorkerThreadTest, GoingAwayDoesNotWaitForHeldUpWorkAndDropsItsResult) {
    test::PostedEvents events;
    std::promise<void> release;
    std::promise<void> workGone;
    // Destroyed with the work, once the thread is past handing its result back.
    auto sentinel = std::shared_ptr<void>(nullptr, [&workGone](void*) { workGone.set_value(); });
    bool doneRan = false;
    {
        WorkerThread worker(events.post());
        worker.run(
            [held = release.get_future().share(), sentinel = std::move(sentinel)] { held.wait(); },
            [&doneRan] { doneRan = true; });
        worker.run([] {}, [&doneRan] { doneRan = true; });
    } // returns while the first piece of work is held up
    release.set_value();
    workGone.get_future().wait();
    EXPECT_FALSE(events.pending());
    EXPECT_FALSE(doneRan);
}

} // namespace
} // namespace telvaro

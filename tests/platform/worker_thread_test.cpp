// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/worker_thread.h"

#include "held_file_system.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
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

TEST(WorkerThreadTest, AnAnswerWithinItsTimeIsGivenAndOneHeldUpIsNot) {
    EXPECT_EQ(answerWithin([] { return true; }, std::chrono::seconds(10)), true);
    EXPECT_EQ(answerWithin([] { return false; }, std::chrono::seconds(10)), false);

    std::promise<void> release;
    std::promise<void> answered;
    EXPECT_EQ(answerWithin(
                  [held = release.get_future().share(), &answered] {
                      held.wait();
                      answered.set_value();
                      return true;
                  },
                  std::chrono::milliseconds(50)),
              std::nullopt);
    release.set_value(); // the question left behind ends when it can
    answered.get_future().wait();
}

} // namespace
} // namespace telvaro

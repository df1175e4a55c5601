// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/worker_thread.h"

#include "held_file_system.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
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

/**
 * Work or a question held up as a call on a share whose server went away
 * is, until the test releases it; it gives up by itself after a while, so
 * that a test whose subject waits for it fails instead of hanging.
 */
class HeldCall {
public:
    /** Waits until released, or until the test has clearly waited too long. */
    void wait() {
        m_started.set_value();
        m_released.wait_for(std::chrono::seconds(10));
        m_ended = true;
    }
    /** Waits until a call is held up here. */
    void waitUntilHeld() { m_startedFuture.wait(); }
    void release() { m_release.set_value(); }
    bool ended() const { return m_ended; }

private:
    std::promise<void> m_started;
    std::future<void> m_startedFuture = m_started.get_future();
    std::promise<void> m_release;
    std::shared_future<void> m_released = m_release.get_future().share();
    std::atomic<bool> m_ended = false;
};

TEST(WorkerThreadTest, GoingAwayDoesNotWaitForHeldUpWorkAndDropsItsResult) {
    test::PostedEvents events;
    HeldCall call;
    std::promise<void> workGone;
    // Destroyed with the work, once the thread is past handing its result back.
    auto sentinel = std::shared_ptr<void>(nullptr, [&workGone](void*) { workGone.set_value(); });
    bool doneRan = false;
    {
        WorkerThread worker(events.post());
        worker.run([&call, sentinel = std::move(sentinel)] { call.wait(); },
                   [&doneRan] { doneRan = true; });
        call.waitUntilHeld();
        // Neither more work nor going away waits for the thread.
        worker.run([] {}, [&doneRan] { doneRan = true; });
    }
    EXPECT_FALSE(call.ended()) << "the owner waited for the held-up work";
    call.release();
    workGone.get_future().wait();
    EXPECT_FALSE(events.pending());
    EXPECT_FALSE(doneRan);
}

TEST(WorkerThreadTest, GoingAwayWaitsForAResultBeingHandedBack) {
    // The window's event queue goes with the owner: a result handed back
    // while the owner goes would land in what is gone.
    HeldCall handingBack;
    auto worker = std::make_unique<WorkerThread>(
        [&handingBack](const std::function<void()>&) { handingBack.wait(); });
    worker->run([] {}, [] {});
    handingBack.waitUntilHeld();
    std::atomic<bool> gone = false;
    std::thread owner([&worker, &gone] {
        worker.reset();
        gone = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(gone) << "the owner went while its result was being handed back";
    handingBack.release();
    owner.join();
    EXPECT_TRUE(gone);
}

TEST(WorkerThreadTest, AnAnswerWithinItsTimeIsGivenAndOneHeldUpIsNot) {
    EXPECT_EQ(answerWithin([] { return true; }, std::chrono::seconds(10)), true);
    EXPECT_EQ(answerWithin([] { return false; }, std::chrono::seconds(10)), false);

    auto call = std::make_shared<HeldCall>(); // the question left behind may outlive the test
    EXPECT_EQ(answerWithin(
                  [call] {
                      call->wait();
                      return true;
                  },
                  std::chrono::milliseconds(50)),
              std::nullopt);
    EXPECT_FALSE(call->ended()) << "the asker waited for the question held up";
    call->release(); // the question left behind ends when it can
}

} // namespace
} // namespace telvaro

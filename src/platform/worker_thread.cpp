// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/worker_thread.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace telvaro {

/** What the thread shares with its owner, and keeps alive after the owner is gone. */
struct WorkerThread::Shared {
    struct Job {
        std::function<void()> work;
        std::function<void()> done;
    };

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    /** Jobs given and not run yet, the one running included. */
    std::size_t unfinished = 0;
    std::condition_variable finished;
    /** Cleared when the owner goes: nothing is handed back after that. */
    WorkerThread::Post post;
};

WorkerThread::WorkerThread(Post post) : m_shared(std::make_shared<Shared>()) {
    m_shared->post = std::move(post);
    std::thread([shared = m_shared] {
        std::unique_lock lock(shared->mutex);
        for (;;) {
            shared->wake.wait(lock, [&] { return !shared->jobs.empty() || !shared->post; });
            if (!shared->post) {
                return;
            }
            Shared::Job job = std::move(shared->jobs.front());
            shared->jobs.pop_front();
            lock.unlock();
            job.work();
            lock.lock();
            // Under the lock, so that the owner cannot go while its post runs.
            if (shared->post) {
                shared->post(std::move(job.done));
            }
            --shared->unfinished;
            shared->finished.notify_all();
        }
    }).detach();
}

WorkerThread::~WorkerThread() {
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->post = nullptr;
        m_shared->jobs.clear();
    }
    m_shared->wake.notify_one();
}

std::optional<bool> answerWithin(std::function<bool()> question, std::chrono::milliseconds limit) {
    struct Answer {
        std::mutex mutex;
        std::condition_variable given;
        std::optional<bool> value;
    };
    auto answer = std::make_shared<Answer>();
    std::thread([answer, question = std::move(question)] {
        const bool value = question();
        {
            const std::lock_guard lock(answer->mutex);
            answer->value = value;
        }
        answer->given.notify_all();
    }).detach();
    std::unique_lock lock(answer->mutex);
    answer->given.wait_for(lock, limit, [&answer] { return answer->value.has_value(); });
    return answer->value;
}

void WorkerThread::run(std::function<void()> work, std::function<void()> done) {
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->jobs.push_back({std::move(work), std::move(done)});
        ++m_shared->unfinished;
    }
    m_shared->wake.notify_one();
}

bool WorkerThread::finish(std::chrono::milliseconds limit) {
    std::unique_lock lock(m_shared->mutex);
    return m_shared->finished.wait_for(lock, limit, [this] { return m_shared->unfinished == 0; });
}

} // namespace telvaro

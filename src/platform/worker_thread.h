// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ports/background.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace telvaro {

/**
 * One thread that runs work in the order it is given. Results go back
 * through post, which must hand a function to the window's thread to run
 * there later, and may be called from any thread.
 *
 * Destroying it never waits: a thread held up in a call is left behind, and
 * what it finishes later is dropped. Closing the window must not hang on a
 * file system that no longer answers.
 */
class WorkerThread : public Background {
public:
    using Post = std::function<void(std::function<void()>)>;

    explicit WorkerThread(Post post);
    ~WorkerThread() override;
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    void run(std::function<void()> work, std::function<void()> done) override;

    /**
     * Waits until the work given so far has run, limit at most: a program
     * that ends keeps what it can, without hanging on a call that does not
     * return. False when work was still left.
     */
    bool finish(std::chrono::milliseconds limit);

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

/**
 * Asks question on a thread of its own and waits at most limit for the
 * answer: nothing when it has not come by then, and the thread is left
 * behind with the question. question must not raise.
 */
std::optional<bool> answerWithin(std::function<bool()> question, std::chrono::milliseconds limit);

} // namespace telvaro

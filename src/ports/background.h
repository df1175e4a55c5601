// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace telvaro {

/**
 * Runs work away from the window's thread, so that a call that never returns
 * (a file on a network share whose server went away) holds up only that
 * work. Its result comes back as an event on the window's thread.
 */
class Background {
public:
    virtual ~Background() = default;

    /**
     * Runs work elsewhere, one piece after another, then done on the caller's
     * thread. work must not raise, and touches nothing the caller's thread
     * touches meanwhile; done may be dropped when the program ends first.
     */
    virtual void run(std::function<void()> work, std::function<void()> done) = 0;
};

/**
 * Runs work and then done at once, on the caller's thread: for tools and
 * tests that have no event loop to take a result back to.
 */
Background& inlineBackground();

} // namespace telvaro

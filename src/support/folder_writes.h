// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/dates.h"
#include "base/signal.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

namespace telvaro {

class Background;
class Clock;

/**
 * The writes of the data folder's files (the state, the settings, the
 * trace), one after another in the order they are given, in the background:
 * a data folder on a network share whose server went away holds up only
 * them, never the window or the sends. Each write is whole in itself and
 * touches nothing the caller's thread touches meanwhile; what it found comes
 * back as an event.
 *
 * Closing need not wait for them: a write held up is left behind, and what
 * was given after it is lost with the program (see WorkerThread).
 */
class FolderWrites {
public:
    /** An ordinary write takes milliseconds, one on a slow share a second or two. */
    static constexpr std::chrono::seconds kHeldUp{5};

    /** The background and the clock must outlive the writes. */
    FolderWrites(Background& background, const Clock& clock);
    FolderWrites(const FolderWrites&) = delete;
    FolderWrites& operator=(const FolderWrites&) = delete;

    /**
     * Runs write after every write given before it, then done (when given)
     * on the caller's thread. write must not raise; done is dropped when the
     * writes are gone first.
     */
    void add(std::function<void()> write, std::function<void()> done = {});

    /**
     * Since when the writes wait for the one in hand (it was given, or the
     * one before it was done); nothing while none waits.
     */
    const std::optional<UtcTime>& waitingSince() const { return m_waitingSince; }
    /** Whether the write in hand has taken kHeldUp or longer by now: the folder does not answer. */
    bool heldUp(UtcTime now) const { return m_waitingSince && now - *m_waitingSince >= kHeldUp; }

    /** Raised when waitingSince() changes. */
    Signal<> changed;

private:
    void done();

    Background& m_background;
    const Clock& m_clock;
    std::size_t m_waiting = 0;
    std::optional<UtcTime> m_waitingSince;
    /** Gone with the writes, so that a write done after them is dropped. */
    std::shared_ptr<FolderWrites*> m_self = std::make_shared<FolderWrites*>(this);
};

/**
 * Writes at once, on the caller's thread: for tools and tests that have no
 * event loop to take a result back to.
 */
FolderWrites& immediateFolderWrites();

} // namespace telvaro

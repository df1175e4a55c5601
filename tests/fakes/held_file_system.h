// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/shared_read_file.h"
#include "platform/worker_thread.h"
#include "ports/background.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace telvaro::test {

/**
 * The real file system, whose calls can be held up on command, as those on
 * a network share whose server went away are: while held, opening a file,
 * asking its status and reading it wait until release().
 */
class HeldFileSystem {
public:
    HeldFileSystem() : m_gate(std::make_shared<Gate>()) {}

    /** Calls from now on wait. */
    void hold() {
        const std::lock_guard lock(m_gate->mutex);
        m_gate->held = true;
    }
    /** Held calls go on, and new ones do not wait. */
    void release() {
        {
            const std::lock_guard lock(m_gate->mutex);
            m_gate->held = false;
        }
        m_gate->changed.notify_all();
    }
    /** Waits until a call is held up; false after a few seconds without one. */
    bool waitForHeldCall() {
        std::unique_lock lock(m_gate->mutex);
        return m_gate->changed.wait_for(lock, std::chrono::seconds(10),
                                        [this] { return m_gate->waiting > 0; });
    }
    /** How often opening a file was asked for. */
    std::size_t opens() const {
        const std::lock_guard lock(m_gate->mutex);
        return m_gate->opens;
    }

    /**
     * Work that passes the gate first, as a write to a share whose server
     * went away waits at its first call. It may outlive this object.
     */
    std::function<void()> gated(std::function<void()> work) const {
        return [gate = m_gate, work = std::move(work)] {
            gate->pass();
            work();
        };
    }

    /** Opens files through the gate. It may outlive this object, as a hung call does. */
    OpenFile open() const {
        return [gate = m_gate](const std::string& path) -> std::unique_ptr<ReadableFile> {
            {
                const std::lock_guard lock(gate->mutex);
                ++gate->opens;
            }
            gate->pass();
            return std::make_unique<File>(gate, SharedReadFile::open(path));
        };
    }

private:
    struct Gate {
        mutable std::mutex mutex;
        std::condition_variable changed;
        bool held = false;
        std::size_t waiting = 0;
        std::size_t opens = 0;

        void pass() {
            std::unique_lock lock(mutex);
            if (!held) {
                return;
            }
            ++waiting;
            changed.notify_all();
            changed.wait(lock, [this] { return !held; });
            --waiting;
        }
    };

    class File : public ReadableFile {
    public:
        File(std::shared_ptr<Gate> gate, std::unique_ptr<ReadableFile> file)
            : m_gate(std::move(gate)), m_file(std::move(file)) {}
        FileStatus status() const override {
            m_gate->pass();
            return m_file->status();
        }
        std::size_t readAt(std::uint64_t offset, char* buffer, std::size_t size) override {
            m_gate->pass();
            return m_file->readAt(offset, buffer, size);
        }

    private:
        std::shared_ptr<Gate> m_gate;
        std::unique_ptr<ReadableFile> m_file;
    };

    std::shared_ptr<Gate> m_gate;
};

/** Runs work in the background, each piece passing the gate first (see HeldFileSystem::gated). */
class GatedBackground : public Background {
public:
    /** Both must outlive it. */
    GatedBackground(const HeldFileSystem& fs, Background& background)
        : m_fs(fs), m_background(background) {}
    void run(std::function<void()> work, std::function<void()> done) override {
        m_background.run(m_fs.gated(std::move(work)), std::move(done));
    }

private:
    const HeldFileSystem& m_fs;
    Background& m_background;
};

/**
 * The event queue of a window's thread, for a test thread that plays it:
 * a WorkerThread posts here, and the test runs what came back.
 */
class PostedEvents {
public:
    WorkerThread::Post post() {
        return [this](std::function<void()> event) {
            {
                const std::lock_guard lock(m_mutex);
                m_events.push_back(std::move(event));
            }
            m_arrived.notify_all();
        };
    }
    /** Runs the next event, waiting for it a few seconds at most; false when none came. */
    bool runNext() {
        std::unique_lock lock(m_mutex);
        if (!m_arrived.wait_for(lock, std::chrono::seconds(10),
                                [this] { return !m_events.empty(); })) {
            return false;
        }
        std::function<void()> event = std::move(m_events.front());
        m_events.pop_front();
        lock.unlock();
        event();
        return true;
    }
    /** Whether an event waits to be run. */
    bool pending() const {
        const std::lock_guard lock(m_mutex);
        return !m_events.empty();
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<std::function<void()>> m_events;
};

} // namespace telvaro::test

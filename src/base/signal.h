// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace telvaro {

/**
 * A connection of a slot to a signal; it ends when the handle goes away or
 * disconnect() is called. Either side may go first: a handle that outlives
 * its signal does nothing.
 */
class Connection {
public:
    Connection() = default;
    explicit Connection(std::function<void()> end) : m_end(std::move(end)) {}
    Connection(Connection&& other) noexcept : m_end(std::exchange(other.m_end, nullptr)) {}
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            disconnect();
            m_end = std::exchange(other.m_end, nullptr);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { disconnect(); }

    void disconnect() {
        if (m_end) {
            std::exchange(m_end, nullptr)();
        }
    }

private:
    std::function<void()> m_end;
};

/**
 * A list of callbacks raised in the order they were connected. The program's
 * reactions connect first (when the composition root wires them); views that
 * only mirror the state connect later.
 */
template <typename... Args> class Signal {
public:
    using Slot = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    /** The slot stays connected for as long as the returned handle lives. */
    [[nodiscard]] Connection connect(Slot slot) {
        const std::uint64_t id = m_slots->nextId++;
        m_slots->entries.push_back({id, std::make_shared<Slot>(std::move(slot))});
        return Connection([list = std::weak_ptr<Slots>(m_slots), id] {
            if (const auto alive = list.lock()) {
                std::erase_if(alive->entries, [id](const Entry& e) { return e.id == id; });
            }
        });
    }

    void operator()(Args... args) const {
        // A slot may connect or disconnect slots, or end the signal's owner,
        // while it runs: walk a copy, keep the list alive, and skip what was
        // disconnected meanwhile.
        const std::shared_ptr<Slots> list = m_slots;
        const std::vector<Entry> entries = list->entries;
        for (const Entry& entry : entries) {
            const bool connected =
                std::any_of(list->entries.begin(), list->entries.end(),
                            [&entry](const Entry& e) { return e.id == entry.id; });
            if (connected) {
                (*entry.slot)(args...);
            }
        }
    }

private:
    struct Entry {
        std::uint64_t id;
        std::shared_ptr<Slot> slot; // shared, so a copy taken for raising stays cheap
    };
    struct Slots {
        std::vector<Entry> entries;
        std::uint64_t nextId = 0;
    };
    std::shared_ptr<Slots> m_slots = std::make_shared<Slots>();
};

} // namespace telvaro

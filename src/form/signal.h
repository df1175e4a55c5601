#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace telvaro {

/**
 * A list of callbacks raised in the order they were connected. The program's
 * reactions connect first (when the composition root wires them); views that
 * only mirror the state connect later.
 */
template <typename... Args> class Signal {
public:
    using Slot = std::function<void(Args...)>;

    void connect(Slot slot) { m_slots.push_back(std::move(slot)); }

    void operator()(Args... args) const {
        // A slot may connect further slots while it runs, which can move the
        // vector: call a copy, by index.
        for (std::size_t i = 0; i < m_slots.size(); ++i) {
            Slot slot = m_slots[i];
            slot(args...);
        }
    }

private:
    std::vector<Slot> m_slots;
};

} // namespace telvaro

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ports/datagram_sender.h"
#include "udp_receiver.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace telvaro::test {

/** Every datagram that reaches the spot service's port, with when it came. */
class SpotService {
public:
    using Clock = std::chrono::steady_clock;

    SpotService() : m_socket(kSpotServicePort), m_thread([this] { listen(); }) {}
    ~SpotService() {
        m_stop = true;
        m_thread.join();
    }

    struct Arrival {
        std::string report;
        Clock::time_point at;
    };
    std::vector<Arrival> arrivals() {
        const std::lock_guard lock(m_mutex);
        return m_arrivals;
    }
    std::size_t count() {
        const std::lock_guard lock(m_mutex);
        return m_arrivals.size();
    }

private:
    void listen() {
        while (!m_stop) {
            if (auto report = m_socket.receive(100)) {
                const std::lock_guard lock(m_mutex);
                m_arrivals.push_back({std::move(*report), Clock::now()});
            }
        }
    }

    UdpReceiver m_socket;
    std::mutex m_mutex;
    std::vector<Arrival> m_arrivals;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

/** The callsign of the report's calling station: its fifth field. */
inline std::string calledStation(const std::string& report) {
    std::size_t at = 0;
    for (int field = 0; field < 4; ++field) {
        at = report.find('|', at) + 1;
    }
    return report.substr(at, report.find('|', at) - at);
}

} // namespace telvaro::test

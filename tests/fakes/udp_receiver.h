// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace telvaro::test {

/**
 * A real UDP socket bound to 127.0.0.1 that collects whole datagrams. A failing
 * system call throws std::system_error with the call and its errno text.
 */
class UdpReceiver {
public:
    /** port 0: the system picks a free one. */
    explicit UdpReceiver(std::uint16_t port = 0);
    ~UdpReceiver();
    UdpReceiver(const UdpReceiver&) = delete;
    UdpReceiver& operator=(const UdpReceiver&) = delete;

    std::uint16_t port() const { return m_port; }

    /** The next datagram, waiting at most timeoutMs for it. */
    std::optional<std::string> receive(int timeoutMs);
    /** Every datagram that has arrived by now (after a short settle time). */
    std::vector<std::string> drain(int settleMs = 50);

private:
    int m_fd = -1;
    std::uint16_t m_port = 0;
};

} // namespace telvaro::test

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace telvaro {

inline constexpr std::uint16_t kSpotServicePort = 7350;

/**
 * The UDP socket that carries spot reports to one configured host and port.
 *
 * Everything runs on the one user-interface thread: the dispatch calls
 * close() and send() from a timer tick of the window, so neither may wait
 * for the network. Neither looks a host name up nor blocks on a socket; a
 * sender that needs a lookup does it in the background and fails a send
 * while it has no address yet. Failures are raised as std::system_error.
 */
class DatagramSender {
public:
    virtual ~DatagramSender() = default;
    /** Drops the current socket, if any. */
    virtual void close() = 0;
    /** Sends the bytes, and nothing else, as one datagram from a fresh socket. */
    virtual void send(const std::string& payload) = 0;
};

} // namespace telvaro

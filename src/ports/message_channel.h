// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace telvaro {

/**
 * A UDP socket that talks with one server: datagrams go to the server's
 * address (or multicast group) and port, and come back from it.
 *
 * It is used from the window's thread, and nothing here waits for the
 * network: send() hands a datagram over (to the system, or to a thread of
 * the channel's own) and returns; a refusal that comes later, from the system
 * or from the server's host, is told as refused, on the window's thread. Datagrams
 * that arrive are passed on from an event of their own, only when they come
 * from the server (for a multicast group, from the server's port on any
 * host that joined it), each cut to at most maxDatagram bytes plus one, so
 * that a longer one shows as too long without being read whole.
 */
class MessageChannel {
public:
    struct Server {
        /** A numeric IPv4 or IPv6 address: a host's, or a multicast group's. */
        std::string address;
        std::uint16_t port = 0;
        /** How many routers a multicast datagram may pass. */
        int ttl = 1;
        /** The network interfaces a multicast datagram goes out on; none: the system's choice. */
        std::vector<std::string> interfaces;

        bool operator==(const Server&) const = default;
    };

    virtual ~MessageChannel() = default;

    /**
     * Opens a socket for the server, closing one open before. Raises
     * std::system_error when the address is no address or no socket can be had.
     */
    virtual void open(const Server& server, std::size_t maxDatagram) = 0;
    virtual void close() = 0;
    /** One datagram to the server. Raises std::system_error when the system refuses it. */
    virtual void send(const std::string& datagram) = 0;
    /**
     * The datagrams to the server, in their order, each one datagram.
     * Raises std::system_error at the first the system refuses; those after
     * it are not sent.
     */
    virtual void sendAll(const std::vector<std::string>& datagrams) {
        for (const std::string& datagram : datagrams) {
            send(datagram);
        }
    }

    using Received = std::function<void(const std::string& datagram)>;
    /**
     * Told the error's description when a datagram was refused after its send
     * returned: by the system, or by the server's host, which says no one listens.
     */
    using Refused = std::function<void(const std::string& description)>;
    void onReceived(Received handler) { m_received = std::move(handler); }
    void onRefused(Refused handler) { m_refused = std::move(handler); }

protected:
    void received(const std::string& datagram) const {
        if (m_received) {
            m_received(datagram);
        }
    }
    void refused(const std::string& description) const {
        if (m_refused) {
            m_refused(description);
        }
    }

private:
    Received m_received;
    Refused m_refused;
};

/** A channel where no network is: opening it fails, so nothing is ever sent. */
MessageChannel& unconnectedChannel();

} // namespace telvaro

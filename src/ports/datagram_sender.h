// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <system_error>

namespace telvaro {

inline constexpr std::uint16_t kSpotServicePort = 7350;

/**
 * The error of a datagram the network refused, with the same text on every
 * system: the C library of mingw-w64 knows no text for ECONNREFUSED. It
 * compares equal to std::errc::connection_refused.
 */
inline std::error_code refusedByNetwork() {
    class Category final : public std::error_category {
    public:
        const char* name() const noexcept override { return "network"; }
        std::string message(int) const override { return "Connection refused"; }
        std::error_condition default_error_condition(int code) const noexcept override {
            return {code, std::generic_category()};
        }
    };
    static const Category category;
    return {static_cast<int>(std::errc::connection_refused), category};
}

/**
 * The UDP socket that carries spot reports to one configured host and port.
 *
 * Everything runs on the one user-interface thread: the dispatch calls
 * send() from a timer tick of the window, so it may not wait for the
 * network. It neither looks a host name up nor blocks on a socket; a
 * sender that needs a lookup does it in the background and fails a send
 * while it has no address yet. Failures are raised as std::system_error.
 * UDP says nothing of a datagram's arrival: a send that returns has handed
 * the datagram to the network, no more; a refusal heard later is told
 * through onRefused.
 */
class DatagramSender {
public:
    virtual ~DatagramSender() = default;
    /** Sends the bytes, and nothing else, as one datagram from a fresh socket. */
    virtual void send(const std::string& payload) = 0;

    /**
     * A datagram that send() handed to the network did not arrive, and the
     * network said so afterwards (its host answered "port unreachable"):
     * raised from a later event, never from within send().
     */
    using Refusal = std::function<void(const std::string& payload, const std::error_code& error)>;
    /** One handler; an empty one stops the calls. */
    void onRefused(Refusal handler) { m_refused = std::move(handler); }

    /**
     * How many datagrams send() can take now. A sender that keeps a socket
     * for each datagram a while, to hear what the network answers, takes
     * only so many at once; the others wait until it says it has room again.
     */
    virtual std::size_t room() const { return std::numeric_limits<std::size_t>::max(); }

    /** Raised from a later event, never from within send(), when room() has grown. */
    using Room = std::function<void()>;
    /** One handler; an empty one stops the calls. */
    void onRoom(Room handler) { m_room = std::move(handler); }

protected:
    void refused(const std::string& payload, const std::error_code& error) const {
        if (m_refused) {
            m_refused(payload, error);
        }
    }
    void roomAgain() const {
        if (m_room) {
            m_room();
        }
    }

private:
    Refusal m_refused;
    Room m_room;
};

} // namespace telvaro

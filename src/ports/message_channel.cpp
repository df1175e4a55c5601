// SPDX-License-Identifier: GPL-3.0-or-later
#include "ports/message_channel.h"

#include <system_error>

namespace telvaro {

// Provides one shared channel that stands in for a network: open and send throw
// network_unreachable, close does nothing, and the inherited sendAll throws at its first datagram
// but accepts an empty list.
MessageChannel& unconnectedChannel() {
    class Unconnected final : public MessageChannel {
    public:
        void open(const Server&, std::size_t) override {
            throw std::system_error(std::make_error_code(std::errc::network_unreachable));
        }
        void close() override {}
        void send(const std::string&) override {
            throw std::system_error(std::make_error_code(std::errc::network_unreachable));
        }
    };
    static Unconnected channel;
    return channel;
}

} // namespace telvaro

// SPDX-License-Identifier: GPL-3.0-or-later
#include "udp_receiver.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

namespace telvaro::test {
namespace {

[[noreturn]] void throwErrno(const char* step) {
    throw std::system_error(errno, std::generic_category(), step);
}

} // namespace

UdpReceiver::UdpReceiver(std::uint16_t port) {
    m_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (m_fd < 0) {
        throwErrno("socket");
    }
    const int size = 8 * 1024 * 1024; // a whole night's batch must not be dropped
    ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        ::close(m_fd);
        throw std::system_error(error, std::generic_category(),
                                "bind 127.0.0.1:" + std::to_string(port));
    }
    socklen_t length = sizeof address;
    if (::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        const int error = errno;
        ::close(m_fd);
        throw std::system_error(error, std::generic_category(), "getsockname");
    }
    m_port = ntohs(address.sin_port);
}

UdpReceiver::~UdpReceiver() {
    ::close(m_fd);
}

std::optional<std::string> UdpReceiver::receive(int timeoutMs) {
    pollfd p{m_fd, POLLIN, 0};
    int ready;
    do {
        // A signal, such as a child program ending, interrupts the wait without ending it.
        ready = ::poll(&p, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0) {
        throwErrno("poll");
    }
    if (ready == 0) {
        return std::nullopt;
    }
    char buffer[65536];
    const ssize_t got = ::recv(m_fd, buffer, sizeof buffer, 0);
    if (got < 0) {
        throwErrno("recv");
    }
    return std::string(buffer, static_cast<std::size_t>(got));
}

std::vector<std::string> UdpReceiver::drain(int settleMs) {
    std::vector<std::string> all;
    while (auto datagram = receive(settleMs)) {
        all.push_back(std::move(*datagram));
    }
    return all;
}

} // namespace telvaro::test

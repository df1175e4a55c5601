// SPDX-License-Identifier: GPL-3.0-or-later
#include "private_network.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <net/route.h>
#include <netinet/in.h>
#include <sched.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

namespace telvaro::test {
namespace {

[[noreturn]] void throwErrno(int error, const std::string& step) {
    throw std::system_error(error, std::generic_category(), step);
}

void writeProcFile(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        throwErrno(error, "open " + path);
    }
    const ssize_t written = ::write(fd, text.data(), text.size());
    const int error = errno;
    ::close(fd);
    if (written != static_cast<ssize_t>(text.size())) {
        throwErrno(error, "write " + path);
    }
}

void mapOwnIdentity(uid_t user, gid_t group) {
    // An unprivileged process may map its group only once it has given up
    // setgroups(2) in the namespace.
    writeProcFile("/proc/self/setgroups", "deny");
    writeProcFile("/proc/self/uid_map", std::to_string(user) + " " + std::to_string(user) + " 1");
    writeProcFile("/proc/self/gid_map", std::to_string(group) + " " + std::to_string(group) + " 1");
}

void setLoopbackFlags(short flags, const std::string& step) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        throwErrno(errno, "socket for configuring lo");
    }
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    int error = 0;
    if (::ioctl(fd, SIOCGIFFLAGS, &request) != 0) {
        error = errno;
    } else {
        request.ifr_flags = static_cast<short>(request.ifr_flags | flags);
        if (::ioctl(fd, SIOCSIFFLAGS, &request) != 0) {
            error = errno;
        }
    }
    ::close(fd);
    if (error != 0) {
        throwErrno(error, step);
    }
}

void bringLoopbackUp() {
    setLoopbackFlags(IFF_UP, "bring lo up");
}

sockaddr ipv4(in_addr_t address) {
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_addr.s_addr = htonl(address);
    sockaddr any{};
    std::memcpy(&any, &in, sizeof in);
    return any;
}

} // namespace

void enterPrivateNetwork() {
    const uid_t user = ::getuid();
    const gid_t group = ::getgid();
    if (::unshare(CLONE_NEWNET) != 0) {
        const int plainError = errno;
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
            const int error = errno;
            throwErrno(error, std::string("unshare(CLONE_NEWNET): ") + std::strerror(plainError) +
                                  "; unshare(CLONE_NEWUSER | CLONE_NEWNET)");
        }
        mapOwnIdentity(user, group);
    }
    bringLoopbackUp();
}

void routeMulticastOnLoopback() {
    setLoopbackFlags(IFF_MULTICAST, "give lo the multicast flag");
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        throwErrno(errno, "socket for routing multicast");
    }
    rtentry route{};
    route.rt_dst = ipv4(0xe0000000);     // 224.0.0.0
    route.rt_genmask = ipv4(0xf0000000); // /4
    route.rt_flags = RTF_UP;
    char device[] = "lo";
    route.rt_dev = device;
    const int result = ::ioctl(fd, SIOCADDRT, &route);
    const int error = errno;
    ::close(fd);
    if (result != 0 && error != EEXIST) {
        throwErrno(error, "route 224.0.0.0/4 through lo");
    }
}

} // namespace telvaro::test

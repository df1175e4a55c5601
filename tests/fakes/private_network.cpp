// SPDX-License-Identifier: GPL-3.0-or-later
#include "private_network.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <net/if.h>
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

void bringLoopbackUp() {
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
        request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
        if (::ioctl(fd, SIOCSIFFLAGS, &request) != 0) {
            error = errno;
        }
    }
    ::close(fd);
    if (error != 0) {
        throwErrno(error, "bring lo up");
    }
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

} // namespace telvaro::test

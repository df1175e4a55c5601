// SPDX-License-Identifier: GPL-3.0-or-later
#include "loopback_resolver.h"

#include "private_network.h"

#include <cerrno>
#include <sched.h>
#include <stdlib.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace telvaro::test {
namespace {

[[noreturn]] void throwErrno(int error, const std::string& step) {
    throw std::system_error(error, std::generic_category(), step);
}

/** Shows text in place of the file at target, to this process and its children only. */
void coverFile(const std::string& text, const char* target) {
    char path[] = "/tmp/telvaro-resolver-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0) {
        throwErrno(errno, "mkstemp");
    }
    const ssize_t written = ::write(fd, text.data(), text.size());
    int error = written == static_cast<ssize_t>(text.size()) ? 0 : errno;
    std::string step = "write " + std::string(path);
    if (error == 0 && ::fchmod(fd, 0644) != 0) {
        error = errno;
        step = "chmod " + std::string(path);
    }
    ::close(fd);
    if (error == 0 && ::mount(path, target, nullptr, MS_BIND, nullptr) != 0) {
        error = errno;
        step = "bind over " + std::string(target);
    }
    // The mount keeps the file for as long as it is needed.
    ::unlink(path);
    if (error != 0) {
        throwErrno(error, step);
    }
}

} // namespace

void enterNetworkWithLoopbackResolver(int timeoutSeconds) {
    enterPrivateNetwork();
    if (::unshare(CLONE_NEWNS) != 0) {
        throwErrno(errno, "unshare(CLONE_NEWNS)");
    }
    // Nothing mounted from here on may reach the mounts of other processes.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        throwErrno(errno, "make the mounts private");
    }
    coverFile("nameserver 127.0.0.1\noptions timeout:" + std::to_string(timeoutSeconds) +
                  " attempts:1\n",
              "/etc/resolv.conf");
    coverFile("hosts: files dns\n", "/etc/nsswitch.conf");
}

} // namespace telvaro::test

// SPDX-License-Identifier: GPL-3.0-or-later
#include "unprivileged_user.h"

#ifdef _WIN32
#include "temp_dir.h"

#include <cstdio>
#else
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#endif

namespace telvaro::test {

#ifdef _WIN32

UnprivilegedUser::UnprivilegedUser() {
    // Wine keeps the read-only attribute in the file's permission bits, which
    // root passes by; Windows itself holds everyone to it.
    const TempDir dir;
    const std::string file = dir.file("read-only");
    writeFile(file, "");
    std::filesystem::permissions(file, std::filesystem::perms(0444));
    if (std::FILE* writable = std::fopen(file.c_str(), "r+b")) {
        std::fclose(writable);
        m_unavailable = "this user may write a read-only file (Wine run as root)";
    }
}

void UnprivilegedUser::own(const std::filesystem::path&) const {}

void UnprivilegedUser::run(const std::function<void()>& body) const {
    body();
}

#else

namespace {

void check(int result, const char* call) {
    if (result != 0) {
        throw std::system_error(errno, std::generic_category(), call);
    }
}

/** Root's identity as it was; put back when the scope ends, or the test program stops. */
class SavedIdentity {
public:
    SavedIdentity() : m_uid(::geteuid()), m_gid(::getegid()), m_groups(::getgroups(0, nullptr)) {
        if (::getgroups(static_cast<int>(m_groups.size()), m_groups.data()) < 0) {
            throw std::system_error(errno, std::generic_category(), "getgroups");
        }
    }
    ~SavedIdentity() {
        // Without root's rights back, every later test would run wrongly.
        if (::seteuid(m_uid) != 0 || ::setegid(m_gid) != 0 ||
            ::setgroups(m_groups.size(), m_groups.data()) != 0) {
            std::abort();
        }
    }
    SavedIdentity(const SavedIdentity&) = delete;
    SavedIdentity& operator=(const SavedIdentity&) = delete;

private:
    uid_t m_uid;
    gid_t m_gid;
    std::vector<gid_t> m_groups;
};

} // namespace

UnprivilegedUser::UnprivilegedUser() {
    if (::geteuid() != 0) {
        return;
    }
    const passwd* user = ::getpwnam("nobody");
    if (user == nullptr) {
        m_unavailable = "running as root, without a user \"nobody\" to give root's rights up for";
        return;
    }
    m_dropsRoot = true;
    m_uid = user->pw_uid;
    m_gid = user->pw_gid;
    try {
        run([] {}); // a container may keep even root from changing its identity
    } catch (const std::system_error& e) {
        m_unavailable = std::string("running as root, and cannot act as \"nobody\": ") + e.what();
    }
}

void UnprivilegedUser::own(const std::filesystem::path& path) const {
    if (!m_dropsRoot) {
        return;
    }
    check(::lchown(path.c_str(), m_uid, m_gid), "lchown");
    if (std::filesystem::is_directory(std::filesystem::symlink_status(path))) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
            check(::lchown(entry.path().c_str(), m_uid, m_gid), "lchown");
        }
    }
}

void UnprivilegedUser::run(const std::function<void()>& body) const {
    if (!m_dropsRoot) {
        body();
        return;
    }
    const SavedIdentity root;
    check(::setgroups(1, &m_gid), "setgroups");
    check(::setegid(m_gid), "setegid");
    check(::seteuid(m_uid), "seteuid");
    body();
}

#endif

} // namespace telvaro::test

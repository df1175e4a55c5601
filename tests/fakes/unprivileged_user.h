// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#ifndef _WIN32
#include <sys/types.h>
#endif

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace telvaro::test {

/**
 * An ordinary user's rights for part of a test. Tests often run as root, for
 * whom permission bits count for nothing: a read-only file is written all the
 * same. As root, run() acts as the user "nobody" (only the effective user and
 * groups change, so root's rights come back when it returns); as anyone else
 * it simply runs the body. Windows holds every user, administrators too, to a
 * file's read-only attribute, so there the body simply runs as well, unless
 * the system lets this user write a read-only file all the same (Wine run as
 * root); then the rights are unavailable.
 */
class UnprivilegedUser {
public:
    UnprivilegedUser();

    /** Why no ordinary user's rights can be had here, for GTEST_SKIP; empty when they can. */
    const std::string& unavailable() const { return m_unavailable; }

    /** Hands path, and everything below it, to the user, as if the user had made them. */
    void own(const std::filesystem::path& path) const;

    /** Runs body with the user's rights. */
    void run(const std::function<void()>& body) const;

private:
#ifndef _WIN32
    bool m_dropsRoot = false;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
#endif
    std::string m_unavailable;
};

} // namespace telvaro::test

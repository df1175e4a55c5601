// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/dates.h"

#include <filesystem>
#include <string>

namespace telvaro::test {

/**
 * "Tomáš" as the Central and the Western European code pages of Windows spell
 * it: a user name outside ASCII in the local 8-bit encoding there. Linux
 * takes its bytes as a file name all the same.
 */
inline constexpr const char* kNameOutsideAscii = "Tom\xE1\x9A";

/** A fresh folder under the system's temporary folder, removed with everything in it. */
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& content);
void appendFile(const std::string& path, const std::string& content);
/** Sets the file's modification time, given in UTC: when a test says the log grew. */
void setModified(const std::string& path, UtcTime utc);

} // namespace telvaro::test

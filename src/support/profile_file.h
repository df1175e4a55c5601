// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace telvaro {

/**
 * INI files read and written the way Windows' private-profile functions do,
 * so that a file written by either side reads the same on the other.
 *
 * Section and key names match without regard to case. A value comes back
 * without surrounding blanks and without one pair of enclosing quotation
 * marks, cut at a NUL byte and to 1023 characters; a UTF-8 byte-order mark
 * at the start of the file is passed over; a missing file, section
 * or key gives the default. A write replaces only its own key's line, adds a
 * missing key at the end of its section and a missing section at the end of
 * the file, and leaves every other byte of the file as it was.
 */
namespace profile {

inline constexpr std::size_t kMaxValueLength = 1023;

std::string readValue(std::string_view content, std::string_view section, std::string_view key,
                      std::string_view defaultValue);

/**
 * The file's content after the write. New lines take the file's own line
 * ending, or the system's (kNativeLineEnding) in a file that has none yet.
 */
std::string writeValue(std::string_view content, std::string_view section, std::string_view key,
                       std::string_view value);

/** The whole file, or nothing when it cannot be read. */
std::string readContent(const std::string& path);

/** Reads from a file; an unreadable file gives the default. */
std::string readFile(const std::string& path, std::string_view section, std::string_view key,
                     std::string_view defaultValue);

/**
 * Writes to a file, creating it when missing, as rewriteFile() stores files:
 * through a symbolic link, with the file's permission bits, in one step.
 * False when it could not be written; a file that cannot be opened for
 * writing (read-only) is left as it is.
 */
bool writeFile(const std::string& path, std::string_view section, std::string_view key,
               std::string_view value);

} // namespace profile
} // namespace telvaro

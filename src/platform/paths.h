// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace telvaro {

/**
 * The rules of this system's paths and settings file: on Windows those of
 * MAP65's own system, the capitals in which its file names are all one and
 * the CR LF of its profile files; elsewhere the local conventions. Each rule
 * is a value, so that both sets can be tested on every system.
 * paths_win32.cpp and paths_posix.cpp give the values.
 */

/** The separator of this system's paths: "\" on Windows, "/" elsewhere. */
extern const char kPathSeparator;

/**
 * A path held as text in the local 8-bit encoding, as fopen and the Win32
 * "A" calls take it, in the standard library's path type. The standard
 * libraries of Windows do not all read narrow text as the system does (the
 * mingw-w64 one takes it byte for byte), so there the text goes through the
 * ANSI code page; elsewhere its bytes are the path.
 */
std::filesystem::path nativePath(const std::string& path);

/** A path of the standard library as text in the local 8-bit encoding: nativePath undone. */
std::string localPath(const std::filesystem::path& path);

/** How the receive-log path is stored: upper-cased, or exactly as chosen. */
enum class PathLetterCase { Upper, AsChosen };

/**
 * Windows file names ignore letter case, so the path is stored in capitals
 * there; elsewhere capitals would name another file.
 */
extern const PathLetterCase kNativePathLetterCase;

/**
 * The line ending of the settings file's lines where the file has none yet
 * to follow: CR LF on Windows, as its own programs write, LF elsewhere.
 */
extern const std::string_view kNativeLineEnding;

/**
 * Everything before the last separator of a path; empty when there is no
 * separator, or only one at the very start ("C:\map65_rx.log" gives "C:").
 */
std::string folderOfPath(std::string_view path, char separator);

/** The receive log's usual place: MAP65's folder on Windows, ~/MAP65 elsewhere. */
std::string defaultRxLogPath();

/**
 * The user's application-data base folder, without a trailing separator:
 * %APPDATA% on Windows, ~/Library/Application Support on macOS,
 * $XDG_CONFIG_HOME or ~/.config elsewhere. Empty when it cannot be found.
 */
std::string userAppDataBase();

/**
 * That folder as the system or the user's environment names it, perhaps
 * with a trailing separator: userAppDataBase() without its last step.
 */
std::string systemAppDataBase();

} // namespace telvaro

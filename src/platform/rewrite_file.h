// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace telvaro {

/**
 * The file that path names once the symbolic links at its end are followed,
 * one after the other; a link to nothing gives the path it points to.
 */
std::string linkTarget(const std::string& path);

/**
 * The name new content for target is written under: one of this process's
 * own, so that two copies of the program writing at once (two first starts)
 * never write into one file or move each other's half-written one into place.
 */
std::string temporaryFor(const std::string& target);

// The steps that differ between systems, in rewrite_file_win32.cpp and
// rewrite_file_posix.cpp.

/** This process's id, which no other process running beside it has. */
long long currentProcessId();

/** Flushes the stream and has the system put its bytes on the disk; false when either failed. */
bool syncToDisk(std::FILE* file);

/**
 * The system's one-step replace: moves temporary over target, which may
 * exist, so that every reader sees either the old file or the new one.
 * False when the system refused.
 */
bool moveIntoPlace(const std::string& temporary, const std::string& target);

/**
 * The two calls a rewrite's safety rests on, the system's own unless a test
 * stands in for them to see their order: no file on the disk shows whether
 * its bytes were synced before the move.
 */
struct RewriteCalls {
    std::function<bool(std::FILE* file)> syncToDisk = ::telvaro::syncToDisk;
    std::function<bool(const std::string& temporary, const std::string& target)> moveIntoPlace =
        ::telvaro::moveIntoPlace;
};

/**
 * Gives the file at path new content, for files that a user may have set up
 * with care (a settings file kept elsewhere and linked in, a file only its
 * owner may read):
 * - a symbolic link at path is followed and the file it points to gets the
 *   content; the link stays a link;
 * - the file keeps its permission bits;
 * - the content is written beside the file, put on the disk and moved into
 *   its place in one step, so a full disk, a crash or a power cut leaves the
 *   old content whole;
 * - where the folder takes no new file (a read-only folder) or refuses the
 *   move, the file is rewritten in place instead: it grows first, so that a
 *   full disk fails before any old byte has changed.
 * A missing file is created. False when the content could not be stored;
 * the file is then as it was.
 */
bool rewriteFile(const std::string& path, std::string_view content, const RewriteCalls& calls = {});

} // namespace telvaro

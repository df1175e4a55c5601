// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace telvaro {

/**
 * Whether this process could open count more files, sockets or pipes now.
 * A POSIX process has a table of them of a fixed size (often 1,024, on
 * macOS 256), and some of what the libraries below the program open, a
 * thread's wake-up pipe among them, ends the whole process when the table is
 * full; so the program leaves part of it free. Windows has no such table.
 */
bool descriptorsToSpare(int count);

} // namespace telvaro

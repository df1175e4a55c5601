// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <system_error>

namespace telvaro::test {

/** The system's description of its error 2, a file that does not exist. */
inline std::string missingFileDescription() {
#ifdef _WIN32
    // ERROR_FILE_NOT_FOUND, in the system's own words and language.
    return std::system_category().message(2);
#else
    return "No such file or directory";
#endif
}

/** How an error text shows a file that does not exist: its number, then its description. */
inline std::string missingFileError() {
    return "Error 2(" + missingFileDescription() + ")";
}

} // namespace telvaro::test

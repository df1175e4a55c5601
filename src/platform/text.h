// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace telvaro {

/** Removes leading and trailing spaces (character 32) only; tabs stay. */
std::string_view trimSpaces(std::string_view text);

/** ASCII upper case; other bytes unchanged. */
std::string toUpperAscii(std::string_view text);

/** ASCII lower case; other bytes unchanged. */
std::string toLowerAscii(std::string_view text);

/** A number of at least width digits, zeros in front: zeroPadded(7, 2) gives "07". */
std::string zeroPadded(int value, std::size_t width);

/**
 * The text with each control byte (0 to 31 and 127) written as a visible
 * escape, "\x1b" for ESC, so that a terminal showing it is not driven by it.
 */
std::string escapeControlBytes(std::string_view text);

/** The error number as the program's messages show it: " 53", "-1". */
std::string signedNumber(long long number);

} // namespace telvaro

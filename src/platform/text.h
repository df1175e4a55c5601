// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace telvaro {

/** Removes leading and trailing spaces (character 32) only; tabs stay. */
std::string_view trimSpaces(std::string_view text);

/** ASCII upper case; other bytes unchanged. */
std::string toUpperAscii(std::string_view text);

/** The error number as the program's messages show it: " 53", "-1". */
std::string signedNumber(long long number);

} // namespace telvaro

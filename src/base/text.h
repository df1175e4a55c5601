// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace telvaro {

/**
 * Removes the characters taken as space from both ends: by default the
 * space (character 32) alone, so tabs stay.
 */
std::string_view trimSpaces(std::string_view text, std::string_view spaces = " ");

/**
 * ASCII character classes, byte by byte: a byte of a character outside
 * ASCII is in none of them.
 */
constexpr bool inRange(char c, char first, char last) {
    return c >= first && c <= last;
}
constexpr bool isAsciiDigit(char c) {
    return inRange(c, '0', '9');
}
constexpr bool isAsciiUpper(char c) {
    return inRange(c, 'A', 'Z');
}
constexpr bool isAsciiLower(char c) {
    return inRange(c, 'a', 'z');
}
constexpr bool isAsciiLetter(char c) {
    return isAsciiUpper(c) || isAsciiLower(c);
}
/** Visible, and neither a letter nor a digit: "/", ".", ":" and the like. */
constexpr bool isAsciiPunctuation(char c) {
    return c > ' ' && c < 0x7F && !isAsciiLetter(c) && !isAsciiDigit(c);
}

/** ASCII upper case; other bytes unchanged. */
std::string toUpperAscii(std::string_view text);

/** ASCII lower case; other bytes unchanged. */
std::string toLowerAscii(std::string_view text);

/** A number of at least width digits, zeros in front: zeroPadded(7, 2) gives "07". */
std::string zeroPadded(int value, std::size_t width);

/** A number to a tenth, "23.4" or "-0.5"; never "-0.0". */
std::string tenths(double value);

/**
 * The text with each control byte (0 to 31 and 127) written as a visible
 * escape, "\x1b" for ESC, so that a terminal showing it is not driven by it.
 */
std::string escapeControlBytes(std::string_view text);

/**
 * The number after its minus sign, or after a blank where it is not
 * negative, as printf's "% lld" writes it: " 53", " 0", "-1". The program's
 * messages show error numbers so.
 */
std::string numberWithSignOrBlank(long long number);

} // namespace telvaro

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace telvaro {

/**
 * Characters of the text the core keeps: bytes in the local 8-bit encoding
 * (UTF-8 on Linux, the ANSI code page on Windows). Only the window layer
 * knows that encoding; it hands its rules in, and whatever runs without a
 * window uses the ASCII rules below.
 */
class LocalText {
public:
    virtual ~LocalText() = default;

    /**
     * The first count characters of text, counted as the window's text boxes
     * count them; all of text when it is not longer. Never half a character.
     */
    virtual std::string left(std::string_view text, std::size_t count) const = 0;

    /** Every letter the encoding has, in its upper case; everything else as it was. */
    virtual std::string toUpper(std::string_view text) const = 0;
};

/** One byte, one character; only the ASCII letters have an upper case. */
class AsciiText : public LocalText {
public:
    std::string left(std::string_view text, std::size_t count) const override;
    std::string toUpper(std::string_view text) const override;
};

/** The ASCII rules, for whatever is handed no others. They hold no state, so one serves all. */
const LocalText& asciiText();

} // namespace telvaro

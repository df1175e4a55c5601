// SPDX-License-Identifier: GPL-3.0-or-later
#include "ports/local_text.h"

#include "base/text.h"

namespace telvaro {

// Counts bytes as characters and upper-cases only ASCII letters; asciiText() builds one shared
// instance on its first call and returns that one ever after.
std::string AsciiText::left(std::string_view text, std::size_t count) const {
    return std::string(text.substr(0, count));
}

std::string AsciiText::toUpper(std::string_view text) const {
    return toUpperAscii(text);
}

const LocalText& asciiText() {
    static const AsciiText rules;
    return rules;
}

} // namespace telvaro

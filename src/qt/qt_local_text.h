// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ports/local_text.h"

namespace telvaro {

/**
 * The rules of the local 8-bit encoding, through Qt. Characters are counted
 * as QLineEdit counts them for its maximum length (UTF-16 code units), so a
 * text box's model and its widget cut a text at the same place; letters are
 * upper-cased by Unicode's rules, "ä" and "é" as well as "a".
 *
 * Bytes that are not text of the local encoding (a config.ini written under
 * another code page) keep the ASCII rules, so that no byte the operator
 * stored becomes a replacement character.
 */
class QtLocalText : public LocalText {
public:
    std::string left(std::string_view text, std::size_t count) const override;
    std::string toUpper(std::string_view text) const override;
};

} // namespace telvaro

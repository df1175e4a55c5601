// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/qt_local_text.h"

#include "qt/local_text.h"

#include <optional>

namespace telvaro {

namespace {

/** The text in Qt's form when the bytes are text of the local encoding, else nothing. */
std::optional<QString> decoded(std::string_view bytes) {
    QString text = fromLocal8Bit(bytes);
    if (toLocal8Bit(text) != bytes) {
        return std::nullopt;
    }
    return text;
}

} // namespace

std::string QtLocalText::left(std::string_view text, std::size_t count) const {
    const std::optional<QString> characters = decoded(text);
    if (!characters) {
        return asciiText().left(text, count);
    }
    if (static_cast<std::size_t>(characters->size()) <= count) {
        return std::string(text);
    }
    auto kept = static_cast<qsizetype>(count);
    if (kept > 0 && characters->at(kept - 1).isHighSurrogate()) {
        --kept; // a character beyond the first plane takes two code units: all or nothing
    }
    return toLocal8Bit(characters->left(kept));
}

std::string QtLocalText::toUpper(std::string_view text) const {
    const std::optional<QString> characters = decoded(text);
    return characters ? toLocal8Bit(characters->toUpper()) : asciiText().toUpper(text);
}

} // namespace telvaro

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace telvaro {

/**
 * The core keeps text as bytes in the local 8-bit encoding, as the files and
 * datagrams carry it; Qt keeps Unicode. These two cross between them.
 */
inline QString fromLocal8Bit(std::string_view bytes) {
    return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

inline std::string toLocal8Bit(const QString& text) {
    return text.toLocal8Bit().toStdString();
}

} // namespace telvaro

// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window_fonts.h"

#include <QStringList>

namespace telvaro {

namespace {

/**
 * The classic dialog font or, where it is not installed, one of the same
 * metrics (Arial's, which Helvetica's clones share), so that every caption
 * fits the label drawn for it; failing those, the desktop's own font.
 */
QStringList classicFamilies(const QFont& systemFont) {
    return {QStringLiteral("MS Sans Serif"),
            QStringLiteral("Microsoft Sans Serif"),
            QStringLiteral("Arial"),
            QStringLiteral("Liberation Sans"),
            QStringLiteral("Arimo"),
            QStringLiteral("Helvetica"),
            QStringLiteral("Nimbus Sans"),
            QStringLiteral("Nimbus Sans L"),
            QStringLiteral("TeX Gyre Heros"),
            QStringLiteral("FreeSans"),
            systemFont.family()};
}

/**
 * Windows' own user interface fonts after the system's, and Arial's clone,
 * so that a system font that is only a name (Wine's "MS Shell Dlg" without
 * Wine's own fonts, say) never falls back to a serif face.
 */
QStringList windowsFamilies(const QFont& systemFont) {
    QStringList families{systemFont.family(), QStringLiteral("Segoe UI"), QStringLiteral("Tahoma"),
                         QStringLiteral("Arial"), QStringLiteral("Liberation Sans")};
    families.removeDuplicates();
    return families;
}

QFont sized(const QFont& systemFont, const QStringList& families) {
    QFont font = systemFont;
    font.setFamilies(families);
    font.setPointSizeF(kWindowFontPoints);
    return font;
}

} // namespace

QFont windowFont(FontRules rules, const QFont& systemFont) {
    return sized(systemFont, rules == FontRules::Windows ? windowsFamilies(systemFont)
                                                         : classicFamilies(systemFont));
}

QFont msSansSerifFont(FontRules rules, const QFont& systemFont) {
    return sized(systemFont, rules == FontRules::Windows
                                 ? QStringList{QStringLiteral("Microsoft Sans Serif")} +
                                       windowsFamilies(systemFont)
                                 : classicFamilies(systemFont));
}

} // namespace telvaro

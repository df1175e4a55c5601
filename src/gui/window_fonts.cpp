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

QFont sized(const QFont& systemFont, const QStringList& families) {
    QFont font = systemFont;
    font.setFamilies(families);
    font.setPointSizeF(kWindowFontPoints);
    return font;
}

} // namespace

QFont windowFont(FontRules rules, const QFont& systemFont) {
    return sized(systemFont, rules == FontRules::Windows ? QStringList{systemFont.family()}
                                                         : classicFamilies(systemFont));
}

QFont msSansSerifFont(FontRules rules, const QFont& systemFont) {
    return sized(systemFont,
                 rules == FontRules::Windows
                     ? QStringList{QStringLiteral("Microsoft Sans Serif"), systemFont.family()}
                     : classicFamilies(systemFont));
}

} // namespace telvaro

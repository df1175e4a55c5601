// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window_fonts.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace telvaro {
namespace {

QFont segoeUi() {
    QFont font(QStringLiteral("Segoe UI"));
    font.setPointSizeF(9);
    return font;
}

TEST(WindowFonts, WindowsGetsItsMessageFontAndTheScalableTwinOfMsSansSerif) {
    const QFont window = windowFont(FontRules::Windows, segoeUi());
    EXPECT_EQ(window.families(), (QStringList{"Segoe UI", "Tahoma", "Arial", "Liberation Sans"}));
    EXPECT_DOUBLE_EQ(window.pointSizeF(), 8.25);

    // "MS Sans Serif" is a bitmap font on Windows, without a bold of its own:
    // never asked for there.
    const QFont named = msSansSerifFont(FontRules::Windows, segoeUi());
    EXPECT_EQ(named.families(), (QStringList{"Microsoft Sans Serif", "Segoe UI", "Tahoma", "Arial",
                                             "Liberation Sans"}));
    EXPECT_DOUBLE_EQ(named.pointSizeF(), 8.25);

    // Where the system's font is another (Wine's Tahoma), it comes first,
    // and Windows' own sans-serif faces stand behind it.
    QFont tahoma(QStringLiteral("Tahoma"));
    EXPECT_EQ(windowFont(FontRules::Windows, tahoma).families(),
              (QStringList{"Tahoma", "Segoe UI", "Arial", "Liberation Sans"}));
    EXPECT_EQ(
        msSansSerifFont(FontRules::Windows, tahoma).families(),
        (QStringList{"Microsoft Sans Serif", "Tahoma", "Segoe UI", "Arial", "Liberation Sans"}));
}

TEST(WindowFonts, ElsewhereTheClassicFaceOrOneOfItsMetricsThenTheDesktopsFont) {
    QFont desktop(QStringLiteral("Cantarell"));
    desktop.setPointSizeF(11);
    for (const QFont& font :
         {windowFont(FontRules::Classic, desktop), msSansSerifFont(FontRules::Classic, desktop)}) {
        const QStringList families = font.families();
        ASSERT_FALSE(families.isEmpty());
        EXPECT_EQ(families.front(), "MS Sans Serif");
        EXPECT_TRUE(families.contains("Liberation Sans"));
        EXPECT_EQ(families.back(), "Cantarell");
        EXPECT_DOUBLE_EQ(font.pointSizeF(), 8.25);
    }
    EXPECT_EQ(kNativeFontRules, FontRules::Classic);
}

} // namespace
} // namespace telvaro

// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/qt_local_text.h"

#include "qt/local_text.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <string>

namespace telvaro {
namespace {

// Qt's local 8-bit encoding on Linux is UTF-8, which these literals are.

TEST(QtLocalText, CutsWhereTheTextBoxWidgetCuts) {
    struct Case {
        std::string text;
        std::size_t limit;
        std::string kept;
    };
    // The limit counts UTF-16 code units, not bytes: "DL1ÄBCDE" takes nine bytes in UTF-8 but
    // eight units, so a limit of 8 keeps it whole.
    const Case cases[] = {
        {"DL1ÄBCDE", 8, "DL1ÄBCDE"}, {"DL1ÄBCDEF", 8, "DL1ÄBCDE"}, {"ÄÖÜäöüßé", 6, "ÄÖÜäöü"},
        {"JO62QMX", 6, "JO62QM"},    {"OK1ŽČ", 8, "OK1ŽČ"},        {"", 8, ""},
    };
    const QtLocalText rules;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " cut to " + std::to_string(c.limit));
        EXPECT_EQ(rules.left(c.text, c.limit), c.kept);
        // The same text and limit go through a real QLineEdit, so the expected strings are tied to
        // the widget's own behaviour and not just to this table.
        QLineEdit widget;
        widget.setMaxLength(static_cast<int>(c.limit));
        widget.setText(fromLocal8Bit(c.text));
        EXPECT_EQ(toLocal8Bit(widget.text()), c.kept);
    }
}

TEST(QtLocalText, KeepsACharacterBeyondTheFirstPlaneWholeOrNotAtAll) {
    // It takes two code units, and the widget counts both.
    const QtLocalText rules;
    // Five letters and the two units of the emoji make 7, an exact fit. With 6, half of the pair
    // would fit, so the whole character goes.
    EXPECT_EQ(rules.left("DL1AB😀CD", 7), "DL1AB😀");
    EXPECT_EQ(rules.left("DL1AB😀CD", 6), "DL1AB");
}

TEST(QtLocalText, UpperCasesTheLettersOfTheEncoding) {
    struct Case {
        const char* text;
        const char* upper;
    };
    const QtLocalText rules;
    for (const Case& c : {Case{"dl1äbc", "DL1ÄBC"}, Case{"ok1žčé", "OK1ŽČÉ"},
                          Case{"jo62qm", "JO62QM"}, Case{"DL1ABC/p", "DL1ABC/P"},
                          Case{"c:\\jürgen\\map65_rx.log", "C:\\JÜRGEN\\MAP65_RX.LOG"}}) {
        EXPECT_EQ(rules.toUpper(c.text), c.upper) << c.text;
    }
}

TEST(QtLocalText, BytesOutsideTheEncodingKeepTheAsciiRules) {
    // A Latin-1 "ä" from a config.ini written under another code page.
    const QtLocalText rules;
    // The literals are split after \xE4 because a hex escape would swallow the "b" and "c" that
    // follow as further digits.
    EXPECT_EQ(rules.toUpper("dl1\xE4"
                            "bc"),
              "DL1\xE4"
              "BC");
    // Each stray byte counts as one: 3 + 3 + 3 make 9, so a limit of 8 drops just the "Z".
    EXPECT_EQ(rules.left("DL1\xE4\xE4\xE4XYZ", 8), "DL1\xE4\xE4\xE4XY");
}

} // namespace
} // namespace telvaro

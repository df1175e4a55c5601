// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/main_window.h"
#include "qt/qt_local_text.h"
#include "telvaro_harness.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace telvaro::test {

/** The program on a temporary data folder, with its real window shown and active. */
class MainWindowFixture : public testing::Test {
protected:
    /** Starts the program (on the given config.ini, if any) and opens its window. */
    void open(const std::string& config = {}) {
        if (!config.empty()) {
            h.writeConfig(config);
        }
        h.localText = &localText;
        h.start();
        window = std::make_unique<MainWindow>(h.app());
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->focusFirstControl();
    }

    template <typename W> W* get(const QString& name) {
        W* widget = window->findChild<W*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    QLineEdit* box(const char* name) { return get<QLineEdit>(name); }
    QPushButton* button(const char* name) { return get<QPushButton>(name); }
    QCheckBox* check(const char* name) { return get<QCheckBox>(name); }
    QPlainTextEdit* pane(const char* name) { return get<QPlainTextEdit>(name); }
    /** A field of the status line: "state", "log", "look", "reports" or "send". */
    QLabel* statusField(const char* name) { return get<QLabel>(QString("status_") + name); }

    static QString focused() {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }
    static void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

    QtLocalText localText;
    TelvaroHarness h;
    std::unique_ptr<MainWindow> window;
};

} // namespace telvaro::test

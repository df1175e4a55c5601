// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/signal.h"

#include <QObject>

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace Ui {
class MainWindow;
}

namespace telvaro {

class Button;
class CheckBox;
class Form;
class Label;
class Pane;
class TextBox;

/**
 * Keeps the widgets of the window and the form model in step, both ways.
 * The user's typing, clicks and focus changes go to the model's user...
 * members; every change of the model shows at once in its widget. Widgets
 * are only written when they differ from the model, so nothing echoes back.
 *
 * Text in the model is bytes in the local 8-bit encoding.
 */
class FormBinding : public QObject {
    Q_OBJECT

public:
    /** The form must outlive the binding; the widgets are the window's. */
    FormBinding(Form& form, const Ui::MainWindow& ui, QWidget& window);
    ~FormBinding() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bindTextBox(TextBox& box, QLineEdit* edit);
    void bindCheckBox(CheckBox& box, QCheckBox* widget);
    void bindButton(Button& button, QPushButton* widget);
    void bindLabel(Label& label, QLabel* widget);
    void bindPane(Pane& pane, QPlainTextEdit* edit);

    /** Runs show now and after every change the signal reports, while the binding lives. */
    void mirror(Signal<>& viewChanged, std::function<void()> show);

    /** The binding's connections to the model end with it. */
    std::vector<Connection> m_connections;
    std::vector<std::pair<QObject*, TextBox*>> m_textBoxes;
    std::vector<std::pair<QObject*, Label*>> m_labels;
};

} // namespace telvaro

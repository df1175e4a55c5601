// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/form_binding.h"

#include "form/form.h"
#include "qt/local_text.h"
#include "ui_main_window.h"

#include <QAbstractButton>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QTextCursor>

#include <algorithm>

namespace telvaro {

namespace {

/** Pane entries are separated by CR LF; the text widget wants one line break. */
QString paneDisplay(std::string_view bytes) {
    return fromLocal8Bit(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

FormBinding::FormBinding(Form& form, const Ui::MainWindow& ui, QWidget& window) : QObject() {
    mirror(form.Caption.viewChanged,
           [&form, &window] { window.setWindowTitle(fromLocal8Bit(form.Caption.text())); });
    bindTextBox(form.TBCallsign, ui.TBCallsign);
    bindTextBox(form.TBLocator, ui.TBLocator);
    bindTextBox(form.TBRxLog, ui.TBRxLog);
    bindButton(form.CBHelpCallsign, ui.CBHelpCallsign);
    bindButton(form.Command2, ui.Command2);
    bindButton(form.CBFicWsjtX, ui.CBFicWsjtX);
    bindButton(form.CStart, ui.CStart);
    bindCheckBox(form.CBAutoMon, ui.CBAutoMon);
    bindCheckBox(form.CBTrace, ui.CBTrace);
    bindLabel(form.LViewTrace, ui.LViewTrace);
    bindPane(form.TBLog, ui.TBLog);
    bindPane(form.TBSpots, ui.TBSpots);
}

FormBinding::~FormBinding() = default;

void FormBinding::mirror(Signal<>& viewChanged, std::function<void()> show) {
    show();
    m_connections.push_back(viewChanged.connect(std::move(show)));
}

void FormBinding::bindTextBox(TextBox& box, QLineEdit* edit) {
    if (box.maxLength() > 0) {
        // In UTF-16 code units, as the program's QtLocalText cuts the model's text.
        edit->setMaxLength(static_cast<int>(box.maxLength()));
    }
    mirror(box.viewChanged, [&box, edit] {
        const QString text = fromLocal8Bit(box.text());
        if (edit->text() != text) {
            edit->setText(text);
        }
        edit->setEnabled(box.enabled());
    });
    // textEdited comes from the user only, never from setText above.
    connect(edit, &QLineEdit::textEdited, this,
            [&box](const QString& text) { box.userEdit(toLocal8Bit(text)); });
    edit->installEventFilter(this);
    m_textBoxes.emplace_back(edit, &box);
}

void FormBinding::bindCheckBox(CheckBox& box, QCheckBox* widget) {
    mirror(box.viewChanged, [&box, widget] {
        if (widget->isChecked() != box.checked()) {
            widget->setChecked(box.checked());
        }
        widget->setEnabled(box.enabled());
    });
    // clicked comes from the user only; the widget has already toggled.
    connect(widget, &QCheckBox::clicked, this, [&box](bool checked) {
        if (box.checked() != checked) {
            box.userClick();
        }
    });
}

void FormBinding::bindButton(Button& button, QPushButton* widget) {
    mirror(button.viewChanged, [&button, widget] {
        const QString caption = fromLocal8Bit(button.caption());
        if (widget->text() != caption) {
            widget->setText(caption);
        }
        widget->setEnabled(button.enabled());
    });
    connect(widget, &QPushButton::clicked, this, [&button] { button.userClick(); });
    widget->installEventFilter(this);
}

void FormBinding::bindLabel(Label& label, QLabel* widget) {
    mirror(label.viewChanged, [&label, widget] { widget->setEnabled(label.enabled()); });
    widget->installEventFilter(this);
    m_labels.emplace_back(widget, &label);
}

void FormBinding::bindPane(Pane& pane, QPlainTextEdit* edit) {
    // What the pane holds already; from here on only what each event adds,
    // and the newest line in view.
    const auto showAtEnd = [edit](const QString& text) {
        QTextCursor end(edit->document());
        end.movePosition(QTextCursor::End);
        end.insertText(text);
        edit->setTextCursor(end);
        edit->ensureCursorVisible();
    };
    edit->clear();
    showAtEnd(paneDisplay(pane.text()));
    mirror(pane.viewChanged, [&pane, edit] { edit->setEnabled(pane.enabled()); });
    m_connections.push_back(pane.lineAppended.connect([showAtEnd](std::string_view line) {
        showAtEnd(QStringLiteral("\n") + paneDisplay(line));
    }));
    m_connections.push_back(pane.lastLineExtended.connect(
        [showAtEnd](std::string_view suffix) { showAtEnd(paneDisplay(suffix)); }));
    m_connections.push_back(pane.cleared.connect([edit] { edit->clear(); }));
}

bool FormBinding::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Shortcut) {
        // An access key clicks its button without moving the focus; take the
        // focus first, as a mouse click does, so that the box being left
        // runs its reaction before the button's.
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (button != nullptr && (button->focusPolicy() & Qt::TabFocus)) {
            button->setFocus(Qt::ShortcutFocusReason);
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Another window taking the focus (a message box, another program)
        // is not the user leaving the box, and neither is the box being
        // locked while monitoring runs.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            const auto it =
                std::find_if(m_textBoxes.begin(), m_textBoxes.end(),
                             [watched](const auto& entry) { return entry.first == watched; });
            if (it != m_textBoxes.end() && it->second->enabled()) {
                it->second->userLeave();
            }
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const auto it =
            std::find_if(m_labels.begin(), m_labels.end(),
                         [watched](const auto& entry) { return entry.first == watched; });
        if (it != m_labels.end() && mouse->button() == Qt::LeftButton &&
            static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint())) {
            it->second->userClick();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace telvaro

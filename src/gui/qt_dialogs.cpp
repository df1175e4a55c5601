// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/qt_dialogs.h"

#include "qt/local_text.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

namespace telvaro {

namespace {

const QString kTitle = QStringLiteral("Telvaro");

} // namespace

void QtDialogs::showMessage(const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, kTitle, fromLocal8Bit(text), QMessageBox::Ok, m_parent);
    box.exec();
}

bool QtDialogs::askYesNo(const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, kTitle, fromLocal8Bit(text),
                    QMessageBox::Yes | QMessageBox::No, m_parent);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

std::optional<std::string> QtDialogs::chooseOpenFile(const OpenFileRequest& request) {
    QFileDialog dialog(m_parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDirectory(fromLocal8Bit(request.initialFolder));
    // The description shows the pattern in parentheses ("Log files (*.log)"),
    // which is where Qt reads a filter's patterns from.
    dialog.setNameFilter(fromLocal8Bit(request.filterDescription));
    dialog.setDefaultSuffix(fromLocal8Bit(request.defaultSuffix));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    // Qt hands paths over with "/"; the program keeps the system's own separator.
    return toLocal8Bit(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
}

std::optional<std::string> QtDialogs::chooseSaveFile(const SaveFileRequest& request) {
    QFileDialog dialog(m_parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDirectory(fromLocal8Bit(request.initialFolder));
    dialog.selectFile(fromLocal8Bit(request.suggestedName));
    dialog.setNameFilter(fromLocal8Bit(request.filterDescription));
    dialog.setDefaultSuffix(fromLocal8Bit(request.defaultSuffix));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return toLocal8Bit(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
}

} // namespace telvaro

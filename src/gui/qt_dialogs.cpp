#include "gui/qt_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

namespace telvaro {

namespace {

const QString kTitle = QStringLiteral("Telvaro");

QString local(const std::string& text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

void QtDialogs::showMessage(const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, kTitle, local(text), QMessageBox::Ok, m_parent);
    box.exec();
}

bool QtDialogs::askYesNo(const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, kTitle, local(text), QMessageBox::Yes | QMessageBox::No,
                    m_parent);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

std::optional<std::string> QtDialogs::chooseOpenFile(const OpenFileRequest& request) {
    QFileDialog dialog(m_parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDirectory(local(request.initialFolder));
    // The description shows the pattern in parentheses ("Log files (*.log)"),
    // which is where Qt reads a filter's patterns from.
    dialog.setNameFilter(local(request.filterDescription));
    dialog.setDefaultSuffix(local(request.defaultSuffix));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    // Qt hands paths over with "/"; the program keeps the system's own separator.
    return QDir::toNativeSeparators(dialog.selectedFiles().constFirst())
        .toLocal8Bit()
        .toStdString();
}

} // namespace telvaro

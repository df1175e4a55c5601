#include "gui/qt_shell.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace telvaro {

void QtShell::openUrl(const std::string& url) {
    QDesktopServices::openUrl(
        QUrl(QString::fromLocal8Bit(url.data(), static_cast<qsizetype>(url.size()))));
}

void QtShell::openFolder(const std::string& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(
        QString::fromLocal8Bit(path.data(), static_cast<qsizetype>(path.size()))));
}

} // namespace telvaro

// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/qt_shell.h"

#include "qt/local_text.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace telvaro {

// Turns local 8-bit text into Qt URLs for the desktop; through fromLocalFile() a '#' in a folder's
// name stays part of the path.
void QtShell::openUrl(const std::string& url) {
    QDesktopServices::openUrl(QUrl(fromLocal8Bit(url)));
}

void QtShell::openFolder(const std::string& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(fromLocal8Bit(path)));
}

} // namespace telvaro

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "temp_dir.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <string>

namespace telvaro::test {

/**
 * Readies program to run the built Telvaro as a user does, in home with its
 * settings under configHome, on the offscreen platform, its output beside
 * the test's.
 */
inline void prepareProgram(QProcess& program, const TempDir& home, const std::string& configHome) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", QString::fromStdString(home.path().string()));
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString(configHome));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(QString::fromStdString(home.path().string()));
    program.setProcessChannelMode(QProcess::ForwardedChannels);
}

} // namespace telvaro::test

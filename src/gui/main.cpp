// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/build_config.h"
#include "app/telvaro.h"
#include "gui/main_window.h"
#include "gui/qt_dialogs.h"
#include "gui/termination_request.h"
#include "platform/std_random_source.h"
#include "platform/system_clock.h"
#include "platform/worker_thread.h"
#include "qt/data_folder_lock.h"
#include "qt/local_text.h"
#include "qt/qt_local_text.h"
#include "qt/qt_locale_formats.h"
#include "qt/qt_message_channel.h"
#include "qt/qt_post.h"
#include "qt/qt_shell.h"
#include "qt/qt_timer_driver.h"
#include "qt/qt_udp_sender.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QStandardPaths>

#include <chrono>
#include <csignal>
#include <cstdlib>

int main(int argc, char* argv[]) {
#ifdef SIGXFSZ
    // Under a limit on file size (ulimit -f) a write past it fails like one
    // on a full disk, which every writer here copes with, instead of ending
    // the program.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    QApplication app(argc, argv);
    // Lets Wayland desktops match the window with the menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("telvaro"));

    telvaro::SystemClock clock;
    telvaro::QtDialogs dialogs;
    telvaro::QtShell shell;
    telvaro::QtUdpSender sender(QString::fromLatin1(telvaro::kSpotServiceHost),
                                telvaro::kSpotServicePort);
    telvaro::StdRandomSource random;
    telvaro::QtMessageChannel shareChannel;
    telvaro::QtLocalText localText;
    // Reads the receive log, so that a share that stops answering holds up
    // neither the window nor the reports; closing never waits for it.
    telvaro::WorkerThread logReader(telvaro::postTo(app));
    // Writes the data folder's files, for the same reason: a data folder on
    // a share holds up neither the window nor the sends.
    telvaro::WorkerThread dataFolderWriter(telvaro::postTo(app));
    telvaro::Environment environment{clock, dialogs, shell, sender, random, localText};
    environment.formats = telvaro::localeFormats(QLocale::system());
    environment.programFolder =
        telvaro::toLocal8Bit(QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
    // Documents, as Windows programs start their file dialogs; the home
    // folder where a desktop has no documents folder.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    environment.documentsFolder = telvaro::toLocal8Bit(
        QDir::toNativeSeparators(QDir(documents).exists() ? documents : QDir::homePath()));
    environment.spotHost = telvaro::kSpotServiceHost;
    environment.background = &logReader;
    environment.dataFolderWrites = &dataFolderWriter;
    environment.shareChannel = &shareChannel;

    // Before anything is written: a second copy ends, changing no file.
    const telvaro::DataFolder dataFolder(environment.appDataBase);
    dataFolder.create();
    telvaro::DataFolderLock lock(dataFolder.path());
    if (const auto taken = lock.take(); taken == telvaro::DataFolderLock::Outcome::HeldElsewhere ||
                                        taken == telvaro::DataFolderLock::Outcome::Stuck) {
        dialogs.showMessage(lock.message());
        return 1;
    }

    telvaro::Telvaro program(std::move(environment));
    telvaro::MainWindow window(program);
    // Message boxes of the start-up, which have no owner window, show it too.
    QApplication::setWindowIcon(window.windowIcon());
    telvaro::QtTimerDriver timers;
    timers.attach(program.form().Timer1);
    timers.attach(program.form().TimerSpots);
    timers.attach(program.form().TimerShare);

    // Start-up runs before the window shows: its messages have no owner window.
    program.load();
    window.placeAsKept();
    dialogs.setParentWindow(&window);
    telvaro::closeOnTerminationRequest(window);
    window.show();
    window.focusFirstControl();
    const int exitCode = app.exec();
    // What closing wrote (the state with the window's place) and the writes
    // before it are kept, unless the data folder has stopped answering.
    constexpr std::chrono::milliseconds kLastWrites{2000};
    if (program.dataFolderHeldUp() || !dataFolderWriter.finish(kLastWrites)) {
        // Removing the lock file would hang on the folder too. The system's
        // lock on the folder goes with the process, and the next start takes
        // the file over as a crashed copy's.
        std::_Exit(exitCode);
    }
    return exitCode;
}

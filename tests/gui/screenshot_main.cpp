// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the program's window after a few minutes of sample traffic and saves
// it as a picture: telvaro_screenshot <file.png> [--failing] [--smallest]
// [--stations | --map] [--dark] [--desktop].
// --failing: the spot service cannot be reached, so the sends fail;
// --smallest: the window at its smallest size;
// --stations, --map: a larger window showing that tab, after more callers
// from far away;
// --dark: under Fusion with a dark palette, as dark desktops set it;
// --desktop: the whole screen (QT_QPA_PLATFORM=offscreen:configfile=...),
// with the window placed on it as the program places it at its first start.
// The real program runs on virtual time in a temporary folder; only its
// ports are the test ones.

#include "app/build_config.h"
#include "app/telvaro.h"
#include "fake_clock.h"
#include "fake_ports.h"
#include "gui/main_window.h"
#include "manual_timer_driver.h"
#include "map65_lines.h"
#include "temp_dir.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStyleFactory>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using telvaro::test::Map65Decode;

std::string logLines(const std::vector<Map65Decode>& decodes) {
    std::string text;
    for (const Map65Decode& decode : decodes) {
        text += telvaro::test::map65Line30(decode) + "\n";
    }
    return text;
}

} // namespace

int main(int argc, char* argv[]) {
    bool failing = false;
    bool smallest = false;
    bool stations = false;
    bool map = false;
    bool dark = false;
    bool desktop = false;
    bool understood = argc >= 2;
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        failing = failing || option == "--failing";
        smallest = smallest || option == "--smallest";
        stations = stations || option == "--stations";
        map = map || option == "--map";
        dark = dark || option == "--dark";
        desktop = desktop || option == "--desktop";
        understood = understood &&
                     (option == "--failing" || option == "--smallest" || option == "--stations" ||
                      option == "--map" || option == "--dark" || option == "--desktop");
    }
    if (!understood || (stations && map)) {
        std::fprintf(stderr,
                     "usage: %s <file.png> [--failing] [--smallest] [--stations | --map] [--dark] "
                     "[--desktop]\n",
                     argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    namespace test = telvaro::test;
    if (dark) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QPalette palette;
        palette.setColor(QPalette::Window, QColor(53, 53, 53));
        palette.setColor(QPalette::WindowText, Qt::white);
        palette.setColor(QPalette::Base, QColor(35, 35, 35));
        palette.setColor(QPalette::AlternateBase, QColor(53, 53, 53));
        palette.setColor(QPalette::Text, Qt::white);
        palette.setColor(QPalette::Button, QColor(53, 53, 53));
        palette.setColor(QPalette::ButtonText, Qt::white);
        palette.setColor(QPalette::Link, QColor(42, 130, 218));
        palette.setColor(QPalette::Highlight, QColor(42, 130, 218));
        palette.setColor(QPalette::HighlightedText, Qt::black);
        QApplication::setPalette(palette);
    }

    test::TempDir dir;
    const std::string log = dir.file("map65_rx.log");
    std::filesystem::create_directories(dir.path() / "Telvaro");
    test::writeFile(dir.file("Telvaro/config.ini"),
                    "[OPTIONS]\nMonitorOnStarup=1\nTrace=0\nMyStationId=DL1XYZ\nMyLocator=JO62QM\n"
                    "RxLog=" +
                        log + "\n");
    test::writeFile(log, logLines({{144.105, 12, 0.3, 90, -25, 959, "K1JT W3SZ FN20"}}));

    test::FakeClock clock;
    // The log grows on the program's clock, so the status line tells a consistent story.
    test::setModified(log, clock.utcNow());
    test::ManualTimerDriver timers(&clock);
    test::ScriptedDialogs dialogs;
    test::RecordingShell shell;
    test::RecordingSender sender;
    sender.failSend = failing;
    test::ScriptedRandom random;
    telvaro::Environment environment{clock, dialogs, shell, sender, random};
    environment.appDataBase = dir.path().string();
    environment.programFolder = dir.path().string();
    environment.spotHost = telvaro::kSpotServiceHost;
    telvaro::Telvaro program(std::move(environment));
    timers.attach(program.form().Timer1);
    timers.attach(program.form().TimerSpots);
    program.load();

    timers.advance(15000); // the first look only finds its place in the log
    test::appendFile(log, logLines({{144.118, -23, 0.4, 45, -21, 1000, "CQ DL1ABC JO61"},
                                    {144.121, 8, -0.2, 135, -18, 1000, "CQ W5UN EM13"},
                                    {144.135, -41, 0.6, 0, -24, 1000, "OK1KIR DL1ABC JO61"}}));
    test::setModified(log, clock.utcNow());
    timers.advance(65000);
    test::appendFile(log, logLines({{144.118, -22, 0.4, 45, -20, 1001, "CQ DL1ABC JO61"},
                                    {144.127, 15, 0.1, 90, -26, 1001, "QRZ SM5BSZ JO89"},
                                    {144.140, 3, 0.2, 45, -19, 1001, "CQ RA3AQ KO85"}}));
    test::setModified(log, clock.utcNow());
    timers.advance(15000);
    if (stations || map) {
        test::appendFile(log, logLines({{144.116, -24, 0.3, 30, -22, 1001, "CQ VK2ABC QF56"},
                                        {144.119, -27, 0.5, 60, -20, 1001, "CQ JA1XYZ PM95"},
                                        {144.123, -16, 0.2, 120, -23, 1001, "CQ ZS6ABC KG44"},
                                        {144.131, -21, 0.4, 150, -19, 1001, "QRZ PY2ABC GG66"},
                                        {144.137, -19, 0.1, 75, -21, 1001, "CQ UA9ABC MO06"}}));
        test::setModified(log, clock.utcNow());
        timers.advance(60000);
    }
    // The temporary folder's name would mean nothing to a reader.
    program.form().TBRxLog.setText("/home/operator/MAP65/map65_rx.log");

    telvaro::MainWindow window(program);
    if (desktop) {
        window.placeAsKept();
    }
    window.show();
    if (smallest) {
        window.resize(window.minimumSize());
    }
    if (stations || map) {
        window.resize(window.size() + QSize(260, 200));
        window.showView(map ? telvaro::MainWindow::View::Map : telvaro::MainWindow::View::Stations);
    }
    window.focusFirstControl();
    QApplication::processEvents();
    QImage picture = window.grab().toImage();
    if (desktop) {
        // The screen, and on it the window with the offscreen platform's thin frame.
        const QScreen* screen = window.screen();
        const qreal ratio = screen->devicePixelRatio();
        QImage whole((QSizeF(screen->geometry().size()) * ratio).toSize(), QImage::Format_RGB32);
        whole.setDevicePixelRatio(ratio);
        whole.fill(QColor(0x3a, 0x5f, 0x85));
        QPainter painter(&whole);
        painter.fillRect(window.frameGeometry().translated(-screen->geometry().topLeft()),
                         QColor(0x20, 0x20, 0x20));
        painter.drawImage(window.geometry().topLeft() - screen->geometry().topLeft(), picture);
        painter.end();
        picture = whole;
    }
    if (!picture.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the program's window after a few minutes of sample traffic and saves
// it as a picture: telvaro_screenshot <file.png> [--failing] [--smallest]
// [--stations | --map] [--dark] [--desktop].
// --failing: the spot service cannot be reached, so the sends fail;
// --smallest: the window at its smallest size;
// --stations, --map: a larger window showing that tab, on a morning when
// the Moon sets over Europe, after more callers from far away and from
// Europe on 2 m and 70 cm; the map zoomed in on Europe;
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
#include "gui/station_map.h"
#include "manual_timer_driver.h"
#include "map65_lines.h"
#include "temp_dir.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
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

/** A dark palette as dark desktops give one. */
QPalette darkPalette() {
    QPalette p;
    const QColor window(0x2b, 0x2d, 0x30);
    const QColor base(0x1e, 0x1f, 0x22);
    const QColor text(0xe6, 0xe6, 0xe6);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor(0x8a, 0x8a, 0x8a));
    p.setColor(QPalette::Highlight, QColor(0x3d, 0x6f, 0xb0));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x6a, 0xb0, 0xff));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    return p;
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
    if (dark) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(darkPalette());
    }
    namespace test = telvaro::test;

    test::TempDir dir;
    const std::string log = dir.file("map65_rx.log");
    std::filesystem::create_directories(dir.path() / "Telvaro");
    test::writeFile(dir.file("Telvaro/config.ini"),
                    "[OPTIONS]\nMonitorOnStarup=1\nTrace=0\nMyStationId=DL1XYZ\nMyLocator=JO62QM\n"
                    "RxLog=" +
                        log + "\n");
    const bool tabs = stations || map;
    // The minute the clock starts in, as MAP65 writes it (hhmm): 959 is the one before 1000.
    const int early = tabs ? 500 : 1000;
    test::writeFile(log, logLines({{144.105, 12, 0.3, 90, -25, early - 41, "K1JT W3SZ FN20"}}));

    // The tabs before dawn, two days before the last quarter: the Moon low
    // over Europe, rising over Moscow, and the morning's twilight.
    test::FakeClock clock(tabs ? test::local(2026, 3, 10, 5, 0, 0)
                               : test::local(2026, 3, 3, 10, 0, 0));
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
    test::appendFile(log, logLines({{144.118, -23, 0.4, 45, -21, early, "CQ DL1ABC JO61"},
                                    {144.121, 8, -0.2, 135, -18, early, "CQ W5UN EM13"},
                                    {144.135, -41, 0.6, 0, -24, early, "OK1KIR DL1ABC JO61"}}));
    test::setModified(log, clock.utcNow());
    timers.advance(65000);
    test::appendFile(log, logLines({{144.118, -22, 0.4, 45, -20, early + 1, "CQ DL1ABC JO61"},
                                    {144.127, 15, 0.1, 90, -26, early + 1, "QRZ SM5BSZ JO89"},
                                    {144.140, 3, 0.2, 45, -19, early + 1, "CQ RA3AQ KO85"}}));
    test::setModified(log, clock.utcNow());
    timers.advance(15000);
    if (stations || map) {
        test::appendFile(log,
                         logLines({{144.116, -24, 0.3, 30, -22, early + 1, "CQ VK2ABC QF56"},
                                   {144.119, -27, 0.5, 60, -20, early + 1, "CQ JA1XYZ PM95"},
                                   {144.123, -16, 0.2, 120, -23, early + 1, "CQ ZS6ABC KG44"},
                                   {144.131, -21, 0.4, 150, -19, early + 1, "QRZ PY2ABC GG66"},
                                   {144.137, -19, 0.1, 75, -21, early + 1, "CQ UA9ABC MO06"},
                                   {432.065, -22, 0.2, 45, -18, early + 1, "CQ G4SWX JO02"},
                                   {432.071, -25, 0.3, 90, -21, early + 1, "CQ F2TU JN03"},
                                   {432.080, -12, 0.1, 0, -24, early + 1, "CQ OK1KIR JO70"},
                                   {144.102, -9, 0.4, 135, -20, early + 1, "CQ I2FAK JN45"},
                                   {432.090, -3, 0.2, 45, -23, early + 1, "QRZ OH2DG KP20"},
                                   {144.109, 4, 0.3, 90, -19, early + 1, "CQ EA3DXU JN11"},
                                   {432.100, 7, 0.1, 30, -22, early + 1, "CQ PA3CSG JO22"},
                                   {144.126, 11, 0.2, 60, -25, early + 1, "CQ SP6JLW JO81"},
                                   {144.132, 19, 0.4, 120, -21, early + 1, "CQ HB9Q JN47"},
                                   {432.110, 23, 0.3, 150, -20, early + 1, "CQ LA9NEA JP99"}}));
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
        // Wide enough for every column of the table, the Moon's among them.
        window.resize(window.size() + QSize(stations ? 620 : 260, 200));
        window.showView(map ? telvaro::MainWindow::View::Map : telvaro::MainWindow::View::Stations);
        if (map) {
            QApplication::processEvents();
            window.findChild<telvaro::StationMap*>()->showAt({50, 14}, 4.5);
        }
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

// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/main_window.h"

#include "app/telvaro.h"
#include "gui/caption_fit.h"
#include "gui/form_binding.h"
#include "gui/local_text.h"
#include "gui/station_map.h"
#include "gui/stations_view.h"
#include "gui/status_view.h"
#include "ui_main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShortcut>
#include <QTabBar>
#include <QTextDocument>

#include <algorithm>

// Resources of a static library are registered by hand, outside any namespace.
static void initResources() {
    Q_INIT_RESOURCE(telvaro);
}

namespace telvaro {

namespace {

constexpr double kFontPoints = 8.25;
constexpr int kStatusMargin = 3;
constexpr int kCountdownMs = 1000;
/** The panes shrink down to this many lines, so a small screen holds the whole window. */
constexpr int kSmallestPaneLines = 3;
/** Zooming the panes goes in whole points, from 6 to 24 point. */
constexpr int kSmallestZoom = -2;
constexpr int kLargestZoom = 16;
constexpr int kMapAgeingMs = 30 * 1000;
/** Between the spots pane's label and the tabs beside it. */
constexpr int kLabelGap = 6;

/**
 * The classic dialog font or, where it is not installed, one of the same
 * metrics (Arial's, which Helvetica's clones share), so that every caption
 * fits the label drawn for it; failing those, the desktop's own font.
 */
QFont windowFont() {
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arimo"), QStringLiteral("Helvetica"),
                      QStringLiteral("Nimbus Sans"), QStringLiteral("Nimbus Sans L"),
                      QStringLiteral("TeX Gyre Heros"), QStringLiteral("FreeSans")});
    font.setPointSizeF(kFontPoints);
    return font;
}

/** Log lines are read in columns: Courier New, a clone of it, or the system's fixed font. */
QFont paneFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"),
                      QStringLiteral("Cousine"), QStringLiteral("Nimbus Mono PS"), font.family()});
    font.setPointSizeF(kFontPoints);
    return font;
}

} // namespace

MainWindow::MainWindow(Telvaro& telvaro)
    : m_telvaro(telvaro), m_ui(std::make_unique<Ui::MainWindow>()) {
    initResources();
    m_ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    m_formSize = size();
    m_rawPane = m_ui->TBLog->geometry();
    m_spotsLabel = m_ui->Label9->geometry();
    m_spotsPane = m_ui->TBSpots->geometry();

    setPaneZoom(0);
    // A link in the colours of the desktop's palette, readable on a dark one too.
    m_ui->LViewTrace->setForegroundRole(QPalette::Link);
    // Ctrl+= too, where "+" is a shifted key.
    const auto zoomKeys = [this](std::initializer_list<QKeySequence> keys, auto react) {
        for (const QKeySequence& key : keys) {
            connect(new QShortcut(key, this), &QShortcut::activated, this, react);
        }
    };
    zoomKeys({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)},
             [this] { setPaneZoom(m_paneZoom + 1); });
    zoomKeys({QKeySequence::ZoomOut}, [this] { setPaneZoom(m_paneZoom - 1); });
    zoomKeys({QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] { setPaneZoom(0); });
    m_ui->Label9->setFullText(fromLocal8Bit(telvaro.spotsLabel()));
    m_binding = std::make_unique<FormBinding>(telvaro.form(), *m_ui, *this);

    // Reached by Ctrl+PgDown and Ctrl+PgUp, outside the form's own tab order.
    m_views = new QTabBar(this);
    m_views->setObjectName(QStringLiteral("viewTabs"));
    m_views->addTab(QStringLiteral("Spots"));
    m_views->addTab(QStringLiteral("Stations"));
    m_views->addTab(QStringLiteral("Map"));
    m_views->setTabToolTip(0, QStringLiteral("The reports sent to the spot service"));
    m_views->setTabToolTip(1, QStringLiteral("The stations heard: sort, filter, copy, export"));
    m_views->setTabToolTip(2, QStringLiteral("The stations heard on a map of the world"));
    m_views->setFocusPolicy(Qt::NoFocus);
    m_views->setDrawBase(false);
    m_views->setExpanding(false);
    m_views->setDocumentMode(true);
    m_stationsView = new StationsView(
        telvaro.stations(), telvaro.moon(),
        {[this](const std::vector<std::size_t>& rows) { m_telvaro.exportStations(rows); },
         [this](double degrees) {
             m_telvaro.setMoonHorizon(degrees);
             showStations();
         }},
        this);
    m_stationsView->setObjectName(QStringLiteral("stationsView"));
    m_stationsView->hide();
    m_map = new StationMap(
        telvaro.stations(), [&telvaro] { return telvaro.utcNow(); }, this);
    m_map->hide();
    connect(m_views, &QTabBar::currentChanged, this,
            [this](int index) { showView(static_cast<View>(index)); });
    connect(m_map, &StationMap::stationClicked, this, [this](std::size_t station) {
        showView(View::Stations);
        m_stationsView->selectStation(station);
    });
    const auto nextView = [this](int step) {
        m_views->setCurrentIndex((m_views->currentIndex() + step + m_views->count()) %
                                 m_views->count());
    };
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown), this), &QShortcut::activated,
            this, [nextView] { nextView(1); });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp), this), &QShortcut::activated,
            this, [nextView] { nextView(-1); });
    m_stationsChanged.setSingleShot(true);
    m_stationsChanged.setInterval(0);
    connect(&m_stationsChanged, &QTimer::timeout, this, &MainWindow::showStations);
    m_stationsWatch = telvaro.stations().changed.connect([this] {
        if (!m_stationsChanged.isActive()) {
            m_stationsChanged.start();
        }
    });
    connect(&m_mapAgeing, &QTimer::timeout, this, &MainWindow::showStations);
    m_mapAgeing.start(kMapAgeingMs);
    // The stations a restart brought back, with their Moon.
    showStations();

    m_status = new StatusView(this);
    m_status->setObjectName(QStringLiteral("statusLine"));
    showStatus();
    m_activityWatch = telvaro.activity().changed.connect([this] { showStatus(); });
    // The countdowns move on between the program's events.
    connect(&m_countdown, &QTimer::timeout, this, &MainWindow::showStatus);
    m_countdown.start(kCountdownMs);

    setCaptionFont(windowFont());
}

MainWindow::~MainWindow() = default;

void MainWindow::focusFirstControl() {
    QWidget* widget = m_ui->TBCallsign;
    while (!widget->isEnabled() || !(widget->focusPolicy() & Qt::TabFocus)) {
        widget = widget->nextInFocusChain();
    }
    widget->setFocus(Qt::OtherFocusReason);
}

void MainWindow::setCaptionFont(const QFont& font) {
    fitCaptions(*this, font);
    updateMinimumSize();
    // Opens at the form's own size; it may shrink from there.
    if (!m_sized) {
        m_sized = true;
        resize(sizeHint());
    }
    resize(size().expandedTo(minimumSize()));
    placeGrowingParts();
}

void MainWindow::placeAsKept() {
    const auto& kept = m_telvaro.stateKeeper().window();
    if (!kept) {
        return;
    }
    // The zoom first: it sets how small the window may be.
    setPaneZoom(kept->paneZoom);
    const QRect place(kept->x, kept->y, kept->width, kept->height);
    // Enough of the window to take hold of: its top edge, on a screen there now.
    const QRect titleEdge(place.left(), place.top(), place.width(), std::min(place.height(), 32));
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().intersected(titleEdge).width() >= 64 ||
            screen->availableGeometry().contains(titleEdge)) {
            setGeometry(QRect(place.topLeft(), place.size().expandedTo(minimumSize())));
            return;
        }
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    const QRect place = geometry();
    m_telvaro.windowClosing({place.x(), place.y(), place.width(), place.height(), m_paneZoom});
    QWidget::closeEvent(event);
}

QSize MainWindow::sizeHint() const {
    return {m_formSize.width(), m_formSize.height() + statusRoom()};
}

void MainWindow::setPaneZoom(int zoom) {
    m_paneZoom = std::clamp(zoom, kSmallestZoom, kLargestZoom);
    QFont font = paneFont();
    font.setPointSizeF(kFontPoints + m_paneZoom);
    m_ui->TBLog->setFont(font);
    m_ui->TBSpots->setFont(font);
    if (m_status != nullptr) {
        updateMinimumSize();
        resize(size().expandedTo(minimumSize()));
        placeGrowingParts();
    }
}

int MainWindow::smallestPaneHeight() const {
    const QPlainTextEdit& pane = *m_ui->TBLog;
    return pane.fontMetrics().lineSpacing() * kSmallestPaneLines + 2 * pane.frameWidth() +
           2 * static_cast<int>(pane.document()->documentMargin());
}

int MainWindow::smallestTaller() const {
    // Each pane gives up its share, down to its smallest height.
    const int smallest = smallestPaneHeight();
    return std::min(0, 2 * (smallest - std::min(m_rawPane.height(), m_spotsPane.height())));
}

void MainWindow::updateMinimumSize() {
    setMinimumSize(m_formSize.width(), m_formSize.height() + smallestTaller() + statusRoom());
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeGrowingParts();
}

void MainWindow::showView(View view) {
    m_views->setCurrentIndex(static_cast<int>(view));
    m_ui->TBSpots->setVisible(view == View::Spots);
    m_stationsView->setVisible(view == View::Stations);
    m_map->setVisible(view == View::Map);
}

void MainWindow::showStations() {
    m_telvaro.updateMoon();
    m_stationsView->refresh();
    m_map->update();
}

void MainWindow::showStatus() {
    const StatusLine line = m_telvaro.statusLine();
    m_status->display(line);
    markStartButton(line.state.severity);
}

void MainWindow::markStartButton(Severity severity) {
    if (m_startButtonMark == severity) {
        return;
    }
    m_startButtonMark = severity;
    const auto colours = severityColours(severity);
    if (!colours) {
        m_ui->CStart->setStyleSheet({});
        return;
    }
    // A style sheet, since several desktop styles draw buttons without
    // their palette's colours.
    m_ui->CStart->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid %3; "
                       "border-radius: 3px; }"
                       "QPushButton:focus { border: 2px solid palette(highlight); }"
                       "QPushButton:pressed { background-color: %3; }")
            .arg(colours->background.name(), colours->text.name(),
                 colours->background.darker(140).name()));
}

int MainWindow::statusRoom() const {
    return m_status->sizeHint().height() + kStatusMargin;
}

void MainWindow::placeGrowingParts() {
    const int statusHeight = statusRoom() - kStatusMargin;
    const int wider = std::max(0, width() - m_formSize.width());
    // Below the form's own height the panes shrink, each by half.
    const int taller = std::max(smallestTaller(), height() - m_formSize.height() - statusRoom());
    const int rawTaller = taller / 2;

    m_ui->TBLog->setGeometry(m_rawPane.adjusted(0, 0, wider, rawTaller));
    const QRect spotsPane =
        m_spotsPane.translated(0, rawTaller).adjusted(0, 0, wider, taller - rawTaller);
    m_ui->TBSpots->setGeometry(spotsPane);
    m_stationsView->setGeometry(spotsPane);
    m_map->setGeometry(spotsPane);
    // The tabs stand at the pane's top right corner, in the room between the panes.
    const QSize tabs = m_views->sizeHint();
    const int tabsHeight = std::min(tabs.height(), m_spotsPane.top() - m_rawPane.bottom() - 1);
    m_views->setGeometry(spotsPane.right() + 1 - tabs.width(), spotsPane.top() - tabsHeight,
                         tabs.width(), tabsHeight);
    // The label above the spots pane is as wide as its text, never narrower
    // than the form draws it nor reaching the tabs; beyond that it elides.
    const int labelWidth =
        std::max(m_spotsLabel.width(), std::min(m_ui->Label9->fullWidth(),
                                                m_views->x() - kLabelGap - m_spotsLabel.left()));
    m_ui->Label9->setGeometry(m_spotsLabel.left(), m_spotsLabel.top() + rawTaller, labelWidth,
                              m_spotsLabel.height());
    m_status->setGeometry(kStatusMargin, m_formSize.height() + taller, width() - 2 * kStatusMargin,
                          statusHeight);
}

} // namespace telvaro

// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/main_window.h"

#include "app/telvaro.h"
#include "gui/caption_fit.h"
#include "gui/form_binding.h"
#include "gui/pane_splitter.h"
#include "gui/screen_fit.h"
#include "gui/sharing_dialog.h"
#include "gui/station_map.h"
#include "gui/stations_view.h"
#include "gui/status_view.h"
#include "gui/window_fonts.h"
#include "qt/local_text.h"
#include "ui_main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTabBar>
#include <QTextDocument>
#include <QWindow>

#include <algorithm>
#include <cmath>

// Resources of a static library are registered by hand, outside any namespace.
static void initResources() {
    Q_INIT_RESOURCE(telvaro);
}

namespace telvaro {

namespace {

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

/** A frame as window managers commonly draw one, until the system tells the real one. */
constexpr int kLikelyBorder = 4;

/** Log lines are read in columns: Courier New, a clone of it, or the system's fixed font. */
QFont paneFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"),
                      QStringLiteral("Cousine"), QStringLiteral("Nimbus Mono PS"), font.family()});
    font.setPointSizeF(kWindowFontPoints);
    return font;
}

/** The rectangle of the given size whose centre is that of place (the spare pixel to the right). */
QRect centredOn(const QRect& place, const QSize& size) {
    return {place.left() - (size.width() - place.width()) / 2,
            place.top() - (size.height() - place.height()) / 2, size.width(), size.height()};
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
    m_startButton = m_ui->CStart->geometry();
    m_viewIt = m_ui->LViewTrace->geometry();

    // The two controls that name their font keep its size whatever the
    // window's font does; they grow to their captions instead.
    QFont startFont = msSansSerifFont(kNativeFontRules, QApplication::font());
    startFont.setBold(true);
    m_ui->CStart->setFont(startFont);
    QFont linkFont = msSansSerifFont(kNativeFontRules, QApplication::font());
    linkFont.setUnderline(true);
    m_ui->LViewTrace->setFont(linkFont);
    m_ui->CStart->installEventFilter(this);
    m_ui->LViewTrace->installEventFilter(this);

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
    // After the binding's own reaction, which puts the caption on the button.
    m_startCaptionWatch =
        telvaro.form().CStart.viewChanged.connect([this] { fitNamedFontControls(); });

    m_splitter = new PaneSplitter(this);
    m_splitter->setObjectName(QStringLiteral("paneSplitter"));
    connect(m_splitter, &PaneSplitter::dragStarted, this,
            [this] { m_dragFrom = m_ui->TBLog->height(); });
    connect(m_splitter, &PaneSplitter::dragged, this,
            [this](int dy) { moveSplitter(m_dragFrom + dy); });
    connect(m_splitter, &PaneSplitter::resetRequested, this, [this] {
        m_rawHeight = 0;
        placeGrowingParts();
    });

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
    m_stationsView->showHighlights(telvaro.highlights());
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

    // Beside the other options, built here so the form's own controls stay
    // where it draws them; Alt+H reaches it, outside the form's tab order.
    m_sharing = new QPushButton(QStringLiteral("S&haring..."), m_ui->Frame1);
    m_sharing->setObjectName(QStringLiteral("CBSharing"));
    m_sharing->setToolTip(QStringLiteral(
        "Share the decodes with GridTracker, JTAlert or a logger (WSJT-X's UDP protocol)"));
    m_sharing->setFocusPolicy(Qt::ClickFocus);
    connect(m_sharing, &QPushButton::clicked, this, &MainWindow::editSharing);

    m_status = new StatusView(this);
    m_status->setObjectName(QStringLiteral("statusLine"));
    showStatus();
    m_activityWatch = telvaro.activity().changed.connect([this] { showStatus(); });
    // The countdowns move on between the program's events.
    connect(&m_countdown, &QTimer::timeout, this, &MainWindow::showStatus);
    m_countdown.start(kCountdownMs);

    setCaptionFont(windowFont(kNativeFontRules, QApplication::font()));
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
    fitNamedFontControls();
    fitCaptions(*this, font);
    placeSharingButton();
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
    const QScreen* on = screen();
    FitRequest fit{QRect(pos(), size()), false};
    if (kept) {
        // The zoom first: it sets how small the window may be.
        setPaneZoom(kept->paneZoom);
        m_rawHeight = kept->rawPane;
        const QRect place(kept->x, kept->y, kept->width, kept->height);
        // Enough of the window to take hold of: its top edge, on a screen there now.
        const QRect titleEdge(place.left(), place.top(), place.width(),
                              std::min(place.height(), 32));
        for (const QScreen* screen : QGuiApplication::screens()) {
            if (screen->availableGeometry().intersected(titleEdge).width() >= 64 ||
                screen->availableGeometry().contains(titleEdge)) {
                fit = {QRect(place.topLeft(), place.size().expandedTo(minimumSize())), true};
                on = screen;
                break;
            }
        }
    }
    m_fit = fit;
    fitToScreen(on);
}

QMargins MainWindow::frameMargins() const {
    if (const QWindow* window = windowHandle(); window != nullptr) {
        const QMargins told = window->frameMargins();
        if (!told.isNull() || windowFlags().testFlag(Qt::FramelessWindowHint)) {
            return told;
        }
    }
    const int border = kLikelyBorder;
    const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    return {border, title + border, border, border};
}

void MainWindow::fitToScreen(const QScreen* screen) {
    if (screen == nullptr || !m_fit) {
        return;
    }
    m_fittedFrame = frameMargins();
    const WindowPlacement placement = fitWindow(m_fit->wanted, m_fit->placeChosen, m_fittedFrame,
                                                screen->availableGeometry(), minimumSize());
    m_fit->systemPlaces = !placement.position.has_value();
    if (placement.position) {
        setGeometry(QRect(*placement.position, placement.size));
    } else {
        resize(placement.size);
    }
}

void MainWindow::fitToKnownFrame() {
    if (!m_fit || windowHandle() == nullptr || windowHandle()->frameMargins().isNull()) {
        return;
    }
    // Where the system chose the place, it stands; it is only moved to lie within.
    if (m_fit->systemPlaces) {
        m_fit = FitRequest{geometry(), true};
    }
    fitToScreen(screen());
    m_fit.reset();
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Where the system knows the frame before the window shows (Windows,
    // the offscreen platform), this fit is the last.
    fitToKnownFrame();
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // An X11 window manager tells the frame once it has put the window up.
    if (m_fit && isVisible() && windowHandle() != nullptr &&
        windowHandle()->frameMargins() != m_fittedFrame) {
        fitToKnownFrame();
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // A style (or a style sheet, as the Start button's colours) frames a
    // caption its own way, and a font may be wider than the one drawn for.
    if ((watched == m_ui->CStart || watched == m_ui->LViewTrace) &&
        (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)) {
        fitNamedFontControls();
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::fitNamedFontControls() {
    QPushButton& start = *m_ui->CStart;
    // The room the style gives a caption of its own, margins included.
    start.setGeometry(centredOn(m_startButton, m_startButton.size().expandedTo(start.sizeHint())));
    // Grown further for a style whose size for a caption leaves it short.
    for (int step = 0; step < 8; ++step) {
        const QSize lacking = captionShortfall(start);
        if (lacking.isNull()) {
            break;
        }
        start.setGeometry(centredOn(m_startButton, start.size() + lacking));
    }
    QLabel& link = *m_ui->LViewTrace;
    link.setGeometry(m_viewIt);
    link.resize(link.size() + captionShortfall(link));
}

void MainWindow::closeEvent(QCloseEvent* event) {
    const QRect place = geometry();
    m_telvaro.windowClosing(
        {place.x(), place.y(), place.width(), place.height(), m_paneZoom, m_rawHeight});
    QWidget::closeEvent(event);
}

QSize MainWindow::sizeHint() const {
    return {m_formSize.width(), m_formSize.height() + statusRoom()};
}

void MainWindow::setPaneZoom(int zoom) {
    m_paneZoom = std::clamp(zoom, kSmallestZoom, kLargestZoom);
    QFont font = paneFont();
    font.setPointSizeF(kWindowFontPoints + m_paneZoom);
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
    // The panes give up their room down to their smallest heights.
    return std::min(0, 2 * smallestPaneHeight() - m_rawPane.height() - m_spotsPane.height());
}

int MainWindow::panesHeight() const {
    const int taller = std::max(smallestTaller(), height() - m_formSize.height() - statusRoom());
    return m_rawPane.height() + m_spotsPane.height() + taller;
}

int MainWindow::rawPaneHeight(int panes) const {
    const int smallest = smallestPaneHeight();
    const int largest = std::max(smallest, panes - smallest);
    if (m_rawHeight > 0) {
        return std::clamp(m_rawHeight, smallest, largest);
    }
    // The lower pane takes what the form's panes leave; short of that,
    // both give up room in proportion to their heights.
    const int raw = m_rawPane.height();
    const int form = raw + m_spotsPane.height();
    return std::clamp(panes >= form
                          ? raw
                          : static_cast<int>(std::lround(static_cast<double>(panes) * raw / form)),
                      smallest, largest);
}

void MainWindow::moveSplitter(int rawHeight) {
    const int smallest = smallestPaneHeight();
    m_rawHeight = std::clamp(rawHeight, smallest, std::max(smallest, panesHeight() - smallest));
    placeGrowingParts();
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
    if (line.details.size() != m_statusFields) {
        // The status line grew or shrank by a field: the panes make room.
        m_statusFields = line.details.size();
        updateMinimumSize();
        resize(size().expandedTo(minimumSize()));
        placeGrowingParts();
    }
}

void MainWindow::placeSharingButton() {
    constexpr int kGap = 8;
    const QRect trace = m_ui->CBTrace->geometry();
    const QSize size = m_sharing->sizeHint().boundedTo({trace.left(), trace.height() + 4});
    m_sharing->setGeometry(trace.left() - kGap - size.width(),
                           trace.center().y() - size.height() / 2, size.width(), size.height());
}

void MainWindow::editSharing() {
    auto* dialog = new SharingDialog(m_telvaro.sharingOptions(), this);
    dialog->setObjectName(QStringLiteral("sharingDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this,
            [this, dialog] { m_telvaro.setSharingOptions(dialog->options()); });
    dialog->open();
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
    const int panes = panesHeight();
    const int rawTaller = rawPaneHeight(panes) - m_rawPane.height();
    const int taller = panes - m_rawPane.height() - m_spotsPane.height();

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
    // The handle fills the gap between the raw pane and the label below it.
    const int rawBottom = m_ui->TBLog->geometry().bottom();
    m_splitter->setGeometry(m_rawPane.left(), rawBottom + 1, m_views->x() - m_rawPane.left(),
                            m_ui->Label9->y() - rawBottom - 1);
    m_status->setGeometry(kStatusMargin, m_formSize.height() + taller, width() - 2 * kStatusMargin,
                          statusHeight);
}

} // namespace telvaro

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/signal.h"
#include "status/status_line.h"

#include <QMargins>
#include <QTimer>
#include <QWidget>

class QPushButton;
class QScreen;
class QTabBar;

#include <memory>
#include <optional>

namespace Ui {
class MainWindow;
}

namespace telvaro {

class FormBinding;
class PaneSplitter;
class StationMap;
class StationsView;
class StatusView;
class Telvaro;

/**
 * Form1, the program's one window, drawn in main_window.ui, with the status
 * line below it. It shows the program's form and activity and hands the
 * user's actions to the form; all behaviour lives in the core. At its
 * default size every control stands where the form places it; a larger
 * window gives the extra room to the two panes, and a smaller one takes it
 * from them, down to a few lines each, so that the whole window with its
 * status line fits a small screen (1920x1080 at twice the scale). A
 * handle between the raw pane and the one below shares the room between
 * them; the extra height goes to the lower pane.
 * Ctrl+Plus, Ctrl+Minus and Ctrl+0 zoom the panes' font; the zoom and the
 * handle's place are kept with the window's place for the next run.
 * The Start button grows where its caption needs more room than the form
 * gives it (a wider font, a style that frames it more), never shrinking
 * its text.
 *
 * Tabs beside the spots pane's label put the table of the stations heard
 * ("Stations") or their map ("Map") in the spots pane's place
 * (Ctrl+PgDown and Ctrl+PgUp go from one to the next). Both follow the
 * stations once the event that changed them has ended, so a look at the
 * log never waits for them.
 */
class MainWindow : public QWidget {
    Q_OBJECT

public:
    /** The program must outlive the window. */
    explicit MainWindow(Telvaro& telvaro);
    ~MainWindow() override;

    /**
     * Gives the focus to the first control of the tab order that can take it:
     * the callsign box, or the file chooser button once monitoring runs.
     */
    void focusFirstControl();

    /**
     * Draws the window in the given font, smaller where a caption would not
     * fit its control at the font's own size.
     */
    void setCaptionFont(const QFont& font);

    /**
     * Puts the window where an earlier run left it, when a screen still
     * shows that place; otherwise the system puts it. Either way it stands
     * within the available area of its screen, frame and status line
     * included: at its size where that fits, else as large as fits, never
     * below its smallest. Once shown it is fitted again when the system
     * tells its frame.
     */
    void placeAsKept();
    /** The default size: the form's own, with the status line below it. */
    QSize sizeHint() const override;

    /** The views the tabs beside the spots pane's label show in its place. */
    enum class View { Spots, Stations, Map };
    void showView(View view);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    /** Keeps the window's place with the program's state. */
    void closeEvent(QCloseEvent* event) override;

private:
    void showStatus();
    /** The panes' font, zoom whole points larger than the window's (0: as drawn). */
    void setPaneZoom(int zoom);
    int smallestPaneHeight() const;
    /** How much below the form's own height the panes can take the window. */
    int smallestTaller() const;
    void updateMinimumSize();
    void markStartButton(Severity severity);
    /** The height below the form: the status line and a margin under it. */
    int statusRoom() const;
    /** Places what grows with the window: the panes, the label between them, the status line. */
    void placeGrowingParts();
    /** The height of the two panes together, beside the rest of the window. */
    int panesHeight() const;
    /** The raw pane's height, when both panes share panesHeight(). */
    int rawPaneHeight(int panes) const;
    /** The operator dragged the handle: the raw pane is to be this high. */
    void moveSplitter(int rawHeight);
    /** Fits the window into its screen as m_fit asks. */
    void fitToScreen(const QScreen* screen);
    /** The frame is known now: the window is fitted again, once. */
    void fitToKnownFrame();
    /** The window's frame, as the system tells it, or as a frame is likely to be. */
    QMargins frameMargins() const;
    /** Grows the Start button and the "View it" link to their captions, from the form's places. */
    void fitNamedFontControls();
    /** Brings the table and the map up to the stations. */
    void showStations();
    /** The options of sharing the decodes, in a dialog of their own. */
    void editSharing();
    /** Puts the sharing button in the options' frame, left of "Write tracefile". */
    void placeSharingButton();

    Telvaro& m_telvaro;
    std::unique_ptr<Ui::MainWindow> m_ui;
    std::unique_ptr<FormBinding> m_binding;
    StatusView* m_status = nullptr;
    QTabBar* m_views = nullptr;
    StationsView* m_stationsView = nullptr;
    StationMap* m_map = nullptr;
    QPushButton* m_sharing = nullptr;
    /** How many fields the status line shows: one more while the decodes are shared. */
    std::size_t m_statusFields = 0;
    QTimer m_countdown;
    /** Runs once the event that changed the stations has ended. */
    QTimer m_stationsChanged;
    /** The map's dots fade with time even while nothing is heard. */
    QTimer m_mapAgeing;
    std::optional<Severity> m_startButtonMark;
    int m_paneZoom = 0;
    bool m_sized = false;
    /** The form's own size and the places of the growing parts in it. */
    QSize m_formSize;
    QRect m_rawPane;
    QRect m_spotsLabel;
    QRect m_spotsPane;
    QRect m_startButton;
    QRect m_viewIt;
    PaneSplitter* m_splitter = nullptr;
    /**
     * The raw pane's height as the operator set it with the handle, the
     * lower pane taking every change of the window's height; 0 while the
     * form's share stands.
     */
    int m_rawHeight = 0;
    int m_dragFrom = 0;
    /** What placeAsKept asked for, kept until the system tells the window's frame. */
    struct FitRequest {
        QRect wanted;
        bool placeChosen = false;
        /** Whether the fit left the place to the system. */
        bool systemPlaces = false;
    };
    std::optional<FitRequest> m_fit;
    QMargins m_fittedFrame;
    // Last, so that the activity stops calling before the parts it updates go.
    Connection m_activityWatch;
    Connection m_stationsWatch;
    Connection m_startCaptionWatch;
};

} // namespace telvaro

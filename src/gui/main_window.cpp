#include "gui/main_window.h"

#include "app/telvaro.h"
#include "gui/form_binding.h"
#include "gui/local_text.h"
#include "ui_main_window.h"

#include <QApplication>
#include <QFontDatabase>

// Resources of a static library are registered by hand, outside any namespace.
static void initResources() {
    Q_INIT_RESOURCE(telvaro);
}

namespace telvaro {

namespace {

constexpr double kFontPoints = 8.25;

/**
 * The classic dialog font or, where it is not installed, one of the same
 * metrics, so that every caption fits the label drawn for it; failing those,
 * the desktop's own font.
 */
QFont windowFont() {
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arimo")});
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

MainWindow::MainWindow(Telvaro& telvaro) : m_ui(std::make_unique<Ui::MainWindow>()) {
    initResources();
    m_ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(size());
    setFont(windowFont());
    m_ui->TBLog->setFont(paneFont());
    m_ui->TBSpots->setFont(paneFont());
    m_ui->Label9->setText(fromLocal8Bit(telvaro.spotsLabel()));
    m_binding = std::make_unique<FormBinding>(telvaro.form(), *m_ui, *this);
}

MainWindow::~MainWindow() = default;

void MainWindow::focusFirstControl() {
    QWidget* widget = m_ui->TBCallsign;
    while (!widget->isEnabled() || !(widget->focusPolicy() & Qt::TabFocus)) {
        widget = widget->nextInFocusChain();
    }
    widget->setFocus(Qt::OtherFocusReason);
}

} // namespace telvaro

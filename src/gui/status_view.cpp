// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/status_view.h"

#include "gui/elided_label.h"
#include "qt/local_text.h"

#include <QGridLayout>
#include <QLabel>

namespace telvaro {

namespace {

/**
 * The state takes one part of the width, the details three, one to a row:
 * so at the window's default size each detail shows whole, however its
 * counts and an error's words run.
 */
constexpr int kStateStretch = 1;
constexpr int kDetailStretch = 3;
constexpr int kFieldMargin = 2;

const char* const kSeverityProperty = "severity";

void framed(QLabel& field) {
    field.setFrameStyle(QFrame::Panel | QFrame::Sunken);
    field.setMargin(kFieldMargin);
}

} // namespace

std::optional<SeverityColours> severityColours(Severity severity) {
    switch (severity) {
    case Severity::Ok:
        return SeverityColours{QColor(0x1b, 0x7f, 0x2e), Qt::white};
    case Severity::Warning:
        return SeverityColours{QColor(0xff, 0xc1, 0x07), Qt::black};
    case Severity::Error:
        return SeverityColours{QColor(0xc6, 0x28, 0x28), Qt::white};
    case Severity::Normal:
        break;
    }
    return std::nullopt;
}

StatusView::StatusView(QWidget* parent)
    : QWidget(parent), m_grid(new QGridLayout(this)), m_state(new QLabel(this)) {
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(2);
    framed(*m_state);
    m_state->setObjectName(QStringLiteral("status_state"));
    m_state->setAlignment(Qt::AlignCenter);
    m_state->setWordWrap(true);
    // Long error descriptions wrap, over as many lines as the details take;
    // they never make the line taller.
    m_state->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    QFont bold = m_state->font();
    bold.setBold(true);
    m_state->setFont(bold);
    m_grid->setColumnStretch(0, kStateStretch);
    m_grid->setColumnStretch(1, kDetailStretch);
}

void StatusView::display(const StatusLine& line) {
    m_state->setText(fromLocal8Bit(line.state.text));
    m_state->setToolTip(m_state->text());
    mark(*m_state, line.state.severity);

    for (std::size_t i = 0; i < line.details.size(); ++i) {
        const StatusField& field = line.details[i];
        if (i == m_details.size()) {
            auto* label = new ElidedLabel(this);
            framed(*label);
            label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            m_grid->addWidget(label, static_cast<int>(i), 1);
            m_details.push_back(label);
        }
        ElidedLabel& label = *m_details[i];
        label.setObjectName(QStringLiteral("status_") + QString::fromStdString(field.name));
        label.setFullText(fromLocal8Bit(field.text));
        mark(label, field.severity);
        label.show();
    }
    // A field that comes and goes (the sharing's) is hidden while it is gone.
    for (std::size_t i = line.details.size(); i < m_details.size(); ++i) {
        m_details[i]->hide();
        m_details[i]->setObjectName(QString());
    }
    // Beside all the details shown.
    const int rows = static_cast<int>(line.details.size());
    if (rows != m_stateRows) {
        m_grid->removeWidget(m_state);
        m_grid->addWidget(m_state, 0, 0, rows, 1);
        m_stateRows = rows;
    }
}

void StatusView::mark(QLabel& field, Severity severity) {
    const QVariant shown = field.property(kSeverityProperty);
    if (shown.isValid() && shown.toInt() == static_cast<int>(severity)) {
        return;
    }
    field.setProperty(kSeverityProperty, static_cast<int>(severity));
    const auto colours = severityColours(severity);
    field.setAutoFillBackground(colours.has_value());
    if (!colours) {
        field.setPalette(QPalette());
        return;
    }
    QPalette palette = field.palette();
    palette.setColor(QPalette::Window, colours->background);
    palette.setColor(QPalette::WindowText, colours->text);
    field.setPalette(palette);
}

} // namespace telvaro

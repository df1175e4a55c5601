// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>
#include <QString>

namespace telvaro {

/**
 * A one-line label that shortens its text with "…" where it does not fit,
 * and then offers the whole text as its tool tip.
 */
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

    void setFullText(const QString& text);
    /** The width the label needs to show the whole text in its font. */
    int fullWidth() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();

    QString m_fullText;
};

} // namespace telvaro

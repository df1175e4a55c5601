// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QSize>

class QWidget;

namespace telvaro {

/**
 * Whether the widget's caption fits the room its control gives the text, in
 * the widget's own font. Widgets without a caption fit, and so do labels
 * that wrap or shorten their text by design.
 */
bool captionFits(const QWidget& widget);

/**
 * How many pixels the room for the widget's caption lacks, across and
 * down, as captionFits measures it: nothing when the caption fits.
 */
QSize captionShortfall(const QWidget& widget);

/**
 * Gives the window the font at its own size or, where a caption of the
 * window would not fit its control at that size (a wider font standing in
 * for the one the window was drawn for), at the largest size in quarter
 * points at which every caption fits, but not below 4 points.
 */
void fitCaptions(QWidget& window, const QFont& font);

} // namespace telvaro

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

namespace telvaro {

/**
 * Which fonts the window asks for. The window was drawn for "MS Sans Serif"
 * 8.25 point, which Windows still has, but as a bitmap font: it cannot scale
 * with the display and has no bold of its own. So Windows gets its own user
 * interface font (the message font: Segoe UI on Windows 10 and 11), and the
 * controls that name "MS Sans Serif" get its scalable twin "Microsoft Sans
 * Serif"; elsewhere the window asks for the classic face or one of the same
 * metrics. Each rule is a value, so both sets are tested on every system.
 */
enum class FontRules { Classic, Windows };

/** This system's rules: window_fonts_win32.cpp and window_fonts_posix.cpp give it. */
extern const FontRules kNativeFontRules;

/** The size the window's texts were drawn in. */
inline constexpr double kWindowFontPoints = 8.25;

/**
 * The window's default font, at kWindowFontPoints, for every control that
 * names no font of its own; systemFont is the desktop's user interface font.
 */
QFont windowFont(FontRules rules, const QFont& systemFont);

/** The font of a control that names "MS Sans Serif", at kWindowFontPoints. */
QFont msSansSerifFont(FontRules rules, const QFont& systemFont);

} // namespace telvaro

// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window_fonts.h"

namespace telvaro {

const FontRules kNativeFontRules = FontRules::Windows;

} // namespace telvaro

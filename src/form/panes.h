// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace telvaro {

/** The bytes of text a pane may hold before its next entry empties it. */
inline constexpr std::size_t kPaneLimit = 20000;

} // namespace telvaro

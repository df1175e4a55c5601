// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace telvaro {

/** Exactly six characters: field letters A-R, square digits, subsquare letters A-X, in capitals. */
bool isGrid6(std::string_view text);

/** After upper-casing and trimming spaces: a four-character locator, or isGrid6. */
bool isGrid(std::string_view text);

/** Only capitals, digits and "/", with at least one digit. */
bool isCallsign(std::string_view text);

} // namespace telvaro

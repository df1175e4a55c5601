// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace telvaro {

/** The operator's own callsign and locator, as the window holds them now. */
struct OwnStation {
    std::string callsign;
    std::string locator;
};

/** Exactly six characters: field letters A-R, square digits, subsquare letters A-X, in capitals. */
bool isGrid6(std::string_view text);

/** After upper-casing and trimming spaces: a four-character locator, or isGrid6. */
bool isGrid(std::string_view text);

/** Only capitals, digits and "/", with at least one digit. */
bool isCallsign(std::string_view text);

/**
 * Whether two callsigns name one station: the same call without the
 * prefix or suffix either may carry ("PA/DL1XYZ", "DL1XYZ/P": DL1XYZ). The
 * call is the longest of the parts between the "/" (the first of equal
 * ones); an empty one names no station.
 */
bool sameStation(std::string_view a, std::string_view b);

} // namespace telvaro

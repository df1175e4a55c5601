// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/decode.h"

#include <optional>
#include <string>
#include <string_view>

namespace telvaro {

/**
 * The datagram that reports a call to the spot service: twelve fields
 * joined by "|", each inserted as it is, the numbers in decimal,
 *   MAP65|own call|own locator|Hz|call|locator|mode|snr|df|dt|kind|version
 * The decode must have a call.
 */
std::string spotReport(std::string_view ownCallsign, std::string_view ownLocator,
                       const Decode& decode, std::string_view appVersion);

/**
 * The decode a report was made of, as far as the report tells it (its
 * frequency, SNR, DF, DT, mode and call), read back from a report kept in
 * the state file; nothing when the text is not a report this program makes
 * (see isSpotReport).
 */
std::optional<Decode> reportedDecode(std::string_view report);

/**
 * Whether the text is a report as this program makes one: the twelve fields,
 * each of the form the window's checks and the log parser give it (callsigns,
 * locators, the frequency in Hz, the mode, SNR, DF, the extra column with its
 * one decimal, CQ or QRZ, a version a.b.c). A text read from outside (the
 * saved state) must be one before it may go out as a datagram.
 */
bool isSpotReport(std::string_view report);

} // namespace telvaro

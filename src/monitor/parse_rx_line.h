#pragma once

#include "core/decode.h"

#include <optional>
#include <string_view>

namespace telvaro {

/**
 * One receive-log line (untrimmed, without its line break) to a decode, or
 * nothing. The layout is told by the line's length:
 *   77 or 76: MAP65 2.4 to 2.6;
 *   65 or 64: MAP65 2.7 to 3.0;
 *   70:       MAP65 3.1 and later (the columns of 64/65 up to the message).
 * A decode needs a message starting "CQ " or "QRZ " with a callsign and
 * locator that pass the identity checks.
 */
std::optional<Decode> parseRxLine(std::string_view line);

} // namespace telvaro

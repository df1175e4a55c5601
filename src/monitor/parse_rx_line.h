// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/decode.h"
#include "core/freshness.h"

#include <optional>
#include <string_view>

namespace telvaro {

/**
 * One receive-log line (untrimmed, without its line break) to a decode, or
 * nothing. The layout is told by the line's length:
 *   77 or 76: MAP65 2.4 to 2.6;
 *   65 or 64: MAP65 2.7 to 3.0;
 *   70:       MAP65 3.1 and later (the columns of 64/65 up to the message);
 *   69:       a Q65 decode of MAP65 3.0 and later, when columns 62-64 read
 *             ": " and the submode letter A to E (the columns of 64/65 up to
 *             the message; mode Q65, JT65 for all others).
 * A decode needs the numbers as MAP65 writes them: the frequency digits
 * with one point and three decimals, DF and SNR whole numbers, DT a number
 * with one decimal; and a message, the field's first 22 characters in JT65,
 * its 28 in Q65. heard is left empty: only the log around the line tells
 * its date.
 *
 * Its call is a message starting "CQ" or "QRZ" whose callsign (from its 4th
 * or 5th character up to a blank; after "CQ", the word after a directed
 * word of one to four capitals or three digits, as in "CQ DX W5LUA EM13"
 * and "CQ E DK5XYZ JO31") and locator (the four characters after that
 * blank) pass the identity checks. So every field a report takes of a call
 * is printable ASCII without a "|", and none is empty: the report keeps its
 * twelve fields. The locator comes in capitals.
 *
 * A JT65 decode whose message's 22nd character is "?" (column 55, or 69 in
 * the 77/76-character layout) is doubtful, the mark taken off its message:
 * MAP65's deep search marks so a decode of low quality. Q65 lines carry no
 * such mark: their "q0" to "q3" (and "q5") after the submode tell how the
 * decoder found the message (without a-priori information, with it, or
 * from the list of the call in MAP65's DX box), each passing Q65's own
 * check; MAP65 3.0 never averages Q65, so the digit of averaged
 * transmissions never follows.
 */
std::optional<Decode> parseRxLine(std::string_view line);

/**
 * The second of the UTC day (0 to 86399) at which MAP65 wrote the line: its
 * hhmm (seconds 0) or, in the 77/76-character layout, its hhmmss. Nothing
 * for a line of no layout above or without a valid time there.
 */
std::optional<int> map65LineUtcSecond(std::string_view line);

/**
 * The dates a "UTC Date:" line may mean, the line MAP65 writes above the
 * decodes of a day: "UTC Date: 2026-Mar-03 10:00" in MAP65 3.0 (the month
 * in the language of its system: "2027-ene-03", "2027-Sept-14", cut at 17
 * bytes: "2027-janv.-03 04:"), and the forms "2026 Mar 03", "03-Mar-2026"
 * and "2026-03-03". No dates (an empty list) for a date line that cannot be
 * read; nothing for a line that is no date line.
 */
std::optional<LogDates> map65DateLine(std::string_view line);

} // namespace telvaro

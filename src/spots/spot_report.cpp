// SPDX-License-Identifier: GPL-3.0-or-later
#include "spots/spot_report.h"

#include "base/text.h"
#include "core/station_identity.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace telvaro {

namespace {

std::vector<std::string_view> fieldsOf(std::string_view report) {
    std::vector<std::string_view> fields;
    for (std::size_t begin = 0;;) {
        const std::size_t bar = report.find('|', begin);
        fields.push_back(report.substr(begin, bar - begin));
        if (bar == std::string_view::npos) {
            return fields;
        }
        begin = bar + 1;
    }
}

/** Skips the digits at the front of text; how many there were. */
std::size_t skipDigits(std::string_view& text) {
    const auto end = std::find_if_not(text.begin(), text.end(), isAsciiDigit);
    const auto count = static_cast<std::size_t>(end - text.begin());
    text.remove_prefix(count);
    return count;
}

bool skipChar(std::string_view& text, char c) {
    const bool found = text.starts_with(c);
    if (found) {
        text.remove_prefix(1);
    }
    return found;
}

/** "144118000": MHz with three decimals, times 1000. */
bool isHertz(std::string_view text) {
    return text.size() >= 7 && text.ends_with("000") &&
           std::all_of(text.begin(), text.end(), isAsciiDigit);
}

/** "-23", "7" */
bool isWholeNumber(std::string_view text) {
    skipChar(text, '-');
    return skipDigits(text) > 0 && text.empty();
}

/** "-2.5", "0.4", ".4" */
bool isOneDecimal(std::string_view text) {
    skipChar(text, '-');
    skipDigits(text);
    return skipChar(text, '.') && skipDigits(text) == 1 && text.empty();
}

/** "1.3.0" */
bool isVersion(std::string_view text) {
    for (int part = 0; part < 3; ++part) {
        if (skipDigits(text) == 0 || (part < 2 && !skipChar(text, '.'))) {
            return false;
        }
    }
    return text.empty();
}

/** A number isSpotReport has checked: digits, a minus sign in front at most. */
template <typename Number> Number wholeNumber(std::string_view text) {
    Number value{};
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

bool isSquare(std::string_view text) {
    return text.size() == 4 && isGrid(text) && text == toUpperAscii(text);
}

} // namespace

std::string spotReport(std::string_view ownCallsign, std::string_view ownLocator, const Decode& d,
                       std::string_view appVersion) {
    const Call& call = *d.call;
    const std::string hertz = std::to_string(d.frequencyHz);
    const std::string snr = std::to_string(d.snr);
    const std::string df = std::to_string(d.df);
    std::string report = "MAP65";
    for (const std::string_view field :
         {ownCallsign, ownLocator, std::string_view(hertz), std::string_view(call.callsign),
          std::string_view(call.locator), modeName(d.mode), std::string_view(snr),
          std::string_view(df), std::string_view(d.dt), callKindName(call.kind), appVersion}) {
        report += '|';
        report += field;
    }
    return report;
}

std::optional<Decode> reportedDecode(std::string_view report) {
    if (!isSpotReport(report)) {
        return std::nullopt;
    }
    // No field can hold a "|": the callsign and locator checks keep it out,
    // and the numbers are digits.
    const std::vector<std::string_view> fields = fieldsOf(report);
    Decode decode;
    decode.frequencyHz = wholeNumber<std::int64_t>(fields[3]);
    decode.mode = fields[6] == "Q65" ? Mode::Q65 : Mode::JT65;
    decode.snr = wholeNumber<int>(fields[7]);
    decode.df = wholeNumber<int>(fields[8]);
    decode.dt = std::string(fields[9]);
    decode.call = Call{std::string(fields[4]), std::string(fields[5]),
                       fields[10] == "QRZ" ? CallKind::QRZ : CallKind::CQ};
    return decode;
}

bool isSpotReport(std::string_view report) {
    const std::vector<std::string_view> f = fieldsOf(report);
    // The own callsign as the Start button accepts it, the caller's as the parser does.
    return f.size() == 12 && f[0] == "MAP65" && f[1].size() >= 3 && isCallsign(f[1]) &&
           isGrid6(f[2]) && isHertz(f[3]) && isCallsign(f[4]) && isSquare(f[5]) &&
           (f[6] == "JT65" || f[6] == "Q65") && isWholeNumber(f[7]) && isWholeNumber(f[8]) &&
           isOneDecimal(f[9]) && (f[10] == "CQ" || f[10] == "QRZ") && isVersion(f[11]);
}

} // namespace telvaro

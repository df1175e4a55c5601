// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/station_identity.h"

#include "base/text.h"

#include <string>

namespace telvaro {

namespace {

bool isSquare4(std::string_view t) {
    return inRange(t[0], 'A', 'R') && inRange(t[1], 'A', 'R') && inRange(t[2], '0', '9') &&
           inRange(t[3], '0', '9');
}

} // namespace

bool isGrid6(std::string_view text) {
    return text.size() == 6 && isSquare4(text) && inRange(text[4], 'A', 'X') &&
           inRange(text[5], 'A', 'X');
}

bool isGrid(std::string_view text) {
    const std::string upper = toUpperAscii(text);
    const std::string_view t = trimSpaces(upper);
    if (t.size() == 6) {
        return isGrid6(t);
    }
    return t.size() == 4 && isSquare4(t);
}

bool isCallsign(std::string_view text) {
    bool digitSeen = false;
    for (const char c : text) {
        if (isAsciiDigit(c)) {
            digitSeen = true;
        } else if (c != '/' && !isAsciiUpper(c)) {
            return false;
        }
    }
    return digitSeen;
}

namespace {

std::string_view baseCall(std::string_view callsign) {
    std::string_view longest;
    while (true) {
        const std::size_t slash = callsign.find('/');
        const std::string_view part = callsign.substr(0, slash);
        if (part.size() > longest.size()) {
            longest = part;
        }
        if (slash == std::string_view::npos) {
            return longest;
        }
        callsign.remove_prefix(slash + 1);
    }
}

} // namespace

bool sameStation(std::string_view a, std::string_view b) {
    const std::string_view call = baseCall(a);
    return !call.empty() && call == baseCall(b);
}

} // namespace telvaro

// SPDX-License-Identifier: GPL-3.0-or-later
// Any byte string as one receive-log line: the parser must never crash, every
// decode it returns must be one the rest of the program can trust, and a time
// read from a line must be the one written in its time columns.

#include "base/text.h"
#include "core/station_identity.h"
#include "monitor/parse_rx_line.h"
#include "spots/spot_report.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool hasJt65Length(std::size_t length) {
    return length == 64 || length == 65 || length == 70 || length == 76 || length == 77;
}

bool isQ65Line(std::string_view line) {
    return line.size() == 69 && line.substr(61, 2) == ": " && line[63] >= 'A' && line[63] <= 'E';
}

/**
 * A field of the spot report: joined by "|" into twelve fields, so it must
 * hold no "|" itself, and only printable ASCII goes to the service.
 */
bool isReportField(const std::string& field) {
    return !field.empty() && std::all_of(field.begin(), field.end(),
                                         [](char c) { return c >= ' ' && c <= '~' && c != '|'; });
}

bool isWholeNumber(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size();
}

void checkDecode(std::string_view line, const telvaro::Decode& decode) {
    const bool q65 = isQ65Line(line);
    if (!(q65 || hasJt65Length(line.size())) ||
        decode.mode != (q65 ? telvaro::Mode::Q65 : telvaro::Mode::JT65) || decode.message.empty() ||
        decode.frequencyHz < 0 || decode.frequencyHz % 1000 != 0 || !isReportField(decode.dt)) {
        std::abort();
    }
    // The message is cut from the line, never made up.
    if (line.find(decode.message) == std::string_view::npos) {
        std::abort();
    }
    if (!decode.call) {
        return;
    }
    const telvaro::Call& call = *decode.call;
    if (!telvaro::isCallsign(call.callsign) || !telvaro::isGrid(call.locator) ||
        call.locator.size() != 4) {
        std::abort();
    }
    // The report the program sends of it keeps its twelve fields, each one
    // printable text, the numbers whole.
    const std::string report = telvaro::spotReport("DL1XYZ", "JO62QM", decode, "1.3.0");
    std::vector<std::string> fields;
    for (std::size_t begin = 0;;) {
        const std::size_t bar = report.find('|', begin);
        fields.push_back(report.substr(begin, bar - begin));
        if (bar == std::string::npos) {
            break;
        }
        begin = bar + 1;
    }
    if (fields.size() != 12 || !std::all_of(fields.begin(), fields.end(), isReportField) ||
        !isWholeNumber(fields[7]) || !isWholeNumber(fields[8]) ||
        !std::all_of(fields[3].begin(), fields[3].end(),
                     [](char c) { return c >= '0' && c <= '9'; })) {
        std::abort();
    }
    // The callsign and locator are cut from the line, never made up; the
    // locator comes in capitals however the line writes it.
    if (telvaro::toUpperAscii(line).find(call.callsign + " " + call.locator) == std::string::npos) {
        std::abort();
    }
    // The frequency as MAP65's f8.3 writes it: three decimals, none added or lost.
    const std::string_view column = telvaro::trimSpaces(line.substr(0, 8));
    const std::size_t point = column.find('.');
    if (point == std::string_view::npos || column.size() - point - 1 != 3) {
        std::abort();
    }
}

void checkUtcSecond(std::string_view line, int second) {
    if (!(isQ65Line(line) || hasJt65Length(line.size())) || second < 0 || second > 86399) {
        std::abort();
    }
    char written[8];
    const int hours = second / 3600;
    const int minutes = second / 60 % 60;
    if (line.size() >= 76) {
        std::snprintf(written, sizeof written, " %02d%02d%02d", hours, minutes, second % 60);
        if (line.substr(38, 7) != written) {
            std::abort();
        }
    } else {
        std::snprintf(written, sizeof written, " %02d%02d", hours, minutes);
        if (second % 60 != 0 || line.substr(26, 5) != written) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    if (const auto decode = telvaro::parseRxLine(line)) {
        checkDecode(line, *decode);
    }
    if (const auto second = telvaro::map65LineUtcSecond(line)) {
        checkUtcSecond(line, *second);
    }
    return 0;
}

#include "monitor/parse_rx_line.h"

#include "platform/text.h"
#include "core/station_identity.h"

namespace telvaro {

namespace {

struct Layout {
    std::size_t extraColumn;
    std::size_t snrColumn;
    std::size_t messageColumn;
};

// Columns counted from 1, as MAP65's Fortran formats place them. Frequency
// (1-8) and DF (10-13) are common to all layouts.
constexpr Layout kWideLayout{24, 36, 48};
constexpr Layout kNarrowLayout{15, 24, 34};
constexpr std::size_t kMessageLength = 27;

const Layout* layoutFor(std::size_t length) {
    switch (length) {
    case 76:
    case 77:
        return &kWideLayout;
    case 64:
    case 65:
    case 70:
        return &kNarrowLayout;
    default:
        return nullptr;
    }
}

/** Up to length characters from the 1-based column; shorter where the text ends. */
std::string_view cut(std::string_view text, std::size_t column, std::size_t length) {
    if (column > text.size()) {
        return {};
    }
    return text.substr(column - 1, length);
}

std::string field(std::string_view line, std::size_t column, std::size_t length) {
    return std::string(trimSpaces(cut(line, column, length)));
}

} // namespace

std::optional<Decode> parseRxLine(std::string_view line) {
    const Layout* layout = layoutFor(line.size());
    if (layout == nullptr) {
        return std::nullopt;
    }
    const std::string_view message = cut(line, layout->messageColumn, kMessageLength);

    std::size_t callsignColumn;
    const char* kind;
    if (message.substr(0, 2) == "CQ") {
        callsignColumn = 4;
        kind = "CQ";
    } else if (message.substr(0, 3) == "QRZ") {
        callsignColumn = 5;
        kind = "QRZ";
    } else {
        return std::nullopt;
    }
    // A call with no blank after the callsign is garbled; it carries no locator.
    const std::size_t space = message.find(' ', callsignColumn - 1);
    if (space == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view callsign =
        message.substr(callsignColumn - 1, space - (callsignColumn - 1));
    const std::string_view locator = message.substr(space + 1, 4);
    if (!isCallsign(callsign) || !isGrid(locator)) {
        return std::nullopt;
    }

    Decode decode;
    decode.callsign = std::string(callsign);
    decode.locator = std::string(locator);
    std::string frequency(trimSpaces(cut(line, 1, 8)));
    std::erase(frequency, '.');
    decode.frequency = frequency + "000";
    decode.mode = "JT65";
    decode.snr = field(line, layout->snrColumn, 3);
    decode.df = field(line, 10, 4);
    decode.extra = field(line, layout->extraColumn, 4);
    decode.kind = kind;
    return decode;
}

} // namespace telvaro

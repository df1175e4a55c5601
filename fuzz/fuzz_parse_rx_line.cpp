// Any byte string as one receive-log line: the parser must never crash, and
// every decode it returns must be one the rest of the program can trust.

#include "monitor/parse_rx_line.h"
#include "core/station_identity.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

bool hasDecodableLength(std::size_t length) {
    return length == 64 || length == 65 || length == 70 || length == 76 || length == 77;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const auto decode = telvaro::parseRxLine(line);
    if (!decode) {
        return 0;
    }
    if (!hasDecodableLength(size) || !telvaro::isCallsign(decode->callsign) ||
        !telvaro::isGrid(decode->locator) || decode->locator.size() != 4 ||
        decode->mode != "JT65" || (decode->kind != "CQ" && decode->kind != "QRZ")) {
        std::abort();
    }
    // The callsign and locator are cut from the line, never made up.
    if (line.find(decode->callsign + " " + decode->locator) == std::string_view::npos) {
        std::abort();
    }
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Any byte string as a datagram from a server of the WSJT-X protocol: the
// reader must never crash nor read past the datagram, must refuse what no
// server could send, and must read back what this program's own writer
// wrote.

#include "wsjtx/data_stream.h"
#include "wsjtx/messages.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

namespace {

void check(bool property) {
    if (!property) {
        std::abort();
    }
}

std::uint32_t bigEndianAt(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace telvaro::wsjtx;
    const std::string_view datagram(reinterpret_cast<const char*>(data), size);

    const Parsed parsed = parseIncoming(datagram);
    check(parsed.message.has_value() == parsed.error.empty());
    if (parsed.message) {
        // A header of magic, schema, type and id was there, and the fields fit in it.
        check(size <= kMaxIncomingBytes && size >= 16);
        check(bigEndianAt(datagram, 0) == kMagic);
        check(bigEndianAt(datagram, 4) == parsed.message->schema);
        check(parsed.message->schema >= kFirstSchema && parsed.message->schema <= kMaxSchema);
        check(parsed.message->id.size() + 16 <= size);
        if (const auto* highlight = std::get_if<HighlightCallsign>(&parsed.message->body)) {
            check(parsed.message->id.size() + highlight->callsign.size() + 20 + 22 <= size);
            check(bigEndianAt(datagram, 8) == static_cast<std::uint32_t>(Type::HighlightCallsign));
        }
        if (const auto* ignored = std::get_if<Ignored>(&parsed.message->body)) {
            check(bigEndianAt(datagram, 8) == ignored->type);
        }
    } else if (size > kMaxIncomingBytes) {
        check(parsed.error == "longer than 2048 bytes");
    }

    // The same bytes as the text of a heartbeat this program sends: read
    // back as a server's heartbeat of the same schema.
    if (size <= 512) {
        const std::string text(datagram);
        const auto schema = static_cast<std::uint32_t>(size % 4);
        const Parsed back = parseIncoming(encode(text, 3, Heartbeat{schema, text, text}));
        check(back.message.has_value());
        check(back.message->id == text);
        check(std::get<ServerHeartbeat>(back.message->body).maxSchema == schema);
    }
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "wsjtx/messages.h"

#include "wsjtx/data_stream.h"

namespace telvaro::wsjtx {

namespace {

// Builds the datagrams this side sends and parses those it receives. Both directions share one
// opening: magic number, schema, type and id, which header() writes and parseIncoming() reads back
// in the same order. The fields after it carry no names or tags, so the order of the calls is the
// wire format, and moving one shifts the meaning of everything behind it. Malformed input leaves
// parseIncoming() as a problem text, not as an exception.
StreamWriter header(std::string_view id, std::uint32_t schema, Type type) {
    StreamWriter out;
    out.u32(kMagic);
    out.u32(schema);
    out.u32(static_cast<std::uint32_t>(type));
    out.utf8(id);
    return out;
}

// The colour models a QColor names first when QDataStream writes it.
constexpr std::int8_t kNoColour = 0;
constexpr std::int8_t kRgbModel = 1;

/** A 16-bit colour component to 8 bits, rounded as QColor rounds it. */
std::uint8_t eightBits(std::uint16_t component) {
    // Adding 32767, just under half the divisor, rounds to nearest: 1000 gives 287767 / 65535 = 4,
    // where plain division would give 3. The largest component, 65535, gives 255, and its product
    // still fits in 32 bits.
    return static_cast<std::uint8_t>((component * 255u + 32767u) / 65535u);
}

// Takes all 11 bytes before looking at the model, because an unset colour fills the same space;
// returning earlier would start the next field in the middle of this one.
Colour readColour(StreamReader& in) {
    const auto model = static_cast<std::int8_t>(in.u8());
    const std::uint16_t alpha = in.u16();
    const std::uint16_t red = in.u16();
    const std::uint16_t green = in.u16();
    const std::uint16_t blue = in.u16();
    in.u16(); // pad
    if (model == kNoColour) {
        return {};
    }
    // Servers send RGB colours; the other models (HSV, CMYK, HSL, extended
    // RGB) would each need converting, and none is known to send them.
    if (model != kRgbModel) {
        throw Malformed("a colour of model " + std::to_string(model) + ", not RGB");
    }
    // Alpha comes first on the wire but goes last here.
    return {true, eightBits(red), eightBits(green), eightBits(blue), eightBits(alpha)};
}

} // namespace

// The schema in the header is the one this datagram is written in; maxSchema in the body is a
// separate value.
std::string encode(std::string_view id, std::uint32_t schema, const Heartbeat& message) {
    StreamWriter out = header(id, schema, Type::Heartbeat);
    out.u32(message.maxSchema);
    out.utf8(message.version);
    out.utf8(message.revision);
    return out.take();
}

std::string encode(std::string_view id, std::uint32_t schema, const Status& message) {
    StreamWriter out = header(id, schema, Type::Status);
    out.u64(message.dialHz);
    out.utf8(message.mode);
    out.utf8(message.dxCall);
    out.utf8(message.report);
    out.utf8(message.txMode);
    out.boolean(message.txEnabled);
    out.boolean(message.transmitting);
    out.boolean(message.decoding);
    out.u32(message.rxDf);
    out.u32(message.txDf);
    out.utf8(message.deCall);
    out.utf8(message.deGrid);
    out.utf8(message.dxGrid);
    out.boolean(message.txWatchdog);
    out.utf8(message.submode);
    out.boolean(message.fastMode);
    out.u8(message.specialOperation);
    out.u32(message.frequencyTolerance);
    out.u32(message.trPeriodSeconds);
    out.utf8(message.configurationName);
    out.utf8(message.txMessage);
    return out.take();
}

std::string encode(std::string_view id, std::uint32_t schema, const Decode& message) {
    StreamWriter out = header(id, schema, Type::Decode);
    out.boolean(message.isNew);
    out.timeOfDay(message.msSinceMidnight);
    // Signed, so a report of -23 goes out as ff ff ff e9.
    out.i32(message.snr);
    out.f64(message.dt);
    out.u32(message.deltaFrequencyHz);
    out.utf8(message.mode);
    out.utf8(message.message);
    out.boolean(message.lowConfidence);
    out.boolean(message.offAir);
    return out.take();
}

std::string encodeClear(std::string_view id, std::uint32_t schema) {
    // The header is the whole message: with a six-byte id, 16 + 6 = 22 bytes.
    return header(id, schema, Type::Clear).take();
}

std::string encodeClose(std::string_view id, std::uint32_t schema) {
    return header(id, schema, Type::Close).take();
}

// On success the problem text is empty; otherwise there is no message and the text gives the
// reason. Bytes left over after the fields read here are not an error, so a longer body of a known
// type is still accepted.
Parsed parseIncoming(std::string_view datagram) {
    if (datagram.size() > kMaxIncomingBytes) {
        return {std::nullopt, "longer than " + std::to_string(kMaxIncomingBytes) + " bytes"};
    }
    try {
        StreamReader in(datagram);
        if (in.u32() != kMagic) {
            return {std::nullopt, "no magic number"};
        }
        Incoming message;
        message.schema = in.u32();
        // Schema 1 wrote some types in a layout Qt later mended; a server
        // never takes one above the client's.
        if (message.schema < kFirstSchema || message.schema > kMaxSchema) {
            return {std::nullopt, "schema " + std::to_string(message.schema)};
        }
        const std::uint32_t type = in.u32();
        message.id = in.utf8();
        switch (static_cast<Type>(type)) {
        case Type::Heartbeat: {
            ServerHeartbeat heartbeat;
            // The field came with schema 3; a server without it speaks 2.
            if (!in.atEnd()) {
                heartbeat.maxSchema = in.u32();
            }
            message.body = heartbeat;
            break;
        }
        case Type::Replay:
            message.body = Replay{};
            break;
        case Type::HighlightCallsign: {
            HighlightCallsign highlight;
            highlight.callsign = in.utf8();
            highlight.background = readColour(in);
            highlight.foreground = readColour(in);
            // atEnd() must be asked first: boolean() on an exhausted datagram would raise
            // Malformed and reject the whole message, where a missing flag should read as false.
            highlight.highlightLast = !in.atEnd() && in.boolean(); // added after schema 2
            message.body = std::move(highlight);
            break;
        }
        default:
            // Other types are no error: the number is kept and the body stays unread.
            message.body = Ignored{type};
            break;
        }
        return {std::move(message), {}};
    } catch (const Malformed& error) {
        return {std::nullopt, error.what()};
    }
}

} // namespace telvaro::wsjtx

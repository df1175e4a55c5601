// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "wsjtx/data_stream.h"
#include "wsjtx/messages.h"

#include <cstdint>
#include <string>
#include <vector>

namespace telvaro::test {

/**
 * A datagram of the WSJT-X UDP message protocol read back field by field,
 * as a server reads it: the header, and the fields of the types a client
 * sends. Raises wsjtx::Malformed for a datagram cut short.
 */
struct SentMessage {
    // Kept as the datagram states it; read() accepts whatever number stands there, so a test has
    // to compare it itself.
    std::uint32_t schema = 0;
    // Tells which of the three bodies below read() has filled; the others keep their defaults.
    wsjtx::Type type{};
    std::string id;
    wsjtx::Heartbeat heartbeat;
    wsjtx::Status status;
    wsjtx::Decode decode;
    /** Bytes after the fields of the type. */
    std::size_t leftOver = 0;

    // The fields carry no names or offsets, so each read has to follow the wire order and width
    // exactly: one wrong read would shift every field after it.
    static SentMessage read(const std::string& datagram) {
        wsjtx::StreamReader in(datagram);
        SentMessage m;
        // Checked before anything else, since without the magic number the bytes that follow would
        // be read as fields they are not.
        if (in.u32() != wsjtx::kMagic) {
            throw wsjtx::Malformed("no magic number");
        }
        m.schema = in.u32();
        m.type = static_cast<wsjtx::Type>(in.u32());
        m.id = in.utf8();
        switch (m.type) {
        case wsjtx::Type::Heartbeat:
            // A braced list is evaluated from left to right, which keeps these three reads in wire
            // order; plain function arguments would give no such guarantee.
            m.heartbeat = {in.u32(), in.utf8(), in.utf8()};
            break;
        case wsjtx::Type::Status: {
            wsjtx::Status& s = m.status;
            s.dialHz = in.u64();
            s.mode = in.utf8();
            s.dxCall = in.utf8();
            s.report = in.utf8();
            s.txMode = in.utf8();
            s.txEnabled = in.boolean();
            s.transmitting = in.boolean();
            s.decoding = in.boolean();
            s.rxDf = in.u32();
            s.txDf = in.u32();
            s.deCall = in.utf8();
            s.deGrid = in.utf8();
            s.dxGrid = in.utf8();
            s.txWatchdog = in.boolean();
            s.submode = in.utf8();
            s.fastMode = in.boolean();
            s.specialOperation = in.u8();
            s.frequencyTolerance = in.u32();
            s.trPeriodSeconds = in.u32();
            s.configurationName = in.utf8();
            s.txMessage = in.utf8();
            break;
        }
        case wsjtx::Type::Decode: {
            wsjtx::Decode& d = m.decode;
            d.isNew = in.boolean();
            d.msSinceMidnight = in.u32();
            d.snr = in.i32();
            d.dt = in.f64();
            d.deltaFrequencyHz = in.u32();
            d.mode = in.utf8();
            d.message = in.utf8();
            d.lowConfidence = in.boolean();
            d.offAir = in.boolean();
            break;
        }
        default:
            // Types without a case, Clear and Close among them, stop after the id; any bytes they
            // still carry are counted below.
            break;
        }
        // Extra bytes are counted and not refused, so a test can demand zero. A Heartbeat with
        // four bytes after its last string gives leftOver 4.
        while (!in.atEnd()) {
            in.u8();
            ++m.leftOver;
        }
        return m;
    }
};

// Keeps the order of the datagrams. One malformed datagram ends the whole call with its exception,
// and the messages read before it are lost.
inline std::vector<SentMessage> readAll(const std::vector<std::string>& datagrams) {
    std::vector<SentMessage> messages;
    for (const std::string& datagram : datagrams) {
        messages.push_back(SentMessage::read(datagram));
    }
    return messages;
}

/** A short name of each message's type, with a Decode's message: "Heartbeat", "Decode CQ ...". */
inline std::vector<std::string> summary(const std::vector<SentMessage>& messages) {
    std::vector<std::string> names;
    for (const SentMessage& m : messages) {
        switch (m.type) {
        case wsjtx::Type::Heartbeat:
            names.push_back("Heartbeat");
            break;
        case wsjtx::Type::Status:
            // Mode and submode run together without a space: 144118000, "JT65" and "B" give
            // "Status 144118000 JT65B".
            names.push_back("Status " + std::to_string(m.status.dialHz) + " " + m.status.mode +
                            m.status.submode);
            break;
        case wsjtx::Type::Decode:
            // A decode whose isNew is false reads "Replayed CQ ..." here, so tests can tell
            // repeated decodes from fresh ones.
            names.push_back(std::string(m.decode.isNew ? "Decode " : "Replayed ") +
                            m.decode.message);
            break;
        case wsjtx::Type::Clear:
            names.push_back("Clear");
            break;
        case wsjtx::Type::Close:
            names.push_back("Close");
            break;
        default:
            names.push_back("type " + std::to_string(static_cast<std::uint32_t>(m.type)));
            break;
        }
    }
    return names;
}

} // namespace telvaro::test

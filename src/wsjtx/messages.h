// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace telvaro::wsjtx {

/**
 * The messages of the WSJT-X UDP message protocol that this program sends
 * and reads. Each datagram is one message: the magic number, the schema
 * number it is written in, its type and the client's id, then its fields in
 * the order the protocol fixes. Fields may be added at a message's end in
 * later versions of the protocol, so a reader ignores what follows the
 * fields it knows.
 */
inline constexpr std::uint32_t kMagic = 0xadbccbda;
/** The highest schema this program speaks: QDataStream's Qt_5_4 layout. */
inline constexpr std::uint32_t kMaxSchema = 3;
/** The schema a client speaks until the server has said which it takes. */
inline constexpr std::uint32_t kFirstSchema = 2;
/** No message a server sends comes near this; anything longer is not one. */
inline constexpr std::size_t kMaxIncomingBytes = 2048;
/** The value of a 32-bit field that does not apply. */
inline constexpr std::uint32_t kNotApplicable = 0xffffffff;

enum class Type : std::uint32_t {
    Heartbeat = 0,
    Status = 1,
    Decode = 2,
    Clear = 3,
    Reply = 4,
    QsoLogged = 5,
    Close = 6,
    Replay = 7,
    HaltTx = 8,
    FreeText = 9,
    WsprDecode = 10,
    Location = 11,
    LoggedAdif = 12,
    HighlightCallsign = 13,
    SwitchConfiguration = 14,
    Configure = 15,
};

struct Heartbeat {
    std::uint32_t maxSchema = kMaxSchema;
    std::string version;
    std::string revision;
};

/** What the client is doing. A receiver without a transmitter leaves the Tx fields off. */
struct Status {
    std::uint64_t dialHz = 0;
    std::string mode;
    std::string dxCall;
    std::string report;
    std::string txMode;
    bool txEnabled = false;
    bool transmitting = false;
    bool decoding = false;
    std::uint32_t rxDf = 0;
    std::uint32_t txDf = 0;
    std::string deCall;
    std::string deGrid;
    std::string dxGrid;
    bool txWatchdog = false;
    std::string submode;
    bool fastMode = false;
    std::uint8_t specialOperation = 0; // none
    std::uint32_t frequencyTolerance = kNotApplicable;
    std::uint32_t trPeriodSeconds = kNotApplicable;
    std::string configurationName;
    std::string txMessage;
};

struct Decode {
    bool isNew = true;
    std::uint32_t msSinceMidnight = 0;
    std::int32_t snr = 0;
    double dt = 0;
    std::uint32_t deltaFrequencyHz = 0;
    /** The mode's one character: "#" JT65, ":" Q65. */
    std::string mode;
    std::string message;
    bool lowConfidence = false;
    bool offAir = false;
};

std::string encode(std::string_view id, std::uint32_t schema, const Heartbeat& message);
std::string encode(std::string_view id, std::uint32_t schema, const Status& message);
std::string encode(std::string_view id, std::uint32_t schema, const Decode& message);
/** Clear and Close carry nothing but the header. */
std::string encodeClear(std::string_view id, std::uint32_t schema);
std::string encodeClose(std::string_view id, std::uint32_t schema);

/** A colour as QDataStream writes a QColor; invalid when it names no colour model. */
struct Colour {
    bool valid = false;
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 255;

    bool operator==(const Colour&) const = default;
};

/** What a server sends that this program acts on. */
struct ServerHeartbeat {
    /** The server's highest schema (2 when its heartbeat does not say). */
    std::uint32_t maxSchema = 2;
};
struct Replay {};
struct HighlightCallsign {
    std::string callsign;
    Colour background;
    Colour foreground;
    bool highlightLast = false;
};
/** A message of the protocol this program has no use for: there is no transmitter. */
struct Ignored {
    std::uint32_t type = 0;
};

struct Incoming {
    std::uint32_t schema = 0;
    /** The client the message is for. */
    std::string id;
    std::variant<ServerHeartbeat, Replay, HighlightCallsign, Ignored> body;
};

/** A datagram read, or why it is not a message of the protocol. */
struct Parsed {
    std::optional<Incoming> message;
    std::string error;
};

/**
 * Reads one datagram from a server. Anything that is not a well-formed
 * message (a wrong magic number, a schema this program does not speak, a
 * message cut short, a colour of no known kind, a datagram over
 * kMaxIncomingBytes) comes back as an error saying why.
 */
Parsed parseIncoming(std::string_view datagram);

} // namespace telvaro::wsjtx

// SPDX-License-Identifier: GPL-3.0-or-later
#include "sharing/decode_sharing.h"

#include "core/call_highlights.h"
#include "core/freshness.h"
#include "ports/clock.h"
#include "ports/schedule.h"
#include "status/activity.h"
#include "support/trace.h"
#include "wsjtx/messages.h"

#include <algorithm>
#include <charconv>
#include <system_error>
#include <type_traits>
#include <variant>

namespace telvaro {

namespace {

// Gathers the decodes of one look, sends them to a server as protocol datagrams when the look
// ends, and keeps them for a later replay. configure() opens and shuts the channel, and m_open
// decides whether decodes, clears and heartbeats are taken up at all. Sends pass through sent(),
// which turns a std::system_error into troubled(); refusals the channel reports end there too. A
// parsed datagram or a heartbeat interval without trouble leads to answering(), which takes the
// complaint back.
constexpr std::uint64_t kHzPerMHz = 1000000;
/** JT65 and Q65 as MAP65 decodes them: one minute of receiving a period. */
constexpr std::uint32_t kPeriodSeconds = 60;

/** The dial of a station receiving the decode: its band's lower edge in whole MHz. */
std::uint64_t dialOf(const Decode& decode) {
    // A negative frequency counts as 0, since the unsigned cast would make it huge. The integer
    // division then drops what is below a megahertz: 144123456 Hz gives 144000000.
    const auto hz = static_cast<std::uint64_t>(std::max<std::int64_t>(decode.frequencyHz, 0));
    return hz / kHzPerMHz * kHzPerMHz;
}

std::uint32_t msSinceMidnight(UtcTime time) {
    // The count is in UtcTime's own ticks, so this is milliseconds only as long as that type
    // counts them.
    return static_cast<std::uint32_t>((time - std::chrono::floor<std::chrono::days>(time)).count());
}

/** DT as MAP65 wrote it, "-2.5", "0.4" or ".4", as a number. */
double seconds(const std::string& dt) {
    // from_chars knows no locale, so the decimal sign is a point everywhere. Text that does not
    // start with a number leaves the 0; a leading blank or plus sign is enough for that.
    double value = 0;
    std::from_chars(dt.data(), dt.data() + dt.size(), value);
    return value;
}

CallHighlights::Rgba rgba(const wsjtx::Colour& colour) {
    return {colour.red, colour.green, colour.blue, colour.alpha};
}

} // namespace

DecodeSharing::DecodeSharing(MessageChannel& channel, Schedule& heartbeat, const Context& context,
                             CallHighlights& highlights, std::string version, Own own)
    : m_channel(channel), m_heartbeat(heartbeat), m_trace(context.trace),
      m_activity(context.activity), m_clock(context.clock), m_highlights(highlights),
      m_version(std::move(version)), m_own(std::move(own)), m_schema(wsjtx::kFirstSchema) {
    m_heartbeat.setInterval(kHeartbeatMs);
    // Both callbacks hold this object's address, so it must stay alive while the channel may call
    // them.
    m_channel.onReceived([this](const std::string& datagram) { receive(datagram); });
    m_channel.onRefused([this](const std::string& description) { troubled(description); });
}

std::string DecodeSharing::serverText(const MessageChannel::Server& server) {
    // The brackets keep the colons of an IPv6 address apart from the one before the port.
    const bool ipv6 = server.address.find(':') != std::string::npos;
    return (ipv6 ? "[" + server.address + "]" : server.address) + ":" + std::to_string(server.port);
}

void DecodeSharing::configure(const Options& options) {
    // The same options again retry a socket that could not be had.
    if (options == m_options && (m_open || !options.on)) {
        return;
    }
    // Comes before the new options are stored: the Close belongs to the old server, and shut()
    // reads the old m_options.on.
    shut();
    m_options = options;
    if (m_options.on) {
        open();
    }
}

void DecodeSharing::open() {
    const std::string server = serverText(m_options.server);
    m_activity.sharingStarted(server);
    m_trace.write("Sharing decodes with " + server);
    m_schema = wsjtx::kFirstSchema;
    m_troubleSinceTick = false;
    m_notAnswering = false;
    if (!sent([this] { m_channel.open(m_options.server, wsjtx::kMaxIncomingBytes); })) {
        // The heartbeat is not armed yet, so no tick tries again; only another configure() does.
        return;
    }
    m_open = true;
    m_heartbeat.setEnabled(true);
    // The first heartbeat at once: it is how a server learns of a client.
    send(wsjtx::encode(kId, m_schema, wsjtx::Heartbeat{wsjtx::kMaxSchema, m_version, ""}));
    sendStatus();
}

void DecodeSharing::shut() {
    // Asks for the option, not m_open: sharing whose socket could not be had was still told as
    // started, and must be told as stopped.
    if (!m_options.on) {
        return;
    }
    if (m_open) {
        // Has to go while the channel is open. If the system refuses it, sent() keeps the error
        // and the shutting goes on.
        send(wsjtx::encodeClose(kId, m_schema));
        m_channel.close();
        m_open = false;
    }
    m_heartbeat.setEnabled(false);
    m_taken.clear();
    m_shared.clear();
    m_activity.sharingStopped();
    m_trace.write("Sharing decodes stopped");
}

void DecodeSharing::closing() {
    shut();
    // Cleared after shut(), which does nothing once the option is off.
    m_options.on = false;
}

void DecodeSharing::decodeTaken(const Decode& decode) {
    // A decode carries the time it was heard, but a program that shows it
    // may take it as now; one older than the spots' limit is history.
    if (m_open && decode.heard && Freshness::isFresh(*decode.heard, m_clock.utcNow())) {
        // Only decodes with a time get in here, so decodeMessage() and the replay may read heard
        // unchecked.
        m_taken.push_back(decode);
    }
}

void DecodeSharing::lookEnded() {
    if (m_taken.empty()) {
        return;
    }
    std::vector<std::string> datagrams;
    datagrams.reserve(m_taken.size() + 1);
    for (auto decode = m_taken.rbegin(); decode != m_taken.rend(); ++decode) {
        const Band band{dialOf(*decode), decode->mode, decode->submode};
        // The Status goes ahead of the first decode it applies to. With m_band at 144 MHz, decodes
        // at 144, 432 and 432 MHz in the same mode and submode go out as Decode, Status, Decode,
        // Decode.
        if (band != m_band) {
            m_band = band;
            datagrams.push_back(statusMessage());
        }
        datagrams.push_back(decodeMessage(*decode, true));
        if (m_shared.size() == kReplayLimit) {
            m_shared.pop_front();
        }
        // The move comes last, as the band and the message are made from the decode.
        m_shared.push_back(std::move(*decode));
    }
    m_taken.clear();
    // The decodes are in m_shared by now, so those a failed send loses can still go out in a
    // replay.
    sendAll(datagrams);
}

void DecodeSharing::logReplaced() {
    if (!m_open) {
        return;
    }
    m_shared.clear();
    m_trace.write("Sharing decodes: the log was erased or replaced, decodes cleared");
    send(wsjtx::encodeClear(kId, m_schema));
}

void DecodeSharing::heartbeatTick() {
    if (!m_open) {
        return;
    }
    // Example: a refusal 5 s after a tick makes the next tick skip this; the tick after that calls
    // it, if nothing more went wrong.
    if (!m_troubleSinceTick) {
        answering();
    }
    // Reset before the send, so that trouble with this heartbeat counts at the next tick.
    m_troubleSinceTick = false;
    send(wsjtx::encode(kId, m_schema, wsjtx::Heartbeat{wsjtx::kMaxSchema, m_version, ""}));
}

template <typename Send> bool DecodeSharing::sent(Send&& send) {
    try {
        send();
        return true;
    } catch (const std::system_error& error) {
        // Only std::system_error ends here; other exceptions pass on to the caller.
        troubled(error.code().message());
        return false;
    }
}

void DecodeSharing::send(const std::string& datagram) {
    sent([&] { m_channel.send(datagram); });
}

void DecodeSharing::sendAll(const std::vector<std::string>& datagrams) {
    sent([&] { m_channel.sendAll(datagrams); });
}

void DecodeSharing::sendStatus() {
    send(statusMessage());
}

std::string DecodeSharing::statusMessage() const {
    // Asked anew for each Status, so a changed callsign or locator shows in the next one.
    const OwnStation own = m_own();
    wsjtx::Status status;
    status.dialHz = m_band.dialHz;
    status.mode = modeName(m_band.mode);
    status.txMode = status.mode;
    status.submode = m_band.submode;
    status.deCall = own.callsign;
    status.deGrid = own.locator;
    status.trPeriodSeconds = kPeriodSeconds;
    return wsjtx::encode(kId, m_schema, status);
}

std::string DecodeSharing::decodeMessage(const Decode& decode, bool isNew) const {
    wsjtx::Decode message;
    message.isNew = isNew;
    message.msSinceMidnight = msSinceMidnight(*decode.heard);
    message.snr = decode.snr;
    message.dt = seconds(decode.dt);
    // The offset above the dial: 144123456 Hz gives 123456.
    message.deltaFrequencyHz =
        static_cast<std::uint32_t>(static_cast<std::uint64_t>(decode.frequencyHz) - dialOf(decode));
    message.mode = decode.mode == Mode::Q65 ? ":" : "#";
    message.message = decode.message;
    message.lowConfidence = decode.doubtful;
    return wsjtx::encode(kId, m_schema, message);
}

void DecodeSharing::receive(const std::string& datagram) {
    const wsjtx::Parsed parsed = wsjtx::parseIncoming(datagram);
    if (!parsed.message) {
        m_trace.write("Sharing decodes: a datagram from " + serverText(m_options.server) +
                      " dropped, " + parsed.error);
        return;
    }
    // Even a message for another client shows that the server is there, so this comes before the
    // id is compared.
    answering();
    const wsjtx::Incoming& message = *parsed.message;
    if (message.id != kId) {
        return; // for another client of the same server
    }
    std::visit(
        [this](const auto& body) {
            using Body = std::decay_t<decltype(body)>;
            if constexpr (std::is_same_v<Body, wsjtx::ServerHeartbeat>) {
                // Never above ours, and never below the one we started with.
                m_schema = std::clamp(body.maxSchema, wsjtx::kFirstSchema, wsjtx::kMaxSchema);
            } else if constexpr (std::is_same_v<Body, wsjtx::Replay>) {
                const UtcTime since = m_clock.utcNow() - kReplayWindow;
                std::vector<std::string> datagrams;
                for (const Decode& decode : m_shared) {
                    if (*decode.heard >= since) {
                        datagrams.push_back(decodeMessage(decode, false));
                    }
                }
                m_trace.write("Sharing decodes: " + std::to_string(datagrams.size()) +
                              " decodes replayed");
                // Added even when no decode is recent enough, so a Replay is never left without an
                // answer.
                datagrams.push_back(statusMessage());
                sendAll(datagrams);
            } else if constexpr (std::is_same_v<Body, wsjtx::HighlightCallsign>) {
                // Both colours must be valid; a single valid one clears the callsign just as none
                // does.
                if (body.background.valid && body.foreground.valid) {
                    m_highlights.set(body.callsign, {rgba(body.background), rgba(body.foreground)});
                } else {
                    m_highlights.clear(body.callsign);
                }
            }
        },
        message.body);
}

void DecodeSharing::troubled(const std::string& description) {
    // Set each time, as heartbeatTick() needs it, while the status line and the trace are told
    // only of the first trouble until answering() ends it.
    m_troubleSinceTick = true;
    if (!m_notAnswering) {
        m_notAnswering = true;
        m_activity.sharingNotAnswering();
        m_trace.write("Sharing decodes: " + serverText(m_options.server) + " not answering - " +
                      description);
    }
}

void DecodeSharing::answering() {
    if (m_notAnswering) {
        m_notAnswering = false;
        m_activity.sharingAnswering();
        m_trace.write("Sharing decodes: " + serverText(m_options.server) + " answering");
    }
}

} // namespace telvaro

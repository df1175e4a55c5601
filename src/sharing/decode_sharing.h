// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/dates.h"
#include "core/decode.h"
#include "core/station_identity.h"
#include "ports/message_channel.h"
#include "support/context.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace telvaro {

class Activity;
class CallHighlights;
class Clock;
class Schedule;
class Trace;

/**
 * Shares MAP65's decodes with the programs of an EME station that speak
 * the WSJT-X UDP message protocol (call rosters, alerters, loggers), as a
 * client of that protocol named kId.
 *
 * While on, it says it is there (a Heartbeat every tick of its schedule,
 * 15 seconds) and what it hears (a Status at the start, whenever the band,
 * mode or submode of the decodes changes, and after a Replay); each fresh
 * decode of a look goes out as a Decode, in the log's order, when the look
 * ends; a log erased or replaced is a Clear, and closing the program a
 * Close. Of what the server sends, a Replay is answered with the decodes of
 * the last kReplayWindow, and a Highlight Callsign sets or clears the
 * callsign's colours; everything else is ignored (there is no transmitter
 * to steer), and a datagram that is no message of the protocol is dropped
 * with one trace line.
 *
 * Nothing here waits for the network. A server that is not there costs a
 * status-line field that says it does not answer: after a send the system
 * refused, or one the server's host refused, until the server sends
 * something or a heartbeat goes by without a refusal.
 */
class DecodeSharing {
public:
    static constexpr const char* kId = "Telvaro";
    static constexpr std::int64_t kHeartbeatMs = 15000;
    static constexpr std::chrono::minutes kReplayWindow{15};
    /** The most decodes kept for a Replay: a busy band for far longer than the window. */
    static constexpr std::size_t kReplayLimit = 20000;

    struct Options {
        bool on = false;
        MessageChannel::Server server{"127.0.0.1", 2237, 1, {}};

        bool operator==(const Options&) const = default;
    };

    using Own = std::function<OwnStation()>;

    /**
     * heartbeat: armed while sharing is on, its ticks go to heartbeatTick();
     * highlights: where a server's colours go; version: the program's, for
     * the Heartbeat. The references must outlive the sharing.
     */
    DecodeSharing(MessageChannel& channel, Schedule& heartbeat, const Context& context,
                  CallHighlights& highlights, std::string version, Own own);
    DecodeSharing(const DecodeSharing&) = delete;
    DecodeSharing& operator=(const DecodeSharing&) = delete;

    /** Turns sharing on, off, or to another server; nothing when the options are the same. */
    void configure(const Options& options);
    const Options& options() const { return m_options; }

    /** A decode a look took up; the look's decodes go out when it ends. */
    void decodeTaken(const Decode& decode);
    void lookEnded();
    /** The log no longer holds what was read of it: MAP65 erased it, or it was replaced. */
    void logReplaced();
    void heartbeatTick();
    /** The program closes. */
    void closing();

    /** "127.0.0.1:2237", "[ff02::1]:2237". */
    static std::string serverText(const MessageChannel::Server& server);

private:
    struct Band {
        std::uint64_t dialHz = 0;
        Mode mode = Mode::JT65;
        std::string submode;

        bool operator==(const Band&) const = default;
    };

    void open();
    void shut();
    /**
     * The boundary of every send, the socket's opening included: what the
     * system refuses makes the server count as not answering, and goes no
     * further. Whether the send went.
     */
    template <typename Send> bool sent(Send&& send);
    void send(const std::string& datagram);
    /** The datagrams in one go; the first the system refuses ends them. */
    void sendAll(const std::vector<std::string>& datagrams);
    void sendStatus();
    std::string statusMessage() const;
    std::string decodeMessage(const Decode& decode, bool isNew) const;
    void receive(const std::string& datagram);
    void troubled(const std::string& description);
    void answering();

    MessageChannel& m_channel;
    Schedule& m_heartbeat;
    const Trace& m_trace;
    Activity& m_activity;
    const Clock& m_clock;
    CallHighlights& m_highlights;
    std::string m_version;
    Own m_own;
    Options m_options;
    bool m_open = false;
    std::uint32_t m_schema;
    Band m_band;
    /** The look's decodes, newest first as the look takes them up. */
    std::vector<Decode> m_taken;
    /** The decodes shared, oldest first, for a Replay. */
    std::deque<Decode> m_shared;
    /** A send failed or was refused since the last heartbeat. */
    bool m_troubleSinceTick = false;
    bool m_notAnswering = false;
};

} // namespace telvaro

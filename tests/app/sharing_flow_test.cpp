// SPDX-License-Identifier: GPL-3.0-or-later
// The decodes shared over the WSJT-X UDP message protocol, through the whole
// program on virtual time: what goes to the server and when, and what the
// program makes of what the server sends.
#include "app/telvaro.h"

#include "map65_lines.h"
#include "telvaro_harness.h"
#include "trace_lines.h"
#include "wsjtx/data_stream.h"
#include "wsjtx_datagrams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace telvaro {
namespace {

using test::Map65Decode;
using test::SentMessage;
using V = std::vector<std::string>;

std::string lines(const std::vector<Map65Decode>& decodes) {
    std::string text;
    for (const Map65Decode& d : decodes) {
        text += (d.message.size() > 22 ? test::map65LineQ65(d) : test::map65Line30(d)) + "\r\n";
    }
    return text;
}

Map65Decode decode(const std::string& message, int utc = 1000, double mhz = 144.118) {
    Map65Decode d;
    d.message = message;
    d.utc = utc;
    d.frequencyMHz = mhz;
    return d;
}

/** A message from the server, as udp_daemon writes one: schema 3, the client's id. */
std::string fromServer(wsjtx::Type type, const std::string& body = {},
                       const std::string& id = "Telvaro") {
    wsjtx::StreamWriter out;
    out.u32(wsjtx::kMagic);
    out.u32(3);
    out.u32(static_cast<std::uint32_t>(type));
    out.utf8(id);
    return out.take() + body;
}

std::string highlightBody(const std::string& callsign, bool valid) {
    wsjtx::StreamWriter out;
    out.utf8(callsign);
    // Background a dark green, text white; QColor's 16-bit components.
    const std::uint16_t colours[2][3] = {{0x0000, 0x6464, 0x0000}, {0xffff, 0xffff, 0xffff}};
    for (const auto& colour : colours) {
        out.u8(valid ? 1 : 0);
        out.u32(0xffff0000u | colour[0]);                                   // alpha, red
        out.u32((static_cast<std::uint32_t>(colour[1]) << 16) | colour[2]); // green, blue
        out.u8(0);                                                          // the pad's two bytes
        out.u8(0);
    }
    out.boolean(false);
    return out.take();
}

class SharingFlowTest : public testing::Test {
protected:
    static constexpr const char* kSharingOn =
        "ShareDecodes=1\nShareServer=127.0.0.1\nSharePort=2237\n";

    void start(const std::string& sharing = kSharingOn) {
        h.writeConfig("[OPTIONS]\nMonitorOnStarup=1\nTrace=1\nMyStationId=DL1XYZ\n"
                      "MyLocator=JO62QM\nRxLog=" +
                      h.logFile() + "\n" + sharing);
        test::writeFile(h.logFile(), lines({decode("CQ OLD1 JO61", 959)}));
        h.start();
        h.timers.advance(15000); // the first look finds the place
    }
    /** The messages sent since the last call. */
    std::vector<SentMessage> sent() {
        std::vector<std::string> fresh(h.channel.sent.begin() + static_cast<long>(m_seen),
                                       h.channel.sent.end());
        m_seen = h.channel.sent.size();
        return test::readAll(fresh);
    }
    V sentSummary() { return test::summary(sent()); }
    /** Appends the lines and lets the next look take them up. */
    void look(const std::string& text) {
        test::appendFile(h.logFile(), text);
        h.timers.advance(15000);
    }
    std::vector<std::string> statusTexts() {
        std::vector<std::string> texts;
        for (const StatusField& field : h.app().statusLine().details) {
            texts.push_back(field.text);
        }
        return texts;
    }
    const StatusField* sharingField() {
        static StatusField field;
        for (const StatusField& f : h.app().statusLine().details) {
            if (f.name == "sharing") {
                field = f;
                return &field;
            }
        }
        return nullptr;
    }
    std::vector<std::string> sharingTrace() {
        return test::linesStartingWith(test::traceTexts(h.traceFile()), "Sharing decodes");
    }

    test::TelvaroHarness h;
    std::size_t m_seen = 0;
};

TEST_F(SharingFlowTest, OffUntilTheSettingsTurnItOn) {
    start("");
    look(lines({decode("CQ DL1ABC JO61"), decode("DL1ABC K1JT FN20")}));
    EXPECT_FALSE(h.channel.opened);
    EXPECT_TRUE(h.channel.sent.empty());
    EXPECT_EQ(sharingField(), nullptr);
    // The spot service hears of the call as ever.
    h.timers.advance(50000);
    EXPECT_EQ(h.sender.sent.size(), 1u);
}

TEST_F(SharingFlowTest, AtTheStartAHeartbeatAndAStatusNamingTheOperatorThenAHeartbeatEvery15s) {
    start();
    ASSERT_TRUE(h.channel.opened);
    EXPECT_EQ(*h.channel.opened, (MessageChannel::Server{"127.0.0.1", 2237, 1, {}}));
    EXPECT_EQ(h.channel.openedMax, wsjtx::kMaxIncomingBytes);
    // The first look came 15 s after the start: one heartbeat on the timer.
    const std::vector<SentMessage> first = sent();
    ASSERT_EQ(test::summary(first), (V{"Heartbeat", "Status 0 JT65", "Heartbeat"}));
    for (const SentMessage& m : first) {
        EXPECT_EQ(m.id, "Telvaro");
        EXPECT_EQ(m.schema, 2u); // until the server says which it takes
        EXPECT_EQ(m.leftOver, 0u);
    }
    EXPECT_EQ(first[0].heartbeat.maxSchema, 3u);
    EXPECT_EQ(first[0].heartbeat.version, "1.3.0");
    const wsjtx::Status& status = first[1].status;
    EXPECT_EQ(status.deCall, "DL1XYZ");
    EXPECT_EQ(status.deGrid, "JO62QM");
    EXPECT_FALSE(status.txEnabled);
    EXPECT_FALSE(status.transmitting);
    EXPECT_FALSE(status.decoding);
    EXPECT_EQ(status.frequencyTolerance, wsjtx::kNotApplicable);
    EXPECT_EQ(status.trPeriodSeconds, 60u);

    h.timers.advance(45000);
    EXPECT_EQ(sentSummary(), (V{"Heartbeat", "Heartbeat", "Heartbeat"}));
    // After the sends' field; the Moon's stands last.
    const std::vector<std::string> texts = statusTexts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[texts.size() - 2], "Decodes shared with 127.0.0.1:2237");
    EXPECT_EQ(texts.back().rfind("Moon: ", 0), 0u) << texts.back();
}

TEST_F(SharingFlowTest, EveryDecodeOfALookGoesOutInTheLogsOrderWithAStatusWhenTheModeChanges) {
    start();
    sent();
    // Written oldest first, as MAP65 writes them; not only calls.
    Map65Decode cq = decode("CQ DL1ABC JO61");
    cq.df = -23;
    cq.dt = 0.4;
    cq.snr = -21;
    look(lines({cq, decode("DL1ABC K1JT FN20", 1000, 144.125), decode("K1JT DL1ABC -22"),
                decode("CQ DL1ABC JO61 Q65 CALL ME", 1000, 144.150)}));
    const std::vector<SentMessage> messages = sent();
    ASSERT_EQ(test::summary(messages),
              (V{"Status 144000000 JT65", "Decode CQ DL1ABC JO61", "Decode DL1ABC K1JT FN20",
                 "Decode K1JT DL1ABC -22", "Status 144000000 Q65A",
                 "Decode CQ DL1ABC JO61 Q65 CALL ME", "Heartbeat"}));
    const wsjtx::Decode& first = messages[1].decode;
    EXPECT_TRUE(first.isNew);
    EXPECT_EQ(first.msSinceMidnight, 10u * 3600 * 1000);
    EXPECT_EQ(first.snr, -21);
    EXPECT_DOUBLE_EQ(first.dt, 0.4);
    EXPECT_EQ(first.deltaFrequencyHz, 118000u);
    EXPECT_EQ(first.mode, "#");
    EXPECT_FALSE(first.lowConfidence);
    EXPECT_FALSE(first.offAir);
    EXPECT_EQ(messages[2].decode.deltaFrequencyHz, 125000u);
    EXPECT_EQ(messages[5].decode.mode, ":");
    EXPECT_EQ(messages[5].decode.deltaFrequencyHz, 150000u);

    // Another band: a Status again before its decode.
    look(lines({decode("CQ W5LUA EM13", 1001, 1296.080)}));
    EXPECT_EQ(sentSummary(), (V{"Status 1296000000 JT65", "Decode CQ W5LUA EM13", "Heartbeat"}));
}

TEST_F(SharingFlowTest, ADecodeMap65DoubtsIsOfLowConfidence) {
    start();
    sent();
    look(lines({decode("CQ DL1ABC JO61       ?")}));
    const std::vector<SentMessage> messages = sent();
    ASSERT_EQ(test::summary(messages),
              (V{"Status 144000000 JT65", "Decode CQ DL1ABC JO61", "Heartbeat"}));
    EXPECT_TRUE(messages[1].decode.lowConfidence);
}

TEST_F(SharingFlowTest, OnlyFreshDecodesAreShared) {
    start();
    sent();
    // Written while the program was away: six minutes old, then fresh.
    look(lines({decode("CQ OLD2 JO61", 954), decode("CQ DL1ABC JO61", 1000)}));
    EXPECT_EQ(sentSummary(), (V{"Status 144000000 JT65", "Decode CQ DL1ABC JO61", "Heartbeat"}));
    look(lines({decode("CQ OLD3 JO61", 954)}));
    EXPECT_EQ(sentSummary(), (V{"Heartbeat"}));
}

TEST_F(SharingFlowTest, ADecodeWhoseTimeCannotBeReadIsReportedButNotShared) {
    start();
    sent();
    std::string unread = test::map65Line30(decode("CQ DL1ABC JO61"));
    unread.replace(27, 4, "10a0");
    h.random.values = {0.0, 0.0}; // its report leaves after 1 s
    look(unread + "\r\n");
    // A program that shows a decode takes it as heard now: one of no known
    // time may be hours old.
    EXPECT_EQ(sentSummary(), (V{"Heartbeat"}));
    h.timers.advance(1000);
    ASSERT_EQ(h.sender.sent.size(), 1u);
    EXPECT_EQ(h.sender.sent[0],
              "MAP65|DL1XYZ|JO62QM|144118000|DL1ABC|JO61|JT65|-21|-23|0.4|CQ|1.3.0");
}

TEST_F(SharingFlowTest, AnErasedLogIsAClearBeforeTheDecodesOfTheNewOne) {
    start();
    look(lines({decode("CQ DL1ABC JO61")}));
    sent();
    // MAP65 erases its log and writes on.
    test::writeFile(h.logFile(), lines({decode("CQ SM5XYZ JP80", 1000), decode("QRZ VK7MO QE37")}));
    h.timers.advance(15000);
    EXPECT_EQ(sentSummary(),
              (V{"Clear", "Decode CQ SM5XYZ JP80", "Decode QRZ VK7MO QE37", "Heartbeat"}));
    // The decodes before the erase are gone for a Replay too.
    h.channel.deliver(fromServer(wsjtx::Type::Replay));
    EXPECT_EQ(sentSummary(),
              (V{"Replayed CQ SM5XYZ JP80", "Replayed QRZ VK7MO QE37", "Status 144000000 JT65"}));
}

TEST_F(SharingFlowTest, AReplayIsAnsweredWithTheDecodesOfTheLast15MinutesThenAStatus) {
    start();
    look(lines({decode("CQ DL1ABC JO61", 1000)}));
    h.timers.advance(2 * 60 * 1000 - 15000); // to 10:02
    look(lines({decode("CQ K1JT FN20", 1002)}));
    h.timers.advance(8 * 60 * 1000 - 15000); // to 10:10
    look(lines({decode("CQ W5LUA EM13", 1010), decode("W5LUA DL1ABC JO61", 1010)}));
    h.timers.advance(6 * 60 * 1000); // 10:16: the first decode is 16 minutes old, K1JT's 14
    sent();
    h.channel.deliver(fromServer(wsjtx::Type::Replay));
    const std::vector<SentMessage> messages = sent();
    EXPECT_EQ(test::summary(messages), (V{"Replayed CQ K1JT FN20", "Replayed CQ W5LUA EM13",
                                          "Replayed W5LUA DL1ABC JO61", "Status 144000000 JT65"}));
    EXPECT_EQ(messages[0].decode.msSinceMidnight, (10u * 3600 + 2 * 60) * 1000);
    EXPECT_EQ(sharingTrace().back(), "Sharing decodes: 3 decodes replayed");
}

TEST_F(SharingFlowTest, ClosingTheWindowSaysClose) {
    start();
    sent();
    h.close();
    EXPECT_EQ(sentSummary(), (V{"Close"}));
    EXPECT_FALSE(h.channel.opened);
}

TEST_F(SharingFlowTest, AHighlightFromTheServerColoursTheCallsignAndAnInvalidColourClearsIt) {
    start();
    h.channel.deliver(fromServer(wsjtx::Type::HighlightCallsign, highlightBody("DL1ABC", true)));
    const CallHighlights::Colours* colours = h.app().highlights().find("DL1ABC");
    ASSERT_NE(colours, nullptr);
    EXPECT_EQ(colours->background, (CallHighlights::Rgba{0, 100, 0, 255}));
    EXPECT_EQ(colours->text, (CallHighlights::Rgba{255, 255, 255, 255}));

    // For another client of the same server: not ours to follow.
    h.channel.deliver(
        fromServer(wsjtx::Type::HighlightCallsign, highlightBody("DL1ABC", false), "WSJT-X"));
    EXPECT_NE(h.app().highlights().find("DL1ABC"), nullptr);

    h.channel.deliver(fromServer(wsjtx::Type::HighlightCallsign, highlightBody("DL1ABC", false)));
    EXPECT_EQ(h.app().highlights().find("DL1ABC"), nullptr);
}

TEST_F(SharingFlowTest, WhatTheProgramHasNoUseForIsIgnoredAndWhatIsNoMessageDroppedWithATraceLine) {
    start();
    sent();
    // Halt Tx, Free Text, Close: there is no transmitter, and the operator closes the program.
    h.channel.deliver(fromServer(wsjtx::Type::HaltTx, std::string(1, '\1')));
    h.channel.deliver(fromServer(wsjtx::Type::Close));
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(h.channel.opened);

    h.channel.deliver("GET / HTTP/1.0\r\n\r\n");
    h.channel.deliver(fromServer(wsjtx::Type::HighlightCallsign, "\x00\x00"));
    EXPECT_EQ(sharingTrace(), (V{"Sharing decodes with 127.0.0.1:2237",
                                 "Sharing decodes: a datagram from 127.0.0.1:2237 dropped, no "
                                 "magic number",
                                 "Sharing decodes: a datagram from 127.0.0.1:2237 dropped, ends "
                                 "early"}));
    h.timers.advance(15000);
    EXPECT_EQ(sentSummary(), (V{"Heartbeat"}));
}

TEST_F(SharingFlowTest, TheServersHeartbeatSetsTheSchemaItTakes) {
    start();
    wsjtx::StreamWriter body;
    body.u32(2);
    h.channel.deliver(fromServer(wsjtx::Type::Heartbeat, body.take()));
    h.timers.advance(15000);
    EXPECT_EQ(sent().back().schema, 2u);
    wsjtx::StreamWriter three;
    three.u32(3);
    h.channel.deliver(fromServer(wsjtx::Type::Heartbeat, three.take()));
    h.timers.advance(15000);
    EXPECT_EQ(sent().back().schema, 3u);
}

TEST_F(SharingFlowTest, AServerThatDoesNotAnswerCostsOnlyAStatusLineField) {
    start();
    h.channel.refuse();
    ASSERT_NE(sharingField(), nullptr);
    EXPECT_EQ(sharingField()->text, "Decodes shared with 127.0.0.1:2237 not answering");
    EXPECT_EQ(sharingField()->severity, Severity::Warning);
    EXPECT_EQ(sharingTrace().back(),
              "Sharing decodes: 127.0.0.1:2237 not answering - Connection refused");
    // A heartbeat after the refusal, and it is refused again: still not answering.
    h.timers.advance(15000);
    h.channel.refuse();
    h.timers.advance(15000);
    EXPECT_EQ(sharingField()->text, "Decodes shared with 127.0.0.1:2237 not answering");
    // A heartbeat went by without a refusal.
    h.timers.advance(15000);
    EXPECT_EQ(sharingField()->text, "Decodes shared with 127.0.0.1:2237");
    EXPECT_EQ(sharingField()->severity, Severity::Normal);

    // Sends the system refuses: the looks and the spots go on.
    h.channel.failSend = true;
    look(lines({decode("CQ DL1ABC JO61")}));
    EXPECT_EQ(sharingField()->text, "Decodes shared with 127.0.0.1:2237 not answering");
    h.timers.advance(50000);
    EXPECT_EQ(h.sender.sent.size(), 1u);
    // The server's first word says it is there.
    h.channel.failSend = false;
    h.channel.deliver(fromServer(wsjtx::Type::Replay));
    EXPECT_EQ(sharingField()->text, "Decodes shared with 127.0.0.1:2237");
}

TEST_F(SharingFlowTest, ASocketThatCannotBeHadSaysNotAnsweringAndSendsNothing) {
    h.channel.failOpen = true;
    start();
    EXPECT_TRUE(h.channel.sent.empty());
    EXPECT_EQ(sharingField()->text, "Decodes shared with 127.0.0.1:2237 not answering");
    look(lines({decode("CQ DL1ABC JO61")}));
    EXPECT_TRUE(h.channel.sent.empty());
    // The same options again, from the window: another try.
    h.channel.failOpen = false;
    h.app().setSharingOptions(h.app().sharingOptions());
    EXPECT_TRUE(h.channel.opened);
    EXPECT_EQ(sentSummary(), (V{"Heartbeat", "Status 0 JT65"}));
}

TEST_F(SharingFlowTest, AMulticastGroupWithItsTtlAndInterfacesComesFromTheSettings) {
    start("ShareDecodes=1\nShareServer=ff02::1\nSharePort=2238\nShareTTL=3\n"
          "ShareInterfaces=lo, eth0\n");
    EXPECT_EQ(*h.channel.opened, (MessageChannel::Server{"ff02::1", 2238, 3, {"lo", "eth0"}}));
    EXPECT_EQ(sharingField()->text, "Decodes shared with [ff02::1]:2238");
}

TEST_F(SharingFlowTest, TheWindowsChoiceIsKeptBesideTheFiveSettingsAndInForceAtOnce) {
    start("");
    DecodeSharing::Options options;
    options.on = true;
    options.server = {"239.255.0.1", 2237, 1, {"lo"}};
    h.app().setSharingOptions(options);
    EXPECT_EQ(*h.channel.opened, options.server);
    EXPECT_EQ(sentSummary(), (V{"Heartbeat", "Status 0 JT65"}));
    EXPECT_EQ(h.stored(Setting::ShareDecodes), "1");
    EXPECT_EQ(h.stored(Setting::ShareServer), "239.255.0.1");
    EXPECT_EQ(h.stored(Setting::SharePort), "2237");
    EXPECT_EQ(h.stored(Setting::ShareTtl), "1");
    EXPECT_EQ(h.stored(Setting::ShareInterfaces), "lo");
    EXPECT_EQ(h.stored(Setting::StationId), "DL1XYZ");
    EXPECT_EQ(h.stored(Setting::MonitorOnStartup), "1");

    options.on = false;
    h.app().setSharingOptions(options);
    EXPECT_EQ(sentSummary(), (V{"Close"}));
    EXPECT_FALSE(h.channel.opened);
    EXPECT_EQ(h.stored(Setting::ShareDecodes), "0");
    EXPECT_EQ(sharingField(), nullptr);
    // Read back as written at the next start.
    h.close();
    h.start();
    EXPECT_EQ(h.app().sharingOptions(), options);
}

} // namespace
} // namespace telvaro

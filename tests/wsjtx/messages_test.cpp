// SPDX-License-Identifier: GPL-3.0-or-later
// The messages byte for byte, against tables written from the protocol's
// description: QDataStream's big-endian integers, text as a byte array with
// its 32-bit length in front, a time as its milliseconds since midnight, a
// bool as one byte, a double as its IEEE 754 bits.
#include "wsjtx/data_stream.h"
#include "wsjtx/messages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace telvaro::wsjtx {
namespace {

/** Bytes written as hexadecimal pairs, blanks between them for the reader. */
std::string bytes(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i < hex.size();) {
        if (hex[i] == ' ') {
            ++i;
            continue;
        }
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return out;
}

std::string hexOf(const std::string& data) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : data) {
        if (!hex.empty()) {
            hex += ' ';
        }
        hex += digits[static_cast<unsigned char>(c) >> 4];
        hex += digits[static_cast<unsigned char>(c) & 15];
    }
    return hex;
}

// The header of a message of type t from "Telvaro" in schema 3.
const std::string kTelvaro = "00000007 54656c7661726f";
std::string header(const std::string& type, const std::string& schema = "00000003") {
    return "adbccbda " + schema + " " + type + " " + kTelvaro;
}

TEST(StreamWriterTest, WritesEachTypeAsQDataStreamDoes) {
    struct Case {
        const char* what;
        void (*write)(StreamWriter&);
        std::string expected;
    };
    const Case cases[] = {
        {"u8", [](StreamWriter& w) { w.u8(0xfe); }, "fe"},
        {"u32", [](StreamWriter& w) { w.u32(0x01020304); }, "01020304"},
        {"i32 negative", [](StreamWriter& w) { w.i32(-21); }, "ffffffeb"},
        {"u64", [](StreamWriter& w) { w.u64(144000000); }, "00000000 0895 4400"},
        {"f64 0.4", [](StreamWriter& w) { w.f64(0.4); }, "3fd999999999999a"},
        {"f64 -2.5", [](StreamWriter& w) { w.f64(-2.5); }, "c004000000000000"},
        {"bool true", [](StreamWriter& w) { w.boolean(true); }, "01"},
        {"bool false", [](StreamWriter& w) { w.boolean(false); }, "00"},
        {"utf8 empty", [](StreamWriter& w) { w.utf8(""); }, "00000000"},
        {"utf8", [](StreamWriter& w) { w.utf8("CQ"); }, "00000002 4351"},
        {"utf8 beyond ASCII", [](StreamWriter& w) { w.utf8("\xc3\xa9"); }, "00000002 c3a9"},
        {"time 10:00:00", [](StreamWriter& w) { w.timeOfDay(36000000); }, "0225 5100"},
        {"time 23:59:59.999", [](StreamWriter& w) { w.timeOfDay(86399999); }, "0526 5bff"},
    };
    for (const Case& c : cases) {
        StreamWriter writer;
        c.write(writer);
        EXPECT_EQ(hexOf(writer.bytes()), hexOf(bytes(c.expected))) << c.what;
    }
}

TEST(MessagesTest, HeartbeatCarriesTheHighestSchemaAndTheVersion) {
    EXPECT_EQ(
        hexOf(encode("Telvaro", 2, Heartbeat{3, "1.3.0", ""})),
        hexOf(bytes(header("00000000", "00000002") + " 00000003 00000005 312e332e30 00000000")));
}

TEST(MessagesTest, DecodeLaysOutEveryFieldInTheProtocolsOrder) {
    Decode decode;
    decode.isNew = true;
    decode.msSinceMidnight = 36000000; // 10:00
    decode.snr = -21;
    decode.dt = 0.4;
    decode.deltaFrequencyHz = 118000;
    decode.mode = "#";
    decode.message = "CQ DL1ABC JO61";
    decode.lowConfidence = true;
    decode.offAir = false;
    EXPECT_EQ(hexOf(encode("Telvaro", 3, decode)),
              hexOf(bytes(header("00000002") + " 01"                     // new
                          + " 02255100"                                  // time
                          + " ffffffeb"                                  // snr
                          + " 3fd999999999999a"                          // dt
                          + " 0001ccf0"                                  // df: 118,000 Hz
                          + " 00000001 23"                               // mode
                          + " 0000000e 4351 20 444c31414243 20 4a4f3631" // message
                          + " 01 00")));                                 // low confidence, off air
}

TEST(MessagesTest, StatusFillsTheFieldsThatDoNotApplyAsTheProtocolSays) {
    Status status;
    status.dialHz = 144000000;
    status.mode = "Q65";
    status.txMode = "Q65";
    status.deCall = "DL1XYZ";
    status.deGrid = "JO62QM";
    status.submode = "A";
    status.trPeriodSeconds = 60;
    EXPECT_EQ(hexOf(encode("Telvaro", 3, status)),
              hexOf(bytes(header("00000001") + " 0000000008954400" // dial
                          + " 00000003 513635"                     // mode
                          + " 00000000 00000000"                   // DX call, report
                          + " 00000003 513635"                     // Tx mode
                          + " 00 00 00"              // Tx enabled, transmitting, decoding
                          + " 00000000 00000000"     // Rx DF, Tx DF
                          + " 00000006 444c3158595a" // DE call
                          + " 00000006 4a4f3632514d" // DE grid
                          + " 00000000"              // DX grid
                          + " 00"                    // Tx watchdog
                          + " 00000001 41"           // submode
                          + " 00 00"                 // fast mode, special operation
                          + " ffffffff"              // frequency tolerance
                          + " 0000003c"              // T/R period
                          + " 00000000 00000000"))); // configuration, Tx message
}

TEST(MessagesTest, ClearAndCloseAreTheHeaderAlone) {
    EXPECT_EQ(hexOf(encodeClear("Telvaro", 3)), hexOf(bytes(header("00000003"))));
    EXPECT_EQ(hexOf(encodeClose("Telvaro", 3)), hexOf(bytes(header("00000006"))));
}

// What servers send, as udp_daemon and the protocol's description lay it out.
const std::string kWhite = "01 ffff ffff ffff ffff 0000";
const std::string kRed = "01 ffff ffff 0000 0000 0000";
const std::string kInvalid = "00 ffff 0000 0000 0000 0000";

TEST(ParseIncomingTest, ReadsWhatAServerSends) {
    {
        // udp_daemon's answer to a client's first heartbeat: its version and revision null.
        const Parsed parsed =
            parseIncoming(bytes(header("00000000") + " 00000003 ffffffff ffffffff"));
        ASSERT_TRUE(parsed.message) << parsed.error;
        EXPECT_EQ(parsed.message->id, "Telvaro");
        EXPECT_EQ(std::get<ServerHeartbeat>(parsed.message->body).maxSchema, 3u);
    }
    {
        // A schema 2 server says nothing of its highest.
        const Parsed parsed = parseIncoming(bytes(header("00000000", "00000002")));
        ASSERT_TRUE(parsed.message) << parsed.error;
        EXPECT_EQ(std::get<ServerHeartbeat>(parsed.message->body).maxSchema, 2u);
    }
    {
        const Parsed parsed = parseIncoming(bytes(header("00000007")));
        ASSERT_TRUE(parsed.message) << parsed.error;
        EXPECT_TRUE(std::holds_alternative<Replay>(parsed.message->body));
    }
    {
        const Parsed parsed = parseIncoming(
            bytes(header("0000000d") + " 00000006 444c31414243 " + kRed + " " + kWhite + " 01"));
        ASSERT_TRUE(parsed.message) << parsed.error;
        const auto& highlight = std::get<HighlightCallsign>(parsed.message->body);
        EXPECT_EQ(highlight.callsign, "DL1ABC");
        EXPECT_EQ(highlight.background, (Colour{true, 255, 0, 0, 255}));
        EXPECT_EQ(highlight.foreground, (Colour{true, 255, 255, 255, 255}));
        EXPECT_TRUE(highlight.highlightLast);
    }
    {
        const Parsed parsed = parseIncoming(bytes(header("0000000d") + " 00000006 444c31414243 " +
                                                  kInvalid + " " + kWhite + " 00"));
        ASSERT_TRUE(parsed.message) << parsed.error;
        EXPECT_FALSE(std::get<HighlightCallsign>(parsed.message->body).background.valid);
    }
    {
        // Halt Tx: nothing here transmits.
        const Parsed parsed = parseIncoming(bytes(header("00000008") + " 01"));
        ASSERT_TRUE(parsed.message) << parsed.error;
        EXPECT_EQ(std::get<Ignored>(parsed.message->body).type, 8u);
    }
    {
        // Fields a later version adds at the end are passed over.
        const Parsed parsed = parseIncoming(bytes(header("00000007") + " 0102030405"));
        ASSERT_TRUE(parsed.message) << parsed.error;
        EXPECT_TRUE(std::holds_alternative<Replay>(parsed.message->body));
    }
}

TEST(ParseIncomingTest, SaysWhyADatagramIsNoMessage) {
    struct Case {
        std::string datagram;
        std::string error;
    };
    const std::string highlight = header("0000000d") + " 00000006 444c31414243 ";
    const std::vector<Case> cases{
        {bytes(""), "ends early"},
        {bytes("adbccb"), "ends early"},
        {bytes("adbccbdb 00000003 00000007 00000000"), "no magic number"},
        {bytes(header("00000007", "00000001")), "schema 1"},
        {bytes(header("00000007", "00000004")), "schema 4"},
        // A length beyond the datagram's end allocates nothing.
        {bytes("adbccbda 00000003 00000007 7fffffff 54"), "ends early"},
        {bytes(header("0000000d") + " 00000006 444c31"), "ends early"},
        {bytes(highlight + kRed), "ends early"},
        {bytes(highlight + "02 ffff 0000 ffff ffff 0000 " + kWhite),
         "a colour of model 2, not RGB"},
        {bytes(header("00000007")) + std::string(kMaxIncomingBytes, 'x'), "longer than 2048 bytes"},
    };
    for (const Case& c : cases) {
        const Parsed parsed = parseIncoming(c.datagram);
        EXPECT_FALSE(parsed.message) << hexOf(c.datagram);
        EXPECT_EQ(parsed.error, c.error) << hexOf(c.datagram);
    }
}

TEST(ParseIncomingTest, ReadsWhatItsOwnWriterWrote) {
    StreamWriter writer;
    writer.u32(kMagic);
    writer.u32(3);
    writer.u32(static_cast<std::uint32_t>(Type::HighlightCallsign));
    writer.utf8("Telvaro");
    writer.utf8("K1JT");
    for (int colour = 0; colour < 2; ++colour) {
        writer.u8(1);
        // Alpha, red, green, blue, padding; 0x00c8 is 0.78 of an 8-bit step.
        for (const std::uint16_t component : {0xffff, 0x1234, 0x8080, 0x00c8, 0}) {
            writer.u8(static_cast<std::uint8_t>(component >> 8));
            writer.u8(static_cast<std::uint8_t>(component & 0xff));
        }
    }
    writer.boolean(false);
    const Parsed parsed = parseIncoming(writer.bytes());
    ASSERT_TRUE(parsed.message) << parsed.error;
    const auto& highlight = std::get<HighlightCallsign>(parsed.message->body);
    EXPECT_EQ(highlight.callsign, "K1JT");
    // Rounded to 8 bits as QColor rounds, not cut.
    EXPECT_EQ(highlight.background, (Colour{true, 0x12, 0x80, 0x01, 0xff}));
}

} // namespace
} // namespace telvaro::wsjtx

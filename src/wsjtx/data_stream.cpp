// SPDX-License-Identifier: GPL-3.0-or-later
#include "wsjtx/data_stream.h"

#include <bit>

namespace telvaro::wsjtx {

namespace {

// Turns numbers and text into big-endian bytes and back. The writer's methods append to one
// growing string; the reader's go through take(), which shortens its view, so values must be read
// in the order they were written. Signed integers and doubles travel as the unsigned integer with
// the same bits.
template <typename Unsigned> void appendBigEndian(std::string& bytes, Unsigned value) {
    for (int shift = 8 * (sizeof(Unsigned) - 1); shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<char>((value >> shift) & 0xff));
    }
}

template <typename Unsigned> Unsigned bigEndian(std::string_view bytes) {
    Unsigned value = 0;
    for (const char byte : bytes) {
        // Without the unsigned char cast, a byte from 0x80 up would be sign-extended where char is
        // signed and overwrite the higher bits. Bytes 08 BD give 8 * 256 + 189 = 2237.
        value = static_cast<Unsigned>((value << 8) | static_cast<unsigned char>(byte));
    }
    return value;
}

constexpr std::uint32_t kNullByteArray = 0xffffffff;

} // namespace

void StreamWriter::u8(std::uint8_t value) {
    m_bytes.push_back(static_cast<char>(value));
}

void StreamWriter::u32(std::uint32_t value) {
    appendBigEndian(m_bytes, value);
}

void StreamWriter::i32(std::int32_t value) {
    appendBigEndian(m_bytes, static_cast<std::uint32_t>(value));
}

void StreamWriter::u64(std::uint64_t value) {
    appendBigEndian(m_bytes, value);
}

void StreamWriter::f64(double value) {
    appendBigEndian(m_bytes, std::bit_cast<std::uint64_t>(value));
}

void StreamWriter::utf8(std::string_view text) {
    u32(static_cast<std::uint32_t>(text.size()));
    m_bytes.append(text);
}

std::string_view StreamReader::take(std::size_t count) {
    // Checked before anything is consumed, so a failed read leaves the position unchanged.
    if (count > m_bytes.size()) {
        throw Malformed("ends early");
    }
    const std::string_view taken = m_bytes.substr(0, count);
    m_bytes.remove_prefix(count);
    return taken;
}

std::uint8_t StreamReader::u8() {
    return bigEndian<std::uint8_t>(take(1));
}

std::uint16_t StreamReader::u16() {
    return bigEndian<std::uint16_t>(take(2));
}

std::uint32_t StreamReader::u32() {
    return bigEndian<std::uint32_t>(take(4));
}

std::int32_t StreamReader::i32() {
    return static_cast<std::int32_t>(u32());
}

std::uint64_t StreamReader::u64() {
    return bigEndian<std::uint64_t>(take(8));
}

double StreamReader::f64() {
    return std::bit_cast<double>(u64());
}

std::string StreamReader::utf8() {
    const std::uint32_t length = u32();
    // Tested before take(), which would otherwise raise Malformed for this length.
    if (length == kNullByteArray) {
        return {};
    }
    return std::string(take(length));
}

} // namespace telvaro::wsjtx

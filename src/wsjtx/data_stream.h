// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace telvaro::wsjtx {

/**
 * Writes values as Qt's QDataStream (version Qt_5_4) lays them out, which is
 * what programs of the WSJT-X UDP message protocol read: integers
 * big-endian, a bool as one byte, a double as its IEEE 754 bits big-endian,
 * text as a byte array (its length as a 32-bit integer, then its bytes),
 * a time of day as its milliseconds since midnight.
 */
class StreamWriter {
public:
    void u8(std::uint8_t value);
    void u32(std::uint32_t value);
    void i32(std::int32_t value);
    void u64(std::uint64_t value);
    void f64(double value);
    void boolean(bool value) { u8(value ? 1 : 0); }
    /** UTF-8 text; the protocol's programs read it as is. */
    void utf8(std::string_view text);
    void timeOfDay(std::uint32_t msSinceMidnight) { u32(msSinceMidnight); }

    const std::string& bytes() const { return m_bytes; }
    std::string take() { return std::move(m_bytes); }

private:
    std::string m_bytes;
};

/** A datagram that does not hold what its type says it holds. */
class Malformed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/**
 * Reads what StreamWriter writes, from bytes that came over the network:
 * every read checks that the bytes are there, and a text's length must fit
 * in what is left, so no length read can make it allocate more than the
 * datagram holds. Raises Malformed when the bytes run out.
 */
class StreamReader {
public:
    explicit StreamReader(std::string_view bytes) : m_bytes(bytes) {}

    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    std::int32_t i32();
    std::uint64_t u64();
    double f64();
    bool boolean() { return u8() != 0; }
    /** A null byte array (length 0xffffffff) reads as empty text. */
    std::string utf8();

    bool atEnd() const { return m_bytes.empty(); }

private:
    std::string_view take(std::size_t count);

    std::string_view m_bytes;
};

} // namespace telvaro::wsjtx

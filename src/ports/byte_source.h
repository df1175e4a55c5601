// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

namespace telvaro {

/** Bytes read by their position, as a file gives them. */
class ByteSource {
public:
    virtual ~ByteSource() = default;

    /**
     * Reads up to size bytes at offset into buffer; returns fewer only where
     * the source ends. Failures are raised as std::system_error.
     */
    virtual std::size_t readAt(std::uint64_t offset, char* buffer, std::size_t size) = 0;
};

} // namespace telvaro

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ports/byte_source.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

namespace telvaro::test {

/**
 * A receive log held in memory, whose reads a test can count and whose text
 * it can change between one read and the next, as MAP65 may while a look runs.
 */
class MemoryLog : public ByteSource {
public:
    explicit MemoryLog(std::string content = {}) : text(std::move(content)) {}

    std::size_t readAt(std::uint64_t offset, char* buffer, std::size_t size) override {
        if (beforeRead) {
            beforeRead(*this);
        }
        if (offset >= text.size()) {
            return 0;
        }
        const auto count =
            static_cast<std::size_t>(std::min<std::uint64_t>(size, text.size() - offset));
        std::memcpy(buffer, text.data() + offset, count);
        bytesRead += count;
        return count;
    }

    std::uint64_t size() const { return text.size(); }

    std::string text;
    std::uint64_t bytesRead = 0;
    /** Runs before every read. */
    std::function<void(MemoryLog&)> beforeRead;
};

} // namespace telvaro::test

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/state_file.h"

#include "platform/paths.h"
#include "platform/rewrite_file.h"
#include "platform/stdio_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace telvaro {

namespace fs = std::filesystem;

// Reads the whole state file into memory for parsing, and replaces or renames it as one piece. A
// reading with neither state nor problem means no file yet, which StateKeeper::restore() passes
// over silently.
StateReading StateFile::read() const {
    std::error_code ec;
    const fs::file_status status = fs::status(nativePath(m_path), ec);
    // Tested before ec, because a missing file can set ec as well and would then count as a
    // problem.
    if (status.type() == fs::file_type::not_found) {
        return {};
    }
    if (ec) {
        return {std::nullopt, "cannot be read: " + ec.message()};
    }
    if (!fs::is_regular_file(status)) {
        return {std::nullopt, "not a regular file"};
    }
    StdioFile file = openStdioFile(m_path, "rb");
    if (!file) {
        return {std::nullopt, std::string("cannot be read: ") + std::strerror(errno)};
    }
    std::string text;
    char buffer[16384];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        text.append(buffer, got);
    }
    // fread gives 0 at the end and on an error alike; without this test a half-read file would be
    // parsed as whole.
    if (std::ferror(file.get())) {
        return {std::nullopt, "cannot be read"};
    }
    return parseState(text);
}

bool StateFile::setAside() const {
    return moveIntoPlace(m_path, asideName());
}

bool StateFile::write(const SavedState& state) const {
    return rewriteFile(m_path, formatState(state));
}

} // namespace telvaro

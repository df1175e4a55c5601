// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "temp_dir.h"

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace telvaro::test {

/** The lines of a trace file without their "dd/MM/yyyy hh:nn:ss.mmm " timestamps. */
inline std::vector<std::string> traceTexts(const std::string& path) {
    std::vector<std::string> texts;
    std::istringstream in(readFile(path));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        texts.push_back(line.size() >= 24 ? line.substr(24) : line);
    }
    return texts;
}

/** The lines that start with prefix, in their order. */
inline std::vector<std::string> linesStartingWith(const std::vector<std::string>& lines,
                                                  std::string_view prefix) {
    std::vector<std::string> found;
    for (const std::string& line : lines) {
        if (line.starts_with(prefix)) {
            found.push_back(line);
        }
    }
    return found;
}

/** A pane's entries, oldest first; every entry has a CR LF in front of it. */
inline std::vector<std::string> paneEntries(const std::string& text) {
    std::vector<std::string> entries;
    std::size_t at = 0;
    while ((at = text.find("\r\n", at)) != std::string::npos) {
        at += 2;
        const std::size_t next = text.find("\r\n", at);
        entries.push_back(
            text.substr(at, next == std::string::npos ? std::string::npos : next - at));
    }
    return entries;
}

} // namespace telvaro::test

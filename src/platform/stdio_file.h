// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace telvaro {

struct StdioFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

/**
 * A C stream that is closed on every path out of its scope. Where the close
 * itself can fail and matters (the last buffered bytes go out then), close it
 * by hand: std::fclose(file.release()).
 */
using StdioFile = std::unique_ptr<std::FILE, StdioFileCloser>;

/** std::fopen into a StdioFile; empty when the file could not be opened (errno says why). */
inline StdioFile openStdioFile(const std::string& path, const char* mode) {
    return StdioFile(std::fopen(path.c_str(), mode));
}

} // namespace telvaro

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shared_read_file.h"

namespace telvaro {

std::unique_ptr<ReadableFile> SharedReadFile::open(const std::string& path) {
    return std::make_unique<SharedReadFile>(path);
}

} // namespace telvaro

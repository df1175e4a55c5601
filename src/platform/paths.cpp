// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/paths.h"

namespace telvaro {

std::string folderOfPath(std::string_view path, char separator) {
    const std::size_t last = path.rfind(separator);
    if (last == std::string_view::npos || last == 0) {
        return {};
    }
    return std::string(path.substr(0, last));
}

std::string userAppDataBase() {
    std::string base = systemAppDataBase();
    if (!base.empty() && base.back() == kPathSeparator) {
        base.pop_back();
    }
    return base;
}

} // namespace telvaro

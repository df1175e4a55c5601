// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/rewrite_file.h"

#include <unistd.h>

namespace telvaro {

long long currentProcessId() {
    return static_cast<long long>(::getpid());
}

bool syncToDisk(std::FILE* file) {
    if (std::fflush(file) != 0) {
        return false;
    }
    return ::fsync(fileno(file)) == 0;
}

bool moveIntoPlace(const std::string& temporary, const std::string& target) {
    return std::rename(temporary.c_str(), target.c_str()) == 0;
}

} // namespace telvaro

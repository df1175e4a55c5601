// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/rewrite_file.h"

#include <io.h>
#include <process.h>
#include <windows.h>

namespace telvaro {

long long currentProcessId() {
    return _getpid();
}

bool syncToDisk(std::FILE* file) {
    if (std::fflush(file) != 0) {
        return false;
    }
    return _commit(_fileno(file)) == 0;
}

bool moveIntoPlace(const std::string& temporary, const std::string& target) {
    return MoveFileExA(temporary.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

} // namespace telvaro

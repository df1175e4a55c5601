// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace telvaro {

bool descriptorsToSpare(int count) {
    // Asked of the table itself: the limit alone does not say how much of it
    // the libraries and threads use.
    std::vector<int> taken;
    taken.reserve(static_cast<std::size_t>(count));
    while (static_cast<int>(taken.size()) < count) {
        const int fd = taken.empty() ? ::open("/dev/null", O_RDONLY | O_CLOEXEC)
                                     : ::fcntl(taken.front(), F_DUPFD_CLOEXEC, 0);
        if (fd < 0) {
            break;
        }
        taken.push_back(fd);
    }
    const bool spare = static_cast<int>(taken.size()) == count;
    for (const int fd : taken) {
        ::close(fd);
    }
    return spare;
}

} // namespace telvaro

// SPDX-License-Identifier: GPL-3.0-or-later
// A file system of one file, map65_rx.log, read through to a file elsewhere,
// as a network share serves MAP65's log to another machine. While a file
// named as that file plus ".hold" exists, every call on map65_rx.log waits,
// as on a share whose server went away; a caller that is killed meanwhile is
// let go, as a network file system lets a killed process go.
//
//   telvaro_held_share BACKING_FILE MOUNT_POINT [FUSE OPTIONS...]

#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string g_backing;
std::string g_hold;

constexpr const char* kName = "map65_rx.log";

bool isLog(const char* path) {
    return path[0] == '/' && std::strcmp(path + 1, kName) == 0;
}

/**
 * 0 once the hold is lifted; -EINTR when the caller was killed meanwhile (the
 * kernel then marks the request interrupted, which is looked at here rather
 * than sent as a signal that would end this program).
 */
int waitWhileHeld() {
    while (::access(g_hold.c_str(), F_OK) == 0) {
        if (fuse_interrupted() != 0) {
            return -EINTR;
        }
        ::usleep(20000);
    }
    return 0;
}

void* init(fuse_conn_info*, fuse_config* config) {
    // Every call reaches this program: nothing is answered from the kernel's caches.
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    config->direct_io = 1;
    return nullptr;
}

int getattr(const char* path, struct stat* status, fuse_file_info*) {
    if (std::strcmp(path, "/") == 0) {
        *status = {};
        status->st_mode = S_IFDIR | 0755;
        status->st_nlink = 2;
        return 0;
    }
    if (!isLog(path)) {
        return -ENOENT;
    }
    if (const int error = waitWhileHeld()) {
        return error;
    }
    return ::stat(g_backing.c_str(), status) == 0 ? 0 : -errno;
}

int readdir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
            fuse_readdir_flags) {
    if (std::strcmp(path, "/") != 0) {
        return -ENOENT;
    }
    fill(buffer, ".", nullptr, 0, fuse_fill_dir_flags{});
    fill(buffer, "..", nullptr, 0, fuse_fill_dir_flags{});
    fill(buffer, kName, nullptr, 0, fuse_fill_dir_flags{});
    return 0;
}

int open(const char* path, fuse_file_info* file) {
    if (!isLog(path)) {
        return -ENOENT;
    }
    if ((file->flags & O_ACCMODE) != O_RDONLY) {
        return -EACCES;
    }
    if (const int error = waitWhileHeld()) {
        return error;
    }
    const int fd = ::open(g_backing.c_str(), O_RDONLY);
    if (fd < 0) {
        return -errno;
    }
    file->fh = static_cast<std::uint64_t>(fd);
    return 0;
}

int read(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* file) {
    if (const int error = waitWhileHeld()) {
        return error;
    }
    const ssize_t got = ::pread(static_cast<int>(file->fh), buffer, size, offset);
    return got < 0 ? -errno : static_cast<int>(got);
}

int release(const char*, fuse_file_info* file) {
    ::close(static_cast<int>(file->fh));
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        return 2;
    }
    g_backing = argv[1];
    g_hold = g_backing + ".hold";
    fuse_operations operations{};
    operations.init = init;
    operations.getattr = getattr;
    operations.readdir = readdir;
    operations.open = open;
    operations.read = read;
    operations.release = release;
    // Foreground, with the mount point and any options after it.
    std::vector<char*> args{argv[0], const_cast<char*>("-f"), argv[2]};
    for (int i = 3; i < argc; ++i) {
        args.push_back(argv[i]);
    }
    return fuse_main(static_cast<int>(args.size()), args.data(), &operations, nullptr);
}

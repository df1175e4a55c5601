// SPDX-License-Identifier: GPL-3.0-or-later
// A network share, as a FUSE file system, whose server can go away on
// command. Given a file, it serves that one file as map65_rx.log, read only,
// as a share serves MAP65's log to another machine; given a folder, it serves
// the files of that folder to read and write, as a share holding the
// program's data folder. While a file named as the backing file or folder
// plus ".hold" exists, every call on the served files waits, as on a share
// whose server went away; a caller that is killed meanwhile is let go, as a
// network file system lets a killed process go.
//
//   telvaro_held_share BACKING_FILE_OR_FOLDER MOUNT_POINT [FUSE OPTIONS...]

#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string g_backing;
std::string g_hold;
/** The backing is a folder whose files are served. */
bool g_folder = false;

constexpr const char* kName = "map65_rx.log";

bool isLog(const char* path) {
    return path[0] == '/' && std::strcmp(path + 1, kName) == 0;
}

/** A file of the served folder: one name below the root. */
bool isServed(const char* path) {
    return path[0] == '/' && path[1] != '\0' && std::strchr(path + 1, '/') == nullptr;
}

std::string backingOf(const char* path) {
    return g_backing + path;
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

// The served folder's operations: each waits while held, then does the same
// on the backing file.

int folderGetattr(const char* path, struct stat* status, fuse_file_info* file) {
    if (const int error = waitWhileHeld()) {
        return error;
    }
    if (file != nullptr) {
        return ::fstat(static_cast<int>(file->fh), status) == 0 ? 0 : -errno;
    }
    return ::lstat(backingOf(path).c_str(), status) == 0 ? 0 : -errno;
}

int folderReaddir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
                  fuse_readdir_flags) {
    if (const int error = waitWhileHeld()) {
        return error;
    }
    DIR* const folder = ::opendir(backingOf(path).c_str());
    if (folder == nullptr) {
        return -errno;
    }
    while (const dirent* entry = ::readdir(folder)) {
        fill(buffer, entry->d_name, nullptr, 0, fuse_fill_dir_flags{});
    }
    ::closedir(folder);
    return 0;
}

int folderOpen(const char* path, fuse_file_info* file) {
    if (const int error = waitWhileHeld()) {
        return error;
    }
    const int fd = ::open(backingOf(path).c_str(), file->flags);
    if (fd < 0) {
        return -errno;
    }
    file->fh = static_cast<std::uint64_t>(fd);
    return 0;
}

int folderCreate(const char* path, mode_t mode, fuse_file_info* file) {
    if (!isServed(path)) {
        return -EACCES;
    }
    if (const int error = waitWhileHeld()) {
        return error;
    }
    const int fd = ::open(backingOf(path).c_str(), file->flags | O_CREAT, mode);
    if (fd < 0) {
        return -errno;
    }
    file->fh = static_cast<std::uint64_t>(fd);
    return 0;
}

int folderWrite(const char*, const char* buffer, size_t size, off_t offset, fuse_file_info* file) {
    if (const int error = waitWhileHeld()) {
        return error;
    }
    const ssize_t written = ::pwrite(static_cast<int>(file->fh), buffer, size, offset);
    return written < 0 ? -errno : static_cast<int>(written);
}

int folderTruncate(const char* path, off_t size, fuse_file_info* file) {
    if (const int error = waitWhileHeld()) {
        return error;
    }
    const int result = file != nullptr ? ::ftruncate(static_cast<int>(file->fh), size)
                                       : ::truncate(backingOf(path).c_str(), size);
    return result == 0 ? 0 : -errno;
}

int folderFsync(const char*, int, fuse_file_info* file) {
    if (const int error = waitWhileHeld()) {
        return error;
    }
    return ::fsync(static_cast<int>(file->fh)) == 0 ? 0 : -errno;
}

int folderFlush(const char*, fuse_file_info*) {
    // Answered at once, held or not: the kernel waits for a close's flush
    // without letting a caller go that is killed meanwhile (as one that ends
    // is), where a network file system lets it go.
    return 0;
}

int folderUnlink(const char* path) {
    if (const int error = waitWhileHeld()) {
        return error;
    }
    return ::unlink(backingOf(path).c_str()) == 0 ? 0 : -errno;
}

int folderMkdir(const char*, mode_t) {
    return -EACCES; // one level of files, as the data folder has
}

int folderRmdir(const char* path) {
    if (const int error = waitWhileHeld()) {
        return error;
    }
    return ::rmdir(backingOf(path).c_str()) == 0 ? 0 : -errno;
}

int folderRename(const char* from, const char* to, unsigned int flags) {
    if (flags != 0 || !isServed(to)) {
        return -EINVAL;
    }
    if (const int error = waitWhileHeld()) {
        return error;
    }
    return ::rename(backingOf(from).c_str(), backingOf(to).c_str()) == 0 ? 0 : -errno;
}

int folderChmod(const char* path, mode_t mode, fuse_file_info* file) {
    if (const int error = waitWhileHeld()) {
        return error;
    }
    const int result = file != nullptr ? ::fchmod(static_cast<int>(file->fh), mode)
                                       : ::chmod(backingOf(path).c_str(), mode);
    return result == 0 ? 0 : -errno;
}

int folderUtimens(const char* path, const timespec times[2], fuse_file_info* file) {
    if (const int error = waitWhileHeld()) {
        return error;
    }
    const int result = file != nullptr ? ::futimens(static_cast<int>(file->fh), times)
                                       : ::utimensat(AT_FDCWD, backingOf(path).c_str(), times, 0);
    return result == 0 ? 0 : -errno;
}

int main(int argc, char* argv[]) {
    if (argc < 3) {
        return 2;
    }
    g_backing = argv[1];
    g_hold = g_backing + ".hold";
    struct stat backing {};
    g_folder = ::stat(argv[1], &backing) == 0 && S_ISDIR(backing.st_mode);
    fuse_operations operations{};
    operations.init = init;
    if (g_folder) {
        operations.getattr = folderGetattr;
        operations.readdir = folderReaddir;
        operations.open = folderOpen;
        operations.create = folderCreate;
        operations.read = read;
        operations.write = folderWrite;
        operations.truncate = folderTruncate;
        operations.fsync = folderFsync;
        operations.flush = folderFlush;
        operations.unlink = folderUnlink;
        operations.mkdir = folderMkdir;
        operations.rmdir = folderRmdir;
        operations.rename = folderRename;
        operations.chmod = folderChmod;
        operations.utimens = folderUtimens;
    } else {
        operations.getattr = getattr;
        operations.readdir = readdir;
        operations.open = open;
    }
    operations.read = read;
    operations.release = release;
    // Foreground, with the mount point and any options after it.
    std::vector<char*> args{argv[0], const_cast<char*>("-f"), argv[2]};
    for (int i = 3; i < argc; ++i) {
        args.push_back(argv[i]);
    }
    return fuse_main(static_cast<int>(args.size()), args.data(), &operations, nullptr);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/rewrite_file.h"

#include "platform/paths.h"
#include "platform/stdio_file.h"

#include <filesystem>
#include <system_error>

namespace telvaro {

namespace fs = std::filesystem;

std::string temporaryFor(const std::string& target) {
    return target + "." + std::to_string(currentProcessId()) + ".new";
}

std::string linkTarget(const std::string& path) {
    fs::path target = nativePath(path);
    std::error_code ec;
    // As many links as the system itself follows: a loop of links ends there.
    for (int hop = 0; hop < 40 && fs::is_symlink(target, ec); ++hop) {
        const fs::path next = fs::read_symlink(target, ec);
        if (ec) {
            break;
        }
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return localPath(target);
}

namespace {

bool rewriteInPlace(const std::string& target, std::string_view content,
                    const RewriteCalls& calls) {
    StdioFile file = openStdioFile(target, "r+b");
    std::error_code ec;
    const std::uintmax_t oldSize = file ? fs::file_size(nativePath(target), ec) : 0;
    if (!file || ec) {
        return false;
    }
    const std::size_t overwritten =
        content.size() < oldSize ? content.size() : static_cast<std::size_t>(oldSize);
    // Grow first: a full disk then fails before any old byte has changed.
    if (content.size() > overwritten) {
        const std::string_view tail = content.substr(overwritten);
        if (std::fseek(file.get(), static_cast<long>(overwritten), SEEK_SET) != 0 ||
            std::fwrite(tail.data(), 1, tail.size(), file.get()) != tail.size() ||
            std::fflush(file.get()) != 0) {
            file.reset();
            fs::resize_file(nativePath(target), oldSize, ec);
            return false;
        }
    }
    if (std::fseek(file.get(), 0, SEEK_SET) != 0 ||
        std::fwrite(content.data(), 1, overwritten, file.get()) != overwritten ||
        std::fflush(file.get()) != 0) {
        return false;
    }
    // Cut before the sync: synced first, a power cut could leave the old
    // content's tail behind the new one.
    if (content.size() < oldSize) {
        fs::resize_file(nativePath(target), content.size(), ec);
    }
    return !ec && calls.syncToDisk(file.get()) && std::fclose(file.release()) == 0;
}

} // namespace

bool rewriteFile(const std::string& path, std::string_view content, const RewriteCalls& calls) {
    const std::string target = linkTarget(path);
    std::error_code ec;
    const fs::file_status old = fs::status(nativePath(target), ec); // not_found for a new file
    const std::string temporary = temporaryFor(target);
    StdioFile file = openStdioFile(temporary, "wb");
    if (!file) {
        return rewriteInPlace(target, content, calls);
    }
    // The new file takes the old one's permission bits before it holds a byte.
    std::error_code permissionsError;
    if (fs::exists(old)) {
        fs::permissions(nativePath(temporary), old.permissions() & fs::perms::mask,
                        permissionsError);
    }
    const bool written =
        !permissionsError &&
        std::fwrite(content.data(), 1, content.size(), file.get()) == content.size() &&
        calls.syncToDisk(file.get());
    if (std::fclose(file.release()) != 0 || !written) {
        fs::remove(nativePath(temporary), ec);
        return false;
    }
    if (!calls.moveIntoPlace(temporary, target)) {
        fs::remove(nativePath(temporary), ec);
        return rewriteInPlace(target, content, calls);
    }
    return true;
}

} // namespace telvaro

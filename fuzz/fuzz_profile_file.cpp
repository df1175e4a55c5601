// SPDX-License-Identifier: GPL-3.0-or-later
// Random bytes as the content of config.ini, then one key read and written.
// Nothing may crash; a value written must read back; and a write may touch
// only its own key's line (or add that line, with its section when missing):
// every other line of the file, comments and unknown keys included, stays
// byte for byte as it was.

#include "support/profile_file.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

namespace profile = telvaro::profile;

// Names that real files hold, so that the content can meet them.
constexpr std::array<const char*, 9> kKnownNames{"OPTIONS", "Options",     "MonitorOnStarup",
                                                 "Trace",   "MyStationId", "MyLocator",
                                                 "RxLog",   "a",           "B"};

std::string letterName(FuzzedDataProvider& input) {
    if (input.ConsumeBool()) {
        return input.PickValueInArray(kKnownNames);
    }
    std::string name;
    const std::size_t length = input.ConsumeIntegralInRange<std::size_t>(1, 12);
    for (std::size_t i = 0; i < length; ++i) {
        const auto n = input.ConsumeIntegral<std::uint8_t>() % 52;
        name += static_cast<char>(n < 26 ? 'A' + n : 'a' + n - 26);
    }
    return name;
}

bool isEdgeCharacter(char c) {
    return c == ' ' || c == '\t' || c == '"' || c == '\'';
}

/** A value that the profile rules hand back unchanged. */
std::string storableValue(std::string text) {
    std::erase_if(text, [](char c) { return c == '\0' || c == '\r' || c == '\n'; });
    text.resize(std::min(text.size(), profile::kMaxValueLength));
    while (!text.empty() && isEdgeCharacter(text.back())) {
        text.pop_back();
    }
    std::size_t first = 0;
    while (first < text.size() && isEdgeCharacter(text[first])) {
        ++first;
    }
    return text.substr(first);
}

/** The lines of a file without their LF; a CR before it stays part of the line. */
std::vector<std::string> linesOf(std::string_view content) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (begin < content.size()) {
        const std::size_t lf = content.find('\n', begin);
        const std::size_t end = lf == std::string_view::npos ? content.size() : lf;
        lines.emplace_back(content.substr(begin, end - begin));
        begin = end + 1;
    }
    return lines;
}

std::string_view withoutCr(std::string_view line) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

/** Whether after is before with only the key's own line replaced or added. */
bool onlyTheKeyChanged(std::string_view before, std::string_view after, const std::string& section,
                       const std::string& entry) {
    const std::vector<std::string> b = linesOf(before);
    const std::vector<std::string> a = linesOf(after);
    // A last line without a line break gets one when something is added after it.
    const bool openLastLine = !before.empty() && before.back() != '\n';
    auto samePrefixLine = [&](std::size_t i) {
        return a[i] == b[i] || (openLastLine && i + 1 == b.size() && a[i] == b[i] + "\r");
    };
    std::size_t prefix = 0;
    while (prefix < b.size() && prefix < a.size() && samePrefixLine(prefix)) {
        ++prefix;
    }
    std::size_t suffix = 0;
    while (suffix < b.size() - prefix && suffix < a.size() - prefix &&
           a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix]) {
        ++suffix;
    }
    const std::size_t removed = b.size() - prefix - suffix;
    const std::size_t added = a.size() - prefix - suffix;
    if (removed == 0 && added == 0) {
        return true; // the same value written over itself
    }
    if (removed > 1 || added < removed || added > 2 || withoutCr(a[prefix + added - 1]) != entry) {
        return false;
    }
    if (added == 2) {
        return removed == 0 && withoutCr(a[prefix]) == "[" + section + "]";
    }
    return true;
}

/** A file of its own per process, removed at exit. */
class ScratchFile {
public:
    ScratchFile()
        : m_path((std::filesystem::temp_directory_path() /
                  ("telvaro-fuzz-profile-" + std::to_string(::getpid()) + ".ini"))
                     .string()) {}
    ~ScratchFile() {
        std::error_code ec;
        std::filesystem::remove(m_path, ec);
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

const std::string& scratchFile() {
    static const ScratchFile file;
    return file.path();
}

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const bool throughFile = input.ConsumeIntegralInRange(0, 63) == 0;
    const bool fileMissing = input.ConsumeBool();
    const std::string section = letterName(input);
    const std::string key = letterName(input);
    const std::string value = storableValue(input.ConsumeRandomLengthString(2048));
    const std::string content = input.ConsumeRemainingBytesAsString();

    if (profile::readValue(content, section, key, "").size() > profile::kMaxValueLength) {
        std::abort();
    }
    const std::string after = profile::writeValue(content, section, key, value);
    if (profile::readValue(after, section, key, "\x01missing") != value) {
        std::abort();
    }
    if (!onlyTheKeyChanged(content, after, section, key + "=" + value)) {
        std::abort();
    }

    if (throughFile) {
        const std::string path = scratchFile();
        std::error_code ec;
        std::filesystem::remove(path, ec);
        if (!fileMissing) {
            std::ofstream(path, std::ios::binary) << content;
        }
        if (!profile::writeFile(path, section, key, value)) {
            std::abort();
        }
        const std::string written = contentOf(path);
        if (written != (fileMissing ? profile::writeValue("", section, key, value) : after) ||
            profile::readFile(path, section, key, "\x01missing") != value) {
            std::abort();
        }
    }
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/profile_file.h"

#include "base/text.h"
#include "platform/paths.h"
#include "platform/rewrite_file.h"
#include "platform/stdio_file.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

namespace telvaro::profile {

namespace {

struct Line {
    std::size_t begin; // offset of the line's first byte
    std::size_t end;   // offset just past its text, before the line break
    std::size_t next;  // offset of the following line
};

std::vector<Line> splitLines(std::string_view content) {
    std::vector<Line> lines;
    // Editors such as Notepad may save the file with a UTF-8 byte-order mark:
    // it belongs to no line, and a write keeps it where it is.
    std::size_t begin = content.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    while (begin < content.size()) {
        const std::size_t lf = content.find('\n', begin);
        const std::size_t next = lf == std::string_view::npos ? content.size() : lf + 1;
        std::size_t end = lf == std::string_view::npos ? content.size() : lf;
        if (end > begin && content[end - 1] == '\r') {
            --end;
        }
        lines.push_back({begin, end, next});
        begin = next;
    }
    return lines;
}

/** The blanks around a section name, key or value. */
constexpr std::string_view kBlanks = " \t";

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return isAsciiUpper(c) ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

/** The name of a section header line, or nothing for other lines. */
std::optional<std::string_view> sectionName(std::string_view text) {
    text = trimSpaces(text, kBlanks);
    if (text.empty() || text.front() != '[') {
        return std::nullopt;
    }
    text.remove_prefix(1);
    const std::size_t close = text.find(']');
    return trimSpaces(close == std::string_view::npos ? text : text.substr(0, close), kBlanks);
}

struct KeyLine {
    std::string_view key;
    std::string_view value;
};

std::optional<KeyLine> keyLine(std::string_view text) {
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        return std::nullopt;
    }
    return KeyLine{trimSpaces(text.substr(0, equals), kBlanks), text.substr(equals + 1)};
}

/** Where a key stands in the file, or where its section ends. */
struct Location {
    std::optional<std::size_t> keyLine;
    std::optional<std::size_t>
        lastLineOfSection; // last non-blank line of the first matching section
};

Location locate(std::string_view content, const std::vector<Line>& lines, std::string_view section,
                std::string_view key) {
    Location where;
    bool inSection = false;
    bool firstSectionDone = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view text = content.substr(lines[i].begin, lines[i].end - lines[i].begin);
        if (const auto name = sectionName(text)) {
            if (inSection) {
                firstSectionDone = true;
            }
            inSection = equalsIgnoringCase(*name, section);
            if (inSection && !firstSectionDone) {
                where.lastLineOfSection = i;
            }
            continue;
        }
        if (!inSection) {
            continue;
        }
        if (!firstSectionDone && !trimSpaces(text, kBlanks).empty()) {
            where.lastLineOfSection = i;
        }
        if (const auto entry = keyLine(text); entry && equalsIgnoringCase(entry->key, key)) {
            where.keyLine = i;
            return where;
        }
    }
    return where;
}

std::string_view lineEndingOf(std::string_view content) {
    const std::size_t lf = content.find('\n');
    if (lf == std::string_view::npos) {
        return kNativeLineEnding;
    }
    return lf > 0 && content[lf - 1] == '\r' ? "\r\n" : "\n";
}

} // namespace

std::string readValue(std::string_view content, std::string_view section, std::string_view key,
                      std::string_view defaultValue) {
    const std::vector<Line> lines = splitLines(content);
    const Location where = locate(content, lines, section, key);
    if (!where.keyLine) {
        return std::string(defaultValue.substr(0, kMaxValueLength));
    }
    const Line& line = lines[*where.keyLine];
    std::string_view value = keyLine(content.substr(line.begin, line.end - line.begin))->value;
    // The platform hands values over as C strings.
    value = value.substr(0, value.find('\0'));
    value = trimSpaces(value, kBlanks);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value.substr(0, kMaxValueLength));
}

std::string writeValue(std::string_view content, std::string_view section, std::string_view key,
                       std::string_view value) {
    const std::vector<Line> lines = splitLines(content);
    const Location where = locate(content, lines, section, key);
    const std::string_view newline = lineEndingOf(content);
    const std::string entry = std::string(key) + "=" + std::string(value);

    std::string out;
    out.reserve(content.size() + entry.size() + section.size() + 8);
    if (where.keyLine) {
        const Line& line = lines[*where.keyLine];
        out.append(content.substr(0, line.begin));
        out.append(entry);
        out.append(content.substr(line.end));
        return out;
    }
    if (where.lastLineOfSection) {
        const Line& line = lines[*where.lastLineOfSection];
        out.append(content.substr(0, line.next));
        if (content[line.next - 1] != '\n') { // the section ends the file, unterminated
            out.append(newline);
        }
        out.append(entry);
        out.append(newline);
        out.append(content.substr(line.next));
        return out;
    }
    out.append(content);
    if (!content.empty() && content.back() != '\n') {
        out.append(newline);
    }
    out.append("[").append(section).append("]").append(newline);
    out.append(entry).append(newline);
    return out;
}

namespace {

std::optional<std::string> readAll(std::FILE* file) {
    std::string content;
    char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        content.append(buffer, got);
    }
    if (std::ferror(file)) {
        return std::nullopt;
    }
    return content;
}

} // namespace

std::string readContent(const std::string& path) {
    const StdioFile file = openStdioFile(path, "rb");
    auto content = file ? readAll(file.get()) : std::nullopt;
    return content ? std::move(*content) : std::string();
}

std::string readFile(const std::string& path, std::string_view section, std::string_view key,
                     std::string_view defaultValue) {
    return readValue(readContent(path), section, key, defaultValue);
}

bool writeFile(const std::string& path, std::string_view section, std::string_view key,
               std::string_view value) {
    // Opened for update, not just for reading: a read-only file stays as it is.
    std::string content;
    if (const StdioFile existing = openStdioFile(path, "r+b"); existing) {
        auto read = readAll(existing.get());
        if (!read) {
            return false; // never replace a file that could not be read
        }
        content = std::move(*read);
    } else if (std::error_code ec; std::filesystem::exists(nativePath(path), ec) || ec) {
        return false; // only a file that is surely missing is created
    }
    return rewriteFile(path, writeValue(content, section, key, value));
}

} // namespace telvaro::profile

// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/month_names.h"

#include "base/text.h"

#include <string>
#include <unordered_map>

namespace telvaro {

namespace {

struct MonthName {
    std::string_view name;
    std::uint16_t months;
};

constexpr MonthName kMonthNames[] = {
#include "monitor/month_names_table.inc"
};

/** Latin-1 lower case, as the table holds the names. */
std::string folded(std::string_view text) {
    std::string name(text);
    for (char& c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (isAsciiUpper(c) || (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7)) {
            c = static_cast<char>(byte + 0x20);
        }
    }
    return name;
}

} // namespace

std::uint16_t monthsNamed(std::string_view name) {
    if (name.ends_with('.')) {
        name.remove_suffix(1);
    }
    if (!name.empty() && name.size() <= 2 && isAsciiDigit(name.front()) &&
        isAsciiDigit(name.back())) {
        const int month = name.size() == 1 ? name[0] - '0' : (name[0] - '0') * 10 + (name[1] - '0');
        return month >= 1 && month <= 12 ? static_cast<std::uint16_t>(1u << (month - 1)) : 0;
    }
    static const std::unordered_map<std::string_view, std::uint16_t> table = [] {
        std::unordered_map<std::string_view, std::uint16_t> names;
        for (const MonthName& entry : kMonthNames) {
            names.emplace(entry.name, entry.months);
        }
        return names;
    }();
    const auto found = table.find(folded(name));
    return found == table.end() ? 0 : found->second;
}

} // namespace telvaro

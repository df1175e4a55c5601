// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sharing_settings.h"

#include "base/text.h"
#include "support/settings.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

namespace telvaro {

namespace {

// Turns the stored sharing settings into DecodeSharing::Options and back. Reading refuses nothing:
// a number that is malformed or out of range, or an empty server address, gives way to a default,
// and empty interface names are dropped. Interfaces are kept as one comma-separated text, which
// listOf joins and namesIn splits.
std::optional<int> numberIn(std::string_view text, int smallest, int largest) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < smallest ||
        value > largest) {
        return std::nullopt;
    }
    return value;
}

std::vector<std::string> namesIn(std::string_view list) {
    std::vector<std::string> names;
    while (!list.empty()) {
        // Both uses of min serve the last name, which has no comma after it: the name then runs to
        // the end, and the step past the comma stops there too, leaving the list empty.
        const std::size_t comma = std::min(list.find(','), list.size());
        const std::string_view name = trimSpaces(list.substr(0, comma));
        if (!name.empty()) {
            names.emplace_back(name);
        }
        list.remove_prefix(std::min(comma + 1, list.size()));
    }
    return names;
}

std::string listOf(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) {
        list += (list.empty() ? "" : ",") + name;
    }
    return list;
}

} // namespace

DecodeSharing::Options readSharingOptions(const StoredSettings& settings) {
    const DecodeSharing::Options defaults;
    DecodeSharing::Options options;
    options.on = settings.read(Setting::ShareDecodes) == "1";
    options.server.address = std::string(trimSpaces(settings.read(Setting::ShareServer)));
    if (options.server.address.empty()) {
        options.server.address = defaults.server.address;
    }
    // The range from 1 to 65535 is what lets the cast to 16 bits keep the value.
    options.server.port = static_cast<std::uint16_t>(
        numberIn(settings.read(Setting::SharePort), 1, 65535).value_or(defaults.server.port));
    options.server.ttl = numberIn(settings.read(Setting::ShareTtl), 1, 255).value_or(1);
    options.server.interfaces = namesIn(settings.read(Setting::ShareInterfaces));
    return options;
}

bool storeSharingOptions(const Settings& settings, const DecodeSharing::Options& options) {
    bool written = settings.write(Setting::ShareDecodes, options.on ? "1" : "0");
    // The write stands before "&& written" so that it is made even when an earlier one failed; the
    // other way round, the first failure would skip the rest.
    written = settings.write(Setting::ShareServer, options.server.address) && written;
    written = settings.write(Setting::SharePort, std::to_string(options.server.port)) && written;
    written = settings.write(Setting::ShareTtl, std::to_string(options.server.ttl)) && written;
    written =
        settings.write(Setting::ShareInterfaces, listOf(options.server.interfaces)) && written;
    return written;
}

} // namespace telvaro

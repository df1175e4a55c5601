#include "support/settings.h"

#include "support/profile_file.h"

namespace telvaro {

namespace {
constexpr std::string_view kSection = "OPTIONS";
}

std::string Settings::read(std::string_view key, std::string_view defaultValue) const {
    return profile::readFile(m_configFile, kSection, key, defaultValue);
}

void Settings::write(std::string_view key, std::string_view value) const {
    profile::writeFile(m_configFile, kSection, key, value);
}

} // namespace telvaro

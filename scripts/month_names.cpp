// SPDX-License-Identifier: GPL-3.0-or-later
// Lists the month names of every locale Qt knows as MAP65 writes them into
// its "UTC Date:" lines: QString::toLatin1() of the name (a character
// outside Latin-1 becomes "?"), in lower case, without one trailing dot.
// One line per name: the month's number, a tab, the name with every byte
// outside printable ASCII (and the backslash) as an octal escape.
// scripts/month-names builds it against Qt 5 and Qt 6 and makes the table.

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QString>

#include <cstdio>
#include <set>
#include <string>
#include <utility>

namespace {

/** Latin-1 lower case, byte by byte, as the program's reader folds a name. */
std::string folded(const QByteArray& latin1) {
    std::string name;
    for (const char c : latin1) {
        auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7)) {
            byte = static_cast<unsigned char>(byte + 0x20);
        }
        name += static_cast<char>(byte);
    }
    if (!name.empty() && name.back() == '.') {
        name.pop_back();
    }
    return name;
}

std::string escaped(const std::string& name) {
    std::string text;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F || byte == '\\' || byte == '"') {
            char octal[8];
            std::snprintf(octal, sizeof octal, "\\%03o", byte);
            text += octal;
        } else {
            text += c;
        }
    }
    return text;
}

} // namespace

int main() {
    std::set<std::pair<int, std::string>> names;
    const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyCountry);
    for (const QLocale& locale : locales) {
        for (int month = 1; month <= 12; ++month) {
            for (const QLocale::FormatType type : {QLocale::ShortFormat, QLocale::LongFormat}) {
                for (const QString& name :
                     {locale.monthName(month, type), locale.standaloneMonthName(month, type)}) {
                    const std::string key = folded(name.toLatin1());
                    if (!key.empty()) {
                        names.emplace(month, key);
                    }
                }
            }
        }
    }
    for (const auto& [month, name] : names) {
        std::printf("%d\t%s\n", month, escaped(name).c_str());
    }
    return 0;
}

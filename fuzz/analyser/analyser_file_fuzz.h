#pragma once
// What the fuzz targets of the analyser's data files share.
#include <QStringDecoder>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/settings/ini_file.h"
#include "analyser/core/variables.h"
#include "fuzz/fuzz_support.h"

namespace fuzzsupport {

inline std::string inputText(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A file as read from the working directory; it is never saved.
inline platform::IniFile iniOf(const std::string& text) {
    return platform::IniFile::fromText("/nonexistent/fuzz.ini", text);
}

// The same file after its writes, as a save followed by a load would give it.
inline platform::IniFile reloaded(const platform::IniFile& ini) { return iniOf(ini.text()); }

// Names as the INI layer matches them: ASCII letters without regard to case.
inline bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Every key of before that is not one of the written ones reads the same in after.
template <typename IsWritten>
void requireOtherKeysKept(const platform::IniFile& before, const platform::IniFile& after, IsWritten isWritten) {
    for (const std::string& section : before.sectionNames())
        for (const std::string& key : before.keyNames(section))
            if (!isWritten(section, key) && after.readString(section, key, "") != before.readString(section, key, ""))
                std::abort();
}

inline analyser::Variables freshVariables() {
    analyser::Variables v;
    v.AppDir = "/nonexistent/";
    v.DecimalChar = ".";
    return v;
}

// Checked by Qt's own decoder, which refuses overlong forms, surrogates and code points
// beyond U+10FFFF; the length is in UTF-16 units (-1 when not UTF-8).
inline qsizetype utf8Length(std::string_view text) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    return decoder.hasError() ? -1 : decoded.size();
}

}  // namespace fuzzsupport

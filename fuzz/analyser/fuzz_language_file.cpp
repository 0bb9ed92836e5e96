// The language file on any text: every caption and text is UTF-8 (a value that is not is
// read as Windows-1252, one character a byte), at most 2047 characters, and a UTF-8 value
// is taken as it is, less a character cut by the reader's 2047-byte limit. The loader's
// own cut of 2047 characters would hide a reader that let more bytes through: the values
// read are held to 2047 bytes themselves.
#include "analyser/core/language.h"

#include <algorithm>

#include "fuzz/analyser/analyser_file_fuzz.h"

using namespace analyser;
using namespace fuzzsupport;

namespace {

constexpr qsizetype kMaxChars = 2047;

// The reader keeps the first 2047 bytes of a value; a UTF-8 value cut there inside a
// character is that value without the cut character (empty when it was not cut so).
std::string utf8CutAtTheLimit(const std::string& value) {
    if (value.size() < platform::IniFile::kMaxValueLength) return {};
    for (std::size_t drop = 1; drop <= 3; ++drop) {
        const std::string tail = value.substr(value.size() - drop);
        if (static_cast<unsigned char>(tail[0]) < 0xC0) continue;
        const std::string head = value.substr(0, value.size() - drop);
        // The tail starts a character when some continuation completes it.
        for (const char fill : {'\x80', '\x90', '\xA0'})
            for (std::size_t missing = 1; missing <= 4 - drop; ++missing)
                if (utf8Length(head) >= 0 && utf8Length(tail + std::string(missing, fill)) == (drop + missing == 4 ? 2 : 1))
                    return head;
    }
    return {};
}

// What a reading must give for the file's value.
void requireReading(const std::string& got, const std::string& value) {
    require(value.size() <= platform::IniFile::kMaxValueLength);
    const qsizetype length = utf8Length(got);
    require(length >= 0);
    if (const std::string head = utf8CutAtTheLimit(value); !head.empty()) {
        require(got == head);
    } else if (utf8Length(value) >= 0) {
        // In valid UTF-8 every character has one byte that is not a continuation byte.
        const auto chars = std::count_if(value.begin(), value.end(), [](char c) { return (c & 0xC0) != 0x80; });
        if (chars <= kMaxChars)
            require(got == value);
    } else {
        require(length == std::min<qsizetype>(static_cast<qsizetype>(value.size()), kMaxChars));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const platform::IniFile file = iniOf(inputText(data, size));
    Variables v = freshVariables();
    const std::vector<ControlCaption> captions = loadLanguageFrom(file, v);
    require(captions.size() == kLangCaptionReadings + 5);
    for (int i = 0; i < kLangCaptionReadings; ++i) {
        const LangCaptionReading& reading = kLangCaptions[i];
        require(captions[i].control == reading.control);
        std::string text = captions[i].text;
        if (reading.framed) {
            require(text.size() >= 4 && text.front() == ' ' && text.compare(text.size() - 3, 3, " : ") == 0);
            text = text.substr(1, text.size() - 4);
        }
        requireReading(text, file.readString(reading.section, reading.key, reading.builtIn));
    }
    for (const ShortText& text : v.LangText) require(utf8Length(text.str()) >= 0);
    require(v.LangText[LangSlot::SaveVnaFilter] == v.LangText[LangSlot::OpenVnaFilter]);
    return 0;
}

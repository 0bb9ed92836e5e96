/*
 * Checks IniFile from outside: text goes in as raw bytes, and the answers or the saved bytes are
 * compared with what is expected. The fixture gives a test its own temporary folder, a file name
 * in it and helpers for raw reading and writing, so line endings count too. A write on an IniFile
 * changes only the text it holds until save() puts it on disk, so tests save before they look at
 * the file, and often load a second IniFile to see what a later run would read. The last tests
 * make loading or saving fail and check that the old file survives.
 */
#include "platform/settings/ini_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <dirent.h>
#include <unistd.h>

#include "testing/file_size_limit.h"
#include "testing/temp_dir.h"

using platform::IniFile;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    // Sets the name only. The file does not exist until a test calls put() or save(), and the test
    // for a missing file depends on that.
    void SetUp() override { file = dir + "/Divo_dizuVOZ.ini"; }
    // An empty path stands for the fixture's file. The unnamed stream is destroyed at the end of
    // the statement, which flushes and closes it, so an IniFile made on the next line sees the
    // whole text. Opening truncates, so a loop can call this again for each case.
    void put(const std::string& text, const std::string& path = {}) {
        std::ofstream(path.empty() ? file : path, std::ios::binary) << text;
    }
    // A file that cannot be opened gives an empty string, just as an empty file does.
    std::string get(const std::string& path = {}) const {
        std::ifstream in(path.empty() ? file : path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The order is whatever readdir gives, so compare whole lists only where a single entry is
    // expected. Names that begin with a dot are left out, which drops "." and "..".
    std::vector<std::string> dirEntries() const {
        std::vector<std::string> names;
        DIR* d = ::opendir(dir.c_str());
        while (dirent* e = ::readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        ::closedir(d);
        return names;
    }
    // Must stay above dir: members are initialised in order of declaration, and dir takes its
    // value from folder.path().
    testsupport::TempDir folder{"ini"};
    const std::string dir = folder.path();
    std::string file;
};

// Input of both the matching test and the test that rewrites single keys, so a changed line here
// needs new expected values in both. It mixes blanks inside a header and around a key, a value
// with a second "=", a line without any, and a section repeated in other letter case.
const char* const kSample =
    "; written by hand\r\n"
    "[ Configure ]\r\n"
    "  ComPort = 3  \r\n"
    "form left=12\r\n"
    "Language=English.lng\r\n"
    "Empty=\r\n"
    "Quoted=\"a b\"\r\n"
    "Equation=a=b\r\n"
    "not a key line\r\n"
    "\r\n"
    "[trace]\r\n"
    "50ohms=1\r\n"
    "[CONFIGURE]\r\n"
    "ComPort=9\r\n"
    "Late=1\r\n";

}  // namespace

// The value is what follows the first "=", trimmed: "  ComPort = 3  " gives "3" and "Equation=a=b"
// gives "a=b", while quotes stay part of the value. Blanks around an asked name and its letter
// case make no difference.
TEST_F(IniFileTest, ReadsWithProfileMatching) {
    put(kSample);
    IniFile ini(file);
    EXPECT_TRUE(ini.existed());
    EXPECT_FALSE(ini.readFailed());
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"Configure", "ComPort", "3"},        // first of repeated sections counts
        {"configure", "COMPORT", "3"},
        {" Configure ", " Form Left ", "12"},
        {"CONFIGURE", "language", "English.lng"},
        {"Configure", "Empty", ""},           // present and empty is not the default
        {"Configure", "Quoted", "\"a b\""},
        {"Configure", "Equation", "a=b"},
        {"Configure", "not a key line", "(default)"},
        {"Configure", "Late", "(default)"},   // lives in the repeated section only
        {"Trace", "50OHMS", "1"},
        {"Trace", "ComPort", "(default)"},
        {"Missing", "ComPort", "(default)"},
        {"Configure", "", "(default)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini.readString(c.section, c.key, "(default)"), c.expected) << c.section << "/" << c.key;
    EXPECT_TRUE(ini.hasSection("TRACE"));
    EXPECT_FALSE(ini.hasSection("Serial Devices"));
    // hasKey() tells an empty value from an absent key, which readString() alone shows only
    // through its default.
    EXPECT_TRUE(ini.hasKey("configure", "empty"));
    EXPECT_FALSE(ini.hasKey("configure", "late"));
    // Names come back in file order and as the file spells them, without the blanks inside the
    // brackets. The repeated [CONFIGURE] adds no second entry.
    EXPECT_EQ(ini.sectionNames(), (std::vector<std::string>{"Configure", "trace"}));
    // The line without "=" is no key, and Late is absent because the list stops with the first
    // matching section.
    EXPECT_EQ(ini.keyNames("CONFIGURE"),
              (std::vector<std::string>{"ComPort", "form left", "Language", "Empty", "Quoted", "Equation"}));
}

// The whole trimmed text must convert or the default comes back, so "12abc" and "1.5" give 777 and
// not 12 or 1. Hexadecimal is marked by "0x" or "$" after an optional sign, hence "-$10" is -16
// while "$-3" is refused. The range is that of long long: 9223372036854775807 is read, and one
// more gives the default, not a wrapped value.
TEST_F(IniFileTest, IntegersBooleansAndHex) {
    struct Case {
        const char* text;
        long long expected;  // 777 = the default
    } cases[] = {
        {"42", 42}, {" -7 ", -7}, {"+5", 5}, {"0x1F", 31}, {"0X00ff00", 65280}, {"$FF", 255}, {"-$10", -16},
        {"0x00FF00", 65280}, {"9223372036854775807", LLONG_MAX}, {"-9223372036854775808", LLONG_MIN},
        {"9223372036854775808", 777}, {"0x10000000000000000", 777}, {"12abc", 777}, {"", 777},
        {"0x", 777}, {"$", 777}, {"1.5", 777}, {"lime", 777}, {"- 3", 777}, {"$-3", 777},
    };
    for (const auto& c : cases) {
        put(std::string("[Color SCR]\nSwr=") + c.text + "\n");
        IniFile ini(file);
        EXPECT_EQ(ini.readInteger("color scr", "swr", 777), c.expected) << c.text;
    }
    put("[Trace]\nzero=0\ntwo=2\nminus=-1\nword=yes\n");
    IniFile ini(file);
    // A boolean is read as a number: 0 is false, while 2 and -1 are true. The word "yes" is no
    // number, so the default decides, which is why it is asked with both defaults.
    EXPECT_FALSE(ini.readBool("Trace", "zero", true));
    EXPECT_TRUE(ini.readBool("Trace", "two", false));
    EXPECT_TRUE(ini.readBool("Trace", "minus", false));
    EXPECT_TRUE(ini.readBool("Trace", "word", true));
    EXPECT_FALSE(ini.readBool("Trace", "word", false));
    EXPECT_TRUE(ini.readBool("Trace", "missing", true));
}

TEST_F(IniFileTest, MissingFileGivesDefaultsAndSaveCreatesIt) {
    IniFile ini(file);
    EXPECT_FALSE(ini.existed());
    EXPECT_EQ(ini.readInteger("Configure", "ComPort", 0), 0);
    EXPECT_EQ(ini.readString("Configure", "Language", "English.lng"), "English.lng");
    ini.writeString("Divo DizuVOZ", "Version", "2008");
    ini.writeBool("Trace", "50ohms", true);
    ini.writeInteger("Configure", "Form Left", -1);
    ASSERT_TRUE(ini.save());
    // Sections stand in the order they were first written, with an empty line between them and
    // none before the first. With no old file to copy line endings from, lines end in LF. True is
    // stored as 1, and names keep the caller's spelling.
    EXPECT_EQ(get(), "[Divo DizuVOZ]\nVersion=2008\n\n[Trace]\n50ohms=1\n\n[Configure]\nForm Left=-1\n");
    // A second object shows that the value comes from the disk and not from the memory of the
    // first.
    IniFile again(file);
    EXPECT_EQ(again.readInteger("configure", "form left", 0), -1);
    EXPECT_EQ(dirEntries().size(), 1u);  // no temporary file left behind
}

// A rewrite keeps the line up to and including "=" and replaces the rest, so "  ComPort = 3  "
// becomes "  ComPort =5": blanks before the sign stay, those after it go with the old value.
// ComPort=9 in the repeated section must not change.
TEST_F(IniFileTest, WritingOneKeyKeepsEveryOtherLine) {
    put(kSample);
    IniFile ini(file);
    ini.writeInteger("CONFIGURE", "comport", 5);          // existing key: same line, same spelling
    ini.writeString("Trace", "Vertical", "0");            // new key at the end of its section
    ini.writeString("Configure", "Language", "Deutsch.lng");
    ini.writeString("Serial Devices", "COM3", "/dev/ttyUSB0");  // new section at the end
    ASSERT_TRUE(ini.save());
    // Comparing the whole text shows any loss, be it the comment, the line without "=" or a single
    // CR. Vertical lands above [CONFIGURE], where the trace section ends, and the new section gets
    // an empty line before it and the CR LF of the other lines.
    EXPECT_EQ(get(),
              "; written by hand\r\n"
              "[ Configure ]\r\n"
              "  ComPort =5\r\n"
              "form left=12\r\n"
              "Language=Deutsch.lng\r\n"
              "Empty=\r\n"
              "Quoted=\"a b\"\r\n"
              "Equation=a=b\r\n"
              "not a key line\r\n"
              "\r\n"
              "[trace]\r\n"
              "50ohms=1\r\n"
              "Vertical=0\r\n"
              "[CONFIGURE]\r\n"
              "ComPort=9\r\n"
              "Late=1\r\n"
              "\r\n"
              "[Serial Devices]\r\n"
              "COM3=/dev/ttyUSB0\r\n");
}

TEST_F(IniFileTest, NewKeyGoesBeforeTheBlankLinesThatCloseItsSection) {
    put("\xEF\xBB\xBF[Configure]\nComPort=1\n\n\n[Trace]\n50ohms=1\n");
    IniFile ini(file);
    EXPECT_EQ(ini.readInteger("configure", "comport", 0), 1);  // byte-order mark ignored
    // VNA1 has to follow ComPort directly. Placed after the empty lines, it would stand right
    // against the [Trace] header, and the gap between the sections would be lost.
    ini.writeString("Configure", "VNA1", "0");
    ASSERT_TRUE(ini.save());
    // The byte-order mark is skipped when [Configure] is matched, yet it must still be the first
    // three bytes of the saved file.
    EXPECT_EQ(get(), "\xEF\xBB\xBF[Configure]\nComPort=1\nVNA1=0\n\n\n[Trace]\n50ohms=1\n");
}

TEST_F(IniFileTest, RewritingAKeyKeepsEveryOtherByte) {
    // The file is read, "k" rewritten and "new" added to [A]; "j" must read as 2 throughout.
    struct Case {
        const char* name;
        std::string before;
        // An added line takes the ending of the file's first line: CR LF in the "mixed" case,
        // although the line above it ends in LF, and a lone CR where the text starts with
        // "[A]\r\r\n". A last line without an ending gets one first, or new=v would run on in the
        // same line.
        std::string after;
    } cases[] = {
        {"lone CR (old Mac)", "[A]\rk=1\rj=2\r", "[A]\rk=W\rj=2\rnew=v\r"},
        {"mixed", "[A]\r\nk=1\nj=2\r\n; note\n\n", "[A]\r\nk=W\nj=2\r\n; note\nnew=v\r\n\n"},
        {"no end on the last line", "[A]\nj=2\nk=1", "[A]\nj=2\nk=W\nnew=v\n"},
        {"no end, key kept last", "[A]\nk=1\r\nj=2", "[A]\nk=W\r\nj=2\nnew=v\n"},
        {"CR LF after a lone CR", "[A]\r\r\nk=1\nj=2\n", "[A]\r\r\nk=W\nj=2\nnew=v\r"},
        {"byte-order mark and CR LF", "\xEF\xBB\xBF[A]\r\nk=1\r\nj=2\r\n",
         "\xEF\xBB\xBF[A]\r\nk=W\r\nj=2\r\nnew=v\r\n"},
        {"repeated key: the first counts", "[A]\nk=1\nj=2\nK = 3\n", "[A]\nk=W\nj=2\nK = 3\nnew=v\n"},
    };
    for (const auto& c : cases) {
        put(c.before);
        IniFile ini(file);
        EXPECT_EQ(ini.readString("a", "K", ""), "1") << c.name;
        // If a line ending were misjudged, j=2 would merge with its neighbour, so j is read before
        // the edit and again after reloading.
        EXPECT_EQ(ini.readInteger("A", "j", 0), 2) << c.name;
        ini.writeString("A", "k", "W");
        ini.writeString("A", "new", "v");
        ASSERT_TRUE(ini.save()) << c.name;
        EXPECT_EQ(get(), c.after) << c.name;
        IniFile again(file);
        EXPECT_EQ(again.readString("A", "new", ""), "v") << c.name;
        EXPECT_EQ(again.readInteger("A", "j", 0), 2) << c.name;
    }
}

// Names match in any letter case, so Com3 removes both COM3 and com3. If only the first went, the
// second would begin to answer and the deleted key would seem to come back as /dev/b. COM3 in
// [Other] belongs to another section and stays.
TEST_F(IniFileTest, DeletingAKeyTakesEveryRepeatAndNothingElse) {
    put("[Serial Devices]\r\nCOM3=/dev/a\r\ncom3 = /dev/b\r\nCOM4=/dev/c\r\n[Other]\r\nCOM3=kept\r\n");
    IniFile ini(file);
    ini.deleteKey("serial devices", "Com3");
    ini.deleteKey("Serial Devices", "COM9");  // absent: nothing happens
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(get(), "[Serial Devices]\r\nCOM4=/dev/c\r\n[Other]\r\nCOM3=kept\r\n");
}

// Reads on the object after its own writes and deletions: each step's values as stated,
// and every answer the same as the saved file gives when read afresh.
TEST_F(IniFileTest, ReadsFollowEveryWriteAndDeletion) {
    // No step here calls put() or save(), so the answers come from the text held in memory. The
    // second [SERIAL DEVICES] is a trap: its /dev/hidden must not turn up as an answer.
    IniFile ini = IniFile::fromText(file,
                                    "; map\n"
                                    "[Serial Devices]\n"
                                    "COM3=/dev/a\n"
                                    "com3 = /dev/b\n"
                                    "COM4=/dev/c\n"
                                    "\n"
                                    "[Configure]\n"
                                    "ComPort=3\n"
                                    "[SERIAL DEVICES]\n"
                                    "COM5=/dev/hidden\n"
                                    "[Trace]\n"
                                    "50ohms=1\n"
                                    "Vertical=0\n");
    // Used both as section names and as key names, so the check after a step asks all 15 x 15
    // pairs. Odd pairs, such as a key name asked as a section, must agree between the two objects
    // as well.
    const char* const names[] = {"serial devices", "SERIAL DEVICES", "configure", "TRACE", "new section", "com3",
                                 "COM4", "com5", "COM6", "comport", "FORM LEFT", "50OHMS", "vertical", "key", "Missing"};
    struct Read {
        const char* section;
        const char* key;
        const char* expected;
    };
    // The steps run in this order on one object, and a step starts from the text the earlier ones
    // left. Moving or dropping one changes what the later ones should read.
    const struct {
        const char* what;
        std::function<void(IniFile&)> edit;
        // Only values worth stating by hand; the comparison with a fresh object covers the other
        // names.
        std::vector<Read> reads;
    } steps[] = {
        {"delete a repeated key", [](IniFile& f) { f.deleteKey("serial devices", "Com3"); },
         {{"Serial Devices", "COM3", "(default)"}, {"Serial Devices", "COM4", "/dev/c"}, {"Configure", "ComPort", "3"},
          {"Trace", "Vertical", "0"}}},
        {"new key in the first of two sections", [](IniFile& f) { f.writeString("SERIAL devices", " com5 ", "/dev/d"); },
         {{"Serial Devices", "COM5", "/dev/d"}, {"Trace", "50ohms", "1"}}},
        {"rewrite in place", [](IniFile& f) { f.writeString("trace", "VERTICAL", "1"); },
         {{"Trace", "Vertical", "1"}, {"Trace", "50ohms", "1"}}},
        {"new key in a middle section", [](IniFile& f) { f.writeString("Configure", "Form Left", "12"); },
         {{"configure", "form left", "12"}, {"Configure", "ComPort", "3"}, {"Trace", "50ohms", "1"}}},
        {"new section", [](IniFile& f) { f.writeString("New Section", "Key", "v"); },
         {{"new section", "key", "v"}, {"Trace", "Vertical", "1"}}},
        {"delete above later sections", [](IniFile& f) { f.deleteKey("Configure", "comport"); },
         {{"Configure", "ComPort", "(default)"}, {"Configure", "Form Left", "12"}, {"Trace", "Vertical", "1"},
          {"New Section", "Key", "v"}}},
        {"rewrite the new key", [](IniFile& f) { f.writeString("new section", "KEY", "w"); },
         {{"New Section", "Key", "w"}}},
        {"empty the new section", [](IniFile& f) { f.deleteKey("New Section", "Key"); },
         {{"New Section", "Key", "(default)"}}},
        {"fill it again", [](IniFile& f) { f.writeString("New Section", "Key", "again"); },
         {{"New Section", "Key", "again"}, {"Trace", "50ohms", "1"}}},
        {"empty the first section and add to it",
         [](IniFile& f) {
             // Strips the first section down to its header, then adds a key, which must go right
             // below that header. COM5 must then read as the default, although the repeated
             // section further down still holds one.
             f.deleteKey("Serial Devices", "COM4");
             f.deleteKey("Serial Devices", "COM5");
             f.writeString("Serial Devices", "COM6", "/dev/e");
         },
         {{"Serial Devices", "COM4", "(default)"}, {"Serial Devices", "COM5", "(default)"},
          {"Serial Devices", "COM6", "/dev/e"}, {"Configure", "Form Left", "12"}}},
    };
    for (const auto& step : steps) {
        // Adds the step's name to failure messages from this pass of the loop, since the checks
        // themselves print only section and key.
        SCOPED_TRACE(step.what);
        step.edit(ini);
        for (const Read& r : step.reads)
            EXPECT_EQ(ini.readString(r.section, r.key, "(default)"), r.expected) << r.section << "/" << r.key;
        // The fresh object reads the edited text without knowing of the edits. If the first one
        // kept outdated line positions after a line was inserted or removed, the two would
        // disagree.
        const IniFile fresh = IniFile::fromText(file, ini.text());
        EXPECT_EQ(ini.sectionNames(), fresh.sectionNames());
        for (const char* section : names) {
            EXPECT_EQ(ini.hasSection(section), fresh.hasSection(section)) << section;
            EXPECT_EQ(ini.keyNames(section), fresh.keyNames(section)) << section;
            for (const char* key : names) {
                EXPECT_EQ(ini.readString(section, key, "(default)"), fresh.readString(section, key, "(default)"))
                    << section << "/" << key;
                EXPECT_EQ(ini.hasKey(section, key), fresh.hasKey(section, key)) << section << "/" << key;
            }
        }
    }
    EXPECT_EQ(ini.sectionNames(), (std::vector<std::string>{"Serial Devices", "Configure", "Trace", "New Section"}));
    EXPECT_EQ(ini.keyNames("serial devices"), (std::vector<std::string>{"COM6"}));
    // Vertical keeps the file's spelling though it was written as VERTICAL. The empty line before
    // [New Section] came with that section and outlasts its being emptied and filled again.
    EXPECT_EQ(ini.text(),
              "; map\n"
              "[Serial Devices]\n"
              "COM6=/dev/e\n"
              "\n"
              "[Configure]\n"
              "Form Left=12\n"
              "[SERIAL DEVICES]\n"
              "COM5=/dev/hidden\n"
              "[Trace]\n"
              "50ohms=1\n"
              "Vertical=1\n"
              "\n"
              "[New Section]\n"
              "Key=again\n");
}

// Each CR and each LF becomes one blank, so CR LF leaves two and the lone LF one. Written raw, the
// value would end its line early and add a header and a ComPort line of its own.
TEST_F(IniFileTest, LineBreaksInAValueCannotInjectLines) {
    IniFile ini(file);
    ini.writeString("Configure", "Language", "x.lng\r\n[Configure]\nComPort=99");
    ASSERT_TRUE(ini.save());
    IniFile again(file);
    EXPECT_EQ(again.readString("Configure", "Language", ""), "x.lng  [Configure] ComPort=99");
    EXPECT_EQ(again.readInteger("Configure", "ComPort", 0), 0);
    EXPECT_EQ(again.sectionNames().size(), 1u);
}

// A name that would not read back as itself is refused; saved and reloaded, every key
// of the file still reads as before.
TEST_F(IniFileTest, NamesThatWouldNotReadBackAreRefused) {
    const struct {
        const char* section;
        const char* key;
    } refused[] = {
        {"Main", "[Hidden]"},          // a section header that would hide the keys after it
        {"Main", "  [x"},              // the same once trimmed; "]" could come with the value
        {"Main", "a=b"},               // reads as key "a"
        {"Main", ";note"},             // a comment
        {"Main", "#note"},
        {"Main", "two\nlines"},
        {"Main", "two\rlines"},
        {"Main", "\xEF\xBB\xBFMark"},  // the mark is dropped on reading
        {"Main", "   "},
        {"A]B", "Key"},                // reads as section "A"
        {"Two\nLines", "Key"},
    };
    put("[Main]\nFirst=1\nSecond=2\n[Other]\nThird=3\n");
    for (const auto& c : refused) {
        IniFile ini(file);
        // The value ends in "]" on purpose: with the key "  [x" the line would read "  [x=value]",
        // which is a section header. A refusal is reported by false and leaves the text as it was.
        EXPECT_FALSE(ini.writeString(c.section, c.key, "value]")) << c.section << " / " << c.key;
        // Saving after a refusal still returns true and yields the same bytes.
        ASSERT_TRUE(ini.save());
        EXPECT_EQ(get(), "[Main]\nFirst=1\nSecond=2\n[Other]\nThird=3\n") << c.key;
    }

    // Names close to those are written and read back, with the keys beside them intact.
    IniFile ini(file);
    // The same characters are allowed where they keep their plain meaning: "[", ";" and "#" matter
    // only at the start of a key, and the header "[[Sect]" loses just its outer brackets.
    EXPECT_TRUE(ini.writeString("Main", "a[b]", "value]"));
    EXPECT_TRUE(ini.writeString("[Sect", "x;y#", "1"));
    ASSERT_TRUE(ini.save());
    IniFile again(file);
    EXPECT_EQ(again.readString("Main", "a[b]", ""), "value]");
    EXPECT_EQ(again.readString("[Sect", "x;y#", ""), "1");
    EXPECT_EQ(again.readString("Main", "Second", ""), "2");
    EXPECT_EQ(again.readString("Other", "Third", ""), "3");
}

// The limit as a number, stated once: the other tests follow kMaxValueLength, so a wrong
// constant would move them with it.
TEST_F(IniFileTest, LongValuesAreCutOnReading) {
    constexpr std::size_t kLimit = 2047;
    EXPECT_EQ(IniFile::kMaxValueLength, kLimit);
    put("[Main]\nFile=" + std::string(3000, 'x') + "\n");
    IniFile ini(file);
    EXPECT_EQ(ini.readString("Main", "File", "").size(), IniFile::kMaxValueLength);

    // Each digit differs from the next, so a cut one place off shows.
    std::string digits;
    // Makes kLimit + 1 digits, enough for the longest case. Position 2046 holds a 6 and position
    // 2047 a 7, so of 2048 digits the last one kept must be that 6.
    for (std::size_t i = 0; i <= kLimit; ++i) digits += static_cast<char>('0' + i % 10);
    for (const std::size_t length : {kLimit - 1, kLimit, kLimit + 1}) {
        put("[Main]\nFile=" + digits.substr(0, length) + "\n");
        const std::string read = IniFile(file).readString("Main", "File", "");
        EXPECT_EQ(read.size(), std::min(length, kLimit)) << length;
        EXPECT_EQ(read, digits.substr(0, read.size())) << length;
    }
}

TEST_F(IniFileTest, AValueCutOnABlankReadsBackAsWrittenAfterARewrite) {
    // 2046 letters and one blank fill the limit of 2047 exactly, so the cut falls right behind the
    // blank. It has to be trimmed after the cut; otherwise the first read would end in a blank
    // that the next load drops, and the two would differ.
    const std::string cutOnABlank = std::string(IniFile::kMaxValueLength - 1, 'x') + " tail";
    put("[Main]\nFile=" + cutOnABlank + "\n");
    IniFile ini(file);
    const std::string read = ini.readString("Main", "File", "");
    EXPECT_EQ(read, std::string(IniFile::kMaxValueLength - 1, 'x'));
    ASSERT_TRUE(ini.writeString("Main", "File", read));
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(IniFile(file).readString("Main", "File", ""), read);
}

TEST_F(IniFileTest, FailedSaveKeepsTheOldFile) {
    const std::string old = "[Configure]\nComPort=3\n";
    put(old);
    IniFile ini(file);
    // Makes the new content longer than the 1000 bytes allowed below, so that the write runs into
    // the limit.
    ini.writeString("Configure", "Padding", std::string(4000, 'p'));

    {
        testsupport::FileSizeLimit limit(1000);   // the write of the new content fails half-way
        EXPECT_FALSE(ini.save());
    }
    // The old bytes may go only once the new ones are complete; a save that wrote straight into
    // the file would leave it cut short here.
    EXPECT_EQ(get(), old);
    // The unfinished content must not stay behind under another name either.
    EXPECT_EQ(dirEntries(), (std::vector<std::string>{"Divo_dizuVOZ.ini"}));

    // save() does not create a missing folder; it reports failure.
    IniFile nowhere(dir + "/missing-folder/x.ini");
    nowhere.writeString("A", "b", "c");
    EXPECT_FALSE(nowhere.save());
}

TEST_F(IniFileTest, UnreadableFileIsNeverOverwritten) {
    // 22 bytes of settings, kMaxFileBytes semicolons and a line end come to 23 bytes over the
    // limit. The settings stand first, so a partial read would find ComPort=3 and fail the check
    // for 0 below.
    std::string big = "[Configure]\nComPort=3\n" + std::string(IniFile::kMaxFileBytes, ';') + "\n";
    put(big);
    IniFile ini(file);
    EXPECT_TRUE(ini.existed());
    // Together with existed(), this sets a file that could not be taken in apart from one that is
    // not there, which save() may create.
    EXPECT_TRUE(ini.readFailed());
    EXPECT_EQ(ini.readInteger("Configure", "ComPort", 0), 0);  // reads as empty
    // The object now holds no more than this key, so a save that went through would replace the
    // whole file with a few bytes.
    ini.writeInteger("Configure", "ComPort", 4);
    EXPECT_FALSE(ini.save());
    EXPECT_EQ(get().size(), big.size());
}

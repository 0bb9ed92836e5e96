/*
 * Checks how the start-up settings, the COM map and the main window position come out of an INI
 * file, and how settings go back into it. A typical test puts text into a temporary folder, calls
 * readStartupSettings and then looks in two places: the Variables object that the call fills and
 * the StartupSettings that it returns. The write tests go the other way and read the text or the
 * settings back. Bad input is read without a message, while a failed write reports one. The
 * folder, the Variables and the recorded messages belong to the shared fixture and are new for
 * each test.
 */
#include "analyser/core/settings_file.h"

#include <gtest/gtest.h>

#include "analyser/core/tests/settings_file_test_support.h"

namespace analyser {
namespace {

using test::DataFileTest;

// Adds nothing to DataFileTest; it gives these tests a suite name of their own.
class SettingsFileTest : public DataFileTest {};

// The folder holds no file, so the built-in defaults are what is left. A form position of -1 means
// that none is stored: mainWindowPosition centres a negative coordinate.
TEST_F(SettingsFileTest, NewInstallationStartsWithEveryDefault) {
    const StartupSettings s = readStartupSettings(*vars);
    EXPECT_EQ(vars->LanguageFile, "English.lng");
    EXPECT_EQ(vars->ComNumber, 0);
    EXPECT_EQ(vars->HardwareText, "");
    EXPECT_DOUBLE_EQ(vars->DdsFactor, 10.737523);
    EXPECT_EQ(vars->FMaxHz, 180000000u);
    EXPECT_EQ(vars->FMinHz, 100000u);
    EXPECT_FALSE(vars->Vna1Mode);
    EXPECT_EQ(s.formLeft, -1);
    EXPECT_EQ(s.formTop, -1);
    EXPECT_TRUE(s.compensateStepBug);
    EXPECT_FALSE(s.enableFreqExtChecked);
    EXPECT_FALSE(s.extenderMenuVisible);
    EXPECT_FALSE(s.phaseMenuVisible);
    EXPECT_FALSE(s.trace50ohms);
    EXPECT_TRUE(s.traceVertical);
    EXPECT_FALSE(s.startM1);
    EXPECT_FALSE(s.m1m2BandsPredef);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(fileNames().empty()) << "start-up writes nothing";
}

// The file name, the sections and the keys match without regard to case, and blanks around names
// and values drop out. The coefficient is stored as the factor times 1e9, so 10737000000 reads as
// 10.737. The COM number also produces the hardware label, which stays empty for port 0.
TEST_F(SettingsFileTest, HandWrittenFileWithOddCaseAndBlanks) {
    writeFile("divo_DIZUVOZ.INI",
              "; written by hand\r\n"
              "[ configure ]\r\n"
              "  language =  Deutsch.lng  \r\n"
              "COMPORT= 3\r\n"
              "form left=120\r\n"
              "Form Top = 40\r\n"
              "coeficient dds=10737000000\r\n"
              "Compensate firmware Step Bug=0\r\n"
              "Enable Frequency Extender Menu=1\r\n"
              "orvane=OUI\r\n"
              "DDS Hz=150000000\r\n"
              "[TRACE]\r\n"
              "50OHMS=1\r\n"
              "vertical=0\r\n"
              "start m1=1\r\n"
              "m1 m2 bands predef=1\r\n");
    const StartupSettings s = readStartupSettings(*vars);
    EXPECT_EQ(vars->LanguageFile, "Deutsch.lng");
    EXPECT_EQ(vars->ComNumber, 3);
    EXPECT_EQ(vars->HardwareText, "( COM3 :  Hardware )");
    EXPECT_DOUBLE_EQ(vars->DdsFactor, 10.737);
    EXPECT_EQ(vars->FMaxHz, 150000000u);
    EXPECT_EQ(s.formLeft, 120);
    EXPECT_EQ(s.formTop, 40);
    EXPECT_FALSE(s.compensateStepBug);
    EXPECT_TRUE(s.enableFreqExtChecked);
    EXPECT_TRUE(s.extenderMenuVisible);
    EXPECT_TRUE(s.phaseMenuVisible);
    EXPECT_TRUE(s.trace50ohms);
    EXPECT_FALSE(s.traceVertical);
    EXPECT_TRUE(s.startM1);
    EXPECT_TRUE(s.m1m2BandsPredef);
}

// VNA1 wins over DDS Hz: the file asks for 150 MHz, yet the range becomes 1 to 65 MHz.
TEST_F(SettingsFileTest, Vna1VariantOverridesTheLimits) {
    writeFile("Divo_dizuVOZ.ini", "[Configure]\nDDS Hz=150000000\nVNA1=1\n");
    readStartupSettings(*vars);
    EXPECT_TRUE(vars->Vna1Mode);
    EXPECT_EQ(vars->FMinHz, 1000000u);
    EXPECT_EQ(vars->FMaxHz, 65000000u);
}

// Values that only the exact texts switch: others keep the design state.
TEST_F(SettingsFileTest, SwitchesReactOnlyToTheirExactTexts) {
    // The keys lean different ways on an unexpected text. "no" leaves the step compensation on,
    // but "yes" turns Vertical off although its default is on. The extender value 2 shows the menu
    // without checking its entry. Start M1=01 stays off because the text is compared, not the
    // number, and Orvane wants its capitals.
    writeFile("Divo_dizuVOZ.ini",
              "[Configure]\nCompensate firmware Step Bug=no\nEnable Frequency Extender Menu=2\nOrvane=oui\n"
              "VNA1=yes\n"
              "[Trace]\nVertical=yes\n50ohms=2\nStart M1=01\n");
    StartupSettings s = readStartupSettings(*vars);
    EXPECT_TRUE(s.compensateStepBug);
    EXPECT_FALSE(s.enableFreqExtChecked);
    EXPECT_TRUE(s.extenderMenuVisible);
    EXPECT_FALSE(s.phaseMenuVisible);
    EXPECT_FALSE(vars->Vna1Mode) << "not an integer: the default";
    EXPECT_FALSE(s.traceVertical);
    EXPECT_FALSE(s.trace50ohms);
    EXPECT_FALSE(s.startM1);

    // Blanks around a value are no part of it; "VNA1" is a boolean, any other integer is true.
    writeFile("Divo_dizuVOZ.ini",
              "[Configure]\nCompensate firmware Step Bug= 0 \nEnable Frequency Extender Menu=0\nOrvane= OUI\n"
              "VNA1=2\n[Trace]\nVertical=\n");
    // Reads into the same Variables a second time, so the new file must also replace what the
    // first read left: Vna1Mode goes from false to true.
    s = readStartupSettings(*vars);
    EXPECT_FALSE(s.compensateStepBug);
    EXPECT_FALSE(s.extenderMenuVisible);
    EXPECT_TRUE(s.phaseMenuVisible);
    EXPECT_TRUE(vars->Vna1Mode);
    EXPECT_FALSE(s.traceVertical) << "an empty value is not \"1\"";
}

// A key that is present but empty counts as missing here; otherwise LanguageFile would end up
// empty.
TEST_F(SettingsFileTest, EmptyLanguageNameTakesTheDefault) {
    writeFile("Divo_dizuVOZ.ini", "[Configure]\nLanguage=\n");
    readStartupSettings(*vars);
    EXPECT_EQ(vars->LanguageFile, "English.lng");
}

// The window measures 800 x 570 throughout. A stored position goes to the screen that shows the
// most of it and is then moved wholly inside. At left 1500 the first screen shows 420 columns and
// the second 380, so the window lands at 1920 - 800 = 1120. At left 1800 it is 120 against 680, so
// it lands at 1920.
TEST_F(SettingsFileTest, WindowPositionStaysOnAScreen) {
    const std::vector<ScreenArea> twoScreens = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    // The first entry counts as the primary screen, wherever it lies. Centring here gives 1280 +
    // (1024 - 800) / 2 = 1392 and (768 - 570) / 2 = 99.
    const std::vector<ScreenArea> rightPrimary = {{1280, 0, 1024, 768}, {0, 0, 1280, 1024}};
    struct Case {
        const char* name;
        int left, top;
        std::vector<ScreenArea> screens;
        int expectedLeft, expectedTop;
    } cases[] = {
        {"stored position on the primary screen", 120, 40, twoScreens, 120, 40},
        {"stored position on the second screen", 2400, 300, twoScreens, 2400, 300},
        {"across the right edge of the second screen: moved in", 2500, 300, twoScreens, 2400, 300},
        {"near the corner: moved in whole", 1700, 900, {{0, 0, 1920, 1080}}, 1120, 510},
        {"across both screens: onto the one that shows the most", 1500, 100, twoScreens, 1120, 100},
        {"across both screens, mostly the second", 1800, 100, twoScreens, 1920, 100},
        {"negative left centres only the left", -1, 40, twoScreens, 560, 40},
        {"both centred, halves to even", -1, -1, {{0, 0, 1025, 771}}, 112, 100},
        {"centred on a primary right of the other screen", -1, -1, rightPrimary, 1392, 99},
        {"monitor since removed", 2500, 300, {{0, 0, 1920, 1080}}, 560, 255},
        {"far below every screen", 100, 5000, twoScreens, 560, 255},
        {"title strip above the screen", 100, -1000000, twoScreens, 100, 255},
        {"a piece wide enough to grab, moved in", 100, 100, {{800, 0, 1024, 768}}, 800, 100},
        {"too little to grab", 1890, 100, {{0, 0, 1920, 1080}}, 560, 255},
        {"no screen known", -1, 30, {}, 0, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartupSettings s;
        s.formLeft = c.left;
        s.formTop = c.top;
        // Visibility decides whether a stored position is kept: 100 columns are enough (left 100,
        // screen from 800), 30 are not (left 1890 on a 1920 wide screen), and the window is then
        // centred. Halves round to even, so (1025 - 800) / 2 = 112.5 becomes 112. Without a screen
        // a negative coordinate becomes 0 and the other one is kept.
        const WindowPosition p = mainWindowPosition(s, 800, 570, c.screens);
        EXPECT_EQ(p.left, c.expectedLeft);
        EXPECT_EQ(p.top, c.expectedTop);
    }
}

// A bad value falls back to its default without a message. The upper frequency has to lie above
// FMinHz and below the DDS clock, which is 2^32 / DdsFactor: about 399.996 MHz for 10.737523, so
// 399000000 passes and 400000000 does not. The huge coefficient would give a clock of some 43 Hz,
// below FMinHz, and is refused as a whole. ComPort has to fit its uint8_t, so 255 passes and 300
// does not.
TEST_F(SettingsFileTest, ValuesThatWouldMisleadTakeTheirDefaults) {
    struct Case {
        const char* line;
        uint8_t com;
        double dds;
        uint32_t fmax;
    } cases[] = {
        {"ComPort=300", 0, 10.737523, 180000000},
        {"ComPort=-1", 0, 10.737523, 180000000},
        {"ComPort=COM4", 0, 10.737523, 180000000},
        {"ComPort=255", 255, 10.737523, 180000000},
        {"Coeficient DDS=abc", 0, 10.737523, 180000000},
        {"Coeficient DDS=0", 0, 10.737523, 180000000},
        {"Coeficient DDS=-5", 0, 10.737523, 180000000},
        {"Coeficient DDS=10737523123.5", 0, 10.7375231235, 180000000},
        {"DDS Hz=0", 0, 10.737523, 180000000},
        {"DDS Hz=-1", 0, 10.737523, 180000000},
        {"DDS Hz=99999999999", 0, 10.737523, 180000000},
        {"DDS Hz=fast", 0, 10.737523, 180000000},
        {"DDS Hz=200000000", 0, 10.737523, 200000000},
        {"DDS Hz=399000000", 0, 10.737523, 399000000},
        {"DDS Hz=400000000", 0, 10.737523, 180000000},   // past the 400 MHz DDS clock
        {"DDS Hz=100000", 0, 10.737523, 180000000},      // not above FMinHz
        {"Coeficient DDS=99999999999999999", 0, 10.737523, 180000000},
        {"Coeficient DDS=85899345900", 0, 85.8993459, 49999999},   // a 50 MHz clock caps the default
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        writeFile("Divo_dizuVOZ.ini", std::string("[Configure]\n") + c.line + "\n");
        // A new object keeps one case's values from passing as the next one's result. It replaces
        // the one that SetUp prepared, so AppDir has to be set again, and DecimalChar must be a
        // dot for the coefficient that ends in .5.
        vars = std::make_unique<Variables>();
        vars->AppDir = dir.string() + "/";
        vars->DecimalChar = ".";
        readStartupSettings(*vars);
        EXPECT_EQ(vars->ComNumber, c.com);
        EXPECT_DOUBLE_EQ(vars->DdsFactor, c.dds);
        EXPECT_EQ(vars->FMaxHz, c.fmax);
    }
    EXPECT_TRUE(messages.empty());
}

// The fraction is written with the separator held in DecimalChar, here a comma, and reading has to
// accept the same one or the coefficient would not survive the round trip.
TEST_F(SettingsFileTest, DdsCoefficientFollowsTheLocaleSeparator) {
    vars->DecimalChar = ",";
    vars->DdsFactor = 10.7375231235;
    ASSERT_TRUE(writeDdsFactorSetting(*vars));
    EXPECT_NE(readFile("Divo_dizuVOZ.ini").find("Coeficient DDS=10737523123,5"), std::string::npos);
    // Cleared so that the value checked below cannot be the one that was set before the write.
    vars->DdsFactor = 0;
    readStartupSettings(*vars);
    EXPECT_DOUBLE_EQ(vars->DdsFactor, 10.7375231235);
    // A coefficient without a fraction gets neither a decimal part nor grouping: 10.737523 x 1e9
    // is written as 10737523000.
    EXPECT_EQ(ddsFactorText(10.737523, {'.', ','}), "10737523000");
}

// The values set here differ from the defaults, so a key that is not written, or not read back,
// shows up as its default in the second half.
TEST_F(SettingsFileTest, CloseWritesItsKeysInOrderAndReadsBack) {
    vars->Vna1Mode = true;
    CloseSettings close;
    close.formLeft = 200;
    close.formTop = 7;
    close.compensateStepBug = false;
    close.enableFreqExtChecked = true;
    close.trace50ohms = true;
    close.traceVertical = false;
    close.startM1 = true;
    close.m1m2BandsPredef = true;
    ASSERT_TRUE(writeCloseSettings(*vars, close));
    EXPECT_TRUE(messages.empty());

    const std::string text = readFile("Divo_dizuVOZ.ini");
    const char* order[] = {"Version=2008",  "Form Left=200", "Form Top=7",   "Compensate firmware Step Bug=0",
                           "Enable Frequency Extender Menu=1", "VNA1=1",   "50ohms=1", "Vertical=0",
                           "Start M1=1",    "M1 M2 Bands Predef=1"};
    // Each search starts at the top of the text, and its hit may not lie before the previous one.
    // That pins the order of the keys as well as their presence.
    std::size_t at = 0;
    for (const char* line : order) {
        SCOPED_TRACE(line);
        const std::size_t found = text.find(line);
        ASSERT_NE(found, std::string::npos);
        EXPECT_GE(found, at);
        at = found;
    }
    // Offset 0: the section with the version has to open the file.
    EXPECT_EQ(text.find("[Divo DizuVOZ]\nVersion=2008\n"), 0u);
    EXPECT_NE(text.find("[Configure]\nForm Left=200\n"), std::string::npos);
    EXPECT_NE(text.find("[Trace]\n50ohms=1\n"), std::string::npos);

    // A separate object that shares just AppDir with the writer, so what it holds after the read
    // cannot be left over from the values written.
    auto again = std::make_unique<Variables>();
    again->AppDir = vars->AppDir;
    const StartupSettings s = readStartupSettings(*again);
    EXPECT_TRUE(again->Vna1Mode);
    EXPECT_EQ(s.formLeft, 200);
    EXPECT_EQ(s.formTop, 7);
    EXPECT_FALSE(s.compensateStepBug);
    EXPECT_TRUE(s.enableFreqExtChecked);
    EXPECT_TRUE(s.extenderMenuVisible);
    EXPECT_TRUE(s.trace50ohms);
    EXPECT_FALSE(s.traceVertical);
    EXPECT_TRUE(s.startM1);
    EXPECT_TRUE(s.m1m2BandsPredef);
}

// Three writers in a row must update the one file that exists. A writer that used the usual
// spelling would create a second file where names are case-sensitive, and the folder listing would
// show both. Foreign keys, foreign sections and the device map have to survive these writes.
TEST_F(SettingsFileTest, WritesGoToTheFileFoundWithoutRegardToCase) {
    writeFile("DIVO_DIZUVOZ.INI",
              "[Configure]\nComPort=2\nMy own key=kept\n[Elsewhere]\nx=1\n[Serial Devices]\nCOM2=/dev/ttyUSB0\n");
    vars->ComNumber = 9;
    ASSERT_TRUE(writeComPortSetting(*vars));
    vars->LanguageFile = "Italiano.lng";
    ASSERT_TRUE(writeLanguageSetting(*vars));
    ASSERT_TRUE(writeCloseSettings(*vars, CloseSettings{}));
    EXPECT_EQ(fileNames(), std::vector<std::string>{"DIVO_DIZUVOZ.INI"});
    const std::string text = readFile("DIVO_DIZUVOZ.INI");
    EXPECT_NE(text.find("My own key=kept"), std::string::npos);
    EXPECT_NE(text.find("[Elsewhere]\nx=1"), std::string::npos);
    EXPECT_EQ(readComMap(*vars), (platform::ComMap{{2, "/dev/ttyUSB0"}}));
    // Overwrites the values set above with those in the file: had the port number not been stored,
    // ComNumber would fall back to the 2 written at the start.
    readStartupSettings(*vars);
    EXPECT_EQ(vars->ComNumber, 9);
    EXPECT_EQ(vars->LanguageFile, "Italiano.lng");
}

TEST_F(SettingsFileTest, CorruptFileReadsAsDefaultsAndKeepsItsBytesOnClose) {
    // The length is passed because the data starts with a zero byte; built from the pointer alone,
    // the string would be empty.
    std::string garbage("\x00\xff[Configure\x01\n=ComPort=\n\xfe\xfe\xfe", 22);
    garbage += std::string(1000, '\x9c');
    writeFile("Divo_dizuVOZ.ini", garbage);
    const StartupSettings s = readStartupSettings(*vars);
    EXPECT_EQ(vars->ComNumber, 0);
    EXPECT_EQ(s.formLeft, -1);
    // Unreadable content does not block a later close: the write succeeds and the version key can
    // be found afterwards.
    EXPECT_TRUE(writeCloseSettings(*vars, CloseSettings{}));
    EXPECT_NE(readFile("Divo_dizuVOZ.ini").find("Version=2008"), std::string::npos);
}

TEST_F(SettingsFileTest, UnreadableFileGivesDefaultsAndIsNeverReplaced) {
    // A directory in place of the file: unreadable for every user, root included.
    std::filesystem::create_directory(dir / "Divo_dizuVOZ.ini");
    const StartupSettings s = readStartupSettings(*vars);
    EXPECT_EQ(vars->ComNumber, 0);
    EXPECT_EQ(vars->LanguageFile, "English.lng");
    EXPECT_EQ(s.formLeft, -1);
    EXPECT_TRUE(messages.empty());

    // Reading stayed quiet, but a write that cannot be done returns false and shows one error with
    // the full path. The directory must still be there afterwards, so the failed write has not
    // cleared the place for a new file.
    EXPECT_FALSE(writeCloseSettings(*vars, CloseSettings{}));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, platform::MessageKind::Error);
    EXPECT_EQ(messages[0].text, "Impossible d'écrire dans " + pathOf("Divo_dizuVOZ.ini"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "Divo_dizuVOZ.ini"));
}

// A map entry needs COM in any case, a number in range and an absolute path. 0 and 999 are out of
// range, x is no number and relative/path is not absolute, which leaves COM3.
TEST_F(SettingsFileTest, ComMapRoundTripIgnoresForeignEntries) {
    writeFile("Divo_dizuVOZ.ini",
              "[Serial Devices]\ncom3=/dev/ttyUSB0\nCOM0=/dev/ttyS9\nCOM999=/dev/ttyS8\nCOMx=/dev/ttyS7\n"
              "COM4=relative/path\nOther=/dev/null\n");
    platform::ComMap map = readComMap(*vars);
    EXPECT_EQ(map, (platform::ComMap{{3, "/dev/ttyUSB0"}}));
    map[12] = "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0";
    ASSERT_TRUE(writeComMap(*vars, map));
    EXPECT_EQ(readComMap(*vars), map);

    // A number the map no longer holds goes from the file; keys that are no map entries stay.
    map.erase(3);
    ASSERT_TRUE(writeComMap(*vars, map));
    EXPECT_EQ(readComMap(*vars), map);
    // COM4 has gone as well: its number is a valid one that the map does not hold, whatever its
    // path was. COM0, COM999 and COMx cannot be map numbers, so they keep their places, and COM12
    // stands at the end of the section.
    EXPECT_EQ(readFile("Divo_dizuVOZ.ini"),
              "[Serial Devices]\nCOM0=/dev/ttyS9\nCOM999=/dev/ttyS8\nCOMx=/dev/ttyS7\n"
              "Other=/dev/null\nCOM12=/dev/serial/by-id/usb-FTDI_FT232R-if00-port0\n");
}

// The answer is a path in any event: with the spelling on disk when something matches, otherwise
// with the name as asked for. The folder may end in a slash without doubling it, a directory
// matches as a file does, and a missing folder is no error.
TEST(ResolveFileNoCase, PrefersTheExactNameThenAnyCase) {
    const testsupport::TempDir folder("dizuvoz-resolve");
    std::filesystem::create_directories(folder.file("LNG"));
    folder.writeFile("lng.txt", "x");
    const std::string& d = folder.path();
    EXPECT_EQ(resolveFileNoCase(d, "Lng"), d + "/LNG");
    EXPECT_EQ(resolveFileNoCase(d + "/", "LNG.TXT"), d + "/lng.txt");
    EXPECT_EQ(resolveFileNoCase(d, "missing.ini"), d + "/missing.ini");
    EXPECT_EQ(resolveFileNoCase(d + "/nowhere", "a.ini"), d + "/nowhere/a.ini");
}

}  // namespace
}  // namespace analyser

// Every file the analyser saves, standing read-only in the working folder: the save is
// refused with the message of that file's kind (even as root, whom a mode stops only
// through the save helper's own check), and the file keeps every byte and its mode.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include <sys/stat.h>

#include "analyser/core/bands.h"
#include "analyser/core/calibration_file.h"
#include "analyser/core/colours.h"
#include "analyser/core/csv_export.h"
#include "analyser/core/settings_file.h"
#include "analyser/core/sweep_file.h"
#include "analyser/core/tests/settings_file_test_support.h"
#include "analyser/core/velocity_table.h"

namespace analyser {
namespace {

class ReadOnlyFilesTest : public test::DataFileTest {};

TEST_F(ReadOnlyFilesTest, EverySaveRefusesAReadOnlyFileWithItsMessage) {
    // Sweeps and calibrations name the full path and the reason, and add that the previous file is
    // unchanged.
    const auto dataFileMessage = [&](const std::string& name) {
        return "Cannot create file \"" + pathOf(name) + "\". Permission denied\rThe previous file is unchanged.";
    };
    // The literal is split after the two UTF-8 bytes of the accented letter because the "c" that
    // follows is a hex digit and would be read as part of the escape.
    const auto iniMessage = [&](const std::string& name) { return "Impossible d'\xC3\xA9" "crire dans " + pathOf(name); };
    // Each save is kept as a function and called later, once its file stands read-only in the
    // folder. The CSV export has a message of its own, without the path.
    const struct {
        std::string file;
        std::function<bool()> save;
        std::string message;
    } cases[] = {
        {"sweep.dizuVOZ", [&] { return saveSweepFile(pathOf("sweep.dizuVOZ"), SweepRecord{}); },
         dataFileMessage("sweep.dizuVOZ")},
        {kCalibrationFileName, [&] { return saveCalibration(*vars); }, dataFileMessage(kCalibrationFileName)},
        {"sweep.CSV", [&] { return saveSweepCsv(pathOf("sweep.CSV"), *vars); }, "Error I/O file. (5)"},
        {kSettingsFileName, [&] { return writeCloseSettings(*vars, CloseSettings{}); }, iniMessage(kSettingsFileName)},
        {kColoursFileName, [&] { return saveColours(*vars); }, iniMessage(kColoursFileName)},
        {kBandsFileName, [&] { return saveBands(*vars); }, iniMessage(kBandsFileName)},
        {kVelocityFileName, [&] { return saveVelocityTable(*vars, builtInVelocityTable(*vars)); },
         iniMessage(kVelocityFileName)},
    };
    const std::string earlier = "[earlier]\nkept=1\n";
    // Grows with each case, as the files of earlier cases stay in the folder.
    std::set<std::string> names;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        writeFile(c.file, earlier);
        // Set after the writing, since an ordinary user could not write to the file afterwards.
        ASSERT_EQ(::chmod(pathOf(c.file).c_str(), 0444), 0);
        names.insert(c.file);
        // Leaves just the messages of the save below to be compared; exactly one is expected.
        messages.clear();

        EXPECT_FALSE(c.save());
        std::vector<std::string> texts;
        for (const platform::Message& m : messages) {
            EXPECT_EQ(m.kind, platform::MessageKind::Error);
            texts.push_back(m.text);
        }
        EXPECT_EQ(texts, std::vector<std::string>{c.message});
        EXPECT_EQ(readFile(c.file), earlier);
        struct stat st {};
        ASSERT_EQ(::stat(pathOf(c.file).c_str(), &st), 0);
        // The mask removes the file type bits that st_mode also holds, leaving the permissions.
        EXPECT_EQ(st.st_mode & 07777, 0444u);
        const std::vector<std::string> entries = fileNames();
        // Compared as sets, so the listing order does not matter; a temporary file left by a
        // refused save would show up as an extra name.
        EXPECT_EQ(std::set<std::string>(entries.begin(), entries.end()), names) << "nothing left beside";
    }
}

}  // namespace
}  // namespace analyser

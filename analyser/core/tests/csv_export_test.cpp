/*
 * Checks the text of the sweep export and how it is written to disk. The fixture fills a short
 * sweep whose values sit on rounding edges, and the expected text is compared byte for byte, once
 * per locale. The remaining tests cover the header for transmission mode, the number of lines, and
 * writes that fail, which must report an error and leave the earlier file as it was.
 */
#include "analyser/core/csv_export.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "analyser/core/tests/settings_file_test_support.h"
#include "testing/scoped_locale.h"

namespace analyser {
namespace {

// Sets the desktop's locale (the environment's and the C library's) and Qt's default
// locale for the test's duration.
class ScopedLocales {
public:
    // m_qt takes the current Qt default before the body replaces it, so the destructor can put it
    // back.
    ScopedLocales(const char* cName, QLocale qt) : m_desktop(cName), m_qt(QLocale()) { QLocale::setDefault(qt); }
    ~ScopedLocales() { QLocale::setDefault(m_qt); }
    bool applied() const { return m_desktop.applied(); }

private:
    testsupport::ScopedLocale m_desktop;
    QLocale m_qt;
};

class CsvExportTest : public test::DataFileTest {
protected:
    // The values probe the rounding to two decimals. 60.125 and 90.125 are exact ties in binary
    // and go up to 60.13 and 90.13, while 3.005 is stored slightly below the tie and gives 3.00.
    // -0.004 must print as 0.00 without a minus sign.
    void SetUp() override {
        DataFileTest::SetUp();
        vars->Samples = 10;
        const double loss[] = {12.344, 0, 3.005, 100, 0.5, 7.999, 12.34, 0.004, 60.125, 1.1, 2.2};
        const double phase[] = {-45.6, 180, -180, 0.001, -0.004, 90.125, 33.335, -1.5, 0, 12, 179.999};
        for (int k = 0; k <= 10; ++k) {
            vars->FreqHz[k] = 1000000.0 + k * 358000.0;
            vars->LossDb[k] = loss[k];
            vars->PhaseDeg[k] = phase[k];
        }
        // This frequency is above 2147483647, so printing it through a signed 32-bit integer would
        // fail.
        vars->FreqHz[10] = 2880000000.0;   // a x16 extender's top
        vars->LossDb[11] = 99;             // past the sweep: not written
    }
};

const char* const kExpected =
    "\"Frequency(Hz)\",\"Return Loss(dB)\",\"Phase(deg)\"\r\n"
    "1000000,12.34,-45.60\r\n"
    "1358000,0.00,180.00\r\n"
    "1716000,3.00,-180.00\r\n"
    "2074000,100.00,0.00\r\n"
    "2432000,0.50,0.00\r\n"
    "2790000,8.00,90.13\r\n"
    "3148000,12.34,33.34\r\n"
    "3506000,0.00,-1.50\r\n"
    "3864000,60.13,0.00\r\n"
    "4222000,1.10,12.00\r\n"
    "2880000000,2.20,180.00\r\n";

TEST_F(CsvExportTest, FileIsTheSameByteForByteInEveryLocale) {
    struct Case {
        const char* cLocale;   // a comma locale where the system has one
        QLocale qt;
    };
    const Case cases[] = {
        {"C", QLocale::c()},
        {"de_DE.UTF-8", QLocale(QLocale::German, QLocale::Germany)},
        {"fr_FR.UTF-8", QLocale(QLocale::French, QLocale::France)},
    };
    // A locale that is not installed is not applied, and the comparison would then pass without
    // testing the decimal comma. At least one pass must really have run with a comma.
    bool commaCLocale = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cLocale);
        ScopedLocales locales(c.cLocale, c.qt);
        commaCLocale = commaCLocale || (locales.applied() && *std::localeconv()->decimal_point == ',');
        ASSERT_TRUE(saveSweepCsv(pathOf("sweep.CSV"), *vars));
        EXPECT_EQ(readFile("sweep.CSV"), kExpected);
    }
    EXPECT_TRUE(commaCLocale) << "no comma locale installed (scripts/install-deps brings them)";
    EXPECT_TRUE(messages.empty());
}

TEST_F(CsvExportTest, TransmissionHeaderAndOneLinePerPoint) {
    vars->TransmissionMode = true;
    vars->Samples = 500;
    const std::string text = sweepCsvText(*vars);
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), "\"Frequency(Hz)\",\"Transmission Loss(dB)\",\"Phase(deg)\"\r\n");
    std::size_t lines = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
    // 500 intervals make 501 points, and the header is one line more. The last line ends in CR LF
    // as well.
    EXPECT_EQ(lines, 502u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

TEST_F(CsvExportTest, FailedWriteShowsTheMessageAndKeepsTheEarlierFile) {
    writeFile("sweep.CSV", "earlier");
    {
        // The header alone is longer than 16 bytes, so the write breaks off part way. The limit
        // ends with this block, which leaves the missing folder as the only cause of the second
        // failure.
        test::FileSizeLimit limit(16);
        EXPECT_FALSE(saveSweepCsv(pathOf("sweep.CSV"), *vars));
    }
    EXPECT_FALSE(saveSweepCsv(pathOf("no such folder/sweep.CSV"), *vars));
    EXPECT_EQ(readFile("sweep.CSV"), "earlier");
    // The earlier file is the only one left, so a failed save leaves no partial or temporary file
    // behind.
    EXPECT_EQ(fileNames(), std::vector<std::string>{"sweep.CSV"});
    ASSERT_EQ(messages.size(), 2u);
    for (const auto& m : messages) {
        EXPECT_EQ(m.kind, platform::MessageKind::Error);
        EXPECT_EQ(m.text, "Error I/O file. (5)");
    }
}

}  // namespace
}  // namespace analyser

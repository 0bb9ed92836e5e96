// The calibration window against the emulated instrument on a real pseudo-terminal:
// both steps from the dizuVOZ menu, the saved file, its use after a restart, and the
// ways out when a step or the save fails.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

#include "analyser/compress/lzrw1.h"
#include "analyser/core/calibration_record.h"
#include "analyser/core/language.h"
#include "analyser/core/tests/settings_file_test_support.h"
#include "analyser/ui/dialogs/form_calibrage.h"
#include "analyser/ui/tests/emulated_instrument.h"
#include "analyser/core/tests/link_clocks.h"
#include "analyser/ui/tests/window_harness.h"
#include "emulators/dizuvoz/emulator.h"

using analyser::LangSlot;
using analyser::ui::test::EmulatedInstrument;
using analyser::test::JumpingClock;
using analyser::ui::test::WindowHarness;
using namespace std::chrono_literals;

namespace {

dizuvoz::LoadModel load(dizuvoz::Load kind) {
    dizuvoz::LoadModel model;
    model.load = kind;
    return model;
}

// Magnitude word of sample k of a reply.
int replyMag(const std::string& reply, int k) {
    const auto* b = reinterpret_cast<const unsigned char*>(reply.data()) + 4 * k;
    return b[2] + 256 * b[3];
}

std::vector<uint8_t> bytesOf(const QByteArray& a) { return {a.begin(), a.end()}; }

// COM7 is the emulator. Without the start-step compensation, calibration point k is
// reply sample k.
class CalibrationWindowTest : public ::testing::Test {
protected:
    TFormCalibrage& dialog() { return *h.app->windows().find<TFormCalibrage>(); }

    WindowHarness h;
    EmulatedInstrument instrument{h, {}, "Compensate firmware Step Bug=0\r\n"};
    dizuvoz::Emulator* emulator = instrument.emulator.get();
};

TEST_F(CalibrationWindowTest, BothStepsAreSavedAndTheNextRunSweepsWithThem) {
    TFormVna& f = h.start();
    auto& v = *h.vars;
    ASSERT_TRUE(f.MDizuVOZ->isEnabled());

    // Transmission: DUT to DET through an attenuator stands for the short cable.
    emulator->setLoad(load(dizuvoz::Load::Attenuator));
    f.MEtalonnageT1->trigger();
    TFormCalibrage& d = dialog();
    ASSERT_TRUE(d.isVisible());
    EXPECT_FALSE(f.isEnabled());
    EXPECT_TRUE(d.ImageTra->isVisible());
    EXPECT_FALSE(d.ImageRef->isVisible());
    EXPECT_EQ(d.ImageTra->pixmap().size(), QSize(319, 139));
    EXPECT_EQ(d.LabelCalibre->text().toStdString(), v.LangText[LangSlot::CalibrateTransmissionTitle].str());
    EXPECT_EQ(d.LabelFaire->text().toStdString(), v.LangText[LangSlot::CalibrateTransmissionConnect].str());
    EXPECT_EQ(d.LabelFaireB->text().toStdString(), v.LangText[LangSlot::CalibrateClickOk].str());
    EXPECT_TRUE(d.BpVnaOk1->isVisible());
    EXPECT_FALSE(d.BpVnaOk3->isVisible());

    QTest::mouseClick(d.BpVnaOk1, Qt::LeftButton);
    ASSERT_EQ(emulator->commands().size(), 1u);
    const dizuvoz::Command transmission = emulator->commands().back();
    EXPECT_EQ(transmission.text(), "1 1073752 1002 1931680");
    const std::string transmissionReply = emulator->replyFor(transmission);
    EXPECT_TRUE(v.ComOpen) << "the save is the only way on: the port stays open";
    EXPECT_FALSE(d.BpVnaOk1->isVisible());
    EXPECT_TRUE(d.BpVnaOk3->isVisible());
    EXPECT_FALSE(d.BpCancel->isEnabled());
    EXPECT_EQ(d.LabelCalibre->text().toStdString(), v.LangText[LangSlot::CalibrateDoneTitle].str());
    EXPECT_EQ(d.LabelFaire->text(), "");
    EXPECT_EQ(d.LabelFaireB->text().toStdString(), v.LangText[LangSlot::CalibrateDoneClickOk].str());
    QTest::mouseClick(d.BpVnaOk3, Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(f.isEnabled());

    // Reflection on a lossy open cable, whose loss grows with frequency.
    emulator->setLoad(load(dizuvoz::Load::Cable));
    f.MEtalonnageR1->trigger();
    ASSERT_TRUE(d.isVisible());
    EXPECT_TRUE(d.ImageRef->isVisible());
    EXPECT_FALSE(d.ImageTra->isVisible());
    EXPECT_EQ(d.ImageRef->pixmap().size(), QSize(318, 139));
    EXPECT_EQ(d.LabelCalibre->text().toStdString(), v.LangText[LangSlot::CalibrateReflectionTitle].str());
    EXPECT_EQ(d.LabelFaire->text().toStdString(), v.LangText[LangSlot::CalibrateReflectionDisconnect].str());
    QTest::mouseClick(d.BpVnaOk2, Qt::LeftButton);
    ASSERT_EQ(emulator->commands().size(), 2u);
    const dizuvoz::Command reflection = emulator->commands().back();
    EXPECT_EQ(reflection.text(), "0 1073752 1002 1931680");
    const std::string reflectionReply = emulator->replyFor(reflection);
    EXPECT_FALSE(v.ComOpen);
    EXPECT_TRUE(d.BpCancel->isEnabled());
    QTest::mouseClick(d.BpVnaOk3, Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(f.isEnabled());

    // The file: the record, entry k = 344 - the word of point k, both flags set.
    const auto decoded = compressor::decompressBytes(bytesOf(h.readFile("Divo_dizuVOZ.cal")));
    ASSERT_EQ(decoded.size(), 4008u);
    EXPECT_EQ(std::vector<uint8_t>(decoded.begin(), decoded.begin() + 8),
              (std::vector<uint8_t>{0xE8, 0x2A, 0xCB, 0x01, 1, 1, 0, 0}));
    const analyser::CalibrationRecord saved =
        analyser::calibrationRecordFromBytes(std::span<const uint8_t, 4008>(decoded.data(), 4008));
    int differing = 0;
    for (int k = 1; k <= 1000; ++k) {
        ASSERT_EQ(saved.transmission(k), 344 - replyMag(transmissionReply, k)) << k;
        ASSERT_EQ(saved.reflection(k), 344 - replyMag(reflectionReply, k)) << k;
        if (saved.reflection(k) != saved.reflection(1)) ++differing;
    }
    EXPECT_GT(differing, 500) << "the cable's loss must move the entries";

    // A restart on the same folder loads the file; the next sweep on the same cable
    // reads the reference: about 0.016 dB at every point instead of the cable's loss.
    h.app.reset();
    h.messages.clear();
    TFormVna& g = h.start();
    auto& w = *h.vars;
    EXPECT_FALSE(h.saw(" Please Calibrate your dizuVOZ in first"));
    EXPECT_EQ(analyser::calibrationRecordBytes(w.CalibrationRecord), analyser::calibrationRecordBytes(saved));
    g.EditFrDebut->setText("18");
    g.EditFrFin->setText("180");
    g.EditEchantillons->setText("900");
    g.BpUneMesureClick();
    // The sweep and the park; the park leaves without an answer, so wait for it to arrive.
    ASSERT_TRUE(emulator->waitForCommands(4, std::chrono::seconds(5)));
    ASSERT_EQ(emulator->commands().size(), 4u);
    for (int j = 1; j <= 900; ++j) {
        ASSERT_EQ(w.CalSweepRef[j], saved.reflection(99 + j)) << j;
        ASSERT_NEAR(w.LossDb[j], 344 * 60 / 1023.0 - 20.16, 0.2) << j;
    }
    EXPECT_GT(-20 * std::log10(std::abs(load(dizuvoz::Load::Cable).reflection(180e6))), 1.0)
        << "uncalibrated, the cable would read more than 1 dB at the top";
}

// A step that fails ends the window as Cancel does: the port is closed, the main window
// usable again, the tables as they were, no step reported done and no file written. The
// reflection step has marked its flag before its sweep, and the mark stays.
TEST_F(CalibrationWindowTest, AFailedStepLeavesTheTablesAndFreesTheMainWindow) {
    JumpingClock clock;
    TFormVna& f = h.start(&clock);
    auto& v = *h.vars;
    v.CalibrationRecord.TransmissionCal[10] = 77;
    v.CalibrationRecord.ReflectionCal[10] = -77;
    analyser::CalibrationRecord expected = v.CalibrationRecord;
    emulator->setFault(dizuvoz::Fault::Silent);

    for (QAction* item : {f.MEtalonnageT1, f.MEtalonnageR1}) {
        SCOPED_TRACE(item->objectName().toStdString());
        h.messages.clear();
        item->trigger();
        TFormCalibrage& d = dialog();
        ASSERT_TRUE(d.isVisible());
        QTest::mouseClick(item == f.MEtalonnageT1 ? d.BpVnaOk1 : d.BpVnaOk2, Qt::LeftButton);
        EXPECT_TRUE(h.saw("No receipt of the data since the material ! (1)")) << ::testing::PrintToString(h.texts());
        EXPECT_FALSE(d.isVisible());
        EXPECT_FALSE(d.BpVnaOk3->isVisible()) << "no save offered for a failed step";
        EXPECT_NE(d.LabelCalibre->text().toStdString(), v.LangText[LangSlot::CalibrateDoneTitle].str()) << "not reported done";
        EXPECT_TRUE(f.isEnabled());
        EXPECT_FALSE(v.ComOpen);
        EXPECT_FALSE(h.app->port().isOpen());
        if (item == f.MEtalonnageR1) expected.ReflectionDone = 1;
        EXPECT_EQ(analyser::calibrationRecordBytes(v.CalibrationRecord), analyser::calibrationRecordBytes(expected));
    }
    EXPECT_EQ(v.CalibrationRecord.TransmissionDone, 0);
    EXPECT_FALSE(QFile::exists(h.file("Divo_dizuVOZ.cal")));
}

// The save cannot write after the transmission step (when Cancel is otherwise off): the
// earlier file stays, the user is told, and both a second try and Cancel are offered.
TEST_F(CalibrationWindowTest, AFailedSaveKeepsTheEarlierFileAndOffersAWayOut) {
    TFormVna& f = h.start();
    auto& v = *h.vars;
    analyser::CalibrationRecord earlier;
    earlier.Magic = analyser::CalibrationRecord::kMagic;
    earlier.ReflectionDone = 1;
    earlier.ReflectionCal[0] = 12;
    const std::vector<uint8_t> firstFile = analyser::encodeCalibrationFile(earlier);
    h.writeFile("Divo_dizuVOZ.cal", QByteArray(reinterpret_cast<const char*>(firstFile.data()),
                                               static_cast<qsizetype>(firstFile.size())));
    emulator->setLoad(load(dizuvoz::Load::Attenuator));

    for (const bool retry : {true, false}) {
        SCOPED_TRACE(retry ? "save again" : "cancel");
        const std::vector<uint8_t> earlierFile = bytesOf(h.readFile("Divo_dizuVOZ.cal"));
        f.MEtalonnageT1->trigger();
        TFormCalibrage& d = dialog();
        QTest::mouseClick(d.BpVnaOk1, Qt::LeftButton);
        ASSERT_TRUE(d.BpVnaOk3->isVisible());
        ASSERT_FALSE(d.BpCancel->isEnabled());
        // No room on the disk, then the file made read-only: each refused the same way.
        for (const bool readOnly : {false, true}) {
            SCOPED_TRACE(readOnly ? "read-only file" : "no room");
            h.messages.clear();
            if (readOnly) {
                const QString file = h.file("Divo_dizuVOZ.cal");
                const QFileDevice::Permissions mode = QFile::permissions(file);
                QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
                QTest::mouseClick(d.BpVnaOk3, Qt::LeftButton);
                QFile::setPermissions(file, mode);
            } else {
                analyser::test::FileSizeLimit noRoom(64);
                QTest::mouseClick(d.BpVnaOk3, Qt::LeftButton);
            }
            ASSERT_EQ(h.messages.size(), 1u);
            EXPECT_NE(h.texts()[0].find("Cannot create file"), std::string::npos) << h.texts()[0];
            // The system's reason, in the desktop's language.
            EXPECT_NE(h.texts()[0].find(std::strerror(readOnly ? EACCES : EFBIG)), std::string::npos) << h.texts()[0];
            EXPECT_NE(h.texts()[0].find("The previous file is unchanged."), std::string::npos) << h.texts()[0];
            EXPECT_EQ(bytesOf(h.readFile("Divo_dizuVOZ.cal")), earlierFile);
            EXPECT_TRUE(d.isVisible());
            EXPECT_FALSE(f.isEnabled());
            EXPECT_TRUE(d.BpVnaOk3->isVisible());
            EXPECT_TRUE(d.BpCancel->isEnabled());
        }

        QTest::mouseClick(retry ? d.BpVnaOk3 : d.BpCancel, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
        EXPECT_TRUE(f.isEnabled());
        EXPECT_EQ(v.ComOpen, retry) << "Cancel closes the port; after a save the next sweep does";
        if (retry) {
            const auto decoded = compressor::decompressBytes(bytesOf(h.readFile("Divo_dizuVOZ.cal")));
            const auto expected = analyser::calibrationRecordBytes(v.CalibrationRecord);
            EXPECT_EQ(decoded, std::vector<uint8_t>(expected.begin(), expected.end()));
        } else {
            EXPECT_EQ(bytesOf(h.readFile("Divo_dizuVOZ.cal")), earlierFile) << "Cancel writes nothing";
        }
    }
}

// Escape and the window manager's close leave only while Cancel is offered.
TEST_F(CalibrationWindowTest, OnlyItsButtonsEndTheWindow) {
    TFormVna& f = h.start();
    emulator->setLoad(load(dizuvoz::Load::Attenuator));
    f.MEtalonnageT1->trigger();
    TFormCalibrage& d = dialog();
    QTest::mouseClick(d.BpVnaOk1, Qt::LeftButton);
    QTest::keyClick(&d, Qt::Key_Escape);
    d.close();
    EXPECT_TRUE(d.isVisible()) << "after the transmission step only the save goes on";
    QTest::mouseClick(d.BpVnaOk3, Qt::LeftButton);

    f.MEtalonnageR1->trigger();
    ASSERT_TRUE(d.isVisible());
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(f.isEnabled());
}

// Every caption shows whole, in the built-in French and in the shipped English.
TEST_F(CalibrationWindowTest, CaptionsShowWholeInFrenchAndEnglish) {
    for (const bool english : {false, true}) {
        SCOPED_TRACE(english ? "English" : "French");
        // The analyser folder's lng stands for the Lng folder installed beside the program.
        if (english) h.programDir = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
        TFormVna& f = h.start();
        for (QAction* item : {f.MEtalonnageT1, f.MEtalonnageR1}) {
            item->trigger();
            TFormCalibrage& d = dialog();
            ASSERT_TRUE(d.isVisible());
            if (english) {
                EXPECT_EQ(d.LabelCalibre->text().left(4), item == f.MEtalonnageT1 ? "Tran" : "Refl");
            }
            for (int phase = 0; phase < 2; ++phase) {
                for (QLabel* label : {d.LabelCalibre, d.LabelFaire, d.LabelFaireB})
                    EXPECT_LE(label->sizeHint().width(), label->width()) << label->text().toStdString();
                for (QPushButton* b : {d.BpVnaOk1, d.BpVnaOk2, d.BpVnaOk3, d.BpCancel}) {
                    if (b->isVisible()) {
                        EXPECT_LE(b->sizeHint().width(), b->width()) << b->text().toStdString();
                    }
                }
                if (phase == 0) QTest::mouseClick(item == f.MEtalonnageT1 ? d.BpVnaOk1 : d.BpVnaOk2, Qt::LeftButton);
            }
            QTest::mouseClick(d.BpVnaOk3, Qt::LeftButton);
            ASSERT_FALSE(d.isVisible());
        }
        h.app.reset();
    }
}

}  // namespace

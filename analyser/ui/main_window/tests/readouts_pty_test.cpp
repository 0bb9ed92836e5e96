// The read-out boxes show their whole numbers at the smallest window size, after a real
// sweep of the emulated instrument and with the widest numbers each box can be given.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "analyser/core/tests/localised_number.h"
#include "analyser/ui/tests/emulated_instrument.h"
#include "analyser/ui/tests/window_harness.h"
#include "testing/captions.h"

using analyser::ui::test::EmulatedInstrument;
using analyser::ui::test::WindowHarness;

namespace {

// Expected texts are written with "." and ","; the read-outs use the user's separators.
QString localised(const std::string& text) { return QString::fromStdString(analyser::test::localised(text)); }

class ReadoutsPty : public ::testing::TestWithParam<const char*> {
protected:
    TFormVna& start() {
        h.programDir = WindowHarness::shippedProgramDir();
        h.writeFile("Divo_dizuVOZ.ini",
                    h.readFile("Divo_dizuVOZ.ini")
                        .replace("[Configure]\r\n", QByteArray("[Configure]\r\nLanguage=") + GetParam() + "\r\n"));
        TFormVna& f = h.start();
        f.show();
        EXPECT_EQ(f.size(), QSize(800, 570));
        EXPECT_EQ(h.vars->LanguageFile, GetParam());
        return f;
    }
    void expectWhole(TFormVna& f, const std::string& when) {
        for (const std::string& fault : testsupport::captionsNotWhole(f)) ADD_FAILURE() << when << ": " << fault;
    }

    WindowHarness h;
    EmulatedInstrument instrument{h, dizuvoz::LoadModel{dizuvoz::Load::Open}};
};

// The 2 m band on an open load: markers above 100 MHz, an SWR in the thousands and an
// impedance in the tens of thousands of ohms.
TEST_P(ReadoutsPty, AnOpenLoadSweepOfThe2mBandShowsWholeInEveryMode) {
    TFormVna& f = start();
    f.N2m->trigger();
    ASSERT_TRUE(h.vars->MarkersPlaced);
    f.TraceMini->setChecked(true);
    f.DrawGraph();
    ASSERT_GE(f.EditFrM2->text().size(), 10);
    ASSERT_GE(f.EditSwrM1->text().size(), 8) << f.EditSwrM1->text().toStdString();
    ASSERT_GE(f.EditZM1->text().size(), 9) << f.EditZM1->text().toStdString();
    expectWhole(f, "antenna");
    for (QAction* mode : {f.MPerte, f.MLongueur, f.MTransmission, f.MAntenne}) {
        mode->trigger();
        f.TraceM1->setChecked(true);
        f.TraceM2->setChecked(true);
        f.TraceMini->setChecked(true);
        f.DrawGraph();
        expectWhole(f, mode->objectName().toStdString());
    }
}

// Each box with the widest text its value can reach: 2880 MHz with the x16 extender, the
// SWR, impedance and reactance at the limits of the instrument's words, and the L or C, Q
// and cable length of two markers on one point, 18 digits long; the sweep range and
// sample count edits too.
TEST_P(ReadoutsPty, TheWidestNumberOfEveryBoxShowsWholeInEveryMode) {
    TFormVna& f = start();
    const std::string huge = "999,999,999,999,999,999.99";
    const std::vector<std::pair<QLineEdit*, std::string>> widest = {
        {f.EditFrM1, "2,880.000000"}, {f.EditFrM2, "2,879.999999"}, {f.EditFrSwr, "2,879.999999"},
        {f.EditSwrM1, "1,299.07"}, {f.EditSwrM2, "1,299.07"}, {f.EditSwrSwr, "1,299.07"},
        {f.EditZM1, "64,953.71"}, {f.EditZM2, "64,953.71"}, {f.EditZSwr, "64,953.71"},
        {f.EditRlM1, "102.95"}, {f.EditRlM2, "102.95"}, {f.EditRlSwr, "102.95"},
        {f.EditPhaseM1, "-180.00"}, {f.EditPhaseM2, "-180.00"}, {f.EditPhaseSwr, "-180.00"},
        {f.EditRsM1, "64,953.71"}, {f.EditRsM2, "64,953.71"}, {f.EditRsSwr, "64,953.71"},
        {f.EditXsM1, "-26,022.77"}, {f.EditXsM2, "-26,022.77"}, {f.EditXsSwr, "-26,022.77"},
        {f.EditXlM1, huge}, {f.EditXlM2, "2.01748889056567123E+36"},
        {f.EditBw, "2,878,400,000"}, {f.EditQ, "28,800,000,000,000.00"},
        {f.EditVelo, "0.666"},
        {f.EditPerteMini, "51.47"}, {f.EditPerteMoyenne, "51.47"}, {f.EditPerteMaxi, "51.47"},
        {f.EditCalageRl, "-59.5"},
        // The range a zoom writes from two markers 1 Hz apart under the x16 extender (or
        // a sweep file loads), and the most samples a sweep takes.
        {f.EditFrDebut, "2879.999999"}, {f.EditFrFin, "2880.000001"}, {f.EditEchantillons, "1000"},
        {f.EditLong, huge},   // last: a change of the factor or the offset rewrites the length
    };
    for (QAction* mode : {f.MAntenne, f.MPerte, f.MLongueur, f.MTransmission}) {
        mode->trigger();
        for (const auto& [box, text] : widest) {
            box->clear();
            box->setText(localised(text));
        }
        QApplication::processEvents();
        // Boxes the program writes show the text from its first character.
        for (const auto& [box, text] : widest)
            if (box->isReadOnly()) {
                EXPECT_EQ(box->cursorPosition(), 0) << box->objectName().toStdString();
            }
        EXPECT_EQ(f.EditLong->text(), localised(huge));
        expectWhole(f, mode->objectName().toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ReadoutsPty, ::testing::Values("Francais.lng", "English.lng"),
                         [](const auto& info) { return std::string(info.param).substr(0, 7); });

}  // namespace

// The graph's switches and read-outs on the main window: the switches read from and shown on
// their controls, the read-outs written to the boxes and labels.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QVariant>
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "analyser/core/graph_switches.h"
#include "analyser/core/tests/localised_number.h"
#include "analyser/ui/tests/window_harness.h"

using analyser::ui::test::WindowHarness;

namespace {

// Expected texts are written with "." and ","; the read-outs use the user's separators.
QString localised(const std::string& text) { return QString::fromStdString(analyser::test::localised(text)); }

TEST(FormVnaReadouts, EachRedrawWritesTheBoxesOfTheMarkersAndTheMinimum) {
    WindowHarness h;
    TFormVna& f = h.start();
    auto& v = *h.vars;

    // Cable loss before any sweep: markers forced on at their defaults, losses cleared to 100.
    f.MPerteClick();
    f.DrawGraph();
    EXPECT_EQ(f.EditFrM1->text(), localised("60.786000"));
    EXPECT_EQ(f.EditFrM2->text(), localised("119.140000"));
    EXPECT_EQ(f.EditRlM1->text(), localised("100.00"));
    EXPECT_EQ(f.EditBw->text(), localised("58,354,000"));
    EXPECT_EQ(f.EditQ->text(), localised("1.54"));
    EXPECT_EQ(f.EditPerteMini->text(), localised("50.00"));
    EXPECT_EQ(f.EditPerteMoyenne->text(), localised("50.00"));

    // Antenna: the markers are off, their boxes emptied; the minimum shows its point.
    f.MAntenneClick();
    for (int i = 0; i <= v.Samples; ++i) v.SwrRatio[i] = 2;
    v.SwrRatio[250] = 1.15;
    f.TraceMini->setChecked(true);
    f.DrawGraph();
    EXPECT_EQ(f.EditFrM1->text(), "");
    EXPECT_EQ(f.EditBw->text(), "");
    EXPECT_EQ(f.LabelXlM->text(), "---");
    EXPECT_EQ(v.SwrMinIndex, 250);
    EXPECT_EQ(f.EditFrSwr->text(), localised("90.500000"));
    EXPECT_EQ(f.EditSwrSwr->text(), localised("1.15"));

    // Both markers: the reactance headings, which must show whole in the window.
    f.TraceM1->setChecked(true);
    f.TraceM2->setChecked(true);
    for (bool inductive : {true, false}) {
        v.CPicoF[v.M1Index] = inductive ? 100 : 10;
        v.CPicoF[v.M2Index] = inductive ? 10 : 100;
        v.LMicroH[v.M1Index] = 1.5;
        f.DrawGraph();
        EXPECT_EQ(f.LabelXsM->text(), inductive ? "| Xs | +j" : "| Xs | -j");
        EXPECT_EQ(f.LabelXlM->text(), inductive ? "Xl to µH" : "Xc to pF");
        EXPECT_EQ(f.EditXlM1->text(), localised(inductive ? "1.50" : "10.00"));
        for (QLabel* label : {f.LabelXsM, f.LabelXlM})
            EXPECT_LE(label->sizeHint().width(), label->width()) << label->text().toStdString();
    }
}

// The rows of boxes wear the colours of their big read-outs on the graph: marker 1 aqua,
// marker 2 silver, the SWR minimum lime.
TEST(FormVnaReadouts, EachRowOfBoxesHasTheBackgroundOfItsBigReadout) {
    WindowHarness h;
    TFormVna& f = h.start();
    f.show();
    const QColor aqua(0, 255, 255), silver(192, 192, 192), lime(0, 255, 0);
    const std::pair<QLineEdit*, QColor> boxes[] = {
        {f.EditFrM1, aqua},     {f.EditSwrM1, aqua},     {f.EditZM1, aqua},    {f.EditRlM1, aqua},
        {f.EditPhaseM1, aqua},  {f.EditRsM1, aqua},      {f.EditXsM1, aqua},   {f.EditXlM1, aqua},
        {f.EditFrM2, silver},   {f.EditSwrM2, silver},   {f.EditZM2, silver},  {f.EditRlM2, silver},
        {f.EditPhaseM2, silver}, {f.EditRsM2, silver},   {f.EditXsM2, silver}, {f.EditXlM2, silver},
        {f.EditFrSwr, lime},    {f.EditSwrSwr, lime},    {f.EditZSwr, lime},   {f.EditRlSwr, lime},
        {f.EditPhaseSwr, lime}, {f.EditRsSwr, lime},     {f.EditXsSwr, lime},
    };
    for (const auto& [box, colour] : boxes) {
        box->clear();
        const QImage picture = box->grab().toImage();
        EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() / 2), colour)
            << box->objectName().toStdString();
    }
}

// The SWR minimum's row, its caption and its box in every column, shows and hides as one
// with PanelMini: only the Antenna mode shows it, and no lime box stays behind elsewhere.
TEST(FormVnaReadouts, TheMinimumRowShowsWholeOrNotAtAllInEveryMode) {
    WindowHarness h;
    TFormVna& f = h.start();
    f.show();
    struct Case {
        const char* mode;
        QAction* item;
        bool shown;
    };
    const Case cases[] = {
        {"Cable loss", f.MPerte, false},  {"Antenna", f.MAntenne, true},
        {"Cable length", f.MLongueur, false}, {"Antenna", f.MAntenne, true},
        {"Transmission", f.MTransmission, false}, {"Antenna", f.MAntenne, true},
    };
    const QWidget* row[] = {f.PanelMini->findChild<QLabel*>("LabelMini"), f.EditFrSwr, f.EditSwrSwr, f.EditZSwr,
                            f.EditRlSwr, f.EditPhaseSwr, f.EditRsSwr, f.EditXsSwr};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        c.item->trigger();
        EXPECT_EQ(f.PanelMini->isVisible(), c.shown);
        for (const QWidget* part : row) EXPECT_EQ(part->isVisible(), c.shown) << part->objectName().toStdString();
    }
}

// The mode's name stays under the graph, in the window, at every size.
TEST(FormVnaReadouts, TheModeNameStaysVisibleUnderTheGraphAtEverySize) {
    WindowHarness h;
    TFormVna& f = h.start();
    f.show();
    for (const QSize size : {QSize(800, 570), QSize(1200, 800), QSize(1920, 1080), QSize(800, 570)}) {
        f.resize(size);
        QApplication::processEvents();
        const QRect label = f.LabelMode->geometry();
        EXPECT_FALSE(label.intersects(f.Image->geometry())) << size.width() << "x" << size.height();
        EXPECT_TRUE(f.centralWidget()->rect().contains(label)) << size.width() << "x" << size.height();
        EXPECT_GT(label.top(), f.Image->geometry().bottom()) << size.width() << "x" << size.height();
    }
}

// Each switch of the table has one control of its own, and the window reads and shows it
// there without touching another switch.
TEST(FormVnaGraphSwitches, EachIsReadFromAndShownOnItsOwnControl) {
    WindowHarness h;
    TFormVna& f = h.start();
    const auto& table = analyser::kGraphSwitches;
    for (const analyser::GraphSwitch& s : table) {
        SCOPED_TRACE(s.control);
        ASSERT_EQ(f.findChildren<QObject*>(s.control).size(), 1);
        for (const analyser::GraphSwitch& other : table) {
            if (&other == &s) continue;
            EXPECT_NE(other.shown, s.shown) << "the same input as " << other.control;
        }
        for (bool on : {true, false, true}) {
            analyser::GraphControls c = f.graphControls();
            c.*s.shown = on;
            f.showGraphControls(c);
            EXPECT_EQ(f.findChild<QObject*>(s.control)->property("checked").toBool(), on);
            if (s.offControl) {
                EXPECT_EQ(f.findChild<QObject*>(s.offControl)->property("checked").toBool(), !on);
            }
            const analyser::GraphControls read = f.graphControls();
            for (const analyser::GraphSwitch& any : table) EXPECT_EQ(read.*any.shown, c.*any.shown) << any.control;
        }
    }
}

}  // namespace

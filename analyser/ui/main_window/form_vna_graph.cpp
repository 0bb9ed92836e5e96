// The graph on the main window: the switches it follows, the picture, and the read-outs
// written back to their boxes and to the L/C calculator.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>

#include "analyser/render/draw_graph.h"
#include "analyser/ui/analyser_windows.h"
#include "analyser/ui/dialogs/form_calcule.h"
#include "analyser/ui/main_window/form_vna.h"

analyser::GraphControls TFormVna::graphControls() const {
    analyser::GraphControls c;
    c.TraceSWR = TraceSWR->isChecked();
    c.TraceZ = TraceZ->isChecked();
    c.TraceRL = TraceRL->isChecked();
    c.TracePhase = TracePhase->isChecked();
    c.TraceRs = TraceRs->isChecked();
    c.TraceXS = TraceXS->isChecked();
    c.RbEpais = RbEpais->isChecked();
    c.Echelle30 = Echelle30->isChecked();
    c.MTracer50ohms = MTracer50ohms->isChecked();
    c.MTracerFrequences = MTracerFrequences->isChecked();
    c.TraceM1 = TraceM1->isChecked();
    c.TraceM2 = TraceM2->isChecked();
    c.TraceMini = TraceMini->isChecked();
    c.GrosSWR = GrosSWR->isChecked();
    c.GrosM1 = GrosM1->isChecked();
    c.GrosM2 = GrosM2->isChecked();
    c.MainWindowActive = isActiveWindow();
    return c;
}

void TFormVna::DrawGraph() {
    const analyser::GraphControls c = graphControls();
    analyser::GraphReadouts readouts;
    const QImage bitmap = analyser::DrawGraph(V, c, &readouts);
    Image->resize(V.GraphWidth > 0 ? V.GraphWidth : 0, V.GraphHeight > 0 ? V.GraphHeight : 0);
    if (!V.SaveImageFlag && !V.PrintFlag) Image->setPixmap(QPixmap::fromImage(bitmap));
    // After the picture: a marker box's change handler may draw the graph again.
    if (readouts.CalculatorLabel)
        if (TFormCalcule* calculator = m_windows.find<TFormCalcule>())
            calculator->setFrequencyLabel(QString::fromStdString(*readouts.CalculatorLabel));
    for (const analyser::BoxText& box : readouts.Boxes) {
        QWidget* control = findChild<QWidget*>(QString::fromStdString(box.control));
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            edit->setText(QString::fromStdString(box.text));
            edit->setCursorPosition(0);   // the same text again puts the cursor at its end
        } else if (auto* label = qobject_cast<QLabel*>(control))
            label->setText(QString::fromStdString(box.text));
    }
}

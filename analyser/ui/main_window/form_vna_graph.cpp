// The graph on the main window: the switches it follows, the picture, and the read-outs
// written back to their boxes and to the L/C calculator.
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QVariant>
#include <stdexcept>
#include <string>

#include "analyser/render/draw_graph.h"
#include "analyser/ui/analyser_windows.h"
#include "analyser/ui/dialogs/form_calcule.h"
#include "analyser/ui/main_window/form_vna.h"

// A switch's check box, radio button or menu item; each has a "checked" property. A name
// the window does not have is a slip in the switch table, which any window test shows.
QObject* TFormVna::switchControl(const char* name) const {
    QObject* control = findChild<QObject*>(QString::fromLatin1(name));
    if (!control) throw std::logic_error(std::string("the main window has no switch named ") + name);
    return control;
}

analyser::GraphControls TFormVna::graphControls() const {
    analyser::GraphControls c;
    for (const analyser::GraphSwitch& s : analyser::kGraphSwitches)
        c.*s.shown = switchControl(s.control)->property("checked").toBool();
    c.MainWindowActive = isActiveWindow();
    return c;
}

// Checking a control here runs none of its handlers.
void TFormVna::showGraphControls(const analyser::GraphControls& c) {
    for (const analyser::GraphSwitch& s : analyser::kGraphSwitches) {
        switchControl(s.control)->setProperty("checked", c.*s.shown);
        if (s.offControl) switchControl(s.offControl)->setProperty("checked", !(c.*s.shown));
    }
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

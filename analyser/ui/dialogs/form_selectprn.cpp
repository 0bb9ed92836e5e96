#include "analyser/ui/dialogs/form_selectprn.h"

#include <QComboBox>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>

#include <algorithm>

#include "analyser/core/variables.h"
#include "analyser/ui/lang_text.h"

using analyser::LangSlot;
using analyser::ui::langText;

TFormSelectPRN::TFormSelectPRN(const analyser::ui::AnalyserContext& context)
    : ModelessDialog(context.Main), V(context.V) {
    setObjectName("FormSelectPRN");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(255, 163);

    LabelTitre = new QLabel(this);
    LabelTitre->setObjectName("LabelTitre");
    LabelTitre->setTextFormat(Qt::PlainText);
    QFont bold = LabelTitre->font();
    bold.setBold(true);
    bold.setPixelSize(19);
    LabelTitre->setFont(bold);
    QPalette purple = LabelTitre->palette();
    purple.setColor(QPalette::WindowText, QColor(128, 0, 128));
    LabelTitre->setPalette(purple);
    LabelTitre->move(24, 16);

    // A list to choose from only: a typed name would leave nothing selected.
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setGeometry(56, 64, 145, ComboBox1->sizeHint().height());

    BpOK = new QPushButton(this);
    BpOK->setObjectName("BpOK");
    BpOK->setGeometry(16, 120, 97, 25);
    BpOK->setDefault(true);
    BpCancel = new QPushButton(this);
    BpCancel->setObjectName("BpCancel");
    BpCancel->setGeometry(144, 120, 91, 25);

    connect(BpOK, &QPushButton::clicked, this, &TFormSelectPRN::BpOKClick);
    connect(BpCancel, &QPushButton::clicked, this, &TFormSelectPRN::BpCancelClick);
}

void TFormSelectPRN::showEvent(QShowEvent* event) {
    FormShow();
    ModelessDialog::showEvent(event);
}

void TFormSelectPRN::FormShow() {
    setWindowTitle("Divo dizuVOZ");
    BpOK->setText(langText(V, LangSlot::Ok));
    BpCancel->setText(langText(V, LangSlot::Cancel));
    LabelTitre->setText(langText(V, LangSlot::PrinterTitle));
    LabelTitre->adjustSize();
    // At its design place while the same margin stays on its right, else centred: a font
    // wider than the design's would push the title against the window's edge.
    constexpr int designLeft = 24;
    const int titleWidth = LabelTitre->width();
    LabelTitre->move(titleWidth + 2 * designLeft <= width() ? designLeft : std::max(0, (width() - titleWidth) / 2),
                     LabelTitre->y());

    ComboBox1->clear();
    ComboBox1->addItems(QPrinterInfo::availablePrinterNames());
    const bool any = ComboBox1->count() > 0;
    if (any) {
        const QString current = m_currentPrinter.isEmpty() ? QPrinterInfo::defaultPrinterName() : m_currentPrinter;
        ComboBox1->setCurrentIndex(std::max(0, ComboBox1->findText(current)));
    }
    BpOK->setEnabled(any);
    m_main.setPrintAvailable(any);
}

void TFormSelectPRN::BpOKClick() {
    const int index = ComboBox1->currentIndex();
    if (index < 0) return;
    V.PrinterIndex = static_cast<uint8_t>(index);
    m_currentPrinter = ComboBox1->currentText();
    hide();   // enables the main window
    // By name: the system's list may change before the job goes out, and an index would
    // then name another printer.
    m_main.printGraph(m_currentPrinter);
}

void TFormSelectPRN::BpCancelClick() { hide(); }

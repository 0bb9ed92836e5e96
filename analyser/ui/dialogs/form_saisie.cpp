/*
 * Runs a small modeless window that reads one value, with V.InputMode telling which kind of value
 * it is. Open stores the mode and the window to disable, then shows the dialog, and the show event
 * picks the captions from that mode. OK checks the text by mode and either returns early, which
 * leaves the dialog open, or goes on to finish; Cancel and Esc empty the field and take the same
 * way out. The owner learns the outcome from the closedWith signal alone, where an empty text
 * means that no value was entered or accepted.
 */
#include "analyser/ui/dialogs/form_saisie.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "analyser/core/markers.h"
#include "analyser/core/number_text.h"
#include "analyser/ui/lang_text.h"
#include "platform/dialogs/message_hook.h"
#include "analyser/core/variables.h"
#include "analyser/ui/widgets/key_filters.h"

using analyser::LangSlot;
using analyser::ui::KeyFilter;
using analyser::ui::KeyFilterHook;
using analyser::ui::langText;

TFormSaisie::TFormSaisie(const analyser::ui::AnalyserContext& context)
    : ModelessDialog(context.Main), V(context.V) {
    setObjectName("FormSaisie");
    // No border icons: the dialog ends through its buttons, Enter or Esc.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    LabelTitre = new QLabel(this);
    LabelTitre->setObjectName("LabelTitre");
    LabelTitre->setTextFormat(Qt::PlainText);
    QFont bold = LabelTitre->font();
    bold.setBold(true);
    LabelTitre->setFont(bold);
    LabelPour = new QLabel(this);
    LabelPour->setObjectName("LabelPour");
    // Plain text, so a purpose with markup characters in it is shown as passed to Open.
    LabelPour->setTextFormat(Qt::PlainText);
    EditSaisieFr = new QLineEdit(this);
    EditSaisieFr->setObjectName("EditSaisieFr");
    // Ten characters bind typing only: unzoom puts marker texts of up to 18 digits here.
    new KeyFilterHook(EditSaisieFr, KeyFilter::CtrlChiffrePoint, &V.DecimalChar, 10);
    BpOK = new QPushButton(this);
    BpOK->setObjectName("BpOK");
    BpOK->setDefault(true);
    BpCancel = new QPushButton(this);
    BpCancel->setObjectName("BpCancel");

    // The window grows with the longest caption of the language in use.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BpOK);
    buttons->addWidget(BpCancel);
    auto* column = new QVBoxLayout(this);
    column->addWidget(LabelTitre);
    column->addWidget(LabelPour);
    column->addWidget(EditSaisieFr);
    column->addLayout(buttons);
    column->setSizeConstraint(QLayout::SetFixedSize);
    EditSaisieFr->setMinimumWidth(200);

    connect(BpOK, &QPushButton::clicked, this, &TFormSaisie::BpOKClick);
    connect(BpCancel, &QPushButton::clicked, this, &TFormSaisie::BpCancelClick);
}

void TFormSaisie::Open(uint8_t inputMode, const QString& purpose, QWidget* caller) {
    // Must precede show(), whose show event runs FormShow and reads the mode.
    V.InputMode = inputMode;
    m_caller = caller;
    m_callerGiven = caller != nullptr;
    LabelPour->setText(purpose);
    // The same dialog serves one entry after another, and finish leaves an accepted text in the
    // field.
    EditSaisieFr->clear();
    show();
    raise();
    activateWindow();
    EditSaisieFr->setFocus();
}

void TFormSaisie::setCallerEnabled(bool enabled) {
    // A given caller that was destroyed meanwhile matches neither branch, and nothing is enabled
    // or disabled.
    if (!m_callerGiven) ModelessDialog::setCallerEnabled(enabled);
    else if (m_caller) m_callerFocus.setWindowEnabled(*m_caller, enabled);
}

void TFormSaisie::showEvent(QShowEvent* event) {
    FormShow();
    ModelessDialog::showEvent(event);
}

void TFormSaisie::FormShow() {
    setWindowTitle("Divo dizuVOZ");
    BpOK->setText(langText(V, LangSlot::Ok));
    BpCancel->setText(langText(V, LangSlot::Cancel));
    // Modes 1 to 3 are frequencies, so mode 3 gets the frequency title and mode 4 the length
    // title.
    LabelTitre->setText(langText(V, V.InputMode < 4 ? LangSlot::EntryFrequencyTitle : LangSlot::EntryLengthTitle));
    // Centring takes the size of the texts just set.
    adjustSize();
}

// Each early return leaves the text and InputMode as they are, so the user can correct the entry.
// An empty field skips the checks and closes just as Cancel does.
void TFormSaisie::BpOKClick() {
    const int mode = V.InputMode;
    const QString text = EditSaisieFr->text();
    if (!text.isEmpty()) {
        switch (mode) {
        case 1:
        case 2:
            if (!m_main.enterMarkerFrequency(mode, text)) return;
            break;
        case 3: {
            int64_t hz = 0;
            if (!analyser::parseMegahertzText(text.toStdString(), V, false, hz)) {
                analyser::reportNotANumber(text.toStdString());
                return;
            }
            // Unlike a text that is no number, a number refused here closes the dialog: the field
            // is emptied, and closedWith reports mode 3 with an empty text.
            if (!analyser::bandCellAccepts(V, hz)) EditSaisieFr->clear();
            break;
        }
        case 4:
            // Without an action set, the length is accepted as typed; calling an empty
            // std::function would throw.
            if (m_cableLengthAction && !m_cableLengthAction(text)) return;
            break;
        default:
            break;
        }
    }
    finish(mode);
}

void TFormSaisie::BpCancelClick() {
    EditSaisieFr->clear();
    finish(V.InputMode);
}

void TFormSaisie::reject() { BpCancelClick(); }

// Hiding enables the caller again; InputMode is reset, so no later change of a marker
// box takes itself for the answer to this entry.
void TFormSaisie::finish(int mode) {
    V.InputMode = 0;
    hide();
    // Comes last, so a slot that calls Open again from here keeps the mode it sets.
    emit closedWith(mode, EditSaisieFr->text());
}

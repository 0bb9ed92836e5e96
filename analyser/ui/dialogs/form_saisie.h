#pragma once
// TFormSaisie: the one-value entry dialog that four callers share, told apart by
// Variables::InputMode: 1 and 2 a marker frequency (MHz), 3 a band table cell (MHz),
// 4 a known cable length (metres).
//
// A caller opens it with Open(). The dialog disables the caller while shown (the band
// dialog for mode 3, the main window otherwise) and enables it again when it closes.
// After every close, by OK or Cancel, InputMode is back to 0 and closedWith() tells
// the caller what the field held: the accepted text, or empty when the value was
// refused or the entry cancelled.
#include <QPointer>
#include <functional>

#include "analyser/ui/analyser_context.h"
#include "analyser/ui/dialogs/modeless_dialog.h"
#include "analyser/ui/widgets/focus_keeper.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TFormSaisie : public analyser::ui::ModelessDialog {
    Q_OBJECT
public:
    explicit TFormSaisie(const analyser::ui::AnalyserContext& context);

    // What OK does with a known cable length (mode 4) once the field holds a text: false
    // keeps the dialog open with its caller disabled (the text was refused and reported).
    using EntryAction = std::function<bool(const QString& text)>;
    void setCableLengthAction(EntryAction action) { m_cableLengthAction = std::move(action); }

    // Sets InputMode, LabelPour and an empty field, and shows the dialog. `caller` is the
    // window disabled meanwhile; null means the main window.
    void Open(uint8_t inputMode, const QString& purpose, QWidget* caller = nullptr);

    // Handlers (names of the window description).
    void FormShow();
    void BpOKClick();
    void BpCancelClick();

    QLabel* LabelTitre = nullptr;
    QLabel* LabelPour = nullptr;
    QLineEdit* EditSaisieFr = nullptr;
    QPushButton* BpOK = nullptr;
    QPushButton* BpCancel = nullptr;

signals:
    void closedWith(int inputMode, const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    void setCallerEnabled(bool enabled) override;
    // Escape and the window system's close act as Cancel.
    void reject() override;

private:
    void finish(int mode);

    analyser::Variables& V;
    QPointer<QWidget> m_caller;
    bool m_callerGiven = false;   // m_caller may vanish; the main window is then not meant
    analyser::ui::FocusKeeper m_callerFocus;   // the given caller's, back when it is enabled
    EntryAction m_cableLengthAction;
};

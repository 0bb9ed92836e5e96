#pragma once
// TFormCouleurs: the colour window. One swatch per graph item (six curves, six other
// items) and target (screen, saved image, printer); a mouse button released over a
// swatch lets the user pick its colour; OK puts every swatch into Colors, refreshes the
// main window's swatches and graph and writes Divo_Colors.ini. Swatches are a working
// copy: Cancel drops them and the next showing refills them from Colors.
#include <QColor>
#include <array>

#include "analyser/core/variables.h"
#include "analyser/ui/analyser_context.h"
#include "analyser/ui/dialogs/modeless_dialog.h"

class QColorDialog;
class QFrame;
class QLabel;
class QPushButton;

class TFormCouleurs : public analyser::ui::ModelessDialog {
    Q_OBJECT
public:
    explicit TFormCouleurs(const analyser::ui::AnalyserContext& context);

    void FormShow();
    // The 36 swatches' mouse-up handler: the colour dialog, then the swatch's new fill.
    void ShapeMouseUp(int item, int target);
    void BpOkClick();
    void BpCancelClick();

    // The swatch of an item (row of Colors) and target (column), and its fill.
    QFrame* shape(int item, int target) const { return m_shapes[item][target]; }
    QColor fill(int item, int target) const;

    QLabel *LabelTitre = nullptr, *LabelFaire = nullptr, *LabelCourbes = nullptr, *LabelLeReste = nullptr;
    QLabel *LabelEcranG = nullptr, *LabelBmpG = nullptr, *LabelPrnG = nullptr;
    QLabel *LabelEcranD = nullptr, *LabelBmpD = nullptr, *LabelPrnD = nullptr;
    QLabel *LabelFond = nullptr, *LabelCadre = nullptr, *LabelOhms = nullptr, *LabelM1 = nullptr,
           *LabelM2 = nullptr, *LabelSwrMini = nullptr;
    QPushButton* BpOk = nullptr;
    QPushButton* BpCancel = nullptr;
    QColorDialog* ColorDialog = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setFill(int item, int target, const QColor& colour);

    analyser::Variables& V;
    std::array<std::array<QFrame*, analyser::ColorTargetCount>, analyser::ColorItemCount> m_shapes{};
    QColor m_lastConfirmed = Qt::black;   // the colour dialog opens on it
};

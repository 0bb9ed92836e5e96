#pragma once
// TFormBandes: the predefined band table. A double click on a cell asks for its new
// value through the value entry dialog; OK keeps the table and writes Divo_Bands.ini,
// Cancel drops the changes.
#include "analyser/ui/analyser_context.h"
#include "analyser/ui/dialogs/modeless_dialog.h"

class QLabel;
class QPushButton;
class QTableWidget;

class TFormBandes : public analyser::ui::ModelessDialog {
    Q_OBJECT
public:
    explicit TFormBandes(const analyser::ui::AnalyserContext& context);
    ~TFormBandes() override;

    void FormShow();
    void GrilleBandeSelectCell(int column, int row);   // column 1..4, row 1..19
    void GrilleBandeDblClick();
    void BpOkClick();
    void BpCancelClick();

    // The text of a cell as the grid shows it (column 1..4, row 1..19).
    QString cellText(int column, int row) const;

    QTableWidget* GrilleBande = nullptr;
    QLabel* LabelTitre = nullptr;
    QLabel* LabelBande = nullptr;
    QLabel* LabelPlage = nullptr;
    QLabel* LabelPosi = nullptr;
    QLabel* LabelAideBande = nullptr;
    QPushButton* BpOk = nullptr;
    QPushButton* BpCancel = nullptr;

    int BandCellCol = 0;
    int BandCellRow = 0;
    bool BandEntryPending = false;

protected:
    void aboutToShow() override;

private:
    void takeEntry(int inputMode, const QString& text);
    void sizeGrid();
    void placeHeadings();

    QWidget* m_headings = nullptr;   // the three headings, placed over their columns

    analyser::Variables& V;
    analyser::ui::AnalyserWindows& m_windows;
};

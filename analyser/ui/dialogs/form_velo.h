#pragma once
// TFormVelo: the table of usual velocity factors. A click on a cell chooses its row; OK
// puts the row's factor into the cable panel and, when anything was typed into the
// table, writes the whole table to Divo_Velocity.ini; when that write fails the window
// stays open with the edits. Edits stay in the table for the rest of the run, also after
// Cancel.
#include "analyser/core/velocity_table.h"
#include "analyser/ui/analyser_context.h"
#include "analyser/ui/dialogs/modeless_dialog.h"

class QLabel;
class QPushButton;
class QTableWidget;

class TFormVelo : public analyser::ui::ModelessDialog {
    Q_OBJECT
public:
    explicit TFormVelo(const analyser::ui::AnalyserContext& context);

    void FormShow();
    void TableauSelectCell(int column, int row);   // row 1..20
    void BpOKClick();
    void BpCancelClick();

    // The table as it stands (index 1..20), edits included.
    analyser::VelocityTable table() const;

    QTableWidget* Tableau = nullptr;
    QLabel* LabelTitre = nullptr;
    QLabel* LabelChoix = nullptr;
    QPushButton* BpOK = nullptr;
    QPushButton* BpCancel = nullptr;

    int VeloRow = 1;
    bool VeloNotesColumn = false;
    bool VeloModified = false;

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void aboutToShow() override { FormShow(); }

private:
    void FormCreate();
    void fitNotesColumn();
    analyser::Variables& V;
};

#pragma once
// TFormLangue: the language window. Lists the language files of the Lng folders; OK
// stores the chosen name in the settings file and shows the program in that language,
// Cancel changes nothing.
#include "analyser/ui/analyser_context.h"
#include "analyser/ui/dialogs/modeless_dialog.h"

class QLabel;
class QListWidget;
class QPushButton;

class TFormLangue : public analyser::ui::ModelessDialog {
    Q_OBJECT
public:
    explicit TFormLangue(const analyser::ui::AnalyserContext& context);

    void FormShow();
    void FileListeLangChange();
    void BpOKClick();
    void BpCancelClick();

    QListWidget* FileListeLang = nullptr;
    QLabel* Label1 = nullptr;       // the chosen file's name
    QPushButton* BpOK = nullptr;
    QPushButton* BpCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    analyser::Variables& V;
    bool m_folderFound = false;
};

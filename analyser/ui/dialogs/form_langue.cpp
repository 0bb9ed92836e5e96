#include "analyser/ui/dialogs/form_langue.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "analyser/core/language.h"
#include "analyser/core/settings_file.h"
#include "analyser/core/variables.h"
#include "analyser/ui/lang_text.h"
#include "platform/dialogs/message_hook.h"

using analyser::LangSlot;
using analyser::ui::langText;
using platform::MessageKind;
using platform::showMessage;

TFormLangue::TFormLangue(const analyser::ui::AnalyserContext& context)
    : ModelessDialog(context.Main), V(context.V) {
    setObjectName("FormLangue");
    FileListeLang = new QListWidget(this);
    FileListeLang->setObjectName("FileListeLang");
    FileListeLang->setSelectionMode(QAbstractItemView::SingleSelection);
    // The list takes the room the window's design leaves it, not the scroll area's own
    // preferred 256 x 192.
    FileListeLang->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    FileListeLang->setMinimumSize(100, 60);
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setTextFormat(Qt::PlainText);   // a file name, never markup
    BpOK = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QString(), this);
    BpOK->setObjectName("BpOK");
    BpOK->setDefault(true);
    BpCancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QString(), this);
    BpCancel->setObjectName("BpCancel");

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BpOK);
    buttons->addWidget(BpCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FileListeLang, 1);
    layout->addWidget(Label1);
    layout->addLayout(buttons);

    connect(FileListeLang, &QListWidget::itemSelectionChanged, this, &TFormLangue::FileListeLangChange);
    connect(BpOK, &QPushButton::clicked, this, &TFormLangue::BpOKClick);
    connect(BpCancel, &QPushButton::clicked, this, &TFormLangue::BpCancelClick);
}

void TFormLangue::showEvent(QShowEvent* event) {
    FormShow();
    // The design's 227 x 186, or more where the texts of the language in force need it.
    setFixedSize(QSize(227, 186).expandedTo(sizeHint()));
    ModelessDialog::showEvent(event);
}

void TFormLangue::FormShow() {
    setWindowTitle("Divo dizuVOZ");
    BpOK->setText(langText(V, LangSlot::Ok));
    BpCancel->setText(langText(V, LangSlot::Cancel));
    FileListeLang->clear();
    m_folderFound = !analyser::languageFolders(V).empty();
    if (!m_folderFound) {
        showMessage(MessageKind::Error, "\" \\Language  \" Directory not found ! (6)");
    } else {
        for (const std::string& name : analyser::languageFileNames(V))
            FileListeLang->addItem(QString::fromStdString(name));
    }
    FileListeLangChange();
}

// OK stays off until a file is chosen: an empty name would only bring back the French
// texts and store a name that names nothing.
void TFormLangue::FileListeLangChange() {
    const QList<QListWidgetItem*> chosen = FileListeLang->selectedItems();
    Label1->setText(chosen.isEmpty() ? QString() : chosen.front()->text());
    BpOK->setEnabled(m_folderFound && !chosen.isEmpty());
}

void TFormLangue::BpOKClick() {
    if (Label1->text().isEmpty()) return;
    const analyser::ShortText previous = V.LanguageFile;
    V.LanguageFile = Label1->text().toStdString();
    // Not stored: the texts stay as they are and the window stays open (the error was shown).
    if (!analyser::writeLanguageSetting(V)) {
        V.LanguageFile = previous;
        return;
    }
    m_main.applyCaptions();
    hide();
}

void TFormLangue::BpCancelClick() { hide(); }

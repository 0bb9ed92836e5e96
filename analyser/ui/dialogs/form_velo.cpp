#include "analyser/ui/dialogs/form_velo.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "analyser/core/variables.h"
#include "analyser/ui/lang_text.h"
#include "analyser/ui/widgets/key_filters.h"

using analyser::LangSlot;
using analyser::ui::KeyFilter;
using analyser::ui::KeyFilterHook;
using analyser::ui::langText;

namespace {

// Tab or Shift+Tab, which move the focus between the grid and the window's buttons.
bool movesTheFocus(const QKeyEvent& key) {
    return (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab) &&
           !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// The factor column's editor takes digits, the point (as the locale's separator) and
// backspace only; the note column takes everything.
class FactorDelegate : public QStyledItemDelegate {
public:
    FactorDelegate(const std::string& decimalChar, QObject* keyWatcher, QObject* parent)
        : QStyledItemDelegate(parent), m_decimalChar(decimalChar), m_keyWatcher(keyWatcher) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        editor->installEventFilter(m_keyWatcher);   // first: every key counts as a change
        if (auto* edit = qobject_cast<QLineEdit*>(editor); edit && index.column() == 0)
            new KeyFilterHook(edit, KeyFilter::CtrlChiffrePoint, &m_decimalChar);
        return editor;
    }

    // Tab and Shift+Tab in a cell's editor keep the typed text and move the focus on from
    // the grid, as they do from the grid itself; the toolkit would open the next cell's
    // editor instead, and the window's buttons could not be reached.
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* editor = qobject_cast<QWidget*>(object);
        auto* grid = qobject_cast<QWidget*>(parent());
        if (editor && grid && event->type() == QEvent::KeyPress && movesTheFocus(*static_cast<QKeyEvent*>(event))) {
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            QCoreApplication::sendEvent(grid, event);
            return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    const std::string& m_decimalChar;
    QObject* m_keyWatcher;
};

constexpr int kFactorColumnWidth = 64;
constexpr int kNotesColumnWidth = 272;

}  // namespace

TFormVelo::TFormVelo(const analyser::ui::AnalyserContext& context)
    : ModelessDialog(context.Main), V(context.V) {
    setObjectName("FormVelo");
    LabelTitre = new QLabel(this);
    LabelTitre->setObjectName("LabelTitre");
    LabelTitre->setTextFormat(Qt::PlainText);
    Tableau = new QTableWidget(analyser::kVelocityRows, 2, this);
    Tableau->setObjectName("Tableau");
    Tableau->setColumnWidth(0, kFactorColumnWidth);
    Tableau->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Tableau->setSelectionMode(QAbstractItemView::SingleSelection);
    Tableau->setTabKeyNavigation(false);   // the arrow keys move between cells; Tab leaves the grid
    Tableau->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                             QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    Tableau->setItemDelegate(new FactorDelegate(V.DecimalChar, this, Tableau));
    Tableau->installEventFilter(this);
    LabelChoix = new QLabel(this);
    LabelChoix->setObjectName("LabelChoix");
    LabelChoix->setTextFormat(Qt::PlainText);
    LabelChoix->setWordWrap(true);
    BpOK = new QPushButton(this);
    BpOK->setObjectName("BpOK");
    BpCancel = new QPushButton(this);
    BpCancel->setObjectName("BpCancel");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BpOK);
    buttons->addWidget(BpCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelTitre);
    layout->addWidget(Tableau);
    layout->addWidget(LabelChoix);
    layout->addLayout(buttons);

    connect(Tableau, &QTableWidget::currentCellChanged, this,
            [this](int row, int column, int, int) { if (row >= 0) TableauSelectCell(column, row + 1); });
    connect(BpOK, &QPushButton::clicked, this, &TFormVelo::BpOKClick);
    connect(BpCancel, &QPushButton::clicked, this, &TFormVelo::BpCancelClick);
    FormCreate();
    connect(Tableau, &QTableWidget::itemChanged, this, &TFormVelo::fitNotesColumn);
}

// The notes column is as wide as its longest note, at least its design width, and the
// window as wide as the table: a note wider than its cell would wrap its last words out
// of sight. Typing a longer note widens them again, as far as the screen leaves room; a
// note wider still scrolls sideways.
void TFormVelo::fitNotesColumn() {
    constexpr int kHeadersAndScrollBar = 60;
    Tableau->resizeColumnToContents(1);
    const int notesWidth = std::max(kNotesColumnWidth, Tableau->columnWidth(1));
    Tableau->setColumnWidth(1, notesWidth);
    int shownWidth = notesWidth;   // of the notes column, in the table's least width
    if (const QScreen* shownOn = screen()) {
        const int room = shownOn->availableGeometry().width() - 100 - kFactorColumnWidth - kHeadersAndScrollBar;
        shownWidth = std::max(kNotesColumnWidth, std::min(notesWidth, room));
    }
    Tableau->setMinimumSize(kFactorColumnWidth + shownWidth + kHeadersAndScrollBar, 260);
}

void TFormVelo::FormCreate() {
    VeloNotesColumn = false;
    VeloRow = 1;
    const analyser::VelocityTable rows = analyser::loadVelocityTable(V);
    for (int row = 1; row <= analyser::kVelocityRows; ++row) {
        Tableau->setItem(row - 1, 0, new QTableWidgetItem(QString::fromStdString(rows[row].factor)));
        Tableau->setItem(row - 1, 1, new QTableWidgetItem(QString::fromStdString(rows[row].note)));
    }
    fitNotesColumn();
}


void TFormVelo::FormShow() {
    VeloModified = false;
    Tableau->setHorizontalHeaderLabels({langText(V, LangSlot::VelocityFactor), langText(V, LangSlot::VelocityNotes)});
    LabelTitre->setText(langText(V, LangSlot::VelocityTitle));
    LabelChoix->setText(langText(V, LangSlot::VelocityHint));
    BpOK->setText(langText(V, LangSlot::Ok));
    BpCancel->setText(langText(V, LangSlot::Cancel));
}

void TFormVelo::TableauSelectCell(int column, int row) {
    VeloNotesColumn = column != 0;
    VeloRow = row;
}

// Every key that reaches the table or one of its editors marks the table changed, also
// keys that the factor column then refuses; Tab and Shift+Tab only leave the grid.
bool TFormVelo::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->text().isEmpty() && !movesTheFocus(*key)) VeloModified = true;
    }
    return ModelessDialog::eventFilter(watched, event);
}

analyser::VelocityTable TFormVelo::table() const {
    analyser::VelocityTable rows;
    for (int row = 1; row <= analyser::kVelocityRows; ++row) {
        const QTableWidgetItem* factor = Tableau->item(row - 1, 0);
        const QTableWidgetItem* note = Tableau->item(row - 1, 1);
        rows[row].factor = factor ? factor->text().toStdString() : std::string();
        rows[row].note = note ? note->text().toStdString() : std::string();
    }
    return rows;
}

void TFormVelo::BpOKClick() {
    const analyser::VelocityTable rows = table();
    if (!rows[VeloRow].factor.empty()) m_main.setVelocityFactorText(rows[VeloRow].factor);
    if (VeloModified) {
        // A failed write has been reported; the window stays with the edits, so a later OK
        // can still write them (a new showing would forget that they were typed).
        if (!analyser::saveVelocityTable(V, rows)) return;
        VeloModified = false;
    }
    hide();
}

void TFormVelo::BpCancelClick() { hide(); }

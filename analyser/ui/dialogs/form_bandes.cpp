/*
 * Edits the band table in a grid that serves as the working copy. FormShow fills the grid from
 * V.BandTable, a double click opens the shared entry dialog, takeEntry puts the answer in the
 * cell, and BpOkClick copies the grid back to V and saves it. Before a showing, FormShow must run
 * ahead of sizeGrid, which measures the texts. Handlers and cellText count columns and rows from
 * 1, the grid counts both from 0, and BandTable counts columns from 0 but rows from 1.
 */
#include "analyser/ui/dialogs/form_bandes.h"

#include <algorithm>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "analyser/core/bands.h"
#include "analyser/core/variables.h"
#include "analyser/ui/analyser_windows.h"
#include "analyser/ui/dialogs/form_saisie.h"
#include "analyser/ui/lang_text.h"

using analyser::LangSlot;
using analyser::ui::langText;

namespace {

QLabel* plainLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// In column order: FormShow takes the column titles from here, and GrilleBandeDblClick looks up
// the title of the selected column.
constexpr LangSlot::Id kTitleSlots[analyser::BandColumnCount] = {LangSlot::BandsStart, LangSlot::BandsStop,
                                                                 LangSlot::BandsMarker1, LangSlot::BandsMarker2};

}  // namespace

TFormBandes::TFormBandes(const analyser::ui::AnalyserContext& context)
    : ModelessDialog(context.Main), V(context.V), m_windows(context.Windows) {
    setObjectName("FormBandes");
    LabelTitre = plainLabel(this, "LabelTitre");
    LabelBande = plainLabel(this, "LabelBande");
    LabelPlage = plainLabel(this, "LabelPlage");
    LabelPosi = plainLabel(this, "LabelPosi");
    LabelAideBande = plainLabel(this, "LabelAideBande");

    GrilleBande = new QTableWidget(analyser::kLastBandRow, analyser::BandColumnCount, this);
    GrilleBande->setObjectName("GrilleBande");
    GrilleBande->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrilleBande->setSelectionMode(QAbstractItemView::SingleSelection);
    GrilleBande->setTabKeyNavigation(false);   // the arrow keys move between cells; Tab leaves the grid
    QStringList bandLabels;
    for (int row = analyser::kFirstBandRow; row <= analyser::kLastBandRow; ++row)
        bandLabels << analyser::kBandRowInfo[row - 1].label;
    GrilleBande->setVerticalHeaderLabels(bandLabels);
    // Every cell gets an item now, because item() returns null for a cell without one and the code
    // that measures, fills and reads the grid uses the result unchecked.
    for (int row = 0; row < analyser::kLastBandRow; ++row)
        for (int column = 0; column < analyser::BandColumnCount; ++column)
            GrilleBande->setItem(row, column, new QTableWidgetItem);
    // The columns share the grid's width, every row shows, and the headings stand over
    // their columns (placeHeadings).
    GrilleBande->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    GrilleBande->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    GrilleBande->verticalHeader()->setDefaultSectionSize(GrilleBande->fontMetrics().height() + 6);
    GrilleBande->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    GrilleBande->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    BpOk = new QPushButton(this);
    BpOk->setObjectName("BpOk");
    BpCancel = new QPushButton(this);
    BpCancel->setObjectName("BpCancel");
    m_headings = new QWidget(this);
    // The headings belong to m_headings but to no layout, so placeHeadings can set their positions
    // freely.
    for (QLabel* heading : {LabelBande, LabelPlage, LabelPosi}) {
        heading->setParent(m_headings);
        heading->setAlignment(Qt::AlignCenter);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(LabelAideBande, 1);
    buttons->addWidget(BpOk);
    buttons->addWidget(BpCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelTitre);
    layout->addWidget(m_headings);
    layout->addWidget(GrilleBande);
    layout->addLayout(buttons);

    connect(GrilleBande, &QTableWidget::currentCellChanged, this, [this](int row, int column, int, int) {
        // Qt reports -1 when no cell is current; the last selection is then kept. The arguments
        // change order and count from 1: grid row 0, column 2 becomes column 3, row 1.
        if (row >= 0 && column >= 0) GrilleBandeSelectCell(column + 1, row + 1);
    });
    connect(GrilleBande, &QTableWidget::cellDoubleClicked, this, [this] { GrilleBandeDblClick(); });
    // Stretched columns change width with the window, so the headings are placed again whenever a
    // section or the header's geometry changes.
    connect(GrilleBande->horizontalHeader(), &QHeaderView::sectionResized, this, &TFormBandes::placeHeadings);
    connect(GrilleBande->horizontalHeader(), &QHeaderView::geometriesChanged, this, &TFormBandes::placeHeadings);
    connect(BpOk, &QPushButton::clicked, this, &TFormBandes::BpOkClick);
    connect(BpCancel, &QPushButton::clicked, this, &TFormBandes::BpCancelClick);
}

// The grid goes after this part of the window: its resizing then must not place headings.
TFormBandes::~TFormBandes() { GrilleBande->horizontalHeader()->disconnect(this); }

void TFormBandes::aboutToShow() {
    FormShow();
    sizeGrid();
}

// Wide enough for the widest text of each column and its headings, high enough for
// every row.
void TFormBandes::sizeGrid() {
    const QFontMetrics metrics = GrilleBande->fontMetrics();
    constexpr int cellPadding = 12;
    // Each of these headings spans two columns, so a column needs half its width: a heading 180
    // pixels wide asks for 90.
    int column = std::max(LabelPlage->sizeHint().width(), LabelPosi->sizeHint().width()) / 2;
    for (int c = 0; c < analyser::BandColumnCount; ++c) {
        // Titles get 24 pixels of room and cell texts 12. With a title of 60 and a widest cell
        // text of 80, the column needs max(84, 92) = 92.
        column = std::max(column, GrilleBande->horizontalHeader()->fontMetrics().horizontalAdvance(
                                      GrilleBande->horizontalHeaderItem(c)->text()) + 2 * cellPadding);
        for (int row = 0; row < analyser::kLastBandRow; ++row)
            column = std::max(column, metrics.horizontalAdvance(GrilleBande->item(row, c)->text()) + cellPadding);
    }
    QHeaderView* bands = GrilleBande->verticalHeader();
    bands->setMinimumWidth(LabelBande->sizeHint().width());
    const int frame = 2 * GrilleBande->frameWidth();
    // The scroll bars are off, so anything beyond this size would be out of reach. With a frame of
    // 2 in all, band names 100 wide and four columns of 92, the width is 2 + 100 + 368 = 470.
    GrilleBande->setMinimumSize(frame + bands->sizeHint().width() + analyser::BandColumnCount * column,
                                frame + GrilleBande->horizontalHeader()->sizeHint().height() +
                                    analyser::kLastBandRow * bands->defaultSectionSize());
    int height = 0;
    for (QLabel* heading : {LabelBande, LabelPlage, LabelPosi}) height = std::max(height, heading->sizeHint().height());
    // Set before placeHeadings, which takes the height of the headings from m_headings.
    m_headings->setFixedHeight(height);
    placeHeadings();
}

// "Band" over the band names, the range over Start and Stop, the default position over
// the two markers.
void TFormBandes::placeHeadings() {
    const QHeaderView* columns = GrilleBande->horizontalHeader();
    // The columns start after the grid's frame and the band names. With a frame of 1, names 100
    // wide and columns of 92, the range heading starts at 101 and the position heading at 101 +
    // 184 = 285, each 184 wide. This relies on m_headings and the grid having the same left edge,
    // as they do in the window's vertical layout.
    const int left = GrilleBande->frameWidth() + GrilleBande->verticalHeader()->width();
    const int height = m_headings->height();
    LabelBande->setGeometry(GrilleBande->frameWidth(), 0, GrilleBande->verticalHeader()->width(), height);
    const auto over = [&](QLabel* heading, int first) {
        const int x = left + columns->sectionViewportPosition(first);
        heading->setGeometry(x, 0, columns->sectionSize(first) + columns->sectionSize(first + 1), height);
    };
    over(LabelPlage, 0);
    over(LabelPosi, 2);
}

void TFormBandes::FormShow() {
    setWindowTitle("Divo zozuzURA");
    BpOk->setText(langText(V, LangSlot::Ok));
    BpCancel->setText(langText(V, LangSlot::Cancel));
    LabelTitre->setText(langText(V, LangSlot::BandsTitle));
    LabelBande->setText(langText(V, LangSlot::BandsBand));
    LabelPlage->setText(langText(V, LangSlot::BandsRange));
    LabelPosi->setText(langText(V, LangSlot::BandsDefaultPosition));
    LabelAideBande->setText(langText(V, LangSlot::BandsHelp));
    QStringList titles;
    for (LangSlot::Id slot : kTitleSlots) titles << langText(V, slot);
    GrilleBande->setHorizontalHeaderLabels(titles);
    // Every showing reloads the cells from V, which is how edits left in the grid by Cancel
    // disappear.
    for (int row = analyser::kFirstBandRow; row <= analyser::kLastBandRow; ++row)
        for (int column = 0; column < analyser::BandColumnCount; ++column)
            GrilleBande->item(row - 1, column)->setText(QString::fromStdString(V.BandTable[column][row]));
}

void TFormBandes::GrilleBandeSelectCell(int column, int row) {
    BandCellCol = column;
    BandCellRow = row;
}

QString TFormBandes::cellText(int column, int row) const { return GrilleBande->item(row - 1, column - 1)->text(); }

// The entry dialog disables this window, not the main one, while the value is typed.
void TFormBandes::GrilleBandeDblClick() {
    if (BandCellCol < 1 || BandCellRow < 1) return;   // nothing selected yet
    // Marks the next answer as meant for this window; takeEntry ignores answers that come without
    // it.
    BandEntryPending = true;
    const QString purpose = "pour :  " + QString(analyser::kBandRowInfo[BandCellRow - 1].label) + "   " +
                            langText(V, kTitleSlots[BandCellCol - 1]);
    TFormSaisie& entry = m_windows.get<TFormSaisie>();
    // get returns the same dialog each time, so this line runs again for a pair already connected.
    // Without UniqueConnection, takeEntry would be called once for every double click made so far.
    connect(&entry, &TFormSaisie::closedWith, this, &TFormBandes::takeEntry, Qt::UniqueConnection);
    entry.Open(3, purpose, this);
}

// A refused or cancelled entry comes back empty and leaves the cell as it was.
void TFormBandes::takeEntry(int inputMode, const QString& entered) {
    // The entry dialog is shared, so its signal can also announce entries of another mode. The
    // flag is cleared even for an empty answer, so that a cancelled entry does not leave the
    // window waiting.
    if (inputMode != 3 || !BandEntryPending) return;
    BandEntryPending = false;
    if (!entered.isEmpty()) GrilleBande->item(BandCellRow - 1, BandCellCol - 1)->setText(entered);
}

// A file that cannot be written keeps the dialog open (the message says why): the table
// is kept, and OK can be tried again or Cancel pressed.
void TFormBandes::BpOkClick() {
    // V is filled before the file is written because saveBands takes its data from V alone.
    for (int row = analyser::kFirstBandRow; row <= analyser::kLastBandRow; ++row)
        for (int column = 0; column < analyser::BandColumnCount; ++column)
            V.BandTable[column][row] = GrilleBande->item(row - 1, column)->text().toStdString();
    if (!analyser::saveBands(V)) return;
    hide();
}

// Nothing has to be undone in the grid: the next showing fills it again from V.
void TFormBandes::BpCancelClick() { hide(); }

/*
 * Edits the graph colours through a grid of small frames, where each frame's palette holds one
 * colour that is not yet confirmed. On each showing, FormShow loads the fills from V.Colors and
 * the texts from the language in force. A mouse release passes through eventFilter to
 * ShapeMouseUp, which runs the colour dialog and repaints the swatch with setFill. BpOkClick reads
 * the fills back with fill, puts them into V.Colors and saves them. The swatches are created once
 * and found through m_shapes, by item first and target second.
 */
#include "analyser/ui/dialogs/form_couleurs.h"

#include <QColorDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "analyser/core/colours.h"
#include "analyser/ui/lang_text.h"
#include "analyser/ui/widgets/colour_value.h"

using analyser::LangSlot;
using analyser::ui::langText;

namespace {

// Swatch names by item, for the screen column; the image and printer columns add a suffix.
struct SwatchNames {
    // The three members stand for targets 0, 1 and 2 in this order; the constructor picks one by
    // the target number.
    const char* screen;
    const char* image;
    const char* printer;
};
// The order is that of the rows of V.Colors: items 0 to 5 are the curves, 6 to 11 the others. The
// spelling is irregular, as in Shapezprn, and object names are case-sensitive, so a lookup by name
// must use it exactly.
constexpr SwatchNames kSwatchNames[analyser::ColorItemCount] = {
    {"ShapeSwr", "ShapeSWRbmp", "ShapeSWRprn"},       {"ShapeZ", "ShapeZbmp", "Shapezprn"},
    {"ShapeRl", "ShapeRLbmp", "ShapeRLprn"},          {"ShapePhase", "ShapePhasebmp", "ShapePhaseprn"},
    {"ShapeRs", "ShapeRsbmp", "ShapeRsprn"},          {"ShapeXs", "ShapeXsbmp", "ShapeXsprn"},
    {"ShapeFond", "ShapeFondbmp", "ShapeFondprn"},    {"ShapeCadre", "ShapeCadrebmp", "ShapeCadreprn"},
    {"ShapeOhms", "ShapeOhmsbmp", "ShapeOhmsprn"},    {"ShapeM1", "ShapeM1bmp", "ShapeM1prn"},
    {"ShapeM2", "ShapeM2bmp", "ShapeM2prn"},          {"ShapeMini", "ShapeMinibmp", "ShapeMiniprn"},
};

// The curve rows keep these texts in every language.
constexpr const char* kCurveLabels[6] = {"SWR", "|Z|", "R.L.", "Phase", "Rs", "XS"};

// Makes a label owned by its parent. Plain text format matters because Qt would otherwise guess
// the format and could treat a language text holding tags as markup.
QLabel* plainLabel(QWidget* parent, const char* name, const QString& text = QString()) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

// Builds the widgets once, most of them without text, because FormShow fills in the words at each
// showing. All of them end up as children of the window, so Qt deletes them with it.
TFormCouleurs::TFormCouleurs(const analyser::ui::AnalyserContext& context)
    : ModelessDialog(context.Main), V(context.V) {
    setObjectName("FormCouleurs");
    LabelTitre = plainLabel(this, "LabelTitre");
    QFont bold = LabelTitre->font();
    bold.setBold(true);
    LabelTitre->setFont(bold);
    LabelFaire = plainLabel(this, "LabelFaire");
    LabelCourbes = plainLabel(this, "LabelCourbes");
    LabelLeReste = plainLabel(this, "LabelLeReste");
    LabelEcranG = plainLabel(this, "LabelEcranG");
    LabelBmpG = plainLabel(this, "LabelBmpG");
    LabelPrnG = plainLabel(this, "LabelPrnG");
    LabelEcranD = plainLabel(this, "LabelEcranD");
    LabelBmpD = plainLabel(this, "LabelBmpD");
    LabelPrnD = plainLabel(this, "LabelPrnD");
    LabelFond = plainLabel(this, "LabelFond");
    LabelCadre = plainLabel(this, "LabelCadre");
    LabelOhms = plainLabel(this, "LabelOhms");
    LabelM1 = plainLabel(this, "LabelM1");
    LabelM2 = plainLabel(this, "LabelM2");
    LabelSwrMini = plainLabel(this, "LabelSwrMini");
    // One colour dialog serves all the swatches; ShapeMouseUp runs it for the one that was
    // clicked.
    ColorDialog = new QColorDialog(this);
    ColorDialog->setObjectName("ColorDialog");

    // Two groups side by side: a row label, then the screen, image and printer swatches.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    QLabel* const otherLabels[6] = {LabelFond, LabelCadre, LabelOhms, LabelM1, LabelM2, LabelSwrMini};
    QLabel* const headings[2][3] = {{LabelEcranG, LabelBmpG, LabelPrnG}, {LabelEcranD, LabelBmpD, LabelPrnD}};
    // Each group heading spans four columns: the row labels and three swatch columns. The left
    // group takes columns 0 to 3 and the right one 5 to 8.
    grid->addWidget(LabelCourbes, 0, 0, 1, 4);
    grid->addWidget(LabelLeReste, 0, 5, 1, 4);
    for (int group = 0; group < 2; ++group)
        for (int target = 0; target < analyser::ColorTargetCount; ++target)
            grid->addWidget(headings[group][target], 1, group * 5 + 1 + target, Qt::AlignHCenter);
    for (int item = 0; item < analyser::ColorItemCount; ++item) {
        // Items are split six to a group, below the two heading rows. Item 8, for example, falls
        // in group 1 at row 2 + 8 % 6 = 4, with its label in column 5 and its swatches in columns
        // 6, 7 and 8.
        const int group = item < 6 ? 0 : 1;
        const int row = 2 + item % 6;
        // The curve labels are named Label3 to Label8, from item + 3. The other six labels already
        // exist as members and are only placed here.
        QLabel* label = group == 0 ? plainLabel(this, ("Label" + std::to_string(item + 3)).c_str(), kCurveLabels[item])
                                   : otherLabels[item - 6];
        grid->addWidget(label, row, group * 5);
        for (int target = 0; target < analyser::ColorTargetCount; ++target) {
            const SwatchNames& n = kSwatchNames[item];
            auto* swatch = new QFrame(this);
            swatch->setObjectName(target == 0 ? n.screen : target == 1 ? n.image : n.printer);
            swatch->setFixedSize(33, 17);
            swatch->setFrameShape(QFrame::Box);
            // Without this the frame would not paint its own Window colour, and the fill set by
            // setFill would not show.
            swatch->setAutoFillBackground(true);
            // A QFrame has no clicked signal, so the mouse is watched through eventFilter.
            swatch->installEventFilter(this);
            m_shapes[item][target] = swatch;
            grid->addWidget(swatch, row, group * 5 + 1 + target, Qt::AlignHCenter);
        }
    }
    // Column 4 holds no widget; its minimum width alone keeps the groups apart.
    grid->setColumnMinimumWidth(4, 24);   // between the two groups

    BpOk = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QString(), this);
    BpOk->setObjectName("BpOk");
    BpCancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QString(), this);
    BpCancel->setObjectName("BpCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BpOk);
    buttons->addWidget(BpCancel);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelTitre);
    layout->addSpacing(6);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addWidget(LabelFaire);
    layout->addLayout(buttons);

    connect(BpOk, &QPushButton::clicked, this, &TFormCouleurs::BpOkClick);
    connect(BpCancel, &QPushButton::clicked, this, &TFormCouleurs::BpCancelClick);
}

void TFormCouleurs::showEvent(QShowEvent* event) {
    // The texts must be in place before the size is worked out, since sizeHint depends on them.
    // Width and height are enlarged separately: a hint of 540 x 300 would give 540 x 370.
    FormShow();
    // The design's 512 x 370, or more where the texts of the language in force need it.
    setFixedSize(QSize(512, 370).expandedTo(sizeHint()));
    ModelessDialog::showEvent(event);
}

void TFormCouleurs::FormShow() {
    setWindowTitle("Divo dizuVOZ");
    for (int item = 0; item < analyser::ColorItemCount; ++item)
        for (int target = 0; target < analyser::ColorTargetCount; ++target)
            setFill(item, target, analyser::ui::colourFromValue(V.Colors[item][target]));
    BpOk->setText(langText(V, LangSlot::Ok));
    BpCancel->setText(langText(V, LangSlot::Cancel));
    LabelTitre->setText(langText(V, LangSlot::ColoursTitle));
    LabelCourbes->setText(langText(V, LangSlot::ColoursCurves));
    LabelLeReste->setText(langText(V, LangSlot::ColoursOthers));
    // The target headings exist twice, once above each group, and both copies take the same text.
    for (QLabel* l : {LabelEcranG, LabelEcranD}) l->setText(langText(V, LangSlot::ColoursScreen));
    for (QLabel* l : {LabelBmpG, LabelBmpD}) l->setText(langText(V, LangSlot::ColoursImageFile));
    for (QLabel* l : {LabelPrnG, LabelPrnD}) l->setText(langText(V, LangSlot::ColoursPrinter));
    LabelFond->setText(langText(V, LangSlot::ColoursBackground));
    LabelCadre->setText(langText(V, LangSlot::ColoursFrame));
    LabelOhms->setText(langText(V, LangSlot::ColoursOhms));
    LabelM1->setText(langText(V, LangSlot::ColoursMarker1));
    LabelM2->setText(langText(V, LangSlot::ColoursMarker2));
    LabelSwrMini->setText(langText(V, LangSlot::ColoursSwrMini));
    LabelFaire->setText(langText(V, LangSlot::ColoursHint));
}

// Reads the same palette role that setFill writes; the two must stay in step, because BpOkClick
// saves what this returns.
QColor TFormCouleurs::fill(int item, int target) const {
    return m_shapes[item][target]->palette().color(QPalette::Window);
}

// Changes only the Window role in a copy of the palette and leaves the swatch's other colours
// alone. V.Colors is not touched until OK.
void TFormCouleurs::setFill(int item, int target, const QColor& colour) {
    QFrame* swatch = m_shapes[item][target];
    QPalette pal = swatch->palette();
    pal.setColor(QPalette::Window, colour);
    swatch->setPalette(pal);
}

// Any mouse button released over a swatch.
bool TFormCouleurs::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        // The cast relies on the constructor installing this filter on swatches only.
        auto* widget = static_cast<QWidget*>(watched);
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Qt sends the release to the widget that was pressed, even when the pointer has left it.
        // The test lets the user back out by dragging away: on a 33 x 17 swatch, a release at (40,
        // 5) does nothing.
        if (widget->rect().contains(mouse->position().toPoint()))
            for (int item = 0; item < analyser::ColorItemCount; ++item)
                for (int target = 0; target < analyser::ColorTargetCount; ++target)
                    if (m_shapes[item][target] == widget) ShapeMouseUp(item, target);
    }
    // The release is not swallowed here; the base class decides what becomes of it.
    return ModelessDialog::eventFilter(watched, event);
}

// The dialog opens on the colour last confirmed in it, not on the swatch's.
void TFormCouleurs::ShapeMouseUp(int item, int target) {
    // After red has been confirmed for one swatch, a click on a blue one opens the dialog on red.
    // Cancelling the dialog changes neither the swatch nor the remembered colour.
    ColorDialog->setCurrentColor(m_lastConfirmed);
    if (ColorDialog->exec() != QDialog::Accepted) return;
    m_lastConfirmed = ColorDialog->selectedColor();
    setFill(item, target, m_lastConfirmed);
}

void TFormCouleurs::BpOkClick() {
    for (int target = 0; target < analyser::ColorTargetCount; ++target)
        for (int item = 0; item < analyser::ColorItemCount; ++item)
            V.Colors[item][target] = analyser::ui::valueFromColour(fill(item, target));
    // The new colours are already in V.Colors at this point, and the main window is updated before
    // the file is written. A failed save therefore does not take them back.
    m_main.refreshSwatches();
    m_main.redrawGraph();
    // Not written: the error was shown and the window stays open; Cancel closes it.
    if (!analyser::saveColours(V)) return;
    hide();
}

void TFormCouleurs::BpCancelClick() { hide(); }

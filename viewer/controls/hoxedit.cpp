/*
 * Joins a caption and an inner TEditPlus into one widget and keeps the two in step. Property
 * setters store the value here and hand it to the inner edit, while the text lives in the inner
 * edit alone. Events travel the other way, through lambdas that call the hook of the same name
 * with this widget as sender. Both halves are placed by m_colonAt, and applyColours carries this
 * widget's colours into the edit's palette.
 */
#include "viewer/controls/hoxedit.h"

#include <QEvent>
#include <QPainter>

#include "platform/text/rounding.h"
#include "viewer/controls/number_text.h"

namespace viewer {
namespace {
bool isDecimalType(TEditType t) { return t == etKommaGetal || t == etNegKommaGetal; }
bool isNumberType(TEditType t) { return t == etNummer || t == etNegNummer; }
}  // namespace

THoxedit::THoxedit(QWidget* parent) : QWidget(parent), m_edit(new TEditPlus(this)) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setFocusPolicy(Qt::TabFocus);
    // Focus given to this widget, by Tab or by code, lands in the inner edit.
    setFocusProxy(m_edit);
    m_edit->move(0, 0);
    m_edit->setFocusPolicy(Qt::StrongFocus);
    // Each lambda looks its hook up when the event happens, so handlers can be set or replaced at
    // any time after construction. The key hooks pass the key on by reference, so a handler here
    // can still drop it.
    m_edit->OnChange = [this](QObject*) {
        if (OnChange) OnChange(this);
    };
    m_edit->OnClick = [this](QObject*) {
        if (OnClick) OnClick(this);
    };
    m_edit->OnDblClick = [this](QObject*) {
        if (OnDblClick) OnDblClick(this);
    };
    m_edit->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers s) {
        if (OnKeyDown) OnKeyDown(this, key, s);
    };
    m_edit->OnKeyPress = [this](QObject*, QChar& key) {
        if (OnKeyPress) OnKeyPress(this, key);
    };
    m_edit->OnKeyUp = [this](QObject*, int& key, Qt::KeyboardModifiers s) {
        if (OnKeyUp) OnKeyUp(this, key, s);
    };
    m_edit->OnExit = [this](QObject*) {
        if (OnExit) OnExit(this);
    };
    m_edit->OnEnter = [this](QObject*) {
        if (OnEnter) OnEnter(this);
    };
    // A copy: later font changes of the widget reach the edit through changeEvent but leave the
    // caption's font alone.
    m_captionFont = font();
    resize(230, m_edit->sizeHint().height());
    applyColours();
}

void THoxedit::layoutEdit() {
    // A m_colonAt beyond the right edge gives the edit width 0 instead of a negative one. At the
    // default 80 in a widget 230 wide the edit gets 150 pixels.
    m_edit->setGeometry(m_colonAt, 0, std::max(width() - m_colonAt, 0), height());
    m_edit->update();
    update();
}

void THoxedit::resizeEvent(QResizeEvent*) { layoutEdit(); }

void THoxedit::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange) {
        m_edit->setFont(font());
        update();
    }
    QWidget::changeEvent(e);
}

void THoxedit::applyColours() {
    QPalette pal = m_edit->palette();
    if (isEnabled()) {
        // Without a colour group setColor writes all groups, so the edit looks the same in an
        // inactive window. The disabled branch touches the Disabled group alone.
        pal.setColor(QPalette::Text, palette().color(QPalette::WindowText));
        pal.setColor(QPalette::Base, m_color);
    } else {
        pal.setColor(QPalette::Disabled, QPalette::Text, QColor(128, 128, 128));
        pal.setColor(QPalette::Disabled, QPalette::Base, QPalette().color(QPalette::ToolTipBase));
    }
    m_edit->setPalette(pal);
    m_edit->update();
    update();
}

void THoxedit::SetAlignment(TAlignment a) {
    if (a == m_alignment) return;
    m_alignment = a;
    m_edit->SetAlignment(a);
}

// The type also sets the length limit, and types other than these two reset the character case, so
// SetMaxLength and SetCharCase have to come after this call. Setting the current type again
// changes nothing.
void THoxedit::SetEditType(TEditType t) {
    if (t == m_editType) return;
    m_editType = t;
    m_edit->SetEditType(t);
    if (t == etSoFinummer) {
        SetMaxLength(9);
    } else if (t == etTelefoon) {
        SetMaxLength(15);
    } else {
        SetCharCase(ecNormal);
        SetMaxLength(0);
    }
}

void THoxedit::SetFirstCharUp(bool v) {
    m_firstCharUp = v;
    m_edit->SetFirstCharUp(v);
    m_edit->update();
}

void THoxedit::SetCaption(const QString& c) {
    m_caption = c;
    update();
}

void THoxedit::SetCaptionFont(const QFont& f) {
    m_captionFont = f;
    update();
}

void THoxedit::SetColonAt(int x) {
    // A negative position is ignored and the old one stays.
    if (x < 0 || x == m_colonAt) return;
    m_colonAt = x;
    layoutEdit();
}

void THoxedit::SetText(const QString& t) {
    QString stored = t;
    // Rounds before storing, so that OnChange and Text() get the rounded text at once and not
    // after the next painting. A text that is no number is stored unchanged.
    if (m_keepDisplayRound && isDecimalType(m_editType) && !m_displayFormat.isEmpty() && !t.isEmpty()) {
        if (auto v = TextToFloat(t)) stored = FormatFloatMask(m_displayFormat, *v);
    }
    m_edit->setText(stored);
    m_edit->update();
}

void THoxedit::SetMaxLength(int n) {
    m_maxLength = n;
    m_edit->SetMaxLength(n);
}

void THoxedit::SetCharCase(TEditCharCase c) {
    m_charCase = c;
    m_edit->SetCharCase(c);
}

void THoxedit::SetColor(const QColor& c) {
    m_color = c;
    applyColours();
}

void THoxedit::SetReadOnly(bool v) {
    m_readOnly = v;
    m_edit->setReadOnly(v);
}

void THoxedit::SetTabStop(bool v) {
    m_tabStop = v;
    setFocusPolicy(v ? Qt::TabFocus : Qt::NoFocus);
    // Has to follow the line above, because Qt hands a widget's focus policy on to its focus
    // proxy, the inner edit. Without a tab stop the edit can still be clicked into.
    m_edit->setFocusPolicy(v ? Qt::StrongFocus : Qt::ClickFocus);
}

void THoxedit::SetEnabled(bool v) {
    // Comes before applyColours, which picks its colours by isEnabled(). Under a disabled parent
    // that stays false even for v = true.
    setEnabled(v);
    m_edit->setEnabled(v);
    applyColours();
}

void THoxedit::SetDisplayFormat(const QString& f) {
    m_displayFormat = f;
    m_edit->SetDisplayFormat(f);
}

void THoxedit::SetDisplayPrefix(const QString& p) {
    m_displayPrefix = p;
    m_edit->SetDisplayPrefix(p);
}

void THoxedit::SetDisplaySuffix(const QString& s) {
    m_displaySuffix = s;
    m_edit->SetDisplaySuffix(s);
}

void THoxedit::SetKeepDisplayRound(bool v) {
    m_keepDisplayRound = v;
    m_edit->SetKeepDisplayRound(v);
}

// Parses the text anew on each call; m_floatValue merely keeps the last result and is never
// returned in place of the text. Whole-number types are accepted here too.
long double THoxedit::TextAsFloat() {
    if (!isDecimalType(m_editType) && !isNumberType(m_editType)) return 0;
    const QString t = Text();
    if (t.isEmpty()) return 0;
    const auto v = TextToFloat(t);
    m_floatValue = v ? *v : 0;
    return m_floatValue;
}

void THoxedit::SetTextAsFloat(long double v) {
    m_floatValue = v;
    // SetText may round this further, and TextAsFloat reads the text back, so the value returned
    // can differ from v. With KeepDisplayRound and the mask "0.00" on a decimal type, 2.346 comes
    // back as 2.35.
    SetText(FloatToGeneral(v));
}

int32_t THoxedit::TextAsNumber() {
    // Stricter than TextAsFloat: a decimal type gives 0 here, even when its text is a whole
    // number.
    if (!isNumberType(m_editType)) return 0;
    const QString t = Text();
    if (t.isEmpty()) return 0;
    const auto v = TextToInt(t);
    m_numberValue = v ? *v : 0;
    return m_numberValue;
}

void THoxedit::SetTextAsNumber(int32_t v) {
    m_numberValue = v;
    SetText(QString::number(v));
}

void THoxedit::SetFocus() {
    setFocus(Qt::OtherFocusReason);
    m_edit->setFocus(Qt::OtherFocusReason);
}

// Multiplies before dividing, so rounding happens once per value. From 96 to 120 a ColonAt of 80
// becomes 100, and a 10 point caption gives 12.5 and so 12. Repeated calls start from the rounded
// results of the last one. A zero d is ignored.
void THoxedit::ChangeScale(int m, int d) {
    if (d == 0) return;
    QFont f = m_captionFont;
    // Round: halves to even, like every rounding of the viewer.
    if (f.pixelSize() > 0)
        f.setPixelSize(int(platform::roundHalfEven((long double)m * f.pixelSize() / d)));
    else
        f.setPointSize(int(platform::roundHalfEven((long double)m * f.pointSize() / d)));
    m_captionFont = f;
    m_colonAt = int(platform::roundHalfEven((long double)m * m_colonAt / d));
    layoutEdit();
}

void THoxedit::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(m_captionFont);
    p.setPen(palette().color(QPalette::WindowText));
    // CaptionRect ends 4 pixels before m_colonAt, which keeps the caption clear of the edit.
    p.drawText(CaptionRect(), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, m_caption);
}

}  // namespace viewer

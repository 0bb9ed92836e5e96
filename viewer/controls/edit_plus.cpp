/*
 * Filters what is typed into a line edit and paints a formatted text in its place while the edit
 * is not in use. A key press goes through OnKeyDown, TypedCharacter, OnKeyPress, keyAllowed and
 * the case rules before QLineEdit inserts it; pasted text and text set by code skip that path. The
 * focus events switch m_entered, which decides whether QLineEdit paints the raw text or paintEvent
 * draws DisplayText.
 */
#include "viewer/controls/edit_plus.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include "platform/dialogs/message_hook.h"
#include "viewer/controls/number_text.h"

namespace viewer {
namespace {

Qt::Alignment qtAlignment(TAlignment a) {
    switch (a) {
    case taRightJustify: return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

bool isDecimalType(TEditType t) { return t == etKommaGetal || t == etNegKommaGetal; }

}  // namespace

std::optional<QChar> TypedCharacter(const QKeyEvent* e) {
    const QString typed = e->text();
    // Control characters below 32, such as Backspace's, still count as typed; keyAllowed lets them
    // pass.
    if (typed.size() != 1 || typed[0].unicode() == 0x7f) return std::nullopt;
    if (e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return std::nullopt;
    return typed[0];
}

void ShowError(const QString& text) {
    platform::showMessage(platform::MessageKind::Error, text.toStdString());   // the program's own caption
}

TEditPlus::TEditPlus(QWidget* parent) : QLineEdit(parent) {
    // textChanged also fires for text set by code, so OnChange is not limited to typing.
    // DisplayText blocks it for its own write.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (OnChange) OnChange(this);
    });
}

void TEditPlus::SetAlignment(TAlignment a) {
    m_alignment = a;
    setAlignment(qtAlignment(m_entered ? taLeftJustify : a));
    update();
}

void TEditPlus::SetDisplayFormat(const QString& f) {
    m_displayFormat = f;
    update();
}

void TEditPlus::SetDisplayPrefix(const QString& p) {
    m_displayPrefix = p;
    update();
}

void TEditPlus::SetDisplaySuffix(const QString& s) {
    m_displaySuffix = s;
    update();
}

void TEditPlus::SetKeepDisplayRound(bool v) {
    m_keepDisplayRound = v;
    update();
}

void TEditPlus::beep() {
    ++m_beeps;
    QApplication::beep();
}

bool TEditPlus::keyAllowed(QChar c) const {
    // Backspace and the like must reach QLineEdit under every edit type.
    if (c.unicode() < 32) return true;
    const bool digit = c >= '0' && c <= '9';
    switch (m_editType) {
    case etKommaGetal:
    case etNegKommaGetal:
        // The separator is taken once: with "1.5" in the edit another '.' is refused.
        if (c == kDecimalSeparator) return !text().contains(kDecimalSeparator);
        return digit || (m_editType == etNegKommaGetal && c == '-');
    case etNummer:
    case etSoFinummer: return digit;
    case etNegNummer: return digit || c == '-';
    case etTelefoon: return digit || c == '+' || c == '-';
    case etNormaal: return true;
    }
    return true;
}

void TEditPlus::keyPressEvent(QKeyEvent* e) {
    int key = e->key();
    if (OnKeyDown) {
        OnKeyDown(this, key, e->modifiers());
        // A handler swallows the key by setting it to 0. Any other change it makes is not used,
        // because the code below reads the event itself.
        if (key == 0) return;
    }
    const std::optional<QChar> typed = TypedCharacter(e);
    if (!typed) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    QChar c = *typed;
    // Comma and point both become the separator before OnKeyPress and keyAllowed see them, so
    // either key types a decimal point.
    if (isDecimalType(m_editType) && (c == ',' || c == '.')) c = kDecimalSeparator;
    if (OnKeyPress) OnKeyPress(this, c);
    // A key dropped by the handler beeps just like one the edit type refuses. The handler may also
    // have replaced c, and the replacement is what gets checked.
    if (c.isNull() || !keyAllowed(c)) {
        beep();
        return;
    }
    // Only a to z are raised, and only into an empty edit. The case setting comes after this, so
    // ecLowerCase undoes it.
    if (m_editType == etNormaal && m_firstCharUp && text().isEmpty() && c >= 'a' && c <= 'z')
        c = c.toUpper();
    if (m_charCase == ecUpperCase) c = c.toUpper();
    if (m_charCase == ecLowerCase) c = c.toLower();
    if (c == *typed) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    // The event's text cannot be changed in place, so a changed character travels in a new event.
    // Its key code is 0, as QLineEdit inserts from the text.
    QKeyEvent replaced(e->type(), 0, e->modifiers(), QString(c), e->isAutoRepeat());
    QLineEdit::keyPressEvent(&replaced);
}

void TEditPlus::keyReleaseEvent(QKeyEvent* e) {
    int key = e->key();
    if (OnKeyUp) OnKeyUp(this, key, e->modifiers());
    QLineEdit::keyReleaseEvent(e);
}

void TEditPlus::mousePressEvent(QMouseEvent* e) {
    // QLineEdit goes first, so OnClick finds the cursor already moved. It runs on the press, not
    // on the release.
    QLineEdit::mousePressEvent(e);
    if (OnClick) OnClick(this);
}

void TEditPlus::mouseDoubleClickEvent(QMouseEvent* e) {
    QLineEdit::mouseDoubleClickEvent(e);
    if (OnDblClick) OnDblClick(this);
}

void TEditPlus::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    if (m_entered) return;   // the window came back; the edit never lost its place
    m_entered = true;
    // OnEnter runs before the alignment is saved, so an alignment set by the handler is the one
    // restored on exit.
    if (OnEnter) OnEnter(this);
    m_savedAlignment = m_alignment;
    m_alignment = taLeftJustify;
    setAlignment(qtAlignment(taLeftJustify));
}

void TEditPlus::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // Leaving the window (a message box, another program) is no exit from the edit.
    if (!m_entered || e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason)
        return;
    m_entered = false;
    m_alignment = m_savedAlignment;
    setAlignment(qtAlignment(m_alignment));
    if (OnExit) OnExit(this);
    // The check comes last because it may show a box and take the focus back. m_entered is false
    // by then, so that return counts as a new entry and runs OnEnter again.
    if (m_editType == etSoFinummer) CheckSofinummer();
}

// Weighs the first eight digits 9 down to 2 and compares the sum modulo 11 with the ninth. For
// 111222333 the sum is 9+8+7+12+10+8+9+6 = 69, and 69 % 11 = 3 matches the last digit. A remainder
// of 10 can match no digit. An empty text passes, so the field may be left blank.
bool TEditPlus::CheckSofinummer() {
    QString t = text();
    if (t.isEmpty()) return true;
    if (t.size() == 8) {
        // Eight characters are taken as a number without its leading zero. The completed text is
        // stored, which also runs OnChange.
        t.prepend('0');
        setText(t);
    }
    bool ok = t.size() == 9;
    if (ok) {
        int sum = 0;
        for (int i = 0; i < 9 && ok; ++i) ok = t[i] >= '0' && t[i] <= '9';   // pasted text
        for (int i = 0; i < 8 && ok; ++i) sum += (9 - i) * (t[i].unicode() - '0');
        ok = ok && sum % 11 == t[8].unicode() - '0';
    }
    if (!ok) {
        ShowError("Sofinummer " + t + " is onjuist!");
        setFocus(Qt::OtherFocusReason);
    }
    return ok;
}

// Not const, because it may store the rounded text. A text that does not parse as a number is
// shown as typed.
QString TEditPlus::DisplayText() {
    QString shown = text();
    if (isDecimalType(m_editType) && !m_displayFormat.isEmpty() && !shown.isEmpty()) {
        if (auto v = TextToFloat(shown)) {
            shown = FormatFloatMask(m_displayFormat, *v);
            if (m_keepDisplayRound && text() != shown) {
                // This runs during painting, so the write must not set off OnChange. With the mask
                // "0.00", "2.346" is shown and stored as "2.35".
                const QSignalBlocker block(this);
                setText(shown);
            }
        }
    }
    // An empty edit shows neither prefix nor suffix.
    if (!text().isEmpty()) shown = m_displayPrefix + shown + m_displaySuffix;
    return shown;
}

// QRect::right() is the last pixel inside, hence the + 1. In a framed edit 100 wide the client
// runs from 2 to 97, so a text of 30 pixels starts at 3 (left), 35 (centre) or 67 (right).
int TEditPlus::DisplayTextX(const QString& shown) const {
    const int b = hasFrame() ? 1 : 0;
    const QRect client = hasFrame() ? rect().adjusted(2, 2, -2, -2) : rect();
    const int tw = fontMetrics().horizontalAdvance(shown);
    switch (m_alignment) {
    case taRightJustify: return client.right() + 1 - tw - b;
    case taCenter: return (client.left() + client.right() + 1 - tw) / 2;
    default: return client.left() + b;
    }
}

void TEditPlus::paintEvent(QPaintEvent* e) {
    // m_entered stays true while another window is active, so the raw text does not turn into the
    // formatted one behind a message box.
    if (hasFocus() || m_entered) {
        QLineEdit::paintEvent(e);
        return;
    }
    const QString shown = DisplayText();
    QPainter p(this);
    QStyleOptionFrame frame;
    initStyleOption(&frame);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &p, this);
    const QRect client = hasFrame() ? rect().adjusted(2, 2, -2, -2) : rect();
    p.setClipRect(client);
    p.setFont(font());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    const int x = DisplayTextX(shown);
    // The rectangle reaches one text width past the client's edge; the clip set above does the
    // cutting.
    p.drawText(QRect(x, client.top(), client.right() + 1 - x + fontMetrics().horizontalAdvance(shown),
                     client.height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

}  // namespace viewer

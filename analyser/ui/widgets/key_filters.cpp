/*
 * Filters each typed character of an edit before the edit sees it. The hook is an event filter and
 * a child of its edit; for each key press it picks the filter function by kind, then applies the
 * typing limit. The key goes on to the edit unchanged, is dropped, or is replaced by the decimal
 * separator.
 */
#include "analyser/ui/widgets/key_filters.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace analyser::ui {

static bool isDigit(char c) { return c >= '0' && c <= '9'; }

char CtrlChiffre(char key) {
    return (key == kBackspace || isDigit(key)) ? key : '\0';
}

char CtrlChiffrePoint(char key, char decimalChar) {
    if (!(key == kBackspace || key == '.' || isDigit(key))) return '\0';
    if (key == '.' && decimalChar == ',') return ',';
    return key;
}

char CtrlDecalageRL(char key, char decimalChar) {
    if (!(key == kBackspace || key == '-' || key == '.' || isDigit(key))) return '\0';
    if (key == '.' && decimalChar == ',') return ',';
    return key;
}

KeyFilterHook::KeyFilterHook(QLineEdit* edit, KeyFilter kind, const std::string* decimalChar, int typedLimit)
    : QObject(edit), m_edit(edit), m_kind(kind), m_decimalChar(decimalChar), m_typedLimit(typedLimit) {
    edit->installEventFilter(this);
}

bool KeyFilterHook::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_edit || event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    if (text.isEmpty()) return false;
    switch (key->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Return:   // reach the window: default button, shortcuts, focus moves
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return false;
    default:
        break;
    }
    if (text.size() != 1 || text[0].unicode() > 0x7F) return true;  // discarded

    const char typed = static_cast<char>(text[0].unicode());
    // Read at each key press, so a changed separator applies at once; the string must outlive the
    // hook.
    const char dec = (m_decimalChar && !m_decimalChar->empty()) ? (*m_decimalChar)[0] : '.';
    char kept = '\0';
    switch (m_kind) {
    case KeyFilter::CtrlChiffre: kept = CtrlChiffre(typed); break;
    case KeyFilter::CtrlChiffrePoint: kept = CtrlChiffrePoint(typed, dec); break;
    case KeyFilter::CtrlDecalageRL:
        // Emptied before the limit is checked, so a minus fits even in a full edit.
        if (typed == '-') m_edit->clear();
        kept = CtrlDecalageRL(typed, dec);
        break;
    }
    if (kept == '\0') return true;
    // A selection will be replaced, so it does not count: with limit 5, "-12.3" gives 5 - 0 and
    // refuses a key, but fully selected gives 5 - 5 and accepts it.
    if (m_typedLimit > 0 && m_edit->text().size() - m_edit->selectedText().size() >= m_typedLimit) return true;
    if (kept == typed) return false;  // the edit inserts it itself
    // The event still carries ".", so the separator is inserted here and the event stopped.
    m_edit->insert(QString(QChar(kept)));
    return true;
}

}  // namespace analyser::ui

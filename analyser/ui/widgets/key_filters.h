#pragma once
// Key filters of the number edits: which typed characters an edit accepts, and the
// turn of "." into the locale's decimal separator. A filter returns the character to
// insert, or '\0' when the key is discarded.
#include <QObject>

class QLineEdit;

namespace analyser::ui {

enum class KeyFilter { CtrlChiffre, CtrlChiffrePoint, CtrlDecalageRL };

constexpr char kBackspace = 8;

char CtrlChiffre(char key);
char CtrlChiffrePoint(char key, char decimalChar);
// The caller empties the R.L. offset edit first when key is '-', so a minus always
// starts the text.
char CtrlDecalageRL(char key, char decimalChar);

// Applies a filter to every character typed into one edit. Keys without text (arrows,
// Delete, Home ...) pass; control characters other than backspace are discarded, as
// the filters discard every key they do not name.
//
// typedLimit (0: none) bounds what is typed only, where QLineEdit's maximum length would
// also cut a longer text that the program puts in: once the edit holds that many
// characters, a typed character is discarded unless it replaces a selection.
class KeyFilterHook : public QObject {
    Q_OBJECT
public:
    KeyFilterHook(QLineEdit* edit, KeyFilter kind, const std::string* decimalChar, int typedLimit = 0);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit;
    KeyFilter m_kind;
    const std::string* m_decimalChar;  // Variables::DecimalChar, owned by the application
    int m_typedLimit;
};

}  // namespace analyser::ui

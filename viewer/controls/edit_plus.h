#pragma once
// TEditPlus: a line edit that filters typed keys by an edit type and, while it has no
// focus, shows its number through a display format with a prefix and a suffix.
#include <functional>
#include <optional>

#include <QLineEdit>

namespace viewer {

enum TEditType { etKommaGetal, etNegKommaGetal, etNummer, etNegNummer, etNormaal, etSoFinummer, etTelefoon };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

inline constexpr QChar kDecimalSeparator = '.';   // the process-wide one

class TEditPlus : public QLineEdit {
    Q_OBJECT
public:
    explicit TEditPlus(QWidget* parent = nullptr);

    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment a);
    TEditType EditType() const { return m_editType; }
    void SetEditType(TEditType t) { m_editType = t; }
    bool FirstCharUp() const { return m_firstCharUp; }
    void SetFirstCharUp(bool v) { m_firstCharUp = v; }
    QString DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const QString& f);
    QString DisplayPrefix() const { return m_displayPrefix; }
    void SetDisplayPrefix(const QString& p);
    QString DisplaySuffix() const { return m_displaySuffix; }
    void SetDisplaySuffix(const QString& s);
    bool KeepDisplayRound() const { return m_keepDisplayRound; }
    void SetKeepDisplayRound(bool v);
    TEditCharCase CharCase() const { return m_charCase; }
    void SetCharCase(TEditCharCase c) { m_charCase = c; }
    // 0 means no limit.
    int MaxLength() const { return maxLength() >= 32767 ? 0 : maxLength(); }
    void SetMaxLength(int n) { setMaxLength(n <= 0 ? 32767 : n); }

    // Events; the key of OnKeyPress is passed by reference, and a handler drops it by
    // setting it to 0. OnExit runs when the focus moves to another control.
    std::function<void(QObject* sender, QChar& key)> OnKeyPress;
    std::function<void(QObject* sender, int& key, Qt::KeyboardModifiers shift)> OnKeyDown;
    std::function<void(QObject* sender, int& key, Qt::KeyboardModifiers shift)> OnKeyUp;
    std::function<void(QObject* sender)> OnChange;
    std::function<void(QObject* sender)> OnClick;
    std::function<void(QObject* sender)> OnDblClick;
    std::function<void(QObject* sender)> OnExit;
    std::function<void(QObject* sender)> OnEnter;

    // What the edit shows while unfocused (prefix + formatted number + suffix), and the
    // x at which that text starts.
    QString DisplayText();
    int DisplayTextX(const QString& shown) const;

    // The 11-test of an etSoFinummer edit; true when the text passes.
    bool CheckSofinummer();

    // Counts the beeps of refused keys (tests read it).
    int BeepCount() const { return m_beeps; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    bool keyAllowed(QChar c) const;
    void beep();

    TAlignment m_alignment = taLeftJustify;
    TAlignment m_savedAlignment = taLeftJustify;
    TEditType m_editType = etNormaal;
    bool m_firstCharUp = false;
    QString m_displayFormat;
    QString m_displayPrefix;
    QString m_displaySuffix;
    bool m_keepDisplayRound = false;
    TEditCharCase m_charCase = ecNormal;
    int m_beeps = 0;
    bool m_entered = false;   // focused as the window's current control
};

// The character a key press types, as a key-press handler sees it; none for keys that
// edit or command rather than type: Delete (which X11 reports with the DEL character),
// the cursor keys and Ctrl shortcuts. Those go to the line edit unfiltered.
std::optional<QChar> TypedCharacter(const QKeyEvent* e);

// Shows an error box with the application's title as caption.
void ShowError(const QString& text);

}  // namespace viewer

#pragma once
// THoxedit: a captioned edit. Paints its caption right-aligned left of ColonAt and holds
// an inner TEditPlus from ColonAt to its right edge; passes its properties on to it.
#include <QFont>
#include <QWidget>

#include "viewer/controls/edit_plus.h"

namespace viewer {

class THoxedit : public QWidget {
    Q_OBJECT
public:
    explicit THoxedit(QWidget* parent = nullptr);

    TEditPlus* Edit() const { return m_edit; }

    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment a);
    TEditType EditType() const { return m_editType; }
    void SetEditType(TEditType t);
    bool FirstCharUp() const { return m_firstCharUp; }
    void SetFirstCharUp(bool v);
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& c);
    QFont CaptionFont() const { return m_captionFont; }
    void SetCaptionFont(const QFont& f);
    int ColonAt() const { return m_colonAt; }
    void SetColonAt(int x);
    QString Text() const { return m_edit->text(); }
    void SetText(const QString& t);
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int n);
    TEditCharCase CharCase() const { return m_charCase; }
    void SetCharCase(TEditCharCase c);
    QColor Color() const { return m_color; }
    void SetColor(const QColor& c);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool v);
    bool TabStop() const { return m_tabStop; }
    void SetTabStop(bool v);
    void SetEnabled(bool v);
    QString DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const QString& f);
    QString DisplayPrefix() const { return m_displayPrefix; }
    void SetDisplayPrefix(const QString& p);
    QString DisplaySuffix() const { return m_displaySuffix; }
    void SetDisplaySuffix(const QString& s);
    bool KeepDisplayRound() const { return m_keepDisplayRound; }
    void SetKeepDisplayRound(bool v);

    // 0 for a text that is no number or for a type without numbers.
    long double TextAsFloat();
    void SetTextAsFloat(long double v);
    int32_t TextAsNumber();
    void SetTextAsNumber(int32_t v);

    // Focus goes to the inner edit.
    void SetFocus();
    // Scaling by m / d (a change of screen density): caption font and ColonAt.
    void ChangeScale(int m, int d);

    // Events, called with the THoxedit as sender.
    std::function<void(QObject* sender)> OnChange;
    std::function<void(QObject* sender)> OnClick;
    std::function<void(QObject* sender)> OnDblClick;
    std::function<void(QObject* sender)> OnExit;
    std::function<void(QObject* sender)> OnEnter;
    std::function<void(QObject* sender, int& key, Qt::KeyboardModifiers shift)> OnKeyDown;
    std::function<void(QObject* sender, QChar& key)> OnKeyPress;
    std::function<void(QObject* sender, int& key, Qt::KeyboardModifiers shift)> OnKeyUp;

    QRect CaptionRect() const { return QRect(0, 0, std::max(m_colonAt - 4, 0), height()); }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void layoutEdit();
    void applyColours();

    TEditPlus* m_edit;
    QFont m_captionFont;
    QString m_caption;
    TAlignment m_alignment = taLeftJustify;
    TEditType m_editType = etNormaal;
    bool m_firstCharUp = false;
    int m_colonAt = 80;
    int m_maxLength = 0;
    TEditCharCase m_charCase = ecNormal;
    QColor m_color = Qt::white;
    bool m_readOnly = false;
    bool m_tabStop = true;
    QString m_displayFormat;
    QString m_displayPrefix;
    QString m_displaySuffix;
    bool m_keepDisplayRound = false;
    long double m_floatValue = 0;
    int32_t m_numberValue = 0;
};

}  // namespace viewer

#include "testing/captions.h"

#include <algorithm>

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOptionFrame>

namespace testsupport {

namespace {

// The style's size of a push button without the minimum width some styles impose on
// every button with a text (80 pixels in Fusion): what its own text and icon need.
class NaturalButtonStyle : public QProxyStyle {
public:
    explicit NaturalButtonStyle(const QString& base) : QProxyStyle(QStyleFactory::create(base)) {}
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        if (type == CT_PushButton) return QCommonStyle::sizeFromContents(type, option, size, widget);
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }
};

int neededWidth(const QPushButton& button) {
    NaturalButtonStyle style(button.style()->name());
    QPushButton probe(button.text());
    probe.setStyle(&style);
    probe.setFont(button.font());
    probe.setIcon(button.icon());
    probe.setIconSize(button.iconSize());
    probe.setAutoDefault(button.autoDefault());
    probe.setDefault(button.isDefault());
    probe.setFlat(button.isFlat());
    return probe.sizeHint().width();
}

// The box a line edit draws its text in, as QLineEdit paints it: the style's contents
// rectangle less the text margins, less two pixels of margin on each side.
QRect textBox(const QLineEdit& edit) {
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    if (edit.isReadOnly()) option.state |= QStyle::State_ReadOnly;
    option.features = QStyleOptionFrame::None;
    const QRect contents = edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit)
                               .marginsRemoved(edit.textMargins());
    return contents.adjusted(2, 0, -2, 0);
}

struct Caption {
    bool present = false;
    QString text;
    int width = 0;       // needed
    int height = 0;      // needed
};

Caption captionOf(const QWidget& w) {
    Caption c;
    if (const auto* label = qobject_cast<const QLabel*>(&w)) {
        if (label->text().isEmpty()) return c;
        c = {true, label->text(), label->sizeHint().width(), label->minimumSizeHint().height()};
        if (label->wordWrap()) c.width = 0, c.height = label->heightForWidth(label->width());
    } else if (const auto* push = qobject_cast<const QPushButton*>(&w)) {
        if (push->text().isEmpty()) return c;
        c = {true, push->text(), neededWidth(*push), push->minimumSizeHint().height()};
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(&w)) {
        if (button->text().isEmpty()) return c;
        c = {true, button->text(), button->sizeHint().width(), button->minimumSizeHint().height()};
    } else if (const auto* edit = qobject_cast<const QLineEdit*>(&w)) {
        // A line edit scrolls a text wider than its box: the text needs its advance and
        // the cursor's pixel, and the line's height.
        const QString text = edit->displayText();
        if (text.isEmpty()) return c;
        const QRect box = textBox(*edit);
        const QFontMetrics metrics(edit->font());
        const int textWidth = qRound(QFontMetricsF(edit->font()).horizontalAdvance(text)) + 1;
        const int textHeight = std::max(metrics.boundingRect(text).height(), metrics.height());
        c = {true, text, edit->width() - box.width() + textWidth, edit->height() - box.height() + textHeight};
    } else if (const auto* group = qobject_cast<const QGroupBox*>(&w)) {
        if (group->title().isEmpty()) return c;
        c = {true, group->title(), group->minimumSizeHint().width(), 0};
    }
    return c;
}

}  // namespace

std::vector<std::string> captionsNotWhole(const QWidget& window) {
    std::vector<std::string> faults;
    QList<QWidget*> all = window.findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (w->isWindow() || !w->isVisibleTo(&window)) continue;
        const Caption c = captionOf(*w);
        if (!c.present) continue;
        const std::string who = w->objectName().toStdString() + " \"" + c.text.toStdString() + "\": ";
        if (w->width() < c.width)
            faults.push_back(who + std::to_string(w->width()) + " wide, needs " + std::to_string(c.width));
        if (w->height() < c.height)
            faults.push_back(who + std::to_string(w->height()) + " high, needs " + std::to_string(c.height));
        const QWidget* parent = w->parentWidget();
        if (!parent->rect().contains(w->geometry()))
            faults.push_back(who + "reaches out of " + parent->objectName().toStdString());
        for (const QWidget* sibling : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (sibling == w || sibling->isWindow() || !sibling->isVisibleTo(&window)) continue;
            // One drawn under another is hidden or hides it: either way a text is lost.
            if (sibling->geometry().intersects(w->geometry()))
                faults.push_back(who + "covered by " + sibling->objectName().toStdString());
        }
    }
    return faults;
}

}  // namespace testsupport

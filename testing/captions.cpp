#include "testing/captions.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>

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
            // Siblings created later are drawn over this one.
            if (parent->children().indexOf(const_cast<QWidget*>(sibling)) < parent->children().indexOf(w)) continue;
            if (sibling->geometry().intersects(w->geometry()))
                faults.push_back(who + "covered by " + sibling->objectName().toStdString());
        }
    }
    return faults;
}

}  // namespace testsupport

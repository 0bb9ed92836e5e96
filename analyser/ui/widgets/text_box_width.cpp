/*
 * Works out how wide a read-only line edit must be for a number. The caller can pass the output of
 * widestDigits to boxWidthFor, so the width does not depend on the digits shown.
 */
#include "analyser/ui/widgets/text_box_width.h"

#include <QStyle>
#include <QStyleOptionFrame>
#include <QtMath>

namespace analyser::ui {

QString widestDigits(const std::string& text, const QFontMetricsF& metrics) {
    QChar widest('0');
    for (char d = '1'; d <= '9'; ++d)
        if (metrics.horizontalAdvance(QChar(d)) > metrics.horizontalAdvance(widest)) widest = QChar(d);
    QString out = QString::fromStdString(text);
    for (QChar& c : out)
        if (c.isDigit()) c = widest;
    return out;
}

int boxWidthFor(QLineEdit& edit, const QString& text, int height) {
    edit.resize(100, height);
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.lineWidth = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit);
    option.state |= QStyle::State_Sunken | QStyle::State_ReadOnly;
    const QRect contents = edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit)
                               .marginsRemoved(edit.textMargins());
    // The trial width 100 cancels out, leaving what frame and margins take: contents 92 wide and
    // text 40 give 8 + 4 + 40 + 1 = 53.
    return 100 - contents.width() + 4 + qRound(QFontMetricsF(edit.font()).horizontalAdvance(text)) + 1;
}

}  // namespace analyser::ui

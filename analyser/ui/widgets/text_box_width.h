#pragma once
// Widths of line edits that show a number whole, whatever its digits.
#include <QFontMetricsF>
#include <QLineEdit>
#include <QString>
#include <string>

namespace analyser::ui {

// text with every digit replaced by the font's widest digit: as wide as any number of
// its shape.
QString widestDigits(const std::string& text, const QFontMetricsF& metrics);

// Width at which edit, height pixels high, shows text whole: the text and the cursor's
// pixel inside the frame, the style's contents margins and the edit's two-pixel margins
// on each side. Resizes edit while measuring.
int boxWidthFor(QLineEdit& edit, const QString& text, int height);

}  // namespace analyser::ui

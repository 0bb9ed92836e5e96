#pragma once
// The picture of a measurement (the main window's graph): a label whose picture keeps its
// colours while its window is disabled. A measurement is not a control; the toolkit's
// disabled look would grey its curves, markers and legend behind every dialog.
#include <QLabel>

namespace analyser::ui {

class MeasurementPicture : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace analyser::ui

#include "analyser/ui/widgets/led.h"

#include <QPainter>
#include <QTimer>

TLed::TLed(QWidget* owner) : QWidget(owner) {
    resize(20, 20);
    m_flashTimer = new QTimer(this);
    m_flashTimer->setObjectName("FlashTimer");
    m_flashTimer->setInterval(m_flashInterval);
    connect(m_flashTimer, &QTimer::timeout, this, &TLed::FlashTimerTimer);
}

void TLed::SetStatus(bool value) {
    m_status = value;
    repaint();
}

void TLed::SetFlash(bool value) {
    if (value == m_flash) return;
    m_flash = value;
    if (m_flash) m_flashTimer->start();
    else m_flashTimer->stop();
}

void TLed::SetFlashInterval(int value) {
    m_flashInterval = value;
    m_flashTimer->setInterval(value);
}

void TLed::FlashTimerTimer() {
    repaint();
    m_status = !m_status;
}

void TLed::paintEvent(QPaintEvent*) { Paint(); }

// Ellipse(x1, y1, x2, y2) of the old canvas covers pixels x1..x2-1: Qt's outline adds
// one pixel to the rectangle, hence the width x2 - x1 - 1.
static void ellipse(QPainter& p, int x1, int y1, int x2, int y2) {
    p.drawEllipse(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
}

void TLed::Paint() {
    const int w = width();
    const int h = height();
    QPainter p(this);

    p.setPen(QColor(0, 0, 0));
    p.setBrush(m_offColor);
    ellipse(p, 0, 0, w, h);

    const QColor gray(128, 128, 128);
    if (m_status) {
        p.setBrush(m_onColor);
        p.setPen(QColor(0, 0, 0));
    } else {
        p.setBrush(m_offColor);
        p.setPen(gray);
    }
    ellipse(p, 1, 1, w - 1, h - 1);
    ellipse(p, 2, 2, w - 2, h - 2);
    ellipse(p, 3, 3, w - 3, h - 3);
    ellipse(p, 5, 5, w - 5, h - 5);

    if (m_status) {
        p.setBrush(QColor(255, 255, 255));
        p.setPen(QColor(255, 255, 255));
    } else {
        p.setBrush(QColor(192, 192, 192));
        p.setPen(gray);
    }
    // Corners (W div 2 + 1, H div 2 - 1) and (W div 2 + 4, H div 2 - 4), normalised.
    ellipse(p, w / 2 + 1, h / 2 - 4, w / 2 + 4, h / 2 - 1);
}

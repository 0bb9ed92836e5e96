#pragma once
// TLed: the round status lamp of the main window. Lit (OnColor) while a command is
// exchanged with the instrument. Setting Status repaints at once, because the sweep's
// wait blocks the event loop and a scheduled update would only show after it.
#include <QColor>
#include <QWidget>

class QTimer;

class TLed : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor OnColor READ OnColor WRITE SetOnColor)
    Q_PROPERTY(QColor OffColor READ OffColor WRITE SetOffColor)
    Q_PROPERTY(bool Status READ Status WRITE SetStatus)
    Q_PROPERTY(bool Flash READ Flash WRITE SetFlash)
    Q_PROPERTY(int FlashInterval READ FlashInterval WRITE SetFlashInterval)

public:
    explicit TLed(QWidget* owner = nullptr);

    QColor OnColor() const { return m_onColor; }
    QColor OffColor() const { return m_offColor; }
    bool Status() const { return m_status; }
    bool Flash() const { return m_flash; }
    int FlashInterval() const { return m_flashInterval; }  // ms
    QTimer* FlashTimer() const { return m_flashTimer; }

    void SetOnColor(const QColor& c) { m_onColor = c; update(); }
    void SetOffColor(const QColor& c) { m_offColor = c; update(); }
    void SetStatus(bool value);
    void SetFlash(bool value);
    void SetFlashInterval(int value);

    QSize sizeHint() const override { return {20, 20}; }

public slots:
    void FlashTimerTimer();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void Paint();

    QColor m_onColor{255, 0, 0};
    QColor m_offColor{0, 0, 0};
    bool m_status = false;
    bool m_flash = false;
    int m_flashInterval = 500;
    QTimer* m_flashTimer = nullptr;
};

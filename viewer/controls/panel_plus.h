#pragma once
// TPanelPlus: a panel that can fill its inside with a two-colour gradient of 512 bands and
// calls OnPaint at the end of every paint.
#include <array>
#include <functional>

#include <QColor>
#include <QWidget>

class QPainter;

namespace viewer {

enum TGradientStyle { gsNone, gsBottom, gsLeft, gsRight, gsTop };
enum TGradientColorStyle { gcsCustom, gcsOutlookPanel, gcsInfoPanel };
enum TBevelCut { bvNone, bvLowered, bvRaised };
enum TBorderStyle { bsNone, bsSingle };
enum TBevelEdge { beLeft = 1, beTop = 2, beRight = 4, beBottom = 8 };

class TPanelPlus : public QWidget {
    Q_OBJECT
public:
    explicit TPanelPlus(QWidget* parent = nullptr);

    QColor GradientEndColor() const { return m_endColor; }
    void SetGradientEndColor(const QColor& c);
    QColor GradientStartColor() const { return m_startColor; }
    void SetGradientStartColor(const QColor& c);
    TGradientStyle GradientStyle() const { return m_style; }
    void SetGradientStyle(TGradientStyle s);
    TGradientColorStyle GradientColorStyle() const { return m_colorStyle; }
    void SetGradientColorStyle(TGradientColorStyle s);

    // The ordinary panel's look.
    QColor Color() const { return m_color; }
    void SetColor(const QColor& c);
    TBevelCut BevelOuter() const { return m_bevelOuter; }
    void SetBevelOuter(TBevelCut b);
    int BevelWidth() const { return m_bevelWidth; }
    void SetBevelWidth(int w);
    int BevelEdges() const { return m_bevelEdges; }
    void SetBevelEdges(int edges);
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TBorderStyle b);
    int BorderWidth() const { return m_borderWidth; }
    void SetBorderWidth(int w);
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& c);

    // Called at the end of every paint with the panel's painter.
    std::function<void(TPanelPlus* sender, QPainter& canvas)> OnPaint;
    // Called when the panel's size changed.
    std::function<void(TPanelPlus* sender)> OnResize;
    // Called when a mouse button goes down on the panel (x, y in the panel's pixels).
    std::function<void(TPanelPlus* sender, Qt::MouseButton button, int x, int y)> OnMouseDown;

    // The colour table of the last gradient paint.
    const std::array<QColor, 512>& GradientTable() const { return m_table; }
    // The area the gradient covers.
    QRect GradientArea() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void paintGradient(QPainter& p);

    QColor m_endColor{230, 226, 196};
    QColor m_startColor{248, 247, 239};
    TGradientStyle m_style = gsNone;
    TGradientColorStyle m_colorStyle = gcsCustom;
    QColor m_color;
    TBevelCut m_bevelOuter = bvRaised;
    int m_bevelWidth = 1;
    int m_bevelEdges = beLeft | beTop | beRight | beBottom;
    TBorderStyle m_borderStyle = bsNone;
    int m_borderWidth = 0;
    QString m_caption;
    std::array<QColor, 512> m_table;
};

// Win32 MulDiv: a x b / c with a 64-bit intermediate, rounded half away from zero.
int MulDiv(int a, int b, int c);

}  // namespace viewer

// Draws the pictures of the analyser's windows and writes them as JPEG files into the
// folder given on the command line. Run once by hand when a picture changes; the JPEG
// files are kept in the repository and built into the program.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>

namespace {

// A return-loss dip as the analyser draws it: flat, then a resonance.
QPainterPath dipCurve(QRectF area) {
    QPainterPath path;
    for (int i = 0; i <= 100; ++i) {
        const double x = i / 100.0;
        const double dip = 1.0 / (1.0 + std::pow((x - 0.55) * 9, 2));
        const QPointF p(area.left() + x * area.width(), area.top() + area.height() * (0.15 + 0.75 * dip));
        if (i == 0) path.moveTo(p);
        else path.lineTo(p);
    }
    return path;
}

void drawAbout(QPainter& p, QSize size) {
    p.fillRect(QRect(QPoint(0, 0), size), QColor(16, 32, 80));
    p.setPen(QPen(QColor(60, 90, 150), 1));
    for (int x = 10; x < size.width(); x += 20) p.drawLine(x, 4, x, size.height() - 4);
    p.setPen(QPen(QColor(255, 220, 0), 2));
    p.drawPath(dipCurve(QRectF(4, 4, size.width() - 8, size.height() - 22)));
    QFont font("DejaVu Sans", 11, QFont::Bold);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, size.height() - 20, size.width(), 18), Qt::AlignCenter, "dizuVOZ");
}

// The DDS trim: the instrument's output goes to a frequency counter that must read the
// test frequency.
void drawDds(QPainter& p, QSize size) {
    p.fillRect(QRect(QPoint(0, 0), size), QColor(236, 236, 228));
    p.setRenderHint(QPainter::Antialiasing);
    QFont font("DejaVu Sans", 9, QFont::Bold);
    p.setFont(font);

    const QRect vna(12, 60, 96, 70);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(40, 70, 140));
    p.drawRoundedRect(vna, 6, 6);
    p.setPen(Qt::white);
    p.drawText(vna.adjusted(0, 6, 0, -30), Qt::AlignCenter, "dizuVOZ");
    p.setBrush(QColor(200, 170, 60));
    p.setPen(QPen(Qt::black, 1));
    p.drawEllipse(QPoint(vna.right() - 14, vna.bottom() - 16), 7, 7);
    p.setPen(Qt::white);
    p.drawText(QRect(vna.left() + 6, vna.bottom() - 24, 50, 16), Qt::AlignLeft | Qt::AlignVCenter, "DUT");

    const QRect counter(150, 50, 108, 90);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(70, 70, 70));
    p.drawRoundedRect(counter, 6, 6);
    const QRect display = counter.adjusted(8, 10, -8, -50);
    p.setBrush(QColor(20, 40, 20));
    p.drawRect(display);
    p.setPen(QColor(80, 255, 80));
    p.setFont(QFont("DejaVu Sans Mono", 9, QFont::Bold));
    p.drawText(display, Qt::AlignCenter, "10.000000");
    p.setPen(Qt::white);
    p.setFont(font);
    p.drawText(counter.adjusted(0, 40, 0, 0), Qt::AlignCenter, "MHz");

    QPainterPath cable;
    cable.moveTo(vna.right() - 14, vna.bottom() - 9);
    cable.cubicTo(125, 190, 140, 180, counter.left() + 20, counter.bottom());
    p.setPen(QPen(Qt::black, 3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(cable);

    // No words, so the picture serves every language: the window's + and - keys, and an
    // arrow from them to the counter's reading they move.
    const QRect plus(34, 10, 30, 26);
    const QRect minus(72, 10, 30, 26);
    for (const QRect& key : {plus, minus}) {
        p.setPen(QPen(Qt::black, 1.5));
        p.setBrush(QColor(250, 250, 246));
        p.drawRoundedRect(key, 4, 4);
        p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(key.center() + QPoint(-7, 0), key.center() + QPoint(7, 0));
    }
    p.drawLine(plus.center() + QPoint(0, -7), plus.center() + QPoint(0, 7));

    QPainterPath arrow;
    const QPointF tip(display.center().x(), display.top() - 4);
    arrow.moveTo(minus.right() + 8, minus.center().y());
    arrow.cubicTo(tip.x() - 40, minus.center().y(), tip.x(), minus.center().y(), tip.x(), tip.y() - 9);
    p.setPen(QPen(QColor(200, 30, 30), 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arrow);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 30, 30));
    p.drawPolygon(QPolygonF({tip, tip + QPointF(-7, -12), tip + QPointF(7, -12)}));
}

// The calibration pictures: the instrument seen from the top, its front edge down, with
// the USB lead going off to the left and the DUT and DET connectors on the front.
constexpr int kDutX = 190;
constexpr int kDetX = 270;

void drawInstrumentTop(QPainter& p, QSize size) {
    p.fillRect(QRect(QPoint(0, 0), size), QColor(236, 236, 230));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 30, 30), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(0, 38, 40, 38);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(176, 176, 170));
    p.drawRect(36, 32, 12, 12);

    const QColor body(52, 72, 104);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(48, 10, size.width() - 70, 74), 8, 8);
    const QRectF plate(60, 20, 104, 30);
    p.setBrush(QColor(214, 220, 228));
    p.drawRoundedRect(plate, 4, 4);
    QFont font("DejaVu Sans");
    font.setPixelSize(17);
    font.setBold(true);
    p.setFont(font);
    p.setPen(body);
    p.drawText(plate, Qt::AlignCenter, "dizuVOZ");

    font.setPixelSize(15);
    p.setFont(font);
    for (const auto& [x, name] : {std::pair{kDutX, "DUT"}, std::pair{kDetX, "DET"}}) {
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(QColor(176, 176, 170));
        p.drawRect(x - 11, 84, 22, 14);
        p.setBrush(QColor(120, 120, 116));
        p.drawEllipse(QPointF(x, 91), 4, 4);
        p.setPen(Qt::white);
        p.drawText(QRectF(x - 30, 58, 60, 22), Qt::AlignCenter, name);
    }
    p.setBrush(Qt::NoBrush);
}

// A cable hanging from one connector to the other near the lower edge, its ends at y.
QPainterPath loopBetweenConnectors(int y) {
    QPainterPath path;
    path.moveTo(kDutX, y);
    path.cubicTo(kDutX, 138, kDetX, 138, kDetX, y);
    return path;
}

// Transmission: the shortest cable joins DUT and DET.
void drawCalibrationTransmission(QPainter& p, QSize size) {
    drawInstrumentTop(p, size);
    const QPainterPath cable = loopBetweenConnectors(98);
    p.setPen(QPen(QColor(30, 30, 30), 7, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(cable);
    p.setPen(QPen(QColor(90, 90, 90), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(cable);
}

// Reflection: nothing on either connector, a crossed-out cable between them.
void drawCalibrationReflection(QPainter& p, QSize size) {
    drawInstrumentTop(p, size);
    p.setPen(QPen(QColor(150, 150, 150), 4, Qt::DashLine, Qt::RoundCap));
    p.drawPath(loopBetweenConnectors(106));
    p.setPen(QPen(QColor(200, 30, 30), 5, Qt::SolidLine, Qt::RoundCap));
    const QPointF centre((kDutX + kDetX) / 2.0, 122);
    p.drawLine(centre + QPointF(-10, -10), centre + QPointF(10, 10));
    p.drawLine(centre + QPointF(-10, 10), centre + QPointF(10, -10));
}

bool write(const QString& folder, const char* name, QSize size, const std::function<void(QPainter&, QSize)>& draw) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    draw(painter, size);
    painter.end();
    const QString path = folder + "/" + name;
    if (!image.save(path, "JPEG", 90)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_pictures FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const bool ok = write(folder, "about.jpg", QSize(117, 66), drawAbout) &&
                    write(folder, "dds.jpg", QSize(269, 202), drawDds) &&
                    write(folder, "calibration_transmission.jpg", QSize(319, 139), drawCalibrationTransmission) &&
                    write(folder, "calibration_reflection.jpg", QSize(318, 139), drawCalibrationReflection);
    return ok ? 0 : 1;
}

// Draws resources/body_chart.png, the line drawing under the clinical file's body chart:
// a standing figure seen from the front (left half) and from the back (right half),
// 300 x 457 pixels, shaped so that each mark of the chart lies on the region it names.
// Not part of the build; to draw it again:
//   g++ -std=c++20 -fPIC tools/draw_body_chart.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/draw
//   QT_QPA_PLATFORM=offscreen /tmp/draw resources/body_chart.png

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

QPolygonF poly(std::initializer_list<QPointF> pts) { return QPolygonF(QList<QPointF>(pts)); }

// Mirror image about the vertical line x = axis.
QPolygonF mirrored(const QPolygonF& p, double axis)
{
    QPolygonF out;
    for (const QPointF& pt : p)
        out << QPointF(2 * axis - pt.x(), pt.y());
    return out;
}

QPainterPath smooth(const QPolygonF& p)
{
    // A closed outline through the points, with the corners rounded by quadratic curves
    // through the mid-points of the edges.
    QPainterPath path;
    const int n = p.size();
    auto mid = [&](int i) { return (p[i % n] + p[(i + 1) % n]) / 2.0; };
    path.moveTo(mid(0));
    for (int i = 1; i <= n; ++i)
        path.quadTo(p[i % n], mid(i));
    path.closeSubpath();
    return path;
}

QPainterPath ellipse(QPointF c, double rx, double ry)
{
    QPainterPath p;
    p.addEllipse(c, rx, ry);
    return p;
}

QPainterPath rect(double x1, double y1, double x2, double y2)
{
    QPainterPath p;
    p.addRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)));
    return p;
}

// The front view: the patient's right side on the viewer's left.
QPainterPath frontFigure()
{
    const double axis = 76.5;
    QPainterPath body = ellipse({73, 41}, 18, 30);
    body = body.united(rect(65, 62, 83, 94));
    const QPolygonF torsoHalf = poly({{76.5, 86}, {64, 86}, {42, 90}, {33, 98}, {36, 132}, {44, 170},
                                      {46, 196}, {41, 220}, {38, 240}, {76.5, 252}});
    body = body.united(smooth(torsoHalf)).united(smooth(mirrored(torsoHalf, axis)));
    body = body.united(rect(44, 100, 109, 236)).united(rect(62, 84, 91, 240));
    {
        QPainterPath pelvis;
        pelvis.addPolygon(poly({{42, 222}, {111, 222}, {113, 240}, {76.5, 252}, {40, 240}}));
        body = body.united(pelvis);
    }
    const QPolygonF rightArm = poly({{34, 96}, {26, 104}, {17, 145}, {15, 176}, {12, 208}, {8, 230},
                                     {27, 234}, {34, 205}, {35, 176}, {39, 140}, {41, 116}});
    body = body.united(smooth(rightArm)).united(smooth(mirrored(rightArm, axis)));
    body = body.united(smooth(poly({{8, 226}, {3, 256}, {6, 276}, {15, 284}, {24, 277}, {28, 252}, {27, 228}})));
    body = body.united(smooth(poly({{126, 228}, {145, 228}, {145, 256}, {137, 276}, {125, 280}, {118, 268}, {120, 248}})));
    const QPolygonF rightLeg = poly({{38, 236}, {39, 272}, {45, 300}, {47, 320}, {52, 362}, {57, 404},
                                     {58, 426}, {50, 442}, {50, 452}, {73, 452}, {72, 438}, {70, 420},
                                     {73, 378}, {69, 330}, {68, 300}, {74, 262}, {76.5, 250}});
    body = body.united(smooth(rightLeg));
    QPolygonF leftLeg = mirrored(rightLeg, axis);
    // The left foot turns a little further out.
    leftLeg[7] = {110, 442};
    leftLeg[8] = {110, 452};
    leftLeg[9] = {83, 452};
    body = body.united(smooth(leftLeg));
    return body;
}

void frontDetails(QPainter& p)
{
    p.drawLine(QPointF(66, 62), QPointF(80, 62));             // mouth
    p.drawArc(QRectF(54, 112, 20, 18), 200 * 16, 140 * 16);   // chest
    p.drawArc(QRectF(79, 112, 20, 18), 200 * 16, 140 * 16);
    p.drawEllipse(QPointF(76.5, 200), 1.5, 1.5);              // navel
    p.drawLine(QPointF(46, 222), QPointF(70, 244));           // groin
    p.drawLine(QPointF(107, 222), QPointF(83, 244));
    p.drawArc(QRectF(50, 300, 14, 12), 0, 180 * 16);          // knee caps
    p.drawArc(QRectF(89, 300, 14, 12), 0, 180 * 16);
}

// The back view: the patient's left side on the viewer's left.
QPainterPath backFigure()
{
    const double axis = 224.5;
    QPainterPath body = ellipse({224.5, 33}, 18, 27);
    body = body.united(rect(215, 52, 234, 94));
    const QPolygonF torsoHalf = poly({{224.5, 86}, {212, 86}, {190, 90}, {181, 98}, {184, 132}, {192, 170},
                                      {194, 196}, {189, 220}, {186, 240}, {224.5, 252}});
    body = body.united(smooth(torsoHalf)).united(smooth(mirrored(torsoHalf, axis)));
    body = body.united(rect(192, 100, 257, 236)).united(rect(210, 84, 239, 240));
    {
        QPainterPath pelvis;
        pelvis.addPolygon(poly({{190, 222}, {259, 222}, {261, 240}, {224.5, 252}, {188, 240}}));
        body = body.united(pelvis);
    }
    const QPolygonF leftArm = poly({{182, 96}, {174, 104}, {165, 145}, {163, 176}, {160, 208}, {158, 232},
                                    {177, 236}, {182, 205}, {183, 176}, {187, 140}, {189, 116}});
    const QPolygonF rightArm = poly({{267, 96}, {275, 104}, {283, 130}, {290, 176}, {291, 212}, {292, 238},
                                     {272, 240}, {270, 212}, {266, 176}, {262, 140}, {260, 116}});
    body = body.united(smooth(leftArm)).united(smooth(rightArm));
    body = body.united(smooth(poly({{158, 226}, {154, 258}, {157, 276}, {166, 282}, {175, 276}, {178, 254}, {177, 228}})));
    body = body.united(smooth(poly({{271, 232}, {271, 258}, {274, 278}, {283, 284}, {292, 278}, {295, 258}, {292, 232}})));
    const QPolygonF leftLeg = poly({{186, 236}, {188, 275}, {195, 321}, {200, 360}, {205, 405}, {205, 426},
                                    {203, 444}, {212, 453}, {222, 450}, {222, 432}, {221, 414},
                                    {220, 370}, {218, 321}, {221, 262}, {224.5, 250}});
    body = body.united(smooth(leftLeg)).united(smooth(mirrored(leftLeg, axis)));
    return body;
}

void backDetails(QPainter& p)
{
    QPen dashed = p.pen();
    dashed.setStyle(Qt::DashLine);
    p.save();
    p.setPen(dashed);
    p.drawLine(QPointF(224.5, 96), QPointF(224.5, 212));      // spine
    p.restore();
    p.drawArc(QRectF(196, 106, 20, 30), 90 * 16, 180 * 16);   // shoulder blades
    p.drawArc(QRectF(233, 106, 20, 30), 270 * 16, 180 * 16);
    p.drawLine(QPointF(224.5, 226), QPointF(224.5, 250));     // buttocks
    p.drawArc(QRectF(192, 238, 32, 14), 180 * 16, 150 * 16);
    p.drawArc(QRectF(225, 238, 32, 14), 210 * 16, 150 * 16);
    p.drawLine(QPointF(200, 322), QPointF(216, 322));         // knee creases
    p.drawLine(QPointF(233, 322), QPointF(249, 322));
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QImage image(300, 457, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(frontFigure().simplified());
    p.drawPath(backFigure().simplified());
    p.setPen(QPen(QColor(90, 90, 90), 1.0, Qt::SolidLine, Qt::RoundCap));
    frontDetails(p);
    backDetails(p);
    p.end();
    return image.save(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("body_chart.png")) ? 0 : 1;
}

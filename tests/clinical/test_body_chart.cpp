// The body chart's marks and the drawing under them.

#include <QImage>
#include <QSet>
#include <QtTest>
#include <queue>

#include "clinical/body_chart.h"

using namespace clinical;

// Checks the body chart's table of marks against fixed rows and against the chart picture: each
// region title differs, the picture has the expected size, each mark's centre lies inside the
// figure's outline, and marks 0 to 32 sit on the left half while the rest sit on the right half.
class BodyChartTest : public QObject {
    Q_OBJECT
private slots:
    void marksAsListed_data();
    void marksAsListed();
    void regionNamesAreAllDifferent();
    void drawingIsTheSizeOfThePicture();
    void everyMarkLiesOnTheFigure();
    void frontMarksOnTheLeftBackMarksOnTheRight();
};

// Each row fixes one mark by its index: its region title, its field name (index plus one, so index
// 19 gives body20) and its pixel rectangle, including one wide mark and one tall one.
void BodyChartTest::marksAsListed_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QRect>("pixels");
    QTest::newRow("head") << 0 << QStringLiteral("سر") << QStringLiteral("body1") << QRect(64, 16, 17, 19);
    QTest::newRow("right eye") << 1 << QStringLiteral("چشم راست") << QStringLiteral("body2") << QRect(56, 32, 17, 19);
    QTest::newRow("right shoulder") << 5 << QStringLiteral("کتف راست") << QStringLiteral("body6")
                                    << QRect(32, 88, 17, 19);
    QTest::newRow("abdomen, wide") << 19 << QStringLiteral("شکم") << QStringLiteral("body20") << QRect(56, 176, 41, 19);
    QTest::newRow("spine, tall") << 38 << QStringLiteral("ستون فقرات") << QStringLiteral("body39")
                                 << QRect(216, 120, 17, 67);
    QTest::newRow("lower back") << 53 << QStringLiteral("کمر") << QStringLiteral("body54") << QRect(208, 192, 33, 19);
}

void BodyChartTest::marksAsListed()
{
    QFETCH(int, index);
    QFETCH(QString, region);
    QFETCH(QString, field);
    QFETCH(QRect, pixels);
    QCOMPARE(bodyMarkRegion(index), region);
    QCOMPARE(bodyMarkField(index), field);
    QCOMPARE(bodyMarkRect(index), pixels);
}

void BodyChartTest::regionNamesAreAllDifferent()
{
    // A repeated title would leave the set smaller than BodyMarkCount, so the size comparison
    // catches any duplicate.
    QSet<QString> names;
    for (int i = 0; i < BodyMarkCount; ++i)
        names.insert(bodyMarkRegion(i));
    QCOMPARE(names.size(), BodyMarkCount);
}

static QImage drawing()
{
    // If the file is not found, the image is null, which drawingIsTheSizeOfThePicture reports.
    return QImage(QFINDTESTDATA("../../resources/body_chart.png"));
}

void BodyChartTest::drawingIsTheSizeOfThePicture()
{
    const QImage image = drawing();
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), QSize(300, 457));
}

// Flood-fills the light background from the corners: whatever it cannot reach lies inside
// an outline of the figure. The centre of every mark must be such a point.
void BodyChartTest::everyMarkLiesOnTheFigure()
{
    // Converting to RGB32 first means pixel() and qGray read every pixel the same way, whatever
    // format the PNG loads in.
    const QImage image = drawing().convertToFormat(QImage::Format_RGB32);
    const int w = image.width(), h = image.height();
    QVector<bool> outside(w * h, false);
    std::queue<QPoint> todo;
    // Pixels with a gray value above 200 count as background, so the darker outline stops the
    // fill.
    auto light = [&](int x, int y) { return qGray(image.pixel(x, y)) > 200; };
    for (QPoint start : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)}) {
        // Each corner is marked before it is queued, so no pixel is queued twice.
        outside[start.y() * w + start.x()] = true;
        todo.push(start);
    }
    while (!todo.empty()) {
        const QPoint p = todo.front();
        todo.pop();
        for (QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            const QPoint n = p + d;
            if (n.x() < 0 || n.y() < 0 || n.x() >= w || n.y() >= h || outside[n.y() * w + n.x()] ||
                !light(n.x(), n.y()))
                continue;
            outside[n.y() * w + n.x()] = true;
            todo.push(n);
        }
    }
    // The fill reached the gap between the two views and between the legs.
    QVERIFY(outside[300 * w + 150]);
    // Points are indexed as y * w + x. These two points lie between the legs of the front view and
    // of the back view.
    QVERIFY(outside[400 * w + 76]);
    QVERIFY(outside[400 * w + 224]);
    for (int i = 0; i < BodyMarkCount; ++i) {
        // For the head, rect (64,16,17,19) gives the centre (72,25).
        const QPoint c = bodyMarkRect(i).center();
        QVERIFY2(!outside[c.y() * w + c.x()],
                 qPrintable(QStringLiteral("mark %1 (%2) lies off the figure").arg(i).arg(bodyMarkRegion(i))));
    }
}

void BodyChartTest::frontMarksOnTheLeftBackMarksOnTheRight()
{
    for (int i = 0; i < BodyMarkCount; ++i) {
        const QRect r = bodyMarkRect(i);
        // The picture is 300 wide. Front marks must end before x 150, and back marks must start at
        // or after it; for example, the spine mark (index 38) starts at x 216.
        if (i <= 32)
            QVERIFY2(r.right() < 150, qPrintable(QString::number(i)));
        else
            QVERIFY2(r.left() >= 150, qPrintable(QString::number(i)));
    }
}

QTEST_GUILESS_MAIN(BodyChartTest)
#include "test_body_chart.moc"

/*
 * Tests FlexGrid through two sets of calls: its own row and column API, and the table widget calls
 * it inherits (item, columnWidth, visualItemRect). Each test builds its own grid from the default
 * of 2x2 cells with one fixed row and one fixed column, so no state carries from one test to the
 * next. Out-of-range calls are expected to warn and change nothing. QTest::ignoreMessage both
 * silences those warnings and fails the test if they are not emitted. The two mouse tests show a
 * real window and wait until it is exposed, because cell rectangles and mouse delivery need a
 * laid-out viewport.
 */
#include <QtTest>

#include <QSignalSpy>

#include "platform/flexgrid.h"

using platform::FlexGrid;

class TestFlexGrid : public QObject {
    Q_OBJECT
private slots:
    void defaults();
    void textMatrixRoundTrip();
    void rowsGrowKeepsTexts();
    void rowsGrowOneAtATime();
    void rowsShrinkBelowFixed();
    void outOfRangeIsHarmless_data();
    void outOfRangeIsHarmless();
    void clearKeepsSize();
    void currentCellAndText();
    void headerWrittenThroughCurrentCell();
    void colWidthInTwips_data();
    void colWidthInTwips();
    void fixedCellsLookLikeHeaders();
    void clickMakesCellCurrent();
    void cellBackColorDefaults();
    void cellBackColorStaysThroughWrites();
    void cellBackColorOfFixedCells();
    void cellBackColorOutsideIsHarmless_data();
    void cellBackColorOutsideIsHarmless();
    void doubleClickMakesCellCurrent();
};

// Fixes the starting shape that the out-of-range cases below rely on: only indices 0 and 1 are
// valid on each axis.
void TestFlexGrid::defaults()
{
    FlexGrid g;
    QCOMPARE(g.Rows(), 2);
    QCOMPARE(g.Cols(), 2);
    QCOMPARE(g.FixedRows(), 1);
    QCOMPARE(g.FixedCols(), 1);
    QCOMPARE(g.Row(), 0);
    QCOMPARE(g.Col(), 0);
    QCOMPARE(g.TextMatrix(1, 1), QString());
}

void TestFlexGrid::textMatrixRoundTrip()
{
    FlexGrid g;
    g.setRows(5);
    g.setCols(3);
    // Right-to-left, non-Latin text is used so the test checks that the stored string comes back
    // unchanged, not only ASCII.
    const QString persian = QString::fromUtf8("تاريخ مراجعه");
    g.setTextMatrix(0, 1, persian);
    g.setTextMatrix(4, 2, QStringLiteral("25000"));
    QCOMPARE(g.TextMatrix(0, 1), persian);
    QCOMPARE(g.TextMatrix(4, 2), QStringLiteral("25000"));
    QCOMPARE(g.TextMatrix(3, 2), QString());
    // An empty string must read back the same as a cell that was never written.
    g.setTextMatrix(4, 2, QString());
    QCOMPARE(g.TextMatrix(4, 2), QString());
}

void TestFlexGrid::rowsGrowKeepsTexts()
{
    FlexGrid g;
    g.setCols(3);
    g.setTextMatrix(1, 1, QStringLiteral("02/01/05"));
    g.setRows(10);
    QCOMPARE(g.Rows(), 10);
    QCOMPARE(g.TextMatrix(1, 1), QStringLiteral("02/01/05"));
    QCOMPARE(g.TextMatrix(9, 2), QString());
    g.setTextMatrix(9, 2, QStringLiteral("x"));
    QCOMPARE(g.TextMatrix(9, 2), QStringLiteral("x"));
    // Shrinking keeps the rows that remain. The check after growing back shows that the dropped
    // rows lost their text instead of being hidden.
    g.setRows(3);
    QCOMPARE(g.Rows(), 3);
    QCOMPARE(g.TextMatrix(1, 1), QStringLiteral("02/01/05"));
    g.setRows(10);
    QCOMPARE(g.TextMatrix(9, 2), QString());   // rows cut off are gone
}

void TestFlexGrid::rowsGrowOneAtATime()
{
    // The way a visit grid adds a row per visit.
    FlexGrid g;
    g.setCols(3);
    // Starts from a single row, which is the fixed header. Fifty loops each add one row and then
    // write it, giving 1 + 50 = 51 rows.
    g.setRows(1);
    for (int i = 1; i <= 50; ++i) {
        g.setRows(g.Rows() + 1);
        g.setTextMatrix(i, 0, QString::number(i));
    }
    QCOMPARE(g.Rows(), 51);
    QCOMPARE(g.TextMatrix(50, 0), QStringLiteral("50"));
    QCOMPARE(g.FixedRows(), 1);
    // Rows added one at a time still get fixed-column styling in column 0, so new rows are styled
    // when they are created, not only on a bulk resize.
    QVERIFY(!(g.item(50, 0)->flags() & Qt::ItemIsSelectable));   // fixed column
}

void TestFlexGrid::rowsShrinkBelowFixed()
{
    FlexGrid g;
    // With zero rows FixedRows follows down to 0. Later, asking for 9 fixed rows in a 4-row grid
    // is clamped to 4, so every row can be fixed.
    g.setRows(0);
    QCOMPARE(g.Rows(), 0);
    QCOMPARE(g.FixedRows(), 0);
    g.setRows(4);
    g.setFixedRows(2);
    QCOMPARE(g.FixedRows(), 2);
    g.setFixedRows(9);
    QCOMPARE(g.FixedRows(), 4);
}

void TestFlexGrid::outOfRangeIsHarmless_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::newRow("row past the end") << 2 << 0;
    QTest::newRow("col past the end") << 0 << 2;
    QTest::newRow("negative row") << -1 << 0;
    QTest::newRow("negative col") << 0 << -1;
}

void TestFlexGrid::outOfRangeIsHarmless()
{
    QFETCH(int, row);
    QFETCH(int, col);
    FlexGrid g;
    // The read must log a warning containing "outside", and the write must log one containing
    // "ignored". The size checks then show that a bad index never grows the grid.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("outside")));
    QCOMPARE(g.TextMatrix(row, col), QString());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("ignored")));
    g.setTextMatrix(row, col, QStringLiteral("x"));
    QCOMPARE(g.Rows(), 2);
    QCOMPARE(g.Cols(), 2);
}

void TestFlexGrid::clearKeepsSize()
{
    FlexGrid g;
    g.setRows(4);
    g.setCols(3);
    g.setTextMatrix(0, 0, QStringLiteral("h"));
    g.setTextMatrix(3, 2, QStringLiteral("d"));
    g.setColWidth(1, 1100);
    // Clear empties the text only. The row and column counts, the fixed rows and the column widths
    // in twips all survive it.
    g.Clear();
    QCOMPARE(g.Rows(), 4);
    QCOMPARE(g.Cols(), 3);
    QCOMPARE(g.FixedRows(), 1);
    QCOMPARE(g.TextMatrix(0, 0), QString());
    QCOMPARE(g.TextMatrix(3, 2), QString());
    QCOMPARE(g.ColWidth(1), 1100);
}

void TestFlexGrid::currentCellAndText()
{
    FlexGrid g;
    g.setRows(5);
    g.setCols(3);
    g.setRow(3);
    g.setCol(2);
    QCOMPARE(g.Row(), 3);
    QCOMPARE(g.Col(), 2);
    g.setText(QStringLiteral("here"));
    QCOMPARE(g.TextMatrix(3, 2), QStringLiteral("here"));
    QCOMPARE(g.Text(), QStringLiteral("here"));
    // Moving the current row past the last row warns and leaves Row at 3. Shrinking to 2 rows then
    // clamps it to the new last row, 1.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Row 7")));
    g.setRow(7);
    QCOMPARE(g.Row(), 3);
    g.setRows(2);   // the current row follows a shrink
    QCOMPARE(g.Row(), 1);
}

void TestFlexGrid::headerWrittenThroughCurrentCell()
{
    // Row 0 current, then column after column: width and header text.
    FlexGrid g;
    g.setCols(3);
    const QStringList headers{QString::fromUtf8("رديف "), QString::fromUtf8("تاريخ مراجعه"),
                              QString::fromUtf8("  فرانشيز ")};
    const int widths[] = {400, 1100, 1300};
    g.setRow(0);
    for (int c = 0; c < 3; ++c) {
        g.setCol(c);
        g.setColWidth(c, widths[c]);
        g.setText(headers[c]);
    }
    // Each setCol moves only the current column, so Row stays 0. setText writes to the cell at
    // (Row, Col), which puts each header in its own column.
    QCOMPARE(g.Row(), 0);
    for (int c = 0; c < 3; ++c) {
        QCOMPARE(g.TextMatrix(0, c), headers[c]);
        QCOMPARE(g.ColWidth(c), widths[c]);
    }
}

void TestFlexGrid::colWidthInTwips_data()
{
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("pixels");
    // The pairs fit 15 twips per pixel, rounded down: 400 / 15 = 26.67 gives 26, and 10 / 15 =
    // 0.67 gives 0, which makes the key column invisible.
    QTest::newRow("400") << 400 << 26;
    QTest::newRow("1500") << 1500 << 100;
    QTest::newRow("hidden key column") << 10 << 0;
    QTest::newRow("zero") << 0 << 0;
}

void TestFlexGrid::colWidthInTwips()
{
    QFETCH(int, twips);
    QFETCH(int, pixels);
    FlexGrid g;
    g.setColWidth(1, twips);
    QCOMPARE(g.columnWidth(1), pixels);
    // ColWidth returns the twips value as it was set (400, not 26 * 15 = 390), so the grid keeps
    // the twips figure until the width is changed in pixels.
    QCOMPARE(g.ColWidth(1), twips);
    // After a resize in pixels, ColWidth is computed from the pixels: 20 * 15 = 300 twips.
    g.setColumnWidth(1, 20);   // resized in pixels: reads back from the pixels
    QCOMPARE(g.ColWidth(1), 300);
}

void TestFlexGrid::fixedCellsLookLikeHeaders()
{
    FlexGrid g;
    g.setRows(3);
    g.setCols(3);
    // Fixed cells must have items before any text is written, since these pointers are used
    // without a write first.
    QTableWidgetItem *corner = g.item(0, 0);
    QTableWidgetItem *header = g.item(0, 2);
    QTableWidgetItem *side = g.item(2, 0);
    QVERIFY(corner && header && side);
    for (QTableWidgetItem *it : {corner, header, side}) {
        QVERIFY(it->background().style() != Qt::NoBrush);
        QVERIFY(!(it->flags() & Qt::ItemIsSelectable));
        QVERIFY(!(it->flags() & Qt::ItemIsEditable));
    }
    // A data cell that has been written can be selected but still not edited, and it has no brush
    // of its own, unlike the fixed cells.
    g.setTextMatrix(2, 2, QStringLiteral("data"));
    QVERIFY(g.item(2, 2)->flags() & Qt::ItemIsSelectable);
    QVERIFY(!(g.item(2, 2)->flags() & Qt::ItemIsEditable));
    QCOMPARE(g.item(2, 2)->background().style(), Qt::NoBrush);
    // No fixed column any more: the side cells become data cells.
    g.setFixedCols(0);
    QVERIFY(g.item(2, 0)->flags() & Qt::ItemIsSelectable);
    QCOMPARE(g.item(2, 0)->background().style(), Qt::NoBrush);
}

void TestFlexGrid::clickMakesCellCurrent()
{
    FlexGrid g;
    g.setRows(4);
    g.setCols(3);
    g.resize(400, 300);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    g.setTextMatrix(2, 2, QStringLiteral("v"));
    QSignalSpy clicks(&g, &FlexGrid::Click);
    const QRect cell = g.visualItemRect(g.item(2, 2));
    // The click goes to the viewport, where the table widget takes mouse input. One Click signal
    // must move the current cell to the cell that was clicked.
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(g.Row(), 2);
    QCOMPARE(g.Col(), 2);
    QCOMPARE(g.Text(), QStringLiteral("v"));
}

void TestFlexGrid::cellBackColorDefaults()
{
    FlexGrid g;
    g.setRows(3);
    g.setCols(3);
    QCOMPARE(g.CellBackColor(2, 2), QColor(255, 255, 255));
    // Fixed cells, both in the header row and in the side column, report a grey, while data cells
    // report white.
    QCOMPARE(g.CellBackColor(0, 1), QColor(212, 208, 200));
    QCOMPARE(g.CellBackColor(1, 0), QColor(212, 208, 200));
}

void TestFlexGrid::cellBackColorStaysThroughWrites()
{
    FlexGrid g;
    g.setRows(4);
    g.setCols(3);
    const QColor green(69, 235, 168);
    g.setCellBackColor(2, 1, green);
    QCOMPARE(g.CellBackColor(2, 1), green);
    QCOMPARE(g.item(2, 1)->background().color(), green);
    QCOMPARE(g.CellBackColor(2, 2), QColor(255, 255, 255));   // one cell only
    QCOMPARE(g.CellBackColor(3, 1), QColor(255, 255, 255));
    // The colour must survive a text write, a Clear and a resize. The colour is kept apart from
    // the text, and Clear does not reset it.
    g.setTextMatrix(2, 1, QStringLiteral("5500000007"));
    g.Clear();
    g.setRows(10);
    QCOMPARE(g.CellBackColor(2, 1), green);
    QCOMPARE(g.item(2, 1)->background().color(), green);
    // Setting white again gives an explicit white brush, which the item then reports as its
    // background colour.
    g.setCellBackColor(2, 1, Qt::white);
    QCOMPARE(g.CellBackColor(2, 1), QColor(255, 255, 255));
    QCOMPARE(g.item(2, 1)->background().color(), QColor(255, 255, 255));
}

void TestFlexGrid::cellBackColorOfFixedCells()
{
    FlexGrid g;
    g.setRows(3);
    g.setCols(3);
    g.setCellBackColor(0, 2, Qt::red);
    QCOMPARE(g.CellBackColor(0, 2), QColor(Qt::red));
    QCOMPARE(g.item(0, 2)->background().color(), QColor(Qt::red));
    // A colour set survives the cell's change from header to data cell.
    g.setFixedRows(0);
    QCOMPARE(g.CellBackColor(0, 2), QColor(Qt::red));
    QCOMPARE(g.item(0, 2)->background().color(), QColor(Qt::red));
    QCOMPARE(g.CellBackColor(0, 1), QColor(255, 255, 255));
}

void TestFlexGrid::cellBackColorOutsideIsHarmless_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::newRow("row below") << 3 << 0;
    QTest::newRow("negative row") << -1 << 0;
    QTest::newRow("column right") << 0 << 3;
    QTest::newRow("negative column") << 0 << -1;
}

void TestFlexGrid::cellBackColorOutsideIsHarmless()
{
    QFETCH(int, row);
    QFETCH(int, col);
    FlexGrid g;
    g.setRows(3);
    g.setCols(3);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("outside")));
    g.setCellBackColor(row, col, Qt::red);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("outside")));
    // Both the setter and the getter must warn. The getter returns an invalid QColor, so an
    // out-of-range cell is not taken for a white or grey one.
    QVERIFY(!g.CellBackColor(row, col).isValid());
    QCOMPARE(g.Rows(), 3);
    QCOMPARE(g.Cols(), 3);
}

void TestFlexGrid::doubleClickMakesCellCurrent()
{
    FlexGrid g;
    g.setRows(5);
    g.setCols(2);
    g.setFixedCols(0);
    // With no selection mode the current cell must still follow the mouse, so Row and Col do not
    // depend on selection.
    g.setSelectionMode(QAbstractItemView::NoSelection);
    g.resize(300, 300);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QSignalSpy dbl(&g, &FlexGrid::DblClick);
    const QRect r = g.visualRect(g.model()->index(3, 1));
    // As the mouse does it: press, release, then the second press arrives as a double click.
    QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    // The earlier single click lets the press–release–double-click sequence look like a real
    // double click. Exactly one DblClick signal must result.
    QTest::mouseDClick(g.viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QCOMPARE(dbl.count(), 1);
    QCOMPARE(g.Row(), 3);
    QCOMPARE(g.Col(), 1);
}

QTEST_MAIN(TestFlexGrid)
#include "test_flexgrid.moc"

#include "platform/flexgrid.h"

#include <QFontMetrics>
#include <QStyle>

#include <QHeaderView>

namespace platform {

namespace {
const QColor kFixedBackground(212, 208, 200);   // the Windows button face
const QColor kCellBackground(255, 255, 255);
// Marks a cell whose back colour was set: the styling then leaves its background alone.
constexpr int kOwnColorRole = Qt::UserRole + 1;
}

FlexGrid::FlexGrid(QWidget *parent) : QTableWidget(parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(0);   // narrow and hidden key columns
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setRowCount(2);
    setColumnCount(2);
    styleCells(0, rowCount(), 0, columnCount());

    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int col) {
        if (row >= 0 && col >= 0) {
            m_row = row;
            m_col = col;
        }
    });
    connect(this, &QTableWidget::cellClicked, this, [this](int row, int col) {
        m_row = row;
        m_col = col;
        emit Click();
    });
    connect(this, &QTableWidget::cellDoubleClicked, this, [this](int row, int col) {
        m_row = row;
        m_col = col;
        emit DblClick();
    });
}

void FlexGrid::setRows(int n)
{
    n = qMax(0, n);
    const int old = rowCount();
    m_fixedRows = qMin(m_fixedRows, n);
    setRowCount(n);
    m_row = qBound(0, m_row, qMax(0, n - 1));
    styleCells(old, n, 0, columnCount());
}

void FlexGrid::setCols(int n)
{
    n = qMax(0, n);
    const int old = columnCount();
    m_fixedCols = qMin(m_fixedCols, n);
    setColumnCount(n);
    m_col = qBound(0, m_col, qMax(0, n - 1));
    styleCells(0, rowCount(), old, n);
}

void FlexGrid::setFixedRows(int n)
{
    m_fixedRows = qBound(0, n, rowCount());
    styleCells(0, rowCount(), 0, columnCount());
}

void FlexGrid::setFixedCols(int n)
{
    m_fixedCols = qBound(0, n, columnCount());
    styleCells(0, rowCount(), 0, columnCount());
}

QString FlexGrid::TextMatrix(int row, int col) const
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount()) {
        qWarning("FlexGrid %s: TextMatrix(%d, %d) outside %d x %d", qPrintable(objectName()), row, col,
                 rowCount(), columnCount());
        return {};
    }
    const QTableWidgetItem *it = item(row, col);
    return it ? it->text() : QString();
}

void FlexGrid::setTextMatrix(int row, int col, const QString &text)
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount()) {
        qWarning("FlexGrid %s: write to (%d, %d) outside %d x %d ignored", qPrintable(objectName()), row,
                 col, rowCount(), columnCount());
        return;
    }
    cell(row, col)->setText(text);
    if (row < m_fixedRows && m_colTwips.contains(col))
        setColumnWidth(col, shownPixels(col, m_colTwips.value(col)));
}

// The widths come in twips from windows laid out for smaller fonts: a shown column is
// widened to the text of its header cells, so that no header is cut. A column of a pixel or
// less stays the grid's way of hiding it.
int FlexGrid::shownPixels(int col, int twips) const
{
    const int pixels = toPixels(twips);
    if (pixels <= 1)
        return pixels;
    const int margin = QTableWidget::style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    int needs = 0;
    for (int r = 0; r < m_fixedRows && r < rowCount(); ++r)
        if (const QTableWidgetItem *it = item(r, col); it && !it->text().isEmpty())
            needs = qMax(needs, QFontMetrics(it->data(Qt::FontRole).isValid() ? it->font() : font())
                                        .horizontalAdvance(it->text()) + 2 * margin);
    return qMax(pixels, needs);
}

int FlexGrid::ColWidth(int col) const
{
    const int pixels = columnWidth(col);
    const auto it = m_colTwips.constFind(col);
    if (it != m_colTwips.constEnd() && (shownPixels(col, *it) == pixels || isColumnHidden(col)))
        return *it;   // the width as set, not rounded to pixels
    return pixels * TwipsPerPixel;
}

void FlexGrid::setColWidth(int col, int twips)
{
    if (col < 0 || col >= columnCount()) {
        qWarning("FlexGrid %s: ColWidth of column %d outside 0..%d", qPrintable(objectName()), col,
                 columnCount() - 1);
        return;
    }
    twips = qMax(0, twips);
    m_colTwips.insert(col, twips);
    setColumnWidth(col, shownPixels(col, twips));
}

void FlexGrid::setRow(int row)
{
    if (row < 0 || row >= rowCount()) {
        qWarning("FlexGrid %s: Row %d outside 0..%d", qPrintable(objectName()), row, rowCount() - 1);
        return;
    }
    m_row = row;
    setCurrentCell(m_row, m_col);
}

void FlexGrid::setCol(int col)
{
    if (col < 0 || col >= columnCount()) {
        qWarning("FlexGrid %s: Col %d outside 0..%d", qPrintable(objectName()), col, columnCount() - 1);
        return;
    }
    m_col = col;
    setCurrentCell(m_row, m_col);
}

void FlexGrid::Clear()
{
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            if (QTableWidgetItem *it = item(r, c))
                it->setText(QString());
}

QColor FlexGrid::CellBackColor(int row, int col) const
{
    if (!inside(row, col)) {
        qWarning("FlexGrid %s: CellBackColor(%d, %d) outside %d x %d", qPrintable(objectName()), row, col,
                 rowCount(), columnCount());
        return {};
    }
    if (const QTableWidgetItem *it = item(row, col); it && it->data(kOwnColorRole).toBool())
        return it->background().color();
    return isFixed(row, col) ? kFixedBackground : kCellBackground;
}

void FlexGrid::setCellBackColor(int row, int col, const QColor &color)
{
    if (!inside(row, col)) {
        qWarning("FlexGrid %s: colour of (%d, %d) outside %d x %d ignored", qPrintable(objectName()), row,
                 col, rowCount(), columnCount());
        return;
    }
    QTableWidgetItem *it = cell(row, col);
    // A grid repainted after every pick writes mostly the colours it already has.
    if (it->data(kOwnColorRole).toBool() && it->background().color() == color)
        return;
    it->setData(kOwnColorRole, true);
    it->setBackground(color);
}

void FlexGrid::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    QTableWidget::dataChanged(topLeft, bottomRight, roles);
    viewport()->update();
}

// The item of a cell, made and styled on first use.
QTableWidgetItem *FlexGrid::cell(int row, int col)
{
    QTableWidgetItem *it = item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        setItem(row, col, it);
        style(it, isFixed(row, col));
    }
    return it;
}

void FlexGrid::style(QTableWidgetItem *it, bool fixed)
{
    const bool ownColor = it->data(kOwnColorRole).toBool();
    if (fixed) {
        it->setFlags(Qt::ItemIsEnabled);
        if (!ownColor)
            it->setBackground(kFixedBackground);
        it->setTextAlignment(Qt::AlignCenter);
    } else {
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        if (!ownColor)
            it->setData(Qt::BackgroundRole, QVariant());
        it->setTextAlignment(Qt::AlignVCenter | Qt::AlignLeading);
    }
}

// Every fixed cell of the range gets a gray item; an item in a cell that
// stopped being fixed loses the gray. Only new rows or columns are visited
// when the grid grows, so growing it one row at a time stays cheap.
void FlexGrid::styleCells(int row0, int row1, int col0, int col1)
{
    for (int r = row0; r < row1; ++r) {
        const bool fixedRow = r < m_fixedRows;
        for (int c = col0; c < col1; ++c) {
            if (fixedRow || c < m_fixedCols || item(r, c))
                style(cell(r, c), isFixed(r, c));
            else
                break;   // items of formerly fixed cells start at column 0
        }
    }
}

} // namespace platform

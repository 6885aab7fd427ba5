#pragma once
// Stands for the hierarchical flex grid: a read-only grid whose first
// FixedRows rows and FixedCols columns are gray header cells that are part of
// the grid (TextMatrix(0, c) is the header of column c). Row()/Col() are the
// current cell; Text() is the text of the current cell. Column widths are in
// twips (15 twips a pixel, cut to whole pixels), as the windows give them, so
// a column of 10 twips is a hidden column; a shown column is never narrower than the text of
// its header cells. A click makes the clicked cell
// current and emits Click.

#include <QColor>
#include <QHash>
#include <QTableWidget>

namespace platform {

class FlexGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget *parent = nullptr);   // 2 x 2, one fixed row and column

    int Rows() const { return rowCount(); }
    void setRows(int n);                 // fewer rows than FixedRows lowers FixedRows
    int Cols() const { return columnCount(); }
    void setCols(int n);                 // likewise for FixedCols
    int FixedRows() const { return m_fixedRows; }
    void setFixedRows(int n);            // clamped to 0..Rows
    int FixedCols() const { return m_fixedCols; }
    void setFixedCols(int n);

    // Out-of-range cells read as "" and ignore writes (with a warning).
    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString &text);

    int ColWidth(int col) const;         // twips
    void setColWidth(int col, int twips);

    int Row() const { return m_row; }
    void setRow(int row);
    int Col() const { return m_col; }
    void setCol(int col);
    QString Text() const { return TextMatrix(m_row, m_col); }
    void setText(const QString &text) { setTextMatrix(m_row, m_col, text); }

    // Empties every cell (fixed ones too) and keeps the size.
    void Clear();

    // Back colour of one cell: as set, else the grid's (header gray for fixed cells, white for
    // the others). A colour set stays through text writes and Clear; outside the grid the
    // write is ignored (with a warning) and the read gives an invalid colour.
    QColor CellBackColor(int row, int col) const;
    void setCellBackColor(int row, int col, const QColor &color);

    static constexpr int TwipsPerPixel = 15;

signals:
    void Click();      // a cell was clicked; Row()/Col() already name it
    void DblClick();

protected:
    // A cell's change repaints the whole grid: in a right-to-left grid Qt repaints a changed
    // cell one pixel off where it painted it, which would leave a trace of its old colour at
    // the cell's edge. The repaints of one pass are painted once.
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;

private:
    void styleCells(int row0, int row1, int col0, int col1);
    QTableWidgetItem *cell(int row, int col);
    void style(QTableWidgetItem *it, bool fixed);
    bool inside(int row, int col) const { return row >= 0 && row < rowCount() && col >= 0 && col < columnCount(); }
    bool isFixed(int row, int col) const { return row < m_fixedRows || col < m_fixedCols; }
    static int toPixels(int twips) { return twips / TwipsPerPixel; }
    int shownPixels(int col, int twips) const;   // at least as wide as the header's text

    int m_fixedRows = 1;
    int m_fixedCols = 1;
    int m_row = 0;
    int m_col = 0;
    QHash<int, int> m_colTwips;
};

} // namespace platform

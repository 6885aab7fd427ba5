#pragma once
// The ruled table and its grid. A report's table of rows (border="1", collapsed borders, one
// heading row) is laid out without borders at the places collapsed borders give it
// (RuledTable), and its grid is drawn by RowGrid where Qt would draw it: the same lines, the
// same page breaks, the heading boxed on every page. Qt's own collapsed borders cost most of
// a long report's time. Internal to the report control.

#include <QBrush>
#include <QList>
#include <QTextBlock>
#include <QTextFormat>
#include <cmath>

class QPainter;
class QTextDocument;
class QTextTable;
class QTextTableCell;
class QTextTableFormat;

namespace platform::report {

// Qt's fixed-point layout units: a real truncated to 1/64, and rounded to a whole pixel.
inline qreal fixedOf(qreal v) { return std::trunc(v * 64) / 64; }
inline qreal wholeOf(qreal v) { return std::floor(fixedOf(v) + 0.5); }

// A cell's first and last blocks. Found by position: a cursor made there (firstCursorPosition())
// shapes the line again to learn its x, which cost most of reading a laid-out table's rows.
QTextBlock firstBlock(const QTextDocument &doc, const QTextTableCell &cell);
QTextBlock lastBlock(const QTextDocument &doc, const QTextTableCell &cell);

// A table of rows with a one-pixel grid (border="1", collapsed borders, a heading row) as Qt
// lays it out at a resolution, and the same table with the borders taken out of the layout and
// drawn by us (RowGrid): Qt finds the collapsed borders of every cell by searching the table's
// cells, again for each padding and each edge it draws, which was most of a long report's time.
// The separate model keeps every place of the collapsed one: the same padding inside the cells,
// the same column widths and row heights, the same page breaks and the same rows moved to a
// new page. The one place it differs, the room a row that starts a page leaves above it, is
// `lift()` less; a heading row taller by as much above its text makes it up on every page
// after the table's first. The report's first window keeps its heading as it is: its first
// page is then exact, and is the only one of it used (see Pages).
constexpr int kRuled = QTextFormat::UserProperty + 1;   // a table format: the grid is ours

struct RuledTable {
    explicit RuledTable(int dpi) : scale(dpi / 96.0), border(wholeOf(scale)), edge(wholeOf(scale / 2)) {}

    static bool applies(const QTextTableFormat &f);

    // What collapsed borders add inside a cell, each side: the cell padding and half a line.
    qreal padding(const QTextTableFormat &f) const;
    // From the table's edge to its first column and row: half the outer line, rounded, and
    // the border.
    qreal frame() const { return edge + border; }
    qreal lift() const { return border - edge; }

    // Takes the borders out of `table`'s layout (`first`: the report's first window).
    void convert(QTextTable *table, bool first) const;

    qreal scale;    // device pixels to the format's pixel
    qreal border;   // the table's border, device pixels
    qreal edge;     // half its outer line, device pixels
};

// The grid of a ruled table (RuledTable) drawn where Qt draws a collapsed one: a line of one
// pixel of 96 to the inch around every cell, each edge half outside its cell; the heading
// boxed again at the top of every page; a row that runs over a page break open at the foot of
// the page and going on under the heading; a row moved to the next page leaving the one before
// it open down to the foot.
class RowGrid {
public:
    // Reads the places of `table`, laid out in `doc` (ruled, `first`: the report's first window).
    RowGrid(QTextDocument &doc, QTextTable &table, const RuledTable &ruled, bool first, qreal pageHeight);

    // Draws the grid of the document's page `page`, in the document's places; `shift` takes
    // them to the report's. `cut`: the row moved to the next page, with every row after it
    // (-1: none); the row before it stays open down to the page's foot.
    void draw(QPainter &painter, int page, qreal shift, int cut = -1) const;

private:
    static constexpr qreal kNear = 0.01;

    int pageOf(qreal y) const { return int(std::floor(y / m_page)); }

    // Where row r's box ends: the next row's top, or the foot of the page its text ends on when
    // the next row starts on a later page.
    qreal endOf(int r) const;

    // The lines around one row's part on a page, cell by cell as Qt draws collapsed edges.
    void box(QPainter &painter, qreal top, qreal foot, bool topLine, bool tableFoot, bool footLine,
             const QList<int> &edges, qreal shift) const;


    qreal m_line;       // a line's width, device pixels
    qreal m_border;     // the collapsed table's border, device pixels
    qreal m_page;       // a page's height
    QList<qreal> m_xs;  // column edges, left to right
    QList<qreal> m_tops;   // each row's top (row 0: the heading)
    QList<qreal> m_ends;   // where each row's text ends
    QList<QList<int>> m_edges;   // each row's column edges when a cell spans columns, else empty
    qreal m_tableEnd = 0;  // the last row's foot
    qreal m_heading = 0;   // the heading's height as collapsed borders lay it out
    QBrush m_ink = Qt::black;
};

} // namespace platform::report

#include "platform/report_control_grid.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace platform::report {

QTextBlock firstBlock(const QTextDocument &doc, const QTextTableCell &cell)
{
    return doc.findBlock(cell.firstPosition());
}

QTextBlock lastBlock(const QTextDocument &doc, const QTextTableCell &cell)
{
    return doc.findBlock(cell.lastPosition());
}

bool RuledTable::applies(const QTextTableFormat &f)
{
    return f.borderCollapse() && f.border() == 1 && f.headerRowCount() == 1;
}

qreal RuledTable::padding(const QTextTableFormat &f) const
{
    return fixedOf(scale * f.cellPadding()) + fixedOf(scale / 2);
}

void RuledTable::convert(QTextTable *table, bool first) const
{
    QTextTableFormat f = table->format();
    const qreal inside = padding(f);
    // Lengths in the format are in pixels of 96 to the inch; Qt truncates them to 1/64 of
    // a device pixel, so each is given a little beyond its mark.
    auto css = [this](qreal pixels) { return (pixels + (pixels >= 0 ? 1.0 / 256 : -1.0 / 256)) / scale; };
    f.setBorderCollapse(false);
    f.setBorder(0);
    f.setCellSpacing(0);
    f.setCellPadding(css(inside));
    f.setPadding(css(wholeOf(scale * f.padding()) + frame()));
    f.setBottomMargin(css(wholeOf(scale * f.bottomMargin()) - frame()));
    f.setProperty(kRuled, true);
    table->setFormat(f);
    if (first)
        return;
    for (int c = 0; c < table->columns(); ++c) {
        QTextTableCell cell = table->cellAt(0, c);
        QTextTableCellFormat cf = cell.format().toTableCellFormat();
        cf.setTopPadding(css(inside + lift()));
        cell.setFormat(cf);
    }
}

RowGrid::RowGrid(QTextDocument &doc, QTextTable &table, const RuledTable &ruled, bool first, qreal pageHeight)
    : m_line(ruled.scale), m_border(ruled.border), m_page(pageHeight)
{
    QAbstractTextDocumentLayout *layout = doc.documentLayout();
    const QTextTableFormat f = table.format();
    const qreal inside = fixedOf(ruled.scale * f.cellPadding());
    if (f.borderBrush().style() != Qt::NoBrush)
        m_ink = f.borderBrush();
    // Qt places a block's rectangle at its layout's place in the cell, whatever its lines'
    // own places (a cell's first line moved to the next page lies below its rectangle's
    // top): a cell's origin is its first block's place less the block's own and the
    // padding; its text ends at its last block's place and that layout's lowest line.
    auto origin = [&](const QTextTableCell &cell) {
        const QTextBlock b = firstBlock(doc, cell);
        return layout->blockBoundingRect(b).topLeft() - b.layout()->position() - QPointF(inside, inside);
    };
    auto textEnd = [&](const QTextTableCell &cell) {
        const QTextBlock b = lastBlock(doc, cell);
        return layout->blockBoundingRect(b).top() + b.layout()->boundingRect().bottom();
    };
    const int rows = table.rows();
    const int columns = table.columns();
    for (int r = 0; r < rows; ++r) {
        m_tops << origin(table.cellAt(r, 0)).y();
        qreal end = m_tops.last();
        QList<int> edges;   // the column edges between this row's cells, a cell spanning some
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table.cellAt(r, c);
            if (cell.column() != c)
                continue;
            edges << c;
            end = qMax(end, textEnd(cell));
        }
        edges << columns;
        m_edges << (edges.size() == columns + 1 ? QList<int>() : edges);
        m_ends << end;
    }
    if (!first)
        m_tops[0] -= ruled.lift();   // the heading's text is that much lower in its row
    for (int c = 0; c < columns; ++c)
        m_xs << origin(table.cellAt(0, c)).x();
    const QTextTableCell last = table.cellAt(0, columns - 1);
    m_xs << m_xs.last() + 2 * inside +
                firstBlock(doc, last).layout()->boundingRect().width();
    // The table's height, from its first row's top less what is above it in the table to
    // the last row's foot, less what is below it.
    const qreal margin = wholeOf(ruled.scale * f.topMargin());
    const qreal padding = wholeOf(ruled.scale * f.padding());
    const qreal below = wholeOf(ruled.scale * f.bottomMargin());
    m_tableEnd = m_tops.at(0) + layout->frameBoundingRect(&table).height() - (margin + 3 * padding + below);
    m_heading = (rows > 1 ? m_tops.at(1) : m_tableEnd) - m_tops.at(0) - (first ? 0 : ruled.lift());
}

void RowGrid::draw(QPainter &painter, int page, qreal shift, int cut) const
{
    const int rows = int(m_tops.size());
    if (rows < 2)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal pageTop = page * m_page + 2 * m_border;
    const qreal pageFoot = (page + 1) * m_page - 2 * m_border;
    bool any = false;
    for (int r = 1; r < rows && (cut < 0 || r < cut); ++r) {
        const bool beforeCut = r + 1 == cut;
        const qreal start = m_tops.at(r);
        const qreal end = beforeCut ? pageFoot : endOf(r);
        const int first = pageOf(start);
        const int last = pageOf(end - kNear);
        if (page < first || page > last)
            continue;
        const qreal top = qMax(start, pageTop + m_heading);
        const qreal foot = qMin(end, pageFoot);
        if (foot <= top)
            continue;
        any = true;
        const bool afterBreak = r > 1 && pageOf(endOf(r - 1) - kNear) < page;
        const bool beforeBreak = beforeCut || (r + 1 < rows && pageOf(m_tops.at(r + 1)) > page);
        const bool topLine = page == first && !afterBreak;
        const bool footLine = page == last && !beforeBreak;
        box(painter, top, foot, topLine, footLine && r + 1 == rows, footLine, m_edges.at(r), shift);
    }
    if (any) {
        // The heading: where the table starts on this page, else repeated at its top.
        const qreal below = pageOf(m_tops.at(1)) == page ? m_tops.at(1) : pageTop + m_heading;
        box(painter, below - m_heading, below, true, false, true, m_edges.at(0), shift);
    }
    painter.restore();
}

qreal RowGrid::endOf(int r) const
{
    if (r + 1 >= m_tops.size())
        return m_tableEnd;
    const qreal next = m_tops.at(r + 1);
    const int endPage = pageOf(m_ends.at(r) - kNear);
    return pageOf(next) > endPage ? (endPage + 1) * m_page - 2 * m_border : next;
}

// The lines around one row's part on a page, cell by cell as Qt draws collapsed edges: a
// cell's top and left edges light, its right and bottom edges in the table's ink, each a
// line wide and half outside the cell; a row's edges are drawn over the row's before it.
// `shift` takes the document's places to the report's, where Qt rounds a cell to whole
// pixels.
void RowGrid::box(QPainter &painter, qreal top, qreal foot, bool topLine, bool tableFoot, bool footLine,
                  const QList<int> &edges, qreal shift) const
{
    const qreal before = std::ceil(m_line / 2);
    const qreal after = std::floor(m_line / 2);
    const QBrush light(m_ink.color().lighter(150));
    const qreal y0 = std::round(top + shift) - shift;
    const qreal y1 = footLine ? y0 + std::round(foot - top) : foot;
    const qreal from = y0 - before;
    // The columns' lines stop short of a row below; under the table's last row they meet
    // its foot line.
    const qreal to = tableFoot ? y1 + after : footLine ? y1 - before : y1;
    for (int c = 0; c + 1 < m_xs.size(); ++c) {
        if (!edges.isEmpty() && !edges.contains(c))
            continue;
        int next = c + 1;
        while (!edges.isEmpty() && !edges.contains(next))
            ++next;
        const qreal x0 = std::round(m_xs.at(c));
        const qreal x1 = x0 + std::round(m_xs.at(next) - m_xs.at(c));
        if (topLine)
            painter.fillRect(QRectF(x0 + after, y0 - before, x1 - x0 - after - before, m_line), light);
        painter.fillRect(QRectF(x0 - before, from, m_line, to - from), light);
        painter.fillRect(QRectF(x1 + after - m_line, from, m_line, to - from), m_ink);
        if (footLine)
            painter.fillRect(QRectF(x0 + after, y1 + after - m_line, x1 - x0 - after - before, m_line), m_ink);
    }
}

} // namespace platform::report

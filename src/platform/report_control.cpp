#include "platform/report_control.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPaintEngine>
#include <QPainter>
#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <cmath>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QSet>
#include <QTextOption>
#include <QToolBar>
#include <QThread>
#include <QThreadPool>
#include <QWidget>
#include <future>
#include <map>
#include <memory>

#include "platform/look.h"
#include "platform/print_window.h"
#include "platform/messages.h"
#include "platform/shell.h"
#include "platform/testmode.h"

namespace platform {

namespace {

// The control's messages: each names the template, the table or the field at fault.
const char kNoTemplate[] = "فايل الگوي گزارش پيدا نشد:\n%1";
const char kUnreadable[] = "فايل الگوي گزارش خوانده نشد:\n%1";
const char kBadTemplate[] = "الگوي گزارش %1 درست نيست:\n%2";
const char kNoDatabase[] = "بانک اطلاعات براي گزارش %1 باز نشد:\n%2";
const char kNoTable[] = "جدول %2 که گزارش %1 از آن مي‌خواند در بانک اطلاعات نيست.";
const char kUnknownField[] = "الگوي گزارش %1 فيلد «%2» را مي‌خواهد که جدول %3 ندارد.";
const char kNoRows[] = "جدول %2 براي گزارش %1 هيچ رديفي ندارد؛ چيزي چاپ نشد.";
const char kReadFailed[] = "خواندن جدول %2 براي گزارش %1 نشد:\n%3";
const char kNoPrinter[] = "هيچ چاپگري در اين رايانه تعريف نشده است؛ گزارش %1 چاپ نشد.";
const char kPrintFailed[] = "چاپ گزارش %1 انجام نشد.";
const char kPdfFailed[] = "فايل PDF نوشته نشد:\n%1";
const char kPageOf[] = "صفحه %1 از %2";
const char kLaidOut[] = "صفحه بندي: رديف %1 از %2";
const char kMakingPreview[] = "ساختن صفحه هاي پيش نمايش";
const char kWritingPdf[] = "نوشتن فايل PDF";
const char kPrinting[] = "چاپ گزارش";

QString (*g_locator)() = nullptr;
QList<ReportControl::Run> g_runs;
QString g_testPdfFolder;
bool g_layOutWhole = false;

QString text(const char *utf8) { return QString::fromUtf8(utf8); }

qreal mmToPixels(qreal mm, int dpi) { return mm * dpi / 25.4; }

} // namespace

const char ReportControl::kSavePdfAction[] = "ذخيره به صورت PDF";

ReportControl::ReportControl(QObject *parent) : QObject(parent) {}
ReportControl::~ReportControl() = default;

QString ReportControl::templatePath(const QString &name)
{
    return QDir(programFolder()).filePath(QStringLiteral("reports/") + name);
}

void ReportControl::setReportFileName(const QString &path)
{
    // The windows join the folder and the name with "\"; the templates' names never hold one.
    m_file = QDir::fromNativeSeparators(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')));
}

void ReportControl::setAction(int action)
{
    if (action == 1)
        run();
}

void ReportControl::setDatabaseLocator(QString (*locator)()) { g_locator = locator; }

QString ReportControl::databaseFile() { return g_locator ? g_locator() : QString(); }

QList<ReportControl::Run> ReportControl::runs() { return g_runs; }
void ReportControl::clearRuns() { g_runs.clear(); }
void ReportControl::setTestPdfFolder(const QString &folder) { g_testPdfFolder = folder; }
void ReportControl::setLayOutWhole(bool on) { g_layOutWhole = on; }

void ReportControl::fail(const QString &message)
{
    m_error = message;
    if (!m_callerReports)
        Messages::ok(message, {}, Messages::Icon::Warning);
}

bool ReportControl::prepare(Prepared &out)
{
    m_error.clear();
    const QString name = QFileInfo(m_file).fileName();
    const QString shown = QDir::toNativeSeparators(m_file);
    QFile file(m_file);
    if (m_file.isEmpty() || !QFileInfo(m_file).isFile()) {
        fail(text(kNoTemplate).arg(shown));
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        fail(text(kUnreadable).arg(shown));
        return false;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString source = utf8.decode(file.readAll());
    if (utf8.hasError()) {
        fail(text(kBadTemplate).arg(name, QStringLiteral("UTF-8")));
        return false;
    }
    QString why;
    if (!out.tpl.parse(source, &why)) {
        fail(text(kBadTemplate).arg(name, why));
        return false;
    }

    // A connection of the run's own, let go before the run paints.
    static QAtomicInt counter;
    const QString connName = QStringLiteral("report-%1").arg(counter.fetchAndAddRelaxed(1));
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connName);
        const QString dbFile = databaseFile();
        db.setDatabaseName(dbFile);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000;QSQLITE_OPEN_READONLY"));
        if (dbFile.isEmpty() || !QFileInfo(dbFile).isFile() || !db.open()) {
            fail(text(kNoDatabase).arg(name, QDir::toNativeSeparators(dbFile)));
        } else {
            ok = [&] {
                const QString table = out.tpl.table;
                QSqlQuery q(db);
                q.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                         "AND name = ? COLLATE NOCASE"));
                q.addBindValue(table);
                if (!q.exec() || !q.next()) {
                    fail(text(kNoTable).arg(name, table));
                    return false;
                }
                const QString quoted = QLatin1Char('"') + q.value(0).toString() + QLatin1Char('"');
                const QSqlRecord columns = db.record(q.value(0).toString());
                for (int i = 0; i < columns.count(); ++i)
                    out.data.columns << columns.fieldName(i);
                for (const QString &field : out.tpl.fieldsUsed())
                    if (out.data.indexOf(field) < 0) {
                        fail(text(kUnknownField).arg(name, field, table));
                        return false;
                    }
                // Derived columns follow the table's own; their sources were checked above.
                QStringList select{QStringLiteral("t.*")};
                auto quote = [](const QString &id) { return QLatin1Char('"') + id + QLatin1Char('"'); };
                for (const ReportTemplate::Derived &d : std::as_const(out.tpl.derived)) {
                    QString expr;
                    if (!d.addends.isEmpty()) {
                        QStringList terms;
                        for (const QString &f : d.addends)
                            terms << QStringLiteral("coalesce(t.%1, 0)").arg(quote(f));
                        expr = QLatin1Char('(') + terms.join(QStringLiteral(" + ")) + QLatin1Char(')');
                    } else {
                        expr = QStringLiteral("(SELECT l.%1 FROM %2 l WHERE l.%3 = t.%4 ORDER BY l.rowid LIMIT 1)")
                                   .arg(quote(d.field), quote(d.table), quote(d.key), quote(d.by));
                    }
                    select << expr + QStringLiteral(" AS ") + quote(d.name);
                    out.data.columns << d.name;
                }
                // Grouped rows come together; fields were checked against the table above.
                QStringList order;
                if (!out.tpl.group.isEmpty())
                    order << out.tpl.group;
                order << out.tpl.order;
                QStringList terms;
                for (const QString &f : std::as_const(order))
                    terms << QLatin1Char('"') + out.data.columns.at(out.data.indexOf(f)) + QLatin1Char('"');
                terms << QStringLiteral("t.rowid");
                QSqlQuery rows(db);
                rows.setForwardOnly(true);
                if (!rows.exec(QStringLiteral("SELECT %1 FROM %2 t ORDER BY %3")
                                   .arg(select.join(QStringLiteral(", ")), quoted,
                                        terms.join(QStringLiteral(", "))))) {
                    fail(text(kReadFailed).arg(name, table, rows.lastError().text()));
                    return false;
                }
                while (rows.next()) {
                    QVariantList values;
                    for (int i = 0; i < out.data.columns.size(); ++i)
                        values << rows.value(i);
                    out.data.rows << values;
                }
                // A row that cannot be read is a failed read, not the end of the rows.
                if (rows.lastError().isValid()) {
                    fail(text(kReadFailed).arg(name, table, rows.lastError().text()));
                    return false;
                }
                if (out.data.rows.isEmpty() && !out.tpl.printEmpty) {
                    fail(text(kNoRows).arg(name, table));
                    return false;
                }
                return true;
            }();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connName);
    if (!ok)
        return false;

    out.parts = out.tpl.parts(out.data);
    out.html = out.parts.before + out.parts.tableStart + out.parts.rows.join(QString()) + out.parts.tableEnd +
               out.parts.after;
    out.layout = QPageLayout(QPageSize(out.tpl.pageSize), out.tpl.orientation, out.tpl.margins,
                             QPageLayout::Millimeter);
    return true;
}

namespace {

// Qt's fixed-point layout units: a real truncated to 1/64, and rounded to a whole pixel.
qreal fixedOf(qreal v) { return std::trunc(v * 64) / 64; }
qreal wholeOf(qreal v) { return std::floor(fixedOf(v) + 0.5); }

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

    static bool applies(const QTextTableFormat &f)
    {
        return f.borderCollapse() && f.border() == 1 && f.headerRowCount() == 1;
    }

    // What collapsed borders add inside a cell, each side: the cell padding and half a line.
    qreal padding(const QTextTableFormat &f) const { return fixedOf(scale * f.cellPadding()) + fixedOf(scale / 2); }
    // From the table's edge to its first column and row: half the outer line, rounded, and
    // the border.
    qreal frame() const { return edge + border; }
    qreal lift() const { return border - edge; }

    void convert(QTextTable *table, bool first) const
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

    qreal scale;    // device pixels to the format's pixel
    qreal border;   // the table's border, device pixels
    qreal edge;     // half its outer line, device pixels
};

// How a document's tables of rows are laid out.
enum class Rules {
    Qt,         // as written: Qt lays out and draws the grid
    Own,        // the grid is ours (RuledTable)
    OwnFirst,   // ours, for the report's first window
};

// A document of the report's HTML as every page is laid out: the template's font, no
// margin, blocks right to left. With a device, it is laid out once for that device and page,
// all its content and formats in place (`topMargin` above its first line): every format
// changed after the layout would lay the whole table out again.
QTextDocument *newDocument(const ReportTemplate &tpl, const QString &html, QObject *parent,
                           QPaintDevice *device = nullptr, const QSizeF &page = {}, qreal topMargin = 0,
                           bool substitutes = true, Rules rules = Rules::Qt)
{
    if (substitutes)   // set once by the program's thread before any other lays out
        installFontSubstitutes();
    auto *doc = new QTextDocument(parent);
    doc->setUndoRedoEnabled(false);   // the formats below are no edit to undo
    QFont font(tpl.fontFamily);
    font.setPointSizeF(tpl.fontSize);
    doc->setDefaultFont(font);
    QTextOption option = doc->defaultTextOption();
    option.setTextDirection(Qt::RightToLeft);
    option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    doc->setDefaultTextOption(option);
    doc->setDocumentMargin(0);
    if (device) {
        // The layout is made while the document holds one character; the content replaces it
        // in one edit. (Content put into an empty document is laid out lazily: the first step
        // lays the table out whole and the next starts again above it, so twice.)
        doc->documentLayout()->setPaintDevice(device);
        doc->setPageSize(page);
        doc->setPlainText(QStringLiteral(" "));
    }
    QTextCursor edit(doc);
    edit.beginEditBlock();
    edit.select(QTextCursor::Document);
    edit.removeSelectedText();
    doc->setHtml(ReportTemplate::mirrorTables(html));
    if (device && rules != Rules::Qt) {
        // The document's frames are listed only once the edit ends; its tables are found
        // through the formats that name them.
        const RuledTable ruled(device->logicalDpiY());
        QSet<QTextTable *> seen;
        for (const QTextFormat &format : doc->allFormats()) {
            auto *table = format.objectIndex() >= 0 ? qobject_cast<QTextTable *>(doc->object(format.objectIndex()))
                                                    : nullptr;
            if (!table || seen.contains(table) || !RuledTable::applies(table->format()))
                continue;
            seen.insert(table);
            ruled.convert(table, rules == Rules::OwnFirst);
        }
    }
    // Blocks read right to left unless the template says dir="ltr": a cell that starts with
    // digits ("2(کمر)()", a date) would otherwise be laid out left to right.
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (b.blockFormat().layoutDirection() != Qt::LayoutDirectionAuto)
            continue;
        QTextBlockFormat f;
        f.setLayoutDirection(Qt::RightToLeft);
        QTextCursor(b).mergeBlockFormat(f);
    }
    if (topMargin > 0) {
        QTextBlockFormat f;
        f.setTopMargin(topMargin);
        QTextCursor(doc->begin()).mergeBlockFormat(f);
    }
    edit.endEditBlock();
    return doc;
}

QList<QTextTable *> topTables(QTextDocument &doc)
{
    QList<QTextTable *> out;
    for (QTextFrame *f : doc.rootFrame()->childFrames())
        if (auto *t = qobject_cast<QTextTable *>(f))
            out << t;
    return out;
}

} // namespace

namespace {

// A device of a page's size and resolution that only answers its metrics: what a document's
// layout asks of the device it is made for (fonts are sized by its resolution). Another
// thread lays out on it what the program's thread paints on the real device.
class MetricDevice : public QPaintDevice {
public:
    MetricDevice(int dpiX, int dpiY, QSize size) : m_dpiX(dpiX), m_dpiY(dpiY), m_size(size) {}
    QPaintEngine *paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmWidthMM: return qRound(m_size.width() * 25.4 / m_dpiX);
        case PdmHeightMM: return qRound(m_size.height() * 25.4 / m_dpiY);
        case PdmDpiX: case PdmPhysicalDpiX: return m_dpiX;
        case PdmDpiY: case PdmPhysicalDpiY: return m_dpiY;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    int m_dpiX, m_dpiY;
    QSize m_size;
};

// The grid of a ruled table (RuledTable) drawn where Qt draws a collapsed one: a line of one
// pixel of 96 to the inch around every cell, each edge half outside its cell; the heading
// boxed again at the top of every page; a row that runs over a page break open at the foot of
// the page and going on under the heading; a row moved to the next page leaving the one before
// it open down to the foot.
class RowGrid {
public:
    // Reads the places of `table`, laid out in `doc` (ruled, `first`: the report's first window).
    RowGrid(QTextDocument &doc, QTextTable &table, const RuledTable &ruled, bool first, qreal pageHeight)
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
            const QTextBlock b = cell.firstCursorPosition().block();
            return layout->blockBoundingRect(b).topLeft() - b.layout()->position() - QPointF(inside, inside);
        };
        auto textEnd = [&](const QTextTableCell &cell) {
            const QTextBlock b = cell.lastCursorPosition().block();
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
                    last.firstCursorPosition().block().layout()->boundingRect().width();
        // The table's height, from its first row's top less what is above it in the table to
        // the last row's foot, less what is below it.
        const qreal margin = wholeOf(ruled.scale * f.topMargin());
        const qreal padding = wholeOf(ruled.scale * f.padding());
        const qreal below = wholeOf(ruled.scale * f.bottomMargin());
        m_tableEnd = m_tops.at(0) + layout->frameBoundingRect(&table).height() - (margin + 3 * padding + below);
        m_heading = (rows > 1 ? m_tops.at(1) : m_tableEnd) - m_tops.at(0) - (first ? 0 : ruled.lift());
    }

    // Draws the grid of the document's page `page`, in the document's places; `shift` takes
    // them to the report's.
    void draw(QPainter &painter, int page, qreal shift) const
    {
        const int rows = int(m_tops.size());
        if (rows < 2)
            return;
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal pageTop = page * m_page + 2 * m_border;
        const qreal pageFoot = (page + 1) * m_page - 2 * m_border;
        bool any = false;
        for (int r = 1; r < rows; ++r) {
            const qreal start = m_tops.at(r);
            const qreal end = endOf(r);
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
            const bool beforeBreak = r + 1 < rows && pageOf(m_tops.at(r + 1)) > page;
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

private:
    static constexpr qreal kNear = 0.01;

    int pageOf(qreal y) const { return int(std::floor(y / m_page)); }

    // Where row r's box ends: the next row's top, or the foot of the page its text ends on when
    // the next row starts on a later page.
    qreal endOf(int r) const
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
    void box(QPainter &painter, qreal top, qreal foot, bool topLine, bool tableFoot, bool footLine,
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

// A window's document, laid out, with the device it was laid out for (the layout keeps
// asking it for metrics while it paints) and the grid it is drawn with, if ours.
struct LaidOut {
    std::unique_ptr<QPaintDevice> device;   // null: laid out for the device painted on
    std::unique_ptr<QTextDocument> doc;
    std::unique_ptr<RowGrid> grid;
};

} // namespace

// The report's pages. Qt lays out a table of thousands of rows in time that grows faster
// than the rows, and paints each page by walking it; so the rows are laid out a few pages
// at a time ("windows"), each window a small document that starts where the whole report
// would have its first row: the same page breaks, the repeated heading row and a row that
// runs over a page break come out as in one document of every row, and a page costs the same
// however long the report is. Templates without a table of columns with widths (whose
// column widths would depend on every row) are laid out whole.
class ReportControl::Pages {
    static constexpr qreal kSamePlace = 1.0 / 128;

public:
    Pages(const Prepared &p, QPaintDevice &device, const QSizeF &page)
        : m_p(p), m_device(device), m_page(page)
    {
        const ReportTemplate::Parts &parts = p.parts;
        bool windows = !g_layOutWhole && !p.tpl.columns.isEmpty() && !parts.rows.isEmpty();
        for (const ReportTemplate::Column &c : p.tpl.columns)
            windows = windows && !c.width.isEmpty();
        m_windowed = windows;
    }

    // Finds every page; `progress` hears the rows placed so far of all rows.
    void paginate(const std::function<void(int, int)> &progress)
    {
        m_pages.clear();
        m_windows.clear();
        const bool windowed = m_windowed && paginateInWindows(progress);
        if (windowed)
            layOutAhead(0);
        if (!windowed) {
            m_pages.clear();
            m_windows = {Window{0, 0, 0, true}};
            load(0);
            const int n = m_doc->pageCount();
            for (int i = 0; i < n; ++i)
                m_pages << PageRef{0, i};
        }
    }

    int count() const { return int(m_pages.size()); }

    // How many windows laid out elsewhere stay for painting again: one when the pages are
    // painted in order; a preview, where pages come and go as the view moves, keeps more.
    void setKeep(int windows) { m_keep = qMax(1, windows); }
    // How many windows after the one painted are laid out meanwhile (0: one a core).
    void setAhead(int windows) { m_inFlight = windows; }

    ~Pages()
    {
        // Windows still being laid out elsewhere are taken and let go here, by the program's
        // thread (their documents belong to it).
        for (auto &ahead : m_ahead) {
            try {
                ahead.second.get();
            } catch (...) {
            }
        }
        m_ahead.clear();
    }

    // Paints page `i` at the painter's origin, within the page's area.
    void draw(QPainter &painter, int i)
    {
        const PageRef ref = m_pages.at(i);
        const Sheet sheet = documentFor(ref.window);
        const qreal h = fixedOf(m_page.height());
        painter.save();
        painter.translate(0, -ref.docPage * h);
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = QRectF(0, ref.docPage * h, m_page.width(), h);
        ctx.palette.setColor(QPalette::Text, Qt::black);
        painter.setClipRect(ctx.clip);
        sheet.doc->documentLayout()->draw(&painter, ctx);
        if (sheet.grid)
            sheet.grid->draw(painter, ref.docPage, (i - ref.docPage) * h);
        painter.restore();
    }

    QFont defaultFont()
    {
        QFont font(m_p.tpl.fontFamily);
        font.setPointSizeF(m_p.tpl.fontSize);
        return font;
    }

private:
    struct Window {
        int from = 0, to = 0;   // table rows [from, to) of the report's rows
        qreal shift = 0;        // added above the table, so its first row lands where it should
        bool whole = false;     // the report's whole HTML
        int pages = -1;         // as laid out while finding the pages: its document's pages
        qreal height = -1;      // and height
    };
    struct PageRef {
        int window = 0;
        int docPage = 0;        // the page of the window's document
    };
    struct Sheet {
        QTextDocument *doc = nullptr;
        RowGrid *grid = nullptr;   // null: the document draws its own
    };

    // A window's table of rows has our grid (RuledTable); the report laid out whole keeps Qt's.
    static Rules rulesOf(const Window &w)
    {
        return w.whole ? Rules::Qt : w.from == 0 ? Rules::OwnFirst : Rules::Own;
    }

    // The grid window `w`'s document is drawn with, when its table `tableAt` has ours.
    static std::unique_ptr<RowGrid> gridOf(QTextDocument &doc, const Window &w, int tableAt, qreal pageHeight)
    {
        QTextTable *table = topTables(doc).value(tableAt);
        if (rulesOf(w) == Rules::Qt || !table || !table->format().boolProperty(kRuled))
            return nullptr;
        const RuledTable ruled(doc.documentLayout()->paintDevice()->logicalDpiY());
        return std::make_unique<RowGrid>(doc, *table, ruled, w.from == 0, pageHeight);
    }

    // While the program's thread paints, other threads lay out the windows that come next, on
    // a device of the same resolution; a window whose layout does not come out as it did while
    // finding the pages (its pages and height) is laid out again here.
    void layOutAhead(int from)
    {
        const int inFlight = m_inFlight > 0 ? m_inFlight : qMax(1, QThread::idealThreadCount() - 1);
        // Windows laid out for places the painting has left (a preview's jump) are let go.
        for (auto it = m_ahead.begin(); it != m_ahead.end();) {
            if (it->first >= from && it->first <= from + inFlight) {
                ++it;
                continue;
            }
            try {
                it->second.get();
            } catch (...) {
            }
            it = m_ahead.erase(it);
        }
        for (int i = from; i < m_windows.size() && i <= from + inFlight; ++i) {
            if ((i == m_loaded && m_doc) || m_ahead.count(i) || kept(i))
                continue;
            const Window w = m_windows.at(i);
            const int tableAt = w.from == 0 ? prologueTables() : 0;
            auto done = std::make_shared<std::promise<std::shared_ptr<LaidOut>>>();
            m_ahead[i] = done->get_future();
            const ReportTemplate tpl = m_p.tpl;
            const QString html = windowHtml(w);
            const QSizeF page = m_page;
            const qreal shift = w.shift;
            const int dpiX = m_device.logicalDpiX(), dpiY = m_device.logicalDpiY();
            const QSize size(m_device.width(), m_device.height());
            QThread *home = QThread::currentThread();
            QThreadPool::globalInstance()->start([=] {
                try {
                    auto out = std::make_shared<LaidOut>();
                    out->device = std::make_unique<MetricDevice>(dpiX, dpiY, size);
                    out->doc.reset(newDocument(tpl, html, nullptr, out->device.get(), page, shift, false,
                                               rulesOf(w)));
                    out->doc->pageCount();   // laid out whole here, not while painting
                    out->grid = gridOf(*out->doc, w, tableAt, fixedOf(page.height()));
                    // The layout's size notice (a timer of this thread) goes out here, so no
                    // timer of the document is left running when it moves.
                    QCoreApplication::processEvents();
                    out->doc->moveToThread(home);
                    done->set_value(std::move(out));   // no reference left in this thread
                } catch (...) {
                    done->set_exception(std::current_exception());
                }
            });
        }
    }

    // Window `i`'s document for painting.
    Sheet documentFor(int i)
    {
        if (const LaidOut *out = kept(i))
            return {out->doc.get(), out->grid.get()};
        if (m_loaded == i && m_doc)
            return current();
        layOutAhead(i);
        const auto ahead = m_ahead.find(i);
        if (ahead != m_ahead.end()) {
            std::shared_ptr<LaidOut> out;
            try {
                out = ahead->second.get();
            } catch (...) {
            }
            m_ahead.erase(ahead);
            const Window &w = m_windows.at(i);
            if (out && out->doc->pageCount() == w.pages &&
                out->doc->documentLayout()->documentSize().height() == w.height) {
                m_kept.prepend({i, out});
                while (m_kept.size() > m_keep)
                    m_kept.removeLast();
                return {out->doc.get(), out->grid.get()};
            }
        }
        while (m_kept.size() > m_keep - 1)
            m_kept.removeLast();
        load(i);
        return current();
    }

    // The current document, with its grid read on the first painting.
    Sheet current()
    {
        const Window &w = m_windows.at(m_loaded);
        if (!m_grid)
            m_grid = gridOf(*m_doc, w, w.from == 0 ? prologueTables() : 0, fixedOf(m_page.height()));
        return {m_doc.get(), m_grid.get()};
    }

    const LaidOut *kept(int i) const
    {
        for (const auto &k : m_kept)
            if (k.first == i)
                return k.second.get();
        return nullptr;
    }

    QString windowHtml(const Window &w) const
    {
        const ReportTemplate::Parts &parts = m_p.parts;
        if (w.whole)
            return m_p.html;
        QString html = w.from == 0 ? parts.before : QStringLiteral("<html><body dir=\"rtl\">\n");
        html += parts.tableStart;
        for (int r = w.from; r < w.to; ++r)
            html += parts.rows.at(r);
        html += parts.tableEnd;
        html += w.to == parts.rows.size() ? parts.after : QStringLiteral("</body></html>\n");
        return html;
    }

    // Makes window `i` the current document, laid out.
    void load(int i)
    {
        if (m_loaded == i && m_doc)
            return;
        m_grid.reset();
        m_doc.reset();
        const Window &w = m_windows.at(i);
        // A window after the first starts with the empty line before its table: its margin
        // puts the table where the report has it. (A table's own top margin would come again
        // at every page break.)
        m_doc.reset(newDocument(m_p.tpl, windowHtml(w), nullptr, &m_device, m_page,
                                w.whole ? 0 : w.shift, true, rulesOf(w)));
        m_loaded = i;
    }

    QTextTable *mainTable(const Window &w)
    {
        const QList<QTextTable *> tables = topTables(*m_doc);
        const int at = w.from == 0 ? prologueTables() : 0;
        return tables.value(at);
    }

    int prologueTables()
    {
        if (m_prologueTables < 0) {
            std::unique_ptr<QTextDocument> doc(
                newDocument(m_p.tpl, m_p.parts.before + QStringLiteral("</body></html>\n"), nullptr));
            m_prologueTables = int(topTables(*doc).size());
        }
        return m_prologueTables;
    }

    // Where report row r of the current window starts and ends (its cells' text).
    qreal top(QTextTable *table, int row) const
    {
        const QTextBlock b = table->cellAt(row, 0).firstCursorPosition().block();
        return m_doc->documentLayout()->blockBoundingRect(b).top();
    }
    qreal bottom(QTextTable *table, int row) const
    {
        qreal most = 0;
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(row, c);
            const QTextBlock b = cell.lastCursorPosition().block();
            // The block's rectangle stands where its layout is; a line moved to the next page
            // lies below it.
            most = qMax(most, m_doc->documentLayout()->blockBoundingRect(b).top() + b.layout()->boundingRect().bottom());
        }
        return most;
    }

    bool paginateInWindows(const std::function<void(int, int)> &progress)
    {
        const int n = int(m_p.parts.rows.size());
        const qreal h = fixedOf(m_page.height());
        int from = 0;
        qreal offset = 0;       // where row `from` starts on its page (its first window: as laid out)
        bool continued = false; // row `from` began on the page before the next one to make
        int span = 48;   // rows of the first window
        while (true) {
            Window w{from, qMin(n, from + span), 0, false};
            // Row 1 of a window without the title starts at the same place in every window:
            // once known, the margin is set before the first layout.
            if (from > 0 && m_natural >= 0)
                w.shift = qMax<qreal>(0, offset - m_natural + m_bias);
            m_windows << w;
            const int wi = int(m_windows.size()) - 1;
            m_loaded = -1;
            load(wi);
            QTextTable *table = mainTable(w);
            if (!table || table->rows() != w.to - w.from + 1 || QTextCursor(m_doc->begin()).currentTable())
                return false;
            if (from > 0) {
                // Row `from` goes where it was in the window before: same place on its page.
                // The margin is corrected until the row is there, to 1/128 of a pixel, so that
                // every later break falls where one document of every row has it.
                qreal shift = m_windows[wi].shift;
                qreal now = top(table, 1);
                if (m_natural < 0)
                    m_natural = now;
                if (offset < m_natural - 0.5 || m_natural >= h)
                    return false;
                for (int tries = 0; tries < 6 && qAbs(now - offset) > kSamePlace; ++tries) {
                    shift = qMax<qreal>(0, shift + offset - now);
                    m_windows[wi].shift = shift;
                    m_loaded = -1;
                    load(wi);
                    table = mainTable(m_windows[wi]);
                    now = top(table, 1);
                }
                if (qAbs(now - offset) > kSamePlace)
                    return false;
                if (shift > 0)
                    m_bias = shift - (offset - m_natural);
            }
            const int first = continued ? 1 : 0;   // the window's first page of its own
            const int docPages = m_doc->pageCount();
            m_windows[wi].pages = docPages;
            m_windows[wi].height = m_doc->documentLayout()->documentSize().height();
            // The pages after the first of the first window have a little less room above
            // their rows than the report (RuledTable): only its first page is taken.
            const bool onlyFirst = w.from == 0 && docPages > 1;
            if (w.to == n && !onlyFirst) {
                for (int i = first; i < docPages; ++i)
                    m_pages << PageRef{wi, i};
                if (progress)
                    progress(n, n);
                return true;
            }
            // Pages before the one the window's last row starts on hold all their rows.
            int last = int(std::floor(top(table, w.to - w.from) / h)) - 1;
            if (onlyFirst)
                last = qMin(last, first);
            if (last < first) {
                m_windows.removeLast();
                if (span >= n)
                    return false;
                span *= 2;
                continue;
            }
            for (int i = first; i <= last; ++i)
                m_pages << PageRef{wi, i};
            // The next window starts at the first row that reaches past those pages.
            const qreal edge = (last + 1) * h;
            int next = -1;
            for (int r = 1; r <= w.to - w.from; ++r)
                if (bottom(table, r) > edge) {
                    next = r;
                    break;
                }
            if (next < 0)
                return false;
            const qreal start = top(table, next);
            continued = start < edge;
            const int startPage = continued ? last : last + 1;
            if (!continued && start >= edge + h)
                return false;
            offset = start - startPage * h;
            if (onlyFirst && !continued && table->format().boolProperty(kRuled))
                offset += RuledTable(m_device.logicalDpiY()).lift();   // where the report has it
            const int nextFrom = w.from + next - 1;
            if (nextFrom <= from)
                return false;   // a row taller than a page: the whole document lays it out
            // About four pages a window: fewer repeat the window's start, more cost more than
            // their rows (the layout of a table grows faster than its rows).
            const int perPage = (nextFrom - from) / (last - first + 1) + 1;
            from = nextFrom;
            span = qMax(16, 4 * perPage + 4);
            if (progress)
                progress(from, n);
        }
    }

    const Prepared &m_p;
    QPaintDevice &m_device;
    QSizeF m_page;
    bool m_windowed = false;
    int m_prologueTables = -1;
    qreal m_natural = -1;   // row 1's place in a window after the first, without a margin
    qreal m_bias = 0;       // what the last margin needed beyond the plain difference
    QList<Window> m_windows;
    QList<PageRef> m_pages;
    std::unique_ptr<QTextDocument> m_doc;
    std::unique_ptr<RowGrid> m_grid;   // m_doc's, once painted
    int m_loaded = -1;
    std::map<int, std::future<std::shared_ptr<LaidOut>>> m_ahead;   // windows laid out elsewhere
    // The windows last painted that were laid out elsewhere, the latest first.
    QList<std::pair<int, std::shared_ptr<LaidOut>>> m_kept;
    int m_keep = 1;
    int m_inFlight = 0;
};

namespace {

// The page numbers under each page's area: the report's font, a little smaller.
QFont footerFont(QFont font)
{
    font.setPointSizeF(qMax<qreal>(7, font.pointSizeF() - 2));
    return font;
}

void drawFooter(QPainter &painter, QPaintDevice &device, const QFont &font, const QSizeF &page, qreal footer,
                int i, int count)
{
    painter.save();
    painter.setFont(QFont(font, &device));
    painter.setLayoutDirection(Qt::RightToLeft);
    painter.drawText(QRectF(0, page.height(), page.width(), footer), Qt::AlignCenter,
                     text(kPageOf).arg(i + 1).arg(count));
    painter.restore();
}

// Long work shows how far it got: a bar with the page count, the windows repainting
// meanwhile. Nothing in test mode, and nothing for work done within a moment.
class Progress {
public:
    explicit Progress(const QString &what) : m_what(what) {}
    ~Progress() = default;

    void step(const QString &label, int done, int total)
    {
        if (isTestMode() || !qobject_cast<QApplication *>(QCoreApplication::instance()))
            return;
        if (!m_dialog) {
            if (!m_clock.isValid()) {
                m_clock.start();
                return;
            }
            if (m_clock.elapsed() < 300)
                return;
            m_dialog = std::make_unique<QProgressDialog>();
            m_dialog->setObjectName(QStringLiteral("reportProgress"));
            m_dialog->setWindowTitle(m_what);
            m_dialog->setLayoutDirection(Qt::RightToLeft);
            m_dialog->setCancelButton(nullptr);
            m_dialog->setWindowModality(Qt::ApplicationModal);
            m_dialog->setMinimumDuration(0);
            m_dialog->setMinimumWidth(360);
        }
        m_dialog->setMaximum(qMax(1, total));
        m_dialog->setValue(qMin(done, total));
        m_dialog->setLabelText(m_what + QLatin1Char('\n') + label);
        if (!m_dialog->isVisible())
            m_dialog->show();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    QString m_what;
    QElapsedTimer m_clock;
    std::unique_ptr<QProgressDialog> m_dialog;
};

} // namespace

void ReportControl::paintOn(const Prepared &p, QPaintDevice &device, const QPageLayout &layout, int dpi,
                            const std::function<void()> &newPage, const QString &what)
{
    const bool pageNumbers = p.tpl.pageNumbers;
    const QRect area = layout.paintRectPixels(dpi);
    const qreal footer = pageNumbers ? mmToPixels(8, dpi) : 0;
    const QSizeF page(area.width(), area.height() - footer);
    Progress progress(what);
    Pages pages(p, device, page);
    pages.paginate([&](int done, int total) {
        progress.step(text(kLaidOut).arg(done).arg(total), done, total);
    });
    const int count = pages.count();

    QPainter painter(&device);
    const QFont footFont = footerFont(pages.defaultFont());
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            newPage();
        pages.draw(painter, i);
        if (pageNumbers)
            drawFooter(painter, device, footFont, page, footer, i, count);
        progress.step(text(kPageOf).arg(i + 1).arg(count), i + 1, count);
    }
}

void ReportControl::paint(const Prepared &p, QPagedPaintDevice &device, const QString &what)
{
    paintOn(p, device, device.pageLayout(), device.logicalDpiY(), [&] { device.newPage(); }, what);
}

bool ReportControl::renderPdf(const QString &file)
{
    Prepared p;
    if (!prepare(p))
        return false;
    {
        QPdfWriter writer(file);
        writer.setResolution(300);
        writer.setPageLayout(p.layout);
        writer.setTitle(QFileInfo(m_file).completeBaseName());
        paint(p, writer, text(kWritingPdf));
    }
    if (!QFileInfo(file).isFile() || QFileInfo(file).size() == 0) {
        fail(text(kPdfFailed).arg(QDir::toNativeSeparators(file)));
        return false;
    }
    return true;
}

QString ReportControl::renderText()
{
    Prepared p;
    if (!prepare(p))
        return {};
    std::unique_ptr<QTextDocument> doc(newDocument(p.tpl, p.html, nullptr));
    return doc->toPlainText();
}

namespace {

// A page as a paint device that keeps the runs of text painted on it, where they land.
class TextRecorder : public MetricDevice {
public:
    struct Piece {
        QPointF at;
        QString text;
    };
    TextRecorder(const QPageLayout &layout, int dpi) : MetricDevice(dpi, dpi, layout.paintRectPixels(dpi).size()) {}
    QPaintEngine *paintEngine() const override { return &m_engine; }
    QList<QList<Piece>> pages{{}};

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(TextRecorder *owner) : QPaintEngine(AllFeatures), m_owner(owner) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &state) override
        {
            if (state.state() & DirtyTransform)
                m_transform = state.transform();
        }
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath &) override {}
        // Text outside the painter's clip is not on the page: its baseline decides.
        void drawTextItem(const QPointF &p, const QTextItem &item) override
        {
            QPainter *on = painter();
            if (on && on->hasClipping() && !on->clipBoundingRect().contains(p))
                return;
            m_owner->pages.last() << Piece{m_transform.map(p), item.text()};
        }
        Type type() const override { return User; }

    private:
        TextRecorder *m_owner;
        QTransform m_transform;
    };
    mutable Engine m_engine{this};
};

// The pieces of one page in reading order: a piece within a few pixels of a line's first
// belongs to that line; a line reads right to left.
QString readingOrder(QList<TextRecorder::Piece> pieces, int dpi)
{
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const auto &a, const auto &b) { return a.at.y() < b.at.y(); });
    const qreal near = dpi / 50.0;
    QStringList lines;
    for (qsizetype i = 0; i < pieces.size();) {
        qsizetype end = i + 1;
        while (end < pieces.size() && pieces[end].at.y() - pieces[i].at.y() < near)
            ++end;
        QList<TextRecorder::Piece> line(pieces.begin() + i, pieces.begin() + end);
        std::stable_sort(line.begin(), line.end(), [](const auto &a, const auto &b) { return a.at.x() > b.at.x(); });
        QStringList words;
        for (const auto &piece : line)
            words << piece.text;
        lines << words.join(QLatin1Char(' '));
        i = end;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QStringList ReportControl::renderPageTexts()
{
    Prepared p;
    if (!prepare(p))
        return {};
    const int dpi = 300;
    TextRecorder recorder(p.layout, dpi);
    paintOn(p, recorder, p.layout, dpi, [&] { recorder.pages << QList<TextRecorder::Piece>(); }, QString());
    QStringList out;
    for (const auto &page : std::as_const(recorder.pages))
        out << readingOrder(page, dpi);
    return out;
}

QList<QImage> ReportControl::renderPageImages(int dpi)
{
    Prepared p;
    if (!prepare(p))
        return {};
    const QRect area = p.layout.paintRectPixels(dpi);
    QImage sheet(area.size(), QImage::Format_RGB32);
    sheet.setDotsPerMeterX(qRound(dpi / 0.0254));
    sheet.setDotsPerMeterY(qRound(dpi / 0.0254));
    sheet.fill(Qt::white);
    QList<QImage> out;
    // Pages are painted one after another on the one sheet: each is kept, and the sheet cleared.
    paintOn(p, sheet, p.layout, dpi, [&] {
        out << sheet.copy();
        sheet.fill(Qt::white);
    }, QString());
    out << sheet;
    return out;
}

QString ReportControl::renderHtml()
{
    Prepared p;
    if (!prepare(p))
        return {};
    return p.html;
}

bool ReportControl::run()
{
    Prepared p;
    const bool ok = prepare(p);
    if (isTestMode()) {
        Run r;
        r.templateFile = m_file;
        r.preview = m_preview;
        r.ok = ok;
        r.error = m_error;
        if (ok) {
            r.text = std::unique_ptr<QTextDocument>(newDocument(p.tpl, p.html, nullptr))->toPlainText();
            r.html = p.html;
            r.pageSize = p.tpl.pageSize;
            r.orientation = p.tpl.orientation;
            if (!g_testPdfFolder.isEmpty()) {
                r.pdf = QDir(g_testPdfFolder).filePath(
                    QStringLiteral("%1-%2.pdf").arg(QFileInfo(m_file).completeBaseName()).arg(g_runs.size() + 1));
                QPdfWriter writer(r.pdf);
                writer.setResolution(300);
                writer.setPageLayout(p.layout);
                paint(p, writer, QString());
            }
        }
        g_runs << r;
        return ok;
    }
    if (!ok)
        return false;
    if (m_preview) {
        preview(p)->show();
        return true;
    }
    return printNow(p);
}

// The preview's pages: found once, on a device of the PDF's resolution, then painted one at a
// time as the view asks (with the page numbers the print has).
class ReportControl::Sheets : public ReportPreview::Source {
public:
    static constexpr int kDpi = 300;

    explicit Sheets(std::shared_ptr<const Prepared> report)
        : m_report(std::move(report)),
          m_device(kDpi, kDpi, m_report->layout.paintRectPixels(kDpi).size()),
          m_footer(m_report->tpl.pageNumbers ? mmToPixels(8, kDpi) : 0),
          m_page(m_device.width(), m_device.height() - m_footer),
          m_pages(*m_report, m_device, m_page)
    {
        // A view shows a page or two at a time and moves a little: a few windows laid out
        // ahead are enough, and each holds memory.
        m_pages.setKeep(3);
        m_pages.setAhead(2);
        Progress progress(text(kMakingPreview));
        m_pages.paginate([&](int done, int total) {
            progress.step(text(kLaidOut).arg(done).arg(total), done, total);
        });
        m_footFont = footerFont(m_pages.defaultFont());
    }

    int pageCount() const override { return m_pages.count(); }
    QPageLayout layout() const override { return m_report->layout; }
    int resolution() const override { return kDpi; }
    void drawPage(QPainter &painter, int page) override
    {
        m_pages.draw(painter, page);
        if (!m_report->tpl.pageNumbers)
            return;
        // The painter sizes the font for the device it paints on (a screen, scaled): the
        // font is made as large there as on the page.
        QPaintDevice *on = painter.device();
        QFont font = m_footFont;
        if (on && on->logicalDpiY() > 0 && on->logicalDpiY() != kDpi)
            font.setPointSizeF(font.pointSizeF() * kDpi / on->logicalDpiY());
        drawFooter(painter, on ? *on : static_cast<QPaintDevice &>(m_device), font, m_page, m_footer, page,
                   m_pages.count());
    }

private:
    std::shared_ptr<const Prepared> m_report;
    MetricDevice m_device;
    qreal m_footer;
    QSizeF m_page;
    Pages m_pages;
    QFont m_footFont;
};

ReportPreview *ReportControl::createPreview()
{
    Prepared p;
    return prepare(p) ? preview(p) : nullptr;
}

ReportPreview *ReportControl::preview(const Prepared &p)
{
    // The dialog owns everything it shows, so the window may hide or unload meanwhile.
    auto report = std::make_shared<const Prepared>(p);
    const QString base = QFileInfo(m_file).completeBaseName();
    const QString name = QFileInfo(m_file).fileName();
    auto *dialog = new ReportPreview(std::make_unique<Sheets>(report));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(base);
    dialog->resize(1000, 740);
    connect(dialog->printAction(), &QAction::triggered, dialog, [report, base, name, dialog] {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageLayout(report->layout);
        printer.setDocName(base);
        QPrintDialog ask(&printer, dialog);
        ask.setLayoutDirection(Qt::RightToLeft);
        if (ask.exec() != QDialog::Accepted)
            return;
        paint(*report, printer, text(kPrinting));
        if (printer.printerState() == QPrinter::Error)
            Messages::ok(text(kPrintFailed).arg(name), {}, Messages::Icon::Warning);
    });
    QAction *save = dialog->toolBar()->addAction(text(kSavePdfAction));
    save->setObjectName(QStringLiteral("savePdf"));
    connect(save, &QAction::triggered, dialog, [report, base] {
        const QString file = Pickers::saveFile(text(kSavePdfAction), base + QStringLiteral(".pdf"),
                                               QStringLiteral("PDF (*.pdf)"));
        if (file.isEmpty())
            return;
        {
            QPdfWriter writer(file);
            writer.setResolution(300);
            writer.setPageLayout(report->layout);
            writer.setTitle(base);
            paint(*report, writer, text(kWritingPdf));
        }
        if (!QFileInfo(file).isFile() || QFileInfo(file).size() == 0)
            Messages::ok(text(kPdfFailed).arg(QDir::toNativeSeparators(file)), {},
                         Messages::Icon::Warning);
    });
    return dialog;
}

bool ReportControl::printNow(const Prepared &p)
{
    const QString name = QFileInfo(m_file).fileName();
    if (QPrinterInfo::defaultPrinter().isNull()) {
        fail(text(kNoPrinter).arg(name));
        return false;
    }
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    printer.setPageLayout(p.layout);
    printer.setDocName(QFileInfo(m_file).completeBaseName());
    if (!printer.isValid()) {
        fail(text(kPrintFailed).arg(name));
        return false;
    }
    paint(p, printer, text(kPrinting));
    if (printer.printerState() == QPrinter::Error) {
        fail(text(kPrintFailed).arg(name));
        return false;
    }
    return true;
}

namespace {
// The window's picture on one page, as large as fits, centred.
bool paintWindow(QWidget *window, QPagedPaintDevice &device)
{
    const QPixmap picture = window->grab();
    if (picture.isNull())
        return false;
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const QRect page = painter.viewport();
    QSize size = picture.size();
    size.scale(page.size(), Qt::KeepAspectRatio);
    const QRect target(page.x() + (page.width() - size.width()) / 2, page.y(), size.width(), size.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, picture);
    return painter.end();
}

QPageLayout windowLayout(QWidget *window)
{
    const auto orientation =
        window->width() > window->height() ? QPageLayout::Landscape : QPageLayout::Portrait;
    return QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}
} // namespace

bool printWindow(QWidget *window)
{
    if (!window)
        return false;
    const QString name = QStringLiteral("window:") + window->objectName();
    if (isTestMode()) {
        ReportControl::Run r;
        r.templateFile = name;
        r.ok = true;
        r.pageSize = QPageSize::A4;
        r.orientation = windowLayout(window).orientation();
        if (!g_testPdfFolder.isEmpty()) {
            r.pdf = QDir(g_testPdfFolder).filePath(
                QStringLiteral("%1-%2.pdf").arg(window->objectName()).arg(g_runs.size() + 1));
            QPdfWriter writer(r.pdf);
            writer.setResolution(150);
            writer.setPageLayout(windowLayout(window));
            r.ok = paintWindow(window, writer);
        }
        g_runs << r;
        return r.ok;
    }
    if (QPrinterInfo::defaultPrinter().isNull())
        return false;
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    printer.setPageLayout(windowLayout(window));
    printer.setDocName(window->objectName());
    if (!printer.isValid())
        return false;
    return paintWindow(window, printer) && printer.printerState() != QPrinter::Error;
}

} // namespace platform




#include "platform/report_control_pages.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <QTextTable>
#include <QThreadPool>
#include <list>
#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/look.h"

namespace platform {

namespace report {

namespace {
bool g_layOutWhole = false;
bool g_breakRows = false;
bool g_pagesAhead = true;
int g_foundAhead = 0;
int g_foundInPlace = 0;
int g_pagesFound = 0;
int g_threadExpiry = -1;
std::function<void()> g_whileFinding;
} // namespace

bool layOutWhole() { return g_layOutWhole; }
void setPagesAhead(bool on) { g_pagesAhead = on; }
int pagesFoundAhead() { return g_foundAhead; }
int pagesFoundInPlace() { return g_foundInPlace; }
int pagesFound() { return g_pagesFound; }
void setThreadExpiry(int ms) { g_threadExpiry = ms; }
void setWhileFinding(std::function<void()> step) { g_whileFinding = std::move(step); }

QTextDocument *newDocument(const ReportTemplate &tpl, const QString &html, QObject *parent, QPaintDevice *device,
                           const QSizeF &page, qreal topMargin, bool substitutes, Rules rules)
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

} // namespace report

void ReportControl::setLayOutWhole(bool on) { report::g_layOutWhole = on; }
void ReportControl::setBreakRows(bool on) { report::g_breakRows = on; }

using report::g_breakRows;
using report::g_foundAhead;
using report::g_foundInPlace;
using report::g_pagesAhead;
using report::g_pagesFound;
using report::g_threadExpiry;
using report::g_whileFinding;

using report::fixedOf;
using report::kRuled;
using report::MetricDevice;
using report::RuledTable;
using report::newDocument;
using report::topTables;

ReportControl::Pages::Pages(const Prepared &p, QPaintDevice &device, const QSizeF &page)
    : m_p(p), m_device(device), m_page(page)
{
    const ReportTemplate::Parts &parts = p.parts;
    bool windows = !report::layOutWhole() && !p.tpl.columns.isEmpty() && !parts.rows.isEmpty();
    for (const ReportTemplate::Column &c : p.tpl.columns)
        windows = windows && !c.width.isEmpty();
    m_windowed = windows;
    m_heading.assign(parts.rows.size(), 0);
    for (int r : parts.groupHeadings)
        if (r >= 0 && r < int(m_heading.size()))
            m_heading[r] = 1;
    if (g_threadExpiry >= 0)
        m_pool.setExpiryTimeout(g_threadExpiry);
    // Qt takes its one font database lock at every shaping of a text: past two threads finding
    // pages at once, each more costs the month's preview about a sixth more CPU for at most a
    // sixth less time (and holds memory of its own).
    m_pool.setMaxThreadCount(qMin(m_pool.maxThreadCount(), 2));
}

void ReportControl::Pages::paginate(const std::function<void(int, int)> &progress)
{
    m_pages.clear();
    m_windows.clear();
    g_foundAhead = 0;
    g_foundInPlace = 0;
    const auto step = [&](int done, int total) {
        if (progress)
            progress(done, total);
        if (g_whileFinding)
            g_whileFinding();
    };
    const bool windowed = m_windowed && paginateInWindows(step);
    if (!windowed) {
        g_foundAhead = 0;
        m_pages.clear();
        m_windows = {Window{0, 0, 0, true}};
        load(0);
        const int n = m_doc->pageCount();
        for (int i = 0; i < n; ++i)
            m_pages << PageRef{0, i};
    }
    g_pagesFound += count();
}

ReportControl::Pages::~Pages()
{
    // Rows still being measured write into this report's sizes: they end first.
    for (auto &m : m_measured)
        m.wait();
    m_kept.clear();
    m_grid.reset();
    m_doc.reset();
    // The threads end with the report: what each kept for its own (fonts, shaped text) goes
    // with them.
    m_pool.waitForDone();
#if defined(__GLIBC__)
    // The pages were found by the pool's threads, each in an arena of its own; glibc
    // keeps such an arena's freed pages unless asked, so each closed preview of a long
    // report would leave the program tens of megabytes larger.
    malloc_trim(0);
#endif
}

void ReportControl::Pages::draw(QPainter &painter, int i)
{
    const PageRef ref = m_pages.at(i);
    const Sheet sheet = documentFor(ref.window);
    const qreal h = fixedOf(m_page.height());
    painter.save();
    painter.translate(0, -ref.docPage * h);
    QAbstractTextDocumentLayout::PaintContext ctx;
    const QRectF page(0, ref.docPage * h, m_page.width(), h);
    // A page whose last row was moved to the next ends above it: that row's text is not drawn
    // here at all.
    ctx.clip = ref.cut >= 0 ? QRectF(page.topLeft(), QPointF(page.right(), ref.cut)) : page;
    ctx.palette.setColor(QPalette::Text, Qt::black);
    painter.setClipRect(ctx.clip);
    sheet.doc->documentLayout()->draw(&painter, ctx);
    if (sheet.grid) {
        painter.setClipRect(page);
        sheet.grid->draw(painter, ref.docPage, (i - ref.docPage) * h, ref.cutRow);
    }
    painter.restore();
}

QFont ReportControl::Pages::defaultFont()
{
    QFont font(m_p.tpl.fontFamily);
    font.setPointSizeF(m_p.tpl.fontSize);
    return font;
}

report::Rules ReportControl::Pages::rulesOf(const Window &w)
{
    return w.whole ? Rules::Qt : w.from == 0 ? Rules::OwnFirst : Rules::Own;
}

std::unique_ptr<report::RowGrid> ReportControl::Pages::gridOf(QTextDocument &doc, const Window &w, int tableAt,
                                                              qreal pageHeight)
{
    QTextTable *table = topTables(doc).value(tableAt);
    if (rulesOf(w) == Rules::Qt || !table || !table->format().boolProperty(kRuled))
        return nullptr;
    const RuledTable ruled(doc.documentLayout()->paintDevice()->logicalDpiY());
    return std::make_unique<RowGrid>(doc, *table, ruled, w.from == 0, pageHeight);
}

std::function<std::shared_ptr<report::LaidOut>()> ReportControl::Pages::layOutElsewhere(const Window &w, bool grid)
{
    const int tableAt = w.from == 0 ? prologueTables() : 0;
    const ReportTemplate tpl = m_p.tpl;
    const QString html = windowHtml(w);
    const QSizeF page = m_page;
    const int dpiX = m_device.logicalDpiX(), dpiY = m_device.logicalDpiY();
    const QSize size(m_device.width(), m_device.height());
    return [=] {
        auto out = std::make_shared<LaidOut>();
        out->device = std::make_unique<MetricDevice>(dpiX, dpiY, size);
        out->doc.reset(newDocument(tpl, html, nullptr, out->device.get(), page, w.shift, false, rulesOf(w)));
        out->doc->pageCount();   // laid out whole here, not while painting
        if (grid)
            out->grid = gridOf(*out->doc, w, tableAt, fixedOf(page.height()));
        return out;
    };
}

// Every document painted is laid out here, by the thread that paints it: a document laid out
// by a pool thread would hold that thread's fonts (Qt keeps font engines a thread), which go
// when the thread ends after a while without work, and which that thread may be using for
// another report at the same moment.
ReportControl::Pages::Sheet ReportControl::Pages::documentFor(int i)
{
    if (m_loaded == i && m_doc)
        return current();
    for (qsizetype k = 0; k < m_kept.size(); ++k) {
        if (m_kept.at(k).first != i)
            continue;
        m_kept.move(k, 0);
        const LaidOut &out = *m_kept.first().second;
        return {out.doc.get(), out.grid.get()};
    }
    while (m_kept.size() >= m_keep)
        m_kept.removeLast();
    const Window &w = m_windows.at(i);
    std::shared_ptr<LaidOut> out;
    if (w.metric) {
        // Found by a pool thread on a metric device: laid out here on one alike, as found.
        out = layOutElsewhere(w, true)();
    } else {
        // Found by this thread on the device painted on: laid out again as then.
        out = std::make_shared<LaidOut>();
        out->doc.reset(newDocument(m_p.tpl, windowHtml(w), nullptr, &m_device, m_page, w.whole ? 0 : w.shift, true,
                                   rulesOf(w)));
        out->grid = gridOf(*out->doc, w, w.from == 0 ? prologueTables() : 0, fixedOf(m_page.height()));
    }
    m_kept.prepend({i, out});
    return {out->doc.get(), out->grid.get()};
}

ReportControl::Pages::Sheet ReportControl::Pages::current()
{
    const Window &w = m_windows.at(m_loaded);
    if (!m_grid)
        m_grid = gridOf(*m_doc, w, w.from == 0 ? prologueTables() : 0, fixedOf(m_page.height()));
    return {m_doc.get(), m_grid.get()};
}

QString ReportControl::Pages::windowHtml(const Window &w, bool rowsOnly) const
{
    const ReportTemplate::Parts &parts = m_p.parts;
    if (w.whole)
        return m_p.html;
    QString html = w.from == 0 && !rowsOnly ? parts.before : QStringLiteral("<html><body dir=\"rtl\">\n");
    html += parts.tableStart;
    for (int r = w.from; r < w.to; ++r)
        html += parts.rows.at(r);
    html += parts.tableEnd;
    html += w.to == parts.rows.size() && !rowsOnly ? parts.after : QStringLiteral("</body></html>\n");
    return html;
}

void ReportControl::Pages::load(int i)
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

QTextTable *ReportControl::Pages::mainTable(const Window &w)
{
    const QList<QTextTable *> tables = topTables(*m_doc);
    const int at = w.from == 0 ? prologueTables() : 0;
    return tables.value(at);
}

int ReportControl::Pages::prologueTables()
{
    if (m_prologueTables < 0) {
        std::unique_ptr<QTextDocument> doc(
            newDocument(m_p.tpl, m_p.parts.before + QStringLiteral("</body></html>\n"), nullptr));
        m_prologueTables = int(topTables(*doc).size());
    }
    return m_prologueTables;
}

qreal ReportControl::Pages::top(const QTextDocument &doc, QTextTable *table, int row)
{
    const QTextBlock b = report::firstBlock(doc, table->cellAt(row, 0));
    return doc.documentLayout()->blockBoundingRect(b).top();
}

qreal ReportControl::Pages::bottom(const QTextDocument &doc, QTextTable *table, int row)
{
    qreal most = 0;
    for (int c = 0; c < table->columns(); ++c) {
        const QTextTableCell cell = table->cellAt(row, c);
        const QTextBlock b = report::lastBlock(doc, cell);
        // The block's rectangle stands where its layout is; a line moved to the next page
        // lies below it.
        most = qMax(most, doc.documentLayout()->blockBoundingRect(b).top() + b.layout()->boundingRect().bottom());
    }
    return most;
}

int ReportControl::Pages::cutAt(const QTextDocument &doc, QTextTable *table, const Window &w, int first, int last,
                                qreal h, const std::vector<char> &headings)
{
    const int rows = w.to - w.from;
    auto pageOf = [h](qreal y) { return int(std::floor(y / h)); };
    auto startPage = [&](int r) { return pageOf(top(doc, table, r)); };
    auto endPage = [&](int r) { return pageOf(bottom(doc, table, r) - kNear); };
    auto heading = [&](int r) { return headings.at(w.from + r - 1) != 0; };
    // Moving the first row under a page's heading gains nothing.
    auto firstOnPage = [&](int r) { return r == 1 || endPage(r - 1) < startPage(r); };
    for (int r = 1; r <= rows; ++r) {
        const int page = startPage(r);
        if (page > last)
            break;
        if (page < first || firstOnPage(r))
            continue;
        // A row taller than a page is split still, from the top of a page of its own.
        const bool split = endPage(r) > page;
        const bool alone = heading(r) && r < rows && endPage(r + 1) > page;
        if (alone)
            return r;
        if (split)
            return heading(r - 1) && !firstOnPage(r - 1) ? r - 1 : r;
    }
    return -1;
}

namespace {
// Rows a thread measures at once: a table's layout grows faster than its rows and each thread
// holds its chunk's document until done, so small chunks keep the peak memory down (the
// month's preview grows about a third less) at no cost in time.
constexpr int kMeasureRows = 32;

// Work handed to a pool thread under a lock of our own as well as the pool's: the pool's lock
// is Qt's own, which race detectors do not see, so all the work reads would look unguarded.
class Job : public QRunnable {
public:
    static void start(QThreadPool &pool, std::function<void()> work)
    {
        auto *job = new Job;
        {
            const std::lock_guard<std::mutex> hand(s_hand);
            job->m_work = std::move(work);
        }
        pool.start(job);
    }
    void run() override
    {
        std::function<void()> work;
        {
            const std::lock_guard<std::mutex> hand(s_hand);
            work.swap(m_work);
        }
        work();
    }

private:
    static inline std::mutex s_hand;
    std::function<void()> m_work;
};
} // namespace

void ReportControl::Pages::measureRows()
{
    const int n = int(m_p.parts.rows.size());
    m_sizes.assign(n, RowSize{});
    m_measured.clear();
    installFontSubstitutes();   // before any other thread lays out
    const QSizeF unpaged(m_page.width(), -1);
    for (int from = 0; from < n; from += kMeasureRows) {
        // One row more than measured: a row's pitch runs to the next one's top.
        // Laid out as a window after a moved row, but without pages (its rows are never cut).
        const Window w{from, qMin(n, from + kMeasureRows + 1), 0, false};
        const ReportTemplate tpl = m_p.tpl;
        const QString html = windowHtml(w, true);
        const int dpiX = m_device.logicalDpiX(), dpiY = m_device.logicalDpiY();
        const QSize size(m_device.width(), m_device.height());
        RowSize *sizes = m_sizes.data() + from;
        qreal *rowTop = from == 0 ? &m_rowTop : nullptr;
        auto task = std::make_shared<std::packaged_task<void()>>([=] {
            MetricDevice device(dpiX, dpiY, size);
            std::unique_ptr<QTextDocument> doc(
                newDocument(tpl, html, nullptr, &device, unpaged, 0, false, Rules::Own));
            QTextTable *table = topTables(*doc).value(0);
            const int rows = w.to - w.from;
            if (!table || table->rows() != rows + 1)
                return;
            if (rowTop)
                *rowTop = top(*doc, table, 1);
            for (int r = 1; r < rows; ++r) {
                const qreal at = top(*doc, table, r);
                sizes[r - 1] = RowSize{top(*doc, table, r + 1) - at, bottom(*doc, table, r) - at};
            }
        });
        m_measured.push_back(task->get_future().share());
        Job::start(m_pool, [task] { (*task)(); });
    }
}

const ReportControl::Pages::RowSize *ReportControl::Pages::sizeOf(int row)
{
    if (row < 0 || row >= int(m_sizes.size()))
        return nullptr;
    m_measured.at(row / kMeasureRows).wait();
    const RowSize &s = m_sizes.at(row);
    return s.pitch > 0 ? &s : nullptr;
}

int ReportControl::Pages::foretell(int from)
{
    const int n = int(m_p.parts.rows.size());
    if (m_measured.empty())
        return -1;
    m_measured.front().wait();
    if (m_rowTop < 0)
        return -1;
    // Until a page has shown where Qt moves a line on, a row's text may reach the page's foot.
    qreal limit = fixedOf(m_page.height());
    if (m_fitsNot >= 0)
        limit = m_fits >= 0 ? (m_fits + m_fitsNot) / 2 : m_fitsNot - kNear;
    qreal y = m_rowTop;
    int r = from;
    for (; r < n; ++r) {
        const RowSize *s = sizeOf(r);
        if (!s)
            return -1;
        if (y + s->extent > limit)
            break;
        y += s->pitch;
    }
    if (r == from || r >= n)
        return -1;
    // A group heading goes with its first row.
    if (r - 1 > from && m_heading.at(r - 1))
        --r;
    return r;
}

std::future<ReportControl::Pages::PageTry> ReportControl::Pages::tryPage(const Window &w, int at, qreal y, int to)
{
    // Rows `at`.. laid out where they lie on the page: the margin above the table puts row `at`
    // where rows `w.from`.. would, laid one under another from the page's top.
    const qreal rowTop = m_rowTop;
    const Window in{at, to, at > w.from ? y - rowTop : 0, false};
    auto layOut = layOutElsewhere(in, false);
    const qreal h = fixedOf(m_page.height());
    const std::vector<char> *headings = &m_heading;
    auto task = std::make_shared<std::packaged_task<PageTry()>>([=] {
        PageTry t;
        std::shared_ptr<LaidOut> out = layOut();
        QTextDocument &doc = *out->doc;
        QTextTable *table = topTables(doc).value(0);
        const int rows = in.to - in.from;
        if (!table || table->rows() != rows + 1 || QTextCursor(doc.begin()).currentTable())
            return t;
        // Not where the page has it: nothing is learnt.
        if (std::abs(top(doc, table, 1) - y) > kSamePlace)
            return t;
        auto pageOf = [h](qreal v) { return int(std::floor(v / h)); };
        int whole = 0;
        while (whole < rows && pageOf(top(doc, table, whole + 1)) == 0 &&
               pageOf(bottom(doc, table, whole + 1) - kNear) == 0)
            ++whole;
        // Rows laid out from within the page: the first must lie whole on it, and the one after
        // it too when the first is a group heading. All above lie higher, so whole too, and the
        // page ends below them as it would under those rows (the first row laid out is not the
        // page's first, nor a heading left at its foot).
        if (in.from > w.from && (whole < 1 || (whole < 2 && (*headings)[in.from])))
            return t;
        t.laidOut = true;
        t.whole = in.from - w.from + whole;
        // The page is found as a window after a moved row finds it: its rows must reach past it.
        // (Rows laid out from within the page end with the row Qt moves or runs over the break,
        // or with the first row of a heading at its foot: a row's lines go where they go
        // whatever follows the row.)
        if (in.from == w.from && pageOf(top(doc, table, rows)) < 1)
            return t;
        const int cut = cutAt(doc, table, in, 0, 0, h, *headings);
        if (cut > 0) {
            const qreal at = top(doc, table, cut);
            t.cut = (bottom(doc, table, cut - 1) + at) / 2 - kAbove;
            t.cutRow = in.from - w.from + cut;
            t.next = in.from + cut - 1;
        } else {
            // No row moved: the next page's first row must start at its top, as after a moved row.
            int next = 1;
            while (next <= rows && bottom(doc, table, next) <= h)
                ++next;
            if (next <= rows && std::abs(top(doc, table, next) - h - rowTop) <= kSamePlace)
                t.next = in.from + next - 1;
        }
        t.ok = t.next > w.from;
        return t;
    });
    std::future<PageTry> done = task->get_future();
    Job::start(m_pool, [task] { (*task)(); });
    return done;
}

void ReportControl::Pages::learn(const Window &w, const PageTry &t)
{
    // Where the rows would end, laid one under another from the page's top: those that lay
    // whole on it, and the one after them, which did not.
    qreal y = m_rowTop;
    const int last = qMin(w.from + t.whole, w.to - 1);
    for (int r = w.from; r <= last; ++r) {
        const RowSize *s = sizeOf(r);
        if (!s)
            return;
        const qreal end = y + s->extent;
        if (r < w.from + t.whole)
            m_fits = qMax(m_fits, end);
        else if (m_fitsNot < 0 || end < m_fitsNot)
            m_fitsNot = end;
        y += s->pitch;
    }
}

int ReportControl::Pages::pagesAhead(int from, const std::function<void(int, int)> &progress)
{
    const int n = int(m_p.parts.rows.size());
    if (m_measured.empty())
        measureRows();
    const int depth = 2 * qMax(1, m_pool.maxThreadCount());
    struct Trying {
        Window w;
        int at = 0;   // the first row laid out
        std::future<PageTry> page;
    };
    std::list<Trying> trying;
    auto drop = [&] {
        for (auto &t : trying)
            t.page.wait();
        trying.clear();
    };
    int foretold = from;   // the first row of the next page to try
    bool more = true;
    while (true) {
        while (more && int(trying.size()) < depth) {
            const int end = foretell(foretold);
            // The window reaches past the page by the row moved to the next and the one after it
            // (a heading moved with its first row: one more), and stops short of the report's end.
            const int to = end < 0 ? n : end + (m_heading.at(end) ? 3 : 2);
            more = end > foretold && to < n;
            if (more) {
                Trying next{Window{foretold, to, 0, false}, foretold, {}};
                // Only the rows about the foretold end are laid out, from the row above it to the
                // row it ends before (and a heading's first row), where they lie on the page.
                const qreal y = placeOf(foretold, qMax(foretold, end - 1), next.at);
                next.page = tryPage(next.w, next.at, y, next.at > foretold ? to - 1 : to);
                trying.push_back(std::move(next));
                foretold = end;
            }
        }
        if (trying.empty())
            return from;
        Trying front = std::move(trying.front());
        trying.pop_front();
        const Window w = front.w;
        PageTry t;
        try {
            t = front.page.get();
            // The rows about the end did not settle the page: it is laid out whole.
            if (!t.ok && front.at > w.from)
                t = tryPage(w, w.from, m_rowTop, w.to).get();
            else if (t.ok && front.at > w.from)
                ++g_foundInPlace;
        } catch (...) {   // not laid out (no memory): the windows laid out in turn take the page
            t = PageTry{};
        }
        if (t.laidOut)
            learn(w, t);
        if (!t.ok) {
            drop();
            return from;
        }
        Window found = w;
        found.metric = true;
        m_windows << found;
        m_pages << PageRef{int(m_windows.size()) - 1, 0, t.cut, t.cutRow};
        ++g_foundAhead;
        from = t.next;
        if (progress)
            progress(from, n);
        // A page that ended elsewhere than foretold: the pages tried after it start wrong.
        if (trying.empty() ? foretold != from : trying.front().w.from != from) {
            drop();
            foretold = from;
            more = true;
        }
    }
}

qreal ReportControl::Pages::placeOf(int from, int row, int &at)
{
    qreal y = m_rowTop;
    for (at = from; at < row; ++at) {
        const RowSize *s = sizeOf(at);
        if (!s) {
            at = from;
            return m_rowTop;
        }
        y += s->pitch;
    }
    return y;
}

bool ReportControl::Pages::paginateInWindows(const std::function<void(int, int)> &progress)
{
    const int n = int(m_p.parts.rows.size());
    const qreal h = fixedOf(m_page.height());
    int from = 0;
    qreal offset = 0;       // where row `from` starts on its page (its first window: as laid out)
    bool continued = false; // row `from` began on the page before the next one to make
    bool atTop = false;     // row `from` starts a page of its own, under the heading
    int span = 48;   // rows of the first window
    while (true) {
        if (atTop && !g_breakRows && g_pagesAhead) {
            from = pagesAhead(from, progress);
        }
        Window w{from, qMin(n, from + span), 0, false};
        // Row 1 of a window without the title starts at the same place in every window:
        // once known, the margin is set before the first layout.
        if (from > 0 && m_natural >= 0 && !atTop)
            w.shift = qMax<qreal>(0, offset - m_natural + m_bias);
        m_windows << w;
        const int wi = int(m_windows.size()) - 1;
        m_loaded = -1;
        load(wi);
        QTextTable *table = mainTable(w);
        if (!table || table->rows() != w.to - w.from + 1 || QTextCursor(m_doc->begin()).currentTable())
            return false;
        if (from > 0 && atTop) {
            // A row moved to a page of its own is where a window without a margin puts it.
            if (m_natural < 0)
                m_natural = top(*m_doc, table, 1);
        } else if (from > 0) {
            // Row `from` goes where it was in the window before: same place on its page.
            // The margin is corrected until the row is there, to 1/128 of a pixel, so that
            // every later break falls where one document of every row has it.
            qreal shift = m_windows[wi].shift;
            qreal now = top(*m_doc, table, 1);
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
                now = top(*m_doc, table, 1);
            }
            if (qAbs(now - offset) > kSamePlace)
                return false;
            if (shift > 0)
                m_bias = shift - (offset - m_natural);
        }
        const int first = continued ? 1 : 0;   // the window's first page of its own
        const int docPages = m_doc->pageCount();
        // The pages after the first of the first window have a little less room above
        // their rows than the report (RuledTable): only its first page is taken.
        const bool onlyFirst = w.from == 0 && docPages > 1;
        const bool end = w.to == n && !onlyFirst;
        // Pages before the one the window's last row starts on hold all their rows.
        int last = end ? docPages - 1 : int(std::floor(top(*m_doc, table, w.to - w.from) / h)) - 1;
        if (onlyFirst)
            last = qMin(last, first);
        if (last < first) {
            m_windows.removeLast();
            if (span >= n)
                return false;
            span *= 2;
            continue;
        }
        // Rows are kept whole: a row that would run over a page break though it fits on a
        // page, or a group heading whose rows start on the next page, starts the next page.
        // Its page ends above it; the next window starts with it at the top of a page.
        const int cut = g_breakRows ? -1 : cutAt(*m_doc, table, w, first, last, h, m_heading);
        if (cut > 0) {
            const qreal at = top(*m_doc, table, cut);
            const int page = int(std::floor(at / h));
            for (int i = first; i < page; ++i)
                m_pages << PageRef{wi, i};
            // The page ends between the last row's text and the moved row's: at the moved
            // row's edge (their paddings are alike), a little above it so no part of it is drawn.
            m_pages << PageRef{wi, page, (bottom(*m_doc, table, cut - 1) + at) / 2 - kAbove, cut};
            const int nextFrom = w.from + cut - 1;
            const int perPage = (nextFrom - from) / (page - first + 1) + 1;
            from = nextFrom;
            continued = false;
            atTop = true;
            // Rows cut once are soon cut again, and the next window then starts anew: about two
            // pages of rows lay out less twice than the four a window takes otherwise (the
            // month's report in a third less time).
            span = qMax(16, 2 * perPage + 4);
            if (progress)
                progress(from, n);
            continue;
        }
        atTop = false;
        for (int i = first; i <= last; ++i)
            m_pages << PageRef{wi, i};
        if (end) {
            if (progress)
                progress(n, n);
            return true;
        }
        // The next window starts at the first row that reaches past those pages.
        const qreal edge = (last + 1) * h;
        int next = -1;
        for (int r = 1; r <= w.to - w.from; ++r)
            if (bottom(*m_doc, table, r) > edge) {
                next = r;
                break;
            }
        if (next < 0)
            return false;
        const qreal start = top(*m_doc, table, next);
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

} // namespace platform

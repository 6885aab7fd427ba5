#pragma once
// Page finding. A long report's table of rows is laid out a few pages at a time ("windows"),
// each window a small document that starts where one document of every row would have its
// first row: the same page breaks, the repeated heading and the rows running over a break, at
// a cost a page that does not grow with the report. A page that starts with a row at its top
// is found by pool threads, many at once, from the rows' sizes measured beforehand; a pool
// thread only finds where pages end, on documents it makes and destroys itself. What is
// painted is laid out by the program's thread. Internal to the report control.

#include <QFont>
#include <QList>
#include <QPaintDevice>
#include <QSizeF>
#include <QString>
#include <QThreadPool>
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "platform/report_control.h"
#include "platform/report_control_grid.h"

class QPainter;
class QTextDocument;
class QTextTable;

namespace platform::report {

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
                           bool substitutes = true, Rules rules = Rules::Qt);

// The document's tables that are not inside another frame, in order.
QList<QTextTable *> topTables(QTextDocument &doc);

// A device of a page's size and resolution that only answers its metrics: what a document's
// layout asks of the device it is made for (fonts are sized by its resolution). A page found
// on it by a pool thread is laid out on it again by the program's thread, which paints it on
// the real device.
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

// A window's document, laid out, with the device it was laid out for (the layout keeps
// asking it for metrics while it paints) and the grid it is drawn with, if ours. Made, used
// and destroyed by one thread.
struct LaidOut {
    std::unique_ptr<QPaintDevice> device;   // null: laid out for the device painted on
    std::unique_ptr<QTextDocument> doc;
    std::unique_ptr<RowGrid> grid;
};

// Every report laid out as one document (ReportControl::setLayOutWhole).
bool layOutWhole();

// Pages that start with a row at their top found by other threads, many at once (on by
// default; tests compare with the windows laid out one after another), and how many pages the
// last report found so.
void setPagesAhead(bool on);
int pagesFoundAhead();

// Of those, the pages found by laying out only the rows about their end, where they lie on the
// page; and how many pages have been found since the program started, by every report.
int pagesFoundInPlace();
int pagesFound();

// Tests: the report's pool threads end after `ms` without work (-1: Qt's own time), and
// `step` runs on the program's thread at each step of finding the pages, while the pool's
// threads lay pages out (empty: nothing).
void setThreadExpiry(int ms);
void setWhileFinding(std::function<void()> step);


} // namespace platform::report

namespace platform {

// The report's pages. Qt lays out a table of thousands of rows in time that grows faster
// than the rows, and paints each page by walking it; so the rows are laid out a few pages
// at a time ("windows"), each window a small document that starts where the whole report
// would have its first row: the same page breaks, the repeated heading row and a row that
// runs over a page break come out as in one document of every row, and a page costs the same
// however long the report is. Templates without a table of columns with widths (whose
// column widths would depend on every row) are laid out whole. Rows are kept whole, so most
// pages start with a row at their top, where a page depends on nothing before it: such pages
// are found by other threads, many at once (pagesAhead): the rows' measured sizes tell where
// each likely ends, and the rows about that end are laid out where they lie on the page. Those
// threads keep nothing: the program's thread lays out again each window it paints, a few kept.
class ReportControl::Pages {
    static constexpr qreal kSamePlace = 1.0 / 128;
    static constexpr qreal kNear = 0.01;
    static constexpr qreal kAbove = 0.25;   // a page cut above a row ends this far above its edge

public:
    Pages(const Prepared &p, QPaintDevice &device, const QSizeF &page);
    ~Pages();

    // Finds every page; `progress` hears the rows placed so far of all rows.
    void paginate(const std::function<void(int, int)> &progress);

    int count() const { return int(m_pages.size()); }

    // How many windows laid out for painting stay for painting again: one when the pages are
    // painted in order; a preview, where pages come and go as the view moves, keeps more.
    void setKeep(int windows) { m_keep = qMax(1, windows); }

    // Paints page `i` at the painter's origin, within the page's area.
    void draw(QPainter &painter, int i);

    QFont defaultFont();

private:
    using Rules = report::Rules;
    using RowGrid = report::RowGrid;
    using LaidOut = report::LaidOut;

    struct Window {
        int from = 0, to = 0;   // table rows [from, to) of the report's rows
        qreal shift = 0;        // added above the table, so its first row lands where it should
        bool whole = false;     // the report's whole HTML
        bool metric = false;    // laid out on a MetricDevice while finding the pages
    };
    struct PageRef {
        int window = 0;
        int docPage = 0;        // the page of the window's document
        qreal cut = -1;         // where the page ends, above a row moved to the next (else -1)
        int cutRow = -1;        // that row of the window's table
    };
    struct Sheet {
        QTextDocument *doc = nullptr;
        RowGrid *grid = nullptr;   // null: the document draws its own
    };
    // A row's room in a window that starts at a page's top, as laid out without pages: from
    // its top to the next row's top, and to the end of its text (-1: not known).
    struct RowSize {
        qreal pitch = -1;
        qreal extent = -1;
    };
    // A page that starts with a row at its top, laid out by another thread as a window of its
    // own; where it ends is found as for a window after a moved row.
    struct PageTry {
        bool ok = false;   // the page found; else the window did not reach past it
        bool laidOut = false;   // its window laid out with the table expected: what it shows is learnt
        int whole = 0;     // its first rows that lie whole on the page
        qreal cut = -1;    // as PageRef
        int cutRow = -1;
        int next = -1;     // the report row at the next page's top
    };

    // A window's table of rows has our grid (RuledTable); the report laid out whole keeps Qt's.
    static Rules rulesOf(const Window &w);
    // The grid window `w`'s document is drawn with, when its table `tableAt` has ours.
    static std::unique_ptr<RowGrid> gridOf(QTextDocument &doc, const Window &w, int tableAt, qreal pageHeight);
    // Window `i`'s document for painting, laid out by this thread as it was when its pages
    // were found (a page found by a pool thread: on a device of the same resolution).
    Sheet documentFor(int i);
    // The current document, with its grid read on the first painting.
    Sheet current();
    // `rowsOnly`: the table of rows alone, without the report's title or what follows its rows.
    QString windowHtml(const Window &w, bool rowsOnly = false) const;
    // Makes window `i` the current document, laid out.
    void load(int i);
    QTextTable *mainTable(const Window &w);
    int prologueTables();
    // Where row r of a laid-out table starts and ends (its cells' text).
    static qreal top(const QTextDocument &doc, QTextTable *table, int row);
    static qreal bottom(const QTextDocument &doc, QTextTable *table, int row);
    bool paginateInWindows(const std::function<void(int, int)> &progress);
    // The row of the window's table (1-based) before which page `first`..`last` must end so
    // that no row runs over a page break but from the top of a page (one taller than a page)
    // and no group heading is left at a page's foot; -1 when none. `heading`: of report rows.
    static int cutAt(const QTextDocument &doc, QTextTable *table, const Window &w, int first, int last, qreal h,
                     const std::vector<char> &heading);
    // A window's document laid out on a device of the same resolution as the one painted on,
    // by the thread that calls what is returned.
    std::function<std::shared_ptr<LaidOut>()> layOutElsewhere(const Window &w, bool grid);

    // Pages that start with a row at their top. The rows' sizes, measured once by other
    // threads, tell where each such page most likely ends; other threads lay out the rows about
    // that end where they lie on the page, many pages at once, and a page is taken as laid out,
    // whatever was foretold. Returns the row at the top of the page after the last taken (`from` when none):
    // the rows near the report's end, or a page no window found, are left to the windows in turn.
    int pagesAhead(int from, const std::function<void(int, int)> &progress);
    void measureRows();
    const RowSize *sizeOf(int row);
    // The row the page that starts with row `from` at its top is foretold to end before; -1: none.
    int foretell(int from);
    // The page that starts with row `w.from` at its top, as window `w` laid out from row `at`
    // (at `w.from` or below) to row `to` finds it, row `at` placed at `y` on the page. Rows
    // laid out from within the page find it only when the first lies whole on it (and the
    // second, after a heading).
    std::future<PageTry> tryPage(const Window &w, int at, qreal y, int to);
    // Where row `row` starts on the page that starts with row `from`, laid one under another;
    // `at` is set to `row`, or to `from` when a size is not known.
    qreal placeOf(int from, int row, int &at);
    void learn(const Window &w, const PageTry &t);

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
    // The windows last painted, besides the current document, the latest first.
    QList<std::pair<int, std::shared_ptr<LaidOut>>> m_kept;
    int m_keep = 1;
    std::vector<char> m_heading;   // report rows that are a group's heading
    // For pagesAhead: the rows' sizes, measured in chunks; the top of a window's first row
    // without a margin; the ends of rows' text, laid one under another from a page's top, learnt
    // from the pages laid out: the highest a page held whole and the lowest it did not.
    std::vector<RowSize> m_sizes;
    std::vector<std::shared_future<void>> m_measured;
    qreal m_rowTop = -1;
    qreal m_fits = -1, m_fitsNot = -1;
    QThreadPool m_pool;   // the threads that find pages: the report's own
};

} // namespace platform

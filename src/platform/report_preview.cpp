/*
 * Shows a report's pages one under another in a scroll area and paints each page from the source
 * only when part of it is exposed, keeping no picture of it. The dialog owns the source and gives
 * the inner View a reference to it. Zoom changes go through the dialog, which reads the current
 * page first, lets the view resize itself and then scrolls back to that page. The page box and the
 * vertical scroll bar follow each other: a scroll updates the box with its signals blocked, and a
 * new value in the box scrolls. Fitting to the width is redone on show and on resize until the
 * user zooms.
 */
#include "platform/report_preview.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

#include "platform/typing.h"

namespace platform {

namespace {
const int kGap = 12;      // between pages and around them, screen pixels
// How far the shadow sits right and down from its page, in screen pixels; the page's rect is
// widened by it when testing against the exposed area.
const int kShadow = 3;
const qreal kZoomStep = 1.25;
const qreal kLeastZoom = 0.02, kMostZoom = 2.0;
} // namespace

// The pages one under another, each painted only when some of it is to be shown.
class ReportPreview::View : public QWidget {
public:
    // The sheet and paint area are read once here, in the source's pixels, and kept for every
    // later paint.
    explicit View(Source &source) : m_source(source)
    {
        const QPageLayout layout = source.layout();
        const int dpi = source.resolution();
        m_paper = layout.fullRectPixels(dpi).size();
        m_area = layout.paintRectPixels(dpi).topLeft();
        setBackgroundRole(QPalette::Dark);
        setAutoFillBackground(true);
    }

    void setZoom(qreal zoom)
    {
        m_zoom = zoom;
        // The scroll area does not resize the view itself, so it is sized here. Growing it to at
        // least the viewport keeps the dark background under the whole viewport when the pages are
        // smaller; with no parent, expandedTo() of an invalid size leaves the size hint.
        resize(sizeHint().expandedTo(parentWidget() ? parentWidget()->size() : QSize()));
        update();
    }

    QSize pageOnScreen() const
    {
        // Never below one pixel, so step() stays positive for the divisions in paintEvent() and
        // currentPage(). A 2480 by 3508 sheet at zoom 0.25 is 620 by 877.
        return QSize(qMax(1, qRound(m_paper.width() * m_zoom)), qMax(1, qRound(m_paper.height() * m_zoom)));
    }
    int step() const { return pageOnScreen().height() + kGap; }
    // Page i (0-based) starts one gap below the top and one step below page i-1: with page height
    // 100, step is 112 and page 2 starts at 236.
    int pageTop(int i) const { return kGap + i * step(); }
    int paperWidth() const { return m_paper.width(); }

    QSize sizeHint() const override
    {
        const QSize page = pageOnScreen();
        // A gap on both sides and one under every page, so the last page has a gap below it as the
        // first has above.
        return QSize(page.width() + 2 * kGap, kGap + m_source.pageCount() * step());
    }

    // Read through pagesPainted() and pagesLastPainted(); painted only grows.
    int painted = 0;
    QList<int> lastPainted;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        const int count = m_source.pageCount();
        if (count == 0)
            return;
        const QRect shown = event->rect();
        const QSize page = pageOnScreen();
        // Only pages whose band can reach the exposed rect are tried. With step 112, a rect from
        // 300 down starts at (300-12)/112 = page 2, which spans 236 to 336; the bounds keep
        // indexes in range when the rect lies in a gap.
        const int first = qBound(0, (shown.top() - kGap) / step(), count - 1);
        const int last = qBound(0, shown.bottom() / step(), count - 1);
        const int x = (width() - page.width()) / 2;
        lastPainted.clear();
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                               QPainter::SmoothPixmapTransform);
        for (int i = first; i <= last; ++i) {
            const QRect r(QPoint(x, pageTop(i)), page);
            // The band may hold only a gap, or the rect may miss the page sideways; the shadow
            // counts as part of the page.
            if (!r.adjusted(0, 0, kShadow, kShadow).intersects(shown))
                continue;
            painter.fillRect(r.translated(kShadow, kShadow), QColor(0, 0, 0, 90));
            painter.fillRect(r, Qt::white);
            painter.save();
            painter.setClipRect(r);
            painter.translate(r.topLeft());
            // Source pixels become screen pixels, then the origin moves to the paint area, where
            // the source expects its own origin.
            painter.scale(qreal(page.width()) / m_paper.width(), qreal(page.height()) / m_paper.height());
            painter.translate(m_area);
            // Ink on paper: the widget's own pen contrasts with its dark background.
            painter.setPen(Qt::black);
            m_source.drawPage(painter, i);
            painter.restore();
            ++painted;
            lastPainted << i;
        }
    }

private:
    Source &m_source;
    QSize m_paper;    // the whole sheet, source pixels
    QPoint m_area;    // where the paint area starts on it
    qreal m_zoom = 0.25;
};

ReportPreview::ReportPreview(std::unique_ptr<Source> source, QWidget *parent)
    : QDialog(parent), m_source(std::move(source))
{
    setLayoutDirection(Qt::RightToLeft);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_bar = new QToolBar(this);
    m_bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(m_bar);
    // Gives each action an object name, and a shortcut only when one is passed; returns it for the
    // connections below.
    auto add = [this](const char *name, const char *label, const QKeySequence &key = {}) {
        QAction *a = m_bar->addAction(QString::fromUtf8(label));
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        return a;
    };
    QAction *first = add("firstPage", "صفحه اول", QKeySequence(Qt::CTRL | Qt::Key_Home));
    QAction *previous = add("previousPage", "صفحه قبلي");
    m_box = new QSpinBox(m_bar);
    m_box->setObjectName(QStringLiteral("pageBox"));
    // An empty report still gets the range 1 to 1, while the suffix shows 0.
    m_box->setRange(1, qMax(1, m_source->pageCount()));
    m_box->setSuffix(QStringLiteral(" / %1").arg(m_source->pageCount()));
    m_box->setAlignment(Qt::AlignCenter);
    m_box->setMinimumWidth(110);
    // A page typed in Persian or Arabic-Indic digits is read as every number box reads it.
    if (auto *edit = m_box->findChild<QLineEdit *>())
        declareKind(edit, ValueKind::Number);
    m_bar->addWidget(m_box);
    QAction *next = add("nextPage", "صفحه بعدي");
    QAction *last = add("lastPage", "صفحه آخر", QKeySequence(Qt::CTRL | Qt::Key_End));
    m_bar->addSeparator();
    QAction *in = add("zoomIn", "بزرگ نمايي", QKeySequence::ZoomIn);
    QAction *out = add("zoomOut", "کوچک نمايي", QKeySequence::ZoomOut);
    QAction *fit = add("fitWidth", "هم عرض پنجره");
    m_bar->addSeparator();
    m_print = add("print", "چاپ", QKeySequence::Print);

    m_view = new View(*m_source);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("pages"));
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setWidget(m_view);
    m_scroll->setWidgetResizable(false);
    layout->addWidget(m_scroll, 1);
    // Called after setWidget(), so the viewport is the view's parent and expandedTo() has a size
    // to grow to.
    m_view->setZoom(m_zoom);

    connect(first, &QAction::triggered, this, [this] { goToPage(1); });
    connect(previous, &QAction::triggered, this, [this] { goToPage(currentPage() - 1); });
    connect(next, &QAction::triggered, this, [this] { goToPage(currentPage() + 1); });
    connect(last, &QAction::triggered, this, [this] { goToPage(pageCount()); });
    connect(in, &QAction::triggered, this, [this] { setZoom(m_zoom * kZoomStep); });
    connect(out, &QAction::triggered, this, [this] { setZoom(m_zoom / kZoomStep); });
    connect(fit, &QAction::triggered, this, [this] {
        m_fit = true;
        fitWidth();
    });
    // Only a page other than the shown one scrolls; syncBox() sets the box with signals blocked,
    // so its updates never arrive here.
    connect(m_box, &QSpinBox::valueChanged, this, [this](int page) {
        if (page != currentPage())
            goToPage(page);
    });
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { syncBox(); });
}

ReportPreview::~ReportPreview()
{
    // The view paints from the source: it goes first.
    delete m_scroll;
    // Data members, m_source among them, are destroyed before the QDialog base deletes its
    // children, so without this the view would outlive its source.
    m_scroll = nullptr;
}

int ReportPreview::pageCount() const { return m_source->pageCount(); }

QWidget *ReportPreview::pageView() const { return m_view; }

int ReportPreview::pagesPainted() const { return m_view->painted; }

QList<int> ReportPreview::pagesLastPainted() const { return m_view->lastPainted; }

int ReportPreview::currentPage() const
{
    if (pageCount() == 0)
        return 0;
    // The page across the view's middle line; the last pages, which cannot reach the top,
    // once the view is at its end.
    const QScrollBar *bar = m_scroll->verticalScrollBar();
    // Near the end the bar stops before a page can reach the top, and the middle-line rule would
    // name another page; while the bar stays exactly where goToPage() left it, the page asked for
    // is the answer.
    if (m_wanted > 0 && bar->value() == placeOf(m_wanted))
        return m_wanted;
    const int middle = bar->value() + m_scroll->viewport()->height() / 2;
    // Page height 100, step 112, bar at 0, viewport 300 high: middle 150, (150-6)/112 + 1 = page
    // 2.
    return qBound(1, (middle - kGap / 2) / m_view->step() + 1, pageCount());
}

void ReportPreview::goToPage(int page)
{
    if (pageCount() == 0)
        return;
    page = qBound(1, page, pageCount());
    // valueChanged runs syncBox() before m_wanted holds the new page, so syncBox() runs again
    // below.
    m_scroll->verticalScrollBar()->setValue(placeOf(page));
    m_wanted = page;
    syncBox();
}

int ReportPreview::placeOf(int page) const
{
    const QScrollBar *bar = m_scroll->verticalScrollBar();
    // Half a gap shows above the page: page 3 with step 112 is at 236 - 6 = 230, clamped to the
    // bar's range.
    return qBound(bar->minimum(), m_view->pageTop(page - 1) - kGap / 2, bar->maximum());
}

void ReportPreview::setZoom(qreal zoom)
{
    // Taken before the zoom changes, since the view's step changes with it.
    const int page = currentPage();
    m_fit = false;
    m_zoom = qBound(kLeastZoom, zoom, kMostZoom);
    m_view->setZoom(m_zoom);
    goToPage(page);
}

void ReportPreview::fitWidth()
{
    // Leaves room for the side gaps and a vertical scroll bar, shown or not. Viewport 800, bar 17:
    // 800 - 24 - 17 = 759, and a 2480-pixel sheet gets zoom about 0.306.
    const int width = m_scroll->viewport()->width() - 2 * kGap - m_scroll->verticalScrollBar()->sizeHint().width();
    // Before layout the viewport may have no width to fit; the zoom then stays.
    if (width <= 0 || m_view->paperWidth() <= 0)
        return;
    const int page = currentPage();
    m_zoom = qBound(kLeastZoom, qreal(width) / m_view->paperWidth(), kMostZoom);
    m_view->setZoom(m_zoom);
    goToPage(page);
}

void ReportPreview::syncBox()
{
    // Without the blocker the box's valueChanged would call goToPage() and scroll again.
    const QSignalBlocker quiet(m_box);
    m_box->setValue(currentPage());
}

void ReportPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_fit)
        fitWidth();
}

void ReportPreview::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (m_fit)
        fitWidth();
    else
        m_view->setZoom(m_zoom);
}

} // namespace platform

// Painting, printing and PDF: the report's pages painted one by one on a printer, a PDF
// writer, a page recorder or a picture, with the page numbers under them and a progress box
// while it lasts; the preview's page source; a window printed as it looks.
#include "platform/report_control.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QFileInfo>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QSpinBox>
#include <QTextDocument>
#include <QToolBar>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "platform/file_failure.h"
#include "platform/messages.h"
#include "platform/print_window.h"
#include "platform/report_control_internal.h"
#include "platform/report_control_pages.h"
#include "platform/shell.h"
#include "platform/testmode.h"
#include "platform/typing.h"
#include "platform/whole_file.h"
#include "platform/work_guard.h"

namespace platform {

using report::MetricDevice;
using report::mmToPixels;
using report::text;

namespace {

QPrinter *g_testPrinter = nullptr;
std::function<bool(QPrintDialog &)> g_testPrintDialog;
std::function<void(QWidget *, const QString &, int, int)> g_testProgress;

const char kNoPrinter[] = "هيچ چاپگري در اين رايانه تعريف نشده است؛ گزارش %1 چاپ نشد.";
const char kPrintFailed[] = "چاپ گزارش %1 انجام نشد.";
const char kPdfFailed[] = "فايل PDF نوشته نشد:\n%1";
const char kPageOf[] = "صفحه %1 از %2";
const char kLaidOut[] = "صفحه بندي: رديف %1 از %2";
const char kMakingPreview[] = "ساختن صفحه هاي پيش نمايش";
const char kWritingPdf[] = "نوشتن فايل PDF";
const char kPrinting[] = "چاپ گزارش";
const char kEarlierKept[] = "فايل پيشين همان گونه که بود مانده است.";

} // namespace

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

// A file not written: what failed, the file (unless `what` names it), the cause in Persian
// when the system told it, and that the earlier file stays. The system's words go to the log.
QString fileFailed(const QString &what, const QString &file, bool named, std::error_code cause, bool earlier)
{
    QStringList lines{what};
    if (!file.isEmpty() && !named)
        lines << QDir::toNativeSeparators(file);
    if (!file.isEmpty())
        logFileFailure(file, cause);
    const QString why = fileFailureCause(cause, file);
    if (!why.isEmpty())
        lines << why;
    // Not when something else took it (its folder removed meanwhile).
    if (earlier && QFileInfo::exists(file))
        lines << text(kEarlierKept);
    return lines.join(QLatin1Char('\n'));
}

// The progress box has no cancel: the work goes on to its end, so a close sent to the box (by
// a window manager or a log-out) is refused.
class ProgressBox : public QProgressDialog {
public:
    void reject() override {}

protected:
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

// Long work shows how far it got: a bar with the page count, the windows repainting
// meanwhile, and none of them closing until the work ends (WorkGuard). Nothing in test mode
// (unless a test watches the box), and nothing for work done within a moment.
class Progress {
public:
    explicit Progress(const QString &what) : m_what(what) {}
    ~Progress() = default;

    void step(const QString &label, int done, int total)
    {
        const bool watched = isTestMode() && g_testProgress;
        if ((isTestMode() && !watched) || !qobject_cast<QApplication *>(QCoreApplication::instance()))
            return;
        if (!m_dialog) {
            if (!m_clock.isValid() && !watched) {
                m_clock.start();
                return;
            }
            if (!watched && m_clock.elapsed() < 300)
                return;
            // From here on events go through: the windows stay until the work ends.
            m_guard.emplace();
            m_dialog = std::make_unique<ProgressBox>();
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
        if (watched)
            g_testProgress(m_dialog.get(), m_what, done, total);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    std::optional<WorkGuard> m_guard;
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

bool ReportControl::renderPdf(const QString &file, int dpi)
{
    Prepared p;
    if (!prepare(p))
        return false;
    {
        QPdfWriter writer(file);
        writer.setResolution(dpi);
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

QStringList ReportControl::renderPageTexts(int dpi)
{
    Prepared p;
    if (!prepare(p))
        return {};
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

namespace {

// Where a page of `page` pixels at `dpi` goes on a sheet of `device` (its paint area): scaled
// to the device's resolution, and smaller still, keeping its shape, when the area cannot hold
// it whole (another paper or orientation chosen in the print dialog, a printer without the
// template's paper); never larger than its own size; centred on the area. The same pages on
// any paper, so page N printed is page N of the preview. On the template's own paper the two
// areas differ only by their rounding to pixels: the page is painted at the area's top left,
// at the resolutions' ratio, as ever.
QTransform fitted(const QSizeF &page, int dpi, const QPaintDevice &device)
{
    const qreal rx = device.logicalDpiX() / qreal(dpi), ry = device.logicalDpiY() / qreal(dpi);
    const QSizeF own(page.width() * rx, page.height() * ry);
    const QSizeF area(device.width(), device.height());
    // A pixel of each resolution, lost or gained in rounding.
    const QSizeF slack(rx + 1, ry + 1);
    qreal f = 1;
    if (own.width() > area.width() + slack.width() || own.height() > area.height() + slack.height())
        f = qMin(area.width() / own.width(), area.height() / own.height());
    const auto centre = [](qreal spare, qreal slack) { return spare > slack ? std::floor(spare / 2) : 0.0; };
    return QTransform::fromTranslate(centre(area.width() - own.width() * f, slack.width()),
                                     centre(area.height() - own.height() * f, slack.height()))
        .scale(rx * f, ry * f);
}

} // namespace

// The preview's pages: found once, on a device of the PDF's resolution, then painted one at a
// time as the view asks (with the page numbers the print has). Printing paints the same pages,
// scaled to the printer's resolution and fitted to its paper: page N on paper is page N of the
// preview.
class ReportControl::Sheets : public ReportPreview::Source {
public:
    static constexpr int kDpi = 300;

    // `what` names the work in the progress shown while the pages are found.
    Sheets(std::shared_ptr<const Prepared> report, const QString &what)
        : m_report(std::move(report)),
          m_device(kDpi, kDpi, m_report->layout.paintRectPixels(kDpi).size()),
          m_footer(m_report->tpl.pageNumbers ? mmToPixels(8, kDpi) : 0),
          m_page(m_device.width(), m_device.height() - m_footer),
          m_pages(*m_report, m_device, m_page)
    {
        viewing();
        Progress progress(what);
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

    // Prints what the print dialog chose: every page, a range of them or `currentPage`
    // (1-based), as many copies as asked (collated or not) when the printer does not make
    // them itself, the last page first when asked. A print to a file is written beside its
    // name and put in place when whole. False when the printer failed (`cause`: why the file
    // could not be written).
    bool print(QPrinter &printer, int currentPage, std::error_code &cause)
    {
        const int count = pageCount();
        int from = 1, to = count;
        if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
            from = qMax(1, printer.fromPage());
            to = qMin(count, printer.toPage() > 0 ? printer.toPage() : count);
        } else if (printer.printRange() == QPrinter::CurrentPage) {
            from = to = qBound(1, currentPage, count);
        }
        const int copies = printer.supportsMultipleCopies() ? 1 : qMax(1, printer.copyCount());
        QList<int> order;
        for (int c = 0; c < (printer.collateCopies() ? copies : 1); ++c)
            for (int i = from; i <= to; ++i)
                for (int k = 0; k < (printer.collateCopies() ? 1 : copies); ++k)
                    order << i - 1;
        // Qt leaves the page order to the program.
        if (printer.pageOrder() == QPrinter::LastPageFirst)
            std::reverse(order.begin(), order.end());
        if (order.isEmpty())
            return true;
        if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
            return writePdf(printer.outputFileName(), printer.pageLayout(), printer.resolution(), printer.docName(),
                            order, text(kPrinting), cause);
        return paintPages(printer, order, text(kPrinting)) && printer.printerState() != QPrinter::Error;
    }

    // Writes every page to a PDF of the preview's resolution: the pages already found. False
    // with the earlier file kept (`cause`: why) when it could not be written whole.
    bool savePdf(const QString &file, const QString &title, std::error_code &cause)
    {
        QList<int> order;
        for (int i = 0; i < pageCount(); ++i)
            order << i;
        return writePdf(file, m_report->layout, kDpi, title, order, text(kWritingPdf), cause);
    }

private:
    // The pages `order` names as a PDF of `dpi` dots an inch, written beside `file` and put in
    // its place when whole.
    bool writePdf(const QString &file, const QPageLayout &layout, int dpi, const QString &title,
                  const QList<int> &order, const QString &what, std::error_code &cause)
    {
        WholeFile out(file);
        if (!out.open()) {
            cause = out.cause();
            return false;
        }
        bool ok = false;
        {
            QPdfWriter writer(out.device());
            writer.setResolution(dpi);
            writer.setPageLayout(layout);
            writer.setTitle(title);
            // A write that failed (a full disk) ends the work: the rest would be thrown away.
            ok = paintPages(writer, order, what, [&out] { return out.failed(); });
        }
        if (ok && !out.commit())
            ok = false;
        cause = out.cause();
        return ok;
    }

    // Paints the pages `order` names, one on each sheet of `device`, scaled to its resolution
    // and fitted to its paper (fitted()).
    bool paintPages(QPagedPaintDevice &device, const QList<int> &order, const QString &what,
                    const std::function<bool()> &failed = {})
    {
        // In order, one page after another: the window painted is the one kept.
        m_pages.setKeep(1);
        QPainter painter;
        bool ok = painter.begin(&device);
        const QTransform place = fitted(QSizeF(m_device.width(), m_device.height()), kDpi, device);
        Progress progress(what);
        for (int n = 0; ok && n < order.size(); ++n) {
            if (failed && failed()) {
                ok = false;
                break;
            }
            if (n > 0 && !device.newPage()) {
                ok = false;
                break;
            }
            painter.save();
            painter.setTransform(place, true);
            drawPage(painter, order.at(n));
            painter.restore();
            progress.step(text(kPageOf).arg(n + 1).arg(order.size()), n + 1, int(order.size()));
        }
        if (painter.isActive())
            ok = painter.end() && ok;
        viewing();
        return ok;
    }

private:
    // A view shows a page or two at a time and moves a little: a few windows kept are
    // enough, and each holds memory.
    void viewing() { m_pages.setKeep(4); }

    std::shared_ptr<const Prepared> m_report;
    MetricDevice m_device;
    qreal m_footer;
    QSizeF m_page;
    Pages m_pages;
    QFont m_footFont;
};

void ReportControl::setTestPrinter(QPrinter *printer) { g_testPrinter = printer; }
void ReportControl::setTestProgress(std::function<void(QWidget *, const QString &, int, int)> step)
{
    g_testProgress = std::move(step);
}
void ReportControl::setTestPrintDialog(std::function<bool(QPrintDialog &)> answer)
{
    g_testPrintDialog = std::move(answer);
}

ReportPreview *ReportControl::preview(const Prepared &p)
{
    // The dialog owns everything it shows, so the window may hide or unload meanwhile.
    auto report = std::make_shared<const Prepared>(p);
    const QString base = QFileInfo(m_file).completeBaseName();
    const QString name = QFileInfo(m_file).fileName();
    auto owned = std::make_unique<Sheets>(report, text(kMakingPreview));
    Sheets *sheets = owned.get();
    auto *dialog = new ReportPreview(std::move(owned));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(base);
    dialog->resize(1000, 740);
    connect(dialog->printAction(), &QAction::triggered, dialog, [report, base, name, dialog, sheets] {
        // The preview and the window under it stay until the print has ended.
        const WorkGuard working;
        QPrinter own(QPrinter::HighResolution);
        QPrinter *printer = isTestMode() ? g_testPrinter : &own;
        if (!printer)
            return;
        printer->setPageLayout(report->layout);
        printer->setDocName(base);
        if (!isTestMode() || g_testPrintDialog) {
            QPrintDialog ask(printer, dialog);
            ask.setLayoutDirection(Qt::RightToLeft);
            // Added to Qt's own choices, printing to a file (PDF) among them: a machine without
            // a printer still prints to a file.
            for (auto option : {QAbstractPrintDialog::PrintToFile, QAbstractPrintDialog::PrintPageRange,
                                QAbstractPrintDialog::PrintCurrentPage, QAbstractPrintDialog::PrintCollateCopies,
                                QAbstractPrintDialog::PrintShowPageSize})
                ask.setOption(option);
            ask.setMinMax(1, sheets->pageCount());
            // The range and the copies take Persian and Arabic-Indic digits, as every number box.
            for (QSpinBox *box : ask.findChildren<QSpinBox *>())
                if (auto *edit = box->findChild<QLineEdit *>())
                    declareKind(edit, ValueKind::Number);
            const bool accepted = isTestMode() ? g_testPrintDialog(ask) : ask.exec() == QDialog::Accepted;
            if (!accepted)
                return;
        }
        const QString file = printer->outputFormat() == QPrinter::PdfFormat ? printer->outputFileName() : QString();
        const bool earlier = !file.isEmpty() && QFileInfo::exists(file);
        std::error_code cause;
        if (!sheets->print(*printer, dialog->currentPage(), cause))
            Messages::ok(fileFailed(text(kPrintFailed).arg(name), file, false, cause, earlier), {},
                         Messages::Icon::Warning);
    });
    QAction *save = dialog->toolBar()->addAction(text(kSavePdfAction));
    save->setObjectName(QStringLiteral("savePdf"));
    connect(save, &QAction::triggered, dialog, [base, sheets] {
        const WorkGuard working;
        const QString file = Pickers::saveFile(text(kSavePdfAction), base + QStringLiteral(".pdf"),
                                               QStringLiteral("PDF (*.pdf)"));
        if (file.isEmpty())
            return;
        // The preview's own pages, found once: the PDF is what it shows.
        const bool earlier = QFileInfo::exists(file);
        std::error_code cause;
        if (!sheets->savePdf(file, base, cause))
            Messages::ok(fileFailed(text(kPdfFailed).arg(QDir::toNativeSeparators(file)), file, true, cause, earlier),
                         {}, Messages::Icon::Warning);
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
    // The pages the preview would show, scaled to the printer.
    Sheets sheets(std::make_shared<const Prepared>(p), text(kPrinting));
    std::error_code cause;
    if (!sheets.print(printer, 1, cause)) {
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
        if (!report::testPdfFolder().isEmpty()) {
            r.pdf = QDir(report::testPdfFolder()).filePath(
                QStringLiteral("%1-%2.pdf").arg(window->objectName()).arg(report::testRuns().size() + 1));
            QPdfWriter writer(r.pdf);
            writer.setResolution(150);
            writer.setPageLayout(windowLayout(window));
            r.ok = paintWindow(window, writer);
        }
        report::testRuns() << r;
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

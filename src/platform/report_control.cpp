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
#include <QPdfWriter>
#include <QPrintPreviewDialog>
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
#include <QTextOption>
#include <QToolBar>
#include <QWidget>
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

QString (*g_locator)() = nullptr;
QList<ReportControl::Run> g_runs;
QString g_testPdfFolder;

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

void ReportControl::fail(const QString &message)
{
    m_error = message;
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

    out.html = out.tpl.html(out.data);
    out.layout = QPageLayout(QPageSize(out.tpl.pageSize), out.tpl.orientation, out.tpl.margins,
                             QPageLayout::Millimeter);
    return true;
}

QTextDocument *ReportControl::document(const Prepared &p, QObject *parent)
{
    installFontSubstitutes();
    auto *doc = new QTextDocument(parent);
    QFont font(p.tpl.fontFamily);
    font.setPointSizeF(p.tpl.fontSize);
    doc->setDefaultFont(font);
    QTextOption option = doc->defaultTextOption();
    option.setTextDirection(Qt::RightToLeft);
    option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    doc->setDefaultTextOption(option);
    doc->setDocumentMargin(0);
    doc->setHtml(ReportTemplate::mirrorTables(p.html));
    // Blocks read right to left unless the template says dir="ltr": a cell that starts with
    // digits ("2(کمر)()", a date) would otherwise be laid out left to right.
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (QTextTable *table = QTextCursor(b).currentTable()) {
            QTextTableFormat tf = table->format();
            if (tf.layoutDirection() == Qt::LayoutDirectionAuto) {
                tf.setLayoutDirection(Qt::RightToLeft);
                table->setFormat(tf);
            }
        }
        if (b.blockFormat().layoutDirection() != Qt::LayoutDirectionAuto)
            continue;
        QTextBlockFormat f;
        f.setLayoutDirection(Qt::RightToLeft);
        QTextCursor(b).mergeBlockFormat(f);
    }
    return doc;
}

void ReportControl::paint(QTextDocument &document, QPagedPaintDevice &device, bool pageNumbers)
{
    const int dpi = device.logicalDpiY();
    paintOn(document, device, device.pageLayout(), dpi, [&] { device.newPage(); }, pageNumbers);
}

void ReportControl::paintOn(QTextDocument &document, QPaintDevice &device, const QPageLayout &layout, int dpi,
                            const std::function<void()> &newPage, bool pageNumbers)
{
    const QRect area = layout.paintRectPixels(dpi);
    const qreal footer = pageNumbers ? mmToPixels(8, dpi) : 0;
    const QSizeF page(area.width(), area.height() - footer);
    document.documentLayout()->setPaintDevice(&device);
    document.setPageSize(page);
    const int pages = document.pageCount();

    QPainter painter(&device);
    QFont footFont = document.defaultFont();
    footFont.setPointSizeF(qMax<qreal>(7, footFont.pointSizeF() - 2));
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            newPage();
        painter.save();
        painter.translate(0, -i * page.height());
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = QRectF(0, i * page.height(), page.width(), page.height());
        ctx.palette.setColor(QPalette::Text, Qt::black);
        painter.setClipRect(ctx.clip);
        document.documentLayout()->draw(&painter, ctx);
        painter.restore();
        if (pageNumbers) {
            painter.save();
            painter.setFont(QFont(footFont, &device));
            painter.setLayoutDirection(Qt::RightToLeft);
            painter.drawText(QRectF(0, page.height(), page.width(), footer), Qt::AlignCenter,
                             text(kPageOf).arg(i + 1).arg(pages));
            painter.restore();
        }
    }
}

bool ReportControl::renderPdf(const QString &file)
{
    Prepared p;
    if (!prepare(p))
        return false;
    std::unique_ptr<QTextDocument> doc(document(p, nullptr));
    {
        QPdfWriter writer(file);
        writer.setResolution(300);
        writer.setPageLayout(p.layout);
        writer.setTitle(QFileInfo(m_file).completeBaseName());
        paint(*doc, writer, p.tpl.pageNumbers);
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
    std::unique_ptr<QTextDocument> doc(document(p, nullptr));
    return doc->toPlainText();
}

namespace {

// A page as a paint device that keeps the runs of text painted on it, where they land.
class TextRecorder : public QPaintDevice {
public:
    struct Piece {
        QPointF at;
        QString text;
    };
    TextRecorder(const QPageLayout &layout, int dpi) : m_dpi(dpi), m_size(layout.paintRectPixels(dpi).size()) {}
    QPaintEngine *paintEngine() const override { return &m_engine; }
    QList<QList<Piece>> pages{{}};

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmWidthMM: return qRound(m_size.width() * 25.4 / m_dpi);
        case PdmHeightMM: return qRound(m_size.height() * 25.4 / m_dpi);
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return m_dpi;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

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
    int m_dpi;
    QSize m_size;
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
    std::unique_ptr<QTextDocument> doc(document(p, nullptr));
    paintOn(*doc, recorder, p.layout, dpi, [&] { recorder.pages << QList<TextRecorder::Piece>(); },
            p.tpl.pageNumbers);
    QStringList out;
    for (const auto &page : std::as_const(recorder.pages))
        out << readingOrder(page, dpi);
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
            std::unique_ptr<QTextDocument> doc(document(p, nullptr));
            r.text = doc->toPlainText();
            r.html = p.html;
            r.pageSize = p.tpl.pageSize;
            r.orientation = p.tpl.orientation;
            if (!g_testPdfFolder.isEmpty()) {
                r.pdf = QDir(g_testPdfFolder).filePath(
                    QStringLiteral("%1-%2.pdf").arg(QFileInfo(m_file).completeBaseName()).arg(g_runs.size() + 1));
                QPdfWriter writer(r.pdf);
                writer.setResolution(300);
                writer.setPageLayout(p.layout);
                paint(*doc, writer, p.tpl.pageNumbers);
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

QPrintPreviewDialog *ReportControl::createPreview()
{
    Prepared p;
    return prepare(p) ? preview(p) : nullptr;
}

QPrintPreviewDialog *ReportControl::preview(const Prepared &p)
{
    // The dialog owns everything it shows, so the window may hide or unload meanwhile.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setPageLayout(p.layout);
    printer->setDocName(QFileInfo(m_file).completeBaseName());
    auto *dialog = new QPrintPreviewDialog(printer.get());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setLayoutDirection(Qt::RightToLeft);
    dialog->setWindowTitle(QFileInfo(m_file).completeBaseName());
    dialog->resize(1000, 740);   // room for the whole toolbar, Print and Save as PDF included
    QTextDocument *doc = document(p, dialog);
    const bool pageNumbers = p.tpl.pageNumbers;
    const QPageLayout layout = p.layout;
    const QString base = QFileInfo(m_file).completeBaseName();
    connect(dialog, &QPrintPreviewDialog::paintRequested, dialog,
            [doc, pageNumbers](QPrinter *target) { paint(*doc, *target, pageNumbers); });
    connect(dialog, &QObject::destroyed, [printer]() mutable { printer.reset(); });
    if (QToolBar *bar = dialog->findChild<QToolBar *>()) {
        QAction *save = bar->addAction(text(kSavePdfAction));
        save->setObjectName(QStringLiteral("savePdf"));
        connect(save, &QAction::triggered, dialog, [doc, pageNumbers, layout, base] {
            const QString file = Pickers::saveFile(text(kSavePdfAction), base + QStringLiteral(".pdf"),
                                                   QStringLiteral("PDF (*.pdf)"));
            if (file.isEmpty())
                return;
            {
                QPdfWriter writer(file);
                writer.setResolution(300);
                writer.setPageLayout(layout);
                writer.setTitle(base);
                paint(*doc, writer, pageNumbers);
            }
            if (!QFileInfo(file).isFile() || QFileInfo(file).size() == 0)
                Messages::ok(text(kPdfFailed).arg(QDir::toNativeSeparators(file)), {},
                             Messages::Icon::Warning);
        });
    }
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
    std::unique_ptr<QTextDocument> doc(document(p, nullptr));
    paint(*doc, printer, p.tpl.pageNumbers);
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

// The report control's entry points: the report file and option, a run's checks (the
// template, the database, the table and its fields, every row read) and what a run does with
// the report: preview, print at once, or (test mode) record it. Page finding is in
// report_control_pages.*, the ruled table's grid in report_control_grid.*, painting, printing
// and PDF in report_control_print.cpp.
#include "platform/report_control.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>
#include <QTextDocument>
#include <memory>

#include "platform/look.h"
#include "platform/messages.h"
#include "platform/report_control_internal.h"
#include "platform/report_control_pages.h"
#include "platform/shell.h"
#include "platform/testmode.h"
#include "platform/work_guard.h"

namespace platform {

using report::text;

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
const char kReadFailedNoCause[] = "خواندن جدول %2 براي گزارش %1 نشد.";

// The database file's locator, set by setDatabaseLocator for every control; while it is null,
// databaseFile() is empty and each run fails with the no-database message.
QString (*g_locator)() = nullptr;
// Turns a failed read into the user's words; while it is null, readFailed logs the engine's text
// and gives the message that names no cause.
QString (*g_readFailureWords)(const QSqlError &) = nullptr;
// Every test-mode run of any control is appended here in run(), failed runs included; only
// clearRuns empties it.
QList<ReportControl::Run> g_runs;
// Empty means test runs write no PDF.
QString g_testPdfFolder;
bool g_testShowsPreview = false;

// A failed read of the table: its cause in the user's words (the database layer's), the
// engine's own words to the log only.
QString readFailed(const QString &name, const QString &table, const QSqlError &error)
{
    // With words set, the message carries the cause and nothing is logged here; without them, the
    // cause goes only to the log.
    if (g_readFailureWords)
        return text(kReadFailed).arg(name, table, g_readFailureWords(error));
    qWarning("report %s, table %s: %s", qPrintable(name), qPrintable(table), qPrintable(error.text()));
    return text(kReadFailedNoCause).arg(name, table);
}

} // namespace

// A reference, so that code outside this file reads the same list the runs are appended to.
QList<ReportControl::Run> &report::testRuns() { return g_runs; }
QString report::testPdfFolder() { return g_testPdfFolder; }

const char ReportControl::kSavePdfAction[] = "ذخيره به صورت PDF";

ReportControl::ReportControl(QObject *parent) : QObject(parent) {}
ReportControl::~ReportControl() = default;

QString ReportControl::templatePath(const QString &name)
{
    // The name is joined under the reports folder as given: "sales" gives
    // <programFolder>/reports/sales.
    return QDir(programFolder()).filePath(QStringLiteral("reports/") + name);
}

void ReportControl::setReportFileName(const QString &path)
{
    // The windows join the folder and the name with "\"; the templates' names never hold one.
    m_file = QDir::fromNativeSeparators(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')));
}

void ReportControl::setAction(int action)
{
    // Only the value 1 starts a run; any other value is ignored.
    if (action == 1)
        run();
}

void ReportControl::setDatabaseLocator(QString (*locator)()) { g_locator = locator; }

void ReportControl::setReadFailureWords(QString (*words)(const QSqlError &)) { g_readFailureWords = words; }

QString ReportControl::databaseFile() { return g_locator ? g_locator() : QString(); }

QList<ReportControl::Run> ReportControl::runs() { return g_runs; }
void ReportControl::clearRuns() { g_runs.clear(); }
void ReportControl::setTestPdfFolder(const QString &folder) { g_testPdfFolder = folder; }
void ReportControl::setTestRunsShowPreview(bool on) { g_testShowsPreview = on; }

void ReportControl::fail(const QString &message)
{
    // The message is kept whether or not it is shown, so lastError() works in both modes.
    m_error = message;
    if (!m_callerReports)
        Messages::ok(message, {}, Messages::Icon::Warning);
}

bool ReportControl::prepare(Prepared &out)
{
    // Cleared first so that lastError() describes only this run.
    m_error.clear();
    const QString name = QFileInfo(m_file).fileName();
    const QString shown = QDir::toNativeSeparators(m_file);
    QFile file(m_file);
    // An empty path, or one naming a folder rather than a regular file, counts as a missing
    // template.
    if (m_file.isEmpty() || !QFileInfo(m_file).isFile()) {
        fail(text(kNoTemplate).arg(shown));
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        fail(text(kUnreadable).arg(shown));
        return false;
    }
    // The whole file is decoded in one call, so hasError() afterwards reports any invalid byte
    // anywhere in it.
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
    // The atomic counter gives each prepare a connection name of its own, so two runs never share
    // or remove each other's connection.
    const QString connName = QStringLiteral("report-%1").arg(counter.fetchAndAddRelaxed(1));
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connName);
        const QString dbFile = databaseFile();
        db.setDatabaseName(dbFile);
        // Read-only, and a locked database is retried for up to 5000 ms before a query fails.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000;QSQLITE_OPEN_READONLY"));
        // The file must already exist, and an empty name is refused before SQLite sees it.
        if (dbFile.isEmpty() || !QFileInfo(dbFile).isFile() || !db.open()) {
            fail(text(kNoDatabase).arg(name, QDir::toNativeSeparators(dbFile)));
        } else {
            ok = [&] {
                const QString table = out.tpl.table;
                QSqlQuery q(db);
                // The match ignores case, and the name SQLite stores (q.value(0)) is used from
                // here on, so a template naming "Items" reads table "items".
                q.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                         "AND name = ? COLLATE NOCASE"));
                q.addBindValue(table);
                if (!q.exec() || !q.next()) {
                    fail(text(kNoTable).arg(name, table));
                    return false;
                }
                const QString quoted = QLatin1Char('"') + q.value(0).toString() + QLatin1Char('"');
                // The table's columns come first in data.columns, in the table's order, matching
                // the t.* that opens the SELECT, so value i belongs to column i.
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
                    // A sum treats nulls as 0: addends a and b give (coalesce(t."a", 0) +
                    // coalesce(t."b", 0)). Otherwise the value is looked up as the first row, by
                    // rowid, of d.table whose key equals this row's d.by, or null when no row
                    // matches.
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
                    // Derived names are appended in the same order as their SELECT terms, which
                    // keeps names and values aligned.
                    out.data.columns << d.name;
                }
                // Grouped rows come together; fields were checked against the table above.
                QStringList order;
                // The group comes first, then the order fields, then rowid as the last tie-break:
                // group "g" with order "d" gives ORDER BY "g", "d", t.rowid, so equal keys keep
                // the table's order.
                if (!out.tpl.group.isEmpty())
                    order << out.tpl.group;
                order << out.tpl.order;
                QStringList terms;
                for (const QString &f : std::as_const(order))
                    terms << QLatin1Char('"') + out.data.columns.at(out.data.indexOf(f)) + QLatin1Char('"');
                terms << QStringLiteral("t.rowid");
                QSqlQuery rows(db);
                // Rows are read once, front to back, with none cached behind.
                rows.setForwardOnly(true);
                if (!rows.exec(QStringLiteral("SELECT %1 FROM %2 t ORDER BY %3")
                                   .arg(select.join(QStringLiteral(", ")), quoted,
                                        terms.join(QStringLiteral(", "))))) {
                    fail(readFailed(name, table, rows.lastError()));
                    return false;
                }
                while (rows.next()) {
                    QVariantList values;
                    // One value per column: the table's, then the derived ones.
                    for (int i = 0; i < out.data.columns.size(); ++i)
                        values << rows.value(i);
                    out.data.rows << values;
                }
                // A row that cannot be read is a failed read, not the end of the rows.
                if (rows.lastError().isValid()) {
                    fail(readFailed(name, table, rows.lastError()));
                    return false;
                }
                // An empty result fails unless the template allows printing with no rows.
                if (out.data.rows.isEmpty() && !out.tpl.printEmpty) {
                    fail(text(kNoRows).arg(name, table));
                    return false;
                }
                return true;
            }();
            db.close();
        }
    }
    // Removed on success and failure alike, so no connection outlives prepare.
    QSqlDatabase::removeDatabase(connName);
    if (!ok)
        return false;

    // The HTML is the parts joined in order: before, the table's start, each row, the table's end,
    // after.
    out.parts = out.tpl.parts(out.data);
    out.html = out.parts.before + out.parts.tableStart + out.parts.rows.join(QString()) + out.parts.tableEnd +
               out.parts.after;
    // The page layout comes from the template's page size, orientation and margins, in
    // millimetres.
    out.layout = QPageLayout(QPageSize(out.tpl.pageSize), out.tpl.orientation, out.tpl.margins,
                             QPageLayout::Millimeter);
    return true;
}

QString ReportControl::renderText()
{
    Prepared p;
    if (!prepare(p))
        return {};
    // The document has no parent; the unique_ptr deletes it once the text has been read.
    std::unique_ptr<QTextDocument> doc(report::newDocument(p.tpl, p.html, nullptr));
    return doc->toPlainText();
}

QString ReportControl::renderHtml()
{
    Prepared p;
    if (!prepare(p))
        return {};
    // Gives the same HTML a run would paint, with no page layout applied.
    return p.html;
}

bool ReportControl::run()
{
    // The window that runs the report (and this control with it) stays until the run is over.
    const WorkGuard working;
    Prepared p;
    const bool ok = prepare(p);
    // The preview appears when the option is on, except in test mode, where a test must ask for
    // it.
    const bool previewShown = m_preview && (!isTestMode() || g_testShowsPreview);
    if (isTestMode()) {
        Run r;
        r.templateFile = m_file;
        r.preview = m_preview;
        r.ok = ok;
        r.error = m_error;
        // A failed run is recorded with its error and no text, HTML or PDF.
        if (ok) {
            r.text = std::unique_ptr<QTextDocument>(report::newDocument(p.tpl, p.html, nullptr))->toPlainText();
            r.html = p.html;
            r.pageSize = p.tpl.pageSize;
            r.orientation = p.tpl.orientation;
            // The PDF is named after the template's base name and the run's place in the list:
            // "/r/sales.tpl" with two runs already recorded gives "sales-3.pdf".
            if (!g_testPdfFolder.isEmpty() && !previewShown) {
                r.pdf = QDir(g_testPdfFolder).filePath(
                    QStringLiteral("%1-%2.pdf").arg(QFileInfo(m_file).completeBaseName()).arg(g_runs.size() + 1));
                QPdfWriter writer(r.pdf);
                // 300 dots to the inch, the same as the preview and the saved PDF.
                writer.setResolution(300);
                writer.setPageLayout(p.layout);
                paint(p, writer, QString());
            }
        }
        g_runs << r;
        // Without a preview, a test run ends here and never reaches the printer.
        if (!previewShown)
            return ok;
    }
    // The failure has already been reported by fail().
    if (!ok)
        return false;
    if (previewShown) {
        // The preview deletes itself when closed, so nothing here keeps it.
        preview(p)->show();
        return true;
    }
    // Printing's own result is the run's result.
    return printNow(p);
}

ReportPreview *ReportControl::createPreview()
{
    Prepared p;
    // Null when prepare fails; fail() has already shown the message unless the caller reports
    // failures.
    return prepare(p) ? preview(p) : nullptr;
}

} // namespace platform

// The service-information report of the synthetic clinic's busiest month through the report
// control with the template the window opens with (rep_mahane2.rpt, the full report without the
// private rate) and with the full report with it (rep_mahane.rpt), at three sizes of the period: its first
// eight days (217 rows), its first fifteen (1,611) and the whole month (4,312). Each size is
// written to PDF (by pages laid out a few at a time, and as one document as before) and shown in the
// preview (its pages made), and the preview saved as PDF with its own button; the figures
// are the time of each, the pages, the time a page (flat when a page costs the same however long
// the report is), the memory the preview kept and the highest memory each run took above its
// start; and the memory after three previews of each size opened and closed.
// Beside them the bare SQLite read of the same work table rows (the report reads them all, in
// table order: SCAN rep_mahane).

#include <malloc.h>
#include <ctime>
#include <sqlite3.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "bench_support.h"
#include "common/database.h"
#include "platform/messages.h"
#include "platform/report_control.h"
#include "platform/report_control_pages.h"
#include "platform/shell.h"
#include "platform/testmode.h"
#include "reports/service_report.h"
#include "synthetic_clinic.h"

namespace {

QString g_db;
QString locate() { return g_db; }
QTemporaryDir* g_out = nullptr;

// The busiest month of the synthetic clinic and two shorter periods within it.
const char* const kLast[] = {"00/07/08", "00/07/15", "00/07/30"};
const QString kFirst = QStringLiteral("00/07/01");
int g_filled = -1;

// The work table holds the period's rows (the window's run, answering No to its question).
int fill(int size)
{
    static int rows = 0;
    if (g_filled == size)
        return rows;
    clinic::Connection c;
    service_report::Request r;
    r.first = kFirst;
    r.last = QString::fromLatin1(kLast[size]);
    r.insurer = {false, QString::fromUtf8(service_report::kAllInsurers)};
    platform::Messages::reset();
    platform::Messages::queue(platform::Messages::No);
    rows = service_report::run(c, service_report::Switches::serviceInformation(), r).rows;
    g_filled = size;
    return rows;
}

QString templateFile(const char* name) { return QStringLiteral(CLINIC_SOURCE_DIR "/resources/reports/") + QLatin1String(name); }

int pagesOf(const QString& pdf)
{
    QFile f(pdf);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    return int(QString::fromLatin1(f.readAll()).count(page));
}

// A figure of /proc/self/status in kB: VmRSS (now) or VmHWM (the highest so far).
long statusKb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray name = QByteArray(key) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').first().toLong();
    return 0;
}
long rssKb() { return statusKb("VmRSS"); }

// The CPU time of every thread of the program so far, in ms.
double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Lets the highest figure start again from now, so VmHWM is the peak of the run that follows.
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// A preview made and shown as a run shows it: its pages found, those in view painted.
platform::ReportPreview* shownPreview(platform::ReportControl& cr, benchmark::State& state)
{
    platform::ReportPreview* dialog = cr.createPreview();
    if (!dialog) {
        state.SkipWithError("no preview");
        return nullptr;
    }
    dialog->show();
    QCoreApplication::processEvents();
    return dialog;
}

void BM_ServiceInfoPdf(benchmark::State& state, const char* tpl)
{
    const int rows = fill(int(state.range(0)));
    platform::ReportControl cr;
    cr.setReportFileName(templateFile(tpl));
    const QString pdf = g_out->filePath(QStringLiteral("month.pdf"));
    int pages = 0;
    double ms = 0;
    long peak = 0;
    for (auto _ : state) {
        resetPeak();
        const long before = rssKb();
        QElapsedTimer t;
        t.start();
        if (!cr.renderPdf(pdf))
            state.SkipWithError("no PDF");
        ms += t.nsecsElapsed() / 1e6;
        peak = qMax(peak, statusKb("VmHWM") - before);
        pages = pagesOf(pdf);
    }
    state.counters["rows"] = rows;
    state.counters["pages"] = pages;
    state.counters["ms_page"] = pages ? ms / double(state.iterations()) / pages : 0;
    state.counters["peak_grown_mb"] = peak / 1024.0;
}

// The same PDF laid out as one document, as the control did before.
void BM_ServiceInfoPdfWhole(benchmark::State& state, const char* tpl)
{
    platform::ReportControl::setLayOutWhole(true);
    BM_ServiceInfoPdf(state, tpl);
    platform::ReportControl::setLayOutWhole(false);
}

// The preview as a run shows it: the dialog made (its pages found) and shown, the pages in view
// painted.
void BM_ServiceInfoPreview(benchmark::State& state, const char* tpl)
{
    const int rows = fill(int(state.range(0)));
    platform::ReportControl cr;
    cr.setReportFileName(templateFile(tpl));
    double ms = 0;
    double cpuAll = 0;
    long grown = 0;
    long peak = 0;
    int pages = 0;
    int painted = 0;
    int inPlace = 0;
    for (auto _ : state) {
        resetPeak();
        const long before = rssKb();
        const double cpu0 = processCpuMs();
        QElapsedTimer t;
        t.start();
        platform::ReportPreview* dialog = shownPreview(cr, state);
        if (!dialog)
            break;
        ms += t.nsecsElapsed() / 1e6;
        cpuAll += processCpuMs() - cpu0;
        grown = qMax(grown, rssKb() - before);
        peak = qMax(peak, statusKb("VmHWM") - before);
        pages = dialog->pageCount();
        painted = dialog->pagesPainted();
        inPlace = platform::report::pagesFoundInPlace();
        delete dialog;
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = rows;
    state.counters["pages"] = pages;
    state.counters["ms_page"] = pages ? ms / double(state.iterations()) / pages : 0;
    state.counters["cpu_all_ms"] = cpuAll / double(state.iterations());   // every thread's
    state.counters["painted"] = painted;
    state.counters["in_place"] = inPlace;   // pages found from the rows about their end alone
    state.counters["rss_grown_mb"] = grown / 1024.0;
    state.counters["peak_grown_mb"] = peak / 1024.0;
}

// "ذخيره به صورت PDF" pressed in the preview as a run shows it: the time and the highest memory
// of the save alone, which paints the pages the preview found.
void BM_ServiceInfoPreviewPdf(benchmark::State& state, const char* tpl)
{
    const int rows = fill(int(state.range(0)));
    platform::ReportControl cr;
    cr.setReportFileName(templateFile(tpl));
    const QString pdf = g_out->filePath(QStringLiteral("saved.pdf"));
    double ms = 0;
    long peak = 0;
    int pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        platform::ReportPreview* dialog = shownPreview(cr, state);
        if (!dialog)
            break;
        auto* save = dialog->findChild<QAction*>(QStringLiteral("savePdf"));
        platform::Pickers::queue(pdf);
        resetPeak();
        const long before = rssKb();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        save->trigger();
        ms += t.nsecsElapsed() / 1e6;
        peak = qMax(peak, statusKb("VmHWM") - before);
        pages = pagesOf(pdf);
        delete dialog;
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = rows;
    state.counters["pages"] = pages;
    state.counters["ms_page"] = pages ? ms / double(state.iterations()) / pages : 0;
    state.counters["peak_grown_mb"] = peak / 1024.0;
}

// Three previews of the month opened, shown and closed as a user does: the memory after the
// first is closed and after the third (no growth beyond the first: closing gives the pages back).
// The same read again after malloc_trim(0), which hands the allocator's free pages back to the
// system: growth that goes with the trim is memory the allocator keeps for reuse, not a leak.
// And the bytes the program holds from the allocator (mallinfo2): flat when nothing is kept.
void BM_ServiceInfoPreviewMemory(benchmark::State& state, const char* tpl)
{
    const int rows = fill(int(state.range(0)));
    platform::ReportControl cr;
    cr.setReportFileName(templateFile(tpl));
    long afterFirst = 0;
    long afterThird = 0;
    long trimmedFirst = 0;
    long trimmedThird = 0;
    size_t heldFirst = 0;
    size_t heldThird = 0;
    const long before = rssKb();
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            platform::ReportPreview* dialog = shownPreview(cr, state);
            if (!dialog)
                return;
            dialog->goToPage(dialog->pageCount() / 2);
            QCoreApplication::processEvents();
            dialog->close();   // deletes itself on close
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
            (i == 0 ? afterFirst : afterThird) = rssKb();
            malloc_trim(0);
            (i == 0 ? trimmedFirst : trimmedThird) = rssKb();
            const struct mallinfo2 heap = mallinfo2();
            (i == 0 ? heldFirst : heldThird) = heap.uordblks + heap.hblkhd;
        }
    }
    state.counters["rows"] = rows;
    state.counters["rss_before_mb"] = before / 1024.0;
    state.counters["rss_after_1_mb"] = afterFirst / 1024.0;
    state.counters["rss_after_3_mb"] = afterThird / 1024.0;
    state.counters["grown_after_1_mb"] = (afterThird - afterFirst) / 1024.0;
    state.counters["trimmed_grown_after_1_mb"] = (trimmedThird - trimmedFirst) / 1024.0;
    state.counters["heap_grown_after_1_kb"] = (double(heldThird) - double(heldFirst)) / 1024.0;
}

void BM_ServiceInfoRead_Bare(benchmark::State& state)
{
    const int rows = fill(int(state.range(0)));
    sqlite3* db = nullptr;
    sqlite3_open_v2(g_db.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    bench::Statement st(db, "SELECT * FROM rep_mahane ORDER BY rowid");
    for (auto _ : state) {
        st.reset();
        st.drain();
    }
    state.counters["rows"] = rows;
    sqlite3_close(db);
}

}  // namespace

// "default": the template the window opens with; "private_rate": the full report with the private rate.
#define CLINIC_REPORT_BENCH(fn, name, file, sizes) \
    BENCHMARK_CAPTURE(fn, name, file)->sizes->Unit(benchmark::kMillisecond)->Iterations(1)
BENCHMARK(BM_ServiceInfoRead_Bare)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
CLINIC_REPORT_BENCH(BM_ServiceInfoPdf, default, "rep_mahane2.rpt", DenseRange(0, 2));
CLINIC_REPORT_BENCH(BM_ServiceInfoPdf, private_rate, "rep_mahane.rpt", DenseRange(0, 2));
CLINIC_REPORT_BENCH(BM_ServiceInfoPreview, default, "rep_mahane2.rpt", DenseRange(0, 2));
CLINIC_REPORT_BENCH(BM_ServiceInfoPreview, private_rate, "rep_mahane.rpt", DenseRange(0, 2));
CLINIC_REPORT_BENCH(BM_ServiceInfoPreviewPdf, default, "rep_mahane2.rpt", DenseRange(0, 2));
CLINIC_REPORT_BENCH(BM_ServiceInfoPreviewPdf, private_rate, "rep_mahane.rpt", DenseRange(0, 2));
CLINIC_REPORT_BENCH(BM_ServiceInfoPreviewMemory, default, "rep_mahane2.rpt", DenseRange(0, 2));
CLINIC_REPORT_BENCH(BM_ServiceInfoPdfWhole, default, "rep_mahane2.rpt", DenseRange(0, 1));

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::setTestMode(true);
    QTemporaryDir out;
    g_out = &out;
    // A copy of its own (its work table is filled here; another benchmark running at the same
    // time fills its own): the clinic with a profile.
    g_db = bench::preparedCopy(
        bench::benchFolder(), QStringLiteral("report"),
        {QStringLiteral("INSERT INTO sabetha (markaz_name, co_code) VALUES ('مرکز فيزيوتراپي نمونه', '1234')"),
         QStringLiteral("UPDATE bime SET phis_code = '5566'")});
    clinic::DataFolder::set(QFileInfo(g_db).path());
    platform::ReportControl::setDatabaseLocator(&locate);
    return bench::runWithRatios(argc, argv,
                                {{"BM_ServiceInfoPdf/default/0/iterations:1", "BM_ServiceInfoRead_Bare/0"},
                                 {"BM_ServiceInfoPdf/default/1/iterations:1", "BM_ServiceInfoRead_Bare/1"},
                                 {"BM_ServiceInfoPdf/default/2/iterations:1", "BM_ServiceInfoRead_Bare/2"}});
}

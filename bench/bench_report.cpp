// A month's service report of a busy clinic through the report control: ~4,200 rows of a work
// table read, laid out as a grouped table with totals, and rendered to HTML, to the page text
// (the whole layout) and to PDF, each beside the bare SQLite query that reads the same rows.

#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "bench_support.h"
#include "platform/report_control.h"
#include "platform/testmode.h"

namespace {

QTemporaryDir* g_dir = nullptr;
QString g_db;
QString locate() { return g_db; }

// A work table of `rows` rows in its own file; the template groups them by colleague.
void makeTable(int rows)
{
    g_db = g_dir->filePath(QStringLiteral("report-%1.db").arg(rows));
    if (QFile::exists(g_db))
        return;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make"));
        db.setDatabaseName(g_db);
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral("CREATE TABLE rep_bench (namfam VARCHAR(41), bimcode VARCHAR(15), "
                              "kh_date VARCHAR(10), kh_end_date VARCHAR(10), kh_mab DOUBLE, hamkar VARCHAR(30))"));
        db.transaction();
        q.prepare(QStringLiteral("INSERT INTO rep_bench VALUES (?, ?, ?, ?, ?, ?)"));
        for (int i = 0; i < rows; ++i) {
            q.addBindValue(QStringLiteral("خانوادگي%1 نام%1").arg(i));
            q.addBindValue(QString::number(1000000 + i));
            q.addBindValue(QStringLiteral("03/07/%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("03/08/%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0')));
            q.addBindValue(120000.0 + (i % 50) * 1000);
            q.addBindValue(QStringLiteral("همکار %1").arg(i % 6));
            q.exec();
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("make"));
}

QString templateFile()
{
    const QString file = g_dir->filePath(QStringLiteral("rep_bench.rpt"));
    QFile f(file);
    if (!f.exists() && f.open(QIODevice::WriteOnly))
        f.write(QStringLiteral("table = rep_bench\npage = A4\norientation = landscape\ngroup = hamkar\n"
                               "pagenumbers = yes\n[title]\nگزارش خدمات\n"
                               "[columns]\nنام بيمار | {namfam} | 30%\nدفترچه | {bimcode} | 15%\n"
                               "شروع | {kh_date} | 15%\nپايان | {kh_end_date} | 15%\n"
                               "مبلغ | {kh_mab:money} | 25%\n"
                               "[group]\n{hamkar}\n[grouptotals]\nجمع | {count} | | | {sum:kh_mab:money}\n"
                               "[totals]\nجمع کل | {count} | | | {sum:kh_mab:money}\n")
                    .toUtf8());
    return file;
}

void BM_ReportHtml(benchmark::State& state)
{
    makeTable(int(state.range(0)));
    platform::ReportControl cr;
    cr.setReportFileName(templateFile());
    for (auto _ : state)
        benchmark::DoNotOptimize(cr.renderHtml());
}

void BM_ReportText(benchmark::State& state)
{
    makeTable(int(state.range(0)));
    platform::ReportControl cr;
    cr.setReportFileName(templateFile());
    for (auto _ : state)
        benchmark::DoNotOptimize(cr.renderText());
}

void BM_ReportPdf(benchmark::State& state)
{
    makeTable(int(state.range(0)));
    platform::ReportControl cr;
    cr.setReportFileName(templateFile());
    const QString pdf = g_dir->filePath(QStringLiteral("out.pdf"));
    for (auto _ : state)
        benchmark::DoNotOptimize(cr.renderPdf(pdf));
}

void BM_BareRead(benchmark::State& state)
{
    makeTable(int(state.range(0)));
    sqlite3* db = nullptr;
    sqlite3_open_v2(g_db.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM rep_bench ORDER BY hamkar, rowid", -1, &st, nullptr);
    for (auto _ : state) {
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int col = 0; col < sqlite3_column_count(st); ++col)
                benchmark::DoNotOptimize(sqlite3_column_text(st, col));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

}  // namespace

BENCHMARK(BM_BareRead)->Arg(4200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportHtml)->Arg(4200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportText)->Arg(4200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportPdf)->Arg(1000)->Arg(4200)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    platform::setTestMode(true);
    QTemporaryDir dir;
    g_dir = &dir;
    platform::ReportControl::setDatabaseLocator(&locate);
    return bench::runWithRatios(argc, argv,
                                {{"BM_ReportHtml/4200", "BM_BareRead/4200"},
                                 {"BM_ReportText/4200", "BM_BareRead/4200"},
                                 {"BM_ReportPdf/4200/iterations:2", "BM_BareRead/4200"}});
}

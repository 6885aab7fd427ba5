// The month's reports on the synthetic clinic (about 4,000 prescriptions in the period),
// each beside the bare SQLite query that reads the same rows: the Medical Services statement's
// compute.

#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>

#include "bench_support.h"
#include "common/database.h"
#include "platform/messages.h"
#include "platform/testmode.h"
#include "reports/statement.h"
#include "synthetic_clinic.h"

namespace {

const QString kFirst = QStringLiteral("03/07/01");
const QString kLast = QStringLiteral("03/07/30");
const QString kMedical = QStringLiteral("خدمات درماني");

// The synthetic clinic has no clinic profile; a copy of its own gets one, so the shared file
// stays as every other benchmark expects it.
QString reportsCopy()
{
    const QString source = bench::ensureSyntheticClinic(bench::benchFolder());
    const QString folder = QDir(bench::benchFolder()).filePath(QStringLiteral("reports"));
    const QString file = QDir(folder).filePath(QStringLiteral("kavosin.db"));
    const QString done = file + QStringLiteral(".ready");
    if (QFile::exists(done))
        return file;
    QDir().mkpath(folder);
    QFile::remove(file);
    {
        clinic::Connection c(source);
        c.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    if (!QFile::copy(source, file))
        qFatal("cannot copy %s", qPrintable(source));
    {
        clinic::Connection c(file);
        c.exec(QStringLiteral("INSERT INTO sabetha (markaz_name, co_code) VALUES ('مرکز فيزيوتراپي نمونه', '1234')"));
        c.exec(QStringLiteral("UPDATE bime SET phis_code = '5566'"));
    }
    QFile f(done);
    f.open(QIODevice::WriteOnly);
    return file;
}

void readRow(sqlite3_stmt* st)
{
    for (int col = 0; col < sqlite3_column_count(st); ++col)
        benchmark::DoNotOptimize(sqlite3_column_text(st, col));
}

void BM_StatementMonth(benchmark::State& state)
{
    clinic::Connection c;
    statement::Input in;
    in.kind = statement::Kind::MedicalServices;
    in.insurerText = kMedical;
    in.first = kFirst;
    in.last = kLast;
    in.month = QStringLiteral("مهر");
    in.year = QStringLiteral("03");
    qint64 counted = 0;
    for (auto _ : state) {
        const statement::Result r = statement::compute(c, in);
        if (r.outcome != statement::Outcome::Computed)
            state.SkipWithError("no statement");
        counted = r.row.figures.ted_noskhe;
    }
    state.counters["counted"] = double(counted);
}

void BM_StatementMonth_Bare(benchmark::State& state)
{
    clinic::Connection c;
    sqlite3* db = *static_cast<sqlite3**>(c.db().driver()->handle().data());
    const QByteArray first = kFirst.toUtf8();
    const QByteArray last = kLast.toUtf8();
    sqlite3_stmt* walk = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT s.s_autocode, s.box, s.s_daftar_k, k.kh_bim_price, k.kh_full_price, b.bim_name, "
                       "b.phis_code FROM khadamat k LEFT JOIN sick s ON s.s_autocode = k.bimar_code "
                       "LEFT JOIN bime b ON b.bim_code = s.s_bm_k "
                       "WHERE k.kh_end_date >= ? AND k.kh_end_date <= ?",
                       -1, &walk, nullptr);
    for (auto _ : state) {
        sqlite3_bind_text(walk, 1, first.constData(), first.size(), SQLITE_STATIC);
        sqlite3_bind_text(walk, 2, last.constData(), last.size(), SQLITE_STATIC);
        while (sqlite3_step(walk) == SQLITE_ROW)
            readRow(walk);
        sqlite3_reset(walk);
    }
    sqlite3_finalize(walk);
}

BENCHMARK(BM_StatementMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatementMonth_Bare)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::setTestMode(true);
    clinic::DataFolder::set(QFileInfo(reportsCopy()).path());
    return bench::runWithRatios(argc, argv, {{"BM_StatementMonth", "BM_StatementMonth_Bare"}});
}

// The compact claim window on the synthetic clinic (500,000 prescriptions): opening it (load
// and New), showing one stored claim, and a Next step, each beside the bare SQLite queries
// that read the rows the window shows.

#include <sqlite3.h>

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QSqlDriver>

#include "bench_support.h"
#include "common/database.h"
#include "common/database_file.h"
#include "entry_compact/inp_khedmat_min.h"
#include "platform/forms.h"
#include "platform/testmode.h"
#include "synthetic_clinic.h"

namespace {
const bench::ClinicSize kSize;
const qint64 kMiddle = 250000;

sqlite3* rawHandle(clinic::Connection& c) { return *static_cast<sqlite3**>(c.db().driver()->handle().data()); }

// Runs a statement with one integer bound (or none) and reads every column of every row.
int drain(sqlite3* db, const char* sql, sqlite3_int64 value = -1)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (value >= 0)
        sqlite3_bind_int64(st, 1, value);
    int n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++n;
        for (int col = 0; col < sqlite3_column_count(st); ++col)
            benchmark::DoNotOptimize(sqlite3_column_text(st, col));
    }
    sqlite3_finalize(st);
    return n;
}

void unload()
{
    platform::Forms::unload<inp_khedmat_min>();
    platform::Forms::destroyPending();
}

// --- opening: load and New ------------------------------------------------------------------
void BM_CompactOpen(benchmark::State& state)
{
    for (auto _ : state) {
        auto* w = platform::Forms::get<inp_khedmat_min>();
        benchmark::DoNotOptimize(w->khdm->text());
        state.PauseTiming();
        unload();
        state.ResumeTiming();
    }
}

// The rows the new window shows: its lists and the last key.
void BM_CompactOpen_Bare(benchmark::State& state)
{
    clinic::Connection c;
    sqlite3* db = rawHandle(c);
    for (auto _ : state)
        for (const char* sql : {"SELECT phis_code, bim_name FROM bime", "SELECT t_name FROM tashkhis",
                                "SELECT o_name FROM aza",
                                "SELECT kh_autocode FROM khadamat ORDER BY kh_autocode DESC LIMIT 1"})
            drain(db, sql);
}

// --- one stored claim -------------------------------------------------------------------------
void BM_CompactShow(benchmark::State& state)
{
    auto* w = platform::Forms::get<inp_khedmat_min>();
    w->rsn = std::make_unique<clinic::Recordset>(*w->dbs, QStringLiteral("khadamat"),
                                                 clinic::Criteria::equals(QStringLiteral("kh_autocode"), kMiddle));
    for (auto _ : state) {
        w->rsn->moveFirst();
        w->showfullrsn();
    }
    unload();
}

// The claim, its patient and insurer, its physician, three lists and five region names.
void BM_CompactShow_Bare(benchmark::State& state)
{
    clinic::Connection c;
    sqlite3* db = rawHandle(c);
    for (auto _ : state) {
        drain(db, "SELECT * FROM khadamat WHERE rowid = ?", kMiddle);
        drain(db, "SELECT * FROM sick WHERE rowid = (SELECT bimar_code FROM khadamat WHERE rowid = ?)", kMiddle);
        drain(db, "SELECT * FROM bime WHERE bim_code = (SELECT s_bm_k FROM sick WHERE rowid = "
                  "(SELECT bimar_code FROM khadamat WHERE rowid = ?))", kMiddle);
        drain(db, "SELECT * FROM doctors WHERE trim(d_nezam_code) = (SELECT trim(pezeshk_code) FROM khadamat "
                  "WHERE rowid = ?) LIMIT 1", kMiddle);
        for (const char* sql : {"SELECT * FROM list_of_khadamat WHERE khautocode = ?",
                                "SELECT * FROM list_of_khadamat2 WHERE khautocode = ?",
                                "SELECT * FROM list_of_khadamat3 WHERE khautocode = ?"})
            drain(db, sql, kMiddle);
        drain(db, "SELECT o_name FROM aza WHERE o_autocode IN (SELECT kh_ozvcode FROM khadamat WHERE rowid = ?1 "
                  "UNION SELECT kh_ozvcode2 FROM khadamat WHERE rowid = ?1 UNION SELECT kh_ozvcode3 FROM "
                  "khadamat WHERE rowid = ?1)", kMiddle);
    }
}

// --- a step -------------------------------------------------------------------------------------
void BM_CompactNext(benchmark::State& state)
{
    auto* w = platform::Forms::get<inp_khedmat_min>();
    w->openrsn();
    w->rsn->findFirst(clinic::Criteria::equals(QStringLiteral("kh_autocode"), kMiddle));
    w->showfullrsn();
    for (auto _ : state)
        w->Command3_Click();
    state.counters["key"] = w->khdm->text().toDouble();
    unload();
}

}  // namespace

BENCHMARK(BM_CompactOpen)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompactOpen_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompactShow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompactShow_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompactNext)->Iterations(20)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::setTestMode(true);
    const QString file = bench::ensureSyntheticClinic(bench::benchFolder(), kSize);
    QString message;
    clinic::prepareDatabase(file, &message);  // the indexes of the later schema versions
    clinic::DataFolder::set(QFileInfo(file).path());
    return bench::runWithRatios(argc, argv,
                                {{"BM_CompactOpen/iterations:10", "BM_CompactOpen_Bare"},
                                 {"BM_CompactShow", "BM_CompactShow_Bare"},
                                 {"BM_CompactNext/iterations:20", "BM_CompactShow_Bare"}});
}

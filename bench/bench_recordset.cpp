// Recordset layer against the bare SQLite queries that read the same rows, on the synthetic
// clinic: opening the whole patient table, and the keystroke lookups by booklet and file number.

#include <sqlite3.h>

#include <QCoreApplication>
#include <QSqlDriver>

#include "bench_support.h"
#include "common/database.h"
#include "common/text_services.h"
#include "synthetic_clinic.h"

using namespace clinic;

namespace {
QString g_file;
const bench::ClinicSize kSize = bench::chosenSize();

sqlite3* rawHandle(Connection& c) { return *static_cast<sqlite3**>(c.db().driver()->handle().data()); }

// Patients to look up, spread over the table.
int patientFor(benchmark::IterationCount i) { return 1 + static_cast<int>((i * 7919) % kSize.patients); }

void BM_OpenSick_Recordset(benchmark::State& state)
{
    Connection c(g_file);
    for (auto _ : state) {
        Recordset rs(c, QStringLiteral("sick"));
        benchmark::DoNotOptimize(rs.recordCount());
    }
}

// The keys the recordset reads at opening (its first page), straight from SQLite.
void BM_OpenSick_Bare(benchmark::State& state)
{
    Connection c(g_file);
    sqlite3* db = rawHandle(c);
    sqlite3_stmt* st = nullptr;
    bench::prepare(db, "SELECT rowid FROM sick ORDER BY rowid LIMIT 100", -1, &st, nullptr);
    for (auto _ : state) {
        std::vector<sqlite3_int64> keys;
        while (sqlite3_step(st) == SQLITE_ROW)
            keys.push_back(sqlite3_column_int64(st, 0));
        sqlite3_reset(st);
        benchmark::DoNotOptimize(keys.size());
    }
    sqlite3_finalize(st);
}

// Every key of the table, for scale: what a keyset read whole at opening costs.
void BM_ReadAllKeys_Bare(benchmark::State& state)
{
    Connection c(g_file);
    sqlite3* db = rawHandle(c);
    sqlite3_stmt* st = nullptr;
    bench::prepare(db, "SELECT rowid FROM sick", -1, &st, nullptr);
    for (auto _ : state) {
        std::vector<sqlite3_int64> keys;
        while (sqlite3_step(st) == SQLITE_ROW)
            keys.push_back(sqlite3_column_int64(st, 0));
        sqlite3_reset(st);
        benchmark::DoNotOptimize(keys.size());
    }
    sqlite3_finalize(st);
}

// Every field of every row, for scale: what an eager load would cost.
void BM_ReadAllSick_Bare(benchmark::State& state)
{
    Connection c(g_file);
    sqlite3* db = rawHandle(c);
    sqlite3_stmt* st = nullptr;
    bench::prepare(db, "SELECT * FROM sick", -1, &st, nullptr);
    for (auto _ : state) {
        int n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int col = 0; col < sqlite3_column_count(st); ++col)
                benchmark::DoNotOptimize(sqlite3_column_text(st, col));
            ++n;
        }
        sqlite3_reset(st);
        benchmark::DoNotOptimize(n);
    }
    sqlite3_finalize(st);
}

void findFirst(benchmark::State& state, const QString& field, QString (*number)(int))
{
    Connection c(g_file);
    Recordset rs(c, QStringLiteral("sick"));
    benchmark::IterationCount i = 0;
    for (auto _ : state) {
        if (!rs.findFirst(Criteria::text(field, number(patientFor(++i)))))
            state.SkipWithError("not found");
        benchmark::DoNotOptimize(rs.text(QStringLiteral("s_family")));
    }
}

void bareFind(benchmark::State& state, const std::string& sql, QString (*number)(int))
{
    Connection c(g_file);
    sqlite3* db = rawHandle(c);
    sqlite3_stmt* st = nullptr;
    bench::prepare(db, sql.c_str(), -1, &st, nullptr);
    benchmark::IterationCount i = 0;
    for (auto _ : state) {
        const QByteArray value = clinic::foldLetters(number(patientFor(++i))).toUtf8();
        sqlite3_bind_text(st, 1, value.constData(), value.size(), SQLITE_TRANSIENT);
        if (sqlite3_step(st) != SQLITE_ROW)
            state.SkipWithError("not found");
        for (int col = 0; col < sqlite3_column_count(st); ++col)
            benchmark::DoNotOptimize(sqlite3_column_text(st, col));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

// The bare finds compare the same folded expression as the recordset's, so they use the
// same text-key index (ix_sick_bimcode, ix_sick_file); the value is folded here.
std::string foldedFind(const QString& field)
{
    return QStringLiteral("SELECT rowid, * FROM sick WHERE %1 = ? COLLATE NOCASE ORDER BY rowid LIMIT 1")
        .arg(clinic::titleKeySql(field))
        .toStdString();
}

void BM_FindBooklet_Recordset(benchmark::State& s) { findFirst(s, QStringLiteral("s_bimcode"), bench::bookletNumber); }
void BM_FindBooklet_Bare(benchmark::State& s) { bareFind(s, foldedFind(QStringLiteral("s_bimcode")), bench::bookletNumber); }
void BM_FindFile_Recordset(benchmark::State& s) { findFirst(s, QStringLiteral("s_file"), bench::fileNumber); }
void BM_FindFile_Bare(benchmark::State& s) { bareFind(s, foldedFind(QStringLiteral("s_file")), bench::fileNumber); }

BENCHMARK(BM_OpenSick_Recordset)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSick_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAllKeys_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAllSick_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindBooklet_Recordset)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindBooklet_Bare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindFile_Recordset)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindFile_Bare)->Unit(benchmark::kMicrosecond);
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    g_file = bench::chosenClinic();
    return bench::runWithRatios(argc, argv,
                                {{"BM_OpenSick_Recordset", "BM_OpenSick_Bare"},
                                 {"BM_FindBooklet_Recordset", "BM_FindBooklet_Bare"},
                                 {"BM_FindFile_Recordset", "BM_FindFile_Bare"}});
}

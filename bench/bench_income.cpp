// A month's income summary on the synthetic clinic (about 1.25 million payment rows, some
// 10,000 of them in the month), on both bases, beside the bare SQLite statements that do the
// same clean-up and sums: the delete of payments without a prescription, then the count of
// distinct prescriptions and the sum of the payments (or of what was received) in the period.

#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>

#include "bench_support.h"
#include "common/database.h"
#include "common/database_file.h"
#include "common/schema.h"
#include "finance/income_summary.h"
#include "platform/testmode.h"
#include "synthetic_clinic.h"

namespace {

// The dates are compared as text, and the fixed two-digit fields keep that order right: '03/07/15'
// lies between these bounds, and '03/08/01' sorts above the last one.
const QString kFirst = QStringLiteral("03/07/01");
const QString kLast = QStringLiteral("03/07/30");

// Runs the program's own income computation over the month on the given basis. The progress
// callback only keeps the last value it is given.
void runOurs(benchmark::State& state, finance::IncomeBasis basis)
{
    clinic::Connection c;
    finance::IncomeRun run;
    for (auto _ : state) {
        int bar = 0;
        run = finance::computeIncome(c, basis, kFirst, kLast, 0, [&](int v) { bar = v; });
        benchmark::DoNotOptimize(bar);
    }
    // The counters come from the last run only: the number it counted and the rows it went
    // through.
    state.counters["patients"] = double(run.count);
    state.counters["rows"] = double(run.rows);
}

// Mirrors runOurs with three statements per iteration: the delete of payments whose kh_code
// matches no khadamat row, a one-row read of sabetha, and the given sums statement, which takes
// the first and last dates as parameters 1 and 2.
void runBare(benchmark::State& state, const char* sums)
{
    clinic::Connection c;
    sqlite3* db = bench::rawHandle(c);
    const QByteArray first = kFirst.toUtf8();
    const QByteArray last = kLast.toUtf8();
    sqlite3_stmt* clean = nullptr;
    bench::prepare(db,
                       "DELETE FROM pardakhtiha WHERE NOT EXISTS "
                       "(SELECT 1 FROM khadamat k WHERE k.kh_autocode = pardakhtiha.kh_code)",
                       -1, &clean, nullptr);
    sqlite3_stmt* profile = nullptr;
    bench::prepare(db, "SELECT 1 FROM sabetha LIMIT 1", -1, &profile, nullptr);
    sqlite3_stmt* sum = nullptr;
    bench::prepare(db, sums, -1, &sum, nullptr);
    for (auto _ : state) {
        // Only the first pass can find rows to delete. Later passes still pay for the NOT EXISTS
        // scan over pardakhtiha.
        sqlite3_step(clean);
        sqlite3_reset(clean);
        sqlite3_step(profile);
        sqlite3_reset(profile);
        // SQLITE_STATIC holds because first and last live until after the statements are
        // finalized.
        sqlite3_bind_text(sum, 1, first.constData(), first.size(), SQLITE_STATIC);
        sqlite3_bind_text(sum, 2, last.constData(), last.size(), SQLITE_STATIC);
        // Column 0 is a count read as an integer and column 1 a total() read as a double; total()
        // gives 0.0, not NULL, when the period has no rows.
        while (sqlite3_step(sum) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_int64(sum, 0));
            benchmark::DoNotOptimize(sqlite3_column_double(sum, 1));
        }
        sqlite3_reset(sum);
    }
    sqlite3_finalize(clean);
    sqlite3_finalize(profile);
    sqlite3_finalize(sum);
}

void BM_IncomeMonth_Daily(benchmark::State& state) { runOurs(state, finance::IncomeBasis::DailyRecords); }
void BM_IncomeMonth_Daily_Bare(benchmark::State& state)
{
    // Daily basis: the distinct prescriptions among the payments dated in the period, and the sum
    // of those payments.
    runBare(state, "SELECT count(DISTINCT kh_code), total(mablagh) FROM pardakhtiha "
                   "WHERE tarikh >= ? AND tarikh <= ?");
}
void BM_IncomeMonth_Actual(benchmark::State& state) { runOurs(state, finance::IncomeBasis::ActualPayments); }
void BM_IncomeMonth_Actual_Bare(benchmark::State& state)
{
    // Actual basis: the prescriptions dated in the period, and the sum of what was received on
    // them.
    runBare(state, "SELECT count(*), total(real_daryaft) FROM khadamat WHERE kh_date >= ? AND kh_date <= ?");
}

BENCHMARK(BM_IncomeMonth_Daily)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IncomeMonth_Daily_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IncomeMonth_Actual)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IncomeMonth_Actual_Bare)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::setTestMode(true);
    // A copy taken to the current schema, with a clinic profile.
    const QString copy = bench::preparedCopy(
        bench::benchFolder(), QStringLiteral("income"),
        {QStringLiteral("INSERT INTO sabetha (markaz_name) VALUES ('مرکز فيزيوتراپي نمونه')"),
         QStringLiteral("UPDATE khadamat SET real_daryaft = kh_sick_price WHERE real_daryaft IS NULL")},
        true);
    // The second statement of the copy gives every khadamat row a real_daryaft, copied from
    // kh_sick_price where it was NULL, so the actual-basis sums cover each row. The data folder is
    // then set to the folder of that copy.
    clinic::DataFolder::set(QFileInfo(copy).path());
    // Each window run is paired with the bare run for the same basis.
    return bench::runWithRatios(argc, argv, {{"BM_IncomeMonth_Daily", "BM_IncomeMonth_Daily_Bare"},
                                             {"BM_IncomeMonth_Actual", "BM_IncomeMonth_Actual_Bare"}});
}

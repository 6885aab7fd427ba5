// The prescription window's browse set over the synthetic clinic's prescriptions, in each
// order the window uses (table order, by patient, by physician, by first-session date),
// without and with the month filter: opening it and reading its first row, and one Next step
// as the window takes it (open again, find the prescription on show by its key, step forward,
// read the row), through the window's own rules.
// Each beside the bare SQLite query that gives the same row.

#include <sqlite3.h>

#include <QCoreApplication>
#include <QSqlDriver>

#include "bench_support.h"
#include "common/database.h"
#include "common/database_file.h"
#include "entry/prescription_rules.h"
#include "synthetic_clinic.h"

using namespace clinic;

namespace {
QString g_file;
const char* const kOrders[] = {"", "bimar_code", "pezeshk_code", "kh_date"};
const char* const kMonth = "07";

sqlite3* rawHandle(Connection& c) { return *static_cast<sqlite3**>(c.db().driver()->handle().data()); }

// The window's own opening of the browse set (openrsn).
std::unique_ptr<Recordset> openBrowse(Connection& c, int order, bool filtered)
{
    std::optional<prescription::BrowseOrder> o;
    if (order > 0)
        o = static_cast<prescription::BrowseOrder>(order - 1);
    return prescription::openBrowseSet(c, filtered ? QString::fromLatin1(kMonth) : QString(), o);
}

void readRow(Recordset& rs)
{
    for (const char* f : {"kh_autocode", "bimar_code", "pezeshk_code", "kh_date", "kh_end_date", "kh_full_price"})
        benchmark::DoNotOptimize(rs.text(QString::fromLatin1(f)));
}

void readRow(sqlite3_stmt* st)
{
    for (int col = 0; col < sqlite3_column_count(st); ++col)
        benchmark::DoNotOptimize(sqlite3_column_text(st, col));
}

// Keys of prescriptions in the set, spread over it, for the Next steps.
QVector<qint64> sampleKeys(Connection& c, bool filtered)
{
    return c.keys(QStringLiteral("SELECT rowid FROM khadamat WHERE rowid % 997 = 0") +
                      (filtered ? QStringLiteral(" AND substr(kh_end_date, 4, 2) = '07'") : QString()));
}

void BM_OpenBrowse(benchmark::State& state)
{
    const bool filtered = state.range(1) != 0;
    Connection c(g_file);
    for (auto _ : state) {
        const auto rs = openBrowse(c, static_cast<int>(state.range(0)), filtered);
        if (!rs->isEmpty()) {
            rs->moveFirst();
            readRow(*rs);
        }
    }
}

QByteArray bareOrder(const char* order) { return *order ? QByteArray(order) + ", rowid" : QByteArray("rowid"); }

void BM_OpenBrowse_Bare(benchmark::State& state)
{
    const bool filtered = state.range(1) != 0;
    Connection c(g_file);
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = "SELECT rowid, * FROM khadamat" +
                           QByteArray(filtered ? " WHERE substr(kh_end_date, 4, 2) = '07'" : "") +
                           " ORDER BY " + bareOrder(kOrders[state.range(0)]) + " LIMIT 1";
    bench::prepare(rawHandle(c), sql.constData(), -1, &st, nullptr);
    for (auto _ : state) {
        if (sqlite3_step(st) == SQLITE_ROW)
            readRow(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

void BM_NextStep(benchmark::State& state)
{
    const bool filtered = state.range(1) != 0;
    Connection c(g_file);
    const QVector<qint64> shown = sampleKeys(c, filtered);
    qsizetype i = 0;
    for (auto _ : state) {
        // The window's Next: open the set again, find the prescription on show, step forward.
        const auto rs = openBrowse(c, static_cast<int>(state.range(0)), filtered);
        prescription::ButtonChanges changes;
        prescription::step(*rs, prescription::Step::Next, QString::number(shown[i++ % shown.size()]), &changes);
        readRow(*rs);
    }
}

void BM_NextStep_Bare(benchmark::State& state)
{
    const char* order = kOrders[state.range(0)];
    const bool filtered = state.range(1) != 0;
    Connection c(g_file);
    const QVector<qint64> shown = sampleKeys(c, filtered);
    const QByteArray cols = *order ? "(" + QByteArray(order) + ", rowid)" : QByteArray("rowid");
    const QByteArray sql = "SELECT rowid, * FROM khadamat WHERE " +
                           QByteArray(filtered ? "substr(kh_end_date, 4, 2) = '07' AND " : "") + cols +
                           " > (SELECT " + cols.mid(*order ? 1 : 0, *order ? cols.size() - 2 : cols.size()) +
                           " FROM khadamat WHERE rowid = ?) ORDER BY " + bareOrder(order) + " LIMIT 1";
    sqlite3_stmt* st = nullptr;
    if (bench::prepare(rawHandle(c), sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        state.SkipWithError(sqlite3_errmsg(rawHandle(c)));
    qsizetype i = 0;
    for (auto _ : state) {
        sqlite3_bind_int64(st, 1, shown[i++ % shown.size()]);
        if (sqlite3_step(st) == SQLITE_ROW)
            readRow(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

void orders(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"order", "month"});
    for (int filtered = 0; filtered < 2; ++filtered)
        for (int o = 0; o < 4; ++o)
            b->Args({o, filtered});
}

BENCHMARK(BM_OpenBrowse)->Apply(orders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenBrowse_Bare)->Apply(orders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextStep)->Apply(orders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextStep_Bare)->Apply(orders)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    g_file = bench::chosenClinic();
    QString message;
    clinic::prepareDatabase(g_file, &message);  // the indexes of the later schema versions
    std::vector<std::pair<std::string, std::string>> pairs;
    for (int filtered = 0; filtered < 2; ++filtered)
        for (int o = 0; o < 4; ++o)
            for (const char* bm : {"BM_OpenBrowse", "BM_NextStep"}) {
                const std::string args = "/order:" + std::to_string(o) + "/month:" + std::to_string(filtered);
                pairs.emplace_back(bm + args, std::string(bm) + "_Bare" + args);
            }
    return bench::runWithRatios(argc, argv, pairs);
}

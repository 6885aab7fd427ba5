// A month's claim export on the synthetic clinic (about 4,000 prescriptions in the period, the
// Medical Services ones written into the four fund files), beside the bare SQLite queries that
// read the same rows (for both the merged and the unmerged export): the period's prescriptions with their patients, insurers and physicians,
// the counts, and the service lists of every prescription written.

#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QTemporaryDir>

#include "bench_support.h"
#include "common/database.h"
#include "export/claim_export_run.h"
#include "platform/messages.h"
#include "platform/testmode.h"
#include "synthetic_clinic.h"

namespace {

const QString kFirst = QStringLiteral("03/07/01");
// The period bounds are compared as text with kh_end_date, so they keep the stored zero-padded
// two-digit fields; 03/07/15, for example, sorts between them.
const QString kLast = QStringLiteral("03/07/30");
// Only prescriptions whose insurer name equals this, byte for byte in UTF-8, get their service
// lists read in the bare walk.
const QString kMedical = QStringLiteral("خدمات درماني");

// The connection, the output folder and the input are set up once, outside the timed loop; each
// iteration times one whole export run into the same folder.
void runExport(benchmark::State& state, claims::ClaimLines lines)
{
    clinic::Connection c;
    // This fills the empty column before timing, so the update's cost is never measured; it writes
    // to the prepared copy, so benchmarks run after it see the filled values.
    if (lines == claims::ClaimLines::EachServiceRow)
        c.exec(QStringLiteral("UPDATE khadamat SET kh_fizio_nemzam = '7788' WHERE kh_fizio_nemzam IS NULL"));
    // The folder is removed when out leaves scope, so the NOS1.TXT size must be read before the
    // function returns.
    QTemporaryDir out;
    claims::ClaimRunInput in;
    in.firstDay = kFirst;
    in.lastDay = kLast;
    in.insurer = kMedical;
    in.folder = out.path();
    in.lines = lines;
    for (auto _ : state) {
        // The message list is cleared each run, so value(0) is the first message of the failing
        // run, not one left from an earlier iteration.
        platform::Messages::reset();
        claims::ClaimExportRun run(c, in);
        if (!run.run())
            state.SkipWithError(qPrintable(platform::Messages::shown().value(0)));
    }
    QFile nos1(QDir(out.path()).filePath(QStringLiteral("NOS1.TXT")));
    state.counters["NOS1_bytes"] = double(nos1.size());
}

void BM_ClaimExportMonth(benchmark::State& state) { runExport(state, claims::ClaimLines::Merged); }
// The unmerged export (window sending): one claim line per stored service row.
void BM_SendingMonth(benchmark::State& state) { runExport(state, claims::ClaimLines::EachServiceRow); }

// All six statements are prepared once; each iteration only binds, steps and resets them, so
// preparing is left out of the time.
void BM_ClaimExportMonth_Bare(benchmark::State& state)
{
    clinic::Connection c;
    sqlite3* db = bench::rawHandle(c);
    const QByteArray first = kFirst.toUtf8();
    const QByteArray last = kLast.toUtf8();
    const QByteArray medical = kMedical.toUtf8();
    sqlite3_stmt* walk = nullptr;
    // LEFT JOINs keep prescriptions that lack a patient, insurer or physician; their bim_name is
    // NULL, and the walk skips their lists.
    bench::prepare(db,
                       "SELECT k.*, s.*, b.bim_name, b.phis_code, d.d_group, d.d_nezam_code FROM khadamat k "
                       "LEFT JOIN sick s ON s.s_autocode = k.bimar_code "
                       "LEFT JOIN bime b ON b.bim_code = s.s_bm_k "
                       "LEFT JOIN doctors d ON d.d_nezam_code = CAST(k.pezeshk_code AS TEXT) "
                       "WHERE k.kh_end_date >= ? AND k.kh_end_date <= ? "
                       "ORDER BY k.kh_visit_date, k.kh_date, k.kh_autocode",
                       -1, &walk, nullptr);
    sqlite3_stmt* count = nullptr;
    // Per box, the count of the period's prescriptions whose patient has s_bm_k 105.
    bench::prepare(db,
                       "SELECT s.box, count(*) FROM khadamat k JOIN sick s ON s.s_autocode = k.bimar_code "
                       "WHERE k.kh_end_date >= ? AND k.kh_end_date <= ? AND s.s_bm_k = 105 GROUP BY s.box",
                       -1, &count, nullptr);
    sqlite3_stmt* lists[4] = {};
    const char* const sql[4] = {
        "SELECT kh_int_code, k_of_this FROM list_of_khadamat WHERE khautocode = ? ORDER BY rowid",
        "SELECT kh_int_code, k_of_this FROM list_of_khadamat2 WHERE khautocode = ? ORDER BY rowid",
        "SELECT kh_int_code, k_of_this FROM list_of_khadamat3 WHERE khautocode = ? ORDER BY rowid",
        "SELECT kh_int_code, k_of_this FROM list_of_khadamat4 WHERE khautocode = ? ORDER BY rowid"};
    for (int j = 0; j < 4; ++j)
        bench::prepare(db, sql[j], -1, &lists[j], nullptr);

    using bench::readRow;
    for (auto _ : state) {
        sqlite3_bind_text(count, 1, first.constData(), first.size(), SQLITE_STATIC);
        sqlite3_bind_text(count, 2, last.constData(), last.size(), SQLITE_STATIC);
        while (sqlite3_step(count) == SQLITE_ROW)
            readRow(count);
        sqlite3_reset(count);

        sqlite3_bind_text(walk, 1, first.constData(), first.size(), SQLITE_STATIC);
        sqlite3_bind_text(walk, 2, last.constData(), last.size(), SQLITE_STATIC);
        // The four named columns come last, so with N columns from k.* and s.* the total is N+4
        // and bim_name sits at index N.
        const int nameColumn = sqlite3_column_count(walk) - 4;
        while (sqlite3_step(walk) == SQLITE_ROW) {
            readRow(walk);
            const char* name = reinterpret_cast<const char*>(sqlite3_column_text(walk, nameColumn));
            if (!name || medical != name)
                continue;
            // Column 0 is khadamat's first column, bound as the khautocode of each of the four
            // list tables.
            const sqlite3_int64 key = sqlite3_column_int64(walk, 0);
            for (sqlite3_stmt* l : lists) {
                sqlite3_bind_int64(l, 1, key);
                while (sqlite3_step(l) == SQLITE_ROW)
                    readRow(l);
                sqlite3_reset(l);
            }
        }
        // Resetting lets the next iteration bind the period again; bindings stay, but stepping
        // needs the reset.
        sqlite3_reset(walk);
    }
    sqlite3_finalize(walk);
    sqlite3_finalize(count);
    for (sqlite3_stmt* l : lists)
        sqlite3_finalize(l);
}

BENCHMARK(BM_ClaimExportMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SendingMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClaimExportMonth_Bare)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::setTestMode(true);
    // The synthetic clinic has no clinic profile and no booklet pages; a copy of its own gets them.
    const QString copy = bench::preparedCopy(
        bench::benchFolder(), QStringLiteral("claim-export"),
        {QStringLiteral("INSERT INTO sabetha (markaz_name, co_code) VALUES ('مرکز فيزيوتراپي نمونه', '1234')"),
         QStringLiteral("UPDATE khadamat SET kh_db_page = 1 + kh_autocode % 90 WHERE kh_db_page IS NULL"),
         QStringLiteral("UPDATE bime SET phis_code = '5566'")});
    // Set before the benchmarks run, since each one opens its Connection without naming a file.
    clinic::DataFolder::set(QFileInfo(copy).path());
    // Both export variants are measured against the same bare read of the period's rows.
    return bench::runWithRatios(argc, argv, {{"BM_ClaimExportMonth", "BM_ClaimExportMonth_Bare"}, {"BM_SendingMonth", "BM_ClaimExportMonth_Bare"}});
}

// The month's reports on the synthetic clinic (about 4,000 prescriptions in the period),
// each beside the bare SQLite query that reads the same rows: the Medical Services statement's
// compute and the service-information run over all insurers.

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
#include "reports/service_report.h"
#include "reports/statement.h"
#include "synthetic_clinic.h"

namespace {

// The period's bounds go to the statement and the service report as they are, and are bound as
// text to the bare queries' kh_end_date range, so both sides of each pair read the same
// prescriptions.
const QString kFirst = QStringLiteral("03/07/01");
const QString kLast = QStringLiteral("03/07/30");
const QString kMedical = QStringLiteral("خدمات درماني");

using bench::readRow;

// One connection is opened outside the timed loop, so each iteration measures only the compute;
// counted keeps the prescription count of the last run as a counter.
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
        // Any outcome other than Computed marks the benchmark as failed rather than timing a
        // statement that was not made.
        if (r.outcome != statement::Outcome::Computed)
            state.SkipWithError("no statement");
        counted = r.row.figures.ted_noskhe;
    }
    state.counters["counted"] = double(counted);
}

// One statement is prepared once, and each iteration binds the period and steps through every row.
// SQLITE_STATIC is valid here because first and last live until after the finalize.
void BM_StatementMonth_Bare(benchmark::State& state)
{
    clinic::Connection c;
    sqlite3* db = bench::rawHandle(c);
    const QByteArray first = kFirst.toUtf8();
    const QByteArray last = kLast.toUtf8();
    sqlite3_stmt* walk = nullptr;
    // The LEFT JOINs keep prescriptions whose patient or insurer row is missing.
    bench::prepare(db,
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
        // The reset lets the next iteration bind again. Bindings are not cleared, but both are
        // bound afresh on every iteration.
        sqlite3_reset(walk);
    }
    sqlite3_finalize(walk);
}

// The report asks the run one question. The message queue is reset and answered No before every
// run, so no run takes an answer left over from the one before. rows keeps the last run's count.
void BM_ServiceInfoMonth(benchmark::State& state)
{
    clinic::Connection c;
    service_report::Request r;
    r.first = kFirst;
    r.last = kLast;
    // The false flag with kAllInsurers asks for the run over all insurers.
    r.insurer = {false, QString::fromUtf8(service_report::kAllInsurers)};
    int rows = 0;
    for (auto _ : state) {
        platform::Messages::reset();
        platform::Messages::queue(platform::Messages::No);
        rows = service_report::run(c, service_report::Switches::serviceInformation(), r).rows;
    }
    state.counters["rows"] = rows;
}

// The same rows read bare: the period's prescriptions with patient, insurer, diagnosis and
// physician, and the service rows of list 1 with their titles.
void BM_ServiceInfoMonth_Bare(benchmark::State& state)
{
    clinic::Connection c;
    sqlite3* db = bench::rawHandle(c);
    const QByteArray first = kFirst.toUtf8();
    const QByteArray last = kLast.toUtf8();
    // The inner JOIN on sick drops prescriptions without a patient. The physician join casts
    // pezeshk_code to text to compare it with d_nezam_code.
    sqlite3_stmt* walk = nullptr;
    bench::prepare(db,
                       "SELECT k.*, s.*, b.bim_name, b.bim_sahm, b.bim_sahm_rial, b.mab_dolati, b.mab_khosoosi, "
                       "t.t_name, d.d_nezam_code, d.d_family, d.d_name, d.d_prof_code FROM khadamat k "
                       "JOIN sick s ON s.s_autocode = k.bimar_code "
                       "LEFT JOIN bime b ON b.bim_code = s.s_bm_k "
                       "LEFT JOIN tashkhis t ON t.t_code = k.kh_tashkhis "
                       "LEFT JOIN doctors d ON d.d_nezam_code = CAST(k.pezeshk_code AS TEXT) "
                       "WHERE k.kh_end_date >= ? AND k.kh_end_date <= ? "
                       "ORDER BY k.kh_visit_date, k.kh_date, k.kh_autocode",
                       -1, &walk, nullptr);
    // The subquery limits the service rows to the period's prescriptions, ordered by prescription
    // and then by insertion.
    sqlite3_stmt* services = nullptr;
    bench::prepare(db,
                       "SELECT l.khautocode, e.en_name FROM list_of_khadamat l "
                       "LEFT JOIN khedmat e ON trim(e.kh_code) = trim(l.kh_int_code) "
                       "WHERE l.khautocode IN (SELECT kh_autocode FROM khadamat "
                       "WHERE kh_end_date >= ? AND kh_end_date <= ?) ORDER BY l.khautocode, l.rowid",
                       -1, &services, nullptr);
    for (auto _ : state) {
        // The service rows are read first, then the prescriptions. Each statement is bound,
        // drained and reset in turn.
        for (sqlite3_stmt* st : {services, walk}) {
            sqlite3_bind_text(st, 1, first.constData(), first.size(), SQLITE_STATIC);
            sqlite3_bind_text(st, 2, last.constData(), last.size(), SQLITE_STATIC);
            while (sqlite3_step(st) == SQLITE_ROW)
                readRow(st);
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(walk);
    sqlite3_finalize(services);
}

BENCHMARK(BM_StatementMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatementMonth_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServiceInfoMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServiceInfoMonth_Bare)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // The offscreen platform is set before QApplication is made, so the run needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::setTestMode(true);
    // The synthetic clinic has no clinic profile; a copy of its own gets one.
    const QString copy = bench::preparedCopy(
        bench::benchFolder(), QStringLiteral("reports"),
        {QStringLiteral("INSERT INTO sabetha (markaz_name, co_code) VALUES ('مرکز فيزيوتراپي نمونه', '1234')"),
         QStringLiteral("UPDATE bime SET phis_code = '5566'")});
    // The data folder is set to the copy's folder before any benchmark runs; the benchmarks make
    // their connections without naming a file.
    clinic::DataFolder::set(QFileInfo(copy).path());
    // A ratio is printed for each pair, from adjusted real time. A pair is skipped when either
    // name did not run, for example when it is filtered out.
    return bench::runWithRatios(argc, argv, {{"BM_StatementMonth", "BM_StatementMonth_Bare"},
                                              {"BM_ServiceInfoMonth", "BM_ServiceInfoMonth_Bare"}});
}

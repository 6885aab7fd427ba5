// The prescription window on the synthetic clinic of the chosen size (by default 500,000
// prescriptions): opening it (load and
// New), showing one stored prescription, and a Next / Previous step with the month filter off
// and on, each beside the bare SQLite queries that read the rows the window shows.

#include <sqlite3.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QSqlDriver>

#include "bench_support.h"
#include "common/database.h"
#include "entry/inp_khedmat.h"
#include "platform/forms.h"
#include "platform/testmode.h"
#include "platform/xpcombo.h"
#include "common/text_services.h"
#include "synthetic_clinic.h"

namespace {

// A prescription in the middle of the table, and the month of the filter.
qint64 middle() { return bench::sampleRows().prescription; }
// Month of the filter. As text it is zero-padded, so 7 becomes '07' and is compared with
// characters 4 and 5 of kh_end_date; '03/07/12' matches.
const int kMonth = 7;

// Reads the sqlite3* out of the QSqlDriver handle of the Connection, so the bare statements run on
// the same database as the window.
sqlite3* rawHandle(clinic::Connection& c) { return *static_cast<sqlite3**>(c.db().driver()->handle().data()); }

// Prepared statements of the bare side.
class Bare {
public:
    // Keeps the raw handle of c, so c must outlive the Bare. Declaring the Bare after the
    // Connection in the same scope gives that, as each use here does.
    explicit Bare(clinic::Connection& c) : m_db(rawHandle(c)) {}
    ~Bare()
    {
        // Every statement prepared through this object is finalized here.
        for (auto& [sql, st] : m_statements)
            sqlite3_finalize(st);
    }
    // Returns the prepared statement for this SQL text, preparing it on first use. The cache is
    // keyed by the text, not the pointer, so equal SQL from different places shares one statement.
    sqlite3_stmt* operator()(const char* sql)
    {
        auto it = m_statements.find(sql);
        if (it != m_statements.end()) {
            // A reused statement is reset and its bindings cleared. A caller can therefore leave a
            // statement unfinished, and no value from an earlier use carries over.
            sqlite3_reset(it->second);
            sqlite3_clear_bindings(it->second);
            return it->second;
        }
        sqlite3_stmt* st = nullptr;
        bench::prepare(m_db, sql, -1, &st, nullptr);
        m_statements[sql] = st;
        return st;
    }
    // Reads every column of every row of the statement; returns the row count.
    static int drain(sqlite3_stmt* st)
    {
        int n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++n;
            for (int col = 0; col < sqlite3_column_count(st); ++col)
                benchmark::DoNotOptimize(sqlite3_column_text(st, col));
        }
        return n;
    }

private:
    sqlite3* m_db;
    std::map<std::string, sqlite3_stmt*> m_statements;
};

const std::string& titleSql()
{
    // Built once, on the first call. The key expression titleKeySql builds from kh_code is
    // compared with NOCASE, and the first match by rowid is taken.
    static const std::string sql = "SELECT en_name FROM khedmat WHERE "
                                   + clinic::titleKeySql(QStringLiteral("kh_code")).toStdString()
                                   + " = ? COLLATE NOCASE ORDER BY rowid LIMIT 1";
    return sql;
}

// The rows the window shows for one prescription: the row, its patient and physician, its
// four lists with their services' titles, its regions' names, its colleague and payments.
// False when there is no such prescription.
bool bareShow(Bare& bare, sqlite3_int64 key)
{
    // SELECT * fixes the column positions read below: 1 is the patient, 2 the council number, 14
    // the colleague, and 15 to 19 the regions. Any change to the khadamat column order changes
    // what is read.
    sqlite3_stmt* row = bare("SELECT * FROM khadamat WHERE rowid = ?");
    sqlite3_bind_int64(row, 1, key);
    // Returning here leaves the statement unreset; the next bare() call for it resets it.
    if (sqlite3_step(row) != SQLITE_ROW)
        return false;
    const sqlite3_int64 patient = sqlite3_column_int64(row, 1);
    // The council number read as a number, as the window finds the physician.
    const double council = sqlite3_column_double(row, 2);
    const sqlite3_int64 colleague = sqlite3_column_int64(row, 14);
    std::vector<sqlite3_int64> regions;
    // Only the non-NULL region columns are looked up, so from zero to five region names are read.
    for (int col = 15; col <= 19; ++col)
        if (sqlite3_column_type(row, col) != SQLITE_NULL)
            regions.push_back(sqlite3_column_int64(row, col));
    for (int col = 0; col < sqlite3_column_count(row); ++col)
        benchmark::DoNotOptimize(sqlite3_column_text(row, col));

    sqlite3_stmt* sick = bare("SELECT * FROM sick WHERE rowid = ?");
    sqlite3_bind_int64(sick, 1, patient);
    Bare::drain(sick);
    // The physician is matched on the trimmed council number cast to REAL, so ' 0123' and '123'
    // both compare equal to 123.
    sqlite3_stmt* doctor = bare("SELECT * FROM doctors WHERE CAST(trim(d_nezam_code) AS REAL) = ? "
                                "ORDER BY rowid LIMIT 1");
    sqlite3_bind_double(doctor, 1, council);
    Bare::drain(doctor);
    for (const char* sql : {"SELECT * FROM list_of_khadamat WHERE khautocode = ?",
                            "SELECT * FROM list_of_khadamat2 WHERE khautocode = ?",
                            "SELECT * FROM list_of_khadamat3 WHERE khautocode = ?",
                            "SELECT * FROM list_of_khadamat4 WHERE khautocode = ?"}) {
        sqlite3_stmt* list = bare(sql);
        sqlite3_bind_int64(list, 1, key);
        std::vector<std::string> codes;
        while (sqlite3_step(list) == SQLITE_ROW)
            codes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 1)));
        for (const std::string& code : codes) {
            // The title by the folded code, on the index the window's find uses.
            sqlite3_stmt* title = bare(titleSql().c_str());
            // The code is folded with foldLetters before it is bound. SQLITE_TRANSIENT makes
            // SQLite copy the bytes, since folded is destroyed at the end of the loop body.
            const QByteArray folded = clinic::foldLetters(QString::fromStdString(code)).toUtf8();
            sqlite3_bind_text(title, 1, folded.constData(), folded.size(), SQLITE_TRANSIENT);
            Bare::drain(title);
        }
    }
    for (sqlite3_int64 region : regions) {
        sqlite3_stmt* name = bare("SELECT o_name FROM aza WHERE rowid = ?");
        sqlite3_bind_int64(name, 1, region);
        Bare::drain(name);
    }
    // A NULL colleague column reads as 0 and is looked up as rowid 0.
    sqlite3_stmt* h = bare("SELECT h_namfam FROM hamkar WHERE rowid = ?");
    sqlite3_bind_int64(h, 1, colleague);
    Bare::drain(h);
    sqlite3_stmt* pay = bare("SELECT * FROM pardakhtiha WHERE kh_code = ?");
    sqlite3_bind_int64(pay, 1, key);
    Bare::drain(pay);
    return true;
}

// --- opening: load and New ------------------------------------------------------------------
void BM_InpKhedmatOpen(benchmark::State& state)
{
    // Each iteration gets the window from Forms::get and reads its khdm box. Closing the window
    // with unload and destroyPending is left out of the timing.
    for (auto _ : state) {
        auto* w = platform::Forms::get<inp_khedmat>();
        benchmark::DoNotOptimize(w->khdm->text());
        state.PauseTiming();
        platform::Forms::unload<inp_khedmat>();
        platform::Forms::destroyPending();
        state.ResumeTiming();
    }
}

// The rows the new window shows: its lists and the last key.
void BM_InpKhedmatOpen_Bare(benchmark::State& state)
{
    clinic::Connection c;
    Bare bare(c);
    for (auto _ : state) {
        // The five lists the new window offers, and the largest kh_autocode, found with ORDER BY
        // ... DESC LIMIT 1.
        for (const char* sql : {"SELECT h_namfam FROM hamkar", "SELECT phis_code, bim_name FROM bime",
                                "SELECT dt_name FROM doctor_takhasos", "SELECT t_name FROM tashkhis",
                                "SELECT o_name FROM aza",
                                "SELECT kh_autocode FROM khadamat ORDER BY kh_autocode DESC LIMIT 1"})
            Bare::drain(bare(sql));
    }
}

// --- one stored prescription ------------------------------------------------------------------
void BM_InpKhedmatShow(benchmark::State& state)
{
    auto* w = platform::Forms::get<inp_khedmat>();
    // The window's recordset is replaced by one that holds only the middle prescription, so
    // showfullrsn always shows the same row.
    w->rsn = std::make_unique<clinic::Recordset>(*w->dbs, QStringLiteral("khadamat"),
                                                 clinic::Criteria::equals(QStringLiteral("kh_autocode"), middle()));
    w->rsn->moveFirst();
    // When the prescription is missing, lookupFound reports it and the window is closed without
    // running the loop.
    if (!bench::lookupFound(state, w->rsn->hasCurrent(), QStringLiteral("no prescription %1").arg(middle()))) {
        platform::Forms::unload<inp_khedmat>();
        platform::Forms::destroyPending();
        return;
    }
    for (auto _ : state) {
        w->rsn->moveFirst();
        w->showfullrsn();
    }
    platform::Forms::unload<inp_khedmat>();
    platform::Forms::destroyPending();
}

void BM_InpKhedmatShow_Bare(benchmark::State& state)
{
    clinic::Connection c;
    Bare bare(c);
    // The first call checks that the prescription exists; each iteration then reads the same rows
    // again.
    if (!bench::lookupFound(state, bareShow(bare, middle()), QStringLiteral("no prescription %1").arg(middle())))
        return;
    for (auto _ : state)
        bareShow(bare, middle());
}

// The prescription the steps start from: the middle one, or the first of the filter month
// after it.
qint64 startKey(bool filter)
{
    clinic::Connection c;
    // With the filter on, the start is the smallest kh_autocode at or above the middle key whose
    // end date falls in month 07. If the middle key were 250,000, that is the first month-07 row
    // from 250,000 up.
    if (!filter)
        return middle();
    return c.scalar(QStringLiteral("SELECT kh_autocode FROM khadamat WHERE substr(kh_end_date, 4, 2) = ? "
                                   "AND kh_autocode >= ? ORDER BY kh_autocode LIMIT 1"),
                    {QStringLiteral("%1").arg(kMonth, 2, 10, QLatin1Char('0')), middle()})
        .toLongLong();
}

// --- steps -----------------------------------------------------------------------------------
// Each iteration is one step of the window from the prescription on show: the browse set is
// opened again, the step found and the prescription shown.
void step(benchmark::State& state, bool filter, bool next)
{
    auto* w = platform::Forms::get<inp_khedmat>();
    // The month and the filter check are set before openrsn opens the browse set.
    if (filter) {
        w->XPCombo10->setText(PersianMonthName(kMonth));
        w->Check3->setChecked(true);
    }
    // Start from a prescription in the middle of the table.
    w->openrsn();
    const qint64 start = startKey(filter);
    // findFirst moves the browse set to the start prescription; if it is not found, the benchmark
    // ends with a report.
    if (!bench::lookupFound(state, w->rsn->findFirst(clinic::Criteria::equals(QStringLiteral("kh_autocode"), start)),
                            QStringLiteral("no prescription %1 to start from").arg(start))) {
        platform::Forms::unload<inp_khedmat>();
        platform::Forms::destroyPending();
        return;
    }
    // The start is shown once outside the timing, so the first timed step leaves a prescription
    // that is already on show.
    w->showfullrsn();
    for (auto _ : state) {
        // Next is Command3_Click and Previous is Command4_Click.
        if (next)
            w->Command3_Click();
        else
            w->Command4_Click();
    }
    // The key on show after the last step is recorded as a counter.
    state.counters["key"] = w->khdm->text().toDouble();
    platform::Forms::unload<inp_khedmat>();
    platform::Forms::destroyPending();
}

void BM_InpKhedmatNext(benchmark::State& state) { step(state, false, true); }
void BM_InpKhedmatPrevious(benchmark::State& state) { step(state, false, false); }
void BM_InpKhedmatNextMonth(benchmark::State& state) { step(state, true, true); }
void BM_InpKhedmatPreviousMonth(benchmark::State& state) { step(state, true, false); }

// The bare step: the next (or previous) row in patient order after the one on show, by the
// index, then the rows shown.
void bareStep(benchmark::State& state, bool filter, bool next)
{
    clinic::Connection c;
    Bare bare(c);
    const std::string month = QStringLiteral("%1").arg(kMonth, 2, 10, QLatin1Char('0')).toStdString();
    // The row-value comparison steps in (bimar_code, rowid) order. From patient 40 at rowid 900,
    // Next takes the smallest pair above it, such as (40, 950), or else (41, 12). Previous takes
    // the largest pair below it by sorting DESC. ?3 is the month and is only bound with the filter
    // on.
    const char* sql =
        filter ? (next ? "SELECT rowid, bimar_code FROM khadamat WHERE substr(kh_end_date, 4, 2) = ?3 AND "
                         "(bimar_code, rowid) > (?1, ?2) ORDER BY bimar_code, rowid LIMIT 1"
                       : "SELECT rowid, bimar_code FROM khadamat WHERE substr(kh_end_date, 4, 2) = ?3 AND "
                         "(bimar_code, rowid) < (?1, ?2) ORDER BY bimar_code DESC, rowid DESC LIMIT 1")
               : (next ? "SELECT rowid, bimar_code FROM khadamat WHERE (bimar_code, rowid) > (?1, ?2) "
                         "ORDER BY bimar_code, rowid LIMIT 1"
                       : "SELECT rowid, bimar_code FROM khadamat WHERE (bimar_code, rowid) < (?1, ?2) "
                         "ORDER BY bimar_code DESC, rowid DESC LIMIT 1");
    sqlite3_int64 key = startKey(filter);
    sqlite3_int64 patient = 0;
    {
        // Finds the patient of the start row. It stays 0 when there is no such row, which ends the
        // benchmark through lookupFound.
        sqlite3_stmt* st = bare("SELECT bimar_code FROM khadamat WHERE rowid = ?");
        sqlite3_bind_int64(st, 1, key);
        if (sqlite3_step(st) == SQLITE_ROW)
            patient = sqlite3_column_int64(st, 0);
    }
    if (!bench::lookupFound(state, patient > 0, QStringLiteral("no prescription %1 to start from").arg(key)))
        return;
    for (auto _ : state) {
        sqlite3_stmt* st = bare(sql);
        sqlite3_bind_int64(st, 1, patient);
        sqlite3_bind_int64(st, 2, key);
        if (filter)
            sqlite3_bind_text(st, 3, month.c_str(), -1, SQLITE_TRANSIENT);
        // At the end of the order no row comes back, so key and patient stay as they are and the
        // same prescription is shown again.
        if (sqlite3_step(st) == SQLITE_ROW) {
            key = sqlite3_column_int64(st, 0);
            patient = sqlite3_column_int64(st, 1);
        }
        bareShow(bare, key);
    }
}

void BM_InpKhedmatNext_Bare(benchmark::State& state) { bareStep(state, false, true); }
void BM_InpKhedmatPrevious_Bare(benchmark::State& state) { bareStep(state, false, false); }
void BM_InpKhedmatNextMonth_Bare(benchmark::State& state) { bareStep(state, true, true); }
void BM_InpKhedmatPreviousMonth_Bare(benchmark::State& state) { bareStep(state, true, false); }

// The window benchmarks run a fixed number of iterations, which puts '/iterations:N' in their
// names. main must use those names for the pairs.
BENCHMARK(BM_InpKhedmatOpen)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_InpKhedmatOpen_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InpKhedmatShow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InpKhedmatShow_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InpKhedmatNext)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_InpKhedmatNext_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InpKhedmatPrevious)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_InpKhedmatPrevious_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InpKhedmatNextMonth)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_InpKhedmatNextMonth_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InpKhedmatPreviousMonth)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_InpKhedmatPreviousMonth_Bare)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::setTestMode(true);
    const QString file = bench::chosenClinic();
    clinic::DataFolder::set(QFileInfo(file).path());
    return bench::runWithRatios(argc, argv,
                                {{"BM_InpKhedmatOpen/iterations:10", "BM_InpKhedmatOpen_Bare"},
                                 {"BM_InpKhedmatShow", "BM_InpKhedmatShow_Bare"},
                                 {"BM_InpKhedmatNext/iterations:20", "BM_InpKhedmatNext_Bare"},
                                 {"BM_InpKhedmatPrevious/iterations:20", "BM_InpKhedmatPrevious_Bare"},
                                 {"BM_InpKhedmatNextMonth/iterations:20", "BM_InpKhedmatNextMonth_Bare"},
                                 {"BM_InpKhedmatPreviousMonth/iterations:20",
                                  "BM_InpKhedmatPreviousMonth_Bare"}});
}

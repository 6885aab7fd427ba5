// The compact claim window on the synthetic clinic of the chosen size (by default 500,000
// prescriptions): opening it (load and New), showing one stored claim, a Next step, a booklet-number keystroke and a Save of a
// stored claim, each beside the bare SQLite queries that read or write the same rows.

#include <sqlite3.h>

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QSqlDriver>

#include "bench_support.h"
#include "platform/maskedbox.h"
#include "entry_compact/claim_checks.h"
#include "entry/prescription_checks.h"
#include "entry/entry_support.h"
#include "common/database.h"
#include "common/database_file.h"
#include "common/text_services.h"
#include "entry_compact/inp_khedmat_min.h"
#include "platform/forms.h"
#include "platform/messages.h"
#include "platform/testmode.h"
#include "synthetic_clinic.h"

namespace {
// A claim in the middle of the table.
qint64 middle() { return bench::sampleRows().prescription; }

// Reads the raw sqlite3 pointer out of the Qt driver's handle, which for Qt's SQLite driver is a
// QVariant holding a sqlite3*; data() points at that stored pointer, so it is cast to sqlite3**
// and dereferenced. This holds only while the connection uses that driver.
sqlite3* rawHandle(clinic::Connection& c) { return *static_cast<sqlite3**>(c.db().driver()->handle().data()); }

// Runs a statement with one integer bound (or none) and reads every column of every row.
int drain(bench::Statements& bare, const char* sql, sqlite3_int64 value = -1)
{
    sqlite3_stmt* st = bare(sql);
    // A negative value means "nothing to bind", so the default of -1 runs the statement as it
    // stands and any key of zero or more is bound to the first parameter.
    if (value >= 0)
        sqlite3_bind_int64(st, 1, value);
    int n = 0;
    // Stepping stops on the first result that is not a row, so an error ends the loop just as the
    // last row does and only the rows read so far are counted.
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++n;
        // Every column is converted to text so the bare side pays the same per-value read cost the
        // window pays; DoNotOptimize keeps the compiler from dropping the otherwise unused reads.
        for (int col = 0; col < sqlite3_column_count(st); ++col)
            benchmark::DoNotOptimize(sqlite3_column_text(st, col));
    }
    // Callers treat a count of exactly 1 as "the key was found".
    return n;
}

// Unloads the window and then runs the pending destruction in that order, so the next get (in the
// next iteration or benchmark) does not find the previous window still pending.
void unload()
{
    platform::Forms::unload<inp_khedmat_min>();
    platform::Forms::destroyPending();
}

// --- opening: load and New ------------------------------------------------------------------
void BM_CompactOpen(benchmark::State& state)
{
    // Only get, which loads the window and starts a New claim, is timed; unloading is done with
    // timing paused.
    for (auto _ : state) {
        auto* w = platform::Forms::get<inp_khedmat_min>();
        // Reading the key box keeps the window's construction from being discarded as unused work.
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
    bench::Statements db(rawHandle(c));
    // Each iteration runs the four reads with no bound value: both insurer columns, the two name
    // lists, and the largest claim key.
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
    // The recordset is narrowed to the one claim whose kh_autocode equals the sample key, so
    // showfullrsn always shows that row.
    w->rsn = std::make_unique<clinic::Recordset>(*w->dbs, QStringLiteral("khadamat"),
                                                 clinic::Criteria::equals(QStringLiteral("kh_autocode"), middle()));
    w->rsn->moveFirst();
    // A missing sample claim skips the benchmark; the window is unloaded first so later benchmarks
    // start without it.
    if (!bench::lookupFound(state, w->rsn->hasCurrent(), QStringLiteral("no claim %1").arg(middle()))) {
        unload();
        return;
    }
    for (auto _ : state) {
        // Moving back to the first row before each show means every iteration displays the same
        // claim.
        w->rsn->moveFirst();
        w->showfullrsn();
    }
    unload();
}

// The claim, its patient and insurer, its physician, three lists and five region names.
void BM_CompactShow_Bare(benchmark::State& state)
{
    clinic::Connection c;
    bench::Statements db(rawHandle(c));
    const qint64 key = middle();
    // Exactly one row must come back for the key before any timing starts.
    if (!bench::lookupFound(state, drain(db, "SELECT * FROM khadamat WHERE rowid = ?", key) == 1,
                            QStringLiteral("no claim %1").arg(key)))
        return;
    for (auto _ : state) {
        drain(db, "SELECT * FROM khadamat WHERE rowid = ?", key);
        // The patient is reached through the claim's bimar_code inside a subquery, so one bound
        // key serves the whole chain.
        drain(db, "SELECT * FROM sick WHERE rowid = (SELECT bimar_code FROM khadamat WHERE rowid = ?)", key);
        // The insurer is two hops away: claim to patient through bimar_code, then patient to
        // insurer through s_bm_k.
        drain(db, "SELECT * FROM bime WHERE bim_code = (SELECT s_bm_k FROM sick WHERE rowid = "
                  "(SELECT bimar_code FROM khadamat WHERE rowid = ?))", key);
        // The physician by the council number read as a number, as the window finds it.
        drain(db, "SELECT * FROM doctors WHERE CAST(trim(d_nezam_code) AS REAL) = (SELECT CAST(trim(pezeshk_code) "
                  "AS REAL) FROM khadamat WHERE rowid = ?) ORDER BY rowid LIMIT 1", key);
        // Each of the three list tables is read by the same claim key.
        for (const char* sql : {"SELECT * FROM list_of_khadamat WHERE khautocode = ?",
                                "SELECT * FROM list_of_khadamat2 WHERE khautocode = ?",
                                "SELECT * FROM list_of_khadamat3 WHERE khautocode = ?"})
            drain(db, sql, key);
        // The numbered parameter ?1 appears three times, so one bind covers all three region
        // columns, and UNION drops codes that repeat.
        drain(db, "SELECT o_name FROM aza WHERE o_autocode IN (SELECT kh_ozvcode FROM khadamat WHERE rowid = ?1 "
                  "UNION SELECT kh_ozvcode2 FROM khadamat WHERE rowid = ?1 UNION SELECT kh_ozvcode3 FROM "
                  "khadamat WHERE rowid = ?1)", key);
    }
}

// --- a step -------------------------------------------------------------------------------------
void BM_CompactNext(benchmark::State& state)
{
    auto* w = platform::Forms::get<inp_khedmat_min>();
    // The whole table is opened and the cursor is then placed on the sample claim, so the steps
    // start from the middle of the table.
    w->openrsn();
    if (!bench::lookupFound(state, w->rsn->findFirst(clinic::Criteria::equals(QStringLiteral("kh_autocode"), middle())),
                            QStringLiteral("no claim %1 to start from").arg(middle()))) {
        unload();
        return;
    }
    w->showfullrsn();
    // Each iteration is one further Command3 click from wherever the previous one left the cursor.
    for (auto _ : state)
        w->Command3_Click();
    state.counters["key"] = w->khdm->text().toDouble();
    unload();
}

// --- the booklet number: the patient found on every change of the box ------------------------
void BM_CompactBookletKeystroke(benchmark::State& state)
{
    auto* w = platform::Forms::get<inp_khedmat_min>();
    const bench::SampleRows& rows = bench::sampleRows();
    const QString booklets[] = {rows.booklet, rows.nextBooklet};
    // One keystroke before timing must show the sample patient, checked by the patient box holding
    // that patient's number.
    w->Text7->setText(rows.booklet);
    if (!bench::lookupFound(state, w->bimar->text() == QString::number(rows.patient),
                            QStringLiteral("booklet %1 shows no patient").arg(rows.booklet))) {
        unload();
        return;
    }
    int i = 0;
    // Alternating the two booklets makes every setText a real change: i%2 gives 0, 1, 0, 1, so the
    // text differs each time, and QLineEdit emits textChanged only when the text changes.
    for (auto _ : state)
        w->Text7->setText(booklets[i++ % 2]);
    // The last patient shown is kept as a counter.
    state.counters["patient"] = w->bimar->text().toDouble();
    unload();
}

void BM_CompactBookletKeystroke_Bare(benchmark::State& state)
{
    clinic::Connection c;
    bench::Statements db(rawHandle(c));
    const bench::SampleRows& rows = bench::sampleRows();
    const std::string booklets[] = {rows.booklet.toStdString(), rows.nextBooklet.toStdString()};
    // Uses the same key expression on s_bimcode as the lookup, case-insensitive, with the lowest
    // rowid winning.
    const std::string sql = "SELECT * FROM sick WHERE " + clinic::titleKeySql(QStringLiteral("s_bimcode")).toStdString()
                            + " = ? COLLATE NOCASE ORDER BY rowid LIMIT 1";
    {
        sqlite3_stmt* st = db(sql);
        sqlite3_bind_text(st, 1, booklets[0].c_str(), -1, SQLITE_TRANSIENT);
        // The first booklet must find a patient before timing begins.
        if (!bench::lookupFound(state, sqlite3_step(st) == SQLITE_ROW,
                                QStringLiteral("booklet %1 finds no patient").arg(rows.booklet)))
            return;
    }
    int i = 0;
    for (auto _ : state) {
        sqlite3_stmt* st = db(sql);
        // Each iteration binds the other booklet in turn, as the window side alternates them.
        sqlite3_bind_text(st, 1, booklets[i++ % 2].c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int col = 0; col < sqlite3_column_count(st); ++col)
                benchmark::DoNotOptimize(sqlite3_column_text(st, col));
        // The insurer title read the window makes after finding the patient, by a fixed insurer
        // code.
        drain(db, "SELECT bim_name FROM bime WHERE bim_code = 105 LIMIT 1");
    }
}

// --- Save of a stored claim: patient, physician, claim and three lists in one transaction ---
void BM_CompactSaveStored(benchmark::State& state)
{
    auto* w = platform::Forms::get<inp_khedmat_min>();
    w->rsn = std::make_unique<clinic::Recordset>(*w->dbs, QStringLiteral("khadamat"),
                                                 clinic::Criteria::equals(QStringLiteral("kh_autocode"), middle()));
    w->rsn->moveFirst();
    if (!bench::lookupFound(state, w->rsn->hasCurrent(), QStringLiteral("no claim %1").arg(middle()))) {
        unload();
        return;
    }
    // The stored claim is shown first so Save writes back the values the window loaded.
    w->showfullrsn();
    // Whatever the synthetic row lacks of the required fields.
    for (QLineEdit* box : {w->Text14, w->Text15, w->Text26})
        if (box->text().trimmed().isEmpty())
            box->setText(QStringLiteral("1"));
    // Each of the three groups whose input box is enabled but whose list is empty gets one entry,
    // so the required-list check does not refuse the save.
    for (int g = 1; g <= 3; ++g)
        if (w->kBox(g)->isEnabled() && w->listBox(g)->count() == 0)
            w->listBox(g)->addItem(QStringLiteral("901"));
    // The synthetic booklet has no validity date: one the check takes.
    if (w->text8->Text().contains(platform::MaskEdBox::promptChar()) || w->text8->Text().trimmed().isEmpty())
        w->text8->setText(QStringLiteral("1405/12/29"));
    for (auto _ : state) {
        // Messages are cleared before each save, so after the loop shown() holds only the last
        // save's messages.
        platform::Messages::reset();
        w->Command14_Click();
        // Timer1 is stopped after each save so the next iteration starts with it idle.
        w->Timer1->stop();
    }
    // A save the window refused measures nothing: the figure is not printed.
    const QStringList shown = platform::Messages::shown();
    // The counter is 1 only when the first message shown matches this exact text, otherwise 0.
    state.counters["saved"] = shown.value(0) == QStringLiteral("سند با موفقيت ثبت گرديد");
    // Any other first message marks the run as an error, listing the messages shown and the
    // required fields the window's boxes fail.
    if (shown.value(0) != QStringLiteral("سند با موفقيت ثبت گرديد"))
        state.SkipWithError(qPrintable(QStringLiteral("not saved: ") + shown.join(QStringLiteral(" / ")) + QStringLiteral(" / ")
                                       + prescription::requiredFieldFailures(compact::requiredFields(), entry::widgetReader(w)).join(QStringLiteral(", "))));
    unload();
}

// The same writes by hand in one transaction, each statement prepared once: the patient,
// physician and claim rows written again, and each of the three lists read, deleted and
// written back row for row.
void BM_CompactSaveStored_Bare(benchmark::State& state)
{
    clinic::Connection c;
    sqlite3* h = rawHandle(c);
    bench::Statements db(h);
    const char* const lists[] = {"list_of_khadamat", "list_of_khadamat2", "list_of_khadamat3"};
    const qint64 key = middle();
    if (!bench::lookupFound(state, drain(db, "SELECT * FROM khadamat WHERE rowid = ?", key) == 1,
                            QStringLiteral("no claim %1").arg(key)))
        return;
    for (auto _ : state) {
        // Each iteration is one transaction: BEGIN here, COMMIT after the three lists are
        // rewritten.
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        // Every update sets columns to themselves, so rows are written without their data
        // changing; the physician update binds the key only in "? IS NOT NULL", which lets it take
        // the same one-integer bind as the other two and always touch the first physician row.
        for (const char* sql : {"UPDATE sick SET s_family = s_family, s_name = s_name, s_bimcode = s_bimcode, box = box "
                                "WHERE rowid = (SELECT bimar_code FROM khadamat WHERE rowid = ?)",
                                "UPDATE doctors SET d_family = d_family WHERE rowid = (SELECT min(rowid) FROM doctors) "
                                "AND ? IS NOT NULL",
                                "UPDATE khadamat SET kh_db_page = kh_db_page, kh_sick_price = kh_sick_price "
                                "WHERE rowid = ?"}) {
            sqlite3_stmt* st = db(sql);
            sqlite3_bind_int64(st, 1, key);
            sqlite3_step(st);
        }
        for (const char* list : lists) {
            sqlite3_stmt* read = db(std::string("SELECT * FROM ") + list + " WHERE khautocode = ? ORDER BY rowid");
            sqlite3_bind_int64(read, 1, key);
            // Column values are valid only until the statement steps again, so each is copied with
            // sqlite3_value_dup and kept until the row is inserted.
            std::vector<std::vector<sqlite3_value*>> rows;
            while (sqlite3_step(read) == SQLITE_ROW) {
                rows.emplace_back();
                for (int col = 0; col < sqlite3_column_count(read); ++col)
                    rows.back().push_back(sqlite3_value_dup(sqlite3_column_value(read, col)));
            }
            sqlite3_stmt* del = db(std::string("DELETE FROM ") + list + " WHERE khautocode = ?");
            sqlite3_bind_int64(del, 1, key);
            sqlite3_step(del);
            // The column count comes from the prepared SELECT and is known even after the last
            // step.
            const int columns = sqlite3_column_count(read);
            // Builds one placeholder per column: with 4 columns the text is "?, ?, ?, ?".
            std::string values = "?";
            for (int col = 1; col < columns; ++col)
                values += ", ?";
            for (auto& row : rows) {
                // The INSERT names no columns, so values go back in the order SELECT * read them,
                // which is the table's declared order.
                sqlite3_stmt* add = db(std::string("INSERT INTO ") + list + " VALUES (" + values + ")");
                for (int col = 0; col < columns; ++col) {
                    // sqlite3_bind_value copies the value, so the duplicate can be freed right
                    // after binding.
                    sqlite3_bind_value(add, col + 1, row[col]);
                    sqlite3_value_free(row[col]);
                }
                sqlite3_step(add);
            }
        }
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    }
}

}  // namespace

BENCHMARK(BM_CompactBookletKeystroke)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompactBookletKeystroke_Bare)->Unit(benchmark::kMicrosecond);
// A fixed iteration count adds "/iterations:20" to the benchmark's name, which is the name main
// pairs it by.
BENCHMARK(BM_CompactSaveStored)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_CompactSaveStored_Bare)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_CompactOpen)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompactOpen_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompactShow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompactShow_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompactNext)->Iterations(20)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The platform must be set before QApplication is constructed, so the windows are built
    // without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::setTestMode(true);
    const QString file = bench::chosenClinic();
    QString message;
    // The message filled in by preparation is not read.
    clinic::prepareDatabase(file, &message);  // the indexes of the later schema versions
    // The data folder is set to the directory holding the chosen clinic file.
    clinic::DataFolder::set(QFileInfo(file).path());
    // Each window benchmark is reported as a ratio to its bare counterpart; the Next step is set
    // against the bare reads of one shown claim.
    return bench::runWithRatios(argc, argv,
                                {{"BM_CompactOpen/iterations:10", "BM_CompactOpen_Bare"},
                                 {"BM_CompactShow", "BM_CompactShow_Bare"},
                                 {"BM_CompactNext/iterations:20", "BM_CompactShow_Bare"},
                                 {"BM_CompactBookletKeystroke", "BM_CompactBookletKeystroke_Bare"},
                                 {"BM_CompactSaveStored/iterations:20", "BM_CompactSaveStored_Bare/iterations:20"}});
}

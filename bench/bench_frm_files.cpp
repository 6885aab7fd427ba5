// The clinical file window on a clinic where every patient has a file (two
// plans and a document each): showing a patient's file and saving it, beside the bare SQLite
// statements that read or write the same rows.

#include <sqlite3.h>

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QSqlDriver>

#include "bench_support.h"
#include "clinical/frm_files.h"
#include "common/database.h"
#include "common/database_file.h"
#include "platform/forms.h"
#include "platform/testmode.h"
#include "synthetic_clinic.h"

namespace {
// The clinic size picked for this run; its patient count bounds the keys patientFor returns and
// the number of files ensureFiles writes.
const bench::ClinicSize kSize = bench::chosenSize();

// Spreads the iterations over all patients instead of repeating one: the key is 1 plus (i × 7919)
// modulo the patient count, so it always lies in 1..patients. With 100,000 patients, i = 1 gives
// 7,920 and i = 2 gives 15,839.
int patientFor(benchmark::IterationCount i) { return 1 + static_cast<int>((i * 7919) % kSize.patients); }

// One file per patient, added once to the benchmark's own copy of the clinic.
void ensureFiles()
{
    clinic::Connection c;
    // Skips the set-up when s_files already holds at least one row per patient, so later runs
    // reuse the rows the first run wrote.
    if (c.scalar(QStringLiteral("SELECT count(*) FROM s_files")).toInt() >= kSize.patients)
        return;
    clinic::Transaction t(c);
    // Otherwise all three tables are emptied first, so a partial earlier fill cannot leave a
    // patient with extra files, plans or documents.
    c.exec(QStringLiteral("DELETE FROM s_files"));
    c.exec(QStringLiteral("DELETE FROM sick_treat_plan"));
    c.exec(QStringLiteral("DELETE FROM fileofsick"));
    for (int p = 1; p <= kSize.patients; ++p) {
        // The body column is picked from the patient number as 1 + p % 54, so patient 60 gets
        // body7 set to 1 and the other body columns of its row are left out of the insert.
        c.exec(QStringLiteral("INSERT INTO s_files (sick_files, body%1, chief_comp, p_type, intensof, pqulity) "
                              "VALUES (?, 1, 'Low back pain for two weeks', 1, 6, 3)")
                   .arg(1 + p % 54),
               {p});
        // Two plans per patient, with codes 1 + p % 20 and 1 + (p + 7) % 20; both are in 1..20 and
        // they never match. Patient 13 gets plans 14 and 1.
        c.exec(QStringLiteral("INSERT INTO sick_treat_plan (scode, stp_code) VALUES (?, ?), (?, ?)"),
               {p, 1 + p % 20, p, 1 + (p + 7) % 20});
        c.exec(QStringLiteral("INSERT INTO fileofsick (scode, fileaddress) VALUES (?, ?)"),
               {p, QStringLiteral("/home/clinic/scans/%1.pdf").arg(p)});
    }
    // All the inserts run under the one transaction and become visible together at this commit.
    t.commit();
}

// Times the window itself: each iteration types a different patient number into the bimar box and
// calls showoffile, which fills the window from that patient's rows.
void BM_ShowFile(benchmark::State& state)
{
    auto* w = platform::Forms::get<frm_files>();
    benchmark::IterationCount i = 0;
    for (auto _ : state) {
        w->bimar->setText(QString::number(patientFor(++i)));
        w->showoffile();
    }
    platform::Forms::unload<frm_files>();
}

// With the SQLite driver, QSqlDriver::handle() holds the sqlite3* in a QVariant, and data() points
// at that stored pointer, which is read out. The raw handle shares the Connection's database, so
// the Connection must outlive every statement prepared on it.
sqlite3* handle(clinic::Connection& c) { return *static_cast<sqlite3**>(c.db().driver()->handle().data()); }

void readAll(sqlite3_stmt* st, int key)
{
    // Binds the patient key as the only parameter and reads every column of every row as text, so
    // SQLite has to produce each value. It then resets the statement for the next key. The binding
    // stays until it is replaced.
    sqlite3_bind_int(st, 1, key);
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int col = 0; col < sqlite3_column_count(st); ++col)
            benchmark::DoNotOptimize(sqlite3_column_text(st, col));
    sqlite3_reset(st);
}

// Reads the rows the window shows for a patient with three prepared statements: the first file
// row, the plan names through a subquery on planoftreat, and the document addresses.
void BM_ShowFile_Bare(benchmark::State& state)
{
    clinic::Connection c;
    sqlite3* db = handle(c);
    sqlite3_stmt *file = nullptr, *plans = nullptr, *docs = nullptr;
    bench::prepare(db, "SELECT * FROM s_files WHERE sick_files = ? ORDER BY rowid LIMIT 1", -1, &file, nullptr);
    bench::prepare(db,
                       "SELECT (SELECT plan_name FROM planoftreat p WHERE p.code = s.stp_code) "
                       "FROM sick_treat_plan s WHERE scode = ? ORDER BY s.rowid",
                       -1, &plans, nullptr);
    bench::prepare(db, "SELECT fileaddress FROM fileofsick WHERE scode = ? ORDER BY rowid", -1, &docs, nullptr);
    benchmark::IterationCount i = 0;
    for (auto _ : state) {
        const int key = patientFor(++i);
        readAll(file, key);
        readAll(plans, key);
        readAll(docs, key);
    }
    // The statements are finalized before c goes out of scope, while the database they belong to
    // is still open.
    for (sqlite3_stmt* st : {file, plans, docs})
        sqlite3_finalize(st);
}

void BM_SaveFile(benchmark::State& state)
{
    auto* w = platform::Forms::get<frm_files>();
    benchmark::IterationCount i = 0;
    for (auto _ : state) {
        // Choosing and showing the patient are kept out of the timing, so only Command4_Click, the
        // save of the file on show, is measured.
        state.PauseTiming();
        w->bimar->setText(QString::number(patientFor(++i)));
        w->showoffile();
        state.ResumeTiming();
        w->Command4_Click();
    }
    platform::Forms::unload<frm_files>();
}

// The same statements with the same number of values, written by hand.
void BM_SaveFile_Bare(benchmark::State& state)
{
    clinic::Connection c;
    sqlite3* db = handle(c);
    // The UPDATE lists every s_files column as a parameter and puts the rowid last. With columns
    // a, b and c it becomes 'UPDATE s_files SET a = ?, b = ?, c = ? WHERE rowid = ?', where the
    // rowid is parameter 4, which is columns.size() + 1.
    QStringList columns = clinic::columnNames(c, QStringLiteral("s_files"));
    QStringList sets;
    for (const QString& col : columns)
        sets << col + QStringLiteral(" = ?");
    const QByteArray update =
        QStringLiteral("UPDATE s_files SET %1 WHERE rowid = ?").arg(sets.join(QStringLiteral(", "))).toUtf8();
    sqlite3_stmt *find = nullptr, *upd = nullptr, *delPlans = nullptr, *addPlan = nullptr, *delDocs = nullptr,
                 *addDoc = nullptr;
    bench::prepare(db, "SELECT rowid FROM s_files WHERE sick_files = ? ORDER BY rowid LIMIT 1", -1, &find, nullptr);
    bench::prepare(db, update.constData(), -1, &upd, nullptr);
    bench::prepare(db, "DELETE FROM sick_treat_plan WHERE scode = ?", -1, &delPlans, nullptr);
    bench::prepare(db, "INSERT INTO sick_treat_plan (scode, stp_code) VALUES (?, ?)", -1, &addPlan, nullptr);
    bench::prepare(db, "DELETE FROM fileofsick WHERE scode = ?", -1, &delDocs, nullptr);
    bench::prepare(db, "INSERT INTO fileofsick (scode, fileaddress) VALUES (?, ?)", -1, &addDoc, nullptr);
    benchmark::IterationCount i = 0;
    for (auto _ : state) {
        const int key = patientFor(++i);
        // Each iteration is its own transaction, so every save pays for one commit.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_bind_int(find, 1, key);
        // The patient's first file row by rowid, or 0 when the patient has none.
        sqlite3_int64 row = sqlite3_step(find) == SQLITE_ROW ? sqlite3_column_int64(find, 0) : 0;
        sqlite3_reset(find);
        // Parameters are 1-based. Parameters 1..columns.size() are the SET values, and each is
        // bound to 0 except the one at columns.size() - 1, which takes the patient key.
        for (int col = 1; col <= columns.size(); ++col)
            sqlite3_bind_int(upd, col, col == columns.size() - 1 ? key : 0);
        sqlite3_bind_int64(upd, static_cast<int>(columns.size()) + 1, row);
        sqlite3_step(upd);
        sqlite3_reset(upd);
        // The patient's plans and documents are deleted and then written again: two plans with
        // code 3 and one document.
        for (sqlite3_stmt* del : {delPlans, delDocs}) {
            sqlite3_bind_int(del, 1, key);
            sqlite3_step(del);
            sqlite3_reset(del);
        }
        for (int plan = 0; plan < 2; ++plan) {
            sqlite3_bind_int(addPlan, 1, key);
            sqlite3_bind_int(addPlan, 2, 3);
            sqlite3_step(addPlan);
            sqlite3_reset(addPlan);
        }
        sqlite3_bind_int(addDoc, 1, key);
        // SQLITE_STATIC is enough here because the string literal lives for the whole program.
        sqlite3_bind_text(addDoc, 2, "/home/clinic/scans/x.pdf", -1, SQLITE_STATIC);
        sqlite3_step(addDoc);
        sqlite3_reset(addDoc);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    for (sqlite3_stmt* st : {find, upd, delPlans, addPlan, delDocs, addDoc})
        sqlite3_finalize(st);
}

// Times are reported in milliseconds. The names registered here are the ones main pairs for the
// ratios.
BENCHMARK(BM_ShowFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowFile_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveFile_Bare)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is built, so the windows are created on the offscreen platform and
    // need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::setTestMode(true);
    const QString file = bench::chosenClinic();
    // The data folder is the folder that holds the chosen clinic file.
    clinic::DataFolder::set(QFileInfo(file).path());
    QString message;
    // When the database cannot be prepared, the run stops, prints the message prepareDatabase
    // filled in and returns 1.
    if (clinic::prepareDatabase(file, &message) != clinic::OpenResult::Ok) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        return 1;
    }
    // The files are added before any benchmark runs, so the set-up time is in no measurement.
    ensureFiles();
    // Each pair puts a window benchmark beside its bare counterpart.
    return bench::runWithRatios(argc, argv,
                                {{"BM_ShowFile", "BM_ShowFile_Bare"}, {"BM_SaveFile", "BM_SaveFile_Bare"}});
}

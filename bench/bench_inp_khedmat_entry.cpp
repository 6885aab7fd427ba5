// Typing and saving in the prescription window on the synthetic clinic of the chosen size (by
// default 100,000 patients, 500,000 prescriptions): the booklet-number lookup on leaving the
// box, the council-number lookup on a keystroke, the duplicate-visit check, and Save of a
// stored prescription (patient, physician, prescription, four lists and payments in one
// transaction), each beside the bare SQLite statements that read or write the same rows.

#include <sqlite3.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSqlDriver>

#include "bench_support.h"
#include "entry/prescription_checks.h"
#include "entry/entry_support.h"
#include "common/database.h"
#include "common/database_file.h"
#include "common/text_services.h"
#include "entry/inp_khedmat.h"
#include "platform/forms.h"
#include "platform/maskedbox.h"
#include "platform/messages.h"
#include "platform/testmode.h"
#include "synthetic_clinic.h"

namespace {
// Reads the sqlite3* out of the QSqlDriver handle, so the bare statements share the Connection's
// database.
sqlite3* rawHandle(clinic::Connection& c) { return *static_cast<sqlite3**>(c.db().driver()->handle().data()); }

// Owns one prepared statement: it is prepared on construction and finalized on destruction. The
// Statement must be destroyed before its Connection, which declaring it after the Connection in
// the same scope gives.
struct Statement {
    Statement(sqlite3* db, const char* sql) { bench::prepare(db, sql, -1, &st, nullptr); }
    ~Statement() { sqlite3_finalize(st); }
    // Resets the statement and clears its bindings, then returns the handle so it can be passed
    // straight to a bind call.
    sqlite3_stmt* reset()
    {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return st;
    }
    // Steps to the end, reads each column as text and returns the row count. A LIMIT 1 lookup that
    // finds its row returns 1.
    int drain()
    {
        int n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++n;
            for (int col = 0; col < sqlite3_column_count(st); ++col)
                benchmark::DoNotOptimize(sqlite3_column_text(st, col));
        }
        return n;
    }
    sqlite3_stmt* st = nullptr;
};

// Unload followed by destroyPending. It runs after every window benchmark and on each early
// return.
void closeWindow()
{
    platform::Forms::unload<inp_khedmat>();
    platform::Forms::destroyPending();
}

// --- booklet number: the patient found when the focus leaves the box ------------------------
void BM_BookletLookup(benchmark::State& state)
{
    auto* w = platform::Forms::get<inp_khedmat>();
    const bench::SampleRows& rows = bench::sampleRows();
    // The two booklets alternate, since i++ % 2 gives 0, 1, 0, 1, so no iteration looks up the
    // same number as the one before it.
    const QString booklets[] = {rows.booklet, rows.nextBooklet};
    // A first lookup outside the loop checks that the booklet brings the sample patient into bimar
    // before anything is measured.
    w->Text7->setText(rows.booklet);
    w->Text7_Validate();
    if (!bench::lookupFound(state, w->bimar->text() == QString::number(rows.patient),
                            QStringLiteral("booklet %1 shows no patient").arg(rows.booklet))) {
        closeWindow();
        return;
    }
    int i = 0;
    for (auto _ : state) {
        w->Text7->setText(booklets[i++ % 2]);
        w->Text7_Validate();
    }
    // The patient on show after the last lookup is recorded as a counter.
    state.counters["patient"] = w->bimar->text().toDouble();
    closeWindow();
}

void BM_BookletLookup_Bare(benchmark::State& state)
{
    clinic::Connection c;
    const bench::SampleRows& rows = bench::sampleRows();
    const std::string booklets[] = {rows.booklet.toStdString(), rows.nextBooklet.toStdString()};
    // The same key expression as the window's find, built by titleKeySql on s_bimcode, compared
    // with NOCASE, taking the first match by rowid.
    Statement find(rawHandle(c), ("SELECT * FROM sick WHERE " + clinic::titleKeySql(QStringLiteral("s_bimcode")).toStdString()
                                  + " = ? COLLATE NOCASE ORDER BY rowid LIMIT 1").c_str());
    Statement insurer(rawHandle(c), "SELECT bim_name FROM bime WHERE bim_code = ? LIMIT 1");
    sqlite3_bind_text(find.reset(), 1, booklets[0].c_str(), -1, SQLITE_TRANSIENT);
    // The sample booklet must find exactly one row, or the benchmark ends with a report.
    if (!bench::lookupFound(state, find.drain() == 1, QStringLiteral("booklet %1 finds no patient").arg(rows.booklet)))
        return;
    int i = 0;
    for (auto _ : state) {
        sqlite3_bind_text(find.reset(), 1, booklets[i++ % 2].c_str(), -1, SQLITE_TRANSIENT);
        find.drain();
        // On each iteration the insurer name for the fixed code 105 is read beside the patient
        // lookup.
        sqlite3_bind_int(insurer.reset(), 1, 105);
        insurer.drain();
    }
}

// --- council number: the physician found on each keystroke ----------------------------------
void BM_CouncilKeystroke(benchmark::State& state)
{
    auto* w = platform::Forms::get<inp_khedmat>();
    const bench::SampleRows& rows = bench::sampleRows();
    const QString numbers[] = {rows.council, rows.nextCouncil};
    // Setting the text alone starts the lookup: the check reads doci right after setText, with no
    // handler called.
    w->Text9->setText(rows.council);
    if (!bench::lookupFound(state, w->doci->text() == QString::number(rows.physician),
                            QStringLiteral("council number %1 shows no physician").arg(rows.council))) {
        closeWindow();
        return;
    }
    int i = 0;
    // Each timed keystroke is one setText, alternating between the two council numbers.
    for (auto _ : state)
        w->Text9->setText(numbers[i++ % 2]);
    state.counters["physician"] = w->doci->text().toDouble();
    closeWindow();
}

void BM_CouncilKeystroke_Bare(benchmark::State& state)
{
    clinic::Connection c;
    const bench::SampleRows& rows = bench::sampleRows();
    const std::string numbers[] = {rows.council.toStdString(), rows.nextCouncil.toStdString()};
    // As in the booklet lookup, the council number is matched through titleKeySql, here on
    // d_nezam_code. The specialty name for code 3 is read beside it.
    Statement find(rawHandle(c), ("SELECT * FROM doctors WHERE " + clinic::titleKeySql(QStringLiteral("d_nezam_code")).toStdString()
                                  + " = ? COLLATE NOCASE ORDER BY rowid LIMIT 1").c_str());
    Statement specialty(rawHandle(c), "SELECT dt_name FROM doctor_takhasos WHERE dt_code = ? LIMIT 1");
    sqlite3_bind_text(find.reset(), 1, numbers[0].c_str(), -1, SQLITE_TRANSIENT);
    if (!bench::lookupFound(state, find.drain() == 1, QStringLiteral("council number %1 finds no physician").arg(rows.council)))
        return;
    int i = 0;
    for (auto _ : state) {
        sqlite3_bind_text(find.reset(), 1, numbers[i++ % 2].c_str(), -1, SQLITE_TRANSIENT);
        find.drain();
        sqlite3_bind_int(specialty.reset(), 1, 3);
        specialty.drain();
    }
}

// --- the duplicate-visit check on leaving the visit date -------------------------------------
void BM_DuplicateVisit(benchmark::State& state)
{
    auto* w = platform::Forms::get<inp_khedmat>();
    // A fixed patient and the visit date '99/01/01'. Each iteration runs the check once on these
    // values.
    w->bimar->setText(QString::number(bench::sampleRows().patient));
    w->Text17->setText(QStringLiteral("99/01/01"));
    for (auto _ : state)
        w->check_duplicate_visit();
    closeWindow();
}

void BM_DuplicateVisit_Bare(benchmark::State& state)
{
    clinic::Connection c;
    // One LIMIT 1 existence query on the patient and visit date. Both values are bound again each
    // time, because reset clears them.
    Statement find(rawHandle(c), "SELECT 1 FROM khadamat WHERE bimar_code = ? AND kh_visit_date = ? LIMIT 1");
    for (auto _ : state) {
        sqlite3_stmt* st = find.reset();
        sqlite3_bind_int64(st, 1, bench::sampleRows().patient);
        sqlite3_bind_text(st, 2, "99/01/01", -1, SQLITE_STATIC);
        find.drain();
    }
}

// --- Save of a stored prescription: every row written again in one transaction --------------
void BM_SaveStored(benchmark::State& state)
{
    auto* w = platform::Forms::get<inp_khedmat>();
    const qint64 key = bench::sampleRows().prescription;
    // The window's recordset holds only the sample prescription.
    w->rsn = std::make_unique<clinic::Recordset>(*w->dbs, QStringLiteral("khadamat"),
                                                 clinic::Criteria::equals(QStringLiteral("kh_autocode"), key));
    w->rsn->moveFirst();
    if (!bench::lookupFound(state, w->rsn->hasCurrent(), QStringLiteral("no prescription %1").arg(key))) {
        closeWindow();
        return;
    }
    w->showfullrsn();
    // Page 12, code 1 and price 1000 are the same numbers the bare UPDATE of khadamat writes.
    w->Text14->setText(QStringLiteral("12"));
    w->Text15->setText(QStringLiteral("1"));
    w->Text23->setText(QStringLiteral("1000"));
    // Text26 and Text13 get 5 and 1 only when they are empty; otherwise the value on show is kept.
    w->Text26->setText(w->Text26->text().isEmpty() ? QStringLiteral("5") : w->Text26->text());
    w->Text13->setText(w->Text13->text().isEmpty() ? QStringLiteral("1") : w->Text13->text());
    // The synthetic booklet has no validity date: one the check takes.
    if (w->text8->Text().contains(platform::MaskEdBox::promptChar()) || w->text8->Text().trimmed().isEmpty())
        w->text8->setText(QStringLiteral("1405/12/29"));
    // The message list is emptied before each save, so after the loop it holds only the messages
    // of the last save.
    for (auto _ : state) {
        platform::Messages::reset();
        w->Command14_Click();
    }
    // A save the window refused measures nothing: the figure is not printed.
    const QStringList shown = platform::Messages::shown();
    // saved is 1 when the first message shown equals the expected text, and 0 otherwise. In the 0
    // case the run is skipped with the messages and the failing required fields.
    state.counters["saved"] = shown.value(0) == QStringLiteral("سند با موفقيت ثبت گرديد");
    if (shown.value(0) != QStringLiteral("سند با موفقيت ثبت گرديد"))
        state.SkipWithError(qPrintable(QStringLiteral("not saved: ") + shown.join(QStringLiteral(" / ")) + QStringLiteral(" / ")
                                       + prescription::requiredFieldFailures(entry::widgetReader(w)).join(QStringLiteral(", "))));
    closeWindow();
}

// The same statements by hand: the patient, physician and prescription rows updated, the four
// lists and the payments deleted and written again, in one transaction.
void BM_SaveStored_Bare(benchmark::State& state)
{
    clinic::Connection c;
    sqlite3* db = rawHandle(c);
    // Each column is set to itself, so the row is written again with no value changed.
    Statement patient(db, "UPDATE sick SET s_family = s_family, s_name = s_name, s_bimcode = s_bimcode, "
                          "box = box, s_daftar_k = s_daftar_k WHERE rowid = ?");
    // The physician row written is always rowid 1.
    Statement physician(db, "UPDATE doctors SET d_family = d_family, d_name = d_name WHERE rowid = ?");
    Statement row(db, "UPDATE khadamat SET kh_db_page = 12, kh_scode = 1, kh_sick_price = 1000 WHERE rowid = ?");
    const char* lists[] = {"list_of_khadamat", "list_of_khadamat2", "list_of_khadamat3", "list_of_khadamat4"};
    std::vector<std::unique_ptr<Statement>> reads, deletes, inserts;
    for (const char* l : lists) {
        // For each of the four list tables there is a read, a delete and an insert statement, kept
        // at the same index.
        reads.push_back(std::make_unique<Statement>(db, (std::string("SELECT kh_int_code, k_of_this FROM ") + l + " WHERE khautocode = ?").c_str()));
        deletes.push_back(std::make_unique<Statement>(db, (std::string("DELETE FROM ") + l + " WHERE khautocode = ?").c_str()));
        inserts.push_back(std::make_unique<Statement>(db, (std::string("INSERT INTO ") + l + " (khautocode, kh_int_code, k_of_this) VALUES (?, ?, ?)").c_str()));
    }
    Statement payRead(db, "SELECT tarikh, mablagh FROM pardakhtiha WHERE kh_code = ?");
    Statement payDelete(db, "DELETE FROM pardakhtiha WHERE kh_code = ?");
    Statement payInsert(db, "INSERT INTO pardakhtiha (kh_code, tarikh, mablagh) VALUES (?, ?, ?)");
    const qint64 prescription = bench::sampleRows().prescription;
    // The patient of the sample prescription, read through the Qt side of the same connection. A
    // value of 0 or less ends the benchmark.
    const qint64 patientKey = c.scalar(QStringLiteral("SELECT bimar_code FROM khadamat WHERE rowid = ?"), {prescription}).toLongLong();
    if (!bench::lookupFound(state, patientKey > 0, QStringLiteral("no prescription %1").arg(prescription)))
        return;
    for (auto _ : state) {
        // BEGIN and COMMIT wrap every write of the iteration in one transaction.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_bind_int64(patient.reset(), 1, patientKey);
        sqlite3_step(patient.st);
        sqlite3_bind_int64(physician.reset(), 1, 1);
        sqlite3_step(physician.st);
        sqlite3_bind_int64(row.reset(), 1, prescription);
        sqlite3_step(row.st);
        for (size_t n = 0; n < 4; ++n) {
            // The list rows are copied out before the delete, since deleting first would leave
            // nothing to write back. The codes go into strings because the text pointer is only
            // valid until the next step.
            std::vector<std::pair<std::string, double>> rows;
            sqlite3_bind_int64(reads[n]->reset(), 1, prescription);
            while (sqlite3_step(reads[n]->st) == SQLITE_ROW)
                rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(reads[n]->st, 0)),
                                  sqlite3_column_double(reads[n]->st, 1));
            sqlite3_bind_int64(deletes[n]->reset(), 1, prescription);
            sqlite3_step(deletes[n]->st);
            for (const auto& [code, k] : rows) {
                sqlite3_stmt* st = inserts[n]->reset();
                sqlite3_bind_int64(st, 1, prescription);
                sqlite3_bind_text(st, 2, code.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_double(st, 3, k);
                sqlite3_step(st);
            }
        }
        std::vector<std::pair<std::string, double>> pays;
        sqlite3_bind_int64(payRead.reset(), 1, prescription);
        while (sqlite3_step(payRead.st) == SQLITE_ROW)
            pays.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(payRead.st, 0)),
                              sqlite3_column_double(payRead.st, 1));
        sqlite3_bind_int64(payDelete.reset(), 1, prescription);
        sqlite3_step(payDelete.st);
        // The payments are written back with the dates and amounts just read, so each iteration
        // leaves the same values in the table.
        for (const auto& [date, amount] : pays) {
            sqlite3_stmt* st = payInsert.reset();
            sqlite3_bind_int64(st, 1, prescription);
            sqlite3_bind_text(st, 2, date.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(st, 3, amount);
            sqlite3_step(st);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
}

}  // namespace

// The lookups report in microseconds and the saves in milliseconds, with 20 fixed iterations on
// both sides of the save.
BENCHMARK(BM_BookletLookup)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BookletLookup_Bare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CouncilKeystroke)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CouncilKeystroke_Bare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DuplicateVisit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DuplicateVisit_Bare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveStored)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SaveStored_Bare)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::setTestMode(true);
    const QString file = bench::chosenClinic();
    QString message;
    clinic::prepareDatabase(file, &message);  // the indexes of the later schema versions
    clinic::DataFolder::set(QFileInfo(file).path());
    // The save pair is named with the '/iterations:20' suffix that both of its registrations
    // carry.
    return bench::runWithRatios(argc, argv,
                                {{"BM_BookletLookup", "BM_BookletLookup_Bare"},
                                 {"BM_CouncilKeystroke", "BM_CouncilKeystroke_Bare"},
                                 {"BM_DuplicateVisit", "BM_DuplicateVisit_Bare"},
                                 {"BM_SaveStored/iterations:20", "BM_SaveStored_Bare/iterations:20"}});
}

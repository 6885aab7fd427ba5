// The reception window on the synthetic clinic of the chosen size (by default 100,000 patients,
// 500,000 prescriptions): opening it (load and New), a keystroke in the booklet box, the next
// file number and a save of a new reception, each beside the bare SQLite statements that read
// or write the same rows.

#include <sqlite3.h>

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "appointments/paziresh.h"
#include "bench_support.h"
#include "common/database.h"
#include "common/database_file.h"
#include "common/schema.h"
#include "common/text_services.h"
#include "platform/forms.h"
#include "platform/look.h"
#include "platform/maskedbox.h"
#include "platform/messages.h"
#include "platform/testmode.h"
#include "platform/xpcombo.h"
#include "synthetic_clinic.h"

namespace {
using bench::rawHandle;
using bench::Statement;

void closeWindow()
{
    platform::Forms::unload<paziresh>();
    platform::Forms::destroyPending();
}

// --- opening: load and New ------------------------------------------------------------------
void BM_PazireshOpen(benchmark::State& state)
{
    for (auto _ : state) {
        auto* w = platform::Forms::get<paziresh>();
        benchmark::DoNotOptimize(w->khdm->text());
        state.PauseTiming();
        closeWindow();
        state.ResumeTiming();
    }
}

// The rows the new window shows: its lists and the last key.
void BM_PazireshOpen_Bare(benchmark::State& state)
{
    clinic::Connection c;
    sqlite3* db = rawHandle(c);
    for (auto _ : state)
        for (const char* sql : {"SELECT phis_code, bim_name FROM bime", "SELECT t_name FROM tashkhis",
                                "SELECT o_name FROM aza",
                                "SELECT kh_autocode FROM khadamat ORDER BY kh_autocode DESC LIMIT 1"}) {
            Statement s(db, sql);
            s.drain();
        }
}

// The booklet typed once before timing: a number that shows no patient is not timed.
bool showsPatient(benchmark::State& state, paziresh* w)
{
    const bench::SampleRows& rows = bench::sampleRows();
    w->Text7->setText(rows.booklet);
    return bench::lookupFound(state, w->bimar->text() == QString::number(rows.patient),
                              QStringLiteral("booklet %1 shows no patient").arg(rows.booklet));
}

// The bare lookup run once before timing: a number that finds nobody is not timed.
bool findsPatient(benchmark::State& state, Statement& find, const std::string& booklet)
{
    sqlite3_bind_text(find.reset(), 1, booklet.c_str(), -1, SQLITE_TRANSIENT);
    return bench::lookupFound(state, find.drain() == 1,
                              QStringLiteral("booklet %1 finds no patient").arg(QString::fromStdString(booklet)));
}

// --- a keystroke in the booklet box: the patient shown -----------------------------------------
void BM_BookletKeystroke(benchmark::State& state)
{
    auto* w = platform::Forms::get<paziresh>();
    const QString booklets[] = {bench::sampleRows().booklet, bench::sampleRows().nextBooklet};
    if (!showsPatient(state, w)) {
        closeWindow();
        return;
    }
    int i = 0;
    for (auto _ : state)
        w->Text7->setText(booklets[i++ % 2]);
    state.counters["patient"] = w->bimar->text().toDouble();
    closeWindow();
}

void BM_BookletKeystroke_Bare(benchmark::State& state)
{
    clinic::Connection c;
    const std::string booklets[] = {bench::sampleRows().booklet.toStdString(), bench::sampleRows().nextBooklet.toStdString()};
    Statement find(rawHandle(c), "SELECT * FROM sick WHERE " + clinic::titleKeySql(QStringLiteral("s_bimcode")).toStdString()
                                     + " = ? COLLATE NOCASE ORDER BY rowid LIMIT 1");
    Statement insurer(rawHandle(c), "SELECT bim_name FROM bime WHERE bim_code = ? LIMIT 1");
    if (!findsPatient(state, find, booklets[0]))
        return;
    int i = 0;
    for (auto _ : state) {
        sqlite3_bind_text(find.reset(), 1, booklets[i++ % 2].c_str(), -1, SQLITE_TRANSIENT);
        find.drain();
        sqlite3_bind_int(insurer.reset(), 1, 105);
        insurer.drain();
    }
}

// --- a keystroke that shows the patient already shown (a blank typed after the number, or the
// lookup on leaving the box): nothing on screen changes -----------------------------------------
void BM_BookletKeystrokeSame(benchmark::State& state)
{
    auto* w = platform::Forms::get<paziresh>();
    const QString booklet = bench::sampleRows().booklet;
    const QString typed[] = {booklet, booklet + QLatin1Char(' ')};
    if (!showsPatient(state, w)) {
        closeWindow();
        return;
    }
    int i = 0;
    for (auto _ : state)
        w->Text7->setText(typed[i++ % 2]);
    state.counters["patient"] = w->bimar->text().toDouble();
    closeWindow();
}

void BM_BookletKeystrokeSame_Bare(benchmark::State& state)
{
    clinic::Connection c;
    const std::string booklet = bench::sampleRows().booklet.toStdString();
    const std::string typed[] = {booklet, booklet + ' '};
    Statement find(rawHandle(c), "SELECT * FROM sick WHERE " + clinic::titleKeySql(QStringLiteral("s_bimcode")).toStdString()
                                     + " = ? COLLATE NOCASE ORDER BY rowid LIMIT 1");
    if (!findsPatient(state, find, booklet))
        return;
    int i = 0;
    for (auto _ : state) {
        sqlite3_bind_text(find.reset(), 1, typed[i++ % 2].c_str(), -1, SQLITE_TRANSIENT);
        find.drain();
    }
}

// --- a keystroke that finds nobody (a number being typed): the boxes cleared once -----------
void BM_BookletKeystrokeMiss(benchmark::State& state)
{
    auto* w = platform::Forms::get<paziresh>();
    const QString typed[] = {QStringLiteral("99999999x1"), QStringLiteral("99999999x2")};
    int i = 0;
    for (auto _ : state)
        w->Text7->setText(typed[i++ % 2]);
    closeWindow();
}

void BM_BookletKeystrokeMiss_Bare(benchmark::State& state)
{
    clinic::Connection c;
    const char* typed[] = {"99999999x1", "99999999x2"};
    Statement find(rawHandle(c), "SELECT * FROM sick WHERE " + clinic::titleKeySql(QStringLiteral("s_bimcode")).toStdString()
                                     + " = ? COLLATE NOCASE ORDER BY rowid LIMIT 1");
    int i = 0;
    for (auto _ : state) {
        sqlite3_bind_text(find.reset(), 1, typed[i++ % 2], -1, SQLITE_TRANSIENT);
        find.drain();
    }
}

// --- the next file number (a save of a new patient) -------------------------------------------
void BM_Maxp(benchmark::State& state)
{
    auto* w = platform::Forms::get<paziresh>();
    for (auto _ : state)
        benchmark::DoNotOptimize(w->maxp());
    closeWindow();
}

void BM_Maxp_Bare(benchmark::State& state)
{
    clinic::Connection c;
    // The largest file number read as a number: one end of the index on that expression.
    Statement max(rawHandle(c), "SELECT max(" + clinic::fileNumberSql().toStdString() + ") FROM sick");
    for (auto _ : state) {
        max.reset();
        max.drain();
    }
}

// The highest prescription key before a save benchmark: what it adds lies above it and is
// taken out again, so the file stays as it was.
qint64 lastPrescription(clinic::Connection& c)
{
    return c.scalar(QStringLiteral("SELECT max(kh_autocode) FROM khadamat")).toLongLong();
}

void removeAbove(clinic::Connection& c, qint64 last)
{
    c.exec(QStringLiteral("DELETE FROM list_of_khadamat WHERE khautocode > ?"), {last});
    c.exec(QStringLiteral("DELETE FROM khadamat WHERE kh_autocode > ?"), {last});
}

// --- a save: a new reception of a stored patient and physician, one region, one service ------
void BM_SaveNew(benchmark::State& state)
{
    auto* w = platform::Forms::get<paziresh>();
    const bench::SampleRows& rows = bench::sampleRows();
    const qint64 last = lastPrescription(*w->dbs);
    if (!showsPatient(state, w)) {
        closeWindow();
        return;
    }
    int saved = 0;
    for (auto _ : state) {
        state.PauseTiming();
        platform::Messages::reset();
        w->Command1_Click();
        w->Text7->setText(rows.booklet);
        w->XPCombo2->setText(QStringLiteral("خدمات درماني"));
        w->XPCombo9->setText(QStringLiteral("کارمندي"));
        w->XPCombo3->setText(QStringLiteral("عادي"));
        w->XPCombo1->setText(QStringLiteral("مرد"));
        w->text8->setText(QStringLiteral("1405/01/01"));
        w->Text2->setText(QStringLiteral("N"));
        w->Text3->setText(QStringLiteral("F"));
        w->Text9->setText(rows.council);
        w->Text14->setText(QStringLiteral("3"));
        w->Text17->setText(QStringLiteral("05/01/01"));
        w->Text18->setText(QStringLiteral("05/01/02"));
        w->Text26->setText(QStringLiteral("10"));
        w->List1->addItem(QStringLiteral("12"));
        w->List2->addItem(QStringLiteral("x"));
        w->Text25->setText(QStringLiteral("1"));
        w->dbs->exec(QStringLiteral("INSERT INTO temp_list_of_khadamat (khautocode, kh_int_code, k_of_this) VALUES (?, '901', 2)"),
                     {w->khdm->text()});
        w->ListBox1->addItem(QStringLiteral("901"));
        w->Text34->setText(QStringLiteral("2"));
        state.ResumeTiming();
        w->Command14_Click();
        saved += platform::Messages::shown().value(0) == QStringLiteral("سند با موفقيت ثبت گرديد");
    }
    state.counters["saved"] = saved;
    // A save the window refused measures nothing: the figure is not printed.
    if (saved < state.iterations())
        state.SkipWithError(qPrintable(QStringLiteral("saved %1 of %2: ").arg(saved).arg(state.iterations())
                                       + platform::Messages::shown().join(QStringLiteral(" / "))));
    {
        clinic::Connection c;
        removeAbove(c, last);
    }
    closeWindow();
}

// The same rows by hand: the patient and physician rows updated, a prescription added, its
// four lists deleted and list 1 written, in one transaction.
void BM_SaveNew_Bare(benchmark::State& state)
{
    clinic::Connection c;
    sqlite3* db = rawHandle(c);
    Statement patient(db, "UPDATE sick SET s_file = s_file, s_bimcode = s_bimcode, s_name = 'N', s_family = 'F', "
                          "s_bm_k = 105, box = 1, s_daftar_k = 1 WHERE rowid = ?");
    Statement physician(db, "UPDATE doctors SET d_nezam_code = d_nezam_code WHERE rowid = ?");
    Statement row(db, "INSERT INTO khadamat (kh_db_page, kh_date, bimar_code, num_of_K) VALUES (3, '05/01/02', ?, 2)");
    std::vector<std::unique_ptr<Statement>> deletes;
    for (const char* l : {"list_of_khadamat", "list_of_khadamat2", "list_of_khadamat3", "list_of_khadamat4"})
        deletes.push_back(std::make_unique<Statement>(db, std::string("DELETE FROM ") + l + " WHERE khautocode = ?"));
    Statement list(db, "INSERT INTO list_of_khadamat (khautocode, kh_int_code, k_of_this) VALUES (?, '901', 2)");
    const bench::SampleRows& rows = bench::sampleRows();
    const qint64 last = lastPrescription(c);
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_bind_int64(patient.reset(), 1, rows.patient);
        sqlite3_step(patient.st);
        sqlite3_bind_int64(physician.reset(), 1, rows.physician);
        sqlite3_step(physician.st);
        sqlite3_bind_int64(row.reset(), 1, rows.patient);
        sqlite3_step(row.st);
        const sqlite3_int64 key = sqlite3_last_insert_rowid(db);
        for (auto& d : deletes) {
            sqlite3_bind_int64(d->reset(), 1, key);
            sqlite3_step(d->st);
        }
        sqlite3_bind_int64(list.reset(), 1, key);
        sqlite3_step(list.st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    removeAbove(c, last);
}

}  // namespace

BENCHMARK(BM_PazireshOpen)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PazireshOpen_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BookletKeystroke)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BookletKeystroke_Bare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BookletKeystrokeSame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BookletKeystrokeSame_Bare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BookletKeystrokeMiss)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BookletKeystrokeMiss_Bare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Maxp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Maxp_Bare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveNew)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SaveNew_Bare)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::setTestMode(true);
    // The boxes lay their text out in the program's own fonts, as at a real start.
    platform::applyPersianLook(app);
    const QString file = bench::chosenClinic();
    QString message;
    clinic::prepareDatabase(file, &message);  // the indexes of the later schema versions
    clinic::DataFolder::set(QFileInfo(file).path());
    return bench::runWithRatios(argc, argv,
                                {{"BM_PazireshOpen/iterations:10", "BM_PazireshOpen_Bare"},
                                 {"BM_BookletKeystroke", "BM_BookletKeystroke_Bare"},
                                 {"BM_BookletKeystrokeSame", "BM_BookletKeystrokeSame_Bare"},
                                 {"BM_BookletKeystrokeMiss", "BM_BookletKeystrokeMiss_Bare"},
                                 {"BM_Maxp", "BM_Maxp_Bare"},
                                 {"BM_SaveNew/iterations:20", "BM_SaveNew_Bare/iterations:20"}});
}

// The visit list on the synthetic clinic of the chosen size (by default 100,000 patients):
// opening it, a keystroke in the booklet box that finds a patient and one that finds nobody,
// and a store, each beside the bare SQLite statements that read or write the same rows.

#include <sqlite3.h>

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

#include "appointments/nobat.h"
#include "appointments/reception_lookups.h"
#include "bench_support.h"
#include "common/database.h"
#include "common/database_file.h"
#include "common/text_services.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "platform/look.h"
#include "platform/maskedbox.h"
#include "platform/messages.h"
#include "platform/testmode.h"
#include "synthetic_clinic.h"

namespace {
using bench::rawHandle;
using bench::Statement;

void closeWindow()
{
    platform::Forms::unload<nobat>();
    platform::Forms::destroyPending();
}

std::string lookupSql()
{
    return "SELECT * FROM sick WHERE " + clinic::titleKeySql(QStringLiteral("s_bimcode")).toStdString()
           + " = ? COLLATE NOCASE ORDER BY rowid LIMIT 1";
}

// The booklet typed once before timing: a number that shows no patient is not timed.
bool showsPatient(benchmark::State& state, nobat* w)
{
    const bench::SampleRows& rows = bench::sampleRows();
    w->Text7->setText(rows.booklet);
    if (bench::lookupFound(state, w->bimar->text() == QString::number(rows.patient),
                           QStringLiteral("booklet %1 shows no patient").arg(rows.booklet)))
        return true;
    closeWindow();
    return false;
}

// --- opening ------------------------------------------------------------------------------------
void BM_NobatOpen(benchmark::State& state)
{
    for (auto _ : state) {
        auto* w = platform::Forms::get<nobat>();
        benchmark::DoNotOptimize(w->Text9->text());
        state.PauseTiming();
        closeWindow();
        state.ResumeTiming();
    }
}

// What the new window shows: the insurers' titles.
void BM_NobatOpen_Bare(benchmark::State& state)
{
    clinic::Connection c;
    for (auto _ : state) {
        Statement s(rawHandle(c), "SELECT bim_name FROM bime");
        s.drain();
    }
}

// --- a keystroke in the booklet box: the patient shown --------------------------------------
void BM_NobatKeystroke(benchmark::State& state)
{
    auto* w = platform::Forms::get<nobat>();
    const QString booklets[] = {bench::sampleRows().booklet, bench::sampleRows().nextBooklet};
    if (!showsPatient(state, w))
        return;
    int i = 0;
    for (auto _ : state)
        w->Text7->setText(booklets[i++ % 2]);
    state.counters["patient"] = w->bimar->text().toDouble();
    closeWindow();
}

// The same keystroke's read alone (the statement the window runs), without the frame's
// boxes laid out again.
void BM_NobatKeystrokeLookup(benchmark::State& state)
{
    clinic::Connection c;
    reception::Lookups lookups(c);
    const QString booklets[] = {bench::sampleRows().booklet, bench::sampleRows().nextBooklet};
    if (!bench::lookupFound(state, lookups.patientByBooklet(booklets[0]).has_value(),
                            QStringLiteral("booklet %1 finds no patient").arg(booklets[0])))
        return;
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(lookups.patientByBooklet(booklets[i++ % 2]));
}

void BM_NobatKeystroke_Bare(benchmark::State& state)
{
    clinic::Connection c;
    const std::string booklets[] = {bench::sampleRows().booklet.toStdString(), bench::sampleRows().nextBooklet.toStdString()};
    Statement find(rawHandle(c), lookupSql());
    Statement insurer(rawHandle(c), "SELECT bim_name FROM bime WHERE bim_code = ? LIMIT 1");
    sqlite3_bind_text(find.reset(), 1, booklets[0].c_str(), -1, SQLITE_TRANSIENT);
    if (!bench::lookupFound(state, find.drain() == 1,
                            QStringLiteral("booklet %1 finds no patient").arg(bench::sampleRows().booklet)))
        return;
    int i = 0;
    for (auto _ : state) {
        sqlite3_bind_text(find.reset(), 1, booklets[i++ % 2].c_str(), -1, SQLITE_TRANSIENT);
        find.drain();
        sqlite3_bind_int(insurer.reset(), 1, 105);
        insurer.drain();
    }
}

// --- a keystroke that finds nobody (a number being typed): the message, the frame emptied --
void BM_NobatKeystrokeMiss(benchmark::State& state)
{
    auto* w = platform::Forms::get<nobat>();
    const QString typed[] = {QStringLiteral("99999999x1"), QStringLiteral("99999999x2")};
    int i = 0;
    for (auto _ : state) {
        w->Text7->setText(typed[i++ % 2]);
        platform::Messages::clearShown();
    }
    closeWindow();
}

void BM_NobatKeystrokeMiss_Bare(benchmark::State& state)
{
    clinic::Connection c;
    const char* typed[] = {"99999999x1", "99999999x2"};
    Statement find(rawHandle(c), lookupSql());
    int i = 0;
    for (auto _ : state) {
        sqlite3_bind_text(find.reset(), 1, typed[i++ % 2], -1, SQLITE_TRANSIENT);
        find.drain();
    }
}

// --- a store: row 1 written again and appended ---------------------------------------------
void BM_NobatStore(benchmark::State& state)
{
    auto* w = platform::Forms::get<nobat>();
    if (!showsPatient(state, w))
        return;
    w->Text32->setText(QStringLiteral("05/01/01"));
    w->Text33->setText(QStringLiteral("09:30"));
    w->Text11->setText(QStringLiteral("bench"));
    w->Text10->setText(QStringLiteral("150000"));
    for (auto _ : state) {
        state.PauseTiming();
        emit w->MSHFlexGrid1->cellDoubleClicked(1, 2);
        state.ResumeTiming();
        w->Command1_Click();
    }
    state.counters["rows"] = w->dbs->scalar(QStringLiteral("SELECT count(*) FROM nobat_temp")).toDouble();
    w->dbs->exec(QStringLiteral("DELETE FROM nobat_temp WHERE jcommant = 'bench'"));
    closeWindow();
}

void BM_NobatStore_Bare(benchmark::State& state)
{
    clinic::Connection c;
    Statement add(rawHandle(c), "INSERT INTO nobat_temp (scode, jradif, jdate, jsaat, jcommant, jmablagh) "
                                "VALUES (?, 1, '05/01/01', '09:30', 'bench', 150000)");
    for (auto _ : state) {
        sqlite3_bind_int64(add.reset(), 1, bench::sampleRows().patient);
        sqlite3_step(add.st);
    }
    c.exec(QStringLiteral("DELETE FROM nobat_temp WHERE jcommant = 'bench'"));
}

}  // namespace

BENCHMARK(BM_NobatOpen)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_NobatOpen_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NobatKeystroke)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NobatKeystrokeLookup)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NobatKeystroke_Bare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NobatKeystrokeMiss)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NobatKeystrokeMiss_Bare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NobatStore)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_NobatStore_Bare)->Unit(benchmark::kMicrosecond)->Iterations(200);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::setTestMode(true);
    // The boxes lay their text out in the program's own fonts, as at a real start.
    platform::applyPersianLook(app);
    const QString file = bench::chosenClinic();
    QString message;
    clinic::prepareDatabase(file, &message);  // the tables and indexes of the later schema versions
    clinic::DataFolder::set(QFileInfo(file).path());
    return bench::runWithRatios(argc, argv,
                                {{"BM_NobatOpen/iterations:10", "BM_NobatOpen_Bare"},
                                 {"BM_NobatKeystroke", "BM_NobatKeystroke_Bare"},
                                 {"BM_NobatKeystrokeLookup", "BM_NobatKeystroke_Bare"},
                                 {"BM_NobatKeystrokeMiss", "BM_NobatKeystrokeMiss_Bare"},
                                 {"BM_NobatStore/iterations:200", "BM_NobatStore_Bare/iterations:200"}});
}

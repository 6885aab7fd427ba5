// Pricing and the service-selection dialog on the synthetic clinic: one K total typed into the
// prescription window (a whole pricing run), one opening of a group's service dialog with its
// confirmation (the window built, filled twice and closed), and the fill alone, each beside the
// bare SQLite queries that read the same rows.

#include <sqlite3.h>

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlDriver>

#include "bench_support.h"
#include "common/text_services.h"
#include "common/database.h"
#include "common/schema.h"
#include "dialogs/khedmat_select.h"
#include "entry/inp_khedmat.h"
#include "platform/forms.h"
#include "platform/testmode.h"
#include "platform/xpcombo.h"
#include "synthetic_clinic.h"

namespace {
const QString kInsurer = QStringLiteral("تامين اجتماعي");

sqlite3* rawHandle(clinic::Connection& c) { return *static_cast<sqlite3**>(c.db().driver()->handle().data()); }

sqlite3_stmt* prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    bench::prepare(db, sql, -1, &st, nullptr);
    return st;
}

// The insurer by its folded title, on the index pricing's find uses.
std::string insurerSql(const char* columns)
{
    return std::string("SELECT ") + columns + " FROM bime WHERE "
           + clinic::titleKeySql(QStringLiteral("bim_name")).toStdString()
           + " = ? COLLATE NOCASE ORDER BY rowid LIMIT 1";
}

int drain(sqlite3_stmt* st)
{
    int n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++n;
        for (int col = 0; col < sqlite3_column_count(st); ++col)
            benchmark::DoNotOptimize(sqlite3_column_text(st, col));
    }
    sqlite3_reset(st);
    return n;
}

inp_khedmat* pricedWindow()
{
    auto* w = platform::Forms::get<inp_khedmat>();
    w->XPCombo2->setText(kInsurer);
    w->Text26->setText(QStringLiteral("10"));
    w->Text25->setText(QStringLiteral("2"));
    w->Text41->setText(QStringLiteral("1.5"));
    return w;
}

// --- a K total typed: one pricing run ----------------------------------------------------------
void BM_Reprice(benchmark::State& state)
{
    auto* w = pricedWindow();
    int i = 0;
    for (auto _ : state)
        w->Text34->setText(QString::number(2 + (i++ % 2)));
    state.counters["Text21"] = w->Text21->text().toDouble();
    platform::Forms::unload<inp_khedmat>();
    platform::Forms::destroyPending();
}

// The insurer's row by its title, as pricing reads it.
void BM_Reprice_Bare(benchmark::State& state)
{
    clinic::Connection c;
    sqlite3_stmt* st = prepare(rawHandle(c), insurerSql("*").c_str());
    const QByteArray title = clinic::foldLetters(kInsurer).toUtf8();
    for (auto _ : state) {
        sqlite3_bind_text(st, 1, title.constData(), -1, SQLITE_TRANSIENT);
        drain(st);
    }
    sqlite3_finalize(st);
}

// --- a group's service dialog: open, fill, confirm --------------------------------------------
void BM_ServiceDialog(benchmark::State& state)
{
    auto* w = pricedWindow();
    // Two services chosen for list 1, as the dialog adds them.
    auto* d = dialogs::ServiceSelectionWindow::showFor<khedmat_select>(w);
    for (int i = 0; i < 2; ++i) {
        d->lst->setCurrentRow(0);
        d->Command1_Click();
    }
    d->Command2_Click();
    platform::Forms::destroyPending();
    for (auto _ : state) {
        w->Command7_Click();
        platform::Forms::get<khedmat_select>()->Command2_Click();
        state.PauseTiming();
        platform::Forms::destroyPending();
        state.ResumeTiming();
    }
    state.counters["chosen"] = w->ListBox1->count();
    platform::Forms::unload<inp_khedmat>();
    platform::Forms::destroyPending();
}

// The fill alone, on an open dialog: the catalogue and the scratch list read into its lists.
void BM_ServiceDialogFill(benchmark::State& state)
{
    auto* w = pricedWindow();
    auto* d = dialogs::ServiceSelectionWindow::showFor<khedmat_select>(w);
    for (int i = 0; i < 2; ++i) {
        d->lst->setCurrentRow(0);
        d->Command1_Click();
    }
    for (auto _ : state)
        d->firstload();
    state.counters["chosen"] = d->sellist->count();
    platform::Forms::unload<inp_khedmat>();
    platform::Forms::destroyPending();
}

void BM_ServiceDialogFill_Bare(benchmark::State& state)
{
    clinic::Connection c;
    clinic::createScratchTables(c);
    c.exec(QStringLiteral("INSERT INTO temp_list_of_khadamat (khautocode, kh_int_code, k_of_this) "
                          "VALUES (1, '901', 2), (1, '902', 3)"));
    sqlite3* db = rawHandle(c);
    sqlite3_stmt* catalogue = prepare(db, "SELECT * FROM khedmat ORDER BY olaviat DESC, kh_name ASC");
    sqlite3_stmt* scratch = prepare(db, "SELECT * FROM temp_list_of_khadamat");
    for (auto _ : state) {
        drain(catalogue);
        drain(scratch);
    }
    for (sqlite3_stmt* st : {catalogue, scratch})
        sqlite3_finalize(st);
}

// The catalogue in the window's order, the scratch list and the insurer's cap.
void BM_ServiceDialog_Bare(benchmark::State& state)
{
    clinic::Connection c;
    clinic::createScratchTables(c);
    c.exec(QStringLiteral("INSERT INTO temp_list_of_khadamat (khautocode, kh_int_code, k_of_this) "
                          "VALUES (1, '901', 2), (1, '902', 3)"));
    sqlite3* db = rawHandle(c);
    sqlite3_stmt* catalogue = prepare(db, "SELECT * FROM khedmat ORDER BY olaviat DESC, kh_name ASC");
    sqlite3_stmt* scratch = prepare(db, "SELECT * FROM temp_list_of_khadamat");
    sqlite3_stmt* insurer = prepare(db, insurerSql("numof_k").c_str());
    const QByteArray title = clinic::foldLetters(kInsurer).toUtf8();
    for (auto _ : state) {
        drain(catalogue);
        drain(scratch);
        drain(scratch);
        sqlite3_bind_text(insurer, 1, title.constData(), -1, SQLITE_TRANSIENT);
        drain(insurer);
    }
    for (sqlite3_stmt* st : {catalogue, scratch, insurer})
        sqlite3_finalize(st);
}

BENCHMARK(BM_Reprice)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Reprice_Bare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ServiceDialog)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServiceDialog_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServiceDialogFill)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ServiceDialogFill_Bare)->Unit(benchmark::kMicrosecond);
}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::setTestMode(true);
    const QString file = bench::chosenClinic();
    clinic::DataFolder::set(QFileInfo(file).path());
    return bench::runWithRatios(argc, argv,
                                {{"BM_Reprice", "BM_Reprice_Bare"},
                                 {"BM_ServiceDialog", "BM_ServiceDialog_Bare"},
                                 {"BM_ServiceDialogFill", "BM_ServiceDialogFill_Bare"}});
}

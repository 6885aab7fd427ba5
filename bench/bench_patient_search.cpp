// The patients window and its search dialog as the user waits for them, on the synthetic
// clinic of the size CLINIC_BENCH_PATIENTS chooses (100,000 patients unless set): opening the
// window (shown and painted), a keystroke in the family filter while the list is filled, one
// in the given-name filter of a picked family, and clearing the filter (every patient listed). Each beside the bare SQLite query that reads the
// same rows.

#include <sqlite3.h>

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDriver>

#include "bench_support.h"
#include "common/database.h"
#include "common/schema.h"
#include "common/database_file.h"
#include "platform/forms.h"
#include "platform/testmode.h"
#include "refdata/bimar.h"
#include "refdata/srchfnsikm.h"
#include "synthetic_clinic.h"

namespace {
QString g_clinic;

// Family names of the synthetic clinic begin with these; "م" lists a tenth of the patients,
// "مح" a third of those.
const QString kFirst = QStringLiteral("م");
const QString kSecond = QStringLiteral("مح");

// The one clinic benchmarked; the argument names its size in the results.
const QString& fileFor(int) { return g_clinic; }

void useFile(const QString& file) { clinic::DataFolder::set(QFileInfo(file).path()); }

void settle() { QApplication::processEvents(); }

void closeAll()
{
    platform::Forms::unload<srchfnsikm>();
    platform::Forms::unload<bimar>();
    platform::Forms::destroyPending();
}

// Loading the window: its form, the schema upgrade it runs, its connection and recordsets.
void BM_LoadPatientsWindow(benchmark::State& state)
{
    useFile(fileFor(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::Forms::get<bimar>());
        state.PauseTiming();
        closeAll();
        state.ResumeTiming();
    }
}

// The same, shown and painted.
void BM_OpenPatientsWindow(benchmark::State& state)
{
    useFile(fileFor(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        platform::Forms::show<bimar>();
        settle();
        state.PauseTiming();
        closeAll();
        state.ResumeTiming();
    }
}

sqlite3* rawHandle(clinic::Connection& c) { return *static_cast<sqlite3**>(c.db().driver()->handle().data()); }

// Runs the statements and reads every column of every row they give.
void bareRead(benchmark::State& state, const QString& file, const std::vector<const char*>& sqls,
              const std::vector<QString>& params = {})
{
    clinic::Connection c(file);
    std::vector<sqlite3_stmt*> sts;
    for (const char* sql : sqls) {
        sqlite3_stmt* st = nullptr;
        bench::prepare(rawHandle(c), sql, -1, &st, nullptr);
        sts.push_back(st);
    }
    for (auto _ : state) {
        for (sqlite3_stmt* st : sts) {
            for (int i = 0; i < static_cast<int>(params.size()); ++i) {
                const QByteArray v = params[i].toUtf8();
                sqlite3_bind_text(st, i + 1, v.constData(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
            }
            while (sqlite3_step(st) == SQLITE_ROW)
                for (int col = 0; col < sqlite3_column_count(st); ++col)
                    benchmark::DoNotOptimize(sqlite3_column_text(st, col));
            sqlite3_reset(st);
        }
    }
    for (sqlite3_stmt* st : sts)
        sqlite3_finalize(st);
}

// The rows the window reads at opening: the first page of patients' keys and the insurers.
void BM_OpenPatientsWindow_Bare(benchmark::State& state)
{
    bareRead(state, fileFor(static_cast<int>(state.range(0))),
             {"SELECT rowid FROM sick ORDER BY rowid LIMIT 100", "SELECT * FROM bime"});
}

srchfnsikm* openSearch(int patients)
{
    useFile(fileFor(patients));
    auto* owner = platform::Forms::show<bimar>();
    owner->Command9->click();
    settle();
    return platform::Forms::get<srchfnsikm>();
}

void BM_FamilyKeystroke(benchmark::State& state)
{
    auto* d = openSearch(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        d->Textbox1->setText(kFirst);
        settle();
        state.ResumeTiming();
        d->Textbox1->setText(kSecond);
        settle();
    }
    state.counters["listed"] = d->lst->count();
    closeAll();
}

// The families listed, in table order, by the range of the index on the trimmed, folded family.
void BM_FamilyKeystroke_Bare(benchmark::State& state)
{
    const QByteArray key = clinic::searchKeySql(QStringLiteral("s_family")).toUtf8();
    const QByteArray sql = "SELECT rowid, s_family FROM sick WHERE " + key + " >= ? COLLATE NOCASE AND " + key
                           + " < ? COLLATE NOCASE ORDER BY rowid";
    bareRead(state, fileFor(static_cast<int>(state.range(0))), {sql.constData()}, {kSecond, QStringLiteral("مخ")});
}

// A keystroke in the given-name filter after a family is picked: "محمدي", a thirtieth of the
// patients; "م" then "مح" typed.
const QString kPickedFamily = QStringLiteral("محمدي");

void BM_GivenNameKeystroke(benchmark::State& state)
{
    auto* d = openSearch(static_cast<int>(state.range(0)));
    d->Textbox1->setText(kPickedFamily);
    settle();
    d->lst->setCurrentRow(0);
    settle();
    for (auto _ : state) {
        state.PauseTiming();
        d->Text1->setText(kFirst);
        settle();
        state.ResumeTiming();
        d->Text1->setText(kSecond);
        settle();
    }
    state.counters["listed"] = d->Lst2->count();
    closeAll();
}

// The given names of the family, in table order, by the index on the family.
void BM_GivenNameKeystroke_Bare(benchmark::State& state)
{
    const QByteArray key = clinic::searchKeySql(QStringLiteral("s_family")).toUtf8();
    const QByteArray sql = "SELECT rowid, s_name FROM sick WHERE " + key + " = ? COLLATE NOCASE ORDER BY rowid";
    bareRead(state, fileFor(static_cast<int>(state.range(0))), {sql.constData()}, {kPickedFamily});
}

void BM_ClearFamilyFilter(benchmark::State& state)
{
    auto* d = openSearch(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        d->Textbox1->setText(kFirst);
        settle();
        state.ResumeTiming();
        d->Textbox1->setText(QString());
        settle();
    }
    state.counters["listed"] = d->lst->count();
    closeAll();
}

// Every patient's family, in table order.
void BM_ClearFamilyFilter_Bare(benchmark::State& state)
{
    bareRead(state, fileFor(static_cast<int>(state.range(0))), {"SELECT rowid, s_family FROM sick ORDER BY rowid"});
}

void sizes(benchmark::internal::Benchmark* b) { b->ArgName("patients")->Arg(bench::chosenSize().patients); }

BENCHMARK(BM_LoadPatientsWindow)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPatientsWindow)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPatientsWindow_Bare)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FamilyKeystroke)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FamilyKeystroke_Bare)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GivenNameKeystroke)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GivenNameKeystroke_Bare)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearFamilyFilter)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearFamilyFilter_Bare)->Apply(sizes)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::setTestMode(true);
    g_clinic = bench::chosenClinic();
    QString message;
    clinic::prepareDatabase(g_clinic, &message);  // the indexes of the later schema versions
    {
        // Both filters read the family index alone: no scan, no key worked out per row.
        clinic::Connection c(g_clinic);
        const QString key = clinic::searchKeySql(QStringLiteral("s_family"));
        const std::pair<QString, QVariantList> finds[] = {
            {QStringLiteral("SELECT rowid FROM sick WHERE %1 >= ? COLLATE NOCASE AND %1 < ? COLLATE NOCASE ORDER BY rowid")
                 .arg(key),
             {kSecond, QStringLiteral("مخ")}},
            {QStringLiteral("SELECT rowid, s_name FROM sick WHERE %1 = ? COLLATE NOCASE ORDER BY rowid").arg(key),
             {kPickedFamily}}};
        for (const auto& [sql, params] : finds) {
            auto q = c.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params);
            QString plan;
            while (q.next())
                plan += q.value(3).toString() + QLatin1Char(';');
            std::printf("plan: %s\n", qPrintable(plan));
        }
    }
    const std::string size = "/patients:" + std::to_string(bench::chosenSize().patients);
    std::vector<std::pair<std::string, std::string>> pairs;
    pairs.emplace_back("BM_LoadPatientsWindow" + size, "BM_OpenPatientsWindow_Bare" + size);
    for (const char* bm : {"BM_OpenPatientsWindow", "BM_FamilyKeystroke", "BM_GivenNameKeystroke", "BM_ClearFamilyFilter"})
        pairs.emplace_back(std::string(bm) + size, std::string(bm) + "_Bare" + size);
    return bench::runWithRatios(argc, argv, pairs);
}

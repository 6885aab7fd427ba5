// The patients window and its search dialog as the user waits for them, on the synthetic
// clinic at 100,000 patients and at 10,000: opening the window (shown and painted), a
// keystroke in the family filter while the list is filled, and clearing the filter (every
// patient listed). Each beside the bare SQLite query that reads the same rows.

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
QString g_big, g_small;

// Family names of the synthetic clinic begin with these; "م" lists a tenth of the patients,
// "مح" a third of those.
const QString kFirst = QStringLiteral("م");
const QString kSecond = QStringLiteral("مح");

const QString& fileFor(int patients) { return patients >= 100000 ? g_big : g_small; }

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

void sizes(benchmark::internal::Benchmark* b) { b->ArgName("patients")->Arg(10000)->Arg(100000); }

BENCHMARK(BM_LoadPatientsWindow)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPatientsWindow)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPatientsWindow_Bare)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FamilyKeystroke)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FamilyKeystroke_Bare)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearFamilyFilter)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearFamilyFilter_Bare)->Apply(sizes)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::setTestMode(true);
    const QString folder = bench::benchFolder();
    g_big = bench::ensureSyntheticClinic(folder, bench::ClinicSize{});
    g_small = bench::ensureSyntheticClinic(folder + QStringLiteral("-10k"), bench::ClinicSize{10000, 50000, 200});
    QString message;
    clinic::prepareDatabase(g_big, &message);  // the indexes of the later schema versions
    clinic::prepareDatabase(g_small, &message);
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const char* size : {"/patients:10000", "/patients:100000"})
        pairs.emplace_back(std::string("BM_LoadPatientsWindow") + size, std::string("BM_OpenPatientsWindow_Bare") + size);
    for (const char* bm : {"BM_OpenPatientsWindow", "BM_FamilyKeystroke", "BM_ClearFamilyFilter"})
        for (const char* size : {"/patients:10000", "/patients:100000"})
            pairs.emplace_back(std::string(bm) + size, std::string(bm) + "_Bare" + size);
    // The same benchmark at both sizes: how much a tenfold table costs.
    pairs.emplace_back("BM_LoadPatientsWindow/patients:100000", "BM_LoadPatientsWindow/patients:10000");
    pairs.emplace_back("BM_OpenPatientsWindow/patients:100000", "BM_OpenPatientsWindow/patients:10000");
    return bench::runWithRatios(argc, argv, pairs);
}

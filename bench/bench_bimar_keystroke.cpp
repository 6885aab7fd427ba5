// One keystroke in the patients window's file-number box on the synthetic clinic: the change
// handler's whole work (lookup and display), beside the bare indexed query for the same row.

#include <sqlite3.h>

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QSqlDriver>

#include "bench_support.h"
#include "common/database.h"
#include "platform/forms.h"
#include "platform/testmode.h"
#include "refdata/bimar.h"
#include "synthetic_clinic.h"

namespace {
const bench::ClinicSize kSize;

int patientFor(benchmark::IterationCount i) { return 1 + static_cast<int>((i * 7919) % kSize.patients); }

void BM_BimarFileKeystroke(benchmark::State& state)
{
    auto* w = platform::Forms::get<bimar>();
    benchmark::IterationCount i = 0;
    for (auto _ : state) {
        // Writing the box runs the change handler, as a keystroke does.
        w->Text1->setText(bench::fileNumber(patientFor(++i)));
    }
    platform::Forms::unload<bimar>();
}

void BM_BimarFileKeystroke_Bare(benchmark::State& state)
{
    clinic::Connection c;
    sqlite3* db = *static_cast<sqlite3**>(c.db().driver()->handle().data());
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT rowid, * FROM sick WHERE trim(s_file) = trim(?) COLLATE NOCASE", -1, &st, nullptr);
    benchmark::IterationCount i = 0;
    for (auto _ : state) {
        const QByteArray value = bench::fileNumber(patientFor(++i)).toUtf8();
        sqlite3_bind_text(st, 1, value.constData(), value.size(), SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW)
            for (int col = 0; col < sqlite3_column_count(st); ++col)
                benchmark::DoNotOptimize(sqlite3_column_text(st, col));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

BENCHMARK(BM_BimarFileKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BimarFileKeystroke_Bare)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::setTestMode(true);
    const QString file = bench::ensureSyntheticClinic(bench::benchFolder(), kSize);
    clinic::DataFolder::set(QFileInfo(file).path());
    return bench::runWithRatios(argc, argv, {{"BM_BimarFileKeystroke", "BM_BimarFileKeystroke_Bare"}});
}

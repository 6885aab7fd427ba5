// Start to login window: the folder's lock, the checks and preparation of the file, and the
// login window shown, on the synthetic ten-year clinic beside the same start on a new, empty
// file (already made) and on a first start that makes the file. The start's checks read a
// few pages whatever the size of the file, so the ten-year clinic should start about as fast
// as an empty one; the full check of every page (PRAGMA quick_check) is printed for scale.

#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "app/frm_psw.h"
#include "app/startup.h"
#include "bench_support.h"
#include "common/database.h"
#include "platform/forms.h"
#include "platform/testmode.h"
#include "synthetic_clinic.h"

namespace {

QString g_largeFolder;
QString g_emptyFolder;
QString g_firstStartFolder;

// One start: the lock, the file made ready, the login shown. Undone outside the timing.
bool startOnce(benchmark::State& state, const QString& folder)
{
    auto lock = Startup::prepare({folder, {}});
    if (!lock) {
        state.SkipWithError("the start was refused");
        return false;
    }
    platform::Forms::show<frm_psw>();
    state.PauseTiming();
    platform::Forms::unloadAll();
    platform::Forms::destroyPending();
    lock.reset();
    state.ResumeTiming();
    return true;
}

void BM_StartToLogin_TenYearClinic(benchmark::State& state)
{
    for (auto _ : state)
        if (!startOnce(state, g_largeFolder))
            return;
}

void BM_StartToLogin_EmptyFile(benchmark::State& state)
{
    for (auto _ : state)
        if (!startOnce(state, g_emptyFolder))
            return;
}

void BM_StartToLogin_FirstStartMakesTheFile(benchmark::State& state)
{
    const QString file = QDir(g_firstStartFolder).filePath(QStringLiteral("kavosin.db"));
    for (auto _ : state) {
        state.PauseTiming();
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(file + QLatin1String(suffix));
        state.ResumeTiming();
        if (!startOnce(state, g_firstStartFolder))
            return;
    }
}

// The bare engine: open the file and read its schema.
void BM_OpenAndReadSchema_Bare(benchmark::State& state)
{
    const QByteArray file = QDir(g_largeFolder).filePath(QStringLiteral("kavosin.db")).toUtf8();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
}

// What a check of every page would cost at each start.
void BM_QuickCheckEveryPage_Bare(benchmark::State& state)
{
    const QByteArray file = QDir(g_largeFolder).filePath(QStringLiteral("kavosin.db")).toUtf8();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_exec(db, "PRAGMA quick_check", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
}

BENCHMARK(BM_StartToLogin_TenYearClinic)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_StartToLogin_EmptyFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_StartToLogin_FirstStartMakesTheFile)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_OpenAndReadSchema_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuickCheckEveryPage_Bare)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::setTestMode(true);
    const QString file = bench::chosenClinic();
    g_largeFolder = QFileInfo(file).path();
    QTemporaryDir empty;
    QTemporaryDir first;
    g_emptyFolder = empty.path();
    g_firstStartFolder = first.path();
    // The empty file is made once, as by the first start; the runs measure later starts.
    if (!Startup::prepare({g_emptyFolder, {}}))
        return 1;
    // The names as the library reports them, with their run options.
    const std::string largeRun = "BM_StartToLogin_TenYearClinic/min_time:2.000";
    const std::string emptyRun = "BM_StartToLogin_EmptyFile/min_time:2.000";
    return bench::runWithRatios(argc, argv,
                                {{largeRun, emptyRun},
                                 {largeRun, "BM_OpenAndReadSchema_Bare"},
                                 {emptyRun, "BM_OpenAndReadSchema_Bare"},
                                 {"BM_StartToLogin_FirstStartMakesTheFile/iterations:10", emptyRun},
                                 {"BM_QuickCheckEveryPage_Bare/iterations:3", emptyRun}});
}

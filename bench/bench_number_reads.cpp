// The entry windows' two reads of a number kept as text, at three table sizes: the next file
// number (the largest file number, on every save of a new patient) over 10,000, 100,000 and
// 300,000 patients, and a shown prescription's physician by council number over 2,000, 6,000
// and 20,000 physicians. Each beside the bare query on the same index; flat with size.

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "bench_support.h"
#include "common/database.h"
#include "common/database_file.h"
#include "common/schema.h"
#include "entry/entry_support.h"

namespace {

QString fileOf(int patients, int physicians)
{
    // Builds each size pair's database once, inside its own subfolder of the bench folder.
    const QString folder = QDir(bench::benchFolder()).filePath(QStringLiteral("number-reads"));
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(QStringLiteral("n-%1-%2.db").arg(patients).arg(physicians));
    // The ".done" marker is written only after the inserts commit, so a file without it is a build
    // that stopped partway, and it is removed and built again.
    if (QFile::exists(file + QStringLiteral(".done")))
        return file;
    QFile::remove(file);
    clinic::prepareDatabase(file, nullptr);
    {
        clinic::Connection c(file);
        clinic::Transaction t(c);
        // File numbers are stored as text and are not in insertion order: with 10,000 patients,
        // i=1 gives "3" and i=4000 gives 12000 % 10007 = "1993", so the largest file number needs
        // a numeric read.
        for (int i = 1; i <= patients; ++i)
            c.exec(QStringLiteral("INSERT INTO sick (s_file, s_bimcode) VALUES (?, ?)"),
                   {QString::number(i * 3 % (patients + 7)), QString::number(5000000 + i)});
        // Council numbers run from 10001 to 10000 plus the count, stored as text.
        for (int i = 1; i <= physicians; ++i)
            c.exec(QStringLiteral("INSERT INTO doctors (d_nezam_code, d_family) VALUES (?, ?)"),
                   {QString::number(10000 + i), QStringLiteral("پزشک %1").arg(i)});
        // All inserts commit as one transaction.
        t.commit();
    }
    QFile done(file + QStringLiteral(".done"));
    // The marker is an empty file; only its existence is checked.
    done.open(QIODevice::WriteOnly);
    return file;
}

// Indexed by state.range(0), which DenseRange(0, 2) sets to 0, 1 and 2.
const int kPatients[] = {10000, 100000, 300000};
const int kPhysicians[] = {2000, 6000, 20000};

void BM_NextFileNumber(benchmark::State& state)
{
    // Only the patient count changes here; the physician count stays at 10.
    clinic::Connection c(fileOf(kPatients[state.range(0)], 10));
    for (auto _ : state)
        benchmark::DoNotOptimize(entry::largestFileNumber(c));
    state.counters["patients"] = kPatients[state.range(0)];
}

void BM_NextFileNumber_Bare(benchmark::State& state)
{
    clinic::Connection c(fileOf(kPatients[state.range(0)], 10));
    const std::string sql = "SELECT max(" + clinic::fileNumberSql().toStdString() + ") FROM sick";
    // The query plan is printed so the index use behind the timing can be checked.
    bench::printPlan(bench::rawHandle(c), sql);
    bench::Statement st(bench::rawHandle(c), sql);
    for (auto _ : state) {
        st.reset();
        st.drain();
    }
}

void BM_PhysicianFind(benchmark::State& state)
{
    clinic::Connection c(fileOf(10, kPhysicians[state.range(0)]));
    clinic::Recordset dr(c, QStringLiteral("doctors"));
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(entry::findPhysicianByNumber(dr, QString::number(10001 + (i++ * 7919) % kPhysicians[state.range(0)])));
    state.counters["physicians"] = kPhysicians[state.range(0)];
}

void BM_PhysicianFind_Bare(benchmark::State& state)
{
    clinic::Connection c(fileOf(10, kPhysicians[state.range(0)]));
    const std::string sql =
        "SELECT rowid, * FROM doctors WHERE " + clinic::councilNumberSql().toStdString() + " = ? ORDER BY rowid LIMIT 1";
    bench::printPlan(bench::rawHandle(c), sql);
    bench::Statement st(bench::rawHandle(c), sql);
    int i = 0;
    for (auto _ : state) {
        // The number is bound as a double, the same sequence of values as the window side,
        // compared against the council-number expression.
        sqlite3_bind_double(st.reset(), 1, 10001 + (i++ * 7919) % kPhysicians[state.range(0)]);
        st.drain();
    }
}

}  // namespace

// DenseRange gives the names "/0", "/1" and "/2" that main pairs into ratios.
BENCHMARK(BM_NextFileNumber)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NextFileNumber_Bare)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicianFind)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicianFind_Bare)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // Only a core application is needed, since no window is opened.
    QCoreApplication app(argc, argv);
    return bench::runWithRatios(argc, argv,
                                {{"BM_NextFileNumber/0", "BM_NextFileNumber_Bare/0"},
                                 {"BM_NextFileNumber/1", "BM_NextFileNumber_Bare/1"},
                                 {"BM_NextFileNumber/2", "BM_NextFileNumber_Bare/2"},
                                 {"BM_PhysicianFind/0", "BM_PhysicianFind_Bare/0"},
                                 {"BM_PhysicianFind/1", "BM_PhysicianFind_Bare/1"},
                                 {"BM_PhysicianFind/2", "BM_PhysicianFind_Bare/2"}});
}

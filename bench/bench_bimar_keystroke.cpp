// One keystroke in the patients window's file-number box on the synthetic clinic: the change
// handler's whole work (lookup and display), beside the bare indexed query for the same row.
// The clinic is opened as the program opens it (its upgrade steps run first), and the bare
// query compares the same letter-folded expression, so both use the folded file-number index.

#include <sqlite3.h>

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QSqlDriver>
#include <QSqlQuery>

#include "bench_support.h"
#include "common/database.h"
#include "common/database_file.h"
#include "common/text_services.h"
#include "platform/forms.h"
#include "platform/testmode.h"
#include "refdata/bimar.h"
#include "synthetic_clinic.h"

namespace {
const bench::ClinicSize kSize = bench::chosenSize();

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

sqlite3* handle(clinic::Connection& c) { return *static_cast<sqlite3**>(c.db().driver()->handle().data()); }

// The file-number find as Criteria::text puts it, on the expression ix_sick_file is built on.
QByteArray bareFind()
{
    return QStringLiteral("SELECT rowid, * FROM sick WHERE %1 = ? COLLATE NOCASE")
        .arg(clinic::titleKeySql(QStringLiteral("s_file")))
        .toUtf8();
}

void BM_BimarFileKeystroke_Bare(benchmark::State& state)
{
    clinic::Connection c;
    sqlite3_stmt* st = nullptr;
    bench::prepare(handle(c), bareFind().constData(), -1, &st, nullptr);
    benchmark::IterationCount i = 0;
    for (auto _ : state) {
        const QByteArray value = clinic::foldLetters(bench::fileNumber(patientFor(++i))).toUtf8();
        sqlite3_bind_text(st, 1, value.constData(), value.size(), SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW)
            for (int col = 0; col < sqlite3_column_count(st); ++col)
                benchmark::DoNotOptimize(sqlite3_column_text(st, col));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

// The bare query's plan, which must name the folded index: otherwise the ratio compares
// against a table scan.
QString barePlan()
{
    clinic::Connection c;
    QStringList steps;
    auto q = c.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + QString::fromUtf8(bareFind()), {QStringLiteral("1")});
    while (q.next())
        steps << q.value(3).toString();
    return steps.join(QStringLiteral("; "));
}

BENCHMARK(BM_BimarFileKeystroke)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BimarFileKeystroke_Bare)->Unit(benchmark::kMicrosecond);
}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::setTestMode(true);
    const QString file = bench::chosenClinic();
    clinic::DataFolder::set(QFileInfo(file).path());
    QString message;
    if (clinic::prepareDatabase(file, &message) != clinic::OpenResult::Ok) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        return 1;
    }
    const QString plan = barePlan();
    std::printf("bare query plan: %s\n", qPrintable(plan));
    if (!plan.contains(QStringLiteral("ix_sick_file"))) {
        std::fprintf(stderr, "the bare query does not use ix_sick_file\n");
        return 1;
    }
    return bench::runWithRatios(argc, argv, {{"BM_BimarFileKeystroke", "BM_BimarFileKeystroke_Bare"}});
}

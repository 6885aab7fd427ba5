// A surname keystroke in the certificate's patient search on the synthetic clinic (by
// default 100,000 patients): the filter's whole work (the keys of the matching rows of the certificate's
// recordset, the list filled and shown), beside the bare indexed query for the same rows.

#include <sqlite3.h>

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDriver>

#include "bench_support.h"
#include "common/database.h"
#include "common/database_file.h"
#include "common/schema.h"
#include "common/text_services.h"
#include "platform/forms.h"
#include "platform/testmode.h"
#include "reports/bim_takmili.h"
#include "reports/srchfnsik4rep.h"
#include "synthetic_clinic.h"

namespace {

// Surname prefixes as the user types them: one letter (a tenth of the patients begin with
// it) and three letters (one family name of thirty).
const QString kPrefixes[] = {QStringLiteral("م"), QStringLiteral("رضا")};

void settle() { QApplication::processEvents(); }

void BM_SurnameKeystroke(benchmark::State& state)
{
    const QString prefix = kPrefixes[state.range(0)];
    auto* owner = platform::Forms::show<bim_takmili>();
    owner->Command2->click();
    settle();
    auto* d = platform::Forms::get<srchfnsik4rep>();
    for (auto _ : state) {
        // Writing the box runs the change handler, as a keystroke does; the list shows.
        d->Textbox1->setText(prefix);
        settle();
        state.PauseTiming();
        d->Textbox1->blockSignals(true);
        d->Textbox1->clear();
        d->Textbox1->blockSignals(false);
        state.ResumeTiming();
    }
    state.counters["rows"] = double(d->lst->count());
    platform::Forms::unload<bim_takmili>();
    platform::Forms::destroyPending();
}

// The same rows in table order, by the range of the index on the trimmed surname.
void BM_SurnameKeystroke_Bare(benchmark::State& state)
{
    const QString prefix = clinic::foldLetters(kPrefixes[state.range(0)]);
    QList<uint> next = prefix.toUcs4();
    next.last() += 1;
    clinic::Connection c;
    sqlite3* db = *static_cast<sqlite3**>(c.db().driver()->handle().data());
    const QByteArray sql = QStringLiteral("SELECT rowid, s_family FROM sick WHERE %1 >= ? COLLATE NOCASE AND %1 < ? "
                                          "COLLATE NOCASE ORDER BY rowid")
                               .arg(clinic::searchKeySql(QStringLiteral("s_family")))
                               .toUtf8();
    sqlite3_stmt* st = nullptr;
    bench::prepare(db, sql.constData(), -1, &st, nullptr);
    const QByteArray from = prefix.toUtf8();
    const QByteArray to = QString::fromUcs4(next.constData(), next.size()).toUtf8();
    qint64 listed = 0;
    for (auto _ : state) {
        sqlite3_bind_text(st, 1, from.constData(), from.size(), SQLITE_STATIC);
        sqlite3_bind_text(st, 2, to.constData(), to.size(), SQLITE_STATIC);
        listed = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int col = 0; col < 2; ++col)
                benchmark::DoNotOptimize(sqlite3_column_text(st, col));
            ++listed;
        }
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    state.counters["rows"] = double(listed);
}

BENCHMARK(BM_SurnameKeystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SurnameKeystroke_Bare)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::setTestMode(true);
    const QString file = bench::chosenClinic();
    // The certificate needs its work table: take an older file through the upgrade steps.
    QString message;
    const clinic::OpenResult opened = clinic::prepareDatabase(file, &message);
    if (opened != clinic::OpenResult::Ok)
        qFatal("cannot open the synthetic clinic: %s", qPrintable(message));
    clinic::DataFolder::set(QFileInfo(file).path());
    return bench::runWithRatios(argc, argv,
                                {{"BM_SurnameKeystroke/0", "BM_SurnameKeystroke_Bare/0"},
                                 {"BM_SurnameKeystroke/1", "BM_SurnameKeystroke_Bare/1"}});
}

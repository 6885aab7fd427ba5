// The clinical file report window on the synthetic ten-year clinic (by default 100,000 patients): a
// keystroke of the surname filter with the list filled, erasing the filter (every patient
// listed, sorted), and one report run (the lines written and cleaned in one transaction).
// Each beside the bare SQLite query that reads the same rows.

#include <sqlite3.h>

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QSqlDriver>
#include <cstdio>

#include "bench_support.h"
#include "clinical/clinical_file.h"
#include "clinical/file_report.h"
#include "clinical/srchfnsik4filerep.h"
#include "common/database.h"
#include "common/database_file.h"
#include "common/schema.h"
#include "platform/forms.h"
#include "platform/testmode.h"
#include "synthetic_clinic.h"

namespace {
QString g_file;

// Family names of the synthetic clinic begin with these; "م" lists a tenth of the patients,
// "مح" a third of those.
const QString kFirst = QStringLiteral("م");
const QString kSecond = QStringLiteral("مح");
constexpr qint64 kPatientWithFile = 1;

void settle() { QApplication::processEvents(); }

sqlite3* rawHandle(clinic::Connection& c) { return *static_cast<sqlite3**>(c.db().driver()->handle().data()); }

QByteArray familyListSql(bool ranged)
{
    const QByteArray key = clinic::searchKeySql(QStringLiteral("s_family")).toUtf8();
    QByteArray sql = "SELECT rowid, s_family FROM sick";
    if (ranged)
        sql += " WHERE " + key + " >= ? COLLATE NOCASE AND " + key + " < ? COLLATE NOCASE";
    return sql;
}

// Runs the statement and reads every column of every row it gives.
void bareRead(benchmark::State& state, const QByteArray& sql, const std::vector<QString>& params = {})
{
    clinic::Connection c(g_file);
    sqlite3_stmt* st = nullptr;
    bench::prepare(rawHandle(c), sql.constData(), -1, &st, nullptr);
    for (auto _ : state) {
        for (int i = 0; i < static_cast<int>(params.size()); ++i) {
            const QByteArray v = params[i].toUtf8();
            sqlite3_bind_text(st, i + 1, v.constData(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        }
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int col = 0; col < sqlite3_column_count(st); ++col)
                benchmark::DoNotOptimize(sqlite3_column_text(st, col));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

srchfnsik4filerep* openWindow()
{
    auto* w = platform::Forms::show<srchfnsik4filerep>();
    settle();
    return w;
}

void closeWindow()
{
    platform::Forms::unload<srchfnsik4filerep>();
    platform::Forms::destroyPending();
}

void BM_SurnameKeystroke(benchmark::State& state)
{
    auto* w = openWindow();
    for (auto _ : state) {
        state.PauseTiming();
        w->Textbox1->setText(kFirst);
        settle();
        state.ResumeTiming();
        w->Textbox1->setText(kSecond);
        settle();
    }
    state.counters["listed"] = w->lst->count();
    closeWindow();
}

// The surnames of the range of the index on the trimmed, folded surname.
void BM_SurnameKeystroke_Bare(benchmark::State& state)
{
    bareRead(state, familyListSql(true), {kSecond, QStringLiteral("مخ")});
}

void BM_EraseSurnameFilter(benchmark::State& state)
{
    auto* w = openWindow();
    for (auto _ : state) {
        state.PauseTiming();
        w->Textbox1->setText(kFirst);
        settle();
        state.ResumeTiming();
        w->Textbox1->setText(QString());
        settle();
    }
    state.counters["listed"] = w->lst->count();
    closeWindow();
}

// Every patient's surname, in table order.
void BM_EraseSurnameFilter_Bare(benchmark::State& state) { bareRead(state, familyListSql(false)); }

// One run of the report button's lines (no printing): the file read, 85 lines written and
// cleaned in one transaction.
void BM_ReportLines(benchmark::State& state)
{
    clinic::Connection c(g_file);
    for (auto _ : state)
        benchmark::DoNotOptimize(clinical::writeFileReport(c, QString::number(kPatientWithFile)));
}

// The same rows bare: the file row, the quality and plan titles, 85 inserts, the clean-up.
void BM_ReportLines_Bare(benchmark::State& state)
{
    clinic::Connection c(g_file);
    sqlite3* h = rawHandle(c);
    sqlite3_stmt *file, *quality, *plans, *plan, *insert;
    bench::prepare(h, "SELECT * FROM s_files WHERE sick_files = ?1 ORDER BY rowid LIMIT 1", -1, &file, nullptr);
    bench::prepare(h, "SELECT q_name FROM qualityofpain WHERE trim(code) = trim(?1) ORDER BY q_name LIMIT 1", -1,
                       &quality, nullptr);
    bench::prepare(h, "SELECT stp_code FROM sick_treat_plan WHERE scode = ?1 ORDER BY rowid", -1, &plans, nullptr);
    bench::prepare(h, "SELECT plan_name FROM planoftreat WHERE code = ?1 ORDER BY plan_name LIMIT 1", -1, &plan,
                       nullptr);
    bench::prepare(h, "INSERT INTO rep_of_s_files (linenumber, line_text, line_title, s_autocode) VALUES (?1, ?2, ?3, ?4)",
                       -1, &insert, nullptr);
    const auto run = [](sqlite3_stmt* st) {
        while (sqlite3_step(st) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_text(st, 0));
        sqlite3_reset(st);
    };
    for (auto _ : state) {
        sqlite3_exec(h, "BEGIN; DELETE FROM rep_of_s_files", nullptr, nullptr, nullptr);
        sqlite3_bind_int64(file, 1, kPatientWithFile);
        run(file);
        sqlite3_bind_int(quality, 1, 3);
        run(quality);
        sqlite3_bind_int64(plans, 1, kPatientWithFile);
        run(plans);
        for (int p : {4, 1}) {
            sqlite3_bind_int(plan, 1, p);
            run(plan);
        }
        for (int i = 0; i < 85; ++i) {
            sqlite3_bind_int(insert, 1, i);
            sqlite3_bind_text(insert, 2, "Caption : ", -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 3, "x", -1, SQLITE_STATIC);
            sqlite3_bind_int64(insert, 4, kPatientWithFile);
            run(insert);
        }
        sqlite3_exec(h, "DELETE FROM rep_of_s_files WHERE length(trim(line_title)) = 0; COMMIT", nullptr, nullptr,
                     nullptr);
    }
    for (sqlite3_stmt* st : {file, quality, plans, plan, insert})
        sqlite3_finalize(st);
}

// A full file for the first patient (every text, tick, pain code and two plans), once.
void prepareFile()
{
    clinic::Connection c(g_file);
    if (c.scalar(QStringLiteral("SELECT count(*) FROM s_files WHERE sick_files = ?"), {kPatientWithFile}).toInt() > 0)
        return;
    clinical::ClinicalFile f = clinical::ClinicalFile::empty();
    for (auto it = f.values.begin(); it != f.values.end(); ++it) {
        if (it.value().typeId() == QMetaType::QString)
            it.value() = QStringLiteral(" finding ");
        else if (it.value().typeId() == QMetaType::Bool)
            it.value() = true;
    }
    f.values.insert(QStringLiteral("pqulity"), QStringLiteral("Burning"));
    for (const char* pain : {"p_type", "p_oncet", "p_time", "p_procc"})
        f.values.insert(QLatin1String(pain), clinical::painWords(QLatin1String(pain)).first());
    f.values.insert(QStringLiteral("intensof"), 6);
    f.plans = QStringList{QStringLiteral("Stretching"), QStringLiteral("Pain relief")};
    clinical::ClinicalFileStore(c).save(QString::number(kPatientWithFile), f);
}

// The keystroke's list must be a range of the surname index, not a walk of the table.
bool planUsesTheIndex()
{
    clinic::Connection c(g_file);
    auto q = c.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + QString::fromUtf8(familyListSql(true)),
                         QVariantList{kSecond, QStringLiteral("مخ")});
    QString plan;
    while (q.next())
        plan += q.value(3).toString() + QLatin1Char(';');
    std::printf("plan (keystroke): %s\n", qPrintable(plan));
    return plan.contains(QLatin1String("USING INDEX ix_sick_family"))
           || plan.contains(QLatin1String("USING COVERING INDEX ix_sick_family"));
}

BENCHMARK(BM_SurnameKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SurnameKeystroke_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EraseSurnameFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EraseSurnameFilter_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportLines_Bare)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::setTestMode(true);
    g_file = bench::chosenClinic();
    QString message;
    clinic::prepareDatabase(g_file, &message);  // the tables and indexes of the later versions
    clinic::DataFolder::set(QFileInfo(g_file).path());
    prepareFile();
    if (!planUsesTheIndex()) {
        std::printf("the surname list is not a range of ix_sick_family\n");
        return 1;
    }
    return bench::runWithRatios(argc, argv,
                                {{"BM_SurnameKeystroke", "BM_SurnameKeystroke_Bare"},
                                 {"BM_EraseSurnameFilter", "BM_EraseSurnameFilter_Bare"},
                                 {"BM_ReportLines", "BM_ReportLines_Bare"}});
}

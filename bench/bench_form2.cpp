// The day schedule on the synthetic clinic with ten years of bookings (about 128,000 rows in
// nobatdehi, by default 100,000 patients): opening the window and a slot pick, each beside the bare
// SQLite statements that read the same rows.

#include <sqlite3.h>

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <chrono>
#include <set>

#include "appointments/Form2.h"
#include "appointments/schedule_rules.h"
#include "bench_support.h"
#include "common/database.h"
#include "common/database_file.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "platform/look.h"
#include "platform/mbcalendar.h"
#include "platform/testmode.h"
#include "synthetic_clinic.h"

namespace {
const bench::ClinicSize kSize = bench::chosenSize();
// A working day of the generated years and two of its slots (rows 4 and 12 of the grid).
const char* const kDay = "1399/05/10";
const int kSlotRows[] = {4, 12};
const char* const kSlotTimes[][2] = {{"09", "30"}, {"17", "30"}};

using bench::rawHandle;
using bench::Statement;

void closeWindow()
{
    platform::Forms::unload<Form2>();
    platform::Forms::destroyPending();
}

// --- opening: load with its slot rows and beds ------------------------------------------------
void BM_Form2Open(benchmark::State& state)
{
    double slowest = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        auto* w = platform::Forms::get<Form2>();
        benchmark::DoNotOptimize(w->M1->Rows());
        slowest = std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        state.PauseTiming();
        closeWindow();
        state.ResumeTiming();
    }
    state.counters["slowest_ms"] = slowest;
}

// What the new window shows of the database: the settings row.
void BM_Form2Open_Bare(benchmark::State& state)
{
    clinic::Connection c;
    for (auto _ : state) {
        Statement s(rawHandle(c), "SELECT * FROM sabet2 ORDER BY rowid LIMIT 1");
        s.drain();
    }
}

// --- a slot pick: the beds of one slot with their patients -----------------------------------
void BM_SlotPick(benchmark::State& state)
{
    auto* w = platform::Forms::get<Form2>();
    w->MBCalendar1->setSelectedDate(platform::MBCalendar::dateOf(QLatin1String(kDay)));
    int i = 0;
    for (auto _ : state) {
        w->M1->setRow(kSlotRows[i++ % 2]);
        w->M1_DblClick();
    }
    state.counters["reserved"] = w->Text2->text().toDouble();
    closeWindow();
}

// The reads of a pick alone, without the grids.
void BM_SlotPickReads(benchmark::State& state)
{
    clinic::Connection c;
    schedule::Bookings bookings(c);
    int i = 0;
    for (auto _ : state) {
        const auto& t = kSlotTimes[i++ % 2];
        benchmark::DoNotOptimize(bookings.beds(
            schedule::slotOf(QLatin1String(kDay), QStringLiteral("%1:%2").arg(QLatin1String(t[0]), QLatin1String(t[1]))), 6));
    }
}

void BM_SlotPick_Bare(benchmark::State& state)
{
    clinic::Connection c;
    Statement slot(rawHandle(c), schedule::Bookings::slotSql().toStdString());
    Statement person(rawHandle(c), schedule::Bookings::patientSql().toStdString());
    int i = 0;
    int reserved = 0;
    for (auto _ : state) {
        const auto& t = kSlotTimes[i++ % 2];
        sqlite3_stmt* s = slot.reset();
        const int values[] = {1399, 5, 10, std::atoi(t[0]), std::atoi(t[1])};
        for (int k = 0; k < 5; ++k)
            sqlite3_bind_int(s, k + 1, values[k]);
        // The first booking of each of the six beds; a booking without a booklet names nobody.
        std::set<int> beds;
        std::vector<std::string> booklets;
        while (sqlite3_step(s) == SQLITE_ROW) {
            const int bed = sqlite3_column_int(s, 0);
            if (bed < 1 || bed > 6 || !beds.insert(bed).second)
                continue;
            if (const unsigned char* booklet = sqlite3_column_text(s, 1))
                booklets.emplace_back(reinterpret_cast<const char*>(booklet));
        }
        for (const std::string& b : booklets) {
            sqlite3_bind_text(person.reset(), 1, b.c_str(), -1, SQLITE_TRANSIENT);
            person.drain();
        }
        reserved = int(beds.size());
    }
    state.counters["reserved"] = reserved;
}

}  // namespace

BENCHMARK(BM_Form2Open)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Form2Open_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlotPick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SlotPickReads)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SlotPick_Bare)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::setTestMode(true);
    // The boxes lay their text out in the program's own fonts, as at a real start.
    platform::applyPersianLook(app);
    const QString file = bench::chosenClinic();
    QString message;
    if (clinic::prepareDatabase(file, &message) != clinic::OpenResult::Ok)
        qFatal("cannot open the synthetic clinic: %s", qPrintable(message));
    bench::ensureAppointments(file, kSize);
    clinic::DataFolder::set(QFileInfo(file).path());
    return bench::runWithRatios(argc, argv,
                                {{"BM_Form2Open/iterations:20", "BM_Form2Open_Bare"},
                                 {"BM_SlotPick", "BM_SlotPick_Bare"},
                                 {"BM_SlotPickReads", "BM_SlotPick_Bare"}});
}

#pragma once
// A synthetic database of a busy clinic over ten years, for benchmarks: by default 100,000
// patients, 500,000 prescriptions with their service lists and payments, Persian names and
// codes; CLINIC_BENCH_PATIENTS chooses 10,000 or 300,000 patients instead.

#include <QString>
#include <QStringList>

namespace bench {

struct ClinicSize {
    int patients = 100000;
    int prescriptions = 500000;
    int physicians = 2000;
};

// Where the benchmarks keep their data: CLINIC_BENCH_DIR, or /tmp/clinic-bench.
QString benchFolder();

// The size the benchmarks run at: CLINIC_BENCH_PATIENTS patients (10000, 100000, the default,
// or 300000), five prescriptions and one physician for every fifty patients. Any other value
// stops the program with a message.
ClinicSize chosenSize();

// The folder of the synthetic clinic of `size` under `folder`: `folder` itself at the default
// size, `folder`-10k or `folder`-300k at the others, so each size is made once and kept.
QString sizedFolder(const QString& folder, const ClinicSize& size = chosenSize());

// The synthetic clinic of the chosen size under benchFolder(), made first when needed.
QString chosenClinic();

// Makes the database in `folder` (kavosin.db) unless a finished one is already there, and
// returns its path. Deterministic: the same size gives the same rows.
QString ensureSyntheticClinic(const QString& folder, const ClinicSize& size = {});

// A benchmark's own copy of the synthetic clinic of the chosen size under `folder` (made there
// first if needed), at sizedFolder(folder)/<name>/kavosin.db with `statements` run on it, so the shared file stays as every
// other benchmark expects it. Made once: a marker beside it says it is finished. With
// `upgrade` the copy is taken to the current schema before the statements and the marker
// names the schema version, so a later schema makes it again.
QString preparedCopy(const QString& folder, const QString& name, const QStringList& statements, bool upgrade = false);

// Adds the appointment book to a synthetic clinic already taken to the current schema (through
// clinic::prepareDatabase): ten years (1394 to 1403) of bookings in `nobatdehi`, on every day
// but Fridays, 6 beds in each of the usual day's 17 slots, about 40% of them taken (a few
// booklet numbers match nobody), and visit-list rows in `nobat_temp` for every third
// patient. Made once per file: a marker beside it says it is done, so an existing database
// gains the rows without being made again. Deterministic.
void ensureAppointments(const QString& file, const ClinicSize& size = {});

// A booklet number and a file number that exist in the generated data (patient i, 1-based).
QString bookletNumber(int patient);
QString fileNumber(int patient);

// The rows a benchmark works on, picked from the clinic it opened (that of
// clinic::DataFolder) by their place in it, so that every size has them: the patient in the
// middle of `sick` by key and the one after it, the prescription in the middle of `khadamat`,
// the physician in the middle of `doctors` and the one after it. Read once, at the first call;
// a clinic without such rows stops the program with a message.
struct SampleRows {
    qint64 patient = 0;
    qint64 nextPatient = 0;
    QString booklet;      // the patient's booklet number
    QString nextBooklet;  // the next patient's
    qint64 prescription = 0;
    qint64 physician = 0;
    QString council;      // the physician's council number
    QString nextCouncil;  // the next physician's
};
const SampleRows& sampleRows();

}  // namespace bench

#pragma once
// A synthetic database of a busy clinic over ten years, for benchmarks: 100,000 patients,
// 500,000 prescriptions with their service lists and payments, Persian names and codes.

#include <QString>
#include <QStringList>

namespace bench {

struct ClinicSize {
    int patients = 100000;
    int prescriptions = 500000;
    int physicians = 2000;
};

// Makes the database in `folder` (kavosin.db) unless a finished one is already there, and
// returns its path. Deterministic: the same size gives the same rows.
QString ensureSyntheticClinic(const QString& folder, const ClinicSize& size = {});

// A benchmark's own copy of the synthetic clinic in `folder` (made there first if needed), at
// <folder>/<name>/kavosin.db with `statements` run on it, so the shared file stays as every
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

}  // namespace bench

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

// A booklet number and a file number that exist in the generated data (patient i, 1-based).
QString bookletNumber(int patient);
QString fileNumber(int patient);

}  // namespace bench

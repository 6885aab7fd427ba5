#pragma once
// A synthetic database of a busy clinic over ten years, for benchmarks: 100,000 patients,
// 500,000 prescriptions with their service lists and payments, Persian names and codes.

#include <QString>

namespace bench {

struct ClinicSize {
    int patients = 100000;
    int prescriptions = 500000;
    int physicians = 2000;
};

// Makes the database in `folder` (kavosin.db) unless a finished one is already there, and
// returns its path. Deterministic: the same size gives the same rows.
QString ensureSyntheticClinic(const QString& folder, const ClinicSize& size = {});

// A booklet number and a file number that exist in the generated data (patient i, 1-based).
QString bookletNumber(int patient);
QString fileNumber(int patient);

}  // namespace bench

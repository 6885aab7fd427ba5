#pragma once
// The income summary's computation without its window: the clean-up of payments whose
// prescription is gone, the clinic-profile check, and the two figures of a period (patients
// admitted, counted by prescriptions, and the amount received) on either basis.

#include <QString>
#include <functional>

#include "common/database.h"

namespace finance {

enum class IncomeBasis {
    DailyRecords,    // per-visit payments whose visit date lies in the period
    ActualPayments,  // prescriptions whose first session lies in the period
};

struct IncomeRun {
    enum Outcome {
        Reversed,   // the first day is later than the last, compared as text: nothing ran
        NoProfile,  // the clinic profile holds no row (the clean-up ran)
        Computed,
    };
    Outcome outcome = Computed;
    qint64 count = 0;
    double amount = 0;
    qint64 rows = 0;         // rows walked
    int orphansRemoved = 0;  // payments deleted by the clean-up
};

// The progress bar: each row walked adds 100 / rows to `start`; called with the bar's whole
// value when it changes, never above 100.
using IncomeProgress = std::function<void(int value)>;

// Deletes every payment whose kh_code (its number; Null counts as 0) is the key of no
// prescription. One statement. Returns the rows deleted.
int removeOrphanPayments(clinic::Connection& connection);

bool hasClinicProfile(clinic::Connection& connection);

// The whole computation in its order: period test, clean-up, profile test, the walk. An
// empty period gives 0 and 0; a Null amount counts 0. Throws clinic::DbError.
IncomeRun computeIncome(clinic::Connection& connection, IncomeBasis basis, const QString& firstDay,
                        const QString& lastDay, int startProgress = 0,
                        const IncomeProgress& progress = {});

}  // namespace finance

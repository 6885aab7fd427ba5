#pragma once
// Rules of the prescription window that need no widgets: the filter month, the browse set's
// orders and steps, the predicted key of a new prescription and how stored values are shown.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

#include "common/database.h"

namespace prescription {

// --- month filter --------------------------------------------------------------------------
// A month number as the filter holds it: two digits, "0" before 1..9 ("05", "11").
QString twoDigitMonth(int month);
// The filter month of a day YY/MM/DD: its characters 4 and 5 as a month, through the month's
// name and back, as two digits ("00" when they are no month).
QString filterMonthOf(const QString& day);
// The prescriptions whose last session (kh_end_date, characters 4 and 5) falls in the month,
// of any year; served by the index on that expression.
clinic::Criteria claimMonth(const QString& twoDigits);

// --- browse set ----------------------------------------------------------------------------
enum class BrowseOrder { Patient, Physician, FirstSession };
QString orderBy(BrowseOrder order);  // "bimar_code", "pezeshk_code", "kh_date"
// Opens the browse set over khadamat: all prescriptions or one claim month (empty: all), in
// the order given (none: table order).
std::unique_ptr<clinic::Recordset> openBrowseSet(clinic::Connection& c,
                                                 const QString& month = {},
                                                 std::optional<BrowseOrder> order = {});

enum class Step { First, Previous, Next, Last };
// What a step does to the four buttons; an unset value leaves the button as it is.
struct ButtonChanges {
    std::optional<bool> first, previous, next, last;
    bool operator==(const ButtonChanges&) const = default;
};
// Positions the freshly opened browse set for a step from the prescription whose key is on
// show (a key the set does not hold, a new record's included: Next goes to the last row,
// Previous to the first). False, with no changes, when the set is empty.
bool step(clinic::Recordset& rs, Step how, const QString& keyOnShow, ButtonChanges* changes);

// --- new record ----------------------------------------------------------------------------
// The key a new prescription is shown with: the last stored key plus one, "0" when there is
// none. A prediction only: the database gives the real key when the row is added.
QString predictedKey(clinic::Connection& c);

// --- display -------------------------------------------------------------------------------
// A stored number as a box shows it: empty for Null, whole numbers without a fraction.
QString valueText(const QVariant& v);
// A K total: rounded to two places, a half going to the even digit (0.125 shows 0.12,
// 0.375 shows 0.38); empty for Null.
QString kTotalText(const QVariant& v);
// A session or visit date as its masked box shows it: Null or blank gives the empty mask; a
// value that fits "##/##/##" is shown in the mask; any other value is shown whole, unmasked,
// so that a save writes it back unchanged.
struct DateShown {
    QString text;
    bool masked = true;
    bool operator==(const DateShown&) const = default;
};
DateShown dateForBox(const QVariant& stored);
// A list's summary: "  ,  " before each service's title; empty for no service.
QString serviceSummary(const QStringList& titles);
// The twelve hyphens of a region group with no region.
QString noRegionCaption();

}  // namespace prescription

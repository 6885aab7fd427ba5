#pragma once
// What the three statement windows share: the connection and the insurer list at load, the
// month and year boxes, the compute with its messages and progress, reading a figure box.

#include <QLineEdit>
#include <QProgressBar>
#include <memory>
#include <optional>

#include "common/database.h"
#include "platform/maskedbox.h"
#include "platform/xpcombo.h"
#include "reports/statement.h"

namespace statement_window {

// Opens the window's connection and lists every insurer name in table order. A connection
// that cannot be opened is reported; the list then stays empty.
void openAndListInsurers(std::unique_ptr<clinic::Connection>& db, platform::XPCombo* insurers);
// The year (first two characters of today's Persian date) and the twelve month names.
void fillPeriodBoxes(platform::XPCombo* month, QLineEdit* year);
// The month box's pick: the period of that month of the year box's year.
void monthToPeriod(platform::XPCombo* month, QLineEdit* year, platform::MaskEdBox* first,
                   platform::MaskEdBox* last);
// The compute with its messages (reversed period, no clinic profile, a database failure as
// "<handler>خطا در " with the engine's words) and the bar's progress. Empty on a failure.
std::optional<statement::Result> compute(std::unique_ptr<clinic::Connection>& db, const statement::Input& input,
                                         QProgressBar* bar, const QString& handler);
// A figure box as a whole count (a fraction rounded to even) or an amount; false when the
// box holds no number.
bool readCount(const QLineEdit* box, qint64& out);
bool readAmount(const QLineEdit* box, double& out);

}  // namespace statement_window

#pragma once
// What the three statement windows share: the connection and the insurer list at load, the
// month and year boxes, the compute with its messages and progress, the figure boxes shown
// after a compute and read back and written at the print.

#include <QLineEdit>
#include <QProgressBar>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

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

// One figure box: the figure a compute shows in it and the print reads back from it, a count
// or an amount.
struct FigureBox {
    QLineEdit* box;
    std::variant<qint64 statement::Figures::*, double statement::Figures::*> figure;
};
using FigureBoxes = std::vector<FigureBox>;

// The statement's input from the window's insurer, period, month and year boxes.
statement::Input input(statement::Kind kind, const platform::XPCombo* insurer, const platform::MaskEdBox* first,
                       const platform::MaskEdBox* last, const platform::XPCombo* month, const QLineEdit* year);
// The compute step ("Command1_Click" in its messages): the figures shown in their boxes, in
// table order. The row to keep for the print, empty when nothing was computed.
std::optional<statement::Row> computeAndShow(std::unique_ptr<clinic::Connection>& db, const statement::Input& input,
                                             QProgressBar* bar, const FigureBoxes& boxes);
// The print's write-back: every box read into its figure (group 1's share box goes to kh_mab)
// and written over the kept row. Nothing kept: false, quietly. A box without a number, no
// connection or a failed write: kPrintFailed shown, false. A row removed for a negative count
// is forgotten. True when the template may run.
bool writeBack(std::unique_ptr<clinic::Connection>& db, statement::Kind kind, std::optional<statement::Row>& computed,
               const FigureBoxes& boxes, bool dropNegative);

}  // namespace statement_window

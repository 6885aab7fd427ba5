/*
 * Glue between the statement windows' controls and the statement engine, sharing one lazily opened
 * connection through a unique_ptr reference. computeAndShow runs the engine, writes each figure
 * into its box through the member pointer in its variant, and returns the row to keep. writeBack
 * reads every box back into a fresh Figures through the same variants and writes it over that kept
 * row, so a print needs a row left by an earlier compute.
 */
#include "statement_window_support.h"

#include <QSqlQuery>
#include <cmath>
#include <type_traits>

#include "common/persian_calendar.h"
#include "common/text_services.h"
#include "platform/box_number.h"
#include "platform/messages.h"
#include "platform/number_boxes.h"

namespace statement_window {

namespace {
const QString kNoDatabase = QStringLiteral("بانک اطلاعاتي باز نشد: ");

// Builds a Connection only while the pointer is null, so later calls reuse it; if the constructor
// throws, the assignment never happens, the pointer stays null and the next call tries again.
bool ensureOpen(std::unique_ptr<clinic::Connection>& db)
{
    if (db)
        return true;
    try {
        db = std::make_unique<clinic::Connection>();
        return true;
    } catch (const clinic::DbError& e) {
        clinic::reportFailure(e, "open", kNoDatabase);
        return false;
    }
}
}  // namespace

void openAndListInsurers(std::unique_ptr<clinic::Connection>& db, platform::XPCombo* insurers)
{
    if (!ensureOpen(db))
        return;
    try {
        auto q = db->exec(QStringLiteral("SELECT bim_name FROM bime ORDER BY rowid"));
        while (q.next())
            insurers->AddItem(q.value(0).toString());
    } catch (const clinic::DbError& e) {
        clinic::reportFailure(e, "open", kNoDatabase);
    }
}

void fillPeriodBoxes(platform::XPCombo* month, QLineEdit* year)
{
    year->setText(TodayPersianDate().left(2));
    for (int m = 1; m <= 12; ++m)
        month->AddItem(PersianMonthName(m));
    month->setListIndex(-1);
}

void monthToPeriod(platform::XPCombo* month, QLineEdit* year, platform::MaskEdBox* first, platform::MaskEdBox* last)
{
    const PersianPeriod p = ::MonthToPeriod(clinic::asciiDigits(year->text()), month->Text());
    first->setText(p.first);
    last->setText(p.last);
}

std::optional<statement::Result> compute(std::unique_ptr<clinic::Connection>& db, const statement::Input& input,
                                         QProgressBar* bar, const QString& handler)
{
    if (!ensureOpen(db))
        return std::nullopt;
    statement::Result r;
    try {
        // The bar's current value is the engine's starting point, and the lambda lets the engine
        // move the bar as it works.
        r = statement::compute(*db, input, bar->value(), [bar](int v) { bar->setValue(v); });
    } catch (const clinic::DbError& e) {
        clinic::reportFailure(e, "statement", handler + QStringLiteral("خطا در "));
        return std::nullopt;
    }
    // Reversed and NoProfile results are returned, not emptied, so callers must still check
    // outcome, as computeAndShow does.
    if (r.outcome == statement::Outcome::Reversed)
        platform::Messages::ok(QString::fromUtf8(statement::kReversed));
    else if (r.outcome == statement::Outcome::NoProfile)
        platform::Messages::ok(QString::fromUtf8(statement::kNoProfile));
    return r;
}

bool readCount(const QLineEdit* box, qint64& out)
{
    const auto n = platform::numberInBoxIfAny(box);
    // The 9e15 limit keeps the cast inside qint64 and below 2^53, where doubles stop holding every
    // whole number; nearbyint in the default rounding mode sends halves to even, so 2.5 gives 2
    // and 3.5 gives 4.
    if (!n || std::fabs(*n) > 9e15)
        return false;
    out = qint64(std::nearbyint(*n));
    return true;
}

bool readAmount(const QLineEdit* box, double& out)
{
    const auto n = platform::numberInBoxIfAny(box);
    if (!n)
        return false;
    out = *n;
    return true;
}

statement::Input input(statement::Kind kind, const platform::XPCombo* insurer, const platform::MaskEdBox* first,
                       const platform::MaskEdBox* last, const platform::XPCombo* month, const QLineEdit* year)
{
    statement::Input in;
    in.kind = kind;
    in.insurerText = insurer->Text();
    in.first = first->Text();
    in.last = last->Text();
    in.month = month->Text();
    in.year = year->text();
    return in;
}

std::optional<statement::Row> computeAndShow(std::unique_ptr<clinic::Connection>& db, const statement::Input& input,
                                             QProgressBar* bar, const FigureBoxes& boxes)
{
    const auto result = compute(db, input, bar, QStringLiteral("Command1_Click"));
    if (!result || result->outcome != statement::Outcome::Computed)
        return std::nullopt;
    const statement::Figures& f = result->row.figures;
    for (const FigureBox& b : boxes)
        std::visit([&](auto member) { b.box->setText(NumberText(f.*member)); }, b.figure);
    return result->row;
}

bool writeBack(std::unique_ptr<clinic::Connection>& db, statement::Kind kind, std::optional<statement::Row>& computed,
               const FigureBoxes& boxes, bool dropNegative)
{
    if (!computed)
        return false;
    const QString failed = QString::fromUtf8(statement::kPrintFailed);
    statement::Figures f;
    bool read = true;
    // Boxes are read in list order, and the loop stops at the first box without a value, leaving
    // the later figures unread.
    for (const FigureBox& b : boxes) {
        if (!platform::numberBoxRead(b.box))
            return false;  // named to the clerk: a figure that reads as no number
        read = std::visit(
            [&](auto member) {
                // The member pointer's type chooses the reader: counts get readCount's range check
                // and rounding, amounts are taken as read.
                if constexpr (std::is_same_v<decltype(member), qint64 statement::Figures::*>)
                    return readCount(b.box, f.*member);
                else
                    return readAmount(b.box, f.*member);
            },
            b.figure);
        if (!read)
            break;
    }
    // A null connection is not reopened here; the print fails with its message instead.
    if (!read || !db) {
        platform::Messages::ok(failed);
        return false;
    }
    try {
        // kd_mab keeps the computed sum; the box's share is stored as kh_mab.
        statement::writePrintRow(*db, kind, *computed, f, f.kd_mab, dropNegative);
    } catch (const clinic::DbError& e) {
        clinic::reportFailure(e, "Command3_Click", failed);
        return false;
    }
    // Only after a successful write with dropNegative, a negative ted_noskhe clears the kept row,
    // so another print first needs a new compute.
    if (dropNegative && f.ted_noskhe < 0)
        computed.reset();
    return true;
}

}  // namespace statement_window

#include "statement_window_support.h"

#include <QSqlQuery>
#include <cmath>

#include "common/persian_calendar.h"
#include "common/text_services.h"
#include "platform/messages.h"

namespace statement_window {

namespace {
const QString kNoDatabase = QStringLiteral("بانک اطلاعاتي باز نشد: ");

bool ensureOpen(std::unique_ptr<clinic::Connection>& db)
{
    if (db)
        return true;
    try {
        db = std::make_unique<clinic::Connection>();
        return true;
    } catch (const clinic::DbError& e) {
        platform::Messages::ok(kNoDatabase + e.message());
        return false;
    }
}
}  // namespace

void openAndListInsurers(std::unique_ptr<clinic::Connection>& db, platform::XPCombo* insurers)
{
    if (!ensureOpen(db))
        return;
    try {
        QSqlQuery q = db->exec(QStringLiteral("SELECT bim_name FROM bime ORDER BY rowid"));
        while (q.next())
            insurers->AddItem(q.value(0).toString());
    } catch (const clinic::DbError& e) {
        platform::Messages::ok(kNoDatabase + e.message());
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
        r = statement::compute(*db, input, bar->value(), [bar](int v) { bar->setValue(v); });
    } catch (const clinic::DbError& e) {
        platform::Messages::ok(handler + QStringLiteral("خطا در ") + QLatin1Char('\n') + e.message());
        return std::nullopt;
    }
    if (r.outcome == statement::Outcome::Reversed)
        platform::Messages::ok(QString::fromUtf8(statement::kReversed));
    else if (r.outcome == statement::Outcome::NoProfile)
        platform::Messages::ok(QString::fromUtf8(statement::kNoProfile));
    return r;
}

bool readCount(const QLineEdit* box, qint64& out)
{
    const auto n = statement::boxNumber(box->text());
    if (!n || std::fabs(*n) > 9e15)
        return false;
    out = qint64(std::nearbyint(*n));
    return true;
}

bool readAmount(const QLineEdit* box, double& out)
{
    const auto n = statement::boxNumber(box->text());
    if (!n)
        return false;
    out = *n;
    return true;
}

}  // namespace statement_window

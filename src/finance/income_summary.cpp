/*
 * Computes the income of a day range, either from the daily payment rows in pardakhtiha or from
 * the rows of khadamat. First, payments whose kh_code matches no khadamat key are deleted.
 * computeIncome checks the order of the range first, then removes these orphan payments, then
 * requires a clinic profile row, counts the selected rows and walks them once with a forward-only
 * query. While it walks, ProgressWalk reports whole percentages. Its results, including the
 * orphans removed, return in IncomeRun.
 */
#include "income_summary.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace finance {

namespace {

// Walks the selection once, counting and summing; the progress follows the rows.
class ProgressWalk {
public:
    // The step is 100 divided by the row count, so 400 rows from start 0 add 0.25 per row and
    // raise the bar by one every fourth row. With zero rows the step is zero.
    ProgressWalk(qint64 rows, int start, const IncomeProgress& progress)
        : m_step(rows > 0 ? 100.0 / static_cast<double>(rows) : 0), m_value(start),
          m_shown(std::min(start, 100)), m_progress(progress)
    {
    }
    void row()
    {
        if (!m_progress)
            return;
        m_value += m_step;
        // Capped at 100, and reported only when the whole percentage changes. A start above 100 is
        // shown as 100 and is never reported again.
        const int whole = std::min(100, static_cast<int>(m_value));
        if (whole != m_shown) {
            m_shown = whole;
            m_progress(whole);
        }
    }

private:
    double m_step;
    double m_value;
    int m_shown;
    // Held by reference: the callback must outlive the walk, as computeIncome's parameter does.
    const IncomeProgress& m_progress;
};

}  // namespace

int removeOrphanPayments(clinic::Connection& connection)
{
    // A text kh_code counts by its leading number, as a typed key would; numbers compare as
    // they are, so the prescription key's own index finds each one.
    auto q = connection.exec(QStringLiteral(
        "DELETE FROM pardakhtiha WHERE NOT EXISTS (SELECT 1 FROM khadamat k WHERE k.kh_autocode = "
        "CASE WHEN typeof(pardakhtiha.kh_code) = 'text' THEN CAST(trim(pardakhtiha.kh_code) AS REAL) "
        "ELSE pardakhtiha.kh_code END)"));
    return q.numRowsAffected();
}

bool hasClinicProfile(clinic::Connection& connection)
{
    // Any row in sabetha counts as a profile, and its contents are not read.
    return connection.scalar(QStringLiteral("SELECT 1 FROM sabetha LIMIT 1")).isValid();
}

IncomeRun computeIncome(clinic::Connection& connection, IncomeBasis basis, const QString& firstDay,
                        const QString& lastDay, int startProgress, const IncomeProgress& progress)
{
    IncomeRun run;
    // Compared as text, so the check orders correctly only when both days share one fixed-width
    // form. A reversed range returns before anything is deleted.
    if (firstDay > lastDay) {
        run.outcome = IncomeRun::Reversed;
        return run;
    }
    run.orphansRemoved = removeOrphanPayments(connection);
    if (!hasClinicProfile(connection)) {
        run.outcome = IncomeRun::NoProfile;
        return run;
    }

    const bool daily = basis == IncomeBasis::DailyRecords;
    const QString where = daily ? QStringLiteral(" FROM pardakhtiha WHERE tarikh >= ? AND tarikh <= ?")
                                : QStringLiteral(" FROM khadamat WHERE kh_date >= ? AND kh_date <= ?");
    const QVariantList period{firstDay, lastDay};
    // Counted first because ProgressWalk needs the total. With zero rows the function returns
    // before any walk.
    run.rows = connection.scalar(QStringLiteral("SELECT count(*)") + where, period).toLongLong();
    if (run.rows == 0)
        return run;

    ProgressWalk walk(run.rows, startProgress, progress);
    QSqlQuery q(connection.db());
    q.setForwardOnly(true);
    // Sorting by kh_code places the payments of one prescription next to each other. For example,
    // codes 5, 5 and 7 count 2 and add all three amounts.
    q.prepare(daily ? QStringLiteral("SELECT kh_code, mablagh") + where + QStringLiteral(" ORDER BY kh_code")
                    : QStringLiteral("SELECT real_daryaft") + where);
    q.addBindValue(firstDay);
    q.addBindValue(lastDay);
    if (!q.exec())
        throw clinic::queryError(q);
    if (daily) {
        // Ordered by prescription: each new kh_code is one more patient admitted.
        double previous = 0;
        bool first = true;
        while (clinic::nextRow(q)) {
            const double code = q.value(0).toDouble();
            // first is needed because previous starts at 0, so a first kh_code of 0 would
            // otherwise not be counted.
            if (first || code != previous)
                ++run.count;
            first = false;
            previous = code;
            run.amount += q.value(1).toDouble();  // Null counts 0
            walk.row();
        }
    } else {
        // Each khadamat row counts once, and its real_daryaft adds to the amount.
        while (clinic::nextRow(q)) {
            ++run.count;
            run.amount += q.value(0).toDouble();
            walk.row();
        }
    }
    return run;
}

}  // namespace finance

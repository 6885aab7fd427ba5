/*
 * Helpers behind the prescription window that need no widgets. They cover the month filter text
 * and the SQL criteria matching it, and the browse set over khadamat. They also cover how a
 * navigation step positions that set and sets the four buttons. The rest are the predicted key of
 * a new record and the text forms of stored numbers, K totals and dates. step works on a recordset
 * the caller opened; the compiled date pattern is the only state kept.
 */
#include "prescription_rules.h"

#include <QRegularExpression>
#include <cfenv>
#include <cmath>

#include "common/text_services.h"

namespace prescription {

QString twoDigitMonth(int month)
{
    // For example 5 gives "05" and 11 gives "11".
    return month < 10 ? QStringLiteral("0") + QString::number(month) : QString::number(month);
}

QString filterMonthOf(const QString& day)
{
    // The characters at indexes 3 and 4: "03/07/15" gives "07", read as 7.
    const int m = static_cast<int>(LeadingNumber(day.mid(3, 2)));
    return twoDigitMonth(PersianMonthNumber(PersianMonthName(m)));
}

clinic::Criteria claimMonth(const QString& twoDigits)
{
    // SQL substr counts from 1, so (4, 2) takes the same two characters that mid(3, 2) takes.
    return clinic::Criteria::raw(QStringLiteral("substr(kh_end_date, 4, 2) = ?"), {twoDigits});
}

QString orderBy(BrowseOrder order)
{
    switch (order) {
    case BrowseOrder::Patient:
        return QStringLiteral("bimar_code");
    case BrowseOrder::Physician:
        return QStringLiteral("pezeshk_code");
    case BrowseOrder::FirstSession:
        return QStringLiteral("kh_date");
    }
    // Only reached by a value outside the enum; the empty text means no order.
    return {};
}

std::unique_ptr<clinic::Recordset> openBrowseSet(clinic::Connection& c, const QString& month,
                                                 std::optional<BrowseOrder> order)
{
    // An empty month gives default criteria and no order gives an empty order text.
    return std::make_unique<clinic::Recordset>(
        c, QStringLiteral("khadamat"), month.isEmpty() ? clinic::Criteria() : claimMonth(month),
        order ? orderBy(*order) : QString());
}

bool step(clinic::Recordset& rs, Step how, const QString& keyOnShow, ButtonChanges* changes)
{
    // The caller's changes are reset to all unset first, so an early false return leaves them
    // unset.
    ButtonChanges c;
    if (changes)
        *changes = c;
    // The key on show is matched as a number against kh_autocode.
    const clinic::Criteria onShow = clinic::Criteria::number(QStringLiteral("kh_autocode"), keyOnShow);
    // Each branch goes straight to where it looks, so a step reads only the rows about it; an
    // empty set has no row at either end and changes nothing.
    switch (how) {
    case Step::First:
        rs.moveFirst();
        if (!rs.hasCurrent())
            return false;
        c.first = c.previous = false;
        c.next = c.last = true;
        break;
    case Step::Last:
        rs.moveLast();
        if (!rs.hasCurrent())
            return false;
        c.next = c.last = false;
        c.first = c.previous = true;
        break;
    case Step::Previous:
        // Found: one row back, with next and last on. On the first row this lands before the
        // start, so the bof branch below turns first and previous off and returns to row one.
        if (rs.findFirst(onShow)) {
            rs.movePrevious();
            c.next = c.last = true;
        } else {
            // A key not in the set, e.g. a new record's predicted key, goes to the first row.
            rs.moveFirst();
            if (!rs.hasCurrent())
                return false;
            c.first = c.previous = false;
        }
        if (rs.bof()) {
            c.first = c.previous = false;
            rs.moveFirst();
        }
        break;
    case Step::Next:
        // The mirror of Previous: past the end, eof turns next and last off and returns to the
        // last row.
        if (rs.findFirst(onShow)) {
            rs.moveNext();
            c.previous = c.first = true;
        } else {
            rs.moveLast();
            if (!rs.hasCurrent())
                return false;
            c.next = c.last = false;
        }
        if (rs.eof()) {
            c.next = c.last = false;
            rs.moveLast();
        }
        break;
    }
    if (changes)
        *changes = c;
    return true;
}

QString predictedKey(clinic::Connection& c)
{
    const QVariant last = c.scalar(
        QStringLiteral("SELECT kh_autocode FROM khadamat ORDER BY kh_autocode DESC LIMIT 1"));
    // An empty table or a Null key gives "0"; otherwise a last key of 41 gives "42".
    if (!last.isValid() || last.isNull())
        return QStringLiteral("0");
    return QString::number(last.toLongLong() + 1);
}

QString valueText(const QVariant& v)
{
    if (v.isNull())
        return QString();
    switch (v.typeId()) {
    // Doubles go through NumberText; every other type, integers included, is shown by toString.
    case QMetaType::Double:
    case QMetaType::Float:
        return NumberText(v.toDouble());
    default:
        return v.toString();
    }
}

QString kTotalText(const QVariant& v)
{
    if (v.isNull())
        return QString();
    bool ok = false;
    const double x = v.toDouble(&ok);
    // A stored value that reads as no number is shown as it stands.
    if (!ok)
        return v.toString();
    // Half-way cases go to the even neighbour, as the rounding of the display always did.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(x * 100.0) / 100.0;
    // The caller's rounding mode is restored. For example 0.125 × 100 = 12.5, which rounds to the
    // even 12 and gives 0.12.
    std::fesetround(saved);
    return NumberText(r);
}

DateShown dateForBox(const QVariant& stored)
{
    const QString v = stored.isNull() ? QString() : stored.toString();
    if (v.trimmed().isEmpty())
        return {QString(), true};
    // Underscores are allowed, so a partly typed mask still fits and is shown masked; "1402/05/01"
    // does not fit and is shown whole.
    static const QRegularExpression fits(QStringLiteral("^[0-9_]{2}/[0-9_]{2}/[0-9_]{2}$"));
    return {v, fits.match(v).hasMatch()};
}

QString serviceSummary(const QStringList& titles)
{
    QString s;
    for (const QString& t : titles)
        s += QStringLiteral("  ,  ") + t;
    return s;
}

QString noRegionCaption() { return QStringLiteral("------------"); }

}  // namespace prescription

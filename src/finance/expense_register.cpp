/*
 * Stores and reads the expense register (hazineh) and fills its report table. The helpers turn box
 * texts into stored values, whole numbers going in as integers, and turn stored values back into
 * number text. VocabularyLookup keeps an open recordset on a code and title table to map one to
 * the other. ExpenseSet keeps one on hazineh to show, save or delete an entry. fillExpenseReport
 * copies a date range of entries into rep_hazineh, with each code replaced by its title.
 */
#include "expense_register.h"

#include <cmath>

#include "common/text_services.h"

namespace finance {

namespace {

// Whole numbers as integers, so that rials and codes stay exact.
QVariant asStored(double v)
{
    // Whole numbers below 9e15 fit a qint64 exactly, since a double holds every integer up to
    // 2^53. For example, 150000.0 becomes qint64 150000, while 12.5, infinities and NaN stay
    // doubles.
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9.0e15)
        return QVariant::fromValue(static_cast<qint64>(v));
    return v;
}

const QString kExpenseTable = QStringLiteral("hazineh");
const QString kKey = QStringLiteral("h_autocode");

}  // namespace

QVariant storedCode(const QString& box)
{
    // A code field holds whole numbers; a fraction rounds half to even.
    return asStored(std::nearbyint(LeadingNumber(clinic::asciiDigits(box.trimmed()))));
}

QVariant storedAmount(const QString& box)
{
    // The number the amount box shows, typed or pasted alike ("150,000" is 150000).
    return asStored(clinic::typedNumber(box, platform::ValueKind::Money));
}

QString shownNumber(const QVariant& stored)
{
    // An invalid or null value shows as an empty box, not as 0.
    if (!stored.isValid() || stored.isNull())
        return QString();
    return NumberText(stored.toDouble());
}

// ---------------------------------------------------------------------------------------------
VocabularyLookup::VocabularyLookup(clinic::Connection& connection, const QString& table,
                                   const QString& codeField, const QString& titleField)
    : m_conn(connection), m_table(table), m_code(codeField), m_title(titleField)
{
    reopen();
}

void VocabularyLookup::reopen()
{
    // The new recordset replaces and destroys the previous one.
    m_rs = std::make_unique<clinic::Recordset>(m_conn, m_table);
}

QStringList VocabularyLookup::titles()
{
    QStringList list;
    // An empty table gives an empty list without moving the cursor.
    if (m_rs->isEmpty())
        return list;
    // Walks the whole recordset, which leaves the cursor past the last row.
    for (m_rs->moveFirst(); !m_rs->eof(); m_rs->moveNext())
        list << m_rs->text(m_title);
    return list;
}

QString VocabularyLookup::titleOf(const QString& codeText)
{
    // Finds the first row whose code equals the number in codeText; no match gives an empty title.
    if (!m_rs->findFirst(clinic::Criteria::number(m_code, codeText)))
        return QString();
    return m_rs->text(m_title);
}

QString VocabularyLookup::codeOf(const QString& title)
{
    if (!m_rs->findFirst(clinic::Criteria::text(m_title, title)))
        return QString();
    // The code comes back as number text, the same form that shownNumber gives the register's
    // boxes.
    return shownNumber(m_rs->value(m_code));
}

// ---------------------------------------------------------------------------------------------
ExpenseSet::ExpenseSet(clinic::Connection& connection) : m_conn(connection) { reopen(); }

void ExpenseSet::reopen() { m_rs = std::make_unique<clinic::Recordset>(m_conn, kExpenseTable); }

ExpenseBoxes ExpenseSet::current() const
{
    ExpenseBoxes b;
    // With no current row, every box stays empty.
    if (!m_rs->hasCurrent())
        return b;
    b.date = m_rs->text(QStringLiteral("h_date"));
    b.kind = shownNumber(m_rs->value(QStringLiteral("haz_code")));
    b.amount = shownNumber(m_rs->value(QStringLiteral("mablagh")));
    b.staff = shownNumber(m_rs->value(QStringLiteral("tavasot")));
    b.place = shownNumber(m_rs->value(QStringLiteral("mahal")));
    b.description = m_rs->text(QStringLiteral("tozihat"));
    return b;
}

// 0 is returned when there is no current entry.
qint64 ExpenseSet::currentKey() const { return m_rs->hasCurrent() ? m_rs->key() : 0; }

qint64 ExpenseSet::save(const QString& keyCaption, const ExpenseBoxes& boxes)
{
    bool add = true;
    // A caption holding a positive key edits that entry when it is found. A caption of 0, or a key
    // that no row holds, adds a new entry; for example, " 17" edits h_autocode 17 if it exists.
    if (LeadingNumber(keyCaption.trimmed()) > 0)
        add = !m_rs->findFirst(clinic::Criteria::number(kKey, keyCaption));
    if (add)
        m_rs->addNew();
    else
        m_rs->edit();
    m_rs->setValue(QStringLiteral("h_date"), boxes.date);
    m_rs->setValue(QStringLiteral("haz_code"), storedCode(boxes.kind));
    m_rs->setValue(QStringLiteral("mablagh"), storedAmount(boxes.amount));
    m_rs->setValue(QStringLiteral("tavasot"), storedCode(boxes.staff));
    m_rs->setValue(QStringLiteral("mahal"), storedCode(boxes.place));
    m_rs->setValue(QStringLiteral("tozihat"), boxes.description);
    // A failed update cancels the pending add or edit before the error goes on to the caller. On
    // success, save returns what update() returns.
    try {
        return m_rs->update();
    } catch (...) {
        m_rs->cancelUpdate();
        throw;
    }
}

int ExpenseSet::remove(const QString& keyCaption)
{
    // Deletes by the same numeric criterion that save uses and returns the number of rows the
    // DELETE reports as affected.
    const clinic::Criteria byKey = clinic::Criteria::number(kKey, keyCaption);
    auto q = m_conn.exec(QStringLiteral("DELETE FROM hazineh WHERE ") + byKey.sql, byKey.params);
    return q.numRowsAffected();
}

// ---------------------------------------------------------------------------------------------
void emptyExpenseReport(clinic::Connection& connection)
{
    connection.exec(QStringLiteral("DELETE FROM rep_hazineh"));
}

void fillExpenseReport(clinic::Connection& connection, const QString& from, const QString& to)
{
    // Each title is the first vocabulary row holding the code, in table order, as the
    // register's lookups find it; a code no row holds gives an empty title.
    static const QString title = QStringLiteral(
        "coalesce((SELECT v.%2 FROM %1 v WHERE v.%3 = e.%4 ORDER BY v.rowid LIMIT 1), '')");
    const QString sql =
        QStringLiteral("INSERT INTO rep_hazineh (h_date, mablagh, tozihat, haz_name, tavasot, mahal_hazine) "
                       "SELECT e.h_date, e.mablagh, e.tozihat, %1, %2, %3 FROM hazineh e "
                       "WHERE trim(e.h_date) >= trim(?) AND trim(e.h_date) <= trim(?) ORDER BY e.rowid")
            .arg(title.arg(QStringLiteral("hazinehha"), QStringLiteral("h_name"), QStringLiteral("h_code"),
                           QStringLiteral("haz_code")),
                 title.arg(QStringLiteral("karkonan"), QStringLiteral("k_name"), QStringLiteral("k_code"),
                           QStringLiteral("tavasot")),
                 title.arg(QStringLiteral("hazin_mahal"), QStringLiteral("h_name"), QStringLiteral("h_code"),
                           QStringLiteral("mahal")));
    // Emptying and filling run in one transaction and are committed together at commit().
    clinic::Transaction t(connection);
    emptyExpenseReport(connection);
    connection.exec(sql, {from, to});
    t.commit();
}

}  // namespace finance

#include "registry_search.h"

#include "common/text_services.h"

#include <QSqlQuery>
#include <algorithm>

namespace registry {

namespace {
const QString NoFamily = QStringLiteral("-*-");
}  // namespace

QString trimBlanks(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text[from] == QLatin1Char(' '))
        ++from;
    while (to > from && text[to - 1] == QLatin1Char(' '))
        --to;
    return text.mid(from, to - from);
}

QString familyEntry(const QVariant& family) { return family.isNull() ? NoFamily : family.toString(); }

bool familyFilterTakes(const QVariant& family, const QString& filter)
{
    const QString f = family.isNull() ? NoFamily : trimBlanks(family.toString());
    return clinic::foldLetters(f).startsWith(clinic::foldLetters(trimBlanks(filter)), Qt::CaseSensitive);
}

bool nameFilterTakes(const QVariant& family, const QVariant& name, const QString& pickedFamily,
                     const QString& filter)
{
    // A field without a value equals nothing, not even an empty pick.
    if (family.isNull() || name.isNull())
        return false;
    if (clinic::foldLetters(trimBlanks(family.toString())) != clinic::foldLetters(trimBlanks(pickedFamily)))
        return false;
    const QString n = clinic::foldLetters(trimBlanks(name.toString()));
    return !n.isEmpty() && n.contains(clinic::foldLetters(trimBlanks(filter)), Qt::CaseSensitive);
}

PersonSearch::PersonSearch(clinic::Recordset& owner, PersonFields fields)
    : m_rs(owner), m_fields(std::move(fields))
{
}

QVector<PersonSearch::Row> PersonSearch::rows(const clinic::Criteria& narrow)
{
    QString sql = QStringLiteral("SELECT rowid, %1, %2, %3 FROM %4")
                      .arg(m_fields.family, m_fields.name, m_fields.key, m_rs.table());
    if (!narrow.isEmpty())
        sql += QStringLiteral(" WHERE ") + narrow.sql;
    sql += QStringLiteral(" ORDER BY rowid");
    QSqlQuery q = m_rs.connection().exec(sql, narrow.params);
    QVector<Row> out;
    // Only the rows of the owner's recordset count, in its order: rows written elsewhere
    // since it was opened are not in it.
    while (q.next()) {
        const qint64 key = q.value(0).toLongLong();
        if (m_rs.moveToKey(key))
            out.append({m_rs.position(), key, q.value(1), q.value(2), q.value(3)});
    }
    const auto byPosition = [](const Row& a, const Row& b) { return a.position < b.position; };
    if (!std::is_sorted(out.cbegin(), out.cend(), byPosition))
        std::stable_sort(out.begin(), out.end(), byPosition);
    return out;
}

void PersonSearch::leaveAfterLast()
{
    m_rs.moveLast();
    m_rs.moveNext();
}

QStringList PersonSearch::familyList(const QString& filter)
{
    // The engine narrows by the same rule (blanks trimmed, letters compared exactly), so only
    // the matching rows are read; the rule in memory has the last word.
    const QString t = trimBlanks(filter);
    const clinic::Criteria narrow = clinic::Criteria::raw(
        QStringLiteral("substr(%1, 1, ?) = ? COLLATE BINARY")
            .arg(clinic::foldSql(QStringLiteral("coalesce(trim(%1), ?)").arg(m_fields.family))),
        {NoFamily, t.toUcs4().size(), clinic::foldLetters(t)});
    QStringList list;
    for (const Row& r : rows(narrow))
        if (familyFilterTakes(r.family, filter))
            list << familyEntry(r.family);
    leaveAfterLast();
    return list;
}

QStringList PersonSearch::nameList(const QString& pickedFamily, const QString& filter)
{
    const clinic::Criteria narrow = clinic::Criteria::raw(
        QStringLiteral("%1 = ? COLLATE BINARY AND trim(%2) <> '' AND instr(%3, ?) > 0")
            .arg(clinic::foldSql(QStringLiteral("trim(%1)").arg(m_fields.family)), m_fields.name,
                 clinic::foldSql(QStringLiteral("trim(%1)").arg(m_fields.name))),
        {clinic::foldLetters(trimBlanks(pickedFamily)), clinic::foldLetters(trimBlanks(filter))});
    QStringList list;
    for (const Row& r : rows(narrow))
        if (nameFilterTakes(r.family, r.name, pickedFamily, filter))
            list << r.name.toString();
    leaveAfterLast();
    return list;
}

QStringList PersonSearch::namesOf(const QString& family)
{
    const QVector<Row> found = rows(clinic::Criteria::text(m_fields.family, family));
    QStringList list;
    for (const Row& r : found)
        list << (r.name.isNull() ? QString() : r.name.toString());
    if (!found.isEmpty())
        m_rs.moveToKey(found.last().key);
    return list;
}

QStringList PersonSearch::keysOf(const QString& family, const QString& name)
{
    const QVector<Row> found = rows(clinic::Criteria::text(m_fields.family, family)
                                    && clinic::Criteria::text(m_fields.name, name));
    QStringList list;
    for (const Row& r : found)
        list << (r.third.isNull() ? QString() : r.third.toString());
    if (!found.isEmpty())
        m_rs.moveToKey(found.last().key);
    return list;
}

bool PersonSearch::findFamily(const QString& family)
{
    return m_rs.findFirst(clinic::Criteria::text(m_fields.family, family));
}

bool PersonSearch::find(const QString& family, const QString& name)
{
    return m_rs.findFirst(clinic::Criteria::text(m_fields.family, family)
                          && clinic::Criteria::text(m_fields.name, name));
}

bool PersonSearch::find(const QString& family, const QString& name, const QString& key)
{
    return m_rs.findFirst(clinic::Criteria::text(m_fields.family, family)
                          && clinic::Criteria::text(m_fields.name, name)
                          && clinic::Criteria::text(m_fields.key, key));
}

}  // namespace registry

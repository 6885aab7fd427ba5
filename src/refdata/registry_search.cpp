#include "registry_search.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>

#include "common/schema.h"
#include "common/text_services.h"

namespace registry {

namespace {
const QString NoFamily = QStringLiteral("-*-");

// The letter rule of the finds, applied to typed and stored names alike before they are
// compared.
QString letterRule(const QString& text) { return clinic::foldLetters(text); }

bool hasLatinLetter(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
    });
}

QString asciiLower(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return out;
}
}  // namespace

QString trimBlanks(const QString& text) { return clinic::titleText(text); }

QString familyEntry(const QVariant& family, Missing missing)
{
    if (!family.isNull())
        return family.toString();
    return missing == Missing::Marker ? NoFamily : QString();
}

bool familyFilterTakes(const QVariant& family, const QString& filter)
{
    const QString f = family.isNull() ? NoFamily : letterRule(trimBlanks(family.toString()));
    return f.startsWith(letterRule(trimBlanks(filter)), Qt::CaseSensitive);
}

bool givenNameTakes(const QVariant& name, const QString& filter, Missing missing)
{
    if (name.isNull())
        return missing == Missing::Empty && NoFamily.contains(letterRule(trimBlanks(filter)));
    const QString n = letterRule(trimBlanks(name.toString()));
    return !n.isEmpty() && n.contains(letterRule(trimBlanks(filter)), Qt::CaseSensitive);
}

bool nameFilterTakes(const QVariant& family, const QVariant& name, const QString& pickedFamily,
                     const QString& filter, Missing missing)
{
    // A family without a value is picked by its marker only.
    if (family.isNull()) {
        if (missing != Missing::Marker || pickedFamily != NoFamily || name.isNull())
            return false;
        return givenNameTakes(name, filter, missing);
    }
    if (letterRule(trimBlanks(family.toString())) != letterRule(trimBlanks(pickedFamily)))
        return false;
    return givenNameTakes(name, filter, missing);
}

PersonSearch::PersonSearch(clinic::Recordset& owner, PersonFields fields)
    : m_rs(owner), m_fields(std::move(fields))
{
}

void PersonSearch::leaveAfterLast()
{
    m_rs.moveLast();
    m_rs.moveNext();
}

clinic::Criteria familyFilterCriteria(const QString& familyField, const QString& filter)
{
    const QString t = letterRule(trimBlanks(filter));
    if (t.isEmpty())
        return {};
    const QString key = clinic::searchKeySql(familyField);
    // The index is NOCASE, which folds only the Latin letters: the range is taken on their
    // lower case, and the exact comparison that follows tells the cases apart.
    QList<uint> low = asciiLower(t).toUcs4();
    QString sql = QStringLiteral("(%1 >= ? COLLATE NOCASE").arg(key);
    QVariantList params{QString::fromUcs4(low.constData(), low.size())};
    uint& last = low.last();
    if (last < 0x10FFFF) {
        last = last == 0xD7FF ? 0xE000 : last + 1;
        sql += QStringLiteral(" AND %1 < ? COLLATE NOCASE").arg(key);
        params << QString::fromUcs4(low.constData(), low.size());
    }
    // Without a Latin letter the range is exact: it is read from the index alone, the key never
    // worked out again row by row.
    if (hasLatinLetter(t)) {
        sql += QStringLiteral(" AND substr(%1, 1, ?) = ? COLLATE BINARY").arg(key);
        params << t.toUcs4().size() << t;
    }
    sql += QLatin1Char(')');
    if (NoFamily.startsWith(t)) {
        sql = QStringLiteral("(%1 OR %2 IS NULL)").arg(sql, key);
    }
    return clinic::Criteria::raw(sql, params);
}

namespace {
// The rows of one picked family, by the index on the family; compared exactly only where a
// Latin letter could differ in case.
clinic::Criteria pickedFamilyCriteria(const QString& familyField, const QString& pickedFamily)
{
    const QString family = clinic::searchKeySql(familyField);
    const QString picked = letterRule(trimBlanks(pickedFamily));
    if (!hasLatinLetter(picked))
        return clinic::Criteria::raw(QStringLiteral("%1 = ? COLLATE NOCASE").arg(family), {picked});
    return clinic::Criteria::raw(QStringLiteral("%1 = ? COLLATE NOCASE AND %1 = ? COLLATE BINARY").arg(family),
                                 {picked, picked});
}
}  // namespace

// The family as listed: the marker of a missing family stands for the rows without one.
clinic::Criteria PersonSearch::familyCriteria(const QString& family) const
{
    if (m_fields.missing == Missing::Marker && family == NoFamily)
        return clinic::Criteria::raw(QStringLiteral("%1 IS NULL").arg(clinic::searchKeySql(m_fields.family)), {});
    return clinic::Criteria::text(m_fields.family, family);
}

QVector<qint64> PersonSearch::familyKeys(const QString& filter)
{
    const QVector<qint64> keys = m_rs.keysWhere(familyFilterCriteria(m_fields.family, filter));
    leaveAfterLast();
    return keys;
}

QVector<qint64> PersonSearch::nameKeys(const QString& pickedFamily, const QString& filter)
{
    // The family by its index; the given name read once a row and tested here, where the
    // engine would work out its key again on every row of the family.
    const Missing missing = m_fields.missing;
    const QVector<qint64> keys =
        m_rs.keysWhere(missing == Missing::Marker && pickedFamily == NoFamily
                           ? familyCriteria(pickedFamily)
                           : pickedFamilyCriteria(m_fields.family, pickedFamily),
                       m_fields.name, [&](const QVariant& name) { return givenNameTakes(name, filter, missing); });
    leaveAfterLast();
    return keys;
}

QVector<qint64> PersonSearch::namesOfKeys(const QString& family)
{
    const QVector<qint64> keys = m_rs.keysWhere(familyCriteria(family));
    if (!keys.isEmpty())
        m_rs.moveToKey(keys.last());
    return keys;
}

QVector<qint64> PersonSearch::keysOfKeys(const QString& family, const QString& name)
{
    const QVector<qint64> keys = m_rs.keysWhere(familyCriteria(family)
                                                && clinic::Criteria::text(m_fields.name, name));
    if (!keys.isEmpty())
        m_rs.moveToKey(keys.last());
    return keys;
}

QStringList PersonSearch::entries(Column column, const QVector<qint64>& keys) const
{
    const QString& field = column == Family ? m_fields.family : column == Name ? m_fields.name : m_fields.key;
    QHash<qint64, QVariant> values;
    constexpr int Batch = 128;
    for (qsizetype from = 0; from < keys.size(); from += Batch) {
        QVariantList params;
        for (qsizetype i = from; i < std::min<qsizetype>(keys.size(), from + Batch); ++i)
            params << keys[i];
        // One statement per batch size: the list is padded with its last key.
        while (params.size() < Batch)
            params << params.last();
        QStringList marks(Batch, QStringLiteral("?"));
        auto q = m_rs.connection().exec(QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid IN (%3)")
                                                 .arg(field, m_rs.table(), marks.join(QLatin1Char(','))),
                                             params);
        while (q.next())
            values.insert(q.value(0).toLongLong(), q.value(1));
    }
    QStringList out;
    out.reserve(keys.size());
    for (qint64 k : keys) {
        const auto it = values.constFind(k);
        if (it == values.constEnd())
            out << QString();
        else if (column == Family)
            out << familyEntry(it.value(), m_fields.missing);
        else
            out << (it.value().isNull() ? QString() : it.value().toString());
    }
    return out;
}

bool PersonSearch::findFamily(const QString& family)
{
    return m_rs.findFirst(familyCriteria(family));
}

bool PersonSearch::find(const QString& family, const QString& name)
{
    return m_rs.findFirst(familyCriteria(family)
                          && clinic::Criteria::text(m_fields.name, name));
}

bool PersonSearch::find(const QString& family, const QString& name, const QString& key)
{
    return m_rs.findFirst(familyCriteria(family)
                          && clinic::Criteria::text(m_fields.name, name)
                          && clinic::Criteria::text(m_fields.key, key));
}

}  // namespace registry

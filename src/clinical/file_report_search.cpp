/*
 * Puts the patient lists of the clinical file report window into text order and reads the picked
 * patient's key. listOrderKey turns a text into a key whose plain UTF-16 comparison gives the list
 * order, with Persian letters moved to private-use code points ranked by persianOrder. familyKeys
 * runs its own SQLite statement over the registry's surname filter and sorts groups of equal
 * stored surnames. The other lists take keys from the registry's PersonSearch and re-sort them by
 * the entries it returns. pickedKey goes through PersonSearch::find over the row set the class was
 * built on.
 */
#include "file_report_search.h"

#include <sqlite3.h>

#include <QHash>
#include <QScopeGuard>
#include <QSqlDriver>
#include <algorithm>
#include <numeric>

#include "common/schema.h"
#include "common/text_services.h"

namespace clinical {

using registry::PersonSearch;

namespace {

// The Persian alphabet with the letters' other forms beside them, the yeh and kaf in the
// forms the letter rule folds to.
const QString& persianOrder()
{
    // Each character's position in this string becomes its rank (kLetterBase plus the index), so
    // the 41 characters sort in exactly this sequence, and reordering the string reorders every
    // list.
    static const QString order = QStringLiteral(
        "\u0621\u0622\u0623\u0625\u0627\u0671\u0628\u067E\u062A\u062B\u062C\u0686\u062D\u062E\u062F\u0630"
        "\u0631\u0632\u0698\u0633\u0634\u0635\u0636\u0637\u0638\u0639\u063A\u0641\u0642\u0643\u06AF\u0644"
        "\u0645\u0646\u0648\u0624\u0647\u06C0\u0629\u064A\u0626");
    return order;
}

// Letters are weighed in the private-use range, above every other character of the plane.
constexpr char16_t kLetterBase = 0xE000;

// Characters for which this returns true are dropped from the key, so a word written with or
// without them sorts the same.
bool leftOut(char16_t c)
{
    // The half-space is a blank by then (registry::trimBlanks, the title text).
    return c == 0x200D || c == 0x0640 || (c >= 0x064B && c <= 0x0652);
}

// Qt's SQLite driver holds its connection as a sqlite3* inside the handle variant. familyKeys
// takes it out to prepare and step a statement directly.
sqlite3* handleOf(clinic::Connection& c) { return *static_cast<sqlite3**>(c.db().driver()->handle().data()); }

}  // namespace

QString listOrderKey(const QString& text)
{
    // Built once, on the first call: each character of persianOrder is mapped to its rank.
    static const QHash<char16_t, char16_t> ranks = [] {
        QHash<char16_t, char16_t> r;
        const QString& order = persianOrder();
        for (qsizetype i = 0; i < order.size(); ++i)
            r.insert(order[i].unicode(), static_cast<char16_t>(kLetterBase + i));
        return r;
    }();
    // Trimming and letter folding happen first, so the yeh and kaf forms reach the rank table
    // already folded.
    const QString folded = clinic::foldLetters(registry::trimBlanks(text));
    QString key;
    key.reserve(folded.size());
    for (const QChar ch : folded) {
        char16_t c = ch.unicode();
        if (leftOut(c))
            continue;
        // Only ASCII A to Z are lowered, by adding 32, so "Ali" and "ali" both give the key "ali".
        // Letters outside A to Z keep their case.
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 32);
        else if (const auto it = ranks.constFind(c); it != ranks.constEnd())
            c = it.value();
        key.append(QChar(c));
    }
    return key;
}

QVector<qint64> sortedByText(const QVector<qint64>& keys, const QStringList& texts)
{
    // Indices are sorted, not the keys themselves, so each key stays paired with its text. A key
    // with no text (texts shorter than keys) gets an empty sort key and goes first. Keys {5, 9, 2}
    // with texts {"b", "a", "b"} give {9, 5, 2}.
    QVector<qsizetype> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    QStringList sortKeys;
    sortKeys.reserve(texts.size());
    for (const QString& t : texts)
        sortKeys << listOrderKey(t);
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return sortKeys.value(a) < sortKeys.value(b); });
    QVector<qint64> out;
    out.reserve(keys.size());
    for (qsizetype i : order)
        out << keys[i];
    return out;
}

// m_rs is declared before m_search, so it is bound first; m_search is then built over the same row
// set with fields().
FileReportSearch::FileReportSearch(clinic::Recordset& patients) : m_rs(patients), m_search(patients, fields())
{
}

registry::PersonFields FileReportSearch::fields()
{
    return {QStringLiteral("s_family"), QStringLiteral("s_name"), QStringLiteral("s_bimcode")};
}

QVector<qint64> FileReportSearch::familyKeys(const QString& prefix)
{
    // One read of the rows the registry's filter takes (a range of the surname index; the
    // table in its own order for an empty prefix), each row's surname as stored. Rows of one
    // stored surname form a group, weighed once; the groups are put in text order, each
    // keeping its rows in table order.
    const clinic::Criteria filter = registry::familyFilterCriteria(fields().family, prefix);
    QString sql = QStringLiteral("SELECT rowid, %1 FROM %2").arg(fields().family, m_rs.table());
    QVariantList params;
    if (!filter.isEmpty()) {
        sql += QStringLiteral(" WHERE ") + filter.sql;
        params += filter.params;
    }

    sqlite3* h = handleOf(m_rs.connection());
    sqlite3_stmt* st = nullptr;
    const QByteArray text = sql.toUtf8();
    // A failed prepare throws with SQLite's own message and code before anything is bound.
    if (sqlite3_prepare_v2(h, text.constData(), static_cast<int>(text.size()), &st, nullptr) != SQLITE_OK)
        throw clinic::DbError(QString::fromUtf8(sqlite3_errmsg(h)), sqlite3_errcode(h));
    // The guard finalizes the statement on every way out, including the throws below.
    const auto finish = qScopeGuard([st] { sqlite3_finalize(st); });
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& p = params[i];
        int rc;
        // String parameters are bound as UTF-8 text and copied by SQLite (SQLITE_TRANSIENT),
        // because s is destroyed at the end of the block. Every other parameter is bound as a
        // 64-bit integer.
        if (p.typeId() == QMetaType::QString) {
            const QByteArray s = p.toString().toUtf8();
            rc = sqlite3_bind_text(st, i + 1, s.constData(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        } else {
            rc = sqlite3_bind_int64(st, i + 1, p.toLongLong());
        }
        if (rc != SQLITE_OK)
            throw clinic::DbError(QString::fromUtf8(sqlite3_errmsg(h)), rc);
    }

    struct Group {
        QString sortKey;
        QVector<qint64> keys;
    };
    std::vector<Group> groups;
    QHash<QByteArray, qsizetype> byText;
    qsizetype noSurname = -1;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const qint64 k = sqlite3_column_int64(st, 0);
        qsizetype g;
        // All rows with a Null surname share one group, which is separate from rows whose surname
        // is an empty string.
        if (sqlite3_column_type(st, 1) == SQLITE_NULL) {
            if (noSurname < 0) {
                noSurname = static_cast<qsizetype>(groups.size());
                groups.push_back({listOrderKey(registry::familyEntry(QVariant())), {}});
            }
            g = noSurname;
        } else {
            const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            const int size = sqlite3_column_bytes(st, 1);
            // The lookup wraps the column bytes without copying them. The inserted key is a full
            // copy, because the column buffer is valid only until the next step.
            const auto it = byText.constFind(QByteArray::fromRawData(bytes, size));
            // Groups match on the exact stored bytes, so "Ali" and "ali" form two groups even
            // though their sort keys are equal.
            if (it == byText.constEnd()) {
                g = static_cast<qsizetype>(groups.size());
                byText.insert(QByteArray(bytes, size), g);
                groups.push_back({listOrderKey(QString::fromUtf8(bytes, size)), {}});
            } else {
                g = it.value();
            }
        }
        groups[static_cast<size_t>(g)].keys.append(k);
    }
    // Any end other than SQLITE_DONE means an error during the read, and it throws rather than
    // returning a partial list.
    if (rc != SQLITE_DONE)
        throw clinic::DbError(QString::fromUtf8(sqlite3_errmsg(h)), rc);
    // The stable sort keeps groups with equal keys in first-seen order: rows 1 "Ali", 2 "ali", 3
    // "Ali" give 1, 3, 2.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const Group& a, const Group& b) { return a.sortKey < b.sortKey; });
    QVector<qint64> out;
    for (const Group& group : groups)
        out += group.keys;
    return out;
}

QVector<qint64> FileReportSearch::sorted(PersonSearch::Column column, const QVector<qint64>& keys) const
{
    // The entries are fetched for exactly these keys, in their order, which sortedByText needs in
    // order to pair each key with its text.
    return sortedByText(keys, entries(column, keys));
}

QVector<qint64> FileReportSearch::namesOf(const QString& family)
{
    return sorted(PersonSearch::Name, m_search.namesOfKeys(family));
}

QVector<qint64> FileReportSearch::namesContaining(const QString& family, const QString& text)
{
    return sorted(PersonSearch::Name, m_search.nameKeys(family, text));
}

QVector<qint64> FileReportSearch::bookletsOf(const QString& family, const QString& name)
{
    return sorted(PersonSearch::Key, m_search.keysOfKeys(family, name));
}

std::optional<QString> FileReportSearch::pickedKey(const QString& family, const QString& name,
                                                   const QString& booklet)
{
    using registry::trimBlanks;
    // A field is blank when it is empty after registry::trimBlanks; then no lookup is made at all.
    if (trimBlanks(family).isEmpty() || trimBlanks(name).isEmpty() || trimBlanks(booklet).isEmpty())
        return std::nullopt;
    // After a successful find, the key is read from m_rs, the row set m_search was built over. "0"
    // means no patient matched.
    if (!m_search.find(family, name, booklet))
        return QStringLiteral("0");
    return m_rs.text(QStringLiteral("s_autocode"));
}

QStringList FileReportSearch::entries(PersonSearch::Column column, const QVector<qint64>& keys) const
{
    return m_search.entries(column, keys);
}

}  // namespace clinical

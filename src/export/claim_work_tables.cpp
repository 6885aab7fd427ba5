/*
 * Builds the claim export's work tables and merges service rows in memory. make_dsktt or
 * make_dsktt_alone recreate the tables from workTableFields; readWorkRows reads a table back;
 * merge_dsktt sorts and groups the rows; storeWorkRows writes a list back into an emptied table.
 * The local helpers set the order: sorting folds ASCII letter case, but grouping compares texts
 * exactly. Two codes that differ only in case therefore sort side by side yet stay separate lines.
 */
#include "export/claim_work_tables.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

#include "common/text_services.h"

namespace claims {

QList<clinic::FieldDef> workTableFields()
{
    using clinic::FieldDef;
    // Nine text fields with their sizes, in the same order that storeWorkRows binds them and
    // readWorkRows reads them.
    return {{QStringLiteral("int_code"), FieldDef::Text, 8},    {QStringLiteral("ozvcode"), FieldDef::Text, 6},
            {QStringLiteral("tedad_fizio"), FieldDef::Text, 2}, {QStringLiteral("nahie"), FieldDef::Text, 1},
            {QStringLiteral("fizio_nezam"), FieldDef::Text, 8}, {QStringLiteral("anjam_code"), FieldDef::Text, 2},
            {QStringLiteral("full_p"), FieldDef::Text, 10},     {QStringLiteral("bim_p"), FieldDef::Text, 10},
            {QStringLiteral("sick_p"), FieldDef::Text, 10}};
}

void make_dsktt(clinic::Connection& c)
{
    // One transaction: the two tables are recreated together, with one write to the disk.
    clinic::Transaction t(c);
    clinic::rebuildWorkTable(c, QStringLiteral("dsktt"), workTableFields());
    clinic::rebuildWorkTable(c, QStringLiteral("dsktt2"), workTableFields());
    t.commit();
}

void make_dsktt_alone(clinic::Connection& c)
{
    // These are the same fields as the merged export's, except that bim_p shrinks from 10 to 3.
    // There is no transaction, since only one table is rebuilt.
    QList<clinic::FieldDef> fields = workTableFields();
    for (clinic::FieldDef& f : fields)
        if (f.name == QLatin1String("bim_p"))
            f.size = 3;
    clinic::rebuildWorkTable(c, QStringLiteral("dsktt"), fields);
}

namespace {

// Text order of two stored values: null first, then the texts with ASCII letter case folded,
// as the work tables' text fields sort.
int compareText(const QVariant& a, const QVariant& b)
{
    // When only one side is null, that side is smaller: null against "x" gives 0 - 1 = -1. Two
    // nulls give 0.
    if (a.isNull() || b.isNull())
        return int(!a.isNull()) - int(!b.isNull());
    const QString x = a.toString();
    const QString y = b.toString();
    const int n = std::min(x.size(), y.size());
    for (int i = 0; i < n; ++i) {
        char16_t p = x.at(i).unicode();
        char16_t q = y.at(i).unicode();
        // Only ASCII A to Z are folded (+32 gives a to z); every other character compares by its
        // UTF-16 code unit.
        if (p >= u'A' && p <= u'Z')
            p += 32;
        if (q >= u'A' && q <= u'Z')
            q += 32;
        if (p != q)
            return p < q ? -1 : 1;
    }
    // When one text is a prefix of the other, length decides: "ab" comes before "abc".
    return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

bool sameText(const QVariant& a, const QVariant& b)
{
    // Unlike compareText, a null never matches anything, not even another null, and letter case
    // counts.
    return !a.isNull() && !b.isNull() && a.toString() == b.toString();
}

// Null counts as 0; otherwise the value is the leading number of the trimmed text, as
// LeadingNumber reads it.
double numericValue(const QVariant& v) { return v.isNull() ? 0 : LeadingNumber(v.toString().trimmed()); }

QVariant textOf(const QString& s) { return QVariant(s); }

}  // namespace

QList<WorkRow> inServiceOrder(QList<WorkRow> rows)
{
    // The sort is stable, so rows with equal code and region keep their dsktt order, and each
    // group's first row is its earliest one.
    std::stable_sort(rows.begin(), rows.end(), [](const WorkRow& a, const WorkRow& b) {
        const int c = compareText(a.int_code, b.int_code);
        return c != 0 ? c < 0 : compareText(a.ozvcode, b.ozvcode) < 0;
    });
    return rows;
}

QList<WorkRow> inRegionOrder(QList<WorkRow> rows)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [](const WorkRow& a, const WorkRow& b) { return compareText(a.ozvcode, b.ozvcode) < 0; });
    return rows;
}

QList<WorkRow> merge_dsktt(const QList<WorkRow>& dsktt, MergeChoice choice)
{
    const QList<WorkRow> rows = inServiceOrder(dsktt);
    QList<WorkRow> lines;
    if (rows.isEmpty())
        return lines;

    WorkRow group;
    qint64 count = 0;
    double full = 0, bim = 0, sick = 0;
    // start opens a group from one row; the merged line keeps that row's fields apart from the
    // count and the three sums.
    auto start = [&](const WorkRow& r) {
        group = r;
        count = 1;
        full = numericValue(r.full_p);
        bim = numericValue(r.bim_p);
        sick = numericValue(r.sick_p);
    };
    auto finish = [&] {
        WorkRow line = group;
        // nahie carries the row count. For example, two rows of one code with full_p 100 and 250
        // give nahie "2" and full_p "350".
        line.nahie = textOf(numberText(double(count)));
        line.full_p = textOf(numberText(full));
        line.bim_p = textOf(numberText(bim));
        line.sick_p = textOf(numberText(sick));
        lines.append(line);
    };

    start(rows.first());
    for (int i = 1; i < rows.size(); ++i) {
        const WorkRow& r = rows.at(i);
        // AnyRegion joins on the service code alone, while SameRegion also needs the same region
        // key. Only neighbouring rows are compared, and the sort has made like rows neighbours.
        const bool joins = sameText(r.int_code, group.int_code) &&
                           (choice == MergeChoice::AnyRegion || sameText(r.ozvcode, group.ozvcode));
        if (joins) {
            ++count;
            full += numericValue(r.full_p);
            bim += numericValue(r.bim_p);
            sick += numericValue(r.sick_p);
        } else {
            finish();
            start(r);
        }
    }
    // The last group is closed after the loop; rows was not empty, so group holds at least one
    // row.
    finish();
    return lines;
}

void storeWorkRows(clinic::Connection& c, const QString& table, const QList<WorkRow>& rows)
{
    // The table is emptied first and the rows are then inserted one by one in list order. A failed
    // insert throws, leaving only the rows written before it.
    c.exec(QStringLiteral("DELETE FROM %1").arg(table));
    QSqlQuery q(c.db());
    // The table name is spliced into the SQL text, while every value goes through a bound
    // parameter.
    q.prepare(QStringLiteral("INSERT INTO %1 (int_code, ozvcode, tedad_fizio, nahie, fizio_nezam, anjam_code, "
                             "full_p, bim_p, sick_p) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                  .arg(table));
    for (const WorkRow& r : rows) {
        for (const QVariant& v : {r.int_code, r.ozvcode, r.tedad_fizio, r.nahie, r.fizio_nezam, r.anjam_code,
                                  r.full_p, r.bim_p, r.sick_p})
            q.addBindValue(v.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(v.toString()));
        if (!q.exec())
            throw clinic::queryError(q);
    }
}

QList<WorkRow> readWorkRows(clinic::Connection& c, const QString& table)
{
    // rowid order returns the rows in the order they were inserted.
    auto q = c.exec(QStringLiteral("SELECT int_code, ozvcode, tedad_fizio, nahie, fizio_nezam, anjam_code, "
                                        "full_p, bim_p, sick_p FROM %1 ORDER BY rowid")
                             .arg(table));
    QList<WorkRow> rows;
    while (clinic::nextRow(q))
        rows.append({q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5), q.value(6),
                     q.value(7), q.value(8)});
    return rows;
}

}  // namespace claims

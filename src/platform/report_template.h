#pragma once
// Our report template format (files "*.rpt" in the program's reports folder) and the
// HTML it makes of a work table. Plain code without widgets or database: the report
// control reads the table and hands the rows here. The format is described in
// docs/architecture.md ("Reports").

#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace platform {

// The rows of a work table as the template sees them: column names in table order,
// values by row. Field names compare without regard to case, as in SQL.
struct ReportData {
    QStringList columns;
    QList<QVariantList> rows;

    int indexOf(const QString &field) const;   // -1 when the table has no such column
    QVariant value(int row, const QString &field) const;
};

struct ReportTemplate {
    struct Column {
        QString heading;    // header cell (HTML)
        QString cell;       // cell of each row, with placeholders
        QString width;      // "20%" or empty
        QString align;      // "right" (default), "center", "left"
    };

    QString table;                                    // the work table it reads
    QPageSize::PageSizeId pageSize = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10};                // millimetres: left, top, right, bottom
    QString fontFamily = QStringLiteral("B Mitra");   // a Windows name: the look's substitutes draw it
    qreal fontSize = 11;                              // points
    QStringList order;                                // row order (fields), before the table's own
    QString group;                                    // rows grouped by this field's value
    bool pageNumbers = false;                         // "صفحه N از M" at the foot of each page
    bool printEmpty = false;                          // "empty = print": a table without rows prints
                                                      // its title and headings (else: a failure)

    // Columns the run adds to the table's own, usable as fields:
    //   add = total: sa_mab + r_mab                        (a sum of the row's fields, Null as 0)
    //   lookup = h_namfam: hamkar.h_namfam where h_autocode = hamkar
    //                                                      (a field of another table, first row whose
    //                                                       key equals the row's field; Null when none)
    struct Derived {
        QString name;
        QStringList addends;
        QString table, field, key, by;
    };
    QList<Derived> derived;

    QStringList title;                                // title lines (placeholders of the first row)
    QString head;                                     // HTML once before the body (first row)
    QList<Column> columns;                            // a table with one line per row ...
    QString row;                                      // ... or this HTML repeated for every row
    QString groupHead;                                // before each group (its first row)
    QStringList groupTotals;                          // cells of a group's totals line (columns)
    QString groupFoot;                                // HTML after each group
    QStringList totals;                               // cells of the totals line (columns)
    QString foot;                                     // HTML once after the body

    // Reads a template text. On a fault returns false and says where in `error`
    // ("سطر 7: ...").
    bool parse(const QString &text, QString *error);

    // Every field of the work table the template names (placeholders, order, group, and
    // what derived columns read), each once, in the order first met; derived names are not
    // among them.
    QStringList fieldsUsed() const;

    // The page body as HTML, right to left. Fields must exist (see fieldsUsed).
    QString html(const ReportData &data) const;

    // The same HTML in its parts: html() is before + tableStart + rows + tableEnd + after.
    // With columns, tableStart opens the table with its heading row, each of rows is one
    // table row (a group's heading, a report row, a group's totals or foot, the totals), in
    // order; without columns the whole body is in before and the table parts are empty.
    struct Parts {
        QString before;
        QString tableStart;
        QStringList rows;
        QString tableEnd;
        QString after;
        QList<int> groupHeadings;   // the rows (indexes into rows) that are a group's heading
    };
    Parts parts(const ReportData &data) const;

    // Expands the placeholders of `text` for row `row` (sums over rows [from, to)).
    // Values are HTML-escaped.
    static QString expand(const QString &text, const ReportData &data, int row, int from, int to);

    // Qt lays out table columns left to right whatever the table's direction, so the
    // cells of each row of a table that is not dir="ltr" are put in reverse order: the
    // first cell written comes out on the right. Nested tables are treated the same way.
    static QString mirrorTables(const QString &html);

    // Value of a field as the report prints it: empty for Null, whole numbers without
    // a fraction, "money" grouped by thousands, "fa" in Persian digits.
    static QString format(const QVariant &value, const QString &format);
};

} // namespace platform

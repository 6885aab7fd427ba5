#pragma once
// Conditions of finds and bulk statements.

#include <QString>
#include <QVariant>

namespace clinic {

// A where-clause fragment with its bound values. Field names come from code, values from
// the user: values are always parameters.
struct Criteria {
    QString sql;
    QVariantList params;

    bool isEmpty() const { return sql.isEmpty(); }

    // field = value as titles compare (titleKeySql on the field, titleKey on the value:
    // without blanks, line ends and direction marks at the ends, yeh and kaf folded),
    // ignoring case: the rule for text keys (titles, codes, file and booklet numbers held as
    // text).
    static Criteria text(const QString& field, const QString& value);
    // field = the leading number of the trimmed text (0 when it has none), Persian and
    // Arabic-Indic digits read as digits: the rule for numeric keys and counters, so "12a"
    // finds 12 and "۱۲" finds 12.
    static Criteria number(const QString& field, const QString& typed);
    static Criteria number(const QString& field, double value);
    // field = value exactly, untrimmed (the few lookups that compare the field as stored).
    static Criteria equals(const QString& field, const QVariant& value);
    static Criteria raw(const QString& sql, const QVariantList& params = {});

    Criteria operator&&(const Criteria& other) const;
};

}  // namespace clinic

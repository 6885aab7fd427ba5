#pragma once
// The patient search of the clinical file report window: surnames by their beginning, the
// names of a surname (all of them, or those containing a text), the booklet numbers of a
// surname and name, and the key of the patient picked. Each list holds one entry per
// patient, in text order, whatever the order of the table; the finds take the first patient
// in table order. Built on the registry's search (same filters, letter rule and indexes).

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

#include "common/database.h"
#include "refdata/registry_search.h"

namespace clinical {

// The key a text sorts by in the lists: trimmed, the yeh and kaf forms as one letter, Latin
// letters without case, Persian letters in the Persian alphabet's order (پ after ب, چ after
// ج, ژ after ز, گ after ک) and after every other character; the zero-width joiner, the
// tatweel and vowel marks are left out, and a half-space or a run of blanks weighs as one
// blank (as the title key reads them).
QString listOrderKey(const QString& text);

// The keys put in the order of their texts (listOrderKey; alike texts keep their order).
QVector<qint64> sortedByText(const QVector<qint64>& keys, const QStringList& texts);

class FileReportSearch {
public:
    // `patients`: the window's row set over sick, in table order. The lists and the finds
    // take every patient stored when they run, those stored since the window opened too.
    explicit FileReportSearch(clinic::Recordset& patients);

    // Patients whose trimmed surname ("-*-" when they have none) begins with the trimmed
    // prefix (every patient for an empty one), sorted by surname.
    QVector<qint64> familyKeys(const QString& prefix);
    // Patients of this surname (trimmed), sorted by name.
    QVector<qint64> namesOf(const QString& family);
    // Those of them whose trimmed name is not empty and contains the trimmed text.
    QVector<qint64> namesContaining(const QString& family, const QString& text);
    // Patients of this surname and name, sorted by booklet number.
    QVector<qint64> bookletsOf(const QString& family, const QString& name);

    // The key text of a booklet pick: nothing when one of the three is blank; else the key of
    // the first patient in table order with this surname, name and booklet number, or "0".
    std::optional<QString> pickedKey(const QString& family, const QString& name, const QString& booklet);

    // List entries: the surname as stored ("-*-" when none), the name, the booklet number.
    QStringList entries(registry::PersonSearch::Column column, const QVector<qint64>& keys) const;

    static registry::PersonFields fields();

private:
    QVector<qint64> sorted(registry::PersonSearch::Column column, const QVector<qint64>& keys) const;

    clinic::Recordset& m_rs;
    mutable registry::PersonSearch m_search;
};

}  // namespace clinical

#pragma once
// The lists of the physician and patient search dialogs, worked out over the owner window's
// recordset: family names by their beginning, given names containing a text, the names of
// one family, the keys of one family and name, and the find of the picked person.
//
// The two filters compare in memory and tell upper from lower case but not the yeh and kaf
// forms (clinic::foldLetters); the list fills of a pick
// and the finds use the recordset's text criteria (trimmed, case-insensitive). Every list
// follows the recordset's order, one entry per row. Rows are read in one query each time, so
// a filter stays quick over a large table.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "common/database.h"

namespace registry {

// The three fields a dialog searches by.
struct PersonFields {
    QString family;
    QString name;
    QString key;
};

// Blanks trimmed from both ends (only the blank, as the engine's trim does).
QString trimBlanks(const QString& text);

// Entry of the family list for a row: the family as stored, or "-*-" when it has none.
QString familyEntry(const QVariant& family);
// The family filter: the row's trimmed family ("-*-" when it has none) begins with the
// trimmed filter text; an empty filter takes every row.
bool familyFilterTakes(const QVariant& family, const QString& filter);
// The given-name filter: the row's trimmed family equals the trimmed picked family and its
// trimmed given name is not empty and contains the trimmed filter text.
bool nameFilterTakes(const QVariant& family, const QVariant& name, const QString& pickedFamily,
                     const QString& filter);

class PersonSearch {
public:
    PersonSearch(clinic::Recordset& owner, PersonFields fields);

    // Both filters leave the recordset after its last row.
    QStringList familyList(const QString& filter);
    QStringList nameList(const QString& pickedFamily, const QString& filter);

    // The given names of one family, and the keys of one family and name, as the finds walk
    // them: the recordset is left on the last row listed, or where it was when none is.
    QStringList namesOf(const QString& family);
    QStringList keysOf(const QString& family, const QString& name);

    // Makes the first row with this family (and name, and key, when given) current; false
    // when there is none.
    bool findFamily(const QString& family);
    bool find(const QString& family, const QString& name);
    bool find(const QString& family, const QString& name, const QString& key);

    const PersonFields& fields() const { return m_fields; }

private:
    struct Row {
        int position;
        qint64 key;
        QVariant family;
        QVariant name;
        QVariant third;
    };
    QVector<Row> rows(const clinic::Criteria& narrow);
    void leaveAfterLast();  // where a walk over every row ends

    clinic::Recordset& m_rs;
    PersonFields m_fields;
};

}  // namespace registry

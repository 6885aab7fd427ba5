#pragma once
// The lists of the physician and patient search dialogs, worked out over the owner window's
// recordset: family names by their beginning, given names containing a text, the names of
// one family, the keys of one family and name, and the find of the picked person.
//
// The two filters tell upper from lower case; the list fills of a pick and the finds use the
// recordset's text criteria (trimmed, case-insensitive). Every list follows the recordset's
// order, one entry per row, limited to the rows of its keyset. A list is the keys of its rows,
// found by one query on the name indexes (the family filter is a range of the index on the
// trimmed family: every name that begins with the typed text lies between it and the text
// with its last letter raised by one); the entry texts are read when the list shows them.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "common/database.h"

namespace registry {

// How a person without a family or given name (Null) is listed.
//   Marker: the family filter lists a missing family as "-*-"; the given-name filter never
//           takes a missing given name.
//   Empty:  both filters compare the marker "-*-" in place of the missing value (so an empty
//           filter, or one the marker starts with or contains, takes the row) and list the
//           missing value itself, as empty text.
enum class Missing { Marker, Empty };

// The three fields a dialog searches by.
struct PersonFields {
    QString family;
    QString name;
    QString key;
    Missing missing = Missing::Marker;
};

// The text as the finds trim it (clinic::titleText, as searchKeySql does in SQL): a name
// stored with direction marks or blanks at its ends is found by its letters.
QString trimBlanks(const QString& text);

// Entry of the family list for a row: the family as stored; a missing one reads "-*-"
// (Marker) or empty text (Empty).
QString familyEntry(const QVariant& family, Missing missing = Missing::Marker);
// The family filter: the row's trimmed family ("-*-" when it has none) begins with the
// trimmed filter text; an empty filter takes every row.
bool familyFilterTakes(const QVariant& family, const QString& filter);
// The given-name filter: the row's trimmed family equals the trimmed picked family and its
// trimmed given name is not empty and contains the trimmed filter text. A missing given name
// is never taken (Marker) or compared as "-*-" (Empty). The picked marker "-*-" (Marker)
// stands for the rows without a family.
bool nameFilterTakes(const QVariant& family, const QVariant& name, const QString& pickedFamily,
                     const QString& filter, Missing missing = Missing::Marker);

// The criteria of the family filter: the trimmed family begins with the trimmed filter text
// (letters compared exactly, after the letter rule of the finds), served by the index on the
// trimmed family alone when the text holds no Latin letter; rows without a family count as "-*-".
clinic::Criteria familyFilterCriteria(const QString& familyField, const QString& filter);
// The given-name part of that filter: the trimmed given name is not empty and contains the
// trimmed filter text; a missing one as `missing` says.
bool givenNameTakes(const QVariant& name, const QString& filter, Missing missing = Missing::Marker);

class PersonSearch {
public:
    // Which field a list shows.
    enum Column { Family, Name, Key };

    PersonSearch(clinic::Recordset& owner, PersonFields fields);

    // Both filters leave the recordset after its last row.
    QVector<qint64> familyKeys(const QString& filter);
    QVector<qint64> nameKeys(const QString& pickedFamily, const QString& filter);
    // The given names of one family, and the keys of one family and name, as the finds walk
    // them: the recordset is left on the last row listed, or where it was when none is.
    QVector<qint64> namesOfKeys(const QString& family);
    QVector<qint64> keysOfKeys(const QString& family, const QString& name);

    // The entries of these rows in a list: the family as stored (a missing one as `missing`
    // says), the
    // given name or the third key as stored (empty when none). A row gone reads as empty.
    QStringList entries(Column column, const QVector<qint64>& keys) const;

    // The same lists as texts.
    QStringList familyList(const QString& filter) { return entries(Family, familyKeys(filter)); }
    QStringList nameList(const QString& pickedFamily, const QString& filter)
    {
        return entries(Name, nameKeys(pickedFamily, filter));
    }
    QStringList namesOf(const QString& family) { return entries(Name, namesOfKeys(family)); }
    QStringList keysOf(const QString& family, const QString& name)
    {
        return entries(Key, keysOfKeys(family, name));
    }

    // Makes the first row with this family (and name, and key, when given) current; false
    // when there is none.
    bool findFamily(const QString& family);
    bool find(const QString& family, const QString& name);
    bool find(const QString& family, const QString& name, const QString& key);

    const PersonFields& fields() const { return m_fields; }

private:
    void leaveAfterLast();  // where a walk over every row ends
    clinic::Criteria familyCriteria(const QString& family) const;

    clinic::Recordset& m_rs;
    PersonFields m_fields;
};

}  // namespace registry

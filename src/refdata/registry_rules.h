#pragma once
// How the physicians and patients windows turn their boxes into stored fields and back:
// the booklet validity date, the birth date, contacts, weight and height, the booklet kind
// the patients window keeps, and the physician's specialty code.

#include <QString>
#include <QVariant>
#include <optional>

namespace registry {

// The validity date mask ("####/##/##") and the birth date mask ("##/##/##").
QString validityMask();
QString birthDateMask();

// What a date box shows for a stored value: the text and whether the box carries its mask.
struct DateShown {
    QString text;
    bool masked = true;
    bool operator==(const DateShown& o) const { return text == o.text && masked == o.masked; }
};

// s_db_validate from the validity box: YYYY/MM/DD becomes the eight characters YYYYMMDD (a
// blank masked box gives eight "_"). A text not in that shape (a stored value shown
// unmasked) is stored as it stands, so it comes back unchanged.
QString validityForStorage(const QString& boxText);
// Empty or blank: an empty masked box. Holding "/": shown exactly as stored, unmasked.
// Otherwise characters 1-4, 5-6 and 7-8 with "/" between them, masked.
DateShown validityForDisplay(const QVariant& stored);

// s_bdate: a value that fits "##/##/##" is shown in the masked box; another non-blank value
// is shown as stored without the mask, so a save keeps it; blank gives an empty masked box.
DateShown birthDateForDisplay(const QVariant& stored);

// Address, landline and mobile: as typed, or "-" when blank after trimming.
QString contactForStorage(const QString& typed);

// vazn and ghad (16-bit whole numbers): 0 for a blank box; otherwise the whole part of the
// number the box holds, kept within the 16-bit range.
int measureForStorage(const QString& typed);

// s_daftar_k from the patients window's booklet-kind box: the words 1..7 and "ساير" (9);
// any other text, "وظيفه" included, leaves the stored field as it was (nullopt).
std::optional<int> patientBookletKindForStorage(const QString& word);

// d_prof_code from the specialty code box: the number the box holds, or no value when the
// box is blank or does not start with a number, so a save never fails on it.
QVariant specialtyCodeForStorage(const QString& typed);

// The text a box shows for a stored field: empty for no value, whole numbers without ".0".
QString fieldText(const QVariant& value);

}  // namespace registry

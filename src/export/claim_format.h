#pragma once
// The lines of a claim file and the forms of their values. A value the database holds as no
// value (null) cannot be written, nor one holding a line break or other control character
// (earlier builds stored text pasted from spreadsheet cells with its line end): the line that
// needs it comes back empty (std::nullopt) and the caller stops the export for the record.

#include <QString>
#include <QVariant>
#include <optional>

namespace claims {

// Number text: plain decimal, "-" for a negative value, no digit before the point of a value
// between -1 and 1, a fraction only when there is one, at most 15 significant digits
// (12.5 → "12.5", 0.5 → ".5", -0.25 → "-.25").
QString numberText(double value);

// A stored text holding a control character (line break, tab, U+0000 …): a claim line
// cannot carry it, even where trimming would drop it.
bool holdsControl(const QVariant& value);
bool holdsControl(const QString& text);

// A stored text without the format characters (direction marks, joiners, the byte-order mark:
// Unicode Cf) an earlier build's paste left at its ends; blanks stay as stored. A claim value
// and a claim file's name carry none (U+200F would be byte 0xFE in the file).
QString withoutEndFormatCharacters(const QString& text);

// Number text of a stored value: a number as it is, a text read as a number (blanks around
// it allowed, "07" → "7"). Null, an empty text, a text that is no number or one holding a
// control character: nothing.
std::optional<QString> numberText(const QVariant& value);

// A stored text read as a number; false when it is no number (see above).
bool readNumber(const QVariant& value, double* number);

// Compact date: YY/MM/DD written as YYMMDD (characters 1-2, 4-5 and 7-8). Nothing for null
// or a control character.
std::optional<QString> compactDate(const QVariant& date);

// A stored value as text, as stored (numbers in their number text) less the format characters
// at its ends. Nothing for null or a control character.
std::optional<QString> asStored(const QVariant& value);

// "<TAG>" value "</TAG>".
QString element(const char* tag, const QString& value);

// Rounds to a whole number, halves to the even neighbour (2.5 → 2, 3.5 → 4).
double roundHalfEven(double value);

// The values of one prescription's record line, as the database holds them.
struct PrescriptionValues {
    qint64 sequence = 0;        // SQ
    QVariant visitDate;         // ND  khadamat.kh_visit_date
    QVariant firstDate;         // RD  khadamat.kh_date
    QVariant lastDate;          // LD  khadamat.kh_end_date
    QVariant bookletValidity;   // VD  sick.s_db_validate
    QVariant insurerCode;       // PT  sick.s_bm_k
    QVariant bookletNumber;     // SN  sick.s_bimcode
    QVariant sex;               // GR  sick.s_sex
    QVariant bookletPage;       // RN  khadamat.kh_db_page
    QVariant physicianGroup;    // PG  doctors.d_group
    QVariant councilNumber;     // PC  doctors.d_nezam_code
    QVariant diagnosis;         // DD  khadamat.kh_tashkhis
    QVariant fullPrice;         // PP  khadamat.kh_full_price
    QVariant insurerPrice;      // IS  khadamat.kh_bim_price
    QVariant patientPrice;      // PS  khadamat.kh_sick_price
};

// The PH line; nothing when a value is missing.
std::optional<QString> phLine(const PrescriptionValues& v);

// One row of the claim work tables: nine texts (or nulls), as dsktt and dsktt2 hold them.
struct WorkRow {
    QVariant int_code;     // MG
    QVariant ozvcode;      // OZ
    QVariant tedad_fizio;  // NG and MD
    QVariant nahie;        // NA
    QVariant fizio_nezam;  // FC (trimmed)
    QVariant anjam_code;   // TK
    QVariant full_p;       // MP
    QVariant bim_p;        // MI
    QVariant sick_p;       // MS

    bool operator==(const WorkRow&) const = default;
};

// The MH line of one merged row; nothing when a value is missing or a number field holds no
// number.
std::optional<QString> mhLine(const WorkRow& row);

// Header lines.
QString dcLine(const QString& clinicCodeAtInsurer);  // the caller writes "" when there is no row
QString dnLine(const QString& centreName);
QString rcLine(qint64 count);
QString fdLine(const QString& firstDay);
QString tdLine(const QString& lastDay);
QString crLine(const QString& clinicCode);

}  // namespace claims

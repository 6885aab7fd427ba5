#pragma once
// The clinic's coding words: the codes stored in the tables and the Persian words the
// windows show and read for them. Every window that stores or shows one of these codes
// takes the words from here.

#include <QString>
#include <QStringList>
#include <QVariant>

namespace codes {

// The code (1 for the first word) of the word read as every find reads a title
// (clinic::titleKey: no blanks or format characters at its ends, a half-space or a run of
// blanks inside one blank, yeh and kaf folded); 0 when it is none of them.
int wordCode(const QStringList& words, const QString& word);

// The insurer for which the fund and the booklet kind apply, known also by this title.
QString medicalServicesTitle();  // "خدمات درماني"

// The word shown for a fund or booklet kind outside the known ones.
QString otherWord();  // "ساير"

// Fund (sick.box): 1 "کارمندي" .. 6 "بستري شهري", 7 "ايرانيان".
QStringList fundWords();                  // codes 1..7 in order
int fundCode(const QString& word);        // the six words 1..6; any other text 7
QString fundDisplay(const QVariant& code);  // 1..6 their words; anything else "ساير"

// Booklet kind (sick.s_daftar_k): 1 "عادي" .. 7 "خاص MS", 8 "وظيفه", 9 "ساير".
QStringList bookletKindWords();           // codes 1..9 in order
int bookletKindCode(const QString& word);  // 1..9, 0 for any other text
QString bookletKindDisplay(const QVariant& code);  // 1..8 their words, empty field "",
                                                   // any other code "ساير"

// Sex (sick.s_sex): 0 "زن", every other value reads as male, 1 "مرد".
QString femaleWord();
QString maleWord();
int sexCode(const QString& word);             // 0 only for "زن" (as a title compares: clinic::titleKey)
QString sexDisplay(const QVariant& code);     // empty field ""

// Physician group (doctors.d_group): 1 "پزشک", 2 "دندانپزشک", 3 "ماما", 4 "پيراپزشک",
// 5 any other group.
QStringList physicianGroupWords();               // codes 1..4 in order
int physicianGroupCode(const QString& word);     // the words 1..4, any other text 5
QString physicianGroupDisplay(const QVariant& code);  // 1..4 their words, anything else ""

// Performer (khadamat.kh_anjam_code): 1 "کارشناس", 2 "متخصص", 3 "دکتراي فيزيوتراپي".
QStringList performerWords();

// Centre kind (sabetha.code_kind_markaz): 1 "پزشک", 2 "دندانپزشک".
QStringList centreKindWords();

// The whole-number code a stored field holds; false for an empty field or one that holds
// no whole number.
bool storedCode(const QVariant& value, int* code);

}  // namespace codes

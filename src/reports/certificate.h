#pragma once
// The supplementary-insurance certificate without widgets: the texts the window proposes for
// a patient and a prescription, the amount it proposes, and the one row of the work table
// rep_takmili that a print stores, read from the boxes as they stand.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "common/database.h"

namespace certificate {

extern const char kTable[];        // "rep_takmili"
extern const char kTemplate[];     // "frm_bim_takmili.rpt"
extern const char kMrs[];          // "سرکار خانم "
extern const char kMr[];           // "جناب آقاي "
extern const char kRial[];         // "  ريال", after the amount in words
extern const char kRegionJoiner[]; // " و "

// The honorific of a patient: "سرکار خانم " when s_sex is 0, "جناب آقاي " for any other
// value and for none.
QString honorific(const QVariant& sex);

// "first name", two blanks, "surname"; a missing part reads as empty text.
QString patientName(const QVariant& name, const QVariant& family);

// The body regions of a prescription: kh_ozvcode .. kh_ozvcode5 in order. Each field that
// holds a value counts (a region the table lacks counts with an empty name); the names are
// joined by " و ".
struct Regions {
    QString names;
    int count = 0;
};
Regions regions(const QVariantList& codes, const std::function<QString(const QVariant&)>& nameOf);

// The services box: each title on a line of its own.
QString servicesText(const QStringList& titles);
// What the print stores of the services box: every line ended by CR LF, whatever line ends
// the box holds.
QString storedLines(const QString& boxText);

// What the amount is made of. A missing rate, K or received amount reads as 0; no insurer
// row gives 0 for both rates.
struct AmountInput {
    QVariant received;        // real_daryaft
    QVariant privateRate;     // bime.mab_khosoosi of the patient's insurer
    QVariant governmentRate;  // bime.mab_dolati
    QVariant k;               // num_of_K, the K total of the first service list
    int regions = 0;          // n, the regions that hold a value
    double sessions = 0;      // the number in the sessions box
};
// The received amount when it is above 0; otherwise K × private × n × S − K × government × n × S
// (negative or fractional as it comes: the box is the user's to correct).
double amount(const AmountInput& in);
// The amount as the box shows it: plain number text.
QString amountText(const AmountInput& in);

// The amount in words as printed: AmountInWords of the number the amount box holds, then
// "  ريال".
QString amountInWords(double amount);

// The texts of the window's boxes as they stand when the user prints.
struct Boxes {
    QString insurerTitle;  // Textbox1
    QString patientName;   // Text9
    QString diagnosis;     // Text2
    double sessions = 0;   // the number Text3 holds
    QString from;          // MaskEdBox3
    QString to;            // MaskEdBox4
    QString regions;       // Text1
    QString services;      // Text7
    QString amount;        // Text4, as shown
    double amountNumber = 0;  // the number Text4 holds
    QString honorific;     // jns
};

// rep_takmili's fields in the order the print writes them (the table itself ships in the
// file: clinic::upgradeSteps declares it).
QStringList fieldNames();
// The row's values in field order.
QVariantList row(const Boxes& boxes);

// Replaces whatever rep_takmili holds by this one row, in one transaction: a failed step
// leaves the table as it was. Throws clinic::DbError.
void store(clinic::Connection& connection, const Boxes& boxes);

}  // namespace certificate

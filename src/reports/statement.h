#pragma once
// The monthly insurer statement, without widgets: the work table rep_s_hesab, the word
// families of the three statement windows, the compute over a period and the row a print
// writes. The windows rep_sending (Medical Services, by fund), rep_sending_tamin (Social
// Security) and rep_sending_nm (Armed Forces, both by booklet kind) only read and write
// their boxes and call these.

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "common/database.h"

namespace statement {

extern const char kTable[];          // "rep_s_hesab"
extern const char kReversed[];       // start date after end date
extern const char kNoProfile[];      // no clinic profile row
extern const char kPrintFailed[];    // a print that could not be made

// Which statement: its insurer code in the query and in bim_code, and its grouping.
enum class Kind { MedicalServices, SocialSecurity, ArmedForces };
int insurerCode(Kind kind);  // 105, 103, 104

// The 18 fields of rep_s_hesab in order. Amounts are 8-byte numbers, so a sum of
// 50,000,001 rials is kept and printed whole.
QList<clinic::FieldDef> fields();

// Drops and recreates rep_s_hesab empty. When the drop is refused, the rows are deleted
// instead; throws clinic::DbError when the table cannot be left empty either way.
void CreateStatementTable(clinic::Connection& c);
// Empties rep_s_hesab (creating it when missing). Throws clinic::DbError.
void emptyStatementTable(clinic::Connection& c);

// Word families (input compared exactly, without trimming).
// Medical Services: fund codes "1".."7" and their words; anything else "".
QString fund_n2s(const QString& code);
QString fund_s2n(const QString& word);
// Social Security: "1" "عادي", anything else "خاص"; "عادي" "1", anything else "8".
QString tamin_n2s(const QString& code);
QString tamin_s2n(const QString& word);
// Armed Forces: "1" "عادي", "8" "وظيفه"; anything else "" (both ways).
QString mosalah_n2s(const QString& code);
QString mosalah_s2n(const QString& word);

// The stored code as the windows turn it into text: a whole number as its digits, an empty
// field as "".
QString codeText(const QVariant& stored);

// The figures of a statement. Medical Services: groups 1..4 are the fund rows "کارکنان دولت",
// "خويش فرمايان", "ساير اقشار", "روستاييان". Social Security and Armed Forces: group 1 is
// "عادي", group 2 "خاص" or "وظيفه"; sa_mab and r_mab hold their full-price sums.
struct Figures {
    qint64 ted_noskhe = 0, kd_ted = 0, kf_ted = 0, sa_ted = 0, r_ted = 0;
    double mab_jam = 0, kd_mab = 0, kf_mab = 0, sa_mab = 0, r_mab = 0;
};

// One statement row as a compute leaves it.
struct Row {
    Figures figures;
    QString mah, sal, fizio_name, fizio_code;
};

struct Input {
    Kind kind = Kind::MedicalServices;
    QString insurerText;   // the insurer box, compared with the insurer's name by their title keys
    QString first, last;   // the period boxes
    QString month, year;   // the month box and the year box, stored in mah and sal
};

enum class Outcome { Computed, Reversed, NoProfile, NothingFound };

struct Result {
    Outcome outcome = Outcome::NothingFound;
    Row row;  // meaningful when Computed
};

// The compute: empties rep_s_hesab first (Medical Services drops and recreates it), then
// checks the period and the clinic profile, reads the period's prescriptions (Social
// Security and Armed Forces: only patients of their insurer code), counts those whose
// patient's insurer (the first bime row of the patient's code) is named exactly as the box
// text, and writes the one row. A prescription whose patient is missing counts nowhere; an
// empty price adds 0. `progress` gets the bar's value after each prescription read (from
// `shownProgress`) and 100 at the end. Throws clinic::DbError.
Result compute(clinic::Connection& c, const Input& input, int shownProgress = 0,
               const std::function<void(int)>& progress = {});

// The bar after one more prescription: the shown value plus the step 100 / n, rounded half
// to even, or 100 once the sum passes 100.
int advanceProgress(int shown, int n);

// A figure box as a stored number, read by the number reader (platform::readers::number):
// Persian digits as digits, an optional sign, digits grouped by "," or U+066C or not, one
// ".", a unit after them left out. Nothing else (an empty box, "12,5", a word that scales the
// amount) can be stored.
std::optional<double> boxNumber(const QString& text);

// The print: the boxes' figures written over the kept row, group 1's share into kh_mab
// (kd_mab keeps the computed sum) and the statement's bim_code. rep_s_hesab is emptied and
// the row written in one transaction, just before the template runs; when `dropNegative`
// and the count of prescriptions is negative, the table is left empty. Counts are rounded
// to whole numbers. Throws clinic::DbError.
void writePrintRow(clinic::Connection& c, Kind kind, const Row& kept, const Figures& boxes,
                   double kh_mab, bool dropNegative);

}  // namespace statement

#pragma once
// The service-information work table rep_mahane and the run that fills it, without widgets.
// One builder serves every window that rebuilds the table: the service-information report
// (rep_mahane), the income statistics (rep_karkerd) and the earlier windows; a Switches value
// says where a window's run differs. The windows read their boxes into a Request, call run(),
// untick the flags the run unticked and print.

#include <QList>
#include <QString>
#include <QStringList>

#include "common/database.h"

namespace service_report {

extern const char kTable[];               // "rep_mahane"
extern const char kAllInsurers[];         // "همه بيمه ها": the insurer box's first text
extern const char kAllFunds[];            // "همه صندوقها"
extern const char kAllBooklets[];         // "همه نوع دفترچه"
extern const char kAllInsurersQuestion[]; // asked when the insurer box still reads kAllInsurers
extern const char kNoInsurers[];          // "هيچ بيمه اي تعريف نشده است"
extern const char kInsurerProblem[];      // a patient whose insurer code names no insurer
extern const char kNoRates[];             // the oldest window's run without any insurer
extern const char kUnknown[];             // "نامشخص"

// The 27 fields of rep_mahane: text, except hamkar. The text fields hold what is written in
// full (a K of 7.5, a 23-character booklet word); only khadam is cut, at 99 characters.
QList<clinic::FieldDef> fields();

// Drops and recreates rep_mahane empty. When the drop is refused, its rows are deleted
// instead, so a report never shows an earlier run's rows; throws clinic::DbError when the
// table cannot be left empty either way.
void CreateServiceReportTable(clinic::Connection& c);

// Where a window's run differs.
struct Switches {
    enum class Booklets {
        SpecialIsNotOrdinary,  // words of kinds 1..8, then "خاص": every kind but 1
        NineWords,             // words of kinds 1..9 ("ساير" is 9), equality
        EightIsOther,          // words of kinds 1..7, "ساير" is 8, equality
    };
    enum class Order { VisitThenFirst, VisitOnly, Table };
    enum class Pricing {
        Stored,  // pr_kh the full price; pr_dl worked back from the share; pr_mbt private x K x sessions - share
        Tariff,  // pr_kh / pr_dl the private / government tariff x K x sessions x regions; pr_mbt pr_kh - share
    };

    bool askAllInsurers = true;  // the question when the insurer box reads kAllInsurers
    bool filters = true;         // false: no filter, and a row for every prescription of the period
    Booklets booklets = Booklets::SpecialIsNotOrdinary;
    bool bnoteEightIsOther = false;  // bnote: kinds 1..7 by word, 8 "ساير", else "نامشخص"
    Order order = Order::VisitThenFirst;
    bool kOfThreeLists = true;   // K = lists 1..3; false: list 1 alone
    Pricing pricing = Pricing::Stored;
    bool insurerMessage = true;  // kInsurerProblem for each patient without an insurer row
    bool requireInsurers = false;  // stop with kNoRates when bime is empty
    bool removeLargeK = true;    // rows whose k reads 100 or more are removed
    bool writeHamkar = false;

    static Switches serviceInformation();  // rep_mahane
    static Switches incomeStatistics();    // rep_karkerd
    static Switches oldest();              // rep_mahane2
    static Switches filtered();            // rep_mahanex
};

// A filter box and its flag.
struct Filter {
    bool ticked = false;
    QString text;
};

struct Request {
    QString first, last;  // the period boxes as they read
    Filter insurer, fund, booklet;
};

struct Outcome {
    bool stopped = false;  // the question was answered Yes, or (oldest window) no insurer: nothing printed
    bool insurerTicked = false, fundTicked = false, bookletTicked = false;  // the flags after the run
    int rows = 0;
};

// The run: the question (Yes ends it with the table as it was), the rebuilt table, the
// period's prescriptions of the patients the ticked filters keep, one row each, the messages
// for patients without an insurer row, and the removal of rows whose k reads 100 or more.
// Every value reaches SQL bound. The rows are written in one transaction: a failure leaves
// the table empty. Throws clinic::DbError.
Outcome run(clinic::Connection& c, const Switches& switches, const Request& request);

// Codes a filter text names (0: none; the run then unticks the flag).
int fundFilterCode(const QString& text);                          // words of funds 1..6
int bookletFilterCode(const QString& text, Switches::Booklets b);  // 9 is "خاص" or "ساير" by b

// Words the row holds.
QString fundWord(const QVariant& box);                            // 1..6, else kUnknown
QString bookletWord(const QVariant& kind, bool eightIsOther);      // 1..9 (or 1..7 and 8 "ساير"), else kUnknown
QString sexWord(const QVariant& sex);                              // empty, "زن" or "مرد"

// The booklet-kind list of a window's box.
QStringList bookletList(Switches::Booklets b);

// A number as a text field holds it (plain decimal text; Null stays Null).
QVariant numberText(const QVariant& number);

}  // namespace service_report

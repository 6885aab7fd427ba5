#pragma once
// The printed clinical file: one patient's findings as captioned lines in the work table
// rep_of_s_files (linenumber, line_text = caption, line_title = value, s_autocode = patient),
// which the template "rep_of_bimar.rpt" prints. Body chart and documents are not reported.

#include <QList>
#include <QString>
#include <QVariant>

#include "common/database.h"

namespace clinical {

// One line of the report: its caption, the s_files field it reports and how the value reads.
struct ReportLine {
    enum Rendering {
        Trimmed,    // the text without blanks at either end
        YesNo,      // "Yes" / "No"
        Quality,    // the pain quality's title, found by its code
        Pain,       // the word of a pain code; any other code reads empty
        Intensity,  // the number as text (0 included)
    };
    QString caption;
    QString field;
    Rendering rendering;
};

// Lines 1 to 84 in their printed order; the plans line comes after them.
const QList<ReportLine>& reportLines();
extern const char kPlanCaption[];  // "Plan of treatment : "

// The work table's name and the text shown when the patient has no clinical file.
extern const char kReportTable[];
extern const char kNoFileText[];

// Empties the work table (the window's load step).
void emptyFileReport(clinic::Connection& connection);

// Writes the report of the patient whose key the text holds (its leading number). A run
// empties the table, adds the lines, then removes those without a value, all in one
// transaction: on failure the table is as it was and DbError is thrown. Returns false, with
// nothing written, when the key is 0 or the patient has no clinical file.
bool writeFileReport(clinic::Connection& connection, const QString& patientKey);

}  // namespace clinical

#pragma once
// The signature sheet of a prescription, without widgets: the one row of the work table
// rep_emza, taken from the prescription window's controls as they stand (saved or not),
// and the template the paper-size box chooses. The window only gathers the texts of its
// controls, calls these and starts the report.

#include <QString>
#include <QStringList>
#include <QVariantList>

#include "common/database.h"

namespace platform {
class ReportControl;
}

namespace signature_sheet {

// Texts of the controls the sheet reads, as they stand.
struct Source {
    QString clinicName;       // caption of the main window's clinic-name label (mainS.Label17)
    QString bookletNumber;    // Text7
    QString familyName;       // Text2
    QString firstName;        // Text3
    QString address;          // Text37
    QString mobile;           // Text38
    QString landline;         // Text39
    QString physicianFamily;  // Text10
    QString physicianFirst;   // Text11
    QString visitDate;        // Text17, mask characters included
    QString diagnosis;        // XPCombo6
    QString regionCount;      // Text25
    QStringList regionLabels; // captions of Label64, Label65, Label66, Label67
    QString serviceSummary;   // caption of Label44
    QStringList visitDates;   // column 1 of rows 1 to 20 of the visit grid (missing rows: empty)
};

extern const char kTable[];           // "rep_emza"
extern const char kNoDate[];          // the message when no visit date is registered
extern const char kUnusedRegion[];    // a region label's caption while no region is there
extern const char kProvince[];        // the province printed on every sheet
extern const char kTemplateA5[];      // "rep_emzaa5.rpt"
extern const char kTemplateA4[];      // "rep_emzaa4.rpt"
extern const char kClinicDesignText[];  // the clinic-name label's text before any login

// The 30 text fields of rep_emza in their order and sizes.
QList<clinic::FieldDef> fields();

// Whether row 1 of the visit grid holds a date (anything but blanks).
bool hasFirstDate(const Source &source);

// ted_ozvname: the region count, then "(caption)" for each of the four region labels, an
// unused region's mark counting as empty: "2(R1)(R2)()()".
QString regionsText(const QString &count, const QStringList &labels);

// The row's values in field order, from ostan to dt20.
QVariantList row(const Source &source);

// The template for the paper-size box's text: exactly "A5" gives the A5 sheet; anything
// else ("A4", "a5", empty) the A4 one.
QString templateName(const QString &paperSize);

// Drops rep_emza (a failed drop is ignored) and creates it again, empty, on a connection
// of its own. Throws clinic::DbError when the table cannot be created.
void create_rep_emza(const QString &file = clinic::DataFolder::databaseFile());

// Adds the sheet's one row to rep_emza.
void writeRow(clinic::Connection &connection, const Source &source);

// The whole print: with no date in row 1 of the grid shows kNoDate and stops (rep_emza is
// not touched); otherwise rebuilds rep_emza with the one row, sets the report file of both
// controls (crx1 the A5 sheet, crx2 the A4 one) and starts the one the paper size chooses.
// True when the sheet went to the report control without a fault, so the window hides; a
// database fault is shown as "<handler>خطا در " with the engine's words.
bool print(const Source &source, const QString &paperSize, platform::ReportControl &crx1,
           platform::ReportControl &crx2, const QString &handler = QStringLiteral("Command10_Click"));

} // namespace signature_sheet

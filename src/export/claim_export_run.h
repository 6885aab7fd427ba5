#pragma once
// The claim export run behind the export window's transfer button: checks the inputs and the
// clinic profile, selects the period's prescriptions of the chosen insurer, spreads each
// prescription's prices over its service rows, merges like rows and writes the insurer's claim
// files. It tells the user through platform::Messages and reports progress through a callback.

#include <QString>
#include <functional>
#include <system_error>

#include "common/database.h"
#include "export/claim_work_tables.h"

namespace claims {

// Merged: the export window sendingall, like service rows merged into one claim line (FC the
// clinic's code at the insurer). EachServiceRow: the window sending, one claim line per stored
// service row in stored order (FC the prescription's physiotherapist code), and one chosen
// Medical Services fund writes its group's file as the all-funds run writes it.
enum class ClaimLines { Merged, EachServiceRow };

struct ClaimRunInput {
    QString firstDay;    // Text1, YY/MM/DD as the masked box reads
    QString lastDay;     // Text2
    QString monthLastDay;  // the last day the month box put into Text2, while Text2 still holds it
    QString insurer;     // XPCombo1, as typed or picked
    QString fund;        // XPCombo2
    bool allFunds = true;  // Check1
    QString folder;      // Text3, untrimmed
    MergeChoice merge = MergeChoice::AnyRegion;
    ClaimLines lines = ClaimLines::Merged;
};

// Round(price / K) × k: the price per K unit rounded to whole rials (halves to even), then
// times the row's units.
double apportionedShare(double price, double totalK, double k);

// The progress bar after one more written prescription of N: the value plus 100 / (2N),
// rounded (halves to even), or 100 when the sum would pass it.
int advancedProgress(int value, qint64 n);

// A date box holds a whole date: six digits in the places of YY/MM/DD.
bool isCompleteDate(const QString& text);
// A whole date that names a day of the calendar (PersianDateNamesDay).
bool isRealDay(const QString& text);
// The period's last day: a real day, or the 30th of Esfand that the month box gives as the
// claim month's end in every year (a typed one of a common year names no day).
bool isPeriodEnd(const QString& text, const QString& monthLastDay);

class ClaimExportRun {
public:
    ClaimExportRun(clinic::Connection& c, const ClaimRunInput& input);

    // The progress bar's value at the start (the bar is not reset between runs).
    void setProgress(int value) { m_progress = value; }
    int progress() const { return m_progress; }
    std::function<void(int)> progressChanged;

    // The whole run; true when the claim files were written.
    bool run();

    // Texts of the run.
    static QString periodReversed();
    static QString periodIncomplete();
    static QString noProfile();
    static QString nothingFound();
    static QString noCentreName();
    static QString profileIncomplete();
    static QString requiredFieldTitle();
    static QString requiredField(const QString& patientText);
    // The cause, when the system named one the user can act on, follows in Persian.
    static QString folderUnusable(const QString& folder, std::error_code cause = {});
    static QString oneFundWritesNothing();
    static QString fundHasNoFile(const QString& fund);
    static QString unknownInsurer(const QString& insurer);
    static QString badFileName(const QString& insurer, const QString& fileName);
    static QString unwritableCharacter(QChar c, const QString& record);
    static QString fileFailed(const QString& file, std::error_code cause = {});
    // The run's record could not be written in the data folder's records folder.
    static QString recordFailed(const QString& recordsFolder, std::error_code cause = {});
    static QString folderLeftHalfway(const QString& folder);
    static QString noClinicCode(const QString& insurer);
    static QString workTablesFailed(const QString& cause);
    static QString databaseFailed(const QString& detail);
    static QString done(const QString& folderText);

private:
    bool runChecked();
    void setProgressValue(int value);

    clinic::Connection& m_conn;
    ClaimRunInput m_in;
    int m_progress = 0;
};

}  // namespace claims

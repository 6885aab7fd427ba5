/*
 * Carries out the steps both claim export windows share, each working on a Controls struct or on
 * the window's connection pointer. The load opens the connection and fills the insurer list, then
 * fillBoxes sets the remaining boxes. A month pick becomes period dates, and input() reads the
 * boxes into a ClaimRunInput that run() hands to a ClaimExportRun over the open connection. run()
 * needs a connection left in db by openAndListInsurers, and shows a message instead when there is
 * none.
 */
#include "claim_window_support.h"

#include <QDir>
#include <QSqlQuery>

#include "common/persian_calendar.h"
#include "common/text_services.h"
#include "export/claim_files.h"
#include "platform/messages.h"
#include "platform/shell.h"

namespace claim_window {

namespace {
const QString kNoDatabase = QStringLiteral("بانک اطلاعاتي باز نشد: ");
}  // namespace

void openAndListInsurers(std::unique_ptr<clinic::Connection>& db, platform::XPCombo* insurers)
{
    try {
        // The pointer is set before the query runs, so a failing SELECT still leaves db holding
        // the open connection, with the insurer list unfilled.
        db = std::make_unique<clinic::Connection>();
        auto q = db->exec(QStringLiteral("SELECT bim_name FROM bime ORDER BY rowid"));
        while (q.next())
            insurers->AddItem(q.value(0).toString());
    } catch (const clinic::DbError& e) {
        clinic::reportFailure(e, "open", kNoDatabase);
    }
}

void fillBoxes(const Controls& c)
{
    for (const QString& fund : claims::fundNames())
        c.fund->AddItem(fund);
    // Index -1 leaves no fund picked after the names are added.
    c.fund->setListIndex(-1);
    c.bar->setValue(0);
    c.folder->setText(QDir::toNativeSeparators(QDir::homePath()));
    c.year->setText(TodayPersianDate().left(2));
    for (int m = 1; m <= 12; ++m)
        c.month->AddItem(PersianMonthName(m));
    c.month->setListIndex(-1);
}

void monthToPeriod(const Controls& c)
{
    // The year box's text goes through clinic::asciiDigits and is joined with the month's shown
    // name; the period's first and last days fill the two date boxes.
    const PersianPeriod p = ::MonthToPeriod(clinic::asciiDigits(c.year->text()), c.month->Text());
    c.first->setText(p.first);
    c.last->setText(p.last);
}

void pickFolder(const Controls& c, const QString& title)
{
    const QString chosen = platform::Pickers::folder(title, c.folder->text().trimmed());
    // An empty result leaves the folder box as it was.
    if (!chosen.isEmpty())
        setFolder(c, chosen);
}

// Native separators, so the box shows backslashes on Windows.
void setFolder(const Controls& c, const QString& folder) { c.folder->setText(QDir::toNativeSeparators(folder)); }

claims::ClaimRunInput input(const Controls& c)
{
    claims::ClaimRunInput in;
    in.firstDay = c.first->Text();
    in.lastDay = c.last->Text();
    in.insurer = c.insurer->Text();
    in.fund = c.fund->Text();
    in.allFunds = c.allFunds->isChecked();
    in.folder = c.folder->text();
    return in;
}

void run(std::unique_ptr<clinic::Connection>& db, const Controls& c, const claims::ClaimRunInput& input)
{
    if (!db) {
        platform::Messages::ok(kNoDatabase + clinic::DataFolder::databaseFile());
        return;
    }
    claims::ClaimExportRun run(*db, input);
    // The run starts from whatever the bar shows. The lambda captures the bar pointer itself, not
    // the Controls reference, and keeps the bar in step through progressChanged.
    run.setProgress(c.bar->value());
    QProgressBar* bar = c.bar;
    run.progressChanged = [bar](int value) { bar->setValue(value); };
    run.run();
}

}  // namespace claim_window

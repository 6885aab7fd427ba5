#pragma once
// What the two claim export windows share: the connection and the insurer list at load, the
// fund, folder, year and month boxes, the month's period, the folder picker and the run.

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <memory>

#include "common/database.h"
#include "export/claim_export_run.h"
#include "platform/maskedbox.h"
#include "platform/xpcombo.h"

namespace claim_window {

// The controls both windows have, by their role.
struct Controls {
    platform::XPCombo* insurer;   // XPCombo1
    platform::XPCombo* fund;      // XPCombo2
    QCheckBox* allFunds;          // Check1
    QLineEdit* year;              // Text4
    platform::XPCombo* month;     // XPCombo3
    platform::MaskEdBox* first;   // Text1
    platform::MaskEdBox* last;    // Text2
    QProgressBar* bar;            // ProgBarXP1
    QLineEdit* folder;            // Text3
};

// Opens the window's connection and lists every insurer name in table order. A connection
// that cannot be opened is reported; the list then stays empty.
void openAndListInsurers(std::unique_ptr<clinic::Connection>& db, platform::XPCombo* insurers);
// The rest of the load: the fund names with none picked, the bar at 0, the home folder, the
// year (first two characters of today's Persian date) and the twelve months with none picked.
void fillBoxes(const Controls& c);
// The month box's pick: the period of that month of the year box's year.
void monthToPeriod(const Controls& c);
// The folder picker under `title`; a chosen folder goes into the folder box.
void pickFolder(const Controls& c, const QString& title);
void setFolder(const Controls& c, const QString& folder);
// The run's input from the boxes as they stand.
claims::ClaimRunInput input(const Controls& c);
// The transfer: without a connection the database file is named in a message; otherwise the
// run from the bar's value, the bar following it.
void run(std::unique_ptr<clinic::Connection>& db, const Controls& c, const claims::ClaimRunInput& input);

}  // namespace claim_window

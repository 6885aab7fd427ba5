#pragma once
// The two claim export windows (sendingall, merged lines; sending, one line per service row)
// share one shape: insurer, fund, all funds, year and month, the period, the progress bar,
// the folder box with its picker, transfer and exit. Each window is this class with its own
// .ui; it adds only its own controls and what its load and its run do differently.

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <memory>

#include "common/database.h"
#include "export/claim_export_run.h"
#include "platform/forms.h"
#include "platform/maskedbox.h"
#include "platform/xpcombo.h"

namespace claim_window {
struct Controls;
}

class ClaimExportWindow : public platform::Window {
    Q_OBJECT
public:
    ~ClaimExportWindow() override;

    void Form_Load() override;
    void Form_Unload() override;

    // The month box's pick: the period of that month of the year box's year.
    void MonthToPeriod();
    // The folder picker (in place of the drive and folder lists); a chosen folder goes into
    // the folder box.
    void Dir1_Click();
    void Dir1_Change(const QString& folder);
    // Transfer: the window's claim export run.
    void Command1_Click();
    // Exit.
    void Command2_Click();

    std::unique_ptr<clinic::Connection> db;

    platform::XPCombo* XPCombo1 = nullptr;  // insurer
    platform::XPCombo* XPCombo2 = nullptr;  // fund
    QCheckBox* Check1 = nullptr;            // all funds
    QLineEdit* Text4 = nullptr;             // year
    platform::XPCombo* XPCombo3 = nullptr;  // month
    platform::MaskEdBox* Text1 = nullptr;   // first day of the period
    platform::MaskEdBox* Text2 = nullptr;   // last day of the period
    QProgressBar* ProgBarXP1 = nullptr;
    QLineEdit* Text3 = nullptr;             // folder of the claim files
    QPushButton* Dir1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

protected:
    // folderTitle: the picker's title, the window's instruction beside the folder.
    ClaimExportWindow(const QString& folderTitle, QWidget* parent);

    // Called by the subclass once its form is set up: the controls, named alike in both
    // .ui files, become this window's members and are wired.
    template <class Form>
    void takeControls(Form& ui)
    {
        XPCombo1 = ui.XPCombo1;
        XPCombo2 = ui.XPCombo2;
        Check1 = ui.Check1;
        Text4 = ui.Text4;
        XPCombo3 = ui.XPCombo3;
        Text1 = ui.Text1;
        Text2 = ui.Text2;
        ProgBarXP1 = ui.ProgBarXP1;
        Text3 = ui.Text3;
        Dir1 = ui.Dir1;
        Command1 = ui.Command1;
        Command2 = ui.Command2;
        wire();
    }

    // The insurer box once the list is filled.
    virtual void showInitialInsurer() = 0;
    // The run's input as the window's own choices make it.
    virtual void completeInput(claims::ClaimRunInput& input) const = 0;

private:
    void wire();
    claim_window::Controls controls() const;

    QString m_folderTitle;
    QString m_monthLastDay;  // what the month box last put into the last-day box
};

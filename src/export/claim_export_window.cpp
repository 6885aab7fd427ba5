/*
 * Wires the shared claim export window's controls and passes them as one bundle to the
 * claim_window helpers, which do the work. Its own state is the last day the month box wrote into
 * the last-day box. A run may take that day as the period's end even where the calendar has no
 * such day. Loading lists the insurers, lets the subclass show one, then fills the boxes.
 */
#include "export/claim_export_window.h"

#include "export/claim_window_support.h"
#include "platform/typing.h"

ClaimExportWindow::ClaimExportWindow(const QString& folderTitle, QWidget* parent)
    : platform::Window(parent), m_folderTitle(folderTitle)
{
}

ClaimExportWindow::~ClaimExportWindow() = default;

// Runs from takeControls, so the control members must already be set.
void ClaimExportWindow::wire()
{
    Text1->setMask(QStringLiteral("##/##/##"));
    Text2->setMask(QStringLiteral("##/##/##"));
    platform::declareKind(Text4, platform::ValueKind::Code);
    connect(XPCombo3, &platform::XPCombo::Click, this, &ClaimExportWindow::MonthToPeriod);
    connect(Dir1, &QPushButton::clicked, this, &ClaimExportWindow::Dir1_Click);
    connect(Command1, &QPushButton::clicked, this, &ClaimExportWindow::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &ClaimExportWindow::Command2_Click);
}

void ClaimExportWindow::Form_Load()
{
    Check1->setChecked(true);
    // Cleared so a reloaded window cannot pass an earlier month's last day into a run.
    m_monthLastDay.clear();
    claim_window::openAndListInsurers(db, XPCombo1);
    showInitialInsurer();
    claim_window::fillBoxes(controls());
}

void ClaimExportWindow::Form_Unload() { db.reset(); }

claim_window::Controls ClaimExportWindow::controls() const
{
    return {XPCombo1, XPCombo2, Check1, Text4, XPCombo3, Text1, Text2, ProgBarXP1, Text3};
}

void ClaimExportWindow::MonthToPeriod()
{
    claim_window::monthToPeriod(controls());
    // Read after monthToPeriod so it holds exactly what that helper wrote.
    m_monthLastDay = Text2->Text();
}

void ClaimExportWindow::Dir1_Click() { claim_window::pickFolder(controls(), m_folderTitle); }

void ClaimExportWindow::Dir1_Change(const QString& folder) { claim_window::setFolder(controls(), folder); }

void ClaimExportWindow::Command1_Click()
{
    claims::ClaimRunInput input = claim_window::input(controls());
    // The month box's Esfand ends on its 30th in every year; a typed date goes by the calendar.
    if (input.lastDay == m_monthLastDay)
        input.monthLastDay = m_monthLastDay;
    // Called after monthLastDay is set, so the subclass adds its own choices on top of the shared
    // input.
    completeInput(input);
    claim_window::run(db, controls(), input);
}

void ClaimExportWindow::Command2_Click() { platform::Forms::unload(this); }

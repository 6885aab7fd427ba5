/*
 * Builds the unmerged claim export window on ClaimExportWindow and sets the run's input to one
 * claim line per service row.
 */
#include "sending.h"

#include "ui_sending.h"

sending::sending(QWidget* parent)
    : ClaimExportWindow(QStringLiteral("درايو مقصد را براي انتقال فايلها به بيمه انتخاب کنيد"), parent),
      ui(std::make_unique<Ui::sending>())
{
    ui->setupUi(this);
    // Must follow setupUi, which creates the widgets that takeControls takes.
    takeControls(*ui);
    Label5 = ui->Label5;
}

sending::~sending() = default;

// No insurer is chosen when the window opens.
void sending::showInitialInsurer() { XPCombo1->setListIndex(-1); }

void sending::completeInput(claims::ClaimRunInput& input) const
{
    input.lines = claims::ClaimLines::EachServiceRow;
}

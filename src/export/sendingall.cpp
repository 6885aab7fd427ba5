/*
 * Builds the merged claim export window on ClaimExportWindow, adding two merge options whose
 * captions also pick them when clicked. The chosen merge goes into the run's input.
 */
#include "sendingall.h"

#include "ui_sendingall.h"

#include <QMouseEvent>

#include "export/claim_files.h"

sendingall::sendingall(QWidget* parent)
    : ClaimExportWindow(QStringLiteral("درايو و فولدر مقصد را براي انتقال فايلها به بيمه انتخاب کنيد"), parent),
      ui(std::make_unique<Ui::sendingall>())
{
    ui->setupUi(this);
    takeControls(*ui);
    Option1 = ui->Option1;
    Option2 = ui->Option2;
    Label8 = ui->Label8;
    Label9 = ui->Label9;
    // The window filters the two captions' events, so that eventFilter sees their clicks.
    Label8->installEventFilter(this);
    Label9->installEventFilter(this);
}

sendingall::~sendingall() = default;

// Adding the items may have picked the first; the box keeps its initial text.
void sendingall::showInitialInsurer() { XPCombo1->setText(claims::medicalServicesTitle()); }

void sendingall::completeInput(claims::ClaimRunInput& input) const
{
    // With Option1 checked, services merge within a region; any other state, Option2 included,
    // merges across regions.
    input.merge = Option1->isChecked() ? claims::MergeChoice::SameRegion : claims::MergeChoice::AnyRegion;
}

bool sendingall::eventFilter(QObject* watched, QEvent* event)
{
    // A click on an option's caption picks the option.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Label8)
            Option1->setChecked(true);
        else if (watched == Label9)
            Option2->setChecked(true);
    }
    // After the pick, the event still goes to platform::Window's filter, whose answer is returned.
    return platform::Window::eventFilter(watched, event);
}

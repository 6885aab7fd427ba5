#include "sendingall.h"

#include "ui_sendingall.h"

#include <QMouseEvent>

#include "export/claim_files.h"
#include "export/claim_window_support.h"

namespace {

const QString kFolderTitle = QStringLiteral("درايو و فولدر مقصد را براي انتقال فايلها به بيمه انتخاب کنيد");

}  // namespace

sendingall::sendingall(QWidget* parent) : platform::Window(parent), ui(std::make_unique<Ui::sendingall>())
{
    ui->setupUi(this);
    XPCombo1 = ui->XPCombo1;
    XPCombo2 = ui->XPCombo2;
    Check1 = ui->Check1;
    Text4 = ui->Text4;
    XPCombo3 = ui->XPCombo3;
    Text1 = ui->Text1;
    Text2 = ui->Text2;
    ProgBarXP1 = ui->ProgBarXP1;
    Option1 = ui->Option1;
    Option2 = ui->Option2;
    Label8 = ui->Label8;
    Label9 = ui->Label9;
    Text3 = ui->Text3;
    Dir1 = ui->Dir1;
    Command1 = ui->Command1;
    Command2 = ui->Command2;

    Text1->setMask(QStringLiteral("##/##/##"));
    Text2->setMask(QStringLiteral("##/##/##"));
    Label8->installEventFilter(this);
    Label9->installEventFilter(this);

    connect(XPCombo3, &platform::XPCombo::Click, this, &sendingall::MonthToPeriod);
    connect(Dir1, &QPushButton::clicked, this, &sendingall::Dir1_Click);
    connect(Command1, &QPushButton::clicked, this, &sendingall::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &sendingall::Command2_Click);
}

sendingall::~sendingall() = default;

void sendingall::Form_Load()
{
    Check1->setChecked(true);
    XPCombo1->setText(claims::medicalServicesTitle());
    claim_window::openAndListInsurers(db, XPCombo1);
    // Adding the items may have picked the first; the box keeps its initial text.
    XPCombo1->setText(claims::medicalServicesTitle());
    claim_window::fillBoxes(controls());
}

void sendingall::Form_Unload() { db.reset(); }

claim_window::Controls sendingall::controls() const
{
    return {XPCombo1, XPCombo2, Check1, Text4, XPCombo3, Text1, Text2, ProgBarXP1, Text3};
}

void sendingall::MonthToPeriod() { claim_window::monthToPeriod(controls()); }

void sendingall::Dir1_Click() { claim_window::pickFolder(controls(), kFolderTitle); }

void sendingall::Dir1_Change(const QString& folder) { claim_window::setFolder(controls(), folder); }

void sendingall::Command1_Click()
{
    claims::ClaimRunInput input = claim_window::input(controls());
    input.merge = Option1->isChecked() ? claims::MergeChoice::SameRegion : claims::MergeChoice::AnyRegion;
    claim_window::run(db, controls(), input);
}

void sendingall::Command2_Click() { platform::Forms::unload(this); }

bool sendingall::eventFilter(QObject* watched, QEvent* event)
{
    // A click on an option's caption picks the option.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Label8)
            Option1->setChecked(true);
        else if (watched == Label9)
            Option2->setChecked(true);
    }
    return platform::Window::eventFilter(watched, event);
}

#include "sending.h"

#include "ui_sending.h"


#include "export/claim_files.h"
#include "export/claim_window_support.h"
#include "platform/typing.h"

namespace {

const QString kFolderTitle = QStringLiteral("درايو مقصد را براي انتقال فايلها به بيمه انتخاب کنيد");

}  // namespace

sending::sending(QWidget* parent) : platform::Window(parent), ui(std::make_unique<Ui::sending>())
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
    Label5 = ui->Label5;
    Text3 = ui->Text3;
    Dir1 = ui->Dir1;
    Command1 = ui->Command1;
    Command2 = ui->Command2;

    Text1->setMask(QStringLiteral("##/##/##"));
    Text2->setMask(QStringLiteral("##/##/##"));
    platform::digitBox(Text4);

    connect(XPCombo3, &platform::XPCombo::Click, this, &sending::MonthToPeriod);
    connect(Dir1, &QPushButton::clicked, this, &sending::Dir1_Click);
    connect(Command1, &QPushButton::clicked, this, &sending::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &sending::Command2_Click);
}

sending::~sending() = default;

void sending::Form_Load()
{
    Check1->setChecked(true);
    claim_window::openAndListInsurers(db, XPCombo1);
    XPCombo1->setListIndex(-1);
    claim_window::fillBoxes(controls());
}

void sending::Form_Unload() { db.reset(); }

claim_window::Controls sending::controls() const
{
    return {XPCombo1, XPCombo2, Check1, Text4, XPCombo3, Text1, Text2, ProgBarXP1, Text3};
}

void sending::MonthToPeriod() { claim_window::monthToPeriod(controls()); }

void sending::Dir1_Click() { claim_window::pickFolder(controls(), kFolderTitle); }

void sending::Dir1_Change(const QString& folder) { claim_window::setFolder(controls(), folder); }

void sending::Command1_Click()
{
    claims::ClaimRunInput input = claim_window::input(controls());
    input.lines = claims::ClaimLines::EachServiceRow;
    claim_window::run(db, controls(), input);
}

void sending::Command2_Click() { platform::Forms::unload(this); }

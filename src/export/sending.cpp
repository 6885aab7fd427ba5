#include "sending.h"

#include "ui_sending.h"

#include <QDir>
#include <QSqlQuery>

#include "common/persian_calendar.h"
#include "common/text_services.h"
#include "export/claim_export_run.h"
#include "export/claim_files.h"
#include "platform/messages.h"
#include "platform/shell.h"
#include "platform/typing.h"

namespace {

const QString kFolderTitle = QStringLiteral("درايو مقصد را براي انتقال فايلها به بيمه انتخاب کنيد");
const QString kNoDatabase = QStringLiteral("بانک اطلاعاتي باز نشد: ");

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
    try {
        db = std::make_unique<clinic::Connection>();
        QSqlQuery q = db->exec(QStringLiteral("SELECT bim_name FROM bime ORDER BY rowid"));
        while (q.next())
            XPCombo1->AddItem(q.value(0).toString());
    } catch (const clinic::DbError& e) {
        platform::Messages::ok(kNoDatabase + e.message());
    }
    XPCombo1->setListIndex(-1);
    for (const QString& fund : claims::fundNames())
        XPCombo2->AddItem(fund);
    XPCombo2->setListIndex(-1);
    ProgBarXP1->setValue(0);
    Text3->setText(QDir::toNativeSeparators(QDir::homePath()));
    Text4->setText(TodayPersianDate().left(2));
    for (int m = 1; m <= 12; ++m)
        XPCombo3->AddItem(PersianMonthName(m));
    XPCombo3->setListIndex(-1);
}

void sending::Form_Unload() { db.reset(); }

void sending::MonthToPeriod()
{
    const PersianPeriod p = ::MonthToPeriod(clinic::asciiDigits(Text4->text()), XPCombo3->Text());
    Text1->setText(p.first);
    Text2->setText(p.last);
}

void sending::Dir1_Click()
{
    const QString chosen = platform::Pickers::folder(kFolderTitle, Text3->text().trimmed());
    if (!chosen.isEmpty())
        Dir1_Change(chosen);
}

void sending::Dir1_Change(const QString& folder) { Text3->setText(QDir::toNativeSeparators(folder)); }

void sending::Command1_Click()
{
    if (!db) {
        platform::Messages::ok(kNoDatabase + clinic::DataFolder::databaseFile());
        return;
    }
    claims::ClaimRunInput input;
    input.firstDay = Text1->Text();
    input.lastDay = Text2->Text();
    input.insurer = XPCombo1->Text();
    input.fund = XPCombo2->Text();
    input.allFunds = Check1->isChecked();
    input.folder = Text3->text();
    input.lines = claims::ClaimLines::EachServiceRow;

    claims::ClaimExportRun run(*db, input);
    run.setProgress(ProgBarXP1->value());
    run.progressChanged = [this](int value) { ProgBarXP1->setValue(value); };
    run.run();
}

void sending::Command2_Click() { platform::Forms::unload(this); }

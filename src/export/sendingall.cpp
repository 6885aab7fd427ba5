#include "sendingall.h"

#include "ui_sendingall.h"

#include <QDir>
#include <QMouseEvent>
#include <QSqlQuery>

#include "common/persian_calendar.h"
#include "common/text_services.h"
#include "export/claim_export_run.h"
#include "export/claim_files.h"
#include "platform/messages.h"
#include "platform/shell.h"

namespace {

const QString kFolderTitle = QStringLiteral("درايو و فولدر مقصد را براي انتقال فايلها به بيمه انتخاب کنيد");
const QString kNoDatabase = QStringLiteral("بانک اطلاعاتي باز نشد: ");

// Persian and Arabic-Indic digits typed into the year box count as digits.
QString asciiDigits(QString text)
{
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x06F0 && u <= 0x06F9)
            c = QChar(u'0' + (u - 0x06F0));
        else if (u >= 0x0660 && u <= 0x0669)
            c = QChar(u'0' + (u - 0x0660));
    }
    return text;
}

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
    try {
        db = std::make_unique<clinic::Connection>();
        QSqlQuery q = db->exec(QStringLiteral("SELECT bim_name FROM bime ORDER BY rowid"));
        while (q.next())
            XPCombo1->AddItem(q.value(0).toString());
    } catch (const clinic::DbError& e) {
        platform::Messages::ok(kNoDatabase + e.message());
    }
    // Adding the items may have picked the first; the box keeps its initial text.
    XPCombo1->setText(claims::medicalServicesTitle());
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

void sendingall::Form_Unload() { db.reset(); }

void sendingall::MonthToPeriod()
{
    const PersianPeriod p = ::MonthToPeriod(asciiDigits(Text4->text()), XPCombo3->Text());
    Text1->setText(p.first);
    Text2->setText(p.last);
}

void sendingall::Dir1_Click()
{
    const QString chosen = platform::Pickers::folder(kFolderTitle, Text3->text().trimmed());
    if (!chosen.isEmpty())
        Dir1_Change(chosen);
}

void sendingall::Dir1_Change(const QString& folder) { Text3->setText(QDir::toNativeSeparators(folder)); }

void sendingall::Command1_Click()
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
    input.merge = Option1->isChecked() ? claims::MergeChoice::SameRegion : claims::MergeChoice::AnyRegion;

    claims::ClaimExportRun run(*db, input);
    run.setProgress(ProgBarXP1->value());
    run.progressChanged = [this](int value) { ProgBarXP1->setValue(value); };
    run.run();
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

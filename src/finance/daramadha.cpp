/*
 * Runs the income summary window. The load fills the month list and the year box, and a month pick
 * writes that month's first and last days into the date boxes. Compute checks the date order, then
 * opens a fresh connection and hands the dates and chosen basis to finance::computeIncome. The
 * count and amount it returns fill the result boxes. The connection stays in db until the next
 * computation or the unload.
 */
#include "daramadha.h"

#include "ui_daramadha.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QtDebug>

#include "common/persian_calendar.h"
#include "common/text_services.h"
#include "finance/income_summary.h"
#include "platform/messages.h"
#include "platform/typing.h"

using platform::Messages;

namespace {
const QString kReversed = QStringLiteral("تاريخ شروع از تاريخ پاياني بزرگتر است");
const QString kNoProfile = QStringLiteral("اطلاعاتي براي ثابتها ثبت نشده است");
const QString kErrorIn = QStringLiteral("خطا در ");
}  // namespace

daramadha::daramadha(QWidget* parent) : platform::Window(parent), ui(std::make_unique<Ui::daramadha>())
{
    ui->setupUi(this);
    Text5 = ui->Text5;
    XPCombo1 = ui->XPCombo1;
    Text1 = ui->Text1;
    Text2 = ui->Text2;
    Option1 = ui->Option1;
    Option2 = ui->Option2;
    Command1 = ui->Command1;
    Command2 = ui->Command2;
    Text3 = ui->Text3;
    Text4 = ui->Text4;
    ProgBarXP1 = ui->ProgBarXP1;
    Label6 = ui->Label6;

    // Both date boxes take the same yy/mm/dd shape, which lets ComputeIncome order them as plain
    // text.
    Text1->setMask(QStringLiteral("##/##/##"));
    Text2->setMask(QStringLiteral("##/##/##"));
    // The year: two digits, nothing else (Persian digits count as digits).
    Text5->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), Text5));

    connect(XPCombo1, &platform::XPCombo::Click, this, &daramadha::MonthToPeriod);
    connect(Command1, &QPushButton::clicked, this, &daramadha::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &daramadha::Command2_Click);
}

daramadha::~daramadha() = default;

void daramadha::Form_Load()
{
    for (int m = 1; m <= 12; ++m)
        XPCombo1->AddItem(PersianMonthName(m));
    XPCombo1->setListIndex(-1);
    ProgBarXP1->setValue(0);
    Text5->setText(TodayPersianDate().left(2));
    // Daily records is the basis until the user picks otherwise.
    Option1->setChecked(true);
}

void daramadha::Form_Unload() { db.reset(); }

void daramadha::MonthToPeriod()
{
    QString year = clinic::asciiDigits(Text5->text().trimmed());
    // A year that is not two digits does not fit the date mask: its places stay empty.
    static const QRegularExpression twoDigits(QStringLiteral("^[0-9]{2}$"));
    if (!twoDigits.match(year).hasMatch())
        year = QStringLiteral("__");
    const PersianPeriod p = ::MonthToPeriod(year, XPCombo1->Text());
    Text1->setText(p.first);
    Text2->setText(p.last);
}

void daramadha::Command1_Click() { ComputeIncome(); }

void daramadha::ComputeIncome()
{
    const QString first = Text1->Text();
    const QString last = Text2->Text();
    // Dates of this shape compare as text: "02/12/01" > "02/01/30" is reversed and stops here.
    // Equal dates pass as a one-day period.
    if (first > last) {
        Messages::ok(kReversed);
        return;
    }
    finance::IncomeRun run;
    try {
        // The new connection replaces and destroys the one from the previous computation.
        db = std::make_unique<clinic::Connection>();
        const finance::IncomeBasis basis =
            Option1->isChecked() ? finance::IncomeBasis::DailyRecords : finance::IncomeBasis::ActualPayments;
        // The computation starts from the bar's current value and moves the bar through the
        // callback.
        run = finance::computeIncome(*db, basis, first, last, ProgBarXP1->value(),
                                     [this](int value) { ProgBarXP1->setValue(value); });
    } catch (const std::exception& e) {
        clinic::reportFailure(e, "ComputeIncome", kErrorIn + QStringLiteral("ComputeIncome"));
        return;
    }
    if (run.outcome == finance::IncomeRun::NoProfile) {
        Messages::ok(kNoProfile);
        return;
    }
    // An empty period shows 0 and 0 rather than the previous period's figures.
    ProgBarXP1->setValue(100);
    Text3->setText(QString::number(run.count));
    Text4->setText(NumberText(run.amount));
}

void daramadha::Command2_Click() { platform::Forms::unload(this); }

/*
 * Runs a database backup and reports its outcome. Text1 is filled with the data folder on load;
 * Text2 is typed or filled by the folder picker. CopyMove passes both, with today's Persian date,
 * to DatabaseBackup::run. The result then becomes one failure message, or two success messages.
 */
#include "bkp_form.h"

#include "ui_bkp_form.h"

#include <QApplication>
#include <QDir>

#include "app/backup.h"
#include "app/bkp_changedir.h"
#include "common/database.h"
#include "common/persian_calendar.h"
#include "common/text_services.h"
#include "platform/file_failure.h"
#include "platform/messages.h"

namespace {
const QString kSucceeded = QStringLiteral("عمليات پشتيبان گيري با موفقيت انجام شد");
const QString kWhereTitle = QStringLiteral("مسير کپي فايل بانک اطلاعاتي پشتيبان");
const QString kFailed = QStringLiteral("مسيرها را اشتباده داده ايد");
const QString kMakeRoom = QStringLiteral(" روي ديسک جا باز کنيد يا مسير ديگري براي نسخه پشتيبان بدهيد.");
}  // namespace

bkp_form::bkp_form(QWidget* parent) : platform::Window(parent), ui(std::make_unique<Ui::bkp_form>())
{
    ui->setupUi(this);
    Text1 = ui->Text1;
    Text2 = ui->Text2;
    Command1 = ui->Command1;
    Command3 = ui->Command3;
    connect(Command1, &QPushButton::clicked, this, &bkp_form::Command1_Click);
    connect(Command3, &QPushButton::clicked, this, &bkp_form::Command3_Click);
}

bkp_form::~bkp_form() = default;

void bkp_form::Form_Load()
{
    Text1->setText(QDir::toNativeSeparators(clinic::DataFolder::path()));
}

void bkp_form::CopyMove()
{
    clinic::BackupResult result;
    {
        // run blocks until the copy ends; the wait cursor shows the window is busy and is restored
        // before any message appears.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        result = clinic::DatabaseBackup::run(Text1->text(), Text2->text(), TodayPersianDate());
        QApplication::restoreOverrideCursor();
    }
    if (!result.ok) {
        // The English error goes only to the log. The user sees the fixed text plus the system's
        // cause.
        qWarning("backup to %s failed: %s", qPrintable(result.targetFile), qPrintable(result.error));
        // The paths may be right: a cause the system told (a full disk) is said under the text.
        QString text = kFailed;
        const QString why = platform::fileFailureCause(result.cause, result.targetFile);
        if (!why.isEmpty())
            text += QLatin1Char('\n') + why;
        // Only a full disk gets the extra advice to make room or choose another path. Other causes
        // show just their description.
        if (result.cause == std::errc::no_space_on_device)
            text += kMakeRoom;
        platform::Messages::ok(text);
        return;
    }
    // Success shows two boxes in turn: the fixed notice, then the copy's full path under its own
    // title.
    platform::Messages::ok(kSucceeded);
    // The copy's name is a value: held left to right whole, as written.
    platform::Messages::ok(clinic::leftToRightValue(QDir::toNativeSeparators(result.targetFile)), kWhereTitle);
}

void bkp_form::Command1_Click() { CopyMove(); }

// The picker writes its choice into Text2 when its OK is pressed.
void bkp_form::Command3_Click() { platform::Forms::show<bkp_changedir>(); }

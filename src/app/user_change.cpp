/*
 * Window for changing one account's user name and password. The apply button gathers the five
 * boxes into a CredentialRequest and rejects unequal new passwords before any database work.
 * Otherwise it opens a connection, lets clinic::changeCredentials decide the outcome, and then
 * shows that outcome's message. The close button unloads the window.
 */
#include "user_change.h"

#include "ui_user_change.h"

#include "app/credentials.h"
#include "common/database.h"
#include "platform/messages.h"

namespace {
const QString kPasswordsDiffer =
    QStringLiteral("رمزهاي وارد شده يکسان نمي باشد لطفا رمزها را دوباره وارد کنيد");
const QString kWrong = QStringLiteral("نام کاربري يا کلمه عبور اشتباه است");
const QString kDone = QStringLiteral("تغييرات بدرستي صورت گرفت");
const QString kErrorIn = QStringLiteral("خطا در ");
}  // namespace

user_change::user_change(QWidget* parent) : platform::Window(parent), ui(std::make_unique<Ui::user_change>())
{
    ui->setupUi(this);
    usn = ui->usn;
    psw = ui->psw;
    usn2 = ui->usn2;
    psw2 = ui->psw2;
    XPText1 = ui->XPText1;
    Command2 = ui->Command2;
    command1 = ui->command1;
    connect(Command2, &QPushButton::clicked, this, &user_change::Command2_Click);
    connect(command1, &QPushButton::clicked, this, &user_change::command1_Click);
}

user_change::~user_change() = default;

void user_change::Command2_Click()
{
    const clinic::CredentialRequest request{usn->text(), psw->text(), usn2->text(), psw2->text(),
                                            XPText1->text()};
    clinic::CredentialChange result;
    // Comparing here means a mismatch never opens a connection. Because the service uses the same
    // enum value, one switch handles both paths.
    if (request.newPassword != request.newPasswordAgain) {
        result = clinic::CredentialChange::PasswordsDiffer;  // nothing to read
    } else {
        try {
            clinic::Connection c;
            result = clinic::changeCredentials(c, request);
        } catch (const std::exception& e) {
            // The account is unchanged; the boxes keep their texts for another try.
            clinic::reportFailure(e, "Command2_Click", QStringLiteral("Command2_Click") + kErrorIn, false);
            // Returning here skips the switch, so no outcome message follows the failure report.
            return;
        }
    }

    switch (result) {
    case clinic::CredentialChange::PasswordsDiffer:
        platform::Messages::ok(kPasswordsDiffer);
        // Only psw2 and XPText1 are cleared and focus goes back to psw2; usn, psw and usn2 keep
        // what was typed.
        psw2->clear();
        XPText1->clear();
        psw2->setFocus();
        break;
    case clinic::CredentialChange::NoAccounts:
        break;
    case clinic::CredentialChange::WrongCredentials:
        platform::Messages::ok(kWrong);
        break;
    case clinic::CredentialChange::Changed:
        platform::Messages::ok(kDone);
        break;
    }
}

void user_change::command1_Click() { platform::Forms::unload<user_change>(); }

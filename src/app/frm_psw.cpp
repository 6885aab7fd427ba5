/*
 * Checks a user name and password against the database, then opens the main window. Each login
 * press first runs the display-mode check. It then opens a Connection, checks the account, and
 * reads the clinic name only for an accepted login. A database failure shows an error and keeps
 * the login open. A refusal clears both boxes, and acceptance fills the main window's title label
 * before showing the main window and offering the guide.
 */
#include "frm_psw.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/changeresulation.h"
#include "app/frm_help.h"
#include "app/login_check.h"
#include "app/mainS.h"
#include "app/settings.h"
#include "app/shell_widgets.h"
#include "app/window_catalog.h"
#include "common/database.h"
#include "platform/messages.h"
#include "platform/shell.h"
#include "ui_frm_psw.h"

namespace {
const char kRefused[] =
    "! بدليل عدم ورود صحيح نام کاربري يا کلمه عبور مجاز به استفاده از برنامه نيستيد";
// Shown when the database cannot be read; the login stays open.
const char kDatabaseError[] = "خطا در خواندن اطلاعات کاربران:\n%1";
}  // namespace

frm_psw::frm_psw()
{
    Ui::frm_psw ui;
    ui.setupUi(this);
    usn = ui.usn;
    psw = ui.psw;
    Label1 = ui.Label1;
    Label2 = ui.Label2;
    Label3 = ui.Label3;
    Picture1 = ui.Picture1;
    Command2 = ui.Command2;
    Command3 = ui.Command3;
    Command4 = ui.Command4;

    // The logo is drawn at the picture box's minimum width, so it fits the box as laid out in the
    // form.
    Picture1->setPixmap(ShellWidgets::logo(Picture1->minimumWidth()));
    ShellWidgets::onClick(Picture1, [this] { Picture1_Click(); });

    // Enter in the name box moves to the password. Enter there only focuses the login button, so a
    // second Enter or a click is needed to log in.
    connect(usn, &QLineEdit::returnPressed, psw, [this] { psw->setFocus(); });
    connect(psw, &QLineEdit::returnPressed, Command2, [this] { Command2->setFocus(); });
    connect(Command2, &QPushButton::clicked, this, &frm_psw::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frm_psw::Command3_Click);
    // The about button is enabled only when WindowCatalog has frmAbout.
    Command3->setEnabled(WindowCatalog::has(QStringLiteral("frmAbout")));
}

void frm_psw::Command2_Click()
{
    // The display switch comes first, on every press, and never stops the login.
    platform::Forms::get<changeresulation>()->Command1_Click();
    // The display window's click unloads it after asking for a mode, or returns early on a wide
    // screen; this hide covers the case where it was left loaded.
    platform::Forms::hide<changeresulation>();

    std::optional<QString> clinic;
    bool accepted = false;
    try {
        // The connection lives only inside the try, so it is closed before any message or window
        // change below.
        clinic::Connection c;
        accepted = LoginCheck::checkAccount(c, usn->text(), psw->text());
        if (accepted)
            clinic = LoginCheck::clinicName(c);
    } catch (const std::exception& e) {
        // The raw exception goes through failureText with this window's name. The login stays open
        // with both boxes as typed.
        platform::Messages::ok(QString::fromUtf8(kDatabaseError).arg(clinic::failureText(e, "frm_psw")),
                               {}, platform::Messages::Icon::Critical);
        return;
    }
    if (!accepted) {
        platform::Messages::ok(QString::fromUtf8(kRefused));
        // Both boxes are cleared after a refusal, so a retry types the name again from the start.
        usn->clear();
        psw->clear();
        usn->setFocus();
        return;
    }
    auto* main = platform::Forms::get<mainS>();
    // A login with no clinic name leaves Label17's text as it was.
    if (clinic)
        main->Label17->setText(*clinic);
    platform::Forms::show<mainS>();
    hide();
    // The getting-started guide is offered in front of the main window at the first login.
    frm_help::offerAtFirstLogin();
}

void frm_psw::Command3_Click() { WindowCatalog::open(QStringLiteral("frmAbout")); }

void frm_psw::Picture1_Click() { platform::Shell::open(AppSettings::organisationPageAddress()); }

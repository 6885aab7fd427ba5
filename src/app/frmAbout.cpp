/*
 * Sets up the about window: a 96-pixel logo, a home-page label styled as a link, and click
 * handlers for the label, the logo and OK. Clicks open pages through UpdateEntries, and OK unloads
 * the window.
 */
#include "frmAbout.h"

#include "ui_frmAbout.h"

#include "app/settings.h"
#include "app/shell_widgets.h"
#include "app/updater.h"

frmAbout::frmAbout(QWidget* parent) : platform::Window(parent), ui(std::make_unique<Ui::frmAbout>())
{
    ui->setupUi(this);
    Label7 = ui->Label7;
    Label12 = ui->Label12;
    Picture1 = ui->Picture1;
    cmdOK = ui->cmdOK;

    Picture1->setPixmap(ShellWidgets::logo(96));
    // The address comes from AppSettings, so the label always shows the same page that
    // Label12_Click opens.
    Label12->setText(AppSettings::homePageAddress());
    Label12->setStyleSheet(QStringLiteral("color: #1a4fa0; text-decoration: underline;"));

    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    // QLabel has no click signal of its own, so ShellWidgets::onClick attaches one to the label
    // and to the picture.
    ShellWidgets::onClick(Label12, [this] { Label12_Click(); });
    ShellWidgets::onClick(Picture1, [this] { Picture1_Click(); });
}

frmAbout::~frmAbout() = default;

void frmAbout::cmdOK_Click() { platform::Forms::unload<frmAbout>(); }

void frmAbout::Label12_Click() { UpdateEntries::openHomePage(); }

void frmAbout::Picture1_Click() { UpdateEntries::openOrganisationPage(); }

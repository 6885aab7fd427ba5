#include "frm_help.h"

#include "ui_frm_help.h"

#include <QDir>
#include <QSettings>

#include "app/mainS.h"
#include "common/database.h"
#include "platform/look.h"
#include "platform/shell.h"

frm_help::frm_help(QWidget* parent) : platform::Window(parent), ui(std::make_unique<Ui::frm_help>())
{
    ui->setupUi(this);
    Command1 = ui->Command1;
    Command2 = ui->Command2;
    connect(Command1, &QPushButton::clicked, this, &frm_help::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frm_help::Command2_Click);
}

frm_help::~frm_help() = default;

QString frm_help::guideFile()
{
    return QDir(platform::programFolder()).filePath(QStringLiteral("myhelp.html"));
}

void frm_help::Command1_Click()
{
    // A missing guide or viewer is not reported; the window closes either way.
    platform::Shell::open(guideFile());
    platform::Forms::unload<frm_help>();
}

void frm_help::Command2_Click()
{
    platform::Forms::show<mainS>();
}

bool frm_help::offerAtFirstLogin()
{
    QSettings ini(QDir(clinic::DataFolder::path()).filePath(QStringLiteral("clinic.ini")),
                  QSettings::IniFormat);
    const QString key = QStringLiteral("help/offered");
    if (ini.value(key, false).toBool())
        return false;
    ini.setValue(key, true);
    ini.sync();
    platform::Forms::show<frm_help>();
    return true;
}

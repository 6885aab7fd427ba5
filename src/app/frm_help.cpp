/*
 * Sets up the getting-started window. It opens the guide file next to the executable or goes on to
 * the main window. offerAtFirstLogin shows it once per data folder, using a flag kept in that
 * folder's clinic.ini. It then places the window below the main window with placeBeside, a pure
 * geometry function.
 */
#include "frm_help.h"

#include "ui_frm_help.h"

#include <QDir>
#include <QScreen>
#include <QSettings>
#include <algorithm>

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
    // Unloading rather than hiding means the next show rebuilds the window.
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
    // The flag lives in the data folder's ini, so each database folder offers the guide once,
    // whoever logs in.
    if (ini.value(key, false).toBool())
        return false;
    ini.setValue(key, true);
    // The flag is written and flushed before the window is shown, so the offer is not repeated
    // even if the program ends while it is open.
    ini.sync();
    auto* w = platform::Forms::show<frm_help>();
    // Shown at the screen's corner it would stand over the main window's menu and toolbar.
    if (platform::Forms::isLoaded<mainS>() && w->screen())
        w->move(placeBeside(w->screen()->availableGeometry(), platform::Forms::get<mainS>()->frameGeometry(),
                            w->frameGeometry().size()));
    return true;
}

QPoint frm_help::placeBeside(const QRect& screen, const QRect& main, const QSize& size)
{
    // For example, on a screen 0..1919 by 0..1039 with the main frame 1200x700 at the origin and a
    // window 400x300: 700+300 is at most 1040, so y is 700. If the main window's bottom were 899,
    // y would be 1040-300 = 740.
    const int y = main.bottom() + 1 + size.height() <= screen.bottom() + 1 ? main.bottom() + 1
                                                                          : screen.bottom() + 1 - size.height();
    const int centred = main.left() + (main.width() - size.width()) / 2;
    // Centred gives 0 + (1200-400)/2 = 400. The max keeps the upper bound from falling below
    // screen.left() when the window is wider than the screen, which std::clamp requires.
    const int x = std::clamp(centred, screen.left(), std::max(screen.left(), screen.right() + 1 - size.width()));
    // A window taller than the screen is pinned to the screen's top rather than placed above it.
    return {x, std::max(y, screen.top())};
}

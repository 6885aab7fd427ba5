// Start-up: the Persian look and Qt's own words in Persian, the data folder locked for this
// program, the database file made ready (created on the first start, upgraded when older,
// refused when newer, damaged, incomplete, read-only or not ours), then the login.

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QStandardPaths>

#include "app/frm_psw.h"
#include "app/startup.h"
#include "platform/forms.h"
#include "platform/look.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("clinic"));
    platform::applyPersianLook(app);
    if (!platform::installQtTranslations(app))
        qInfo("Qt's Persian translation (qtbase_fa.qm) was not found: Qt's own words stay English.");

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Physiotherapy clinic: claims and records"));
    parser.addHelpOption();
    const QCommandLineOption dataOption(QStringLiteral("data"),
                                        QStringLiteral("Folder of the clinic's data (kavosin.db)."),
                                        QStringLiteral("folder"));
    const QCommandLineOption userOption(QStringLiteral("admin-user"),
                                        QStringLiteral("Name of the first account of a new database."),
                                        QStringLiteral("name"));
    const QCommandLineOption passwordOption(
        QStringLiteral("admin-password"), QStringLiteral("Password of the first account of a new database."),
        QStringLiteral("password"));
    parser.addOptions({dataOption, userOption, passwordOption});
    parser.process(app);

    QString folder = parser.value(dataOption);
    if (folder.isEmpty())
        folder = qEnvironmentVariable("CLINIC_DATA_DIR");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);

    // Held until the program ends; released by the system if it dies.
    const auto lock = Startup::prepare(
        {QDir(folder).absolutePath(), {parser.value(userOption), parser.value(passwordOption)}});
    if (!lock)
        return 1;

    platform::Forms::show<frm_psw>();
    const int rc = app.exec();
    // Close every window's connection before the process ends.
    platform::Forms::unloadAll();
    platform::Forms::destroyPending();
    return rc;
}

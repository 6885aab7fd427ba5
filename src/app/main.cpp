// Start-up: the Persian look, the data folder, the database file made ready (created on the
// first start, upgraded when older, refused when newer or not ours), then the login.

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QStandardPaths>

#include "app/frm_psw.h"
#include "common/database.h"
#include "common/database_file.h"
#include "platform/forms.h"
#include "platform/look.h"
#include "platform/messages.h"

namespace {
// Shown when the data folder cannot be made.
const char kNoFolder[] = "پوشه اطلاعات ساخته نشد:\n%1";
}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("clinic"));
    platform::applyPersianLook(app);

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
    folder = QDir(folder).absolutePath();
    if (!QDir().mkpath(folder)) {
        platform::Messages::ok(QString::fromUtf8(kNoFolder).arg(QDir::toNativeSeparators(folder)), {},
                               platform::Messages::Icon::Critical);
        return 1;
    }
    clinic::DataFolder::set(folder);

    QString message;
    const clinic::AdminOptions admin{parser.value(userOption), parser.value(passwordOption)};
    switch (clinic::prepareDatabase(clinic::DataFolder::databaseFile(), &message, admin)) {
    case clinic::OpenResult::Ok:
        break;
    case clinic::OpenResult::Created:
        qInfo("%s", qPrintable(message));
        break;
    case clinic::OpenResult::NewerVersion:
    case clinic::OpenResult::NotADatabase:
    case clinic::OpenResult::CannotOpen:
        qCritical("%s", qPrintable(message));
        platform::Messages::ok(message, {}, platform::Messages::Icon::Critical);
        return 1;
    }

    platform::Forms::show<frm_psw>();
    const int rc = app.exec();
    // Close every window's connection before the process ends.
    platform::Forms::unloadAll();
    platform::Forms::destroyPending();
    return rc;
}

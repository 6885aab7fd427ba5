#include "startup.h"

#include <QDir>

#include "common/database.h"
#include "common/text_services.h"
#include "export/claim_folder.h"
#include "platform/messages.h"

namespace Startup {

namespace {
const char kNoFolder[] = "پوشه اطلاعات ساخته نشد:\n%1";
const char kSecondProgram[] =
    "برنامه هم اكنون با همين پوشه اطلاعات باز است:\n%1\n"
    "دو برنامه روي يک فايل اطلاعات، کار يکديگر را از بين مي برند؛ اين برنامه باز نمي شود. "
    "لطفا با همان برنامه که باز است کار کنيد.";

// A folder a text names: a value held left to right whole, as written.
QString named(const QString& folder) { return clinic::leftToRightValue(QDir::toNativeSeparators(folder)); }

void refuse(const QString& text)
{
    qCritical("%s", qPrintable(text));
    platform::Messages::ok(text, {}, platform::Messages::Icon::Critical);
}
}  // namespace

QString secondProgramMessage(const QString& folder) { return QString::fromUtf8(kSecondProgram).arg(named(folder)); }

std::unique_ptr<clinic::DataFolderLock> prepare(const Options& options)
{
    const QString folder = QDir(options.folder).absolutePath();
    if (!QDir().mkpath(folder)) {
        refuse(QString::fromUtf8(kNoFolder).arg(named(folder)));
        return nullptr;
    }
    // The lock comes before anything touches the file: a second program ends here.
    auto lock = std::make_unique<clinic::DataFolderLock>(folder);
    switch (lock->acquire()) {
    case clinic::DataFolderLock::Result::Acquired:
        break;
    case clinic::DataFolderLock::Result::HeldByAnother:
        qWarning("the data folder %s is in use by process %lld", qPrintable(folder), lock->holder());
        refuse(secondProgramMessage(folder));
        return nullptr;
    case clinic::DataFolderLock::Result::CannotWrite:
        refuse(clinic::folderReadOnlyMessage(folder));
        return nullptr;
    case clinic::DataFolderLock::Result::DiskFull:
        refuse(clinic::folderFullMessage(folder));
        return nullptr;
    }
    clinic::DataFolder::set(folder);

    QString message;
    QStringList setAside;
    const clinic::OpenResult result =
        clinic::prepareDatabase(clinic::DataFolder::databaseFile(), &message, options.admin, &setAside);
    switch (result) {
    case clinic::OpenResult::Ok:
        break;
    case clinic::OpenResult::Created:
        qInfo("%s", qPrintable(message));
        break;
    case clinic::OpenResult::NewerVersion:
    case clinic::OpenResult::NotADatabase:
    case clinic::OpenResult::CannotOpen:
    case clinic::OpenResult::Damaged:
    case clinic::OpenResult::Incomplete:
    case clinic::OpenResult::ReadOnly:
        refuse(message);
        return nullptr;
    }
    if (!setAside.isEmpty())
        platform::Messages::ok(clinic::setAsideNotice(setAside), {}, platform::Messages::Icon::Warning);
    // Claim files whose replacement a kill interrupted get their earlier set back, from the
    // runs' own records; a record that cannot be followed is told, and nothing is touched.
    for (const claims::RecoveryProblem& p : claims::recoverNotedFolders())
        platform::Messages::ok(claims::recoveryText(p), {}, platform::Messages::Icon::Warning);
    return lock;
}

}  // namespace Startup

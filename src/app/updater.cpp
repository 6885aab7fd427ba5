#include "updater.h"

#include <QCoreApplication>

#include "app/settings.h"
#include "platform/forms.h"
#include "platform/messages.h"
#include "platform/shell.h"

namespace {
// The question in three pieces, joined in this order. Displayed in a left-to-right run, the
// last piece stands at the right and the sentence reads correctly from right to left.
const QString kQuestionEnd = QStringLiteral("  باز و کپي نموده ايد");
const QString kQuestionDrive = QStringLiteral(" D: ");
const QString kQuestionStart = QStringLiteral("آيا فايل زيپ دانلود شده را در مسير درايو ");

const QChar kLeftToRightEmbedding(0x202A);
const QChar kPopDirectionalFormatting(0x202C);
}  // namespace

void UpdateEntries::openUpdatePage() { platform::Shell::open(AppSettings::updatePageAddress()); }

void UpdateEntries::openHomePage() { platform::Shell::open(AppSettings::homePageAddress()); }

void UpdateEntries::openOrganisationPage()
{
    platform::Shell::open(AppSettings::organisationPageAddress());
}

QString UpdateEntries::updaterQuestion()
{
    return kLeftToRightEmbedding + kQuestionEnd + kQuestionDrive + kQuestionStart +
           kPopDirectionalFormatting;
}

bool UpdateEntries::startUpdater()
{
    if (!platform::Messages::yesNo(updaterQuestion()))
        return false;
    // Whether it started or not, the program ends: the updater replaces its files.
    platform::Shell::startDetached(AppSettings::updaterProgram());
    endProgram();
    return true;
}

void UpdateEntries::endProgram()
{
    platform::Forms::unloadAll();
    QCoreApplication::exit(0);
}

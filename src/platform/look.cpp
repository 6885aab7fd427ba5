#include "platform/look.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

namespace platform {

namespace {

QString g_programFolder;

// Installed Persian families standing in for the Windows fonts, best first.
const QList<QPair<QString, QStringList>> &substitutes()
{
    static const QList<QPair<QString, QStringList>> table = {
        {QStringLiteral("B Mitra"), {QStringLiteral("Nazli"), QStringLiteral("Noto Naskh Arabic")}},
        {QStringLiteral("B Titr"), {QStringLiteral("Titr"), QStringLiteral("Noto Naskh Arabic")}},
        {QStringLiteral("Tahoma"), {QStringLiteral("Noto Sans Arabic"), QStringLiteral("DejaVu Sans")}},
    };
    return table;
}

} // namespace

QStringList fontSubstitutes(const QString &windowsFamily)
{
    for (const auto &entry : substitutes())
        if (entry.first.compare(windowsFamily, Qt::CaseInsensitive) == 0)
            return entry.second;
    return {};
}

void installFontSubstitutes()
{
    for (const auto &entry : substitutes())
        if (QFont::substitutes(entry.first) != entry.second) {
            QFont::removeSubstitutions(entry.first);
            QFont::insertSubstitutions(entry.first, entry.second);
        }
}

void applyPersianLook(QApplication &app)
{
    app.setLayoutDirection(Qt::RightToLeft);
    installFontSubstitutes();
    QFont base(QStringLiteral("B Mitra"));
    base.setPointSize(qMax(app.font().pointSize(), 10));
    app.setFont(base);
}

QString programFolder()
{
    return g_programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : g_programFolder;
}

void setProgramFolder(const QString &folder) { g_programFolder = folder; }

} // namespace platform

#include "platform/look.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QPainter>
#include <QProxyStyle>
#include <QTranslator>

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

bool holdsRightToLeftLetters(const QString &text)
{
    for (const QChar c : text)
        if (c.direction() == QChar::DirR || c.direction() == QChar::DirAL)
            return true;
    return false;
}

// Widgets' painters take the application's direction, not the control's, so a Latin caption
// would be laid out right to left: its trailing "." moved to the front and its arrows mirrored.
// Such captions are drawn left to right in the place the control gave them.
class CaptionStyle : public QProxyStyle {
public:
    void drawItemText(QPainter *painter, const QRect &rect, int flags, const QPalette &pal, bool enabled,
                      const QString &text, QPalette::ColorRole textRole) const override
    {
        if (!holdsRightToLeftLetters(text))
            flags = int(QStyle::visualAlignment(painter->layoutDirection(), Qt::Alignment(flags))) |
                    Qt::TextForceLeftToRight;
        QProxyStyle::drawItemText(painter, rect, flags, pal, enabled, text, textRole);
    }
};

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
    if (!dynamic_cast<CaptionStyle *>(app.style()))
        app.setStyle(new CaptionStyle);
    installFontSubstitutes();
    QFont base(QStringLiteral("B Mitra"));
    base.setPointSize(qMax(app.font().pointSize(), 10));
    app.setFont(base);
}

QTranslator *installQtTranslations(QCoreApplication &app, const QString &folder)
{
    auto *translator = new QTranslator(&app);
    const QString from = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    if (!translator->load(QStringLiteral("qtbase_fa"), from) || !app.installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

QString programFolder()
{
    return g_programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : g_programFolder;
}

void setProgramFolder(const QString &folder) { g_programFolder = folder; }

} // namespace platform

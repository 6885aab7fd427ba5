#include "platform/look.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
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

// A path reads left to right, whatever letters its names hold: "/a/b/c" never becomes "a/b/c/".
bool isPath(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.contains(QLatin1Char('\n')) || t.contains(QLatin1Char('\t')))
        return false;
    if (t.startsWith(QLatin1Char('/')) || t.startsWith(QLatin1String("\\\\")) || t.startsWith(QLatin1String("~/")))
        return true;
    // A drive: "C:\" or "C:/".
    return t.size() >= 3 && t.at(0).unicode() < 128 && t.at(0).isLetter() && t.at(1) == QLatin1Char(':') &&
           (t.at(2) == QLatin1Char('\\') || t.at(2) == QLatin1Char('/'));
}

// A path held in a left-to-right embedding, a left-to-right mark after each separator: laid out
// as written in a row of either direction, its folders in order even where two Persian names
// meet ("/a/گزارشها/مهر" never shows "مهر" before "گزارشها").
QString asWritten(const QString &path)
{
    QString out = QChar(0x202A);
    for (const QChar c : path) {
        out += c;
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            out += QChar(0x200E);
    }
    return out + QChar(0x202C);
}

// Widgets' painters take the application's direction, not the control's, so a Latin caption
// would be laid out right to left on a left-to-right page: its trailing "." moved to the front
// and its arrows mirrored. A caption with no Persian letter is laid out in its own control's
// direction (a tab's: its page's), in the place the control gave it: "Other inf." reads as
// written on its left-to-right page, and "|<" in a right-to-left row points to the right end.
class CaptionStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const Drawing drawing(directionOf(element, option, widget));
        // A list's rows and a menu's items (a combo box's list drops down as a menu) are painted
        // without drawItemText: a path among them is held left to right in its row's place.
        if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
            item && element == CE_MenuItem && isPath(item->text)) {
            QStyleOptionMenuItem written(*item);
            written.text = asWritten(item->text);
            QProxyStyle::drawControl(element, &written, painter, widget);
            return;
        }
        if (const auto *item = qstyleoption_cast<const QStyleOptionViewItem *>(option);
            item && element == CE_ItemViewItem && isPath(item->text)) {
            QStyleOptionViewItem written(*item);
            written.text = asWritten(item->text);
            QProxyStyle::drawControl(element, &written, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override
    {
        const Drawing drawing(option ? option->direction : s_direction);
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
    void drawItemText(QPainter *painter, const QRect &rect, int flags, const QPalette &pal, bool enabled,
                      const QString &text, QPalette::ColorRole textRole) const override
    {
        if (isPath(text)) {
            // A folder box, a drive list, a picker's list of folders: as written, in the place its
            // control gives it (a text given no side starts at the control's leading edge).
            Qt::Alignment align(flags);
            if (!(align & Qt::AlignHorizontal_Mask)) {
                const bool rtl = (s_drawing ? s_direction : deviceDirection(painter)) == Qt::RightToLeft;
                align |= (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute;
            }
            flags = int(QStyle::visualAlignment(painter->layoutDirection(), align)) | Qt::TextForceLeftToRight;
            QProxyStyle::drawItemText(painter, rect, flags, pal, enabled, asWritten(text), textRole);
            return;
        } else if (!holdsRightToLeftLetters(text)) {
            const bool ltr = (s_drawing ? s_direction : deviceDirection(painter)) == Qt::LeftToRight;
            flags = int(QStyle::visualAlignment(painter->layoutDirection(), Qt::Alignment(flags))) |
                    (ltr ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
        }
        QProxyStyle::drawItemText(painter, rect, flags, pal, enabled, text, textRole);
    }

private:
    // The direction of the control being drawn, for the captions it draws (one thread paints).
    struct Drawing {
        explicit Drawing(Qt::LayoutDirection d) : m_was(s_direction), m_wasDrawing(s_drawing)
        {
            s_direction = d;
            s_drawing = true;
        }
        ~Drawing()
        {
            s_direction = m_was;
            s_drawing = m_wasDrawing;
        }
        Qt::LayoutDirection m_was;
        bool m_wasDrawing;
    };
    // A label draws its caption itself, on its own device.
    static Qt::LayoutDirection deviceDirection(const QPainter *painter)
    {
        const QPaintDevice *device = painter->device();
        if (device && device->devType() == QInternal::Widget)
            return static_cast<const QWidget *>(device)->layoutDirection();
        return painter->layoutDirection();
    }
    static Qt::LayoutDirection directionOf(ControlElement element, const QStyleOption *option,
                                           const QWidget *widget)
    {
        if (!option)
            return s_direction;
        // A tab's caption names its page: it reads in the page's direction.
        const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(option);
        const auto *bar = qobject_cast<const QTabBar *>(widget);
        const auto *tabs = bar ? qobject_cast<const QTabWidget *>(bar->parentWidget()) : nullptr;
        if (tab && tabs && (element == CE_TabBarTab || element == CE_TabBarTabLabel)) {
            int at = -1;
            for (int i = 0; i < bar->count(); ++i)
                if (bar->tabText(i) == tab->text && (at < 0 || bar->tabRect(i) == tab->rect))
                    at = i;
            if (const QWidget *page = tabs->widget(at))
                return page->layoutDirection();
        }
        return option->direction;
    }
    static inline thread_local Qt::LayoutDirection s_direction = Qt::LeftToRight;
    static inline thread_local bool s_drawing = false;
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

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

constexpr QChar kLrm(0x200E);
constexpr QChar kLre(0x202A);
constexpr QChar kPdf(0x202C);
constexpr QChar kLri(0x2066);
constexpr QChar kPdi(0x2069);

bool isSeparator(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }

// A path's own characters with a left-to-right mark after each separator (none doubled).
QString markedByName(const QString &path)
{
    QString out;
    out.reserve(path.size() * 2);
    for (int i = 0; i < path.size(); ++i) {
        const QChar c = path.at(i);
        if (c == kLrm && i > 0 && isSeparator(path.at(i - 1)))
            continue;
        out += c;
        if (isSeparator(c))
            out += kLrm;
    }
    return out;
}

// A path held in a left-to-right embedding, a left-to-right mark after each separator: laid out
// as written in a row of either direction, its folders in order even where two Persian names
// meet ("/a/گزارشها/مهر" never shows "مهر" before "گزارشها").
QString asWritten(const QString &path) { return kLre + markedByName(path) + kPdf; }

// Whether a path starts at `i` of `line`: "/a", "\\\\server", "C:\\", "C:/", "~/".
bool pathStartsAt(const QString &line, int i)
{
    const int n = int(line.size());
    const QChar c = line.at(i);
    if (c == QLatin1Char('/'))
        return i + 1 < n && !line.at(i + 1).isSpace() && line.at(i + 1) != QLatin1Char('/');
    if (c == QLatin1Char('\\'))
        return i + 2 < n && line.at(i + 1) == QLatin1Char('\\') && !line.at(i + 2).isSpace();
    if (c == QLatin1Char('~'))
        return i + 1 < n && line.at(i + 1) == QLatin1Char('/');
    return c.unicode() < 128 && c.isLetter() && i + 2 < n && line.at(i + 1) == QLatin1Char(':') &&
           isSeparator(line.at(i + 2));
}

bool isBidiMark(QChar c)
{
    const ushort u = c.unicode();
    return u == 0x200E || u == 0x200F || u == 0x061C || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

// Where a word may begin a path: the line's start, after a blank, a mark, a quote or a bracket.
bool mayBeginPath(const QString &line, int i)
{
    if (i == 0)
        return true;
    const QChar before = line.at(i - 1);
    return before.isSpace() || isBidiMark(before) || before == QChar(0x00AB) || before == QLatin1Char('(') ||
           before == QLatin1Char('"') || before == QLatin1Char('\'');
}

// One line's paths laid out as written.
QString lineAsWritten(const QString &line)
{
    QString out;
    const int n = int(line.size());
    int i = 0;
    while (i < n) {
        const QChar c = line.at(i);
        // A value the caller held between marks: a path there is laid out anew.
        if (c == kLre || c == kLri) {
            const int close = int(line.indexOf(c == kLre ? kPdf : kPdi, i + 1));
            const int end = close < 0 ? n : close;
            QString inner = line.mid(i + 1, end - i - 1);
            int lead = 0;
            while (lead < inner.size() && inner.at(lead) == kLrm)
                ++lead;
            if (lead < inner.size() && pathStartsAt(inner, lead)) {
                out += asWritten(inner.mid(lead));
                i = close < 0 ? n : close + 1;
                continue;
            }
            out += line.mid(i, (close < 0 ? n : close + 1) - i);
            i = close < 0 ? n : close + 1;
            continue;
        }
        if (mayBeginPath(line, i) && pathStartsAt(line, i)) {
            // A line that is a path is the path, blanks in its names and all. A path after words
            // runs to the line's end or a mark, less the words after the last one that holds a
            // separator: Persian words that follow it are the sentence's.
            int stop = i;
            while (stop < n && (!isBidiMark(line.at(stop)) || (line.at(stop) == kLrm && isSeparator(line.at(stop - 1)))))
                ++stop;
            int end = stop;
            if (!line.left(i).trimmed().isEmpty()) {
                int lastSeparator = i;
                for (int k = i; k < stop; ++k)
                    if (isSeparator(line.at(k)))
                        lastSeparator = k;
                for (int k = lastSeparator; k < stop; ++k)
                    if (line.at(k).isSpace()) {
                        end = k;
                        break;
                    }
            }
            while (end > i && line.at(end - 1).isSpace())
                --end;
            out += asWritten(line.mid(i, end - i));
            i = end;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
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
        // A label of several lines, or a sentence, holding a path: the path as written.
        QProxyStyle::drawItemText(painter, rect, flags, pal, enabled, pathsAsWritten(text), textRole);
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

QString pathsAsWritten(const QString &text)
{
    if (!text.contains(QLatin1Char('/')) && !text.contains(QLatin1Char('\\')))
        return text;
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = lineAsWritten(line);
    return lines.join(QLatin1Char('\n'));
}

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

#pragma once
// What the report page tests share: a shipped template (or one written by the test) over a
// table of generated rows of words of several lengths, rows and groups marked when asked, and
// reading a PDF's text with pdftotext.

#include <QtTest>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "platform/messages.h"
#include "platform/report_control.h"
#include "platform/report_template.h"
#include "platform/shell.h"
#include "platform/testmode.h"

namespace report_fixture {

inline QString g_db;
inline QString locate() { return g_db; }

inline const QString kPageBreak = QStringLiteral("\n\f\n");

// Pixels of ink in `a` (a light grey line or darker) with none within two pixels in `b`.
inline int inkApart(const QImage &a, const QImage &b)
{
    const int near = 2;
    // Sizes read once: the tests' code is not optimised, and a page at 600 dpi has 30 million pixels.
    const int width = a.width(), height = a.height(), bWidth = b.width(), bHeight = b.height();
    int apart = 0;
    for (int y = 0; y < height; ++y) {
        const uchar *pa = a.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            if (pa[x] > 215)
                continue;
            bool found = false;
            for (int dy = -near; dy <= near && !found; ++dy) {
                if (y + dy < 0 || y + dy >= bHeight)
                    continue;
                const uchar *pb = b.constScanLine(y + dy);
                for (int dx = -near; dx <= near && !found; ++dx)
                    found = x + dx >= 0 && x + dx < bWidth && pb[x + dx] <= 225;
            }
            apart += !found;
        }
    }
    return apart;
}

// The same pages, one by one: the same text on each, and as many.
inline void sameTexts(const QStringList &pages, const QStringList &expected)
{
    for (int i = 0; i < qMin(pages.size(), expected.size()); ++i)
        QCOMPARE(pages.at(i), expected.at(i));
    QCOMPARE(pages.size(), expected.size());
}

// The same pictures, page by page: no ink in one with no ink near it in the other (a line, a
// letter missing, added or moved; a line's antialiased rim may fall a pixel to either side).
// The two pictures of a page that differs are kept in CLINIC_KEEP_PDF, named `name` and the page.
inline void samePictures(const QList<QImage> &pages, const QList<QImage> &expected, const QString &name)
{
    QCOMPARE(pages.size(), expected.size());
    const QString keep = qEnvironmentVariable("CLINIC_KEEP_PDF");
    for (int i = 0; i < pages.size(); ++i) {
        // The same pixels: nothing to look for (their grey copies cost two passes of the page).
        if (pages.at(i) == expected.at(i))
            continue;
        const QImage a = pages.at(i).convertToFormat(QImage::Format_Grayscale8);
        const QImage b = expected.at(i).convertToFormat(QImage::Format_Grayscale8);
        QCOMPARE(a.size(), b.size());
        const int apart = a == b ? 0 : inkApart(a, b) + inkApart(b, a);
        if (!keep.isEmpty() && apart > 0) {
            a.save(QDir(keep).filePath(QStringLiteral("%1-%2-ours.png").arg(name).arg(i + 1)));
            b.save(QDir(keep).filePath(QStringLiteral("%1-%2-expected.png").arg(name).arg(i + 1)));
        }
        QVERIFY2(apart == 0, qPrintable(QStringLiteral("page %1: %2 pixels apart").arg(i + 1).arg(apart)));
    }
}

// Words of several lengths, so rows take one, two or three lines.
inline QString words(int row, int field)
{
    static const QStringList pool = {
        QStringLiteral("رضايي"), QStringLiteral("احمدي"), QStringLiteral("فيزيوتراپي"), QStringLiteral("کمر"),
        QStringLiteral("زانو و ساق پا"), QStringLiteral("گردن"), QStringLiteral("الکتروتراپي و تمرين درماني"),
        QStringLiteral("مريم"), QStringLiteral("علي"), QStringLiteral("شانه و بازو"),
    };
    const int n = 1 + (row * 7 + field * 3) % (field % 4 == 0 ? 6 : 2);
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << pool.at((row * 13 + field * 5 + i * 3) % pool.size());
    return out.join(QLatin1Char(' '));
}
// Marks found by pdftotext: a row's (at the start and end of each of its texts, so that a row
// split over two pages leaves marks on both) and a group's (in its heading).
inline QString rowToken(int row) { return QStringLiteral("Q%1Z").arg(row, 4, 10, QLatin1Char('0')); }
inline QString groupToken(int group) { return QStringLiteral("G%1H").arg(group, 4, 10, QLatin1Char('0')); }
// Groups of 3 to 14 rows, so that headings fall at many places on the pages.
inline int groupOf(int row)
{
    static const int sizes[] = {3, 9, 5, 14, 4, 7, 11, 6};
    int group = 1;
    for (int first = 0;; ++group) {
        first += sizes[(group - 1) % 8];
        if (row < first)
            return group;
    }
}
// The text pdftotext reads on page `page` (1-based) of `pdf`, its blanks made single.
inline QString pdfPageText(const QString &pdf, int page)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                          QString::number(page), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                          pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed on page %1 of %2>").arg(page).arg(pdf);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// The words pdftotext finds on page `page` of `pdf`, each where it stands (points from the
// sheet's top left), in the order of their text and place.
struct PlacedWord {
    QString text;
    qreal x = 0, y = 0;
};
inline QList<PlacedWord> pdfPageWords(const QString &pdf, int page)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                          QString::number(page), QStringLiteral("-bbox"), QStringLiteral("-enc"),
                                          QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    QList<PlacedWord> out;
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return out;
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>([^<]*)</word>"));
    for (auto it = word.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); it.hasNext();) {
        const auto m = it.next();
        out << PlacedWord{m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble()};
    }
    std::sort(out.begin(), out.end(), [](const PlacedWord &a, const PlacedWord &b) {
        if (a.text != b.text)
            return a.text < b.text;
        if (qAbs(a.y - b.y) > 1)
            return a.y < b.y;
        return a.x < b.x;
    });
    return out;
}

// Where the words of `a` and `b` differ (the same words, each within a point of its place), or
// an empty text.
inline QString wordsApart(const QList<PlacedWord> &a, const QList<PlacedWord> &b)
{
    for (int i = 0; i < qMin(a.size(), b.size()); ++i)
        if (a.at(i).text != b.at(i).text || qAbs(a.at(i).x - b.at(i).x) > 1 || qAbs(a.at(i).y - b.at(i).y) > 1)
            return QStringLiteral("«%1» at %2,%3 against «%4» at %5,%6")
                .arg(a.at(i).text).arg(a.at(i).x).arg(a.at(i).y).arg(b.at(i).text).arg(b.at(i).x).arg(b.at(i).y);
    if (a.size() != b.size())
        return QStringLiteral("%1 words against %2").arg(a.size()).arg(b.size());
    return QString();
}

// The text of every page of `pdf`, a form feed after each.
inline QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline int pdfPages(const QString &pdf)
{
    QFile f(pdf);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    return int(QString::fromLatin1(f.readAll()).count(page));
}


// A row's mark as Persian letters (the digits 0-9 as ا ب پ ت ث ج چ ح خ د between two ژ), so a
// marked text may start with a Persian letter as well as with a Latin one (rowToken).
inline QString persianRowToken(int row)
{
    static const QString letters = QStringLiteral("ابپتثجچحخد");
    QString out = QStringLiteral("ژ");
    for (const QChar d : QStringLiteral("%1").arg(row, 4, 10, QLatin1Char('0')))
        out += letters.at(d.digitValue());
    return out + QStringLiteral("ژ");
}
// The rows marked on a page's text (rowToken, persianRowToken), in reading order.
inline QList<int> rowsMarked(const QString &text)
{
    static const QRegularExpression mark(QStringLiteral("Q(\\d{4})Z|ژ([ابپتثجچحخد]{4})ژ"));
    static const QString letters = QStringLiteral("ابپتثجچحخد");
    QList<int> out;
    for (auto it = mark.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        if (!m.captured(1).isEmpty()) {
            out << m.captured(1).toInt();
            continue;
        }
        int row = 0;
        for (const QChar c : m.captured(2))
            row = row * 10 + int(letters.indexOf(c));
        out << row;
    }
    return out;
}
// A random cell text of about `lines` lines in a column `percent` of the page wide (landscape):
// Persian words, starting with a Persian word, a Latin one, digits or (`maybeEmpty`) nothing.
inline QString randomText(QRandomGenerator &rng, int lines, qreal percent, bool maybeEmpty)
{
    static const QStringList persian = {
        QStringLiteral("رضايي"), QStringLiteral("احمدي"), QStringLiteral("فيزيوتراپي"), QStringLiteral("کمر"),
        QStringLiteral("زانو"), QStringLiteral("گردن"), QStringLiteral("الکتروتراپي"), QStringLiteral("مريم"),
        QStringLiteral("علي"), QStringLiteral("شانه"), QStringLiteral("بازو"), QStringLiteral("درمان"),
        QStringLiteral("و"), QStringLiteral("تمرين"), QStringLiteral("ساق"), QStringLiteral("پا"),
    };
    static const QStringList latin = {QStringLiteral("MRI"), QStringLiteral("Ali"), QStringLiteral("x-ray"),
                                      QStringLiteral("TENS"), QStringLiteral("Brown")};
    const int start = int(rng.bounded(maybeEmpty ? 4 : 3));
    if (start == 3)
        return QString();
    QStringList out;
    if (start == 1)
        out << latin.at(int(rng.bounded(int(latin.size()))));
    else if (start == 2)
        out << QString::number(rng.bounded(1, 100000));
    const int count = qMax(1, qRound(lines * percent * 0.3));
    while (out.size() < count)
        out << persian.at(int(rng.bounded(int(persian.size()))));
    return out.join(QLatin1Char(' '));
}

} // namespace report_fixture

using namespace report_fixture;

class ReportFixture {
protected:
    void exec(const QString &sql, const QVariantList &params = {});
    void fill(const platform::ReportTemplate &tpl, int rows);
    // The template's file (shipped `name`.rpt, or written from `templateText`) with its table of
    // `rows` rows; empty when it cannot be made.
    QString prepare(const QString &name, const QString &templateText, int rows);
    // The shipped template `name` over `rows` rows in a shown preview, as the user opens it;
    // null when it could not be made.
    std::unique_ptr<platform::ReportPreview> openPreview(platform::ReportControl &cr, int rows = 160,
                                                         const QString &name = QStringLiteral("rep_mahane"));
    QTemporaryDir m_dir;
    bool m_tokens = false;   // fill() marks rows and groups (rowToken, groupToken)
    // Not 0: fill() writes random texts from this seed (randomText, 1 to 8 lines), groups of 1 to
    // 6 rows, and marks each row once, in its patient's name, with a Latin or a Persian mark.
    quint32 m_seed = 0;
};


inline void ReportFixture::exec(const QString &sql, const QVariantList &params)
{
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("fill"));
    QSqlQuery q(db);
    QVERIFY2(q.prepare(sql), qPrintable(sql));
    for (const QVariant &v : params)
        q.addBindValue(v);
    QVERIFY2(q.exec(), qPrintable(sql + q.lastError().text()));
}

// The template's table with every field it names: money fields (pr_*, mab*) as numbers, the
// group field in runs of a few rows, the rest as words; lookup tables with a row per key.
inline void ReportFixture::fill(const platform::ReportTemplate &tpl, int rows)
{
    const QStringList fields = tpl.fieldsUsed();
    QStringList own;
    for (const QString &f : fields) {
        bool looked = false;
        for (const auto &d : tpl.derived)
            if (!d.table.isEmpty() && f == d.field)
                looked = true;
        if (!looked && !own.contains(f))
            own << f;
    }
    auto isMoney = [](const QString &f) { return f.startsWith(QStringLiteral("pr_")) || f.startsWith(QStringLiteral("mab")); };
    QStringList decl;
    for (const QString &f : own)
        decl << f + (isMoney(f) ? QStringLiteral(" DOUBLE") : QStringLiteral(" TEXT"));
    exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(tpl.table, decl.join(QStringLiteral(", "))));
    // Rows and groups marked: asked for, or with random texts.
    const bool marked = m_tokens || m_seed != 0;
    // A group key the template adds up from fields: those fields hold the group's number.
    QStringList numericGroup;
    for (const auto &d : tpl.derived)
        if (marked && d.name == tpl.group)
            numericGroup << d.addends;
    // Fields of columns too narrow for a mark on one line get no marks.
    QStringList narrow;
    QHash<QString, qreal> percent;   // the width of the column a field is shown in
    for (const platform::ReportTemplate::Column &c : tpl.columns) {
        const qreal width = QString(c.width).remove(QLatin1Char('%')).toDouble();
        for (const QString &f : own)
            if (c.cell.contains(QLatin1Char('{') + f + QLatin1Char('}'))) {
                percent[f] = width;
                if (width < 6)
                    narrow << f;
            }
    }
    QRandomGenerator rng(m_seed);
    const QString markedField = own.contains(QStringLiteral("sfam")) ? QStringLiteral("sfam") : QString();
    // Random groups are numbered from 1000: their keys sort alike as numbers and as text.
    const int firstGroup = m_seed != 0 ? 1000 : 1;
    int group = firstGroup, groupLeft = 1 + int(rng.bounded(6));
    QSqlDatabase::database(QStringLiteral("fill")).transaction();
    for (int r = 0; r < rows; ++r) {
        if (m_seed == 0)
            group = groupOf(r);
        else if (groupLeft-- == 0) {
            ++group;
            groupLeft = int(rng.bounded(6));
        }
        // Rows of 1 to 8 lines, most of one; each text as long as its row or shorter.
        const int rowLines = rng.bounded(7) < 5 ? 1 : 2 + int(rng.bounded(7));
        auto lines = [&] { return 1 + int(rng.bounded(rowLines)); };
        QVariantList values;
        for (int i = 0; i < own.size(); ++i) {
            const QString &f = own.at(i);
            if (isMoney(f))
                values << 100000.0 * (1 + (r * 7 + i) % 23) + (r % 3) * 0.5;
            else if (numericGroup.contains(f))
                values << QString::number(group);
            else if (f == tpl.group || f == QStringLiteral("s_autocode"))
                values << (marked ? groupToken(group) : QString::number(1 + r / 9));
            else if (f == QStringLiteral("linenumber"))
                values << QString::number(r);
            else if (m_seed != 0 && tpl.order.contains(f))
                values << QStringLiteral("%1").arg(r, 5, 10, QLatin1Char('0'));   // the rows in order
            else if (m_seed != 0 && f == markedField)
                values << (rng.bounded(2) ? rowToken(r) : persianRowToken(r)) + QLatin1Char(' ') +
                              randomText(rng, lines(), percent.value(f, 5), false) + QLatin1Char(' ') +
                              rowToken(r);
            else if (m_seed != 0)
                values << randomText(rng, lines(), percent.value(f, 5), true);
            else if (m_tokens && !narrow.contains(f))
                values << rowToken(r) + QLatin1Char(' ') + words(r, i) +
                              (r % 7 == 3 ? QLatin1Char(' ') + words(r + 1, i + 4) + QLatin1Char(' ') + words(r + 2, 4)
                                          : QString()) +
                              QLatin1Char(' ') + rowToken(r);
            else
                values << words(r, i);
        }
        QStringList marks;
        for (int i = 0; i < own.size(); ++i)
            marks << QStringLiteral("?");
        exec(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(tpl.table, marks.join(QStringLiteral(", "))), values);
    }
    // The lookup tables' rows too: each statement alone would be a commit of its own, a wait
    // for the disk each (seconds a report on a busy disk).
    for (const auto &d : tpl.derived) {
        if (d.table.isEmpty())
            continue;
        exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2 TEXT)").arg(d.table, d.key));
        exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 TEXT").arg(d.table, d.field));
        exec(QStringLiteral("DELETE FROM %1").arg(d.table));
        const int keys = m_seed != 0 ? group : marked ? rows : rows / 9 + 1;
        for (int k = firstGroup; k <= keys; ++k)
            exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(d.table, d.key, d.field),
                 {marked && !numericGroup.contains(d.by) ? groupToken(k) : QString::number(k),
                  marked ? groupToken(k) + QLatin1Char(' ') + words(k, 4) : words(k, 4)});
    }
    QSqlDatabase::database(QStringLiteral("fill")).commit();
}


// The template's file (shipped, or written from `templateText`) with its table of `rows` rows.
inline QString ReportFixture::prepare(const QString &name, const QString &templateText, int rows)
{
    QString file = QStringLiteral(CLINIC_SOURCE_DIR "/resources/reports/") + name + QStringLiteral(".rpt");
    if (!templateText.isEmpty()) {
        file = m_dir.filePath(name + QStringLiteral(".rpt"));
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        f.write(templateText.toUtf8());
    }
    QFile source(file);
    platform::ReportTemplate tpl;
    QString why;
    if (!source.open(QIODevice::ReadOnly) || !tpl.parse(QString::fromUtf8(source.readAll()), &why)) {
        qWarning("%s: %s", qPrintable(file), qPrintable(why));
        return QString();
    }
    g_db = m_dir.filePath(name + QStringLiteral(".db"));
    QFile::remove(g_db);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(g_db);
        if (db.open())
            fill(tpl, rows);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    return file;
}

inline std::unique_ptr<platform::ReportPreview> ReportFixture::openPreview(platform::ReportControl &cr, int rows,
                                                                           const QString &name)
{
    const QString file = prepare(name, QString(), rows);
    if (file.isEmpty())
        return nullptr;
    cr.setReportFileName(file);
    std::unique_ptr<platform::ReportPreview> dialog(cr.createPreview());
    if (!dialog)
        return nullptr;
    dialog->resize(1000, 740);
    dialog->show();
    if (!QTest::qWaitForWindowExposed(dialog.get()))
        return nullptr;
    return dialog;
}

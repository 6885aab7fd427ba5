// Reports of several pages: each page's text as painted, compared with the pages the
// report control made before it laid pages out one by one (recorded in
// tests/platform/data/report_pages), for shipped templates and a template with a head, groups
// and a foot (rows running over page breaks as they did then). CLINIC_RECORD_PAGES=1 writes the
// records again instead of comparing. Rows kept whole on a page; printing the preview's pages.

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

using platform::Messages;
using platform::ReportControl;
using platform::ReportTemplate;

namespace {
QString g_db;
QString locate() { return g_db; }

const QString kPageBreak = QStringLiteral("\n\f\n");

// Words of several lengths, so rows take one, two or three lines.
QString words(int row, int field)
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
QString rowToken(int row) { return QStringLiteral("Q%1Z").arg(row, 4, 10, QLatin1Char('0')); }
QString groupToken(int group) { return QStringLiteral("G%1H").arg(group, 4, 10, QLatin1Char('0')); }
// Groups of 3 to 14 rows, so that headings fall at many places on the pages.
int groupOf(int row)
{
    static const int sizes[] = {3, 9, 5, 14, 4, 7, 11, 6};
    int group = 1;
    for (int first = 0;; ++group) {
        first += sizes[(group - 1) % 8];
        if (row < first)
            return group;
    }
}
} // namespace

class TestReportPages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void pagesAsBefore_data();
    void pagesAsBefore();
    void longReportAsOneDocument_data();
    void longReportAsOneDocument();
    void gridAsOneDocument_data();
    void gridAsOneDocument();
    void printedPagesAsPreview_data();
    void printedPagesAsPreview();
    void rowsKeptWhole_data();
    void rowsKeptWhole();

private:
    void exec(const QString &sql, const QVariantList &params = {});
    void fill(const ReportTemplate &tpl, int rows);
    QString prepare(const QString &name, const QString &templateText, int rows);
    QTemporaryDir m_dir;
    bool m_tokens = false;   // fill() marks rows and groups (rowToken, groupToken)
};

void TestReportPages::initTestCase()
{
    platform::setTestMode(true);
    ReportControl::setDatabaseLocator(&locate);
    QVERIFY(m_dir.isValid());
}

void TestReportPages::exec(const QString &sql, const QVariantList &params)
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
void TestReportPages::fill(const ReportTemplate &tpl, int rows)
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
    // Fields of columns too narrow for a mark on one line get no marks.
    QStringList narrow;
    for (const ReportTemplate::Column &c : tpl.columns)
        if (QString(c.width).remove(QLatin1Char('%')).toDouble() < 6)
            for (const QString &f : own)
                if (c.cell.contains(QLatin1Char('{') + f + QLatin1Char('}')))
                    narrow << f;
    QSqlDatabase::database(QStringLiteral("fill")).transaction();
    for (int r = 0; r < rows; ++r) {
        QVariantList values;
        for (int i = 0; i < own.size(); ++i) {
            const QString &f = own.at(i);
            if (isMoney(f))
                values << 100000.0 * (1 + (r * 7 + i) % 23) + (r % 3) * 0.5;
            else if (f == tpl.group || f == QStringLiteral("s_autocode"))
                values << (m_tokens ? groupToken(groupOf(r)) : QString::number(1 + r / 9));
            else if (f == QStringLiteral("linenumber"))
                values << QString::number(r);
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
    QSqlDatabase::database(QStringLiteral("fill")).commit();
    for (const auto &d : tpl.derived) {
        if (d.table.isEmpty())
            continue;
        exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2 TEXT)").arg(d.table, d.key));
        exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 TEXT").arg(d.table, d.field));
        exec(QStringLiteral("DELETE FROM %1").arg(d.table));
        for (int k = 1; k <= (m_tokens ? rows : rows / 9 + 1); ++k)
            exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(d.table, d.key, d.field),
                 {m_tokens ? groupToken(k) : QString::number(k),
                  m_tokens ? groupToken(k) + QLatin1Char(' ') + words(k, 4) : words(k, 4)});
    }
}

void TestReportPages::pagesAsBefore_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("templateText");  // empty: the shipped template `name`.rpt
    QTest::addColumn<int>("rows");
    QTest::newRow("service information") << QStringLiteral("rep_mahane") << QString() << 70;
    QTest::newRow("colleagues, grouped") << QStringLiteral("rep_daramad_hamkar") << QString() << 90;
    QTest::newRow("expenses, portrait") << QStringLiteral("rep_hazineh") << QString() << 120;
    QTest::newRow("file report, head") << QStringLiteral("rep_of_bimar") << QString() << 150;
    QTest::newRow("head, groups, foot")
        << QStringLiteral("head_groups_foot")
        << QStringLiteral("table = rep_hgf\npage = A5\npagenumbers = yes\ngroup = g\n"
                          "[title]\nگزارش آزمايشي\nسطر دوم عنوان\n"
                          "[head]\n<p>سرآغاز {name}</p>\n"
                          "[columns]\nنام | {name} | 40%\nشرح | {note} | 35%\nمبلغ | {mab:money} | 25% | left\n"
                          "[group]\nگروه {g}\n[grouptotals]\nجمع {count} | | {sum:mab:money}\n"
                          "[groupfoot]\n<i>پايان گروه {g}</i>\n"
                          "[totals]\nجمع کل {count} | | {sum:mab:money}\n"
                          "[foot]\n<p>پايان گزارش</p><p>امضا</p><p>تاريخ</p>\n")
        << 140;
}

void TestReportPages::pagesAsBefore()
{
    // Rows running over page breaks as one document of every row has them.
    ReportControl::setBreakRows(true);
    const auto restore = qScopeGuard([] { ReportControl::setBreakRows(false); });
    QFETCH(QString, name);
    QFETCH(QString, templateText);
    QFETCH(int, rows);
    const QString file = prepare(name, templateText, rows);
    QVERIFY(!file.isEmpty());
    ReportControl cr;
    cr.setReportFileName(file);
    const QStringList pages = cr.renderPageTexts();
    const QString keep = qEnvironmentVariable("CLINIC_KEEP_PDF");
    if (!keep.isEmpty())
        QVERIFY(cr.renderPdf(QDir(keep).filePath(name + QStringLiteral(".pdf"))));
    QVERIFY2(pages.size() > 2, qPrintable(QString::number(pages.size())));

    const QString record = QStringLiteral(CLINIC_SOURCE_DIR "/tests/platform/data/report_pages/") + name +
                           QStringLiteral(".txt");
    if (qEnvironmentVariableIsSet("CLINIC_RECORD_PAGES")) {
        QDir().mkpath(QFileInfo(record).path());
        QFile out(record);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(pages.join(kPageBreak).toUtf8() + '\n');
        return;
    }
    QFile in(record);
    QVERIFY2(in.open(QIODevice::ReadOnly), qPrintable(record));
    QString recorded = QString::fromUtf8(in.readAll());
    recorded.chop(1);
    const QStringList before = recorded.split(kPageBreak);
    for (int i = 0; i < qMin(before.size(), pages.size()); ++i)
        QCOMPARE(pages.at(i), before.at(i));
    QCOMPARE(pages.size(), before.size());
}

namespace {
// Pixels of ink in `a` (a light grey line or darker) with none within two pixels in `b`.
int inkApart(const QImage &a, const QImage &b)
{
    const int near = 2;
    int apart = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar *pa = a.constScanLine(y);
        for (int x = 0; x < a.width(); ++x) {
            if (pa[x] > 215)
                continue;
            bool found = false;
            for (int dy = -near; dy <= near && !found; ++dy) {
                if (y + dy < 0 || y + dy >= b.height())
                    continue;
                const uchar *pb = b.constScanLine(y + dy);
                for (int dx = -near; dx <= near && !found; ++dx)
                    found = x + dx >= 0 && x + dx < b.width() && pb[x + dx] <= 225;
            }
            apart += !found;
        }
    }
    return apart;
}
} // namespace

// The template's file (shipped, or written from `templateText`) with its table of `rows` rows.
QString TestReportPages::prepare(const QString &name, const QString &templateText, int rows)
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
    ReportTemplate tpl;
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

void TestReportPages::longReportAsOneDocument_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("rows");
    QTest::newRow("service information") << QStringLiteral("rep_mahane") << 150;
    QTest::newRow("colleagues, grouped") << QStringLiteral("rep_daramad_hamkar") << 160;
    QTest::newRow("income statistics") << QStringLiteral("rep_daramad_koli") << 150;
    QTest::newRow("expenses of a year") << QStringLiteral("rep_hazineh") << 400;
    QTest::newRow("social security services") << QStringLiteral("rep_mahane_tamin") << 150;
}

// Many windows, rows running over page breaks: the same pages as one document of every row.
void TestReportPages::longReportAsOneDocument()
{
    // Rows running over page breaks as one document of every row has them.
    ReportControl::setBreakRows(true);
    const auto restore = qScopeGuard([] { ReportControl::setBreakRows(false); });
    QFETCH(QString, name);
    QFETCH(int, rows);
    const QString file = prepare(name, QString(), rows);
    QVERIFY(!file.isEmpty());
    ReportControl cr;
    cr.setReportFileName(file);
    const QStringList pages = cr.renderPageTexts();
    ReportControl::setLayOutWhole(true);
    const QStringList whole = cr.renderPageTexts();
    ReportControl::setLayOutWhole(false);
    QVERIFY2(whole.size() > 15, qPrintable(QString::number(whole.size())));
    for (int i = 0; i < qMin(whole.size(), pages.size()); ++i)
        QCOMPARE(pages.at(i), whole.at(i));
    QCOMPARE(pages.size(), whole.size());
}

void TestReportPages::gridAsOneDocument_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("dpi");
    QTest::newRow("service information, PDF") << QStringLiteral("rep_mahane") << 70 << 300;
    QTest::newRow("service information, screen") << QStringLiteral("rep_mahane") << 70 << 96;
    QTest::newRow("colleagues, grouped, printer") << QStringLiteral("rep_daramad_hamkar") << 60 << 600;
    QTest::newRow("expenses, portrait") << QStringLiteral("rep_hazineh") << 120 << 300;
    QTest::newRow("income statistics") << QStringLiteral("rep_daramad_koli") << 80 << 300;
    QTest::newRow("social security services") << QStringLiteral("rep_mahane_tamin") << 80 << 300;
}

// The grid of a table of rows is drawn by the report control, not by Qt: each page's picture
// is the one Qt paints for the report laid out as one document: the lines of the cells, the
// heading boxed on every page, rows open at a page's foot and going on under the heading.
void TestReportPages::gridAsOneDocument()
{
    // Rows running over page breaks as one document of every row has them.
    ReportControl::setBreakRows(true);
    const auto restore = qScopeGuard([] { ReportControl::setBreakRows(false); });
    QFETCH(QString, name);
    QFETCH(int, rows);
    QFETCH(int, dpi);
    const QString file = prepare(name, QString(), rows);
    QVERIFY(!file.isEmpty());
    ReportControl cr;
    cr.setReportFileName(file);
    const QList<QImage> pages = cr.renderPageImages(dpi);
    ReportControl::setLayOutWhole(true);
    const QList<QImage> whole = cr.renderPageImages(dpi);
    ReportControl::setLayOutWhole(false);
    QVERIFY2(whole.size() > 2, qPrintable(QString::number(whole.size())));
    QCOMPARE(pages.size(), whole.size());
    const QString keep = qEnvironmentVariable("CLINIC_KEEP_PDF");
    for (int i = 0; i < pages.size(); ++i) {
        const QImage a = pages.at(i).convertToFormat(QImage::Format_Grayscale8);
        const QImage b = whole.at(i).convertToFormat(QImage::Format_Grayscale8);
        QCOMPARE(a.size(), b.size());
        // Ink with no ink near it in the other picture: a line or a letter missing, added or
        // moved. (A line's antialiased rim may fall a pixel to either side.)
        const int apart = inkApart(a, b) + inkApart(b, a);
        if (!keep.isEmpty() && apart > 0) {
            a.save(QDir(keep).filePath(QStringLiteral("%1-%2-%3-ours.png").arg(name).arg(dpi).arg(i + 1)));
            b.save(QDir(keep).filePath(QStringLiteral("%1-%2-%3-qt.png").arg(name).arg(dpi).arg(i + 1)));
        }
        QVERIFY2(apart == 0, qPrintable(QStringLiteral("page %1: %2 pixels apart").arg(i + 1).arg(apart)));
    }
}

namespace {
// The text pdftotext reads on page `page` (1-based) of `pdf`, its blanks made single.
QString pdfPageText(const QString &pdf, int page)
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
QList<PlacedWord> pdfPageWords(const QString &pdf, int page)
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
QString wordsApart(const QList<PlacedWord> &a, const QList<PlacedWord> &b)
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
QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfPages(const QString &pdf)
{
    QFile f(pdf);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    return int(QString::fromLatin1(f.readAll()).count(page));
}
} // namespace

void TestReportPages::printedPagesAsPreview_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("range");   // QPrinter::PrintRange
    QTest::addColumn<int>("from");    // the range, or the page the preview is on
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::newRow("600 dpi, pages 3 to 5") << 600 << int(QPrinter::PageRange) << 3 << 5 << 1 << true;
    QTest::newRow("1200 dpi, pages 2 to 4") << 1200 << int(QPrinter::PageRange) << 2 << 4 << 1 << true;
    QTest::newRow("1200 dpi, pages 5 and 6, two copies collated")
        << 1200 << int(QPrinter::PageRange) << 5 << 6 << 2 << true;
    QTest::newRow("600 dpi, pages 1 and 2, two copies uncollated")
        << 600 << int(QPrinter::PageRange) << 1 << 2 << 2 << false;
    QTest::newRow("1200 dpi, the current page") << 1200 << int(QPrinter::CurrentPage) << 4 << 4 << 1 << true;
    QTest::newRow("1200 dpi, every page") << 1200 << int(QPrinter::AllPages) << 0 << 0 << 1 << true;
    QTest::newRow("600 dpi, every page") << 600 << int(QPrinter::AllPages) << 0 << 0 << 1 << true;
}

// The preview's Print, to a PDF printer: the pages the dialog chose, each as the preview shows
// it and as "ذخيره به صورت PDF" writes it, whatever the printer's resolution.
void TestReportPages::printedPagesAsPreview()
{
    QFETCH(int, dpi);
    QFETCH(int, range);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, copies);
    QFETCH(bool, collate);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    Messages::reset();
    const QString file = prepare(QStringLiteral("rep_mahane"), QString(), 160);
    QVERIFY(!file.isEmpty());
    ReportControl cr;
    cr.setReportFileName(file);
    platform::ReportPreview *dialog = cr.createPreview();
    QVERIFY(dialog);
    QScopedPointer<platform::ReportPreview> owner(dialog);
    const int count = dialog->pageCount();
    QVERIFY2(count >= 8, qPrintable(QString::number(count)));
    dialog->resize(1000, 740);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    if (range == int(QPrinter::CurrentPage)) {
        dialog->goToPage(from);
        QCOMPARE(dialog->currentPage(), from);
    }

    // The preview's own pages, painted by it on a PDF of its resolution.
    const QString shown = m_dir.filePath(QStringLiteral("shown.pdf"));
    {
        QPdfWriter writer(shown);
        writer.setResolution(dialog->resolution());
        writer.setPageLayout(dialog->pageLayout());
        QPainter painter(&writer);
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                writer.newPage();
            dialog->drawPage(painter, i);
        }
    }
    const QString saved = m_dir.filePath(QStringLiteral("saved.pdf"));
    platform::Pickers::queue(saved);
    auto *save = dialog->findChild<QAction *>(QStringLiteral("savePdf"));
    QVERIFY(save);
    save->trigger();

    const QString paper = m_dir.filePath(QStringLiteral("printed-%1.pdf").arg(dpi));
    QFile::remove(paper);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(paper);
    printer.setResolution(dpi);
    printer.setPrintRange(QPrinter::PrintRange(range));
    if (range == int(QPrinter::PageRange))
        printer.setFromTo(from, to);
    printer.setCopyCount(copies);
    printer.setCollateCopies(collate);
    ReportControl::setTestPrinter(&printer);
    auto *print = dialog->findChild<QAction *>(QStringLiteral("print"));
    QVERIFY(print);
    print->trigger();
    ReportControl::setTestPrinter(nullptr);

    // The pages expected on paper, in order.
    if (range == int(QPrinter::AllPages)) {
        from = 1;
        to = count;
    }
    const int made = printer.supportsMultipleCopies() ? 1 : copies;
    QList<int> expected;
    for (int c = 0; c < (collate ? made : 1); ++c)
        for (int i = from; i <= to; ++i)
            for (int k = 0; k < (collate ? 1 : made); ++k)
                expected << i;
    QCOMPARE(pdfPages(shown), count);
    QCOMPARE(pdfPages(saved), count);
    QCOMPARE(pdfPages(paper), int(expected.size()));
    for (int n = 0; n < expected.size(); ++n) {
        const QList<PlacedWord> onPaper = pdfPageWords(paper, n + 1);
        QVERIFY2(onPaper.size() > 20, qPrintable(QString::number(onPaper.size())));
        for (const QString &pdf : {shown, saved}) {
            const QString apart = wordsApart(onPaper, pdfPageWords(pdf, expected.at(n)));
            QVERIFY2(apart.isEmpty(), qPrintable(QStringLiteral("printed page %1, page %2 of %3: %4")
                                                     .arg(n + 1).arg(expected.at(n))
                                                     .arg(QFileInfo(pdf).fileName(), apart)));
        }
    }
    QCOMPARE(Messages::shown(), QStringList());
}

void TestReportPages::rowsKeptWhole_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("dpi");
    const QStringList templates = {QStringLiteral("rep_mahane"),         QStringLiteral("rep_mahane2"),
                                   QStringLiteral("rep_mahane_mosallah"), QStringLiteral("rep_mahane_tamin"),
                                   QStringLiteral("rep_daramad_hamkar"), QStringLiteral("rep_daramad_koli"),
                                   QStringLiteral("rep_hazineh"),        QStringLiteral("rep_of_bimar")};
    for (const QString &name : templates)
        for (int dpi : {96, 300, 1200})
            QTest::addRow("%s, %d dpi", qPrintable(name), dpi) << name << 150 << dpi;
}

// Every shipped template with a table of rows, with long and tall rows and groups of many
// sizes: a row that fits on a page is on one page, a group's heading is on the page of its
// first row, and the PDF holds each row's text once (no copy hidden by a page's clip).
void TestReportPages::rowsKeptWhole()
{
    QFETCH(QString, name);
    QFETCH(int, rows);
    QFETCH(int, dpi);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    m_tokens = true;
    const QString file = prepare(name, QString(), rows);
    m_tokens = false;
    QVERIFY(!file.isEmpty());
    ReportControl cr;
    cr.setReportFileName(file);
    const QString html = cr.renderHtml();
    const QString pdf = m_dir.filePath(QStringLiteral("%1-%2.pdf").arg(name).arg(dpi));
    QVERIFY(cr.renderPdf(pdf, dpi));
    const int pages = pdfPages(pdf);
    QVERIFY2(pages > 2, qPrintable(QString::number(pages)));
    const QString keep = qEnvironmentVariable("CLINIC_KEEP_PDF");
    if (!keep.isEmpty()) {
        QFile::remove(QDir(keep).filePath(QFileInfo(pdf).fileName()));
        QFile::copy(pdf, QDir(keep).filePath(QFileInfo(pdf).fileName()));
    }

    static const QRegularExpression token(QStringLiteral("[QG]\\d{4}[ZH]"));
    auto tokens = [](const QString &text) {
        QList<QString> out;
        for (auto it = token.globalMatch(text); it.hasNext();)
            out << it.next().captured(0);
        return out;
    };
    // Where each mark is, page by page; how often the report's HTML has it.
    QHash<QString, QList<int>> onPages;
    const QStringList texts = pdfText(pdf).split(QLatin1Char('\f'));
    for (int page = 1; page <= pages; ++page)
        for (const QString &t : tokens(texts.value(page - 1)))
            onPages[t] << page;
    QHash<QString, int> written;
    for (const QString &t : tokens(html))
        ++written[t];
    QVERIFY(!written.isEmpty());

    int groups = 0;
    int split = 0;   // rows taller than a page
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        const QList<int> seen = onPages.value(it.key());
        // Each mark as often as written: none lost, none repeated out of sight.
        QVERIFY2(seen.size() == it.value(), qPrintable(QStringLiteral("%1: %2 in the PDF, %3 written")
                                                           .arg(it.key()).arg(seen.size()).arg(it.value())));
        if (it.key().startsWith(QLatin1Char('Q'))) {
            // A row on one page; one taller than a page from the top of a page of its own.
            bool alone = true;
            for (auto other = onPages.cbegin(); other != onPages.cend(); ++other)
                if (other.key() != it.key() && other.key().startsWith(QLatin1Char('Q')) &&
                    other.value().contains(seen.first()))
                    alone = false;
            QVERIFY2(seen.first() == seen.last() || alone,
                     qPrintable(QStringLiteral("%1 on pages %2 to %3").arg(it.key()).arg(seen.first()).arg(seen.last())));
            split += seen.first() != seen.last();
        } else if (html.contains(QStringLiteral("bgcolor=\"#f2f2f2\"><b>"))) {
            // A group's heading on the page of the group's first row.
            const int group = it.key().mid(1, 4).toInt();
            int firstRow = 0;
            while (groupOf(firstRow) != group)
                ++firstRow;
            const QList<int> row = onPages.value(rowToken(firstRow));
            if (row.isEmpty())
                continue;   // the row's fields are not printed by this template
            ++groups;
            QVERIFY2(seen.first() == row.first(),
                     qPrintable(QStringLiteral("heading of group %1 on page %2, its first row on page %3")
                                    .arg(group).arg(seen.first()).arg(row.first())));
        }
    }
    if (name.startsWith(QStringLiteral("rep_daramad")))
        QVERIFY2(groups > 10, qPrintable(QString::number(groups)));
    if (split > 0)
        qInfo("%d rows taller than a page", split);
}

QTEST_MAIN(TestReportPages)
#include "test_report_pages.moc"

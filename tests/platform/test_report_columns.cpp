// Every shipped template with columns, laid out with the longest values its columns usually
// hold (ten-digit insured numbers and amounts, dates, the longest words of the clinic's
// vocabularies and names, each heading word): no line breaks inside a number or a word, in
// the pages the report control paints nor laid out at the screen's and printers' resolutions;
// and the columns fill the page's width.
// CLINIC_KEEP_PDF=folder keeps each template's PDF; CLINIC_COLUMN_ROOM=1 prints, for each
// cell, how much of its room its longest word takes.

#include <QtTest>

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

#include "platform/look.h"
#include "platform/report_control.h"
#include "platform/report_control_pages.h"
#include "platform/report_template.h"
#include "platform/testmode.h"

using platform::ReportControl;
using platform::ReportTemplate;

namespace {
QString g_db;
QString locate() { return g_db; }

QString reportsFolder() { return QStringLiteral(CLINIC_SOURCE_DIR "/resources/reports"); }

// The longest value each field usually holds. Numbers: a ten-digit insured number, a
// validity date as stored (YYYYMMDD), dates YY/MM/DD, amounts of ten digits. Words: the
// longest of the vocabularies the clinic ships (insurers, funds, booklet kinds, specialties,
// diagnoses, services' English titles) and long single-word names.
const QHash<QString, QVariant> &longest()
{
    static const QHash<QString, QVariant> values = {
        // Service information (rep_mahane) and income statistics.
        {QStringLiteral("bmcode"), QStringLiteral("5500563290")},
        {QStringLiteral("etebar"), QStringLiteral("14041229")},
        {QStringLiteral("sfam"), QStringLiteral("عبدالحسيني")},
        {QStringLiteral("sname"), QStringLiteral("محمدحسين")},
        {QStringLiteral("bkind"), QStringLiteral("تامين اجتماعي")},
        {QStringLiteral("bbox"), QStringLiteral("بيماران خاص")},
        {QStringLiteral("bnote"), QStringLiteral("بيمارستانهاي واگذار شده")},
        {QStringLiteral("ssex"), QStringLiteral("مرد")},
        {QStringLiteral("cnezam"), QStringLiteral("186420")},
        {QStringLiteral("dfam"), QStringLiteral("عبدالحسيني")},
        {QStringLiteral("dname"), QStringLiteral("محمدحسين")},
        {QStringLiteral("dtakhs"), QStringLiteral("روماتولوژي")},
        {QStringLiteral("visit"), QStringLiteral("03/12/29")},
        {QStringLiteral("npage"), QStringLiteral("148")},
        {QStringLiteral("tashkhis"), QStringLiteral("کشيدگي و گرفتگي عضلاني")},
        {QStringLiteral("kh_start"), QStringLiteral("03/12/08")},
        {QStringLiteral("kh_end"), QStringLiteral("03/12/28")},
        {QStringLiteral("jalasat"), QStringLiteral("20")},
        {QStringLiteral("k"), QStringLiteral("17.5")},
        {QStringLiteral("ted_nahi"), QStringLiteral("4")},
        {QStringLiteral("khadam"), QStringLiteral("Interferential Current و Iontophoresis و Electrical Muscle Stimulation")},
        {QStringLiteral("pr_kh"), 9876543210.0},
        {QStringLiteral("pr_dl"), 8765432109.0},
        {QStringLiteral("pr_fr"), 2963962963.0},
        {QStringLiteral("pr_bm"), 6913580247.0},
        {QStringLiteral("pr_mbt"), 2962963963.0},
        {QStringLiteral("hamkar"), 12},
        {QStringLiteral("h_namfam"), QStringLiteral("مينا صالحي")},
        // Running expenses (rep_hazineh).
        {QStringLiteral("h_date"), QStringLiteral("03/12/29")},
        {QStringLiteral("haz_name"), QStringLiteral("تعمير دستگاه الکتروتراپي")},
        {QStringLiteral("mablagh"), 9876543210.0},
        {QStringLiteral("tavasot"), QStringLiteral("عبدالحسيني")},
        {QStringLiteral("mahal_hazine"), QStringLiteral("فيزيوتراپي")},
        {QStringLiteral("tozihat"), QStringLiteral("خريد الکترودهاي يکبارمصرف")},
        // A clinical file's lines (rep_of_s_files): the caption, and a value as typed.
        {QStringLiteral("line_text"), QStringLiteral("Pronation/Supinat Radial deviation ulnurdeviation : ")},
        {QStringLiteral("line_title"), QStringLiteral("محدوديت حرکتي در چرخش خارجي شانه")},
        {QStringLiteral("linenumber"), 1},
        {QStringLiteral("s_autocode"), 7},
        {QStringLiteral("bimar_name"), QStringLiteral("محمدحسين")},
        {QStringLiteral("bimar_family"), QStringLiteral("عبدالحسيني")},
        {QStringLiteral("bimar_file"), QStringLiteral("1403125")},
    };
    return values;
}

bool readTemplate(const QString &file, ReportTemplate *tpl)
{
    QFile source(file);
    QString why;
    if (!source.open(QIODevice::ReadOnly) || !tpl->parse(QString::fromUtf8(source.readAll()), &why)) {
        qWarning("%s: %s", qPrintable(file), qPrintable(why));
        return false;
    }
    return true;
}

// Words as a reader finds them: runs between blanks, without the marks that only steer the
// text's direction or joining.
QStringList words(const QString &text)
{
    QString plain;
    for (const QChar c : text)
        if (c.category() != QChar::Other_Format)
            plain += c.isSpace() ? QChar(QLatin1Char(' ')) : c;
    return plain.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Each word of `expected` as often as it comes there, missing from `painted`.
QStringList missing(const QStringList &expected, const QStringList &painted)
{
    QHash<QString, int> count;
    for (const QString &w : painted)
        ++count[w];
    QStringList out;
    for (const QString &w : expected)
        if (--count[w] < 0)
            out << w;
    return out;
}

// A page's layout device: a sheet of `dpi` dots to the inch.
QImage sheetAt(int dpi)
{
    QImage sheet(1, 1, QImage::Format_RGB32);
    sheet.setDotsPerMeterX(qRound(dpi / 0.0254));
    sheet.setDotsPerMeterY(qRound(dpi / 0.0254));
    return sheet;
}

// The report's HTML laid out as the report control lays out a page (its own document: the
// template's font, no margin, blocks right to left), at the page's printable width on a
// device of `dpi`.
std::unique_ptr<QTextDocument> laidOut(const ReportTemplate &tpl, const QString &html, QPaintDevice *device,
                                       int dpi)
{
    const QPageLayout page(QPageSize(tpl.pageSize), tpl.orientation, tpl.margins, QPageLayout::Millimeter);
    std::unique_ptr<QTextDocument> doc(
        platform::report::newDocument(tpl, html, nullptr, device, page.paintRectPixels(dpi).size()));
    doc->size();   // lays the whole document out
    return doc;
}

// Where a block's lines break between two characters that are not blanks: inside a word
// or a number. Each as "text before|text after".
QStringList brokenWords(const QTextBlock &block)
{
    QStringList out;
    const QString text = block.text();
    const QTextLayout *layout = block.layout();
    for (int i = 0; i + 1 < layout->lineCount(); ++i) {
        const int end = layout->lineAt(i).textStart() + layout->lineAt(i).textLength();
        if (end <= 0 || end >= text.size() || text.at(end - 1).isSpace() || text.at(end).isSpace())
            continue;
        out << text.left(end).section(QLatin1Char(' '), -1) + QLatin1Char('|')
                   + text.mid(end).section(QLatin1Char(' '), 0, 0);
    }
    return out;
}

// The widest word of a block, in the device's pixels.
qreal widestWord(const QTextBlock &block, QPaintDevice *device)
{
    qreal widest = 0;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QFontMetricsF metrics(fragment.charFormat().font(), device);
        for (const QString &w : words(fragment.text()))
            widest = qMax(widest, metrics.horizontalAdvance(w));
    }
    return widest;
}
} // namespace

class TestReportColumns : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void columnsFillThePage_data();
    void columnsFillThePage();
    void pagesKeepWordsWhole_data();
    void pagesKeepWordsWhole();
    void linesBreakBetweenWords_data();
    void linesBreakBetweenWords();

private:
    QStringList columnTemplates();
    void exec(const QString &sql, const QVariantList &params = {});
    bool prepare(const QString &name, int rows);
    QTemporaryDir m_dir;
};

void TestReportColumns::initTestCase()
{
    platform::setTestMode(true);
    ReportControl::setDatabaseLocator(&locate);
    QVERIFY(m_dir.isValid());
    QVERIFY2(columnTemplates().size() >= 8, qPrintable(columnTemplates().join(QLatin1Char(' '))));
}

// Every shipped template laid out in columns, by name.
QStringList TestReportColumns::columnTemplates()
{
    QStringList out;
    for (const QString &file : QDir(reportsFolder()).entryList({QStringLiteral("*.rpt")}, QDir::Files, QDir::Name)) {
        ReportTemplate tpl;
        if (readTemplate(QDir(reportsFolder()).filePath(file), &tpl) && !tpl.columns.isEmpty())
            out << QFileInfo(file).completeBaseName();
    }
    return out;
}

void TestReportColumns::exec(const QString &sql, const QVariantList &params)
{
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("fill")));
    QVERIFY2(q.prepare(sql), qPrintable(sql + q.lastError().text()));
    for (const QVariant &v : params)
        q.addBindValue(v);
    QVERIFY2(q.exec(), qPrintable(sql + q.lastError().text()));
}

// A database of the template's table holding `rows` rows of the longest usual values, and
// the rows its lookups find.
bool TestReportColumns::prepare(const QString &name, int rows)
{
    ReportTemplate tpl;
    if (!readTemplate(QDir(reportsFolder()).filePath(name + QStringLiteral(".rpt")), &tpl))
        return false;
    QStringList own;
    QHash<QString, const ReportTemplate::Derived *> lookups;
    for (const auto &d : std::as_const(tpl.derived))
        if (!d.table.isEmpty())
            lookups.insert(d.name, &d);
    for (const QString &f : tpl.fieldsUsed())
        if (!own.contains(f))
            own << f;
    for (const QString &f : std::as_const(own))
        if (!longest().contains(f)) {
            qWarning("%s: no usual value for %s", qPrintable(name), qPrintable(f));
            return false;
        }
    g_db = m_dir.filePath(name + QStringLiteral(".db"));
    QFile::remove(g_db);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(g_db);
        ok = db.open();
        [&] {
            QStringList decl, marks;
            QVariantList values;
            for (const QString &f : std::as_const(own)) {
                const QVariant v = longest().value(f);
                decl << f + (v.typeId() == QMetaType::QString ? QStringLiteral(" TEXT") : QStringLiteral(" DOUBLE"));
                marks << QStringLiteral("?");
                values << v;
            }
            exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(tpl.table, decl.join(QStringLiteral(", "))));
            for (int r = 0; r < rows; ++r)
                exec(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(tpl.table, marks.join(QStringLiteral(", "))),
                     values);
            for (const auto *d : std::as_const(lookups)) {
                exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(d->table, d->key));
                exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(d->table, d->field));
                exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(d->table, d->key, d->field),
                     {longest().value(d->by), longest().value(d->name)});
            }
        }();
        ok = ok && !QTest::currentTestFailed();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    return ok;
}

void TestReportColumns::columnsFillThePage_data()
{
    QTest::addColumn<QString>("name");
    for (const QString &name : columnTemplates())
        QTest::newRow(qPrintable(name)) << name;
}

// Widths given to every column, adding up to the page's width: none narrower than its page.
void TestReportColumns::columnsFillThePage()
{
    QFETCH(QString, name);
    ReportTemplate tpl;
    QVERIFY(readTemplate(QDir(reportsFolder()).filePath(name + QStringLiteral(".rpt")), &tpl));
    int sum = 0;
    for (const auto &c : std::as_const(tpl.columns)) {
        QVERIFY2(c.width.endsWith(QLatin1Char('%')), qPrintable(c.heading));
        bool ok = false;
        sum += c.width.chopped(1).toInt(&ok);
        QVERIFY2(ok, qPrintable(c.width));
    }
    QCOMPARE(sum, 100);
}

void TestReportColumns::pagesKeepWordsWhole_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("rows");
    for (const QString &name : columnTemplates()) {
        QTest::addRow("%s, one row", qPrintable(name)) << name << 1;
        // A month's totals run to twelve digits.
        QTest::addRow("%s, a month", qPrintable(name)) << name << 40;
    }
}

// The pages the report control paints hold every word and number of the report whole: a
// word broken over two lines is painted as two pieces, neither of them the word.
void TestReportColumns::pagesKeepWordsWhole()
{
    QFETCH(QString, name);
    QFETCH(int, rows);
    QVERIFY(prepare(name, rows));
    ReportControl cr;
    cr.setReportFileName(QDir(reportsFolder()).filePath(name + QStringLiteral(".rpt")));
    const QString text = cr.renderText();
    QVERIFY2(!text.isEmpty(), qPrintable(cr.lastError()));
    const QStringList pages = cr.renderPageTexts();
    QVERIFY(!pages.isEmpty());
    const QString keep = qEnvironmentVariable("CLINIC_KEEP_PDF");
    if (!keep.isEmpty() && rows == 1)
        QVERIFY(cr.renderPdf(QDir(keep).filePath(name + QStringLiteral("-columns.pdf"))));
    const QStringList lost = missing(words(text), words(pages.join(QLatin1Char('\n'))));
    QVERIFY2(lost.isEmpty(), qPrintable(lost.join(QStringLiteral(" ، ")) + QStringLiteral("\n") + pages.first()));
}

void TestReportColumns::linesBreakBetweenWords_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("dpi");
    for (const QString &name : columnTemplates())
        for (const int dpi : {96, 300, 600, 1200})
            QTest::addRow("%s, %d dpi", qPrintable(name), dpi) << name << dpi;
}

// The report laid out on the screen's and the printers' devices: in every cell, each line
// breaks at a blank.
void TestReportColumns::linesBreakBetweenWords()
{
    QFETCH(QString, name);
    QFETCH(int, dpi);
    QVERIFY(prepare(name, 40));
    ReportControl cr;
    cr.setReportFileName(QDir(reportsFolder()).filePath(name + QStringLiteral(".rpt")));
    const QString html = cr.renderHtml();
    QVERIFY2(!html.isEmpty(), qPrintable(cr.lastError()));
    ReportTemplate tpl;
    QVERIFY(readTemplate(cr.reportFileName(), &tpl));
    QImage sheet = sheetAt(dpi);
    const auto doc = laidOut(tpl, html, &sheet, dpi);
    const bool room = qEnvironmentVariableIsSet("CLINIC_COLUMN_ROOM");
    QStringList broken;
    QSet<QString> told;
    // Rows alike break alike: each place is told once.
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        QTextTable *table = QTextCursor(b).currentTable();
        if (!table)
            continue;
        // Cells are written mirrored: count the template's columns from the right.
        const int column = table->columns() - 1 - table->cellAt(b.position()).column();
        for (const QString &at : brokenWords(b)) {
            const QString place = QStringLiteral("column %1: %2").arg(column + 1).arg(at);
            if (!broken.contains(place))
                broken << place;
        }
        if (room && dpi == 300 && b.layout()->lineCount() > 0) {
            // The widest word against the cell's room, and as a share of the page's width.
            const qreal widest = widestWord(b, &sheet);
            const QString line = QStringLiteral("%1 column %2: %3 of its room, %4 % of the page «%5»")
                                     .arg(name)
                                     .arg(column + 1)
                                     .arg(widest / b.layout()->lineAt(0).width(), 0, 'f', 2)
                                     .arg(100 * widest / doc->pageSize().width(), 0, 'f', 2)
                                     .arg(b.text().left(30));
            if (!told.contains(line)) {
                told.insert(line);
                qInfo("%s", qPrintable(line));
            }
        }
    }
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestReportColumns)
#include "test_report_columns.moc"

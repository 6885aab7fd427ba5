// The report control: a run over a work table, its messages, rendering to PDF and text
// without a dialog, and the shipped templates.

#include <QtTest>

#include <QDir>
#include <QFile>
#include <QPaintEngine>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "platform/look.h"
#include "platform/messages.h"
#include "platform/report_control.h"
#include "platform/shell.h"
#include "platform/testmode.h"

using platform::Messages;
using platform::ReportControl;

namespace {
// Path of the SQLite file the control opens. init points it at a fresh file in the temporary
// folder before each test, and noDatabase moves it into a folder that does not exist.
QString g_db;
// Installed as the control's database locator in initTestCase, so a control uses whatever g_db
// holds when it runs, not a path fixed at setup.
QString locate() { return g_db; }

// A page at 300 dots an inch that keeps the words painted on it (within the painter's clip).
class WordRecorder : public QPaintDevice {
public:
    // paintEngine() is const yet must hand out a non-const engine, which is why m_engine is
    // declared mutable.
    QPaintEngine *paintEngine() const override { return &m_engine; }
    // Words in the order the engine receives them. A text item "a b" adds two entries, and runs of
    // spaces add none.
    QStringList words;

protected:
    // Reports a 2000 by 3000 pixel page at 300 dots an inch. The millimetre sizes follow from the
    // same figures: 2000 * 25.4 / 300 = 169.3, rounded to 169, and 3000 gives 254, so scaling by
    // DPI or by physical size gives the same page.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return 2000;
        case PdmHeight: return 3000;
        case PdmWidthMM: return qRound(2000 * 25.4 / 300);
        case PdmHeightMM: return qRound(3000 * 25.4 / 300);
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 300;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        // With a device pixel ratio of 1, the scaled ratio is just the scale factor itself.
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        // Every metric not listed reads as zero.
        default: return 0;
        }
    }

private:
    // Paint engine that ignores all drawing except text, which it passes to the owning recorder as
    // words.
    class Engine : public QPaintEngine {
    public:
        // Claiming every feature means QPainter emulates nothing on its behalf and hands each call
        // straight to this engine.
        explicit Engine(WordRecorder *owner) : QPaintEngine(AllFeatures), m_owner(owner) {}
        // Starting and ending always succeed, so a QPainter built on the recorder is active at
        // once.
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath &) override {}
        // Receives each laid-out text run together with its baseline origin.
        void drawTextItem(const QPointF &p, const QTextItem &item) override
        {
            QPainter *on = painter();
            // A run whose origin lies outside the clip's bounding rectangle is dropped, so text
            // clipped away is not counted. With no painter or no clip, every run is kept.
            if (on && on->hasClipping() && !on->clipBoundingRect().contains(p))
                return;
            // Splitting on single spaces with empty parts skipped turns "n1  1,200" into two
            // words. This matches the whitespace split applied to the expected page text.
            m_owner->words << item.text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        }
        // User marks this as a custom engine rather than one of Qt's own kinds.
        Type type() const override { return User; }

    private:
        // Back pointer to the recorder that holds this engine as a member, so the engine never
        // outlives it.
        WordRecorder *m_owner;
    };
    // Built from this in the member initializer, so each recorder carries its own engine pointing
    // back at itself.
    mutable Engine m_engine{this};
};

// Takes the list by value and sorts the copy, so two lists compare equal whatever order their
// words arrived in.
QStringList sortedWords(QStringList words)
{
    words.sort();
    return words;
}
} // namespace

// Drives the report control against a SQLite file and template files in one temporary folder.
// Results are checked through the recorded runs, the shown messages, rendered text and the bytes
// of written PDFs.
class TestReportControl : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void runRecordsTextAndOption();
    void actionOneRuns_data();
    void actionOneRuns();
    void backslashPathFromWindows();
    void missingTemplate();
    void unknownField_data();
    void unknownField();
    void missingTable();
    void emptyTable();
    void emptyTablePrintsWhenTheTemplateSaysSo();
    void faultyTemplate();
    void noDatabase();
    void orderAndGroup();
    void derivedColumns();
    void lookupOfAMissingTable();
    void pdfHasPageSize_data();
    void pdfHasPageSize();
    void longReportGetsPages();
    void templatePathInProgramFolder();
    void shippedTemplatesParse();
    void previewSavesPdf();
    void previewOfMissingTemplate();
    void previewPaintsPagesWhenShown();
    void signatureSheetTemplates_data();
    void signatureSheetTemplates();

private:
    // Writes text as UTF-8 to a file of that name in the temporary folder, replacing any earlier
    // contents.
    void write(const QString &name, const QString &text);
    void exec(const QString &sql);
    QString tpl(const QString &name) const { return m_dir.filePath(name); }
    // One folder serves the whole test object, so template files from earlier tests stay. write
    // truncates on each call, and init recreates the database file.
    QTemporaryDir m_dir;
};

void TestReportControl::initTestCase()
{
    // Switched on once, before any control is created.
    platform::setTestMode(true);
    // Every control in this file finds its database through locate.
    ReportControl::setDatabaseLocator(&locate);
}

void TestReportControl::init()
{
    QVERIFY(m_dir.isValid());
    g_db = m_dir.filePath(QStringLiteral("kavosin.db"));
    // Removing the file first means exec's first open starts from an empty database. Rows added by
    // an earlier test never reach this one.
    QFile::remove(g_db);
    // The two rows give amounts 1200000 and 300000.5 under keys B and A. Later tests sum, order
    // and group them.
    exec(QStringLiteral("CREATE TABLE rep_x (namfam TEXT(41), mab DOUBLE, who TEXT(10))"));
    exec(QString::fromUtf8("INSERT INTO rep_x VALUES ('رضايي علي', 1200000, 'B')"));
    exec(QString::fromUtf8("INSERT INTO rep_x VALUES ('احمدي مريم', 300000.5, 'A')"));
    // Baseline template: an A5 page, a title line, a name column, an amount column formatted as
    // money, and a totals line summing the amount.
    write(QStringLiteral("x.rpt"), QString::fromUtf8("table = rep_x\npage = A5\n[title]\nگزارش آزمايشي\n"
                                                     "[columns]\nنام | {namfam}\nمبلغ | {mab:money}\n"
                                                     "[totals]\nجمع | {sum:mab:money}\n"));
    // Clearing messages and recorded runs lets each test count both from zero.
    Messages::reset();
    ReportControl::clearRuns();
}

void TestReportControl::cleanup()
{
    // Drops the named connection that exec reuses, so the next test's exec registers it again for
    // the new path.
    QSqlDatabase::removeDatabase(QStringLiteral("setup"));
    // Restores the default PDF folder in case a test changed it.
    ReportControl::setTestPdfFolder(QString());
}

void TestReportControl::write(const QString &name, const QString &text)
{
    QFile f(tpl(name));
    // Truncate keeps a shorter template from inheriting the tail of a longer one written earlier
    // under the same name.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

void TestReportControl::exec(const QString &sql)
{
    {
        // Reuses the "setup" connection once it is registered and registers it on first use. The
        // QSQLITE driver creates the file on open when it is missing.
        QSqlDatabase db = QSqlDatabase::contains(QStringLiteral("setup"))
                              ? QSqlDatabase::database(QStringLiteral("setup"))
                              : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("setup"));
        // Set on every call because g_db changes between tests.
        db.setDatabaseName(g_db);
        QVERIFY(db.open());
        QSqlQuery q(db);
        // The SQL text becomes the failure message.
        QVERIFY2(q.exec(sql), qPrintable(sql));
        // Closed after each statement, so the setup connection holds no open handle while the
        // control reads the same file.
        db.close();
    }
}

void TestReportControl::runRecordsTextAndOption()
{
    ReportControl cr;
    cr.setReportFileName(tpl(QStringLiteral("x.rpt")));
    // The preview flag set here must come back in the recorded run.
    cr.setShowPreview(true);
    QVERIFY(cr.run());
    QCOMPARE(Messages::shown(), QStringList());
    // One call to run records one Run entry.
    QCOMPARE(ReportControl::runs().size(), 1);
    const ReportControl::Run r = ReportControl::runs().first();
    QVERIFY(r.ok);
    QVERIFY(r.preview);
    QCOMPARE(r.templateFile, tpl(QStringLiteral("x.rpt")));
    QCOMPARE(r.pageSize, QPageSize::A5);
    QVERIFY2(r.text.contains(QString::fromUtf8("گزارش آزمايشي")), qPrintable(r.text));
    QVERIFY(r.text.contains(QString::fromUtf8("رضايي علي")));
    // The money format groups thousands with commas, so 1200000 prints as 1,200,000.
    QVERIFY(r.text.contains(QStringLiteral("1,200,000")));
    // The totals line sums both amounts: 1200000 + 300000.5 = 1,500,000.5, with the fraction kept.
    QVERIFY(r.text.contains(QStringLiteral("1,500,000.5")));
    // The control reads the whole table: both rows.
    QVERIFY(r.text.contains(QString::fromUtf8("احمدي مريم")));
}

void TestReportControl::actionOneRuns_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("runs");
    // Only action 1 starts a run. Action 0 and action 2 leave the run list empty.
    QTest::newRow("1 starts") << 1 << 1;
    QTest::newRow("0 does nothing") << 0 << 0;
    QTest::newRow("2 does nothing") << 2 << 0;
}

void TestReportControl::actionOneRuns()
{
    QFETCH(int, action);
    QFETCH(int, runs);
    ReportControl cr;
    cr.setReportFileName(tpl(QStringLiteral("x.rpt")));
    // setAction starts the run itself, with no call to run() afterwards.
    cr.setAction(action);
    QCOMPARE(ReportControl::runs().size(), runs);
    if (runs)
        QVERIFY(!ReportControl::runs().first().preview);   // the option was not set
}

void TestReportControl::backslashPathFromWindows()
{
    ReportControl cr;
    // Joins the folder and file name with a Windows-style backslash.
    cr.setReportFileName(m_dir.path() + QStringLiteral("\\x.rpt"));
    // The setter turns the backslash into a slash, so the stored name equals the path QDir builds.
    QCOMPARE(cr.reportFileName(), tpl(QStringLiteral("x.rpt")));
    // The converted path then loads the template.
    QVERIFY(cr.run());
}

void TestReportControl::missingTemplate()
{
    ReportControl cr;
    cr.setReportFileName(tpl(QStringLiteral("rep_none.rpt")));
    QVERIFY(!cr.run());
    QCOMPARE(Messages::shown().size(), 1);
    QVERIFY(Messages::shown().first().contains(QString::fromUtf8("الگوي گزارش پيدا نشد")));
    QVERIFY(Messages::shown().first().contains(QStringLiteral("rep_none.rpt")));
    // lastError holds the same text that was shown.
    QCOMPARE(cr.lastError(), Messages::shown().first());
    // A failed run is still recorded, with ok false and empty text.
    QCOMPARE(ReportControl::runs().size(), 1);
    QVERIFY(!ReportControl::runs().first().ok);
    QVERIFY(ReportControl::runs().first().text.isEmpty());

    // Rendering without a dialog says the same and writes nothing.
    const QString pdf = m_dir.filePath(QStringLiteral("none.pdf"));
    QVERIFY(!cr.renderPdf(pdf));
    QVERIFY(!QFile::exists(pdf));
    QVERIFY(cr.renderText().isEmpty());
    // renderPdf and renderText each show the missing-template message again, joining the one from
    // run(): three in all.
    QCOMPARE(Messages::shown().size(), 3);

    // An empty report file is a missing template too.
    ReportControl empty;
    // This control never had a file name set.
    QVERIFY(!empty.run());
    QVERIFY(Messages::shown().last().contains(QString::fromUtf8("الگوي گزارش پيدا نشد")));
}

void TestReportControl::unknownField_data()
{
    // Each row places an unknown field somewhere different: the title, a row body, a sum, the
    // order key and the group key. It also names the field the message must quote.
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("field");
    QTest::newRow("in title") << QStringLiteral("[title]\n{co_name}\n") << QStringLiteral("co_name");
    QTest::newRow("in a row") << QStringLiteral("[row]\n<p>{namfam} {mab2}</p>\n") << QStringLiteral("mab2");
    QTest::newRow("in a sum") << QStringLiteral("[columns]\na | {namfam}\n[totals]\n{sum:kh_mab}\n")
                              << QStringLiteral("kh_mab");
    QTest::newRow("order") << QStringLiteral("order = tarikh\n[row]\n{namfam}\n") << QStringLiteral("tarikh");
    QTest::newRow("group") << QStringLiteral("group = hamkar\n[row]\n{namfam}\n") << QStringLiteral("hamkar");
}

void TestReportControl::unknownField()
{
    QFETCH(QString, body);
    QFETCH(QString, field);
    // Every variant shares the table line; only the body after it changes.
    write(QStringLiteral("bad.rpt"), QStringLiteral("table = rep_x\n") + body);
    ReportControl cr;
    cr.setReportFileName(tpl(QStringLiteral("bad.rpt")));
    QVERIFY(!cr.run());
    QCOMPARE(Messages::shown().size(), 1);
    const QString m = Messages::shown().first();
    // The message quotes the field in guillemets, such as «co_name», and also names the table and
    // the template file.
    QVERIFY2(m.contains(QString::fromUtf8("«%1»").arg(field)), qPrintable(m));
    QVERIFY(m.contains(QStringLiteral("rep_x")));
    QVERIFY(m.contains(QStringLiteral("bad.rpt")));
    // HTML rendering of the same template yields nothing.
    QVERIFY(cr.renderHtml().isEmpty());
}

void TestReportControl::missingTable()
{
    // The template names a table that the database does not contain.
    write(QStringLiteral("t.rpt"), QStringLiteral("table = rep_gone\n[row]\n{a}\n"));
    ReportControl cr;
    cr.setReportFileName(tpl(QStringLiteral("t.rpt")));
    QVERIFY(!cr.run());
    // The message names the missing table.
    QVERIFY(Messages::shown().first().contains(QStringLiteral("rep_gone")));
}

void TestReportControl::emptyTable()
{
    // With no rows and no empty setting in the template, the report is refused and no PDF is
    // written.
    exec(QStringLiteral("DELETE FROM rep_x"));
    ReportControl cr;
    cr.setReportFileName(tpl(QStringLiteral("x.rpt")));
    const QString pdf = m_dir.filePath(QStringLiteral("empty.pdf"));
    QVERIFY(!cr.renderPdf(pdf));
    QVERIFY(!QFile::exists(pdf));
    // The message names the table that has no rows.
    QVERIFY(Messages::shown().first().contains(QStringLiteral("rep_x")));
}

void TestReportControl::emptyTablePrintsWhenTheTemplateSaysSo()
{
    exec(QStringLiteral("DELETE FROM rep_x"));
    // With empty = print, an empty table still produces the report. The title's field has no row
    // to draw from, and {count} in the totals counts zero rows.
    write(QStringLiteral("e.rpt"), QString::fromUtf8("table = rep_x\nempty = print\n[title]\nگزارش خالي {namfam}\n"
                                                     "[columns]\nنام | {namfam}\nمبلغ | {mab:money}\n"
                                                     "[totals]\nجمع {count} | {sum:mab:money}\n"));
    ReportControl cr;
    cr.setReportFileName(tpl(QStringLiteral("e.rpt")));
    QVERIFY(cr.run());
    QCOMPARE(Messages::shown(), QStringList());
    const QString text = ReportControl::runs().first().text;
    QVERIFY(text.contains(QString::fromUtf8("گزارش خالي")));
    // The zero-row count appears right after the totals label.
    QVERIFY(text.contains(QString::fromUtf8("جمع 0")));
}

void TestReportControl::faultyTemplate()
{
    // paper is not a key the parser accepts. The error cites the file and the line the key stands
    // on, here the second.
    write(QStringLiteral("f.rpt"), QStringLiteral("table = rep_x\npaper = A4\n"));
    ReportControl cr;
    cr.setReportFileName(tpl(QStringLiteral("f.rpt")));
    QVERIFY(!cr.run());
    QVERIFY(Messages::shown().first().contains(QStringLiteral("f.rpt")));
    QVERIFY(Messages::shown().first().contains(QString::fromUtf8("سطر 2")));

    QFile f(tpl(QStringLiteral("latin1.rpt")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Raw bytes that are not valid UTF-8 in the title section; the error must name the expected
    // encoding.
    f.write("table = rep_x\n[title]\n\xe9\xff\n");
    f.close();
    // The same control is reused with a new file name.
    cr.setReportFileName(f.fileName());
    QVERIFY(!cr.run());
    QVERIFY(Messages::shown().last().contains(QStringLiteral("UTF-8")));
}

void TestReportControl::noDatabase()
{
    // A file inside a folder that was never created.
    g_db = m_dir.filePath(QStringLiteral("missing/kavosin.db"));
    ReportControl cr;
    cr.setReportFileName(tpl(QStringLiteral("x.rpt")));
    QVERIFY(!cr.run());
    QVERIFY(Messages::shown().first().contains(QStringLiteral("kavosin.db")));
    QVERIFY(!QFile::exists(g_db));   // never creates a file
}

void TestReportControl::orderAndGroup()
{
    // A third row under key B, with the smallest amount, 100.
    exec(QString::fromUtf8("INSERT INTO rep_x VALUES ('کريمي', 100, 'B')"));
    // Groups rows by who and orders them by mab. Each group gets a heading line and a
    // count-and-sum line.
    write(QStringLiteral("g.rpt"), QString::fromUtf8("table = rep_x\ngroup = who\norder = mab\n"
                                                     "[columns]\nنام | {namfam}\nمبلغ | {mab}\n"
                                                     "[group]\nگروه {who}\n"
                                                     "[grouptotals]\n{count} | {sum:mab}\n"));
    ReportControl cr;
    cr.setReportFileName(tpl(QStringLiteral("g.rpt")));
    // renderText runs the report without a dialog and returns its text, which is empty on failure.
    const QString text = cr.renderText();
    QVERIFY(!text.isEmpty());
    const qsizetype a = text.indexOf(QString::fromUtf8("گروه A"));
    const qsizetype b = text.indexOf(QString::fromUtf8("گروه B"));
    const qsizetype small = text.indexOf(QString::fromUtf8("کريمي"));
    const qsizetype big = text.indexOf(QString::fromUtf8("رضايي علي"));
    // Group A precedes group B. Inside B, the row with 100 precedes the row with 1200000.
    QVERIFY2(a >= 0 && a < b && b < small && small < big, qPrintable(text));
    // Group B's total is 1200000 + 100 = 1200100. It prints plain because this template gives no
    // money format.
    QVERIFY(text.contains(QStringLiteral("1200100")));
}

void TestReportControl::derivedColumns()
{
    // Lookup table: key A has two names, B has one, and C has none.
    exec(QStringLiteral("CREATE TABLE people (p_code TEXT, p_name TEXT)"));
    exec(QString::fromUtf8("INSERT INTO people VALUES ('A', 'گروه الف'), ('A', 'دومي'), ('B', 'گروه ب')"));
    // A row under key C, which the lookup cannot match.
    exec(QString::fromUtf8("INSERT INTO rep_x VALUES ('بي نام', 7, 'C')"));
    // add defines twice as mab + mab for each row. lookup fetches people.p_name from the row whose
    // p_code equals the current who.
    write(QStringLiteral("d.rpt"), QString::fromUtf8("table = rep_x\ngroup = who\n"
                                                     "add = twice: mab + mab\n"
                                                     "lookup = person: people.p_name where p_code = who\n"
                                                     "[columns]\nنام | {namfam}\nدو برابر | {twice}\n"
                                                     "[group]\n({person})\n"));
    ReportControl cr;
    cr.setReportFileName(tpl(QStringLiteral("d.rpt")));
    const QString text = cr.renderText();
    // On failure the assertion prints lastError.
    QVERIFY2(!text.isEmpty(), qPrintable(cr.lastError()));
    // The first row of a key names the group; a key without a row gives an empty name.
    QVERIFY(text.contains(QString::fromUtf8("(گروه الف)")));
    QVERIFY(text.contains(QString::fromUtf8("(گروه ب)")));
    QVERIFY(!text.contains(QString::fromUtf8("دومي")));
    // Group C's heading shows empty parentheses.
    QVERIFY(text.contains(QStringLiteral("()")));
    // twice of 1200000 is 2400000 and of 300000.5 is 600001; the C row gives 14.
    QVERIFY(text.contains(QStringLiteral("2400000")));
    QVERIFY(text.contains(QStringLiteral("600001")));
    // Groups still follow the order of their keys, A before B.
    QVERIFY(text.indexOf(QString::fromUtf8("گروه الف")) < text.indexOf(QString::fromUtf8("گروه ب")));
}

void TestReportControl::lookupOfAMissingTable()
{
    // The lookup reads from a table that does not exist, which fails the run.
    write(QStringLiteral("m.rpt"), QStringLiteral("table = rep_x\nlookup = n: nowhere.x where y = who\n[row]\n{n}\n"));
    ReportControl cr;
    cr.setReportFileName(tpl(QStringLiteral("m.rpt")));
    QVERIFY(!cr.run());
    // The failure shows one message and records one run with ok false.
    QCOMPARE(Messages::shown().size(), 1);
    QCOMPARE(ReportControl::runs().size(), 1);
    QVERIFY(!ReportControl::runs().first().ok);
}

void TestReportControl::pdfHasPageSize_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("orientation");
    QTest::addColumn<QString>("mediaBox");
    // Widths in PDF points, 72 to the inch: A5 is about 420 wide, A4 about 595, and A4 on its side
    // about 842. The trailing dot means a fractional part must follow the whole points.
    QTest::newRow("A5 portrait") << QStringLiteral("A5") << QStringLiteral("portrait") << QStringLiteral("0 0 420.");
    QTest::newRow("A4 portrait") << QStringLiteral("A4") << QStringLiteral("portrait") << QStringLiteral("0 0 595.");
    QTest::newRow("A4 landscape") << QStringLiteral("A4") << QStringLiteral("landscape") << QStringLiteral("0 0 842.");
}

void TestReportControl::pdfHasPageSize()
{
    QFETCH(QString, page);
    QFETCH(QString, orientation);
    QFETCH(QString, mediaBox);
    // Page size and orientation come from the data row.
    write(QStringLiteral("p.rpt"), QString::fromUtf8("table = rep_x\npage = %1\norientation = %2\n"
                                                     "[row]\n<p>{namfam}</p>\n")
                                       .arg(page, orientation));
    ReportControl cr;
    cr.setReportFileName(tpl(QStringLiteral("p.rpt")));
    const QString pdf = m_dir.filePath(QStringLiteral("p.pdf"));
    QVERIFY(cr.renderPdf(pdf));
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Every PDF file starts with %PDF.
    QVERIFY(bytes.startsWith("%PDF"));
    // On failure, the first 2000 bytes of the file are printed.
    QVERIFY2(bytes.contains("/MediaBox [" + mediaBox.toLatin1()), bytes.left(2000).constData());
}

void TestReportControl::longReportGetsPages()
{
    // 120 more rows under A, named n0 to n119, each with its index as the amount.
    for (int i = 0; i < 120; ++i)
        exec(QStringLiteral("INSERT INTO rep_x VALUES ('n%1', %1, 'A')").arg(i));
    // The template asks for page numbers on an A5 page.
    write(QStringLiteral("long.rpt"), QString::fromUtf8("table = rep_x\npage = A5\npagenumbers = yes\n"
                                                        "[columns]\nنام | {namfam}\n"));
    ReportControl cr;
    cr.setReportFileName(tpl(QStringLiteral("long.rpt")));
    const QString pdf = m_dir.filePath(QStringLiteral("long.pdf"));
    QVERIFY(cr.renderPdf(pdf));
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Pages are counted by MediaBox entries, one per page, so more than one means the rows spilled
    // past the first page.
    QVERIFY2(bytes.count("/MediaBox") > 1, "one page only");
}

void TestReportControl::templatePathInProgramFolder()
{
    // The template path is the program folder, then reports, then the file name.
    platform::setProgramFolder(QStringLiteral("/opt/clinic"));
    QCOMPARE(ReportControl::templatePath(QStringLiteral("rep_emzaa5.rpt")),
             QStringLiteral("/opt/clinic/reports/rep_emzaa5.rpt"));
    // Reset so later tests see no program folder.
    platform::setProgramFolder(QString());
}

void TestReportControl::shippedTemplatesParse()
{
    // CLINIC_SOURCE_DIR is a build-time macro naming the source tree, so templates are read from
    // there rather than from an installed copy.
    const QDir dir(QStringLiteral(CLINIC_SOURCE_DIR "/resources/reports"));
    const QStringList files = dir.entryList({QStringLiteral("*.rpt")}, QDir::Files);
    // An empty folder would pass without checking anything, so at least one template must exist.
    QVERIFY(!files.isEmpty());
    for (const QString &name : files) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        platform::ReportTemplate t;
        QString error;
        // parse works on the text alone, with no database. A failure prints the template name
        // followed by the parser's error.
        QVERIFY2(t.parse(QString::fromUtf8(f.readAll()), &error), qPrintable(name + QLatin1Char(' ') + error));
    }
}

void TestReportControl::signatureSheetTemplates_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mediaBox");
    // Each sheet is paired with the width its single page must have.
    QTest::newRow("A5") << QStringLiteral("rep_emzaa5.rpt") << QStringLiteral("0 0 420.");
    QTest::newRow("A4") << QStringLiteral("rep_emzaa4.rpt") << QStringLiteral("0 0 595.");
}

// The shipped sheets print every field of their table on one page of their size.
// CLINIC_KEEP_PDF=folder keeps the PDFs to look at.
void TestReportControl::signatureSheetTemplates()
{
    QFETCH(QString, name);
    QFETCH(QString, mediaBox);
    // Ten named text columns, each with its declared length. values holds one entry per column at
    // the same index.
    QStringList fields = {QStringLiteral("ostan TEXT(20)"), QStringLiteral("co_name TEXT(35)"),
                          QStringLiteral("bimcode TEXT(15)"), QStringLiteral("namfam TEXT(41)"),
                          QStringLiteral("bim_addtelmob TEXT(117)"), QStringLiteral("pezeshk TEXT(36)"),
                          QStringLiteral("vizdate TEXT(10)"), QStringLiteral("tashkhis TEXT(50)"),
                          QStringLiteral("ted_ozvname TEXT(50)"), QStringLiteral("khadamat TEXT(255)")};
    QStringList values = {QString::fromUtf8("تهران"), QString::fromUtf8("کلينيک فيزيوتراپي نمونه"),
                          QStringLiteral("1234567890"), QString::fromUtf8("رضايي علي"),
                          QString::fromUtf8("تهران، خيابان آزادي، کوچه ياس 09121234567 02166554433"),
                          QString::fromUtf8("کريمي مهدي"), QStringLiteral("03/07/10"),
                          QString::fromUtf8("درد مزمن کمر"), QString::fromUtf8("2(کمر)(زانو)()()"),
                          QStringLiteral("  ,  TENS  ,  Ultrasound")};
    // Adds dt1 to dt20. The first twelve get dates 03/07/11 to 03/07/22 (10 + i, padded to two
    // digits), and the other eight get a single space.
    for (int i = 1; i <= 20; ++i) {
        fields << QStringLiteral("dt%1 TEXT(10)").arg(i);
        values << (i <= 12 ? QStringLiteral("03/07/%1").arg(10 + i, 2, 10, QLatin1Char('0')) : QStringLiteral(" "));
    }
    // Builds the table from all thirty column definitions in list order.
    exec(QStringLiteral("CREATE TABLE rep_emza (%1)").arg(fields.join(QStringLiteral(", "))));
    QStringList quoted;
    for (const QString &v : values)
        quoted << QLatin1Char('\'') + v + QLatin1Char('\'');
    // Inserts the values by position, so each value lands in the column at its index.
    exec(QStringLiteral("INSERT INTO rep_emza VALUES (%1)").arg(quoted.join(QStringLiteral(", "))));

    ReportControl cr;
    cr.setReportFileName(QStringLiteral(CLINIC_SOURCE_DIR "/resources/reports/") + name);
    const QString text = cr.renderText();
    // The shipped sheet must render with no message shown; any that appear are printed.
    QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shown().join(QLatin1Char('\n'))));
    for (int i = 0; i < values.size(); ++i)
        if (!values.at(i).trimmed().isEmpty())
            QVERIFY2(text.simplified().contains(values.at(i).simplified()), qPrintable(fields.at(i)));
    const QString pdf = m_dir.filePath(QStringLiteral("sheet.pdf"));
    QVERIFY(cr.renderPdf(pdf));
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Exactly one MediaBox: every field fits on a single page.
    QCOMPARE(bytes.count("/MediaBox"), 1);
    QVERIFY(bytes.contains("/MediaBox [" + mediaBox.toLatin1()));
    const QString keep = qEnvironmentVariable("CLINIC_KEEP_PDF");
    if (!keep.isEmpty()) {
        // The older copy is removed first because QFile::copy does not overwrite an existing file.
        QFile::remove(QDir(keep).filePath(name + QStringLiteral(".pdf")));
        QFile::copy(pdf, QDir(keep).filePath(name + QStringLiteral(".pdf")));
    }
}

// The preview a run shows: right to left, its pages drawn, and its Save as PDF action
// writing the same pages where the picker says (nothing when the user cancels).
void TestReportControl::previewSavesPdf()
{
    ReportControl cr;
    cr.setReportFileName(tpl(QStringLiteral("x.rpt")));
    // createPreview builds the dialog without showing it and returns null on failure. The caller
    // owns the dialog, hence the scoped pointer.
    platform::ReportPreview *dialog = cr.createPreview();
    QVERIFY(dialog);
    QScopedPointer<platform::ReportPreview> owner(dialog);
    QCOMPARE(dialog->layoutDirection(), Qt::RightToLeft);
    dialog->resize(700, 800);
    dialog->show();
    // Waits for the window to appear; processEvents then lets pending paints finish before any
    // grab.
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QCoreApplication::processEvents();
    const QString keep = qEnvironmentVariable("CLINIC_KEEP_PDF");
    if (!keep.isEmpty())
        dialog->grab().save(QDir(keep).filePath(QStringLiteral("preview.png")));

    // The action is found by object name, and its label must match the control's constant.
    auto *save = dialog->findChild<QAction *>(QStringLiteral("savePdf"));
    QVERIFY(save);
    QCOMPARE(save->text(), QString::fromUtf8(ReportControl::kSavePdfAction));
    const QString pdf = m_dir.filePath(QStringLiteral("saved.pdf"));
    // Pickers::queue supplies the next file picker's answer, so triggering save writes there
    // without a dialog.
    platform::Pickers::queue(pdf);
    save->trigger();
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // x.rpt asks for A5, so the saved file has A5's width.
    QVERIFY(f.readAll().contains("/MediaBox [0 0 420."));
    platform::Pickers::queue(QString());   // cancelled
    save->trigger();
    // The empty answer was consumed as well, so no queued picks remain.
    QCOMPARE(platform::Pickers::pending(), 0);
    // Neither the save nor the cancel showed a message.
    QCOMPARE(Messages::shown(), QStringList());
}

void TestReportControl::previewOfMissingTemplate()
{
    ReportControl cr;
    cr.setReportFileName(tpl(QStringLiteral("none.rpt")));
    // A missing template gives no dialog and exactly one message.
    QVERIFY(!cr.createPreview());
    QCOMPARE(Messages::shown().size(), 1);
}

void TestReportControl::previewPaintsPagesWhenShown()
{
    // 300 more rows make the A5 report run to many pages.
    for (int i = 0; i < 300; ++i)
        exec(QStringLiteral("INSERT INTO rep_x VALUES ('n%1', %1, 'A')").arg(i));
    // Column widths are given as percentages, 60 and 40.
    write(QStringLiteral("long.rpt"), QString::fromUtf8("table = rep_x\npage = A5\npagenumbers = yes\n"
                                                        "[title]\nگزارش آزمايشي\n"
                                                        "[columns]\nنام | {namfam} | 60%\nمبلغ | {mab:money} | 40%\n"));
    ReportControl cr;
    cr.setReportFileName(tpl(QStringLiteral("long.rpt")));
    // renderPageTexts returns each page's text in order. It is the reference for what the preview
    // paints.
    const QStringList expected = cr.renderPageTexts();
    const int count = int(expected.size());
    QVERIFY2(count > 4, qPrintable(QString::number(count)));

    platform::ReportPreview *dialog = cr.createPreview();
    QVERIFY(dialog);
    QScopedPointer<platform::ReportPreview> owner(dialog);
    // The window title is the template's base name, "long" for long.rpt.
    QCOMPARE(dialog->windowTitle(), QStringLiteral("long"));
    QCOMPARE(dialog->layoutDirection(), Qt::RightToLeft);
    // The page box counts from 1, so its maximum is the page count and it reads "1 / count" at
    // first.
    QCOMPARE(dialog->pageCount(), count);
    auto *box = dialog->findChild<QSpinBox *>(QStringLiteral("pageBox"));
    QVERIFY(box);
    QCOMPARE(box->maximum(), count);
    QCOMPARE(box->text(), QStringLiteral("1 / %1").arg(count));
    QCOMPARE(dialog->pagesPainted(), 0);   // nothing painted before it is shown

    dialog->resize(1000, 740);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QCoreApplication::processEvents();
    // Fitted to the width, the first page fills the view: only what shows is painted.
    QVERIFY(dialog->pagesLastPainted().contains(0));
    // Only a few of the many pages are painted once the dialog is shown.
    QVERIFY2(dialog->pagesPainted() <= 4, qPrintable(QString::number(dialog->pagesPainted())));
    const QString keep = qEnvironmentVariable("CLINIC_KEEP_PDF");
    if (!keep.isEmpty())
        dialog->grab(QRect(0, 0, 1000, 740)).save(QDir(keep).filePath(QStringLiteral("preview-pages.png")));

    // Each page paints that page's words, its number under it included.
    for (int k : {0, 2, count - 1}) {
        // Each page gets a fresh recorder. drawPage takes a 0-based page index.
        WordRecorder page;
        QPainter painter(&page);
        dialog->drawPage(painter, k);
        painter.end();
        // Sorting both lists compares the words and how often each occurs, ignoring the order the
        // right-to-left layout paints them in.
        QCOMPARE(sortedWords(page.words),
                 sortedWords(QString(expected.at(k)).split(QRegularExpression(QStringLiteral("\\s+")),
                                                            Qt::SkipEmptyParts)));
    }

    // The toolbar and the page box move between pages; the page gone to is the one painted.
    auto act = [&](const char *name) {
        // Finds the action by object name, triggers it and lets the resulting repaint happen.
        QAction *a = dialog->findChild<QAction *>(QLatin1String(name));
        QVERIFY2(a, name);
        a->trigger();
        QCoreApplication::processEvents();
    };
    // The page box and currentPage count from 1, while pagesLastPainted holds 0-based indices, so
    // page 2 is index 1.
    act("nextPage");
    QCOMPARE(box->text(), QStringLiteral("2 / %1").arg(count));
    QCOMPARE(dialog->currentPage(), 2);
    QVERIFY(dialog->pagesLastPainted().contains(1));
    act("lastPage");
    QCOMPARE(box->value(), count);
    QVERIFY(dialog->pagesLastPainted().contains(count - 1));
    act("previousPage");
    QCOMPARE(box->value(), count - 1);
    act("firstPage");
    QCOMPARE(box->value(), 1);
    act("previousPage");   // stays on the first
    QCOMPARE(box->value(), 1);

    // Typing 4 over the selected number and pressing Return jumps to page 4, which is index 3.
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("4"));
    QTest::keyClick(box, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(dialog->currentPage(), 4);
    QVERIFY(dialog->pagesLastPainted().contains(3));

    // Zooming keeps the page; smaller pages show more of them at once.
    const qreal fitted = dialog->zoom();
    for (int i = 0; i < 6; ++i)
        act("zoomOut");
    QVERIFY(dialog->zoom() < fitted);
    if (!keep.isEmpty())
        dialog->grab(QRect(0, 0, 1000, 740)).save(QDir(keep).filePath(QStringLiteral("preview-small.png")));
    QCOMPARE(dialog->currentPage(), 4);
    // At the smaller zoom several pages are visible, so the last paint covers more than one.
    QVERIFY2(dialog->pagesLastPainted().size() > 1, qPrintable(QString::number(dialog->pagesLastPainted().size())));
    act("fitWidth");
    // fitWidth restores exactly the first zoom, not an approximation of it.
    QCOMPARE(dialog->zoom(), fitted);
    QCOMPARE(dialog->currentPage(), 4);
    // Across every step, total paints stay under four per page, so moving around does not repaint
    // every page each time.
    QVERIFY(dialog->pagesPainted() < 4 * count);
    QCOMPARE(Messages::shown(), QStringList());
}

// QTEST_MAIN builds the application object the widgets need and runs every private slot, with init
// and cleanup around each one.
QTEST_MAIN(TestReportControl)
#include "test_report_control.moc"

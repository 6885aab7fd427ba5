// Reports of several pages: each page's text as painted, compared with the pages the
// report control made before it laid pages out one by one (recorded in
// tests/platform/data/report_pages), for shipped templates and a template with a head, groups
// and a foot (rows running over page breaks as they did then). CLINIC_RECORD_PAGES=1 writes the
// records again instead of comparing.

#include "test_report_fixture.h"

using platform::ReportControl;
using platform::ReportTemplate;

class TestReportPages : public QObject, public ReportFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void pagesAsBefore_data();
    void pagesAsBefore();
    void longReportAsOneDocument_data();
    void longReportAsOneDocument();
    void gridAsOneDocument_data();
    void gridAsOneDocument();
};

void TestReportPages::initTestCase()
{
    platform::setTestMode(true);
    ReportControl::setDatabaseLocator(&locate);
    QVERIFY(m_dir.isValid());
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
    sameTexts(pages, recorded.split(kPageBreak));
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
    sameTexts(pages, whole);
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
    samePictures(pages, whole, QStringLiteral("%1-%2").arg(name).arg(dpi));
}

QTEST_MAIN(TestReportPages)
#include "test_report_pages.moc"

// Reports of 2,500 rows of random texts (1 to 8 lines, cells that start with a Persian
// word, a Latin one, digits or nothing; a group every few rows), paged as the program pages them:
// every row once, in order, on one page, and each page as the windows laid out one after
// another make it, at the screen's, the PDF's and a printer's resolution.

#include "platform/report_control_pages.h"
#include "test_parts.h"
#include "test_report_fixture.h"

using platform::ReportControl;

class TestReportPagesRandom : public QObject, public ReportFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyRowOnceAsInTurn_data();
    void everyRowOnceAsInTurn();
};

void TestReportPagesRandom::initTestCase()
{
    platform::setTestMode(true);
    ReportControl::setDatabaseLocator(&locate);
    QVERIFY(m_dir.isValid());
}

void TestReportPagesRandom::everyRowOnceAsInTurn_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("dpi");
    const struct {
        const char *title;
        const char *name;
    } templates[] = {{"service information", "rep_mahane"},
                     {"service information as the window opens it", "rep_mahane2"},
                     {"income, by insurer", "rep_daramad_koli"},
                     {"colleagues, by colleague", "rep_daramad_hamkar"}};
    // Each row keeps its seed whichever part of the table runs here (CMake runs it in parts).
    quint32 seed = 70;
    int row = 0;
    for (const auto &t : templates)
        for (int dpi : {96, 300, 600}) {
            if (test_parts::inThisPart(row++))
                QTest::addRow("%s, %d dpi", t.title, dpi) << QString::fromLatin1(t.name) << seed << dpi;
            ++seed;
        }
}

void TestReportPagesRandom::everyRowOnceAsInTurn()
{
    QFETCH(QString, name);
    QFETCH(quint32, seed);
    QFETCH(int, dpi);
    const int rows = 2500;
    m_seed = seed;
    const QString file = prepare(name, QString(), rows);
    QVERIFY(!file.isEmpty());
    ReportControl cr;
    cr.setReportFileName(file);
    const QStringList pages = cr.renderPageTexts(dpi);
    const int ahead = platform::report::pagesFoundAhead();
    const int inPlace = platform::report::pagesFoundInPlace();
    platform::report::setPagesAhead(false);
    const auto restore = qScopeGuard([] { platform::report::setPagesAhead(true); });
    const QStringList inTurn = cr.renderPageTexts(dpi);
    QVERIFY2(ahead > pages.size() / 2, qPrintable(QStringLiteral("%1 of %2").arg(ahead).arg(pages.size())));
    qInfo("%d pages, %d found ahead, %d of them from the rows about their end", int(pages.size()), ahead, inPlace);

    // Each row's marks on one page, the rows in order.
    int next = 0;
    for (int i = 0; i < pages.size(); ++i) {
        int last = -1;
        for (int row : rowsMarked(pages.at(i))) {
            if (row == last)
                continue;
            QVERIFY2(row == next, qPrintable(QStringLiteral("page %1 of %2: row %3 where row %4 was due")
                                                 .arg(i + 1).arg(pages.size()).arg(row).arg(next)));
            last = row;
            ++next;
        }
    }
    QCOMPARE(next, rows);
    sameTexts(pages, inTurn);
}

QTEST_MAIN(TestReportPagesRandom)
#include "test_report_pages_random.moc"

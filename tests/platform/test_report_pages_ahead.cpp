// Pages that start with a row at their top are found by other threads, many at once, from the
// rows' measured sizes; each page is taken as the rows about its end, laid out where they lie on
// it, give it. Compared with the windows laid out one after another, for shipped templates with
// a table of rows.

#include "platform/report_control_pages.h"
#include "test_report_fixture.h"

using platform::ReportControl;

class TestReportPagesAhead : public QObject, public ReportFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void pagesAheadAsInTurn_data();
    void pagesAheadAsInTurn();
};

void TestReportPagesAhead::initTestCase()
{
    platform::setTestMode(true);
    ReportControl::setDatabaseLocator(&locate);
    QVERIFY(m_dir.isValid());
}

void TestReportPagesAhead::pagesAheadAsInTurn_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("dpi");
    QTest::newRow("service information, PDF") << QStringLiteral("rep_mahane") << 300 << 300;
    QTest::newRow("service information, screen") << QStringLiteral("rep_mahane") << 200 << 96;
    QTest::newRow("service information as the window opens it") << QStringLiteral("rep_mahane2") << 300 << 300;
    QTest::newRow("colleagues, grouped") << QStringLiteral("rep_daramad_hamkar") << 300 << 300;
    QTest::newRow("expenses, portrait") << QStringLiteral("rep_hazineh") << 400 << 96;
    QTest::newRow("social security services") << QStringLiteral("rep_mahane_tamin") << 250 << 300;
    QTest::newRow("income statistics") << QStringLiteral("rep_daramad_koli") << 300 << 96;
}

// Pages found by other threads, many at once, from the rows' measured sizes: the same pages,
// text and picture, as the windows laid out one after another find.
void TestReportPagesAhead::pagesAheadAsInTurn()
{
    QFETCH(QString, name);
    QFETCH(int, rows);
    QFETCH(int, dpi);
    const QString file = prepare(name, QString(), rows);
    QVERIFY(!file.isEmpty());
    ReportControl cr;
    cr.setReportFileName(file);
    const QStringList texts = cr.renderPageTexts();
    const QList<QImage> pages = cr.renderPageImages(dpi);
    const int ahead = platform::report::pagesFoundAhead();
    const int inPlace = platform::report::pagesFoundInPlace();
    platform::report::setPagesAhead(false);
    const auto restore = qScopeGuard([] { platform::report::setPagesAhead(true); });
    const QStringList textsInTurn = cr.renderPageTexts();
    const QList<QImage> inTurn = cr.renderPageImages(dpi);
    QCOMPARE(platform::report::pagesFoundAhead(), 0);
    // Most pages were found ahead; the report's first and last few are found in turn.
    QVERIFY2(ahead > pages.size() / 2, qPrintable(QStringLiteral("%1 of %2").arg(ahead).arg(pages.size())));
    QVERIFY2(inPlace > 0, "some pages were found from the rows about their end");
    qInfo("%d pages found ahead of %d, %d from the rows about their end", ahead, int(pages.size()), inPlace);
    sameTexts(texts, textsInTurn);
    if (QTest::currentTestFailed())
        return;
    samePictures(pages, inTurn, QStringLiteral("%1-%2").arg(name).arg(dpi));
}

QTEST_MAIN(TestReportPagesAhead)
#include "test_report_pages_ahead.moc"

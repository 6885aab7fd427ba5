// Rows kept whole on a page in every shipped template with a table of rows: no row that fits on
// a page runs over a page break, a group's heading is on the page of its first row, and the
// PDF holds each row's text once.

#include "test_report_fixture.h"

using platform::ReportControl;

class TestReportRows : public QObject, public ReportFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void rowsKeptWhole_data();
    void rowsKeptWhole();
};

void TestReportRows::initTestCase()
{
    platform::setTestMode(true);
    ReportControl::setDatabaseLocator(&locate);
    QVERIFY(m_dir.isValid());
}

void TestReportRows::rowsKeptWhole_data()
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
            QTest::addRow("%s, %d dpi", qPrintable(name), dpi) << name << 100 << dpi;
}

// Every shipped template with a table of rows, with long and tall rows and groups of many
// sizes: a row that fits on a page is on one page, a group's heading is on the page of its
// first row, and the PDF holds each row's text once (no copy hidden by a page's clip).
void TestReportRows::rowsKeptWhole()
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

QTEST_MAIN(TestReportRows)
#include "test_report_rows.moc"

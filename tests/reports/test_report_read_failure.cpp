// A report whose work table cannot be read part way (a damaged page): nothing is printed, and
// the user reads the cause in Persian; the engine's words go to the log only.

#include <QtTest>

#include <QFile>
#include <QTemporaryDir>

#include "common/database.h"
#include "platform/messages.h"
#include "platform/report_control.h"
#include "platform/testmode.h"
#include "test_damage.h"
#include "test_database.h"

namespace {

// Collects the text of every Qt log message while the report runs, so the test can find the
// database engine's own wording among them.
QStringList g_log;
// The handler that was installed before keepLog; it is put back after the run and may be null when
// none was set.
QtMessageHandler g_previous = nullptr;

// Records each message and then passes it on to the earlier handler, so the usual log output is
// not lost while the test listens.
void keepLog(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    g_log << message;
    if (g_previous)
        g_previous(type, context, message);
}

} // namespace

class TestReportReadFailure : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { platform::setTestMode(true); }
    void damagedTableShowsThePersianCause();
};

void TestReportReadFailure::damagedTableShowsThePersianCause()
{
    TestDatabase db;
    {
        clinic::Connection c(db.file());
        c.exec(QStringLiteral("CREATE TABLE rep_x (namfam TEXT, mab DOUBLE)"));
        clinic::Transaction t(c);
        // Each row holds about 205 characters, so the 300 rows span many database pages and the
        // read can fail part way through.
        for (int i = 1; i <= 300; ++i)
            c.exec(QStringLiteral("INSERT INTO rep_x VALUES (?, ?)"),
                   {QStringLiteral("R%1:").arg(i, 3, 10, QLatin1Char('0')) + QString(200, QLatin1Char('x')), i});
        t.commit();
    }
    // Damages the page that holds row R150, so rows before it read correctly and the read then
    // fails in the middle of the table.
    QVERIFY(test_damage::damagePageHolding(db.file(), "R150:"));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("x.rpt"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A minimal report that reads rep_x, with one text column and one money column.
        f.write(QStringLiteral("table = rep_x\n[columns]\nنام | {namfam} | 60%\nمبلغ | {mab:money} | 40%\n").toUtf8());
    }

    platform::Messages::reset();
    platform::ReportControl::clearRuns();
    g_log.clear();
    // The handler is installed only around run(), so g_log holds only what the run itself logged.
    g_previous = qInstallMessageHandler(keepLog);
    platform::ReportControl cr;
    cr.setReportFileName(file);
    const bool ok = cr.run();
    qInstallMessageHandler(g_previous);

    QVERIFY(!ok);
    QCOMPARE(platform::ReportControl::runs().size(), 1);
    QVERIFY(!platform::ReportControl::runs().at(0).ok);
    // One failed run with empty text means nothing reached the printer.
    QCOMPARE(platform::ReportControl::runs().at(0).text, QString());
    QCOMPARE(platform::Messages::shown(),
             QStringList{QStringLiteral("خواندن جدول rep_x براي گزارش x.rpt نشد:\n"
                                        "فايل اطلاعات آسيب ديده است؛ لطفا آخرين نسخه پشتيبان را به جاي آن بگذاريد.")});
    // The engine's words are in the log, not in what the user reads.
    QVERIFY(!platform::Messages::shown().join(QString()).contains(QStringLiteral("Unable")));
    // On failure the whole captured log is printed, to show what the engine actually reported.
    QVERIFY2(g_log.join(QLatin1Char('\n')).contains(QStringLiteral("Unable to fetch row")),
             qPrintable(g_log.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestReportReadFailure)
#include "test_report_read_failure.moc"

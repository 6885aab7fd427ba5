/*
 * Tests MBCalendar's text entry and its DayPicked signal. Each test makes a fresh calendar, sets a
 * day through setSelectedDateText, and reads it back as a four-digit year, both through the method
 * and through the Qt property of the same name. The data rows show two-digit years being widened,
 * Persian and Arabic-Indic digits being read as Latin ones, and refused text returning false. The
 * last two tests show that a day set from code raises no signal, while a day picked with the
 * keyboard raises it once.
 */
#include <QtTest>

#include <QCalendar>
#include <QSignalSpy>
#include <QTableView>

#include "platform/mbcalendar.h"

using platform::MBCalendar;

class TestMBCalendar : public QObject {
    Q_OBJECT
private slots:
    void twoDigitYears_data();
    void twoDigitYears();
    void refusedTextKeepsTheDay_data();
    void refusedTextKeepsTheDay();
    void showsThePersianMonth();
    void dateFromCodeRaisesNothing();
    void keyboardPickRaisesDayPicked();
};

void TestMBCalendar::twoDigitYears_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("reported");
    QTest::newRow("90 is 1390") << "90/04/13" << "1390/04/13";
    QTest::newRow("05 is 1405") << "05/09/23" << "1405/09/23";
    QTest::newRow("49 is 1449") << "49/01/01" << "1449/01/01";
    // The year window turns here: 49 gives 1449, but 50 gives 1350.
    QTest::newRow("50 is 1350") << "50/01/01" << "1350/01/01";
    QTest::newRow("99 is 1399") << "99/12/30" << "1399/12/30";  // 1399 is a leap year
    QTest::newRow("00 is 1400") << "00/01/01" << "1400/01/01";
    QTest::newRow("31 days in month 6") << "90/06/31" << "1390/06/31";
    QTest::newRow("four-digit year") << "1391/12/30" << "1391/12/30";
    QTest::newRow("Persian digits") << QString::fromUtf8("۹۰/۰۴/۱۳") << "1390/04/13";
    QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("٩٠/٠٤/١٣") << "1390/04/13";
}

void TestMBCalendar::twoDigitYears()
{
    QFETCH(QString, given);
    QFETCH(QString, reported);
    MBCalendar cal;
    QVERIFY(cal.setSelectedDateText(given));
    QCOMPARE(cal.SelectedDateText(), reported);
    QCOMPARE(cal.property("SelectedDateText").toString(), reported);
}

void TestMBCalendar::refusedTextKeepsTheDay_data()
{
    QTest::addColumn<QString>("given");
    QTest::newRow("month 13") << "90/13/01";
    // 1390 is a common year, so Esfand ends at 29 there, unlike 1399 in the accepted rows.
    QTest::newRow("30 Esfand of a common year") << "90/12/30";
    QTest::newRow("31 days in month 7") << "90/07/31";
    QTest::newRow("day 0") << "90/04/00";
    QTest::newRow("empty") << "";
    QTest::newRow("blank mask") << "__/__/__";
    QTest::newRow("three-digit year") << "390/04/13";
    QTest::newRow("words") << "today";
}

void TestMBCalendar::refusedTextKeepsTheDay()
{
    QFETCH(QString, given);
    MBCalendar cal;
    // A valid day is set first so that each refused text can be seen to leave it unchanged.
    QVERIFY(cal.setSelectedDateText(QStringLiteral("90/04/13")));
    QVERIFY(!cal.setSelectedDateText(given));
    QCOMPARE(cal.SelectedDateText(), QStringLiteral("1390/04/13"));
}

void TestMBCalendar::showsThePersianMonth()
{
    MBCalendar cal;
    QVERIFY(cal.setSelectedDateText(QStringLiteral("90/04/13")));
    QVERIFY(cal.calendar().name() == QCalendar(QCalendar::System::Jalali).name());
    QCOMPARE(cal.yearShown(), 1390);
    QCOMPARE(cal.monthShown(), 4);
    // selectedDate() still returns a Gregorian QDate, even though the calendar shows Jalali
    // months.
    QCOMPARE(cal.selectedDate(), QDate(2011, 7, 4));  // 13 Tir 1390
}

void TestMBCalendar::dateFromCodeRaisesNothing()
{
    MBCalendar cal;
    QSignalSpy picked(&cal, &MBCalendar::DayPicked);
    QVERIFY(cal.setSelectedDateText(QStringLiteral("90/04/13")));
    QVERIFY(cal.setSelectedDateText(QStringLiteral("90/04/14")));
    QCOMPARE(picked.count(), 0);
}

void TestMBCalendar::keyboardPickRaisesDayPicked()
{
    MBCalendar cal;
    // The direction is fixed so that Key_Right means the following day, 13 to 14 Tir, as the last
    // comparison expects.
    cal.setLayoutDirection(Qt::LeftToRight);
    QVERIFY(cal.setSelectedDateText(QStringLiteral("90/04/13")));
    cal.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cal));
    // The spy starts only after the day is set and the window is shown, so it counts the key press
    // alone.
    QSignalSpy picked(&cal, &MBCalendar::DayPicked);
    auto* view = cal.findChild<QTableView*>();
    QVERIFY(view);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Right);
    QCOMPARE(picked.count(), 1);
    QCOMPARE(cal.SelectedDateText(), QStringLiteral("1390/04/14"));
}

QTEST_MAIN(TestMBCalendar)
#include "test_mbcalendar.moc"

/*
 * Checks the Persian solar calendar helpers against fixed dates. PersianDateText turns a Gregorian
 * QDate into a yy/mm/dd text, and TodayPersianDate must agree with it for the system date. Month
 * names map to numbers and back, and MonthToPeriod turns a year text and a month name into the
 * first and last day texts of that month. IsGregorianLeapYear is checked on its own against the
 * century rules.
 */
#include <QtTest>

#include "common/persian_calendar.h"
#include "common/text_services.h"

class TestCalendar : public QObject
{
    Q_OBJECT
private slots:
    void persianDateText_data();
    void persianDateText();
    void invalidDateGivesEmptyText();
    void todayIsTheSystemDate();
    void isGregorianLeapYear_data();
    void isGregorianLeapYear();
    void monthNames_data();
    void monthNames();
    void monthNameOutOfRange_data();
    void monthNameOutOfRange();
    void monthNumberNeedsTheExactName_data();
    void monthNumberNeedsTheExactName();
    void monthToPeriod_data();
    void monthToPeriod();
};

// The cases cluster around the solar new year, which falls on 20 or 21 March, and the last day of
// Esfand, 29 or 30. For example, 19 March 2012 is 90/12/29 and the next day is 91/01/01, while 20
// March 2013 is still 91/12/30. The year shows only its last two digits, so 99/12/30 is followed
// by 00/01/01.
void TestCalendar::persianDateText_data()
{
    QTest::addColumn<QDate>("gregorian");
    QTest::addColumn<QString>("persian");
    QTest::newRow("1 January 2012") << QDate(2012, 1, 1) << QStringLiteral("90/10/11");
    QTest::newRow("19 March 2012") << QDate(2012, 3, 19) << QStringLiteral("90/12/29");
    QTest::newRow("20 March 2012") << QDate(2012, 3, 20) << QStringLiteral("91/01/01");
    QTest::newRow("31 December 2012") << QDate(2012, 12, 31) << QStringLiteral("91/10/11");
    QTest::newRow("20 March 2013") << QDate(2013, 3, 20) << QStringLiteral("91/12/30");
    QTest::newRow("21 March 2013") << QDate(2013, 3, 21) << QStringLiteral("92/01/01");
    QTest::newRow("20 March 2011") << QDate(2011, 3, 20) << QStringLiteral("89/12/29");
    QTest::newRow("21 March 2011") << QDate(2011, 3, 21) << QStringLiteral("90/01/01");
    QTest::newRow("1 January 2017") << QDate(2017, 1, 1) << QStringLiteral("95/10/12");
    QTest::newRow("20 March 2021") << QDate(2021, 3, 20) << QStringLiteral("99/12/30");
    QTest::newRow("21 March 2021") << QDate(2021, 3, 21) << QStringLiteral("00/01/01");
    QTest::newRow("20 March 2029") << QDate(2029, 3, 20) << QStringLiteral("08/01/01");
    QTest::newRow("20 March 2030") << QDate(2030, 3, 20) << QStringLiteral("08/12/30");
    QTest::newRow("21 March 2030") << QDate(2030, 3, 21) << QStringLiteral("09/01/01");
    QTest::newRow("19 March 2029") << QDate(2029, 3, 19) << QStringLiteral("07/12/29");
    // A Gregorian leap day that falls inside Esfand.
    QTest::newRow("29 February 2012") << QDate(2012, 2, 29) << QStringLiteral("90/12/10");
    QTest::newRow("20 March 2025") << QDate(2025, 3, 20) << QStringLiteral("03/12/30");
    QTest::newRow("21 March 2025") << QDate(2025, 3, 21) << QStringLiteral("04/01/01");
    // The first six months have 31 days: 22 September 2023 is 02/06/31 and the next day opens
    // month 7.
    QTest::newRow("22 September 2023") << QDate(2023, 9, 22) << QStringLiteral("02/06/31");
    QTest::newRow("23 September 2023") << QDate(2023, 9, 23) << QStringLiteral("02/07/01");
}

void TestCalendar::persianDateText()
{
    QFETCH(QDate, gregorian);
    QFETCH(QString, persian);
    QCOMPARE(PersianDateText(gregorian), persian);
}

void TestCalendar::invalidDateGivesEmptyText()
{
    QCOMPARE(PersianDateText(QDate()), QString());
}

void TestCalendar::todayIsTheSystemDate()
{
    // Retry if the clock passes midnight between the readings.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const QDate before = QDate::currentDate();
        const QString today = TodayPersianDate();
        if (QDate::currentDate() != before)
            continue;
        QCOMPARE(today, PersianDateText(before));
        // Two digits per part, so the year shows modulo 100 and month and day are zero-padded.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d$")).match(today).hasMatch());
        return;
    }
    QFAIL("clock kept changing day");
}

// A year divisible by four is leap, except centuries, which are leap only when divisible by 400:
// 1900 and 2100 are not, 2000 and 2400 are.
void TestCalendar::isGregorianLeapYear_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<bool>("leap");
    QTest::newRow("2012") << 2012 << true;
    QTest::newRow("2000") << 2000 << true;
    QTest::newRow("2011") << 2011 << false;
    QTest::newRow("1900") << 1900 << false;
    QTest::newRow("2100") << 2100 << false;
    QTest::newRow("2400") << 2400 << true;
    QTest::newRow("2024") << 2024 << true;
}

void TestCalendar::isGregorianLeapYear()
{
    QFETCH(int, year);
    QFETCH(bool, leap);
    QCOMPARE(IsGregorianLeapYear(year), leap);
}

void TestCalendar::monthNames_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("name");
    QTest::newRow("1") << 1 << QStringLiteral("فروردين");
    QTest::newRow("2") << 2 << QStringLiteral("ارديبهشت");
    QTest::newRow("3") << 3 << QStringLiteral("خرداد");
    QTest::newRow("4") << 4 << QStringLiteral("تير");
    QTest::newRow("5") << 5 << QStringLiteral("مرداد");
    QTest::newRow("6") << 6 << QStringLiteral("شهريور");
    QTest::newRow("7") << 7 << QStringLiteral("مهر");
    QTest::newRow("8") << 8 << QStringLiteral("آبان");
    QTest::newRow("9") << 9 << QStringLiteral("آذر");
    QTest::newRow("10") << 10 << QStringLiteral("دي");
    QTest::newRow("11") << 11 << QStringLiteral("بهمن");
    QTest::newRow("12") << 12 << QStringLiteral("اسفند");
}

// Each name must map back to its own number, so the two functions agree on every month.
void TestCalendar::monthNames()
{
    QFETCH(int, month);
    QFETCH(QString, name);
    QCOMPARE(PersianMonthName(month), name);
    QCOMPARE(PersianMonthNumber(name), month);
}

// Months outside 1..12 give empty text.
void TestCalendar::monthNameOutOfRange_data()
{
    QTest::addColumn<int>("month");
    QTest::newRow("0") << 0;
    QTest::newRow("13") << 13;
    QTest::newRow("-1") << -1;
}

void TestCalendar::monthNameOutOfRange()
{
    QFETCH(int, month);
    QCOMPARE(PersianMonthName(month), QString());
}

void TestCalendar::monthNumberNeedsTheExactName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("month");
    // Blanks around the name are not the name's; its letters compare as a title's (yeh forms alike).
    QTest::newRow("trailing blank") << QStringLiteral("اسفند ") << 12;
    QTest::newRow("leading blank") << QStringLiteral(" اسفند") << 12;
    QTest::newRow("Persian yeh") << QStringLiteral("فروردین") << 1;
    // Any text that is not exactly a month name once trimmed gives 0, a number no month has.
    QTest::newRow("a letter more") << QStringLiteral("اسفندی") << 0;
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("latin") << QStringLiteral("Esfand") << 0;
}

void TestCalendar::monthNumberNeedsTheExactName()
{
    QFETCH(QString, name);
    QFETCH(int, month);
    QCOMPARE(PersianMonthNumber(name), month);
}

// The year is used as given after trimming and is never padded, so '4' stays 4; the month becomes
// its two-digit number. Months 1 to 6 end on 31 and 7 to 12 on 30, Esfand 03 included, which
// matches 03/12/30 for 20 March 2025 above. A text that is not a month name becomes month 00 and
// ends on 31.
void TestCalendar::monthToPeriod_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::newRow("farvardin") << QStringLiteral("02") << QStringLiteral("فروردين") << QStringLiteral("02/01/01")
                               << QStringLiteral("02/01/31");
    QTest::newRow("khordad") << QStringLiteral("03") << QStringLiteral("خرداد") << QStringLiteral("03/03/01")
                             << QStringLiteral("03/03/31");
    QTest::newRow("shahrivar, last of 31") << QStringLiteral("03") << QStringLiteral("شهريور")
                                           << QStringLiteral("03/06/01") << QStringLiteral("03/06/31");
    QTest::newRow("mehr, first of 30") << QStringLiteral("03") << QStringLiteral("مهر") << QStringLiteral("03/07/01")
                                       << QStringLiteral("03/07/30");
    QTest::newRow("esfand") << QStringLiteral("03") << QStringLiteral("اسفند") << QStringLiteral("03/12/01")
                            << QStringLiteral("03/12/30");
    QTest::newRow("no month name") << QStringLiteral("03") << QStringLiteral("مهرماه")
                                   << QStringLiteral("03/00/01") << QStringLiteral("03/00/31");
    QTest::newRow("year trimmed") << QStringLiteral(" 04 ") << QStringLiteral("دي") << QStringLiteral("04/10/01")
                                  << QStringLiteral("04/10/30");
    QTest::newRow("year not extended") << QStringLiteral("4") << QStringLiteral("تير") << QStringLiteral("4/04/01")
                                       << QStringLiteral("4/04/31");
}

void TestCalendar::monthToPeriod()
{
    QFETCH(QString, year);
    QFETCH(QString, month);
    QFETCH(QString, first);
    QFETCH(QString, last);
    // PersianPeriod carries the first and last day as texts, and they are compared as such.
    const PersianPeriod p = MonthToPeriod(year, month);
    QCOMPARE(p.first, first);
    QCOMPARE(p.last, last);
}

QTEST_MAIN(TestCalendar)
#include "test_calendar.moc"

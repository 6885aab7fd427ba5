// The visit grid's rules without widgets: the next day, the picker's days, filled rows and
// the franchise total.

#include <QtTest>

#include "entry/visit_rules.h"

class VisitRulesTest : public QObject {
    Q_OBJECT
private slots:
    void nextDay_data();
    void nextDay();
    void dayList_data();
    void dayList();
    void dayListIsBounded_data();
    void dayListIsBounded();
    void pickerDaysWithVisits_data();
    void pickerDaysWithVisits();
    void filledAndTotal_data();
    void filledAndTotal();
};

// Each row pairs a date with two-digit year with the day visits::nextDay must give: month 6 runs
// to 31, months 7 and 8 stop at 30, and month 12 ends at 29 or 30 by leap year.
void VisitRulesTest::nextDay_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("next");
    QTest::newRow("31st of month 6") << "95/06/31" << "95/07/01";
    QTest::newRow("30th of month 7") << "95/07/30" << "95/08/01";
    QTest::newRow("29th of month 12") << "95/12/29" << "95/12/30";
    QTest::newRow("30th of month 12") << "95/12/30" << "96/01/01";
    // Two-digit years wrap, so the day after the last day of year 99 is 00/01/01.
    QTest::newRow("year 99 to 00") << "99/12/30" << "00/01/01";
    // Esfand has 30 days only in a leap year: 1405 has no 05/12/30, 1403 has 03/12/30.
    QTest::newRow("29th of month 12, common year") << "05/12/29" << "06/01/01";
    QTest::newRow("29th of month 12, leap year") << "03/12/29" << "03/12/30";
    // 1388 is a common year, so its month 12 ends at 29 and the next day opens 1389.
    QTest::newRow("29th of month 12 in 1388") << "88/12/29" << "89/01/01";
    // A day past the month's end typed by hand is not refused; nextDay moves on to the first of
    // the next month.
    QTest::newRow("30th typed in a common year") << "05/12/30" << "06/01/01";
    QTest::newRow("plain day") << "04/03/09" << "04/03/10";
    QTest::newRow("30th of month 6 has a 31st") << "95/06/30" << "95/06/31";
    QTest::newRow("31st typed in month 8") << "95/08/31" << "95/09/01";
    // A month past 12 rolls into the next year: 95/13/05 becomes 96/01/06, with the day also moved
    // on by one.
    QTest::newRow("month 13 typed") << "95/13/05" << "96/01/06";
    QTest::newRow("partly typed") << "9_/0_/1_" << "09/00/02";
}

// Compares whole strings, so the zero padding of each two-digit part is checked too.
void VisitRulesTest::nextDay()
{
    QFETCH(QString, date);
    QFETCH(QString, next);
    QCOMPARE(visits::nextDay(date), next);
}

// Rows give the first and last day and the full list dayList must return, each day made from the
// one before by the nextDay rule.
void VisitRulesTest::dayList_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QStringList>("days");
    QTest::newRow("across months 6 and 7")
        << "95/06/30" << "95/07/02" << QStringList{"95/06/30", "95/06/31", "95/07/01", "95/07/02"};
    QTest::newRow("88/06/30 to 88/07/02")
        << "88/06/30" << "88/07/02" << QStringList{"88/06/30", "88/06/31", "88/07/01", "88/07/02"};
    // 1388 has no 12/30, so the list jumps from 88/12/29 to 89/01/01; 1395 has one, so 95/12/30 is
    // listed.
    QTest::newRow("across the year") << "88/12/29" << "89/01/01" << QStringList{"88/12/29", "89/01/01"};
    QTest::newRow("across a leap year") << "95/12/29" << "96/01/01"
                                        << QStringList{"95/12/29", "95/12/30", "96/01/01"};
    QTest::newRow("one day") << "95/03/03" << "95/03/03" << QStringList{"95/03/03"};
    // A last day before the first gives an empty list, not the first day alone.
    QTest::newRow("last before first") << "95/03/05" << "95/03/04" << QStringList{};
    // A last day the rule never makes: the list stops at the first day that sorts after it.
    QTest::newRow("31st of month 7 as last")
        << "95/07/29" << "95/07/31" << QStringList{"95/07/29", "95/07/30"};
}

void VisitRulesTest::dayList()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QStringList, days);
    QCOMPARE(visits::dayList(first, last), days);
}

// Rows whose walk would not end soon; dayList must stop at the cap rather than run on.
void VisitRulesTest::dayListIsBounded_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    // Each day after 99/12/30 wraps to 00/01/01, which sorts before the last day again.
    QTest::newRow("last after the year wraps") << "99/12/01" << "99/12/31";
    QTest::newRow("years apart") << "90/01/01" << "98/01/01";
    // In a plain string compare '_' sorts after every digit, so each real day sorts before this
    // last day and only the cap ends the list.
    QTest::newRow("underscores sort after digits") << "95/01/01" << "95/__/__";
}

void VisitRulesTest::dayListIsBounded()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    const QStringList days = visits::dayList(first, last);
    // The list holds exactly MaxListedDays days and still starts at the first day asked for.
    QCOMPARE(days.size(), visits::MaxListedDays);
    QCOMPARE(days.first(), first);
}

// The picker always spans 95/07/01 to 95/07/04; rows give the stored visits and the expected
// labels, a star marking a chosen day.
void VisitRulesTest::pickerDaysWithVisits_data()
{
    QTest::addColumn<QStringList>("visits");
    QTest::addColumn<QString>("days");  // day, "*" when chosen
    QTest::newRow("no visits: all chosen") << QStringList{} << "01* 02* 03* 04*";
    QTest::newRow("visits chosen, others not") << QStringList{"95/07/01", "95/07/03"} << "01* 02 03* 04";
    QTest::newRow("a visit outside the range keeps its place")
        << QStringList{"95/07/02", "95/07/09"} << "01 02* 03 04 09*";
    // A visit before the range is placed first, so the offered days stay in date order.
    QTest::newRow("a visit before the range") << QStringList{"95/06/20"} << "20* 01 02 03 04";
    QTest::newRow("a visit twice is offered once") << QStringList{"95/07/02", "95/07/02"} << "01 02* 03 04";
}

void VisitRulesTest::pickerDaysWithVisits()
{
    QFETCH(QStringList, visits);
    QFETCH(QString, days);
    QStringList got;
    // Each PickerDay becomes the last two characters of its day plus "*" when chosen, joined with
    // single spaces for one comparison.
    for (const visits::PickerDay& d : visits::pickerDays("95/07/01", "95/07/04", visits))
        got << d.day.right(2) + (d.chosen ? QStringLiteral("*") : QString());
    QCOMPARE(got.join(QLatin1Char(' ')), days);
}

// Rows give one row's date and amount text, whether isFilled counts it, and what it adds to the
// total.
void VisitRulesTest::filledAndTotal_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("filled");
    QTest::addColumn<double>("total");
    QTest::newRow("date and amount") << "95/01/01" << "12000" << true << 12000.0;
    // The bare mask of the date box counts as filled even with no amount.
    QTest::newRow("empty mask counts as a date") << "__/__/__" << "" << true << 0.0;
    QTest::newRow("blanks only") << "  " << " " << false << 0.0;
    QTest::newRow("amount only") << "" << " 500 " << true << 500.0;
    QTest::newRow("fraction") << "95/01/01" << "12.5" << true << 12.5;
    // An amount that is no number adds 0, yet the row is still filled.
    QTest::newRow("text amount") << "95/01/01" << "abc" << true << 0.0;
}

void VisitRulesTest::filledAndTotal()
{
    QFETCH(QString, date);
    QFETCH(QString, amount);
    QFETCH(bool, filled);
    QFETCH(double, total);
    QCOMPARE(visits::isFilled(date, amount), filled);
    // The row is totalled beside a fixed 1000 row and an empty one, so the sum is its amount plus
    // 1000; for "fraction", 12.5 + 1000 = 1012.5.
    QCOMPARE(visits::amountTotal({{date, amount}, {"95/02/02", "1000"}, {"", ""}}), total + 1000);
}

// QTEST_APPLESS_MAIN runs the tests without creating a QApplication; these rules use no widgets.
QTEST_APPLESS_MAIN(VisitRulesTest)
#include "test_visit_rules.moc"

// The prescription window's rules without widgets: the filter month, the browse set's steps,
// the predicted key and how stored values are shown.

#include <QtTest>

#include "common/database.h"
#include "common/text_services.h"
#include "entry/prescription_rules.h"
#include "entry_helpers.h"
#include "test_database.h"

using namespace prescription;
using entry_test::insert;

namespace QTest {
// QTest calls this to print both sides of a failed QCOMPARE on ButtonChanges. Each of the four
// optional flags prints as "on", "off" or "-" when it is empty. qstrdup hands QTest a heap copy,
// which QTest frees after printing.
template <>
inline char* toString(const ButtonChanges& c)
{
    // An empty optional means the step leaves that button as it was. That is why it prints
    // differently from "off".
    auto b = [](const std::optional<bool>& v) {
        return v ? (*v ? QStringLiteral("on") : QStringLiteral("off")) : QStringLiteral("-");
    };
    return qstrdup(QStringLiteral("first %1 previous %2 next %3 last %4")
                       .arg(b(c.first), b(c.previous), b(c.next), b(c.last))
                       .toUtf8()
                       .constData());
}
}  // namespace QTest

// Runs under QTEST_MAIN. Each private slot is one test, and each *_data slot feeds rows to the
// slot of the same name.
class PrescriptionRulesTest : public QObject {
    Q_OBJECT
private slots:
    void filterMonth_data();
    void filterMonth();
    void kTotal_data();
    void kTotal();
    void dates_data();
    void dates();
    void summary_data();
    void summary();
    void predictedKey();
    void steps_data();
    void steps();
    void claimMonthUsesItsIndex();
};

// Days are "yy/mm/dd" and the result is the two-digit month field as written. The last two rows
// show that a month of 00 or above 12 gives "00".
void PrescriptionRulesTest::filterMonth_data()
{
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("month");
    QTest::newRow("month 3") << "03/03/15" << "03";
    QTest::newRow("month 5") << "02/05/31" << "05";
    QTest::newRow("month 11") << "04/11/01" << "11";
    QTest::newRow("month 12") << "99/12/30" << "12";
    QTest::newRow("no month") << "03/00/01" << "00";
    QTest::newRow("month 13") << "03/13/01" << "00";
}

void PrescriptionRulesTest::filterMonth()
{
    QFETCH(QString, day);
    QFETCH(QString, month);
    QCOMPARE(filterMonthOf(day), month);
}

void PrescriptionRulesTest::kTotal_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("half down to even") << QVariant(0.125) << "0.12";
    QTest::newRow("half up to even") << QVariant(0.375) << "0.38";
    QTest::newRow("2.5 places") << QVariant(2.345) << "2.35";  // 2.345 is a hair above in binary
    QTest::newRow("whole") << QVariant(12.0) << "12";
    QTest::newRow("integer") << QVariant(9) << "9";
    QTest::newRow("negative half") << QVariant(-0.125) << "-0.12";
    QTest::newRow("Null") << QVariant() << "";
}

void PrescriptionRulesTest::kTotal()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);
    QCOMPARE(kTotalText(stored), shown);
}

// The masked column says whether dateForBox lets the masked date box take the text. Two-digit-year
// dates, empty values and the bare mask do; a four-digit year or free text does not. A blank-only
// value becomes "".
void PrescriptionRulesTest::dates_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("masked");
    QTest::newRow("date") << QVariant(QStringLiteral("02/07/15")) << "02/07/15" << true;
    QTest::newRow("Null") << QVariant() << "" << true;
    QTest::newRow("blanks") << QVariant(QStringLiteral("   ")) << "" << true;
    QTest::newRow("bare mask") << QVariant(QStringLiteral("__/__/__")) << "__/__/__" << true;
    QTest::newRow("four-digit year") << QVariant(QStringLiteral("1402/07/15")) << "1402/07/15" << false;
    QTest::newRow("other text") << QVariant(QStringLiteral("soon")) << "soon" << false;
}

void PrescriptionRulesTest::dates()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, text);
    QFETCH(bool, masked);
    QCOMPARE(dateForBox(stored), (DateShown{text, masked}));
}

// Each title is prefixed by "  ,  ", so an empty title still adds its separator. An empty list
// gives "".
void PrescriptionRulesTest::summary_data()
{
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("shown");
    QTest::newRow("none") << QStringList() << "";
    QTest::newRow("one") << QStringList{"A"} << "  ,  A";
    QTest::newRow("two") << QStringList{"A", "B"} << "  ,  A  ,  B";
    QTest::newRow("unknown code") << QStringList{"A", ""} << "  ,  A  ,  ";
}

void PrescriptionRulesTest::summary()
{
    QFETCH(QStringList, titles);
    QFETCH(QString, shown);
    QCOMPARE(serviceSummary(titles), shown);
}

// The predicted key is one past the highest kh_autocode still stored, and "0" when the table is
// empty. Keys 1..3 give "4". Deleting key 3 gives "3", so a deleted top key is predicted again.
void PrescriptionRulesTest::predictedKey()
{
    TestDatabase db;
    clinic::Connection c;
    QCOMPARE(prescription::predictedKey(c), QStringLiteral("0"));
    for (int i = 0; i < 3; ++i)
        insert(c, QStringLiteral("khadamat"), {{QStringLiteral("bimar_code"), i}});
    QCOMPARE(prescription::predictedKey(c), QStringLiteral("4"));
    c.exec(QStringLiteral("DELETE FROM khadamat WHERE kh_autocode = 3"));
    QCOMPARE(prescription::predictedKey(c), QStringLiteral("3"));
    c.exec(QStringLiteral("DELETE FROM khadamat"));
    QCOMPARE(prescription::predictedKey(c), QStringLiteral("0"));
}

// onShow is the key text in the box when the step is taken, lands is the key the set ends on, and
// changes holds the buttons set. For example, Next from "2" lands on 3 and turns First and
// Previous on. It leaves Next and Last alone because 3 is not the end. Next from "9", which is
// past the end, lands on 4 and turns only Next and Last off.
void PrescriptionRulesTest::steps_data()
{
    QTest::addColumn<int>("how");
    QTest::addColumn<QString>("onShow");
    QTest::addColumn<qint64>("lands");
    QTest::addColumn<ButtonChanges>("changes");
    const auto on = std::optional<bool>(true);
    const auto off = std::optional<bool>(false);
    const std::optional<bool> none;
    // Keys 1..4 in table order.
    QTest::newRow("first") << int(Step::First) << "3" << qint64(1) << ButtonChanges{off, off, on, on};
    QTest::newRow("last") << int(Step::Last) << "2" << qint64(4) << ButtonChanges{on, on, off, off};
    QTest::newRow("next") << int(Step::Next) << "2" << qint64(3) << ButtonChanges{on, on, none, none};
    QTest::newRow("next on the last") << int(Step::Next) << "4" << qint64(4)
                                      << ButtonChanges{on, on, off, off};
    QTest::newRow("next from outside") << int(Step::Next) << "9" << qint64(4)
                                       << ButtonChanges{none, none, off, off};
    QTest::newRow("previous") << int(Step::Previous) << "3" << qint64(2)
                              << ButtonChanges{none, none, on, on};
    QTest::newRow("previous on the first") << int(Step::Previous) << "1" << qint64(1)
                                           << ButtonChanges{off, off, on, on};
    QTest::newRow("previous from outside") << int(Step::Previous) << "0" << qint64(1)
                                           << ButtonChanges{off, off, none, none};
    QTest::newRow("key with blanks") << int(Step::Next) << " 2 " << qint64(3)
                                     << ButtonChanges{on, on, none, none};
}

void PrescriptionRulesTest::steps()
{
    QFETCH(int, how);
    QFETCH(QString, onShow);
    QFETCH(qint64, lands);
    QFETCH(ButtonChanges, changes);
    TestDatabase db;
    clinic::Connection c;
    auto empty = openBrowseSet(c);
    ButtonChanges none;
    // On an empty browse set no step succeeds, and the ButtonChanges it gets must stay all empty.
    QVERIFY(!step(*empty, static_cast<Step>(how), onShow, &none));
    QCOMPARE(none, ButtonChanges{});
    for (int i = 0; i < 4; ++i)
        insert(c, QStringLiteral("khadamat"), {{QStringLiteral("bimar_code"), i}});
    // bimar_code rises with insert order, so patient order matches key order 1..4.
    auto rs = openBrowseSet(c, QString(), BrowseOrder::Patient);
    ButtonChanges got;
    QVERIFY(step(*rs, static_cast<Step>(how), onShow, &got));
    QCOMPARE(rs->key(), lands);
    QCOMPARE(got, changes);
}

// EXPLAIN QUERY PLAN is SQLite's plan listing; column 3 of each row is its detail text. The test
// fails unless the month criteria, with their bound params, are served by ix_khadamat_month.
void PrescriptionRulesTest::claimMonthUsesItsIndex()
{
    TestDatabase db;
    clinic::Connection c;
    const clinic::Criteria m = claimMonth(QStringLiteral("07"));
    auto q = c.exec(QStringLiteral("EXPLAIN QUERY PLAN SELECT rowid FROM khadamat WHERE ") + m.sql,
                         m.params);
    QString plan;
    while (q.next())
        plan += q.value(3).toString() + QLatin1Char('\n');
    // On failure the whole plan is printed.
    QVERIFY2(plan.contains(QStringLiteral("ix_khadamat_month")), qPrintable(plan));
}

QTEST_MAIN(PrescriptionRulesTest)
#include "test_prescription_rules.moc"

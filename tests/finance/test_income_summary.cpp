// The income summary: its computation without the window (clean-up, profile, both bases,
// progress), then the window driven through its controls.

#include <QtTest>

#include <functional>

#include "../refdata/reference_window_helpers.h"
#include "look_helpers.h"
#include "common/persian_calendar.h"
#include "finance/daramadha.h"
#include "finance/income_summary.h"
#include "month_typing.h"
#include "platform/forms.h"
#include "platform/messages.h"
#include "test_database.h"

using finance::IncomeBasis;
using finance::IncomeRun;
using platform::Forms;
using platform::Messages;
using namespace refdata_test;

namespace {

// Adds the one row of `sabetha` the summary needs as a profile; without it `computeIncome` reports
// `NoProfile`, as `cleanUpRunsWithoutAProfile` and `noProfileMessage` show.
void profile(clinic::Connection& c)
{
    c.exec(QStringLiteral("INSERT INTO sabetha (markaz_name) VALUES ('مرکز')"));
}

// Stores one prescription whose first and last session fall on the same day, so the ActualPayments
// basis places it by that day and counts its `real_daryaft` in full.
void prescription(clinic::Connection& c, qint64 key, const QString& firstSession, const QVariant& received)
{
    c.exec(QStringLiteral("INSERT INTO khadamat (kh_autocode, kh_date, kh_end_date, real_daryaft) VALUES (?, ?, ?, ?)"),
           {key, firstSession, firstSession, received});
}

// The code is a `QVariant` so a test can store a NULL `kh_code`, which the clean-up treats as a
// payment without a prescription.
void payment(clinic::Connection& c, const QVariant& code, const QString& date, const QVariant& amount)
{
    c.exec(QStringLiteral("INSERT INTO pardakhtiha (kh_code, tarikh, mablagh) VALUES (?, ?, ?)"),
           {code, date, amount});
}

// Prescription 1 starts in Mehr with visits in Mehr and Aban; 2 starts and ends in Mehr;
// 3 starts in Aban; 4 was recorded elsewhere (no amount received). Payment rows of a
// prescription that is gone (9) and without a prescription (Null).
void busyClinic(clinic::Connection& c)
{
    // In total 4 prescriptions and 9 payment rows; after the clean-up drops the rows of 9 and
    // NULL, 7 payments remain, the count the later checks expect.
    profile(c);
    prescription(c, 1, "03/07/25", 900000);
    prescription(c, 2, "03/07/02", 300000);
    prescription(c, 3, "03/08/03", 450000);
    // A NULL received amount: prescription 4 still counts as a patient but adds nothing, so Mehr's
    // actual total is 900000 + 300000 = 1200000.
    prescription(c, 4, "03/07/15", QVariant());
    payment(c, 1, "03/07/25", 100000);
    payment(c, 1, "03/07/28", 100000);
    payment(c, 1, "03/08/02", 100000);
    payment(c, 2, "03/07/02", 50000);
    payment(c, 2, "03/07/30", 50000);
    payment(c, 3, "03/08/03", 70000);
    // The NULL amount makes prescription 4 count under the daily basis in Mehr without changing
    // the sum.
    payment(c, 4, "03/07/15", QVariant());
    payment(c, 9, "03/07/10", 999999);
    payment(c, QVariant(), "03/07/11", 888888);
}

// In Tir, Mehr and Azar: as many prescriptions as the month's number, each with one payment of
// the month's number in thousands.
void threeMonths(clinic::Connection& c)
{
    profile(c);
    // Keys run on across months: Tir gets 1–4, Mehr 5–11, Azar 12–20, so each month's figures are
    // `month` patients and `month * month * 1000` received.
    qint64 key = 0;
    for (int month : {4, 7, 9}) {
        // The month is padded to two digits, so 4 gives "03/04/05", matching the "yy/mm/dd" form
        // the summary compares.
        const QString day = QStringLiteral("03/%1/05").arg(month, 2, 10, QLatin1Char('0'));
        for (int i = 0; i < month; ++i) {
            prescription(c, ++key, day, month * 10000);
            payment(c, key, day, month * 1000);
        }
    }
}

// Gives every test its own database file, filled by `prepare` through a connection that lives only
// for the constructor; the tests then open their own connection on `db.file()`.
struct Db {
    TestDatabase db;
    explicit Db(const std::function<void(clinic::Connection&)>& prepare)
    {
        clinic::Connection c(db.file());
        prepare(c);
    }
    // Counts all rows of `pardakhtiha`, the table the clean-up deletes from, so a test can tell
    // whether the clean-up ran.
    int payments() const { return count(db.file(), QStringLiteral("pardakhtiha")); }
};

}  // namespace

class TestIncomeSummary : public QObject {
    Q_OBJECT
private slots:
    // Each test starts with an empty message record.
    void init() { Messages::reset(); }
    // A message still waiting after a test fails that test, so every message a test causes must be
    // checked or consumed.
    void cleanup() { QCOMPARE(Messages::pending(), 0); }

    // Rules.
    void figures_data();
    void figures();
    void reversedPeriodRunsNothing();
    void cleanUpKeepsPaymentsOfExistingPrescriptions();
    void cleanUpRunsWithoutAProfile();
    void textKeysCountByTheirNumber();
    void progressGoesSteadilyToAHundred();
    void progressStartsFromTheBar();

    // Window.
    void opensWithTheMonthsAndThisYear();
    void monthChoice_data();
    void monthChoice();
    void yearBoxTakesTwoDigits();
    void monthWithALineEnd_data();
    void monthWithALineEnd();
    void computeShowsFiguresAndTheBar();
    void emptyPeriodShowsZeros();
    void reversedPeriodMessage();
    void noProfileMessage();
    void noDatesComparesPrompts();
    void exitCloses();
    void lookOfTheWindow();
    void typedMonthIsTheMonth_data();
    void typedMonthIsTheMonth();
};

void TestIncomeSummary::figures_data()
{
    QTest::addColumn<int>("basis");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<qint64>("patients");
    QTest::addColumn<double>("amount");
    // The basis travels through the data table as an int and is cast back to `IncomeBasis` in
    // `figures`.
    const int daily = int(IncomeBasis::DailyRecords);
    const int actual = int(IncomeBasis::ActualPayments);
    // Daily: a prescription counts once per period, only its payments inside are added.
    QTest::newRow("daily Mehr") << daily << "03/07/01" << "03/07/30" << qint64(3) << 300000.0;
    // Aban holds only payments of 1 (100000 on 03/08/02) and 3 (70000), so 2 patients and 170000.
    QTest::newRow("daily Aban") << daily << "03/08/01" << "03/08/30" << qint64(2) << 170000.0;
    QTest::newRow("daily one day") << daily << "03/07/28" << "03/07/28" << qint64(1) << 100000.0;
    // Actual: a prescription counts in the period of its first session, with all it brought.
    QTest::newRow("actual Mehr") << actual << "03/07/01" << "03/07/30" << qint64(3) << 1200000.0;
    // Only prescription 3 starts in Aban; prescription 1 also has a payment in Aban but counts in
    // Mehr, where it started.
    QTest::newRow("actual Aban") << actual << "03/08/01" << "03/08/30" << qint64(1) << 450000.0;
    QTest::newRow("actual one day") << actual << "03/07/02" << "03/07/02" << qint64(1) << 300000.0;
    // Azar has neither payments nor first sessions, so the run still succeeds with zeros.
    QTest::newRow("daily nothing") << daily << "03/09/01" << "03/09/30" << qint64(0) << 0.0;
}

void TestIncomeSummary::figures()
{
    QFETCH(int, basis);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(qint64, patients);
    QFETCH(double, amount);
    Db d(busyClinic);
    clinic::Connection c(d.db.file());
    // No starting bar value or progress callback is passed, so only the figures are checked here.
    const IncomeRun run = finance::computeIncome(c, IncomeBasis(basis), first, last);
    QCOMPARE(run.outcome, IncomeRun::Computed);
    QCOMPARE(run.count, patients);
    QCOMPARE(run.amount, amount);
}

void TestIncomeSummary::reversedPeriodRunsNothing()
{
    Db d(busyClinic);
    clinic::Connection c(d.db.file());
    const IncomeRun run = finance::computeIncome(c, IncomeBasis::DailyRecords, "03/07/02", "03/07/01");
    // The start 03/07/02 is after the end 03/07/01, compared as text in yy/mm/dd order.
    QCOMPARE(run.outcome, IncomeRun::Reversed);
    QCOMPARE(d.payments(), 9);  // not even the clean-up
}

void TestIncomeSummary::cleanUpKeepsPaymentsOfExistingPrescriptions()
{
    Db d(busyClinic);
    clinic::Connection c(d.db.file());
    // Farvardin holds nothing, so the only visible effect of the run is the clean-up.
    const IncomeRun run = finance::computeIncome(c, IncomeBasis::ActualPayments, "03/01/01", "03/01/31");
    // The two removed rows are the payment of the missing prescription 9 and the payment with a
    // NULL code.
    QCOMPARE(run.orphansRemoved, 2);
    QCOMPARE(d.payments(), 7);
    QCOMPARE(count(d.db.file(), QStringLiteral("pardakhtiha"),
                   QStringLiteral("kh_code IS NULL OR kh_code = 9")),
             0);
    // Nothing else is touched.
    QCOMPARE(count(d.db.file(), QStringLiteral("khadamat")), 4);
}

void TestIncomeSummary::cleanUpRunsWithoutAProfile()
{
    Db d([](clinic::Connection& c) {
        busyClinic(c);
        c.exec(QStringLiteral("DELETE FROM sabetha"));
    });
    clinic::Connection c(d.db.file());
    const IncomeRun run = finance::computeIncome(c, IncomeBasis::DailyRecords, "03/07/01", "03/07/30");
    // The clean-up runs before the profile is checked, so the orphans are gone even though no
    // figures are computed.
    QCOMPARE(run.outcome, IncomeRun::NoProfile);
    QCOMPARE(d.payments(), 7);
}

void TestIncomeSummary::textKeysCountByTheirNumber()
{
    Db d([](clinic::Connection& c) {
        profile(c);
        prescription(c, 12, "03/07/01", 1);
        // A key written as text, with blanks, still names its prescription.
        c.exec(QStringLiteral("INSERT INTO pardakhtiha (kh_code, tarikh, mablagh) VALUES (CAST(' 12 ' AS TEXT), '03/07/01', 5)"));
        // A text key that is no number matches no prescription and is removed, while " 12 " is
        // kept; one row remains.
        c.exec(QStringLiteral("INSERT INTO pardakhtiha (kh_code, tarikh, mablagh) VALUES (CAST('x' AS TEXT), '03/07/01', 5)"));
    });
    clinic::Connection c(d.db.file());
    finance::removeOrphanPayments(c);
    QCOMPARE(d.payments(), 1);
}

void TestIncomeSummary::progressGoesSteadilyToAHundred()
{
    Db d([](clinic::Connection& c) {
        profile(c);
        // All 300 prescriptions and 600 payments are committed in one transaction.
        clinic::Transaction t(c);
        for (int k = 1; k <= 300; ++k) {
            prescription(c, k, "03/07/10", 1000);
            payment(c, k, "03/07/10", 10);
            payment(c, k, "03/07/11", 10);
        }
        t.commit();
    });
    clinic::Connection c(d.db.file());
    QList<int> values;
    // The 0 is the bar's value before the run; the callback receives each new bar value in turn.
    const IncomeRun run = finance::computeIncome(c, IncomeBasis::DailyRecords, "03/07/01", "03/07/31", 0,
                                                 [&](int v) { values << v; });
    QCOMPARE(run.count, 300);
    // 300 prescriptions with two payments of 10 each: 300 × 20 = 6000.
    QCOMPARE(run.amount, 6000.0);
    // One step at a time; the last row may fall a fraction short of 100, which the window
    // then sets.
    QVERIFY(values.size() >= 99 && values.size() <= 100);
    // Each reported value is one more than the one before, starting at 1, so no value is skipped
    // or repeated.
    for (int i = 0; i < values.size(); ++i)
        QCOMPARE(values[i], i + 1);
}

void TestIncomeSummary::progressStartsFromTheBar()
{
    Db d(busyClinic);
    clinic::Connection c(d.db.file());
    QList<int> values;
    // With the bar already at 100 the run reports nothing.
    finance::computeIncome(c, IncomeBasis::ActualPayments, "03/07/01", "03/07/30", 100,
                           [&](int v) { values << v; });
    QVERIFY(values.isEmpty());  // already at 100, never above
    finance::computeIncome(c, IncomeBasis::ActualPayments, "03/07/01", "03/07/30", 40,
                           [&](int v) { values << v; });
    // Starting from 40 the values only rise and end at 100.
    QCOMPARE(values, (QList<int>{73, 100}));
}

// ---------------------------------------------------------------------------------------------
namespace {
// Opens the summary window over a prepared database; busyClinic is the default contents.
struct Session : Db {
    daramadha* w = nullptr;
    explicit Session(const std::function<void(clinic::Connection&)>& prepare = busyClinic) : Db(prepare)
    {
        w = Forms::show<daramadha>();
    }
    ~Session()
    {
        // Unloads the window and destroys the forms waiting for deletion, so the next test's
        // `Forms::show` starts from a fresh window.
        Forms::unload<daramadha>();
        Forms::destroyPending();
    }
    void pickMonth(const QString& name)
    {
        const int i = w->XPCombo1->findText(name);
        QVERIFY(i >= 0);
        // After setting the index, `activated` is emitted by hand so the window responds as it
        // does to a month chosen in its list, filling the period boxes.
        w->XPCombo1->setListIndex(i);
        emit w->XPCombo1->activated(i);
    }
    void period(const QString& first, const QString& last)
    {
        // Writes the period straight into the date boxes, leaving the month box untouched.
        w->Text1->setText(first);
        w->Text2->setText(last);
    }
    // The patient count and the amount received, as the window shows them.
    QStringList figures() const { return {w->Text3->text(), w->Text4->text()}; }
};
}  // namespace

void TestIncomeSummary::opensWithTheMonthsAndThisYear()
{
    Session s;
    QStringList months;
    for (int i = 0; i < s.w->XPCombo1->count(); ++i)
        months << s.w->XPCombo1->itemText(i);
    QCOMPARE(months, (QStringList{"فروردين", "ارديبهشت", "خرداد", "تير", "مرداد", "شهريور", "مهر", "آبان",
                                  "آذر", "دي", "بهمن", "اسفند"}));
    QCOMPARE(s.w->XPCombo1->Text(), QString());
    // The year box starts with the first two characters of today's Persian date, the year.
    QCOMPARE(s.w->Text5->text(), TodayPersianDate().left(2));
    QCOMPARE(s.w->ProgBarXP1->value(), 0);
    QVERIFY(s.w->Option1->isChecked());
    // The start date box opens with its input mask's placeholders, not a date.
    QCOMPARE(s.w->Text1->Text(), QStringLiteral("__/__/__"));
    QCOMPARE(s.figures(), (QStringList{QString(), QString()}));
    QCOMPARE(s.w->Label6->text(), QStringLiteral("تعداد بيمار و دريافتي در بازه زماني مشخص"));
    QCOMPARE(s.w->windowTitle(), QStringLiteral(" "));  // no caption: blank, not the program's name
}

void TestIncomeSummary::monthChoice_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::newRow("Farvardin") << "03" << "فروردين" << "03/01/01" << "03/01/31";
    // Shahrivar ends on day 31, while Mehr and Esfand end on day 30.
    QTest::newRow("Shahrivar 31") << "04" << "شهريور" << "04/06/01" << "04/06/31";
    QTest::newRow("Mehr 30") << "03" << "مهر" << "03/07/01" << "03/07/30";
    QTest::newRow("Esfand 30") << "03" << "اسفند" << "03/12/01" << "03/12/30";
    // A year of one digit is not put into the dates; the year places keep the mask's underscores.
    QTest::newRow("one-digit year leaves the year places empty") << "3" << "مهر" << "__/07/01" << "__/07/30";
}

void TestIncomeSummary::monthChoice()
{
    QFETCH(QString, year);
    QFETCH(QString, month);
    QFETCH(QString, first);
    QFETCH(QString, last);
    Session s;
    s.w->Text5->setText(year);
    s.pickMonth(month);
    QCOMPARE(s.w->Text1->Text(), first);
    QCOMPARE(s.w->Text2->Text(), last);
}

void TestIncomeSummary::yearBoxTakesTwoDigits()
{
    Session s;
    s.w->Text5->clear();
    // Letters are dropped and the Persian digit ۰ is taken as 0; the box holds at most two digits,
    // so the 4 is lost and "03" remains.
    typeText(s.w->Text5, QStringLiteral("a۰3x4"));
    QCOMPARE(s.w->Text5->text(), QStringLiteral("03"));
    // A month typed that is no month name: "00".
    s.w->XPCombo1->setText(QStringLiteral("مهرماه"));
    s.w->MonthToPeriod();
    QCOMPARE(s.w->Text1->Text(), QStringLiteral("03/00/01"));
    QCOMPARE(s.w->Text2->Text(), QStringLiteral("03/00/31"));
}

// A month name copied with a line end, blanks or marks around it is still the month.
void TestIncomeSummary::monthWithALineEnd_data()
{
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::newRow("CR LF") << QStringLiteral("آذر\r\n") << "03/09/01" << "03/09/30";
    QTest::newRow("marks and blanks") << QStringLiteral("\u200F فروردين\u00A0\u200F") << "03/01/01" << "03/01/31";
    // A clipped name, "آذ", matches no month, giving month 00.
    QTest::newRow("no month") << QStringLiteral("آذ\r\n") << "03/00/01" << "03/00/31";
}

void TestIncomeSummary::monthWithALineEnd()
{
    QFETCH(QString, month);
    QFETCH(QString, first);
    QFETCH(QString, last);
    Session s;
    s.w->Text5->setText(QStringLiteral("03"));
    s.w->XPCombo1->setText(month);
    s.w->MonthToPeriod();
    QCOMPARE(s.w->Text1->Text(), first);
    QCOMPARE(s.w->Text2->Text(), last);
}

void TestIncomeSummary::computeShowsFiguresAndTheBar()
{
    Session s;
    s.w->Text5->setText(QStringLiteral("03"));
    s.pickMonth(QStringLiteral("مهر"));
    QTest::mouseClick(s.w->Command1, Qt::LeftButton);
    QCOMPARE(s.figures(), (QStringList{"3", "300000"}));
    // After a successful run the bar is set to 100.
    QCOMPARE(s.w->ProgBarXP1->value(), 100);
    QVERIFY(Messages::shown().isEmpty());
    // Seven payments remain, so clicking compute also ran the clean-up.
    QCOMPARE(s.payments(), 7);

    // The other basis, the same period.
    s.w->Option2->setChecked(true);
    QTest::mouseClick(s.w->Command1, Qt::LeftButton);
    QCOMPARE(s.figures(), (QStringList{"3", "1200000"}));
}

void TestIncomeSummary::emptyPeriodShowsZeros()
{
    Session s;
    s.period(QStringLiteral("03/07/01"), QStringLiteral("03/07/30"));
    QTest::mouseClick(s.w->Command1, Qt::LeftButton);
    QCOMPARE(s.figures(), (QStringList{"3", "300000"}));
    s.period(QStringLiteral("02/01/01"), QStringLiteral("02/01/31"));
    QTest::mouseClick(s.w->Command1, Qt::LeftButton);
    // A period with nothing in it overwrites the earlier figures with zeros instead of leaving
    // them, and the bar still reaches 100.
    QCOMPARE(s.figures(), (QStringList{"0", "0"}));
    QCOMPARE(s.w->ProgBarXP1->value(), 100);
}

void TestIncomeSummary::reversedPeriodMessage()
{
    Session s;
    s.period(QStringLiteral("03/07/30"), QStringLiteral("03/07/01"));
    QTest::mouseClick(s.w->Command1, Qt::LeftButton);
    QCOMPARE(Messages::shown(), QStringList{QStringLiteral("تاريخ شروع از تاريخ پاياني بزرگتر است")});
    // Nine payments remain: a reversed period stops before the clean-up, and the figures stay
    // empty.
    QCOMPARE(s.payments(), 9);
    QCOMPARE(s.figures(), (QStringList{QString(), QString()}));
}

void TestIncomeSummary::noProfileMessage()
{
    Session s([](clinic::Connection& c) {
        busyClinic(c);
        c.exec(QStringLiteral("DELETE FROM sabetha"));
    });
    s.period(QStringLiteral("03/07/01"), QStringLiteral("03/07/30"));
    QTest::mouseClick(s.w->Command1, Qt::LeftButton);
    QCOMPARE(Messages::shown(), QStringList{QStringLiteral("اطلاعاتي براي ثابتها ثبت نشده است")});
    // The clean-up ran before the profile was found missing; neither the figures nor the bar
    // moved.
    QCOMPARE(s.payments(), 7);
    QCOMPARE(s.figures(), (QStringList{QString(), QString()}));
    QCOMPARE(s.w->ProgBarXP1->value(), 0);
}

void TestIncomeSummary::noDatesComparesPrompts()
{
    Session s([](clinic::Connection& c) {
        busyClinic(c);
        // A payment dated with the mask's placeholders.
        payment(c, 2, "__/__/__", 7);
    });
    // No dates are entered, so both ends of the period are "__/__/__"; only the placeholder-dated
    // payment of prescription 2 falls inside, giving 1 patient and 7.
    QTest::mouseClick(s.w->Command1, Qt::LeftButton);
    QVERIFY(Messages::shown().isEmpty());
    QCOMPARE(s.figures(), (QStringList{"1", "7"}));
}

void TestIncomeSummary::exitCloses()
{
    Session s;
    // Command2 is the exit button; after it the window is no longer loaded.
    QTest::mouseClick(s.w->Command2, Qt::LeftButton);
    QVERIFY(!Forms::isLoaded<daramadha>());
}

void TestIncomeSummary::lookOfTheWindow()
{
    Session s;
    s.w->Text5->setText(QStringLiteral("03"));
    s.pickMonth(QStringLiteral("مهر"));
    QTest::mouseClick(s.w->Command1, Qt::LeftButton);
    // Checks the window's look after a Mehr run, under the name "daramadha".
    finance_test::lookAt(s.w, QStringLiteral("daramadha"));
}

// A month typed or pasted into the month box after Mehr was picked: the period and the figures
// are the typed month's (as when that month is picked); a text that is no month gives the 00
// period, which counts nothing.
void TestIncomeSummary::typedMonthIsTheMonth_data()
{
    month_typing::addColumns();
    month_typing::addRows();
}

void TestIncomeSummary::typedMonthIsTheMonth()
{
    QFETCH(int, way);
    QFETCH(QString, text);
    QFETCH(int, month);
    QFETCH(QString, settle);
    Session s(threeMonths);
    // The window must be active before typing, since `month_typing::enter` may type keys into the
    // month box.
    QVERIFY(QTest::qWaitForWindowActive(s.w));
    s.w->Text5->setText(QStringLiteral("03"));
    // With Mehr picked first, the run gives the 7 Mehr prescriptions and 7 × 7000 = 49000.
    month_typing::pick(s.w->XPCombo1, month_typing::pickedFirst());
    QTest::mouseClick(s.w->Command1, Qt::LeftButton);
    QCOMPARE(s.figures(), (QStringList{"7", "49000"}));

    month_typing::enter(s.w->XPCombo1, way, text, settle);
    // The period follows the typed month exactly as a picked month would fill it.
    QCOMPARE((QStringList{s.w->Text1->Text(), s.w->Text2->Text()}), month_typing::period(month));
    QTest::mouseClick(s.w->Command1, Qt::LeftButton);
    // Month m holds m prescriptions each paying m thousand: Azar (9) gives 9 and 81000; the
    // no-month case (0) gives 0 and 0.
    QCOMPARE(s.figures(), (QStringList{QString::number(month), QString::number(month * month * 1000)}));
    QVERIFY(Messages::shown().isEmpty());
}

QTEST_MAIN(TestIncomeSummary)
#include "test_income_summary.moc"

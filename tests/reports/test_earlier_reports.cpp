// The earlier report windows no menu opens: the oldest service-information window (a row for
// every prescription, priced at the insurer's rates, nothing printed), the filtered one with
// one template, and the unfinished month-range window. CLINIC_KEEP_PDF=folder keeps the page.

#include <QtTest>

#include <QLabel>

#include "common/database.h"
#include "common/persian_calendar.h"
#include "platform/forms.h"
#include "platform/messages.h"
#include "platform/report_control.h"
#include "platform/testmode.h"
#include "report_fixture.h"
#include "reports/rep_bimeh.h"
#include "reports/rep_mahane2.h"
#include "reports/rep_mahanex.h"
#include "reports/service_report.h"
#include "test_database.h"

using platform::Forms;
using platform::Messages;
using platform::ReportControl;
using namespace service_report;

namespace {

// Sets the index, then emits activated by hand. setCurrentIndex alone does not emit activated, and
// the windows react to picks through that signal. A text not in the list fails the test but
// returns from this helper only, so the caller goes on.
void pick(QComboBox* box, const QString& text)
{
    const int i = box->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    box->setCurrentIndex(i);
    emit box->activated(i);
}

// Reads one column of the work table rep_mahane in rowid order, which is the order the run
// inserted its rows. A NULL becomes the word <null> so it stays distinct from an empty string in
// the comparisons.
QStringList column(clinic::Connection& c, const QString& field)
{
    QStringList out;
    auto q = c.exec(QStringLiteral("SELECT %1 FROM rep_mahane ORDER BY rowid").arg(field));
    while (q.next())
        out << (q.value(0).isNull() ? QStringLiteral("<null>") : q.value(0).toString());
    return out;
}

// Makes a patient with the given insurer code, box, booklet kind and booklet number, and returns
// the key rfix::patient gives back. Every other patient field keeps the fixture's defaults.
qint64 person(clinic::Connection& c, const QVariant& insurer, const QVariant& box, const QVariant& booklet,
              const QString& number)
{
    rfix::Patient p;
    p.insurer = insurer;
    p.box = box;
    p.booklet = booklet;
    p.bimcode = number;
    return rfix::patient(c, p);
}

// Overwrites one insurer row's private and government rate per K. The report's pr_kh and pr_dl
// columns are built from these two values.
void rates(clinic::Connection& c, int code, int privateRate, int governmentRate)
{
    c.exec(QStringLiteral("UPDATE bime SET mab_khosoosi = ?, mab_dolati = ? WHERE bim_code = ?"),
           {privateRate, governmentRate, code});
}

// Shows the window W, sets the year field to 03 and picks Khordad. That gives the period 03/03/01
// to 03/03/31, which the direct runs below pass in by hand.
template <class W> W* khordad()
{
    auto* w = Forms::show<W>();
    w->Text3->setText(QStringLiteral("03"));
    pick(w->XPCombo2, QStringLiteral("خرداد"));
    return w;
}

}  // namespace

class TestEarlierReports : public QObject {
    Q_OBJECT
private slots:
    // Runs once before every test: test mode is switched on and printed pages go to the temporary
    // folder instead of a printer.
    void initTestCase()
    {
        platform::setTestMode(true);
        QVERIFY(m_pdf.isValid());
        ReportControl::setTestPdfFolder(m_pdf.path());
    }
    // Clears the recorded messages and print runs, so each test's checks see only what that test
    // caused.
    void init()
    {
        Messages::reset();
        ReportControl::clearRuns();
    }
    // Unloads every window and destroys the pending ones. The next test's Forms::get or
    // Forms::show then builds a fresh window instead of reusing this test's picks.
    void cleanup()
    {
        Forms::unloadAll();
        Forms::destroyPending();
    }

    void oldestAfterLoading();
    void oldestRowsForEveryInsurerAtTheirRates();
    void oldestPricingExample();
    void oldestBookletAndFundWords();
    void oldestMissingPatientAndInsurer();
    void oldestWithoutInsurers();
    void oldestKeepsLargeK();

    void filteredAfterLoading();
    void filteredWithoutPicksSelectsEveryone();
    void filteredBookletKinds_data();
    void filteredBookletKinds();
    void filteredUnknownInsurerWithFund();
    void filteredPricingAndOnePrint();

    void monthRange_data();
    void monthRange();
    void monthRangeWithoutChoice();
    void reportButtonChangesNothing();
    void typedFirstMonth_data();
    void typedFirstMonth();
    void lookOfTheWindows();

private:
    // Temporary folder that receives the printed PDF pages; it is removed together with the test
    // object.
    QTemporaryDir m_pdf;
};

void TestEarlierReports::oldestAfterLoading()
{
    TestDatabase db;
    {
        clinic::Connection c;
        // The insurer table is emptied before load to show that this window opens with no message.
        // The service-information window does show a message in that case.
        c.exec(QStringLiteral("DELETE FROM bime"));
    }
    auto* w = Forms::get<rep_mahane2>();
    QCOMPARE(Messages::shown(), QStringList());   // no insurer message at load
    // The insurer box holds a fixed list of four words whatever the insurer table holds. It is set
    // to medical services and disabled, so this window never filters by insurer.
    QCOMPARE(w->XPCombo1->count(), 4);
    QCOMPARE(w->XPCombo1->itemText(3), QStringLiteral("ساير"));
    QCOMPARE(w->XPCombo1->Text(), QStringLiteral("خدمات درماني"));
    QVERIFY(!w->XPCombo1->isEnabled());
    // The year field starts as the first two characters of today's Persian date, and the month box
    // holds the twelve months.
    QCOMPARE(w->Text3->text(), TodayPersianDate().left(2));
    QCOMPARE(w->XPCombo2->count(), 12);
}

void TestEarlierReports::oldestRowsForEveryInsurerAtTheirRates()
{
    TestDatabase db;
    {
        clinic::Connection c;
        // The two insurers get different rates. With k1, sessions and regions all 1, each row's
        // pr_kh and pr_dl equal its own insurer's rates: 103 gives 100 and 60, 104 gives 300 and
        // 200.
        rates(c, 103, 100, 60);
        rates(c, 104, 300, 200);
        for (int code : {103, 104}) {
            rfix::Prescription x;
            x.patient = person(c, code, 1, 1, QStringLiteral("B%1").arg(code));
            x.k1 = 1;
            x.sessions = 1;
            x.regions = 1;
            rfix::prescription(c, x);
        }
    }
    auto* w = khordad<rep_mahane2>();
    // Command3 runs without the all-insurers question, prints nothing and hides the window. The
    // only result is the rows in rep_mahane.
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    QCOMPARE(Messages::shown(), QStringList());   // no question
    QCOMPARE(ReportControl::runs().size(), 0);    // nothing printed
    QVERIFY(!w->isVisible());
    clinic::Connection c;
    QCOMPARE(column(c, QStringLiteral("bmcode")), (QStringList{"B103", "B104"}));
    QCOMPARE(column(c, QStringLiteral("pr_kh")), (QStringList{"100", "300"}));
    QCOMPARE(column(c, QStringLiteral("pr_dl")), (QStringList{"60", "200"}));
}

void TestEarlierReports::oldestPricingExample()
{
    TestDatabase db;
    clinic::Connection c;
    rates(c, 105, 100, 60);
    rfix::Prescription x;
    x.patient = rfix::patient(c, 105, 1, 1);
    x.k1 = 3;
    x.k2 = 2;
    x.sessions = 10;
    x.regions = 2;
    x.bim = 1000;
    rfix::prescription(c, x);
    // Calls the report directly with the oldest switches. The Request holds the first and last
    // date, then the insurer, fund and booklet picks, all unset here.
    run(c, Switches::oldest(), {QStringLiteral("03/03/01"), QStringLiteral("03/03/31"), {}, {}, {}});
    // Worked numbers: k is k1 alone (3, with k2 not added). pr_kh = 100 × 3 × 10 sessions × 2
    // regions = 6000. pr_dl = 60 × 3 × 10 × 2 = 3600. pr_mbt = pr_kh − bim = 6000 − 1000 = 5000.
    QCOMPARE(column(c, QStringLiteral("k")), QStringList{"3"});
    QCOMPARE(column(c, QStringLiteral("pr_kh")), QStringList{"6000"});
    QCOMPARE(column(c, QStringLiteral("pr_dl")), QStringList{"3600"});
    QCOMPARE(column(c, QStringLiteral("pr_mbt")), QStringList{"5000"});
}

void TestEarlierReports::oldestBookletAndFundWords()
{
    TestDatabase db;
    clinic::Connection c;
    // Patient a has box 7 and booklet kind 8, b has booklet kind 9, and c has booklet kind 7.
    rfix::priced(c, person(c, 105, 7, 8, QStringLiteral("a")), 1, 1);
    rfix::priced(c, person(c, 105, 1, 9, QStringLiteral("b")), 1, 1);
    rfix::priced(c, person(c, 105, 1, 7, QStringLiteral("c")), 1, 1);
    run(c, Switches::oldest(), {QStringLiteral("03/03/01"), QStringLiteral("03/03/31"), {}, {}, {}});
    // Booklet kind 8 gives the other word, 9 the unknown word, and 7 the MS word. Box 7, outside
    // the fund list, gives the unknown word in bbox.
    QCOMPARE(column(c, QStringLiteral("bnote")), (QStringList{"ساير", "نامشخص", "خاص MS"}));
    QCOMPARE(column(c, QStringLiteral("bbox")).first(), QStringLiteral("نامشخص"));
}

void TestEarlierReports::oldestMissingPatientAndInsurer()
{
    TestDatabase db;
    clinic::Connection c;
    rates(c, 105, 100, 60);
    rfix::priced(c, person(c, 105, 1, 1, QStringLiteral("found")), 700, 1000);
    rfix::Prescription orphan;
    // No patient row has the key 99999, so this prescription has no patient.
    orphan.patient = 99999;
    orphan.bim = 500;
    rfix::prescription(c, orphan);
    // No insurer row has the code 999, so this patient has no insurer.
    rfix::priced(c, person(c, 999, 1, 1, QStringLiteral("no insurer")), 800, 1000);
    run(c, Switches::oldest(), {QStringLiteral("03/03/01"), QStringLiteral("03/03/31"), {}, {}, {}});
    // Neither gap raises a message, and all three prescriptions still come in insertion order.
    QCOMPARE(Messages::shown(), QStringList());
    QCOMPARE(column(c, QStringLiteral("bmcode")), (QStringList{"found", "<null>", "no insurer"}));
    // Never another patient's values: the orphan's patient columns are empty.
    QCOMPARE(column(c, QStringLiteral("sfam")), (QStringList{"احمدي", "<null>", "احمدي"}));
    QCOMPARE(column(c, QStringLiteral("bbox")), (QStringList{"کارمندي", "<null>", "کارمندي"}));
    // The insurer-based columns are filled only where the insurer row exists, while pr_bm carries
    // each prescription's own amount in every row. For the found patient pr_mbt = 3000 − 700 =
    // 2300.
    QCOMPARE(column(c, QStringLiteral("bkind")), (QStringList{"خدمات درماني", "<null>", "<null>"}));
    QCOMPARE(column(c, QStringLiteral("pr_kh")), (QStringList{"3000", "<null>", "<null>"}));
    QCOMPARE(column(c, QStringLiteral("pr_mbt")), (QStringList{"2300", "<null>", "<null>"}));
    QCOMPARE(column(c, QStringLiteral("pr_bm")), (QStringList{"700", "500", "800"}));
}

void TestEarlierReports::oldestWithoutInsurers()
{
    TestDatabase db;
    {
        clinic::Connection c;
        rfix::priced(c, rfix::patient(c, 105, 1, 1), 700, 1000);
        // The work table is created by hand so that a leftover row from an earlier run can be put
        // into it.
        CreateServiceReportTable(c);
        c.exec(QStringLiteral("INSERT INTO rep_mahane (bmcode) VALUES ('earlier')"));
        // The insurer table is emptied only after the data is in, so the run finds nothing to
        // price with.
        c.exec(QStringLiteral("DELETE FROM bime"));
    }
    auto* w = khordad<rep_mahane2>();
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    // The run stops with the no-rates message and the window stays open. The next line pins that
    // message's text word for word, spacing included.
    QCOMPARE(Messages::shown(), QStringList{QString::fromUtf8(kNoRates)});
    QCOMPARE(QString::fromUtf8(kNoRates), QStringLiteral("مبالغ مربوط به کا  بدرستي وارد نشده است"));
    QVERIFY(w->isVisible());
    clinic::Connection c;
    // The table still ends empty: the run removed the leftover row and added none.
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM rep_mahane")).toInt(), 0);
}

void TestEarlierReports::oldestKeepsLargeK()
{
    TestDatabase db;
    clinic::Connection c;
    rfix::Prescription x;
    x.patient = rfix::patient(c, 105, 1, 1);
    // A K of 150 is kept as it is in the k column under both the oldest and the filtered switches.
    x.k1 = 150;
    rfix::prescription(c, x);
    run(c, Switches::oldest(), {QStringLiteral("03/03/01"), QStringLiteral("03/03/31"), {}, {}, {}});
    QCOMPARE(column(c, QStringLiteral("k")), QStringList{"150"});
    run(c, Switches::filtered(), {QStringLiteral("03/03/01"), QStringLiteral("03/03/31"), {}, {}, {}});
    QCOMPARE(column(c, QStringLiteral("k")), QStringList{"150"});
}

void TestEarlierReports::filteredAfterLoading()
{
    TestDatabase db;
    auto* w = Forms::get<rep_mahanex>();
    // Defaults: medical services, the employee fund and the ordinary booklet, with four, seven and
    // eight items, and no flag ticked.
    QCOMPARE(w->XPCombo1->Text(), QStringLiteral("خدمات درماني"));
    QCOMPARE(w->XPCombo1->count(), 4);
    QCOMPARE(w->XPCombo9->Text(), QStringLiteral("کارمندي"));
    QCOMPARE(w->XPCombo9->count(), 7);
    QCOMPARE(w->XPCombo4->Text(), QStringLiteral("عادي"));
    QCOMPARE(w->XPCombo4->count(), 8);
    QCOMPARE(w->XPCombo4->itemText(6), QStringLiteral("خاص MS"));
    QCOMPARE(w->XPCombo4->itemText(7), QStringLiteral("ساير"));
    QVERIFY(!w->Check1->isChecked() && !w->Check2->isChecked() && !w->Check3->isChecked());
    QCOMPARE(w->Command2->text(), QStringLiteral("خروج"));
    // Picking the other booklet word ticks the booklet flag Check3.
    pick(w->XPCombo4, QStringLiteral("ساير"));
    QVERIFY(w->Check3->isChecked());
    // Command2 is the exit button. The window counts as unloaded once the pending deletions have
    // run.
    QTest::mouseClick(w->Command2, Qt::LeftButton);
    Forms::destroyPending();
    QVERIFY(!Forms::isLoaded<rep_mahanex>());
}

void TestEarlierReports::filteredWithoutPicksSelectsEveryone()
{
    TestDatabase db;
    {
        clinic::Connection c;
        // Three patients with different insurers, boxes and booklet kinds. With no pick made, no
        // flag is ticked and all three come in without the question.
        rfix::priced(c, person(c, 103, 2, 3, QStringLiteral("a")), 1, 1);
        rfix::priced(c, person(c, 105, 1, 1, QStringLiteral("b")), 1, 1);
        rfix::priced(c, person(c, 104, 7, 9, QStringLiteral("c")), 1, 1);
    }
    auto* w = khordad<rep_mahanex>();
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    QCOMPARE(Messages::shown(), QStringList());
    clinic::Connection c;
    QCOMPARE(column(c, QStringLiteral("bmcode")).size(), 3);
}

void TestEarlierReports::filteredBookletKinds_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("rows");
    // Each row gives the booklet word picked and the booklet numbers expected. The other word
    // selects kind 8 only, not the unknown kind 9.
    QTest::newRow("MS") << "خاص MS" << QStringList{"k7"};
    QTest::newRow("other is 8") << "ساير" << QStringList{"k8"};
    QTest::newRow("ordinary") << "عادي" << QStringList{"k1"};
}

void TestEarlierReports::filteredBookletKinds()
{
    QFETCH(QString, word);
    QFETCH(QStringList, rows);
    TestDatabase db;
    clinic::Connection c;
    // One patient per booklet kind 1, 7, 8 and 9, each numbered k followed by its kind.
    for (int kind : {1, 7, 8, 9})
        rfix::priced(c, person(c, 105, 1, kind, QStringLiteral("k%1").arg(kind)), 1, 1);
    // Only the booklet pick is ticked, with the row's word; the insurer and fund picks are left
    // unset.
    Request r{QStringLiteral("03/03/01"), QStringLiteral("03/03/31"), {}, {}, {true, word}};
    const Outcome out = run(c, Switches::filtered(), r);
    QVERIFY(out.bookletTicked);
    QCOMPARE(column(c, QStringLiteral("bmcode")), rows);
    // For the kind-8 row, bnote also holds the other word.
    if (word == QLatin1String("ساير"))
        QCOMPARE(column(c, QStringLiteral("bnote")), QStringList{"ساير"});
}

void TestEarlierReports::filteredUnknownInsurerWithFund()
{
    TestDatabase db;
    clinic::Connection c;
    // Insurers 103 and 105 with fund box 1, and insurer 105 again with box 2.
    rfix::priced(c, person(c, 103, 1, 1, QStringLiteral("tamin fund 1")), 1, 1);
    rfix::priced(c, person(c, 105, 1, 1, QStringLiteral("medical fund 1")), 1, 1);
    rfix::priced(c, person(c, 105, 2, 1, QStringLiteral("medical fund 2")), 1, 1);
    // "ساير" of the fixed list names no insurer row.
    Request r{QStringLiteral("03/03/01"), QStringLiteral("03/03/31"), {true, QStringLiteral("ساير")},
              {true, QStringLiteral("کارمندي")}, {}};
    // The other insurer word ticks no insurer flag. Only the employee fund filter (box 1) applies,
    // across both insurers, and the box-2 patient is left out.
    const Outcome out = run(c, Switches::filtered(), r);
    QVERIFY(!out.insurerTicked);
    QVERIFY(out.fundTicked);
    QCOMPARE(column(c, QStringLiteral("bmcode")), (QStringList{"tamin fund 1", "medical fund 1"}));
    // "ايرانيان" unticks the fund flag and every fund comes.
    r.insurer = {};
    r.fund = {true, QStringLiteral("ايرانيان")};
    QVERIFY(!run(c, Switches::filtered(), r).fundTicked);
    QCOMPARE(column(c, QStringLiteral("bmcode")).size(), 3);
}

void TestEarlierReports::filteredPricingAndOnePrint()
{
    TestDatabase db;
    {
        clinic::Connection c;
        // Worked numbers: pr_kh = 200 × 4 × 10 × 2 = 16000 and pr_dl = 80 × 4 × 10 × 2 = 6400.
        // pr_mbt = 16000 − 5000 = 11000, and k again takes k1 alone.
        rates(c, 105, 200, 80);
        rfix::Prescription x;
        x.patient = rfix::patient(c, 105, 1, 1);
        x.k1 = 4;
        x.k2 = 3;
        x.sessions = 10;
        x.regions = 2;
        x.bim = 5000;
        const qint64 key = rfix::prescription(c, x);
        // The prescription has two service lines, yet rep_mahane still gets a single row for it.
        rfix::service(c, key, 1, QStringLiteral("901"), 2);
        rfix::service(c, key, 1, QStringLiteral("903"), 2);
    }
    auto* w = khordad<rep_mahanex>();
    // Picking the Iranian fund word leaves the fund flag unticked, so the patient's fund box does
    // not limit the rows.
    pick(w->XPCombo9, QStringLiteral("ايرانيان"));
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    clinic::Connection c;
    QCOMPARE(column(c, QStringLiteral("k")), QStringList{"4"});
    QCOMPARE(column(c, QStringLiteral("pr_kh")), QStringList{"16000"});
    QCOMPARE(column(c, QStringLiteral("pr_dl")), QStringList{"6400"});
    QCOMPARE(column(c, QStringLiteral("pr_mbt")), QStringList{"11000"});
    // There is exactly one print run, using rep_mahane.rpt. The amount is printed with thousands
    // commas, and the name family first, then given name.
    QCOMPARE(ReportControl::runs().size(), 1);
    const ReportControl::Run run = ReportControl::runs().first();
    QVERIFY2(run.ok, qPrintable(run.error));
    QCOMPARE(QFileInfo(run.templateFile).fileName(), QStringLiteral("rep_mahane.rpt"));
    QVERIFY(run.text.contains(QStringLiteral("16,000")));
    QVERIFY(run.text.contains(QString::fromUtf8("احمدي علي")));
    QVERIFY(!w->isVisible());
    // Shown again: its state as it was, the unticked flag still unticked.
    QCOMPARE(Forms::show<rep_mahanex>(), w);
    QCOMPARE(w->XPCombo9->Text(), QStringLiteral("ايرانيان"));
    QVERIFY(!w->Check2->isChecked());
    QCOMPARE(w->Text1->Text(), QStringLiteral("03/03/01"));
    const QString keep = qEnvironmentVariable("CLINIC_KEEP_PDF");
    // QFile::copy does not overwrite an existing file, so any older copy is removed first.
    if (!keep.isEmpty() && !run.pdf.isEmpty()) {
        QFile::remove(QDir(keep).filePath(QStringLiteral("rep_mahanex.pdf")));
        QFile::copy(run.pdf, QDir(keep).filePath(QStringLiteral("rep_mahanex.pdf")));
    }
}

void TestEarlierReports::monthRange_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<int>("count");
    // Each row gives a first month and how many entries the last-month box then offers, from that
    // month through Esfand. Mehr, the seventh month, gives 6; Esfand gives 1; Farvardin gives 12.
    QTest::newRow("mehr") << "مهر" << 6;
    QTest::newRow("esfand") << "اسفند" << 1;
    QTest::newRow("farvardin") << "فروردين" << 12;
}

void TestEarlierReports::monthRange()
{
    QFETCH(QString, first);
    QFETCH(int, count);
    TestDatabase db;
    {
        clinic::Connection c;
        // The profile table is emptied to show that the window loads without it.
        c.exec(QStringLiteral("DELETE FROM sabetha"));   // an empty profile loads fine
    }
    auto* w = Forms::show<rep_bimeh>();
    QCOMPARE(w->windowTitle(), QStringLiteral("گزارش بيمه"));
    QCOMPARE(w->ComboBox1->count(), 12);
    QCOMPARE(w->Text1->text(), TodayPersianDate().left(2));
    // The last-month box stays empty until a first month is picked.
    QCOMPARE(w->ComboBox2->count(), 0);
    pick(w->ComboBox1, first);
    QCOMPARE(w->ComboBox2->count(), count);
    QCOMPARE(w->ComboBox2->itemText(0), first);
    QCOMPARE(w->ComboBox2->itemText(count - 1), QStringLiteral("اسفند"));
    // The picked first month is also preselected as the last month.
    QCOMPARE(w->ComboBox2->currentText(), first);
    // Command1 closes the window, which counts as unloaded after the pending deletions run.
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    Forms::destroyPending();
    QVERIFY(!Forms::isLoaded<rep_bimeh>());
}

void TestEarlierReports::monthRangeWithoutChoice()
{
    TestDatabase db;
    auto* w = Forms::get<rep_bimeh>();
    QCOMPARE(w->ComboBox1->currentIndex(), -1);
    // The click handler is called directly with nothing picked. The box then gets 13 entries: an
    // empty one, selected, followed by all twelve months from Farvardin.
    w->ComboBox1_Click();
    QCOMPARE(w->ComboBox2->count(), 13);
    QCOMPARE(w->ComboBox2->itemText(0), QString());
    QCOMPARE(w->ComboBox2->itemText(1), QStringLiteral("فروردين"));
    QCOMPARE(w->ComboBox2->currentText(), QString());
}

void TestEarlierReports::reportButtonChangesNothing()
{
    TestDatabase db;
    auto* w = Forms::show<rep_bimeh>();
    pick(w->ComboBox1, QStringLiteral("مهر"));
    // Command2 changes nothing: the window stays open, both lists keep their picks, and no message
    // or print appears.
    QTest::mouseClick(w->Command2, Qt::LeftButton);
    QVERIFY(w->isVisible());
    QCOMPARE(w->ComboBox2->count(), 6);
    QCOMPARE(w->ComboBox1->currentText(), QStringLiteral("مهر"));
    QCOMPARE(Messages::shown(), QStringList());
    QCOMPARE(ReportControl::runs().size(), 0);
}

void TestEarlierReports::typedFirstMonth_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("count");  // last-month names offered after Enter; -1: list untouched
    QTest::newRow("a month's name") << QStringLiteral("مهر") << 6;
    QTest::newRow("the last month") << QStringLiteral("اسفند") << 1;
    // Neither the phrase that is no month's name nor the digit is taken as a pick.
    QTest::newRow("no month") << QStringLiteral("ماه هفتم") << -1;
    QTest::newRow("digits") << QStringLiteral("۷") << -1;
}

// Text typed into the first-month box and Enter: a month's name is that month's pick; any
// other text is no pick. The month list keeps its twelve names either way.
void TestEarlierReports::typedFirstMonth()
{
    QFETCH(QString, typed);
    QFETCH(int, count);
    TestDatabase db;
    auto* w = Forms::show<rep_bimeh>();
    // Starting state: Aban is picked, so the last-month box holds five entries, Aban through
    // Esfand.
    pick(w->ComboBox1, QStringLiteral("آبان"));
    QCOMPARE(w->ComboBox2->count(), 5);
    w->ComboBox1->setFocus();
    // Select-all followed by Backspace empties the editable line before typing.
    w->ComboBox1->lineEdit()->selectAll();
    QTest::keyClick(w->ComboBox1->lineEdit(), Qt::Key_Backspace);
    // Each character is sent as a key event carrying its text with Key_unknown. Letters that have
    // no Qt key code still reach the line edit this way.
    for (const QChar ch : typed)
        QTest::sendKeyEvent(QTest::KeyAction::Click, w->ComboBox1->lineEdit(), Qt::Key_unknown, QString(ch),
                            Qt::NoModifier);
    // Return is where an editable QComboBox would insert the typed text as a new item. The count
    // check after it shows that no item was added.
    QTest::keyClick(w->ComboBox1->lineEdit(), Qt::Key_Return);
    QCOMPARE(w->ComboBox1->count(), 12);
    QCOMPARE(w->ComboBox1->itemText(11), QStringLiteral("اسفند"));
    // A count of -1 marks text that is no month. The last-month box then keeps the five entries
    // Aban gave it.
    if (count < 0) {
        QCOMPARE(w->ComboBox2->count(), 5);
        QCOMPARE(w->ComboBox2->itemText(0), QStringLiteral("آبان"));
    } else {
        QCOMPARE(w->ComboBox2->count(), count);
        QCOMPARE(w->ComboBox2->itemText(0), typed);
        QCOMPARE(w->ComboBox2->itemText(count - 1), QStringLiteral("اسفند"));
        QCOMPARE(w->ComboBox2->currentText(), typed);
    }
    // The last-month box takes no typed entry into its list either.
    w->ComboBox2->setFocus();
    // One letter x is typed into the last-month box, then Return.
    for (const QChar ch : QStringLiteral("x"))
        QTest::sendKeyEvent(QTest::KeyAction::Click, w->ComboBox2->lineEdit(), Qt::Key_unknown, QString(ch),
                            Qt::NoModifier);
    const int before = w->ComboBox2->count();
    QTest::keyClick(w->ComboBox2->lineEdit(), Qt::Key_Return);
    QCOMPARE(w->ComboBox2->count(), before);
}

void TestEarlierReports::lookOfTheWindows()
{
    TestDatabase db;
    const QString folder = qEnvironmentVariable("CLINIC_KEEP_PDF");
    auto* b = Forms::show<rep_bimeh>();
    // Mehr is picked in the range window so that its last-month box is filled when its layout is
    // checked.
    pick(b->ComboBox1, QStringLiteral("مهر"));
    for (platform::Window* w : {static_cast<platform::Window*>(khordad<rep_mahane2>()),
                                static_cast<platform::Window*>(khordad<rep_mahanex>()),
                                static_cast<platform::Window*>(b)}) {
        // When CLINIC_KEEP_PDF is set, a picture of each window is saved under the window's class
        // name.
        if (!folder.isEmpty())
            w->grab().save(QDir(folder).filePath(QString::fromLatin1(w->metaObject()->className()) + ".png"));
        // Every visible, named child is mapped into window coordinates and must lie inside the
        // window. Every label must be at least as wide as its size hint, so its text is not cut.
        for (QWidget* child : w->findChildren<QWidget*>()) {
            if (!child->isVisible() || child->objectName().isEmpty())
                continue;
            const QRect r(child->mapTo(w, QPoint(0, 0)), child->size());
            QVERIFY2(w->rect().contains(r), qPrintable(child->objectName()));
            if (auto* label = qobject_cast<QLabel*>(child))
                QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->objectName()));
        }
    }
}

QTEST_MAIN(TestEarlierReports)
#include "test_earlier_reports.moc"

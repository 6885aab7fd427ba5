// The three statement windows: their state after loading, month to period, compute into
// the boxes, the print of the corrected boxes through each window's template, a box that
// cannot be stored, the layout choice, and two statements computed before either prints.
// CLINIC_KEEP_PDF=folder keeps the printed pages to look at.

#include <QLineEdit>
#include <QtTest>
#include <tuple>

#include <QLineEdit>

#include "common/database.h"
#include "common/persian_calendar.h"
#include "common/text_services.h"
#include "platform/forms.h"
#include "platform/look.h"
#include "platform/messages.h"
#include "platform/report_control.h"
#include "platform/testmode.h"
#include "month_typing.h"
#include "report_fixture.h"
#include "reports/rep_sending.h"
#include "reports/rep_sending_nm.h"
#include "reports/rep_sending_tamin.h"
#include "reports/statement.h"
#include "test_database.h"

using platform::Forms;
using platform::Messages;
using platform::ReportControl;

namespace {

// Setting the index from code does not emit activated, which Qt emits only for a user's choice, so
// the signal is raised by hand to make the window react as it would to a click in the list.
void pick(platform::XPCombo* box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// Month numbers count from one and list rows from zero: Khordad is month 3 and so row 2, which the
// period test shows as 03/03/01 to 03/03/31.
void pickMonth(platform::XPCombo* box, const QString& name) { pick(box, PersianMonthNumber(name) - 1); }

const QString kPrintFailed = QString::fromUtf8(statement::kPrintFailed);

// A small month: Medical Services patients of funds 1, 2, 3, 4 and 6, Social Security and
// Armed Forces patients of ordinary and other booklets, in Khordad 1403.
void smallMonth(clinic::Connection& c)
{
    // The profile comes first; messagesOfTheCompute shows that a compute without it stops with the
    // no-profile message. Each insurer gets a code that later appears on its printed statement,
    // such as 1050 and 1030.
    rfix::profile(c);
    c.exec(QStringLiteral("UPDATE bime SET phis_code = '1050' WHERE bim_code = 105"));
    c.exec(QStringLiteral("UPDATE bime SET phis_code = '1030' WHERE bim_code = 103"));
    c.exec(QStringLiteral("UPDATE bime SET phis_code = '1040' WHERE bim_code = 104"));
    // Each row gives a patient of insurer, fund and booklet, then its share and its full price.
    // For insurer 105 the counted shares are 1,234,567 + 220,000 + 330,000 + 440,000 = 2,224,567
    // over 4 prescriptions; the fund 6 share of 990,000 appears in no box.
    rfix::priced(c, rfix::patient(c, 105, 1, 1), 1234567, 1800000);
    rfix::priced(c, rfix::patient(c, 105, 2, 1), 220000, 300000);
    rfix::priced(c, rfix::patient(c, 105, 3, 1), 330000, 500000);
    rfix::priced(c, rfix::patient(c, 105, 4, 1), 440000, 600000);
    rfix::priced(c, rfix::patient(c, 105, 6, 1), 990000, 990000);
    // Insurer 103 yields shares 654,321 + 111,000 = 765,321 and full prices 900,000 + 150,000 =
    // 1,050,000, which the Social Security window's grand total shows.
    rfix::priced(c, rfix::patient(c, 103, 1, 1), 654321, 900000);
    rfix::priced(c, rfix::patient(c, 103, 1, 2), 111000, 150000);
    // For insurer 104, the Armed Forces prints show 777,000 and 88,000 but never the booklet 3
    // share of 4,321.
    rfix::priced(c, rfix::patient(c, 104, 1, 1), 777000, 1000000);
    rfix::priced(c, rfix::patient(c, 104, 1, 8), 88000, 120000);
    rfix::priced(c, rfix::patient(c, 104, 1, 3), 4321, 4321);
}

// Forms::get hands back the one instance of W, so later calls in the same test reach the same
// window with its boxes as they stand. Year 03 plus the picked month sets the period, and Command1
// computes into the boxes.
template <class W> W* computed(const QString& month = QStringLiteral("خرداد"))
{
    auto* w = Forms::get<W>();
    w->Text3->setText(QStringLiteral("03"));
    pickMonth(w->XPCombo2, month);
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    return w;
}

// The share of the one prescription of `insurer` whose last session falls in `month` of 1403.
qint64 shareOf(int insurer, int month) { return month * 1000000 + insurer * 1000; }

// One prescription of each statement's insurer (ordinary booklet, fund 1) in Tir, Mehr and Azar.
void threeMonths(clinic::Connection& c)
{
    // Nine prescriptions, each with a full price 1000 above its share. The last-session date pads
    // the month to two digits, so Tir is written 03/04/10.
    rfix::profile(c);
    for (int insurer : {105, 103, 104})
        for (int month : {4, 7, 9})
            rfix::priced(c, rfix::patient(c, insurer, 1, 1), shareOf(insurer, month), shareOf(insurer, month) + 1000,
                         QStringLiteral("03/%1/10").arg(month, 2, 10, QLatin1Char('0')));
}

// A month typed or pasted into the statement's month box after Mehr was picked and computed:
// the period, the figures «ثبت» computes and the row «تاييد و گزارش» prints are the typed
// month's; a text that is no month gives the 00 period, which finds nothing.
template <class W> void typedMonthInto(int insurer, int way, const QString& text, int month, const QString& settle)
{
    // The window is shown and made active before typing, because the month text reaches the box
    // through keyboard focus. The first pick and compute set a Mehr baseline, so any later figure
    // other than shareOf(insurer, 7) proves the typed month took effect.
    auto* w = Forms::show<W>();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->Text3->setText(QStringLiteral("03"));
    month_typing::pick(w->XPCombo2, month_typing::pickedFirst());
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    QCOMPARE(w->Text5->text(), QString::number(shareOf(insurer, 7)));

    // The period boxes must follow the typed text at once, before any compute; month 0 expects the
    // 00 period described above.
    month_typing::enter(w->XPCombo2, way, text, settle);
    QCOMPARE((QStringList{w->Text1->Text(), w->Text2->Text()}), month_typing::period(month));
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    // Compute and print run first. They are checked together because a month that finds nothing
    // must leave both the table and the print log empty.
    clinic::Connection c;
    if (month == 0) {
        // Nothing found: the boxes keep the last compute's figures, nothing is stored or printed.
        QCOMPARE(w->Text5->text(), QString::number(shareOf(insurer, 7)));
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM rep_s_hesab")).toInt(), 0);
        QCOMPARE(ReportControl::runs().size(), 0);
        return;
    }
    QCOMPARE(w->Text5->text(), QString::number(shareOf(insurer, month)));
    QCOMPARE(w->Text12->text(), QStringLiteral("1"));
    auto q = c.exec(QStringLiteral("SELECT mah, kd_mab, kh_mab, ted_noskhe FROM rep_s_hesab"));
    QVERIFY(q.next());
    // mah keeps the clerk's text as typed, trailing blanks and spelling included, and not a
    // normalised month name.
    QCOMPARE(q.value(0).toString(), text);  // the month as the clerk wrote it
    QCOMPARE(q.value(1).toLongLong(), shareOf(insurer, month));
    QCOMPARE(q.value(2).toLongLong(), shareOf(insurer, month));
    QCOMPARE(q.value(3).toInt(), 1);
    QVERIFY(!q.next());
    QCOMPARE(ReportControl::runs().size(), 1);
    const ReportControl::Run run = ReportControl::runs().first();
    QVERIFY2(run.ok, qPrintable(run.error));
    const QString printed = run.text;
    // The English locale groups digits with commas, so 7,103,000 is the form searched for. The
    // Mehr figure must be absent, proving the print used the typed month's row.
    QVERIFY2(printed.contains(QLocale(QLocale::English).toString(shareOf(insurer, month))), qPrintable(printed));
    QVERIFY2(!printed.contains(QLocale(QLocale::English).toString(shareOf(insurer, 7))), qPrintable(printed));
}

// The copy goes into the CLINIC_KEEP_PDF folder under the given name. The earlier copy is removed
// first because QFile::copy refuses to overwrite an existing file. Nothing happens when the
// variable is unset or the last run made no PDF.
void keepPdf(const QString& name)
{
    const QString keep = qEnvironmentVariable("CLINIC_KEEP_PDF");
    const auto runs = ReportControl::runs();
    if (keep.isEmpty() || runs.isEmpty() || runs.last().pdf.isEmpty())
        return;
    QFile::remove(QDir(keep).filePath(name));
    QFile::copy(runs.last().pdf, QDir(keep).filePath(name));
}

}  // namespace

// QtTest runs each private slot as a test. initTestCase runs once, and init and cleanup wrap every
// test and every data row, so each one starts with no messages, no recorded runs and no open
// windows.
class TestRepSending : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Test mode, and PDFs written into a temporary folder, let ReportControl record each run's
        // text and PDF instead of sending it to a printer.
        platform::setTestMode(true);
        QVERIFY(m_pdf.isValid());
        ReportControl::setTestPdfFolder(m_pdf.path());
    }
    void init()
    {
        // Tests compare Messages::shown() and ReportControl::runs() by exact size, so both are
        // emptied before each test.
        Messages::reset();
        ReportControl::clearRuns();
    }
    void cleanup()
    {
        // Windows are single instances kept by Forms (reopeningAfterPrintKeepsTheState gets the
        // same pointer back). Unloading them and destroying the pending ones keeps one test's
        // boxes and state out of the next.
        Forms::unloadAll();
        Forms::destroyPending();
    }

    void medicalServicesAfterLoading();
    void bookletWindowsAfterLoading();
    void monthToPeriod_data();
    void monthToPeriod();
    void computeFillsTheBoxes();
    void printWritesTheBoxesAndHides();
    void correctionReachesKhMabOnly();
    void printBeforeComputeDoesNothing();
    void printAfterComputeThatFoundNothingDoesNothing();
    void boxThatCannotBeStored_data();
    void boxThatCannotBeStored();
    void typedAmountPrints_data();
    void typedAmountPrints();
    void messagesOfTheCompute();
    void grandTotalFollowsBothBoxes();
    void layoutChoice_data();
    void layoutChoice();
    // Both Armed Forces layouts must drop the row of a negative count; the two templates are
    // rep_mosalah.rpt and rep_mosalah2.rpt.
    void negativeCountInArmedForces_data()
    {
        QTest::addColumn<int>("layout");
        QTest::newRow("layout 1") << 1;
        QTest::newRow("layout 2") << 2;
    }
    void negativeCountInArmedForces();
    void negativeCountInMedicalServices();
    void failedPrintShowsOneBox();
    void negativeFiguresInSocialSecurityPrintSignFirst_data();
    void negativeFiguresInSocialSecurityPrintSignFirst();
    void eachStatementPrintsItsOwnFigures();
    void reopeningAfterPrintKeepsTheState();
    void lookOfTheWindows();
    void typedMonthIsTheMonth_data();
    void typedMonthIsTheMonth();
    void arrowsStepFromTheTypedMonth_data();
    void arrowsStepFromTheTypedMonth();

private:
    // The folder lives for the whole run and is removed when the test object is destroyed. Use
    // CLINIC_KEEP_PDF to keep pages.
    QTemporaryDir m_pdf;
};

// Only the Medical Services window lets the insurer be chosen. The year box starts at the
// two-digit year of today's Persian date, and the period stays a blank mask until a month is
// picked.
void TestRepSending::medicalServicesAfterLoading()
{
    TestDatabase db;
    auto* w = Forms::get<rep_sending>();
    QCOMPARE(w->XPCombo1->Text(), QStringLiteral("خدمات درماني"));
    QVERIFY(w->XPCombo1->isEnabled());
    QCOMPARE(w->XPCombo1->count(), 4);
    QCOMPARE(w->XPCombo2->count(), 12);
    QCOMPARE(w->XPCombo2->itemText(0), QStringLiteral("فروردين"));
    QCOMPARE(w->XPCombo2->Text(), QString());
    QCOMPARE(w->Text3->text(), TodayPersianDate().left(2));
    QCOMPARE(w->ProgBarXP1->value(), 0);
    QCOMPARE(w->Text1->Text(), QStringLiteral("__/__/__"));
    QCOMPARE(w->windowTitle(), QStringLiteral(" "));
}

// A row is put in the shared table before the Social Security window opens, to show that opening
// it empties the table. The two booklet windows lock the insurer and open on different layouts.
void TestRepSending::bookletWindowsAfterLoading()
{
    TestDatabase db;
    {
        clinic::Connection c;
        statement::CreateStatementTable(c);
        c.exec(QStringLiteral("INSERT INTO rep_s_hesab (ted_noskhe) VALUES (3)"));
    }
    auto* t = Forms::get<rep_sending_tamin>();
    QCOMPARE(t->XPCombo1->Text(), QStringLiteral("تامين اجتماعي"));
    QVERIFY(!t->XPCombo1->isEnabled());
    QCOMPARE(t->Combo1->currentText(), QStringLiteral("گزارش شماره 2"));
    QCOMPARE(t->Combo1->count(), 2);
    // Opening empties the shared table.
    clinic::Connection c;
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM rep_s_hesab")).toInt(), 0);
    auto* n = Forms::get<rep_sending_nm>();
    QCOMPARE(n->XPCombo1->Text(), QStringLiteral("نيروهاي مسلح"));
    QVERIFY(!n->XPCombo1->isEnabled());
    QCOMPARE(n->Combo1->currentText(), QStringLiteral("گزارش شماره 1"));
    // Booklet code 8 is named differently by each statement, and the Medical Services window names
    // no booklet at all.
    QCOMPARE(rep_sending_nm::bk_n2s(QStringLiteral("8")), QStringLiteral("وظيفه"));
    QCOMPARE(rep_sending_tamin::bk_n2s(QStringLiteral("8")), QStringLiteral("خاص"));
    QCOMPARE(rep_sending::bk_n2s(QStringLiteral("8")), QString());
}

// The last day differs by month: Khordad runs to 31, while Mehr and Esfand of 1403 end on 30.
void TestRepSending::monthToPeriod_data()
{
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::newRow("khordad") << "خرداد" << "03/03/01" << "03/03/31";
    QTest::newRow("mehr") << "مهر" << "03/07/01" << "03/07/30";
    QTest::newRow("esfand") << "اسفند" << "03/12/01" << "03/12/30";
}

// The same month is picked in two windows built on different bases, to show both derive the period
// the same way. Structured bindings unpack the year, month, from and to boxes of each.
void TestRepSending::monthToPeriod()
{
    QFETCH(QString, month);
    QFETCH(QString, first);
    QFETCH(QString, last);
    TestDatabase db;
    auto* w = Forms::get<rep_sending>();
    auto* t = Forms::get<rep_sending_nm>();
    for (auto [year, box, from, to] : {std::tuple{w->Text3, w->XPCombo2, w->Text1, w->Text2},
                                       std::tuple{t->Text3, t->XPCombo2, t->Text1, t->Text2}}) {
        year->setText(QStringLiteral("03"));
        pickMonth(box, month);
        QCOMPARE(from->Text(), first);
        QCOMPARE(to->Text(), last);
    }
}

// Medical Services fills a count and share box pair per fund (Text4/5 fund 1 through Text10/11
// fund 4), then totals: Text12 = 4 and Text13 = 2,224,567. The fund 6 patient stays out of both.
void TestRepSending::computeFillsTheBoxes()
{
    TestDatabase db;
    {
        clinic::Connection c;
        smallMonth(c);
    }
    auto* w = computed<rep_sending>();
    QCOMPARE(w->Text4->text(), QStringLiteral("1"));
    QCOMPARE(w->Text5->text(), QStringLiteral("1234567"));
    QCOMPARE(w->Text6->text(), QStringLiteral("1"));
    QCOMPARE(w->Text7->text(), QStringLiteral("220000"));
    QCOMPARE(w->text8->text(), QStringLiteral("1"));
    QCOMPARE(w->Text9->text(), QStringLiteral("330000"));
    QCOMPARE(w->Text10->text(), QStringLiteral("1"));
    QCOMPARE(w->Text11->text(), QStringLiteral("440000"));
    QCOMPARE(w->Text12->text(), QStringLiteral("4"));
    QCOMPARE(w->Text13->text(), QStringLiteral("2224567"));
    QCOMPARE(w->ProgBarXP1->value(), 100);

    // Opening Social Security empties the shared table, yet it still computes. Text4/5/10 hold the
    // ordinary booklet's count, share and full price, Text6/7/9 the other booklet's, and text8 =
    // 900,000 + 150,000.
    auto* t = computed<rep_sending_tamin>();
    QCOMPARE(t->Text4->text(), QStringLiteral("1"));
    QCOMPARE(t->Text5->text(), QStringLiteral("654321"));
    QCOMPARE(t->Text10->text(), QStringLiteral("900000"));
    QCOMPARE(t->Text6->text(), QStringLiteral("1"));
    QCOMPARE(t->Text7->text(), QStringLiteral("111000"));
    QCOMPARE(t->Text9->text(), QStringLiteral("150000"));
    QCOMPARE(t->Text12->text(), QStringLiteral("2"));
    QCOMPARE(t->Text13->text(), QStringLiteral("765321"));
    QCOMPARE(t->text8->text(), QStringLiteral("1050000"));
}

// The compute must come before the print, because a print with nothing computed does nothing
// (printBeforeComputeDoesNothing). A successful print is a preview from fm0201.rpt carrying
// grouped amounts, the month name and the insurer code. It hides the window and stores 105 as the
// row's insurer.
void TestRepSending::printWritesTheBoxesAndHides()
{
    TestDatabase db;
    {
        clinic::Connection c;
        smallMonth(c);
    }
    auto* w = computed<rep_sending>();
    w->show();
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    QCOMPARE(Messages::shown(), QStringList());
    QCOMPARE(ReportControl::runs().size(), 1);
    const ReportControl::Run run = ReportControl::runs().first();
    QVERIFY(run.ok);
    QVERIFY(run.preview);
    QCOMPARE(QFileInfo(run.templateFile).fileName(), QStringLiteral("fm0201.rpt"));
    QVERIFY(run.text.contains(QStringLiteral("1,234,567")));
    QVERIFY(run.text.contains(QStringLiteral("2,224,567")));
    QVERIFY(run.text.contains(QStringLiteral("خرداد")));
    QVERIFY(run.text.contains(QStringLiteral("1050")));
    QVERIFY(!w->isVisible());
    keepPdf(QStringLiteral("fm0201.pdf"));
    clinic::Connection c;
    QCOMPARE(c.scalar(QStringLiteral("SELECT bim_code FROM rep_s_hesab")).toInt(), 105);
}

// A box corrected after the compute changes only what the print stores from that box. kh_mab takes
// the typed 1,200,000 while kd_mab keeps the computed 1,234,567, and ted_noskhe takes the typed
// count 5.
void TestRepSending::correctionReachesKhMabOnly()
{
    TestDatabase db;
    {
        clinic::Connection c;
        smallMonth(c);
    }
    auto* w = computed<rep_sending>();
    w->Text5->setText(QStringLiteral("1200000"));
    w->Text12->setText(QStringLiteral("5"));
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    clinic::Connection c;
    auto q = c.exec(QStringLiteral("SELECT kh_mab, kd_mab, ted_noskhe FROM rep_s_hesab"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDouble(), 1200000.0);
    QCOMPARE(q.value(1).toDouble(), 1234567.0);
    QCOMPARE(q.value(2).toInt(), 5);
    QVERIFY(ReportControl::runs().first().text.contains(QStringLiteral("1,200,000")));
}

// A row already sitting in the shared table is not enough: with no compute done in this window,
// the print makes no run, shows no message and leaves the window open.
void TestRepSending::printBeforeComputeDoesNothing()
{
    TestDatabase db;
    {
        clinic::Connection c;
        smallMonth(c);
        statement::CreateStatementTable(c);
        c.exec(QStringLiteral("INSERT INTO rep_s_hesab (ted_noskhe, mab_jam) VALUES (9, 99)"));
    }
    auto* w = Forms::get<rep_sending>();
    w->show();
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    QCOMPARE(ReportControl::runs().size(), 0);
    QCOMPARE(Messages::shown(), QStringList());
    QVERIFY(w->isVisible());
}

// Khordad is computed first, so the boxes hold figures. The Mehr compute finds nothing and leaves
// them in place, yet the print still refuses because the last compute found nothing.
void TestRepSending::printAfterComputeThatFoundNothingDoesNothing()
{
    TestDatabase db;
    {
        clinic::Connection c;
        smallMonth(c);
    }
    auto* w = computed<rep_sending>();
    // A month without prescriptions: the boxes keep their figures, the print does nothing.
    pickMonth(w->XPCombo2, QStringLiteral("مهر"));
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    QCOMPARE(w->Text5->text(), QStringLiteral("1234567"));
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    QCOMPARE(ReportControl::runs().size(), 0);
}

// An empty figure cannot be stored; a figure that reads as no number is named by its column
// and row.
void TestRepSending::boxThatCannotBeStored_data()
{
    // window is 0 for Medical Services, 1 for Social Security and 2 for Armed Forces. An empty box
    // gives the general print-failure text; any other unreadable text names the box's column.
    QTest::addColumn<int>("window");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString failed = QString::fromUtf8(statement::kPrintFailed);
    const QString named[] = {QStringLiteral("جمع مبلغ بريال خويش فرمايان بدرستي وارد نشده است"),
                             QStringLiteral("جمع سهم بيمه به ريال خاص بدرستي وارد نشده است"),
                             QStringLiteral("جمع سهم بيمه به ريال وظيفه بدرستي وارد نشده است")};
    QTest::newRow("medical services, empty") << 0 << "" << failed;
    QTest::newRow("medical services, word") << 0 << "abc" << named[0];
    QTest::newRow("social security, empty") << 1 << "" << failed;
    QTest::newRow("armed forces, word") << 2 << "x12" << named[2];
    // In 12,5 the comma is not a thousands separator, so the text is not read as 125; amounts
    // written with toman units are refused as well.
    QTest::newRow("medical services, a comma that groups nothing") << 0 << "12,5" << named[0];
    QTest::newRow("social security, thousand tomans") << 1 << "۱۵۰ هزار تومان" << named[1];
    QTest::newRow("armed forces, a million") << 2 << "۱٫۵ میلیون" << named[2];
    QTest::newRow("social security, tomans, short") << 1 << "۱۵۰ ت" << named[1];
    QTest::newRow("medical services, a word glued") << 0 << "12abc" << named[0];
}

// An amount typed key by key into a figure box, grouped as the clerk reads it, is stored and
// printed as the same text pasted would be.
void TestRepSending::typedAmountPrints_data()
{
    // The same window numbers as above; each typed text must end stored as 42020001.
    QTest::addColumn<int>("window");
    QTest::addColumn<QString>("typed");
    QTest::newRow("medical services, commas") << 0 << "42,020,001";
    QTest::newRow("social security, commas") << 1 << "42,020,001";
    QTest::newRow("armed forces, commas") << 2 << "42,020,001";
    QTest::newRow("social security, persian separator and digits") << 1 << "۴۲٬۰۲۰٬۰۰۱";
    QTest::newRow("armed forces, the rial after it") << 2 << "42,020,001 ريال";
}

// The second amount box of each window: its share, stored as kh_mab.
void TestRepSending::typedAmountPrints()
{
    QFETCH(int, window);
    QFETCH(QString, typed);
    TestDatabase db;
    {
        clinic::Connection c;
        smallMonth(c);
    }
    // The Medical Services window and the two booklet windows have different types, so each branch
    // ties its window, second amount box and print button to common base pointers. The static_cast
    // gives the conditional operator one pointer type.
    platform::Window* w = nullptr;
    QLineEdit* box = nullptr;
    QPushButton* print = nullptr;
    if (window == 0) {
        auto* m = computed<rep_sending>();
        std::tie(w, box, print) = std::tuple{m, m->Text5, m->Command3};
    } else {
        BookletStatementWindow* b = window == 1 ? static_cast<BookletStatementWindow*>(computed<rep_sending_tamin>())
                                                : computed<rep_sending_nm>();
        std::tie(w, box, print) = std::tuple{b, b->Text5, b->Command3};
    }
    w->show();
    // Focus and select-all make the typed characters replace the computed figure. One key event
    // per character, each carrying its text, runs the box's input handling as real typing would.
    box->setFocus(Qt::MouseFocusReason);
    box->selectAll();
    for (const QChar ch : typed)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    QTest::mouseClick(print, Qt::LeftButton);
    QCOMPARE(Messages::shown(), QStringList());
    QCOMPARE(ReportControl::runs().size(), 1);
    QVERIFY(ReportControl::runs().first().text.contains(QStringLiteral("42,020,001")));
    clinic::Connection c;
    QCOMPARE(c.scalar(QStringLiteral("SELECT kh_mab FROM rep_s_hesab")).toDouble(), 42020001.0);
}

// Text7 is the second share box in every window, which the data's messages name. After a refused
// print the computed row is still the only one in the table and has no insurer yet, and the window
// stays open for correction.
void TestRepSending::boxThatCannotBeStored()
{
    QFETCH(int, window);
    QFETCH(QString, text);
    QFETCH(QString, message);
    TestDatabase db;
    {
        clinic::Connection c;
        smallMonth(c);
    }
    platform::Window* w = nullptr;
    QPushButton* print = nullptr;
    if (window == 0) {
        auto* m = computed<rep_sending>();
        m->Text7->setText(text);
        w = m;
        print = m->Command3;
    } else {
        BookletStatementWindow* b = window == 1 ? static_cast<BookletStatementWindow*>(computed<rep_sending_tamin>())
                                                : computed<rep_sending_nm>();
        b->Text7->setText(text);
        w = b;
        print = b->Command3;
    }
    w->show();
    QTest::mouseClick(print, Qt::LeftButton);
    QCOMPARE(Messages::shown(), QStringList{message});
    QCOMPARE(ReportControl::runs().size(), 0);
    QVERIFY(w->isVisible());
    clinic::Connection c;
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM rep_s_hesab")).toInt(), 1);
    QVERIFY(c.scalar(QStringLiteral("SELECT bim_code FROM rep_s_hesab")).isNull());
}

// The period is written straight into Text1 and Text2, skipping the month box. Without
// rfix::profile the compute stops with the no-profile message. A start of 03/04/01 after an end of
// 03/03/31 gives the reversed-period message and leaves the boxes empty.
void TestRepSending::messagesOfTheCompute()
{
    TestDatabase db;
    {
        clinic::Connection c;
        rfix::priced(c, rfix::patient(c, 105, 1, 1), 100, 100);
    }
    auto* w = Forms::get<rep_sending>();
    w->Text1->setText(QStringLiteral("03/03/01"));
    w->Text2->setText(QStringLiteral("03/03/31"));
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    QCOMPARE(Messages::shown(), QStringList{QString::fromUtf8(statement::kNoProfile)});
    Messages::clearShown();
    w->Text1->setText(QStringLiteral("03/04/01"));
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    QCOMPARE(Messages::shown(), QStringList{QString::fromUtf8(statement::kReversed)});
    QCOMPARE(w->Text4->text(), QString());
}

// text8 is the sum of Text10 and Text9, updated as either changes. A leading blank is accepted,
// 12abc counts as nothing (total 1000), and 12 followed by the rial counts as 12. An empty Text10
// counts as zero. 1,000,000 is read with its grouping: 1,000,000 + 12 = 1,000,012.
void TestRepSending::grandTotalFollowsBothBoxes()
{
    TestDatabase db;
    auto* t = Forms::get<rep_sending_tamin>();
    t->Text10->setText(QStringLiteral("1000"));
    QCOMPARE(t->text8->text(), QStringLiteral("1000"));
    t->Text9->setText(QStringLiteral(" 250"));
    QCOMPARE(t->text8->text(), QStringLiteral("1250"));
    // An amount box read as an amount: a word after it other than the rial is no amount.
    t->Text9->setText(QStringLiteral("12abc"));
    QCOMPARE(t->text8->text(), QStringLiteral("1000"));
    t->Text9->setText(QStringLiteral("12ريال"));
    QCOMPARE(t->text8->text(), QStringLiteral("1012"));
    t->Text10->setText(QString());
    QCOMPARE(t->text8->text(), QStringLiteral("12"));
    // Read as the box shows it, typed or pasted alike.
    t->Text10->setText(QStringLiteral("1,000,000"));
    QCOMPARE(t->text8->text(), QStringLiteral("1000012"));
}

// An empty layout leaves the list as opened. Social Security opens on layout 2 yet prints
// rep_tamin.rpt, the same as layout 1; Armed Forces opens on layout 1, and only its layout 2
// switches to rep_mosalah2.rpt.
void TestRepSending::layoutChoice_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("file");
    QTest::newRow("tamin as opened") << 1 << "" << "rep_tamin.rpt";
    QTest::newRow("tamin layout 1") << 1 << "گزارش شماره 1" << "rep_tamin.rpt";
    QTest::newRow("mosalah as opened") << 2 << "" << "rep_mosalah.rpt";
    QTest::newRow("mosalah layout 2") << 2 << "گزارش شماره 2" << "rep_mosalah2.rpt";
}

void TestRepSending::layoutChoice()
{
    QFETCH(int, window);
    QFETCH(QString, layout);
    QFETCH(QString, file);
    TestDatabase db;
    {
        clinic::Connection c;
        smallMonth(c);
    }
    BookletStatementWindow* b = window == 1 ? static_cast<BookletStatementWindow*>(computed<rep_sending_tamin>())
                                            : computed<rep_sending_nm>();
    if (!layout.isEmpty())
        b->Combo1->setCurrentText(layout);
    b->show();
    QTest::mouseClick(b->Command3, Qt::LeftButton);
    QCOMPARE(ReportControl::runs().size(), 1);
    const ReportControl::Run run = ReportControl::runs().first();
    QVERIFY2(run.ok, qPrintable(run.error));
    QCOMPARE(QFileInfo(run.templateFile).fileName(), file);
    QVERIFY(!b->isVisible());
    clinic::Connection c;
    // The stored insurer is the window's own: 103 for Social Security and 104 for Armed Forces.
    QCOMPARE(c.scalar(QStringLiteral("SELECT bim_code FROM rep_s_hesab")).toInt(), window == 1 ? 103 : 104);
    if (window == 1) {
        QVERIFY(run.text.contains(QStringLiteral("654,321")));
        // The Armed Forces print lists the ordinary and booklet 8 shares but not the booklet 3
        // share of 4,321.
        QVERIFY(run.text.contains(QStringLiteral("1,050,000")));   // full price of both rows
    } else {
        QVERIFY(run.text.contains(QStringLiteral("777,000")));
        QVERIFY(run.text.contains(QStringLiteral("88,000")));
        QVERIFY(!run.text.contains(QStringLiteral("4,321")));
    }
    keepPdf(QFileInfo(file).completeBaseName() + QStringLiteral(".pdf"));
}

// A count of -1 stores no row, yet the print still runs on the chosen layout without the row,
// shows no message and hides the window. The later clicks show that the window needs a new compute
// (Command1) before it prints again.
void TestRepSending::negativeCountInArmedForces()
{
    QFETCH(int, layout);
    TestDatabase db;
    {
        clinic::Connection c;
        smallMonth(c);
    }
    auto* n = computed<rep_sending_nm>();
    n->Combo1->setCurrentText(QString::fromUtf8(layout == 1 ? "گزارش شماره 1" : "گزارش شماره 2"));
    n->show();
    n->Text12->setText(QStringLiteral("-1"));
    QTest::mouseClick(n->Command3, Qt::LeftButton);
    clinic::Connection c;
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM rep_s_hesab")).toInt(), 0);
    // The statement prints without its row and the window hides.
    QCOMPARE(ReportControl::runs().size(), 1);
    const ReportControl::Run run = ReportControl::runs().first();
    QVERIFY2(run.ok, qPrintable(run.error));
    QCOMPARE(QFileInfo(run.templateFile).fileName(), layout == 1 ? QStringLiteral("rep_mosalah.rpt")
                                                                 : QStringLiteral("rep_mosalah2.rpt"));
    QVERIFY(!run.text.contains(QStringLiteral("777,000")));
    QCOMPARE(Messages::shown(), QStringList());
    QVERIFY(!n->isVisible());
    // A further print does nothing until a new compute.
    QTest::mouseClick(n->Command3, Qt::LeftButton);
    QCOMPARE(ReportControl::runs().size(), 1);
    QTest::mouseClick(n->Command1, Qt::LeftButton);
    QTest::mouseClick(n->Command3, Qt::LeftButton);
    QCOMPARE(ReportControl::runs().size(), 2);
    QVERIFY(ReportControl::runs().last().ok);
    QVERIFY(ReportControl::runs().last().text.contains(QStringLiteral("777,000")));
}

// The same rule in Medical Services: no row stored, and the statement still prints its heading but
// not the computed 1,234,567.
void TestRepSending::negativeCountInMedicalServices()
{
    TestDatabase db;
    {
        clinic::Connection c;
        smallMonth(c);
    }
    auto* w = computed<rep_sending>();
    w->show();
    w->Text12->setText(QStringLiteral("-1"));
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    clinic::Connection c;
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM rep_s_hesab")).toInt(), 0);
    QCOMPARE(ReportControl::runs().size(), 1);
    const ReportControl::Run run = ReportControl::runs().first();
    QVERIFY2(run.ok, qPrintable(run.error));
    QCOMPARE(QFileInfo(run.templateFile).fileName(), QStringLiteral("fm0201.rpt"));
    QVERIFY(run.text.contains(QStringLiteral("صورتحساب ماهانه")));
    QVERIFY(!run.text.contains(QStringLiteral("1,234,567")));
    QCOMPARE(Messages::shown(), QStringList());
    QVERIFY(!w->isVisible());
    keepPdf(QStringLiteral("fm0201-negative.pdf"));
}

// A print the control cannot make (here: no template beside the program) is reported once,
// by the window, with the control's reason under its sentence; the window stays.
void TestRepSending::failedPrintShowsOneBox()
{
    TestDatabase db;
    {
        clinic::Connection c;
        smallMonth(c);
    }
    auto* w = computed<rep_sending>();
    w->show();
    QTemporaryDir empty;
    // A program folder with no templates makes the template lookup fail. It is restored before any
    // check, so a failing QCOMPARE, which returns at once, cannot leave the empty folder in place
    // for later tests.
    platform::setProgramFolder(empty.path());
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    platform::setProgramFolder(QString());
    QCOMPARE(Messages::shown().size(), 1);
    const QStringList lines = Messages::shown().first().split(QLatin1Char('\n'));
    // One message holds the window's sentence on its first line and, below it, the control's
    // reason naming the missing fm0201.rpt.
    QCOMPARE(lines.first(), QStringLiteral("خطا در انتخاب داده هاي مورد نياز جهت تهيه گزارش"));
    QVERIFY(Messages::shown().first().contains(QStringLiteral("fm0201.rpt")));
    QVERIFY(w->isVisible());
}

void TestRepSending::negativeFiguresInSocialSecurityPrintSignFirst_data()
{
    // box is looked up by object name. printed is the cell text with grouping, so -1500 reads
    // -1,500.
    QTest::addColumn<QString>("box");       // the figure box the clerk corrects
    QTest::addColumn<QString>("field");     // where the print stores it
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("printed");   // as the statement's cell reads
    QTest::newRow("the total count") << "Text12" << "ted_noskhe" << "-2" << "-2";
    QTest::newRow("the ordinary booklets' count") << "Text4" << "kd_ted" << "-13" << "-13";
    QTest::newRow("the insurer's share of all") << "Text13" << "mab_jam" << "-1500" << "-1,500";
}

// A negative figure typed into a box is stored and printed as typed: in the statement's
// right-to-left cell it reads as a number, its sign before it, on the painted page and in
// the PDF alike.
void TestRepSending::negativeFiguresInSocialSecurityPrintSignFirst()
{
    // The keys are clicked into the box after select-all, so the typed text replaces the computed
    // one. The stored column must hold exactly the typed text, sign first.
    QFETCH(QString, box);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, printed);
    TestDatabase db;
    {
        clinic::Connection c;
        smallMonth(c);
    }
    auto* t = computed<rep_sending_tamin>();
    t->show();
    auto* edit = t->findChild<QLineEdit*>(box);
    QVERIFY(edit);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), typed);
    QTest::mouseClick(t->Command3, Qt::LeftButton);
    QCOMPARE(ReportControl::runs().size(), 1);
    const ReportControl::Run run = ReportControl::runs().first();
    QVERIFY2(run.ok, qPrintable(run.error));
    clinic::Connection c;
    QCOMPARE(c.scalar(QStringLiteral("SELECT %1 FROM rep_s_hesab").arg(field)).toString(), typed);

    // The digits before their sign (as one piece or two): what a right-to-left line makes of
    // a bare "-2".
    const QRegularExpression reversed(QRegularExpression::escape(printed.mid(1)) + QStringLiteral("\\s?-"));
    const QRegularExpression asNumber(QStringLiteral("(^|\\s)") + QRegularExpression::escape(printed) +
                                      QStringLiteral("(\\s|$)"));
    // A fresh control renders rep_tamin.rpt into page texts. This checks the painted page on its
    // own, apart from the PDF that the print run made.
    ReportControl cr;
    cr.setReportFileName(ReportControl::templatePath(QStringLiteral("rep_tamin.rpt")));
    const QStringList pages = cr.renderPageTexts();
    QCOMPARE(pages.size(), 1);
    QVERIFY2(pages.first().contains(asNumber), qPrintable(pages.first()));
    QVERIFY2(!pages.first().contains(reversed), qPrintable(pages.first()));

    // The PDF is read back with pdftotext when it is installed; otherwise only the painted page
    // has been checked.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    QVERIFY(!run.pdf.isEmpty());
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {run.pdf, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(60000));
    // pdftotext marks the direction of what it read with its own control characters.
    const QString text = QString::fromUtf8(p.readAllStandardOutput())
                             .remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}]")));
    QVERIFY2(text.contains(asNumber), qPrintable(text));
    QVERIFY2(!text.contains(reversed), qPrintable(text));
    keepPdf(QStringLiteral("rep_tamin-negative.pdf"));
}

// Medical Services computes, then Social Security opens, emptying the shared table, and computes;
// only then do both print. Each print must carry only its own insurer's figures and code, so a
// window's print does not depend on another window's compute.
void TestRepSending::eachStatementPrintsItsOwnFigures()
{
    TestDatabase db;
    {
        clinic::Connection c;
        smallMonth(c);
    }
    // Medical Services computed first, then Social Security opened (which empties the shared
    // table) and computed; both print afterwards.
    auto* w = computed<rep_sending>();
    auto* t = computed<rep_sending_tamin>();
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    QTest::mouseClick(t->Command3, Qt::LeftButton);
    const auto runs = ReportControl::runs();
    QCOMPARE(runs.size(), 2);
    QVERIFY(runs[0].ok);
    QVERIFY(runs[1].ok);
    QCOMPARE(QFileInfo(runs[0].templateFile).fileName(), QStringLiteral("fm0201.rpt"));
    QVERIFY(runs[0].text.contains(QStringLiteral("1,234,567")));
    QVERIFY(runs[0].text.contains(QStringLiteral("1050")));
    QVERIFY(!runs[0].text.contains(QStringLiteral("654,321")));
    QCOMPARE(QFileInfo(runs[1].templateFile).fileName(), QStringLiteral("rep_tamin.rpt"));
    QVERIFY(runs[1].text.contains(QStringLiteral("654,321")));
    QVERIFY(runs[1].text.contains(QStringLiteral("1030")));
    QVERIFY(!runs[1].text.contains(QStringLiteral("1,234,567")));
    // And in the other order: Social Security prints after Medical Services computed again.
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    QTest::mouseClick(t->Command3, Qt::LeftButton);
    QVERIFY(ReportControl::runs().last().text.contains(QStringLiteral("654,321")));
}

// Printing only hides the window. Showing it again returns the same instance with the corrected
// box and the Khordad period kept, and a second print without a compute uses the boxes as they now
// stand: 330,002.
void TestRepSending::reopeningAfterPrintKeepsTheState()
{
    TestDatabase db;
    {
        clinic::Connection c;
        smallMonth(c);
    }
    auto* w = computed<rep_sending>();
    w->Text9->setText(QStringLiteral("330001"));
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    QVERIFY(!w->isVisible());
    auto* again = Forms::show<rep_sending>();
    QCOMPARE(again, w);
    QCOMPARE(w->Text9->text(), QStringLiteral("330001"));
    QCOMPARE(w->Text1->Text(), QStringLiteral("03/03/01"));
    // A second print without a compute prints the kept row with the boxes as they stand.
    w->Text9->setText(QStringLiteral("330002"));
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    QCOMPARE(ReportControl::runs().size(), 2);
    QVERIFY(ReportControl::runs().last().text.contains(QStringLiteral("330,002")));
}

void TestRepSending::lookOfTheWindows()
{
    TestDatabase db;
    {
        clinic::Connection c;
        smallMonth(c);
    }
    // With CLINIC_KEEP_PDF set, each window is also saved as a PNG named after its class.
    const QString keep = qEnvironmentVariable("CLINIC_KEEP_PDF");
    QList<platform::Window*> windows{computed<rep_sending>(), computed<rep_sending_tamin>(),
                                     computed<rep_sending_nm>()};
    for (platform::Window* w : windows) {
        w->show();
        if (!keep.isEmpty())
            w->grab().save(QDir(keep).filePath(QString::fromLatin1(w->metaObject()->className()) + ".png"));
        // Every control lies inside the window and has room for its text.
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

void TestRepSending::typedMonthIsTheMonth_data()
{
    // month_typing adds the way, text, month and settle columns and its rows once per statement,
    // with the statement's name as the row label prefix.
    QTest::addColumn<QString>("statement");
    month_typing::addColumns();
    for (const char* statement : {"Medical Services", "Social Security", "Armed Forces"})
        month_typing::addRows(QLatin1String(statement), QString::fromLatin1(statement));
}

// Each statement's window is paired with its own insurer code, so the expected shares come from
// shareOf for that insurer.
void TestRepSending::typedMonthIsTheMonth()
{
    QFETCH(QString, statement);
    QFETCH(int, way);
    QFETCH(QString, text);
    QFETCH(int, month);
    QFETCH(QString, settle);
    TestDatabase db;
    {
        clinic::Connection c;
        threeMonths(c);
    }
    if (statement == QLatin1String("Medical Services"))
        typedMonthInto<rep_sending>(105, way, text, month, settle);
    else if (statement == QLatin1String("Social Security"))
        typedMonthInto<rep_sending_tamin>(103, way, text, month, settle);
    else
        typedMonthInto<rep_sending_nm>(104, way, text, month, settle);
}

// Mehr picked, then a month typed and settled: the arrow keys step from the typed month, as
// after picking it (Aban with a blank after it, Down: Azar; Dey with the Persian yeh, Up: Azar),
// never from Mehr; from a text that is no month, Down gives the first month. The period and the
// figures «ثبت» computes follow.
void TestRepSending::arrowsStepFromTheTypedMonth_data()
{
    // month is the expected month after the arrow key. From Aban, Down gives Azar (9); from Dey,
    // Up gives Azar (9); from Mordad, Up gives Tir (4); from a text that is no month, Down gives
    // Farvardin (1).
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("settle");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("month");
    QTest::newRow("trailing blank, Enter, Down") << QStringLiteral("آبان ") << "Enter" << int(Qt::Key_Down) << 9;
    QTest::newRow("Persian yeh, Enter, Up") << QStringLiteral("دی") << "Enter" << int(Qt::Key_Up) << 9;
    QTest::newRow("no-break blank, Tab, Up") << QStringLiteral("مرداد\u00A0") << "Tab" << int(Qt::Key_Up) << 4;
    QTest::newRow("no month, Enter, Down") << QStringLiteral("تیرماه") << "Enter" << int(Qt::Key_Down) << 1;
}

void TestRepSending::arrowsStepFromTheTypedMonth()
{
    QFETCH(QString, text);
    QFETCH(QString, settle);
    QFETCH(int, key);
    QFETCH(int, month);
    TestDatabase db;
    {
        clinic::Connection c;
        threeMonths(c);
    }
    // Only the Social Security window is driven here, with insurer 103. It is shown and active so
    // that typed keys and the arrow reach the month box.
    auto* w = Forms::show<rep_sending_tamin>();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->Text3->setText(QStringLiteral("03"));
    month_typing::pick(w->XPCombo2, month_typing::pickedFirst());
    month_typing::enter(w->XPCombo2, int(text_arrival::Way::Typed), text, settle);
    w->XPCombo2->setFocus(Qt::MouseFocusReason);
    // The key goes to whichever widget holds focus after the month box takes it, so it lands where
    // a real key press would.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(w->XPCombo2->Text(), PersianMonthName(month));
    QCOMPARE((QStringList{w->Text1->Text(), w->Text2->Text()}), month_typing::period(month));
    // In Farvardin no compute is run, because threeMonths puts no prescription in that month.
    if (month == 1)
        return;  // no prescription in Farvardin
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    QCOMPARE(w->Text5->text(), QString::number(shareOf(103, month)));
}

QTEST_MAIN(TestRepSending)
#include "test_rep_sending.moc"

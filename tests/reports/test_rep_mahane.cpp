// The service-information window and the income statistics window: their state after
// loading, the flags a pick ticks, month to period, a run through the window with the
// question, the template each option prints, the state kept after the run, and the rendered
// pages. CLINIC_KEEP_PDF=folder keeps the printed pages and the windows' pictures.

#include <QtTest>

#include <QLabel>

#include "common/database.h"
#include "common/persian_calendar.h"
#include "common/text_services.h"
#include "platform/forms.h"
#include "platform/messages.h"
#include "platform/report_control.h"
#include "platform/testmode.h"
#include "month_typing.h"
#include "report_fixture.h"
#include "reports/rep_karkerd.h"
#include "reports/rep_mahane.h"
#include "reports/service_report.h"
#include "test_database.h"

using platform::Forms;
using platform::Messages;
using platform::ReportControl;

namespace {

// Sets the index, then emits activated by hand. setCurrentIndex alone does not emit it, and the
// windows react to picks through that signal.
void pick(platform::XPCombo* box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}

void pickText(platform::XPCombo* box, const QString& text)
{
    // A text missing from the list fails the test but returns from this helper only.
    const int i = box->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    pick(box, i);
}

// The question a service-window run asks when no insurer flag is ticked. Yes ends the run; No goes
// on over all insurers.
QString question() { return QString::fromUtf8(service_report::kAllInsurersQuestion); }

// A month of a small clinic: patients of three insurers, physicians, colleagues, services
// with English titles, in Khordad 1403.
void smallMonth(clinic::Connection& c)
{
    // Sets up the profile, physician 12345, a second doctor 67890 and colleagues 1 and 2. The
    // UPDATE gives every insurer row the same private and government rate.
    rfix::profile(c);
    rfix::physician(c, QStringLiteral("12345"), 2);
    c.exec(QStringLiteral("INSERT INTO doctors (d_nezam_code, d_family, d_name, d_group, d_prof_code) "
                          "VALUES ('67890', 'نوري', 'سارا', 1, 1)"));
    c.exec(QStringLiteral("INSERT INTO hamkar (h_autocode, h_namfam) VALUES (1, 'مينا صالحي'), (2, 'رضا کريمي')"));
    c.exec(QStringLiteral("UPDATE bime SET mab_khosoosi = 650000, mab_dolati = 420000"));
    // One entry per prescription: patient fields, then physician, diagnosis code, sessions,
    // regions and K, then the full, insurer and patient amounts, the colleague, and the visit and
    // last dates.
    struct P {
        const char* name;
        const char* family;
        int insurer, box, booklet, sex;
        const char* number;
        int physician, diagnosis, sessions, regions;
        double k1;
        qint64 full, bim, sick;
        int hamkar;
        const char* visit;
        const char* last;
    };
    // In each entry bim + sick equals full, for example 5460000 + 2340000 = 7800000. All four last
    // dates fall in Khordad 03, though two visits began in the month before.
    const P people[] = {
        {"مريم", "کاظمي", 105, 1, 1, 0, "1234567890", 12345, 5, 10, 2, 3, 7800000, 5460000, 2340000, 1, "03/02/20", "03/03/12"},
        {"علي", "احمدي", 103, 2, 1, 1, "55-778899", 67890, 1, 10, 1, 4, 2600000, 1820000, 780000, 2, "03/02/25", "03/03/15"},
        {"زهرا", "موسوي", 104, 1, 8, 0, "NM-4411", 12345, 16, 5, 1, 2.5, 1625000, 1137500, 487500, 1, "03/03/01", "03/03/20"},
        {"حسين", "رضايي", 105, 5, 7, 1, "9988776655", 67890, 3, 8, 3, 2, 9360000, 6552000, 2808000, 2, "03/03/05", "03/03/28"},
    };
    for (const P& p : people) {
        rfix::Patient x;
        x.name = QString::fromUtf8(p.name);
        x.family = QString::fromUtf8(p.family);
        x.insurer = p.insurer;
        x.box = p.box;
        x.booklet = p.booklet;
        x.sex = p.sex;
        x.bimcode = QString::fromUtf8(p.number);
        rfix::Prescription r;
        r.patient = rfix::patient(c, x);
        r.physician = p.physician;
        r.diagnosis = p.diagnosis;
        r.sessions = p.sessions;
        r.regions = p.regions;
        r.k1 = p.k1;
        r.k2 = 0;
        r.k3 = 0;
        r.full = p.full;
        r.bim = p.bim;
        r.sick = p.sick;
        r.hamkar = p.hamkar;
        r.visit = QString::fromUtf8(p.visit);
        // The first session date is set equal to the visit date.
        r.first = r.visit;
        r.last = QString::fromUtf8(p.last);
        const qint64 key = rfix::prescription(c, r);
        // Each prescription gets the same two services, 901 and 903, whose English titles appear
        // in the printed pages.
        rfix::service(c, key, 1, QStringLiteral("901"), 1);
        rfix::service(c, key, 1, QStringLiteral("903"), 2);
    }
}

void keep(const QString& name)
{
    // Copies the latest run's PDF into the CLINIC_KEEP_PDF folder under the given name. Nothing is
    // copied when the variable is unset, no run happened, or the run made no PDF.
    const QString folder = qEnvironmentVariable("CLINIC_KEEP_PDF");
    const auto runs = ReportControl::runs();
    if (folder.isEmpty() || runs.isEmpty() || runs.last().pdf.isEmpty())
        return;
    // QFile::copy does not overwrite an existing file, so the old copy is removed first.
    QFile::remove(QDir(folder).filePath(name));
    QFile::copy(runs.last().pdf, QDir(folder).filePath(name));
}

// As many prescriptions as the month's number end in each of Tir, Mehr and Azar 1403, of
// Medical Services patients numbered "<month>-<i>", and one Social Security patient's in Tir.
void threeMonths(clinic::Connection& c)
{
    // Month 4 gives booklets 4-1 to 4-4 dated 03/04/10, month 7 gives seven dated 03/07/10, and
    // month 9 gives nine dated 03/09/10. That is 20 rows, plus T-1 of insurer 103 on 03/04/12.
    rfix::profile(c);
    for (int month : {4, 7, 9}) {
        for (int i = 1; i <= month; ++i) {
            rfix::Patient p;
            p.bimcode = QStringLiteral("%1-%2").arg(month).arg(i);
            // The month is zero-padded to two digits, so 4 gives 03/04/10.
            rfix::priced(c, rfix::patient(c, p), 700, 1000, QStringLiteral("03/%1/10").arg(month, 2, 10, QLatin1Char('0')));
        }
    }
    rfix::Patient t;
    t.insurer = 103;
    t.bimcode = QStringLiteral("T-1");
    rfix::priced(c, rfix::patient(c, t), 700, 1000, QStringLiteral("03/04/12"));
}

QStringList reportedBooklets()
{
    clinic::Connection c;
    QStringList out;
    // Rows are sorted by booklet number so the check does not depend on the order the run wrote
    // them.
    auto q = c.exec(QStringLiteral("SELECT bmcode FROM rep_mahane ORDER BY bmcode"));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Shows W, sets the year to 03 and picks Khordad, the month in which all smallMonth prescriptions
// end.
template <class W> W* khordad()
{
    auto* w = Forms::show<W>();
    w->Text3->setText(QStringLiteral("03"));
    pickText(w->XPCombo2, QStringLiteral("خرداد"));
    return w;
}

}  // namespace

class TestRepMahane : public QObject {
    Q_OBJECT
private slots:
    // Switches test mode on once and sends every printed page to the temporary folder.
    void initTestCase()
    {
        platform::setTestMode(true);
        QVERIFY(m_pdf.isValid());
        ReportControl::setTestPdfFolder(m_pdf.path());
    }
    void init()
    {
        // Starts each test with no recorded messages or print runs.
        Messages::reset();
        ReportControl::clearRuns();
    }
    void cleanup()
    {
        // Unloads and destroys every window, so each test builds its own fresh windows.
        Forms::unloadAll();
        Forms::destroyPending();
    }

    void serviceWindowAfterLoading();
    void incomeWindowAfterLoading();
    void noInsurerDefined();
    void picksTickTheirFlags();
    void monthToPeriod_data();
    void monthToPeriod();
    void questionYesPrintsNothing();
    void optionsPrintTheirTemplates_data();
    void optionsPrintTheirTemplates();
    void runUnticksAFlagAndKeepsTheState();
    void emptyPeriodPrintsAnEmptyReport();
    void incomeOptionsPrintTheirTemplates_data();
    void incomeOptionsPrintTheirTemplates();
    void prescriptionsWithoutAColleagueComeInOneGroup();
    void lookOfTheWindows();
    void typedMonthIsTheMonth_data();
    void typedMonthIsTheMonth();
    void typedInsurerTicksItsFlag();

private:
    // Temporary folder that receives the printed PDF pages.
    QTemporaryDir m_pdf;
};

void TestRepMahane::serviceWindowAfterLoading()
{
    TestDatabase db;
    auto* w = Forms::get<rep_mahane>();
    // Each filter box starts on its all word, with 4 insurers, 7 funds and 9 booklet kinds. No
    // flag is ticked and the first option is selected.
    QCOMPARE(w->XPCombo1->Text(), QStringLiteral("همه بيمه ها"));
    QCOMPARE(w->XPCombo1->count(), 4);
    QCOMPARE(w->XPCombo9->Text(), QStringLiteral("همه صندوقها"));
    QCOMPARE(w->XPCombo9->count(), 7);
    QCOMPARE(w->XPCombo9->itemText(6), QStringLiteral("ايرانيان"));
    QCOMPARE(w->XPCombo4->Text(), QStringLiteral("همه نوع دفترچه"));
    QCOMPARE(w->XPCombo4->count(), 9);
    QCOMPARE(w->XPCombo4->itemText(7), QStringLiteral("وظيفه"));
    QCOMPARE(w->XPCombo4->itemText(8), QStringLiteral("خاص"));
    QVERIFY(!w->Check1->isChecked() && !w->Check2->isChecked() && !w->Check3->isChecked());
    QVERIFY(w->Option1->isChecked());
    QCOMPARE(w->Option1->text(), QStringLiteral("گزارش کامل بدون نرخ خصوصي"));
    QCOMPARE(w->Option2->text(), QStringLiteral("گزارش کامل با  نرخ خصوصي"));
    QCOMPARE(w->Text3->text(), TodayPersianDate().left(2));
    // No month has been picked yet, so the month box is blank and the period field shows its empty
    // mask.
    QCOMPARE(w->XPCombo2->Text(), QString());
    QCOMPARE(w->Text1->Text(), QStringLiteral("__/__/__"));
    QCOMPARE(w->ProgBarXP1->value(), 0);
    QCOMPARE(Messages::shown(), QStringList());
}

void TestRepMahane::incomeWindowAfterLoading()
{
    TestDatabase db;
    auto* w = Forms::show<rep_karkerd>();
    // The income window's booklet list also has nine entries, but its last one is the other word
    // rather than the special word.
    QCOMPARE(w->XPCombo4->count(), 9);
    QCOMPARE(w->XPCombo4->itemText(8), QStringLiteral("ساير"));
    QVERIFY(w->Option1->isChecked());
    QCOMPARE(w->Option2->text(), QStringLiteral("گزارش از کارکرد همکاران"));
    QVERIFY(!w->Check1->isChecked() && !w->Check2->isChecked() && !w->Check3->isChecked());
    // The fund and booklet-kind boxes lie below the window's lower edge.
    for (QWidget* box : {static_cast<QWidget*>(w->XPCombo9), static_cast<QWidget*>(w->XPCombo4),
                         static_cast<QWidget*>(w->Check2), static_cast<QWidget*>(w->Check3)})
        QVERIFY2(box->geometry().top() >= w->height(), qPrintable(box->objectName()));
    // The insurer box and the run button do lie inside the window.
    for (QWidget* box : {static_cast<QWidget*>(w->XPCombo1), static_cast<QWidget*>(w->Command3)})
        QVERIFY2(w->rect().contains(box->geometry()), qPrintable(box->objectName()));
}

void TestRepMahane::noInsurerDefined()
{
    TestDatabase db;
    {
        clinic::Connection c;
        // With the insurer table empty, loading shows the no-insurers message and leaves the
        // insurer box with no items.
        c.exec(QStringLiteral("DELETE FROM bime"));
    }
    auto* w = Forms::get<rep_mahane>();
    QCOMPARE(Messages::shown(), QStringList{QString::fromUtf8(service_report::kNoInsurers)});
    QCOMPARE(w->XPCombo1->count(), 0);
    // A run then meets the question.
    Messages::queue(Messages::Yes);
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    QCOMPARE(Messages::shown().last(), question());
}

void TestRepMahane::picksTickTheirFlags()
{
    TestDatabase db;
    auto* w = Forms::get<rep_mahane>();
    // Each pick ticks its own box's flag only: the insurer pick leaves the fund flag unticked
    // until a fund is picked.
    pickText(w->XPCombo1, QStringLiteral("خدمات درماني"));
    QVERIFY(w->Check1->isChecked());
    QVERIFY(!w->Check2->isChecked());
    pickText(w->XPCombo9, QStringLiteral("کارمندي"));
    QVERIFY(w->Check2->isChecked());
    pickText(w->XPCombo4, QStringLiteral("خاص"));
    QVERIFY(w->Check3->isChecked());
    // The income window's insurer box ticks its Check1 the same way.
    auto* k = Forms::get<rep_karkerd>();
    pickText(k->XPCombo1, QStringLiteral("آزاد"));
    QVERIFY(k->Check1->isChecked());
}

void TestRepMahane::monthToPeriod_data()
{
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    // Each row gives a month and the period it yields with year 91. Mehr has 30 days and Shahrivar
    // 31.
    QTest::newRow("mehr") << "مهر" << "91/07/01" << "91/07/30";
    QTest::newRow("shahrivar") << "شهريور" << "91/06/01" << "91/06/31";
}

void TestRepMahane::monthToPeriod()
{
    QFETCH(QString, month);
    QFETCH(QString, first);
    QFETCH(QString, last);
    TestDatabase db;
    auto* w = Forms::get<rep_mahane>();
    auto* k = Forms::get<rep_karkerd>();
    // Both windows share the ServiceReportWindow base and turn a month pick into a period the same
    // way.
    for (ServiceReportWindow* x : {static_cast<ServiceReportWindow*>(w), static_cast<ServiceReportWindow*>(k)}) {
        x->Text3->setText(QStringLiteral("91"));
        pickText(x->XPCombo2, month);
        QCOMPARE(x->Text1->Text(), first);
        QCOMPARE(x->Text2->Text(), last);
    }
}

void TestRepMahane::questionYesPrintsNothing()
{
    TestDatabase db;
    {
        clinic::Connection c;
        smallMonth(c);
    }
    auto* w = khordad<rep_mahane>();
    // With no insurer picked the run asks the question. Answering Yes ends it: nothing is printed,
    // the window stays open, and rep_mahane is never created.
    Messages::queue(Messages::Yes);
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    QCOMPARE(Messages::shown(), QStringList{question()});
    QCOMPARE(ReportControl::runs().size(), 0);
    QVERIFY(w->isVisible());
    clinic::Connection c;
    QVERIFY(!clinic::tableExists(c, QStringLiteral("rep_mahane")));
}

void TestRepMahane::optionsPrintTheirTemplates_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("file");
    // Each row gives an option number and the template file it prints.
    QTest::newRow("1") << 1 << "rep_mahane2.rpt";
    QTest::newRow("2") << 2 << "rep_mahane.rpt";
    QTest::newRow("3") << 3 << "rep_mahane_mosallah.rpt";
    QTest::newRow("4") << 4 << "rep_mahane_tamin.rpt";
}

void TestRepMahane::optionsPrintTheirTemplates()
{
    QFETCH(int, option);
    QFETCH(QString, file);
    TestDatabase db;
    {
        clinic::Connection c;
        smallMonth(c);
    }
    auto* w = khordad<rep_mahane>();
    QRadioButton* options[] = {w->Option1, w->Option2, w->Option3, w->Option4};
    options[option - 1]->setChecked(true);
    // Answering No lets the run go on over every insurer.
    Messages::queue(Messages::No);
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    QCOMPARE(Messages::shown(), QStringList{question()});
    QCOMPARE(ReportControl::runs().size(), 1);
    const ReportControl::Run run = ReportControl::runs().first();
    QVERIFY2(run.ok, qPrintable(run.error));
    QCOMPARE(QFileInfo(run.templateFile).fileName(), file);
    QVERIFY(!w->isVisible());
    // Every insurer's patients, names joined, English service titles.
    for (const char* word : {"کاظمي", "احمدي", "موسوي", "رضايي"})
        QVERIFY2(run.text.contains(QString::fromUtf8(word)), word);
    // Option 3's print is not checked for the English service title or the diagnosis text.
    if (option != 3) {
        QVERIFY(run.text.contains(QStringLiteral("Hot Pack")));
        QVERIFY(run.text.contains(QString::fromUtf8("آرتروز زانو")));
    }
    // The kept PDF is named after the template.
    keep(QFileInfo(file).completeBaseName() + QStringLiteral(".pdf"));
}

void TestRepMahane::runUnticksAFlagAndKeepsTheState()
{
    TestDatabase db;
    {
        clinic::Connection c;
        smallMonth(c);
    }
    auto* w = khordad<rep_mahane>();
    // Picking an insurer avoids the question. The Iranian fund pick unticks the fund flag, so only
    // the insurer filter applies: the insurer-105 patient is printed and the insurer-103 patient
    // is not.
    pickText(w->XPCombo1, QStringLiteral("خدمات درماني"));
    pickText(w->XPCombo9, QStringLiteral("ايرانيان"));
    w->Option2->setChecked(true);
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    QCOMPARE(Messages::shown(), QStringList());
    QVERIFY(w->Check1->isChecked());
    QVERIFY(!w->Check2->isChecked());
    QVERIFY(!w->isVisible());
    const QString text = ReportControl::runs().first().text;
    QVERIFY(text.contains(QString::fromUtf8("کاظمي")));
    QVERIFY(!text.contains(QString::fromUtf8("احمدي")));
    // Showing the window again returns the hidden instance with its picks, option, flags and
    // period kept.
    auto* again = Forms::show<rep_mahane>();
    QCOMPARE(again, w);
    QCOMPARE(w->XPCombo9->Text(), QStringLiteral("ايرانيان"));
    QVERIFY(!w->Check2->isChecked());
    QVERIFY(w->Option2->isChecked());
    QCOMPARE(w->Text1->Text(), QStringLiteral("03/03/01"));
}

void TestRepMahane::emptyPeriodPrintsAnEmptyReport()
{
    TestDatabase db;
    {
        clinic::Connection c;
        smallMonth(c);
    }
    auto* w = Forms::show<rep_mahane>();
    w->Text3->setText(QStringLiteral("03"));
    // No smallMonth prescription falls in Mehr 03. The run still prints one page without error and
    // hides the window.
    pickText(w->XPCombo2, QStringLiteral("مهر"));
    // An insurer pick ticks its flag, so no question interrupts the run.
    pickText(w->XPCombo1, QStringLiteral("تامين اجتماعي"));
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    QCOMPARE(Messages::shown(), QStringList());
    QCOMPARE(ReportControl::runs().size(), 1);
    QVERIFY(ReportControl::runs().first().ok);
    QVERIFY(!w->isVisible());
}

void TestRepMahane::incomeOptionsPrintTheirTemplates_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("file");
    // Each row gives the income option and the template it prints.
    QTest::newRow("overall") << 1 << "rep_daramad_koli.rpt";
    QTest::newRow("colleagues") << 2 << "rep_daramad_hamkar.rpt";
}

void TestRepMahane::incomeOptionsPrintTheirTemplates()
{
    QFETCH(int, option);
    QFETCH(QString, file);
    TestDatabase db;
    {
        clinic::Connection c;
        smallMonth(c);
    }
    auto* w = khordad<rep_karkerd>();
    (option == 1 ? w->Option1 : w->Option2)->setChecked(true);
    // The income window runs with no insurer flag ticked, yet it asks no question.
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    QCOMPARE(Messages::shown(), QStringList());   // no question
    QCOMPARE(ReportControl::runs().size(), 1);
    const ReportControl::Run run = ReportControl::runs().first();
    QVERIFY2(run.ok, qPrintable(run.error));
    QCOMPARE(QFileInfo(run.templateFile).fileName(), file);
    // 650,000 a K at the private tariff: 3 K x 10 sessions x 2 regions.
    QVERIFY(run.text.contains(QStringLiteral("39,000,000")));
    // In the colleague report, colleague 1 is printed before colleague 2.
    if (option == 2) {
        const qsizetype mina = run.text.indexOf(QString::fromUtf8("مينا صالحي"));
        const qsizetype reza = run.text.indexOf(QString::fromUtf8("رضا کريمي"));
        QVERIFY2(mina >= 0 && reza > mina, qPrintable(run.text));
    }
    QVERIFY(!w->isVisible());
    keep(QFileInfo(file).completeBaseName() + QStringLiteral(".pdf"));
}

// One prescription holds the colleague 0, another none at all: both are "no colleague", one
// group before the named colleagues', and the work table keeps each as it was.
void TestRepMahane::prescriptionsWithoutAColleagueComeInOneGroup()
{
    TestDatabase db;
    {
        clinic::Connection c;
        smallMonth(c);
        // Adds two prescriptions with default patient data dated 03/03/18: one with colleague 0
        // and one with no colleague. The print tells them apart by their family names.
        for (const QVariant& hamkar : {QVariant(0), QVariant()}) {
            rfix::Patient x;
            x.family = hamkar.isNull() ? QStringLiteral("نجفي") : QStringLiteral("صادقي");
            rfix::Prescription r;
            r.patient = rfix::patient(c, x);
            r.hamkar = hamkar;
            r.last = QStringLiteral("03/03/18");
            rfix::prescription(c, r);
        }
    }
    auto* w = khordad<rep_karkerd>();
    w->Option2->setChecked(true);
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    QCOMPARE(ReportControl::runs().size(), 1);
    const ReportControl::Run run = ReportControl::runs().first();
    QVERIFY2(run.ok, qPrintable(run.error));
    // There are three colleague headings. The first one found belongs to the group without a named
    // colleague.
    QCOMPARE(run.text.count(QStringLiteral("همکار:")), 3);
    const qsizetype none = run.text.indexOf(QStringLiteral("همکار:"));
    const qsizetype mina = run.text.indexOf(QStringLiteral("همکار: مينا صالحي"));
    const qsizetype reza = run.text.indexOf(QStringLiteral("همکار: رضا کريمي"));
    const qsizetype zero = run.text.indexOf(QStringLiteral("صادقي"));
    const qsizetype empty = run.text.indexOf(QStringLiteral("نجفي"));
    // Both added prescriptions come before the first named colleague's heading, so they share one
    // group ahead of the named ones.
    QVERIFY2(none < zero && none < empty && zero < mina && empty < mina && mina < reza, qPrintable(run.text));
    // Each group totals its two prescriptions, the report all six.
    QCOMPARE(run.text.count(QStringLiteral("جمع 2 نسخه")), 3);
    QVERIFY(run.text.contains(QStringLiteral("جمع کل 6 نسخه")));
    clinic::Connection c;
    // rep_mahane keeps 0 and NULL apart, one row each.
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM rep_mahane WHERE hamkar = 0")).toInt(), 1);
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM rep_mahane WHERE hamkar IS NULL")).toInt(), 1);
    keep(QStringLiteral("rep_daramad_hamkar-no-colleague.pdf"));
}

void TestRepMahane::lookOfTheWindows()
{
    TestDatabase db;
    const QString folder = qEnvironmentVariable("CLINIC_KEEP_PDF");
    for (platform::Window* w : {static_cast<platform::Window*>(khordad<rep_mahane>()),
                                static_cast<platform::Window*>(khordad<rep_karkerd>())}) {
        if (!folder.isEmpty())
            w->grab().save(QDir(folder).filePath(QString::fromLatin1(w->metaObject()->className()) + ".png"));
        for (QWidget* child : w->findChildren<QWidget*>()) {
            // Children at or below the lower edge are skipped, because the income window keeps its
            // fund and booklet boxes there.
            if (!child->isVisible() || child->objectName().isEmpty() || child->geometry().top() >= w->height())
                continue;
            const QRect r(child->mapTo(w, QPoint(0, 0)), child->size());
            QVERIFY2(w->rect().contains(r), qPrintable(child->objectName()));
            if (auto* label = qobject_cast<QLabel*>(child))
                QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->objectName()));
        }
    }
}

// A month typed or pasted into the month box after Mehr was picked: the period and the rows
// the run reports are the typed month's; a text that is no month gives the 00 period, which
// reports no row.
void TestRepMahane::typedMonthIsTheMonth_data()
{
    month_typing::addColumns();
    month_typing::addRows();
}

void TestRepMahane::typedMonthIsTheMonth()
{
    QFETCH(int, way);
    QFETCH(QString, text);
    QFETCH(int, month);
    QFETCH(QString, settle);
    TestDatabase db;
    {
        clinic::Connection c;
        threeMonths(c);
    }
    auto* w = Forms::show<rep_mahane>();
    // Waits until the window is active, so typed and pasted input reaches its boxes.
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->Text3->setText(QStringLiteral("03"));
    // Picking an insurer first avoids the question, and it leaves out T-1, which belongs to
    // another insurer.
    month_typing::pick(w->XPCombo1, QStringLiteral("خدمات درماني"));
    month_typing::pick(w->XPCombo2, month_typing::pickedFirst());
    // Picks the helper's first month, then enters the row's text by the row's way and finishes
    // with the row's settle key.
    month_typing::enter(w->XPCombo2, way, text, settle);
    QCOMPARE((QStringList{w->Text1->Text(), w->Text2->Text()}), month_typing::period(month));
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    QCOMPARE(Messages::shown(), QStringList());
    QCOMPARE(ReportControl::runs().size(), 1);
    QStringList expected;
    // Expected booklets are month-i for i from 1 to month, sorted like reportedBooklets. For a
    // month below 1 the loop adds nothing and no row may be reported.
    for (int i = 1; i <= month; ++i)
        expected << QStringLiteral("%1-%2").arg(month).arg(i);
    expected.sort();
    QCOMPARE(reportedBooklets(), expected);
}

// An insurer typed as a Persian keyboard spells it, the box then left: the pick's answer, the
// insurer's flag ticked, and the run reports that insurer's rows only.
void TestRepMahane::typedInsurerTicksItsFlag()
{
    TestDatabase db;
    {
        clinic::Connection c;
        threeMonths(c);
    }
    auto* w = Forms::show<rep_mahane>();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->Text3->setText(QStringLiteral("03"));
    // Tir is picked while no insurer flag is ticked yet.
    month_typing::pick(w->XPCombo2, QStringLiteral("تير"));
    QVERIFY(!w->Check1->isChecked());
    // The typed text uses different letter forms from the list item's spelling, and Tab then
    // leaves the box. The text is still taken as that insurer's pick and ticks Check1.
    month_typing::enter(w->XPCombo1, int(text_arrival::Way::Typed), QStringLiteral("تامین اجتماعی"), QStringLiteral("Tab"));
    QVERIFY(w->Check1->isChecked());
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    QCOMPARE(Messages::shown(), QStringList());
    // Only T-1 is reported. The other Tir rows, 4-1 to 4-4, belong to another insurer.
    QCOMPARE(reportedBooklets(), QStringList{QStringLiteral("T-1")});
}

QTEST_MAIN(TestRepMahane)
#include "test_rep_mahane.moc"

// The three prescription windows (full, compact, reception) on one table of cases, driven as a
// clerk drives them: focus moves, typed text, picks, F2. Each case then reads the stored rows
// and compares them with what the screen showed: the patient a claim was shown with, the
// insurer's prices after a booklet lookup, the booklet kind after passing the insurer box, the
// two numbers and the names of a new patient, the performer New shows, an insurer without a
// percentage, and an insurer without a K cap.

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "appointments/paziresh.h"
#include "common/database.h"
#include "common/error_cheking.h"
#include "dialogs/khedmat_select.h"
#include "entry/entry_support.h"
#include "entry/inp_khedmat.h"
#include "entry_compact/inp_khedmat_min.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "platform/maskedbox.h"
#include "platform/messages.h"
#include "platform/xpcombo.h"
#include "refdata/bimeha.h"
#include "test_database.h"
#include "test_rows.h"
#include "entry_windows.h"

using namespace entry_windows;

namespace {

void windows(const QStringList& which)
{
    QTest::addColumn<QString>("window");
    for (const QString& w : which)
        QTest::newRow(qPrintable(w)) << w;
}

}  // namespace

class TestEntryFaults : public QObject {
    Q_OBJECT
private slots:
    void init() { Messages::reset(); }
    void cleanup()
    {
        Forms::unloadAll();
        Forms::destroyPending();
    }

    void claimStaysWithItsPatient_data() { windows({"full", "compact"}); }
    void claimStaysWithItsPatient();
    void bookletLookupReprices_data() { windows({"full", "compact", "reception"}); }
    void bookletLookupReprices();
    void passingTheInsurerKeepsTheKind_data() { windows({"full", "compact", "reception"}); }
    void passingTheInsurerKeepsTheKind();
    void newPatientKeepsWhatWasTyped_data() { windows({"full", "compact", "reception"}); }
    void newPatientKeepsWhatWasTyped();
    void newShowsAndStoresThePerformer();
    void insurerWithoutPercentage_data() { windows({"full", "compact", "reception"}); }
    void insurerWithoutPercentage();
    void insurerWithoutKCap_data() { windows({"full", "compact", "reception"}); }
    void insurerWithoutKCap();
};

// Fault 1: patients 1 and 2 share booklet B1; patient 2's claim, shown by "|<", passes through
// the booklet box and is stored: it stays patient 2's and no patient row changes.
void TestEntryFaults::claimStaysWithItsPatient()
{
    QFETCH(QString, window);
    TestDatabase db;
    setUpInsurers();
    const People p = addPeople();
    {
        clinic::Connection c;
        test_rows::insert(c, QStringLiteral("khadamat"),
                          {{QStringLiteral("bimar_code"), p.second}, {QStringLiteral("pezeshk_code"), 4455},
                           {QStringLiteral("kh_date"), QStringLiteral("03/01/01")},
                           {QStringLiteral("kh_anjam_code"), 1}, {QStringLiteral("kh_anjam"), kPerformer}});
    }
    const QString patientsBefore =
        scalar(QStringLiteral("SELECT group_concat(s_autocode || s_family || s_bimcode || s_file, '|') FROM sick")).toString();
    Entry e = open(window);
    e.showFirstClaim();
    QCOMPARE(e.key->text(), QString::number(p.second));
    QCOMPARE(e.family->text(), QStringLiteral("Second"));
    passThrough(e.booklet, e.family);
    QCOMPARE(e.key->text(), QString::number(p.second));
    QCOMPARE(e.family->text(), QStringLiteral("Second"));
    e.fillRest();
    const QString shownFamily = e.family->text();
    QCOMPARE(save(e), QStringList{kSaved});
    QCOMPARE(claimField(QStringLiteral("bimar_code")).toLongLong(), p.second);
    QCOMPARE(patientField(p.second, QStringLiteral("s_family")).toString(), shownFamily);
    QCOMPARE(scalar(QStringLiteral("SELECT group_concat(s_autocode || s_family || s_bimcode || s_file, '|') FROM sick"))
                 .toString(),
             patientsBefore);
}

// Fault 2: priced at Medical Services, then the booklet of a Social Security patient typed:
// the stored prices are Social Security's, as the boxes show them.
void TestEntryFaults::bookletLookupReprices()
{
    QFETCH(QString, window);
    TestDatabase db;
    setUpInsurers();
    const People p = addPeople();
    Entry e = open(window);
    e.newRecord();
    choose(e.insurer, kTamin);
    choose(e.insurer, kMedical);
    e.fillRest();
    QCOMPARE(e.price->text(), QStringLiteral("2000"));
    e.booklet->setFocus(Qt::MouseFocusReason);
    typeChars(e.booklet, QStringLiteral("T9"));
    QTest::keyClick(e.booklet, Qt::Key_Return);
    QCOMPARE(e.key->text(), QString::number(p.tamin));
    QCOMPARE(e.insurer->Text(), kTamin);
    QCOMPARE(e.price->text(), QStringLiteral("6000"));
    // The first key of the number found nobody and emptied the booklet page: typed again.
    auto* page = e.w->findChild<QLineEdit*>(QStringLiteral("Text14"));
    if (page->text().isEmpty())
        page->setText(QStringLiteral("12"));
    const QString price = e.price->text(), franchise = e.franchise->text();
    QCOMPARE(save(e), QStringList{kSaved});
    QCOMPARE(patientField(p.tamin, QStringLiteral("s_bm_k")).toInt(), 103);
    QCOMPARE(claimField(QStringLiteral("kh_full_price")).toString(), price);
    if (e.franchiseStored)
        QCOMPARE(claimField(QStringLiteral("kh_sick_price")).toString(), franchise);
    QCOMPARE(claimField(QStringLiteral("kh_bim_price")).toString(), QStringLiteral("5400"));
    QCOMPARE(e.share(), QStringLiteral("5400"));
}

// Fault 3: a shown Social Security patient of kind "وظيفه": a click into the insurer box and
// out again changes neither the kind nor the fund.
void TestEntryFaults::passingTheInsurerKeepsTheKind()
{
    QFETCH(QString, window);
    TestDatabase db;
    setUpInsurers();
    const People p = addPeople();
    Entry e = open(window);
    e.newRecord();
    e.booklet->setFocus(Qt::MouseFocusReason);
    typeChars(e.booklet, QStringLiteral("T9"));
    QTest::keyClick(e.booklet, Qt::Key_Return);
    QCOMPARE(e.kind->Text(), kDuty);
    e.fillRest();
    passThrough(e.insurer, e.afterInsurer);
    QCOMPARE(e.insurer->Text(), kTamin);
    QCOMPARE(e.kind->Text(), kDuty);
    QCOMPARE(e.fund->Text(), QStringLiteral("روستايي"));
    QCOMPARE(save(e), QStringList{kSaved});
    QCOMPARE(patientField(p.tamin, QStringLiteral("s_daftar_k")).toInt(), 8);
    QCOMPARE(patientField(p.tamin, QStringLiteral("box")).toInt(), 4);
    QCOMPARE(patientField(p.tamin, QStringLiteral("s_bm_k")).toInt(), 103);
}

// Fault 4: a new patient's booklet number, then (full window) his file number, each found
// nobody; then names typed and the booklet box passed again: everything typed is stored.
void TestEntryFaults::newPatientKeepsWhatWasTyped()
{
    QFETCH(QString, window);
    TestDatabase db;
    setUpInsurers();
    addPeople();
    Entry e = open(window);
    e.newRecord();
    e.booklet->setFocus(Qt::MouseFocusReason);
    typeChars(e.booklet, QStringLiteral("555111"));
    QTest::keyClick(e.booklet, Qt::Key_Return);
    if (e.file) {
        e.file->setFocus(Qt::MouseFocusReason);
        typeChars(e.file, QStringLiteral("900"));
        QTest::keyClick(e.file, Qt::Key_Return);
        QCOMPARE(e.booklet->text(), QStringLiteral("555111"));
        QCOMPARE(e.file->text(), QStringLiteral("900"));
    }
    e.family->setFocus(Qt::MouseFocusReason);
    typeChars(e.family, QStringLiteral("Newfam"));
    e.name->setFocus(Qt::MouseFocusReason);
    typeChars(e.name, QStringLiteral("Newname"));
    choose(e.insurer, kTamin);
    choose(e.insurer, kMedical);
    choose(e.fund, QStringLiteral("روستايي"));
    passThrough(e.booklet, e.family);
    if (e.file)
        passThrough(e.file, e.family);
    QCOMPARE(e.booklet->text(), QStringLiteral("555111"));
    QCOMPARE(e.family->text(), QStringLiteral("Newfam"));
    QCOMPARE(e.name->text(), QStringLiteral("Newname"));
    if (e.file)
        QCOMPARE(e.file->text(), QStringLiteral("900"));
    QCOMPARE(e.fund->Text(), QStringLiteral("روستايي"));
    e.fillRest();
    QCOMPARE(save(e), QStringList{kSaved});
    const qint64 key = e.key->text().toLongLong();
    QVERIFY(key > 0);
    QCOMPARE(patientField(key, QStringLiteral("s_bimcode")).toString(), QStringLiteral("555111"));
    QCOMPARE(patientField(key, QStringLiteral("s_family")).toString(), QStringLiteral("Newfam"));
    QCOMPARE(patientField(key, QStringLiteral("s_name")).toString(), QStringLiteral("Newname"));
    QCOMPARE(patientField(key, QStringLiteral("s_file")).toString(), e.file ? QStringLiteral("900") : e.w->findChild<QLineEdit*>(QStringLiteral("Text1"))->text());
    QCOMPARE(patientField(key, QStringLiteral("box")).toInt(), 4);
    QCOMPARE(claimField(QStringLiteral("bimar_code")).toLongLong(), key);
}

// Fault 5: New shows "کارشناس" as the performer; saved untouched, the prescription passes the
// check and stores that performer.
void TestEntryFaults::newShowsAndStoresThePerformer()
{
    TestDatabase db;
    setUpInsurers();
    Entry e = fullWindow();
    auto* w = static_cast<inp_khedmat*>(e.w);
    e.newRecord();
    QCOMPARE(w->XPCombo8->Text(), kPerformer);
    e.booklet->setFocus(Qt::MouseFocusReason);
    typeChars(e.booklet, QStringLiteral("555"));
    QTest::keyClick(e.booklet, Qt::Key_Return);
    if (e.file) {
        e.file->setFocus(Qt::MouseFocusReason);
        typeChars(e.file, QStringLiteral("901"));
        QTest::keyClick(e.file, Qt::Key_Return);
    }
    e.family->setText(QStringLiteral("F"));
    e.name->setText(QStringLiteral("N"));
    e.fillRest();
    QCOMPARE(save(e), QStringList{kSaved});
    QCOMPARE(claimField(QStringLiteral("kh_anjam_code")).toInt(), 1);
    QCOMPARE(claimField(QStringLiteral("kh_anjam")).toString(), kPerformer);
}

// Fault 6: an insurer with a share in rials and no percentage at all: the franchise is the
// government tariff less that share, the share is counted.
void TestEntryFaults::insurerWithoutPercentage()
{
    QFETCH(QString, window);
    TestDatabase db;
    setUpInsurers();
    Entry e = open(window);
    e.newRecord();
    e.booklet->setFocus(Qt::MouseFocusReason);
    typeChars(e.booklet, QStringLiteral("555"));
    QTest::keyClick(e.booklet, Qt::Key_Return);
    if (e.file) {
        e.file->setFocus(Qt::MouseFocusReason);
        typeChars(e.file, QStringLiteral("901"));
        QTest::keyClick(e.file, Qt::Key_Return);
    }
    e.family->setText(QStringLiteral("F"));
    e.name->setText(QStringLiteral("N"));
    choose(e.insurer, kRialInsurer);
    e.fillRest();
    QCOMPARE(e.price->text(), QStringLiteral("6000"));
    QCOMPARE(e.franchise->text(), QStringLiteral("600"));
    const QString price = e.price->text(), franchise = e.franchise->text();
    QCOMPARE(save(e), QStringList{kSaved});
    QCOMPARE(claimField(QStringLiteral("kh_full_price")).toString(), price);
    if (e.franchiseStored)
        QCOMPARE(claimField(QStringLiteral("kh_sick_price")).toString(), franchise);
    QCOMPARE(claimField(QStringLiteral("kh_bim_price")).toString(), QStringLiteral("5400"));
    QCOMPARE(e.share(), QStringLiteral("5400"));
}

// Fault 7: an insurer stored in the insurers window with its K cap box left empty; a service
// list of 15 K under it asks nothing, and the K total and the price stay.
void TestEntryFaults::insurerWithoutKCap()
{
    QFETCH(QString, window);
    TestDatabase db;
    setUpInsurers();
    {
        auto* b = Forms::show<bimeha>();
        b->Command2_Click();
        b->TextBox3->setText(QStringLiteral("202"));
        b->Textbox2->setFocus();
        typeChars(b->Textbox2, kUncapped);
        b->Text1->clear();
        b->Text3->setFocus();
        typeChars(b->Text3, QStringLiteral("100"));
        b->Command1_Click();
        QVERIFY(scalar(QStringLiteral("SELECT numof_k IS NULL FROM bime WHERE bim_name = ?"), {kUncapped}).toBool());
        Forms::unload<bimeha>();
        Forms::destroyPending();
    }
    {
        clinic::Connection c;
        c.exec(QStringLiteral("UPDATE khedmat SET tedad_k = 15"));
    }
    Entry e = open(window);
    e.newRecord();
    choose(e.insurer, kUncapped);
    e.addRegionWithDialog();
    dialogs::ServiceSelectionWindow* d = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* s = qobject_cast<dialogs::ServiceSelectionWindow*>(top); s && s->isVisible())
            d = s;
    QVERIFY(d);
    d->lst->setCurrentRow(0);
    d->lst_Click();
    d->Command1_Click();
    Messages::reset();
    d->Command2_Click();
    Forms::destroyPending();
    QCOMPARE(Messages::shown(), QStringList());
    auto* k1 = e.w->findChild<QLineEdit*>(QStringLiteral("Text34"));
    QCOMPARE(k1->text(), QStringLiteral("15"));
}

QTEST_MAIN(TestEntryFaults)
#include "test_entry_faults.moc"

// The three prescription windows (full, compact, reception) on one table of cases, driven as a
// clerk drives them: focus moves, typed text, picks, F2. Each case then reads the stored rows
// and compares them with what the screen showed: the patient a claim was shown with, the
// insurer's prices after a booklet lookup, the booklet kind after passing the insurer box, the
// two numbers and the names of a new patient, the performer New shows, an insurer without a
// percentage, an insurer without a K cap, the patient's own insurer typed again, the insurer box
// passed on a stored claim, an insurer typed with Persian letters, a region name typed after a
// pick, a gone patient's file number, and the day after the last day of Esfand.

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "appointments/nobat.h"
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

const QString kTaminPersian = QStringLiteral("تامین اجتماعی");
const QString kMedicalPersian = QStringLiteral("خدمات درمانی");
const QString kRural = QStringLiteral("روستايي");
const QString kStaff = QStringLiteral("کارمندي");
const QString kPlain = QStringLiteral("عادي");

// A stored claim of the patient, physician 4455, 03/01/01, performed by "کارشناس".
void addClaimOf(clinic::Connection& c, qint64 patient)
{
    test_rows::insert(c, QStringLiteral("khadamat"),
                      {{QStringLiteral("bimar_code"), patient}, {QStringLiteral("pezeshk_code"), 4455},
                       {QStringLiteral("kh_date"), QStringLiteral("03/01/01")},
                       {QStringLiteral("kh_anjam_code"), 1}, {QStringLiteral("kh_anjam"), kPerformer}});
}

// A Medical Services patient of fund "روستايي" (4) and booklet kind "وظيفه" (8).
qint64 addRuralPatient()
{
    clinic::Connection c;
    return test_rows::insert(c, QStringLiteral("sick"),
                             {{QStringLiteral("s_bimcode"), QStringLiteral("M4")}, {QStringLiteral("s_file"), QStringLiteral("14")},
                              {QStringLiteral("s_family"), QStringLiteral("Rural")}, {QStringLiteral("s_name"), QStringLiteral("N")},
                              {QStringLiteral("s_db_validate"), QStringLiteral("14050630")},
                              {QStringLiteral("s_sex"), 0}, {QStringLiteral("s_bm_k"), 105},
                              {QStringLiteral("s_daftar_k"), 8}, {QStringLiteral("box"), 4}});
}

// The booklet number typed and Enter: the lookup runs as the focus leaves the box.
void typeBooklet(const Entry& e, const QString& booklet)
{
    e.booklet->setFocus(Qt::MouseFocusReason);
    typeChars(e.booklet, booklet);
    QTest::keyClick(e.booklet, Qt::Key_Return);
}

// A new patient: a booklet number (and in the full window a file number) nobody has, names.
void typeNewPatient(const Entry& e)
{
    typeBooklet(e, QStringLiteral("555"));
    if (e.file) {
        e.file->setFocus(Qt::MouseFocusReason);
        typeChars(e.file, QStringLiteral("901"));
        QTest::keyClick(e.file, Qt::Key_Return);
    }
    e.family->setText(QStringLiteral("F"));
    e.name->setText(QStringLiteral("N"));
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
    void retypedInsurer_data();
    void retypedInsurer();
    void passingTheInsurerKeepsStoredAmounts_data();
    void passingTheInsurerKeepsStoredAmounts();
    void insurerTypedWithPersianLetters_data();
    void insurerTypedWithPersianLetters();
    void regionTypedAfterAPick_data() { windows({"full", "compact", "reception"}); }
    void regionTypedAfterAPick();
    void goneFileNumberIsNotKept();
    void visitListDayAfterEsfand_data();
    void visitListDayAfterEsfand();
    void visitGridDayAfterEsfand_data();
    void visitGridDayAfterEsfand();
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
        addClaimOf(c, p.second);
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
    typeBookletAndFile(e, QStringLiteral("555111"), QStringLiteral("900"));
    if (e.file) {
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
    beginNewPatient(e);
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
    beginNewPatient(e);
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

// The patient's own insurer typed again over itself (Arabic or Persian letters), F2 from the
// box or after leaving it: his fund and booklet kind stay, on the screen and in the file.
// Another insurer typed and left runs the rule once: its fund and kind are stored.
void TestEntryFaults::retypedInsurer_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("leave");
    QTest::addColumn<int>("insurer");
    QTest::addColumn<QString>("fund");
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("kindCode");
    for (const char* w : {"full", "compact", "reception"}) {
        const QString n = QString::fromLatin1(w);
        QTest::newRow(qPrintable(n + ", same, F2 in the box")) << n << kMedical << false << 105 << kRural << 4 << kDuty << 8;
        QTest::newRow(qPrintable(n + ", same, left")) << n << kMedical << true << 105 << kRural << 4 << kDuty << 8;
        QTest::newRow(qPrintable(n + ", same in Persian letters"))
            << n << kMedicalPersian << false << 105 << kRural << 4 << kDuty << 8;
        QTest::newRow(qPrintable(n + ", another, left")) << n << kTamin << true << 103 << kStaff << 1 << kPlain << 1;
        QTest::newRow(qPrintable(n + ", another, F2 in the box")) << n << kTamin << false << 103 << kStaff << 1 << kPlain << 1;
    }
}

void TestEntryFaults::retypedInsurer()
{
    QFETCH(QString, window);
    QFETCH(QString, typed);
    QFETCH(bool, leave);
    QFETCH(int, insurer);
    QFETCH(QString, fund);
    QFETCH(int, box);
    QFETCH(QString, kind);
    QFETCH(int, kindCode);
    TestDatabase db;
    setUpInsurers();
    const qint64 rural = addRuralPatient();
    Entry e = open(window);
    e.newRecord();
    typeBooklet(e, QStringLiteral("M4"));
    QCOMPARE(e.key->text(), QString::number(rural));
    QCOMPARE(e.fund->Text(), kRural);
    QCOMPARE(e.kind->Text(), kDuty);
    e.fillRest();
    retype(e.insurer, typed);
    QCOMPARE(e.insurer->Text(), typed);
    if (leave) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(e.fund->Text(), fund);
        QCOMPARE(e.kind->Text(), kind);
    }
    QCOMPARE(save(e), QStringList{kSaved});
    // An insurer typed and saved from its box is committed by the save, as leaving would.
    const QString shownFund = e.fund->Text(), shownKind = e.kind->Text();
    QCOMPARE(shownFund, fund);
    QCOMPARE(shownKind, kind);
    QCOMPARE(e.fund->isEnabled(), box == 4);
    QCOMPARE(patientField(rural, QStringLiteral("s_bm_k")).toInt(), insurer);
    QCOMPARE(patientField(rural, QStringLiteral("box")).toInt(), box);
    QCOMPARE(patientField(rural, QStringLiteral("s_daftar_k")).toInt(), kindCode);
}

// A claim stored under an earlier tariff, shown again: a click into the insurer box and out, or
// Enter in it, leaves its amounts; F2 stores what the screen shows.
void TestEntryFaults::passingTheInsurerKeepsStoredAmounts_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("enter");
    QTest::addColumn<QString>("shown");
    // The full window's display prices the shown counts at today's tariff; the compact window
    // shows the stored amounts.
    for (const char* w : {"full", "compact"}) {
        const QString n = QString::fromLatin1(w);
        const QString shown = n == QLatin1String("full") ? QStringLiteral("2240") : QStringLiteral("2000");
        QTest::newRow(qPrintable(n + ", click through")) << n << false << shown;
        QTest::newRow(qPrintable(n + ", Enter")) << n << true << shown;
    }
}

void TestEntryFaults::passingTheInsurerKeepsStoredAmounts()
{
    QFETCH(QString, window);
    QFETCH(bool, enter);
    QFETCH(QString, shown);
    TestDatabase db;
    setUpInsurers();
    addRuralPatient();
    Entry e = open(window);
    e.newRecord();
    typeBooklet(e, QStringLiteral("M4"));
    e.fillRest();
    QCOMPARE(e.price->text(), QStringLiteral("2000"));
    QCOMPARE(save(e), QStringList{kSaved});
    {
        clinic::Connection c;
        c.exec(QStringLiteral("UPDATE bime SET mab_dolati = 2240, mab_khosoosi = 3360 WHERE bim_code = 105"));
    }
    e.newRecord();
    e.showFirstClaim();
    QCOMPARE(e.price->text(), shown);
    const QString share = e.share();
    if (enter) {
        e.insurer->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    } else {
        passThrough(e.insurer, e.afterInsurer);
    }
    QCOMPARE(e.price->text(), shown);
    QCOMPARE(e.share(), share);
    const QString price = e.price->text();
    QCOMPARE(save(e), QStringList{kSaved});
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM khadamat")).toInt(), 1);
    QCOMPARE(claimField(QStringLiteral("kh_full_price")).toString(), price);
    QCOMPARE(claimField(QStringLiteral("kh_bim_price")).toString(), share);
}

// A new patient's insurer typed with the Persian yeh: the claim is priced at that insurer and
// the patient stored with its code, whether F2 comes in the box or after leaving it.
void TestEntryFaults::insurerTypedWithPersianLetters_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("leave");
    for (const char* w : {"full", "compact", "reception"}) {
        const QString n = QString::fromLatin1(w);
        QTest::newRow(qPrintable(n + ", F2 in the box")) << n << false;
        QTest::newRow(qPrintable(n + ", left")) << n << true;
    }
}

void TestEntryFaults::insurerTypedWithPersianLetters()
{
    QFETCH(QString, window);
    QFETCH(bool, leave);
    TestDatabase db;
    setUpInsurers();
    Entry e = open(window);
    e.newRecord();
    typeNewPatient(e);
    e.fillRest();
    retype(e.insurer, kTaminPersian);
    if (leave)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(save(e), QStringList{kSaved});
    QCOMPARE(e.insurer->Text(), kTaminPersian);
    QCOMPARE(e.price->text(), QStringLiteral("6000"));
    QCOMPARE(e.fund->Text(), kStaff);
    QVERIFY(!e.fund->isEnabled());
    const qint64 key = e.key->text().toLongLong();
    QVERIFY(key > 0);
    QCOMPARE(patientField(key, QStringLiteral("s_bm_k")).toInt(), 103);
    QCOMPARE(patientField(key, QStringLiteral("box")).toInt(), 1);
    QCOMPARE(claimField(QStringLiteral("kh_full_price")).toString(), e.price->text());
}

// With "زانو" picked, Ctrl+A and "گردن" typed: the box keeps every letter, its code is found,
// Enter lists it, and the save stores the region listed first.
void TestEntryFaults::regionTypedAfterAPick()
{
    QFETCH(QString, window);
    TestDatabase db;
    setUpInsurers();
    Entry e = open(window);
    e.newRecord();
    // The insurer's region limit lets one region in (the reception window starts without an
    // insurer and a fund).
    choose(e.insurer, kMedical);
    choose(e.fund, kStaff);
    auto* picker = e.w->findChild<platform::XPCombo*>(QStringLiteral("XPCombo7"));
    auto* code = e.w->findChild<QLineEdit*>(QStringLiteral("Text24"));
    auto* codes = e.w->findChild<QListWidget*>(QStringLiteral("List1"));
    auto* names = e.w->findChild<QListWidget*>(QStringLiteral("List2"));
    auto* count = e.w->findChild<QLineEdit*>(QStringLiteral("Text25"));
    choose(picker, QStringLiteral("زانو"));
    QCOMPARE(code->text(), QStringLiteral("12"));
    retype(picker, QStringLiteral("گردن"));
    QCOMPARE(picker->Text(), QStringLiteral("گردن"));
    QCOMPARE(code->text(), QStringLiteral("1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(picker->Text(), QStringLiteral("گردن"));
    QCOMPARE(codes->count(), 1);
    QCOMPARE(codes->item(0)->text(), QStringLiteral("1"));
    QCOMPARE(names->item(0)->text(), QStringLiteral("گردن"));
    QCOMPARE(count->text(), QStringLiteral("1"));
    typeNewPatient(e);
    e.fillRest();
    const QString first = codes->item(0)->text();
    QCOMPARE(save(e), QStringList{kSaved});
    QCOMPARE(claimField(QStringLiteral("kh_ozvcode")).toString(), first);
}

// A prescription whose patient row is gone shows file number "0". A booklet number nobody has,
// typed with Enter, does not keep that "0": the save asks for a file number, and stores none
// "0"; the file number the clerk then types is stored.
void TestEntryFaults::goneFileNumberIsNotKept()
{
    TestDatabase db;
    setUpInsurers();
    const People p = addPeople();
    {
        clinic::Connection c;
        addClaimOf(c, p.second);
        c.exec(QStringLiteral("DELETE FROM sick WHERE s_autocode = ?"), {p.second});
    }
    Entry e = fullWindow();
    e.showFirstClaim();
    QCOMPARE(e.file->text(), QStringLiteral("0"));
    typeBooklet(e, QStringLiteral("777"));
    QCOMPARE(e.booklet->text(), QStringLiteral("777"));
    QCOMPARE(e.file->text(), QString());
    e.family->setText(QStringLiteral("Newfam"));
    e.name->setText(QStringLiteral("Newname"));
    e.fillRest();
    QVERIFY(!save(e).contains(kSaved));
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM sick WHERE trim(s_file) = '0'")).toInt(), 0);
    e.file->setFocus(Qt::MouseFocusReason);
    typeChars(e.file, QStringLiteral("950"));
    QTest::keyClick(e.file, Qt::Key_Return);
    QCOMPARE(e.booklet->text(), QStringLiteral("777"));
    QCOMPARE(save(e), QStringList{kSaved});
    const qint64 key = e.key->text().toLongLong();
    QVERIFY(key > 0);
    QCOMPARE(patientField(key, QStringLiteral("s_file")).toString(), e.file->text());
    QCOMPARE(patientField(key, QStringLiteral("s_file")).toString(), QStringLiteral("950"));
    QCOMPARE(patientField(key, QStringLiteral("s_bimcode")).toString(), QStringLiteral("777"));
    QCOMPARE(claimField(QStringLiteral("bimar_code")).toLongLong(), key);
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM sick WHERE trim(s_file) = '0'")).toInt(), 0);
}

// The visit list: a visit stored on the last day of Esfand offers the first of Farvardin of the
// next year (and Esfand 30 only in a leap year); the day offered is stored without a word.
void TestEntryFaults::visitListDayAfterEsfand_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("offered");
    QTest::newRow("05/12/29, 1405 has 29 days") << "05/12/29" << "06/01/01";
    QTest::newRow("03/12/29, 1403 has 30 days") << "03/12/29" << "03/12/30";
    QTest::newRow("95/12/29, 1395 has 30 days") << "95/12/29" << "95/12/30";
    QTest::newRow("99/12/30") << "99/12/30" << "00/01/01";
}

void TestEntryFaults::visitListDayAfterEsfand()
{
    QFETCH(QString, date);
    QFETCH(QString, offered);
    TestDatabase db;
    const People p = addPeople();
    auto* w = nobat::showWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->Text7->setFocus(Qt::MouseFocusReason);
    typeChars(w->Text7, QStringLiteral("T9"));
    QTest::keyClick(w->Text7, Qt::Key_Return);
    QCOMPARE(w->bimar->text(), QString::number(p.tamin));
    w->Text32->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(w->Text32, Qt::Key_Home);
    typeChars(w->Text32, QString(date).remove(QLatin1Char('/')));
    QCOMPARE(w->Text32->Text(), date);
    w->Command1->click();
    QCOMPARE(Messages::shown(), QStringList());
    QCOMPARE(w->Text32->Text(), offered);
    w->Command1->click();
    QCOMPARE(Messages::shown(), QStringList());
    const platform::FlexGrid* g = w->MSHFlexGrid1;
    QCOMPARE(g->TextMatrix(1, 2), date);
    QCOMPARE(g->TextMatrix(2, 2), offered);
    clinic::Connection c;
    auto q = c.exec(QStringLiteral("SELECT jdate FROM nobat_temp ORDER BY rowid"));
    QStringList stored;
    while (q.next())
        stored << q.value(0).toString();
    QCOMPARE(stored, (QStringList{g->TextMatrix(1, 2), g->TextMatrix(2, 2)}));
}

// The full window's visit grid: a visit registered on the last day of Esfand (typed, Enter in
// the amount) proposes the first of Farvardin; the visits stored are those of the grid.
void TestEntryFaults::visitGridDayAfterEsfand_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("offered");
    QTest::newRow("05/12/29, 1405 has 29 days") << "05/12/29" << "06/01/01";
    QTest::newRow("03/12/29, 1403 has 30 days") << "03/12/29" << "03/12/30";
}

void TestEntryFaults::visitGridDayAfterEsfand()
{
    QFETCH(QString, date);
    QFETCH(QString, offered);
    TestDatabase db;
    setUpInsurers();
    Entry e = fullWindow();
    auto* w = static_cast<inp_khedmat*>(e.w);
    e.newRecord();
    typeNewPatient(e);
    e.fillRest();
    w->Command25_Click();
    w->Text32->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(w->Text32, Qt::Key_Home);
    typeChars(w->Text32, QString(date).remove(QLatin1Char('/')));
    QTest::keyClick(w->Text32, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->Text33));
    w->Text33->selectAll();
    typeChars(w->Text33, QStringLiteral("250"));
    QTest::keyClick(w->Text33, Qt::Key_Return);
    QCOMPARE(w->Text32->Text(), offered);
    w->Text33->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(w->Text33, Qt::Key_Return);
    QCOMPARE(w->MSHFlexGrid1->TextMatrix(1, 1), date);
    QCOMPARE(w->MSHFlexGrid1->TextMatrix(2, 1), offered);
    QCOMPARE(save(e), QStringList{kSaved});
    clinic::Connection c;
    auto q = c.exec(QStringLiteral("SELECT tarikh FROM pardakhtiha ORDER BY rowid"));
    QStringList stored;
    while (q.next())
        stored << q.value(0).toString();
    QCOMPARE(stored, (QStringList{date, offered}));
}

QTEST_MAIN(TestEntryFaults)
#include "test_entry_faults.moc"

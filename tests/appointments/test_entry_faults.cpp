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

using platform::Forms;
using platform::Messages;

namespace {

const QString kMedical = QStringLiteral("خدمات درماني");
const QString kTamin = QStringLiteral("تامين اجتماعي");
const QString kSaved = QStringLiteral("سند با موفقيت ثبت گرديد");
const QString kDuty = QStringLiteral("وظيفه");
const QString kPerformer = QStringLiteral("کارشناس");
const QString kRialInsurer = QStringLiteral("بيمه ريالي");
const QString kUncapped = QStringLiteral("بيمه بي سقف");

QVariant scalar(const QString& sql, const QVariantList& params = {})
{
    clinic::Connection c;
    return c.scalar(sql, params);
}

void typeChars(QWidget* box, const QString& text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::KeyAction::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

void choose(platform::XPCombo* box, const QString& text)
{
    const int i = box->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    box->setCurrentIndex(i);
    emit box->activated(i);
}

// A click into a box and out to another one.
void passThrough(QWidget* box, QWidget* next)
{
    box->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    next->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
}

// Medical Services at 2000 a K with a share of 50 %, Social Security at 6000 with 90 %; an
// insurer holding its share in rials only (no percentage at all), and one without a K cap.
void setUpInsurers()
{
    clinic::Connection c;
    c.exec(QStringLiteral("UPDATE bime SET mab_khosoosi = 3000, mab_dolati = 2000, bim_sahm = 50, takhfif = 0 "
                          "WHERE bim_code = 105"));
    c.exec(QStringLiteral("UPDATE bime SET mab_khosoosi = 9000, mab_dolati = 6000, bim_sahm = 90, takhfif = 0 "
                          "WHERE bim_code = 103"));
    test_rows::insert(c, QStringLiteral("bime"),
                      {{QStringLiteral("bim_code"), 201}, {QStringLiteral("bim_name"), kRialInsurer},
                       {QStringLiteral("numof_k"), 12}, {QStringLiteral("tedad_ozv"), 4},
                       {QStringLiteral("mab_khosoosi"), 9000}, {QStringLiteral("mab_dolati"), 6000},
                       {QStringLiteral("bim_sahm"), QVariant()}, {QStringLiteral("bim_sahm_rial"), 5400},
                       {QStringLiteral("takhfif"), 0}, {QStringLiteral("filname"), QStringLiteral("RIAL")}});
}

// Two patients share booklet B1; a Social Security patient of booklet kind "وظيفه" (8), fund
// "روستايي" (4).
struct People {
    qint64 first = 0, second = 0, tamin = 0;
};
People addPeople()
{
    clinic::Connection c;
    auto patient = [&](const QString& booklet, const QString& file, const QString& family, int insurer, int kind,
                       int fund) {
        return test_rows::insert(c, QStringLiteral("sick"),
                                 {{QStringLiteral("s_bimcode"), booklet}, {QStringLiteral("s_file"), file},
                                  {QStringLiteral("s_family"), family}, {QStringLiteral("s_name"), QStringLiteral("N")},
                                  {QStringLiteral("s_db_validate"), QStringLiteral("14050630")},
                                  {QStringLiteral("s_sex"), 0}, {QStringLiteral("s_bm_k"), insurer},
                                  {QStringLiteral("s_daftar_k"), kind}, {QStringLiteral("box"), fund}});
    };
    People p;
    p.first = patient(QStringLiteral("B1"), QStringLiteral("11"), QStringLiteral("First"), 105, 1, 1);
    p.second = patient(QStringLiteral("B1"), QStringLiteral("12"), QStringLiteral("Second"), 105, 1, 1);
    p.tamin = patient(QStringLiteral("T9"), QStringLiteral("13"), QStringLiteral("Tamin"), 103, 8, 4);
    return p;
}

// One window as the cases see it.
struct Entry {
    platform::Window* w = nullptr;
    QLabel* key = nullptr;
    QLineEdit *booklet = nullptr, *file = nullptr, *family = nullptr, *name = nullptr;
    platform::XPCombo *insurer = nullptr, *kind = nullptr, *fund = nullptr;
    QLineEdit *price = nullptr, *franchise = nullptr;
    bool franchiseStored = true;  // the full window stores the franchise the clerk types
    QWidget* afterInsurer = nullptr;  // where a click goes after the insurer box
    std::function<void()> fillRest;   // physician, dates, diagnosis, one region of one K, a session
    std::function<void()> addRegionWithDialog;  // the region listed and its list filled in the dialog
    std::function<void()> newRecord;
    std::function<void()> showFirstClaim;  // "|<"
    std::function<QString()> share;        // the insurer's share the window keeps
};

void openScratchService(clinic::Connection& c, const QString& key)
{
    c.exec(QStringLiteral("INSERT INTO temp_list_of_khadamat (khautocode, kh_int_code, k_of_this) VALUES (?, '901', 1)"),
           {key});
}

Entry fullWindow()
{
    auto* w = Forms::show<inp_khedmat>();
    if (!QTest::qWaitForWindowActive(w))
        qWarning("window not active");
    Entry e;
    e.w = w;
    e.key = w->bimar;
    e.booklet = w->Text7;
    e.file = w->Text1;
    e.family = w->Text2;
    e.name = w->Text3;
    e.insurer = w->XPCombo2;
    e.kind = w->XPCombo3;
    e.fund = w->XPCombo9;
    e.price = w->Text21;
    e.franchise = w->Text33;
    e.franchiseStored = false;
    e.afterInsurer = w->Text40;
    e.share = [w] { return w->Text22->text(); };
    e.fillRest = [w] {
        w->text8->setText(QStringLiteral("1405/06/07"));
        w->Text9->setText(QStringLiteral("4455"));
        w->Text10->setText(QStringLiteral("DrF"));
        w->Text11->setText(QStringLiteral("DrN"));
        w->Text12->setText(QStringLiteral("3"));
        w->Text14->setText(QStringLiteral("12"));
        w->Text15->setText(QStringLiteral("1"));
        w->Text17->setText(QStringLiteral("02/05/01"));
        w->Text18->setText(QStringLiteral("02/05/02"));
        w->Text35->setText(QStringLiteral("02/05/20"));
        w->Text25->setText(QStringLiteral("1"));
        w->List1->addItem(QStringLiteral("12"));
        w->List2->addItem(QStringLiteral("زانو"));
        openScratchService(*w->dbs, w->khdm->text());
        w->ListBox1->addItem(QStringLiteral("901"));
        w->Text34->setText(QStringLiteral("1"));
        w->Text26->setText(QStringLiteral("1"));
        w->MSHFlexGrid1->setTextMatrix(1, 0, QStringLiteral("1"));
        w->MSHFlexGrid1->setTextMatrix(1, 1, QStringLiteral("02/05/02"));
        w->MSHFlexGrid1->setTextMatrix(1, 2, QStringLiteral("500"));
        w->Text23->setText(QStringLiteral("500"));
    };
    e.addRegionWithDialog = [w] {
        w->Text25->setText(QStringLiteral("1"));
        w->List1->addItem(QStringLiteral("12"));
        w->List2->addItem(QStringLiteral("زانو"));
        w->Command7_Click();
    };
    e.newRecord = [w] { w->Command1_Click(); };
    e.showFirstClaim = [w] { w->Command5_Click(); };
    return e;
}

Entry compactWindow()
{
    auto* w = Forms::show<inp_khedmat_min>();
    if (!QTest::qWaitForWindowActive(w))
        qWarning("window not active");
    Entry e;
    e.w = w;
    e.key = w->bimar;
    e.booklet = w->Text7;
    e.family = w->Text3;
    e.name = w->Text2;
    e.insurer = w->XPCombo2;
    e.kind = w->XPCombo3;
    e.fund = w->XPCombo9;
    e.price = w->Text21;
    e.franchise = w->Text23;
    e.afterInsurer = w->Text2;
    e.share = [w] { return w->Text22->text(); };
    e.fillRest = [w] {
        w->text8->setText(QStringLiteral("1405/06/07"));
        w->Text9->setText(QStringLiteral("4455"));
        w->Text10->setText(QStringLiteral("DrF"));
        w->Text11->setText(QStringLiteral("DrN"));
        w->Text14->setText(QStringLiteral("12"));
        w->Text15->setText(QStringLiteral("1"));
        w->Text17->setText(QStringLiteral("03/05/01"));
        w->Text18->setText(QStringLiteral("03/05/02"));
        w->Text35->setText(QStringLiteral("03/05/20"));
        w->List1->addItem(QStringLiteral("12"));
        w->List2->addItem(QStringLiteral("r1"));
        w->Text25->setText(QStringLiteral("1"));
        openScratchService(*w->dbs, w->khdm->text());
        w->ListBox1->addItem(QStringLiteral("901"));
        w->Text34->setText(QStringLiteral("1"));
        w->Text26->setText(QStringLiteral("1"));
    };
    e.addRegionWithDialog = [w] {
        w->List1->addItem(QStringLiteral("12"));
        w->List2->addItem(QStringLiteral("r1"));
        w->Text25->setText(QStringLiteral("1"));
        w->Command7_Click();
    };
    e.newRecord = [w] { w->Command1_Click(); };
    e.showFirstClaim = [w] { w->Command5_Click(); };
    return e;
}

Entry receptionWindow()
{
    auto* w = Forms::show<paziresh>();
    if (!QTest::qWaitForWindowActive(w))
        qWarning("window not active");
    Entry e;
    e.w = w;
    e.key = w->bimar;
    e.booklet = w->Text7;
    e.family = w->Text3;
    e.name = w->Text2;
    e.insurer = w->XPCombo2;
    e.kind = w->XPCombo3;
    e.fund = w->XPCombo9;
    e.price = w->Text21;
    e.franchise = w->Text23;
    e.afterInsurer = w->Text2;
    e.share = [w] {
        return scalar(QStringLiteral("SELECT kh_bim_price FROM khadamat ORDER BY kh_autocode DESC LIMIT 1")).toString();
    };
    e.fillRest = [w] {
        w->text8->setText(QStringLiteral("1405/06/07"));
        w->Text9->setText(QStringLiteral("4455"));
        w->Text10->setText(QStringLiteral("DrF"));
        w->Text11->setText(QStringLiteral("DrN"));
        w->Text14->setText(QStringLiteral("12"));
        w->Text15->setText(QStringLiteral("5"));
        w->Text17->setText(QStringLiteral("05/02/01"));
        w->Text18->setText(QStringLiteral("05/02/02"));
        w->Text26->setText(QStringLiteral("1"));
        choose(w->XPCombo7, QStringLiteral("زانو"));
        w->List1->addItem(w->Text24->text());
        w->List2->addItem(w->XPCombo7->Text());
        w->Text25->setText(QStringLiteral("1"));
        openScratchService(*w->dbs, w->khdm->text());
        w->ListBox1->addItem(QStringLiteral("901"));
        w->Text34->setText(QStringLiteral("1"));
    };
    e.addRegionWithDialog = [w] {
        choose(w->XPCombo7, QStringLiteral("زانو"));
        w->List1->addItem(w->Text24->text());
        w->List2->addItem(w->XPCombo7->Text());
        w->Text25->setText(QStringLiteral("1"));
        w->Command7_Click();
    };
    e.newRecord = [w] { w->Command1_Click(); };
    return e;
}

Entry open(const QString& window)
{
    if (window == QLatin1String("full"))
        return fullWindow();
    if (window == QLatin1String("compact"))
        return compactWindow();
    return receptionWindow();
}

// F2 from the box that has the focus; the window's answer is read back.
QStringList save(const Entry& e)
{
    Messages::reset();
    QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : e.w;
    QTest::keyClick(at, Qt::Key_F2);
    for (QTimer* t : e.w->findChildren<QTimer*>())
        t->stop();
    QStringList shown = Messages::shown();
    // A check that failed lists itself in the validation-error window.
    if (Forms::isLoaded<error_cheking>() && Forms::get<error_cheking>()->isVisible()) {
        const QListWidget* list = Forms::get<error_cheking>()->List1;
        for (int i = 0; i < list->count(); ++i)
            shown << list->item(i)->text();
    }
    if (qEnvironmentVariableIsSet("SHOW_MESSAGES"))
        qWarning() << shown;
    return shown;
}

QVariant claimField(const QString& field)
{
    return scalar(QStringLiteral("SELECT %1 FROM khadamat ORDER BY kh_autocode DESC LIMIT 1").arg(field));
}

QVariant patientField(qint64 key, const QString& field)
{
    return scalar(QStringLiteral("SELECT %1 FROM sick WHERE s_autocode = ?").arg(field), {key});
}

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

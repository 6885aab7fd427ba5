// The prescription window's validation, Save and Delete on a temporary database: the required
// fields in their order, the rows a save writes and the keys it shows, and all or nothing
// when any statement of a save or a delete fails.

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>

#include "common/error_cheking.h"
#include "common/text_services.h"
#include "entry/entry_support.h"
#include "entry/prescription_checks.h"
#include "entry/prescription_store.h"
#include "entry_helpers.h"
#include "platform/flexgrid.h"
#include "platform/look.h"
#include "platform/maskedbox.h"
#include "platform/xpcombo.h"
#include "test_database.h"

using namespace entry_test;
using platform::Forms;
using platform::Messages;

namespace {

// Drives the inp_khedmat window against a fresh TestDatabase in each slot, while the validation
// and conversion checks call the prescription functions over plain maps with no database.
// fillValid types a prescription that passes every check and seeds the scratch lists through the
// window's own connection dbs. Command14_Click then saves, Command5_Click shows the stored record,
// and Command13_Click deletes after a question whose answer comes from Messages::queue. Failures
// are forced with a trigger that raises ABORT before one chosen statement. A dump() and keys()
// taken before the failing call must match after it, which shows that nothing was written and the
// shown keys did not move.
const QString kMedical = QStringLiteral("خدمات درماني");
// Appended to every caption the error window lists, so each expected line is caption + kSuffix.
const QString kSuffix = QStringLiteral(" بدرستي وارد نشده است");
// The general failure text; a refused save shows it followed by a newline and one more line.
const QString kFailed = QStringLiteral("Your Data have some Error check it and try again!");
// The one message a successful save shows; tests compare Messages::shown() against a list holding
// only this.
const QString kSaved = QStringLiteral("سند با موفقيت ثبت گرديد");
// The question Command13_Click asks before deleting; the answer is taken from Messages::queue,
// queued before the click.
const QString kDeleteQuestion = QStringLiteral("؟آيا مطمئن هستيد که اين رکورد بايد حذف شود");

// Text of the whole database; two equal dumps taken around a call mean no row of any table
// changed.
QString dump() { return dumpDatabase(); }

// Adds one service row to scratch list `list` (1 to 4) through the window's connection, keyed by
// the prescription key now in khdm. The list is 1-based, so list 1 uses scratchTables().at(0).
void addScratch(inp_khedmat* w, int list, const QString& code, double k)
{
    w->dbs->exec(QStringLiteral("INSERT INTO %1 (khautocode, kh_int_code, k_of_this) VALUES (?, ?, ?)")
                     .arg(entry::scratchTables().at(list - 1)),
                 {w->khdm->text(), code, k});
}

// Reads a single count(*) result as an int; params bind the ? markers in order.
int rows(const QString& sql, const QVariantList& params = {}) { return scalar(sql, params).toInt(); }

// A prescription that passes every check: a new patient and physician, `regions` regions, a
// service in each of their lists, two visits.
void fillValid(inp_khedmat* w, int regions = 1)
{
    // Text7_Validate runs right after the text is set, as leaving the box would;
    // saveWritesNewPatientPhysicianAndPrescription finds B100, 900 and Fam stored as s_bimcode,
    // s_file and s_family.
    w->Text7->setText(QStringLiteral("B100"));
    w->Text7_Validate();
    w->Text1->setText(QStringLiteral("900"));
    w->Text2->setText(QStringLiteral("Fam"));
    w->Text3->setText(QStringLiteral("Nam"));
    w->XPCombo1->setText(QStringLiteral("زن"));
    w->XPCombo2->setText(kMedical);
    w->XPCombo9->setText(QStringLiteral("روستايي"));
    w->XPCombo3->setText(QStringLiteral("خاص MS"));
    // The date is stored without its slashes: the save test finds 14050607 in s_db_validate.
    w->text8->setText(QStringLiteral("1405/06/07"));
    w->Text9->setText(QStringLiteral("4455"));
    w->Text10->setText(QStringLiteral("DrF"));
    w->Text11->setText(QStringLiteral("DrN"));
    w->Text12->setText(QStringLiteral("3"));
    w->XPCombo4->setText(QStringLiteral("ماما"));
    w->Text13->setText(QStringLiteral("DM"));
    w->Text14->setText(QStringLiteral("12"));
    w->Text15->setText(QStringLiteral("1"));
    w->Text17->setText(QStringLiteral("02/05/01"));
    w->Text18->setText(QStringLiteral("02/05/02"));
    w->Text35->setText(QStringLiteral("02/05/20"));
    // The region count decides how many K lists requiredFieldFailures demands. The arrays below
    // hold four entries, so regions above four would index past them.
    w->Text25->setText(QString::number(regions));
    const QString names[] = {QStringLiteral("زانو"), QStringLiteral("شانه"), QStringLiteral("کمر"),
                             QStringLiteral("گردن")};
    const QString keys[] = {QStringLiteral("12"), QStringLiteral("2"), QStringLiteral("9"), QStringLiteral("1")};
    // For region g, List1 gets its key and List2 its name. Scratch list g gets service 90g with k
    // = g, listBox(g) shows the same code, and kBox(g) shows g. With regions = 2 this gives 901
    // with k 1 and 902 with k 2.
    for (int g = 1; g <= regions; ++g) {
        w->List1->addItem(keys[g - 1]);
        w->List2->addItem(names[g - 1]);
        addScratch(w, g, QStringLiteral("90%1").arg(g), g);
        w->listBox(g)->addItem(QStringLiteral("90%1").arg(g));
        w->kBox(g)->setText(QString::number(g));
    }
    w->Text26->setText(QStringLiteral("10"));
    w->Text27->setText(QStringLiteral("1"));
    w->Text23->setText(QStringLiteral("1000"));
    // Two payment rows, each dated with amount 500; the save must store exactly these two
    // pardakhtiha rows.
    w->MSHFlexGrid1->setTextMatrix(1, 0, QStringLiteral("1"));
    w->MSHFlexGrid1->setTextMatrix(1, 1, QStringLiteral("02/05/02"));
    w->MSHFlexGrid1->setTextMatrix(1, 2, QStringLiteral("500"));
    w->MSHFlexGrid1->setTextMatrix(2, 1, QStringLiteral("02/05/03"));
    w->MSHFlexGrid1->setTextMatrix(2, 2, QStringLiteral("500"));
}

// The keys the window shows.
struct Keys {
    // Read from bimar, doci and khdm by keys(), in that order.
    QString patient, physician, prescription;
    // The defaulted == lets one QCOMPARE check all three keys at once.
    bool operator==(const Keys&) const = default;
};
Keys keys(inp_khedmat* w) { return {w->bimar->text(), w->doci->text(), w->khdm->text()}; }

}  // namespace

// Every slot makes its own TestDatabase and asks Forms for the window. cleanup unloads it, unloads
// the error window and destroys pending forms, so the next slot's Forms::get builds a new window
// on its own database.
class TestInpKhedmatSave : public QObject {
    Q_OBJECT
private slots:
    // Cleared before each slot so Messages::shown() holds only that slot's messages and queued
    // answers start empty.
    void init() { Messages::reset(); }
    void cleanup()
    {
        unloadWindow();
        Forms::unload<error_cheking>();
        Forms::destroyPending();
    }

    void storeConversions();
    void requiredFieldsInOrder();
    void regionCountDecidesTheLists_data();
    void regionCountDecidesTheLists();
    void entryControlFillsTheErrorWindow();
    void saveWritesNewPatientPhysicianAndPrescription();
    void saveAfterTheNewestWasDeletedTakesTheDatabasesKey();
    void secondSaveEditsTheSameRows();
    void savedFieldConversions();
    void switchedOffGroupsAreNotStored();
    void failedValidationWritesNothing();
    void saveIsAllOrNothing_data();
    void saveIsAllOrNothing();
    void deleteAnsweredNo();
    void deleteRemovesThePrescriptionAndItsLists();
    void deleteOfANewRecordRemovesOnlyScratchRows();
    void deleteIsAllOrNothing_data();
    void deleteIsAllOrNothing();
};

// ---------------------------------------------------------------------------------------------
void TestInpKhedmatSave::storeConversions()
{
    using namespace prescription;
    // numberOf takes the leading digits, "12a" giving 12. Empty text gives 0, and Persian digits
    // count as digits.
    QCOMPARE(numberOf(QStringLiteral("12a")), 12.0);
    QCOMPARE(numberOf(QString()), 0.0);
    QCOMPARE(numberOf(QStringLiteral("۱۲")), 12.0);
    // whenNumeric needs the whole text to be a number, blanks around it allowed; otherwise it
    // gives 0, as "12a" and empty text show.
    QCOMPARE(whenNumeric(QStringLiteral("12500")), 12500.0);
    QCOMPARE(whenNumeric(QStringLiteral("12a")), 0.0);
    QCOMPARE(whenNumeric(QStringLiteral(" 2.5 ")), 2.5);
    QCOMPARE(whenNumeric(QString()), 0.0);
    // A box shows the number it stores: its groups joined, typed or pasted; never the digits
    // of an amount a word scales.
    QCOMPARE(whenNumeric(QStringLiteral("3,780,000")), 3780000.0);
    QCOMPARE(whenNumeric(QStringLiteral("۳٬۷۸۰٬۰۰۰ ریال")), 3780000.0);
    QCOMPARE(whenNumeric(QStringLiteral("378 هزار تومان")), 0.0);
    // Numeric text comes back as typed, leading zero kept; anything else becomes "0".
    QCOMPARE(whenNumericText(QStringLiteral("0123")), QStringLiteral("0123"));
    QCOMPARE(whenNumericText(QStringLiteral("A12")), QStringLiteral("0"));
    // Each entry becomes a qint64. "0" and non-numeric "x" become null, so nulls can stand in the
    // middle of the list.
    const auto r = regionFields({"3", "0", "x", "12", "5", "6"});
    QCOMPARE(r[0], QVariant(qint64(3)));
    QVERIFY(r[1].isNull());
    QVERIFY(r[2].isNull());
    QCOMPARE(r[3], QVariant(qint64(12)));
    QCOMPARE(r[4], QVariant(qint64(5)));
    // An empty list still yields a first entry, and it is null.
    QVERIFY(regionFields({}).at(0).isNull());
    // A payment row counts when either its date or its amount has content; a bare date mask or
    // blanks alone are empty.
    QVERIFY(paymentRowStored(QStringLiteral("02/01/01"), QString()));
    QVERIFY(paymentRowStored(QString(), QStringLiteral("500")));
    QVERIFY(!paymentRowStored(QStringLiteral("__/__/__"), QStringLiteral("  ")));
    QVERIFY(!paymentRowStored(QStringLiteral("  "), QString()));
}

namespace {
// A reader over plain maps: unknown controls read empty, labels read as their own names, every
// title but "nobody" names an insurer.
prescription::FieldReader mapReader(const QMap<QString, QString>& texts, const QMap<QString, int>& items)
{
    // Each lambda captures its map by value, so the reader stays valid after the caller's maps are
    // gone.
    prescription::FieldReader r;
    r.text = [texts](const QString& c) { return texts.value(c); };
    // Numbers are parsed from the same texts through clinic::typedNumber.
    r.number = [texts](const QString& c) { return clinic::typedNumber(texts.value(c)); };
    r.items = [items](const QString& c) { return items.value(c); };
    r.caption = [](const QString& l) { return l; };
    r.namesInsurer = [](const QString& title) { return title != QLatin1String("nobody"); };
    return r;
}
}  // namespace

void TestInpKhedmatSave::requiredFieldsInOrder()
{
    // The 38 fields include a service list and a total for all four regions. An empty reader
    // counts one region, so the six lines for K2 to K4 drop out and 32 failures remain.
    QCOMPARE(prescription::requiredFieldCount(), 38);
    const QStringList lines = prescription::requiredFieldFailures(mapReader({}, {}));
    // Label22 appears twice because two different fields share that caption; the error window
    // later shows the same text at items 16 and 17.
    const QStringList expected = {
        "Label12", "Label3", "Label4", "Label2", "Label9", "Label10", "Label43", "Label11",
        "Label13", "Label15", "Label19", "Label16", "Label20", "Label17", "Label18", "Label14",
        "Label22", "Label22", "Label26", "Label27", "Label50", "Label25", "Label34",
        "Label29 Label60  K1  ", " مقدار K1 ", "Label30", "Label32", "Label31", "Label45",
        "Label46", "Label36", "Label33"};
    QCOMPARE(lines, expected);
    QCOMPARE(lines.size(), 32);
    // Blanks only are empty; a text not in a list is filled; a date typed in part names no day
    // and counts as not entered.
    QMap<QString, QString> t{{"Text7", "  "}, {"XPCombo1", "not a word"}, {"text8", "1405/__/__"},
                             {"Text17", "__/__/__"}, {"Text18", ""}, {"Text35", "__/__/_1"}};
    // Text7 holds blanks only, so Label12 fails. XPCombo1 holds a word in no list, which counts as
    // filled, so Label9 passes. The four part-typed dates all fail.
    const QStringList some = prescription::requiredFieldFailures(mapReader(t, {}));
    QVERIFY(some.contains("Label12"));
    QVERIFY(!some.contains("Label9"));
    QVERIFY(some.contains("Label13"));
    QVERIFY(some.contains("Label26"));
    QVERIFY(some.contains("Label27"));
    QVERIFY(some.contains("Label50"));
    // The bare validity mask fails, and so does the short date mask; a whole day passes.
    QVERIFY(prescription::requiredFieldFailures(mapReader({{"text8", "____/__/__"}}, {})).contains("Label13"));
    QVERIFY(prescription::requiredFieldFailures(mapReader({{"text8", "__/__/__"}}, {})).contains("Label13"));
    QVERIFY(!prescription::requiredFieldFailures(mapReader({{"text8", "1405/06/31"}}, {})).contains("Label13"));
    // An insurer title that names no insurer is no insurer.
    QVERIFY(prescription::requiredFieldFailures(mapReader({{"XPCombo2", "nobody"}}, {})).contains("Label10"));
    QVERIFY(!prescription::requiredFieldFailures(mapReader({{"XPCombo2", "somebody"}}, {})).contains("Label10"));
}

// count is what Text25 holds; required lists the regions whose service list and total must be
// reported missing.
void TestInpKhedmatSave::regionCountDecidesTheLists_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<QList<int>>("required");
    QTest::newRow("1") << "1" << QList<int>{1};
    QTest::newRow("2") << "2" << QList<int>{1, 2};
    QTest::newRow("3") << "3" << QList<int>{1, 2, 3};
    // 3.5 reads as three regions, and " 4 " is trimmed to four.
    QTest::newRow("3.5") << "3.5" << QList<int>{1, 2, 3};
    QTest::newRow("4") << " 4 " << QList<int>{1, 2, 3, 4};
    // Five asks for regions 1 to 3, and text that is not a number or empty asks for region 1
    // alone.
    QTest::newRow("5") << "5" << QList<int>{1, 2, 3};
    QTest::newRow("x") << "x" << QList<int>{1};
    QTest::newRow("empty") << "" << QList<int>{1};
}

void TestInpKhedmatSave::regionCountDecidesTheLists()
{
    QFETCH(QString, count);
    QFETCH(QList<int>, required);
    const QStringList lines =
        prescription::requiredFieldFailures(mapReader({{"Text25", count}}, {}));
    QList<int> lists, totals;
    // Collects which regions had their list line and which had their total line reported; both
    // sets must equal required.
    for (int k = 1; k <= 4; ++k) {
        if (lines.contains(QStringLiteral("Label29 Label60  K%1  ").arg(k)))
            lists << k;
        if (lines.contains(QStringLiteral(" مقدار K%1 ").arg(k)))
            totals << k;
    }
    QCOMPARE(lists, required);
    QCOMPARE(totals, required);
    // The count box itself is filled unless empty.
    QCOMPARE(lines.contains(QStringLiteral("Label34")), count.trimmed().isEmpty());
}

void TestInpKhedmatSave::entryControlFillsTheErrorWindow()
{
    TestDatabase db;
    // The look is applied before the window is built, so the optional grab below shows it.
    platform::applyPersianLook(*qApp);
    auto* w = Forms::get<inp_khedmat>();
    // These combos and boxes are cleared so the window fails on the same 32 fields as the empty
    // reader in requiredFieldsInOrder.
    for (platform::XPCombo* c : {w->XPCombo1, w->XPCombo2, w->XPCombo3, w->XPCombo4, w->XPCombo5,
                                 w->XPCombo6, w->XPCombo9})
        c->setText(QString());
    for (QLineEdit* b : {w->Text21, w->Text22, w->Text23, w->Text28, w->Text31, w->Text26, w->Text27})
        b->setText(QString());
    // Entry_control returns true when at least one field failed and shows error_cheking with one
    // line per failure.
    QVERIFY(w->Entry_control());
    auto* e = Forms::get<error_cheking>();
    QCOMPARE(e->List1->count(), 32);
    // Label2 shows the number of failed lines as text.
    QCOMPARE(e->Label2->text(), QStringLiteral("32"));
    QCOMPARE(e->List1->item(0)->text(), QStringLiteral("کد بيمه شده") + kSuffix);
    QCOMPARE(e->List1->item(16)->text(), QStringLiteral("تشخيص") + kSuffix);
    QCOMPARE(e->List1->item(17)->text(), QStringLiteral("تشخيص") + kSuffix);
    // The region-1 list line uses its own caption, not the label names the reader test sees.
    QCOMPARE(e->List1->item(23)->text(),
             QStringLiteral("کد بين المللي خدمت براي   K1  ") + kSuffix);
    QCOMPARE(e->List1->item(24)->text(), QStringLiteral(" مقدار K1 ") + kSuffix);
    QCOMPARE(e->List1->item(28)->text(), QStringLiteral("نرخ خصوصي ") + kSuffix);
    QVERIFY(e->isVisible());
    // CLINIC_GRAB_DIR keeps a picture of the window with the failed fields.
    if (const QString dir = qEnvironmentVariable("CLINIC_GRAB_DIR"); !dir.isEmpty()) {
        QVERIFY(QTest::qWaitForWindowExposed(e));
        QVERIFY(e->grab().save(QDir(dir).filePath(QStringLiteral("error_cheking_prescription.png"))));
    }

    // A second failed check holds only its own lines.
    fillValid(w);
    w->Text1->setText(QString());
    QVERIFY(w->Entry_control());
    // The error window is fetched again after the second check instead of reusing the earlier
    // pointer.
    e = Forms::get<error_cheking>();
    QCOMPARE(e->List1->count(), 1);
    QCOMPARE(e->List1->item(0)->text(), QStringLiteral("شماره پرونده بيمار") + kSuffix);
    QCOMPARE(e->Label2->text(), QStringLiteral("1"));

    // All pass: the window goes.
    w->Text1->setText(QStringLiteral("900"));
    // With every field filled, Entry_control returns false and the error window is unloaded.
    QVERIFY(!w->Entry_control());
    QVERIFY(!Forms::isLoaded<error_cheking>());
}

void TestInpKhedmatSave::saveWritesNewPatientPhysicianAndPrescription()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat>();
    // The TestDatabase may already hold patients, so the count is taken first; the save must add
    // exactly one.
    const int patients = rows(QStringLiteral("SELECT count(*) FROM sick"));
    fillValid(w, 2);
    // Before the save bimar is empty and doci shows "0": neither the patient nor the physician is
    // stored yet.
    QCOMPARE(w->bimar->text(), QString());
    QCOMPARE(w->doci->text(), QStringLiteral("0"));
    w->Check1->setChecked(true);
    w->Check2->setChecked(true);
    // Entry_control passes, then one save writes patient, physician, prescription, the two region
    // lists and the payments.
    w->Command14_Click();
    QCOMPARE(Messages::shown(), QStringList{kSaved});
    // p_control is false after a passing save; failedValidationWritesNothing shows it set when
    // validation fails.
    QVERIFY(!w->p_control);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM sick")), patients + 1);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM doctors")), 1);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM khadamat")), 1);
    const QString patient = scalar(QStringLiteral("SELECT max(s_autocode) FROM sick")).toString();
    const QString physician = scalar(QStringLiteral("SELECT d_autocode FROM doctors")).toString();
    const QString key = scalar(QStringLiteral("SELECT kh_autocode FROM khadamat")).toString();
    // After the save the window shows the keys the database gave to the new rows.
    QCOMPARE(keys(w), (Keys{patient, physician, key}));
    QCOMPARE(scalar(QStringLiteral("SELECT bimar_code FROM khadamat")).toString(), patient);
    QCOMPARE(scalar(QStringLiteral("SELECT pezeshk_code FROM khadamat")).toString(), QStringLiteral("4455"));
    // Eleven sick columns are checked in one string. Blank address, tel and mob read as dashes,
    // and the text8 date appears without slashes.
    QCOMPARE(scalar(QStringLiteral("SELECT s_bimcode || s_file || s_family || box || s_daftar_k || s_sex || "
                                   "s_bm_k || s_db_validate || s_address || tel || mob FROM sick "
                                   "WHERE s_autocode = ?"), {patient}).toString(),
             QStringLiteral("B100900Fam470105") + QStringLiteral("14050607---"));
    QCOMPARE(scalar(QStringLiteral("SELECT d_family || d_group || d_prof_code || d_melli FROM doctors")).toString(),
             QStringLiteral("DrF33DM"));
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM list_of_khadamat WHERE khautocode = ?"), {key}), 1);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM list_of_khadamat2 WHERE khautocode = ?"), {key}), 1);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM pardakhtiha WHERE kh_code = ? AND mablagh = 500"), {key}), 2);
    // Two regions give ozvcode 12 and 2 from the List1 keys, a null third, kh_nahie 2 and
    // num_of_K2 2.0 from kBox(2).
    QCOMPARE(scalar(QStringLiteral("SELECT kh_ozvcode || ',' || kh_ozvcode2 || ',' || ifnull(kh_ozvcode3, 'N') "
                                   "|| ',' || kh_nahie || ',' || num_of_K2 || ',' || kh_tashkhis FROM khadamat")).toString(),
             QStringLiteral("12,2,N,2,2.0,1"));
    // The stored full price is the leading number of whatever the window put in Text21.
    QCOMPARE(scalar(QStringLiteral("SELECT kh_full_price FROM khadamat")).toDouble(),
             LeadingNumber(w->Text21->text()));
    // A successful save shows Label42 and starts Timer1; saveIsAllOrNothing checks that a failed
    // save leaves the timer stopped.
    QVERIFY(w->Label42->isVisibleTo(w));
    QVERIFY(w->Timer1->isActive());
    // Check1 and Check2 were set before the save and are cleared by it.
    QVERIFY(!w->Check1->isChecked());
    QVERIFY(!w->Check2->isChecked());
}

void TestInpKhedmatSave::saveAfterTheNewestWasDeletedTakesTheDatabasesKey()
{
    TestDatabase db;
    {
        clinic::Connection c;
        // Keys 1 to 41 are added and 41 is deleted, so the window predicts 41 from the highest
        // stored key, 40.
        for (int i = 0; i < 41; ++i)
            addPrescription(c, {{QStringLiteral("kh_date"), QStringLiteral("02/01/01")}});
        c.exec(QStringLiteral("DELETE FROM khadamat WHERE kh_autocode = 41"));
        // A stored list under the predicted key that is not this prescription's.
        addService(c, 1, 41, QStringLiteral("OLD"), 1);
    }
    auto* w = Forms::get<inp_khedmat>();
    QCOMPARE(w->khdm->text(), QStringLiteral("41"));
    fillValid(w);
    w->Command14_Click();
    // The save takes the key the database gives, 42, not the prediction, because the engine does
    // not hand out the deleted 41 again here.
    QCOMPARE(w->khdm->text(), QStringLiteral("42"));
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM khadamat WHERE kh_autocode = 42")), 1);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM list_of_khadamat WHERE khautocode = 42")), 1);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM pardakhtiha WHERE kh_code = 42")), 2);
    // Nothing is written or removed under the prediction.
    QCOMPARE(scalar(QStringLiteral("SELECT kh_int_code FROM list_of_khadamat WHERE khautocode = 41")).toString(),
             QStringLiteral("OLD"));
    // No payments were written under 41 either.
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM pardakhtiha WHERE kh_code = 41")), 0);
}

void TestInpKhedmatSave::secondSaveEditsTheSameRows()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat>();
    fillValid(w, 3);
    w->Command14_Click();
    // After the first save the state is snapshotted; a second save with nothing changed must edit
    // rows in place and leave an identical dump.
    const QString before = dump();
    const Keys k = keys(w);
    w->Command14_Click();
    QCOMPARE(keys(w), k);
    QCOMPARE(dump(), before);
    // Shown again from the store and saved unchanged: the lists come back the same.
    w->Command5_Click();
    QCOMPARE(w->khdm->text(), k.prescription);
    w->Command14_Click();
    QCOMPARE(Messages::shown().last(), kSaved);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM list_of_khadamat3 WHERE khautocode = ?"), {k.prescription}), 1);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM khadamat")), 1);
}

void TestInpKhedmatSave::savedFieldConversions()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat>();
    fillValid(w);
    w->Command14_Click();
    const QString patient = w->bimar->text();
    const QString key = w->khdm->text();
    // Fund "ايرانيان" and a word in no list both store 7; a booklet kind in no list keeps the
    // stored one; a title with blanks around names its insurer.
    for (const QString& fund : {QStringLiteral("ايرانيان"), QStringLiteral("?")}) {
        // The insurer first: its rule sets the fund and the kind when it changes.
        w->XPCombo2->setText(QStringLiteral(" تامين اجتماعي "));
        w->XPCombo9->setText(fund);
        w->XPCombo3->setText(QStringLiteral("unknown kind"));
        // Text21 "12a" is not wholly numeric, so kh_full_price stores 0, while Text14 "12a" stores
        // kh_db_page 12 from its leading digits. Text30 "X9" stores 0 and Text20 stores 300.
        w->Text21->setText(QStringLiteral("12a"));
        w->Text14->setText(QStringLiteral("12a"));
        w->Text30->setText(QStringLiteral("X9"));
        w->Text20->setText(QStringLiteral("300"));
        w->List1->clear();
        // Six keys with a zero second: kh_ozvcode2 stores null, and the five columns take 3, null,
        // 4, 5, 6, so the sixth key is not stored.
        for (const QString& item : {"3", "0", "4", "5", "6", "7"})
            w->List1->addItem(item);
        // Row 3 holds a bare mask and is skipped; row 4 has an amount but no date; row 49 has a
        // date and no amount, so it stores amount 0.
        w->MSHFlexGrid1->setTextMatrix(3, 1, QStringLiteral("__/__/__"));
        w->MSHFlexGrid1->setTextMatrix(4, 2, QStringLiteral("70"));
        w->MSHFlexGrid1->setTextMatrix(49, 1, QStringLiteral("02/06/01"));
        w->Command14_Click();
        QCOMPARE(Messages::shown().last(), kSaved);
        QCOMPARE(scalar(QStringLiteral("SELECT box || '/' || s_daftar_k || '/' || s_bm_k FROM sick WHERE s_autocode = ?"),
                        {patient}).toString(),
                 QStringLiteral("7/7/103"));
        QCOMPARE(scalar(QStringLiteral("SELECT kh_full_price || '/' || kh_db_page || '/' || kh_fizio_nemzam || '/' || real_daryaft "
                                       "FROM khadamat WHERE kh_autocode = ?"), {key}).toString(),
                 QStringLiteral("0/12/0/300"));
        QCOMPARE(scalar(QStringLiteral("SELECT kh_ozvcode || ',' || ifnull(kh_ozvcode2, 'N') || ',' || kh_ozvcode3 || ',' "
                                       "|| kh_ozvcode4 || ',' || kh_ozvcode5 FROM khadamat WHERE kh_autocode = ?"), {key}).toString(),
                 QStringLiteral("3,N,4,5,6"));
        // Rows 1, 2, 4 (amount only, empty date) and 49; the bare mask row is skipped.
        QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM pardakhtiha WHERE kh_code = ?"), {key}), 4);
        QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM pardakhtiha WHERE kh_code = ? AND tarikh = '' AND mablagh = 70"), {key}), 1);
        QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM pardakhtiha WHERE kh_code = ? AND tarikh = '02/06/01' AND mablagh = 0"), {key}), 1);
    }
}

void TestInpKhedmatSave::switchedOffGroupsAreNotStored()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat>();
    fillValid(w, 2);
    w->Command14_Click();
    const QString key = w->khdm->text();
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM list_of_khadamat2 WHERE khautocode = ?"), {key}), 1);
    // Down to one region: group 2 goes off; its scratch rows stay but are no part of it.
    w->List1->takeItem(1);
    w->Text25->setText(QStringLiteral("1"));
    QVERIFY(!w->Command20->isEnabled());
    // Region 2's scratch row is still there, yet the save deletes list 2's stored rows and keeps
    // list 1's.
    QCOMPARE(scratchRows(w, 2), 1);
    w->Command14_Click();
    QCOMPARE(Messages::shown().last(), kSaved);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM list_of_khadamat2 WHERE khautocode = ?"), {key}), 0);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM list_of_khadamat WHERE khautocode = ?"), {key}), 1);
    // An emptied scratch list of a group that is on removes its stored list.
    w->dbs->exec(QStringLiteral("DELETE FROM temp_list_of_khadamat"));
    w->Command14_Click();
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM list_of_khadamat WHERE khautocode = ?"), {key}), 0);
}

void TestInpKhedmatSave::failedValidationWritesNothing()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat>();
    fillValid(w);
    // Blanks only in Text2 fail validation, so Command14_Click stops before any statement and
    // shows the error window, not a message box.
    w->Text2->setText(QStringLiteral("  "));
    const QString before = dump();
    const Keys k = keys(w);
    w->Command14_Click();
    QVERIFY(w->p_control);
    QVERIFY(Messages::shown().isEmpty());
    QCOMPARE(dump(), before);
    QCOMPARE(keys(w), k);
    QVERIFY(Forms::get<error_cheking>()->isVisible());
    // F2 runs the same save.
    w->Text2->setText(QStringLiteral("Fam"));
    // An F2 key press sent to Text14 runs the same save, which now passes.
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(w->Text14, &f2);
    QCOMPARE(Messages::shown(), QStringList{kSaved});
}

// ---------------------------------------------------------------------------------------------
// Each statement of a save refused in turn: a new prescription (adds), then a saved one
// (edits, and the deletes of its lists and payments).
void TestInpKhedmatSave::saveIsAllOrNothing_data()
{
    // saved chooses whether the prescription is stored once before the trigger exists, so the
    // refused statement is part of an edit rather than an add.
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("trigger");
    for (const char* t : {"BEFORE INSERT ON sick", "BEFORE INSERT ON doctors", "BEFORE INSERT ON khadamat",
                          "BEFORE INSERT ON list_of_khadamat", "BEFORE INSERT ON list_of_khadamat2",
                          "BEFORE INSERT ON list_of_khadamat3", "BEFORE INSERT ON list_of_khadamat4",
                          "BEFORE INSERT ON pardakhtiha"})
        QTest::newRow(qPrintable(QStringLiteral("new: %1").arg(QLatin1String(t)))) << false << QString::fromLatin1(t);
    // An edit deletes and re-inserts the lists and payments, so both a DELETE and an INSERT
    // trigger apply to list_of_khadamat4 and pardakhtiha.
    for (const char* t : {"BEFORE UPDATE ON sick", "BEFORE UPDATE ON doctors", "BEFORE UPDATE ON khadamat",
                          "BEFORE DELETE ON list_of_khadamat", "BEFORE DELETE ON list_of_khadamat2",
                          "BEFORE DELETE ON list_of_khadamat3", "BEFORE DELETE ON list_of_khadamat4",
                          "BEFORE INSERT ON list_of_khadamat4", "BEFORE DELETE ON pardakhtiha",
                          "BEFORE INSERT ON pardakhtiha"})
        QTest::newRow(qPrintable(QStringLiteral("saved: %1").arg(QLatin1String(t)))) << true << QString::fromLatin1(t);
}

void TestInpKhedmatSave::saveIsAllOrNothing()
{
    QFETCH(bool, saved);
    QFETCH(QString, trigger);
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat>();
    // Four regions, so a statement on every one of the four lists is reached.
    fillValid(w, 4);
    if (saved) {
        w->Command14_Click();
        QCOMPARE(Messages::shown(), QStringList{kSaved});
        Messages::reset();
        // The timer started by the first save is stopped, so the check after the refused save sees
        // only what that save did.
        w->Timer1->stop();
        // Changed patient, physician and Text14 values give each UPDATE something to write.
        w->Text2->setText(QStringLiteral("Changed"));
        w->Text10->setText(QStringLiteral("Changed"));
        w->Text14->setText(QStringLiteral("77"));
    }
    {
        clinic::Connection c;
        // The trigger is made on a separate connection inside a block that closes before the save,
        // so the window's save meets it.
        c.exec(QStringLiteral("CREATE TRIGGER refuse %1 BEGIN SELECT RAISE(ABORT, 'refused'); END").arg(trigger));
    }
    const QString before = dump();
    const Keys k = keys(w);
    w->Command14_Click();
    // A refusal of the engine's own is no cause the clerk can act on: the general words.
    QCOMPARE(Messages::shown(), QStringList{kFailed + QStringLiteral("\nکار با فايل اطلاعات انجام نشد.")});
    // An identical dump shows every statement written before the refused one was undone as well.
    QCOMPARE(dump(), before);
    QCOMPARE(keys(w), k);
    QVERIFY(!w->Timer1->isActive());

    // The window saves again once the table takes rows.
    {
        clinic::Connection c;
        // With the trigger dropped, the same unchanged window saves every row.
        c.exec(QStringLiteral("DROP TRIGGER refuse"));
    }
    Messages::reset();
    w->Command14_Click();
    QCOMPARE(Messages::shown(), QStringList{kSaved});
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM khadamat")), 1);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM doctors")), 1);
    // One sick row with B100 means neither the refused save nor the retry left an extra patient.
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM sick WHERE s_bimcode = 'B100'")), 1);
    const QString key = w->khdm->text();
    QCOMPARE(scalar(QStringLiteral("SELECT kh_autocode FROM khadamat")).toString(), key);
    for (const QString& list : entry::storedLists())
        QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM %1 WHERE khautocode = ?").arg(list), {key}), 1);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM pardakhtiha WHERE kh_code = ?"), {key}), 2);
    // In the edit case the retry stores the changed family name.
    if (saved)
        QCOMPARE(scalar(QStringLiteral("SELECT s_family FROM sick WHERE s_bimcode = 'B100'")).toString(),
                 QStringLiteral("Changed"));
}

// ---------------------------------------------------------------------------------------------
namespace {
// A stored prescription with its four lists and a payment, on show in the window.
qint64 showStored(inp_khedmat*& w)
{
    // Stores a prescription with four lists of one service each (90N in list N) and one payment of
    // 5. Command5_Click then shows it; w is passed by reference so the caller gets the window.
    qint64 key;
    {
        clinic::Connection c;
        key = addPrescription(c, {{QStringLiteral("kh_date"), QStringLiteral("02/01/01")},
                                  {QStringLiteral("kh_end_date"), QStringLiteral("02/01/09")}});
        for (int list = 1; list <= 4; ++list)
            addService(c, list, key, QStringLiteral("90%1").arg(list), 1);
        insert(c, QStringLiteral("pardakhtiha"), {{QStringLiteral("kh_code"), key}, {QStringLiteral("mablagh"), 5}});
    }
    w = Forms::get<inp_khedmat>();
    // Showing the record also fills the scratch lists: deleteRemovesThePrescriptionAndItsLists
    // finds one row in scratch list 3 right after.
    w->Command5_Click();
    return key;
}
}  // namespace

void TestInpKhedmatSave::deleteAnsweredNo()
{
    TestDatabase db;
    inp_khedmat* w = nullptr;
    const qint64 key = showStored(w);
    QCOMPARE(w->khdm->text(), QString::number(key));
    const QString before = dump();
    // The queued No answers the delete question; a second message then says nothing was removed.
    Messages::queue(Messages::No);
    w->Command13_Click();
    QCOMPARE(Messages::shown(), (QStringList{kDeleteQuestion, QStringLiteral("هيچ رکوردي حذف نشد")}));
    QCOMPARE(dump(), before);
    // The window is cleared all the same.
    QCOMPARE(w->khdm->text(), QString::number(key + 1));
    QCOMPARE(scratchRows(w, 1), 0);
}

void TestInpKhedmatSave::deleteRemovesThePrescriptionAndItsLists()
{
    TestDatabase db;
    inp_khedmat* w = nullptr;
    const qint64 key = showStored(w);
    qint64 other;
    {
        clinic::Connection c;
        // A second prescription with its own list, added after showStored, must survive the
        // delete.
        other = addPrescription(c, {{QStringLiteral("kh_date"), QStringLiteral("02/01/02")}});
        addService(c, 1, other, QStringLiteral("OTHER"), 1);
    }
    QCOMPARE(scratchRows(w, 3), 1);
    Messages::queue(Messages::Yes);
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    // An F5 key press on Text2 runs the same delete as Command13_Click.
    QApplication::sendEvent(w->Text2, &f5);
    QCOMPARE(Messages::shown(), QStringList{kDeleteQuestion});
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM khadamat WHERE kh_autocode = ?"), {key}), 0);
    for (const QString& list : entry::storedLists())
        QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM %1 WHERE khautocode = ?").arg(list), {key}), 0);
    for (int list = 1; list <= 4; ++list)
        QCOMPARE(scratchRows(w, list), 0);
    // The payments, the other prescription and its list stay.
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM pardakhtiha WHERE kh_code = ?"), {key}), 1);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM list_of_khadamat WHERE khautocode = ?"), {other}), 1);
    // The window clears to the key after the newest remaining prescription, other + 1, and rsn
    // then holds one record.
    QCOMPARE(w->khdm->text(), QString::number(other + 1));
    QCOMPARE(w->rsn->recordCount(), 1);
}

void TestInpKhedmatSave::deleteOfANewRecordRemovesOnlyScratchRows()
{
    TestDatabase db;
    {
        clinic::Connection c;
        for (int i = 0; i < 3; ++i)
            addPrescription(c, {{QStringLiteral("kh_date"), QStringLiteral("02/01/01")}});
        // Keys 1 to 3 are added and 3 is deleted, so the window predicts 3, with a stored list
        // KEEP under it.
        c.exec(QStringLiteral("DELETE FROM khadamat WHERE kh_autocode = 3"));
        addService(c, 1, 3, QStringLiteral("KEEP"), 1);
    }
    auto* w = Forms::get<inp_khedmat>();
    QCOMPARE(w->khdm->text(), QStringLiteral("3"));
    addScratch(w, 1, QStringLiteral("901"), 1);
    addScratch(w, 2, QStringLiteral("902"), 1);
    // A prescription stored meanwhile by another window under the predicted key.
    {
        clinic::Connection c;
        // Another connection stores a prescription under key 3 after the window made its
        // prediction.
        c.exec(QStringLiteral("INSERT INTO khadamat (kh_autocode, kh_date) VALUES (3, '02/01/05')"));
    }
    Messages::queue(Messages::Yes);
    // The window's record was never saved, so Delete empties only its scratch lists and leaves key
    // 3's prescription and list.
    w->Command13_Click();
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM khadamat WHERE kh_autocode = 3")), 1);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM list_of_khadamat WHERE khautocode = 3")), 1);
    QCOMPARE(scratchRows(w, 1), 0);
    QCOMPARE(scratchRows(w, 2), 0);
}

void TestInpKhedmatSave::deleteIsAllOrNothing_data()
{
    QTest::addColumn<QString>("table");
    // Scratch tables live on the window's own connection, so for them the trigger must be TEMP and
    // made through dbs.
    QTest::addColumn<bool>("temp");
    QTest::newRow("khadamat") << "khadamat" << false;
    for (const QString& t : entry::storedLists())
        QTest::newRow(qPrintable(t)) << t << false;
    for (const QString& t : entry::scratchTables())
        QTest::newRow(qPrintable(t)) << t << true;
}

void TestInpKhedmatSave::deleteIsAllOrNothing()
{
    QFETCH(QString, table);
    QFETCH(bool, temp);
    TestDatabase db;
    inp_khedmat* w = nullptr;
    const qint64 key = showStored(w);
    // For stored tables %1 is empty, leaving CREATE TRIGGER with two blanks, which the engine
    // accepts.
    const QString trigger =
        QStringLiteral("CREATE %1 TRIGGER refuse BEFORE DELETE ON %2 BEGIN SELECT RAISE(ABORT, 'refused'); END")
            .arg(temp ? QStringLiteral("TEMP") : QString(), table);
    if (temp) {
        w->dbs->exec(trigger);
    } else {
        clinic::Connection c;
        c.exec(trigger);
    }
    const QString before = dump();
    QList<int> scratch;
    for (int list = 1; list <= 4; ++list)
        scratch << scratchRows(w, list);
    Messages::queue(Messages::Yes);
    w->Command13_Click();
    // Two messages: the question and the failure report.
    QCOMPARE(Messages::shown().size(), 2);
    // The dump and every scratch list count are unchanged, so stored and scratch deletes are
    // undone together.
    QCOMPARE(dump(), before);
    for (int list = 1; list <= 4; ++list)
        QCOMPARE(scratchRows(w, list), scratch[list - 1]);
    // Unlike the No answer, a failed delete leaves the record on show under its key.
    QCOMPARE(w->khdm->text(), QString::number(key));

    // Once the table lets rows go, Delete works.
    if (temp) {
        w->dbs->exec(QStringLiteral("DROP TRIGGER refuse"));
    } else {
        clinic::Connection c;
        c.exec(QStringLiteral("DROP TRIGGER refuse"));
    }
    Messages::reset();
    Messages::queue(Messages::Yes);
    w->Command13_Click();
    // Once the trigger is gone, the same window deletes the prescription and its lists, down to
    // list 4.
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM khadamat")), 0);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM list_of_khadamat4")), 0);
}

// QTEST_MAIN makes the QApplication the windows need; the .moc include is required because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestInpKhedmatSave)
#include "test_inp_khedmat_save.moc"

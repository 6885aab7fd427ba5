// The compact claim window's Save and Delete on a temporary database: the rows a save writes
// and the keys it shows, what it leaves alone (list 4, the physician's group, the payments),
// the saved notice, and all or nothing when any statement of a save or a delete fails.

#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include "common/text_services.h"
#include "compact_helpers.h"
#include "entry/inp_khedmat.h"
#include "platform/maskedbox.h"
#include "test_database.h"

using namespace compact_test;
using platform::Forms;
using platform::Messages;

namespace {

// Tests the compact claim window's Save (Command14_Click) and Delete (Command13_Click) against a
// fresh TestDatabase in each test, checking the rows in sick, doctors, khadamat and the numbered
// service lists, and the keys the window shows afterwards. Helpers fill a claim that passes
// validation, seed the window's scratch tables on its own connection, and wrap a save so each
// check sees only that save's messages. Failure cases plant a trigger that raises ABORT on one
// table, then compare against a dump of the database taken beforehand, so any partial write would
// show. Dropping the trigger must then let the same window succeed. The last test opens the full
// claim window on the saved key to check that it shows the same data.
const QString kMedical = QStringLiteral("خدمات درماني");
const QString kTamin = QStringLiteral("تامين اجتماعي");
const QString kFailed = QStringLiteral("Your Data have some Error check it and try again!");
const QString kSaved = QStringLiteral("سند با موفقيت ثبت گرديد");
const QString kDeleteQuestion = QStringLiteral("؟آيا مطمئن هستيد که اين رکورد بايد حذف شود");
const QString kNothingDeleted = QStringLiteral("هيچ رکوردي حذف نشد");
// A delete the file refuses: the cause in Persian, as every entry window reports it.
const QString kDeleteFailed = QStringLiteral("کار با فايل اطلاعات انجام نشد.");

// Writes one service row into the window's scratch table for group `list`, keyed by the claim key
// the window shows in khdm. List 1's table has no suffix, so list 1 goes to temp_list_of_khadamat
// and list 3 to temp_list_of_khadamat3. It runs on w->dbs, the window's own connection, because
// the scratch tables are TEMP tables that only that connection sees.
void addScratch(inp_khedmat_min* w, int list, const QString& code, double k)
{
    const QString table = list == 1 ? QStringLiteral("temp_list_of_khadamat") : QStringLiteral("temp_list_of_khadamat%1").arg(list);
    w->dbs->exec(QStringLiteral("INSERT INTO %1 (khautocode, kh_int_code, k_of_this) VALUES (?, ?, ?)").arg(table),
                 {w->khdm->text(), code, k});
}

// A claim that passes every check: a new patient and physician, `regions` regions (up to 3
// groups), a service in each group's list.
void fillValid(inp_khedmat_min* w, int regions = 1)
{
    w->Text7->setText(QStringLiteral("B100"));
    w->Text2->setText(QStringLiteral("Nam"));
    w->Text3->setText(QStringLiteral("Fam"));
    choose(w->XPCombo2, kMedical);
    w->XPCombo9->setText(QStringLiteral("روستايي"));
    w->XPCombo3->setText(QStringLiteral("خاص MS"));
    w->XPCombo1->setText(QStringLiteral("زن"));
    // The date is stored with its slashes dropped: 1405/06/07 becomes s_db_validate 14050607, as
    // saveWritesPatientPhysicianAndClaim checks.
    w->text8->setText(QStringLiteral("1405/06/07"));
    w->Text9->setText(QStringLiteral("4455"));
    w->Text10->setText(QStringLiteral("DrF"));
    w->Text11->setText(QStringLiteral("DrN"));
    // Text14 is the page number stored as kh_db_page. Clearing it is how
    // stoppedSaveWritesNothingButTheFileNumber makes a save stop.
    w->Text14->setText(QStringLiteral("12"));
    w->Text15->setText(QStringLiteral("1"));
    w->Text17->setText(QStringLiteral("03/05/01"));
    w->Text18->setText(QStringLiteral("03/05/02"));
    w->Text35->setText(QStringLiteral("03/05/20"));
    // Region keys for up to five regions: List1 holds the keys, List2 the names, and Text25 must
    // carry the same count. Services go into groups 1 to 3 only, each with code 90g and k of g.
    // For example, regions = 2 gives 901 with k 1 and 902 with k 2, and these turn up in
    // list_of_khadamat and list_of_khadamat2 after the save.
    const QString keys[] = {QStringLiteral("12"), QStringLiteral("2"), QStringLiteral("9"), QStringLiteral("1"), QStringLiteral("3")};
    for (int g = 1; g <= regions; ++g) {
        w->List1->addItem(keys[g - 1]);
        w->List2->addItem(QStringLiteral("r%1").arg(g));
    }
    w->Text25->setText(QString::number(regions));
    for (int g = 1; g <= qMin(regions, 3); ++g) {
        addScratch(w, g, QStringLiteral("90%1").arg(g), g);
        w->listBox(g)->addItem(QStringLiteral("90%1").arg(g));
        w->kBox(g)->setText(QString::number(g));
    }
    w->Text26->setText(QStringLiteral("10"));
}

// The three keys the window shows after a save or a load: patient (bimar), physician (doci) and
// claim (khdm). Equality is defaulted so a test can compare them before and after a failed save or
// delete.
struct Keys {
    QString patient, physician, claim;
    bool operator==(const Keys&) const = default;
};
Keys keys(inp_khedmat_min* w) { return {w->bimar->text(), w->doci->text(), w->khdm->text()}; }

// Reads one column of the first row that matches `where`. A where of "1" matches every row, so it
// gives a definite value only on a one-row table; that holds for each call here that passes "1".
QVariant field(const QString& table, const QString& name, const QString& where, const QVariantList& params)
{
    return scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(name, table, where), params);
}

// Clears earlier messages so Messages::shown() afterwards lists only this save's. Stopping Timer1
// keeps the saved notice from ticking during the rest of the test; savedNotice calls
// Command14_Click directly instead, to watch the timer.
void save(inp_khedmat_min* w)
{
    Messages::reset();
    w->Command14_Click();
    w->Timer1->stop();
}

}  // namespace

namespace QTest {
// QTest prints Keys with this when a QCOMPARE fails and frees the result with delete[], hence
// qstrdup. Keys 1, 1, 1 print as 1/1/1.
template <>
inline char* toString(const Keys& k)
{
    return qstrdup(QStringLiteral("%1/%2/%3").arg(k.patient, k.physician, k.claim).toUtf8().constData());
}
}  // namespace QTest

// Qt Test runs each private slot as a test, with init before and cleanup after each one. A test
// with a matching _data slot runs once per data row.
class TestInpKhedmatMinSave : public QObject {
    Q_OBJECT
private slots:
    // Each test starts with no recorded messages and no queued answers left from the previous one.
    void init() { Messages::reset(); }
    void cleanup() { unloadAll(); }

    void stoppedSaveWritesNothingButTheFileNumber();
    void saveWritesPatientPhysicianAndClaim();
    void fieldConversions();
    void bookletKindOutsideTheListKeepsTheStoredOne();
    void secondSaveEditsTheSameRows();
    void keyOfTheDatabaseAfterTheNewestWasDeleted();
    void rowUnderThePredictedKeyIsNeverTouched();
    void editedPhysicianKeepsGroupSpecialtyAndCode();
    void listFourAndFiveRegionsStay();
    void groupClearedByALowerCountLeavesNoList();
    void savedNotice();
    void saveIsAllOrNothing_data();
    void saveIsAllOrNothing();
    void deleteAnsweredNo();
    void deleteAnsweredYes();
    void deleteOfAnUnsavedClaimRemovesNoStoredRow();
    void deleteIsAllOrNothing_data();
    void deleteIsAllOrNothing();
    void fullWindowShowsTheSavedClaim();
};

// ---------------------------------------------------------------------------------------------
void TestInpKhedmatMinSave::stoppedSaveWritesNothingButTheFileNumber()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat_min>();
    fillValid(w);
    // Clearing the page number is enough to stop the save. It stops with no message and with
    // p_control set, and the database dump stays exactly as before.
    w->Text14->clear();
    const QString before = dump();
    save(w);
    QVERIFY(Messages::shown().isEmpty());
    QVERIFY(w->p_control);
    QCOMPARE(dump(), before);
    // The first patient of an empty table gets file number 1 all the same.
    QCOMPARE(w->Text1->text(), QStringLiteral("1"));
    {
        clinic::Connection c;
        addPatient(c, QStringLiteral("X"), QStringLiteral("F"), {{QStringLiteral("s_file"), QStringLiteral("41")}});
    }
    // Two spaces count as empty, so the stopped save fills the file number again, now as the
    // largest stored s_file plus one: 41 gives 42.
    w->Text1->setText(QStringLiteral("  "));
    save(w);
    QCOMPARE(w->Text1->text(), QStringLiteral("42"));
}

void TestInpKhedmatMinSave::saveWritesPatientPhysicianAndClaim()
{
    TestDatabase db;
    {
        clinic::Connection c;
        // The first bime row's phis_code shows up in the claim as kh_fizio_nemzam, the sixth
        // expected value below.
        c.exec(QStringLiteral("UPDATE bime SET phis_code = 'PH-7' WHERE rowid = (SELECT min(rowid) FROM bime)"));
        // A payment under claim key 1, the key this save is about to take, so the count at the end
        // shows that saving never touches pardakhtiha.
        insert(c, QStringLiteral("pardakhtiha"), {{QStringLiteral("kh_code"), 1}, {QStringLiteral("mablagh"), 5}});
    }
    auto* w = Forms::get<inp_khedmat_min>();
    fillValid(w, 2);
    w->Text21->setText(QStringLiteral("12500"));
    w->Text22->setText(QStringLiteral("8750"));
    w->Text23->setText(QStringLiteral("3750"));
    save(w);
    QCOMPARE(Messages::shown(), QStringList{kSaved});
    QVERIFY(!w->p_control);
    // In an empty database the patient, physician and claim each get key 1.
    QCOMPARE(keys(w), (Keys{"1", "1", "1"}));
    // sbmk carries the same value the save stored in s_bm_k, 105 for this fill.
    QCOMPARE(w->sbmk, qint64(105));
    clinic::Connection c;
    auto p = c.exec(QStringLiteral("SELECT s_file, s_bimcode, s_db_validate, s_sex, s_name, s_family, s_bm_k, box, "
                                        "s_daftar_k, s_melli FROM sick"));
    QVERIFY(p.next());
    QCOMPARE(p.value(0).toString(), QStringLiteral("1"));
    QCOMPARE(p.value(1).toString(), QStringLiteral("B100"));
    QCOMPARE(p.value(2).toString(), QStringLiteral("14050607"));
    QCOMPARE(p.value(3).toInt(), 0);
    QCOMPARE(p.value(4).toString(), QStringLiteral("Nam"));
    QCOMPARE(p.value(5).toString(), QStringLiteral("Fam"));
    QCOMPARE(p.value(6).toInt(), 105);
    QCOMPARE(p.value(7).toInt(), 4);
    QCOMPARE(p.value(8).toInt(), 7);
    QVERIFY(p.value(9).isNull());
    auto d = c.exec(QStringLiteral("SELECT d_nezam_code, d_family, d_name, d_group, d_prof_code, d_melli FROM doctors"));
    QVERIFY(d.next());
    QCOMPARE(d.value(0).toString(), QStringLiteral("4455"));
    QCOMPARE(d.value(1).toString(), QStringLiteral("DrF"));
    QCOMPARE(d.value(2).toString(), QStringLiteral("DrN"));
    QCOMPARE(d.value(3).toInt(), 1);
    QCOMPARE(d.value(4).toInt(), 3);
    QCOMPARE(d.value(5).toString(), QStringLiteral("-"));
    auto k = c.exec(QStringLiteral(
        "SELECT kh_db_page, kh_scode, kh_visit_date, kh_date, kh_end_date, kh_fizio_nemzam, kh_anjam_code, "
        "pezeshk_code, kh_full_price, kh_bim_price, kh_sick_price, kh_ozvcode, kh_ozvcode2, kh_ozvcode3, kh_nahie, "
        "kh_tedad_fizio, num_of_K, num_of_K2, num_of_K3, num_of_K4, bimar_code, kh_tashkhis, kh_hamkar FROM khadamat"));
    QVERIFY(k.next());
    // Each column is compared as a string, so a null column and an empty text both read as empty
    // here. The QVariant() entries mark columns this two-region fill leaves unset.
    const QVariantList expected = {12, 1, "03/05/01", "03/05/02", "03/05/20", "PH-7", 1, 4455, 12500, 8750, 3750,
                                   12, 2, QVariant(), 2, 10, 1, 2, 0, 0, 1, 1, QVariant()};
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(k.value(i).toString(), expected[i].toString());
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM list_of_khadamat WHERE khautocode = 1 AND kh_int_code = '901'")), 1);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM list_of_khadamat2 WHERE khautocode = 1 AND k_of_this = 2")), 1);
    // Two regions fill only groups 1 and 2, so nothing is written to list 3.
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM list_of_khadamat3")), 0);
    // The payments are the full window's: the save leaves them.
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM pardakhtiha")), 1);
    // The window keeps showing the saved claim; the notice runs.
    QCOMPARE(w->Text3->text(), QStringLiteral("Fam"));
    QCOMPARE(w->Label42->text(), QStringLiteral("ذخيره شد"));
}

void TestInpKhedmatMinSave::fieldConversions()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat_min>();
    fillValid(w, 1);
    // The insurer first: its rule sets the fund when it changes. Blanks around a title still
    // name the insurer.
    w->XPCombo2->setText(QStringLiteral(" تامين اجتماعي "));
    w->XPCombo9->setText(QStringLiteral("no such fund"));
    w->XPCombo1->setText(QStringLiteral("any word"));
    // List1 now holds 12, 0 and 7. A region key of 0 is stored as null in kh_ozvcode2, the third
    // key as 7, and with only three keys kh_ozvcode4 stays null.
    w->List1->clear();
    for (const QString& item : {QStringLiteral("12"), QStringLiteral("0"), QStringLiteral("7")})
        w->List1->addItem(item);
    w->Text41->setText(QStringLiteral("5"));  // group 2 is off
    // A price that is not a whole number after trimming is stored as 0: abc and 12a give 0, while
    // " 300 " gives 300.
    w->Text21->setText(QStringLiteral("abc"));
    w->Text22->setText(QStringLiteral("12a"));
    w->Text23->setText(QStringLiteral(" 300 "));
    save(w);
    QCOMPARE(Messages::shown(), QStringList{kSaved});
    QCOMPARE(field("sick", "box", "1", {}).toInt(), 7);
    QCOMPARE(field("sick", "s_sex", "1", {}).toInt(), 1);
    QCOMPARE(field("sick", "s_bm_k", "1", {}).toInt(), 103);
    QCOMPARE(w->sbmk, qint64(103));
    QCOMPARE(field("khadamat", "kh_ozvcode", "1", {}).toInt(), 12);
    QVERIFY(field("khadamat", "kh_ozvcode2", "1", {}).isNull());
    QCOMPARE(field("khadamat", "kh_ozvcode3", "1", {}).toInt(), 7);
    QVERIFY(field("khadamat", "kh_ozvcode4", "1", {}).isNull());
    QCOMPARE(field("khadamat", "num_of_K2", "1", {}).toInt(), 0);
    QCOMPARE(field("khadamat", "kh_full_price", "1", {}).toInt(), 0);
    QCOMPARE(field("khadamat", "kh_bim_price", "1", {}).toInt(), 0);
    QCOMPARE(field("khadamat", "kh_sick_price", "1", {}).toInt(), 300);
    // Saving read each region in turn: the last one is the region in hand.
    QCOMPARE(w->Text24->text(), QStringLiteral("7"));
}

void TestInpKhedmatMinSave::bookletKindOutsideTheListKeepsTheStoredOne()
{
    TestDatabase db;
    {
        clinic::Connection c;
        // A stored patient made with the fill's B100 and Fam. Once filled, the window shows it as
        // patient 1, so the save edits that row and adds no second one, as the final count checks.
        addPatient(c, QStringLiteral("B100"), QStringLiteral("Fam"), {{QStringLiteral("s_melli"), QStringLiteral("0012")}});
    }
    auto* w = Forms::get<inp_khedmat_min>();
    fillValid(w);
    QCOMPARE(w->bimar->text(), QStringLiteral("1"));
    // A kind that is not in the list: s_daftar_k keeps the value already stored for this patient
    // (8) instead of being overwritten.
    w->XPCombo3->setText(QStringLiteral("not a kind"));
    save(w);
    QCOMPARE(field("sick", "s_daftar_k", "s_autocode = 1", {}).toInt(), 8);
    // What this window does not show stays as stored.
    QCOMPARE(field("sick", "s_melli", "s_autocode = 1", {}).toString(), QStringLiteral("0012"));
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM sick")), 1);
}

void TestInpKhedmatMinSave::secondSaveEditsTheSameRows()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat_min>();
    fillValid(w, 2);
    save(w);
    const Keys k = keys(w);
    w->Text3->setText(QStringLiteral("Changed"));
    w->Text10->setText(QStringLiteral("DrChanged"));
    w->Text14->setText(QStringLiteral("77"));
    // The window now shows the saved keys, so this save updates the same three rows and rewrites
    // both lists in place. Every count stays at 1 while the changed texts reach the stored rows.
    save(w);
    QCOMPARE(Messages::shown(), QStringList{kSaved});
    QCOMPARE(keys(w), k);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM sick")), 1);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM doctors")), 1);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM khadamat")), 1);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM list_of_khadamat")), 1);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM list_of_khadamat2")), 1);
    QCOMPARE(field("sick", "s_family", "1", {}).toString(), QStringLiteral("Changed"));
    QCOMPARE(field("doctors", "d_family", "1", {}).toString(), QStringLiteral("DrChanged"));
    QCOMPARE(field("khadamat", "kh_db_page", "1", {}).toInt(), 77);
}

void TestInpKhedmatMinSave::keyOfTheDatabaseAfterTheNewestWasDeleted()
{
    TestDatabase db;
    {
        clinic::Connection c;
        for (int i = 0; i < 3; ++i)
            addClaim(c, {{QStringLiteral("kh_date"), QStringLiteral("03/01/01")}});
        // Claims 1 to 3 exist and 3 is then deleted. The window predicts the highest stored key
        // plus one, which is 3, while the database hands out 4 on the next insert.
        c.exec(QStringLiteral("DELETE FROM khadamat WHERE kh_autocode = 3"));
    }
    auto* w = Forms::get<inp_khedmat_min>();
    QCOMPARE(w->khdm->text(), QStringLiteral("3"));
    fillValid(w, 2);
    save(w);
    // The window adopts the key the database actually assigned and files both lists under it.
    // Nothing lands under the predicted 3.
    QCOMPARE(w->khdm->text(), QStringLiteral("4"));
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM list_of_khadamat WHERE khautocode = 4")), 1);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM list_of_khadamat2 WHERE khautocode = 4")), 1);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM list_of_khadamat WHERE khautocode = 3")), 0);
}

// Another window stores a claim under the key this one predicted: that claim stays whole.
void TestInpKhedmatMinSave::rowUnderThePredictedKeyIsNeverTouched()
{
    TestDatabase db;
    {
        clinic::Connection c;
        addClaim(c, {{QStringLiteral("kh_date"), QStringLiteral("99/09/09")}});
    }
    auto* w = Forms::get<inp_khedmat_min>();
    // One stored claim, so the window predicts key 2.
    QCOMPARE(w->khdm->text(), QStringLiteral("2"));
    fillValid(w, 1);
    {
        clinic::Connection c;
        // A second connection takes key 2, with a list-1 row under it, after the window has
        // already made its prediction.
        addClaim(c, {{QStringLiteral("kh_date"), QStringLiteral("88/08/08")}});
        addService(c, 1, 2, QStringLiteral("OTHER"), 8);
    }
    // The save must neither overwrite claim 2 nor replace its list. It lands under 3 with its own
    // list-1 row.
    save(w);
    QCOMPARE(Messages::shown(), QStringList{kSaved});
    QCOMPARE(w->khdm->text(), QStringLiteral("3"));
    QCOMPARE(field("khadamat", "kh_date", "kh_autocode = 2", {}).toString(), QStringLiteral("88/08/08"));
    QCOMPARE(field("list_of_khadamat", "kh_int_code", "khautocode = 2", {}).toString(), QStringLiteral("OTHER"));
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM list_of_khadamat WHERE khautocode = 3")), 1);
    QCOMPARE(field("khadamat", "kh_date", "kh_autocode = 3", {}).toString(), QStringLiteral("03/05/02"));
}

void TestInpKhedmatMinSave::editedPhysicianKeepsGroupSpecialtyAndCode()
{
    TestDatabase db;
    {
        clinic::Connection c;
        // A stored physician with the fill's code 4455 and family DrF, which the window then finds
        // as physician 1.
        addDoctor(c, QStringLiteral("4455"), QStringLiteral("DrF"));
    }
    auto* w = Forms::get<inp_khedmat_min>();
    fillValid(w);
    QCOMPARE(w->doci->text(), QStringLiteral("1"));
    // Only the given name changes. Group, specialty code and d_melli must keep their stored values
    // rather than take those a new physician gets in saveWritesPatientPhysicianAndClaim (1, 3 and
    // -).
    w->Text11->setText(QStringLiteral("Renamed"));
    save(w);
    clinic::Connection c;
    auto d = c.exec(QStringLiteral("SELECT d_group, d_prof_code, d_melli, d_name FROM doctors"));
    QVERIFY(d.next());
    QCOMPARE(d.value(0).toInt(), 2);
    QCOMPARE(d.value(1).toInt(), 1);
    QCOMPARE(d.value(2).toString(), QStringLiteral("ML"));
    QCOMPARE(d.value(3).toString(), QStringLiteral("Renamed"));
    QVERIFY(!d.next());
    QCOMPARE(w->doci->text(), QStringLiteral("1"));
}

void TestInpKhedmatMinSave::listFourAndFiveRegionsStay()
{
    TestDatabase db;
    {
        clinic::Connection c;
        const qint64 p = addPatient(c, QStringLiteral("B1"), QStringLiteral("Fam"));
        addDoctor(c, QStringLiteral("4455"), QStringLiteral("DrF"));
        // A stored claim with a fourth and fifth region key, num_of_K4, kh_hamkar and one service
        // in each of lists 1 to 4. The checks after the save require the compact window to leave
        // all of these as stored.
        const qint64 key = addClaim(c, {{QStringLiteral("bimar_code"), p}, {QStringLiteral("pezeshk_code"), 4455},
                                        {QStringLiteral("kh_db_page"), 3}, {QStringLiteral("kh_scode"), 1},
                                        {QStringLiteral("kh_visit_date"), QStringLiteral("03/05/01")},
                                        {QStringLiteral("kh_date"), QStringLiteral("03/05/02")},
                                        {QStringLiteral("kh_end_date"), QStringLiteral("03/05/20")},
                                        {QStringLiteral("kh_ozvcode"), 12}, {QStringLiteral("kh_ozvcode2"), 2},
                                        {QStringLiteral("kh_ozvcode3"), 9}, {QStringLiteral("kh_ozvcode4"), 1},
                                        {QStringLiteral("kh_ozvcode5"), 3}, {QStringLiteral("kh_nahie"), 5},
                                        {QStringLiteral("kh_tedad_fizio"), 10}, {QStringLiteral("num_of_K"), 2},
                                        {QStringLiteral("num_of_K2"), 1}, {QStringLiteral("num_of_K3"), 1},
                                        {QStringLiteral("num_of_K4"), 4}, {QStringLiteral("kh_hamkar"), 6},
                                        {QStringLiteral("kh_full_price"), 1}, {QStringLiteral("kh_bim_price"), 1},
                                        {QStringLiteral("kh_sick_price"), 1}});
        for (int n = 1; n <= 4; ++n)
            addService(c, n, key, QStringLiteral("90%1").arg(n), n);
    }
    auto* w = Forms::get<inp_khedmat_min>();
    // Command5_Click loads the only stored claim into the window, so the save below edits it
    // rather than adding one.
    w->Command5_Click();
    w->text8->setText(QStringLiteral("1405/01/01"));
    save(w);
    QCOMPARE(Messages::shown(), QStringList{kSaved});
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM khadamat")), 1);
    QCOMPARE(field("khadamat", "kh_ozvcode4", "1", {}).toInt(), 1);
    QCOMPARE(field("khadamat", "kh_ozvcode5", "1", {}).toInt(), 3);
    QCOMPARE(field("khadamat", "num_of_K4", "1", {}).toInt(), 4);
    QCOMPARE(field("khadamat", "num_of_K3", "1", {}).toInt(), 1);
    QCOMPARE(field("khadamat", "kh_hamkar", "1", {}).toInt(), 6);
    for (int n = 1; n <= 4; ++n)
        QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM %1 WHERE khautocode = 1")
                          .arg(n == 1 ? QStringLiteral("list_of_khadamat") : QStringLiteral("list_of_khadamat%1").arg(n))),
                 1);
}

void TestInpKhedmatMinSave::groupClearedByALowerCountLeavesNoList()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat_min>();
    fillValid(w, 3);
    save(w);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM list_of_khadamat3")), 1);
    // Row 2 is the third region, since rows count from 0. Command6_Click removes it and lowers the
    // region count from 3 to 2, which switches group 3 off.
    w->List2->setCurrentRow(2);
    w->Command6_Click();
    QCOMPARE(w->Text25->text(), QStringLiteral("2"));
    // The scratch rows of group 3 are still there, but the group is off.
    QCOMPARE(scratchRows(w, 3), 1);
    save(w);
    QCOMPARE(Messages::shown(), QStringList{kSaved});
    // With group 3 off, the save deletes list 3's stored row and writes num_of_K3 as 0, even
    // though the scratch table still holds its row. List 2 is rewritten as before.
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM list_of_khadamat3")), 0);
    QCOMPARE(field("khadamat", "num_of_K3", "1", {}).toInt(), 0);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM list_of_khadamat2")), 1);
}

void TestInpKhedmatMinSave::savedNotice()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat_min>();
    fillValid(w);
    const QString designLook = w->Label42->styleSheet();
    // Called directly rather than through save(), so Timer1 keeps running and its ticks can be
    // stepped by hand.
    w->Command14_Click();
    // Until the first tick the notice keeps the label's own colour.
    QCOMPARE(w->Label42->styleSheet(), designLook);
    QVERIFY(w->Timer1->isActive());
    QCOMPARE(w->Timer1->interval(), 100);
    // bk starts at 0xFFC0C0 and each Timer1_Timer adds 0xFA0 (4000). So 0xFFC0C0 + 0xFA0 =
    // 0xFFD060, and nine ticks reach 0x1004D60.
    QCOMPARE(w->bk, qint64(0xFFC0C0));
    QVERIFY(!w->Label42->isHidden());
    QCOMPARE(w->Label42->text(), QStringLiteral("ذخيره شد"));
    const qint64 steps[] = {0xFFD060, 0xFFE000, 0xFFEFA0, 0xFFFF40, 0x1000EE0, 0x1001E80, 0x1002E20, 0x1003DC0, 0x1004D60};
    for (qint64 colour : steps) {
        w->Timer1_Timer();
        QCOMPARE(w->bk, colour);
        QVERIFY(!w->Label42->isHidden());
    }
    // Above 0xFFFFFF the text is drawn white.
    QVERIFY(w->Label42->styleSheet().contains(QStringLiteral("color: rgb(255, 255, 255)")));
    // A second save in that second starts the steps again.
    w->Command14_Click();
    QCOMPARE(w->bk, qint64(0xFFC0C0));
    w->Timer1_Timer();
    QCOMPARE(w->bk, qint64(0xFFD060));
    // The assertion pairs bk 0xFFD060 with rgb(96, 208, 255): the lowest byte, 0x60, becomes red
    // and the top byte, 0xFF, becomes blue.
    QVERIFY(w->Label42->styleSheet().contains(QStringLiteral("color: rgb(96, 208, 255)")));
    // The tick above plus these eight make nine with the label still visible. The tenth hides it,
    // stops Timer1 and puts bk back to its starting value.
    for (int i = 0; i < 8; ++i)
        w->Timer1_Timer();
    QVERIFY(!w->Label42->isHidden());
    w->Timer1_Timer();
    QVERIFY(w->Label42->isHidden());
    QVERIFY(!w->Timer1->isActive());
    QCOMPARE(w->bk, qint64(0xFFC0C0));
}

// ---------------------------------------------------------------------------------------------
void TestInpKhedmatMinSave::saveIsAllOrNothing_data()
{
    // saved tells whether the claim was stored once before the trapped save, so the trap meets an
    // edit instead of a new claim.
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("trigger");
    // A new claim's deletes meet rows only when some were left under its key (orphans of a
    // claim removed elsewhere); the test leaves one in every list.
    const char* const adds[] = {"BEFORE INSERT ON sick", "BEFORE INSERT ON doctors", "BEFORE INSERT ON khadamat",
                                "BEFORE DELETE ON list_of_khadamat", "BEFORE INSERT ON list_of_khadamat",
                                "BEFORE DELETE ON list_of_khadamat2", "BEFORE INSERT ON list_of_khadamat2",
                                "BEFORE DELETE ON list_of_khadamat3", "BEFORE INSERT ON list_of_khadamat3",
                                "BEFORE DELETE ON list_of_khadamat4"};
    // A SQLite BEFORE DELETE row trigger fires only for rows the delete actually meets. The first
    // save of the edit case removes the orphans in all four lists, so the edit rows have no list-4
    // delete to trap. Neither set traps an insert on list 4, which the save leaves empty.
    for (const char* t : adds)
        QTest::newRow(qPrintable(QStringLiteral("new: ") + QLatin1String(t))) << false << QString::fromLatin1(t);
    const char* const edits[] = {"BEFORE UPDATE ON sick", "BEFORE UPDATE ON doctors", "BEFORE UPDATE ON khadamat",
                                 "BEFORE DELETE ON list_of_khadamat", "BEFORE INSERT ON list_of_khadamat",
                                 "BEFORE DELETE ON list_of_khadamat2", "BEFORE INSERT ON list_of_khadamat2",
                                 "BEFORE DELETE ON list_of_khadamat3", "BEFORE INSERT ON list_of_khadamat3"};
    for (const char* t : edits)
        QTest::newRow(qPrintable(QStringLiteral("edit: ") + QLatin1String(t))) << true << QString::fromLatin1(t);
}

void TestInpKhedmatMinSave::saveIsAllOrNothing()
{
    QFETCH(bool, saved);
    QFETCH(QString, trigger);
    TestDatabase db;
    {
        clinic::Connection c;
        // One orphan service under key 1 in each of lists 1 to 4, the key a first save takes in an
        // empty database.
        for (int n = 1; n <= 4; ++n)
            addService(c, n, 1, QStringLiteral("ORPHAN"), 1);
    }
    auto* w = Forms::get<inp_khedmat_min>();
    fillValid(w, 3);
    if (saved) {
        save(w);
        QCOMPARE(Messages::shown(), QStringList{kSaved});
        w->Text3->setText(QStringLiteral("Changed"));
        w->Text10->setText(QStringLiteral("Changed"));
        w->Text14->setText(QStringLiteral("77"));
    }
    {
        clinic::Connection c;
        // Created on a separate connection so the window's own statements run into it.
        // RAISE(ABORT) fails only the statement that fires it, so earlier writes of the save would
        // remain in the dump unless the save undoes them.
        c.exec(QStringLiteral("CREATE TRIGGER refuse %1 BEGIN SELECT RAISE(ABORT, 'refused'); END").arg(trigger));
    }
    const QString before = dump();
    // The keys shown must not move on to values the failed save never stored.
    const Keys k = keys(w);
    save(w);
    // A refusal of the engine's own is no cause the clerk can act on: the general words.
    QCOMPARE(Messages::shown(), QStringList{kFailed + QStringLiteral("\nکار با فايل اطلاعات انجام نشد.")});
    QCOMPARE(dump(), before);
    QCOMPARE(keys(w), k);

    // The window saves again once the table takes rows.
    {
        clinic::Connection c;
        c.exec(QStringLiteral("DROP TRIGGER refuse"));
    }
    // The same window, with no change, must now store the claim: one row per table, the claim
    // under the key it shows, the orphans gone and list 4 empty.
    save(w);
    QCOMPARE(Messages::shown(), QStringList{kSaved});
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM khadamat")), 1);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM doctors")), 1);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM sick")), 1);
    const QString key = w->khdm->text();
    QCOMPARE(scalar(QStringLiteral("SELECT kh_autocode FROM khadamat")).toString(), key);
    for (int n = 1; n <= 3; ++n)
        QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM %1 WHERE khautocode = ?")
                          .arg(n == 1 ? QStringLiteral("list_of_khadamat") : QStringLiteral("list_of_khadamat%1").arg(n)),
                      {key}),
                 1);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM list_of_khadamat WHERE kh_int_code = 'ORPHAN'")), 0);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM list_of_khadamat4")), 0);
    if (saved)
        QCOMPARE(field("sick", "s_family", "1", {}).toString(), QStringLiteral("Changed"));
}

// ---------------------------------------------------------------------------------------------
namespace {
// A stored claim with its four lists and a payment, on show in the window.
qint64 showStored(inp_khedmat_min* w)
{
    // Returns the first claim's key. The second claim, key + 1, gets one list-1 service so the
    // delete tests can see that only the shown claim's rows are removed.
    qint64 key;
    {
        clinic::Connection c;
        const qint64 p = addPatient(c, QStringLiteral("B1"), QStringLiteral("Fam"));
        addDoctor(c, QStringLiteral("4455"), QStringLiteral("DrF"));
        key = addClaim(c, {{QStringLiteral("bimar_code"), p}, {QStringLiteral("kh_date"), QStringLiteral("03/01/01")}});
        for (int n = 1; n <= 4; ++n)
            addService(c, n, key, QStringLiteral("90%1").arg(n), n);
        insert(c, QStringLiteral("pardakhtiha"), {{QStringLiteral("kh_code"), key}, {QStringLiteral("mablagh"), 500}});
        addClaim(c, {{QStringLiteral("bimar_code"), p}, {QStringLiteral("kh_date"), QStringLiteral("03/02/02")}});
        addService(c, 1, key + 1, QStringLiteral("999"), 1);
    }
    // Loads a stored claim into the window; the counts in deleteAnsweredYes show it is the one
    // under key.
    w->Command5_Click();
    return key;
}
}  // namespace

void TestInpKhedmatMinSave::deleteAnsweredNo()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat_min>();
    showStored(w);
    const QString before = dump();
    // The queued answer is given to the coming question. No is followed by the nothing-deleted
    // notice.
    Messages::queue(Messages::No);
    w->Command13_Click();
    QCOMPARE(Messages::shown(), (QStringList{kDeleteQuestion, kNothingDeleted}));
    QCOMPARE(dump(), before);
    // New all the same.
    QCOMPARE(w->khdm->text(), QStringLiteral("3"));
    QCOMPARE(w->Text7->text(), QString());
}

void TestInpKhedmatMinSave::deleteAnsweredYes()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat_min>();
    const qint64 key = showStored(w);
    // Loading the claim copied its list-1 service into the window's scratch table, and a completed
    // delete must empty that too.
    QCOMPARE(scratchRows(w, 1), 1);
    Messages::queue(Messages::Yes);
    w->Command13_Click();
    QCOMPARE(Messages::shown(), QStringList{kDeleteQuestion});
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM khadamat WHERE kh_autocode = ?"), {key}), 0);
    for (const QString& list : {QStringLiteral("list_of_khadamat"), QStringLiteral("list_of_khadamat2"),
                                QStringLiteral("list_of_khadamat3"), QStringLiteral("list_of_khadamat4")})
        QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM %1 WHERE khautocode = ?").arg(list), {key}), 0);
    QCOMPARE(scratchRows(w, 1), 0);
    // The other claim, the patient, the physician and the payment stay.
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM khadamat")), 1);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM list_of_khadamat")), 1);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM sick")), 1);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM doctors")), 1);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM pardakhtiha")), 1);
    // Claim key + 1 is still stored, so the window moves on to a new claim predicted as 3.
    QCOMPARE(w->khdm->text(), QStringLiteral("3"));
}

void TestInpKhedmatMinSave::deleteOfAnUnsavedClaimRemovesNoStoredRow()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat_min>();
    // In an empty database the window shows 0 as its claim key, and Command1_Click leaves it at 0.
    QCOMPARE(w->khdm->text(), QStringLiteral("0"));
    w->Command1_Click();
    QCOMPARE(w->khdm->text(), QStringLiteral("0"));
    addScratch(w, 1, QStringLiteral("901"), 1);
    {
        // Another window stores a claim, which takes the key predicted here.
        clinic::Connection c;
        addClaim(c, {{QStringLiteral("kh_date"), QStringLiteral("03/01/01")}});
        addService(c, 1, 1, QStringLiteral("KEEP"), 1);
    }
    // The window's key and its scratch row are pointed at 1, a key this window never saved and
    // that the other claim now holds.
    w->khdm->setText(QStringLiteral("1"));
    w->dbs->exec(QStringLiteral("UPDATE temp_list_of_khadamat SET khautocode = 1"));
    const QString before = dump();
    Messages::queue(Messages::Yes);
    w->Command13_Click();
    // Only the scratch rows go; claim 1 and its KEEP service stay as they were.
    QCOMPARE(dump(), before);
    QCOMPARE(scratchRows(w, 1), 0);
}

void TestInpKhedmatMinSave::deleteIsAllOrNothing_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<bool>("scratch");
    QTest::newRow("khadamat") << "BEFORE DELETE ON khadamat" << false;
    QTest::newRow("list 1") << "BEFORE DELETE ON list_of_khadamat" << false;
    QTest::newRow("list 2") << "BEFORE DELETE ON list_of_khadamat2" << false;
    QTest::newRow("list 3") << "BEFORE DELETE ON list_of_khadamat3" << false;
    QTest::newRow("list 4") << "BEFORE DELETE ON list_of_khadamat4" << false;
    QTest::newRow("scratch 1") << "BEFORE DELETE ON temp_list_of_khadamat" << true;
    QTest::newRow("scratch 2") << "BEFORE DELETE ON temp_list_of_khadamat2" << true;
    QTest::newRow("scratch 3") << "BEFORE DELETE ON temp_list_of_khadamat3" << true;
    QTest::newRow("scratch 4") << "BEFORE DELETE ON temp_list_of_khadamat4" << true;
}

void TestInpKhedmatMinSave::deleteIsAllOrNothing()
{
    QFETCH(QString, trigger);
    QFETCH(bool, scratch);
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat_min>();
    const qint64 key = showStored(w);
    // A list-4 scratch row under the key gives the scratch 4 trap a row to meet; list 1's scratch
    // row comes from loading the claim.
    w->dbs->exec(QStringLiteral("INSERT INTO temp_list_of_khadamat4 (khautocode, kh_int_code, k_of_this) VALUES (?, 'S', 1)"),
                 {key});
    // The scratch lists are TEMP tables of the window's own connection: their trigger is too.
    if (scratch) {
        w->dbs->exec(QStringLiteral("CREATE TEMP TRIGGER refuse %1 BEGIN SELECT RAISE(ABORT, 'refused'); END").arg(trigger));
    } else {
        clinic::Connection c;
        c.exec(QStringLiteral("CREATE TRIGGER refuse %1 BEGIN SELECT RAISE(ABORT, 'refused'); END").arg(trigger));
    }
    const QString before = dump();
    const int scratchBefore = scratchRows(w, 1) + scratchRows(w, 4);
    const Keys k = keys(w);
    Messages::queue(Messages::Yes);
    w->Command13_Click();
    // The delete reports only the cause after its question, without the English line a failed save
    // puts in front. The database, both scratch tables and the keys must all be as before.
    QCOMPARE(Messages::shown(), (QStringList{kDeleteQuestion, kDeleteFailed}));
    QCOMPARE(dump(), before);
    QCOMPARE(scratchRows(w, 1) + scratchRows(w, 4), scratchBefore);
    QCOMPARE(keys(w), k);

    if (scratch) {
        w->dbs->exec(QStringLiteral("DROP TRIGGER refuse"));
    } else {
        clinic::Connection c;
        c.exec(QStringLiteral("DROP TRIGGER refuse"));
    }
    // Reset by hand, as save() does for saves, so the retry's check sees only its own question.
    Messages::reset();
    Messages::queue(Messages::Yes);
    w->Command13_Click();
    QCOMPARE(Messages::shown(), QStringList{kDeleteQuestion});
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM khadamat WHERE kh_autocode = ?"), {key}), 0);
}

// ---------------------------------------------------------------------------------------------
// What the compact window stores, the full window shows: patient, regions, lists, prices.
void TestInpKhedmatMinSave::fullWindowShowsTheSavedClaim()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat_min>();
    fillValid(w, 3);
    // The region names are replaced with non-Latin text, to see them come back unchanged in the
    // full window.
    w->List2->clear();
    for (const QString& name : {QStringLiteral("زانو"), QStringLiteral("شانه"), QStringLiteral("کمر")})
        w->List2->addItem(name);
    save(w);
    QCOMPARE(Messages::shown(), QStringList{kSaved});
    const QString price = field("khadamat", "kh_full_price", "1", {}).toString();
    const QString share = field("khadamat", "kh_bim_price", "1", {}).toString();
    const QString franchise = field("khadamat", "kh_sick_price", "1", {}).toString();
    QCOMPARE(price, w->Text21->text());
    // The full window, inp_khedmat, loads the stored claim with Command5_Click and must show the
    // same claim key as the compact one.
    auto* full = Forms::get<inp_khedmat>();
    full->Command5_Click();
    QCOMPARE(full->khdm->text(), w->khdm->text());
    QCOMPARE(full->Text7->text(), QStringLiteral("B100"));
    // In the full window Text2 holds the family name and Text3 the given name, the reverse of the
    // compact window's fill.
    QCOMPARE(full->Text2->text(), QStringLiteral("Fam"));
    QCOMPARE(full->Text3->text(), QStringLiteral("Nam"));
    QCOMPARE(full->Text9->text(), QStringLiteral("4455"));
    QCOMPARE(texts(full->List1), (QStringList{"12", "2", "9"}));
    QCOMPARE(texts(full->List2), (QStringList{"زانو", "شانه", "کمر"}));
    // Each group's service appears in its own list box. ListBox4 stays empty because the compact
    // save writes nothing to list 4.
    QCOMPARE(texts(full->ListBox1), QStringList{"901"});
    QCOMPARE(texts(full->ListBox2), QStringList{"902"});
    QCOMPARE(texts(full->ListBox3), QStringList{"903"});
    QCOMPARE(full->ListBox4->count(), 0);
    QCOMPARE(full->Text34->text(), QStringLiteral("1"));
    QCOMPARE(full->Text36->text(), QStringLiteral("3"));
    QCOMPARE(full->Text21->text(), price);
    QCOMPARE(full->Text22->text(), share);
    QCOMPARE(full->Text23->text(), franchise);
    // Text35 in the full window is read through its own Text() method rather than text().
    QCOMPARE(full->Text35->Text(), QStringLiteral("03/05/20"));
}

// Generates main(), which runs every test slot of the class in turn with init and cleanup around
// each one.
QTEST_MAIN(TestInpKhedmatMinSave)
#include "test_inp_khedmat_min_save.moc"

// The reception window's required-field check and save: the lines in their order, the rows a
// save writes and the keys it shows, and all or nothing when any statement of a save or a
// delete fails.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "appointments/reception_rules.h"
#include "common/error_cheking.h"
#include "platform/maskedbox.h"
#include "reception_helpers.h"
#include "refdata/codes.h"
#include "test_database.h"

using namespace reception_test;
using platform::Forms;
using platform::Messages;

namespace {

// Drives the reception window paziresh through its check (Entry_control), its save
// (Command14_Click) and its delete (Command13_Click or F5), then compares the error window's lines
// and the database rows with what each case expects. fillValid builds one reception that passes
// every check, and most tests change a box or two from it before acting. Each test first opens a
// TestDatabase, and init and cleanup reset the recorded messages and unload the windows between
// cases. Failure cases plant a trigger named refuse that aborts one statement, take dump() before
// the action and require the same dump after it.
const QString kMedical = QStringLiteral("خدمات درماني");
// Appended to every heading in the error window's list, as withSuffix builds the expected lines.
const QString kSuffix = QStringLiteral(" بدرستي وارد نشده است");
// The single message a successful save shows; tests compare Messages::shown() with it alone.
const QString kSaved = QStringLiteral("سند با موفقيت ثبت گرديد");

// Every required line in order, as the window's captions make them.
QStringList allLines()
{
    return {QStringLiteral("جنسيت"),
            QStringLiteral("بيمه"),
            QStringLiteral("صندوق بيمه"),
            QStringLiteral("نوع دفترچه"),
            QStringLiteral("اعتباردفترچه"),
            QStringLiteral("کد نظام پزشکي"),
            QStringLiteral("صفحه دفترچه "),
            QStringLiteral("تشخيص"),
            QStringLiteral("تشخيص"),
            QStringLiteral("تاريخ ويزيت پزشک"),
            QStringLiteral("شروع خدمت"),
            QStringLiteral("انتخاب عضوهاي تحت درمان"),
            QStringLiteral("تعداد ناحيه / اندام"),
            QStringLiteral("کد بين المللي خدمات  براي  K1  "),
            QStringLiteral("کد بين المللي خدمات براي  K2  "),
            QStringLiteral("کد بين المللي خدمات براي  K3  "),
            QStringLiteral(" مقدار K1 "),
            QStringLiteral(" مقدار K2 "),
            QStringLiteral(" مقدار K3 "),
            QStringLiteral("نرخ دولتي"),
            QStringLiteral("فرانشيز بيمار"),
            QStringLiteral("تعداد جلسات")};
}

// Reads the error window's list in order; an error window that is not loaded reads as no lines,
// which is how a passing check shows here.
QStringList errorLines()
{
    QStringList out;
    if (!Forms::isLoaded<error_cheking>())
        return out;
    auto* e = Forms::get<error_cheking>();
    for (int i = 0; i < e->List1->count(); ++i)
        out << e->List1->item(i)->text();
    return out;
}

// Builds the exact text of each expected error line from its heading.
QStringList withSuffix(const QStringList& heads)
{
    QStringList out;
    for (const QString& h : heads)
        out << h + kSuffix;
    return out;
}

// A reception that passes every check: a new patient and physician, `regions` regions with a
// service in each of the first three lists.
void fillValid(paziresh* w, int regions = 1)
{
    // Text7 is typed first because typing a code there looks up a stored patient; the boxes set
    // below then overwrite whatever that lookup filled.
    w->Text7->setText(QStringLiteral("B100"));
    w->Text2->setText(QStringLiteral("Nam"));
    w->Text3->setText(QStringLiteral("Fam"));
    w->XPCombo1->setText(codes::femaleWord());
    w->XPCombo2->setText(kMedical);
    w->XPCombo9->setText(QStringLiteral("روستايي"));
    w->XPCombo3->setText(QStringLiteral("خاص MS"));
    w->text8->setText(QStringLiteral("1405/06/07"));
    w->Text9->setText(QStringLiteral("4455"));
    w->Text10->setText(QStringLiteral("DrF"));
    w->Text11->setText(QStringLiteral("DrN"));
    w->Text14->setText(QStringLiteral("12"));
    w->Text15->setText(QStringLiteral("5"));
    w->Text17->setText(QStringLiteral("05/02/01"));
    w->Text18->setText(QStringLiteral("05/02/02"));
    w->Text26->setText(QStringLiteral("10"));
    // Six region names, so regions may be at most 6; region g takes names[g - 1].
    const char* names[] = {"زانو", "کمر", "شانه", "گردن", "ران", "لگن"};
    for (int g = 1; g <= regions; ++g) {
        // Choosing a region fills Text24 with its code: List1 receives that code and List2 the
        // region's name, the pairs the save walks over.
        choose(w->XPCombo7, QString::fromUtf8(names[g - 1]));
        w->List1->addItem(w->Text24->text());
        w->List2->addItem(w->XPCombo7->Text());
    }
    // The count box matches the regions added, so the count checks pass.
    w->Text25->setText(QString::number(regions));
    // At most three service groups: group g gets the scratch and list code 90g and K value g, so
    // with two regions K1 is 1, K2 is 2 and the K total is 3.
    for (int g = 1; g <= std::min(regions, 3); ++g) {
        addScratch(w, g, QStringLiteral("90%1").arg(g), g);
        w->listBox(g)->addItem(QStringLiteral("90%1").arg(g));
        w->kBox(g)->setText(QString::number(g));
    }
}

// The patient boxes a lookup may have changed, filled again.
void refillPatient(paziresh* w)
{
    // The same values fillValid set, so a save after a lookup stores these and not what the lookup
    // brought in.
    w->Text2->setText(QStringLiteral("Nam"));
    w->Text3->setText(QStringLiteral("Fam"));
    w->Text14->setText(QStringLiteral("12"));
    w->XPCombo1->setText(codes::femaleWord());
    w->XPCombo2->setText(kMedical);
    w->XPCombo9->setText(QStringLiteral("روستايي"));
    w->XPCombo3->setText(QStringLiteral("خاص MS"));
}

// The four keys a save leaves in the window: patient row (s_autocode), physician row (d_autocode),
// prescription row (kh_autocode) and file number (s_file). The defaulted == lets a test require
// all four unchanged in one comparison.
struct Keys {
    QString patient, physician, prescription, file;
    bool operator==(const Keys&) const = default;
};
Keys keys(paziresh* w) { return {w->bimar->text(), w->doci->text(), w->khdm->text(), w->Text1->text()}; }

// Plants a trigger that aborts the chosen statement with RAISE(ABORT). A TEMP trigger goes on the
// window's own connection w->dbs, since SQLite keeps TEMP triggers to the connection that made
// them; otherwise a separate clinic::Connection writes it into the database where every connection
// meets it.
void refuse(const QString& trigger, bool temp, paziresh* w)
{
    const QString sql = QStringLiteral("CREATE %1 TRIGGER refuse %2 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                            .arg(temp ? QStringLiteral("TEMP") : QString(), trigger);
    if (temp) {
        w->dbs->exec(sql);
    } else {
        clinic::Connection c;
        c.exec(sql);
    }
}

// Takes the same temp flag as refuse so the DROP runs on the kind of connection that made the
// trigger, after which the refused statement can run again.
void allow(bool temp, paziresh* w)
{
    if (temp) {
        w->dbs->exec(QStringLiteral("DROP TRIGGER refuse"));
    } else {
        clinic::Connection c;
        c.exec(QStringLiteral("DROP TRIGGER refuse"));
    }
}

}  // namespace

// Each private slot is one case; every case gets the window through Forms::get<paziresh>() after
// opening its TestDatabase.
class TestPazireshSave : public QObject {
    Q_OBJECT
private slots:
    // Clears the recorded messages before each case so Messages::shown() holds only this case's.
    void init() { Messages::reset(); }
    // Unloads the reception windows and the error window after each case, then runs
    // Forms::destroyPending, so no window of one case is seen by the next.
    void cleanup()
    {
        unloadAll();
        Forms::unload<error_cheking>();
        Forms::destroyPending();
    }

    void checkLines_data();
    void checkLines();
    void allFilledPasses();
    void secondCallDoesNotDouble();
    void failedCheckFillsOnlyTheFileNumber();
    void saveWritesTheFiveTables();
    void newPatientAfterAShownOneGetsTheNextFileNumber();
    void twoSavesLeaveOneRowEach();
    void keyAfterTheNewestWasDeleted();
    void anotherWindowsPrescriptionUnderThePredictedKey();
    void storedPatientAndPhysicianAreEdited();
    void sixRegionsAndAZeroCode();
    void switchedOffGroupStoresNothing();
    void codings_data();
    void codings();
    void validityWithSlashesStoredAsDigits();
    void paymentsSurvive();
    void saveIsAllOrNothing_data();
    void saveIsAllOrNothing();
    void deleteOfASavedPrescription();
    void deleteIsAllOrNothing_data();
    void deleteIsAllOrNothing();
};

// ---------------------------------------------------------------------------------------------
void TestPazireshSave::checkLines_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QList<int>>("lines");  // numbers of the lines expected, 1-based
    QTest::newRow("count 2, list 2 and K2 empty") << "count2" << QList<int>{15, 18};
    QTest::newRow("empty count") << "nocount" << QList<int>{13};
    // A name of blanks counts as empty.
    QTest::newRow("blank name of the insurer") << "blankinsurer" << QList<int>{2};
    QTest::newRow("bare visit mask") << "visitmask" << QList<int>{10};
    // A date typed in part names no day: not entered.
    QTest::newRow("partial visit date") << "visitpartial" << QList<int>{10};
    QTest::newRow("bare validity mask") << "validitymask" << QList<int>{5};
    QTest::newRow("both diagnosis boxes empty") << "nodiagnosis" << QList<int>{8, 9};
    // A K total of 0 in Text34 raises no line, so the error window must stay unloaded.
    QTest::newRow("K total 0 passes") << "k0" << QList<int>{};
}

void TestPazireshSave::checkLines()
{
    QFETCH(QString, change);
    QFETCH(QList<int>, lines);
    TestDatabase db;
    auto* w = Forms::get<paziresh>();
    fillValid(w, 1);
    if (change == QLatin1String("count2")) {
        w->Text25->setText(QStringLiteral("2"));
        w->ListBox2->clear();
        w->Text41->clear();
    } else if (change == QLatin1String("nocount")) {
        // Signals are blocked so clearing the count runs no slot connected to the box; the empty
        // count is then the only line reported.
        w->Text25->blockSignals(true);
        w->Text25->clear();
        w->Text25->blockSignals(false);
    } else if (change == QLatin1String("blankinsurer")) {
        w->XPCombo2->setText(QStringLiteral("   "));
        w->XPCombo9->setText(QStringLiteral("روستايي"));
    } else if (change == QLatin1String("visitmask")) {
        w->Text17->setText(QString());
    } else if (change == QLatin1String("visitpartial")) {
        w->Text17->setText(QStringLiteral("05/0"));
    } else if (change == QLatin1String("validitymask")) {
        w->text8->setText(QString());
    } else if (change == QLatin1String("nodiagnosis")) {
        w->Text15->setText(QString());
        w->XPCombo6->setText(QString());
    } else if (change == QLatin1String("k0")) {
        w->Text34->setText(QStringLiteral("0"));
    }
    QStringList expected;
    // Numbers are 1-based: 15 and 18 become allLines().at(14) and allLines().at(17).
    for (int n : lines)
        expected << allLines().at(n - 1);
    // Entry_control returns true when any line fails.
    const bool failed = w->Entry_control();
    QCOMPARE(failed, !lines.isEmpty());
    QCOMPARE(errorLines(), withSuffix(expected));
    // Label2 shows how many lines failed; on a pass the error window must not be loaded at all.
    if (failed)
        QCOMPARE(Forms::get<error_cheking>()->Label2->text(), QString::number(lines.size()));
    else
        QVERIFY(!Forms::isLoaded<error_cheking>());
}

void TestPazireshSave::allFilledPasses()
{
    TestDatabase db;
    auto* w = Forms::get<paziresh>();
    // Everything empty but the count "3": 21 lines, all but the count's.
    w->Text25->setText(QStringLiteral("3"));
    for (QLineEdit* box : {w->Text14, w->Text15, w->Text21, w->Text23, w->Text26})
        box->clear();
    w->XPCombo1->setText(QString());
    w->XPCombo6->setText(QString());
    w->Text15->clear();
    QVERIFY(w->Entry_control());
    QStringList expected = allLines();
    expected.removeAt(12);
    QCOMPARE(errorLines(), withSuffix(expected));
    QCOMPARE(Forms::get<error_cheking>()->Label2->text(), QStringLiteral("21"));
    QVERIFY(Forms::get<error_cheking>()->isVisible());
    // All filled, count "1": nothing fails and the window goes.
    fillValid(w, 1);
    // The same window passes once filled, and the pass unloads the error window the failure left.
    QVERIFY(!w->Entry_control());
    QVERIFY(!Forms::isLoaded<error_cheking>());
    // The rules' field count agrees with the 22 headings of allLines.
    QCOMPARE(reception::requiredFieldCount(), 22);
}

void TestPazireshSave::secondCallDoesNotDouble()
{
    TestDatabase db;
    auto* w = Forms::get<paziresh>();
    fillValid(w, 1);
    w->Text14->clear();
    QVERIFY(w->Entry_control());
    // A second check must rebuild the list rather than add to it: still one line and a count of 1.
    QVERIFY(w->Entry_control());
    QCOMPARE(errorLines(), withSuffix({allLines().at(6)}));
    QCOMPARE(Forms::get<error_cheking>()->Label2->text(), QStringLiteral("1"));
}

// ---------------------------------------------------------------------------------------------
void TestPazireshSave::failedCheckFillsOnlyTheFileNumber()
{
    TestDatabase db;
    // A stored file number 41 makes the next one 42.
    insert(QStringLiteral("sick"), {{QStringLiteral("s_file"), QStringLiteral("41")}});
    auto* w = Forms::get<paziresh>();
    fillValid(w);
    // Clearing Text26, the sessions box, fails the check.
    w->Text26->clear();
    const QString before = dump();
    w->Command14_Click();
    // A failed check leaves p_control set and writes nothing, yet Text1 already holds the next
    // file number, 41 + 1, and no message is shown.
    QVERIFY(w->p_control);
    QCOMPARE(w->Text1->text(), QStringLiteral("42"));
    QCOMPARE(dump(), before);
    QVERIFY(Messages::shown().isEmpty());
    // Label42, shown after a successful save, stays hidden.
    QVERIFY(!w->Label42->isVisibleTo(w));
}

void TestPazireshSave::saveWritesTheFiveTables()
{
    TestDatabase db;
    {
        clinic::Connection c;
        // The first insurer row's phis_code PH9 is what the save copies into kh_fizio_nemzam.
        c.exec(QStringLiteral("UPDATE bime SET phis_code = 'PH9' WHERE rowid = (SELECT min(rowid) FROM bime)"));
    }
    auto* w = Forms::get<paziresh>();
    fillValid(w, 2);
    // Text23 is the patient's share, stored as kh_sick_price 2500.
    w->Text23->setText(QStringLiteral("2500"));
    w->Command14_Click();
    // A save shows kSaved, clears p_control, shows Label42 with its text and starts Timer1.
    QCOMPARE(Messages::shown(), QStringList{kSaved});
    QVERIFY(!w->p_control);
    QVERIFY(w->Label42->isVisibleTo(w));
    QCOMPARE(w->Label42->text(), QStringLiteral("ذخيره شد"));
    QVERIFY(w->Timer1->isActive());

    const QString key = w->khdm->text();
    clinic::Connection c;
    auto p = c.exec(QStringLiteral("SELECT s_file, s_bimcode, s_db_validate, s_sex, s_name, s_family, s_bm_k, box, "
                                        "s_daftar_k, s_autocode FROM sick"));
    QVERIFY(p.next());
    // An empty sick table gives file number 1.
    QCOMPARE(p.value(0).toString(), QStringLiteral("1"));
    QCOMPARE(p.value(1).toString(), QStringLiteral("B100"));
    // The validity 1405/06/07 is stored with its slashes removed.
    QCOMPARE(p.value(2).toString(), QStringLiteral("14050607"));
    // The female word is stored as sex 0.
    QCOMPARE(p.value(3).toInt(), 0);
    QCOMPARE(p.value(4).toString(), QStringLiteral("Nam"));
    QCOMPARE(p.value(5).toString(), QStringLiteral("Fam"));
    QCOMPARE(p.value(6).toInt(), 105);
    QCOMPARE(p.value(7).toInt(), 4);
    QCOMPARE(p.value(8).toInt(), 7);
    // bimar holds the new patient's s_autocode after the save.
    QCOMPARE(w->bimar->text(), p.value(9).toString());
    QVERIFY(!p.next());

    auto d = c.exec(QStringLiteral("SELECT d_nezam_code, d_family, d_name, d_group, d_prof_code, d_melli, d_autocode FROM doctors"));
    QVERIFY(d.next());
    QCOMPARE(d.value(0).toString(), QStringLiteral("4455"));
    QCOMPARE(d.value(1).toString(), QStringLiteral("DrF"));
    QCOMPARE(d.value(2).toString(), QStringLiteral("DrN"));
    QCOMPARE(d.value(3).toInt(), 1);
    QCOMPARE(d.value(4).toInt(), 3);
    // A physician new to the table gets d_melli "-".
    QCOMPARE(d.value(5).toString(), QStringLiteral("-"));
    QCOMPARE(w->doci->text(), d.value(6).toString());

    auto k = c.exec(QStringLiteral(
        "SELECT kh_db_page, kh_scode, kh_visit_date, kh_date, kh_end_date, kh_fizio_nemzam, kh_anjam_code, pezeshk_code, "
        "kh_full_price, kh_bim_price, kh_sick_price, kh_ozvcode, kh_ozvcode2, kh_ozvcode3, kh_nahie, kh_tedad_fizio, "
        "num_of_K, num_of_K2, num_of_K3, num_of_K4, bimar_code, kh_tashkhis, kh_autocode, real_daryaft FROM khadamat"));
    QVERIFY(k.next());
    QCOMPARE(k.value(0).toInt(), 12);
    QCOMPARE(k.value(1).toInt(), 5);
    QCOMPARE(k.value(2).toString(), QStringLiteral("05/02/01"));
    QCOMPARE(k.value(3).toString(), QStringLiteral("05/02/02"));
    // No end date is stored.
    QVERIFY(k.value(4).isNull());
    QCOMPARE(k.value(5).toString(), QStringLiteral("PH9"));
    QCOMPARE(k.value(6).toInt(), 1);
    QCOMPARE(k.value(7).toInt(), 4455);
    // Medical Services: 420000 a K, 70 %; K1 1, K2 2, 10 sessions.
    QCOMPARE(k.value(8).toDouble(), 12600000.0);
    QCOMPARE(k.value(9).toDouble(), 8820000.0);
    QCOMPARE(k.value(10).toDouble(), 2500.0);
    // The two region codes 12 and 9 came from Text24; with two regions the third slot stays NULL.
    QCOMPARE(k.value(11).toInt(), 12);
    QCOMPARE(k.value(12).toInt(), 9);
    QVERIFY(k.value(13).isNull());
    // kh_nahie is the region count and kh_tedad_fizio the sessions from Text26.
    QCOMPARE(k.value(14).toInt(), 2);
    QCOMPARE(k.value(15).toInt(), 10);
    QCOMPARE(k.value(16).toDouble(), 1.0);
    QCOMPARE(k.value(17).toDouble(), 2.0);
    QCOMPARE(k.value(18).toDouble(), 0.0);
    QCOMPARE(k.value(19).toDouble(), 0.0);
    QCOMPARE(k.value(20).toString(), w->bimar->text());
    // kh_tashkhis takes Text15's 5, the same value as kh_scode.
    QCOMPARE(k.value(21).toInt(), 5);
    QCOMPARE(k.value(22).toString(), key);
    QVERIFY(k.value(23).isNull());
    // Group 1's code 901 and group 2's K of 2 are stored under the prescription key; group 3 had
    // no region, so list 3 stays empty.
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM list_of_khadamat WHERE khautocode = ? AND kh_int_code = '901'"), {key}), 1);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM list_of_khadamat2 WHERE khautocode = ? AND k_of_this = 2"), {key}), 1);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM list_of_khadamat3")), 0);
    // A save writes no payment row.
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM pardakhtiha")), 0);
    // The walk over the regions leaves the last one selected.
    QCOMPARE(w->List1->currentRow(), 1);
    QCOMPARE(w->Text24->text(), QStringLiteral("9"));
    // The scratch lists keep their rows until New.
    QCOMPARE(scratchRows(w, 1), 1);
}

void TestPazireshSave::newPatientAfterAShownOneGetsTheNextFileNumber()
{
    TestDatabase db;
    // A stored patient with file 30 under code OLD, whose key is kept to check it later.
    const qint64 shown = insert(QStringLiteral("sick"), {{QStringLiteral("s_file"), QStringLiteral("30")},
                                                         {QStringLiteral("s_bimcode"), QStringLiteral("OLD")}});
    auto* w = Forms::get<paziresh>();
    fillValid(w);
    w->Text7->setText(QStringLiteral("OLD"));
    // Typing its code shows its file number; typing an unknown code then clears it.
    QCOMPARE(w->Text1->text(), QStringLiteral("30"));
    w->Text7->setText(QStringLiteral("NEW1"));
    QCOMPARE(w->Text1->text(), QString());
    // The lookup may have changed these boxes, so they are set again, the validity too.
    refillPatient(w);
    w->text8->setText(QStringLiteral("1405/06/07"));
    w->Command14_Click();
    QCOMPARE(Messages::shown(), QStringList{kSaved});
    // The new patient takes 31, one past the shown patient's 30, whose row keeps its 30.
    QCOMPARE(w->Text1->text(), QStringLiteral("31"));
    QVERIFY(w->bimar->text() != QString::number(shown));
    QCOMPARE(scalar(QStringLiteral("SELECT s_file FROM sick WHERE s_bimcode = 'NEW1'")).toString(), QStringLiteral("31"));
    QCOMPARE(scalar(QStringLiteral("SELECT s_file FROM sick WHERE s_autocode = ?"), {shown}).toString(), QStringLiteral("30"));
    QCOMPARE(scalar(QStringLiteral("SELECT bimar_code FROM khadamat")).toString(), w->bimar->text());
}

void TestPazireshSave::twoSavesLeaveOneRowEach()
{
    TestDatabase db;
    auto* w = Forms::get<paziresh>();
    // Three regions so every stored list gets a row.
    fillValid(w, 3);
    w->Command14_Click();
    const Keys first = keys(w);
    Messages::reset();
    w->Text2->setText(QStringLiteral("Changed"));
    // The second save edits the rows of the first: the same four keys, one row in each table, and
    // the changed name stored.
    w->Command14_Click();
    QCOMPARE(Messages::shown(), QStringList{kSaved});
    QCOMPARE(keys(w), first);
    for (const char* t : {"sick", "doctors", "khadamat", "list_of_khadamat", "list_of_khadamat2", "list_of_khadamat3"})
        QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(t))), 1);
    QCOMPARE(scalar(QStringLiteral("SELECT s_name FROM sick")).toString(), QStringLiteral("Changed"));
}

void TestPazireshSave::keyAfterTheNewestWasDeleted()
{
    TestDatabase db;
    {
        clinic::Connection c;
        // Rows 1 to 3 are added and the newest, 3, deleted.
        for (int i = 0; i < 3; ++i)
            insert(c, QStringLiteral("khadamat"), {{QStringLiteral("kh_date"), QStringLiteral("02/01/01")}});
        c.exec(QStringLiteral("DELETE FROM khadamat WHERE kh_autocode = 3"));
    }
    auto* w = Forms::get<paziresh>();
    // With rows 1 and 2 left the window shows 3, yet the save stores under 4, and the list rows
    // follow the key the insert gave, with none under 3.
    QCOMPARE(w->khdm->text(), QStringLiteral("3"));
    fillValid(w);
    w->Command14_Click();
    QCOMPARE(w->khdm->text(), QStringLiteral("4"));
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM list_of_khadamat WHERE khautocode = 4")), 1);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM list_of_khadamat WHERE khautocode = 3")), 0);
}

void TestPazireshSave::anotherWindowsPrescriptionUnderThePredictedKey()
{
    TestDatabase db;
    auto* w = Forms::get<paziresh>();
    // An empty khadamat table shows 0.
    QCOMPARE(w->khdm->text(), QStringLiteral("0"));
    fillValid(w);
    // Meanwhile another window stores its prescription under 1, the key after 0.
    qint64 other;
    {
        clinic::Connection c;
        other = insert(c, QStringLiteral("khadamat"), {{QStringLiteral("kh_date"), QStringLiteral("09/09/09")},
                                                       {QStringLiteral("kh_db_page"), 77}});
        insert(c, QStringLiteral("list_of_khadamat"), {{QStringLiteral("khautocode"), other}, {QStringLiteral("kh_int_code"), QStringLiteral("OTHER")}});
    }
    w->khdm->setText(QString::number(other));  // as if New had predicted it
    w->Command14_Click();
    QCOMPARE(Messages::shown(), QStringList{kSaved});
    // The save does not write over the other window's row: it stores its own prescription under a
    // new key, and row other keeps page 77 and its OTHER list row.
    QVERIFY(w->khdm->text() != QString::number(other));
    QCOMPARE(scalar(QStringLiteral("SELECT kh_db_page FROM khadamat WHERE kh_autocode = ?"), {other}).toInt(), 77);
    QCOMPARE(scalar(QStringLiteral("SELECT kh_int_code FROM list_of_khadamat WHERE khautocode = ?"), {other}).toString(),
             QStringLiteral("OTHER"));
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM khadamat")), 2);
}

void TestPazireshSave::storedPatientAndPhysicianAreEdited()
{
    TestDatabase db;
    qint64 p, d;
    {
        clinic::Connection c;
        // The stored patient and physician carry columns the window never fills: s_melli, d_group,
        // d_prof_code and d_melli.
        p = insert(c, QStringLiteral("sick"), {{QStringLiteral("s_bimcode"), QStringLiteral("B100")},
                                               {QStringLiteral("s_file"), QStringLiteral("8")},
                                               {QStringLiteral("s_daftar_k"), 4},
                                               {QStringLiteral("s_melli"), QStringLiteral("KEEP")}});
        d = insert(c, QStringLiteral("doctors"), {{QStringLiteral("d_nezam_code"), QStringLiteral("4455")},
                                                  {QStringLiteral("d_group"), 2},
                                                  {QStringLiteral("d_prof_code"), 7},
                                                  {QStringLiteral("d_melli"), QStringLiteral("M")}});
    }
    auto* w = Forms::get<paziresh>();
    fillValid(w);
    // fillValid's codes found both rows, so bimar and doci hold their keys.
    QCOMPARE(w->bimar->text(), QString::number(p));
    QCOMPARE(w->doci->text(), QString::number(d));
    // An unknown booklet kind leaves the stored s_daftar_k of 4 as it was.
    w->XPCombo3->setText(QStringLiteral("not a kind"));
    w->Command14_Click();
    QCOMPARE(Messages::shown(), QStringList{kSaved});
    // The save edits the two rows: no second patient or physician, the stored file 8 and unfilled
    // columns kept, window fields such as d_family changed.
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM sick")), 1);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM doctors")), 1);
    QCOMPARE(scalar(QStringLiteral("SELECT s_daftar_k FROM sick")).toInt(), 4);
    QCOMPARE(scalar(QStringLiteral("SELECT s_melli FROM sick")).toString(), QStringLiteral("KEEP"));
    QCOMPARE(scalar(QStringLiteral("SELECT s_file FROM sick")).toString(), QStringLiteral("8"));
    QCOMPARE(scalar(QStringLiteral("SELECT d_group || '/' || d_prof_code || '/' || d_melli FROM doctors")).toString(),
             QStringLiteral("2/7/M"));
    QCOMPARE(scalar(QStringLiteral("SELECT d_family FROM doctors")).toString(), QStringLiteral("DrF"));
}

void TestPazireshSave::sixRegionsAndAZeroCode()
{
    TestDatabase db;
    auto* w = Forms::get<paziresh>();
    fillValid(w, 1);
    w->List1->clear();
    // Six codes with a 0 in second place replace the list; five code columns are read back.
    for (const char* code : {"12", "0", "9", "2", "1", "11"})
        w->List1->addItem(QLatin1String(code));
    w->Command14_Click();
    clinic::Connection c;
    auto k = c.exec(QStringLiteral("SELECT kh_ozvcode, kh_ozvcode2, kh_ozvcode3, kh_ozvcode4, kh_ozvcode5 FROM khadamat"));
    QVERIFY(k.next());
    // The 0 code stores NULL in its own slot and the others keep their places: 12, NULL, 9, 2, 1.
    QCOMPARE(k.value(0).toInt(), 12);
    QVERIFY(k.value(1).isNull());
    QCOMPARE(k.value(2).toInt(), 9);
    QCOMPARE(k.value(3).toInt(), 2);
    QCOMPARE(k.value(4).toInt(), 1);
    // The walk leaves row 4, the fifth code, current.
    QCOMPARE(w->List1->currentRow(), 4);
}

void TestPazireshSave::switchedOffGroupStoresNothing()
{
    TestDatabase db;
    auto* w = Forms::get<paziresh>();
    fillValid(w, 3);
    w->Command14_Click();
    const QString key = w->khdm->text();
    // With three regions, list 3 gets its row.
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM list_of_khadamat3 WHERE khautocode = ?"), {key}), 1);
    // Down to one region: lists 2 and 3 switched off, their scratch rows kept but not stored.
    Messages::reset();
    w->Text25->setText(QStringLiteral("1"));
    w->Text41->setEnabled(false);
    w->Text41->setText(QStringLiteral("7"));  // shown, yet stored as 0
    w->Command14_Click();
    QCOMPARE(Messages::shown(), QStringList{kSaved});
    // Scratch list 2 keeps its row while stored lists 2 and 3 lose theirs; list 1 keeps one, and
    // K2 and K3 store 0.
    QCOMPARE(scratchRows(w, 2), 1);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM list_of_khadamat2 WHERE khautocode = ?"), {key}), 0);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM list_of_khadamat3 WHERE khautocode = ?"), {key}), 0);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM list_of_khadamat WHERE khautocode = ?"), {key}), 1);
    QCOMPARE(scalar(QStringLiteral("SELECT num_of_K2 FROM khadamat")).toDouble(), 0.0);
    QCOMPARE(scalar(QStringLiteral("SELECT num_of_K3 FROM khadamat")).toDouble(), 0.0);
}

void TestPazireshSave::codings_data()
{
    QTest::addColumn<QString>("fund");
    QTest::addColumn<QString>("sex");
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("sexCode");
    // Each row gives a fund, a sex word, and the box and s_sex the save should store.
    QTest::newRow("ايرانيان") << "ايرانيان" << "زن" << 7 << 0;
    QTest::newRow("ساير") << "ساير" << "مرد" << 7 << 1;
    QTest::newRow("empty fund, empty sex") << "" << "" << 7 << 1;
    // A sex word other than the first row's stores 1, as x shows.
    QTest::newRow("بستري شهري") << "بستري شهري" << "x" << 6 << 1;
}

void TestPazireshSave::codings()
{
    QFETCH(QString, fund);
    QFETCH(QString, sex);
    QFETCH(int, box);
    QFETCH(int, sexCode);
    TestDatabase db;
    auto* w = Forms::get<paziresh>();
    fillValid(w);
    w->XPCombo9->setText(fund);
    w->XPCombo1->setText(sex);
    // The check wants both: write them once it has passed (the save stores what the boxes hold).
    if (fund.isEmpty() || sex.isEmpty()) {
        // An empty fund or sex fails the check, so this row's box and sexCode go unused.
        QVERIFY(w->Entry_control());
        Forms::unload<error_cheking>();
        return;
    }
    w->Command14_Click();
    QCOMPARE(scalar(QStringLiteral("SELECT box FROM sick")).toInt(), box);
    QCOMPARE(scalar(QStringLiteral("SELECT s_sex FROM sick")).toInt(), sexCode);
}

void TestPazireshSave::validityWithSlashesStoredAsDigits()
{
    TestDatabase db;
    // A stored validity with slashes under code B100.
    insert(QStringLiteral("sick"), {{QStringLiteral("s_bimcode"), QStringLiteral("B100")},
                                    {QStringLiteral("s_db_validate"), QStringLiteral("1404/11/30")}});
    auto* w = Forms::get<paziresh>();
    fillValid(w);
    // fillValid typed B100 before setting the validity, so the box shows the fill's value.
    QCOMPARE(w->text8->Text(), QStringLiteral("1405/06/07"));
    // Typing B10 then B100 runs the lookup again: the stored validity appears and the mask is
    // empty.
    w->Text7->setText(QStringLiteral("B10"));
    w->Text7->setText(QStringLiteral("B100"));
    QCOMPARE(w->text8->Text(), QStringLiteral("1404/11/30"));
    QCOMPARE(w->text8->Mask(), QString());
    refillPatient(w);
    w->Command14_Click();
    QCOMPARE(Messages::shown(), QStringList{kSaved});
    // Even an unmasked value with slashes is stored as digits only: 1404/11/30 becomes 14041130.
    QCOMPARE(scalar(QStringLiteral("SELECT s_db_validate FROM sick")).toString(), QStringLiteral("14041130"));
}

void TestPazireshSave::paymentsSurvive()
{
    TestDatabase db;
    auto* w = Forms::get<paziresh>();
    fillValid(w);
    w->Command14_Click();
    const QString key = w->khdm->text();
    // A payment under the saved key.
    insert(QStringLiteral("pardakhtiha"), {{QStringLiteral("kh_code"), key}, {QStringLiteral("mablagh"), 5000}});
    // A second save leaves the payment in place.
    w->Command14_Click();
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM pardakhtiha WHERE kh_code = ?"), {key}), 1);
    // Delete keeps them too.
    Messages::queue(Messages::Yes);
    w->Command13_Click();
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM khadamat")), 0);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM pardakhtiha WHERE kh_code = ?"), {key}), 1);
}

// ---------------------------------------------------------------------------------------------
// Each statement of a save refused in turn: a new prescription (adds), then a saved one
// (edits, and the deletes of its lists).
void TestPazireshSave::saveIsAllOrNothing_data()
{
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("trigger");
    // New prescription: each of the six inserts of a first save refused in turn.
    for (const char* t : {"BEFORE INSERT ON sick", "BEFORE INSERT ON doctors", "BEFORE INSERT ON khadamat",
                          "BEFORE INSERT ON list_of_khadamat", "BEFORE INSERT ON list_of_khadamat2",
                          "BEFORE INSERT ON list_of_khadamat3"})
        QTest::newRow(qPrintable(QStringLiteral("new: %1").arg(QLatin1String(t)))) << false << QString::fromLatin1(t);
    // Saved prescription: its three updates, the deletes of the four stored lists, and the inserts
    // into lists 1 and 3.
    for (const char* t : {"BEFORE UPDATE ON sick", "BEFORE UPDATE ON doctors", "BEFORE UPDATE ON khadamat",
                          "BEFORE DELETE ON list_of_khadamat", "BEFORE DELETE ON list_of_khadamat2",
                          "BEFORE DELETE ON list_of_khadamat3", "BEFORE DELETE ON list_of_khadamat4",
                          "BEFORE INSERT ON list_of_khadamat", "BEFORE INSERT ON list_of_khadamat3"})
        QTest::newRow(qPrintable(QStringLiteral("saved: %1").arg(QLatin1String(t)))) << true << QString::fromLatin1(t);
}

void TestPazireshSave::saveIsAllOrNothing()
{
    QFETCH(bool, saved);
    QFETCH(QString, trigger);
    TestDatabase db;
    auto* w = Forms::get<paziresh>();
    fillValid(w, 3);
    if (saved) {
        // A stored list 4 row of the prescription, so its delete has something to do.
        w->Command14_Click();
        QCOMPARE(Messages::shown(), QStringList{kSaved});
        // A list 4 row under the key, which the next good save must remove.
        insert(QStringLiteral("list_of_khadamat4"), {{QStringLiteral("khautocode"), w->khdm->text()}});
        Messages::reset();
        // Timer1 and Label42 from the first save are reset, so a running timer after the refused
        // save could only come from it.
        w->Timer1->stop();
        w->Label42->hide();
        // Patient, physician and page change, so each update has new values to refuse.
        w->Text2->setText(QStringLiteral("Changed"));
        w->Text10->setText(QStringLiteral("Changed"));
        w->Text14->setText(QStringLiteral("77"));
    } else {
        w->Text1->clear();  // the save takes the next file number; a failure puts it back
    }
    // A persistent trigger made on a separate connection still stops the window's own writes.
    refuse(trigger, false, w);
    const QString before = dump();
    const Keys k = keys(w);
    w->Command14_Click();
    // One error message naming Command14_Click, no row changed, no key changed in the window and
    // no timer started.
    QCOMPARE(Messages::shown().size(), 1);
    QVERIFY(Messages::shown().first().startsWith(QStringLiteral("Command14_Clickخطا در ")));
    QCOMPARE(dump(), before);
    QCOMPARE(keys(w), k);
    QVERIFY(!w->Timer1->isActive());

    // The window saves again once the table takes rows.
    allow(false, w);
    Messages::reset();
    w->Command14_Click();
    // Once the trigger is gone the same save succeeds: one row per table, list rows under the
    // shown key and list 4 emptied.
    QCOMPARE(Messages::shown(), QStringList{kSaved});
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM khadamat")), 1);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM doctors")), 1);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM sick WHERE s_bimcode = 'B100'")), 1);
    const QString key = w->khdm->text();
    QCOMPARE(scalar(QStringLiteral("SELECT kh_autocode FROM khadamat")).toString(), key);
    for (const char* list : {"list_of_khadamat", "list_of_khadamat2", "list_of_khadamat3"})
        QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM %1 WHERE khautocode = ?").arg(QLatin1String(list)), {key}), 1);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM list_of_khadamat4")), 0);
    if (saved)
        QCOMPARE(scalar(QStringLiteral("SELECT s_name FROM sick")).toString(), QStringLiteral("Changed"));
}

void TestPazireshSave::deleteOfASavedPrescription()
{
    TestDatabase db;
    auto* w = Forms::get<paziresh>();
    fillValid(w, 3);
    // Three regions so all three lists hold rows to delete.
    w->Command14_Click();
    const QString key = w->khdm->text();
    qint64 other;
    {
        clinic::Connection c;
        // Another prescription with a list row that the delete must leave alone.
        other = insert(c, QStringLiteral("khadamat"), {{QStringLiteral("kh_date"), QStringLiteral("02/01/02")}});
        insert(c, QStringLiteral("list_of_khadamat"), {{QStringLiteral("khautocode"), other}, {QStringLiteral("kh_int_code"), QStringLiteral("O")}});
    }
    Messages::reset();
    // The queued Yes answers the delete's confirmation.
    Messages::queue(Messages::Yes);
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    // F5 in Text2 starts the delete, and the one message shown is its confirmation question.
    QApplication::sendEvent(w->Text2, &f5);
    QCOMPARE(Messages::shown(), QStringList{QStringLiteral("؟آيا مطمئن هستيد که اين رکورد بايد حذف شود")});
    // The prescription and its three lists are gone, the patient stays, the window shows other +
    // 1, one past the newest remaining prescription, and all four scratch lists are empty.
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM khadamat WHERE kh_autocode = ?"), {key}), 0);
    for (const char* list : {"list_of_khadamat", "list_of_khadamat2", "list_of_khadamat3"})
        QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM %1 WHERE khautocode = ?").arg(QLatin1String(list)), {key}), 0);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM list_of_khadamat WHERE khautocode = ?"), {other}), 1);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM sick")), 1);
    QCOMPARE(w->khdm->text(), QString::number(other + 1));
    for (int list = 1; list <= 4; ++list)
        QCOMPARE(scratchRows(w, list), 0);
}

void TestPazireshSave::deleteIsAllOrNothing_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("temp");
    // The prescription table and each stored list get a persistent trigger; each scratch table
    // gets a TEMP one on the window's connection.
    QTest::newRow("khadamat") << "khadamat" << false;
    for (const QString& t : entry::storedLists())
        QTest::newRow(qPrintable(t)) << t << false;
    for (const QString& t : entry::scratchTables())
        QTest::newRow(qPrintable(t)) << t << true;
}

void TestPazireshSave::deleteIsAllOrNothing()
{
    QFETCH(QString, table);
    QFETCH(bool, temp);
    TestDatabase db;
    auto* w = Forms::get<paziresh>();
    fillValid(w, 3);
    w->Command14_Click();
    const QString key = w->khdm->text();
    {
        clinic::Connection c;
        // A list 4 row and a payment under the key: a good delete must empty list 4 and keep the
        // payment.
        insert(c, QStringLiteral("list_of_khadamat4"), {{QStringLiteral("khautocode"), key}});
        insert(c, QStringLiteral("pardakhtiha"), {{QStringLiteral("kh_code"), key}, {QStringLiteral("mablagh"), 5}});
    }
    // Scratch rows under the stored key, so each scratch delete has a row to refuse.
    for (int list = 1; list <= 4; ++list)
        addScratch(w, list, QStringLiteral("S%1").arg(list), 1);
    // Whichever table refuses, the whole delete must be undone.
    refuse(QStringLiteral("BEFORE DELETE ON %1").arg(table), temp, w);
    const QString before = dump();
    QList<int> scratch;
    for (int list = 1; list <= 4; ++list)
        scratch << scratchRows(w, list);
    Messages::reset();
    Messages::queue(Messages::Yes);
    w->Command13_Click();
    // Two messages: the confirmation and the error.
    QCOMPARE(Messages::shown().size(), 2);
    // Database, scratch row counts and the shown key are all as before.
    QCOMPARE(dump(), before);
    for (int list = 1; list <= 4; ++list)
        QCOMPARE(scratchRows(w, list), scratch[list - 1]);
    QCOMPARE(w->khdm->text(), key);

    // With the trigger dropped the same delete empties khadamat and list 4 but keeps the payment.
    allow(temp, w);
    Messages::reset();
    Messages::queue(Messages::Yes);
    w->Command13_Click();
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM khadamat")), 0);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM list_of_khadamat4")), 0);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM pardakhtiha")), 1);
}

// QTEST_MAIN supplies main and runs each private slot as a test, with init before and cleanup
// after.
QTEST_MAIN(TestPazireshSave)
#include "test_paziresh_save.moc"

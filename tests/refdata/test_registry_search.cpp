// The physician and patient search dialogs over their owner windows, on a temporary database.

#include <QtTest>

#include "platform/messages.h"
#include "platform/xpcombo.h"
#include "refdata/bimar.h"
#include "refdata/codes.h"
#include "refdata/pezeshk.h"
#include "refdata/srchfnm.h"
#include "refdata/srchfnsikm.h"
#include "registry_helpers.h"
#include "test_database.h"

using namespace registry_test;
using platform::Forms;
using platform::Messages;

namespace {

// Inserts one physician row through insert and returns the key it gives, which the tests later
// compare with the owner's doci field. The group defaults to 1 and the profession code to null.
// The melli column is built from the nezam code, so nezam "101" stores "m-101", which the owner's
// Text13 is expected to show.
qint64 addDoctor(clinic::Connection& c, const QVariant& nezam, const QVariant& family,
                 const QVariant& name, const QVariant& group = 1, const QVariant& prof = QVariant())
{
    return insert(c, QStringLiteral("doctors"),
                  {{QStringLiteral("d_nezam_code"), nezam},
                   {QStringLiteral("d_family"), family},
                   {QStringLiteral("d_name"), name},
                   {QStringLiteral("d_group"), group},
                   {QStringLiteral("d_prof_code"), prof},
                   {QStringLiteral("d_melli"), QStringLiteral("m-") + nezam.toString()}});
}

// Inserts one patient row and returns its key, which the owner's bimarLabel is compared with. The
// file number is stored as passed, so " 20 " keeps its blanks.
qint64 addPatient(clinic::Connection& c, const QVariant& file, const QVariant& family,
                  const QVariant& name, const QVariant& booklet)
{
    return insert(c, QStringLiteral("sick"),
                  {{QStringLiteral("s_file"), file},
                   {QStringLiteral("s_family"), family},
                   {QStringLiteral("s_name"), name},
                   {QStringLiteral("s_bimcode"), booklet}});
}

// Physicians in table order, the families chosen for the filter cases.
struct Physicians {
    // Keys of the seven inserted physicians, left at zero until the constructor runs.
    qint64 rezaei = 0, rahimi = 0, spaced = 0, lower = 0, shared1 = 0, shared2 = 0, noFamily = 0;
    // The order of the inserts is the table order the family list is expected in. It gives two R
    // families, a blank-led family, a lower-case family, two Karimi Hasan rows differing only by
    // nezam code, and one row with a null family.
    explicit Physicians(clinic::Connection& c)
    {
        // Only this row gets group 2 and profession 7, which the single-row pick test reads back
        // as Text12 "7" and the specialty "Neuro".
        rezaei = addDoctor(c, QStringLiteral("101"), QStringLiteral("Rezaei"), QStringLiteral("Ali"), 2, 7);
        rahimi = addDoctor(c, QStringLiteral("102"), QStringLiteral("Rahimi"), QStringLiteral("Sara"));
        spaced = addDoctor(c, QStringLiteral("103"), QStringLiteral("  Rostami"), QStringLiteral("Reza"));
        lower = addDoctor(c, QStringLiteral("104"), QStringLiteral("rad"), QStringLiteral("Mina"));
        shared1 = addDoctor(c, QStringLiteral("105"), QStringLiteral("Karimi"), QStringLiteral("Hasan"));
        shared2 = addDoctor(c, QStringLiteral("106"), QStringLiteral("Karimi"), QStringLiteral("Hasan"));
        // A null family, not an empty string; the dialog lists it as the marker "-*-".
        noFamily = addDoctor(c, QStringLiteral("107"), QVariant(), QStringLiteral("Nameless"));
    }
};

// Opens the search as a user would, by clicking Command8 on the pezeshk owner. It then returns the
// srchfnm that Forms::get yields after that click.
srchfnm* openPhysicianSearch()
{
    auto* owner = Forms::get<pezeshk>();
    owner->Command8->click();
    return Forms::get<srchfnm>();
}

// The patient counterpart: Command9 on the bimar owner, then the srchfnsikm from Forms.
srchfnsikm* openPatientSearch()
{
    auto* owner = Forms::get<bimar>();
    owner->Command9->click();
    return Forms::get<srchfnsikm>();
}

}  // namespace

class RegistrySearchTest : public QObject {
    Q_OBJECT
private slots:
    // Clears recorded messages so a test can compare Messages::shown() with an empty list.
    void init() { Messages::reset(); }
    // Unloads dialogs and owners after each test. A loaded dialog keeps its texts, lists and
    // selections, so they would otherwise carry into the next test.
    void cleanup() { unloadAll<srchfnm, srchfnsikm, pezeshk, bimar>(); }

    void familyFilter_data();
    void familyFilter();
    void emptyFamilyFilterListsEveryRow();
    void familyPickedByOneRowShowsThePhysicianAndHides();
    void familyPickedByOneRowHandsTheFileNumberOver();
    void sharedFamilyAndNameWaitsForTheKey();
    void keyPickWritesThatPhysicianBack();
    void patientKeyPickOfARowGoneWritesZero();
    void nameFilterListsNamesOfThePickedFamily();
    void changingAFilterKeepsTheOtherLists();
    void okWithoutFamilyOrNameOnlyHides();
    void okShowsTheFirstOfFamilyAndName();
    void showingAgainKeepsTextsListsAndSelections();
    void blankFamilyWithOneName();
    void rowWithoutFamily();
    void patientsWithoutFamilyArePickedByTheMarker();
    void filtersLeaveTheOwnerAfterItsLastRow();
    void closingTheOwnerClosesItsDialog();
    void yehAndKafFormsFindThePerson_data();
    void yehAndKafFormsFindThePerson();
};

// Each row gives the text typed in the family box and the entries expected in lst: one per
// matching row, in table order, as stored.
void RegistrySearchTest::familyFilter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("listed");
    // "  Rostami" matches "R" because the stored family is compared without its leading blanks,
    // yet it is listed with them. "rad" is left out because case counts.
    QTest::newRow("one letter, table order, blanks kept")
        << QStringLiteral("R")
        << QStringList{QStringLiteral("Rezaei"), QStringLiteral("Rahimi"), QStringLiteral("  Rostami")};
    QTest::newRow("two letters") << QStringLiteral("Re") << QStringList{QStringLiteral("Rezaei")};
    // The typed text is trimmed too, so " Ra " acts as "Ra".
    QTest::newRow("blanks around the filter") << QStringLiteral(" Ra ") << QStringList{QStringLiteral("Rahimi")};
    QTest::newRow("lower case differs") << QStringLiteral("r") << QStringList{QStringLiteral("rad")};
    // The two Karimi rows give two entries; the list is not made unique.
    QTest::newRow("shared family once per row") << QStringLiteral("K")
                                                << QStringList{QStringLiteral("Karimi"), QStringLiteral("Karimi")};
    QTest::newRow("no match") << QStringLiteral("Z") << QStringList{};
}

// Types one filter over the seven physicians and compares lst with the expected families.
void RegistrySearchTest::familyFilter()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, listed);
    TestDatabase db;
    {
        // The rows are inserted through a connection that closes at the end of this block, before
        // any form is opened.
        clinic::Connection c;
        Physicians p(c);
    }
    auto* d = openPhysicianSearch();
    typeText(d->Textbox1, typed);
    QCOMPARE(texts(d->lst), listed);
}

// Clearing the family box lists every row, the null family as "-*-" at its place in table order.
void RegistrySearchTest::emptyFamilyFilterListsEveryRow()
{
    TestDatabase db;
    {
        clinic::Connection c;
        Physicians p(c);
    }
    auto* d = openPhysicianSearch();
    typeText(d->Textbox1, QStringLiteral("R"));
    // The filter goes back to empty after "R", so the list is refilled for an empty filter, not
    // left in its opening state.
    retype(d->Textbox1, QString());
    QCOMPARE(texts(d->lst),
             (QStringList{QStringLiteral("Rezaei"), QStringLiteral("Rahimi"), QStringLiteral("  Rostami"),
                          QStringLiteral("rad"), QStringLiteral("Karimi"), QStringLiteral("Karimi"),
                          QStringLiteral("-*-")}));
}

// A family that matches one row with one name hands that physician to pezeshk at once and hides
// the dialog.
void RegistrySearchTest::familyPickedByOneRowShowsThePhysicianAndHides()
{
    TestDatabase db;
    Physicians* p = nullptr;
    {
        clinic::Connection c;
        // The specialty table is reduced to code 7, so XPCombo5 can only show "Neuro" for Rezaei's
        // profession.
        c.exec(QStringLiteral("DELETE FROM doctor_takhasos"));
        c.exec(QStringLiteral("INSERT INTO doctor_takhasos (dt_code, dt_name) VALUES (7, 'Neuro')"));
        // Allocated on the heap only to carry the keys out of the block; just rezaei is kept
        // before it is deleted.
        p = new Physicians(c);
    }
    const qint64 rezaei = p->rezaei;
    delete p;
    auto* d = openPhysicianSearch();
    QVERIFY(d->isVisible());
    typeText(d->Textbox1, QStringLiteral("Re"));
    pick(d->lst, 0);
    QVERIFY(!d->isVisible());
    QCOMPARE(texts(d->Lst2), QStringList{QStringLiteral("Ali")});
    auto* owner = Forms::get<pezeshk>();
    QCOMPARE(owner->doci->text(), QString::number(rezaei));
    QCOMPARE(owner->Text9->text(), QStringLiteral("101"));
    QCOMPARE(owner->Text10->text(), QStringLiteral("Rezaei"));
    QCOMPARE(owner->Text11->text(), QStringLiteral("Ali"));
    QCOMPARE(owner->Text12->text(), QStringLiteral("7"));
    QCOMPARE(owner->XPCombo5->Text(), QStringLiteral("Neuro"));
    QCOMPARE(owner->Text13->text(), QStringLiteral("m-101"));
    // Rezaei's stored group 2 is expected to show as the word at index 1 of physicianGroupWords.
    QCOMPARE(owner->XPCombo4->Text(), codes::physicianGroupWords().at(1));
    // Save then edits that physician.
    owner->Command7->click();
    // Still the seven rows inserted: the save added none.
    QCOMPARE(count(QStringLiteral("doctors")), 7);
}

// The patient dialog hands over file number, key, family and booklet when one row matches.
void RegistrySearchTest::familyPickedByOneRowHandsTheFileNumberOver()
{
    TestDatabase db;
    qint64 key = 0;
    {
        clinic::Connection c;
        addPatient(c, QStringLiteral("10"), QStringLiteral("Ahmadi"), QStringLiteral("Ali"), QStringLiteral("B1"));
        key = addPatient(c, QStringLiteral(" 20 "), QStringLiteral("Bahrami"), QStringLiteral("Sara"), QStringLiteral("B2"));
    }
    auto* d = openPatientSearch();
    // Only Bahrami begins with "B"; Ahmadi is left out.
    typeText(d->Textbox1, QStringLiteral("B"));
    QCOMPARE(texts(d->lst), QStringList{QStringLiteral("Bahrami")});
    pick(d->lst, 0);
    QVERIFY(!d->isVisible());
    auto* owner = Forms::get<bimar>();
    // Written exactly as stored, blanks included.
    QCOMPARE(owner->Text1->text(), QStringLiteral(" 20 "));
    QCOMPARE(owner->bimarLabel->text(), QString::number(key));
    QCOMPARE(owner->Text2->text(), QStringLiteral("Bahrami"));
    QCOMPARE(owner->Text7->text(), QStringLiteral("B2"));
}

// Two rows with the same family and name: the dialog stays open after the family pick and the name
// pick, lists both nezam codes, and writes nothing yet.
void RegistrySearchTest::sharedFamilyAndNameWaitsForTheKey()
{
    TestDatabase db;
    {
        clinic::Connection c;
        Physicians p(c);
    }
    auto* d = openPhysicianSearch();
    typeText(d->Textbox1, QStringLiteral("K"));
    // Row 1 is the second Karimi entry; both entries name one family, so both Hasan rows follow.
    pick(d->lst, 1);
    QCOMPARE(texts(d->Lst2), (QStringList{QStringLiteral("Hasan"), QStringLiteral("Hasan")}));
    QVERIFY(d->isVisible());
    pick(d->Lst2, 0);
    QCOMPARE(texts(d->lst3), (QStringList{QStringLiteral("105"), QStringLiteral("106")}));
    QVERIFY(d->isVisible());
    // doci stays empty because no single row has been chosen.
    QCOMPARE(Forms::get<pezeshk>()->doci->text(), QString());
}

// Choosing the second key in lst3 hands over shared2, nezam 106, not the first Hasan row.
void RegistrySearchTest::keyPickWritesThatPhysicianBack()
{
    TestDatabase db;
    qint64 second = 0;
    {
        clinic::Connection c;
        // A temporary Physicians inserts all seven rows; only shared2's key is kept.
        second = Physicians(c).shared2;
    }
    auto* d = openPhysicianSearch();
    typeText(d->Textbox1, QStringLiteral("Kar"));
    pick(d->lst, 0);
    pick(d->Lst2, 1);
    pick(d->lst3, 1);
    QVERIFY(!d->isVisible());
    auto* owner = Forms::get<pezeshk>();
    QCOMPARE(owner->doci->text(), QString::number(second));
    QCOMPARE(owner->Text9->text(), QStringLiteral("106"));
}

// The patient dialog lists booklet codes as keys. A key whose row was deleted after listing leaves
// the owner on file "0" and the key of the row stored with file "0".
void RegistrySearchTest::patientKeyPickOfARowGoneWritesZero()
{
    TestDatabase db;
    qint64 first = 0, second = 0, zero = 0;
    {
        clinic::Connection c;
        // The row with file "0" exists so the final key comparison has a row to match.
        zero = addPatient(c, QStringLiteral("0"), QStringLiteral("Zero"), QStringLiteral("Z"), QStringLiteral("Z0"));
        first = addPatient(c, QStringLiteral("11"), QStringLiteral("Karimi"), QStringLiteral("Ali"), QStringLiteral("K1"));
        second = addPatient(c, QStringLiteral("12"), QStringLiteral("Karimi"), QStringLiteral("Ali"), QStringLiteral("K2"));
    }
    auto* d = openPatientSearch();
    typeText(d->Textbox1, QStringLiteral("K"));
    pick(d->lst, 0);
    pick(d->Lst2, 0);
    QCOMPARE(texts(d->lst3), (QStringList{QStringLiteral("K1"), QStringLiteral("K2")}));
    pick(d->lst3, 1);
    QVERIFY(!d->isVisible());
    auto* owner = Forms::get<bimar>();
    QCOMPARE(owner->bimarLabel->text(), QString::number(second));
    QCOMPARE(owner->Text1->text(), QStringLiteral("12"));

    // The first patient goes away behind the dialog's back: its key then writes "0".
    {
        clinic::Connection c;
        // Removes the first Karimi Ali through another connection while the hidden dialog still
        // lists K1.
        c.exec(QStringLiteral("DELETE FROM sick WHERE s_autocode = ?"), {first});
    }
    // Reopening shows the kept lists, so lst3 row 0 now names a removed row.
    owner->Command9->click();
    QVERIFY(d->isVisible());
    pick(d->lst3, 0);
    QVERIFY(!d->isVisible());
    QCOMPARE(owner->Text1->text(), QStringLiteral("0"));
    QCOMPARE(owner->bimarLabel->text(), QString::number(zero));
}

// The name filter works only within the picked family.
void RegistrySearchTest::nameFilterListsNamesOfThePickedFamily()
{
    TestDatabase db;
    {
        clinic::Connection c;
        addDoctor(c, QStringLiteral("1"), QStringLiteral("Moradi"), QStringLiteral("Maryam"));
        addDoctor(c, QStringLiteral("2"), QStringLiteral("Moradi"), QStringLiteral("Amir"));
        // " Moradi " counts as Moradi once trimmed; Other Maryam is another family; the fifth
        // Moradi has an empty name.
        addDoctor(c, QStringLiteral("3"), QStringLiteral(" Moradi "), QStringLiteral("Mahmoud"));
        addDoctor(c, QStringLiteral("4"), QStringLiteral("Other"), QStringLiteral("Maryam"));
        addDoctor(c, QStringLiteral("5"), QStringLiteral("Moradi"), QString());
    }
    auto* d = openPhysicianSearch();
    typeText(d->Textbox1, QStringLiteral("M"));
    pick(d->lst, 0);
    // The pick lists all four Moradi rows, the empty name among them.
    QCOMPARE(d->Lst2->count(), 4);
    // "a" is found anywhere in the name, case counting: Amir, with only a capital A, is left out.
    typeText(d->Text1, QStringLiteral("a"));
    QCOMPARE(texts(d->Lst2), (QStringList{QStringLiteral("Maryam"), QStringLiteral("Mahmoud")}));
    // "M" matches Maryam and Mahmoud but not Amir, whose m is lower case.
    retype(d->Text1, QStringLiteral("M"));
    QCOMPARE(texts(d->Lst2), (QStringList{QStringLiteral("Maryam"), QStringLiteral("Mahmoud")}));
    retype(d->Text1, QString());
    // Clearing the name filter lists three names: the empty name, listed after the pick, is left
    // out now.
    QCOMPARE(texts(d->Lst2),
             (QStringList{QStringLiteral("Maryam"), QStringLiteral("Amir"), QStringLiteral("Mahmoud")}));
}

// Each filter refills only its own list.
void RegistrySearchTest::changingAFilterKeepsTheOtherLists()
{
    TestDatabase db;
    {
        clinic::Connection c;
        Physicians p(c);
    }
    auto* d = openPhysicianSearch();
    typeText(d->Textbox1, QStringLiteral("K"));
    pick(d->lst, 0);
    pick(d->Lst2, 0);
    QCOMPARE(d->lst3->count(), 2);
    // Family text matching nothing empties lst but leaves Lst2 and lst3 as they were.
    typeText(d->Textbox1, QStringLiteral("x"));
    QCOMPARE(d->lst->count(), 0);
    QCOMPARE(d->Lst2->count(), 2);
    QCOMPARE(d->lst3->count(), 2);
    // The name filter refills only the name list (no family is picked any more).
    typeText(d->Text1, QStringLiteral("H"));
    // Hasan rows exist, yet "H" lists none, because no family is picked now; lst3 keeps its two
    // keys.
    QCOMPARE(d->Lst2->count(), 0);
    QCOMPARE(d->lst3->count(), 2);
}

// OK hides the dialog and writes nothing while family or name is unpicked.
void RegistrySearchTest::okWithoutFamilyOrNameOnlyHides()
{
    TestDatabase db;
    {
        clinic::Connection c;
        Physicians p(c);
    }
    auto* d = openPhysicianSearch();
    d->Command2->click();
    QVERIFY(!d->isVisible());
    auto* owner = Forms::get<pezeshk>();
    QCOMPARE(owner->doci->text(), QString());
    // Reopens the same dialog before a family is picked.
    owner->Command8->click();
    typeText(d->Textbox1, QStringLiteral("K"));
    pick(d->lst, 0);
    d->Command2->click();  // a family but no name
    QVERIFY(!d->isVisible());
    QCOMPARE(owner->doci->text(), QString());
}

// With family and name picked but no key, OK takes the first matching row in table order.
void RegistrySearchTest::okShowsTheFirstOfFamilyAndName()
{
    TestDatabase db;
    qint64 first = 0;
    {
        clinic::Connection c;
        first = Physicians(c).shared1;
    }
    auto* d = openPhysicianSearch();
    typeText(d->Textbox1, QStringLiteral("K"));
    pick(d->lst, 0);
    // Both Hasan entries give the same pair, so picking row 1 still leads to shared1, nezam 105.
    pick(d->Lst2, 1);
    QCOMPARE(d->lst3->count(), 2);
    QVERIFY(d->isVisible());
    // OK takes the first of the two rows with that family and name.
    d->Command2->click();
    QVERIFY(!d->isVisible());
    QCOMPARE(Forms::get<pezeshk>()->doci->text(), QString::number(first));
    QCOMPARE(Forms::get<pezeshk>()->Text9->text(), QStringLiteral("105"));
}

// Hiding on a key pick and showing again keeps both filter texts, the lists and every selection.
void RegistrySearchTest::showingAgainKeepsTextsListsAndSelections()
{
    TestDatabase db;
    {
        clinic::Connection c;
        addPatient(c, QStringLiteral("1"), QStringLiteral("Karimi"), QStringLiteral("Ali"), QStringLiteral("K1"));
        addPatient(c, QStringLiteral("2"), QStringLiteral("Karimi"), QStringLiteral("Ali"), QStringLiteral("K2"));
    }
    auto* d = openPatientSearch();
    typeText(d->Textbox1, QStringLiteral("Ka"));
    // The name filter is typed before any family is picked.
    typeText(d->Text1, QStringLiteral("A"));
    pick(d->lst, 0);
    pick(d->Lst2, 1);
    pick(d->lst3, 0);
    QVERIFY(!d->isVisible());
    QCOMPARE(Forms::get<bimar>()->Text1->text(), QStringLiteral("1"));
    Forms::get<bimar>()->Command9->click();
    QVERIFY(d->isVisible());
    QCOMPARE(d->Textbox1->text(), QStringLiteral("Ka"));
    QCOMPARE(d->Text1->text(), QStringLiteral("A"));
    QCOMPARE(texts(d->lst), (QStringList{QStringLiteral("Karimi"), QStringLiteral("Karimi")}));
    // The picked values are read back to show that the selections survive, not only the list
    // texts.
    QCOMPARE(d->pickedFamily(), QStringLiteral("Karimi"));
    QCOMPARE(d->pickedName(), QStringLiteral("Ali"));
    QCOMPARE(d->Lst2->currentRow(), 1);
    QCOMPARE(d->pickedKey(), QStringLiteral("K1"));
}

// A family of blanks only: the physician dialog waits on its one name, the patient dialog hides
// without writing.
void RegistrySearchTest::blankFamilyWithOneName()
{
    TestDatabase db;
    {
        clinic::Connection c;
        addDoctor(c, QStringLiteral("9"), QStringLiteral("  "), QStringLiteral("Blank"));
        addPatient(c, QStringLiteral("9"), QStringLiteral(" "), QStringLiteral("Blank"), QStringLiteral("B9"));
    }
    auto* dm = openPhysicianSearch();
    // A single blank as filter still lists the stored "  " as stored.
    typeText(dm->Textbox1, QStringLiteral(" "));
    QCOMPARE(texts(dm->lst), QStringList{QStringLiteral("  ")});
    pick(dm->lst, 0);
    QCOMPARE(texts(dm->Lst2), QStringList{QStringLiteral("Blank")});
    QVERIFY(dm->isVisible());  // the physician dialog stays open
    QCOMPARE(Forms::get<pezeshk>()->doci->text(), QString());

    auto* ds = openPatientSearch();
    typeText(ds->Textbox1, QStringLiteral(" "));
    pick(ds->lst, 0);
    QCOMPARE(texts(ds->Lst2), QStringList{QStringLiteral("Blank")});
    QVERIFY(!ds->isVisible());  // the patient dialog hides, writing nothing
    QCOMPARE(Forms::get<bimar>()->Text1->text(), QString());
}

// A null family is found through the "-*-" marker.
void RegistrySearchTest::rowWithoutFamily()
{
    TestDatabase db;
    qint64 nameless = 0;
    {
        clinic::Connection c;
        Physicians p(c);
        nameless = p.noFamily;
    }
    // The one physician without a family: picking the marker lists his name and hands him over.
    auto* d = openPhysicianSearch();
    // "-*" matches only the marker, so the marker is filtered as ordinary text.
    typeText(d->Textbox1, QStringLiteral("-*"));
    QCOMPARE(texts(d->lst), QStringList{QStringLiteral("-*-")});
    pick(d->lst, 0);
    QCOMPARE(texts(d->Lst2), QStringList{QStringLiteral("Nameless")});
    QVERIFY(!d->isVisible());
    QCOMPARE(Forms::get<pezeshk>()->doci->text(), QString::number(nameless));
}

// Several null-family patients share the marker; picking it lists their names only.
void RegistrySearchTest::patientsWithoutFamilyArePickedByTheMarker()
{
    TestDatabase db;
    qint64 reza = 0;
    {
        clinic::Connection c;
        addPatient(c, QStringLiteral("10"), QStringLiteral("Ahmadi"), QStringLiteral("Reza"), QStringLiteral("B1"));
        addPatient(c, QStringLiteral("11"), QVariant(), QStringLiteral("Sara"), QStringLiteral("B2"));
        reza = addPatient(c, QStringLiteral("12"), QVariant(), QStringLiteral("Reza"), QStringLiteral("B3"));
    }
    auto* d = openPatientSearch();
    // "-" matches the marker of both null-family patients; Ahmadi stays out.
    typeText(d->Textbox1, QStringLiteral("-"));
    // One entry per patient, as for every family.
    QCOMPARE(texts(d->lst), (QStringList{QStringLiteral("-*-"), QStringLiteral("-*-")}));
    // Picking the marker lists the patients without a family; two of them: the dialog waits.
    pick(d->lst, 0);
    QCOMPARE(texts(d->Lst2), (QStringList{QStringLiteral("Sara"), QStringLiteral("Reza")}));
    QVERIFY(d->isVisible());
    // The name filter keeps to them (Ahmadi Reza is not listed).
    typeText(d->Text1, QStringLiteral("Re"));
    QCOMPARE(texts(d->Lst2), QStringList{QStringLiteral("Reza")});
    // Picking the name hands that patient over.
    pick(d->Lst2, 0);
    QVERIFY(!d->isVisible());
    auto* owner = Forms::get<bimar>();
    QCOMPARE(owner->bimarLabel->text(), QString::number(reza));
    QCOMPARE(owner->Text1->text(), QStringLiteral("12"));
    QCOMPARE(owner->Text7->text(), QStringLiteral("B3"));
    // No message is shown on the way.
    QCOMPARE(Messages::shown(), QStringList());
}

// Running the family filter leaves the owner's recordset dr past its last row, changing the
// navigation that follows.
void RegistrySearchTest::filtersLeaveTheOwnerAfterItsLastRow()
{
    TestDatabase db;
    qint64 first = 0, last = 0;
    {
        clinic::Connection c;
        Physicians p(c);
        first = p.rezaei;
        last = p.noFamily;
    }
    auto* owner = Forms::get<pezeshk>();
    // Command2 puts the owner's fields on the first physician, which doci still shows after the
    // search.
    owner->Command2->click();
    auto* d = openPhysicianSearch();
    typeText(d->Textbox1, QStringLiteral("R"));
    QVERIFY(owner->dr->eof());
    owner->Command4->click();  // Next does nothing
    QCOMPARE(owner->doci->text(), QString::number(first));
    // From past the end, Previous goes to the last row in table order, the null-family physician.
    owner->Command3->click();  // Previous moves to the last physician
    QCOMPARE(owner->doci->text(), QString::number(last));
}

// Unloading an owner unloads only its own dialog.
void RegistrySearchTest::closingTheOwnerClosesItsDialog()
{
    TestDatabase db;
    openPhysicianSearch();
    openPatientSearch();
    QVERIFY(Forms::isLoaded<srchfnm>());
    QVERIFY(Forms::isLoaded<srchfnsikm>());
    Forms::unload<pezeshk>();
    QVERIFY(!Forms::isLoaded<srchfnm>());
    QVERIFY(Forms::isLoaded<srchfnsikm>());
    Forms::unload<bimar>();
    QVERIFY(!Forms::isLoaded<srchfnsikm>());
    Forms::destroyPending();
}

// Each row stores one form of yeh or kaf and types the other, in the family, the name, or both.
void RegistrySearchTest::yehAndKafFormsFindThePerson_data()
{
    QTest::addColumn<bool>("patient");  // else a physician
    QTest::addColumn<QString>("family");      // as stored
    QTest::addColumn<QString>("name");        // as stored
    QTest::addColumn<QString>("typedFamily");
    QTest::addColumn<QString>("typedName");
    const QString ali = QStringLiteral("علي");           // Arabic yeh
    const QString aliPersian = QStringLiteral("علی");    // Persian yeh
    const QString aliMaksura = QStringLiteral("على");    // alef maksura
    const QString karimi = QStringLiteral("كريمي");      // Arabic kaf and yeh
    const QString karimiPersian = QStringLiteral("کریمی");
    QTest::newRow("patient علي by علی") << true << ali << QStringLiteral("رضا") << aliPersian << QStringLiteral("رض");
    QTest::newRow("patient علی by علي") << true << aliPersian << QStringLiteral("رضا") << ali << QStringLiteral("رض");
    // Alef maksura typed against stored Arabic yeh.
    QTest::newRow("patient علي by على") << true << ali << QStringLiteral("رضا") << aliMaksura << QStringLiteral("رضا");
    QTest::newRow("patient name علي by علی") << true << QStringLiteral("رضايي") << ali << QStringLiteral("رضا")
                                             << aliPersian;
    QTest::newRow("physician كريمي by کریمی") << false << karimi << QStringLiteral("حسن") << karimiPersian
                                              << QStringLiteral("حس");
    QTest::newRow("physician کریمی by كريمي") << false << karimiPersian << QStringLiteral("حسن") << karimi
                                              << QStringLiteral("ح");
    // Only the Persian kaf is typed, against a family stored with Arabic kaf and yeh.
    QTest::newRow("physician by its beginning") << false << karimi << QStringLiteral("حسن") << QStringLiteral("ک")
                                                << QStringLiteral("حسن");
    QTest::newRow("physician name كريم by کریم") << false << QStringLiteral("احمدي") << QStringLiteral("كريم")
                                                 << QStringLiteral("احمدی") << QStringLiteral("کری");
}

// Another family is inserted first, then two rows of the tested family, so the name list and its
// filter take part.
void RegistrySearchTest::yehAndKafFormsFindThePerson()
{
    QFETCH(bool, patient);
    QFETCH(QString, family);
    QFETCH(QString, name);
    QFETCH(QString, typedFamily);
    QFETCH(QString, typedName);
    TestDatabase db;
    qint64 key = 0;
    {
        clinic::Connection c;
        // Another family first, and a second person of the same family, so that the name
        // list and its filter take part.
        if (patient) {
            addPatient(c, QStringLiteral("1"), QStringLiteral("Other"), QStringLiteral("O"), QStringLiteral("B1"));
            addPatient(c, QStringLiteral("2"), family, QStringLiteral("زهرا"), QStringLiteral("B2"));
            key = addPatient(c, QStringLiteral("3"), family, name, QStringLiteral("B3"));
        } else {
            addDoctor(c, QStringLiteral("1"), QStringLiteral("Other"), QStringLiteral("O"));
            addDoctor(c, QStringLiteral("2"), family, QStringLiteral("زهرا"));
            key = addDoctor(c, QStringLiteral("3"), family, name);
        }
    }
    // Both dialogs are driven through RegistrySearchDialog, which holds the fields used below.
    RegistrySearchDialog* d = patient ? static_cast<RegistrySearchDialog*>(openPatientSearch())
                                      : static_cast<RegistrySearchDialog*>(openPhysicianSearch());
    typeText(d->Textbox1, typedFamily);
    QCOMPARE(d->Textbox1->text(), typedFamily);  // the typed letters stay as typed
    // Listed once per row as stored, not as typed.
    QCOMPARE(texts(d->lst), (QStringList{family, family}));
    pick(d->lst, 0);
    // The other given name comes first because it was inserted first.
    QCOMPARE(texts(d->Lst2), (QStringList{QStringLiteral("زهرا"), name}));
    typeText(d->Text1, typedName);
    // The typed name, in the other letter forms, keeps only the tested name.
    QCOMPARE(texts(d->Lst2), QStringList{name});
    // One name left: picking it hands the person over and hides the dialog.
    pick(d->Lst2, 0);
    QVERIFY(!d->isVisible());
    if (patient) {
        auto* owner = Forms::get<bimar>();
        QCOMPARE(owner->bimarLabel->text(), QString::number(key));
        QCOMPARE(owner->Text1->text(), QStringLiteral("3"));
        QCOMPARE(owner->Text2->text(), family);
        QCOMPARE(owner->Text3->text(), name);
    } else {
        auto* owner = Forms::get<pezeshk>();
        QCOMPARE(owner->doci->text(), QString::number(key));
        QCOMPARE(owner->Text9->text(), QStringLiteral("3"));
        QCOMPARE(owner->Text10->text(), family);
        QCOMPARE(owner->Text11->text(), name);
    }
}

// The moc include is needed because the Q_OBJECT test class is declared in this source file.
QTEST_MAIN(RegistrySearchTest)
#include "test_registry_search.moc"

// The colleagues window on a temporary database, driven through its named controls.

#include <QtTest>

#include "platform/messages.h"
#include "refdata/hamkar.h"
#include "refdata/registry_support.h"
#include "registry_helpers.h"
#include "test_database.h"

using namespace registry_test;
using platform::Messages;

namespace {

// Inserts one hamkar row with the given name and national code. An absent national code goes in as
// a null QVariant. The returned value is what the tests treat as the row's h_autocode and compare
// with the doci box.
qint64 addColleague(clinic::Connection& c, const QString& name, const QVariant& melli = QVariant())
{
    return insert(c, QStringLiteral("hamkar"),
                  {{QStringLiteral("h_namfam"), name}, {QStringLiteral("h_melli"), melli}});
}

// The field name is spliced into the SQL text and only the key is bound, so field must be a column
// name of hamkar. Returns that column's value for the row whose h_autocode equals key.
QVariant colleagueField(qint64 key, const QString& field)
{
    return scalar(QStringLiteral("SELECT %1 FROM hamkar WHERE h_autocode = ?").arg(field), {key});
}

}  // namespace

// Each test opens its own TestDatabase. init empties the Messages record so shown() lists only
// this test's messages. cleanup unloads every hamkar window, so the next test's Forms::get builds
// a new one on the new database.
class HamkarTest : public QObject {
    Q_OBJECT
private slots:
    void init() { Messages::reset(); }
    void cleanup() { unloadAll<hamkar>(); }

    void loadListsEveryColleagueInTableOrder();
    void newAndSaveAddsAndKeepsTheCounter();
    void editingTheSecondOfTwoWithoutNationalCode();
    void pickingASharedNameShowsTheFirst();
    void showPickSaveAndDeleteRebuildTheList();
    void mouseAndKeyboardPicks();
    void deleteRefusedWhileAPrescriptionNamesTheColleague();
    void deleteAllowedWhilePrescriptionsNameOthersOrNobody();
    void deletingTheLastClearsBoxesAndList();
    void navigationAfterLoadAndAtTheEnds();
};

// The rows are written before the window is fetched, so loading reads them. The expected list
// follows insertion order (Zahra before Ali, not by name), and an empty name still takes a list
// line. The name and key boxes stay empty until a row is picked.
void HamkarTest::loadListsEveryColleagueInTableOrder()
{
    TestDatabase db;
    {
        // The block ends this connection before the window is created.
        clinic::Connection c;
        addColleague(c, QStringLiteral("Zahra Karimi"));
        addColleague(c, QStringLiteral("Ali Ahmadi"));
        addColleague(c, QString());
    }
    auto* w = platform::Forms::get<hamkar>();
    QCOMPARE(texts(w->ListBox1),
             (QStringList{QStringLiteral("Zahra Karimi"), QStringLiteral("Ali Ahmadi"), QString()}));
    QCOMPARE(w->fam->text(), QString());
    QCOMPARE(w->doci->text(), QString());
}

void HamkarTest::newAndSaveAddsAndKeepsTheCounter()
{
    TestDatabase db;
    auto* w = platform::Forms::get<hamkar>();
    w->Command1->click();
    // New puts 0 in the key box, marking a colleague not yet saved.
    QCOMPARE(w->doci->text(), QStringLiteral("0"));
    typeText(w->fam, QStringLiteral("مريم رضايي"));
    typeText(w->Kml, QStringLiteral("0011"));
    w->Command7->click();
    // After Save the key box holds the new row's key, which the checks below use to read the
    // stored fields; the saved notice is the only message shown.
    const qint64 key = w->doci->text().toLongLong();
    QVERIFY(key > 0);
    QCOMPARE(colleagueField(key, QStringLiteral("h_namfam")).toString(), QStringLiteral("مريم رضايي"));
    QCOMPARE(colleagueField(key, QStringLiteral("h_melli")).toString(), QStringLiteral("0011"));
    QCOMPARE(Messages::shown(), QStringList{registry::savedMessage()});
    QCOMPARE(texts(w->ListBox1), QStringList{QStringLiteral("مريم رضايي")});
    // Saving again edits the same row.
    retype(w->Kml, QStringLiteral("0022"));
    w->Command7->click();
    QCOMPARE(count(QStringLiteral("hamkar")), 1);
    QCOMPARE(colleagueField(key, QStringLiteral("h_melli")).toString(), QStringLiteral("0022"));
}

// Both colleagues are saved without a national code. The final checks fail if editing the second
// reaches any row other than the one whose key is in doci.
void HamkarTest::editingTheSecondOfTwoWithoutNationalCode()
{
    TestDatabase db;
    auto* w = platform::Forms::get<hamkar>();
    w->Command1->click();
    typeText(w->fam, QStringLiteral("First"));
    w->Command7->click();
    const qint64 first = w->doci->text().toLongLong();
    w->Command1->click();
    typeText(w->fam, QStringLiteral("Second"));
    w->Command7->click();
    const qint64 second = w->doci->text().toLongLong();
    // Two New-then-Save rounds must give two distinct keys.
    QVERIFY(second != first);
    retype(w->fam, QStringLiteral("Second edited"));
    w->Command7->click();
    QCOMPARE(count(QStringLiteral("hamkar")), 2);
    QCOMPARE(colleagueField(first, QStringLiteral("h_namfam")).toString(), QStringLiteral("First"));
    QCOMPARE(colleagueField(second, QStringLiteral("h_namfam")).toString(), QStringLiteral("Second edited"));
}

// List row 2 is " Same Name " with blanks around it, yet picking it shows the earlier row, with
// key first, national code 1 and the name without blanks. The expected result implies that the
// pick matches by name, blanks aside, and takes the first match.
void HamkarTest::pickingASharedNameShowsTheFirst()
{
    TestDatabase db;
    qint64 first = 0;
    {
        clinic::Connection c;
        addColleague(c, QStringLiteral("Other"));
        first = addColleague(c, QStringLiteral("Same Name"), QStringLiteral("1"));
        addColleague(c, QStringLiteral(" Same Name "), QStringLiteral("2"));
    }
    auto* w = platform::Forms::get<hamkar>();
    pick(w->ListBox1, 2);
    QCOMPARE(w->doci->text(), QString::number(first));
    QCOMPARE(w->Kml->text(), QStringLiteral("1"));
    QCOMPARE(w->fam->text(), QStringLiteral("Same Name"));
}

// Walks the list through each action that rebuilds it. A show re-reads the table and clears the
// selection, a pick fills the boxes and also leaves nothing selected, and a save replaces the
// edited name in place. A delete drops the row and then shows A2 with key a.
void HamkarTest::showPickSaveAndDeleteRebuildTheList()
{
    TestDatabase db;
    qint64 a = 0;
    {
        clinic::Connection c;
        a = addColleague(c, QStringLiteral("A"));
        addColleague(c, QStringLiteral("B"));
        addColleague(c, QStringLiteral("C"));
    }
    auto* w = platform::Forms::get<hamkar>();
    // Rows written behind the window's back do not show: the window never re-reads.
    {
        clinic::Connection c;
        c.exec(QStringLiteral("UPDATE hamkar SET h_namfam = 'A2' WHERE h_autocode = ?"), {a});
    }
    w->Command2->click();  // a show rebuilds the list from the table
    QCOMPARE(texts(w->ListBox1), (QStringList{QStringLiteral("A2"), QStringLiteral("B"), QStringLiteral("C")}));
    QVERIFY(w->ListBox1->selectedItems().isEmpty());
    pick(w->ListBox1, 1);
    QCOMPARE(w->fam->text(), QStringLiteral("B"));
    QVERIFY(w->ListBox1->selectedItems().isEmpty());
    retype(w->fam, QStringLiteral("B2"));
    w->Command7->click();
    QCOMPARE(texts(w->ListBox1), (QStringList{QStringLiteral("A2"), QStringLiteral("B2"), QStringLiteral("C")}));
    // Queues the Yes answer ahead of the delete question that Command6 asks.
    Messages::queue(Messages::Yes);
    w->Command6->click();
    QCOMPARE(texts(w->ListBox1), (QStringList{QStringLiteral("A2"), QStringLiteral("C")}));
    QCOMPARE(w->fam->text(), QStringLiteral("A2"));
    QCOMPARE(w->doci->text(), QString::number(a));
}

void HamkarTest::mouseAndKeyboardPicks()
{
    TestDatabase db;
    qint64 b = 0, c3 = 0;
    {
        clinic::Connection c;
        addColleague(c, QStringLiteral("A"));
        b = addColleague(c, QStringLiteral("B"));
        c3 = addColleague(c, QStringLiteral("C"));
    }
    // show, not get, so the window is on screen and its list rows have real geometry for the mouse
    // click.
    auto* w = platform::Forms::show<hamkar>();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const QRect at = w->ListBox1->visualItemRect(w->ListBox1->item(1));
    QTest::mouseClick(w->ListBox1->viewport(), Qt::LeftButton, Qt::NoModifier, at.center());
    QCOMPARE(w->doci->text(), QString::number(b));
    // The click fills the boxes but leaves the list with its three rows.
    QCOMPARE(w->ListBox1->count(), 3);
    // Entering the list from the keyboard picks nothing; moving down picks.
    w->ListBox1->setFocus(Qt::TabFocusReason);
    QCOMPARE(w->doci->text(), QString::number(b));
    // NoUpdate makes row 1 current without selecting it, so the Down key moves to row 2, and that
    // move is what picks C.
    w->ListBox1->setCurrentRow(1, QItemSelectionModel::NoUpdate);
    QTest::keyClick(w->ListBox1, Qt::Key_Down);
    QCOMPARE(w->doci->text(), QString::number(c3));
}

// A khadamat row whose kh_hamkar equals the colleague's key blocks the delete. After the Yes
// answer the in-use message follows the question, and both the table row and the list line stay.
void HamkarTest::deleteRefusedWhileAPrescriptionNamesTheColleague()
{
    TestDatabase db;
    qint64 used = 0;
    {
        clinic::Connection c;
        used = addColleague(c, QStringLiteral("Used"));
        insert(c, QStringLiteral("khadamat"), {{QStringLiteral("kh_hamkar"), used}});
    }
    auto* w = platform::Forms::get<hamkar>();
    w->Command2->click();
    Messages::queue(Messages::Yes);
    w->Command6->click();
    QCOMPARE(Messages::shown(), (QStringList{registry::deleteQuestion(), registry::inUseMessage()}));
    QCOMPARE(count(QStringLiteral("hamkar")), 1);
    QCOMPARE(texts(w->ListBox1), QStringList{QStringLiteral("Used")});
}

// Prescription rows naming another colleague or 0 do not block deleting free. Command5 brings
// free, the second row, into the boxes, and after the delete the boxes show the remaining
// colleague.
void HamkarTest::deleteAllowedWhilePrescriptionsNameOthersOrNobody()
{
    TestDatabase db;
    qint64 other = 0, free = 0;
    {
        clinic::Connection c;
        other = addColleague(c, QStringLiteral("Other"));
        free = addColleague(c, QStringLiteral("Free"));
        insert(c, QStringLiteral("khadamat"), {{QStringLiteral("kh_hamkar"), other}});
        insert(c, QStringLiteral("khadamat"), {{QStringLiteral("kh_hamkar"), 0}});
    }
    auto* w = platform::Forms::get<hamkar>();
    w->Command5->click();
    QCOMPARE(w->doci->text(), QString::number(free));
    Messages::queue(Messages::Yes);
    w->Command6->click();
    QCOMPARE(Messages::shown(), QStringList{registry::deleteQuestion()});
    QCOMPARE(count(QStringLiteral("hamkar")), 1);
    QCOMPARE(w->doci->text(), QString::number(other));
    // A colleague not saved yet: nothing to delete, no refusal although prescriptions hold 0.
    w->Command1->click();
    Messages::queue(Messages::Yes);
    w->Command6->click();
    // shown() still holds the first delete question, so a size of 2 means this click showed
    // exactly one more message and no refusal.
    QCOMPARE(Messages::shown().size(), 2);
    QCOMPARE(count(QStringLiteral("hamkar")), 1);
}

// Deleting the only colleague empties the list and the name and national code boxes, and puts 0
// back in the key box, as New does.
void HamkarTest::deletingTheLastClearsBoxesAndList()
{
    TestDatabase db;
    {
        clinic::Connection c;
        addColleague(c, QStringLiteral("Only"), QStringLiteral("9"));
    }
    auto* w = platform::Forms::get<hamkar>();
    w->Command2->click();
    Messages::queue(Messages::Yes);
    w->Command6->click();
    QCOMPARE(count(QStringLiteral("hamkar")), 0);
    QCOMPARE(w->ListBox1->count(), 0);
    QCOMPARE(w->fam->text(), QString());
    QCOMPARE(w->Kml->text(), QString());
    QCOMPARE(w->doci->text(), QStringLiteral("0"));
}

void HamkarTest::navigationAfterLoadAndAtTheEnds()
{
    TestDatabase db;
    qint64 a = 0, b = 0;
    {
        clinic::Connection c;
        a = addColleague(c, QStringLiteral("A"));
        b = addColleague(c, QStringLiteral("B"));
    }
    auto* w = platform::Forms::get<hamkar>();
    // After load the recordset stands after its last row: Next does nothing, Previous shows
    // the last colleague.
    w->Command4->click();
    // An empty key box here, not 0: no row is shown at all.
    QCOMPARE(w->doci->text(), QString());
    w->Command3->click();
    QCOMPARE(w->doci->text(), QString::number(b));
    // Next at the last row leaves b in place.
    w->Command4->click();
    QCOMPARE(w->doci->text(), QString::number(b));
    w->Command3->click();
    QCOMPARE(w->doci->text(), QString::number(a));
    // Previous at the first row keeps a, together with its name.
    w->Command3->click();
    QCOMPARE(w->doci->text(), QString::number(a));
    QCOMPARE(w->fam->text(), QStringLiteral("A"));
}

// QTEST_MAIN supplies main. The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(HamkarTest)
#include "test_hamkar.moc"

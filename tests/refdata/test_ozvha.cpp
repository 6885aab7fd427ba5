// The body-regions window driven through its controls and keys on a fresh database.

#include <QtTest>

#include <functional>

#include "platform/forms.h"
#include "platform/messages.h"
#include "refdata/ozvha.h"
#include "reference_window_helpers.h"
#include "test_database.h"

using platform::Forms;
using platform::Messages;
using namespace refdata_test;

namespace {

// Reads ozvha's described texts once through describe() and keeps them in a static, so every test
// compares shown messages against the same strings.
const refdata::ReferenceTexts& texts()
{
    static const refdata::ReferenceTexts t = ozvha::describe().texts;
    return t;
}

// A fresh database (changed by `prepare` before the window opens) and the window on it.
struct Session : WindowSession<ozvha> {
    using WindowSession::WindowSession;

    // Reads one column of the aza row whose o_autocode is key straight from the session's database
    // file. field is spliced into the SQL, so it must be a column name.
    QString region(const QString& field, int key) const
    {
        return value(db.file(), QStringLiteral("SELECT %1 FROM aza WHERE o_autocode = ?").arg(field),
                     {key})
            .toString();
    }
};

// One region beyond the standard ones; it gets the key 18.
void addRegion18(clinic::Connection& c)
{
    c.exec(QStringLiteral("INSERT INTO aza (o_code, o_name) VALUES (18, 'added')"));
}

}  // namespace

// Every test opens its own Session. init empties the message record, and cleanup checks that no
// queued answer is left over, so a test that queues an answer to a question the window never asks
// fails.
class TestOzvha : public QObject {
    Q_OBJECT
private slots:
    void init() { Messages::reset(); }
    void cleanup() { QCOMPARE(Messages::pending(), 0); }

    void opensWithListAndNoRow();
    void emptyBoxesRefuseSaveAndDelete();
    void exitWithoutChangesAsksNothing();
    void modeStateWalk();
    void f2SavesWhileSaveIsDisabled();
    void deleteGuard_data();
    void deleteGuard();
    void duplicateCode_data();
    void duplicateCode();
    void renameKeepsTheRowOnShow();
    void deleteLastRow();
    void emptyTable();
    void sameTitleTwiceShowsTheFirst();
    void listKeysPickLikeAClick();
    void addedRowIsListedLast();
    void exitQuestion_data();
    void exitQuestion();
    void exitYesWithRefusedSaveStaysOpen();
    void singleQuoteTitle();
    void runTimeErrorsAreReported();
};

// The fresh database holds 17 standard regions. The list must show their titles in o_name order,
// with all three boxes empty, mode 0, no mode caption and Save enabled.
void TestOzvha::opensWithListAndNoRow()
{
    Session s;
    clinic::Connection c(s.db.file());
    auto q = c.exec(QStringLiteral("SELECT o_name FROM aza ORDER BY o_name"));
    QStringList expected;
    while (q.next())
        expected << q.value(0).toString();
    QCOMPARE(expected.size(), 17);
    QCOMPARE(listTexts(s.w->List1), expected);
    QVERIFY(s.w->Textbox1->text().isEmpty());
    QVERIFY(s.w->Text1->text().isEmpty());
    QVERIFY(s.w->Textbox2->text().isEmpty());
    QCOMPARE(s.mode(), 0);
    QCOMPARE(s.w->Lablex->text(), QString());
    QVERIFY(s.w->Command1->isEnabled());
}

void TestOzvha::emptyBoxesRefuseSaveAndDelete()
{
    Session s;
    // F2 with an empty title box is refused with the empty-title message, and the focus goes to
    // the title box.
    QTest::keyClick(s.w, Qt::Key_F2);
    QCOMPARE(Messages::shown(), QStringList{texts().emptyTitle});
    QCOMPARE(s.w->focusWidget(), s.w->Textbox2);
    Messages::clearShown();
    // An empty key box counts as 0, a standard key.
    QTest::keyClick(s.w, Qt::Key_F5);
    QCOMPARE(Messages::shown(), QStringList{texts().standardRows});
    // The refused delete leaves all 17 rows in place.
    QCOMPARE(count(s.db.file(), QStringLiteral("aza")), 17);
}

// With nothing changed, Exit asks no question and unloads the window at once.
void TestOzvha::exitWithoutChangesAsksNothing()
{
    Session s;
    QTest::mouseClick(s.w->Command8, Qt::LeftButton);
    QVERIFY(Messages::shown().isEmpty());
    QVERIFY(!Forms::isLoaded<ozvha>());
}

void TestOzvha::modeStateWalk()
{
    Session s;
    // Region 4's title, read from the table. For this standard region the key and the code are
    // both 4.
    const QString title = s.region(QStringLiteral("o_name"), 4);

    // A click shows the row and keeps browse; the focus goes to the code box.
    s.pick(title);
    QCOMPARE(s.w->Textbox1->text(), QStringLiteral("4"));
    QCOMPARE(s.w->Text1->text(), QStringLiteral("4"));
    QCOMPARE(s.w->Textbox2->text(), title);
    QCOMPARE(s.mode(), 0);
    QCOMPARE(s.w->focusWidget(), s.w->Text1);

    // A key in the code box: edit.
    typeText(s.w->Text1, QStringLiteral("0"));
    QCOMPARE(s.mode(), 2);
    QCOMPARE(s.w->Lablex->text(), ModeCaption(2));
    QVERIFY(s.w->Command1->isEnabled());

    // F1: add, boxes empty, focus in the code box.
    QTest::keyClick(s.w->Text1, Qt::Key_F1);
    QCOMPARE(s.mode(), 1);
    QCOMPARE(s.w->Lablex->text(), ModeCaption(1));
    QVERIFY(s.w->Textbox1->text().isEmpty());
    QVERIFY(s.w->Text1->text().isEmpty());
    QVERIFY(s.w->Textbox2->text().isEmpty());
    QCOMPARE(s.w->focusWidget(), s.w->Text1);

    // A key in the code box while adding changes nothing.
    typeText(s.w->Text1, QStringLiteral("9"));
    QCOMPARE(s.mode(), 1);

    // Typing a known title and one key more: the known region is shown, browse, Save off.
    typeText(s.w->Textbox2, title);
    // Typing the whole title still leaves the window in add. The known title is found only when a
    // further key arrives, using the text before that key.
    QCOMPARE(s.mode(), 1);
    typeText(s.w->Textbox2, QStringLiteral("x"));
    QCOMPARE(s.mode(), 0);
    QCOMPARE(s.w->Lablex->text(), QString());
    QVERIFY(!s.w->Command1->isEnabled());
    QCOMPARE(s.w->Textbox1->text(), QStringLiteral("4"));
    QCOMPARE(s.w->Text1->text(), QStringLiteral("4"));
    QCOMPARE(s.w->Textbox2->text(), title + QStringLiteral("x"));

    // A further key: the title before it is unknown again: add, Save on.
    typeText(s.w->Textbox2, QStringLiteral("y"));
    QCOMPARE(s.mode(), 1);
    QVERIFY(s.w->Command1->isEnabled());

    // A list click keeps the mode.
    s.pick(s.region(QStringLiteral("o_name"), 2));
    QCOMPARE(s.mode(), 1);

    // A completed save: browse, the button keeps its state.
    QTest::mouseClick(s.w->Command1, Qt::LeftButton);
    QVERIFY(Messages::shown().isEmpty());
    QCOMPARE(s.mode(), 0);
    QCOMPARE(s.w->Lablex->text(), QString());
    QVERIFY(s.w->Command1->isEnabled());
}

// While adding, typing a known title shows that region and disables Save. F2 still saves, as an
// update of region 6 rather than a new row, with the title from the box and the code set below.
void TestOzvha::f2SavesWhileSaveIsDisabled()
{
    Session s;
    const QString title = s.region(QStringLiteral("o_name"), 6);
    QTest::keyClick(s.w, Qt::Key_F1);
    typeText(s.w->Textbox2, title);
    typeText(s.w->Textbox2, QStringLiteral("!"));
    QVERIFY(!s.w->Command1->isEnabled());
    // The disabled button does nothing.
    QTest::mouseClick(s.w->Command1, Qt::LeftButton);
    QCOMPARE(s.region(QStringLiteral("o_name"), 6), title);
    // F2 saves: region 6, shown by the typing, takes the title in the box.
    s.w->Text1->setText(QStringLiteral("66"));
    QTest::keyClick(s.w->Textbox2, Qt::Key_F2);
    QVERIFY(Messages::shown().isEmpty());
    QCOMPARE(s.region(QStringLiteral("o_name"), 6), title + QStringLiteral("!"));
    QCOMPARE(s.region(QStringLiteral("o_code"), 6), QStringLiteral("66"));
    // Still 17 rows, because the F2 save changed region 6 in place.
    QCOMPARE(count(s.db.file(), QStringLiteral("aza")), 17);
    QVERIFY(!s.w->Command1->isEnabled());
}

// Region 17 is standard and is refused without a question. The added region 18 is deleted only
// when the question is answered Yes.
void TestOzvha::deleteGuard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("yes");
    QTest::newRow("17 refused") << 17 << true << false;
    QTest::newRow("18 deleted after Yes") << 18 << false << true;
    QTest::newRow("18 kept after No") << 18 << false << false;
}

void TestOzvha::deleteGuard()
{
    QFETCH(int, key);
    QFETCH(bool, refused);
    QFETCH(bool, yes);
    // Session runs addRegion18 on the fresh database before the window opens, so region 18 is
    // listed.
    Session s(addRegion18);
    s.pick(s.region(QStringLiteral("o_name"), key));
    QCOMPARE(s.w->Textbox1->text(), QString::number(key));
    // An answer is queued only when a question will follow, since cleanup fails on an answer left
    // unused.
    if (!refused)
        Messages::queue(yes ? Messages::Yes : Messages::No);
    QTest::keyClick(s.w, Qt::Key_F5);
    const bool gone = count(s.db.file(), QStringLiteral("aza"), QStringLiteral("o_autocode = ?"), {key}) == 0;
    if (refused) {
        QCOMPARE(Messages::shown(), QStringList{texts().standardRows});
        QVERIFY(!gone);
        return;
    }
    QCOMPARE(Messages::shown(), QStringList{texts().confirmDelete});
    QCOMPARE(gone, yes);
    if (yes) {
        // The first row in title order is shown and the list is read again.
        QCOMPARE(s.w->List1->count(), 17);
        QCOMPARE(s.w->Textbox2->text(), s.w->List1->item(0)->text());
        QVERIFY(!s.w->Textbox1->text().isEmpty());
    }
}

void TestOzvha::duplicateCode_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes overwrites the region") << true;
    QTest::newRow("no stores nothing") << false;
}

// Region 5 already holds code 5, so saving a new region with that code asks the duplicate
// question. Yes writes the new title over region 5 without adding a row and returns to browse. No
// stores nothing and stays in add with the focus on the code box.
void TestOzvha::duplicateCode()
{
    QFETCH(bool, yes);
    Session s;
    const QString title = QStringLiteral("قوزک چپ");
    // Command2 starts an add, as the mode 1 in the No branch shows.
    QTest::mouseClick(s.w->Command2, Qt::LeftButton);
    typeText(s.w->Text1, QStringLiteral("5"));
    typeText(s.w->Textbox2, title);
    Messages::queue(yes ? Messages::Yes : Messages::No);
    QTest::mouseClick(s.w->Command1, Qt::LeftButton);
    QCOMPARE(Messages::shown(), QStringList{texts().duplicateCode});
    QCOMPARE(count(s.db.file(), QStringLiteral("aza")), 17);
    if (yes) {
        QCOMPARE(s.region(QStringLiteral("o_name"), 5), title);
        QCOMPARE(s.region(QStringLiteral("o_code"), 5), QStringLiteral("5"));
        QVERIFY(listTexts(s.w->List1).contains(title));
        QCOMPARE(s.mode(), 0);
    } else {
        QVERIFY(s.region(QStringLiteral("o_name"), 5) != title);
        QCOMPARE(s.mode(), 1);
        QCOMPARE(s.w->focusWidget(), s.w->Text1);
    }
}

// Region 8 is given region 9's code. The save asks nothing, and both rows end with code 9, with
// region 9 keeping its title.
void TestOzvha::renameKeepsTheRowOnShow()
{
    Session s;
    const QString other = s.region(QStringLiteral("o_name"), 9);
    s.pick(s.region(QStringLiteral("o_name"), 8));
    // The boxes are cleared first so the typed text replaces what the pick put there.
    s.w->Textbox2->setText(QString());
    typeText(s.w->Textbox2, QStringLiteral("ناحیه تازه"));
    s.w->Text1->setText(QString());
    typeText(s.w->Text1, QStringLiteral("9"));
    QTest::keyClick(s.w, Qt::Key_F2);
    QVERIFY(Messages::shown().isEmpty());
    QCOMPARE(s.region(QStringLiteral("o_name"), 8), QStringLiteral("ناحیه تازه"));
    QCOMPARE(s.region(QStringLiteral("o_code"), 8), QStringLiteral("9"));
    QCOMPARE(s.region(QStringLiteral("o_name"), 9), other);
    QCOMPARE(s.region(QStringLiteral("o_code"), 9), QStringLiteral("9"));
}

// A single row with key and code 40. Deleting it asks the question and then reports that the last
// row is gone, leaving the table, the list and all three boxes empty.
void TestOzvha::deleteLastRow()
{
    Session s([](clinic::Connection& c) {
        c.exec(QStringLiteral("DELETE FROM aza"));
        c.exec(QStringLiteral("INSERT INTO aza (o_autocode, o_code, o_name) VALUES (40, 40, 'only')"));
    });
    QCOMPARE(listTexts(s.w->List1), QStringList{QStringLiteral("only")});
    s.pick(QStringLiteral("only"));
    Messages::queue(Messages::Yes);
    QTest::keyClick(s.w, Qt::Key_F5);
    QCOMPARE(Messages::shown(), (QStringList{texts().confirmDelete, texts().lastRowDeleted}));
    QCOMPARE(count(s.db.file(), QStringLiteral("aza")), 0);
    QCOMPARE(s.w->List1->count(), 0);
    QVERIFY(s.w->Textbox1->text().isEmpty());
    QVERIFY(s.w->Text1->text().isEmpty());
    QVERIFY(s.w->Textbox2->text().isEmpty());
    // Nothing left to delete: the empty key box is a standard key.
    Messages::clearShown();
    QTest::keyClick(s.w, Qt::Key_F5);
    QCOMPARE(Messages::shown(), QStringList{texts().standardRows});
}

// With no rows, a key in the code box stays in browse, while typing a title starts an add. F2 then
// stores code 3 with that title, lists it and returns to browse.
void TestOzvha::emptyTable()
{
    Session s([](clinic::Connection& c) { c.exec(QStringLiteral("DELETE FROM aza")); });
    QCOMPARE(s.w->List1->count(), 0);
    QVERIFY(s.w->Textbox2->text().isEmpty());
    // With an empty list a key in the code box does not enter edit.
    typeText(s.w->Text1, QStringLiteral("3"));
    QCOMPARE(s.mode(), 0);
    typeText(s.w->Textbox2, QStringLiteral("سر"));
    QCOMPARE(s.mode(), 1);
    QTest::keyClick(s.w, Qt::Key_F2);
    QVERIFY(Messages::shown().isEmpty());
    QCOMPARE(count(s.db.file(), QStringLiteral("aza"), QStringLiteral("o_code = 3 AND o_name = ?"),
                   {QStringLiteral("سر")}),
             1);
    QCOMPARE(listTexts(s.w->List1), QStringList{QStringLiteral("سر")});
    QCOMPARE(s.mode(), 0);
}

// The first twin gets key 18, after the 17 standard rows. Clicking the later list line still shows
// that first twin, code 80 and key 18, so a pick finds its row by title.
void TestOzvha::sameTitleTwiceShowsTheFirst()
{
    Session s([](clinic::Connection& c) {
        c.exec(QStringLiteral("INSERT INTO aza (o_code, o_name) VALUES (80, 'twin')"));
        c.exec(QStringLiteral("INSERT INTO aza (o_code, o_name) VALUES (81, 'twin')"));
    });
    const QStringList list = listTexts(s.w->List1);
    QCOMPARE(list.count(QStringLiteral("twin")), 2);
    clickRow(s.w->List1, list.lastIndexOf(QStringLiteral("twin")));
    QCOMPARE(s.w->Text1->text(), QStringLiteral("80"));
    QCOMPARE(s.w->Textbox1->text(), QStringLiteral("18"));
}

// Row 0 is clicked first so that Down has a current row to move from. The key pick fills the boxes
// as a click does and moves the focus to the code box.
void TestOzvha::listKeysPickLikeAClick()
{
    Session s;
    clickRow(s.w->List1, 0);
    QCOMPARE(s.w->Textbox2->text(), s.w->List1->item(0)->text());
    QTest::keyClick(s.w->List1, Qt::Key_Down);
    QCOMPARE(s.w->Textbox2->text(), s.w->List1->item(1)->text());
    QCOMPARE(s.w->focusWidget(), s.w->Text1);
    // The window's own refill of the list picks nothing.
    const QString shown = s.w->Textbox1->text();
    s.w->FillTitleList();
    QCOMPARE(s.w->Textbox1->text(), shown);
}

// A saved add is appended at the end of the current list rather than placed by title. Only after
// the window is unloaded, destroyed and shown again, re-reading the table in o_name order, does
// aaa come first.
void TestOzvha::addedRowIsListedLast()
{
    Session s;
    QTest::keyClick(s.w, Qt::Key_F1);
    typeText(s.w->Text1, QStringLiteral("90"));
    typeText(s.w->Textbox2, QStringLiteral("aaa"));
    QTest::keyClick(s.w, Qt::Key_F2);
    QCOMPARE(s.w->List1->count(), 18);
    QCOMPARE(s.w->List1->item(17)->text(), QStringLiteral("aaa"));
    // Opened again, the window lists it in title order.
    Forms::unload<ozvha>();
    Forms::destroyPending();
    s.w = Forms::show<ozvha>();
    QCOMPARE(s.w->List1->item(0)->text(), QStringLiteral("aaa"));
}

// With a code and title typed in add, Exit asks whether to save. Yes stores the region (18 rows)
// and closes, No closes and stores nothing, and Cancel keeps the window open and writes nothing.
void TestOzvha::exitQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<int>("rows");
    QTest::newRow("yes saves and closes") << int(Messages::Yes) << true << 18;
    QTest::newRow("no closes") << int(Messages::No) << false << 17;
    QTest::newRow("cancel stays") << int(Messages::Cancel) << false << 17;
}

void TestOzvha::exitQuestion()
{
    QFETCH(int, answer);
    Session s;
    QTest::keyClick(s.w, Qt::Key_F1);
    typeText(s.w->Text1, QStringLiteral("91"));
    typeText(s.w->Textbox2, QStringLiteral("neck"));
    Messages::queue(static_cast<Messages::Answer>(answer));
    QTest::mouseClick(s.w->Command8, Qt::LeftButton);
    QCOMPARE(Messages::shown(), QStringList{texts().saveBeforeExit});
    // The window stays loaded only after Cancel.
    QCOMPARE(Forms::isLoaded<ozvha>(), answer == Messages::Cancel);
    QTEST(count(s.db.file(), QStringLiteral("aza")), "rows");
}

// Exit answered Yes while the title is empty: the save is refused with its message and the
// window stays open with the code typed; Exit again, answered No, leaves without writing.
void TestOzvha::exitYesWithRefusedSaveStaysOpen()
{
    Session s;
    QTest::keyClick(s.w, Qt::Key_F1);
    typeText(s.w->Text1, QStringLiteral("91"));
    Messages::queue(Messages::Yes);
    QTest::mouseClick(s.w->Command8, Qt::LeftButton);
    QCOMPARE(Messages::shown(), (QStringList{texts().saveBeforeExit, texts().emptyTitle}));
    QVERIFY(Forms::isLoaded<ozvha>());
    QCOMPARE(s.w->Text1->text(), QStringLiteral("91"));
    QCOMPARE(s.mode(), 1);
    QCOMPARE(count(s.db.file(), QStringLiteral("aza")), 17);
    Messages::clearShown();
    Messages::queue(Messages::No);
    QTest::mouseClick(s.w->Command8, Qt::LeftButton);
    QCOMPARE(Messages::shown(), QStringList{texts().saveBeforeExit});
    QVERIFY(!Forms::isLoaded<ozvha>());
    QCOMPARE(count(s.db.file(), QStringLiteral("aza")), 17);
}

// A title containing a single quote has to survive the save, a pick after reopening the window,
// the typed-title lookup and the delete.
void TestOzvha::singleQuoteTitle()
{
    Session s;
    const QString title = QStringLiteral("Ali's arm");
    QTest::keyClick(s.w, Qt::Key_F1);
    typeText(s.w->Text1, QStringLiteral("95"));
    typeText(s.w->Textbox2, title);
    QTest::keyClick(s.w, Qt::Key_F2);
    QVERIFY(Messages::shown().isEmpty());
    QCOMPARE(count(s.db.file(), QStringLiteral("aza"), QStringLiteral("o_name = ?"), {title}), 1);

    Forms::unload<ozvha>();
    Forms::destroyPending();
    s.w = Forms::show<ozvha>();
    s.pick(title);
    QCOMPARE(s.w->Textbox2->text(), title);
    QCOMPARE(s.w->Text1->text(), QStringLiteral("95"));
    // Typing the title finds it too.
    QTest::keyClick(s.w, Qt::Key_F1);
    // The trailing blank is the extra key that makes the window look up the title typed before it,
    // as in the mode walk; the code box then shows 95.
    typeText(s.w->Textbox2, title + QStringLiteral(" "));
    QCOMPARE(s.w->Text1->text(), QStringLiteral("95"));
    Messages::queue(Messages::Yes);
    QTest::keyClick(s.w, Qt::Key_F5);
    QCOMPARE(Messages::shown(), QStringList{texts().confirmDelete});
    QCOMPARE(count(s.db.file(), QStringLiteral("aza"), QStringLiteral("o_name = ?"), {title}), 0);
}

// After a pick, the aza table is dropped. F5 and F2 each then report an error naming their
// handler, Command7_Click for the delete and Command1_Click for the save, and the window stays
// open.
void TestOzvha::runTimeErrorsAreReported()
{
    Session s(addRegion18);
    s.pick(QStringLiteral("added"));
    // The table is dropped behind the open window, so each handler's database work runs on a table
    // that no longer exists.
    exec(s.db.file(), QStringLiteral("DROP TABLE aza"));
    QTest::keyClick(s.w, Qt::Key_F5);
    QCOMPARE(Messages::shown(), QStringList{QStringLiteral("Command7_Click") + texts().errorIn});
    Messages::clearShown();
    QTest::keyClick(s.w, Qt::Key_F2);
    QCOMPARE(Messages::shown(), QStringList{QStringLiteral("Command1_Click") + texts().errorIn});
    QVERIFY(Forms::isLoaded<ozvha>());
}

QTEST_MAIN(TestOzvha)
#include "test_ozvha.moc"

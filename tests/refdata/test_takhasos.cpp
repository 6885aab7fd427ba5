// The specialties window driven through its controls and keys on a fresh database.

#include <QtTest>

#include <functional>

#include "platform/forms.h"
#include "platform/messages.h"
#include "refdata/takhasos.h"
#include "reference_window_helpers.h"
#include "test_database.h"

using platform::Forms;
using platform::Messages;
using namespace refdata_test;

namespace {

const refdata::ReferenceTexts& texts()
{
    // The texts are read once from describe() into a function-local static and shared by every
    // test.
    static const refdata::ReferenceTexts t = takhasos::describe().texts;
    return t;
}

// These helpers query the database file directly, so the checks do not depend on what the window
// shows.
struct Session : WindowSession<takhasos> {
    using WindowSession::WindowSession;

    QString name(int key) const
    {
        // The delete tests read an empty name as a row that is gone.
        return value(db.file(), QStringLiteral("SELECT dt_name FROM doctor_takhasos WHERE dt_code = ?"),
                     {key})
            .toString();
    }
    int rows() const { return count(db.file(), QStringLiteral("doctor_takhasos")); }
};

}  // namespace

class TestTakhasos : public QObject {
    Q_OBJECT
private slots:
    void init() { Messages::reset(); }
    // Every answer a test queues must be used up, so a question the window failed to ask makes the
    // test fail.
    void cleanup() { QCOMPARE(Messages::pending(), 0); }

    void opensWithListAndNoRow();
    void emptyTableTypingDisablesSaveF2Adds();
    void twoSavesAfterNewAddTwoRows();
    void typingAKnownTitleShowsIt();
    void newTitleRenamesTheSpecialtyOnShow();
    void listClickKeepsTheMode();
    void deleteAsksFirstAndHasNoGuard();
    void deleteReferencedSpecialty();
    void deleteLastSpecialty();
    void exitAsksWhileEditing();
    void singleQuotes();
};

void TestTakhasos::opensWithListAndNoRow()
{
    Session s;
    // On opening, the list holds every row, both boxes are empty, and the window is in browse mode
    // 0 with Save enabled.
    QCOMPARE(s.w->List1->count(), s.rows());
    QVERIFY(s.w->Textbox1->text().isEmpty());
    QVERIFY(s.w->Textbox2->text().isEmpty());
    QCOMPARE(s.mode(), 0);
    QVERIFY(s.w->Command1->isEnabled());
    // F2 with no title shows emptyTitle and returns focus to the title box.
    QTest::keyClick(s.w, Qt::Key_F2);
    QCOMPARE(Messages::shown(), QStringList{texts().emptyTitle});
    QCOMPARE(s.w->focusWidget(), s.w->Textbox2);
}

void TestTakhasos::emptyTableTypingDisablesSaveF2Adds()
{
    // The lambda empties the table before the window loads, as the list count of 0 that follows
    // shows.
    Session s([](clinic::Connection& c) { c.exec(QStringLiteral("DELETE FROM doctor_takhasos")); });
    QCOMPARE(s.w->List1->count(), 0);
    typeText(s.w->Textbox2, QStringLiteral("فیزیوتراپی"));
    QCOMPARE(s.mode(), 0);
    QVERIFY(!s.w->Command1->isEnabled());
    // Typing into the empty table leaves mode 0 with Save disabled. F2 pressed in the title box
    // still adds the row, and no message is shown.
    QTest::keyClick(s.w->Textbox2, Qt::Key_F2);
    QVERIFY(Messages::shown().isEmpty());
    QCOMPARE(s.rows(), 1);
    QCOMPARE(listTexts(s.w->List1), QStringList{QStringLiteral("فیزیوتراپی")});
}

void TestTakhasos::twoSavesAfterNewAddTwoRows()
{
    Session s;
    const int before = s.rows();
    QTest::keyClick(s.w, Qt::Key_F1);
    QCOMPARE(s.mode(), 1);
    QCOMPARE(s.w->focusWidget(), s.w->Textbox2);
    typeText(s.w->Textbox2, QStringLiteral("قلب"));
    // Typing a title that is not in the table turns the caption to edit...
    QCOMPARE(s.mode(), 2);
    QCOMPARE(s.w->Lablex->text(), ModeCaption(2));
    // ...but the key box is empty, so each save adds.
    QTest::keyClick(s.w, Qt::Key_F2);
    QTest::keyClick(s.w, Qt::Key_F2);
    // Two rows now share the same title, so nothing here refuses duplicate titles.
    QCOMPARE(s.rows(), before + 2);
    QCOMPARE(count(s.db.file(), QStringLiteral("doctor_takhasos"), QStringLiteral("dt_name = ?"),
                   {QStringLiteral("قلب")}),
             2);
    QCOMPARE(s.w->List1->count(), before + 2);
    QVERIFY(Messages::shown().isEmpty());
}

void TestTakhasos::typingAKnownTitleShowsIt()
{
    Session s;
    // The title of code 7 is read from the fresh database and is not written into the test.
    const QString known = s.name(7);
    QTest::keyClick(s.w, Qt::Key_F1);
    typeText(s.w->Textbox2, known);
    typeText(s.w->Textbox2, QStringLiteral("x"));
    // After the known title plus x, the window still shows key 7 in browse with Save off. After y
    // it turns to edit, so the state lags one key behind the typing.
    QCOMPARE(s.w->Textbox1->text(), QStringLiteral("7"));
    QCOMPARE(s.mode(), 0);
    QVERIFY(!s.w->Command1->isEnabled());
    // Typing on until the title is new again makes the save a change of that title.
    typeText(s.w->Textbox2, QStringLiteral("y"));
    QCOMPARE(s.mode(), 2);
    QVERIFY(s.w->Command1->isEnabled());
    const int before = s.rows();
    QTest::mouseClick(s.w->Command1, Qt::LeftButton);
    // The save renames row 7 in place to the known title plus "xy". The row count is unchanged and
    // the mode returns to 0.
    QCOMPARE(s.name(7), known + QStringLiteral("xy"));
    QCOMPARE(s.rows(), before);
    QCOMPARE(s.mode(), 0);
}

void TestTakhasos::newTitleRenamesTheSpecialtyOnShow()
{
    Session s;
    s.pick(s.name(4));
    QCOMPARE(s.w->Textbox1->text(), QStringLiteral("4"));
    // setText empties the box so that the typed title replaces the old one instead of extending
    // it.
    s.w->Textbox2->setText(QString());
    typeText(s.w->Textbox2, QStringLiteral("نورولوژی"));
    QCOMPARE(s.mode(), 2);
    const int before = s.rows();
    QTest::keyClick(s.w, Qt::Key_F2);
    // The title is renamed on key 4 and no row is added.
    QCOMPARE(s.name(4), QStringLiteral("نورولوژی"));
    QCOMPARE(s.rows(), before);
    QVERIFY(listTexts(s.w->List1).contains(QStringLiteral("نورولوژی")));
}

void TestTakhasos::listClickKeepsTheMode()
{
    Session s;
    QTest::keyClick(s.w, Qt::Key_F1);
    s.pick(s.name(2));
    // A list click while adding keeps mode 1, but it still loads key 2 and moves focus to the
    // title box.
    QCOMPARE(s.mode(), 1);
    QCOMPARE(s.w->Textbox1->text(), QStringLiteral("2"));
    QCOMPARE(s.w->focusWidget(), s.w->Textbox2);
}

void TestTakhasos::deleteAsksFirstAndHasNoGuard()
{
    Session s;
    // Nothing on show: the question comes first, then there is no row to delete.
    Messages::queue(Messages::Yes);
    QTest::keyClick(s.w, Qt::Key_F5);
    // The question comes before the check for a row, so the Yes answer leads to noRowToDelete.
    QCOMPARE(Messages::shown(), (QStringList{texts().confirmDelete, texts().noRowToDelete}));
    // Specialty 1 is not protected.
    Messages::clearShown();
    s.pick(s.name(1));
    Messages::queue(Messages::No);
    QTest::keyClick(s.w, Qt::Key_F5);
    // No keeps the row. Yes then deletes it, and both presses asked the same question.
    QCOMPARE(s.name(1).isEmpty(), false);
    Messages::queue(Messages::Yes);
    QTest::keyClick(s.w, Qt::Key_F5);
    QCOMPARE(Messages::shown(), (QStringList{texts().confirmDelete, texts().confirmDelete}));
    QVERIFY(s.name(1).isEmpty());
}

void TestTakhasos::deleteReferencedSpecialty()
{
    Session s([](clinic::Connection& c) {
        // This doctor refers to specialty 2 through d_prof_code.
        c.exec(QStringLiteral("INSERT INTO doctors (d_nezam_code, d_family, d_name, d_prof_code) "
                              "VALUES ('1234', 'Ahmadi', 'Ali', 2)"));
    });
    s.pick(s.name(2));
    Messages::queue(Messages::Yes);
    QTest::keyClick(s.w, Qt::Key_F5);
    QVERIFY(s.name(2).isEmpty());
    // The specialty is deleted anyway, and the doctor still holds code 2, so the delete neither
    // blocks nor changes the referring row.
    QCOMPARE(value(s.db.file(), QStringLiteral("SELECT d_prof_code FROM doctors")).toInt(), 2);
}

void TestTakhasos::deleteLastSpecialty()
{
    Session s([](clinic::Connection& c) {
        // Only specialty 3 is left.
        c.exec(QStringLiteral("DELETE FROM doctor_takhasos WHERE dt_code <> 3"));
    });
    QCOMPARE(s.w->List1->count(), 1);
    s.pick(s.name(3));
    Messages::queue(Messages::Yes);
    QTest::keyClick(s.w, Qt::Key_F5);
    // Deleting the only row adds lastRowDeleted after the confirmation, then clears the list and
    // both boxes.
    QCOMPARE(Messages::shown(), (QStringList{texts().confirmDelete, texts().lastRowDeleted}));
    QCOMPARE(s.rows(), 0);
    QCOMPARE(s.w->List1->count(), 0);
    QVERIFY(s.w->Textbox1->text().isEmpty());
    QVERIFY(s.w->Textbox2->text().isEmpty());
    // Typing into the empty window: browse, Save off.
    typeText(s.w->Textbox2, QStringLiteral("z"));
    QCOMPARE(s.mode(), 0);
    QVERIFY(!s.w->Command1->isEnabled());
}

void TestTakhasos::exitAsksWhileEditing()
{
    Session s;
    s.pick(s.name(5));
    // The first key finds the title on show (browse, Save off); the next one makes it new.
    typeText(s.w->Textbox2, QStringLiteral("!"));
    QCOMPARE(s.mode(), 0);
    typeText(s.w->Textbox2, QStringLiteral("!"));
    QCOMPARE(s.mode(), 2);
    Messages::queue(Messages::Yes);
    QTest::mouseClick(s.w->Command8, Qt::LeftButton);
    QCOMPARE(Messages::shown(), QStringList{texts().saveBeforeExit});
    QVERIFY(!Forms::isLoaded<takhasos>());
    // Yes to saveBeforeExit saves the edited title before the window unloads, so the stored name
    // ends with both typed marks.
    QVERIFY(s.name(5).endsWith(QStringLiteral("!!")));
}

void TestTakhasos::singleQuotes()
{
    Session s;
    // The apostrophe is the SQL string quote; the title must be saved, found and deleted intact.
    const QString title = QStringLiteral("Children's orthopaedics");
    QTest::keyClick(s.w, Qt::Key_F1);
    typeText(s.w->Textbox2, title);
    QTest::keyClick(s.w, Qt::Key_F2);
    QCOMPARE(count(s.db.file(), QStringLiteral("doctor_takhasos"), QStringLiteral("dt_name = ?"), {title}), 1);
    Forms::unload<takhasos>();
    Forms::destroyPending();
    // Unloading, destroying pending forms and showing again gives a new window that reads the
    // table afresh.
    s.w = Forms::show<takhasos>();
    // Typed again, the title is found and shown.
    typeText(s.w->Textbox2, title + QStringLiteral("."));
    // A non-empty key box means that the title typed before the trailing dot was found.
    QVERIFY(!s.w->Textbox1->text().isEmpty());
    QVERIFY(!s.w->Command1->isEnabled());
    s.pick(title);
    Messages::queue(Messages::Yes);
    QTest::keyClick(s.w, Qt::Key_F5);
    QCOMPARE(count(s.db.file(), QStringLiteral("doctor_takhasos"), QStringLiteral("dt_name = ?"), {title}), 0);
}

QTEST_MAIN(TestTakhasos)
#include "test_takhasos.moc"

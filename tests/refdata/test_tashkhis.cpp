// The diagnoses window driven through its controls and keys on a fresh database.

#include <QtTest>

#include <functional>

#include "platform/forms.h"
#include "platform/messages.h"
#include "refdata/tashkhis.h"
#include "reference_window_helpers.h"
#include "test_database.h"

using platform::Forms;
using platform::Messages;
using namespace refdata_test;

namespace {

const refdata::ReferenceTexts& texts()
{
    // The texts are read once into a function-local static, so each check compares with the
    // window's own messages.
    static const refdata::ReferenceTexts t = tashkhis::describe().texts;
    return t;
}

struct Session : WindowSession<tashkhis> {
    using WindowSession::WindowSession;

    QString byCode(const QString& field, int code) const
    {
        // The field name is spliced in and the code is bound. The tests use it for both t_name and
        // t_autocode.
        return value(db.file(), QStringLiteral("SELECT %1 FROM tashkhis WHERE t_code = ?").arg(field),
                     {code})
            .toString();
    }
    int rows() const { return count(db.file(), QStringLiteral("tashkhis")); }
    // Clicks the list entry whose title belongs to the given code.
    void pickCode(int code) { pick(byCode(QStringLiteral("t_name"), code)); }
};

// A diagnosis beyond the standard ones: key 19, code 25.
void addDiagnosis25(clinic::Connection& c)
{
    // Only the code and title are given, so the key is left to the table.
    c.exec(QStringLiteral("INSERT INTO tashkhis (t_code, t_name) VALUES (25, 'added')"));
}

}  // namespace

class TestTashkhis : public QObject {
    Q_OBJECT
private slots:
    void init() { Messages::reset(); }
    void cleanup() { QCOMPARE(Messages::pending(), 0); }

    void afterLoadSaveRefusedAndExitAsksNothing();
    void afterSaveBrowseRefusesSave();
    void modeStateWalk();
    void deleteGuard_data();
    void deleteGuard();
    void guardReadsTheRowToDelete_data();
    void guardReadsTheRowToDelete();
    void pickAndSaveUnchangedIsKnownTitle();
    void leavingTheCodeBoxShowsItsDiagnosis();
    void codeOfAnotherTitle_data();
    void codeOfAnotherTitle();
    void newDiagnosisIsAdded();
    void renameTheDiagnosisOnShow();
    void emptyTable();
    void deleteLastRow();
    void singleQuotes();
};

void TestTashkhis::afterLoadSaveRefusedAndExitAsksNothing()
{
    Session s;
    // A fresh database holds 18 diagnoses. F2 with an empty code box is refused with mainEmpty,
    // and focus goes to that box.
    QCOMPARE(s.w->List1->count(), 18);
    QVERIFY(s.w->TextBox3->text().isEmpty());
    QTest::keyClick(s.w, Qt::Key_F2);
    QCOMPARE(Messages::shown(), QStringList{texts().mainEmpty});
    QCOMPARE(s.w->focusWidget(), s.w->TextBox3);
    Messages::clearShown();
    // Leaving straight after loading asks nothing and unloads the window.
    QTest::mouseClick(s.w->Command8, Qt::LeftButton);
    QVERIFY(Messages::shown().isEmpty());
    QVERIFY(!Forms::isLoaded<tashkhis>());
}

void TestTashkhis::afterSaveBrowseRefusesSave()
{
    Session s;
    QTest::keyClick(s.w, Qt::Key_F1);
    QCOMPARE(s.w->focusWidget(), s.w->TextBox3);
    typeText(s.w->TextBox3, QStringLiteral("40"));
    typeText(s.w->Textbox2, QStringLiteral("دردمفصل"));
    QTest::keyClick(s.w, Qt::Key_F2);
    QCOMPARE(Messages::shown(), QStringList{texts().saved});
    // Code 40 is new, so the save adds a 19th row and returns to browse with an empty caption.
    // Both boxes keep their values.
    QCOMPARE(s.rows(), 19);
    QCOMPARE(s.mode(), 0);
    QCOMPARE(s.w->Lablex->text(), QString());
    QCOMPARE(s.w->TextBox3->text(), QStringLiteral("40"));
    QCOMPARE(s.w->Textbox2->text(), QStringLiteral("دردمفصل"));
    Messages::clearShown();
    // In browse a second F2 is refused with mainEmpty even though both boxes hold values, so no
    // second row is added.
    QTest::keyClick(s.w, Qt::Key_F2);
    QCOMPARE(Messages::shown(), QStringList{texts().mainEmpty});
    QCOMPARE(s.rows(), 19);
}

void TestTashkhis::modeStateWalk()
{
    Session s;
    // A list click enters edit.
    s.pickCode(3);
    QCOMPARE(s.mode(), 2);
    QCOMPARE(s.w->Lablex->text(), ModeCaption(2));
    QCOMPARE(s.w->TextBox3->text(), QStringLiteral("3"));
    QCOMPARE(s.w->focusWidget(), s.w->Textbox2);

    // New: add, empty boxes, and the emptying by the window switches nothing.
    QTest::mouseClick(s.w->Command2, Qt::LeftButton);
    QCOMPARE(s.mode(), 1);
    QVERIFY(s.w->Textbox2->text().isEmpty());
    // A list click while adding keeps add.
    s.pickCode(4);
    QCOMPARE(s.mode(), 1);
}

void TestTashkhis::deleteGuard_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("refused");
    // Code 18 is refused at once with standardRows, and no question is asked. Code 19 comes from
    // setup and is deleted after Yes, which leaves 18 list entries.
    QTest::newRow("code 18 refused") << 18 << true;
    QTest::newRow("code 19 deleted after Yes") << 19 << false;
}

void TestTashkhis::deleteGuard()
{
    QFETCH(int, code);
    QFETCH(bool, refused);
    Session s([](clinic::Connection& c) {
        c.exec(QStringLiteral("INSERT INTO tashkhis (t_code, t_name) VALUES (19, 'nineteen')"));
    });
    s.pickCode(code);
    if (!refused)
        Messages::queue(Messages::Yes);
    QTest::keyClick(s.w, Qt::Key_F5);
    // Counts the rows that still have the picked code after F5.
    const int left = count(s.db.file(), QStringLiteral("tashkhis"), QStringLiteral("t_code = ?"), {code});
    if (refused) {
        QCOMPARE(Messages::shown(), QStringList{texts().standardRows});
        QCOMPARE(left, 1);
    } else {
        QCOMPARE(Messages::shown(), QStringList{texts().confirmDelete});
        QCOMPARE(left, 0);
        QCOMPARE(s.w->List1->count(), 18);
    }
}

void TestTashkhis::guardReadsTheRowToDelete_data()
{
    QTest::addColumn<QString>("keyBox");
    QTest::addColumn<QString>("codeBox");
    QTest::addColumn<bool>("refused");
    // The added diagnosis on show, its key box changed to a standard diagnosis's key.
    QTest::newRow("key of a standard row, code box 25") << "5" << "25" << true;
    // A standard diagnosis on show, its code box changed to a free code.
    QTest::newRow("standard row, code box 25") << "7" << "25" << true;
    // A delete goes ahead only when the key box and the code box both name the added row. If
    // either box points at a standard diagnosis, the delete is refused.
    QTest::newRow("the box shows a standard code") << "19" << "18" << true;
    QTest::newRow("the added diagnosis") << "19" << "25" << false;
}

void TestTashkhis::guardReadsTheRowToDelete()
{
    QFETCH(QString, keyBox);
    QFETCH(QString, codeBox);
    QFETCH(bool, refused);
    Session s(addDiagnosis25);
    s.pick(QStringLiteral("added"));
    // The added row is picked first, then both boxes are erased and retyped as a user would, so
    // the guard reads the boxes as edited.
    eraseText(s.w->Textbox1);
    typeText(s.w->Textbox1, keyBox);
    eraseText(s.w->TextBox3);
    typeText(s.w->TextBox3, codeBox);
    if (!refused)
        Messages::queue(Messages::Yes);
    QTest::keyClick(s.w, Qt::Key_F5);
    QCOMPARE(Messages::shown(),
             QStringList{refused ? texts().standardRows : texts().confirmDelete});
    QCOMPARE(s.rows(), refused ? 19 : 18);
    // Whatever the boxes held, all 18 standard codes survive every row.
    QCOMPARE(count(s.db.file(), QStringLiteral("tashkhis"), QStringLiteral("t_code < 19")), 18);
}

void TestTashkhis::pickAndSaveUnchangedIsKnownTitle()
{
    Session s;
    s.pickCode(6);
    QTest::keyClick(s.w, Qt::Key_F2);
    // Saving a picked row unchanged reports titleKnown and leaves the window in edit mode 2.
    QCOMPARE(Messages::shown(), QStringList{texts().titleKnown});
    QCOMPARE(s.mode(), 2);
}

void TestTashkhis::leavingTheCodeBoxShowsItsDiagnosis()
{
    Session s;
    s.w->activateWindow();
    // The window must be active for focus changes to reach the code box's leave handling, so the
    // test waits for activation.
    QVERIFY(QTest::qWaitForWindowActive(s.w));
    s.pickCode(2);
    s.w->TextBox3->setFocus(Qt::OtherFocusReason);
    eraseText(s.w->TextBox3);
    typeText(s.w->TextBox3, QStringLiteral("9"));
    s.w->Textbox2->setFocus(Qt::OtherFocusReason);
    // Leaving the code box holding 9 loads both the title and the key of diagnosis 9.
    QCOMPARE(s.w->Textbox2->text(), s.byCode(QStringLiteral("t_name"), 9));
    QCOMPARE(s.w->Textbox1->text(), s.byCode(QStringLiteral("t_autocode"), 9));

    // A code that no diagnosis has changes nothing.
    s.w->TextBox3->setFocus(Qt::OtherFocusReason);
    typeText(s.w->TextBox3, QStringLiteral("9"));
    s.w->Textbox2->setFocus(Qt::OtherFocusReason);
    // The second 9 makes the code box read 99. The title stays the one of diagnosis 9.
    QCOMPARE(s.w->TextBox3->text(), QStringLiteral("99"));
    QCOMPARE(s.w->Textbox2->text(), s.byCode(QStringLiteral("t_name"), 9));

    // The window's own writes switch no mode: after a save, browse stays browse.
    QTest::keyClick(s.w, Qt::Key_F1);
    typeText(s.w->TextBox3, QStringLiteral("41"));
    typeText(s.w->Textbox2, QStringLiteral("سیاتیک"));
    QTest::keyClick(s.w, Qt::Key_F2);
    QCOMPARE(s.mode(), 0);
    s.w->TextBox3->setText(QStringLiteral("12"));
    bool cancel = true;
    // TextBox3_Validate is called directly with cancel preset to true. The handler clears it,
    // accepting code 12, and loads its title without leaving browse.
    s.w->TextBox3_Validate(cancel);
    QVERIFY(!cancel);
    QCOMPARE(s.w->Textbox2->text(), s.byCode(QStringLiteral("t_name"), 12));
    QCOMPARE(s.mode(), 0);
    // A change of the title box by the user enters edit.
    typeText(s.w->Textbox2, QStringLiteral("x"));
    QCOMPARE(s.mode(), 2);
    QVERIFY(s.w->Command1->isEnabled());
}

void TestTashkhis::codeOfAnotherTitle_data()
{
    QTest::addColumn<bool>("yes");
    // In add mode, a code that belongs to another title asks renameQuestion. Yes renames that
    // diagnosis, and No leaves it and stays in add mode 1.
    QTest::newRow("yes renames that diagnosis") << true;
    QTest::newRow("no changes nothing") << false;
}

void TestTashkhis::codeOfAnotherTitle()
{
    QFETCH(bool, yes);
    Session s;
    const QString before = s.byCode(QStringLiteral("t_name"), 7);
    QTest::mouseClick(s.w->Command2, Qt::LeftButton);
    typeText(s.w->TextBox3, QStringLiteral("7"));
    typeText(s.w->Textbox2, QStringLiteral("تاندونیت"));
    Messages::queue(yes ? Messages::Yes : Messages::No);
    QTest::mouseClick(s.w->Command1, Qt::LeftButton);
    // Neither answer adds a row.
    QCOMPARE(s.rows(), 18);
    if (yes) {
        QCOMPARE(Messages::shown(), (QStringList{texts().renameQuestion, texts().saved}));
        QCOMPARE(s.byCode(QStringLiteral("t_name"), 7), QStringLiteral("تاندونیت"));
        QCOMPARE(s.mode(), 0);
        QVERIFY(listTexts(s.w->List1).contains(QStringLiteral("تاندونیت")));
    } else {
        QCOMPARE(Messages::shown(), QStringList{texts().renameQuestion});
        QCOMPARE(s.byCode(QStringLiteral("t_name"), 7), before);
        QCOMPARE(s.mode(), 1);
    }
}

void TestTashkhis::newDiagnosisIsAdded()
{
    Session s;
    QTest::keyClick(s.w, Qt::Key_F1);
    typeText(s.w->TextBox3, QStringLiteral("33"));
    typeText(s.w->Textbox2, QStringLiteral("بورسیت"));
    QTest::keyClick(s.w, Qt::Key_F2);
    QCOMPARE(Messages::shown(), QStringList{texts().saved});
    QCOMPARE(s.rows(), 19);
    QCOMPARE(s.byCode(QStringLiteral("t_name"), 33), QStringLiteral("بورسیت"));
    QCOMPARE(s.w->List1->count(), 19);
}

void TestTashkhis::renameTheDiagnosisOnShow()
{
    Session s;
    s.pickCode(10);
    // The key is kept to show that both renames change this row rather than adding one.
    const QString key = s.w->Textbox1->text();
    // A new title with the same code asks, since the row's stored title differs; Yes renames.
    s.w->Textbox2->setText(QString());
    typeText(s.w->Textbox2, QStringLiteral("جراحی زانو"));
    Messages::queue(Messages::Yes);
    QTest::keyClick(s.w, Qt::Key_F2);
    QCOMPARE(Messages::shown(), (QStringList{texts().renameQuestion, texts().saved}));
    QCOMPARE(s.byCode(QStringLiteral("t_name"), 10), QStringLiteral("جراحی زانو"));
    QCOMPARE(s.byCode(QStringLiteral("t_autocode"), 10), key);
    // A new title and a new code: the row on show is changed without a question.
    Messages::clearShown();
    s.pick(QStringLiteral("جراحی زانو"));
    s.w->TextBox3->setText(QStringLiteral("70"));
    s.w->Textbox2->setText(QString());
    typeText(s.w->Textbox2, QStringLiteral("جراحی"));
    QTest::keyClick(s.w, Qt::Key_F2);
    QCOMPARE(Messages::shown(), QStringList{texts().saved});
    // Code 70 now sits on the same key, and there are still 18 rows.
    QCOMPARE(s.byCode(QStringLiteral("t_autocode"), 70), key);
    QCOMPARE(s.rows(), 18);
}

void TestTashkhis::emptyTable()
{
    Session s([](clinic::Connection& c) { c.exec(QStringLiteral("DELETE FROM tashkhis")); });
    QCOMPARE(s.w->List1->count(), 0);
    typeText(s.w->Textbox2, QStringLiteral("a"));
    typeText(s.w->TextBox3, QStringLiteral("1"));
    // With the table empty, typing stays in browse and F2 is refused. After F1, the same kind of
    // entry is saved and becomes the only row.
    QCOMPARE(s.mode(), 0);
    QTest::keyClick(s.w, Qt::Key_F2);
    QCOMPARE(Messages::shown(), QStringList{texts().mainEmpty});
    Messages::clearShown();
    QTest::keyClick(s.w, Qt::Key_F1);
    typeText(s.w->TextBox3, QStringLiteral("20"));
    typeText(s.w->Textbox2, QStringLiteral("first"));
    QTest::keyClick(s.w, Qt::Key_F2);
    QCOMPARE(Messages::shown(), QStringList{texts().saved});
    QCOMPARE(listTexts(s.w->List1), QStringList{QStringLiteral("first")});
    QCOMPARE(s.rows(), 1);
}

void TestTashkhis::deleteLastRow()
{
    Session s([](clinic::Connection& c) {
        c.exec(QStringLiteral("DELETE FROM tashkhis"));
        // The single row gets key 30 and code 30.
        c.exec(QStringLiteral("INSERT INTO tashkhis (t_autocode, t_code, t_name) VALUES (30, 30, 'only')"));
    });
    s.pick(QStringLiteral("only"));
    Messages::queue(Messages::Yes);
    QTest::keyClick(s.w, Qt::Key_F5);
    QCOMPARE(Messages::shown(), (QStringList{texts().confirmDelete, texts().lastRowDeleted}));
    QCOMPARE(s.rows(), 0);
    QCOMPARE(s.w->List1->count(), 0);
    QVERIFY(s.w->Textbox1->text().isEmpty());
    QVERIFY(s.w->TextBox3->text().isEmpty());
    QVERIFY(s.w->Textbox2->text().isEmpty());
}

void TestTashkhis::singleQuotes()
{
    Session s;
    const QString title = QStringLiteral("Baker's cyst");
    QTest::keyClick(s.w, Qt::Key_F1);
    typeText(s.w->TextBox3, QStringLiteral("60"));
    typeText(s.w->Textbox2, title);
    QTest::keyClick(s.w, Qt::Key_F2);
    QCOMPARE(Messages::shown(), QStringList{texts().saved});
    // The same title again is known, quote and all.
    Messages::clearShown();
    QTest::keyClick(s.w, Qt::Key_F1);
    typeText(s.w->TextBox3, QStringLiteral("61"));
    typeText(s.w->Textbox2, QStringLiteral(" baker's CYST"));
    QTest::keyClick(s.w, Qt::Key_F2);
    // A leading blank and other letter case still give titleKnown, so titles are compared trimmed
    // and without case.
    QCOMPARE(Messages::shown(), QStringList{texts().titleKnown});
    // A code box holding a quote is not a code.
    Messages::clearShown();
    s.w->TextBox3->setText(QStringLiteral("6'1"));
    s.w->Textbox2->setText(QStringLiteral("other"));
    QTest::keyClick(s.w, Qt::Key_F2);
    // A quote in the code box is refused as codeNotNumber before any save.
    QCOMPARE(Messages::shown(), QStringList{texts().codeNotNumber});

    Forms::unload<tashkhis>();
    Forms::destroyPending();
    s.w = Forms::show<tashkhis>();
    Messages::clearShown();
    s.pick(title);
    // After the window is reopened, picking the title shows code 60, so the quoted title was
    // stored and loads whole.
    QCOMPARE(s.w->TextBox3->text(), QStringLiteral("60"));
    Messages::queue(Messages::Yes);
    QTest::keyClick(s.w, Qt::Key_F5);
    QCOMPARE(Messages::shown(), QStringList{texts().confirmDelete});
    QCOMPARE(count(s.db.file(), QStringLiteral("tashkhis"), QStringLiteral("t_name = ?"), {title}), 0);
    // The delete takes the table back to the 18 standard diagnoses.
    QCOMPARE(s.rows(), 18);
}

QTEST_MAIN(TestTashkhis)
#include "test_tashkhis.moc"

// The three expense vocabulary windows (staff, places, kinds of expense), driven through
// their controls and keys on a fresh database. Each behaviour runs in all three windows.

#include <QtTest>

#include <functional>

#include "../refdata/reference_window_helpers.h"
#include "look_helpers.h"
#include "finance/vocabulary_window.h"
#include "platform/forms.h"
#include "platform/messages.h"
#include "test_database.h"

using platform::Forms;
using platform::Messages;
using namespace refdata_test;

namespace {

// Two zero-width non-joiners (U+200C). Several expected messages end with them, so each comparison
// adds this to the visible text.
const QString kZwnj2 = QStringLiteral("\u200C\u200C");

// What differs between the three windows, and their controls once shown.
struct Vocabulary {
    // Names the test rows and picks the window class that Session shows, checks and unloads:
    // "kelerk", "mahhaz", and any other value falls through to haz.
    QString window;
    // Session builds every SQL statement by putting this table and the three column names below
    // into the text, so they must match the fresh database exactly.
    QString table;
    // Column whose value Textbox1 should hold once a row is picked, read back through keyOf.
    QString key;
    // Column holding the whole-number code that the window shows in Text1.
    QString code;
    // Column holding the title that List1 lists and Textbox2 shows.
    QString title;
    QString heading;
    // Compared with lable8[1], while titleLabel below is compared with lable8[0]. The indexes run
    // opposite to the order of these fields.
    QString codeLabel;
    QString titleLabel;
};

// Built once on first call. Its order sets the order of the rows in every data function.
const QList<Vocabulary>& vocabularies()
{
    // Each entry follows the field order of Vocabulary. The last two windows use the same key,
    // code and title column names and differ only in their table.
    static const QList<Vocabulary> all{
        {"kelerk", "karkonan", "k_autocode", "k_code", "k_name", "کارکنان فيزيوتراپي", "کد کارمند",
         "نام خانوادگي و نام"},
        {"mahhaz", "hazin_mahal", "h_AUTOcode", "h_code", "h_name", "محل هزينه کرد", "کد محل",
         "عنوان محل هزينه"},
        {"haz", "hazinehha", "h_AUTOcode", "h_code", "h_name", "انواع هزينه", "کد هزينه", "عنوان هزينه"},
    };
    return all;
}

// Linear search by window name. It returns a reference into the static list, which Session copies
// into its own member.
const Vocabulary& vocabulary(const QString& window)
{
    for (const Vocabulary& v : vocabularies())
        if (v.window == window)
            return v;
    // An unknown name ends the run here instead of returning a value.
    qFatal("no vocabulary window %s", qPrintable(window));
}

// Shared data function: one "window" column and one row per vocabulary. Each row is named after
// its window, so a failure report says which window failed.
void addWindowRows()
{
    QTest::addColumn<QString>("window");
    for (const Vocabulary& v : vocabularies())
        QTest::newRow(qPrintable(v.window)) << v.window;
}

// One window shown on a fresh database; `prepare` writes rows before it loads.
struct Session {
    // Declared first, so the database exists before the constructor body runs prepare and then
    // show.
    TestDatabase db;
    Vocabulary v;
    // Null until show calls take. After unload these pointers still point at the unloaded window
    // until show runs again, so tests call show before touching controls.
    ReferenceTableWindow* w = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* Textbox2 = nullptr;
    QLineEdit* Textbox1 = nullptr;
    QLabel* Label9 = nullptr;
    // The two labels come from lable8 in reverse index order: [1] is the code caption and [0] is
    // the title caption.
    QLabel* codeLabel = nullptr;
    QLabel* titleLabel = nullptr;

    // prepare runs before show, so the rows it writes are already in the list when the window
    // loads. The empty default skips that step.
    explicit Session(const QString& window, const std::function<void(Session&)>& prepare = {})
        : v(vocabulary(window))
    {
        if (prepare)
            prepare(*this);
        show();
    }
    // Unloading here means the next data row starts with no window of this kind loaded.
    ~Session() { unload(); }

    // A template, so each window class's members are read through its own type. It compiles only
    // for classes that expose all six controls and convert to ReferenceTableWindow.
    template <class W>
    void take(W* win)
    {
        w = win;
        Text1 = win->Text1;
        Textbox2 = win->Textbox2;
        Textbox1 = win->Textbox1;
        Label9 = win->Label9;
        codeLabel = win->lable8[1];
        titleLabel = win->lable8[0];
    }
    // Forms::show returns the window, and take caches its controls. Any name other than kelerk or
    // mahhaz shows haz.
    void show()
    {
        if (v.window == "kelerk")
            take(Forms::show<kelerk>());
        else if (v.window == "mahhaz")
            take(Forms::show<mahhaz>());
        else
            take(Forms::show<haz>());
    }
    // The exit tests use this to tell whether the exit button actually closed the window.
    bool loaded() const
    {
        if (v.window == "kelerk")
            return Forms::isLoaded<kelerk>();
        if (v.window == "mahhaz")
            return Forms::isLoaded<mahhaz>();
        return Forms::isLoaded<haz>();
    }
    void unload()
    {
        if (v.window == "kelerk")
            Forms::unload<kelerk>();
        else if (v.window == "mahhaz")
            Forms::unload<mahhaz>();
        else
            Forms::unload<haz>();
        // Runs after every unload, including the one in the destructor.
        Forms::destroyPending();
    }

    // Writes straight to the database file, not through the window. Rows inserted after show only
    // appear once a test unloads and shows the window again. Code and title are bound as
    // parameters.
    void insert(int code, const QString& title)
    {
        exec(db.file(), QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(v.table, v.code, v.title),
             {code, title});
    }
    int rows() const { return count(db.file(), v.table); }
    // Counts rows matching both code and title. A result of 1 shows that exactly one row holds
    // that pair.
    int rowsWith(int code, const QString& title) const
    {
        return count(db.file(), v.table, QStringLiteral("%1 = ? AND %2 = ?").arg(v.code, v.title),
                     {code, title});
    }
    // Reads the key of the earliest stored row with that code (lowest rowid) as text, so it can be
    // compared with Textbox1.
    QString keyOf(int code) const
    {
        return value(db.file(),
                     QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY rowid").arg(v.key, v.table, v.code),
                     {code})
            .toString();
    }
    // Tests read 0 as browse, 1 as add and 2 as edit, the same values the Lablex captions are
    // checked against.
    int mode() const { return static_cast<int>(w->modes.EditMode); }
    // Finds the row by its listed title and clicks it as a user would. A missing title fails
    // through QVERIFY2, which returns only from this helper; the test itself carries on after the
    // recorded failure.
    void pick(const QString& title)
    {
        const int row = rowOf(w->List1, title);
        QVERIFY2(row >= 0, qPrintable(title));
        clickRow(w->List1, row);
    }
    // Tests that rely on focus moving between boxes call this first. qWaitForWindowActive fails
    // the test if the window never becomes active.
    void activate()
    {
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }
};

// Three entries, written out of title order.
void threeEntries(Session& s)
{
    // Written in the order 3, 1, 2, so a list showing الف, ب, ج proves the window sorts by title
    // rather than keeping insert order.
    s.insert(3, QStringLiteral("ج"));
    s.insert(1, QStringLiteral("الف"));
    s.insert(2, QStringLiteral("ب"));
}

}  // namespace

class TestExpenseVocabulary : public QObject {
    Q_OBJECT
private slots:
    // Clears queued answers and recorded messages before each data row.
    void init() { Messages::reset(); }
    void cleanup() { QCOMPARE(Messages::pending(), 0); }

    // Test functions with an inline data function share addWindowRows. Those with data functions
    // declared on their own add columns of their own.
    void opensInBrowseWithTheListInTitleOrder_data() { addWindowRows(); }
    void opensInBrowseWithTheListInTitleOrder();
    void captionsOfEachWindow_data() { addWindowRows(); }
    void captionsOfEachWindow();
    void modeTable_data() { addWindowRows(); }
    void modeTable();
    void deleteInBrowseEndsInEdit_data() { addWindowRows(); }
    void deleteInBrowseEndsInEdit();
    void leavingTheTitleBoxOnAStoredTitleEditsThatRow_data() { addWindowRows(); }
    void leavingTheTitleBoxOnAStoredTitleEditsThatRow();
    void codesCompareAsNumbers_data();
    void codesCompareAsNumbers();
    void afterAnAddTheKeyIsNotKnown_data() { addWindowRows(); }
    void afterAnAddTheKeyIsNotKnown();
    void duplicateCodeAnsweredNo_data() { addWindowRows(); }
    void duplicateCodeAnsweredNo();
    void emptyBoxesRefused_data();
    void emptyBoxesRefused();
    void codeThatIsNoWholeNumberIsRefused_data();
    void codeThatIsNoWholeNumberIsRefused();
    void emptyTable_data() { addWindowRows(); }
    void emptyTable();
    void deleteAnsweredNoAndDeleteOfTheLastRow_data() { addWindowRows(); }
    void deleteAnsweredNoAndDeleteOfTheLastRow();
    void sameTitleTwiceShowsTheFirst_data() { addWindowRows(); }
    void sameTitleTwiceShowsTheFirst();
    void exitQuestion_data();
    void exitQuestion();
    void quotesAreData_data() { addWindowRows(); }
    void quotesAreData();
    void boxesTakeAtMost35Characters_data() { addWindowRows(); }
    void boxesTakeAtMost35Characters();
    void failureNamesTheProcedureAfterItsWords_data() { addWindowRows(); }
    void failureNamesTheProcedureAfterItsWords();
    void lookOfTheWindow_data() { addWindowRows(); }
    void lookOfTheWindow();
};

void TestExpenseVocabulary::opensInBrowseWithTheListInTitleOrder()
{
    QFETCH(QString, window);
    Session s(window, threeEntries);
    QCOMPARE(listTexts(s.w->List1),
             (QStringList{QStringLiteral("الف"), QStringLiteral("ب"), QStringLiteral("ج")}));
    QVERIFY(s.Text1->text().isEmpty());
    QVERIFY(s.Textbox2->text().isEmpty());
    QVERIFY(s.Textbox1->text().isEmpty());
    QVERIFY(s.Textbox1->isHidden());
    QCOMPARE(s.mode(), 0);
    QCOMPARE(s.w->Lablex->text(), QString());
    QVERIFY(s.w->Command1->isEnabled());

    // A row added later is listed at the end until the window opens again.
    QTest::keyClick(s.w, Qt::Key_F1);
    // After F1 the new row gets code 9 and title آ, which sorts before الف. F2 then saves it.
    typeText(s.Text1, QStringLiteral("9"));
    typeText(s.Textbox2, QStringLiteral("آ"));
    QTest::keyClick(s.w, Qt::Key_F2);
    QCOMPARE(s.w->List1->item(3)->text(), QStringLiteral("آ"));
    // Unloading and showing again reloads the list from the database, which is when the new row
    // takes its sorted place.
    s.unload();
    s.show();
    QCOMPARE(s.w->List1->item(0)->text(), QStringLiteral("آ"));
}

void TestExpenseVocabulary::captionsOfEachWindow()
{
    QFETCH(QString, window);
    Session s(window);
    QCOMPARE(s.Label9->text(), s.v.heading);
    QCOMPARE(s.codeLabel->text(), s.v.codeLabel);
    QCOMPARE(s.titleLabel->text(), s.v.titleLabel);
    // The leading and trailing spaces in these captions are part of each comparison.
    QCOMPARE(s.w->Command1->text(), QStringLiteral(" (F2) ذخيره"));
    QCOMPARE(s.w->Command2->text(), QStringLiteral("(F1) جديد "));
    QCOMPARE(s.w->Command7->text(), QStringLiteral("(F5)  حذف"));
    QCOMPARE(s.w->Command8->text(), QStringLiteral("خروج"));
}

void TestExpenseVocabulary::modeTable()
{
    QFETCH(QString, window);
    Session s(window, threeEntries);
    // Activated first because later checks read focusWidget, which needs the window to have focus.
    s.activate();

    // Typing into the code box in browse changes nothing.
    typeText(s.Text1, QStringLiteral("5"));
    QCOMPARE(s.mode(), 0);
    // Any change of the title box in browse enters edit while the list holds items.
    typeText(s.Textbox2, QStringLiteral("x"));
    // The title box starts empty, so typing "x" is a change. The table holds three rows, so the
    // window enters edit.
    QCOMPARE(s.mode(), 2);
    QCOMPARE(s.w->Lablex->text(), QStringLiteral("تصحيح"));

    // New: add; the emptying of the boxes keeps add.
    QTest::keyClick(s.w, Qt::Key_F1);
    QCOMPARE(s.mode(), 1);
    QCOMPARE(s.w->Lablex->text(), QStringLiteral("اضافه"));
    QVERIFY(s.Textbox2->text().isEmpty());
    QCOMPARE(s.w->focusWidget(), s.Text1);
    // A list click while adding keeps add but shows the row.
    s.pick(QStringLiteral("ب"));
    QCOMPARE(s.mode(), 1);
    // Picking ب fills the boxes with that row's data, code 2, yet the mode stays add.
    QCOMPARE(s.Text1->text(), QStringLiteral("2"));
    QCOMPARE(s.w->focusWidget(), s.Text1);

    // Save completed: browse; the boxes keep what they show.
    typeText(s.Textbox2, QStringLiteral("ب"));
    // Moving focus out of the title box runs the stored-title lookup. "بب" matches no row, so the
    // boxes keep their text before F2 saves.
    s.Text1->setFocus();
    QTest::keyClick(s.w, Qt::Key_F2);
    QCOMPARE(s.mode(), 0);
    QCOMPARE(s.w->Lablex->text(), QString());
    // The row coded 2 now holds "بب", and the final check shows no message appeared. So the save
    // replaced the picked row's title without asking the duplicate-code question.
    QCOMPARE(s.rowsWith(2, QStringLiteral("بب")), 1);
    QCOMPARE(s.Textbox2->text(), QStringLiteral("بب"));

    // A list click in browse enters edit.
    s.pick(QStringLiteral("ج"));
    QCOMPARE(s.mode(), 2);
    QCOMPARE(s.Text1->text(), QStringLiteral("3"));
    // The hidden Textbox1 receives the key column of the picked row.
    QCOMPARE(s.Textbox1->text(), s.keyOf(3));
    QVERIFY(Messages::shown().isEmpty());
}

void TestExpenseVocabulary::deleteInBrowseEndsInEdit()
{
    QFETCH(QString, window);
    Session s(window, threeEntries);
    s.pick(QStringLiteral("ب"));
    QTest::keyClick(s.w, Qt::Key_F2);  // back to browse with the row on show
    QCOMPARE(s.mode(), 0);
    // The queued Yes answers the delete question that F5 raises.
    Messages::queue(Messages::Yes);
    QTest::keyClick(s.w, Qt::Key_F5);
    QCOMPARE(Messages::shown(), QStringList{QStringLiteral("آيا از حذف اين ركورد مطمئن هستيد؟")});
    QCOMPARE(Messages::shownTitles(), QStringList{QStringLiteral("حذف")});
    // Only the picked row ب is gone.
    QCOMPARE(s.rows(), 2);
    QCOMPARE(listTexts(s.w->List1), (QStringList{QStringLiteral("الف"), QStringLiteral("ج")}));
    // The first row in title order is on show, and its showing entered edit.
    QCOMPARE(s.Textbox2->text(), QStringLiteral("الف"));
    QCOMPARE(s.Text1->text(), QStringLiteral("1"));
    QCOMPARE(s.mode(), 2);
    QCOMPARE(s.w->Lablex->text(), QStringLiteral("تصحيح"));
}

void TestExpenseVocabulary::leavingTheTitleBoxOnAStoredTitleEditsThatRow()
{
    QFETCH(QString, window);
    Session s(window, threeEntries);
    // Focus changes drive this test, so the window must be active.
    s.activate();
    QTest::keyClick(s.w, Qt::Key_F1);
    typeText(s.Text1, QStringLiteral("40"));
    s.Textbox2->setFocus(Qt::OtherFocusReason);
    // The title is typed with spaces around it, yet the box later shows "ج". So the lookup ignores
    // the surrounding spaces and the stored title replaces what was typed.
    typeText(s.Textbox2, QStringLiteral(" ج "));
    QCOMPARE(s.mode(), 1);
    // Focus leaving the title box is what triggers the lookup. No key is pressed.
    s.Text1->setFocus(Qt::OtherFocusReason);
    // The stored code and key replace what the boxes held.
    QCOMPARE(s.mode(), 2);
    QCOMPARE(s.w->Lablex->text(), QStringLiteral("تصحيح"));
    QCOMPARE(s.Text1->text(), QStringLiteral("3"));
    QCOMPARE(s.Textbox1->text(), s.keyOf(3));
    QCOMPARE(s.Textbox2->text(), QStringLiteral("ج"));
    // Save changes that row; nothing is added.
    typeText(s.Textbox2, QStringLiteral("2"));
    QTest::keyClick(s.w, Qt::Key_F2);
    QCOMPARE(s.rows(), 3);
    QCOMPARE(s.rowsWith(3, QStringLiteral("ج2")), 1);

    // An unknown title leaves the boxes and the mode as they are.
    QTest::keyClick(s.w, Qt::Key_F1);
    s.Textbox2->setFocus(Qt::OtherFocusReason);
    typeText(s.Textbox2, QStringLiteral("new"));
    s.Text1->setFocus(Qt::OtherFocusReason);
    QCOMPARE(s.mode(), 1);
    // F1 emptied the code box, and the failed lookup did not fill it.
    QVERIFY(s.Text1->text().isEmpty());
    // The yeh and kaf forms are one letter to the find.
    s.insert(7, QStringLiteral("كارگاه علي"));
    s.unload();
    s.show();
    // The window shown again is a new one and must be activated again for the focus changes.
    s.activate();
    s.Textbox2->setFocus(Qt::OtherFocusReason);
    typeText(s.Textbox2, QStringLiteral("کارگاه علی"));
    s.Text1->setFocus(Qt::OtherFocusReason);
    QCOMPARE(s.Text1->text(), QStringLiteral("7"));
}

void TestExpenseVocabulary::codesCompareAsNumbers_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("typed");
    for (const Vocabulary& v : vocabularies()) {
        // Two spellings of seven: a leading space plus a leading zero, and the Persian digit. Both
        // must match the stored code 7.
        QTest::newRow(qPrintable(v.window + " 07")) << v.window << QStringLiteral(" 07");
        QTest::newRow(qPrintable(v.window + " Persian 7")) << v.window << QStringLiteral("۷");
    }
}

void TestExpenseVocabulary::codesCompareAsNumbers()
{
    QFETCH(QString, window);
    QFETCH(QString, typed);
    Session s(window, [](Session& s) { s.insert(7, QStringLiteral("seven")); });
    QTest::keyClick(s.w, Qt::Key_F1);
    typeText(s.Text1, typed);
    typeText(s.Textbox2, QStringLiteral("other"));
    // Yes answers the duplicate-code question that the save raises.
    Messages::queue(Messages::Yes);
    QTest::keyClick(s.w, Qt::Key_F2);
    QCOMPARE(Messages::shown(),
             QStringList{QStringLiteral("کد وارد شده تکراري است آيا مي خواهيد اطلاعات آنرا اصلاح نماييد؟")});
    // Yes gives the row holding the code the typed title.
    QCOMPARE(s.rows(), 1);
    QCOMPARE(s.rowsWith(7, QStringLiteral("other")), 1);
    // After the duplicate row is updated, the window returns to browse.
    QCOMPARE(s.mode(), 0);
}

void TestExpenseVocabulary::afterAnAddTheKeyIsNotKnown()
{
    QFETCH(QString, window);
    Session s(window, threeEntries);
    QTest::keyClick(s.w, Qt::Key_F1);
    typeText(s.Text1, QStringLiteral("12"));
    typeText(s.Textbox2, QStringLiteral("دوازده"));
    QTest::keyClick(s.w, Qt::Key_F2);
    QCOMPARE(s.rows(), 4);
    // The save does not read back the new row's key, so Textbox1 stays empty. This is why the
    // delete below finds nothing to remove.
    QVERIFY(s.Textbox1->text().isEmpty());
    QVERIFY(Messages::shown().isEmpty());

    // Delete finds no row to delete.
    Messages::queue(Messages::Yes);
    // Yes confirms the delete. A second message then reports that there is no row to delete.
    QTest::keyClick(s.w, Qt::Key_F5);
    QCOMPARE(Messages::shown(), (QStringList{QStringLiteral("آيا از حذف اين ركورد مطمئن هستيد؟"),
                                             QStringLiteral("!ركوردي براي حذف موجود نيست")}));
    QCOMPARE(s.rows(), 4);

    // A second Save finds the code and asks.
    Messages::clearShown();
    Messages::queue(Messages::Yes);
    // The code 12 now exists, so this save asks the duplicate question. Yes updates that row, and
    // the row count stays at 4.
    QTest::keyClick(s.w, Qt::Key_F2);
    QCOMPARE(Messages::shown().size(), 1);
    QCOMPARE(s.rows(), 4);

    // Picking the row in the list makes it deletable.
    s.pick(QStringLiteral("دوازده"));
    // Picking the row fills Textbox1 with its key, and the next delete removes it.
    QCOMPARE(s.Textbox1->text(), s.keyOf(12));
    Messages::clearShown();
    Messages::queue(Messages::Yes);
    QTest::keyClick(s.w, Qt::Key_F5);
    QCOMPARE(s.rows(), 3);
}

void TestExpenseVocabulary::duplicateCodeAnsweredNo()
{
    QFETCH(QString, window);
    Session s(window, threeEntries);
    QTest::keyClick(s.w, Qt::Key_F1);
    typeText(s.Text1, QStringLiteral("2"));
    typeText(s.Textbox2, QStringLiteral("دو"));
    // No to the duplicate question leaves the row coded 2 unchanged, keeps add mode and returns
    // focus to the code box.
    Messages::queue(Messages::No);
    QTest::keyClick(s.w, Qt::Key_F2);
    QCOMPARE(s.rows(), 3);
    QCOMPARE(s.rowsWith(2, QStringLiteral("ب")), 1);
    QCOMPARE(s.mode(), 1);
    QCOMPARE(s.w->focusWidget(), s.Text1);
}

void TestExpenseVocabulary::emptyBoxesRefused_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("focusOnTitle");
    for (const Vocabulary& v : vocabularies()) {
        // A title made only of spaces counts as empty, and so does a code of one space. When both
        // boxes are empty, only the title message appears.
        QTest::newRow(qPrintable(v.window + " no title"))
            << v.window << QStringLiteral("4") << QStringLiteral("  ")
            << QStringLiteral("عنوان  نبايد خالي باشد!") + kZwnj2 << true;
        QTest::newRow(qPrintable(v.window + " no code"))
            << v.window << QStringLiteral(" ") << QStringLiteral("t")
            << QStringLiteral("کد  نبايد خالي باشد!") + kZwnj2 << false;
        QTest::newRow(qPrintable(v.window + " neither: the title first"))
            << v.window << QString() << QString() << QStringLiteral("عنوان  نبايد خالي باشد!") + kZwnj2
            << true;
    }
}

void TestExpenseVocabulary::emptyBoxesRefused()
{
    QFETCH(QString, window);
    QFETCH(QString, code);
    QFETCH(QString, title);
    QFETCH(QString, message);
    // Chooses which box should hold focus after the refusal: the title box for a missing title,
    // the code box for a missing code.
    QFETCH(bool, focusOnTitle);
    Session s(window, threeEntries);
    QTest::keyClick(s.w, Qt::Key_F1);
    typeText(s.Text1, code);
    typeText(s.Textbox2, title);
    QTest::keyClick(s.w, Qt::Key_F2);
    QCOMPARE(Messages::shown(), QStringList{message});
    QCOMPARE(s.w->focusWidget(), focusOnTitle ? s.Textbox2 : s.Text1);
    QCOMPARE(s.rows(), 3);
    // A refused save keeps the window in add and writes nothing.
    QCOMPARE(s.mode(), 1);
}

void TestExpenseVocabulary::codeThatIsNoWholeNumberIsRefused_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("code");
    for (const Vocabulary& v : vocabularies()) {
        QTest::newRow(qPrintable(v.window + " letters")) << v.window << QStringLiteral("12a");
        QTest::newRow(qPrintable(v.window + " fraction")) << v.window << QStringLiteral("1.5");
        QTest::newRow(qPrintable(v.window + " negative")) << v.window << QStringLiteral("-3");
        // Eleven nines exceed 2147483647, the largest 32-bit signed int. Such a code must be
        // refused like letters, fractions and negatives.
        QTest::newRow(qPrintable(v.window + " too large")) << v.window << QStringLiteral("99999999999");
    }
}

void TestExpenseVocabulary::codeThatIsNoWholeNumberIsRefused()
{
    QFETCH(QString, window);
    QFETCH(QString, code);
    Session s(window, threeEntries);
    QTest::keyClick(s.w, Qt::Key_F1);
    typeText(s.Text1, code);
    typeText(s.Textbox2, QStringLiteral("t"));
    QTest::keyClick(s.w, Qt::Key_F2);
    QCOMPARE(Messages::shown(), QStringList{QStringLiteral("کد بايد عدد صحيح باشد!")});
    QCOMPARE(s.rows(), 3);
    // Focus returns to the code box so the clerk can correct it.
    QCOMPARE(s.w->focusWidget(), s.Text1);
}

void TestExpenseVocabulary::emptyTable()
{
    QFETCH(QString, window);
    Session s(window);
    QCOMPARE(s.w->List1->count(), 0);
    typeText(s.Textbox2, QStringLiteral("اول"));
    // With an empty table, typing the title does not enter edit. The F2 that follows adds the row
    // from browse without any question.
    QCOMPARE(s.mode(), 0);  // the list is empty
    typeText(s.Text1, QStringLiteral("1"));
    QTest::keyClick(s.w, Qt::Key_F2);
    QVERIFY(Messages::shown().isEmpty());
    QCOMPARE(s.rowsWith(1, QStringLiteral("اول")), 1);
    QCOMPARE(listTexts(s.w->List1), QStringList{QStringLiteral("اول")});
    QCOMPARE(s.mode(), 0);
}

void TestExpenseVocabulary::deleteAnsweredNoAndDeleteOfTheLastRow()
{
    QFETCH(QString, window);
    Session s(window, [](Session& s) { s.insert(5, QStringLiteral("only")); });
    s.pick(QStringLiteral("only"));
    // No to the delete question leaves the only row in place and shows just that one question.
    Messages::queue(Messages::No);
    QTest::keyClick(s.w, Qt::Key_F5);
    QCOMPARE(s.rows(), 1);
    QCOMPARE(Messages::shown().size(), 1);

    Messages::clearShown();
    Messages::queue(Messages::Yes);
    // Clicking the delete button behaves like F5. Deleting the last row shows a second message and
    // clears every box.
    QTest::mouseClick(s.w->Command7, Qt::LeftButton);
    QCOMPARE(Messages::shown(),
             (QStringList{QStringLiteral("آيا از حذف اين ركورد مطمئن هستيد؟"),
                          QStringLiteral("ركورد حذف شده آخرين ركورد بوده و ركوردي براي نمايش موجود نيست!")
                              + kZwnj2}));
    QCOMPARE(s.rows(), 0);
    QCOMPARE(s.w->List1->count(), 0);
    QVERIFY(s.Text1->text().isEmpty());
    QVERIFY(s.Textbox2->text().isEmpty());
    QVERIFY(s.Textbox1->text().isEmpty());
}

void TestExpenseVocabulary::sameTitleTwiceShowsTheFirst()
{
    QFETCH(QString, window);
    Session s(window, [](Session& s) {
        s.insert(4, QStringLiteral("same"));
        s.insert(8, QStringLiteral("same"));
    });
    QCOMPARE(s.w->List1->count(), 2);
    // Both rows list the same title, and clicking either one shows code 4, the row inserted first.
    // The test clicks both because it cannot tell which row is which.
    clickRow(s.w->List1, 1);
    QCOMPARE(s.Text1->text(), QStringLiteral("4"));
    clickRow(s.w->List1, 0);
    QCOMPARE(s.Text1->text(), QStringLiteral("4"));
}

void TestExpenseVocabulary::exitQuestion_data()
{
    QTest::addColumn<QString>("window");
    // Answers are stored as int so that -1 can mean: type nothing and exit from browse, where no
    // question is asked.
    QTest::addColumn<int>("answer");   // -1: browse, no question
    QTest::addColumn<bool>("closed");
    QTest::addColumn<int>("rowsAfter");
    QTest::addColumn<QString>("code");
    for (const Vocabulary& v : vocabularies()) {
        QTest::newRow(qPrintable(v.window + " browse")) << v.window << -1 << true << 3 << "30";
        QTest::newRow(qPrintable(v.window + " cancel")) << v.window << int(Messages::Cancel) << false << 3 << "30";
        QTest::newRow(qPrintable(v.window + " no")) << v.window << int(Messages::No) << true << 3 << "30";
        // Yes with a valid code saves the typed row before closing, so four rows remain.
        QTest::newRow(qPrintable(v.window + " yes saves")) << v.window << int(Messages::Yes) << true << 4 << "30";
        // The save stops at its message: the window stays open with what the clerk typed.
        QTest::newRow(qPrintable(v.window + " yes, save refused")) << v.window << int(Messages::Yes) << false << 3
                                                                   << "";
    }
}

void TestExpenseVocabulary::exitQuestion()
{
    QFETCH(QString, window);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(int, rowsAfter);
    QFETCH(QString, code);
    Session s(window, threeEntries);
    // Only rows with an answer type something in add mode, which makes exit ask whether to save.
    if (answer >= 0) {
        QTest::keyClick(s.w, Qt::Key_F1);
        typeText(s.Text1, code);
        typeText(s.Textbox2, QStringLiteral("سي"));
        // The int column is cast back to the answer type that Messages::queue takes.
        Messages::queue(static_cast<Messages::Answer>(answer));
    }
    QTest::mouseClick(s.w->Command8, Qt::LeftButton);
    QStringList shown;
    if (answer >= 0)
        shown << QStringLiteral("آيا قبل از خروج تغييرات ذخيره شود؟");
    // An empty code makes the save that Yes starts fail with the empty-code message, and the
    // window stays open.
    if (code.isEmpty())
        shown << QStringLiteral("کد  نبايد خالي باشد!") + kZwnj2;
    QCOMPARE(Messages::shown(), shown);
    // loaded() is false exactly when the exit button closed the window.
    QCOMPARE(s.loaded(), !closed);
    QCOMPARE(s.rows(), rowsAfter);
    // In the rows that stayed open, the typed title and add mode survive, and a second exit
    // answered No closes without writing.
    if (!closed) {
        QCOMPARE(s.Textbox2->text(), QStringLiteral("سي"));
        QCOMPARE(s.mode(), 1);
        // Exit again, answered No, leaves without writing.
        Messages::clearShown();
        Messages::queue(Messages::No);
        QTest::mouseClick(s.w->Command8, Qt::LeftButton);
        QCOMPARE(Messages::shown(), QStringList{QStringLiteral("آيا قبل از خروج تغييرات ذخيره شود؟")});
        QVERIFY(!s.loaded());
        QCOMPARE(s.rows(), rowsAfter);
    }
}

void TestExpenseVocabulary::quotesAreData()
{
    QFETCH(QString, window);
    Session s(window, threeEntries);
    // A title that mixes single quotes, double quotes and SQL keywords. Finding one row with
    // exactly this text shows it was stored as plain text.
    const QString title = QStringLiteral("O'Neil \"x\" ' OR 1=1 --");
    QTest::keyClick(s.w, Qt::Key_F1);
    typeText(s.Text1, QStringLiteral("77"));
    typeText(s.Textbox2, title);
    QTest::keyClick(s.w, Qt::Key_F2);
    QCOMPARE(s.rowsWith(77, title), 1);
    s.pick(title);
    QCOMPARE(s.Text1->text(), QStringLiteral("77"));
    // The table still holds exactly four rows: the three entries plus the new one.
    QCOMPARE(s.rows(), 4);
}

void TestExpenseVocabulary::boxesTakeAtMost35Characters()
{
    QFETCH(QString, window);
    Session s(window);
    // Forty copies of one letter, five more than the boxes accept.
    const QString longTitle = QString(40, QChar(u'ب'));
    typeText(s.Textbox2, longTitle);
    // Typing stops at 35 characters in both boxes, whatever is typed.
    QCOMPARE(s.Textbox2->text().size(), 35);
    typeText(s.Text1, QString(40, QLatin1Char('1')));
    QCOMPARE(s.Text1->text().size(), 35);
    // A stored title longer than the box is shown whole.
    exec(s.db.file(), QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (1, ?)").arg(s.v.table, s.v.code, s.v.title),
         {longTitle});
    // The row was written behind the window, so it is reloaded before the pick.
    s.unload();
    s.show();
    // The pick matches the full 40-character title, so the list holds the whole stored text.
    s.pick(longTitle);
    QCOMPARE(s.Textbox2->text(), longTitle);
}

void TestExpenseVocabulary::failureNamesTheProcedureAfterItsWords()
{
    QFETCH(QString, window);
    Session s(window, threeEntries);
    s.pick(QStringLiteral("ب"));
    // Dropping the table after the window has loaded makes the delete query fail while the window
    // is still open.
    exec(s.db.file(), QStringLiteral("DROP TABLE %1").arg(s.v.table));
    Messages::queue(Messages::Yes);
    QTest::keyClick(s.w, Qt::Key_F5);
    // After the confirmation, the failure message names Command7_Click, the delete handler, after
    // its own words.
    QCOMPARE(Messages::shown(), (QStringList{QStringLiteral("آيا از حذف اين ركورد مطمئن هستيد؟"),
                                            QStringLiteral("خطا در Command7_Click")}));
    // The failure does not close the window.
    QVERIFY(s.loaded());
}

void TestExpenseVocabulary::lookOfTheWindow()
{
    QFETCH(QString, window);
    Session s(window, threeEntries);
    // A row is picked first so the boxes hold text when the picture and layout check are taken.
    s.pick(QStringLiteral("ب"));
    // The picture file is named after the window.
    finance_test::lookAt(s.w, window);
}

// QTEST_MAIN provides main. The moc include is needed because this Q_OBJECT class is defined in a
// .cpp file.
QTEST_MAIN(TestExpenseVocabulary)
#include "test_expense_vocabulary.moc"

// The compact claim window on a temporary database, driven through its named controls: load,
// New, the function keys and the Enter order, the diagnosis and insurer boxes, browsing and
// the display of a stored claim, and the required-field check.

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "common/text_services.h"
#include "compact_helpers.h"
#include "dialogs/khedmat_select.h"
#include "dialogs/visit_history.h"
#include "entry_compact/claim_checks.h"
#include "platform/flexgrid.h"
#include "platform/box_number.h"
#include "platform/look.h"
#include "platform/maskedbox.h"
#include "refdata/codes.h"
#include "layout_check.h"
#include "test_database.h"
#include "text_arrival.h"

using namespace compact_test;
using platform::Forms;
using platform::Messages;

namespace {

// Texts compared exactly as the window shows or says them.
const QString kMedical = QStringLiteral("خدمات درماني");
const QString kTamin = QStringLiteral("تامين اجتماعي");
const QString kSuffix = QStringLiteral(" بدرستي وارد نشده است");
const QString kFirstSessionWarning = QStringLiteral("تاريخ اولين جلسه قبل از تاريخ ويزيت پزشک وارد شده است");
const QString kHistoryMessage =
    QStringLiteral("شماره دفترچه فردي را که سابقه اش را مي خواهيد بايد قبلا وارد شده باشد");

// Enabled state of the four browse buttons, first to last.
struct Buttons {
    bool first, previous, next, last;
    // The defaulted comparison lets QCOMPARE take Buttons values directly.
    bool operator==(const Buttons&) const = default;
};
Buttons buttons(inp_khedmat_min* w)
{
    // Command5 to Command2 are taken as first, previous, next and last, the order
    // navigationAtBothEnds checks.
    return {w->Command5->isEnabled(), w->Command4->isEnabled(), w->Command3->isEnabled(),
            w->Command2->isEnabled()};
}

// Counts the key presses that reach a box.
class KeyRecorder : public QObject {
public:
    QList<int> keys;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress)
            keys << static_cast<QKeyEvent*>(e)->key();
        // Returning false lets every key go on to the box, so the recorder only watches.
        return false;
    }
};

// Every required field filled, with one region and one service.
void fillValid(inp_khedmat_min* w)
{
    w->XPCombo1->setText(QStringLiteral("زن"));
    w->text8->setText(QStringLiteral("1405/06/07"));
    w->Text9->setText(QStringLiteral("4455"));
    w->Text14->setText(QStringLiteral("12"));
    w->Text15->setText(QStringLiteral("1"));
    w->Text17->setText(QStringLiteral("03/05/01"));
    w->Text18->setText(QStringLiteral("03/05/02"));
    w->Text35->setText(QStringLiteral("03/05/20"));
    w->List1->addItem(QStringLiteral("12"));
    w->List2->addItem(QStringLiteral("زانو"));
    w->Text25->setText(QStringLiteral("1"));
    w->ListBox1->addItem(QStringLiteral("901"));
    w->Text34->setText(QStringLiteral("2"));
    w->Text26->setText(QStringLiteral("10"));
    // The amounts come last: after a change of region count, K or sessions the pricing may rewrite
    // them.
    for (QLineEdit* box : {w->Text21, w->Text23, w->Text22, w->Text28, w->Text31})
        box->setText(QStringLiteral("1000"));
}

QStringList errorLines()
{
    // Checks whether the error window is loaded first, so reading its lines never loads one; no
    // window means no lines.
    if (!Forms::isLoaded<error_cheking>())
        return {};
    return texts(Forms::get<error_cheking>()->List1);
}

}  // namespace

namespace QTest {
template <>
inline char* toString(const Buttons& b)
{
    // QCOMPARE prints this on a failed Buttons comparison; qstrdup gives a new[] copy, which QTest
    // frees.
    return qstrdup(QStringLiteral("first %1 previous %2 next %3 last %4")
                       .arg(b.first).arg(b.previous).arg(b.next).arg(b.last).toUtf8().constData());
}
}  // namespace QTest

class TestInpKhedmatMin : public QObject {
    Q_OBJECT
private slots:
    // Messages are reset before each test, so shown() lists only that test's messages.
    void init() { Messages::reset(); }
    // Every form is unloaded after each test, so the next one gets a freshly loaded window.
    void cleanup() { unloadAll(); }

    void loadFillsTheVocabularies();
    void scratchListsAreTheWindowsOwn();
    void newPredictsTheKey();
    void newResetsTheFields();
    void functionKeysFromAnyBox();
    void enterWalkForwardAndBack();
    void tabWalksTheClaimInItsOrder();
    void firstSessionCheck_data();
    void firstSessionCheck();
    void diagnosisCodeAndTitle();
    void insurerRule_data();
    void insurerRule();
    void regionPicker();
    void displayOfAStoredClaim();
    void displayOfAClaimWithOneRegion();
    void navigationAtBothEnds();
    void navigationFromAnUnsavedClaim();
    void navigationOnAnEmptyTable();
    void patientOfTheClaimByKey();
    void missingPatientEmptiesThePatientBoxes();
    void historyAndNote();
    void typedGroupedPrices();
    void khn2sGivesTheLatinTitle();
    void requiredFieldLines();
    void requiredListsByRegionCount_data();
    void requiredListsByRegionCount();
    void presenceOnly_data();
    void presenceOnly();
    void threeFailuresAndAPass();
    void olderCheckWritesTheTextBox();
    void lookOfWindow();
};

// ---------------------------------------------------------------------------------------------
void TestInpKhedmatMin::loadFillsTheVocabularies()
{
    TestDatabase db;
    {
        clinic::Connection c;
        // The first insurer row gets a code that Text30 must show on load.
        c.exec(QStringLiteral("UPDATE bime SET phis_code = 'P-1' WHERE rowid = (SELECT min(rowid) FROM bime)"));
    }
    // get loads the window without showing it; everything checked up to show() is filled at load.
    auto* w = Forms::get<inp_khedmat_min>();
    QVERIFY(w->isHidden());
    QCOMPARE(w->windowTitle(), QStringLiteral("ثبت اطلاعات نسخه جهت ارسال به بيمه"));
    QCOMPARE(w->XPCombo1->count(), 2);
    QCOMPARE(w->XPCombo3->count(), 9);
    QCOMPARE(w->XPCombo3->itemText(6), QStringLiteral("خاص MS"));
    QCOMPARE(w->XPCombo9->count(), 7);
    QCOMPARE(w->XPCombo9->itemText(6), QStringLiteral("ايرانيان"));
    // One insurer for each bime row, in rowid order.
    QCOMPARE(w->XPCombo2->count(), rows(QStringLiteral("SELECT count(*) FROM bime")));
    QCOMPARE(w->XPCombo2->itemText(0), scalar(QStringLiteral("SELECT bim_name FROM bime ORDER BY rowid")).toString());
    QCOMPARE(w->XPCombo6->count(), rows(QStringLiteral("SELECT count(*) FROM tashkhis")));
    QCOMPARE(w->XPCombo7->count(), rows(QStringLiteral("SELECT count(*) FROM aza")));
    QCOMPARE(w->Text30->text(), QStringLiteral("P-1"));
    // The insurer set stands on no row until an insurer is confirmed or shown.
    QVERIFY(!w->bmm->hasCurrent());
    QVERIFY(w->p_control);
    QVERIFY(!w->Timer1->isActive());
    QVERIFY(w->keyPreview());
    // 50 twips (3 pixels) below the top of the screen, where it stays when shown.
    QCOMPARE(w->pos().y(), 3);
    // Showing the loaded window puts the default choices into the combo boxes and keeps its
    // position.
    w->show();
    QCOMPARE(w->pos().y(), 3);
    QCOMPARE(w->XPCombo2->Text(), kMedical);
    QCOMPARE(w->XPCombo9->Text(), QStringLiteral("کارمندي"));
    QCOMPARE(w->XPCombo3->Text(), QStringLiteral("عادي"));
    QCOMPARE(w->XPCombo1->Text(), QStringLiteral("مرد"));
    QCOMPARE(w->XPCombo6->Text(), QStringLiteral("ساير بيماريها"));
    QCOMPARE(w->Combo1->count(), 2);
    // The groups start switched off.
    for (int g = 1; g <= 3; ++g) {
        QVERIFY(!w->kBox(g)->isEnabled());
        QVERIFY(!w->opener(g)->isEnabled());
    }
}

void TestInpKhedmatMin::scratchListsAreTheWindowsOwn()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat_min>();
    // A row is written through the window's own connection before another connection looks for the
    // table.
    w->dbs->exec(QStringLiteral("INSERT INTO temp_list_of_khadamat (khautocode, kh_int_code, k_of_this) VALUES (1, 'A', 2)"));
    // Another connection sees no such table: nothing it does can empty this window's lists.
    clinic::Connection other;
    QCOMPARE(other.scalar(QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE name = 'temp_list_of_khadamat'")).toInt(), 0);
    for (int n = 1; n <= 4; ++n)
        QCOMPARE(w->dbs->scalar(QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE name = '%1'")
                                    .arg(n == 1 ? QStringLiteral("temp_list_of_khadamat") : QStringLiteral("temp_list_of_khadamat%1").arg(n)))
                     .toInt(),
                 1);
    QCOMPARE(scratchRows(w, 1), 1);
    // New empties scratch list 1.
    w->Command1_Click();
    QCOMPARE(scratchRows(w, 1), 0);
}

void TestInpKhedmatMin::newPredictsTheKey()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat_min>();
    QCOMPARE(w->khdm->text(), QStringLiteral("0"));
    {
        clinic::Connection c;
        // 41 claims take keys 1 to 41, so New predicts 42.
        for (int i = 0; i < 41; ++i)
            addClaim(c, {{QStringLiteral("kh_date"), QStringLiteral("03/01/01")}});
    }
    w->Command1_Click();
    QCOMPARE(w->khdm->text(), QStringLiteral("42"));
    {
        clinic::Connection c;
        addClaim(c, {{QStringLiteral("kh_date"), QStringLiteral("03/01/01")}});
        // Key 42 is used and then deleted: the prediction follows the rows present, so 42 is
        // predicted again.
        c.exec(QStringLiteral("DELETE FROM khadamat WHERE kh_autocode = 42"));
    }
    w->Command1_Click();
    QCOMPARE(w->khdm->text(), QStringLiteral("42"));
}

void TestInpKhedmatMin::newResetsTheFields()
{
    TestDatabase db;
    {
        clinic::Connection c;
        // With doctor 4455 stored, the council code fillValid types resolves to doctor key 1 in
        // doci.
        addDoctor(c, QStringLiteral("4455"), QStringLiteral("DrF"));
    }
    auto* w = Forms::get<inp_khedmat_min>();
    // A non-default insurer and, below, a non-default type, so New has values to keep or reset.
    choose(w->XPCombo2, kTamin);
    fillValid(w);
    w->Text7->setText(QStringLiteral("B1"));
    w->Text2->setText(QStringLiteral("Name"));
    w->Text3->setText(QStringLiteral("Family"));
    QCOMPARE(w->doci->text(), QStringLiteral("1"));
    w->XPCombo3->setText(QStringLiteral("وظيفه"));
    w->Command1_Click();
    for (QLineEdit* box : {w->Text1, w->Text2, w->Text3, w->Text7, w->Text9, w->Text10, w->Text11,
                           w->Text14, w->Text15, w->Text24, w->Text25, w->Text26, w->Text34, w->Text41,
                           w->Text36})
        QVERIFY2(box->text().isEmpty(), qPrintable(box->objectName()));
    // Emptying the counts priced nothing at the chosen insurer's rates.
    for (QLineEdit* box : {w->Text21, w->Text22, w->Text23, w->Text28, w->Text31})
        QCOMPARE(box->text(), QStringLiteral("0"));
    for (platform::MaskEdBox* box : {w->Text17, w->Text18, w->Text35})
        QCOMPARE(box->Text(), QStringLiteral("__/__/__"));
    QCOMPARE(w->text8->Text(), QStringLiteral("____/__/__"));
    // The patient key may be left empty or as 0.
    QVERIFY(w->bimar->text().isEmpty() || w->bimar->text() == QStringLiteral("0"));
    QCOMPARE(w->doci->text(), QStringLiteral("0"));
    QCOMPARE(w->XPCombo3->Text(), QStringLiteral("عادي"));
    QCOMPARE(w->XPCombo1->Text(), QStringLiteral("مرد"));
    QCOMPARE(w->XPCombo6->Text(), QStringLiteral("ساير بيماريها"));
    QCOMPARE(w->XPCombo7->Text(), QString());
    QCOMPARE(w->List1->count(), 0);
    QCOMPARE(w->List2->count(), 0);
    QCOMPARE(w->ListBox1->count(), 0);
    QVERIFY(!w->Text34->isEnabled());
    // New leaves the insurer and the fund as they were, and asks nothing.
    QCOMPARE(w->XPCombo2->Text(), kTamin);
    QVERIFY(!w->XPCombo9->isEnabled());
    QVERIFY(Messages::shown().isEmpty());
}

void TestInpKhedmatMin::functionKeysFromAnyBox()
{
    TestDatabase db;
    auto* w = shownWindow();
    KeyRecorder recorder;
    // The recorder on Text2 shows whether F3 and F1 still reach the box after the window acts on
    // them.
    w->Text2->installEventFilter(&recorder);
    // Leaving the empty booklet box resets the patient; the name is typed after that.
    w->Text2->setFocus();
    w->Text2->setText(QStringLiteral("typed"));
    // F3 leaves the typed name as it is.
    pressKey(w->Text2, Qt::Key_F3);
    QCOMPARE(w->Text2->text(), QStringLiteral("typed"));
    pressKey(w->Text2, Qt::Key_F1);
    QCOMPARE(w->Text2->text(), QString());
    // The key went on to the box after New.
    QCOMPARE(recorder.keys, (QList<int>{Qt::Key_F3, Qt::Key_F1}));

    w->Text14->setText(QStringLiteral("7"));
    // F1 acts from a combo box and from a masked date box, not only from a line box.
    pressKey(w->XPCombo2, Qt::Key_F1);
    QCOMPARE(w->Text14->text(), QString());
    w->Text14->setText(QStringLiteral("7"));
    pressKey(w->Text18, Qt::Key_F1);
    QCOMPARE(w->Text14->text(), QString());

    // F2 saves: the empty claim fails its checks.
    pressKey(w->Text26, Qt::Key_F2);
    QVERIFY(Forms::isLoaded<error_cheking>());
    QVERIFY(!errorLines().isEmpty());
    // F5 deletes: the question, answered No.
    Messages::queue(Messages::No);
    pressKey(w->Text9, Qt::Key_F5);
    QCOMPARE(Messages::shown(),
             (QStringList{QStringLiteral("؟آيا مطمئن هستيد که اين رکورد بايد حذف شود"), QStringLiteral("هيچ رکوردي حذف نشد")}));
}

void TestInpKhedmatMin::enterWalkForwardAndBack()
{
    TestDatabase db;
    auto* w = shownWindow();
    // Equal visit and first-session dates and a later last session keep the first-session warning
    // from stopping the walk.
    w->Text17->setText(QStringLiteral("03/05/10"));
    w->Text18->setText(QStringLiteral("03/05/10"));
    w->Text35->setText(QStringLiteral("03/05/20"));
    const QStringList forward = {"Text7", "Text2", "Text3", "XPCombo2", "XPCombo9", "XPCombo3", "text8",
                                 "Text14", "XPCombo1", "Text9", "Text10", "Text11", "Text17", "Text15",
                                 "XPCombo6", "Text18", "Text35", "XPCombo7"};
    w->Text7->setFocus();
    QCOMPARE(focused(), w->Text7);
    // Return, Down and Left take turns by i % 3, so each of them is shown to move forward.
    const Qt::Key keys[] = {Qt::Key_Return, Qt::Key_Down, Qt::Key_Left};
    for (int i = 0; i + 1 < forward.size(); ++i) {
        QWidget* box = w->findChild<QWidget*>(forward[i]);
        pressKey(focused(), keys[i % 3]);
        // A composite box may pass focus to an inner part, so the parent's name is accepted too.
        QVERIFY2(focused() && focused()->objectName() == forward[i + 1] || focused()->parentWidget()->objectName() == forward[i + 1],
                 qPrintable(forward[i] + QStringLiteral(" -> ") + (focused() ? focused()->objectName() : QString())));
        Q_UNUSED(box);
    }
    // Enter, Down and Left in the region box move nowhere.
    pressKey(focused(), Qt::Key_Down);
    QVERIFY(w->XPCombo7->hasFocus());
    // Back, with Up and Right, to the booklet box, where it stops.
    const Qt::Key back[] = {Qt::Key_Up, Qt::Key_Right};
    // On the way back Up and Right take turns by i % 2, from the region box down to the second
    // box.
    for (int i = forward.size() - 1; i > 0; --i) {
        pressKey(focused(), back[i % 2]);
        QWidget* now = focused();
        const QString name = now->objectName().isEmpty() ? now->parentWidget()->objectName() : now->objectName();
        QCOMPARE(name, forward[i - 1]);
    }
    // Up in the booklet box stays there, and the whole walk shows no message.
    pressKey(focused(), Qt::Key_Up);
    QVERIFY(w->Text7->hasFocus());
    QVERIFY(Messages::shown().isEmpty());
}

// Tab walks the boxes as the claim is filled, with every group on (three regions listed): the
// amounts before Save, the region count after Delete, the four browse buttons last.
void TestInpKhedmatMin::tabWalksTheClaimInItsOrder()
{
    TestDatabase db;
    auto* w = shownWindow();
    // Three regions in both lists and a count of 3 switch every group on, so their boxes join the
    // tab chain.
    for (const char* code : {"12", "1", "2"}) {
        w->List1->addItem(QString::fromLatin1(code));
        w->List2->addItem(QString::fromLatin1(code));
    }
    w->Text25->setText(QStringLiteral("3"));
    const QStringList order = {"Text7",    "Text2",     "Text3",     "XPCombo2", "XPCombo9",  "XPCombo3",  "text8",
                               "Text14",   "XPCombo1",  "Text9",     "Text10",   "Text11",    "Text17",    "Text15",
                               "XPCombo6", "Text18",    "Text35",    "Text26",   "XPCombo7",  "Text34",    "Command7",
                               "Command22", "Text41",   "Command20", "Combo1",   "Text36",    "Command24", "Text21",
                               "Text23",   "Text22",    "Text28",    "Text31",   "Command14", "Command1",  "Command13",
                               "List2",    "Text25",    "Command5",  "Command4", "Command3",  "Command2"};
    // Each box must exist and be enabled and visible, so a failure names the box instead of
    // showing a wrong walk.
    for (const QString& name : order) {
        QWidget* box = w->findChild<QWidget*>(name);
        QVERIFY2(box && box->isEnabled() && box->isVisible(), qPrintable(name));
    }
    // Focus may sit on an unnamed inner part or a qt_ child; the first named ancestor below the
    // window is taken.
    auto nameOf = [w](QWidget* f) {
        for (; f && f != w; f = f->parentWidget())
            if (!f->objectName().isEmpty() && !f->objectName().startsWith(QLatin1String("qt_")))
                return f->objectName();
        return QString();
    };
    w->Text7->setFocus(Qt::TabFocusReason);
    QStringList walked{nameOf(focused())};
    for (int i = 1; i < order.size(); ++i) {
        // keyClick sends a press and a release, so Tab moves through the window's usual focus
        // chain.
        QTest::keyClick(focused(), Qt::Key_Tab);
        walked << nameOf(focused());
    }
    QCOMPARE(walked, order);
    QVERIFY(Messages::shown().isEmpty());
}

void TestInpKhedmatMin::firstSessionCheck_data()
{
    // Rows give the visit date, the first-session date and whether Enter in the first-session box
    // warns.
    QTest::addColumn<QString>("visit");
    QTest::addColumn<QString>("first");
    QTest::addColumn<bool>("warned");
    // A missing visit date warns as a first session before the visit does.
    QTest::newRow("no visit date") << QString() << "03/05/10" << true;
    QTest::newRow("same day") << "03/05/10" << "03/05/10" << false;
    QTest::newRow("a day before") << "03/05/10" << "03/05/09" << true;
    // An empty first-session box is not checked.
    QTest::newRow("no first session") << "03/05/10" << QString() << false;
}

void TestInpKhedmatMin::firstSessionCheck()
{
    QFETCH(QString, visit);
    QFETCH(QString, first);
    QFETCH(bool, warned);
    TestDatabase db;
    auto* w = shownWindow();
    if (!visit.isEmpty())
        w->Text17->setText(visit);
    if (!first.isEmpty())
        w->Text18->setText(first);
    w->Text18->setFocus();
    // On a warning the focus stays in Text18; otherwise Enter moves on to Text35.
    pressKey(w->Text18, Qt::Key_Return);
    QCOMPARE(Messages::shown(), warned ? QStringList{kFirstSessionWarning} : QStringList{});
    QCOMPARE(w->Text18->hasFocus(), warned);
    QCOMPARE(w->Text35->hasFocus(), !warned);
}

void TestInpKhedmatMin::diagnosisCodeAndTitle()
{
    TestDatabase db;
    auto* w = shownWindow();
    w->Text15->setFocus();
    // keyClicks types key by key, so the title follows each change of the code.
    QTest::keyClicks(w->Text15, QStringLiteral("12a"));
    QCOMPARE(w->XPCombo6->Text(), QStringLiteral("فلج عصب صورت"));
    // An unknown code empties the title.
    w->Text15->setText(QStringLiteral("999"));
    QCOMPARE(w->XPCombo6->Text(), QString());
    // Picking a title writes its code into Text15.
    choose(w->XPCombo6, QStringLiteral("اسکوليوز"));
    QCOMPARE(w->Text15->text(), QStringLiteral("14"));
}

void TestInpKhedmatMin::insurerRule_data()
{
    // Rows give the insurer text, whether it is picked from the list or only set as text, and
    // whether the fund box stays open.
    QTest::addColumn<QString>("insurer");
    QTest::addColumn<bool>("picked");
    QTest::addColumn<bool>("fundOpen");
    QTest::newRow("social security picked") << kTamin << true << false;
    QTest::newRow("medical services picked") << kMedical << true << true;
    // A trailing blank or CR LF still leaves the fund open, as for the medical services insurer.
    QTest::newRow("medical services with a blank") << kMedical + QLatin1Char(' ') << false << true;
    QTest::newRow("medical services with a line end") << kMedical + QStringLiteral("\r\n") << false << true;
    QTest::newRow("medical services typed") << kMedical << false << true;
}

void TestInpKhedmatMin::insurerRule()
{
    QFETCH(QString, insurer);
    QFETCH(bool, picked);
    QFETCH(bool, fundOpen);
    TestDatabase db;
    auto* w = shownWindow();
    // Non-default fund and type, to see which insurer resets them.
    w->XPCombo9->setText(QStringLiteral("روستايي"));
    w->XPCombo3->setText(QStringLiteral("وظيفه"));
    if (picked)
        choose(w->XPCombo2, insurer);
    else
        w->XPCombo2->setText(insurer);
    w->XPCombo2->setFocus();
    // Enter in the insurer box confirms it.
    pressKey(w->XPCombo2, Qt::Key_Return);
    QCOMPARE(w->XPCombo9->isEnabled(), fundOpen);
    QVERIFY(w->XPCombo3->isEnabled());
    if (fundOpen) {
        QVERIFY(w->XPCombo9->hasFocus());
        QCOMPARE(w->XPCombo9->Text(), QStringLiteral("روستايي"));
    } else {
        // With the social security insurer the fund is closed, focus skips to the type box, and
        // fund and type return to their defaults.
        QVERIFY(w->XPCombo3->hasFocus());
        QCOMPARE(w->XPCombo9->Text(), QStringLiteral("کارمندي"));
        QCOMPARE(w->XPCombo3->Text(), QStringLiteral("عادي"));
    }
    // The confirmed insurer is the one the pricing reads, found by the trimmed text.
    QVERIFY(w->bmm->hasCurrent());
    // kMedical with "\r\n" still finds the row named kMedical.
    QCOMPARE(w->bmm->text(QStringLiteral("bim_name")), insurer.trimmed());
}

void TestInpKhedmatMin::regionPicker()
{
    TestDatabase db;
    auto* w = shownWindow();
    choose(w->XPCombo7, QStringLiteral("زانو"));
    // The picked region's code, 12 here, goes into Text24.
    QCOMPARE(w->Text24->text(), QStringLiteral("12"));
    // Enter adds the region and the focus stays for the next one; Esc opens list 1's dialog
    // (the K box it would go to is still off).
    choose(w->XPCombo2, QStringLiteral("تامين اجتماعي"));
    w->XPCombo7->setFocus();
    pressKey(w->XPCombo7, Qt::Key_Return);
    // The region's code goes into List1 and the count becomes 1.
    QCOMPARE(texts(w->List1), QStringList{"12"});
    QCOMPARE(w->Text25->text(), QStringLiteral("1"));
    QVERIFY(w->XPCombo7->hasFocus() || focused()->parentWidget() == w->XPCombo7);
    Forms::unload<error_cheking>();
    w->Text25->clear();
    pressKey(w->XPCombo7, Qt::Key_Escape);
    QVERIFY(Forms::isLoaded<khedmat_select_min>());
    QVERIFY(w->Text34->isEnabled());
    // A region text not in the list, then clicked, empties the code.
    w->XPCombo7->setText(QStringLiteral("no such region"));
    w->XPCombo7_Click();
    QCOMPARE(w->Text24->text(), QString());
}

// ---------------------------------------------------------------------------------------------
namespace {
// A claim with five regions and three lists whose stored prices differ from today's tariffs.
qint64 addFullClaim(clinic::Connection& c, qint64 patient, const QString& endDate = QStringLiteral("03/05/20"))
{
    // num_of_K 2.125 checks the display's rounding; the prices differ from what the tariffs would
    // give.
    const qint64 key = addClaim(c, {{QStringLiteral("bimar_code"), patient},
                                    {QStringLiteral("pezeshk_code"), 4455},
                                    {QStringLiteral("kh_db_page"), 17},
                                    {QStringLiteral("kh_scode"), 3},
                                    {QStringLiteral("kh_visit_date"), QStringLiteral("03/05/01")},
                                    {QStringLiteral("kh_date"), QStringLiteral("03/05/02")},
                                    {QStringLiteral("kh_end_date"), endDate},
                                    {QStringLiteral("kh_ozvcode"), 12},
                                    {QStringLiteral("kh_ozvcode2"), 2},
                                    {QStringLiteral("kh_ozvcode3"), 9},
                                    {QStringLiteral("kh_ozvcode4"), 1},
                                    {QStringLiteral("kh_ozvcode5"), 3},
                                    {QStringLiteral("kh_nahie"), 5},
                                    {QStringLiteral("kh_tedad_fizio"), 10},
                                    {QStringLiteral("num_of_K"), 2.125},
                                    {QStringLiteral("num_of_K2"), 1},
                                    {QStringLiteral("num_of_K3"), 1.5},
                                    {QStringLiteral("num_of_K4"), 4},
                                    {QStringLiteral("kh_full_price"), 123456},
                                    {QStringLiteral("kh_bim_price"), 1111},
                                    {QStringLiteral("kh_sick_price"), 2222}});
    // Two services in list 1 and one in each of lists 2, 3 and 4.
    addService(c, 1, key, QStringLiteral("901"), 1);
    addService(c, 1, key, QStringLiteral("902"), 1.125);
    addService(c, 2, key, QStringLiteral("903"), 1);
    addService(c, 3, key, QStringLiteral("904"), 1.5);
    addService(c, 4, key, QStringLiteral("905"), 4);
    return key;
}
}  // namespace

void TestInpKhedmatMin::displayOfAStoredClaim()
{
    TestDatabase db;
    qint64 key;
    {
        clinic::Connection c;
        const qint64 p = addPatient(c, QStringLiteral("B1"), QStringLiteral("Fam"));
        addDoctor(c, QStringLiteral("4455"), QStringLiteral("DrF"));
        // An empty end date, to check that the mask is kept.
        key = addFullClaim(c, p, QString());
    }
    auto* w = Forms::get<inp_khedmat_min>();
    // A row already in scratch list 4, which the display must leave alone.
    w->dbs->exec(QStringLiteral("INSERT INTO temp_list_of_khadamat4 (khautocode, kh_int_code, k_of_this) VALUES (9, 'X', 1)"));
    // First loads the only claim.
    w->Command5_Click();
    QCOMPARE(w->khdm->text(), QString::number(key));
    // The first patient added has key 1.
    QCOMPARE(w->bimar->text(), QStringLiteral("1"));
    QCOMPARE(w->Text7->text(), QStringLiteral("B1"));
    QCOMPARE(w->Text3->text(), QStringLiteral("Fam"));
    QCOMPARE(w->Text9->text(), QStringLiteral("4455"));
    QCOMPARE(w->doci->text(), QStringLiteral("1"));
    QCOMPARE(w->Text10->text(), QStringLiteral("DrF"));
    QCOMPARE(w->Text14->text(), QStringLiteral("17"));
    QCOMPARE(w->Text15->text(), QStringLiteral("3"));
    QCOMPARE(w->XPCombo6->Text(), QStringLiteral("فتق ديسک کمري"));
    QCOMPARE(w->Text17->Text(), QStringLiteral("03/05/01"));
    QCOMPARE(w->Text18->Text(), QStringLiteral("03/05/02"));
    // An empty last session date keeps the empty mask.
    QCOMPARE(w->Text35->Text(), QStringLiteral("__/__/__"));
    QCOMPARE(w->Text35->Mask(), QStringLiteral("##/##/##"));
    // All five regions, keys and names item by item.
    QCOMPARE(texts(w->List1), (QStringList{"12", "2", "9", "1", "3"}));
    QCOMPARE(texts(w->List2), (QStringList{"زانو", "شانه", "کمر", "گردن", "بازو"}));
    QCOMPARE(texts(w->ListBox1), (QStringList{"901", "902"}));
    QCOMPARE(texts(w->ListBox2), (QStringList{"903"}));
    QCOMPARE(texts(w->ListBox3), (QStringList{"904"}));
    // 2.125 is shown with two decimals as 2.12.
    QCOMPARE(w->Text34->text(), QStringLiteral("2.12"));
    QCOMPARE(w->Text41->text(), QStringLiteral("1"));
    QCOMPARE(w->Text36->text(), QStringLiteral("1.5"));
    // The region count is kh_nahie, 5 here.
    QCOMPARE(w->Text25->text(), QStringLiteral("5"));
    QCOMPARE(w->Text26->text(), QStringLiteral("10"));
    // Stored prices as stored, whatever today's tariffs give.
    QCOMPARE(w->Text21->text(), QStringLiteral("123456"));
    QCOMPARE(w->Text22->text(), QStringLiteral("1111"));
    QCOMPARE(w->Text23->text(), QStringLiteral("2222"));
    // Lists 1 to 3 in the scratch lists; the fourth is left alone.
    QCOMPARE(scratchRows(w, 1), 2);
    QCOMPARE(scratchRows(w, 2), 1);
    QCOMPARE(scratchRows(w, 3), 1);
    QCOMPARE(w->dbs->scalar(QStringLiteral("SELECT kh_int_code FROM temp_list_of_khadamat4")).toString(), QStringLiteral("X"));
}

void TestInpKhedmatMin::displayOfAClaimWithOneRegion()
{
    TestDatabase db;
    {
        clinic::Connection c;
        const qint64 p = addPatient(c, QStringLiteral("B1"), QStringLiteral("Fam"));
        const qint64 key = addFullClaim(c, p);
        // kh_nahie 1 says one region, although five codes and four lists are stored.
        c.exec(QStringLiteral("UPDATE khadamat SET kh_nahie = 1 WHERE kh_autocode = ?"), {key});
    }
    auto* w = Forms::get<inp_khedmat_min>();
    w->Command5_Click();
    QCOMPARE(texts(w->ListBox1), (QStringList{"901", "902"}));
    // Lists 2 and 3 stay out of their boxes and K2 is off and empty, yet scratch list 2 still gets
    // its row.
    QCOMPARE(w->ListBox2->count(), 0);
    QCOMPARE(w->ListBox3->count(), 0);
    QVERIFY(w->Text34->isEnabled());
    QVERIFY(!w->Text41->isEnabled());
    QCOMPARE(w->Text41->text(), QString());
    QCOMPARE(scratchRows(w, 2), 1);
    QCOMPARE(w->Text35->Text(), QStringLiteral("03/05/20"));
}

void TestInpKhedmatMin::navigationAtBothEnds()
{
    TestDatabase db;
    QList<qint64> keys;
    {
        clinic::Connection c;
        const qint64 p1 = addPatient(c, QStringLiteral("B1"), QStringLiteral("One"));
        const qint64 p2 = addPatient(c, QStringLiteral("B2"), QStringLiteral("Two"));
        // By patient, then by key: p1's claims come first.
        keys << addClaim(c, {{QStringLiteral("bimar_code"), p2}});
        keys << addClaim(c, {{QStringLiteral("bimar_code"), p1}});
        keys << addClaim(c, {{QStringLiteral("bimar_code"), p1}});
    }
    const QStringList order = {QString::number(keys[1]), QString::number(keys[2]), QString::number(keys[0])};
    auto* w = Forms::get<inp_khedmat_min>();
    w->Command5_Click();
    QCOMPARE(w->khdm->text(), order[0]);
    // At the first claim, first and previous are off.
    QCOMPARE(buttons(w), (Buttons{false, false, true, true}));
    w->Command4_Click();
    // Previous at the first claim stays there.
    QCOMPARE(w->khdm->text(), order[0]);
    QCOMPARE(buttons(w), (Buttons{false, false, true, true}));
    w->Command3_Click();
    QCOMPARE(w->khdm->text(), order[1]);
    QCOMPARE(buttons(w), (Buttons{true, true, true, true}));
    w->Command3_Click();
    QCOMPARE(w->khdm->text(), order[2]);
    QCOMPARE(w->Text3->text(), QStringLiteral("Two"));
    QCOMPARE(buttons(w), (Buttons{true, true, true, true}));
    w->Command3_Click();
    QCOMPARE(w->khdm->text(), order[2]);
    // Next at the last claim stays there and turns next and last off.
    QCOMPARE(buttons(w), (Buttons{true, true, false, false}));
    w->Command2_Click();
    // Last at the last claim stays there too.
    QCOMPARE(w->khdm->text(), order[2]);
    QCOMPARE(buttons(w), (Buttons{true, true, false, false}));
    w->Command4_Click();
    // Previous from the last claim goes back one and shows that claim's patient again.
    QCOMPARE(w->khdm->text(), order[1]);
    QCOMPARE(w->Text3->text(), QStringLiteral("One"));
}

void TestInpKhedmatMin::navigationFromAnUnsavedClaim()
{
    TestDatabase db;
    {
        clinic::Connection c;
        const qint64 p = addPatient(c, QStringLiteral("B1"), QStringLiteral("One"));
        for (int i = 0; i < 3; ++i)
            addClaim(c, {{QStringLiteral("bimar_code"), p}});
    }
    auto* w = Forms::get<inp_khedmat_min>();
    // With three claims stored, the unsaved claim has the predicted key 4.
    QCOMPARE(w->khdm->text(), QStringLiteral("4"));
    w->Command4_Click();
    // Previous from the unsaved claim lands on claim 1, with first and previous off.
    QCOMPARE(w->khdm->text(), QStringLiteral("1"));
    QCOMPARE(buttons(w), (Buttons{false, false, true, true}));
    w->Command1_Click();
    w->Command3_Click();
    // After New, Next lands on claim 3 and every browse button is off.
    QCOMPARE(w->khdm->text(), QStringLiteral("3"));
    QCOMPARE(buttons(w), (Buttons{false, false, false, false}));
}

void TestInpKhedmatMin::navigationOnAnEmptyTable()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat_min>();
    // Each of the four browse steps on an empty table keeps key 0, leaves every button on and
    // shows nothing.
    for (auto step : {&inp_khedmat_min::Command5_Click, &inp_khedmat_min::Command4_Click,
                      &inp_khedmat_min::Command3_Click, &inp_khedmat_min::Command2_Click}) {
        (w->*step)();
        QCOMPARE(w->khdm->text(), QStringLiteral("0"));
        QCOMPARE(buttons(w), (Buttons{true, true, true, true}));
    }
    QVERIFY(Messages::shown().isEmpty());
}

// Two patients with one booklet number: the claim shows its own patient, not the first.
void TestInpKhedmatMin::patientOfTheClaimByKey()
{
    TestDatabase db;
    qint64 second;
    {
        clinic::Connection c;
        // Both patients share booklet B1; the claim names the second by its key.
        addPatient(c, QStringLiteral("B1"), QStringLiteral("First"), {{QStringLiteral("s_file"), QStringLiteral("11")}});
        second = addPatient(c, QStringLiteral("B1"), QStringLiteral("Second"),
                            {{QStringLiteral("s_file"), QStringLiteral("22")}, {QStringLiteral("s_sex"), 1},
                             {QStringLiteral("box"), 7}, {QStringLiteral("s_daftar_k"), 9},
                             {QStringLiteral("s_db_validate"), QStringLiteral("1404/01/02")}});
        addClaim(c, {{QStringLiteral("bimar_code"), second}});
    }
    auto* w = Forms::get<inp_khedmat_min>();
    w->Command5_Click();
    QCOMPARE(w->bimar->text(), QString::number(second));
    QCOMPARE(w->Text3->text(), QStringLiteral("Second"));
    QCOMPARE(w->Text1->text(), QStringLiteral("22"));
    QCOMPARE(w->Text7->text(), QStringLiteral("B1"));
    QCOMPARE(w->XPCombo1->Text(), QStringLiteral("مرد"));
    // box 7 and s_daftar_k 9 are both expected to show the same text.
    QCOMPARE(w->XPCombo9->Text(), QStringLiteral("ساير"));
    QCOMPARE(w->XPCombo3->Text(), QStringLiteral("ساير"));
    // s_bm_k 103, the addPatient default, shows the social security insurer.
    QCOMPARE(w->XPCombo2->Text(), kTamin);
    // A validity date stored with its slashes is shown whole, unmasked.
    QCOMPARE(w->text8->Text(), QStringLiteral("1404/01/02"));
}

void TestInpKhedmatMin::missingPatientEmptiesThePatientBoxes()
{
    TestDatabase db;
    {
        clinic::Connection c;
        addPatient(c, QStringLiteral("B1"), QStringLiteral("First"));
        const qint64 p = addPatient(c, QStringLiteral("B2"), QStringLiteral("Gone"));
        // Claim 1 names patient 1; claim 2 names a patient deleted just after.
        addClaim(c, {{QStringLiteral("bimar_code"), 1}});
        addClaim(c, {{QStringLiteral("bimar_code"), p}});
        c.exec(QStringLiteral("DELETE FROM sick WHERE s_autocode = ?"), {p});
    }
    auto* w = Forms::get<inp_khedmat_min>();
    w->Command5_Click();
    QCOMPARE(w->Text3->text(), QStringLiteral("First"));
    // Next moves to the claim whose patient is gone: patient key, patient boxes and validity mask
    // are emptied.
    w->Command3_Click();
    QCOMPARE(w->khdm->text(), QStringLiteral("2"));
    QVERIFY(w->bimar->text().isEmpty());
    for (QLineEdit* box : {w->Text1, w->Text2, w->Text3, w->Text7})
        QVERIFY2(box->text().isEmpty(), qPrintable(box->objectName()));
    QCOMPARE(w->text8->Text(), QStringLiteral("____/__/__"));
}

// The price boxes hold eight places: an amount of millions typed with its group separators
// ("6,500,000", nine keys) is the number pasted, not a box stopped at "6,500,00".
void TestInpKhedmatMin::typedGroupedPrices()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat_min>();
    for (QLineEdit* box : {w->Text21, w->Text22, w->Text23, w->Text28, w->Text31}) {
        // Each amount box gets the grouped amount once typed and once pasted.
        for (const auto way : {text_arrival::Way::Typed, text_arrival::Way::CtrlV}) {
            box->clear();
            text_arrival::arrive(box, way, QStringLiteral("۶٬۵۰۰٬۰۰۰"));
            // The box must hold a number, and numberInBox must read back 6500000.
            QVERIFY2(!platform::holdsNoNumber(box), qPrintable(box->objectName() + u' ' + box->text()));
            QCOMPARE(platform::numberInBox(box), 6500000.0);
        }
    }
}

void TestInpKhedmatMin::historyAndNote()
{
    TestDatabase db;
    {
        clinic::Connection c;
        const qint64 p = addPatient(c, QStringLiteral("B1"), QStringLiteral("One"));
        addClaim(c, {{QStringLiteral("bimar_code"), p}, {QStringLiteral("kh_date"), QStringLiteral("03/01/01")}});
        addClaim(c, {{QStringLiteral("bimar_code"), p}, {QStringLiteral("kh_date"), QStringLiteral("03/02/01")}});
    }
    auto* w = Forms::get<inp_khedmat_min>();
    // With no claim shown, History only shows the message and opens no window.
    w->Command15_Click();
    QCOMPARE(Messages::shown(), QStringList{kHistoryMessage});
    QVERIFY(!Forms::isLoaded<moraje2>());

    // With claim 1 shown, its patient's history opens.
    w->Command5_Click();
    w->Command15_Click();
    QVERIFY(Forms::isLoaded<moraje2>());
    auto* h = Forms::get<moraje2>();
    // Row 2, column 1 holds the second claim's date.
    QCOMPARE(h->MSHFlexGrid1->TextMatrix(2, 1), QStringLiteral("03/02/01"));
    h->MSHFlexGrid1->setRow(2);
    // Clicking that row brings claim 2 into the claim window.
    h->MSHFlexGrid1_Click();
    QCOMPARE(w->khdm->text(), QStringLiteral("2"));
    QVERIFY(!w->Check3->isChecked());

    // Reset so only the note's message is compared.
    Messages::reset();
    w->Command16_Click();
    QCOMPARE(Messages::shown(),
             QStringList{QStringLiteral("آخرين جلسه به منظور تعيين ماه ارسال اين نسخه به بيمه است و اين نسخه در ماه ثبت شده در اين قسمت ارسال خواهد شد")});
}

void TestInpKhedmatMin::khn2sGivesTheLatinTitle()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat_min>();
    const QString code = scalar(QStringLiteral("SELECT kh_code FROM khedmat ORDER BY rowid")).toString();
    const QString en = scalar(QStringLiteral("SELECT en_name FROM khedmat ORDER BY rowid")).toString();
    // The code is found with blanks around it; an unknown code gives an empty title.
    QCOMPARE(w->khn2s(QStringLiteral(" ") + code + QStringLiteral(" ")), en);
    QCOMPARE(w->khn2s(QStringLiteral("no such code")), QString());
}

// ---------------------------------------------------------------------------------------------
void TestInpKhedmatMin::requiredFieldLines()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat_min>();
    // A count of 3 makes all three lists and K values required.
    w->Text25->setText(QStringLiteral("3"));
    // The count priced the claim; the amounts are emptied after it, the price first (its change
    // writes the share).
    for (QLineEdit* box : {w->Text21, w->Text23, w->Text22, w->Text28, w->Text31})
        box->clear();
    w->XPCombo6->setText(QString());
    // Entry_control returns true when a check fails.
    QVERIFY(w->Entry_control());
    const QStringList expected = {
        QStringLiteral("اعتباردفترچه") + kSuffix,
        QStringLiteral("کد نظام پزشکي") + kSuffix,
        QStringLiteral("صفحه دفترچه  بدرستي وارد نشده است"),
        QStringLiteral("تشخيص") + kSuffix,
        QStringLiteral("تشخيص") + kSuffix,
        QStringLiteral("تاريخ ويزيت پزشک") + kSuffix,
        QStringLiteral("شروع خدمت") + kSuffix,
        QStringLiteral("اتمام خدمت") + kSuffix,
        QStringLiteral("عضو") + kSuffix,
        QStringLiteral("کد بين المللي خدمات  براي  K1   بدرستي وارد نشده است"),
        QStringLiteral("کد بين المللي خدمات براي  K2   بدرستي وارد نشده است"),
        QStringLiteral("کد بين المللي خدمات براي  K3   بدرستي وارد نشده است"),
        QStringLiteral(" مقدار K1  بدرستي وارد نشده است"),
        QStringLiteral(" مقدار K2  بدرستي وارد نشده است"),
        QStringLiteral(" مقدار K3  بدرستي وارد نشده است"),
        QStringLiteral("نرخ دولتي") + kSuffix,
        QStringLiteral("فرانشيز بيمار") + kSuffix,
        QStringLiteral("سهم بيمه") + kSuffix,
        QStringLiteral("نرخ خصوصي  بدرستي وارد نشده است"),
        QStringLiteral("مابه التفاوت") + kSuffix,
        QStringLiteral("تعدادجلسات  بدرستي وارد نشده است"),
    };
    // One line for each failed field, in field order; the diagnosis line is expected twice in a
    // row.
    QCOMPARE(errorLines(), expected);
    // Label2 shows the number of lines, 21.
    QCOMPARE(Forms::get<error_cheking>()->Label2->text(), QString::number(expected.size()));
    // requiredFields holds 26 entries.
    QCOMPARE(compact::requiredFields().size(), 26);
}

void TestInpKhedmatMin::requiredListsByRegionCount_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<QStringList>("lines");
    const QString list2 = QStringLiteral("کد بين المللي خدمات براي  K2   بدرستي وارد نشده است");
    const QString list3 = QStringLiteral("کد بين المللي خدمات براي  K3   بدرستي وارد نشده است");
    const QString k2 = QStringLiteral(" مقدار K2  بدرستي وارد نشده است");
    const QString k3 = QStringLiteral(" مقدار K3  بدرستي وارد نشده است");
    QTest::newRow("1") << "1" << QStringList{};
    QTest::newRow("2") << "2" << QStringList{list2, k2};
    // 2.5 asks for the same as 2, not for list 3.
    QTest::newRow("2.5") << "2.5" << QStringList{list2, k2};
    QTest::newRow("3") << "3" << QStringList{list2, list3, k2, k3};
    // A blank count asks for the count only.
    QTest::newRow("blank") << "" << QStringList{QStringLiteral("تعداد ناحيه / اندام") + kSuffix};
}

// Lists and K totals 2 and 3 are required from 2 and 3 regions on; a blank count asks for
// the count itself and for none of them.
void TestInpKhedmatMin::requiredListsByRegionCount()
{
    QFETCH(QString, count);
    QFETCH(QStringList, lines);
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat_min>();
    fillValid(w);
    w->Text25->setText(count);
    // The count's own groups: what a region count clears is not what this test is about.
    w->ListBox1->clear();
    w->ListBox1->addItem(QStringLiteral("901"));
    w->Text34->setText(QStringLiteral("2"));
    w->Text21->setText(QStringLiteral("1000"));
    w->Text22->setText(QStringLiteral("1000"));
    w->Text23->setText(QStringLiteral("1000"));
    w->Text28->setText(QStringLiteral("1000"));
    w->Text31->setText(QStringLiteral("1000"));
    // Count "1" passes with no lines; every other row fails with exactly its lines.
    QCOMPARE(w->Entry_control(), !lines.isEmpty());
    QCOMPARE(errorLines(), lines);
}

void TestInpKhedmatMin::presenceOnly_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fails");
    // A date typed in part names no day: not entered.
    QTest::newRow("visit date typed in part") << "Text17" << "85/__/__" << true;
    // A complete date passes; only presence is checked here.
    QTest::newRow("visit date of a day") << "Text17" << "85/02/31" << false;
    QTest::newRow("visit date empty mask") << "Text17" << "" << true;
    QTest::newRow("K 0 is present") << "Text34" << "0" << false;
    QTest::newRow("blanks are blank") << "Text26" << "   " << true;
    QTest::newRow("page of blanks") << "Text14" << "  " << true;
    // A price that is no number still counts as present.
    QTest::newRow("price that is no number") << "Text21" << "abc" << false;
}

void TestInpKhedmatMin::presenceOnly()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(bool, fails);
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat_min>();
    fillValid(w);
    // A masked box is emptied with its mask off, then given the mask back, so it holds the bare
    // mask before the row's text goes in.
    if (auto* masked = w->findChild<platform::MaskEdBox*>(box)) {
        masked->setMask(QString());
        masked->setText(QString());
        masked->setMask(QStringLiteral("##/##/##"));
        if (!text.isEmpty())
            masked->setText(text);
    } else {
        w->findChild<QLineEdit*>(box)->setText(text);
    }
    if (box == QLatin1String("Text34") || box == QLatin1String("Text26") || box == QLatin1String("Text21")) {
        // Pricing may rewrite the amounts after a K or session change: fill them again.
        for (QLineEdit* b : {w->Text21, w->Text23, w->Text22, w->Text28, w->Text31})
            if (b != w->findChild<QLineEdit*>(box))
                b->setText(QStringLiteral("1000"));
    }
    // A failing row gives exactly one line, a passing row none.
    QCOMPARE(w->Entry_control(), fails);
    QCOMPARE(errorLines().size(), fails ? 1 : 0);
}

void TestInpKhedmatMin::threeFailuresAndAPass()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat_min>();
    fillValid(w);
    // Three required fields are emptied.
    w->Text9->clear();
    w->Text14->clear();
    w->Text26->clear();
    for (QLineEdit* b : {w->Text21, w->Text23, w->Text22, w->Text28, w->Text31})
        b->setText(QStringLiteral("1000"));
    // Two runs over the same state.
    for (int run = 0; run < 2; ++run) {
        QVERIFY(w->Entry_control());
        // The second run shows the same lines once, not twice.
        QCOMPARE(errorLines(),
                 (QStringList{QStringLiteral("کد نظام پزشکي") + kSuffix, QStringLiteral("صفحه دفترچه  بدرستي وارد نشده است"),
                              QStringLiteral("تعدادجلسات  بدرستي وارد نشده است")}));
        QCOMPARE(Forms::get<error_cheking>()->Label2->text(), QStringLiteral("3"));
        // The error window stays visible after each run.
        QVERIFY(Forms::get<error_cheking>()->isVisible());
    }
    w->Text9->setText(QStringLiteral("4455"));
    w->Text14->setText(QStringLiteral("12"));
    w->Text26->setText(QStringLiteral("10"));
    for (QLineEdit* b : {w->Text21, w->Text23, w->Text22, w->Text28, w->Text31})
        b->setText(QStringLiteral("1000"));
    // With every field filled the check passes and the error window is unloaded.
    QVERIFY(!w->Entry_control());
    QVERIFY(!Forms::isLoaded<error_cheking>());
}

void TestInpKhedmatMin::olderCheckWritesTheTextBox()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat_min>();
    w->Text7->setText(QStringLiteral("B9"));
    fillValid(w);
    // No insurer, diagnosis 0 and no price make the older check write its three lines.
    w->XPCombo2->setText(QString());
    w->Text15->setText(QStringLiteral("0"));
    w->Text21->clear();
    auto* e = Forms::get<error_cheking>();
    // The earlier text must be replaced, not added to.
    e->Text1->setPlainText(QStringLiteral("earlier"));
    // Like Entry_control, phisiotrap_control returns true when a line fails.
    QVERIFY(w->phisiotrap_control());
    // CR is removed so the lines compare with plain \n ends.
    QCOMPARE(e->Text1->toPlainText().remove(QLatin1Char('\r')),
             QStringLiteral("نوع بيمه بدرستي انتخاب نشده است\n") + QStringLiteral("تشخيص  بدرستي انتخاب نشده است\n")
                 + QStringLiteral("نرخ دولتي بدرستي انتخاب نشده است\n"));
    // The count is written with a leading blank.
    QCOMPARE(e->Label2->text(), QStringLiteral(" 3"));
    // The text as written keeps its CR LF line ends.
    const compact::OlderCheck check{{4, 9}, {QStringLiteral("a"), QStringLiteral("b")}};
    // Each line gets CR LF and follows the prefix: "x" + "a\r\n" + "b\r\n".
    QCOMPARE(compact::olderCheckText(QStringLiteral("x"), check), QStringLiteral("xa\r\nb\r\n"));
    QCOMPARE(compact::olderCheckCount(0), QStringLiteral(" 0"));
}

void TestInpKhedmatMin::lookOfWindow()
{
    TestDatabase db;
    {
        clinic::Connection c;
        const qint64 p = addPatient(c, QStringLiteral("5500000007"), QStringLiteral("محمدي نژاد"),
                                    {{QStringLiteral("s_name"), QStringLiteral("فاطمه")}, {QStringLiteral("s_bm_k"), 105},
                                     {QStringLiteral("box"), 1}, {QStringLiteral("s_daftar_k"), 1}});
        insert(c, QStringLiteral("doctors"),
               {{QStringLiteral("d_nezam_code"), QStringLiteral("84512")}, {QStringLiteral("d_family"), QStringLiteral("کريمي")},
                {QStringLiteral("d_name"), QStringLiteral("علي رضا")}});
        const qint64 key = addClaim(c, {{QStringLiteral("bimar_code"), p},
                                        {QStringLiteral("pezeshk_code"), 84512},
                                        {QStringLiteral("kh_db_page"), 17},
                                        {QStringLiteral("kh_scode"), 3},
                                        {QStringLiteral("kh_visit_date"), QStringLiteral("03/02/03")},
                                        {QStringLiteral("kh_date"), QStringLiteral("03/02/05")},
                                        {QStringLiteral("kh_end_date"), QStringLiteral("03/02/16")},
                                        {QStringLiteral("kh_ozvcode"), 12},
                                        {QStringLiteral("kh_ozvcode2"), 2},
                                        {QStringLiteral("kh_nahie"), 2},
                                        {QStringLiteral("kh_tedad_fizio"), 10},
                                        {QStringLiteral("num_of_K"), 6},
                                        {QStringLiteral("num_of_K2"), 4.5},
                                        {QStringLiteral("kh_full_price"), 4410000},
                                        {QStringLiteral("kh_bim_price"), 3087000},
                                        {QStringLiteral("kh_sick_price"), 1323000}});
        // Services use the first and the fourth khedmat code by kh_autocode.
        const QString a = scalar(QStringLiteral("SELECT kh_code FROM khedmat ORDER BY kh_autocode LIMIT 1")).toString();
        const QString b = scalar(QStringLiteral("SELECT kh_code FROM khedmat ORDER BY kh_autocode LIMIT 1 OFFSET 3")).toString();
        addService(c, 1, key, a, 3);
        addService(c, 1, key, b, 3);
        addService(c, 2, key, a, 4.5);
    }
    // The Persian look is applied before the window is shown and grabbed.
    platform::applyPersianLook(*qApp);
    auto* w = Forms::show<inp_khedmat_min>();
    // First shows the stored claim; the saved notice is then shown for the picture.
    w->Command5_Click();
    w->showSavedNotice();
    // Waiting until exposed lets grab paint the window as it appears.
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const QPixmap shot = w->grab();
    QVERIFY(!shot.isNull());
    // CLINIC_GRAB_DIR keeps a picture of the window for a look at its layout.
    if (const QString dir = qEnvironmentVariable("CLINIC_GRAB_DIR"); !dir.isEmpty())
        QVERIFY(shot.save(QDir(dir).filePath(QStringLiteral("inp_khedmat_min.png"))));
    // layout::faults must find nothing; layout::report explains any fault.
    QVERIFY2(layout::faults(w).isEmpty(), qPrintable(layout::report(w)));
    QCOMPARE(w->layoutDirection(), Qt::RightToLeft);
    QCOMPARE(w->Text7->text(), QStringLiteral("5500000007"));

    // The validation-error window with the lines of an empty claim and the older check's text.
    w->Command1_Click();
    QVERIFY(w->Entry_control());
    w->phisiotrap_control();
    auto* e = Forms::get<error_cheking>();
    QVERIFY(QTest::qWaitForWindowExposed(e));
    const QPixmap errors = e->grab();
    if (const QString dir = qEnvironmentVariable("CLINIC_GRAB_DIR"); !dir.isEmpty())
        QVERIFY(errors.save(QDir(dir).filePath(QStringLiteral("error_cheking_min.png"))));
    QVERIFY2(layout::faults(e).isEmpty(), qPrintable(layout::report(e)));
}

// QTEST_MAIN creates the QApplication these widget tests need.
QTEST_MAIN(TestInpKhedmatMin)
#include "test_inp_khedmat_min.moc"

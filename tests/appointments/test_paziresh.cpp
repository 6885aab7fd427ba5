// The reception window's frame, patient and physician boxes and keyboard, driven through its
// named controls on a temporary database.

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "appointments/reception_rules.h"
#include "common/error_cheking.h"
#include "dialogs/visit_history.h"
#include "entry/inp_khedmat.h"
#include "platform/flexgrid.h"
#include "platform/look.h"
#include "platform/maskedbox.h"
#include "reception_helpers.h"
#include "refdata/codes.h"
#include "test_database.h"

using namespace reception_test;
using platform::Forms;
using platform::Messages;

namespace {

// Insurer word that enables the fund box XPCombo9: with it the forward walk goes from the insurer
// to the fund and on to the kind, and codesShownAsWords uses it as the insurer for insurer code
// 105.
const QString kMedical = QStringLiteral("خدمات درماني");
// Insurer word shown for insurer code 103; the fund box stays disabled with it, so the walk tests
// use it as the insurer outside the fund path.
const QString kTamin = QStringLiteral("تامين اجتماعي");
// Word shown both by the fund box (fund 7 or a null fund) and by the kind box (kind 9 or 0) in
// codesShownAsWords, so one constant serves both columns.
const QString kOther = QStringLiteral("ساير");

// Inserts one row into sick through the shared helper and returns what the helper gives back; the
// tests compare that value with the hidden bimar box once the patient is shown.
qint64 addPatient(const QVariantMap& fields) { return insert(QStringLiteral("sick"), fields); }

// Every physician gets the same first name "DN", which is why councilNumberLookup can expect "DN"
// in Text11 without passing it in.
qint64 addDoctor(const QString& council, const QString& family)
{
    return insert(QStringLiteral("doctors"), {{QStringLiteral("d_nezam_code"), council},
                                              {QStringLiteral("d_family"), family},
                                              {QStringLiteral("d_name"), QStringLiteral("DN")}});
}

// findChild returns nullptr when no child has that object name, so QVERIFY2 on the result fails
// with the missing name printed.
QWidget* named(paziresh* w, const QString& name) { return w->findChild<QWidget*>(name); }

}  // namespace

// Each slot builds its own TestDatabase local, so the data a test inserts goes away when the slot
// returns; init and cleanup bracket every slot, including each data row of a _data-driven slot.
class TestPaziresh : public QObject {
    Q_OBJECT
private slots:
    // The tests compare Messages::shown() with exact lists, so the record of messages and any
    // queued answers must start empty for each test.
    void init() { Messages::reset(); }
    void cleanup()
    {
        // The history window (moraje2) and the full prescription window (inp_khedmat) are opened
        // by some tests and are unloaded here as well. destroyPending runs last so that closes
        // still pending are carried out before the next test opens its windows.
        unloadAll();
        Forms::unload<inp_khedmat>();
        Forms::unload<moraje2>();
        Forms::destroyPending();
    }

    void keyRoutesWithoutWidgets();
    // Each slot ending in _data feeds named rows to the slot of the same name, which reads them
    // back with QFETCH in the same column order.
    void loadProposesANewRecord_data();
    void loadProposesANewRecord();
    void loadFillsTheListsAndTheClinicCode();
    void maxp_data();
    void maxp();
    void functionKeysFromAnyBox_data();
    void functionKeysFromAnyBox();
    void deleteOfAnUnsavedRecordLeavesAnotherWindowsPrescription();
    void deleteAnsweredNo();
    void savedNoticeFadesAndRestarts();
    void bookletTypedKeyByKey();
    void bookletWithBlanksAndAQuote();
    void newPatientKeepsSexInsurerAndFund();
    void codesShownAsWords_data();
    void codesShownAsWords();
    void validityShownBothWays_data();
    void validityShownBothWays();
    void patientWithUnknownInsurer();
    void showingAPatientWritesOnlyWhatChanges();
    void councilNumberLookup();
    void firstSessionCheck_data();
    void firstSessionCheck();
    void keyboardWalkForward_data();
    void keyboardWalkForward();
    void keyboardWalkBack_data();
    void keyboardWalkBack();
    void keysWithoutAMove();
    void historyNeedsABookletNumber();
    void historyListsThePatientAndAPickChangesNothing();
    void otherWindowsLeaveTheScratchRows();
    void look();
};

// The key chain is a table, reception::keyRoutes, not code in the widgets, so a renamed or removed
// control would leave a route that points nowhere; this test catches that before any key is
// pressed.
void TestPaziresh::keyRoutesWithoutWidgets()
{
    // Every box of the chain is a control of the window, and every target too.
    TestDatabase db;
    auto* w = Forms::get<paziresh>();
    // An empty forward or back target means the key makes no move from that box, so only targets
    // that are not empty must name a control.
    for (const entry::KeyRoute& r : reception::keyRoutes()) {
        QVERIFY2(named(w, r.box), qPrintable(r.box));
        for (const QString& t : {r.forward, r.back})
            QVERIFY2(t.isEmpty() || named(w, t), qPrintable(t));
    }
    // Spot checks that tie the table to the walk tests: Text36 and Text5 both end their forward
    // hop on a button, as kForward expects.
    QCOMPARE(entry::keyRoute(reception::keyRoutes(), QStringLiteral("Text36"))->forward, QStringLiteral("Command24"));
    QCOMPARE(entry::keyRoute(reception::keyRoutes(), QStringLiteral("Text5"))->forward, QStringLiteral("Command14"));
    // Text25 has no route at all, which is why keysWithoutAMove sees it keep the Return key.
    QVERIFY(!entry::keyRoute(reception::keyRoutes(), QStringLiteral("Text25")));
}

// Rows give how many prescriptions are stored before the window loads and the key the window then
// proposes in khdm. With 40 rows keyed 1 to 40 the proposal is 41; with none it is "0".
void TestPaziresh::loadProposesANewRecord_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("key");
    QTest::newRow("no prescription") << 0 << "0";
    QTest::newRow("keys 1 to 40") << 40 << "41";
}

void TestPaziresh::loadProposesANewRecord()
{
    QFETCH(int, stored);
    QFETCH(QString, key);
    TestDatabase db;
    {
        // The connection exists only inside this block, so the inserts are finished before
        // Forms::get loads the window and reads the table.
        clinic::Connection c;
        for (int i = 0; i < stored; ++i)
            insert(c, QStringLiteral("khadamat"), {{QStringLiteral("kh_date"), QStringLiteral("02/01/01")}});
    }
    auto* w = Forms::get<paziresh>();
    // The new record's key goes into the hidden khdm box; this is the value the data row sets.
    QCOMPARE(w->khdm->text(), key);
    QCOMPARE(w->bimar->text(), QStringLiteral("0"));  // the booklet box was empty already: no lookup
    // The two date boxes are masked, and empty they show their placeholders: two-digit years in
    // Text18 and four-digit years in text8.
    QCOMPARE(w->Text18->Text(), QStringLiteral("__/__/__"));
    QCOMPARE(w->text8->Text(), QStringLiteral("____/__/__"));
    QCOMPARE(w->XPCombo1->Text(), codes::maleWord());
    QCOMPARE(w->XPCombo6->Text(), QStringLiteral("ساير بيماريها"));
    QCOMPARE(w->Text15->text(), QStringLiteral("18"));
    // The saved notice is not running on load: its label is hidden and its timer stopped, which
    // savedNoticeFadesAndRestarts starts from.
    QVERIFY(w->p_control);
    QVERIFY(!w->Label42->isVisibleTo(w));
    QVERIFY(!w->Timer1->isActive());
    // keyPreview lets the window see keys before the focused box, which functionKeysFromAnyBox
    // relies on for F1, F2 and F5 from any box.
    QVERIFY(w->keyPreview());
    // As designed: the groups off, the copies on.
    for (int g = 1; g <= 3; ++g) {
        QVERIFY(!w->kBox(g)->isEnabled());
        QVERIFY(!w->dialogButton(g)->isEnabled());
    }
    QVERIFY(w->Command22->isEnabled());
    QVERIFY(w->Combo1->isEnabled());
    // Hidden as designed.
    for (QWidget* hidden : std::initializer_list<QWidget*>{w->Text1, w->bimar, w->khdm, w->Text21, w->Label30,
                                                            w->Text30, w->Text24, w->Label24, w->List1})
        QVERIFY2(!hidden->isVisibleTo(w), qPrintable(hidden->objectName()));
    // The upgrade fields of sick are there.
    const QStringList fields = clinic::Connection().scalar(QStringLiteral("SELECT group_concat(name) FROM pragma_table_info('sick')"))
                                   .toString()
                                   .split(QLatin1Char(','));
    for (const char* f : {"vazn", "ghad", "s_address", "tel", "mob"})
        QVERIFY(fields.contains(QLatin1String(f)));
}

// The clinic code shown in Text30 comes from bime; the UPDATE writes it only on the row with the
// smallest rowid, so if the window read any other row the comparison would fail.
void TestPaziresh::loadFillsTheListsAndTheClinicCode()
{
    TestDatabase db;
    {
        clinic::Connection c;
        c.exec(QStringLiteral("UPDATE bime SET phis_code = 'PH1' WHERE rowid = (SELECT min(rowid) FROM bime)"));
    }
    auto* w = Forms::get<paziresh>();
    QCOMPARE(w->Text30->text(), QStringLiteral("PH1"));
    // Fixed list sizes: a change to any code table behind these combos shows up here first.
    QCOMPARE(w->XPCombo1->count(), 2);
    QCOMPARE(w->XPCombo3->count(), 9);
    QCOMPARE(w->XPCombo9->count(), 7);
    QCOMPARE(w->XPCombo2->count(), 4);
    QCOMPARE(w->XPCombo6->count(), 18);
    QCOMPARE(w->XPCombo7->count(), 17);
    // Index 6 is the seventh and last of the seven fund entries.
    QCOMPARE(w->XPCombo9->itemText(6), QStringLiteral("ايرانيان"));
    QCOMPARE(w->Combo1->count(), 2);
    // New does not set the insurer, fund or booklet kind.
    QCOMPARE(w->XPCombo2->Text(), QString());
}

// Each row lists the s_file values stored, the number maxp should return and what Text1 should
// hold afterwards.
void TestPaziresh::maxp_data()
{
    QTest::addColumn<QVariantList>("files");
    QTest::addColumn<double>("next");
    QTest::addColumn<QString>("text1");
    QTest::newRow("no patient") << QVariantList{} << 1.0 << "keep";
    // Worked row: of "7", "12" and "abc" only the numbers count, the largest is 12, so maxp
    // returns 13 and writes "13" into Text1.
    QTest::newRow("7, 12, abc") << QVariantList{"7", "12", "abc"} << 13.0 << "13";
    QTest::newRow("with a null") << QVariantList{"7", QVariant(), "12", "abc"} << 13.0 << "13";
    // A null s_file alone gives 1, like an empty table, but unlike the empty table Text1 is
    // written, so a stored row, even with a null file, makes maxp write its result.
    QTest::newRow("only null") << QVariantList{QVariant()} << 1.0 << "1";
    // " 30 " counts as 30, so the answer is 31; "29b" is below it either way and does not change
    // the result.
    QTest::newRow("blanks and letters after") << QVariantList{" 30 ", "29b"} << 31.0 << "31";
}

void TestPaziresh::maxp()
{
    QFETCH(QVariantList, files);
    QFETCH(double, next);
    QFETCH(QString, text1);
    // Every patient gets the same booklet "x", so the rows differ only in s_file, the value maxp
    // works on.
    TestDatabase db;
    for (const QVariant& f : files)
        addPatient({{QStringLiteral("s_file"), f}, {QStringLiteral("s_bimcode"), QStringLiteral("x")}});
    auto* w = Forms::get<paziresh>();
    // Text1 is set after the window loads, so "keep" surviving shows that maxp left the box alone
    // in the no-patient row.
    w->Text1->setText(QStringLiteral("keep"));
    QCOMPARE(w->maxp(), next);
    QCOMPARE(w->Text1->text(), text1);
}

// The boxes span line edits, combos, both masked boxes and a list, so the function keys are proven
// to reach the window from each kind of control.
void TestPaziresh::functionKeysFromAnyBox_data()
{
    QTest::addColumn<QString>("box");
    for (const char* b : {"Text7", "Text2", "XPCombo2", "text8", "Text17", "Text25", "Text23", "Text4", "List2"})
        QTest::newRow(b) << QString::fromLatin1(b);
}

// The order matters: F1 first empties the record, so the F2 check runs on empty boxes and F5
// deletes an unsaved record.
void TestPaziresh::functionKeysFromAnyBox()
{
    QFETCH(QString, box);
    TestDatabase db;
    auto* w = shownWindow();
    QWidget* target = named(w, box);
    target->setFocus();
    // F1: New empties the boxes.
    w->Text2->setText(QStringLiteral("Ali"));
    QTest::keyClick(target, Qt::Key_F1);
    QCOMPARE(w->Text2->text(), QString());
    // F2: the save runs its check (nothing is filled: the error window lists the fields).
    QTest::keyClick(target, Qt::Key_F2);
    QVERIFY(w->p_control);
    QCOMPARE(w->Text1->text(), QStringLiteral("1"));
    // F5: Delete asks.
    Messages::queue(Messages::No);
    QTest::keyClick(target, Qt::Key_F5);
    QCOMPARE(Messages::shown().value(0), QStringLiteral("؟آيا مطمئن هستيد که اين رکورد بايد حذف شود"));
    // Other keys reach the box.
    if (auto* line = qobject_cast<QLineEdit*>(named(w, QStringLiteral("Text2")))) {
        line->setFocus();
        QTest::keyClicks(line, QStringLiteral("ab"));
        QCOMPARE(line->text(), QStringLiteral("ab"));
    }
    // F2 opened the error window; it is unloaded here so it does not carry over to the next data
    // row.
    Forms::unload<error_cheking>();
}

// On an empty table the window proposes key 0, and another window then stores a real prescription
// under that same key 0. Deleting this unsaved record must clear only its own scratch lists and
// leave the other window's prescription and its list row in place.
void TestPaziresh::deleteOfAnUnsavedRecordLeavesAnotherWindowsPrescription()
{
    TestDatabase db;
    auto* w = Forms::get<paziresh>();
    QCOMPARE(w->khdm->text(), QStringLiteral("0"));
    addScratch(w, 1, QStringLiteral("901"), 1);
    addScratch(w, 2, QStringLiteral("902"), 1);
    // Another window stores a prescription under the key this one shows, with a list.
    {
        clinic::Connection c;
        c.exec(QStringLiteral("INSERT INTO khadamat (kh_autocode, kh_date) VALUES (0, '02/01/05')"));
        c.exec(QStringLiteral("INSERT INTO list_of_khadamat (khautocode, kh_int_code, k_of_this) VALUES (0, 'K', 1)"));
    }
    Messages::queue(Messages::Yes);
    // Yes was queued, so the question is the only message and the delete path runs to its end.
    w->Command13_Click();
    QCOMPARE(Messages::shown(), QStringList{QStringLiteral("؟آيا مطمئن هستيد که اين رکورد بايد حذف شود")});
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM khadamat WHERE kh_autocode = 0")), 1);
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM list_of_khadamat WHERE khautocode = 0")), 1);
    QCOMPARE(scratchRows(w, 1), 0);
    QCOMPARE(scratchRows(w, 2), 0);
    // Afterwards New proposes the next key: the stored row with key 0 is now the largest, so khdm
    // becomes "1".
    QCOMPARE(w->khdm->text(), QStringLiteral("1"));
}

// Answering No keeps the database as it was, compared through a full dump, and a second message
// reports that nothing was deleted.
void TestPaziresh::deleteAnsweredNo()
{
    TestDatabase db;
    auto* w = Forms::get<paziresh>();
    addScratch(w, 1, QStringLiteral("901"), 1);
    w->Text2->setText(QStringLiteral("Ali"));
    const QString before = dump();
    Messages::queue(Messages::No);
    w->Command13_Click();
    QCOMPARE(Messages::shown(), (QStringList{QStringLiteral("؟آيا مطمئن هستيد که اين رکورد بايد حذف شود"),
                                             QStringLiteral("هيچ رکوردي حذف نشد")}));
    QCOMPARE(dump(), before);
    // New runs all the same.
    QCOMPARE(w->Text2->text(), QString());
    QCOMPARE(scratchRows(w, 1), 0);
}

// The notice ticks every 100 ms. On each of the first nine ticks the test expects bk to rise by
// 4000 while the label stays visible; after tick 9 it is SavedNoticeStart + 36000. The tenth tick
// hides the label, stops the timer and resets bk.
void TestPaziresh::savedNoticeFadesAndRestarts()
{
    TestDatabase db;
    auto* w = shownWindow();
    w->showSavedNotice();
    QCOMPARE(w->Label42->text(), QStringLiteral("ذخيره شد"));
    QVERIFY(w->Label42->isVisible());
    QVERIFY(w->Timer1->isActive());
    QCOMPARE(w->Timer1->interval(), 100);
    for (int tick = 1; tick <= 9; ++tick) {
        w->Timer1_Timer();
        QVERIFY2(w->Label42->isVisible(), qPrintable(QString::number(tick)));
        QCOMPARE(w->bk, paziresh::SavedNoticeStart + tick * 4000);
    }
    // A new start begins at 0xFFC0C0 again.
    w->showSavedNotice();
    QCOMPARE(w->bk, paziresh::SavedNoticeStart);
    for (int tick = 1; tick <= 9; ++tick)
        w->Timer1_Timer();
    QVERIFY(w->Label42->isVisible());
    w->Timer1_Timer();
    QVERIFY(!w->Label42->isVisible());
    QVERIFY(!w->Timer1->isActive());
    QCOMPARE(w->bk, paziresh::SavedNoticeStart);
    // Above 0xFFFFFF the text is drawn white.
    w->showSavedNotice();
    // Five ticks add 5 × 4000 = 20000 to the start, enough for the test to expect a value above
    // 0xFFFFFF and the white text colour in the label's style sheet.
    for (int tick = 1; tick <= 5; ++tick)
        w->Timer1_Timer();
    QVERIFY(w->bk > 0xFFFFFF);
    QVERIFY(w->Label42->styleSheet().contains(QStringLiteral("color: rgb(255, 255, 255)")));
}

// The lookup runs on every key typed into the booklet box, not only on leaving it, so each key can
// show a patient or empty the boxes.
void TestPaziresh::bookletTypedKeyByKey()
{
    TestDatabase db;
    const qint64 p12 = addPatient({{QStringLiteral("s_bimcode"), QStringLiteral("12")},
                                   {QStringLiteral("s_file"), QStringLiteral("5")},
                                   {QStringLiteral("s_name"), QStringLiteral("Ali")},
                                   {QStringLiteral("s_family"), QStringLiteral("Fam")},
                                   {QStringLiteral("s_sex"), 0},
                                   {QStringLiteral("s_bm_k"), 103},
                                   {QStringLiteral("box"), 3},
                                   {QStringLiteral("s_daftar_k"), 2},
                                   {QStringLiteral("s_db_validate"), QStringLiteral("14050607")}});
    auto* w = shownWindow();
    // Text14 is filled first so that its emptying by the failed lookup on "1" can be seen.
    w->Text14->setText(QStringLiteral("44"));
    w->Text7->setFocus();
    QTest::keyClick(w->Text7, Qt::Key_1);
    QCOMPARE(w->bimar->text(), QString());
    QCOMPARE(w->Text2->text(), QString());
    QCOMPARE(w->Text14->text(), QString());
    // "12" matches the stored booklet: the hidden bimar box takes the id addPatient returned, and
    // the stored codes are shown as words. Sex 0 gives the female word and insurer 103 gives
    // kTamin.
    QTest::keyClick(w->Text7, Qt::Key_2);
    QCOMPARE(w->bimar->text(), QString::number(p12));
    QCOMPARE(w->Text2->text(), QStringLiteral("Ali"));
    QCOMPARE(w->Text3->text(), QStringLiteral("Fam"));
    QCOMPARE(w->Text1->text(), QStringLiteral("5"));
    // The eight stored digits "14050607" are shown as "1405/06/07" in the four-digit mask.
    QCOMPARE(w->text8->Text(), QStringLiteral("1405/06/07"));
    QCOMPARE(w->XPCombo1->Text(), codes::femaleWord());
    QCOMPARE(w->XPCombo2->Text(), kTamin);
    // The kind and fund show the stored codes, set after the insurer's rule.
    QCOMPARE(w->XPCombo3->Text(), QStringLiteral("خاص تالاسمي"));
    QCOMPARE(w->XPCombo9->Text(), QStringLiteral("ساير اقشار"));
    // A third key: nobody has "123". Names, page and validity go, the kind is "عادي"; sex,
    // insurer and fund stay; the hidden file number goes, so the save gives the next one.
    QTest::keyClick(w->Text7, Qt::Key_3);
    QCOMPARE(w->Text7->text(), QStringLiteral("123"));
    QCOMPARE(w->bimar->text(), QString());
    QCOMPARE(w->Text2->text(), QString());
    QCOMPARE(w->Text3->text(), QString());
    QCOMPARE(w->text8->Text(), QStringLiteral("____/__/__"));
    QCOMPARE(w->XPCombo3->Text(), QStringLiteral("عادي"));
    QCOMPARE(w->XPCombo1->Text(), codes::femaleWord());
    QCOMPARE(w->XPCombo2->Text(), kTamin);
    QCOMPARE(w->XPCombo9->Text(), QStringLiteral("ساير اقشار"));
    QCOMPARE(w->Text1->text(), QString());
    // Backspace: the patient again.
    QTest::keyClick(w->Text7, Qt::Key_Backspace);
    QCOMPARE(w->bimar->text(), QString::number(p12));
    // Persian digits typed are read as ASCII.
    w->Text7->clear();
    // Persian digits are stored in the box as ASCII digits, so "۱۲" looks up booklet "12".
    typeChars(w->Text7, QStringLiteral("۱۲"));
    QCOMPARE(w->Text7->text(), QStringLiteral("12"));
    QCOMPARE(w->bimar->text(), QString::number(p12));
}

// The booklet is trimmed before the lookup, quotes are matched as plain characters, and only a
// booklet that matches exactly is found; the blank booklet is found only when the box is left.
void TestPaziresh::bookletWithBlanksAndAQuote()
{
    TestDatabase db;
    const qint64 quoted = addPatient({{QStringLiteral("s_bimcode"), QStringLiteral("A'1")},
                                      {QStringLiteral("s_name"), QStringLiteral("Q")}});
    const qint64 blank = addPatient({{QStringLiteral("s_bimcode"), QStringLiteral("  ")},
                                     {QStringLiteral("s_name"), QStringLiteral("Blank")}});
    const qint64 plain = addPatient({{QStringLiteral("s_bimcode"), QStringLiteral("777")},
                                     {QStringLiteral("s_name"), QStringLiteral("P")}});
    auto* w = shownWindow();
    // "  777 " finds the patient stored as "777", and the box itself is rewritten without the
    // blanks.
    w->Text7->setText(QStringLiteral("  777 "));
    QCOMPARE(w->bimar->text(), QString::number(plain));
    QCOMPARE(w->Text7->text(), QStringLiteral("777"));
    w->Text7->setText(QStringLiteral("A'1"));
    QCOMPARE(w->bimar->text(), QString::number(quoted));
    // A text full of quotes and OR matches no booklet, bimar stays empty and sick still holds
    // exactly the three rows inserted here.
    w->Text7->setText(QStringLiteral("A' OR '1'='1"));
    QCOMPARE(w->bimar->text(), QString());
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM sick")), 3);
    // Typing a blank number finds nobody; leaving the box looks up the blank number too.
    w->Text7->setText(QString());
    QCOMPARE(w->bimar->text(), QString());
    w->Text7_Validate();
    QCOMPARE(w->bimar->text(), QString::number(blank));
    QCOMPARE(w->Text2->text(), QStringLiteral("Blank"));
}

// A booklet nobody has keeps the sex, insurer and fund already chosen for the new patient; the
// kind goes back to "عادي" and the hidden file number is emptied, so saving takes the next one.
void TestPaziresh::newPatientKeepsSexInsurerAndFund()
{
    TestDatabase db;
    auto* w = Forms::get<paziresh>();
    w->XPCombo1->setText(codes::femaleWord());
    w->XPCombo2->setText(kMedical);
    w->XPCombo9->setText(QStringLiteral("روستايي"));
    w->XPCombo3->setText(QStringLiteral("وظيفه"));
    w->Text1->setText(QStringLiteral("77"));
    w->Text7->setText(QStringLiteral("NEW"));
    QCOMPARE(w->XPCombo1->Text(), codes::femaleWord());
    QCOMPARE(w->XPCombo2->Text(), kMedical);
    QCOMPARE(w->XPCombo9->Text(), QStringLiteral("روستايي"));
    QCOMPARE(w->XPCombo3->Text(), QStringLiteral("عادي"));
    QCOMPARE(w->Text1->text(), QString());
}

// All rows store insurer 105 (kMedical), and the fund comes from the box column; each row gives
// the words expected for the stored fund, kind and sex codes.
void TestPaziresh::codesShownAsWords_data()
{
    QTest::addColumn<QVariant>("box");
    QTest::addColumn<QVariant>("kind");
    QTest::addColumn<QVariant>("sex");
    QTest::addColumn<QString>("fund");
    QTest::addColumn<QString>("kindWord");
    QTest::addColumn<QString>("sexWord");
    QTest::newRow("fund 7, kind 9") << QVariant(7) << QVariant(9) << QVariant(1) << kOther << kOther << codes::maleWord();
    // Null codes: the fund still shows kOther, while the kind and sex boxes are left empty.
    QTest::newRow("nulls") << QVariant() << QVariant() << QVariant() << kOther << QString() << QString();
    // Sex 5 gives the male word, the same as sex 1, while only 0 gives the female word in these
    // rows.
    QTest::newRow("fund 1, kind 8, sex 5") << QVariant(1) << QVariant(8) << QVariant(5) << QStringLiteral("کارمندي")
                                           << QStringLiteral("وظيفه") << codes::maleWord();
    QTest::newRow("fund 6, kind 0, sex 0") << QVariant(6) << QVariant(0) << QVariant(0) << QStringLiteral("بستري شهري")
                                           << kOther << codes::femaleWord();
}

void TestPaziresh::codesShownAsWords()
{
    QFETCH(QVariant, box);
    QFETCH(QVariant, kind);
    QFETCH(QVariant, sex);
    QFETCH(QString, fund);
    QFETCH(QString, kindWord);
    QFETCH(QString, sexWord);
    TestDatabase db;
    addPatient({{QStringLiteral("s_bimcode"), QStringLiteral("55")},
                {QStringLiteral("s_bm_k"), 105},
                {QStringLiteral("box"), box},
                {QStringLiteral("s_daftar_k"), kind},
                {QStringLiteral("s_sex"), sex}});
    auto* w = Forms::get<paziresh>();
    w->Text7->setText(QStringLiteral("55"));
    QCOMPARE(w->XPCombo2->Text(), kMedical);
    QCOMPARE(w->XPCombo9->Text(), fund);
    QCOMPARE(w->XPCombo3->Text(), kindWord);
    QCOMPARE(w->XPCombo1->Text(), sexWord);
}

// Rows give the stored validity, the text shown and the mask left on text8; an empty mask means
// the value is shown as stored.
void TestPaziresh::validityShownBothWays_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("mask");
    // Worked row: "13900506" splits into 1390, 05 and 06 and is shown as "1390/05/06" under the
    // date mask.
    QTest::newRow("eight digits") << QVariant("13900506") << "1390/05/06" << "####/##/##";
    // A value that already has slashes is not eight digits, so the mask is removed and "1390/5/6"
    // is shown unchanged.
    QTest::newRow("with slashes") << QVariant("1390/5/6") << "1390/5/6" << "";
    QTest::newRow("null") << QVariant() << "____/__/__" << "####/##/##";
    QTest::newRow("blank") << QVariant("   ") << "____/__/__" << "####/##/##";
}

void TestPaziresh::validityShownBothWays()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);
    QFETCH(QString, mask);
    TestDatabase db;
    addPatient({{QStringLiteral("s_bimcode"), QStringLiteral("55")}, {QStringLiteral("s_db_validate"), stored}});
    addPatient({{QStringLiteral("s_bimcode"), QStringLiteral("66")}, {QStringLiteral("s_db_validate"), QStringLiteral("14000101")}});
    auto* w = Forms::get<paziresh>();
    w->Text7->setText(QStringLiteral("55"));
    QCOMPARE(w->text8->Text(), shown);
    QCOMPARE(w->text8->Mask(), mask);
    // The next patient puts the mask back.
    w->Text7->setText(QStringLiteral("66"));
    QCOMPARE(w->text8->Text(), QStringLiteral("1400/01/01"));
    QCOMPARE(w->text8->Mask(), QStringLiteral("####/##/##"));
}

// Insurer code 999 has no word, and the insurer box is emptied instead of keeping the kTamin
// chosen before.
void TestPaziresh::patientWithUnknownInsurer()
{
    TestDatabase db;
    addPatient({{QStringLiteral("s_bimcode"), QStringLiteral("55")}, {QStringLiteral("s_bm_k"), 999}});
    auto* w = Forms::get<paziresh>();
    w->XPCombo2->setText(kTamin);
    w->Text7->setText(QStringLiteral("55"));
    QCOMPARE(w->XPCombo2->Text(), QString());
}

// Writing the text a box already holds is no change: the insurer's rule does not pass the
// fund and kind through "کارمندي" and "عادي" on their way to the patient's own, and the same
// patient shown again (a blank typed after the number, or leaving the box) changes nothing.
void TestPaziresh::showingAPatientWritesOnlyWhatChanges()
{
    TestDatabase db;
    // Both patients share sex, fund, kind and validity and differ only in insurer and family, so a
    // switch between them should write just those two boxes.
    auto patient = [](const char* booklet, int insurer, const char* family) {
        addPatient({{QStringLiteral("s_bimcode"), QString::fromLatin1(booklet)},
                    {QStringLiteral("s_family"), QString::fromLatin1(family)},
                    {QStringLiteral("s_sex"), 0},
                    {QStringLiteral("s_bm_k"), insurer},
                    {QStringLiteral("box"), 3},
                    {QStringLiteral("s_daftar_k"), 2},
                    {QStringLiteral("s_db_validate"), QStringLiteral("14050607")}});
    };
    patient("12", 103, "Fam");
    patient("34", 104, "Other");
    auto* w = Forms::get<paziresh>();
    w->Text7->setText(QStringLiteral("12"));
    QCOMPARE(w->XPCombo2->Text(), kTamin);
    // The spies start after the first patient is shown, so they count only what the switch to "34"
    // writes.
    QSignalSpy kind(w->XPCombo3, &platform::XPCombo::Change);
    QSignalSpy fund(w->XPCombo9, &platform::XPCombo::Change);
    QSignalSpy sex(w->XPCombo1, &platform::XPCombo::Change);
    QSignalSpy validity(w->text8, &platform::MaskEdBox::Change);
    QSignalSpy insurer(w->XPCombo2, &platform::XPCombo::Change);
    QSignalSpy family(w->Text3, &QLineEdit::textChanged);
    w->Text7->setText(QStringLiteral("34"));
    // Insurer 104 shows this word and disables the fund box, yet the fund keeps its text.
    QCOMPARE(w->XPCombo2->Text(), QStringLiteral("نيروهاي مسلح"));
    QVERIFY(!w->XPCombo9->isEnabled());
    QCOMPARE(w->XPCombo9->Text(), QStringLiteral("ساير اقشار"));
    QCOMPARE(w->XPCombo3->Text(), QStringLiteral("خاص تالاسمي"));
    QCOMPARE(w->Text3->text(), QStringLiteral("Other"));
    QCOMPARE(insurer.count(), 1);
    QCOMPARE(family.count(), 1);
    QCOMPARE(kind.count(), 0);
    QCOMPARE(fund.count(), 0);
    QCOMPARE(sex.count(), 0);
    QCOMPARE(validity.count(), 0);
    // The same patient again: every box as it was (the booklet box aside).
    auto screen = [w] {
        QStringList texts;
        for (const QLineEdit* box : w->findChildren<QLineEdit*>())
            if (box != w->Text7)
                texts << box->objectName() + QLatin1Char('=') + box->text();
        return texts << w->bimar->text() << QString::number(w->XPCombo9->isEnabled());
    };
    const QStringList shown = screen();
    // A trailing blank is trimmed, so "34 " is the patient already shown; leaving the box looks
    // him up again, and the counts must stay where they were.
    w->Text7->setText(QStringLiteral("34 "));
    w->Text7_Validate();
    QCOMPARE(screen(), shown);
    QCOMPARE(insurer.count(), 1);
    QCOMPARE(family.count(), 1);
    QCOMPARE(kind.count(), 0);
    QCOMPARE(fund.count(), 0);
    QCOMPARE(validity.count(), 0);
    // The validity typed over: leaving the box that still holds his number finds the patient
    // on show and changes nothing, so the corrected date stays.
    w->text8->setText(QStringLiteral("1399/01/01"));
    w->Text7_Validate();
    QCOMPARE(w->text8->Text(), QStringLiteral("1399/01/01"));
    // Nobody, then the patient again: every box is written back.
    w->Text7->setText(QStringLiteral("3"));
    QCOMPARE(w->text8->Text(), QStringLiteral("____/__/__"));
    QCOMPARE(w->XPCombo3->Text(), QStringLiteral("عادي"));
    w->Text7->setText(QStringLiteral("34"));
    QCOMPARE(w->text8->Text(), QStringLiteral("1405/06/07"));
    QCOMPARE(w->XPCombo3->Text(), QStringLiteral("خاص تالاسمي"));
    QCOMPARE(w->Text3->text(), QStringLiteral("Other"));
}

// The physician lookup runs on each key of the council number, like the booklet; before any lookup
// the hidden doci box holds "--".
void TestPaziresh::councilNumberLookup()
{
    TestDatabase db;
    const qint64 d = addDoctor(QStringLiteral("4455"), QStringLiteral("Razi"));
    auto* w = shownWindow();
    QCOMPARE(w->doci->text(), QStringLiteral("--"));
    w->Text9->setFocus();
    for (Qt::Key k : {Qt::Key_4, Qt::Key_4, Qt::Key_5, Qt::Key_5})
        QTest::keyClick(w->Text9, k);
    QCOMPARE(w->doci->text(), QString::number(d));
    QCOMPARE(w->Text10->text(), QStringLiteral("Razi"));
    QCOMPARE(w->Text11->text(), QStringLiteral("DN"));
    // Not found: names emptied, number kept, doci "0".
    QTest::keyClick(w->Text9, Qt::Key_9);
    QCOMPARE(w->Text9->text(), QStringLiteral("44559"));
    QCOMPARE(w->doci->text(), QStringLiteral("0"));
    QCOMPARE(w->Text10->text(), QString());
    QCOMPARE(w->Text11->text(), QString());
    // Blanks around and a quote.
    w->Text9->setText(QStringLiteral(" 4455 "));
    QCOMPARE(w->doci->text(), QString::number(d));
    w->Text9->setText(QStringLiteral("4'"));
    QCOMPARE(w->doci->text(), QStringLiteral("0"));
    // The number is found first so that the empty text afterwards has names to clear; with the box
    // empty doci reads "0".
    w->Text9->setText(QStringLiteral("4455"));
    w->Text9->setText(QString());
    QCOMPARE(w->doci->text(), QStringLiteral("0"));
    QCOMPARE(w->Text10->text(), QString());
}

// Dates are two-digit-year texts; a first session earlier than the visit warns. Worked: "85/02/09"
// comes before "85/02/10", so that row warns, while the same day does not.
void TestPaziresh::firstSessionCheck_data()
{
    QTest::addColumn<QString>("visit");
    QTest::addColumn<QString>("first");
    QTest::addColumn<bool>("warns");
    QTest::newRow("before the visit") << "85/02/10" << "85/02/09" << true;
    QTest::newRow("same day") << "85/02/10" << "85/02/10" << false;
    QTest::newRow("after") << "85/02/10" << "85/03/01" << false;
    // An empty visit with a first session filled still warns, and only both empty passes.
    QTest::newRow("visit empty") << "" << "85/02/10" << true;
    QTest::newRow("both empty") << "" << "" << false;
}

void TestPaziresh::firstSessionCheck()
{
    QFETCH(QString, visit);
    QFETCH(QString, first);
    QFETCH(bool, warns);
    TestDatabase db;
    auto* w = shownWindow();
    if (!visit.isEmpty())
        w->Text17->setText(visit);
    if (!first.isEmpty())
        w->Text18->setText(first);
    // Every forward key runs the check; the messages are reset per key, so each key must raise the
    // warning on its own.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Down, Qt::Key_Left}) {
        Messages::reset();
        w->Text18->setFocus();
        QTest::keyClick(w->Text18, key);
        // On a warning the focus stays in Text18 so the date can be corrected; without one it
        // moves to XPCombo7, the same hop kForward expects.
        if (warns) {
            QCOMPARE(Messages::shown(), QStringList{QStringLiteral("تاريخ اولين جلسه قبل از تاريخ ويزيت پزشک وارد شده است")});
            QCOMPARE(Messages::shownTitles(), QStringList{QStringLiteral("هشدار")});
            QCOMPARE(focused(), static_cast<QWidget*>(w->Text18));
        } else {
            QVERIFY(Messages::shown().isEmpty());
            QCOMPARE(focused(), static_cast<QWidget*>(w->XPCombo7));
        }
    }
    // Neither date changed.
    QCOMPARE(w->Text18->Text(), first.isEmpty() ? QStringLiteral("__/__/__") : first);
}

namespace {
// One expected focus move: from and to are object names resolved through named at run time.
struct Hop {
    const char* from;
    const char* to;
};
// With an insurer other than Medical Services (the fund box disabled) and all groups on.
const Hop kForward[] = {
    {"Text7", "Text2"},     {"Text2", "Text3"},       {"Text3", "XPCombo2"},  {"XPCombo2", "XPCombo3"},
    {"XPCombo3", "text8"},  {"text8", "Text14"},      {"Text14", "XPCombo1"}, {"XPCombo1", "Text9"},
    {"Text9", "Text10"},    {"Text10", "Text11"},     {"Text11", "Text17"},   {"Text17", "Text15"},
    {"Text15", "XPCombo6"}, {"XPCombo6", "Text18"},   {"Text18", "XPCombo7"}, {"Text34", "Command22"},
    {"Text41", "Command20"}, {"Text36", "Command24"}, {"Text4", "Text5"},     {"Text5", "Command14"},
};
// Back hops with Medical Services as insurer, so the fund box is enabled and sits between the kind
// and the insurer. Text4 goes back to text8 and Text36 to Combo1.
const Hop kBack[] = {
    {"Text2", "Text7"},     {"Text3", "Text2"},       {"XPCombo2", "Text3"},  {"XPCombo9", "XPCombo2"},
    {"XPCombo3", "XPCombo9"}, {"text8", "XPCombo3"},  {"Text14", "text8"},    {"XPCombo1", "Text14"},
    {"Text9", "XPCombo1"},  {"Text10", "Text9"},      {"Text11", "Text10"},   {"Text17", "Text11"},
    {"Text15", "Text17"},   {"XPCombo6", "Text15"},   {"Text18", "XPCombo6"}, {"XPCombo7", "Text18"},
    {"Text34", "XPCombo7"}, {"Text41", "Command22"},  {"Text36", "Combo1"},   {"Text4", "text8"},
    {"Text5", "Text4"},
};

// The insurer decides whether the fund box XPCombo9 takes part in the walk. Text25 is set before
// any focus move, because the hops from Text34, Text41 and Text36 need those boxes to take focus,
// and Text34 starts disabled on a new record.
paziresh* walkWindow(const QString& insurer)
{
    auto* w = shownWindow();
    w->XPCombo2->setText(insurer);
    w->Text25->setText(QStringLiteral("3"));
    return w;
}
}  // namespace

void TestPaziresh::keyboardWalkForward_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Down") << int(Qt::Key_Down);
    QTest::newRow("Left") << int(Qt::Key_Left);
}

// Each hop first checks that the focus really landed on the source box, since a disabled box would
// refuse it and the key would then test the wrong control.
void TestPaziresh::keyboardWalkForward()
{
    QFETCH(int, key);
    TestDatabase db;
    auto* w = walkWindow(kTamin);
    for (const Hop& hop : kForward) {
        QWidget* from = named(w, QLatin1String(hop.from));
        from->setFocus();
        QCOMPARE(focused(), from);
        QTest::keyClick(from, Qt::Key(key));
        // The failure message names the expected source, the expected target and the box that
        // actually got the focus, or "none".
        QVERIFY2(focused() == named(w, QLatin1String(hop.to)),
                 qPrintable(QStringLiteral("%1 -> %2, got %3")
                                .arg(QLatin1String(hop.from), QLatin1String(hop.to),
                                     focused() ? focused()->objectName() : QStringLiteral("none"))));
    }
    // Medical Services: the insurer goes on to the fund, which goes on to the kind.
    w->XPCombo2->setText(kMedical);
    w->XPCombo2->setFocus();
    QTest::keyClick(w->XPCombo2, Qt::Key(key));
    QCOMPARE(focused(), static_cast<QWidget*>(w->XPCombo9));
    QTest::keyClick(w->XPCombo9, Qt::Key(key));
    QCOMPARE(focused(), static_cast<QWidget*>(w->XPCombo3));
    QVERIFY(Messages::shown().isEmpty());
}

void TestPaziresh::keyboardWalkBack_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Up") << int(Qt::Key_Up);
    QTest::newRow("Right") << int(Qt::Key_Right);
}

// The back walk checks each hop the same way, without the check that the focus landed on the
// source box.
void TestPaziresh::keyboardWalkBack()
{
    QFETCH(int, key);
    TestDatabase db;
    auto* w = walkWindow(kMedical);
    for (const Hop& hop : kBack) {
        QWidget* from = named(w, QLatin1String(hop.from));
        from->setFocus();
        QTest::keyClick(from, Qt::Key(key));
        QVERIFY2(focused() == named(w, QLatin1String(hop.to)),
                 qPrintable(QStringLiteral("%1 -> %2, got %3")
                                .arg(QLatin1String(hop.from), QLatin1String(hop.to),
                                     focused() ? focused()->objectName() : QStringLiteral("none"))));
    }
    // Another insurer: the fund box is disabled, so back from the kind stays.
    w->XPCombo2->setText(kTamin);
    w->XPCombo3->setFocus();
    QTest::keyClick(w->XPCombo3, Qt::Key(key));
    QCOMPARE(focused(), static_cast<QWidget*>(w->XPCombo3));
}

// Keys that have no target, or boxes that have no route, must leave the focus where it is.
void TestPaziresh::keysWithoutAMove()
{
    TestDatabase db;
    auto* w = shownWindow();
    // Up or Right in the booklet box: no move.
    w->Text7->setFocus();
    w->Text7->setText(QStringLiteral("123"));
    // The booklet box is the start of the chain and has no back target, so Up does not move.
    QTest::keyClick(w->Text7, Qt::Key_Up);
    QCOMPARE(focused(), static_cast<QWidget*>(w->Text7));
    // The public key handler of Text7 moves as the key does.
    w->Text7_KeyDown(Qt::Key_Return);
    QCOMPARE(focused(), static_cast<QWidget*>(w->Text2));
    // Boxes without a key handler keep every key.
    for (QLineEdit* box : {w->Text25, w->Text26, w->Text23}) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(focused(), static_cast<QWidget*>(box));
    }
    // Down and Left in the region box do nothing; Escape with list 1 off does nothing.
    w->XPCombo7->setFocus();
    for (Qt::Key k : {Qt::Key_Down, Qt::Key_Left, Qt::Key_Escape}) {
        QTest::keyClick(w->XPCombo7, k);
        QCOMPARE(focused(), static_cast<QWidget*>(w->XPCombo7));
    }
    // A move to a disabled box keeps the focus: K1 is off.
    QVERIFY(!w->Text34->isEnabled());
}

// A booklet of blanks counts as empty: the history refuses with its message and the history window
// is never loaded.
void TestPaziresh::historyNeedsABookletNumber()
{
    TestDatabase db;
    auto* w = Forms::get<paziresh>();
    w->Text7->setText(QStringLiteral("   "));
    w->Command15_Click();
    QCOMPARE(Messages::shown(),
             QStringList{QStringLiteral("شماره دفترچه فردي را که سابقه اش را مي خواهيد بايد قبلا وارد شده باشد")});
    QVERIFY(!Forms::isLoaded<moraje2>());
}

// Three prescriptions, two for patient "55" and one for "66"; the history must list only the first
// patient's two, and a pick in it must not disturb the reception window.
void TestPaziresh::historyListsThePatientAndAPickChangesNothing()
{
    TestDatabase db;
    qint64 p, other, k1;
    {
        clinic::Connection c;
        p = insert(c, QStringLiteral("sick"), {{QStringLiteral("s_bimcode"), QStringLiteral("55")}});
        other = insert(c, QStringLiteral("sick"), {{QStringLiteral("s_bimcode"), QStringLiteral("66")}});
        k1 = insert(c, QStringLiteral("khadamat"), {{QStringLiteral("bimar_code"), p}, {QStringLiteral("kh_date"), QStringLiteral("02/01/01")}});
        insert(c, QStringLiteral("khadamat"), {{QStringLiteral("bimar_code"), other}, {QStringLiteral("kh_date"), QStringLiteral("02/01/02")}});
        insert(c, QStringLiteral("khadamat"), {{QStringLiteral("bimar_code"), p}, {QStringLiteral("kh_date"), QStringLiteral("02/01/03")}});
    }
    auto* w = Forms::get<paziresh>();
    w->Text7->setText(QStringLiteral("55"));
    addScratch(w, 1, QStringLiteral("901"), 2);
    w->Text14->setText(QStringLiteral("9"));
    const QString key = w->khdm->text();
    w->Command15_Click();
    QVERIFY(Forms::isLoaded<moraje2>());
    auto* h = Forms::get<moraje2>();
    // Rows 1 and 2 show the patient's two dates, and row 3 stays empty because the other patient's
    // visit is left out.
    QCOMPARE(h->MSHFlexGrid1->TextMatrix(1, 1), QStringLiteral("02/01/01"));
    QCOMPARE(h->MSHFlexGrid1->TextMatrix(2, 1), QStringLiteral("02/01/03"));
    QCOMPARE(h->MSHFlexGrid1->TextMatrix(3, 1), QString());
    QVERIFY(!Forms::isLoaded<inp_khedmat>());
    // A pick closes the history and leaves the reception as it was.
    h->MSHFlexGrid1->setRow(1);
    // Column 3 of the row holds the prescription key, here the first inserted one.
    QCOMPARE(h->MSHFlexGrid1->TextMatrix(1, 3), QString::number(k1));
    h->MSHFlexGrid1_Click();
    // The history's close takes effect only after destroyPending, so isLoaded is checked after it.
    Forms::destroyPending();
    QVERIFY(!Forms::isLoaded<moraje2>());
    QVERIFY(Messages::shown().isEmpty());
    QCOMPARE(w->Text7->text(), QStringLiteral("55"));
    QCOMPARE(w->Text14->text(), QStringLiteral("9"));
    // The booklet, Text14, the proposed key and the scratch row are all as before the pick, and no
    // prescription window was opened.
    QCOMPARE(w->khdm->text(), key);
    QCOMPARE(scratchRows(w, 1), 1);
    QVERIFY(!Forms::isLoaded<inp_khedmat>());
}

// One scratch row in each of lists 1 to 4; New in the full prescription window and opening the
// history must leave all four in place.
void TestPaziresh::otherWindowsLeaveTheScratchRows()
{
    TestDatabase db;
    auto* w = Forms::get<paziresh>();
    for (int list = 1; list <= 4; ++list)
        addScratch(w, list, QStringLiteral("90%1").arg(list), 1);
    auto* full = Forms::get<inp_khedmat>();
    full->Command1_Click();
    for (int list = 1; list <= 4; ++list)
        QCOMPARE(scratchRows(w, list), 1);
    w->Text7->setText(QStringLiteral("5"));
    w->Command15_Click();
    QVERIFY(Forms::isLoaded<moraje2>());
    for (int list = 1; list <= 4; ++list)
        QCOMPARE(scratchRows(w, list), 1);
    // And this window's New empties only its own.
    full->dbs->exec(QStringLiteral("INSERT INTO temp_list_of_khadamat (khautocode, kh_int_code) VALUES (1, 'OTHER')"));
    w->Command1_Click();
    QCOMPARE(scratchRows(w, 1), 0);
    QCOMPARE(full->dbs->scalar(QStringLiteral("SELECT count(*) FROM temp_list_of_khadamat")).toInt(), 1);
}

// A picture of the window with a patient, a physician and two regions, for the eye.
void TestPaziresh::look()
{
    TestDatabase db;
    platform::applyPersianLook(*qApp);
    addPatient({{QStringLiteral("s_bimcode"), QStringLiteral("1234567")},
                {QStringLiteral("s_name"), QStringLiteral("علي")},
                {QStringLiteral("s_family"), QStringLiteral("محمدي")},
                {QStringLiteral("s_bm_k"), 105},
                {QStringLiteral("box"), 1},
                {QStringLiteral("s_daftar_k"), 1},
                {QStringLiteral("s_db_validate"), QStringLiteral("14051230")}});
    addDoctor(QStringLiteral("4455"), QStringLiteral("رازي"));
    auto* w = shownWindow();
    w->Text7->setText(QStringLiteral("1234567"));
    w->Text9->setText(QStringLiteral("4455"));
    w->Text14->setText(QStringLiteral("12"));
    w->Text15->setText(QStringLiteral("5"));
    w->Text17->setText(QStringLiteral("05/02/10"));
    w->Text18->setText(QStringLiteral("05/02/12"));
    w->Text26->setText(QStringLiteral("10"));
    // Each region is chosen in XPCombo7 and then added with Command17_Click, so both end up on
    // screen.
    for (const char* region : {"زانو", "کمر"}) {
        choose(w->XPCombo7, QString::fromUtf8(region));
        w->Command17_Click();
    }
    w->Text34->setText(QStringLiteral("5"));
    w->Text41->setText(QStringLiteral("3"));
    w->ListBox1->addItem(QStringLiteral("901005"));
    w->ListBox2->addItem(QStringLiteral("901010"));
    // The saved notice is started so the picture includes the label in its first colour.
    w->showSavedNotice();
    const QImage shot = w->grab().toImage();
    QVERIFY(!shot.isNull());
    // The picture is written only when CLINIC_KEEP_PNG names a folder; otherwise the test only
    // requires that grabbing produced an image.
    const QString keep = qEnvironmentVariable("CLINIC_KEEP_PNG");
    if (!keep.isEmpty())
        QVERIFY(shot.save(QDir(keep).filePath(QStringLiteral("paziresh.png"))));
    // The hidden Text21 value for this filled screen is pinned, so a change in what produces it
    // fails here as well as showing in the picture.
    QCOMPARE(w->Text21->text(), QStringLiteral("33600000"));
}

// QTEST_MAIN creates the application and runs every private slot in order, wrapping each in init
// and cleanup.
QTEST_MAIN(TestPaziresh)
#include "test_paziresh.moc"

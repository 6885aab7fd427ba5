// The prescription window's patient and physician boxes, the header combo boxes, the key map,
// the code lookups and the date checks, driven through the window's named controls.

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QPushButton>

#include "common/text_services.h"
#include "dialogs/khedmat_select.h"
#include "entry/field_keys.h"
#include "entry/prescription_checks.h"
#include "entry_helpers.h"
#include "platform/look.h"
#include "platform/maskedbox.h"
#include "platform/xpcombo.h"
#include "refdata/codes.h"
#include "layout_check.h"
#include "test_database.h"

using namespace entry_test;
using platform::Forms;
using platform::Messages;

namespace {

const QString kMedical = QStringLiteral("خدمات درماني");
const QString kTamin = QStringLiteral("تامين اجتماعي");

// Inserts one row into the sick table and returns its new key; tests compare the window's bimar
// box with this key written as a number.
qint64 addPatient(clinic::Connection& c, const QVariantMap& fields)
{
    return insert(c, QStringLiteral("sick"), fields);
}

// Every physician gets the same first name "DN" and national code "ML", which the lookups are
// expected to copy into Text11 and Text13. Group 2 and specialty 1 are used unless a test passes
// others, including a null QVariant for a missing value.
qint64 addDoctor(clinic::Connection& c, const QString& council, const QString& family,
                 const QVariant& group = 2, const QVariant& specialty = 1)
{
    return insert(c, QStringLiteral("doctors"),
                  {{QStringLiteral("d_nezam_code"), council},
                   {QStringLiteral("d_family"), family},
                   {QStringLiteral("d_name"), QStringLiteral("DN")},
                   {QStringLiteral("d_group"), group},
                   {QStringLiteral("d_prof_code"), specialty},
                   {QStringLiteral("d_melli"), QStringLiteral("ML")}});
}

// Tests that send key clicks or compare focus need the window shown and active. A window that
// never becomes active only logs a warning, so the focus comparisons that follow are what fail.
inp_khedmat* shownWindow()
{
    auto* w = Forms::show<inp_khedmat>();
    if (!QTest::qWaitForWindowActive(w))
        qWarning("window not active");
    return w;
}

// Reads the focus across the whole application, so a jump to a box of another window would show
// here too. It returns null when nothing has focus.
QWidget* focused() { return QApplication::focusWidget(); }

// Chooses an item of a combo box as the user does with the mouse.
void choose(platform::XPCombo* box, const QString& text)
{
    // A title missing from the box fails the test with that title as the message. QVERIFY2 returns
    // only from this helper, so the calling test goes on to its own checks.
    const int i = box->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    // Setting the index and then emitting activated reaches whatever the window connects to a
    // user's pick, not only to a change of index.
    box->setCurrentIndex(i);
    emit box->activated(i);
}

// Types ASCII text into a box one key at a time.
void typeInto(QWidget* box, const QString& text) { QTest::keyClicks(box, text); }

}  // namespace

// Every slot reads and writes the window's boxes by their object names. Each slot builds its own
// TestDatabase, so rows never carry over from one slot to the next.
class TestInpKhedmatFields : public QObject {
    Q_OBJECT
private slots:
    // Each slot starts with an empty list of shown messages, so Messages::shown() counts only what
    // that slot caused.
    void init() { Messages::reset(); }
    // Unloading after each slot means the next Forms::get or shownWindow builds a fresh window,
    // with no text or ticked boxes left from the last slot.
    void cleanup() { unloadWindow(); }

    void keyRulesWithoutWidgets_data();
    void keyRulesWithoutWidgets();
    void duplicateVisitQuestion();

    void bookletNumberNobodyHasSetsNewPatientDefaults();
    void bookletLookupShowsTheFirstOfTwo();
    void emptyBookletNumberIsLookedUpToo();
    void leavingTheBookletBoxLooksUp();
    void peopleRegisteredMeanwhileAreFound();
    void fileNumberLookup();
    void fileNumberFrozenByCheck1();
    void validityShownBothWays_data();
    void validityShownBothWays();
    void codesShownAsWords_data();
    void codesShownAsWords();

    void councilNumberTypedDigitByDigit();
    void councilNumberBlankOrUnknownClears();
    void check2FreezesThePhysicianBoxes();
    void lookupDialogWriteRunsTheCouncilLookup();
    void physicianGroupAndSpecialty();

    void insurerChoice_data();
    void insurerChoice();
    void insurerCommitByKeyAndByMouse();
    void titleBoxesWriteTheirCodes();
    void performerCodeAndWord_data();
    void performerCodeAndWord();
    void regionAndDiagnosisCodes();

    void keyboardWalkForward_data();
    void keyboardWalkForward();
    void keyboardWalkBack_data();
    void keyboardWalkBack();
    void arrowsWithoutATargetKeepTheirEffect();
    void regionBoxKeys();
    void sessionDateWarnings_data();
    void sessionDateWarnings();
    void duplicateVisitWarning();
    void lookWithANewPatientAndAnotherInsurer();
};

// ---------------------------------------------------------------------------------------------
void TestInpKhedmatFields::keyRulesWithoutWidgets_data()
{
    // Each row gives a key code and the direction entry::keyDirection must return for it. Only
    // Enter, keypad Enter, Down and Left count as forward; Up and Right count as back.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("direction");
    using D = entry::KeyDirection;
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(D::Forward);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(D::Forward);
    QTest::newRow("Down") << int(Qt::Key_Down) << int(D::Forward);
    QTest::newRow("Left") << int(Qt::Key_Left) << int(D::Forward);
    QTest::newRow("Up") << int(Qt::Key_Up) << int(D::Back);
    QTest::newRow("Right") << int(Qt::Key_Right) << int(D::Back);
    QTest::newRow("Esc") << int(Qt::Key_Escape) << int(D::Escape);
    // Tab and ordinary letters have no direction, so the window's key map leaves them to the box.
    QTest::newRow("Tab") << int(Qt::Key_Tab) << int(D::None);
    QTest::newRow("a") << int(Qt::Key_A) << int(D::None);
}

void TestInpKhedmatFields::keyRulesWithoutWidgets()
{
    QFETCH(int, key);
    QFETCH(int, direction);
    // The route and date-order checks below do not use the row's key, so they run once for each
    // data row.
    QCOMPARE(int(entry::keyDirection(key)), direction);
    // Every route names boxes once, and the date texts sort with "_" after the digits.
    QSet<QString> boxes;
    // A box that appears in two routes fails here, and the message names that box.
    for (const entry::KeyRoute& r : entry::keyRoutes()) {
        QVERIFY2(!boxes.contains(r.box), qPrintable(r.box));
        boxes.insert(r.box);
    }
    // sortsBefore is strict: equal dates give false. Underscore comes after the digits in
    // character order, so the blank mask "__/__/__" sorts after any typed date. For example,
    // "02/01/02" against "__/__/__" already differs at the first character: '0' comes before '_'.
    QVERIFY(entry::sortsBefore(QStringLiteral("02/01/01"), QStringLiteral("02/01/02")));
    QVERIFY(!entry::sortsBefore(QStringLiteral("02/01/02"), QStringLiteral("02/01/02")));
    QVERIFY(entry::sortsBefore(QStringLiteral("02/01/02"), QStringLiteral("__/__/__")));
    QVERIFY(!entry::sortsBefore(QStringLiteral("__/__/__"), QStringLiteral("99/12/30")));
}

void TestInpKhedmatFields::duplicateVisitQuestion()
{
    TestDatabase db;
    clinic::Connection c;
    // One visit belongs to patient 7 on 02/03/04. The other belongs to key 0, the key an unsaved
    // patient compares against, on 02/03/05.
    addPrescription(c, {{QStringLiteral("bimar_code"), 7}, {QStringLiteral("kh_visit_date"), QStringLiteral("02/03/04")}});
    addPrescription(c, {{QStringLiteral("bimar_code"), 0}, {QStringLiteral("kh_visit_date"), QStringLiteral("02/03/05")}});
    // Blanks around either the patient key or the date do not stop a match.
    QVERIFY(prescription::hasVisitOn(c, QStringLiteral("7"), QStringLiteral(" 02/03/04 ")));
    QVERIFY(prescription::hasVisitOn(c, QStringLiteral(" 7 "), QStringLiteral("02/03/04")));
    // The patient key and the date must both match. Patient 8 on the same date, or patient 7 on
    // the other date, finds nothing.
    QVERIFY(!prescription::hasVisitOn(c, QStringLiteral("8"), QStringLiteral("02/03/04")));
    QVERIFY(!prescription::hasVisitOn(c, QStringLiteral("7"), QStringLiteral("02/03/05")));
    // A patient not yet saved is key 0.
    QVERIFY(prescription::hasVisitOn(c, QString(), QStringLiteral("02/03/05")));
    // A date holding a quote simply matches no row; the call neither fails nor finds a visit.
    QVERIFY(!prescription::hasVisitOn(c, QStringLiteral("7"), QStringLiteral("02/03/0'")));
}

// ---------------------------------------------------------------------------------------------
// Patient
void TestInpKhedmatFields::bookletNumberNobodyHasSetsNewPatientDefaults()
{
    TestDatabase db;
    {
        // The block ends the connection's life before the window opens and reads the table.
        clinic::Connection c;
        addPatient(c, {{QStringLiteral("s_file"), QStringLiteral("77")},
                       {QStringLiteral("s_family"), QStringLiteral("F")},
                       {QStringLiteral("s_name"), QStringLiteral("N")},
                       {QStringLiteral("s_bimcode"), QStringLiteral("B1")},
                       {QStringLiteral("s_bdate"), QStringLiteral("60/01/02")},
                       {QStringLiteral("s_db_validate"), QStringLiteral("14050101")},
                       {QStringLiteral("s_sex"), 0},
                       {QStringLiteral("s_bm_k"), 103},
                       {QStringLiteral("box"), 3},
                       {QStringLiteral("s_daftar_k"), 4},
                       {QStringLiteral("s_address"), QStringLiteral("A")},
                       {QStringLiteral("tel"), QStringLiteral("T")},
                       {QStringLiteral("mob"), QStringLiteral("M")},
                       {QStringLiteral("ghad"), 170},
                       {QStringLiteral("vazn"), 70}});
    }
    // Forms::get builds the window without showing it. The leave handlers such as Text7_Validate
    // are then called directly instead of through focus changes.
    auto* w = Forms::get<inp_khedmat>();
    w->Text7->setText(QStringLiteral("B1"));
    w->Text7_Validate();
    // The known booklet number fills the file number and the address. Insurer code 103 shows as
    // kTamin, and bimar receives the row's key.
    QCOMPARE(w->Text1->text(), QStringLiteral("77"));
    QCOMPARE(w->Text37->text(), QStringLiteral("A"));
    QCOMPARE(w->XPCombo2->Text(), kTamin);
    QVERIFY(w->bimar->text().toInt() > 0);

    // An unknown booklet number switches the window to a new patient: tst becomes 1 and the typed
    // number stays. The key and every patient text box are emptied, the two date boxes show their
    // blank masks, and the four combo boxes go back to their default titles, with the insurer back
    // to kMedical.
    w->Text7->setText(QStringLiteral("B2"));
    w->Text7_Validate();
    QCOMPARE(w->tst, 1);
    QCOMPARE(w->Text7->text(), QStringLiteral("B2"));
    QCOMPARE(w->bimar->text(), QString());
    for (QLineEdit* box : {w->Text1, w->Text2, w->Text3, w->Text4, w->Text5, w->Text37, w->Text38,
                           w->Text39, w->Text40})
        QVERIFY2(box->text().isEmpty(), qPrintable(box->objectName()));
    QCOMPARE(w->Text6->Text(), QStringLiteral("__/__/__"));
    QCOMPARE(w->text8->Text(), QStringLiteral("____/__/__"));
    QCOMPARE(w->XPCombo1->Text(), QStringLiteral("مرد"));
    QCOMPARE(w->XPCombo2->Text(), kMedical);
    QCOMPARE(w->XPCombo9->Text(), QStringLiteral("کارمندي"));
    QCOMPARE(w->XPCombo3->Text(), QStringLiteral("عادي"));
}

void TestInpKhedmatFields::bookletLookupShowsTheFirstOfTwo()
{
    TestDatabase db;
    {
        clinic::Connection c;
        // The first stored booklet number has blanks around it and the second has none. Both match
        // the typed "b9 ", so the lookup ignores case and outer blanks and takes the first row
        // inserted.
        addPatient(c, {{QStringLiteral("s_file"), QStringLiteral("1")}, {QStringLiteral("s_family"), QStringLiteral("First")},
                       {QStringLiteral("s_bimcode"), QStringLiteral("  B9 ")}});
        addPatient(c, {{QStringLiteral("s_file"), QStringLiteral("2")}, {QStringLiteral("s_family"), QStringLiteral("Second")},
                       {QStringLiteral("s_bimcode"), QStringLiteral("B9")}});
        addPatient(c, {{QStringLiteral("s_file"), QStringLiteral("1")}, {QStringLiteral("s_family"), QStringLiteral("Third")},
                       {QStringLiteral("s_bimcode"), QStringLiteral("B8")}});
    }
    auto* w = Forms::get<inp_khedmat>();
    w->Text7->setText(QStringLiteral("b9 "));
    w->Text7_Validate();
    QCOMPARE(w->Text2->text(), QStringLiteral("First"));
    // The booklet box shows the number as stored.
    QCOMPARE(w->Text7->text(), QStringLiteral("  B9 "));
    // The same for two patients with one file number.
    w->Text1->setText(QStringLiteral("1"));
    w->Text1_Validate();
    QCOMPARE(w->Text2->text(), QStringLiteral("First"));
}

void TestInpKhedmatFields::emptyBookletNumberIsLookedUpToo()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat>();
    // A name is typed first, so the emptied Text2 proves that the empty booklet number still ran a
    // lookup and started a new patient.
    w->Text2->setText(QStringLiteral("typed"));
    w->Text7_Validate();
    QCOMPARE(w->tst, 1);
    QCOMPARE(w->Text2->text(), QString());
    {
        clinic::Connection c;
        addPatient(c, {{QStringLiteral("s_file"), QStringLiteral("5")}, {QStringLiteral("s_family"), QStringLiteral("Blank")},
                       {QStringLiteral("s_bimcode"), QStringLiteral("   ")}});
    }
    // A single blank finds the patient whose stored booklet number is all blanks. Blank-only
    // numbers therefore compare as equal, not as "no number".
    w->Text7->setText(QStringLiteral(" "));
    w->Text7_Validate();
    QCOMPARE(w->Text2->text(), QStringLiteral("Blank"));
}

void TestInpKhedmatFields::leavingTheBookletBoxLooksUp()
{
    TestDatabase db;
    {
        clinic::Connection c;
        addPatient(c, {{QStringLiteral("s_file"), QStringLiteral("31")}, {QStringLiteral("s_family"), QStringLiteral("Kept")},
                       {QStringLiteral("s_bimcode"), QStringLiteral("555")}});
    }
    auto* w = shownWindow();
    w->Text7->setFocus();
    // Typing alone must not fill anything. The lookup waits until the focus leaves the box.
    typeInto(w->Text7, QStringLiteral("555"));
    // Typing looks nothing up.
    QCOMPARE(w->Text2->text(), QString());
    // Enter both leaves the booklet box for the file number box and runs the lookup on the way
    // out.
    QTest::keyClick(w->Text7, Qt::Key_Return);
    QCOMPARE(focused(), static_cast<QWidget*>(w->Text1));
    QCOMPARE(w->Text2->text(), QStringLiteral("Kept"));
    QCOMPARE(w->Text1->text(), QStringLiteral("31"));
    // Passing through the box again with the patient's own number changes nothing: a name
    // corrected meanwhile stays.
    w->Text2->setText(QStringLiteral("x"));
    w->Text7->setFocus();
    w->Text1->setFocus();
    QCOMPARE(w->Text2->text(), QStringLiteral("x"));
    // Persian digits in the booklet box are the same number.
    w->Command1_Click();
    w->Text7->setFocus();
    // Each Persian digit arrives as text with an unknown key code, as a Persian keyboard layout
    // would send it. The lookup then still finds booklet 555.
    for (QChar ch : QStringLiteral("۵۵۵"))
        QTest::sendKeyEvent(QTest::KeyAction::Click, w->Text7, Qt::Key_unknown, ch, Qt::NoModifier);
    w->Text1->setFocus();
    QCOMPARE(w->Text2->text(), QStringLiteral("Kept"));
}

// The patients and physicians windows may add a row while this window is open: the lookups
// read their tables afresh, so a save never makes a second row for the same person.
void TestInpKhedmatFields::peopleRegisteredMeanwhileAreFound()
{
    TestDatabase db;
    // The window is built before either row exists. Finding both rows proves the lookups query the
    // tables when they run, not at window load.
    auto* w = Forms::get<inp_khedmat>();
    qint64 patient, physician;
    {
        clinic::Connection c;
        patient = addPatient(c, {{QStringLiteral("s_file"), QStringLiteral("61")},
                                 {QStringLiteral("s_family"), QStringLiteral("Late")},
                                 {QStringLiteral("s_bimcode"), QStringLiteral("L61")}});
        physician = addDoctor(c, QStringLiteral("6161"), QStringLiteral("Late doctor"));
    }
    w->Text7->setText(QStringLiteral("L61"));
    w->Text7_Validate();
    QCOMPARE(w->bimar->text(), QString::number(patient));
    // New clears the found patient, so the file-number lookup that follows has to fill the booklet
    // box again on its own.
    w->Command1_Click();
    w->Text1->setText(QStringLiteral("61"));
    w->Text1_Validate();
    QCOMPARE(w->Text7->text(), QStringLiteral("L61"));
    // Only the council number's text is set, with no leave handler called. Changing that text is
    // enough to run the physician lookup.
    w->Text9->setText(QStringLiteral("6161"));
    QCOMPARE(w->doci->text(), QString::number(physician));
    QCOMPARE(w->Text10->text(), QStringLiteral("Late doctor"));
}

void TestInpKhedmatFields::fileNumberLookup()
{
    TestDatabase db;
    {
        clinic::Connection c;
        addPatient(c, {{QStringLiteral("s_file"), QStringLiteral("40")}, {QStringLiteral("s_family"), QStringLiteral("Forty")},
                       {QStringLiteral("s_bimcode"), QStringLiteral("B40")}});
    }
    auto* w = shownWindow();
    w->Text1->setFocus();
    typeInto(w->Text1, QStringLiteral("40"));
    // Enter moves from the file number box to the family name box and fills the patient on the
    // way.
    QTest::keyClick(w->Text1, Qt::Key_Return);
    QCOMPARE(focused(), static_cast<QWidget*>(w->Text2));
    QCOMPARE(w->Text2->text(), QStringLiteral("Forty"));
    QCOMPARE(w->Text7->text(), QStringLiteral("B40"));

    // A number nobody has: the booklet number goes, the file number stays.
    w->Text37->setText(QStringLiteral("addr"));
    w->Text1->setFocus();
    // The focus moves out of Text1 by setFocus, not by a key. Leaving the box in any way runs the
    // lookup.
    w->Text1->setText(QStringLiteral("41"));
    w->Text2->setFocus();
    // An unknown file number starts a new patient with tst 2, not the 1 an unknown booklet number
    // gives. The typed file number stays, while the booklet number, name, address and key are
    // cleared.
    QCOMPARE(w->tst, 2);
    QCOMPARE(w->Text1->text(), QStringLiteral("41"));
    QCOMPARE(w->Text7->text(), QString());
    QCOMPARE(w->Text2->text(), QString());
    QCOMPARE(w->Text37->text(), QString());
    QCOMPARE(w->bimar->text(), QString());

    // A blank file number looks nothing up.
    w->Text2->setText(QStringLiteral("kept"));
    // A file number of blanks leaves the form alone, unlike the booklet box, where blanks are
    // still looked up.
    w->Text1->setText(QStringLiteral("  "));
    w->Text1_Validate();
    QCOMPARE(w->Text2->text(), QStringLiteral("kept"));
}

void TestInpKhedmatFields::fileNumberFrozenByCheck1()
{
    TestDatabase db;
    {
        clinic::Connection c;
        addPatient(c, {{QStringLiteral("s_file"), QStringLiteral("40")}, {QStringLiteral("s_family"), QStringLiteral("Forty")},
                       {QStringLiteral("s_bimcode"), QStringLiteral("B40")}});
    }
    auto* w = Forms::get<inp_khedmat>();
    // The patient is loaded first, so Check1's effect is measured against a filled form and a
    // known key.
    w->Text7->setText(QStringLiteral("B40"));
    w->Text7_Validate();
    const QString key = w->bimar->text();
    w->Check1->setChecked(true);
    // With Check1 ticked, an unknown number, the same number and an empty box all leave the
    // patient and the key alone. Only the typed text itself changes.
    for (const QString& typed : {QStringLiteral("999"), QStringLiteral("40"), QString()}) {
        w->Text1->setText(typed);
        w->Text1_Validate();
        QCOMPARE(w->Text2->text(), QStringLiteral("Forty"));
        QCOMPARE(w->bimar->text(), key);
        QCOMPARE(w->Text1->text(), typed);
    }
    // New leaves the box ticked.
    w->Command1_Click();
    QVERIFY(w->Check1->isChecked());
}

void TestInpKhedmatFields::validityShownBothWays_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("mask");
    // Eight plain digits are shown under the ####/##/## mask, so "14051230" reads "1405/12/30". A
    // value that already has slashes drops the mask and shows as stored. Blank and null both show
    // the empty mask.
    QTest::newRow("eight digits") << QVariant(QStringLiteral("14051230")) << "1405/12/30" << "####/##/##";
    QTest::newRow("with slashes") << QVariant(QStringLiteral("1405/1/3")) << "1405/1/3" << "";
    QTest::newRow("blank") << QVariant(QStringLiteral("   ")) << "____/__/__" << "####/##/##";
    QTest::newRow("null") << QVariant() << "____/__/__" << "####/##/##";
}

void TestInpKhedmatFields::validityShownBothWays()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);
    QFETCH(QString, mask);
    TestDatabase db;
    {
        clinic::Connection c;
        // Only the booklet number and the validity date are stored; every other column of the row
        // is left unset.
        addPatient(c, {{QStringLiteral("s_bimcode"), QStringLiteral("V")}, {QStringLiteral("s_db_validate"), stored}});
    }
    auto* w = Forms::get<inp_khedmat>();
    w->Text7->setText(QStringLiteral("V"));
    w->Text7_Validate();
    QCOMPARE(w->text8->Text(), shown);
    QCOMPARE(w->text8->Mask(), mask);
}

void TestInpKhedmatFields::codesShownAsWords_data()
{
    QTest::addColumn<QVariant>("kind");
    QTest::addColumn<QVariant>("fund");
    QTest::addColumn<QVariant>("insurer");
    QTest::addColumn<QString>("kindShown");
    QTest::addColumn<QString>("fundShown");
    QTest::addColumn<QString>("insurerShown");
    // Each row stores a booklet kind, a fund and an insurer code and gives the titles expected in
    // XPCombo3, XPCombo9 and XPCombo2. Kinds 9 and 12 share one title. A null fund shows the same
    // title as fund 7, and a null kind shows nothing. Insurers 0 and 999 leave the insurer box
    // empty.
    QTest::newRow("duty booklet") << QVariant(8) << QVariant(1) << QVariant(105) << "وظيفه" << "کارمندي" << kMedical;
    QTest::newRow("kind 9, fund 7") << QVariant(9) << QVariant(7) << QVariant(103) << "ساير" << "ساير" << kTamin;
    QTest::newRow("kind 12, fund 6") << QVariant(12) << QVariant(6) << QVariant(0) << "ساير" << "بستري شهري" << "";
    QTest::newRow("nothing stored") << QVariant() << QVariant() << QVariant() << "" << "ساير" << "";
    QTest::newRow("unknown insurer") << QVariant(1) << QVariant(2) << QVariant(999) << "عادي" << "خويش فرما" << "";
}

void TestInpKhedmatFields::codesShownAsWords()
{
    QFETCH(QVariant, kind);
    QFETCH(QVariant, fund);
    QFETCH(QVariant, insurer);
    QFETCH(QString, kindShown);
    QFETCH(QString, fundShown);
    QFETCH(QString, insurerShown);
    TestDatabase db;
    {
        clinic::Connection c;
        addPatient(c, {{QStringLiteral("s_bimcode"), QStringLiteral("K")}, {QStringLiteral("s_daftar_k"), kind},
                       {QStringLiteral("box"), fund}, {QStringLiteral("s_bm_k"), insurer}});
    }
    auto* w = Forms::get<inp_khedmat>();
    // The insurer box is preset to some text, so an expected empty result proves the lookup wrote
    // over it instead of leaving it.
    w->XPCombo2->setText(QStringLiteral("something"));
    w->Text7->setText(QStringLiteral("K"));
    w->Text7_Validate();
    QCOMPARE(w->XPCombo3->Text(), kindShown);
    QCOMPARE(w->XPCombo9->Text(), fundShown);
    QCOMPARE(w->XPCombo2->Text(), insurerShown);
}

// ---------------------------------------------------------------------------------------------
// Physician
void TestInpKhedmatFields::councilNumberTypedDigitByDigit()
{
    TestDatabase db;
    qint64 twelve;
    {
        clinic::Connection c;
        // Council number 1 is a prefix of 12, and two physicians share 12. The first of the two
        // gets group 3 and specialty 4, so the group and specialty boxes are tested with values
        // other than the defaults.
        addDoctor(c, QStringLiteral("1"), QStringLiteral("One"));
        twelve = addDoctor(c, QStringLiteral("12"), QStringLiteral("Twelve"), 3, 4);
        addDoctor(c, QStringLiteral("12"), QStringLiteral("Second twelve"));
    }
    auto* w = shownWindow();
    w->Text9->setFocus();
    // Every keystroke runs the lookup. After the single digit "1", physician One is already shown.
    QTest::keyClick(w->Text9, Qt::Key_1);
    QCOMPARE(w->Text10->text(), QStringLiteral("One"));
    QTest::keyClick(w->Text9, Qt::Key_2);
    // The first of two with the same number.
    QCOMPARE(w->Text10->text(), QStringLiteral("Twelve"));
    QCOMPARE(w->doci->text(), QString::number(twelve));
    // Group 3 and specialty 4 of the first "12" physician reach the group box, the specialty code
    // box and the specialty title box. The national code "ML" goes to Text13.
    QCOMPARE(w->XPCombo4->Text(), QStringLiteral("ماما"));
    QCOMPARE(w->Text12->text(), QStringLiteral("4"));
    QCOMPARE(w->XPCombo5->Text(), QStringLiteral("مغز و اعصاب"));
    QCOMPARE(w->Text13->text(), QStringLiteral("ML"));
    // "123" matches nobody. The key becomes "0", not empty, and the name is cleared while the
    // typed digits stay.
    QTest::keyClick(w->Text9, Qt::Key_3);
    QCOMPARE(w->doci->text(), QStringLiteral("0"));
    QCOMPARE(w->Text10->text(), QString());
    QCOMPARE(w->Text9->text(), QStringLiteral("123"));
    // Backspace brings the text back to "12", and the lookup finds Twelve again.
    QTest::keyClick(w->Text9, Qt::Key_Backspace);
    QCOMPARE(w->Text10->text(), QStringLiteral("Twelve"));
}

void TestInpKhedmatFields::councilNumberBlankOrUnknownClears()
{
    TestDatabase db;
    {
        clinic::Connection c;
        addDoctor(c, QStringLiteral("50"), QStringLiteral("Fifty"));
    }
    auto* w = Forms::get<inp_khedmat>();
    // The same checks run for an unknown number and for blanks. Each pass first loads physician 50
    // and changes the group box, so the clearing and the reset are visible.
    for (const QString& typed : {QStringLiteral("77"), QStringLiteral("   ")}) {
        w->Text9->setText(QStringLiteral("50"));
        QCOMPARE(w->Text10->text(), QStringLiteral("Fifty"));
        w->XPCombo4->setText(QStringLiteral("ماما"));
        w->Text9->setText(typed);
        // Unknown and blank both give the key "0". The four text boxes and the specialty title are
        // emptied, and the group box goes back to its default title rather than to empty.
        QCOMPARE(w->doci->text(), QStringLiteral("0"));
        for (QLineEdit* box : {w->Text10, w->Text11, w->Text12, w->Text13})
            QVERIFY2(box->text().isEmpty(), qPrintable(box->objectName()));
        QCOMPARE(w->XPCombo5->Text(), QString());
        QCOMPARE(w->XPCombo4->Text(), QStringLiteral("پزشک"));
        QCOMPARE(w->Text9->text(), typed);
    }
}

void TestInpKhedmatFields::check2FreezesThePhysicianBoxes()
{
    TestDatabase db;
    qint64 key;
    {
        clinic::Connection c;
        key = addDoctor(c, QStringLiteral("50"), QStringLiteral("Fifty"));
        addDoctor(c, QStringLiteral("51"), QStringLiteral("Other"));
    }
    auto* w = shownWindow();
    w->Text9->setText(QStringLiteral("50"));
    // Check2 is ticked after physician 50 is loaded. The keys typed then would spell 51, another
    // physician's number, and the empty text plus Enter would otherwise clear the boxes.
    w->Check2->setChecked(true);
    w->Text9->setFocus();
    w->Text9->selectAll();
    for (Qt::Key k : {Qt::Key_5, Qt::Key_1})
        QTest::keyClick(w->Text9, k);
    w->Text9->setText(QString());
    QTest::keyClick(w->Text9, Qt::Key_Return);  // leaves the box
    // With Check2 ticked, none of those changes reach the physician boxes: name, key and first
    // name all stay those of physician 50.
    QCOMPARE(w->Text10->text(), QStringLiteral("Fifty"));
    QCOMPARE(w->doci->text(), QString::number(key));
    QCOMPARE(w->Text11->text(), QStringLiteral("DN"));
    // New leaves the box ticked.
    w->Command1_Click();
    QVERIFY(w->Check2->isChecked());
}

void TestInpKhedmatFields::lookupDialogWriteRunsTheCouncilLookup()
{
    TestDatabase db;
    qint64 key;
    {
        clinic::Connection c;
        key = addDoctor(c, QStringLiteral("88"), QStringLiteral("Picked"), 4, 2);
    }
    auto* w = Forms::get<inp_khedmat>();
    // What the physician lookup does: writes the council number first, then the rest.
    w->Text9->setText(QStringLiteral("88"));
    QCOMPARE(w->doci->text(), QString::number(key));
    QCOMPARE(w->Text10->text(), QStringLiteral("Picked"));
    QCOMPARE(w->XPCombo4->Text(), QStringLiteral("پيراپزشک"));
    QCOMPARE(w->XPCombo5->Text(), QStringLiteral("طب فيزيکي و توانبخشي"));
}

void TestInpKhedmatFields::physicianGroupAndSpecialty()
{
    TestDatabase db;
    {
        clinic::Connection c;
        // Group 5 has no title and the specialty is null, so all three boxes show nothing. The
        // second physician has no group and specialty 999, a code with no title.
        addDoctor(c, QStringLiteral("5"), QStringLiteral("Group five"), 5, QVariant());
        addDoctor(c, QStringLiteral("6"), QStringLiteral("No group"), QVariant(), 999);
    }
    auto* w = Forms::get<inp_khedmat>();
    w->Text9->setText(QStringLiteral("5"));
    QCOMPARE(w->XPCombo4->Text(), QString());
    QCOMPARE(w->Text12->text(), QString());
    QCOMPARE(w->XPCombo5->Text(), QString());
    w->Text9->setText(QStringLiteral("6"));
    QCOMPARE(w->XPCombo4->Text(), QString());
    // An unknown specialty code is still shown as a number, while its title box stays empty.
    QCOMPARE(w->Text12->text(), QStringLiteral("999"));
    QCOMPARE(w->XPCombo5->Text(), QString());
    // Typing a specialty code shows its title at once; an unknown one empties it.
    w->Text12->setText(QStringLiteral("3"));
    QCOMPARE(w->XPCombo5->Text(), QStringLiteral("پزشک عمومي"));
    w->Text12->setText(QStringLiteral("31"));
    QCOMPARE(w->XPCombo5->Text(), QString());
}

// ---------------------------------------------------------------------------------------------
// Header combo boxes
void TestInpKhedmatFields::insurerChoice_data()
{
    // Each row gives an insurer title and whether the window must treat it as kMedical, which
    // keeps the fund and kind boxes as they were.
    QTest::addColumn<QString>("insurer");
    QTest::addColumn<bool>("medical");
    QTest::newRow("medical services") << kMedical << true;
    QTest::newRow("social security") << kTamin << false;
    // A blank around the title is not the title's: still Medical Services.
    QTest::newRow("trailing blank") << kMedical + QLatin1Char(' ') << true;
}

void TestInpKhedmatFields::insurerChoice()
{
    QFETCH(QString, insurer);
    QFETCH(bool, medical);
    TestDatabase db;
    // Only the trailing-blank row renames the bime row with code 100. Forms::get runs afterwards,
    // so choose can find that text among the insurer titles only if the window reads them after
    // the update.
    if (insurer.endsWith(QLatin1Char(' '))) {
        clinic::Connection c;
        c.exec(QStringLiteral("UPDATE bime SET bim_name = ? WHERE bim_code = 100"), {insurer});
    }
    auto* w = Forms::get<inp_khedmat>();
    // Both boxes start disabled and hold titles other than the defaults. This shows, for each
    // insurer, whether they get enabled and whether their titles are kept or reset.
    w->XPCombo9->setEnabled(false);
    w->XPCombo3->setEnabled(false);
    w->XPCombo9->setText(QStringLiteral("روستايي"));
    w->XPCombo3->setText(QStringLiteral("خاص MS"));
    choose(w->XPCombo2, insurer);
    QCOMPARE(w->XPCombo2->Text(), insurer);
    QCOMPARE(w->XPCombo9->isEnabled(), medical);
    // kMedical must enable the kind box. For any other insurer this check places no demand on it.
    QVERIFY(w->XPCombo3->isEnabled() || !medical);
    // Another insurer resets the fund and kind titles to their defaults, while kMedical keeps the
    // titles set above.
    QCOMPARE(w->XPCombo9->Text(), medical ? QStringLiteral("روستايي") : QStringLiteral("کارمندي"));
    QCOMPARE(w->XPCombo3->Text(), medical ? QStringLiteral("خاص MS") : QStringLiteral("عادي"));
    if (!medical) {
        // The booklet kind can still be changed; the fund cannot.
        w->XPCombo3->setEnabled(true);
        choose(w->XPCombo3, QStringLiteral("وظيفه"));
        QCOMPARE(w->XPCombo3->Text(), QStringLiteral("وظيفه"));
        QVERIFY(!w->XPCombo9->isEnabled());
    }
}

void TestInpKhedmatFields::insurerCommitByKeyAndByMouse()
{
    TestDatabase db;
    auto* w = shownWindow();
    // Each forward key leaves the insurer box and applies the insurer typed in it. Another insurer
    // skips the disabled fund box and lands on the validity date. kMedical lands on the fund box
    // and enables it.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Down, Qt::Key_Left}) {
        w->XPCombo2->setFocus();
        w->XPCombo2->setText(kTamin);
        QTest::keyClick(w->XPCombo2, key);
        QCOMPARE(focused(), static_cast<QWidget*>(w->text8));
        QVERIFY(!w->XPCombo9->isEnabled());
        QCOMPARE(w->XPCombo9->Text(), QStringLiteral("کارمندي"));

        w->XPCombo2->setFocus();
        w->XPCombo2->setText(kMedical);
        QTest::keyClick(w->XPCombo2, key);
        QCOMPARE(focused(), static_cast<QWidget*>(w->XPCombo9));
        QVERIFY(w->XPCombo9->isEnabled());
    }
    // Up and Right go to the weight box.
    w->XPCombo2->setFocus();
    // The back key from the insurer box goes to the weight box, matching the XPCombo2 row of
    // kBack.
    QTest::keyClick(w->XPCombo2, Qt::Key_Up);
    QCOMPARE(focused(), static_cast<QWidget*>(w->Text5));

    // Leaving with the mouse for another box: another insurer ends in the height box.
    w->XPCombo2->setFocus();
    w->XPCombo2->setText(kTamin);
    // Even when the mouse moves the focus to another box, the window then places the focus itself:
    // on the height box for another insurer, or on the fund box for kMedical.
    w->Text2->setFocus(Qt::MouseFocusReason);
    QCOMPARE(focused(), static_cast<QWidget*>(w->Text40));
    QVERIFY(!w->XPCombo9->isEnabled());
    w->XPCombo2->setFocus();
    w->XPCombo2->setText(kMedical);
    w->Text2->setFocus(Qt::MouseFocusReason);
    QCOMPARE(focused(), static_cast<QWidget*>(w->XPCombo9));
}

void TestInpKhedmatFields::titleBoxesWriteTheirCodes()
{
    TestDatabase db;
    auto* w = shownWindow();
    // Picking a specialty title writes its code to the code box, here "6".
    choose(w->XPCombo5, QStringLiteral("روماتولوژي"));
    QCOMPARE(w->Text12->text(), QStringLiteral("6"));
    // A title no specialty has: the code and then the title go.
    w->XPCombo5->setFocus();
    // An unknown typed title, once the focus leaves the box, clears the code and then the title
    // itself. The diagnosis pair below behaves the same way.
    w->XPCombo5->setText(QStringLiteral("it's none"));
    w->Text13->setFocus();
    QCOMPARE(w->Text12->text(), QString());
    QCOMPARE(w->XPCombo5->Text(), QString());

    choose(w->XPCombo6, QStringLiteral("آرتروز زانو"));
    QCOMPARE(w->Text15->text(), QStringLiteral("5"));
    w->XPCombo6->setFocus();
    w->XPCombo6->setText(QStringLiteral("no such"));
    w->text16->setFocus();
    QCOMPARE(w->Text15->text(), QString());
    QCOMPARE(w->XPCombo6->Text(), QString());

    // Picking a region title writes its code, here "12", and keeps the picked title in the box.
    choose(w->XPCombo7, QStringLiteral("زانو"));
    QCOMPARE(w->Text24->text(), QStringLiteral("12"));
    QCOMPARE(w->XPCombo7->Text(), QStringLiteral("زانو"));
}

void TestInpKhedmatFields::performerCodeAndWord_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("word");
    // Codes 1 to 3 each have a performer title, while code 4 and an empty box show none.
    QTest::newRow("1") << "1" << "کارشناس";
    QTest::newRow("2") << "2" << "متخصص";
    QTest::newRow("3") << "3" << "دکتراي فيزيوتراپي";
    QTest::newRow("4") << "4" << "";
    QTest::newRow("empty") << "" << "";
}

void TestInpKhedmatFields::performerCodeAndWord()
{
    QFETCH(QString, typed);
    QFETCH(QString, word);
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat>();
    // The box first holds "9", so setting the row's text is always a change. Even the empty row
    // therefore runs the code-to-title handler.
    w->Text27->setText(QStringLiteral("9"));
    w->Text27->setText(typed);
    QCOMPARE(w->XPCombo8->Text(), word);
    // Persian digits typed into the code box are the same code.
    if (!typed.isEmpty()) {
        w->Text27->clear();
        // Adding the digit to U+06F0 gives its Persian form, for example 2 becomes U+06F2. The box
        // must then hold the ASCII digit and show the same title.
        const QChar persian(0x06F0 + typed.toInt());
        QTest::sendKeyEvent(QTest::KeyAction::Click, w->Text27, Qt::Key_unknown, persian, Qt::NoModifier);
        QCOMPARE(w->Text27->text(), typed);
        QCOMPARE(w->XPCombo8->Text(), word);
    }
    // And back: the word chosen writes its code.
    if (!word.isEmpty()) {
        w->Text27->setText(QString());
        choose(w->XPCombo8, word);
        // A title's code is its position in codes::performerWords plus one. The second title, at
        // index 1, writes "2".
        QCOMPARE(w->Text27->text(), QString::number(codes::performerWords().indexOf(word) + 1));
    }
    // A performer text not in the list is 0 and the box then shows nothing.
    w->XPCombo8->setText(QStringLiteral("someone"));
    emit w->XPCombo8->Click();
    QCOMPARE(w->Text27->text(), QStringLiteral("0"));
    QCOMPARE(w->XPCombo8->Text(), QString());
}

void TestInpKhedmatFields::regionAndDiagnosisCodes()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat>();
    // Region code 2 shows a title, while 99 shows none. Diagnosis code 2 shows a title read from
    // the diagnosis table.
    w->Text24->setText(QStringLiteral("2"));
    QCOMPARE(w->XPCombo7->Text(), QStringLiteral("شانه"));
    w->Text24->setText(QStringLiteral("99"));
    QCOMPARE(w->XPCombo7->Text(), QString());
    w->Text15->setText(QStringLiteral("2"));
    QCOMPARE(w->XPCombo6->Text(), QStringLiteral("گردن درد"));
    // The window is unloaded and built again after the delete, so its diagnosis titles are read
    // from the emptied table.
    unloadWindow();
    {
        clinic::Connection c;
        c.exec(QStringLiteral("DELETE FROM tashkhis"));
    }
    w = Forms::get<inp_khedmat>();
    w->Text15->setText(QStringLiteral("2"));
    QCOMPARE(w->XPCombo6->Text(), QString());
    w->XPCombo6->setText(QStringLiteral("گردن درد"));
    // With the table empty, neither direction works: code 2 shows no title, and a typed title
    // writes no code.
    emit w->XPCombo6->Click();
    QCOMPARE(w->Text15->text(), QString());
}

// ---------------------------------------------------------------------------------------------
// Keyboard: each box and the box a forward key (Enter, Down, Left) or a back key (Up, Right)
// lands on.
namespace {
// A pair of object names: the box the key is pressed in and the box that must have focus
// afterwards. named() looks both up on the window.
struct Hop {
    const char* from;
    const char* to;
};
// Forward, in the window's order. Leaving the booklet box with a number nobody has makes a new
// patient of Medical Services, so the insurer box goes on to the fund box.
const Hop kForward[] = {
    {"Text7", "Text1"},     {"Text2", "Text3"},       {"Text3", "Text6"},     {"Text6", "XPCombo1"},
    {"XPCombo1", "XPCombo2"}, {"XPCombo2", "XPCombo9"}, {"XPCombo9", "XPCombo3"}, {"XPCombo3", "text8"},
    {"text8", "Text4"},     {"Text4", "Text5"},       {"Text5", "Text40"},    {"Text40", "Text39"},
    {"Text39", "Text38"},   {"Text38", "Text37"},     {"Text37", "Text9"},    {"Text9", "XPCombo4"},
    {"XPCombo4", "Text10"}, {"Text10", "Text11"},     {"Text11", "Text12"},   {"Text12", "XPCombo5"},
    {"XPCombo5", "Text13"}, {"Text13", "Text14"},     {"Text14", "Text15"},   {"Text15", "XPCombo6"},
    {"XPCombo6", "text16"}, {"text16", "Text17"},     {"Text17", "Text18"},   {"Text18", "Text35"},
    {"Text35", "XPCombo7"}, {"Text34", "Command22"},
};
// Text3 and Text38 map to themselves, so the back key must keep the focus there. Text7 has no row
// because it has no back move.
const Hop kBack[] = {
    {"Text2", "Text1"},     {"Text3", "Text3"},       {"Text6", "Text3"},     {"XPCombo1", "Text6"},
    {"XPCombo2", "Text5"},  {"XPCombo9", "XPCombo2"}, {"XPCombo3", "XPCombo9"}, {"text8", "XPCombo3"},
    {"Text4", "text8"},     {"Text5", "Text4"},       {"Text40", "Text5"},    {"Text39", "Text40"},
    {"Text38", "Text38"},   {"Text37", "Text39"},     {"Text9", "Text37"},    {"XPCombo4", "Text9"},
    {"Text10", "XPCombo4"}, {"Text11", "Text10"},     {"Text12", "Text11"},   {"XPCombo5", "Text12"},
    {"Text13", "XPCombo5"}, {"Text14", "Text13"},     {"Text15", "Text14"},   {"XPCombo6", "Text15"},
    {"text16", "XPCombo6"}, {"Text17", "text16"},     {"Text18", "Text17"},   {"Text35", "Text18"},
    {"XPCombo7", "Text35"}, {"Text34", "XPCombo7"},
};

// The window ready for a walk: every group on, a fund box to land on.
inp_khedmat* walkWindow()
{
    // Qt gives focus only to enabled widgets, so the boxes that start disabled are enabled here to
    // let every hop's target take the focus.
    auto* w = shownWindow();
    w->Text25->setText(QStringLiteral("4"));
    w->Text34->setEnabled(true);
    w->Command22->setEnabled(true);
    w->XPCombo9->setEnabled(true);
    return w;
}

// Finds a child of the window by object name, and returns null when no child has that name.
QWidget* named(inp_khedmat* w, const QString& name) { return w->findChild<QWidget*>(name); }
}  // namespace

void TestInpKhedmatFields::keyboardWalkForward_data()
{
    QTest::addColumn<int>("key");
    // One row for each forward key, named after the key.
    for (auto [name, key] : {std::pair{"Enter", Qt::Key_Return}, std::pair{"Down", Qt::Key_Down},
                             std::pair{"Left", Qt::Key_Left}})
        QTest::newRow(name) << int(key);
}

void TestInpKhedmatFields::keyboardWalkForward()
{
    QFETCH(int, key);
    TestDatabase db;
    auto* w = walkWindow();
    // Each hop sets the focus on its starting box and checks it took. A failed hop then reports
    // the expected target and the box that actually got the focus.
    for (const Hop& hop : kForward) {
        QWidget* from = named(w, QLatin1String(hop.from));
        from->setFocus();
        QCOMPARE(focused(), from);
        QTest::keyClick(from, Qt::Key(key));
        QVERIFY2(focused() == named(w, QLatin1String(hop.to)),
                 qPrintable(QStringLiteral("%1 -> %2, got %3")
                                .arg(QLatin1String(hop.from), QLatin1String(hop.to),
                                     focused() ? focused()->objectName() : QStringLiteral("none"))));
    }
    // The file number moves on Enter only.
    w->Text1->setFocus();
    QTest::keyClick(w->Text1, Qt::Key(key));
    // Only Enter moves the file number box on; Down and Left keep the focus in it.
    QCOMPARE(focused(), key == Qt::Key_Return ? static_cast<QWidget*>(w->Text2)
                                              : static_cast<QWidget*>(w->Text1));
    // The whole walk, with every box empty, must show no message, including the date checks on the
    // session boxes.
    QVERIFY(Messages::shown().isEmpty());
}

void TestInpKhedmatFields::keyboardWalkBack_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Up") << int(Qt::Key_Up);
    QTest::newRow("Right") << int(Qt::Key_Right);
}

void TestInpKhedmatFields::keyboardWalkBack()
{
    QFETCH(int, key);
    TestDatabase db;
    auto* w = walkWindow();
    // The back walk sets the starting focus without checking it. A failed hop reports the expected
    // and the actual box the same way as the forward walk.
    for (const Hop& hop : kBack) {
        QWidget* from = named(w, QLatin1String(hop.from));
        from->setFocus();
        QTest::keyClick(from, Qt::Key(key));
        QVERIFY2(focused() == named(w, QLatin1String(hop.to)),
                 qPrintable(QStringLiteral("%1 -> %2, got %3")
                                .arg(QLatin1String(hop.from), QLatin1String(hop.to),
                                     focused() ? focused()->objectName() : QStringLiteral("none"))));
    }
}

void TestInpKhedmatFields::arrowsWithoutATargetKeepTheirEffect()
{
    TestDatabase db;
    auto* w = shownWindow();
    // The booklet box has no back move: Right and Up stay in it and move the caret.
    w->Text7->setFocus();
    w->Text7->setText(QStringLiteral("123"));
    // The caret is put at the end of the text, so the back key has nothing to do in the box except
    // move the caret, and the focus must stay.
    w->Text7->setCursorPosition(3);
    QTest::keyClick(w->Text7, Qt::Key_Up);
    QCOMPARE(focused(), static_cast<QWidget*>(w->Text7));
    // The file number box: arrows are arrows.
    w->Text1->setFocus();
    w->Text1->setText(QStringLiteral("45"));
    w->Text1->setCursorPosition(0);
    // In the file number box Down and Up act as plain arrows, and the focus must not leave.
    QTest::keyClick(w->Text1, Qt::Key_End);
    QTest::keyClick(w->Text1, Qt::Key_Down);
    QTest::keyClick(w->Text1, Qt::Key_Up);
    QCOMPARE(focused(), static_cast<QWidget*>(w->Text1));
    // Text3's back key keeps the focus and eats the key: the caret does not move.
    w->Text3->setFocus();
    w->Text3->setText(QStringLiteral("abc"));
    // The caret sits inside the text, so a Right arrow passed on to the box would move it.
    // Position 1 afterwards shows the key was consumed.
    w->Text3->setCursorPosition(1);
    QTest::keyClick(w->Text3, Qt::Key_Right);
    QCOMPARE(focused(), static_cast<QWidget*>(w->Text3));
    QCOMPARE(w->Text3->cursorPosition(), 1);
}

void TestInpKhedmatFields::regionBoxKeys()
{
    TestDatabase db;
    auto* w = shownWindow();
    // The insurer is set to kMedical before the region is picked, so the region entry below runs
    // with that insurer.
    w->XPCombo2->setText(kMedical);
    w->XPCombo7->setFocus();
    choose(w->XPCombo7, QStringLiteral("زانو"));
    // Enter in the region box adds the picked region's code to List1 and sets Text25 to "1". The
    // focus stays in the region box, so further regions can be added.
    QTest::keyClick(w->XPCombo7, Qt::Key_Return);
    QCOMPARE(texts(w->List1), QStringList({"12"}));
    QCOMPARE(w->Text25->text(), QStringLiteral("1"));
    QCOMPARE(focused(), static_cast<QWidget*>(w->XPCombo7));
    // Down and Left are the box's own: Down moves to the next name, neither moves the focus.
    QTest::keyClick(w->XPCombo7, Qt::Key_Down);
    QCOMPARE(focused(), static_cast<QWidget*>(w->XPCombo7));
    QCOMPARE(w->XPCombo7->Text(), QStringLiteral("ساق پا"));
    QTest::keyClick(w->XPCombo7, Qt::Key_Left);
    QCOMPARE(focused(), static_cast<QWidget*>(w->XPCombo7));
    QCOMPARE(w->List1->count(), 1);
    QVERIFY(!Forms::isLoaded<khedmat_select>());
    // Escape opens the khedmat_select dialog and enables Text34.
    QTest::keyClick(w->XPCombo7, Qt::Key_Escape);
    QVERIFY(Forms::isLoaded<khedmat_select>());
    QVERIFY(w->Text34->isEnabled());
    // The dialog is unloaded and its pending deletion carried out here, so no dialog is left over
    // for the next slot.
    Forms::unload<khedmat_select>();
    Forms::destroyPending();
}

void TestInpKhedmatFields::sessionDateWarnings_data()
{
    // Each row gives the visit date, the first session date and the last session date, and whether
    // leaving the first box or the last box must warn. The first date warns when it sorts before
    // the visit date. The last date warns when it sorts before the first date.
    QTest::addColumn<QString>("visit");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<bool>("firstWarns");
    QTest::addColumn<bool>("lastWarns");
    QTest::newRow("in order") << "02/03/04" << "02/03/05" << "02/03/20" << false << false;
    QTest::newRow("equal dates pass") << "02/03/04" << "02/03/04" << "02/03/04" << false << false;
    QTest::newRow("first before visit") << "02/03/04" << "02/03/01" << "02/03/20" << true << false;
    QTest::newRow("last before first") << "02/03/04" << "02/03/10" << "02/03/09" << false << true;
    // The empty visit date warns against a typed first date, which fits an empty date sorting
    // after every typed one.
    QTest::newRow("no visit date, first typed") << "" << "02/03/10" << "02/03/12" << true << false;
    QTest::newRow("no first session") << "02/03/04" << "" << "" << false << false;
    // The empty first session reads "__/__/__", which sorts after every date.
    QTest::newRow("last typed, no first") << "02/03/04" << "" << "02/03/12" << false << true;
    // An empty last date sorts after the typed first date, so it does not warn.
    QTest::newRow("no last date, first typed") << "02/03/04" << "02/03/10" << "" << false << false;
}

void TestInpKhedmatFields::sessionDateWarnings()
{
    QFETCH(QString, visit);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(bool, firstWarns);
    QFETCH(bool, lastWarns);
    TestDatabase db;
    auto* w = shownWindow();
    w->Text17->setText(visit);
    w->Text18->setText(first);
    w->Text35->setText(last);
    // Messages shown while the boxes were filled are dropped, so only the leave checks below are
    // counted.
    Messages::reset();
    w->Text18->setFocus();
    QTest::keyClick(w->Text18, Qt::Key_Return);
    // A warning keeps the focus in the box it came from. Without one, Enter moves on to the last
    // session box.
    QCOMPARE(focused(), firstWarns ? static_cast<QWidget*>(w->Text18) : static_cast<QWidget*>(w->Text35));
    QCOMPARE(Messages::shown(), firstWarns ? QStringList{entry::firstSessionWarning()} : QStringList());
    if (firstWarns)
        QCOMPARE(Messages::shownTitles(), QStringList{QStringLiteral("هشدار")});
    Messages::reset();
    w->Text35->setFocus();
    QTest::keyClick(w->Text35, Qt::Key_Down);
    // The last session box is left with Down, also a forward key. Without a warning, the focus
    // moves on to the region box.
    QCOMPARE(focused(), lastWarns ? static_cast<QWidget*>(w->Text35) : static_cast<QWidget*>(w->XPCombo7));
    QCOMPARE(Messages::shown(), lastWarns ? QStringList{entry::lastSessionWarning()} : QStringList());
    // Back keys never warn.
    Messages::reset();
    w->Text18->setFocus();
    QTest::keyClick(w->Text18, Qt::Key_Up);
    QCOMPARE(focused(), static_cast<QWidget*>(w->Text17));
    // The focus must reach the visit box. Silence is required only in the rows with no visit date.
    QVERIFY(Messages::shown().isEmpty() || !visit.isEmpty());
}

void TestInpKhedmatFields::duplicateVisitWarning()
{
    TestDatabase db;
    qint64 patient;
    {
        clinic::Connection c;
        // The patient's own visit is on 02/05/06. A visit on 02/05/07 belongs to key 0, the key an
        // unsaved patient is compared with.
        patient = addPatient(c, {{QStringLiteral("s_bimcode"), QStringLiteral("D1")}});
        addPrescription(c, {{QStringLiteral("bimar_code"), patient}, {QStringLiteral("kh_visit_date"), QStringLiteral("02/05/06")}});
        addPrescription(c, {{QStringLiteral("bimar_code"), 0}, {QStringLiteral("kh_visit_date"), QStringLiteral("02/05/07")}});
    }
    auto* w = shownWindow();
    w->Text7->setText(QStringLiteral("D1"));
    w->Text7_Validate();
    w->Text17->setFocus();
    w->Text17->setText(QStringLiteral("02/05/06"));
    Messages::reset();
    // The duplicate warning does not hold the focus: after it, Enter still moves on to the first
    // session box.
    QTest::keyClick(w->Text17, Qt::Key_Return);  // leaves for the first session
    QCOMPARE(Messages::shown(), QStringList{entry::duplicateVisitWarning()});
    QCOMPARE(focused(), static_cast<QWidget*>(w->Text18));
    // Another date: nothing.
    Messages::reset();
    w->Text17->setFocus();
    w->Text17->setText(QStringLiteral("02/05/07"));
    // Leaving the visit box by setFocus runs the same check as Enter.
    w->Text18->setFocus();
    QVERIFY(Messages::shown().isEmpty());
    // With a K total in the first list nothing is checked.
    w->Text34->setText(QStringLiteral("3"));
    w->Text17->setFocus();
    w->Text17->setText(QStringLiteral("02/05/06"));
    w->Text18->setFocus();
    QVERIFY(Messages::shown().isEmpty());
    // A patient not yet saved compares with the prescriptions of key 0.
    w->Text34->setText(QString());
    // An unknown booklet number leaves the key empty. The check then uses key 0, and that key's
    // visit date warns.
    w->Text7->setText(QStringLiteral("nobody"));
    w->Text7_Validate();
    QCOMPARE(w->bimar->text(), QString());
    w->Text17->setFocus();
    w->Text17->setText(QStringLiteral("02/05/07"));
    w->Text18->setFocus();
    QCOMPARE(Messages::shown(), QStringList{entry::duplicateVisitWarning()});
}

void TestInpKhedmatFields::lookWithANewPatientAndAnotherInsurer()
{
    TestDatabase db;
    {
        clinic::Connection c;
        // A physician with a Persian family name, group 1 and specialty 2 fills the physician
        // boxes with real titles for the picture.
        addDoctor(c, QStringLiteral("4411"), QStringLiteral("رضايي"), 1, 2);
    }
    // The look is set on the whole application, not on the window alone. Qt runs test slots in
    // their declared order, so this slot runs last in this class.
    platform::applyPersianLook(*qApp);
    auto* w = shownWindow();
    // An unknown booklet number makes a new patient. Choosing kTamin then disables the fund box,
    // so the layout is checked in that state.
    w->Text7->setText(QStringLiteral("123456789"));
    w->Text7_Validate();
    choose(w->XPCombo2, kTamin);
    w->Text9->setText(QStringLiteral("4411"));
    w->Text15->setText(QStringLiteral("3"));
    w->Text27->setText(QStringLiteral("2"));
    QVERIFY(!w->XPCombo9->isEnabled());
    const QPixmap shot = w->grab();
    QVERIFY(!shot.isNull());
    // CLINIC_GRAB_DIR keeps a picture of the window for a look at its layout.
    if (const QString dir = qEnvironmentVariable("CLINIC_GRAB_DIR"); !dir.isEmpty())
        QVERIFY(shot.save(QDir(dir).filePath(QStringLiteral("inp_khedmat_fields.png"))));
    // The layout check must find nothing in the window. On failure, the message carries the
    // check's full report.
    QVERIFY2(layout::faults(w).isEmpty(), qPrintable(layout::report(w)));
}

// Creates the application object the widgets need and runs every slot, with its data rows, in
// declared order.
QTEST_MAIN(TestInpKhedmatFields)
#include "test_inp_khedmat_fields.moc"

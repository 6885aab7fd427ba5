// The compact claim window's lookups, body regions, service lists and pricing on a temporary
// database: the booklet and council lookups, maxp, the regions within the insurer's limit,
// the groups that follow the region count, the list copies, the dialogs bound to this window,
// and one pricing table.

#include <QComboBox>
#include <QPushButton>

#include "common/text_services.h"
#include "compact_helpers.h"
#include "dialogs/khedmat_select.h"
#include "entry/inp_khedmat.h"
#include "platform/maskedbox.h"
#include "test_database.h"

using namespace compact_test;
using platform::Forms;
using platform::Messages;

namespace {

const QString kTamin = QStringLiteral("تامين اجتماعي");
const QString kLastSessionWarning = QStringLiteral("تاريخ آخرين جلسه  قبل از تاريخ اولين جلسه، وارد شده است");
const QString kTest = QStringLiteral("بيمه آزمون");

void addScratch(inp_khedmat_min* w, int list, const QString& code, double k)
{
    // Picks the scratch table for a group: group 1 uses temp_list_of_khadamat with no suffix, and
    // group 2 uses temp_list_of_khadamat2. The row is keyed by the window's current khdm text, so
    // it belongs to the claim being edited.
    const QString table = list == 1 ? QStringLiteral("temp_list_of_khadamat") : QStringLiteral("temp_list_of_khadamat%1").arg(list);
    w->dbs->exec(QStringLiteral("INSERT INTO %1 (khautocode, kh_int_code, k_of_this) VALUES (?, ?, ?)").arg(table),
                 {w->khdm->text(), code, k});
}

QStringList scratchCodes(inp_khedmat_min* w, int list)
{
    const QString table = list == 1 ? QStringLiteral("temp_list_of_khadamat") : QStringLiteral("temp_list_of_khadamat%1").arg(list);
    // Ordering by rowid returns rows in insertion order, so the comparisons that use this helper
    // check the order in which the copies were written, not only the set of rows.
    auto q = w->dbs->exec(QStringLiteral("SELECT kh_int_code, k_of_this FROM %1 ORDER BY rowid").arg(table));
    QStringList out;
    // Each row becomes "code=K", with K formatted by NumberText, so 4 reads "4" and 2.5 reads
    // "2.5", matching the literals the tests expect.
    while (q.next())
        out << q.value(0).toString() + QLatin1Char('=') + NumberText(q.value(1).toDouble());
    return out;
}

// Lists a region as the user does: picks its name, then "+".
void addRegion(inp_khedmat_min* w, const QString& name)
{
    // Picking the name is what fills the region box that Command17 reads. Clicking "+" without a
    // pick depends on whatever region is already in hand.
    choose(w->XPCombo7, name);
    w->Command17_Click();
}

}  // namespace

// Each slot builds its own TestDatabase and drives one compact claim window through its public
// boxes and click handlers, then compares the texts the window shows.
class TestInpKhedmatMinFields : public QObject {
    Q_OBJECT
private slots:
    // Clears the recorded message boxes, so Messages::shown() in a test lists only what that test
    // raised.
    void init() { Messages::reset(); }
    // Unloads the forms after each test, so the next Forms::get builds a new window rather than
    // reusing filled boxes.
    void cleanup() { unloadAll(); }

    void bookletLookupWhileTyping();
    void bookletNobodyHasKeepsSexInsurerAndFund();
    void validityDateShown_data();
    void validityDateShown();
    void fundAndKindWords_data();
    void fundAndKindWords();
    void leavingAnEmptyBookletIsANewPatient();
    void maxpNextFileNumber();
    void councilLookup();
    void regionLimitRefusesSilently();
    void removingRegionsEmptiesTheGroups();
    void groupsFollowTheCount_data();
    void groupsFollowTheCount();
    void listCopies();
    void lastSessionCheck_data();
    void lastSessionCheck();
    void dialogServesThisWindowOnly();
    void storedClaimAfterNew();
    void pricing_data();
    void pricing();
    void shareOfAnUnknownInsurerIsZero();
    void mohaseb21ChangesNothing();
};

// ---------------------------------------------------------------------------------------------
void TestInpKhedmatMinFields::bookletLookupWhileTyping()
{
    TestDatabase db;
    qint64 p12, p123;
    {
        clinic::Connection c;
        p12 = addPatient(c, QStringLiteral("12"), QStringLiteral("Twelve"));
        p123 = addPatient(c, QStringLiteral(" 123 "), QStringLiteral("OneTwoThree"));
    }
    // The window is shown here because the lookup below runs on real key clicks into a focused
    // box, not on setText.
    auto* w = shownWindow();
    w->Text7->setFocus();
    // The first digit "1" matches no stored booklet, so no patient is picked up from a prefix of
    // "12".
    QTest::keyClicks(w->Text7, QStringLiteral("1"));
    QVERIFY(w->bimar->text().isEmpty());
    // "12" now matches the first patient exactly, so bimar gets its key and Text3 its family name.
    QTest::keyClicks(w->Text7, QStringLiteral("2"));
    QCOMPARE(w->bimar->text(), QString::number(p12));
    QCOMPARE(w->Text3->text(), QStringLiteral("Twelve"));
    QTest::keyClicks(w->Text7, QStringLiteral("3"));
    // Blanks around the stored number do not matter; the box keeps what was typed.
    QCOMPARE(w->bimar->text(), QString::number(p123));
    QCOMPARE(w->Text3->text(), QStringLiteral("OneTwoThree"));
    // "1234" matches nobody, so the previous patient's key and name are cleared, not left in
    // place.
    QTest::keyClicks(w->Text7, QStringLiteral("4"));
    QVERIFY(w->bimar->text().isEmpty());
    QCOMPARE(w->Text3->text(), QString());
}

void TestInpKhedmatMinFields::bookletNobodyHasKeepsSexInsurerAndFund()
{
    TestDatabase db;
    {
        clinic::Connection c;
        addPatient(c, QStringLiteral("B1"), QStringLiteral("Fam"),
                   {{QStringLiteral("s_file"), QStringLiteral("55")}, {QStringLiteral("box"), 4}});
    }
    auto* w = Forms::get<inp_khedmat_min>();
    // Finding B1 fills Text1 with its stored s_file 55. Text14 is then typed by hand to show that
    // the miss below also clears a hand-typed box.
    w->Text7->setText(QStringLiteral("B1"));
    w->Text14->setText(QStringLiteral("9"));
    QCOMPARE(w->Text1->text(), QStringLiteral("55"));
    // B2 has no patient, so the patient boxes and the validity date go back to empty.
    w->Text7->setText(QStringLiteral("B2"));
    QVERIFY(w->bimar->text().isEmpty());
    for (QLineEdit* box : {w->Text1, w->Text2, w->Text3, w->Text14})
        QVERIFY2(box->text().isEmpty(), qPrintable(box->objectName()));
    QCOMPARE(w->text8->Text(), QStringLiteral("____/__/__"));
    // The kind, sex, insurer and fund combos are not blanked on a miss; each is left holding the
    // word compared here.
    QCOMPARE(w->XPCombo3->Text(), QStringLiteral("عادي"));
    QCOMPARE(w->XPCombo1->Text(), QStringLiteral("زن"));
    QCOMPARE(w->XPCombo2->Text(), kTamin);
    QCOMPARE(w->XPCombo9->Text(), QStringLiteral("روستايي"));
    // The booklet box keeps the unmatched B2 that was typed rather than being cleared with the
    // other boxes.
    QCOMPARE(w->Text7->text(), QStringLiteral("B2"));
}

void TestInpKhedmatMinFields::validityDateShown_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("mask");
    // An eight-digit stored date is split as 4/2/2 under the date mask. A date that already has
    // slashes is shown as stored with the mask removed. A missing date leaves the empty mask.
    QTest::newRow("eight digits") << QVariant(QStringLiteral("14030510")) << "1403/05/10" << "####/##/##";
    QTest::newRow("with slashes") << QVariant(QStringLiteral("1403/5/10")) << "1403/5/10" << "";
    QTest::newRow("none") << QVariant() << "____/__/__" << "####/##/##";
}

void TestInpKhedmatMinFields::validityDateShown()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);
    QFETCH(QString, mask);
    TestDatabase db;
    {
        clinic::Connection c;
        addPatient(c, QStringLiteral("B1"), QStringLiteral("Fam"), {{QStringLiteral("s_db_validate"), stored}});
    }
    auto* w = Forms::get<inp_khedmat_min>();
    w->Text7->setText(QStringLiteral("B1"));
    QCOMPARE(w->text8->Text(), shown);
    // Checking the mask as well as the text shows whether the box still forces the ####/##/##
    // shape on later typing.
    QCOMPARE(w->text8->Mask(), mask);
}

void TestInpKhedmatMinFields::fundAndKindWords_data()
{
    QTest::addColumn<QVariant>("fund");
    QTest::addColumn<QVariant>("kind");
    QTest::addColumn<QVariant>("sex");
    QTest::addColumn<QString>("fundWord");
    QTest::addColumn<QString>("kindWord");
    QTest::addColumn<QString>("sexWord");
    // Fund 7 and a missing fund both show the same word, while a missing kind or sex leaves those
    // combos empty.
    QTest::newRow("7 and 9") << QVariant(7) << QVariant(9) << QVariant(2) << "ساير" << "ساير" << "مرد";
    QTest::newRow("6 and 8") << QVariant(6) << QVariant(8) << QVariant(0) << "بستري شهري" << "وظيفه" << "زن";
    QTest::newRow("none") << QVariant() << QVariant() << QVariant() << "ساير" << "" << "";
}

void TestInpKhedmatMinFields::fundAndKindWords()
{
    QFETCH(QVariant, fund);
    QFETCH(QVariant, kind);
    QFETCH(QVariant, sex);
    QFETCH(QString, fundWord);
    QFETCH(QString, kindWord);
    QFETCH(QString, sexWord);
    TestDatabase db;
    {
        clinic::Connection c;
        addPatient(c, QStringLiteral("B1"), QStringLiteral("Fam"),
                   {{QStringLiteral("box"), fund}, {QStringLiteral("s_daftar_k"), kind}, {QStringLiteral("s_sex"), sex}});
    }
    auto* w = Forms::get<inp_khedmat_min>();
    w->Text7->setText(QStringLiteral("B1"));
    QCOMPARE(w->XPCombo9->Text(), fundWord);
    QCOMPARE(w->XPCombo3->Text(), kindWord);
    QCOMPARE(w->XPCombo1->Text(), sexWord);
}

// A patient stored with a blank booklet number is never taken for an empty box.
void TestInpKhedmatMinFields::leavingAnEmptyBookletIsANewPatient()
{
    TestDatabase db;
    {
        clinic::Connection c;
        // The stored booklet is two blanks, which would match an empty box if blanks were trimmed
        // before comparing.
        addPatient(c, QStringLiteral("  "), QStringLiteral("Blank"));
    }
    auto* w = shownWindow();
    w->Text7->setFocus();
    // Moving focus out of the empty booklet box must not pick up the blank-booklet patient.
    w->Text2->setFocus();
    QVERIFY(w->bimar->text().isEmpty());
    QCOMPARE(w->Text3->text(), QString());
    // Validating the empty box again keeps bimar empty and sets tst to 1.
    w->Text7_Validate(false);
    QVERIFY(w->bimar->text().isEmpty());
    QCOMPARE(w->tst, 1);
}

void TestInpKhedmatMinFields::maxpNextFileNumber()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat_min>();
    // Text1 is set first to show that maxp on an empty table returns 1 without writing to the box.
    w->Text1->setText(QStringLiteral("kept"));
    QCOMPARE(w->maxp(), 1.0);
    QCOMPARE(w->Text1->text(), QStringLiteral("kept"));
    {
        clinic::Connection c;
        // The file numbers include a leading blank, letters and a mixed value. A null s_file is
        // added after the loop.
        for (const QString& file : {QStringLiteral("7"), QStringLiteral(" 12"), QStringLiteral("x"), QStringLiteral("3a")})
            addPatient(c, QStringLiteral("B") + file, QStringLiteral("F"), {{QStringLiteral("s_file"), file}});
        addPatient(c, QStringLiteral("BN"), QStringLiteral("F"), {{QStringLiteral("s_file"), QVariant()}});
    }
    // The highest numeric file number is 12, read from " 12" despite its blank. 12 + 1 = 13. The
    // other entries are lower or not numbers and do not raise it.
    QCOMPARE(w->maxp(), 13.0);
    QCOMPARE(w->Text1->text(), QStringLiteral("13"));
}

void TestInpKhedmatMinFields::councilLookup()
{
    TestDatabase db;
    qint64 d;
    {
        clinic::Connection c;
        // The council number is stored with a leading blank. The exact "4455" typed below still
        // finds it.
        d = addDoctor(c, QStringLiteral(" 4455"), QStringLiteral("DrF"));
    }
    auto* w = Forms::get<inp_khedmat_min>();
    w->Text9->setText(QStringLiteral("4455"));
    QCOMPARE(w->doci->text(), QString::number(d));
    QCOMPARE(w->Text10->text(), QStringLiteral("DrF"));
    QCOMPARE(w->Text11->text(), QStringLiteral("DN"));
    // One extra digit makes no match: doci falls back to "0" rather than empty, and the name is
    // cleared.
    w->Text9->setText(QStringLiteral("44556"));
    QCOMPARE(w->doci->text(), QStringLiteral("0"));
    QCOMPARE(w->Text10->text(), QString());
    w->Text9->setText(QStringLiteral("4455"));
    // The box is filled to a match first, so clearing it is shown to reset both the doctor key and
    // Text11.
    w->Text9->clear();
    QCOMPARE(w->doci->text(), QStringLiteral("0"));
    QCOMPARE(w->Text11->text(), QString());
}

// ---------------------------------------------------------------------------------------------
void TestInpKhedmatMinFields::regionLimitRefusesSilently()
{
    TestDatabase db;
    {
        clinic::Connection c;
        // Insurer 103 is the row behind kTamin in these tests. Its tedad_ozv limit of 2 caps the
        // regions below.
        c.exec(QStringLiteral("UPDATE bime SET tedad_ozv = 2 WHERE bim_code = 103"));
    }
    auto* w = Forms::get<inp_khedmat_min>();
    choose(w->XPCombo2, kTamin);
    addRegion(w, QStringLiteral("زانو"));
    // List1 holds the region codes, so the repeated knee appears as a repeated "12".
    addRegion(w, QStringLiteral("زانو"));
    // The same region twice is listed twice.
    QCOMPARE(texts(w->List1), (QStringList{"12", "12"}));
    // A third region is over the limit of 2. It is refused with no message, and the count stays at
    // 2.
    addRegion(w, QStringLiteral("شانه"));
    QCOMPARE(w->List1->count(), 2);
    QCOMPARE(w->Text25->text(), QStringLiteral("2"));
    QVERIFY(Messages::shown().isEmpty());
    // No region in hand, or an insurer text no row has: nothing either.
    w->Text24->setText(QStringLiteral("0"));
    w->Command17_Click();
    // With an insurer text that matches no bime row, there is no limit to read and the region is
    // not added.
    w->XPCombo2->setText(QStringLiteral("nobody"));
    choose(w->XPCombo7, QStringLiteral("شانه"));
    w->Command17_Click();
    QCOMPARE(w->List1->count(), 2);
}

void TestInpKhedmatMinFields::removingRegionsEmptiesTheGroups()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat_min>();
    choose(w->XPCombo2, kTamin);
    for (const QString& name : {QStringLiteral("زانو"), QStringLiteral("شانه"), QStringLiteral("کمر")})
        addRegion(w, name);
    QCOMPARE(w->Text25->text(), QStringLiteral("3"));
    for (int g = 1; g <= 3; ++g) {
        // Each group gets one service and a K equal to its number, so the removal can show which
        // groups keep their contents.
        w->listBox(g)->addItem(QStringLiteral("90%1").arg(g));
        w->kBox(g)->setText(QString::number(g));
    }
    // Nothing picked: nothing removed.
    w->Command6_Click();
    QCOMPARE(w->List1->count(), 3);
    // Clicking row 1 of List2 writes "2" into Text24. The one-based position is what Command6 then
    // removes.
    w->List2->setCurrentRow(1);
    w->List2_Click();
    QCOMPARE(w->Text24->text(), QStringLiteral("2"));
    w->Command6_Click();
    // The removal takes the same position out of both lists, so List1's codes and List2's names
    // stay paired.
    QCOMPARE(texts(w->List1), (QStringList{"12", "9"}));
    QCOMPARE(texts(w->List2), (QStringList{"زانو", "کمر"}));
    w->List2->setCurrentRow(1);
    // The region count drops from 2 to 1. Groups 2 and 3 lose their lists and K, and their boxes
    // and openers are disabled.
    w->Command6_Click();
    QCOMPARE(w->Text25->text(), QStringLiteral("1"));
    // Group 1 keeps its service and its K of 1.
    QCOMPARE(texts(w->ListBox1), QStringList{"901"});
    QCOMPARE(w->Text34->text(), QStringLiteral("1"));
    for (int g = 2; g <= 3; ++g) {
        QCOMPARE(w->listBox(g)->count(), 0);
        QCOMPARE(w->kBox(g)->text(), QString());
        QVERIFY(!w->kBox(g)->isEnabled());
        QVERIFY(!w->opener(g)->isEnabled());
    }
    QVERIFY(!w->Command22->isEnabled());
    QVERIFY(!w->Combo1->isEnabled());
}

void TestInpKhedmatMinFields::groupsFollowTheCount_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("groups");
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("1") << "1" << 1;
    QTest::newRow("2") << "2" << 2;
    QTest::newRow("3") << "3" << 3;
    QTest::newRow("4") << "4" << 3;
    QTest::newRow("5") << "5" << 3;
    QTest::newRow("12") << "12" << 3;
    QTest::newRow("-1 leaves them") << "-1" << 2;
    QTest::newRow("2.5 leaves them") << "2.5" << 2;
    QTest::newRow("empty") << "" << 0;
}

void TestInpKhedmatMinFields::groupsFollowTheCount()
{
    QFETCH(QString, count);
    QFETCH(int, groups);
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat_min>();
    // The count starts at 2, so the rows for "-1" and "2.5" can show that a count not read as a
    // whole number from 0 up leaves the groups as they were.
    w->Text25->setText(QStringLiteral("2"));
    // Counts above 3 open only three groups. An empty count closes all three.
    w->Text25->setText(count);
    for (int g = 1; g <= 3; ++g) {
        QCOMPARE(w->kBox(g)->isEnabled(), g <= groups);
        QCOMPARE(w->opener(g)->isEnabled(), g <= groups);
    }
    // Copying into group 2 needs two groups, and the copy choice for group 3 needs three.
    QCOMPARE(w->Command22->isEnabled(), groups >= 2);
    QCOMPARE(w->Combo1->isEnabled(), groups >= 3);
}

void TestInpKhedmatMinFields::listCopies()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat_min>();
    choose(w->XPCombo2, kTamin);
    w->Text25->setText(QStringLiteral("3"));
    addScratch(w, 1, QStringLiteral("901"), 4);
    addScratch(w, 1, QStringLiteral("902"), 2.5);
    // Group 2 starts with its own row 905. The copy must replace it, not add to it.
    addScratch(w, 2, QStringLiteral("905"), 3);
    w->Text34->setText(QStringLiteral("6.5"));
    w->Text41->setText(QStringLiteral("3"));
    // Command22 copies group 1's scratch rows, its list and its K total 6.5 into group 2, and
    // opens no service selection dialog.
    w->Command22_Click();
    QCOMPARE(scratchCodes(w, 2), (QStringList{"901=4", "902=2.5"}));
    QCOMPARE(texts(w->ListBox2), (QStringList{"901", "902"}));
    QCOMPARE(w->Text41->text(), QStringLiteral("6.5"));
    QVERIFY(!Forms::isLoaded<khedmat_select2_min>());

    // Group 2 is rebuilt by hand with one row, so the two Combo1 choices give visibly different
    // copies into group 3.
    w->dbs->exec(QStringLiteral("DELETE FROM temp_list_of_khadamat2"));
    addScratch(w, 2, QStringLiteral("907"), 1);
    w->Text41->setText(QStringLiteral("1"));
    w->Combo1->setCurrentIndex(1);  // "K3=K2"
    QCOMPARE(scratchCodes(w, 3), QStringList{"907=1"});
    QCOMPARE(texts(w->ListBox3), QStringList{"907"});
    QCOMPARE(w->Text36->text(), QStringLiteral("1"));
    // Switching back to K1 replaces the 907 row in group 3 rather than appending to it.
    w->Combo1->setCurrentIndex(0);  // "K3=K1"
    QCOMPARE(scratchCodes(w, 3), (QStringList{"901=4", "902=2.5"}));
    QCOMPARE(w->Text36->text(), QStringLiteral("6.5"));
}

void TestInpKhedmatMinFields::lastSessionCheck_data()
{
    QTest::addColumn<QString>("last");
    QTest::addColumn<bool>("warned");
    QTest::newRow("before the first") << "03/05/10" << true;
    QTest::newRow("after the first") << "03/06/10" << false;
}

void TestInpKhedmatMinFields::lastSessionCheck()
{
    QFETCH(QString, last);
    QFETCH(bool, warned);
    TestDatabase db;
    auto* w = shownWindow();
    // The first session is 03/06/01. A last session of 03/05/10 falls before it and warns.
    // 03/06/10 falls after it and does not.
    w->Text18->setText(QStringLiteral("03/06/01"));
    w->Text35->setText(last);
    w->Text35->setFocus();
    // Return triggers the check. On a warning, focus stays in the last-session box so the date can
    // be retyped.
    pressKey(w->Text35, Qt::Key_Return);
    QCOMPARE(Messages::shown(), warned ? QStringList{kLastSessionWarning} : QStringList{});
    QCOMPARE(w->Text35->hasFocus(), warned);
    // Without a warning, focus moves on to the region combo. An editable combo hands focus to its
    // child line edit, so either counts.
    QCOMPARE(w->XPCombo7->hasFocus() || (focused() && focused()->parentWidget() == w->XPCombo7), !warned);
}

// A dialog opened from this window fills this window's list; an open full prescription
// window keeps its own list and scratch rows.
void TestInpKhedmatMinFields::dialogServesThisWindowOnly()
{
    TestDatabase db;
    // The full window is loaded first, so the test shows that rows picked through the compact
    // window do not reach its list or scratch table.
    auto* full = Forms::get<inp_khedmat>();
    auto* w = Forms::get<inp_khedmat_min>();
    choose(w->XPCombo2, kTamin);
    w->Text25->setText(QStringLiteral("1"));
    w->Command7_Click();
    QVERIFY(Forms::isLoaded<khedmat_select_min>());
    auto* d = Forms::get<khedmat_select_min>();
    // The dialog's owner is the compact window itself, which is how its picks are routed back to
    // this window.
    QCOMPARE(d->owner(), static_cast<dialogs::ServiceListOwner*>(w));
    d->lst->setCurrentRow(0);
    // Row 0 is picked and confirmed through the dialog's own handlers, as a user would.
    d->lst_Click();
    d->Command1_Click();
    d->Command2_Click();
    QCOMPARE(w->ListBox1->count(), 1);
    QCOMPARE(scratchRows(w, 1), 1);
    QVERIFY(w->Text34->text().toDouble() > 0);
    // The priced claim: the K total reached the pricing.
    QVERIFY(w->Text21->text().toDouble() > 0);
    // The full window's list and scratch table are checked through its own database handle. Both
    // stay empty.
    QCOMPARE(full->ListBox1->count(), 0);
    QCOMPARE(full->dbs->scalar(QStringLiteral("SELECT count(*) FROM temp_list_of_khadamat")).toInt(), 0);
}

// A stored claim shown after New: its patient, physician, groups and stored prices.
void TestInpKhedmatMinFields::storedClaimAfterNew()
{
    TestDatabase db;
    {
        clinic::Connection c;
        const qint64 p = addPatient(c, QStringLiteral("B1"), QStringLiteral("Fam"));
        addDoctor(c, QStringLiteral("4455"), QStringLiteral("DrF"));
        const qint64 key = addClaim(c, {{QStringLiteral("bimar_code"), p},
                                        {QStringLiteral("pezeshk_code"), 4455},
                                        {QStringLiteral("kh_ozvcode"), 12},
                                        {QStringLiteral("kh_ozvcode2"), 2},
                                        {QStringLiteral("kh_ozvcode3"), 9},
                                        {QStringLiteral("kh_ozvcode4"), 1},
                                        {QStringLiteral("kh_ozvcode5"), 3},
                                        {QStringLiteral("kh_nahie"), 5},
                                        {QStringLiteral("kh_tedad_fizio"), 10},
                                        {QStringLiteral("num_of_K"), 2},
                                        {QStringLiteral("num_of_K2"), 1},
                                        {QStringLiteral("num_of_K3"), 1.5},
                                        {QStringLiteral("kh_full_price"), 999},
                                        {QStringLiteral("kh_bim_price"), 888},
                                        {QStringLiteral("kh_sick_price"), 777}});
        addService(c, 1, key, QStringLiteral("901"), 2);
        addService(c, 2, key, QStringLiteral("902"), 1);
        addService(c, 3, key, QStringLiteral("903"), 1.5);
    }
    auto* w = Forms::get<inp_khedmat_min>();
    w->Command1_Click();
    // The claim is shown after New, so the boxes filled here come from the stored claim, not from
    // earlier typing.
    w->Command5_Click();
    QCOMPARE(w->Text3->text(), QStringLiteral("Fam"));
    QCOMPARE(w->Text10->text(), QStringLiteral("DrF"));
    for (int g = 1; g <= 3; ++g) {
        QVERIFY(w->kBox(g)->isEnabled());
        QCOMPARE(w->listBox(g)->count(), 1);
    }
    // num_of_K3 1.5 appears in Text36 as stored, formatted without trailing zeros.
    QCOMPARE(w->Text36->text(), QStringLiteral("1.5"));
    // The stored full, insurer and patient prices are shown as saved, not recomputed from today's
    // rates.
    QCOMPARE(w->Text21->text(), QStringLiteral("999"));
    QCOMPARE(w->Text22->text(), QStringLiteral("888"));
    QCOMPARE(w->Text23->text(), QStringLiteral("777"));
    // The private price and difference come from today's tariffs: five regions as three.
    const double rate = scalar(QStringLiteral("SELECT mab_khosoosi FROM bime WHERE bim_code = 103")).toDouble();
    // The K total is 2 + 1 + 1.5 = 4.5 over 10 sessions. At a private rate of 100 that gives 4500.
    // The five stored regions still price only three groups.
    QCOMPARE(w->Text28->text(), NumberText(rate * 4.5 * 10));
}

// ---------------------------------------------------------------------------------------------
void TestInpKhedmatMinFields::pricing_data()
{
    QTest::addColumn<QVariantList>("rates");  // mab_khosoosi, mab_dolati, bim_sahm, bim_sahm_rial, takhfif
    QTest::addColumn<QString>("regions");
    QTest::addColumn<QString>("sessions");
    QTest::addColumn<QStringList>("k");
    QTest::addColumn<QStringList>("amounts");  // Text28, Text21, Text22, Text23, Text31

    // Private 120 × K 2 × 3 sessions = 720. Government 100 × 2 × 3 = 600. A 30 percent share of
    // 600 is 180. The franchise is 600 − 180 = 420. The difference is 720 − 180 = 540.
    QTest::newRow("percent share") << QVariantList{120, 100, 30, 0, 0} << "1" << "3" << QStringList{"2", "", ""}
                                   << QStringList{"720", "600", "180", "420", "540"};
    // A share in rials is charged per K and session: 90 × (2 + 1 + 1.5) × 2 = 810. The franchise
    // is 900 − 810 = 90.
    QTest::newRow("share in rials") << QVariantList{100, 100, 0, 90, 0} << "3" << "2" << QStringList{"2", "1", "1.5"}
                                    << QStringList{"900", "900", "810", "90", "90"};
    QTest::newRow("K 1.5") << QVariantList{100, 100, 0, 90, 0} << "1" << "1" << QStringList{"1.5", "", ""}
                           << QStringList{"150", "150", "135", "15", "15"};
    // A takhfif of 15 sets the franchise to 15 percent of 600, which is 90. The difference stays
    // 720 − 180 = 540.
    QTest::newRow("takhfif overrides") << QVariantList{120, 100, 30, 0, 15} << "1" << "3" << QStringList{"2", "", ""}
                                       << QStringList{"720", "600", "180", "90", "540"};
    // An empty or zero session count is priced as one session: 120 × 2 = 240.
    QTest::newRow("empty sessions as one") << QVariantList{120, 100, 30, 0, 0} << "1" << "" << QStringList{"2", "", ""}
                                           << QStringList{"240", "200", "60", "140", "180"};
    QTest::newRow("0 sessions as one") << QVariantList{120, 100, 30, 0, 0} << "1" << "0" << QStringList{"2", "", ""}
                                       << QStringList{"240", "200", "60", "140", "180"};
    // An empty or negative region count is priced as one group, so only Text34's K of 2 is used.
    QTest::newRow("empty count as one") << QVariantList{120, 100, 30, 0, 0} << "" << "1" << QStringList{"2", "", ""}
                                        << QStringList{"240", "200", "60", "140", "180"};
    QTest::newRow("negative count as one") << QVariantList{120, 100, 30, 0, 0} << "-2" << "1" << QStringList{"2", "", ""}
                                           << QStringList{"240", "200", "60", "140", "180"};
    // 30 percent of 101 is 30.3. The share shows 30, and the difference 101 − 30 = 71 uses the
    // shown share. The franchise 101 − 30.3 = 70.7 uses the unrounded share.
    QTest::newRow("101 at 30 percent") << QVariantList{101, 101, 30, 0, 0} << "1" << "1" << QStringList{"1", "", ""}
                                       << QStringList{"101", "101", "30", "70.7", "71"};
    QTest::newRow("five regions as three") << QVariantList{100, 100, 0, 90, 0} << "5" << "2"
                                           << QStringList{"2", "1", "1.5"} << QStringList{"900", "900", "810", "90", "90"};
    // Four regions price three groups, so K is 2 + 1 + 1 = 4 and 100 × 4 × 1 = 400. The 30 percent
    // share is 120.
    QTest::newRow("four regions as three") << QVariantList{100, 100, 30, 0, 0} << "4" << "1"
                                           << QStringList{"2", "1", "1"} << QStringList{"400", "400", "120", "280", "280"};
    // 1,100,000 × 12.25 × 10 = 134,750,000. 1,000,000 × 12.25 × 10 = 122,500,000. The texts must
    // show all nine digits, not an exponent form.
    QTest::newRow("K 12.25 and nine digits") << QVariantList{1100000, 1000000, 30, 0, 0} << "1" << "10"
                                             << QStringList{"12.25", "", ""}
                                             << QStringList{"134750000", "122500000", "36750000", "85750000", "98000000"};
}

// The prices through the window's boxes at an insurer's rates.
void TestInpKhedmatMinFields::pricing()
{
    QFETCH(QVariantList, rates);
    QFETCH(QString, regions);
    QFETCH(QString, sessions);
    QFETCH(QStringList, k);
    QFETCH(QStringList, amounts);
    TestDatabase db;
    {
        clinic::Connection c;
        // Insurer 900 allows five regions and 50 K, so neither limit affects the rows above. Its
        // rates come from the row's list in the order of the column comment.
        insert(c, QStringLiteral("bime"),
               {{QStringLiteral("bim_code"), 900}, {QStringLiteral("bim_name"), kTest},
                {QStringLiteral("tedad_ozv"), 5}, {QStringLiteral("numof_k"), 50},
                {QStringLiteral("mab_khosoosi"), rates[0]}, {QStringLiteral("mab_dolati"), rates[1]},
                {QStringLiteral("bim_sahm"), rates[2]}, {QStringLiteral("bim_sahm_rial"), rates[3]},
                {QStringLiteral("takhfif"), rates[4]}});
    }
    auto* w = Forms::get<inp_khedmat_min>();
    choose(w->XPCombo2, kTest);
    // The region count is typed before the K boxes, so the groups it opens are already enabled
    // when their K values arrive.
    w->Text25->setText(regions);
    w->Text26->setText(sessions);
    w->Text34->setText(k[0]);
    w->Text41->setText(k[1]);
    w->Text36->setText(k[2]);
    // The amounts are read straight after typing, so each box edit must reprice without any button
    // press.
    const QStringList shown = {w->Text28->text(), w->Text21->text(), w->Text22->text(), w->Text23->text(),
                               w->Text31->text()};
    QCOMPARE(shown, amounts);
}

void TestInpKhedmatMinFields::shareOfAnUnknownInsurerIsZero()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat_min>();
    choose(w->XPCombo2, kTamin);
    w->Text25->setText(QStringLiteral("1"));
    w->Text34->setText(QStringLiteral("2"));
    // With kTamin selected, the share is first checked to be nonzero, so the zero after the change
    // shows the effect of the unknown insurer.
    QVERIFY(w->Text22->text() != QStringLiteral("0"));
    w->XPCombo2->setText(QStringLiteral("nobody"));
    // Typing the government price recomputes the share from the insurer. An insurer text that
    // matches no row gives a share of "0".
    w->Text21->setText(QStringLiteral("5000"));
    QCOMPARE(w->Text22->text(), QStringLiteral("0"));
    // Typing the government price changes only the share.
    const QString franchise = w->Text23->text();
    w->Text21->setText(QStringLiteral("6000"));
    QCOMPARE(w->Text23->text(), franchise);
}

void TestInpKhedmatMinFields::mohaseb21ChangesNothing()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat_min>();
    choose(w->XPCombo2, kTamin);
    w->Text25->setText(QStringLiteral("1"));
    w->Text34->setText(QStringLiteral("2"));
    // The three amounts are joined into one string, so any change in any of them fails the
    // comparison.
    const QString before = w->Text21->text() + w->Text22->text() + w->Text23->text();
    // Called after the boxes have priced the claim, mohaseb21 leaves all three amounts as they
    // were.
    w->mohaseb21();
    QCOMPARE(w->Text21->text() + w->Text22->text() + w->Text23->text(), before);
}

QTEST_MAIN(TestInpKhedmatMinFields)
#include "test_inp_khedmat_min_fields.moc"

// The prescription window's pricing, body regions and service lists, driven through its
// controls on a temporary database: repricing on every input, the region list within the
// insurer's limit, the groups that follow the region count, the service dialogs and the
// copies of one list into another.

#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>

#include "common/text_services.h"
#include "dialogs/khedmat_select.h"
#include "entry_helpers.h"
#include "platform/look.h"
#include "platform/maskedbox.h"
#include "platform/xpcombo.h"
#include "test_database.h"
#include "text_arrival.h"

using namespace entry_test;
using platform::Forms;
using platform::Messages;

namespace {

// Test insurers of our own: private 200, government 120 per K, 70 %; a second one with
// 100 per K and a rial share of 30.
const QString kInsurer = QStringLiteral("بيمه آزمايشي");
const QString kOther = QStringLiteral("بيمه دوم");
const QString kNoRegion = QStringLiteral("------------");

void addInsurers(int regionLimit, const QVariant& cap = 6)
{
    clinic::Connection c;
    insert(c, QStringLiteral("bime"),
           {{QStringLiteral("bim_code"), 300}, {QStringLiteral("bim_name"), kInsurer},
            {QStringLiteral("mab_khosoosi"), 200}, {QStringLiteral("mab_dolati"), 120},
            {QStringLiteral("bim_sahm"), 70}, {QStringLiteral("bim_sahm_rial"), 0},
            {QStringLiteral("takhfif"), 0}, {QStringLiteral("numof_k"), cap},
            {QStringLiteral("tedad_ozv"), regionLimit}});
    insert(c, QStringLiteral("bime"),
           {{QStringLiteral("bim_code"), 301}, {QStringLiteral("bim_name"), kOther},
            {QStringLiteral("mab_khosoosi"), 100}, {QStringLiteral("mab_dolati"), 100},
            {QStringLiteral("bim_sahm"), 0}, {QStringLiteral("bim_sahm_rial"), 30},
            {QStringLiteral("takhfif"), 0}, {QStringLiteral("numof_k"), 20},
            {QStringLiteral("tedad_ozv"), 4}});
}

// "Text28|Text21|Text22|Text33|Text31".
QString prices(inp_khedmat* w)
{
    return QStringList{w->Text28->text(), w->Text21->text(), w->Text22->text(), w->Text33->text(),
                       w->Text31->text()}
        .join(QLatin1Char('|'));
}

QString regionTitle(int key)
{
    return scalar(QStringLiteral("SELECT o_name FROM aza WHERE o_autocode = ?"), {key}).toString();
}

// Picks a region by its key, as typing the key does, and presses "+".
void addRegion(inp_khedmat* w, int key)
{
    w->Text24->setText(QString::number(key));
    QTest::mouseClick(w->Command17, Qt::LeftButton);
}

void addScratch(inp_khedmat* w, int list, const QString& code, double k)
{
    const QString table = list == 1 ? QStringLiteral("temp_list_of_khadamat")
                                    : QStringLiteral("temp_list_of_khadamat%1").arg(list);
    w->dbs->exec(QStringLiteral("INSERT INTO %1 (khautocode, kh_int_code, k_of_this) VALUES (?, ?, ?)").arg(table),
                 {w->khdm->text().toLongLong(), code, k});
    // The window's recordset over the list sees the row, as one the dialog adds.
    w->scratchList(list).requery();
}

QStringList scratchCodes(inp_khedmat* w, int list)
{
    const QString table = list == 1 ? QStringLiteral("temp_list_of_khadamat")
                                    : QStringLiteral("temp_list_of_khadamat%1").arg(list);
    auto q = w->dbs->exec(QStringLiteral("SELECT kh_int_code, k_of_this FROM %1 ORDER BY rowid").arg(table));
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString() + QLatin1Char('=') + NumberText(q.value(1).toDouble());
    return rows;
}

struct Group {
    bool kBox, opener, copy;
    bool operator==(const Group&) const = default;
};

}  // namespace

class TestInpKhedmatRegions : public QObject {
    Q_OBJECT
private slots:
    void init() { Messages::reset(); }
    void cleanup()
    {
        Forms::unloadAll();
        Forms::destroyPending();
        QCOMPARE(Messages::pending(), 0);
    }

    void pricesFollowTheBoxes();
    void repricesOnEveryInput_data();
    void repricesOnEveryInput();
    void typedGovernmentPrice();
    void typedGovernmentPriceIsAnAmount();
    void regionLimit();
    void fiveRegions();
    void removeFirstOfThree();
    void typedRegionCount_data();
    void typedRegionCount();
    void regionTitleClicks();
    void serviceDialogOfAGroup();
    void copyIntoListTwo();
    void copyIntoListThreeAboveTheCap();
    void copyIntoListFourOtherText();
    void failedCopyLeavesTheTarget_data();
    void failedCopyLeavesTheTarget();
    void command7Keys();
    void persianDigitsInRegionBoxes();
    void dialogOfAClosingWindow();
    void looks();
};

void TestInpKhedmatRegions::pricesFollowTheBoxes()
{
    TestDatabase db;
    addInsurers(4);
    auto* w = Forms::get<inp_khedmat>();
    w->XPCombo2->setText(kInsurer);
    w->Text26->setText(QStringLiteral("1"));
    w->Text25->setText(QStringLiteral("2"));
    w->Text34->setText(QStringLiteral("3"));
    w->Text41->setText(QStringLiteral("1.5"));
    // 200 x 4.5; 120 x 4.5; 70 % of 540; 30 % of 120 per K x 4.5; 900 - 378.
    QCOMPARE(prices(w), QStringLiteral("900|540|378|162|522"));
    QCOMPARE(w->tdk, 3.0);
    QCOMPARE(w->tdk2, 1.5);
    QCOMPARE(w->tdadm, 2.0);
    QCOMPARE(w->tj, 1.0);
}

// After 2 regions with K 3 and 1.5 are priced, one more input changes: the boxes it leaves.
void TestInpKhedmatRegions::repricesOnEveryInput_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after");

    QTest::newRow("K2 emptied") << "Text41" << "" << "600|360|252|108|348";
    QTest::newRow("K2 set to 0") << "Text41" << "0" << "600|360|252|108|348";
    QTest::newRow("K1 set to 0") << "Text34" << "0" << "300|180|126|54|174";
    QTest::newRow("sessions 10") << "Text26" << "10" << "9000|5400|3780|162|5220";
    QTest::newRow("sessions -1") << "Text26" << "-1" << "-900|-540|-378|162|-522";
    // The other insurer: 100 per K; a rial share of 30 per K; co-pay 70 per K.
    QTest::newRow("insurer chosen") << "XPCombo2" << kOther << "450|450|135|315|315";
    // No insurer row: nothing is repriced.
    QTest::newRow("unknown insurer") << "XPCombo2" << "ناشناس" << "900|540|378|162|522";
    // One region: the prices count K1 only, group 2 is switched off and its K emptied.
    QTest::newRow("one region") << "Text25" << "1" << "600|360|252|108|348";
    QTest::newRow("five regions keep the prices") << "Text25" << "5" << "900|540|378|162|522";
}

void TestInpKhedmatRegions::repricesOnEveryInput()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, after);
    TestDatabase db;
    addInsurers(4);
    auto* w = Forms::get<inp_khedmat>();
    w->XPCombo2->setText(kInsurer);
    w->Text26->setText(QStringLiteral("1"));
    w->Text25->setText(QStringLiteral("2"));
    w->Text34->setText(QStringLiteral("3"));
    w->Text41->setText(QStringLiteral("1.5"));
    QCOMPARE(prices(w), QStringLiteral("900|540|378|162|522"));

    if (box == QLatin1String("XPCombo2"))
        w->XPCombo2->setText(text);
    else
        w->findChild<QLineEdit*>(box)->setText(text);
    QCOMPARE(prices(w), after);
}

// Typing the government price works out only the share; with no insurer it is 0.
void TestInpKhedmatRegions::typedGovernmentPrice()
{
    TestDatabase db;
    addInsurers(4);
    auto* w = Forms::get<inp_khedmat>();
    w->XPCombo2->setText(kInsurer);
    w->Text25->setText(QStringLiteral("1"));
    w->Text34->setText(QStringLiteral("2"));
    w->Text21->setText(QStringLiteral("1235"));
    QCOMPARE(w->Text22->text(), QStringLiteral("864"));
    QCOMPARE(w->Text28->text(), QStringLiteral("400"));
    w->XPCombo2->setText(QStringLiteral("ناشناس"));
    w->Text21->setText(QStringLiteral("1000"));
    QCOMPARE(w->Text22->text(), QStringLiteral("0"));
}

// The government price typed key by key is an amount: its share is worked out from what the
// money box reads, never from the digits before a word that makes it no amount.
void TestInpKhedmatRegions::typedGovernmentPriceIsAnAmount()
{
    TestDatabase db;
    addInsurers(4);
    auto* w = Forms::get<inp_khedmat>();
    w->XPCombo2->setText(kInsurer);
    w->Text25->setText(QStringLiteral("1"));
    w->Text34->setText(QStringLiteral("2"));
    using text_arrival::Way;
    w->Text21->clear();
    text_arrival::arrive(w->Text21, Way::Typed, QStringLiteral("۱٬۲۳۵ ریال"));
    QCOMPARE(w->Text22->text(), QStringLiteral("864"));
    w->Text21->clear();
    // 150 tomans: no amount of rials, as the same text pasted is refused.
    text_arrival::arrive(w->Text21, Way::Typed, QStringLiteral("۱۵۰ ت"));
    QCOMPARE(w->Text21->text(), QStringLiteral("150 ت"));
    QCOMPARE(w->Text22->text(), QStringLiteral("0"));
    w->Text21->clear();
    text_arrival::arrive(w->Text21, Way::Typed, QStringLiteral("۶ جلسه"));
    QCOMPARE(w->Text22->text(), QStringLiteral("0"));
}

// An insurer that allows two regions: the third is refused without a word.
void TestInpKhedmatRegions::regionLimit()
{
    TestDatabase db;
    addInsurers(2);
    auto* w = Forms::get<inp_khedmat>();
    w->Text18->setText(QStringLiteral("03/04/05"));
    // No insurer chosen: nothing is listed.
    addRegion(w, 3);
    QCOMPARE(w->List1->count(), 0);

    w->XPCombo2->setText(kInsurer);
    addRegion(w, 3);
    addRegion(w, 7);
    addRegion(w, 9);
    QCOMPARE(texts(w->List1), QStringList({"3", "7"}));
    QCOMPARE(texts(w->List2), QStringList({regionTitle(3), regionTitle(7)}));
    QCOMPARE(w->Text25->text(), QStringLiteral("2"));
    QCOMPARE(w->Label64->text(), regionTitle(3));
    QCOMPARE(w->Label65->text(), regionTitle(7));
    QCOMPARE(w->Label66->text(), kNoRegion);
    QCOMPARE(w->Text32->Text(), QStringLiteral("03/04/05"));
    QVERIFY(Messages::shown().isEmpty());
    // Groups 1 and 2 on, 3 and 4 off.
    QCOMPARE((Group{w->Text41->isEnabled(), w->Command20->isEnabled(), w->Command22->isEnabled()}),
             (Group{true, true, true}));
    QCOMPARE((Group{w->Text36->isEnabled(), w->Command24->isEnabled(), w->Combo1->isEnabled()}),
             (Group{false, false, false}));
    // A key that is not a positive number is not listed.
    w->XPCombo2->setText(kOther);
    w->Text24->setText(QStringLiteral("0"));
    QTest::mouseClick(w->Command17, Qt::LeftButton);
    QCOMPARE(w->List1->count(), 2);
}

// An insurer that allows five: the fifth is listed, no label changes, the prices keep.
void TestInpKhedmatRegions::fiveRegions()
{
    TestDatabase db;
    addInsurers(5);
    auto* w = Forms::get<inp_khedmat>();
    w->XPCombo2->setText(kInsurer);
    for (int key : {1, 2, 3, 4})
        addRegion(w, key);
    w->Text34->setText(QStringLiteral("1"));
    const QString before = prices(w);
    QCOMPARE(before.section(QLatin1Char('|'), 1, 1), QStringLiteral("120"));
    addRegion(w, 5);
    QCOMPARE(w->List1->count(), 5);
    QCOMPARE(w->Text25->text(), QStringLiteral("5"));
    QCOMPARE(w->Label67->text(), regionTitle(4));
    QCOMPARE(w->Text21->text(), QStringLiteral("120"));
    QCOMPARE(w->Text28->text(), QStringLiteral("200"));
    for (QLineEdit* k : {w->Text34, w->Text41, w->Text36, w->Text42})
        QVERIFY(k->isEnabled());
}

// Removing the first of three: the lists lose their first rows, the count falls to 2, group 3
// is switched off and emptied, groups 1 and 2 keep their services, the labels keep the titles.
void TestInpKhedmatRegions::removeFirstOfThree()
{
    TestDatabase db;
    addInsurers(4);
    auto* w = Forms::get<inp_khedmat>();
    w->XPCombo2->setText(kInsurer);
    for (int key : {3, 7, 9})
        addRegion(w, key);
    w->Text34->setText(QStringLiteral("2"));
    w->Text41->setText(QStringLiteral("3"));
    w->Text36->setText(QStringLiteral("4"));
    w->ListBox3->addItem(QStringLiteral("903"));

    // Without a selected region nothing happens.
    w->List1->setCurrentRow(-1);
    QTest::mouseClick(w->Command23, Qt::LeftButton);
    QCOMPARE(w->List1->count(), 3);

    // A click on a title in List2 selects the same row of List1.
    QTest::mouseClick(w->List2->viewport(), Qt::LeftButton, {},
                      w->List2->visualItemRect(w->List2->item(0)).center());
    QCOMPARE(w->List1->currentRow(), 0);
    QCOMPARE(w->Text24->text(), QStringLiteral("3"));
    QTest::mouseClick(w->Command23, Qt::LeftButton);
    QCOMPARE(texts(w->List1), QStringList({"7", "9"}));
    QCOMPARE(texts(w->List2), QStringList({regionTitle(7), regionTitle(9)}));
    QCOMPARE(w->Text25->text(), QStringLiteral("2"));
    QCOMPARE(w->Text36->text(), QString());
    QCOMPARE(w->ListBox3->count(), 0);
    QVERIFY(!w->Text36->isEnabled());
    QCOMPARE(w->Text34->text(), QStringLiteral("2"));
    QCOMPARE(w->Text41->text(), QStringLiteral("3"));
    QCOMPARE(w->Label64->text(), regionTitle(3));
    QCOMPARE(w->Label66->text(), regionTitle(9));
    // Priced by the two groups left: 120 x (2 + 3).
    QCOMPARE(w->Text21->text(), QStringLiteral("600"));
    QCOMPARE(w->Text33->text(), QStringLiteral("180"));
}

// A count typed into Text25: which groups are on, and whether group 4's K survives.
void TestInpKhedmatRegions::typedRegionCount_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("on");  // groups switched on; -1: nothing changed
    QTest::newRow("0 switches all off") << "0" << 0;
    QTest::newRow("empty is 0") << "" << 0;
    QTest::newRow("1") << "1" << 1;
    QTest::newRow("3") << "3" << 3;
    QTest::newRow("4") << "4" << 4;
    QTest::newRow("7 is all four") << "7" << 4;
    QTest::newRow("4.5 is all four") << "4.5" << 4;
    QTest::newRow("2.5 changes nothing") << "2.5" << -1;
    QTest::newRow("-1 changes nothing") << "-1" << -1;
}

void TestInpKhedmatRegions::typedRegionCount()
{
    QFETCH(QString, typed);
    QFETCH(int, on);
    TestDatabase db;
    addInsurers(4);
    auto* w = Forms::get<inp_khedmat>();
    w->XPCombo2->setText(kInsurer);
    w->Text25->setText(QStringLiteral("4"));
    for (int g = 1; g <= 4; ++g) {
        w->kBox(g)->setText(QString::number(g));
        w->listBox(g)->addItem(QStringLiteral("90%1").arg(g));
    }
    QCOMPARE(w->Text21->text(), QStringLiteral("1200"));
    w->Text25->setText(typed);
    for (int g = 1; g <= 4; ++g) {
        const bool enabled = on < 0 || g <= on;
        QCOMPARE(w->kBox(g)->isEnabled(), enabled);
        QCOMPARE(w->kBox(g)->text(), enabled ? QString::number(g) : QString());
        QCOMPARE(w->listBox(g)->count(), enabled ? 1 : 0);
    }
    // The franchise follows the K totals left.
    int sum = 0;
    for (int g = 1; g <= 4; ++g)
        sum += w->kBox(g)->text().toInt();
    QCOMPARE(w->Text33->text(), QString::number(36 * sum));
}

// A title clicked in List2 brings its region back; a title no longer in aza gives key 0.
void TestInpKhedmatRegions::regionTitleClicks()
{
    TestDatabase db;
    addInsurers(4);
    auto* w = Forms::get<inp_khedmat>();
    w->XPCombo2->setText(kInsurer);
    addRegion(w, 5);
    w->List2->addItem(QStringLiteral("عضو حذف شده"));
    w->List1->addItem(QStringLiteral("99"));
    w->Text24->setText(QStringLiteral("1"));

    w->List2->setCurrentRow(0);
    w->List2_Click();
    QCOMPARE(w->Text24->text(), QStringLiteral("5"));
    QCOMPARE(w->XPCombo7->Text(), regionTitle(5));
    QCOMPARE(w->List1->currentRow(), 0);

    w->List2->setCurrentRow(1);
    w->List2_Click();
    QCOMPARE(w->Text24->text(), QStringLiteral("0"));
    QCOMPARE(w->XPCombo7->Text(), QString());
}

// "..." of a group: its dialog bound to the window; the confirmation fills the group's list
// box and K total, which reprices.
void TestInpKhedmatRegions::serviceDialogOfAGroup()
{
    TestDatabase db;
    addInsurers(4);
    auto* w = Forms::get<inp_khedmat>();
    w->XPCombo2->setText(kInsurer);
    addRegion(w, 1);
    addRegion(w, 2);
    w->Text41->setEnabled(false);
    QTest::mouseClick(w->Command20, Qt::LeftButton);
    QVERIFY(Forms::isLoaded<khedmat_select2>());
    auto* d = Forms::get<khedmat_select2>();
    QCOMPARE(d->owner(), static_cast<dialogs::ServiceListOwner*>(w));
    QVERIFY(w->Text41->isEnabled());

    // Two services: a small one (K 4 alone, then 2 with a second small one at 3).
    const QString first = scalar(QStringLiteral("SELECT kh_name FROM khedmat WHERE kh_code = '903'")).toString();
    const QString second = scalar(QStringLiteral("SELECT kh_name FROM khedmat WHERE kh_code = '910'")).toString();
    for (const QString& title : {first, second}) {
        d->lst->setCurrentItem(d->lst->findItems(title, Qt::MatchExactly).first());
        d->Command1_Click();
    }
    QCOMPARE(scratchCodes(w, 2), QStringList({"903=2", "910=3"}));
    QCOMPARE(w->ListBox2->count(), 0);
    d->Command2_Click();
    Forms::destroyPending();
    QVERIFY(!Forms::isLoaded<khedmat_select2>());
    QCOMPARE(texts(w->ListBox2), QStringList({"903", "910"}));
    QCOMPARE(w->Text41->text(), QStringLiteral("5"));
    QCOMPARE(w->Text21->text(), QStringLiteral("600"));
    // The scratch rows carry the prescription's key.
    QCOMPARE(w->dbs->scalar(QStringLiteral("SELECT count(*) FROM temp_list_of_khadamat2 WHERE khautocode = ?"),
                            {w->khdm->text().toLongLong()}).toInt(), 2);
}

// "= K1": list 2 becomes a copy of list 1, its dialog writes the list box and closes, and
// Text41 shows Text34's text.
void TestInpKhedmatRegions::copyIntoListTwo()
{
    TestDatabase db;
    addInsurers(4);
    auto* w = Forms::get<inp_khedmat>();
    w->XPCombo2->setText(kInsurer);
    addRegion(w, 1);
    addRegion(w, 2);
    addScratch(w, 1, QStringLiteral("915"), 5);
    addScratch(w, 1, QStringLiteral("901"), 1.5);
    addScratch(w, 2, QStringLiteral("999"), 9);
    w->Text34->setText(QStringLiteral("6.5"));
    QTest::mouseClick(w->Command22, Qt::LeftButton);
    QCOMPARE(scratchCodes(w, 2), QStringList({"915=5", "901=1.5"}));
    QCOMPARE(texts(w->ListBox2), QStringList({"915", "901"}));
    QCOMPARE(w->Text41->text(), QStringLiteral("6.5"));
    Forms::destroyPending();
    QVERIFY(!Forms::isLoaded<khedmat_select2>());
    QVERIFY(Messages::shown().isEmpty());
    QCOMPARE(w->tmplstkh2->recordCount(), 2);
}

// "K3=K2" with a list 2 total above the insurer's cap: Text36 shows Text41 all the same.
void TestInpKhedmatRegions::copyIntoListThreeAboveTheCap()
{
    TestDatabase db;
    addInsurers(4, 6);
    auto* w = Forms::get<inp_khedmat>();
    w->XPCombo2->setText(kInsurer);
    for (int key : {1, 2, 3})
        addRegion(w, key);
    addScratch(w, 2, QStringLiteral("915"), 5);
    addScratch(w, 2, QStringLiteral("916"), 5);
    w->Text41->setText(QStringLiteral("10"));
    w->Combo1->setCurrentIndex(1);  // "K3=K2"
    QCOMPARE(w->Combo1->currentText(), QStringLiteral("K3=K2"));
    QCOMPARE(scratchCodes(w, 3), QStringList({"915=5", "916=5"}));
    QCOMPARE(texts(w->ListBox3), QStringList({"915", "916"}));
    QCOMPARE(w->Text36->text(), QStringLiteral("10"));
    QVERIFY(Messages::shown().isEmpty());
    // Choosing "K3=K1" copies list 1 (empty): group 3 empties and shows Text34.
    w->Text34->setText(QStringLiteral("3"));
    w->Combo1->setCurrentIndex(0);
    QVERIFY(scratchCodes(w, 3).isEmpty());
    QCOMPARE(w->ListBox3->count(), 0);
    QCOMPARE(w->Text36->text(), QStringLiteral("3"));
}

// Any other text typed into Combo2: list 4 is emptied and its K total reads 0.
void TestInpKhedmatRegions::copyIntoListFourOtherText()
{
    TestDatabase db;
    addInsurers(4);
    auto* w = Forms::get<inp_khedmat>();
    w->XPCombo2->setText(kInsurer);
    for (int key : {1, 2, 3, 4})
        addRegion(w, key);
    addScratch(w, 4, QStringLiteral("915"), 5);
    w->ListBox4->addItem(QStringLiteral("915"));
    w->Text42->setText(QStringLiteral("5"));
    w->Combo2->lineEdit()->setText(QStringLiteral("x"));
    QVERIFY(scratchCodes(w, 4).isEmpty());
    QCOMPARE(w->ListBox4->count(), 0);
    QCOMPARE(w->Text42->text(), QStringLiteral("0"));
    // "K4=K3" copies list 3 and its total.
    addScratch(w, 3, QStringLiteral("903"), 2);
    w->Text36->setText(QStringLiteral("2"));
    w->Combo2->setCurrentIndex(2);
    QCOMPARE(scratchCodes(w, 4), QStringList({"903=2"}));
    QCOMPARE(w->Text42->text(), QStringLiteral("2"));
}

// A copy whose delete or insert the database refuses: the message of the step, and the
// target list as it was.
void TestInpKhedmatRegions::failedCopyLeavesTheTarget_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::newRow("delete refused") << "BEFORE DELETE";
    QTest::newRow("insert refused") << "BEFORE INSERT";
}

void TestInpKhedmatRegions::failedCopyLeavesTheTarget()
{
    QFETCH(QString, trigger);
    TestDatabase db;
    addInsurers(4);
    auto* w = Forms::get<inp_khedmat>();
    w->XPCombo2->setText(kInsurer);
    for (int key : {1, 2, 3})
        addRegion(w, key);
    w->Combo1->setCurrentIndex(1);  // "K3=K2", from an empty list 2
    addScratch(w, 1, QStringLiteral("915"), 5);
    addScratch(w, 3, QStringLiteral("903"), 2);
    w->Text36->setText(QStringLiteral("2"));
    w->dbs->exec(QStringLiteral("CREATE TEMP TRIGGER refuse %1 ON temp_list_of_khadamat3 "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END").arg(trigger));
    w->Combo1->setCurrentIndex(0);  // "K3=K1"
    QVERIFY(Messages::shown().contains(QStringLiteral("Error on Combo1_KeyPress_error")));
    QCOMPARE(scratchCodes(w, 3), QStringList({"903=2"}));
    QCOMPARE(w->Text36->text(), QStringLiteral("2"));

    // Group 2's copy likewise.
    Messages::reset();
    addScratch(w, 2, QStringLiteral("999"), 9);
    w->dbs->exec(QStringLiteral("DROP TRIGGER refuse"));
    w->dbs->exec(QStringLiteral("CREATE TEMP TRIGGER refuse %1 ON temp_list_of_khadamat2 "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END").arg(trigger));
    QTest::mouseClick(w->Command22, Qt::LeftButton);
    QCOMPARE(Messages::shown(), QStringList({QStringLiteral("Error on Command22_Click_error")}));
    QCOMPARE(scratchCodes(w, 2), QStringList({"999=9"}));
}

void TestInpKhedmatRegions::command7Keys()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat>();
    Forms::show<inp_khedmat>();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->Command7->setEnabled(true);
    w->Command20->setEnabled(true);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Down, Qt::Key_Left}) {
        w->Command7->setFocus();
        QTest::keyClick(w->Command7, key);
        QCOMPARE(QApplication::focusWidget(), w->Command20);
    }
    for (Qt::Key key : {Qt::Key_Up, Qt::Key_Right}) {
        w->Command7->setFocus();
        QTest::keyClick(w->Command7, key);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->Text35));
    }
    // Enter on the button opens no dialog.
    QVERIFY(!Forms::isLoaded<khedmat_select>());
}

void TestInpKhedmatRegions::persianDigitsInRegionBoxes()
{
    TestDatabase db;
    addInsurers(4);
    auto* w = Forms::get<inp_khedmat>();
    w->XPCombo2->setText(kInsurer);
    w->Text25->setText(QString::fromUtf8("۲"));
    QVERIFY(w->Text41->isEnabled());
    QVERIFY(!w->Text36->isEnabled());
    w->Text24->setText(QString::fromUtf8("۳"));
    QTest::mouseClick(w->Command17, Qt::LeftButton);
    QCOMPARE(w->List1->count(), 1);
    QCOMPARE(w->Text25->text(), QStringLiteral("3"));
}

// The prescription window closing while its service dialog is open: the dialog's steps do
// nothing, and the dialog goes with the window.
void TestInpKhedmatRegions::dialogOfAClosingWindow()
{
    TestDatabase db;
    addInsurers(4);
    auto* w = Forms::get<inp_khedmat>();
    w->XPCombo2->setText(kInsurer);
    addRegion(w, 1);
    w->Command7_Click();
    auto* d = Forms::get<khedmat_select>();
    Forms::unload<inp_khedmat>();
    d->lst->setCurrentRow(0);
    d->Command1_Click();
    d->Command2_Click();
    QVERIFY(Messages::shown().isEmpty());
    Forms::destroyPending();
    Forms::destroyPending();
    QVERIFY(!Forms::isLoaded<khedmat_select>());
}

// Two regions with their services, priced; saved as a picture when CLINIC_SHOTS names a folder.
void TestInpKhedmatRegions::looks()
{
    platform::applyPersianLook(*qApp);
    TestDatabase db;
    addInsurers(4, 12);
    auto* w = Forms::show<inp_khedmat>();
    w->XPCombo2->setText(kInsurer);
    w->Text18->setText(QStringLiteral("03/04/05"));
    addRegion(w, 3);
    addRegion(w, 7);
    addScratch(w, 1, QStringLiteral("903"), 2);
    addScratch(w, 1, QStringLiteral("910"), 3);
    w->Command7_Click();
    Forms::get<khedmat_select>()->Command2_Click();
    w->Command22_Click();
    w->Text26->setText(QStringLiteral("10"));
    QCOMPARE(texts(w->ListBox2), QStringList({"903", "910"}));
    QCOMPARE(w->Text41->text(), QStringLiteral("5"));
    QCOMPARE(w->Text21->text(), QStringLiteral("12000"));
    const QString out = qEnvironmentVariable("CLINIC_SHOTS");
    QApplication::processEvents();
    // Region titles are shown whole.
    for (QLabel* l : {w->Label64, w->Label65})
        QVERIFY2(l->width() >= l->sizeHint().width(), qPrintable(l->text()));
    if (!out.isEmpty()) {
        QVERIFY(w->grab().save(out + QStringLiteral("/inp_khedmat_regions.png")));
        Forms::destroyPending();
        w->Command20_Click();
        QVERIFY(Forms::get<khedmat_select2>()->grab().save(out + QStringLiteral("/khedmat_select2.png")));
    }
}

QTEST_MAIN(TestInpKhedmatRegions)
#include "test_inp_khedmat_regions.moc"

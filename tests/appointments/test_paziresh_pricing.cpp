// The reception window's body regions, service lists, insurer rule, diagnosis lookups and
// pricing, driven through its named controls on a temporary database.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "dialogs/khedmat_select.h"
#include "entry/pricing.h"
#include "reception_helpers.h"
#include "refdata/codes.h"
#include "test_database.h"

using namespace reception_test;
using platform::Forms;
using platform::Messages;

namespace {

// The seeded insurer titles the tests pick: choosing kMedical keeps XPCombo9 enabled, while kTamin
// disables it and resets XPCombo9 and XPCombo3.
const QString kMedical = QStringLiteral("خدمات درماني");
const QString kTamin = QStringLiteral("تامين اجتماعي");

// An insurer of the test's own with the rates a case names (an invalid value is Null); its code.
int addInsurer(const QString& name, const QVariant& rate, const QVariant& percent, const QVariant& rials,
               const QVariant& takhfif, const QVariant& regions = 4, const QVariant& cap = 12)
{
    // Codes are 300 plus the current row count of bime, so successive calls in one test get 300+n,
    // 301+n and so on, as rows are only added. mab_khosoosi is fixed at 99999 because no case
    // reads it; regions (tedad_ozv) defaults to 4 and the K cap (numof_k) to 12, so only
    // regionLimit and dialogWorksOnThisWindow meet a limit.
    const int code = 300 + rows(QStringLiteral("SELECT count(*) FROM bime"));
    insert(QStringLiteral("bime"), {{QStringLiteral("bim_code"), code},
                                    {QStringLiteral("bim_name"), name},
                                    {QStringLiteral("mab_dolati"), rate},
                                    {QStringLiteral("mab_khosoosi"), 99999},
                                    {QStringLiteral("bim_sahm"), percent},
                                    {QStringLiteral("bim_sahm_rial"), rials},
                                    {QStringLiteral("takhfif"), takhfif},
                                    {QStringLiteral("tedad_ozv"), regions},
                                    {QStringLiteral("numof_k"), cap}});
    return code;
}

void addPatient(const QString& booklet, const QVariant& insurerCode)
{
    // Only the booklet number and the insurer code are set; a code no bime row has is how the
    // tests show a patient whose insurer is unknown.
    insert(QStringLiteral("sick"), {{QStringLiteral("s_bimcode"), booklet}, {QStringLiteral("s_bm_k"), insurerCode}});
}

// K1 5, K2 3, 2 regions, 10 sessions: price 80 x rate, franchise 24 x rate at 70 percent.
void priceFiveAndThree(paziresh* w)
{
    w->Text25->setText(QStringLiteral("2"));
    w->Text34->setText(QStringLiteral("5"));
    w->Text41->setText(QStringLiteral("3"));
    w->Text26->setText(QStringLiteral("10"));
}

void closeDialogs()
{
    // All three service dialogs are unloaded and then the pending deletions are run, so no dialog
    // or its owner pointer carries into the next test's window.
    Forms::unload<khedmat_select_min>();
    Forms::unload<khedmat_select2_min>();
    Forms::unload<khedmat_select3_min>();
    Forms::destroyPending();
}

void addRegion(paziresh* w, const char* name)
{
    // The region is picked in the region box first, because Command17 adds whatever that box
    // currently names; a name no region has leaves the code box empty and adds nothing.
    choose(w->XPCombo7, QString::fromUtf8(name));
    w->Command17_Click();
}

}  // namespace

class TestPazireshPricing : public QObject {
    Q_OBJECT
private slots:
    // Clears recorded and queued message boxes so each test's Messages::shown() holds only its own
    // messages.
    void init() { Messages::reset(); }
    void cleanup()
    {
        // Dialogs go before the windows, since each dialog points back at the window that opened
        // it.
        closeDialogs();
        unloadAll();
    }

    void figures_data();
    void figures();
    void countFiveKeepsThePrice();
    void noInsurerLeavesThePrices();
    void insurerOrKChangeRepricesAtOnce();
    void sameRateDifferentShares();
    void shownPatientPricesUnderHisInsurer_data();
    void shownPatientPricesUnderHisInsurer();
    void insurerChangedElsewhereIsSeen();
    void codeWrittenValuesStayWhole();
    void regionLimit();
    void unknownInsurerAddsNothing();
    void countsSwitchTheGroups_data();
    void countsSwitchTheGroups();
    void typedCountEnablesGroups();
    void removingTheSecondRegion();
    void selectingARegion();
    void regionAddedTwice();
    void copyToListTwo();
    void copyToListThree_data();
    void copyToListThree();
    void escapeInTheRegionBox();
    void medicalServicesRule();
    void enterInTheInsurerBox_data();
    void enterInTheInsurerBox();
    void diagnosisLookups();
    void diagnosisLookupsWithoutDiagnoses();
    void dialogWorksOnThisWindow();
};

// ---------------------------------------------------------------------------------------------
// Part's figures: K1 5, K2 3, K3 empty, 2 regions, 10 sessions, rate 10000.
void TestPazireshPricing::figures_data()
{
    // Each row gives the insurer's percent share, rial share and takhfif, then the counts typed
    // and the three boxes expected; the rate is always 10000.
    QTest::addColumn<QVariant>("percent");
    QTest::addColumn<QVariant>("rials");
    QTest::addColumn<QVariant>("takhfif");
    QTest::addColumn<QString>("regions");
    QTest::addColumn<QString>("sessions");
    QTest::addColumn<QStringList>("k");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("franchise");
    QTest::addColumn<double>("share");
    const QStringList k53{"5", "3", ""};
    // Price is (5+3) K x 10 sessions x 10000 = 800000; the 70 percent share is 560000 and the
    // franchise the other 240000.
    QTest::newRow("percent 70") << QVariant(70) << QVariant(0) << QVariant(0) << "2" << "10" << k53 << "800000"
                                << "240000" << 560000.0;
    // A rial share works per K and session: 8 x 10 x 7000 = 560000, the same share as 70 percent,
    // so price and franchise match the row above.
    QTest::newRow("rials 7000") << QVariant(0) << QVariant(7000) << QVariant(0) << "2" << "10" << k53 << "800000"
                                << "240000" << 560000.0;
    // With takhfif set, the franchise becomes 8 K x 10 sessions x 2500 = 200000, while the price
    // and share stay as without it.
    QTest::newRow("takhfif 2500") << QVariant(70) << QVariant(0) << QVariant(2500) << "2" << "10" << k53 << "800000"
                                  << "200000" << 560000.0;
    // Count 1 with K2 and K3 set: the price counts K1, the franchise all three.
    QTest::newRow("count 1, K2 K3 set") << QVariant(70) << QVariant(0) << QVariant(0) << "1" << "10"
                                        << QStringList{"5", "3", "2"} << "500000" << "300000" << 350000.0;
    QTest::newRow("rials, count 1") << QVariant(0) << QVariant(7000) << QVariant(0) << "1" << "10"
                                    << QStringList{"5", "3", "2"} << "500000" << "300000" << 350000.0;
    QTest::newRow("count 3") << QVariant(0) << QVariant(7000) << QVariant(0) << "3" << "10"
                             << QStringList{"5", "3", "2"} << "1000000" << "300000" << 700000.0;
    // Sessions empty or 0 count as 1.
    QTest::newRow("sessions empty") << QVariant(70) << QVariant(0) << QVariant(0) << "2" << "" << k53 << "80000"
                                    << "24000" << 56000.0;
    QTest::newRow("sessions 0") << QVariant(70) << QVariant(0) << QVariant(0) << "2" << "0" << k53 << "80000"
                                << "24000" << 56000.0;
    // Count empty, 0 or negative counts as 1.
    QTest::newRow("count empty") << QVariant(70) << QVariant(0) << QVariant(0) << "" << "10" << k53 << "500000"
                                 << "240000" << 350000.0;
    QTest::newRow("count 0") << QVariant(70) << QVariant(0) << QVariant(0) << "0" << "10" << k53 << "500000"
                             << "240000" << 350000.0;
    QTest::newRow("count -1") << QVariant(70) << QVariant(0) << QVariant(0) << "-1" << "10" << k53 << "500000"
                              << "240000" << 350000.0;
    // Count 4 prices as 3 (there is no fourth list).
    QTest::newRow("count 4") << QVariant(0) << QVariant(7000) << QVariant(0) << "4" << "10"
                             << QStringList{"5", "3", "2"} << "1000000" << "300000" << 700000.0;
    // A percent share is cut to its whole part.
    QTest::newRow("percent 33.3") << QVariant(33.3) << QVariant(0) << QVariant(0) << "1" << "1"
                                  << QStringList{"0.3", "", ""} << "3000" << "2001" << 999.0;
}

void TestPazireshPricing::figures()
{
    QFETCH(QVariant, percent);
    QFETCH(QVariant, rials);
    QFETCH(QVariant, takhfif);
    QFETCH(QString, regions);
    QFETCH(QString, sessions);
    QFETCH(QStringList, k);
    QFETCH(QString, price);
    QFETCH(QString, franchise);
    QFETCH(double, share);
    TestDatabase db;
    const QString name = QStringLiteral("Test insurer");
    // Each row uses a fresh database, so this is the only insurer the title can match.
    addInsurer(name, 10000, percent, rials, takhfif);
    auto* w = Forms::get<paziresh>();
    w->XPCombo2->setText(name);
    // The count first: a count of 0 empties the K boxes of the groups it switches off.
    w->Text25->setText(regions);
    // The K boxes are filled in group order after the count, so a count that switches a group off
    // has no typed K to clear.
    for (int g = 1; g <= 3; ++g)
        w->kBox(g)->setText(k[g - 1]);
    w->Text26->setText(sessions);
    // The figures are read right after the last keystroke, with no button pressed, so every box
    // change must reprice by itself.
    QCOMPARE(w->Text21->text(), price);
    QCOMPARE(w->Text23->text(), franchise);
    QCOMPARE(w->insurerShare(), share);
}

// A count of 5 keeps the price and works the franchise out again.
void TestPazireshPricing::countFiveKeepsThePrice()
{
    TestDatabase db;
    addInsurer(QStringLiteral("A"), 10000, 70, 0, 0);
    auto* w = Forms::get<paziresh>();
    w->XPCombo2->setText(QStringLiteral("A"));
    w->Text25->setText(QStringLiteral("2"));
    w->Text34->setText(QStringLiteral("5"));
    w->Text41->setText(QStringLiteral("3"));
    w->Text26->setText(QStringLiteral("10"));
    QCOMPARE(w->Text21->text(), QStringLiteral("800000"));
    // Count 5 neither enables nor empties anything, so K2 stays editable and the price keeps
    // 800000. The change of K2 to 1 reworks the franchise to (5+1) x 10 x 10000 x 30 percent =
    // 180000.
    w->Text25->setText(QStringLiteral("5"));
    w->Text41->setText(QStringLiteral("1"));
    QCOMPARE(w->Text21->text(), QStringLiteral("800000"));
    QCOMPARE(w->Text23->text(), QStringLiteral("180000"));
    QVERIFY(w->Text41->isEnabled());
}

void TestPazireshPricing::noInsurerLeavesThePrices()
{
    TestDatabase db;
    auto* w = Forms::get<paziresh>();
    // No insurer chosen since the load: nothing is priced.
    w->Text25->setText(QStringLiteral("1"));
    w->Text34->setText(QStringLiteral("5"));
    w->Text26->setText(QStringLiteral("10"));
    QCOMPARE(w->Text21->text(), QString());
    QCOMPARE(w->Text23->text(), QString());
    QCOMPARE(w->insurerShare(), 0.0);
    // Priced under an insurer, then a title no insurer has: the prices stay, the share is 0.
    w->XPCombo2->setText(kTamin);
    QCOMPARE(w->Text21->text(), QStringLiteral("21000000"));
    QCOMPARE(w->insurerShare(), 14700000.0);
    // A title no insurer has leaves the earlier price but drops the share to 0.
    w->XPCombo2->setText(QStringLiteral("nobody"));
    QCOMPARE(w->Text21->text(), QStringLiteral("21000000"));
    QCOMPARE(w->insurerShare(), 0.0);
}

// The mends: another insurer, or K2 emptied, reprices at once.
void TestPazireshPricing::insurerOrKChangeRepricesAtOnce()
{
    TestDatabase db;
    addInsurer(QStringLiteral("A"), 10000, 70, 0, 0);
    addInsurer(QStringLiteral("B"), 20000, 50, 0, 0);
    auto* w = Forms::get<paziresh>();
    w->XPCombo2->setText(QStringLiteral("A"));
    w->Text25->setText(QStringLiteral("2"));
    w->Text34->setText(QStringLiteral("5"));
    w->Text41->setText(QStringLiteral("3"));
    w->Text26->setText(QStringLiteral("10"));
    QCOMPARE(w->Text21->text(), QStringLiteral("800000"));
    QCOMPARE(w->Text23->text(), QStringLiteral("240000"));
    QCOMPARE(w->insurerShare(), 560000.0);
    // B prices 8 x 10 x 20000 = 1600000 at 50 percent, splitting it 800000 each way.
    w->XPCombo2->setText(QStringLiteral("B"));
    QCOMPARE(w->Text21->text(), QStringLiteral("1600000"));
    QCOMPARE(w->Text23->text(), QStringLiteral("800000"));
    QCOMPARE(w->insurerShare(), 800000.0);
    // K2 emptied.
    w->Text41->setText(QString());
    // Only K1 remains: 5 x 10 x 20000 = 1000000, half of it the share.
    QCOMPARE(w->Text21->text(), QStringLiteral("1000000"));
    QCOMPARE(w->Text23->text(), QStringLiteral("500000"));
    QCOMPARE(w->insurerShare(), 500000.0);
    // K1 set to 0.
    w->Text34->setText(QStringLiteral("0"));
    QCOMPARE(w->Text21->text(), QStringLiteral("0"));
    QCOMPARE(w->Text23->text(), QStringLiteral("0"));
    QCOMPARE(w->insurerShare(), 0.0);
    // Committing the insurer (leaving the box) prices by the trimmed title.
    w->Text34->setText(QStringLiteral("1"));
    // The blanks stop A being found while typing, so only the validate step, which trims, prices
    // at 1 x 10 x 10000 = 100000.
    w->XPCombo2->setText(QStringLiteral(" A "));
    // Validate takes the cancel flag by reference; this test does not check what it ends up
    // holding.
    bool cancel = false;
    w->XPCombo2_Validate(cancel);
    QCOMPARE(w->Text21->text(), QStringLiteral("100000"));
}

void TestPazireshPricing::sameRateDifferentShares()
{
    TestDatabase db;
    addInsurer(QStringLiteral("A"), 10000, 70, 0, 0);
    addInsurer(QStringLiteral("B"), 10000, 90, 0, 0);
    auto* w = Forms::get<paziresh>();
    w->XPCombo2->setText(QStringLiteral("A"));
    w->Text25->setText(QStringLiteral("1"));
    w->Text34->setText(QStringLiteral("2"));
    // No sessions typed, so one session: 2 x 10000 = 20000, and A's 70 percent gives 14000.
    QCOMPARE(w->Text21->text(), QStringLiteral("20000"));
    QCOMPARE(w->insurerShare(), 14000.0);
    w->XPCombo2->setText(QStringLiteral("B"));
    // Same rate, so the price stays while the share follows B's 90 percent, leaving a franchise of
    // 2000.
    QCOMPARE(w->Text21->text(), QStringLiteral("20000"));
    QCOMPARE(w->insurerShare(), 18000.0);
    QCOMPARE(w->Text23->text(), QStringLiteral("2000"));
}

// A patient shown by his booklet number reprices under the insurer his insurer's title names:
// the first insurer whose trimmed title equals it (yeh and kaf forms and case aside), as
// typing that title into the insurer box would.
void TestPazireshPricing::shownPatientPricesUnderHisInsurer_data()
{
    // Insurer i of the list gets rate 10000 x (i+1), so the price shows which row the lookup
    // found; A at 5000 prices 8 x 10 x 5000 = 400000 before the patient is shown.
    QTest::addColumn<QStringList>("titles");  // insurers added after "A" (rate 5000), rates 10000, 20000, ..
    QTest::addColumn<int>("his");             // the patient's insurer among them; -1: a code no insurer has
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("franchise");
    QTest::addColumn<double>("share");
    QTest::newRow("his own") << QStringList{"B", "C"} << 1 << "1600000" << "480000" << 1120000.0;
    // The patient's own insurer is " B " at 20000, but "B" comes first and equals it once trimmed,
    // so the price is B's 8 x 10 x 10000 = 800000.
    QTest::newRow("an earlier title equal trimmed") << QStringList{"B", " B "} << 1 << "800000" << "240000" << 560000.0;
    QTest::newRow("yeh and kaf forms") << QStringList{QStringLiteral("بيمه ك"), QStringLiteral("بیمه ک")} << 1
                                       << "800000" << "240000" << 560000.0;
    QTest::newRow("case aside") << QStringList{"ins", "INS"} << 1 << "800000" << "240000" << 560000.0;
    // No insurer has his code: the box is emptied, the prices stay, the share is 0 ..
    QTest::newRow("unknown code") << QStringList{"B"} << -1 << "400000" << "120000" << 0.0;
    // .. unless an insurer's title is blank: the empty title finds it.
    QTest::newRow("unknown code, a blank title") << QStringList{"B", "  "} << -1 << "1600000" << "480000" << 1120000.0;
}

void TestPazireshPricing::shownPatientPricesUnderHisInsurer()
{
    QFETCH(QStringList, titles);
    QFETCH(int, his);
    QFETCH(QString, price);
    QFETCH(QString, franchise);
    QFETCH(double, share);
    TestDatabase db;
    addInsurer(QStringLiteral("A"), 5000, 70, 0, 0);
    QList<int> codes;
    for (int i = 0; i < titles.size(); ++i)
        codes << addInsurer(titles[i], 10000 * (i + 1), 70, 0, 0);
    // 999 stands for a code the row's insurers never get, since they are numbered from 300 up in a
    // fresh database.
    addPatient(QStringLiteral("55"), his < 0 ? QVariant(999) : QVariant(codes[his]));
    auto* w = Forms::get<paziresh>();
    w->XPCombo2->setText(QStringLiteral("A"));
    priceFiveAndThree(w);
    QCOMPARE(w->Text21->text(), QStringLiteral("400000"));
    // Showing the patient is only a keystroke in the booklet box; it fills the insurer box with
    // his insurer's title and reprices.
    w->Text7->setText(QStringLiteral("55"));
    // The box shows the patient's own title, spaces included, even where the rates come from an
    // earlier insurer with the same trimmed title.
    QCOMPARE(w->XPCombo2->Text(), his < 0 ? QString() : titles[his]);
    QCOMPARE(w->Text21->text(), price);
    QCOMPARE(w->Text23->text(), franchise);
    QCOMPARE(w->insurerShare(), share);
    // A pricing run of its own, by the insurer box, comes to the same.
    w->mohaseb();
    QCOMPARE(w->Text21->text(), price);
    QCOMPARE(w->Text23->text(), franchise);
    QCOMPARE(w->insurerShare(), share);
}

// The insurer's rates as they are at each keystroke, not as an earlier one read them.
void TestPazireshPricing::insurerChangedElsewhereIsSeen()
{
    TestDatabase db;
    const int a = addInsurer(QStringLiteral("A"), 10000, 70, 0, 0);
    const int b = addInsurer(QStringLiteral("B"), 20000, 70, 0, 0);
    addPatient(QStringLiteral("55"), a);
    addPatient(QStringLiteral("66"), b);
    auto* w = Forms::get<paziresh>();
    // No insurer is chosen by hand here; both prices come from showing the patients, A giving 8 x
    // 10 x 10000 and B 8 x 10 x 20000.
    priceFiveAndThree(w);
    w->Text7->setText(QStringLiteral("55"));
    QCOMPARE(w->Text21->text(), QStringLiteral("800000"));
    w->Text7->setText(QStringLiteral("66"));
    QCOMPARE(w->Text21->text(), QStringLiteral("1600000"));
    {
        // A separate connection changes A's row, so the window only sees the new rates if it reads
        // them again on this keystroke.
        clinic::Connection other;
        other.exec(QStringLiteral("UPDATE bime SET mab_dolati = 30000, bim_sahm = 50 WHERE bim_code = ?"), {a});
    }
    w->Text7->setText(QStringLiteral("55"));
    // A's new rates: 8 x 10 x 30000 = 2400000 at 50 percent, split 1200000 each way.
    QCOMPARE(w->Text21->text(), QStringLiteral("2400000"));
    QCOMPARE(w->Text23->text(), QStringLiteral("1200000"));
    QCOMPARE(w->insurerShare(), 1200000.0);
}

void TestPazireshPricing::codeWrittenValuesStayWhole()
{
    TestDatabase db;
    addInsurer(QStringLiteral("A"), 10000, 70, 0, QVariant(1234567.5));
    auto* w = Forms::get<paziresh>();
    w->XPCombo2->setText(QStringLiteral("A"));
    w->Text25->setText(QStringLiteral("1"));
    // setKTotal writes the box from code and the text keeps its fraction, where the group's
    // keystroke handling might reformat typed input.
    w->setKTotal(1, QStringLiteral("10.25"));
    QCOMPARE(w->Text34->text(), QStringLiteral("10.25"));
    w->Text34->setText(QStringLiteral("1"));
    // One K and one session with takhfif set make the franchise the takhfif itself, written out
    // with its half rial.
    QCOMPARE(w->Text23->text(), QStringLiteral("1234567.5"));
    QCOMPARE(w->Text23->maxLength() >= 8, true);
}

// ---------------------------------------------------------------------------------------------
void TestPazireshPricing::regionLimit()
{
    TestDatabase db;
    // The last argument caps this insurer at 3 regions; the tests' other insurers keep
    // addInsurer's default of 4.
    addInsurer(QStringLiteral("Three"), 10000, 70, 0, 0, 3);
    auto* w = Forms::get<paziresh>();
    w->XPCombo2->setText(QStringLiteral("Three"));
    addRegion(w, "زانو");
    QCOMPARE(w->Text25->text(), QStringLiteral("1"));
    addRegion(w, "کمر");
    QCOMPARE(w->Text25->text(), QStringLiteral("2"));
    addRegion(w, "شانه");
    QCOMPARE(w->Text25->text(), QStringLiteral("3"));
    // A fourth region is refused without a message: the count stays 3 and the lists keep their
    // three entries.
    addRegion(w, "گردن");
    QCOMPARE(w->Text25->text(), QStringLiteral("3"));
    // List1 holds the region codes and List2 the names, row for row; the codes come from the
    // seeded regions.
    QCOMPARE(texts(w->List1), (QStringList{"12", "9", "2"}));
    QCOMPARE(texts(w->List2), (QStringList{"زانو", "کمر", "شانه"}));
    QVERIFY(Messages::shown().isEmpty());
    // Remove one; an add succeeds again.
    w->List2->setCurrentRow(1);
    w->List2_Click();
    w->Command6_Click();
    QCOMPARE(texts(w->List1), (QStringList{"12", "2"}));
    QCOMPARE(texts(w->List2), (QStringList{"زانو", "شانه"}));
    QCOMPARE(w->Text25->text(), QStringLiteral("2"));
    // After the removal the insurer's limit of 3 leaves room again, and the new code goes to the
    // end.
    addRegion(w, "گردن");
    QCOMPARE(texts(w->List1), (QStringList{"12", "2", "1"}));
    QCOMPARE(w->Text25->text(), QStringLiteral("3"));
}

void TestPazireshPricing::unknownInsurerAddsNothing()
{
    TestDatabase db;
    auto* w = Forms::get<paziresh>();
    // With no insurer in the box, adding a region does nothing; the same holds for a title no
    // insurer has.
    addRegion(w, "زانو");
    QCOMPARE(w->List1->count(), 0);
    w->XPCombo2->setText(QStringLiteral("nobody"));
    addRegion(w, "زانو");
    QCOMPARE(w->List1->count(), 0);
    QCOMPARE(w->Text25->text(), QString());
    // A region name nobody has: no code, no add.
    w->XPCombo2->setText(kTamin);
    // An unknown region name clears the code box, and Command17 then adds nothing and shows no
    // message.
    w->XPCombo7->setText(QStringLiteral("nothing"));
    QCOMPARE(w->Text24->text(), QString());
    w->Command17_Click();
    QCOMPARE(w->List1->count(), 0);
    QVERIFY(Messages::shown().isEmpty());
}

void TestPazireshPricing::countsSwitchTheGroups_data()
{
    QTest::addColumn<QString>("count");
    // Counts 5, -1 and 1.5 switch nothing, so all three groups stay on from the setup.
    QTest::addColumn<int>("on");  // groups switched on; -1: as they were
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("1") << "1" << 1;
    QTest::newRow("2") << "2" << 2;
    QTest::newRow("3") << "3" << 3;
    QTest::newRow("4") << "4" << 3;
    QTest::newRow("5") << "5" << -1;
    QTest::newRow("-1") << "-1" << -1;
    QTest::newRow("1.5") << "1.5" << -1;
}

void TestPazireshPricing::countsSwitchTheGroups()
{
    QFETCH(QString, count);
    QFETCH(int, on);
    TestDatabase db;
    auto* w = Forms::get<paziresh>();
    w->XPCombo2->setText(kTamin);
    // From all groups on, with their lists and K totals filled.
    w->Text25->setText(QStringLiteral("3"));
    for (int g = 1; g <= 3; ++g) {
        w->kBox(g)->setText(QString::number(g));
        w->listBox(g)->addItem(QStringLiteral("C%1").arg(g));
        // addScratch writes a service row into group g's scratch table, which the count never
        // clears.
        addScratch(w, g, QStringLiteral("C%1").arg(g), g);
    }
    w->Text25->setText(count);
    const int expected = on < 0 ? 3 : on;
    for (int g = 1; g <= 3; ++g) {
        const bool enabled = g <= expected;
        QCOMPARE(w->kBox(g)->isEnabled(), enabled);
        QCOMPARE(w->dialogButton(g)->isEnabled(), enabled);
        // Only groups that a recognised count switches off are emptied; an ignored count keeps
        // their K and list.
        if (on >= 0 && !enabled) {
            QCOMPARE(w->kBox(g)->text(), QString());
            QCOMPARE(w->listBox(g)->count(), 0);
        }
        // The scratch lists stay whatever the count.
        QCOMPARE(scratchRows(w, g), 1);
    }
    // Command22 copies list 1 into list 2 and Combo1 fills list 3, so each is only usable once its
    // target group is on.
    QCOMPARE(w->Command22->isEnabled(), expected >= 2);
    QCOMPARE(w->Combo1->isEnabled(), expected >= 3);
}

void TestPazireshPricing::typedCountEnablesGroups()
{
    TestDatabase db;
    auto* w = shownWindow();
    w->XPCombo2->setText(kTamin);
    addRegion(w, "زانو");
    // The count is typed by a real key event on the shown window, replacing the "1" left by the
    // region add, to check that keyboard input goes through the same path as setText.
    w->Text25->setFocus();
    w->Text25->selectAll();
    QTest::keyClick(w->Text25, Qt::Key_3);
    QCOMPARE(w->Text25->text(), QStringLiteral("3"));
    QVERIFY(w->Text36->isEnabled());
    QVERIFY(w->Combo1->isEnabled());
    // Raising the count by hand adds no region; the region list keeps its one entry.
    QCOMPARE(w->List1->count(), 1);
}

void TestPazireshPricing::removingTheSecondRegion()
{
    TestDatabase db;
    auto* w = Forms::get<paziresh>();
    w->XPCombo2->setText(kTamin);
    addRegion(w, "زانو");
    addRegion(w, "کمر");
    // Group 2 is given a K, a list entry and a scratch row so the removal can be seen clearing
    // them.
    w->Text41->setText(QStringLiteral("3"));
    w->ListBox2->addItem(QStringLiteral("C2"));
    addScratch(w, 2, QStringLiteral("C2"), 3);
    w->List2->setCurrentRow(1);
    w->List2_Click();
    // Selecting the second name puts its code 9 into the code box, which picks the row Command6
    // removes.
    QCOMPARE(w->Text24->text(), QStringLiteral("9"));
    w->Command6_Click();
    QCOMPARE(w->Text25->text(), QStringLiteral("1"));
    QCOMPARE(texts(w->List1), QStringList{"12"});
    QCOMPARE(w->ListBox2->count(), 0);
    QCOMPARE(w->Text41->text(), QString());
    QVERIFY(!w->Text41->isEnabled());
    QVERIFY(!w->Command20->isEnabled());
    // The removal empties group 2's K box and list but leaves its scratch table with its row.
    QCOMPARE(scratchRows(w, 2), 1);
    // The last region: the count "0".
    w->List2->setCurrentRow(0);
    w->List2_Click();
    w->Command6_Click();
    // The count reads "0" rather than staying empty, which the count handling treats as no groups.
    QCOMPARE(w->Text25->text(), QStringLiteral("0"));
    QCOMPARE(w->List1->count(), 0);
    QCOMPARE(w->List2->count(), 0);
}

void TestPazireshPricing::selectingARegion()
{
    TestDatabase db;
    auto* w = Forms::get<paziresh>();
    w->XPCombo2->setText(kTamin);
    addRegion(w, "زانو");
    addRegion(w, "کمر");
    w->List2->setCurrentRow(0);
    w->List2_Click();
    QCOMPARE(w->XPCombo7->Text(), QStringLiteral("زانو"));
    QCOMPARE(w->Text24->text(), QStringLiteral("12"));
    QCOMPARE(w->List1->currentRow(), 0);
    // A name that is no region's: the box emptied, the code "0"; the code list keeps one
    // selection with the names.
    w->List2->item(1)->setText(QStringLiteral("gone"));
    w->List2->setCurrentRow(1);
    w->List2_Click();
    QCOMPARE(w->XPCombo7->Text(), QString());
    QCOMPARE(w->Text24->text(), QStringLiteral("0"));
    // List1 follows the row index, not the lookup, so the code and name lists stay selected at the
    // same row.
    QCOMPARE(w->List1->currentRow(), 1);
}

void TestPazireshPricing::regionAddedTwice()
{
    TestDatabase db;
    auto* w = Forms::get<paziresh>();
    w->XPCombo2->setText(kTamin);
    addRegion(w, "زانو");
    // The region box still names the knee region, so a second click adds it again; duplicates are
    // not refused.
    w->Command17_Click();
    QCOMPARE(texts(w->List1), (QStringList{"12", "12"}));
    QCOMPARE(w->Text25->text(), QStringLiteral("2"));
}

void TestPazireshPricing::copyToListTwo()
{
    TestDatabase db;
    auto* w = Forms::get<paziresh>();
    // Right after the load, before any region: list 1 is empty.
    addScratch(w, 2, QStringLiteral("OLD"), 1);
    w->Command22_Click();
    QCOMPARE(scratchRows(w, 2), 0);
    QCOMPARE(w->ListBox2->count(), 0);
    // K2 takes K1's text whatever it is, here the empty box after the load.
    QCOMPARE(w->Text41->text(), w->Text34->text());
    // The copy works on the tables directly and opens no service dialog.
    QVERIFY(!Forms::isLoaded<khedmat_select2_min>());
    // With services in list 1.
    w->XPCombo2->setText(kTamin);
    w->Text25->setText(QStringLiteral("2"));
    addScratch(w, 1, QStringLiteral("901"), 2);
    addScratch(w, 1, QStringLiteral("902"), 1.5);
    // K2 gets K1's text as typed, fraction included, not a sum of the copied rows.
    w->Text34->setText(QStringLiteral("3.5"));
    w->Command22_Click();
    QCOMPARE(scratchRows(w, 2), 2);
    QCOMPARE(texts(w->ListBox2), (QStringList{"901", "902"}));
    QCOMPARE(w->Text41->text(), QStringLiteral("3.5"));
}

void TestPazireshPricing::copyToListThree_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("k");
    QTest::newRow("K3=K1") << "K3=K1" << "901" << "2";
    QTest::newRow("K3=K2") << "K3=K2" << "902" << "4";
    // Any text other than the exact "K3=K1", including this lowercase form, copies list 2.
    QTest::newRow("typed other") << "k3=k1" << "902" << "4";
}

void TestPazireshPricing::copyToListThree()
{
    QFETCH(QString, text);
    QFETCH(QString, code);
    QFETCH(QString, k);
    TestDatabase db;
    auto* w = Forms::get<paziresh>();
    w->XPCombo2->setText(kTamin);
    w->Text25->setText(QStringLiteral("3"));
    addScratch(w, 1, QStringLiteral("901"), 2);
    addScratch(w, 2, QStringLiteral("902"), 4);
    w->Text34->setText(QStringLiteral("2"));
    w->Text41->setText(QStringLiteral("4"));
    w->Combo1->setCurrentText(text);
    QCOMPARE(texts(w->ListBox3), QStringList{code});
    QCOMPARE(w->Text36->text(), k);
    QCOMPARE(scratchRows(w, 3), 1);
    // The scratch table of group 3 holds the copied service code in kh_int_code.
    QCOMPARE(w->dbs->scalar(QStringLiteral("SELECT kh_int_code FROM temp_list_of_khadamat3")).toString(), code);
}

void TestPazireshPricing::escapeInTheRegionBox()
{
    TestDatabase db;
    auto* w = shownWindow();
    w->XPCombo2->setText(kTamin);
    w->XPCombo7->setFocus();
    // With no region added yet, Escape opens no service dialog and focus stays in the region box.
    QTest::keyClick(w->XPCombo7, Qt::Key_Escape);
    QVERIFY(!Forms::isLoaded<khedmat_select_min>());
    QCOMPARE(focused(), static_cast<QWidget*>(w->XPCombo7));
    choose(w->XPCombo7, QStringLiteral("زانو"));
    // Return in the region box adds the chosen region, as Command17 does.
    QTest::keyClick(w->XPCombo7, Qt::Key_Return);
    QCOMPARE(w->Text25->text(), QStringLiteral("1"));
    w->XPCombo7->setFocus();
    QTest::keyClick(w->XPCombo7, Qt::Key_Escape);
    QVERIFY(Forms::isLoaded<khedmat_select_min>());
    // After a region exists, Escape opens the first service dialog, which takes this window as the
    // owner of the lists it fills.
    QCOMPARE(Forms::get<khedmat_select_min>()->owner(), static_cast<dialogs::ServiceListOwner*>(w));
}

void TestPazireshPricing::medicalServicesRule()
{
    TestDatabase db;
    auto* w = shownWindow();
    // Both boxes are given non-default texts first, so the reset by the insurer choice shows.
    w->XPCombo9->setText(QStringLiteral("روستايي"));
    w->XPCombo3->setText(QStringLiteral("وظيفه"));
    choose(w->XPCombo2, kTamin);
    QVERIFY(!w->XPCombo9->isEnabled());
    // Social security forces XPCombo9 to this text and disables it, while XPCombo3 is only reset
    // and stays editable.
    QCOMPARE(w->XPCombo9->Text(), QStringLiteral("کارمندي"));
    QCOMPARE(w->XPCombo3->Text(), QStringLiteral("عادي"));
    QVERIFY(w->XPCombo3->isEnabled());
    // Medical Services: both enabled, texts as they were.
    w->XPCombo3->setText(QStringLiteral("وظيفه"));
    choose(w->XPCombo2, kMedical);
    QVERIFY(w->XPCombo9->isEnabled());
    QCOMPARE(w->XPCombo9->Text(), QStringLiteral("کارمندي"));
    // Choosing medical services re-enables XPCombo9 but restores neither box, so XPCombo9 keeps
    // the text social security forced.
    QCOMPARE(w->XPCombo3->Text(), QStringLiteral("وظيفه"));
    // A blank around the title: Medical Services for the rule, as for the price.
    choose(w->XPCombo2, kTamin);
    QVERIFY(!w->XPCombo9->isEnabled());
    w->Text25->setText(QStringLiteral("1"));
    w->Text34->setText(QStringLiteral("1"));
    // The trailing blank is trimmed both for the rule and for pricing: 1 K x 1 session at medical
    // services' 420000.
    w->XPCombo2->setText(kMedical + QLatin1Char(' '));
    QVERIFY(w->XPCombo9->isEnabled());
    QCOMPARE(w->Text21->text(), QStringLiteral("420000"));
}

void TestPazireshPricing::enterInTheInsurerBox_data()
{
    QTest::addColumn<QString>("insurer");
    QTest::addColumn<QString>("lands");
    QTest::newRow("medical services") << kMedical << "XPCombo9";
    QTest::newRow("social security") << kTamin << "XPCombo3";
    QTest::newRow("blank around") << QString(QLatin1Char(' ') + kMedical) << "XPCombo9";
    // The trailing CR LF is trimmed like a blank, so the title still reads as medical services.
    QTest::newRow("line end after") << QString(kMedical + QStringLiteral("\r\n")) << "XPCombo9";
}

void TestPazireshPricing::enterInTheInsurerBox()
{
    QFETCH(QString, insurer);
    QFETCH(QString, lands);
    TestDatabase db;
    auto* w = shownWindow();
    w->XPCombo2->setFocus();
    w->XPCombo2->setText(insurer);
    QTest::keyClick(w->XPCombo2, Qt::Key_Return);
    // Return moves focus to XPCombo9 for medical services and to XPCombo3 otherwise, since
    // XPCombo9 is then disabled.
    QCOMPARE(focused()->objectName(), lands);
    QCOMPARE(w->XPCombo9->isEnabled(), lands == QLatin1String("XPCombo9"));
}

void TestPazireshPricing::diagnosisLookups()
{
    TestDatabase db;
    {
        clinic::Connection c;
        // The new diagnosis 40 shares its title with the seeded diagnosis 1, which the last steps
        // rely on.
        c.exec(QStringLiteral("INSERT INTO tashkhis (t_code, t_name) VALUES (40, 'کمردرد')"));
    }
    auto* w = Forms::get<paziresh>();
    w->Text15->setText(QStringLiteral("5"));
    QCOMPARE(w->XPCombo6->Text(), QStringLiteral("آرتروز زانو"));
    w->Text15->setText(QStringLiteral("99"));
    // An unknown code clears the title but keeps the typed code.
    QCOMPARE(w->XPCombo6->Text(), QString());
    QCOMPARE(w->Text15->text(), QStringLiteral("99"));
    choose(w->XPCombo6, QStringLiteral("کمردرد"));
    // Choosing a title that two diagnoses share writes the code of the seeded one, 1, not 40.
    QCOMPARE(w->Text15->text(), QStringLiteral("1"));
    w->XPCombo6->setText(QStringLiteral("no such"));
    // An unknown title clears the code box.
    QCOMPARE(w->Text15->text(), QString());
    // Two diagnoses with one title: a typed code stays as typed.
    w->Text15->setText(QStringLiteral("40"));
    // A typed code finds its title, and the title lookup that follows does not overwrite the code
    // with 1.
    QCOMPARE(w->XPCombo6->Text(), QStringLiteral("کمردرد"));
    QCOMPARE(w->Text15->text(), QStringLiteral("40"));
}

void TestPazireshPricing::diagnosisLookupsWithoutDiagnoses()
{
    TestDatabase db;
    {
        clinic::Connection c;
        c.exec(QStringLiteral("DELETE FROM tashkhis"));
    }
    auto* w = Forms::get<paziresh>();
    w->Text15->setText(QStringLiteral("5"));
    QCOMPARE(w->XPCombo6->Text(), QString());
    w->XPCombo6->setText(QStringLiteral("x"));
    QCOMPARE(w->Text15->text(), QString());
}

void TestPazireshPricing::dialogWorksOnThisWindow()
{
    TestDatabase db;
    // A cap of 2 K is below the K of any service in the dialog's first row, as the later comment
    // states.
    addInsurer(QStringLiteral("Cap2"), 10000, 70, 0, 0, 4, 2);
    auto* w = Forms::get<paziresh>();
    w->XPCombo2->setText(QStringLiteral("Cap2"));
    addRegion(w, "زانو");
    // Command7 opens the service dialog for group 1, owned by this window.
    w->Command7_Click();
    auto* d = Forms::get<khedmat_select_min>();
    QCOMPARE(d->owner(), static_cast<dialogs::ServiceListOwner*>(w));
    QVERIFY(w->Text34->isEnabled());
    // One service: its K is 4 (a small service) or its own 5 or more, above the cap of 2.
    d->lst->setCurrentRow(0);
    d->lst_Click();
    d->Command1_Click();
    QCOMPARE(scratchRows(w, 1), 1);
    // The dialog's chosen service key lands in the window's khdm box, and that same key is what
    // the scratch table stores.
    const QString key = w->khdm->text();
    QCOMPARE(w->dbs->scalar(QStringLiteral("SELECT khautocode FROM temp_list_of_khadamat")).toString(), key);
    // The message box raised on closing is answered Yes in advance; the test then expects exactly
    // one message, naming the insurer.
    Messages::queue(Messages::Yes);
    d->Command2_Click();
    // The dialog's close only schedules its deletion; running the pending deletions lets isLoaded
    // see it gone.
    Forms::destroyPending();
    QCOMPARE(Messages::shown().size(), 1);
    QVERIFY(Messages::shown().first().contains(QStringLiteral("Cap2")));
    // K1 is cut to the insurer's cap of 2 rather than the service's own K.
    QCOMPARE(w->Text34->text(), QStringLiteral("2"));
    QCOMPARE(w->ListBox1->count(), 1);
    QVERIFY(!Forms::isLoaded<khedmat_select_min>());
    // Nothing of another window's lists changed: the full window is not even loaded.
    QVERIFY(!Forms::isLoaded<khedmat_select>());
}

// Runs the slots in declaration order, each data-driven slot once per row, with init and cleanup
// around each.
QTEST_MAIN(TestPazireshPricing)
#include "test_paziresh_pricing.moc"

// The service-selection rules on a fake owner over a temporary database: the two lists, the
// small-service K distribution, the K total, the usage counter and the write-back with the
// insurer's cap.

#include <QtTest>

#include "dialogs/service_selection.h"
#include "fake_owner.h"
#include "test_database.h"

using dialogs::ServiceSelection;

namespace {

// Test catalogue of our own: codes S1.., titles T1.., with the K given.
QList<Service> catalogue(const QList<double>& ks)
{
    QList<Service> services;
    for (int i = 0; i < ks.size(); ++i)
        services.append({QStringLiteral("S%1").arg(i + 1), QStringLiteral("T%1").arg(i + 1), ks[i]});
    return services;
}

// Selects a title in the catalogue list and presses "<".
void addTitle(ServiceSelection& s, const QString& title)
{
    s.lstIndex = s.lst.indexOf(title);
    QVERIFY2(s.lstIndex >= 0, qPrintable(title));
    s.add();
}

void selectChosen(ServiceSelection& s, const QString& title)
{
    s.sellistIndex = s.sellist.indexOf(title);
    QVERIFY2(s.sellistIndex >= 0, qPrintable(title));
    s.select();
}

const QString kInsurer = QStringLiteral("تامين اجتماعي");

}  // namespace

class TestServiceSelection : public QObject {
    Q_OBJECT
private slots:
    void init() { m_db = std::make_unique<TestDatabase>(); }
    void cleanup() { m_db.reset(); }

    void firstloadEmpty();
    void firstloadSplitsByScratchList();
    void addWritesScratchRow();
    void smallServices_data();
    void smallServices();
    void typedKForSmallServiceIsReplaced();
    void addWithoutSelectionRunsRule();
    void removeIsNotRounded();
    void removeAll();
    void changeK_data();
    void changeK();
    void changeKWithoutSelectionDoesNothing();
    void totalKeptInFull();
    void pickRaisesCounter();
    void cap_data();
    void cap();
    void capQuestionText();
    void confirmWritesEveryScratchRow();
    void confirmEmptyList();
    void roundK_data();
    void roundK();
    void smallServiceTable_data();
    void smallServiceTable();

private:
    std::unique_ptr<TestDatabase> m_db;
};

void TestServiceSelection::firstloadEmpty()
{
    FakeOwner owner(m_db->file(), catalogue({3, 2, 6}));
    ServiceSelection s(&owner, 1);
    s.firstload();
    QCOMPARE(s.lst, QStringList({"T1", "T2", "T3"}));
    QVERIFY(s.sellist.isEmpty());
    QCOMPARE(s.Text1, QString());
    // The catalogue is walked to its end.
    QVERIFY(owner.kh->eof());
}

// Chosen services follow the catalogue's order; a scratch code with no catalogue row is
// neither shown nor counted; a code twice is shown and counted once (its first row).
void TestServiceSelection::firstloadSplitsByScratchList()
{
    FakeOwner owner(m_db->file(), catalogue({3, 2, 6, 1}));
    owner.addScratchRow(2, QStringLiteral("S4"), 1.5);
    owner.addScratchRow(2, QStringLiteral(" S2 "), 2.25);
    owner.addScratchRow(2, QStringLiteral("X9"), 10);
    owner.addScratchRow(2, QStringLiteral("S4"), 7);
    owner.addScratchRow(1, QStringLiteral("S1"), 4);  // another list
    ServiceSelection s(&owner, 2);
    s.firstload();
    QCOMPARE(s.lst, QStringList({"T1", "T3"}));
    QCOMPARE(s.sellist, QStringList({"T2", "T4"}));
    QCOMPARE(s.Text1, QStringLiteral("3.75"));

    // A second run repeats the first.
    s.firstload();
    QCOMPARE(s.sellist, QStringList({"T2", "T4"}));
    QCOMPARE(s.Text1, QStringLiteral("3.75"));
}

void TestServiceSelection::addWritesScratchRow()
{
    FakeOwner owner(m_db->file(), catalogue({6, 7}));
    owner.khdm = QStringLiteral("1234");
    ServiceSelection s(&owner, 3);
    s.firstload();
    addTitle(s, QStringLiteral("T2"));
    QCOMPARE(s.lst, QStringList({"T1"}));
    QCOMPARE(s.lstIndex, -1);
    QCOMPARE(s.sellist, QStringList({"T2"}));
    QCOMPARE(s.Text1, QStringLiteral("7"));
    QCOMPARE(owner.scratchRows(3), QStringList({"S2=7"}));
    QCOMPARE(owner.db->scalar(QStringLiteral("SELECT khautocode FROM temp_list_of_khadamat3")).toLongLong(),
             1234);
    // The owner's boxes are not touched before the confirmation.
    QVERIFY(owner.writes.isEmpty());
}

// Services chosen in order (their catalogue K), the K each scratch row ends with, and the total.
void TestServiceSelection::smallServices_data()
{
    QTest::addColumn<QList<double>>("ks");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("total");

    QTest::newRow("one small gets 4") << QList<double>{3} << QStringList{"S1=4"} << "4";
    QTest::newRow("two small get 2 and 3") << QList<double>{3, 2} << QStringList{"S1=2", "S2=3"} << "5";
    QTest::newRow("three small get 2, 2, 1") << QList<double>{3, 2, 1}
                                             << QStringList{"S1=2", "S2=2", "S3=1"} << "5";
    QTest::newRow("four small get 2, 1, 1, 1") << QList<double>{1, 1, 4, 2}
                                               << QStringList{"S1=2", "S2=1", "S3=1", "S4=1"} << "5";
    QTest::newRow("five small get 1 each") << QList<double>{1, 1, 1, 1, 1}
                                           << QStringList{"S1=1", "S2=1", "S3=1", "S4=1", "S5=1"} << "5";
    QTest::newRow("six small get 1 each")
        << QList<double>{1, 2, 3, 4, 1, 2}
        << QStringList{"S1=1", "S2=1", "S3=1", "S4=1", "S5=1", "S6=1"} << "6";
    QTest::newRow("eight small get 1 each")
        << QList<double>{1, 1, 1, 1, 1, 1, 1, 1}
        << QStringList{"S1=1", "S2=1", "S3=1", "S4=1", "S5=1", "S6=1", "S7=1", "S8=1"} << "8";
    QTest::newRow("K 5 is not small") << QList<double>{5} << QStringList{"S1=5"} << "5";
    QTest::newRow("K 5 does not count") << QList<double>{3, 5} << QStringList{"S1=4", "S2=5"} << "9";
    QTest::newRow("4.99 is small") << QList<double>{4.99, 6} << QStringList{"S1=4", "S2=6"} << "10";
    QTest::newRow("big services keep their K") << QList<double>{6, 5.5} << QStringList{"S1=6", "S2=5.5"}
                                               << "11.5";
}

// The chosen list follows the order of choosing (the catalogue order of the titles here).
void TestServiceSelection::smallServices()
{
    QFETCH(QList<double>, ks);
    QFETCH(QStringList, rows);
    QFETCH(QString, total);

    FakeOwner owner(m_db->file(), catalogue(ks));
    ServiceSelection s(&owner, 1);
    s.firstload();
    for (int i = 0; i < ks.size(); ++i)
        addTitle(s, QStringLiteral("T%1").arg(i + 1));
    QCOMPARE(owner.scratchRows(1), rows);
    QCOMPARE(s.Text1, total);
    // The last chosen service is left selected, with its K and code shown.
    QCOMPARE(s.sellistIndex, ks.size() - 1);
    QCOMPARE(s.Label6, QStringLiteral("S%1").arg(ks.size()));
    QCOMPARE(s.Text2, rows.last().section(QLatin1Char('='), 1));
}

// A K typed for a small service is set back at the next add or remove; a K typed for a
// service that is not small stays.
void TestServiceSelection::typedKForSmallServiceIsReplaced()
{
    FakeOwner owner(m_db->file(), catalogue({3, 8, 2, 6}));
    ServiceSelection s(&owner, 1);
    s.firstload();
    addTitle(s, QStringLiteral("T1"));
    addTitle(s, QStringLiteral("T2"));
    QCOMPARE(owner.scratchRows(1), QStringList({"S1=4", "S2=8"}));

    selectChosen(s, QStringLiteral("T1"));
    s.Text2 = QStringLiteral("9");
    s.changeK();
    selectChosen(s, QStringLiteral("T2"));
    s.Text2 = QStringLiteral("10.5");
    s.changeK();
    QCOMPARE(owner.scratchRows(1), QStringList({"S1=9", "S2=10.5"}));
    QCOMPARE(s.Text1, QStringLiteral("19.5"));

    addTitle(s, QStringLiteral("T4"));
    QCOMPARE(owner.scratchRows(1), QStringList({"S1=4", "S2=10.5", "S4=6"}));
    QCOMPARE(s.Text1, QStringLiteral("20.5"));

    // Removing the big one: the small one keeps the table's K.
    selectChosen(s, QStringLiteral("T2"));
    s.remove();
    QCOMPARE(owner.scratchRows(1), QStringList({"S1=4", "S4=6"}));
    QCOMPARE(s.Text1, QStringLiteral("10"));
    QCOMPARE(s.lst, QStringList({"T3", "T2"}));
}

// "<" with nothing selected moves nothing, but the rule still runs.
void TestServiceSelection::addWithoutSelectionRunsRule()
{
    FakeOwner owner(m_db->file(), catalogue({3, 2}));
    ServiceSelection s(&owner, 1);
    s.firstload();
    addTitle(s, QStringLiteral("T1"));
    selectChosen(s, QStringLiteral("T1"));
    s.Text2 = QStringLiteral("7");
    s.changeK();
    QCOMPARE(owner.scratchRows(1), QStringList({"S1=7"}));
    s.lstIndex = -1;
    s.add();
    QCOMPARE(s.lst, QStringList({"T2"}));
    QCOMPARE(s.sellist, QStringList({"T1"}));
    QCOMPARE(owner.scratchRows(1), QStringList({"S1=4"}));
    QCOMPARE(s.Text1, QStringLiteral("4"));
}

// 9.12 less 1.125 is 7.995: a removal is not rounded.
void TestServiceSelection::removeIsNotRounded()
{
    FakeOwner owner(m_db->file(), catalogue({8, 6}));
    owner.addScratchRow(1, QStringLiteral("S1"), 8);
    owner.addScratchRow(1, QStringLiteral("S2"), 1.125);
    ServiceSelection s(&owner, 1);
    s.firstload();
    s.Text1 = QStringLiteral("9.12");
    selectChosen(s, QStringLiteral("T2"));
    QCOMPARE(s.Label6, QStringLiteral("S2"));
    QCOMPARE(s.Text2, QStringLiteral("1.125"));
    s.remove();
    QCOMPARE(s.Text1, QStringLiteral("7.995"));
    QCOMPARE(owner.scratchRows(1), QStringList({"S1=8"}));
    QCOMPARE(s.lst, QStringList({"T2"}));
    // Nothing selected: ">" moves nothing.
    s.sellistIndex = -1;
    s.Text1 = QStringLiteral("8");
    s.remove();
    QCOMPARE(s.sellist, QStringList({"T1"}));
    QCOMPARE(owner.scratchRows(1), QStringList({"S1=8"}));
}

// Two chosen services of K 6 and 5.5 and a total of 11.5: the total falls to 0, the
// services come back at the end of the catalogue list, the second first, and the first one's
// K and code stay shown.
void TestServiceSelection::removeAll()
{
    FakeOwner owner(m_db->file(), catalogue({1, 6, 5.5, 2}));
    owner.addScratchRow(2, QStringLiteral("S2"), 6);
    owner.addScratchRow(2, QStringLiteral("S3"), 5.5);
    ServiceSelection s(&owner, 2);
    s.firstload();
    QCOMPARE(s.Text1, QStringLiteral("11.5"));
    s.removeAll();
    QCOMPARE(s.Text1, QStringLiteral("0"));
    QCOMPARE(s.lst, QStringList({"T1", "T4", "T3", "T2"}));
    QVERIFY(s.sellist.isEmpty());
    QCOMPARE(s.Text2, QStringLiteral("6"));
    QCOMPARE(s.Label6, QStringLiteral("S2"));
    QVERIFY(owner.scratchRows(2).isEmpty());
}

// The K typed for the service selected last: not validated, the total rounded to two places.
void TestServiceSelection::changeK_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("total");
    QTest::newRow("fraction") << "7.5" << "7.5" << "9.5";
    QTest::newRow("empty stores 0") << "" << "0" << "2";
    QTest::newRow("negative stored as typed") << "-3" << "-3" << "-1";
    QTest::newRow("letters read 0") << "abc" << "0" << "2";
    QTest::newRow("total rounded, half to even") << "1.125" << "1.125" << "3.12";
    QTest::newRow("Persian digits") << QString::fromUtf8("۱۲") << "12" << "14";
    QTest::newRow("the Persian decimal point") << QString::fromUtf8("۳٫۵") << "3.5" << "5.5";
    QTest::newRow("a direction mark before it") << QString::fromUtf8("\u200F۳") << "3" << "5";
}

void TestServiceSelection::changeK()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, total);
    FakeOwner owner(m_db->file(), catalogue({6, 7}));
    owner.addScratchRow(1, QStringLiteral("S1"), 2);
    owner.addScratchRow(1, QStringLiteral("S2"), 6);
    ServiceSelection s(&owner, 1);
    s.firstload();
    s.Text1 = QStringLiteral("8");
    selectChosen(s, QStringLiteral("T2"));
    s.Text2 = typed;
    s.changeK();
    QCOMPARE(owner.scratchRows(1), QStringList({"S1=2", "S2=" + stored}));
    QCOMPARE(s.Text1, total);
}

void TestServiceSelection::changeKWithoutSelectionDoesNothing()
{
    FakeOwner owner(m_db->file(), catalogue({6}));
    owner.addScratchRow(1, QStringLiteral("S1"), 6);
    ServiceSelection s(&owner, 1);
    s.firstload();
    s.Text2 = QStringLiteral("9");
    s.changeK();
    QCOMPARE(owner.scratchRows(1), QStringList({"S1=6"}));
    QCOMPARE(s.Text1, QStringLiteral("6"));
}

// 97 + 5.25: the total is 102.25 in full, and so is what the owner gets.
void TestServiceSelection::totalKeptInFull()
{
    FakeOwner owner(m_db->file(), catalogue({97, 5.25}));
    owner.XPCombo2 = kInsurer;
    owner.setCap(kInsurer, 200);
    ServiceSelection s(&owner, 1);
    s.firstload();
    addTitle(s, QStringLiteral("T1"));
    addTitle(s, QStringLiteral("T2"));
    QCOMPARE(s.Text1, QStringLiteral("102.25"));
    s.confirm([](const QString&) -> bool { qFatal("no question expected"); });
    QCOMPARE(owner.kBox[0], QStringLiteral("102.25"));
}

// Each click on a catalogue title raises its counter once and shows its Latin title; an
// empty counter stays empty; the shown order changes only when the owner reopens.
void TestServiceSelection::pickRaisesCounter()
{
    QList<Service> services = catalogue({1, 2});
    services[0].latin = QStringLiteral("Hot Pack");
    services[1].olaviat = QVariant();
    FakeOwner owner(m_db->file(), services);
    ServiceSelection s(&owner, 1);
    s.firstload();
    const QVariant before = owner.olaviat(QStringLiteral("T1"));
    s.lstIndex = 0;
    for (int i = 0; i < 3; ++i)
        s.pick();
    QCOMPARE(owner.olaviat(QStringLiteral("T1")).toLongLong(), before.toLongLong() + 3);
    QCOMPARE(s.Text3, QStringLiteral("Hot Pack"));
    s.lstIndex = 1;
    s.pick();
    QVERIFY(owner.olaviat(QStringLiteral("T2")).isNull());
    // Nothing selected: nothing raised.
    s.lstIndex = -1;
    s.pick();
    QCOMPARE(owner.olaviat(QStringLiteral("T1")).toLongLong(), before.toLongLong() + 3);
    // No other field of the catalogue is written.
    QCOMPARE(owner.db->scalar(QStringLiteral("SELECT count(*) FROM khedmat WHERE tedad_k = 1 "
                                             "AND kh_code = 'S1' AND en_name = 'Hot Pack'")).toInt(), 1);
}

// The insurer box, its cap, the total, the answer queued ("" for none asked), and what the
// owner's K box gets from the confirmation and from cmdclick.
void TestServiceSelection::cap_data()
{
    QTest::addColumn<QString>("insurerBox");
    QTest::addColumn<QVariant>("cap");
    QTest::addColumn<QList<double>>("ks");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("confirmed");
    QTest::addColumn<QString>("silent");

    const QString padded = QStringLiteral("  ") + kInsurer + QStringLiteral(" ");
    QTest::newRow("above the cap, Yes") << kInsurer << QVariant(6) << QList<double>{7.5} << "yes" << "6" << "6";
    QTest::newRow("above the cap, No") << kInsurer << QVariant(6) << QList<double>{7.5} << "no" << "7.5" << "6";
    // 6 and a small service's 4.
    QTest::newRow("two services above the cap") << kInsurer << QVariant(9) << QList<double>{6, 2}
                                                << "no" << "10" << "9";
    QTest::newRow("exactly the cap asks nothing") << kInsurer << QVariant(6) << QList<double>{6} << "" << "6" << "6";
    QTest::newRow("below the cap") << kInsurer << QVariant(12) << QList<double>{7.5} << "" << "7.5" << "7.5";
    QTest::newRow("empty cap asks nothing") << kInsurer << QVariant() << QList<double>{60} << "" << "60" << "60";
    QTest::newRow("no insurer: no cap") << "بيمه ناشناس" << QVariant(6) << QList<double>{60} << "" << "60" << "60";
    QTest::newRow("empty insurer box: no cap") << "" << QVariant(6) << QList<double>{60} << "" << "60" << "60";
    QTest::newRow("insurer box found trimmed") << padded << QVariant(6) << QList<double>{7.5} << "yes" << "6" << "6";
}

void TestServiceSelection::cap()
{
    QFETCH(QString, insurerBox);
    QFETCH(QVariant, cap);
    QFETCH(QList<double>, ks);
    QFETCH(QString, answer);
    QFETCH(QString, confirmed);
    QFETCH(QString, silent);

    for (const bool ask : {true, false}) {
        TestDatabase db;
        FakeOwner owner(db.file(), catalogue(ks));
        owner.XPCombo2 = insurerBox;
        owner.setCap(kInsurer, cap);
        ServiceSelection s(&owner, 2);
        s.firstload();
        for (int i = 0; i < ks.size(); ++i)
            addTitle(s, QStringLiteral("T%1").arg(i + 1));
        QStringList asked;
        if (ask) {
            s.confirm([&](const QString& q) {
                asked << q;
                return answer == QLatin1String("yes");
            });
            QCOMPARE(owner.kBox[1], confirmed);
            QCOMPARE(asked.size(), answer.isEmpty() ? 0 : 1);
            if (!asked.isEmpty())
                QCOMPARE(asked.first(), ServiceSelection::capQuestion(insurerBox, cap.toDouble()));
        } else {
            s.cmdclick();
            QCOMPARE(owner.kBox[1], silent);
        }
        // Only the owner's total is capped; the scratch rows keep their K.
        double sum = 0;
        for (const QString& row : owner.scratchRows(2))
            sum += row.section(QLatin1Char('='), 1).toDouble();
        QCOMPARE(NumberText(sum), s.Text1);
    }
}

void TestServiceSelection::capQuestionText()
{
    QCOMPARE(ServiceSelection::capQuestion(QStringLiteral(" آزاد"), 6),
             QStringLiteral("تعداد کا بيش از سقف مورد پذيرش بيمه  آزاد است! آيا تعداد کا به عدد 6 تغيير کند؟"));
    QCOMPARE(ServiceSelection::capQuestion(QStringLiteral("x"), 12.5).contains(QStringLiteral(" 12.5 ")), true);
}

// The owner's list box gets every scratch row's code in the list's order, also a code with
// no catalogue row and a code that stands twice; its K box first "0", then the total.
void TestServiceSelection::confirmWritesEveryScratchRow()
{
    FakeOwner owner(m_db->file(), catalogue({6, 7}));
    owner.addScratchRow(4, QStringLiteral("S2"), 7);
    owner.addScratchRow(4, QStringLiteral("X9"), 3);
    owner.addScratchRow(4, QStringLiteral("S2"), 1);
    owner.XPCombo2 = kInsurer;
    ServiceSelection s(&owner, 4);
    s.firstload();
    QCOMPARE(s.sellist, QStringList({"T2"}));
    s.confirm([](const QString&) -> bool { qFatal("no question expected"); });
    QCOMPARE(owner.writes, QStringList({"list4:", "K4:0", "list4:S2,X9,S2", "K4:7"}));
    QVERIFY(owner.listBox[0].isEmpty() && owner.kBox[0].isEmpty());
}

void TestServiceSelection::confirmEmptyList()
{
    FakeOwner owner(m_db->file(), catalogue({6, 7}));
    owner.XPCombo2 = kInsurer;
    owner.setCap(kInsurer, 1);
    ServiceSelection s(&owner, 1);
    s.firstload();
    addTitle(s, QStringLiteral("T1"));
    selectChosen(s, QStringLiteral("T1"));
    s.remove();
    s.confirm([](const QString&) -> bool { qFatal("no question expected"); });
    QCOMPARE(owner.writes, QStringList({"list1:", "K1:0"}));
}

void TestServiceSelection::roundK_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("rounded");
    QTest::newRow("half down to even") << 1.125 << 1.12;
    QTest::newRow("half up to even") << 1.135 << 1.14;
    QTest::newRow("decimal half of 2.675") << 2.675 << 2.68;
    QTest::newRow("decimal half of 1.015") << 1.015 << 1.02;
    QTest::newRow("above half") << 1.1251 << 1.13;
    QTest::newRow("two places stay") << 102.25 << 102.25;
    QTest::newRow("whole") << 7.0 << 7.0;
    QTest::newRow("negative half") << -1.125 << -1.12;
    QTest::newRow("sum with binary noise") << 0.1 + 0.2 << 0.3;
}

void TestServiceSelection::roundK()
{
    QFETCH(double, value);
    QFETCH(double, rounded);
    QCOMPARE(ServiceSelection::roundK(value), rounded);
}

void TestServiceSelection::smallServiceTable_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QList<double>>("ks");
    QTest::newRow("1") << 1 << QList<double>{4};
    QTest::newRow("2") << 2 << QList<double>{2, 3};
    QTest::newRow("3") << 3 << QList<double>{2, 2, 1};
    QTest::newRow("4") << 4 << QList<double>{2, 1, 1, 1};
    QTest::newRow("5") << 5 << QList<double>{1, 1, 1, 1, 1};
    QTest::newRow("7") << 7 << QList<double>{1, 1, 1, 1, 1, 1, 1};
}

void TestServiceSelection::smallServiceTable()
{
    QFETCH(int, n);
    QFETCH(QList<double>, ks);
    for (int k = 1; k <= n; ++k)
        QCOMPARE(ServiceSelection::smallServiceK(n, k), ks[k - 1]);
}

QTEST_MAIN(TestServiceSelection)
#include "test_service_selection.moc"

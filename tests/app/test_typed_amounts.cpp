// An amount typed key by key into the full window's visit amount "مبلغ فرانشيز" is read as the
// same text pasted: "1,260,000" is 1260000 in the grid's total "فرانشيز بيمار" and in the
// stored payments; an amount followed by a word that scales it, or by a word other than the
// rial, is no amount: named to the clerk, never a visit of 0.

#include <QApplication>
#include <QtTest>

#include "common/text_services.h"
#include "entry/inp_khedmat.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "platform/messages.h"
#include "platform/testmode.h"
#include "platform/value_readers.h"
#include "test_database.h"
#include "text_arrival.h"
#include "../appointments/entry_windows.h"

using platform::Forms;
using platform::Messages;

class TestTypedAmounts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { platform::setTestMode(true); }
    void init() { Messages::reset(); }
    void cleanup()
    {
        Forms::unloadAll();
        Forms::destroyPending();
    }
    void visitAmountTypedAsPasted_data();
    void visitAmountTypedAsPasted();
    void visitAmountThatIsNoNumberIsNamed_data();
    void visitAmountThatIsNoNumberIsNamed();
};

void TestTypedAmounts::visitAmountTypedAsPasted_data()
{
    using text_arrival::Way;
    QTest::addColumn<int>("way");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<double>("meant");  // each visit's amount as stored
    QTest::newRow("typed, grouped by commas") << int(Way::Typed) << "1,260,000" << 1260000.0;
    QTest::newRow("pasted, grouped by commas") << int(Way::CtrlV) << "1,260,000" << 1260000.0;
    QTest::newRow("typed, the persian separator and digits") << int(Way::Typed) << "۱٬۲۶۰٬۰۰۰" << 1260000.0;
    QTest::newRow("typed, grouped, the rial after it") << int(Way::Typed) << "1,260,000 ریال" << 1260000.0;
    QTest::newRow("typed, the rial glued") << int(Way::Typed) << "441,000ریال" << 441000.0;
    QTest::newRow("pasted, the rial glued") << int(Way::CtrlV) << "441,000ریال" << 441000.0;
    QTest::newRow("typed, grouped by the arabic comma") << int(Way::Typed) << "۱۵۰،۰۰۰" << 150000.0;
    QTest::newRow("pasted, grouped by the arabic comma") << int(Way::CtrlV) << "۱۵۰،۰۰۰" << 150000.0;
}

// Three visits registered with Enter in the amount box, then F2.
void TestTypedAmounts::visitAmountTypedAsPasted()
{
    QFETCH(int, way);
    QFETCH(QString, amount);
    QFETCH(double, meant);
    using namespace entry_windows;
    TestDatabase db;
    setUpInsurers();
    addPeople();
    Entry e = open(QStringLiteral("full"));
    e.newRecord();
    beginNewPatient(e);
    choose(e.insurer, kMedical);
    if (e.fund->isVisible())
        choose(e.fund, QStringLiteral("روستايي"));
    e.fillRest();
    auto* w = static_cast<inp_khedmat*>(e.w);
    for (int visit = 0; visit < 3; ++visit) {
        w->Text32->setText(QStringLiteral("02/05/0%1").arg(visit + 3));
        if (text_arrival::Way(way) == text_arrival::Way::Typed) {
            retype(w->Text33, amount);
        } else {
            w->Text33->clear();
            text_arrival::arrive(w->Text33, text_arrival::Way(way), amount);
        }
        QCOMPARE(clinic::typedNumber(w->Text33), meant);
        w->Text33->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(w->Text33, Qt::Key_Return);
    }
    // The first row holds the 500 the window was filled with; the visits follow it.
    for (int row = 2; row <= 4; ++row)
        QCOMPARE(clinic::typedNumber(w->MSHFlexGrid1->TextMatrix(row, 2), platform::ValueKind::Money), meant);
    QCOMPARE(w->Text23->text(), NumberText(500 + 3 * meant));
    QCOMPARE(save(e), QStringList{kSaved});
    const QVariant key = claimField(QStringLiteral("kh_autocode"));
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM pardakhtiha WHERE kh_code = ? AND mablagh = ?"),
                    {key, meant})
                 .toInt(),
             3);
    const double paid = scalar(QStringLiteral("SELECT sum(mablagh) FROM pardakhtiha WHERE kh_code = ?"), {key}).toDouble();
    QCOMPARE(paid, 500 + 3 * meant);
    QCOMPARE(claimField(QStringLiteral("kh_sick_price")).toDouble(), paid);
}

void TestTypedAmounts::visitAmountThatIsNoNumberIsNamed_data()
{
    QTest::addColumn<QString>("amount");
    QTest::newRow("thousand tomans") << "۱۲۶ هزار تومان";
    QTest::newRow("a thousand") << "۱۵۰ هزار";
    QTest::newRow("a million, the common spelling") << "۲ ملیون";
    QTest::newRow("tomans, short") << "۱۵۰ ت";
    QTest::newRow("groups parted by blanks") << "1 260 000";
    QTest::newRow("a trailing comma") << "150,000,";
    QTest::newRow("points between groups") << "1.260.000";
    QTest::newRow("the persian separator that groups nothing") << "۷۲٬۵";
}

// Typed key by key, Enter: the box is named and no visit enters the grid; F2 names it again
// and stores nothing.
void TestTypedAmounts::visitAmountThatIsNoNumberIsNamed()
{
    QFETCH(QString, amount);
    using namespace entry_windows;
    const QString named = QStringLiteral("مبلغ فرانشيز بدرستي وارد نشده است");
    TestDatabase db;
    setUpInsurers();
    addPeople();
    Entry e = open(QStringLiteral("full"));
    e.newRecord();
    beginNewPatient(e);
    choose(e.insurer, kMedical);
    if (e.fund->isVisible())
        choose(e.fund, QStringLiteral("روستايي"));
    e.fillRest();
    auto* w = static_cast<inp_khedmat*>(e.w);
    w->Text32->setText(QStringLiteral("02/05/03"));
    retype(w->Text33, amount);
    Messages::reset();
    w->Text33->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(w->Text33, Qt::Key_Return);
    QCOMPARE(Messages::shown(), QStringList{named});
    QVERIFY(w->MSHFlexGrid1->TextMatrix(2, 2).isEmpty());
    QCOMPARE(w->Text23->text(), NumberText(500));
    QCOMPARE(save(e), QStringList{named});
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM khadamat")).toInt(), 0);
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM pardakhtiha")).toInt(), 0);
}

QTEST_MAIN(TestTypedAmounts)
#include "test_typed_amounts.moc"

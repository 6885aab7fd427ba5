// The visit history window over a fake owner: the list of the owner's patient, a pick that
// drives the owner, the empty rows, a prescription deleted since the list was made, and a
// history with more prescriptions than the grid's design rows.

#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>

#include "common/database.h"
#include "dialogs/history_owner.h"
#include "dialogs/visit_history.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "platform/messages.h"
#include "test_database.h"

using platform::Forms;
using platform::Messages;

namespace {

// An owner that records what the history asks of it.
class FakeHistoryOwner : public dialogs::HistoryOwner {
public:
    // The patient key handed to the history, kept as text so tests can pass padding (" 7 "), "0",
    // an empty string or a non-number and watch how the window reads it.
    QString patient;
    // Log of every owner call in order, as "all", "find <key>" and "show <key>"; tests compare the
    // whole sequence, so both the order and the count of calls matter.
    QStringList calls;
    // historyFind succeeds only for keys listed here; tests fill it with the keys a click may ask
    // for.
    QList<qint64> keys;  // the rows its browse set holds
    // The key the fake browse set sits on; only a successful historyFind moves it, and historyShow
    // logs whatever it holds at that moment.
    qint64 current = 0;
    // The widget returned by ownerWindow; it is a member, so it is destroyed with the fake, which
    // goesWithItsOwner relies on to see the history window go too.
    QWidget window;

    QString historyPatientKey() const override { return patient; }
    void historyShowAll() override { calls << QStringLiteral("all"); }
    // Each request is logged before the lookup, so a failed find still appears in calls, and
    // current keeps its old value on a miss.
    bool historyFind(qint64 key) override
    {
        calls << QStringLiteral("find %1").arg(key);
        if (!keys.contains(key))
            return false;
        current = key;
        return true;
    }
    void historyShow() override { calls << QStringLiteral("show %1").arg(current); }
    QWidget* ownerWindow() override { return &window; }
};

// Inserts one khadamat row for the given patient with first and last dates; a default QVariant
// stores Null, and the row's generated key is returned so tests can expect it in the grid's key
// column.
qint64 addPrescription(clinic::Connection& c, const QVariant& patient, const QVariant& first,
                       const QVariant& last)
{
    auto q = c.exec(QStringLiteral("INSERT INTO khadamat (bimar_code, kh_date, kh_end_date) VALUES (?, ?, ?)"),
                         {patient, first, last});
    return q.lastInsertId().toLongLong();
}

// Joins the first four cells of grid row r with '|', so an empty row reads "|||" and row 1 of the
// first prescription reads like "1|95/01/01|95/01/20|<key>".
QString row(dialogs::VisitHistoryWindow* w, int r)
{
    QStringList cells;
    for (int c = 0; c < 4; ++c)
        cells << w->MSHFlexGrid1->TextMatrix(r, c);
    return cells.join(QLatin1Char('|'));
}

// Selects row r, column 1, and calls the click handler directly; destroyPending then finishes any
// unload the click asked for, so a later isLoaded check sees the window's real state.
void click(dialogs::VisitHistoryWindow* w, int r)
{
    w->MSHFlexGrid1->setRow(r);
    w->MSHFlexGrid1->setCol(1);
    w->MSHFlexGrid1_Click();
    Forms::destroyPending();
}

}  // namespace

class VisitHistoryTest : public QObject {
    Q_OBJECT
private slots:
    // Clears the recorded messages so each test sees only the messages it caused.
    void init() { Messages::reset(); }
    // Both window kinds are unloaded because instancesServeTheirOwnOwner opens one of each;
    // destroyPending completes those unloads before the next test.
    void cleanup()
    {
        Forms::unload<moraje2>();
        Forms::unload<moraje>();
        Forms::destroyPending();
    }

    void listsThePatientsPrescriptions();
    void headerOnlyWithoutPatient_data();
    void headerOnlyWithoutPatient();
    void pickDrivesTheOwnerAndCloses();
    void emptyRowAndHeaderCloseOnly_data();
    void emptyRowAndHeaderCloseOnly();
    void deletedPrescriptionLeavesTheOwner();
    void moreThanTheDesignRows();
    void openAgainKeepsTheList();
    void closeButtonTouchesNothing();
    void instancesServeTheirOwnOwner();
    void goesWithItsOwner();
};

// Three prescriptions of patient 7 and one of patient 8; the owner gives " 7 " with spaces, and
// the list must still hold exactly patient 7's rows in insertion order.
void VisitHistoryTest::listsThePatientsPrescriptions()
{
    TestDatabase db;
    qint64 a, b, c;
    {
        clinic::Connection con;
        a = addPrescription(con, 7, QStringLiteral("95/01/01"), QStringLiteral("95/01/20"));
        addPrescription(con, 8, QStringLiteral("95/02/01"), QStringLiteral("95/02/20"));
        b = addPrescription(con, 7, QVariant(), QStringLiteral("95/03/20"));
        c = addPrescription(con, 7, QStringLiteral("95/04/01"), QVariant());
    }
    FakeHistoryOwner owner;
    owner.patient = QStringLiteral(" 7 ");
    auto* w = dialogs::VisitHistoryWindow::showFor<moraje2>(&owner);
    QCOMPARE(row(w, 0), QStringLiteral("رديف |تاريخ مراجعه|تاريخ پايان مراجعه|کد خدمت"));
    // Column widths are checked for the number, first date and key columns; the key column is kept
    // narrow at 10.
    QCOMPARE(w->MSHFlexGrid1->ColWidth(0), 400);
    QCOMPARE(w->MSHFlexGrid1->ColWidth(1), 1500);
    QCOMPARE(w->MSHFlexGrid1->ColWidth(3), 10);
    QCOMPARE(row(w, 1), QStringLiteral("1|95/01/01|95/01/20|%1").arg(a));
    // A Null first date shows as an empty cell rather than text, and the same holds for a Null
    // last date in the next row.
    QCOMPARE(row(w, 2), QStringLiteral("2||95/03/20|%1").arg(b));
    QCOMPARE(row(w, 3), QStringLiteral("3|95/04/01||%1").arg(c));
    // Rows after the last prescription stay blank, and the grid keeps its 200 design rows when
    // fewer prescriptions exist.
    QCOMPARE(row(w, 4), QStringLiteral("|||"));
    QCOMPARE(w->MSHFlexGrid1->Rows(), 200);
    // Opening the list asks nothing of the owner; calls start only on a pick.
    QVERIFY(owner.calls.isEmpty());
}

// Three patient keys that name no patient: zero, empty and text that is not a number.
void VisitHistoryTest::headerOnlyWithoutPatient_data()
{
    QTest::addColumn<QString>("patient");
    QTest::newRow("key 0") << "0";
    QTest::newRow("empty") << "";
    QTest::newRow("not a number") << "x";
}

// For each of these keys the window still opens, but below the header only blank rows follow, even
// though patient 7 has a prescription.
void VisitHistoryTest::headerOnlyWithoutPatient()
{
    QFETCH(QString, patient);
    TestDatabase db;
    {
        clinic::Connection con;
        addPrescription(con, 7, QStringLiteral("95/01/01"), QStringLiteral("95/01/20"));
    }
    FakeHistoryOwner owner;
    owner.patient = patient;
    auto* w = dialogs::VisitHistoryWindow::showFor<moraje2>(&owner);
    QVERIFY(w->isVisible());
    QCOMPARE(row(w, 1), QStringLiteral("|||"));
}

// Picking row 2 picks the second prescription b: the owner is first told to show all, then to find
// b, then to show it, and the window closes with no message.
void VisitHistoryTest::pickDrivesTheOwnerAndCloses()
{
    TestDatabase db;
    qint64 a, b;
    {
        clinic::Connection con;
        a = addPrescription(con, 7, QStringLiteral("95/01/01"), QStringLiteral("95/01/20"));
        b = addPrescription(con, 7, QStringLiteral("95/02/01"), QStringLiteral("95/02/20"));
    }
    FakeHistoryOwner owner;
    owner.patient = QStringLiteral("7");
    owner.keys = {a, b};
    auto* w = dialogs::VisitHistoryWindow::showFor<moraje2>(&owner);
    click(w, 2);
    QCOMPARE(owner.calls, (QStringList{QStringLiteral("all"), QStringLiteral("find %1").arg(b),
                                       QStringLiteral("show %1").arg(b)}));
    QVERIFY(!Forms::isLoaded<moraje2>());
    QVERIFY(Messages::shown().isEmpty());
}

// Row 2 is the first blank row when one prescription exists, and row 0 is the header; neither is a
// prescription.
void VisitHistoryTest::emptyRowAndHeaderCloseOnly_data()
{
    QTest::addColumn<int>("row");
    QTest::newRow("first empty row") << 2;
    QTest::newRow("header") << 0;
}

// A click on either row closes the window without any call to the owner.
void VisitHistoryTest::emptyRowAndHeaderCloseOnly()
{
    QFETCH(int, row);
    TestDatabase db;
    {
        clinic::Connection con;
        addPrescription(con, 7, QStringLiteral("95/01/01"), QStringLiteral("95/01/20"));
    }
    FakeHistoryOwner owner;
    owner.patient = QStringLiteral("7");
    auto* w = dialogs::VisitHistoryWindow::showFor<moraje2>(&owner);
    click(w, row);
    QVERIFY(owner.calls.isEmpty());
    QVERIFY(!Forms::isLoaded<moraje2>());
}

// The prescription is deleted after the list was built, so the key in row 1 no longer exists.
void VisitHistoryTest::deletedPrescriptionLeavesTheOwner()
{
    TestDatabase db;
    qint64 a;
    {
        clinic::Connection con;
        a = addPrescription(con, 7, QStringLiteral("95/01/01"), QStringLiteral("95/01/20"));
    }
    FakeHistoryOwner owner;
    owner.patient = QStringLiteral("7");
    owner.keys = {a};
    auto* w = dialogs::VisitHistoryWindow::showFor<moraje2>(&owner);
    {
        clinic::Connection con;
        con.exec(QStringLiteral("DELETE FROM khadamat WHERE kh_autocode = ?"), {a});
    }
    // The owner gets no call at all, not even showAll; the window shows prescriptionGoneText once
    // and still closes.
    click(w, 1);
    QVERIFY(owner.calls.isEmpty());
    QCOMPARE(Messages::shown(), QStringList{dialogs::VisitHistoryWindow::prescriptionGoneText()});
    QVERIFY(!Forms::isLoaded<moraje2>());
}

// 230 prescriptions exceed the grid's 200 design rows.
void VisitHistoryTest::moreThanTheDesignRows()
{
    TestDatabase db;
    qint64 last = 0;
    {
        clinic::Connection con;
        // The 230 inserts are committed together in one transaction.
        clinic::Transaction t(con);
        for (int i = 0; i < 230; ++i)
            last = addPrescription(con, 7, QStringLiteral("95/01/01"), QStringLiteral("95/01/20"));
        t.commit();
    }
    FakeHistoryOwner owner;
    owner.patient = QStringLiteral("7");
    owner.keys = {last};
    auto* w = dialogs::VisitHistoryWindow::showFor<moraje2>(&owner);
    // The grid grows to 231 rows, one header plus 230 prescriptions, and the last row is numbered
    // 230.
    QCOMPARE(w->MSHFlexGrid1->Rows(), 231);
    QCOMPARE(w->MSHFlexGrid1->TextMatrix(230, 0), QStringLiteral("230"));
    // A click on the grown row still reaches the owner with the last key.
    click(w, 230);
    QCOMPARE(owner.calls.last(), QStringLiteral("show %1").arg(last));
}

// A second showFor for the same window kind returns the open window and does not rebuild its list.
void VisitHistoryTest::openAgainKeepsTheList()
{
    TestDatabase db;
    {
        clinic::Connection con;
        addPrescription(con, 7, QStringLiteral("95/01/01"), QStringLiteral("95/01/20"));
    }
    FakeHistoryOwner owner;
    owner.patient = QStringLiteral("7");
    auto* w = dialogs::VisitHistoryWindow::showFor<moraje2>(&owner);
    {
        clinic::Connection con;
        addPrescription(con, 7, QStringLiteral("95/05/01"), QStringLiteral("95/05/20"));
    }
    // Both a new prescription and a different patient key come after the first opening, yet row 1
    // keeps the old date and row 2 stays empty.
    owner.patient = QStringLiteral("8");
    QCOMPARE(dialogs::VisitHistoryWindow::showFor<moraje2>(&owner), w);
    QCOMPARE(w->MSHFlexGrid1->TextMatrix(1, 1), QStringLiteral("95/01/01"));
    QCOMPARE(w->MSHFlexGrid1->TextMatrix(2, 1), QString());
}

// Command1 closes the window without calling the owner; destroyPending makes the unload visible to
// isLoaded.
void VisitHistoryTest::closeButtonTouchesNothing()
{
    TestDatabase db;
    FakeHistoryOwner owner;
    owner.patient = QStringLiteral("7");
    auto* w = dialogs::VisitHistoryWindow::showFor<moraje2>(&owner);
    w->Command1->click();
    Forms::destroyPending();
    QVERIFY(!Forms::isLoaded<moraje2>());
    QVERIFY(owner.calls.isEmpty());
}

// Two owners with different patients open the two window kinds side by side.
void VisitHistoryTest::instancesServeTheirOwnOwner()
{
    TestDatabase db;
    qint64 a, b;
    {
        clinic::Connection con;
        a = addPrescription(con, 7, QStringLiteral("95/01/01"), QStringLiteral("95/01/20"));
        b = addPrescription(con, 8, QStringLiteral("95/02/01"), QStringLiteral("95/02/20"));
    }
    FakeHistoryOwner full, compact;
    full.patient = QStringLiteral("7");
    full.keys = {a};
    compact.patient = QStringLiteral("8");
    compact.keys = {b};
    auto* w1 = dialogs::VisitHistoryWindow::showFor<moraje>(&full);
    auto* w2 = dialogs::VisitHistoryWindow::showFor<moraje2>(&compact);
    // Each window's key column holds its own owner's prescription, a for moraje and b for moraje2.
    QCOMPARE(w1->MSHFlexGrid1->TextMatrix(1, 3), QString::number(a));
    QCOMPARE(w2->MSHFlexGrid1->TextMatrix(1, 3), QString::number(b));
    // A pick in the moraje2 window drives only its own owner; the other owner gets no call and the
    // moraje window stays loaded.
    click(w2, 1);
    QVERIFY(full.calls.isEmpty());
    QCOMPARE(compact.calls.last(), QStringLiteral("show %1").arg(b));
    QVERIFY(Forms::isLoaded<moraje>());
}

// The owner is destroyed while its history window is open.
void VisitHistoryTest::goesWithItsOwner()
{
    TestDatabase db;
    auto owner = std::make_unique<FakeHistoryOwner>();
    owner->patient = QStringLiteral("7");
    dialogs::VisitHistoryWindow::showFor<moraje2>(owner.get());
    owner.reset();
    // After the owner's destruction, destroyPending leaves no moraje2 window loaded.
    Forms::destroyPending();
    QVERIFY(!Forms::isLoaded<moraje2>());
}

QTEST_MAIN(VisitHistoryTest)
#include "test_visit_history.moc"

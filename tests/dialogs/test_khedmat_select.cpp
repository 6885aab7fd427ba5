// The service-selection window in its seven instances, driven through its controls on a
// fake owner: the instance table, clicks and double-clicks, the confirmation with the cap
// question, cmdclick, the close box, and an owner that goes away.

#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "dialogs/khedmat_select.h"
#include "fake_owner.h"
#include "platform/forms.h"
#include "platform/look.h"
#include "platform/messages.h"
#include "test_database.h"

using dialogs::ServiceSelectionWindow;
using platform::Forms;
using platform::Messages;

namespace {

// Expected window title, checked for each of the seven instances in checkInstance.
const QString kCaption = QStringLiteral("تعيين خدمات انجام شده براي اين بيمار");
// Insurer name put in the owner's insurer box by init. capQuestionYesAndNo sets the cap under this
// name but pads the box with a space, and still expects the cap to be found.
const QString kInsurer = QStringLiteral("تامين اجتماعي");

// Four catalogue rows: code, title, K, 0, Latin title. K 1 and 2 are below 5, so they count as
// small services; K 5 and 7.5 keep their own K.
QList<Service> catalogue()
{
    return {{QStringLiteral("901"), QStringLiteral("کيسه گرم"), 1, 0, QStringLiteral("Hot Pack")},
            {QStringLiteral("903"), QStringLiteral("اولتراسوند"), 2, 0, QStringLiteral("Ultrasound")},
            {QStringLiteral("915"), QStringLiteral("موبيليزاسيون مفاصل"), 5, 0, QStringLiteral("Joint Mobilization")},
            {QStringLiteral("930"), QStringLiteral("درمان دستي پيشرفته"), 7.5, 0, QStringLiteral("Manual Therapy")}};
}

// Returns the visible texts of a list widget in row order, for comparing whole lists at once.
QStringList items(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Point in viewport coordinates, because the mouse helpers below send their events to the viewport
// and not to the list itself.
QPoint centreOf(QListWidget* list, int row)
{
    return list->visualItemRect(list->item(row)).center();
}

void clickRow(QListWidget* list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centreOf(list, row));
}

// A real double-click: press, release, double-click, release.
void doubleClickRow(QListWidget* list, int row)
{
    // The press and release pick the row first. Only then does the double-click add it, as a real
    // mouse would.
    const QPoint at = centreOf(list, row);
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// Unloading only queues the form. destroyPending completes it, so the next showFor<T> builds a
// fresh instance.
template <class T> void unloadAll()
{
    Forms::unload<T>();
    Forms::destroyPending();
}

}  // namespace

// Each test gets a new database and owner from init. cleanup unloads every form before it drops
// the owner and then the database.
class TestKhedmatSelect : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { platform::applyPersianLook(*qApp); }
    void init()
    {
        // Clears any shown messages and queued answers left by the previous test.
        Messages::reset();
        m_db = std::make_unique<TestDatabase>();
        m_owner = std::make_unique<FakeOwner>(m_db->file(), catalogue());
        // Without an insurer name no cap applies, so tests that set a cap rely on this box.
        m_owner->XPCombo2 = kInsurer;
    }
    void cleanup()
    {
        // Forms go first: they still refer to the owner and its database.
        Forms::unloadAll();
        Forms::destroyPending();
        m_owner.reset();
        m_db.reset();
        // Every answer a test queued must have been consumed by a question.
        QCOMPARE(Messages::pending(), 0);
    }

    void instances();
    void loadFillsFromScratchList();
    void clicksRaiseCounter();
    void doubleClickAddsOnce();
    void keyboardMoveRaisesCounter();
    void addAndConfirm();
    void kTypedWithThePersianPoint();
    void capQuestionYesAndNo_data();
    void capQuestionYesAndNo();
    void cmdclickCapsSilently();
    void closeBoxWritesNothing();
    void totalShownInFull();
    void ownerGoneTakesDialog();
    void secondOwner();
    void failedWriteIsReported();
    void looks();

private:
    // Asserts one instance's fixed setup: its scratch list number, whether it has cmdclick, and
    // whether the remove-all button (Command5) shows. Then it unloads the instance so the next
    // check starts clean.
    template <class T> void checkInstance(int list, bool cmdclick, bool removeAll);
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakeOwner> m_owner;
};

template <class T> void TestKhedmatSelect::checkInstance(int list, bool cmdclick, bool removeAll)
{
    T* w = ServiceSelectionWindow::showFor<T>(m_owner.get());
    QCOMPARE(w->list(), list);
    QCOMPARE(w->hasCmdclick(), cmdclick);
    QCOMPARE(w->Command5->isVisibleTo(w), removeAll);
    QCOMPARE(w->windowTitle(), kCaption);
    QCOMPARE(w->owner(), m_owner.get());
    // Forms::get must hand back the same instance that showFor opened.
    QCOMPARE(Forms::get<T>(), w);
    unloadAll<T>();
}

void TestKhedmatSelect::instances()
{
    // Instance table: the list number is 1 to 4. Only the plain list-1 form lacks both cmdclick
    // and remove-all, and only the _min forms of lists 1 and 3 differ from their plain ones in
    // showing remove-all.
    checkInstance<khedmat_select>(1, false, false);
    checkInstance<khedmat_select2>(2, true, true);
    checkInstance<khedmat_select3>(3, true, false);
    checkInstance<khedmat_select4>(4, true, false);
    checkInstance<khedmat_select_min>(1, false, true);
    checkInstance<khedmat_select2_min>(2, true, true);
    checkInstance<khedmat_select3_min>(3, true, true);
}

void TestKhedmatSelect::loadFillsFromScratchList()
{
    // 915 has K 5, so it is not small and the total shows 5 unchanged. Three of the four titles
    // remain in the catalogue list.
    m_owner->addScratchRow(3, QStringLiteral("915"), 5);
    auto* w = ServiceSelectionWindow::showFor<khedmat_select3>(m_owner.get());
    QCOMPARE(items(w->sellist), QStringList({QStringLiteral("موبيليزاسيون مفاصل")}));
    QCOMPARE(w->lst->count(), 3);
    QCOMPARE(w->Text1->text(), QStringLiteral("5"));
    // Label6 stays empty because no chosen service is selected after loading.
    QCOMPARE(w->Label6->text(), QString());
    // The owner's own call repeats the fill.
    w->firstload();
    // A second fill must not duplicate rows in either list.
    QCOMPARE(w->lst->count(), 3);
    QCOMPARE(w->sellist->count(), 1);
}

void TestKhedmatSelect::clicksRaiseCounter()
{
    auto* w = ServiceSelectionWindow::showFor<khedmat_select>(m_owner.get());
    const QString title = w->lst->item(1)->text();
    const qint64 before = m_owner->olaviat(title).toLongLong();
    for (int i = 0; i < 3; ++i)
        clickRow(w->lst, 1);
    // A single click only raises the usage counter, once per click. It never moves the title to
    // the chosen list.
    QCOMPARE(m_owner->olaviat(title).toLongLong(), before + 3);
    QCOMPARE(w->Text3->text(), QStringLiteral("Ultrasound"));
    QCOMPARE(w->sellist->count(), 0);
}

void TestKhedmatSelect::doubleClickAddsOnce()
{
    auto* w = ServiceSelectionWindow::showFor<khedmat_select>(m_owner.get());
    const QString title = w->lst->item(0)->text();
    const QString next = w->lst->item(1)->text();
    const qint64 before = m_owner->olaviat(title).toLongLong();
    const qint64 nextBefore = m_owner->olaviat(next).toLongLong();
    // The pick raises row 0's counter, then the double-click adds it. Row 0 leaves the list, so
    // the next title slides under the pointer.
    doubleClickRow(w->lst, 0);
    QCOMPARE(m_owner->olaviat(title).toLongLong(), before + 1);
    // The row that moved up under the pointer is not picked.
    QCOMPARE(m_owner->olaviat(next).toLongLong(), nextBefore);
    QCOMPARE(items(w->sellist), QStringList({title}));
    // 901 is the only small service chosen, so it gets K 4, and the total shows 4.
    QCOMPARE(m_owner->scratchRows(1), QStringList({"901=4"}));
    QCOMPARE(w->Text1->text(), QStringLiteral("4"));
    // No catalogue row stays selected after the add, so a stray "<" moves nothing.
    QVERIFY(w->lst->selectedItems().isEmpty());
}

void TestKhedmatSelect::keyboardMoveRaisesCounter()
{
    auto* w = ServiceSelectionWindow::showFor<khedmat_select>(m_owner.get());
    clickRow(w->lst, 0);
    const QString second = w->lst->item(1)->text();
    const qint64 before = m_owner->olaviat(second).toLongLong();
    w->lst->setFocus();
    // Moving the current row by keyboard counts as a pick, exactly like a click.
    QTest::keyClick(w->lst, Qt::Key_Down);
    QCOMPARE(w->lst->currentRow(), 1);
    QCOMPARE(m_owner->olaviat(second).toLongLong(), before + 1);
    QCOMPARE(w->Text3->text(), QStringLiteral("Ultrasound"));
}

// Two small services by "<", a K typed for the big one, then the confirmation: the owner gets
// the codes and the total, and the dialog is unloaded.
void TestKhedmatSelect::addAndConfirm()
{
    auto* w = ServiceSelectionWindow::showFor<khedmat_select2>(m_owner.get());
    clickRow(w->lst, 0);
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    clickRow(w->lst, 0);
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    // 901 (K 1) and 903 (K 2) are both small. Two small services get 2 and 3, in the order chosen,
    // and the total is 5.
    QCOMPARE(m_owner->scratchRows(2), QStringList({"901=2", "903=3"}));
    QCOMPARE(w->Text1->text(), QStringLiteral("5"));
    QCOMPARE(w->sellist->currentRow(), 1);
    QCOMPARE(w->Label6->text(), QStringLiteral("903"));
    QCOMPARE(w->Text2->text(), QStringLiteral("3"));

    // The last catalogue service (K 7.5), its K typed as 6.
    clickRow(w->lst, 1);
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    // Selecting a chosen row shows its code in Label6 and its K in Text2 for editing.
    clickRow(w->sellist, 2);
    QCOMPARE(w->Label6->text(), QStringLiteral("930"));
    w->Text2->clear();
    QTest::keyClicks(w->Text2, QStringLiteral("6"));
    // Command4 stores the typed K: 2 + 3 + 6 = 11.
    QTest::mouseClick(w->Command4, Qt::LeftButton);
    QCOMPARE(m_owner->scratchRows(2), QStringList({"901=2", "903=3", "930=6"}));
    QCOMPARE(w->Text1->text(), QStringLiteral("11"));

    // ">" on the first: the other small one gets 4.
    clickRow(w->sellist, 0);
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    // With 901 gone, 903 is the only small service left and gets 4, so 4 + 6 = 10.
    QCOMPARE(m_owner->scratchRows(2), QStringList({"903=4", "930=6"}));
    QCOMPARE(w->Text1->text(), QStringLiteral("10"));
    // A removed service goes back at the end of the catalogue list, not to its old place.
    QCOMPARE(w->lst->item(w->lst->count() - 1)->text(), QStringLiteral("کيسه گرم"));

    QVERIFY(m_owner->writes.isEmpty());
    QTest::mouseClick(w->Command2, Qt::LeftButton);
    // The owner's list and K boxes are first blanked to "" and 0, then get the codes in scratch
    // order and the total.
    QCOMPARE(m_owner->writes, QStringList({"list2:", "K2:0", "list2:903,930", "K2:10"}));
    QVERIFY(Messages::shown().isEmpty());
    // Command2 only queues the unload, so the form is still loaded until destroyPending runs.
    Forms::destroyPending();
    QVERIFY(!Forms::isLoaded<khedmat_select2>());
}

// A K typed on the Persian keypad, its decimal point U+066B: the dialog's number box holds 3.5.
void TestKhedmatSelect::kTypedWithThePersianPoint()
{
    auto* w = ServiceSelectionWindow::showFor<khedmat_select2>(m_owner.get());
    clickRow(w->lst, 0);
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    clickRow(w->sellist, 0);
    w->Text2->setFocus();
    w->Text2->selectAll();
    // Each character is sent as key text with Key_unknown, so the line edit receives the Persian
    // characters as typed input.
    for (const QChar c : QString::fromUtf8("۳٫۵"))
        QTest::sendKeyEvent(QTest::KeyAction::Click, w->Text2, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QCOMPARE(w->Text2->text(), QStringLiteral("3.5"));
    QTest::mouseClick(w->Command4, Qt::LeftButton);
    // The stored K is the converted value, not the Persian text.
    QCOMPARE(m_owner->scratchRows(2), QStringList({"901=3.5"}));
}

void TestKhedmatSelect::capQuestionYesAndNo_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("written");
    QTest::newRow("Yes writes the cap") << true << "6";
    QTest::newRow("No writes the total") << false << "7.5";
}

void TestKhedmatSelect::capQuestionYesAndNo()
{
    QFETCH(bool, yes);
    QFETCH(QString, written);
    // Cap 6 against the single service 930 with K 7.5: the total is above the cap, so the
    // confirmation must ask.
    m_owner->setCap(kInsurer, 6);
    m_owner->XPCombo2 = kInsurer + QLatin1Char(' ');
    auto* w = ServiceSelectionWindow::showFor<khedmat_select>(m_owner.get());
    clickRow(w->lst, 3);
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    QCOMPARE(w->Text1->text(), QStringLiteral("7.5"));
    // The queued answer is consumed by the one question. cleanup fails the test if it is never
    // asked.
    Messages::queue(yes ? Messages::Yes : Messages::No);
    QTest::mouseClick(w->Command2, Qt::LeftButton);
    QCOMPARE(Messages::shown(),
             QStringList({QStringLiteral("تعداد کا بيش از سقف مورد پذيرش بيمه ") + kInsurer
                          + QStringLiteral("  است! آيا تعداد کا به عدد 6 تغيير کند؟")}));
    // kBox and listBox are indexed by list number minus one, so index 0 belongs to list 1.
    QCOMPARE(m_owner->kBox[0], written);
    QCOMPARE(m_owner->listBox[0], QStringList({"930"}));
    // The scratch row keeps its K.
    QCOMPARE(m_owner->scratchRows(1), QStringList({"930=7.5"}));
}

// After a list copy the owner calls firstload and cmdclick: the cap without a question, and
// the dialog closes within the call.
void TestKhedmatSelect::cmdclickCapsSilently()
{
    m_owner->setCap(kInsurer, 6);
    // 930 keeps 7.5, and 903 (K 2) is the only small service, so it gets 4. The total of 11.5
    // exceeds the cap of 6.
    m_owner->addScratchRow(4, QStringLiteral("930"), 7.5);
    m_owner->addScratchRow(4, QStringLiteral("903"), 2);
    auto* w = ServiceSelectionWindow::showFor<khedmat_select4>(m_owner.get());
    w->firstload();
    w->cmdclick();
    QVERIFY(Messages::shown().isEmpty());
    // cmdclick writes the cap, 6, with no question shown, and the codes go in scratch order.
    QCOMPARE(m_owner->writes, QStringList({"list4:", "K4:0", "list4:930,903", "K4:6"}));
    Forms::destroyPending();
    QVERIFY(!Forms::isLoaded<khedmat_select4>());
}

// Closing with the close box: the scratch list keeps what was added, the owner's boxes stay.
void TestKhedmatSelect::closeBoxWritesNothing()
{
    auto* w = ServiceSelectionWindow::showFor<khedmat_select_min>(m_owner.get());
    // Row 2 is 915, K 5. The add writes its scratch row at once, which is why the close box cannot
    // undo it.
    clickRow(w->lst, 2);
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    w->close();
    Forms::destroyPending();
    QVERIFY(!Forms::isLoaded<khedmat_select_min>());
    QCOMPARE(m_owner->scratchRows(1), QStringList({"915=5"}));
    QVERIFY(m_owner->writes.isEmpty());

    // The next opening starts afresh from the scratch list.
    auto* again = ServiceSelectionWindow::showFor<khedmat_select_min>(m_owner.get());
    QCOMPARE(items(again->sellist), QStringList({QStringLiteral("موبيليزاسيون مفاصل")}));
    QCOMPARE(again->Text1->text(), QStringLiteral("5"));
}

void TestKhedmatSelect::totalShownInFull()
{
    // These rows go straight to the scratch list, so no small-service rule applies. The total is
    // 100 + 2.25 = 102.25.
    m_owner->addScratchRow(1, QStringLiteral("930"), 100);
    m_owner->addScratchRow(1, QStringLiteral("915"), 2.25);
    auto* w = ServiceSelectionWindow::showFor<khedmat_select>(m_owner.get());
    QCOMPARE(w->Text1->text(), QStringLiteral("102.25"));
    // The cap is set after the window opens, and the confirmation still sees it. 102.25 is below
    // 200, so no question is queued or shown.
    m_owner->setCap(kInsurer, 200);
    QTest::mouseClick(w->Command2, Qt::LeftButton);
    // The owner gets the total with all its decimals.
    QCOMPARE(m_owner->kBox[0], QStringLiteral("102.25"));
}

void TestKhedmatSelect::ownerGoneTakesDialog()
{
    ServiceSelectionWindow::showFor<khedmat_select2_min>(m_owner.get());
    // Destroying the owner must also take the dialog it opened.
    m_owner.reset();
    Forms::destroyPending();
    QVERIFY(!Forms::isLoaded<khedmat_select2_min>());
}

// A _min instance serves the window that opened it last.
void TestKhedmatSelect::secondOwner()
{
    // This owner has no catalogue of its own and reads the shared database file. Its list 3 holds
    // 915, and the first owner's list 3 is empty.
    FakeOwner other(m_db->file());
    other.addScratchRow(3, QStringLiteral("915"), 5);
    auto* w = ServiceSelectionWindow::showFor<khedmat_select3_min>(m_owner.get());
    QCOMPARE(w->sellist->count(), 0);
    // A second showFor returns the same _min instance and moves it to the new owner. The fill only
    // happens on the explicit firstload below.
    QCOMPARE(ServiceSelectionWindow::showFor<khedmat_select3_min>(&other), w);
    w->firstload();
    QCOMPARE(w->owner(), &other);
    QCOMPARE(w->sellist->count(), 1);
    QTest::mouseClick(w->Command2, Qt::LeftButton);
    QCOMPARE(other.listBox[2], QStringList({"915"}));
    // The confirmation writes only to the current owner.
    QVERIFY(m_owner->writes.isEmpty());
}

// A write that the database refuses is reported, and the dialog stays usable.
void TestKhedmatSelect::failedWriteIsReported()
{
    auto* w = ServiceSelectionWindow::showFor<khedmat_select>(m_owner.get());
    // A temporary trigger aborts every insert into list 1's scratch table, so the add's write
    // fails inside the database.
    m_owner->db->exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON temp_list_of_khadamat "
                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    clickRow(w->lst, 0);
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    QCOMPARE(Messages::shown().size(), 1);
    // The reported message begins with the name of the handler that failed.
    QVERIFY(Messages::shown().first().startsWith(QStringLiteral("Command1_Click")));
    QVERIFY(m_owner->scratchRows(1).isEmpty());
    // After the failure the scratch recordset is no longer in edit mode. Without this, the second
    // add below would fail as well.
    QVERIFY(!m_owner->scratch[0]->editing());

    // With the trigger dropped, the same add must succeed in the same window.
    m_owner->db->exec(QStringLiteral("DROP TRIGGER refuse"));
    Messages::reset();
    clickRow(w->lst, 0);
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    QVERIFY(Messages::shown().isEmpty());
    QCOMPARE(m_owner->scratchRows(1).size(), 1);
}

void TestKhedmatSelect::looks()
{
    m_owner->addScratchRow(2, QStringLiteral("930"), 7.5);
    auto* w = ServiceSelectionWindow::showFor<khedmat_select2>(m_owner.get());
    clickRow(w->lst, 0);
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    // Screenshots are saved only when CLINIC_SHOTS names a directory. The checks below run either
    // way.
    const QString out = qEnvironmentVariable("CLINIC_SHOTS");
    if (!out.isEmpty()) {
        QVERIFY(w->grab().save(out + QStringLiteral("/khedmat_select.png")));
        // The arrows and the total, enlarged.
        const QRect arrows = w->Command1->geometry().united(w->Command5->geometry());
        QVERIFY(w->grab(arrows).scaled(arrows.size() * 3).save(out + QStringLiteral("/arrows.png")));
        const QRect total = w->Text1->geometry().united(w->findChild<QLabel*>(QStringLiteral("Label4"))->geometry());
        QVERIFY(w->grab(total).scaled(total.size() * 3).save(out + QStringLiteral("/total.png")));
    }
    // Nothing cut off: every caption fits its control.
    for (QPushButton* b : {w->Command1, w->Command2, w->Command3, w->Command4, w->Command5})
        QVERIFY2(b->fontMetrics().horizontalAdvance(b->text()) + 8 <= b->width(), qPrintable(b->objectName()));
    // A blank label may be narrower than its size hint; any other label must be at least as wide.
    for (QLabel* l : w->findChildren<QLabel*>())
        QVERIFY2(l->width() >= l->sizeHint().width() || l->text().trimmed().isEmpty(), qPrintable(l->objectName()));
}

QTEST_MAIN(TestKhedmatSelect)
#include "test_khedmat_select.moc"

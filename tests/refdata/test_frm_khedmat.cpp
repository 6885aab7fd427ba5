// The service catalogue window on a fresh database: the sorted list, adding with the
// duplicate-code refusal, editing, deleting with the main services kept, New and Exit.

#include <QtTest>

#include <algorithm>

#include "common/database.h"
#include "platform/forms.h"
#include "platform/messages.h"
#include "refdata/frm_khedmat.h"
#include "refdata/service_catalogue.h"
#include "test_database.h"

using platform::Forms;
using platform::Messages;

namespace {

const QString kDuplicateCode = QStringLiteral("خدمتي با اين کد قبلا وارد شده است");
const QString kMainService = QStringLiteral("شما مجاز به حذف خدمات اصلي نمي باشيد");
const QString kDeleteQuestion = QStringLiteral("آيا مطمئنيد که اين مورد بايد حذف شود");
const QString kNothingToDelete = QStringLiteral("موردي براي حذف پيدا نشد");
const QString kWrongEntry = QStringLiteral("يکي از موارد درست وارد نشده است");

// Test data of our own.
const QString kNewTitle = QString::fromUtf8("ليزر پرتوان");
const QString kOtherTitle = QString::fromUtf8("تمرين تعادلي");

// Sends each character as its own key click, with Qt::Key_unknown and the character as the event
// text, so the text reaches the widget through its key event handling rather than through setText.
void type(QWidget* w, const QString& text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Collects the item texts in display order, so callers can check both what the list holds and how
// it is ordered.
QStringList listed(const QListWidget* list)
{
    QStringList titles;
    for (int i = 0; i < list->count(); ++i)
        titles << list->item(i)->text();
    return titles;
}

// Opens its own connection on the database file. The query has no ORDER BY, so callers sort the
// result before comparing it with the list.
QStringList storedTitles(const QString& file)
{
    clinic::Connection c(file);
    auto q = c.exec(QStringLiteral("SELECT kh_name FROM khedmat"));
    QStringList titles;
    while (q.next())
        titles << q.value(0).toString();
    return titles;
}

int countServices(const QString& file)
{
    clinic::Connection c(file);
    return c.scalar(QStringLiteral("SELECT count(*) FROM khedmat")).toInt();
}

// Returns an empty QSqlRecord when no row has this title. The delete tests use isEmpty() on that
// result to tell that a row is gone.
QSqlRecord serviceRow(const QString& file, const QString& title)
{
    clinic::Connection c(file);
    auto q = c.exec(QStringLiteral("SELECT * FROM khedmat WHERE kh_name = ?"), {title});
    return q.next() ? q.record() : QSqlRecord();
}

// Writes straight into the table without going through the form, with en_name fixed to 'Test'. It
// must run before Forms::get so the list loaded when the window opens already holds the row.
void addService(const QString& file, qint64 key, const QString& code, const QString& title,
                double k)
{
    clinic::Connection c(file);
    c.exec(QStringLiteral("INSERT INTO khedmat (kh_autocode, kh_code, kh_name, en_name, tedad_k) "
                          "VALUES (?, ?, ?, 'Test', ?)"),
           {key, code, title, k});
}

// Selects the title and calls List1_Click directly. If the title is missing, QVERIFY2 returns only
// from this helper and not from the calling test, so the caller goes on with a recorded failure.
void clickTitle(frm_khedmat* w, const QString& title)
{
    const QList<QListWidgetItem*> found = w->List1->findItems(title, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(title));
    w->List1->setCurrentItem(found.first());
    w->List1_Click();
}

// The title of the main service with the given key.
QString mainTitle(const QString& file, int key)
{
    clinic::Connection c(file);
    return c.scalar(QStringLiteral("SELECT kh_name FROM khedmat WHERE kh_autocode = ?"), {key})
        .toString();
}

// Uses serviceTitleBefore as the comparator, the ordering the window is expected to use.
// std::is_sorted is true for an empty or one-item list.
bool sortedForThePersianReader(const QStringList& titles)
{
    return std::is_sorted(titles.begin(), titles.end(), serviceTitleBefore);
}

}  // namespace

class TestFrmKhedmat : public QObject {
    Q_OBJECT
private slots:
    // Clears the record of shown messages, so Messages::shown() in each test holds only that
    // test's own messages.
    void init() { Messages::reset(); }
    // Unloads the window and destroys it, so the next Forms::get builds a fresh one from the
    // database. It then checks that every queued answer was used up.
    void cleanup()
    {
        Forms::unload<frm_khedmat>();
        Forms::destroyPending();
        QCOMPARE(Messages::pending(), 0);
    }

    void opensWithSortedListForNewService();
    void saveNewService_data();
    void saveNewService();
    void secondSaveOfSameBoxesRefused();
    void editKeepsListUntilReopened();
    void editMayTakeAnotherCode();
    void wrongEntryNotStored_data();
    void wrongEntryNotStored();
    void deleteGuardsMainServices_data();
    void deleteGuardsMainServices();
    void deleteAnsweredNo();
    void deleteWithNewServiceShown();
    void newKeepsKCount();
    void titleWithoutCodeMakesNewService();
    void exitClosesAtOnce();
    void lookOfWindow();
};

void TestFrmKhedmat::opensWithSortedListForNewService()
{
    TestDatabase db;
    auto* w = Forms::get<frm_khedmat>();
    const QStringList titles = listed(w->List1);
    QStringList stored = storedTitles(db.file());
    // A fresh TestDatabase holds 22 services.
    QCOMPARE(titles.size(), 22);
    QVERIFY(sortedForThePersianReader(titles));
    stored.sort();
    QStringList shown = titles;
    shown.sort();
    QCOMPARE(shown, stored);
    // A rec of "0" marks that no stored service is selected, so a save adds a new one.
    QCOMPARE(w->rec->text(), QStringLiteral("0"));
    QVERIFY(w->Text1->text().isEmpty());
    QVERIFY(w->Text2->text().isEmpty());
    QVERIFY(w->Text3->text().isEmpty());
    QVERIFY(w->Text10->text().isEmpty());
}

void TestFrmKhedmat::saveNewService_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("added");
    QTest::newRow("new code") << "950" << true;
    // 901 is already taken in the fresh database. The row with blanks around it is also expected
    // to be refused, so the duplicate check must ignore those blanks.
    QTest::newRow("code of a main service") << "901" << false;
    QTest::newRow("same code with blanks") << " 901 " << false;
}

void TestFrmKhedmat::saveNewService()
{
    QFETCH(QString, code);
    QFETCH(bool, added);
    TestDatabase db;
    auto* w = Forms::get<frm_khedmat>();
    w->Text1->setText(code);
    type(w->Text2, kNewTitle);
    w->Text3->setText(QStringLiteral("2.5"));
    w->Text10->setText(QStringLiteral("High Power Laser"));
    w->XPButton1_Click();

    // 22 existing services plus the one added gives 23.
    QCOMPARE(countServices(db.file()), added ? 23 : 22);
    QCOMPARE(listed(w->List1).contains(kNewTitle), added);
    QCOMPARE(Messages::shown(), added ? QStringList() : QStringList({kDuplicateCode}));
    QCOMPARE(w->rec->text(), QStringLiteral("0"));
    if (added) {
        const QSqlRecord r = serviceRow(db.file(), kNewTitle);
        QCOMPARE(r.value("kh_code").toString(), code);
        QCOMPARE(r.value("tedad_k").toDouble(), 2.5);
        QCOMPARE(r.value("en_name").toString(), QStringLiteral("High Power Laser"));
        // A service added through the form is expected to get priority 0.
        QCOMPARE(r.value("olaviat").toInt(), 0);
        // The new title takes its place in the sorted list.
        QVERIFY(sortedForThePersianReader(listed(w->List1)));
    }
}

void TestFrmKhedmat::secondSaveOfSameBoxesRefused()
{
    TestDatabase db;
    auto* w = Forms::get<frm_khedmat>();
    w->Text1->setText(QStringLiteral("950"));
    type(w->Text2, kNewTitle);
    w->Text3->setText(QStringLiteral("2"));
    w->XPButton1_Click();
    w->XPButton1_Click();
    QCOMPARE(Messages::shown(), QStringList({kDuplicateCode}));
    QCOMPARE(countServices(db.file()), 23);
    QCOMPARE(listed(w->List1).count(kNewTitle), 1);
}

// After an edit, the database holds the new title under key 40, but the open list still shows the
// old title. Only a freshly loaded window shows the change.
void TestFrmKhedmat::editKeepsListUntilReopened()
{
    TestDatabase db;
    addService(db.file(), 40, QStringLiteral("950"), kNewTitle, 2);
    auto* w = Forms::get<frm_khedmat>();
    clickTitle(w, kNewTitle);
    QCOMPARE(w->rec->text(), QStringLiteral("40"));
    QCOMPARE(w->Text1->text(), QStringLiteral("950"));
    QCOMPARE(w->Text3->text(), QStringLiteral("2"));
    QCOMPARE(w->Text10->text(), QStringLiteral("Test"));

    w->Text2->clear();
    type(w->Text2, kOtherTitle);
    w->Text3->setText(QStringLiteral("3"));
    w->XPButton1_Click();
    QCOMPARE(Messages::shown(), QStringList());
    QCOMPARE(countServices(db.file()), 23);
    const QSqlRecord r = serviceRow(db.file(), kOtherTitle);
    QCOMPARE(r.value("kh_autocode").toInt(), 40);
    QCOMPARE(r.value("tedad_k").toDouble(), 3.0);
    QVERIFY(listed(w->List1).contains(kNewTitle));
    QVERIFY(!listed(w->List1).contains(kOtherTitle));

    // Both calls are needed: destroyPending finishes the unload, so the next get builds a new
    // window instead of returning the old one.
    Forms::unload<frm_khedmat>();
    Forms::destroyPending();
    w = Forms::get<frm_khedmat>();
    QVERIFY(!listed(w->List1).contains(kNewTitle));
    QVERIFY(listed(w->List1).contains(kOtherTitle));
}

void TestFrmKhedmat::editMayTakeAnotherCode()
{
    TestDatabase db;
    addService(db.file(), 40, QStringLiteral("950"), kNewTitle, 2);
    auto* w = Forms::get<frm_khedmat>();
    clickTitle(w, kNewTitle);
    // 901 belongs to another service, yet this edit is expected to pass without a message. The
    // duplicate refusal therefore applies only when a new service is added.
    w->Text1->setText(QStringLiteral("901"));
    w->XPButton1_Click();
    QCOMPARE(Messages::shown(), QStringList());
    QCOMPARE(serviceRow(db.file(), kNewTitle).value("kh_code").toString(), QStringLiteral("901"));
}

void TestFrmKhedmat::wrongEntryNotStored_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("k");
    QTest::newRow("K not a number") << "950" << kNewTitle << "two";
    QTest::newRow("K empty") << "950" << kNewTitle << "";
    QTest::newRow("code empty") << "" << kNewTitle << "2";
    QTest::newRow("title empty") << "950" << "" << "2";
    // A nine-character code is expected to be refused as a wrong entry.
    QTest::newRow("code too long") << "123456789" << kNewTitle << "2";
}

void TestFrmKhedmat::wrongEntryNotStored()
{
    QFETCH(QString, code);
    QFETCH(QString, title);
    QFETCH(QString, k);
    TestDatabase db;
    auto* w = Forms::get<frm_khedmat>();
    w->Text1->setText(code);
    w->Text2->setText(title);
    w->Text3->setText(k);
    w->XPButton1_Click();
    QCOMPARE(Messages::shown(), QStringList({kWrongEntry}));
    QCOMPARE(countServices(db.file()), 22);
    QCOMPARE(w->List1->count(), 22);

    // A shown service is not changed by a wrong edit either.
    clickTitle(w, mainTitle(db.file(), 20));
    w->Text3->setText(QStringLiteral("x"));
    w->XPButton1_Click();
    clinic::Connection c(db.file());
    QCOMPARE(c.scalar(QStringLiteral("SELECT tedad_k FROM khedmat WHERE kh_autocode = 20")).toDouble(),
             2.0);
}

void TestFrmKhedmat::deleteGuardsMainServices_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("main");
    // Keys 17 and 40 are rows added by this test, and 18 and 39 come from the fresh database.
    // Together they test both ends of the keys expected to be guarded.
    QTest::newRow("17 is deleted") << 17 << false;
    QTest::newRow("18 is kept") << 18 << true;
    QTest::newRow("39 is kept") << 39 << true;
    QTest::newRow("40 is deleted") << 40 << false;
}

void TestFrmKhedmat::deleteGuardsMainServices()
{
    QFETCH(int, key);
    QFETCH(bool, main);
    TestDatabase db;
    addService(db.file(), 17, QStringLiteral("817"), kNewTitle, 1);
    addService(db.file(), 40, QStringLiteral("940"), kOtherTitle, 1);
    auto* w = Forms::get<frm_khedmat>();
    const QString title = mainTitle(db.file(), key);
    clickTitle(w, title);
    QCOMPARE(w->rec->text(), QString::number(key));
    w->Text3->setText(QStringLiteral("7"));
    if (!main)
        Messages::queue(Messages::Yes);
    w->XPButton2_Click();

    QCOMPARE(Messages::shown(), main ? QStringList({kMainService}) : QStringList({kDeleteQuestion}));
    QCOMPARE(serviceRow(db.file(), title).isEmpty(), !main);
    QCOMPARE(listed(w->List1).contains(title), main);
    if (!main) {
        // 22 services plus the 2 added, minus the 1 deleted, gives 23.
        QCOMPARE(w->List1->count(), 23);
        QCOMPARE(w->rec->text(), QStringLiteral("0"));
        QVERIFY(w->Text1->text().isEmpty());
        QVERIFY(w->Text2->text().isEmpty());
        QVERIFY(w->Text10->text().isEmpty());
        QCOMPARE(w->Text3->text(), QStringLiteral("7"));
        QVERIFY(sortedForThePersianReader(listed(w->List1)));
    }
}

void TestFrmKhedmat::deleteAnsweredNo()
{
    TestDatabase db;
    addService(db.file(), 40, QStringLiteral("940"), kNewTitle, 1);
    auto* w = Forms::get<frm_khedmat>();
    clickTitle(w, kNewTitle);
    // Answering No is expected to leave the row, the selection and the boxes as they were.
    Messages::queue(Messages::No);
    w->XPButton2_Click();
    QCOMPARE(Messages::shown(), QStringList({kDeleteQuestion}));
    QVERIFY(!serviceRow(db.file(), kNewTitle).isEmpty());
    QCOMPARE(w->rec->text(), QStringLiteral("40"));
    QCOMPARE(w->Text2->text(), kNewTitle);
    QCOMPARE(w->List1->count(), 23);
}

void TestFrmKhedmat::deleteWithNewServiceShown()
{
    TestDatabase db;
    {
        // The connection is closed at the end of this block, before the window opens and reads the
        // now empty table.
        clinic::Connection c(db.file());
        c.exec(QStringLiteral("DELETE FROM khedmat"));
    }
    auto* w = Forms::get<frm_khedmat>();
    QCOMPARE(w->List1->count(), 0);
    Messages::queue(Messages::Yes);
    // With nothing selected and an empty list, the question is still asked first. After the Yes
    // answer, kNothingToDelete follows.
    w->XPButton2_Click();
    QCOMPARE(Messages::shown(), QStringList({kDeleteQuestion, kNothingToDelete}));
}

void TestFrmKhedmat::newKeepsKCount()
{
    TestDatabase db;
    auto* w = Forms::get<frm_khedmat>();
    clickTitle(w, mainTitle(db.file(), 30));
    QCOMPARE(w->rec->text(), QStringLiteral("30"));
    QVERIFY(!w->Text1->text().isEmpty());
    const QString k = w->Text3->text();
    QVERIFY(!k.isEmpty());
    // New clears the selection, code, title and English name, but keeps K for the next entry.
    w->XPButton4_Click();
    QCOMPARE(w->rec->text(), QStringLiteral("0"));
    QVERIFY(w->Text1->text().isEmpty());
    QVERIFY(w->Text2->text().isEmpty());
    QVERIFY(w->Text10->text().isEmpty());
    QCOMPARE(w->Text3->text(), k);
}

void TestFrmKhedmat::titleWithoutCodeMakesNewService()
{
    TestDatabase db;
    // Service 40 is stored with an empty code. Selecting it is expected to leave rec at "0" and
    // keep the code and title of the service shown before it.
    addService(db.file(), 40, QString(), kNewTitle, 1);
    auto* w = Forms::get<frm_khedmat>();
    const QString shown = mainTitle(db.file(), 25);
    clickTitle(w, shown);
    const QString code = w->Text1->text();
    clickTitle(w, kNewTitle);
    QCOMPARE(w->rec->text(), QStringLiteral("0"));
    QCOMPARE(w->Text1->text(), code);
    QCOMPARE(w->Text2->text(), shown);
}

void TestFrmKhedmat::exitClosesAtOnce()
{
    TestDatabase db;
    auto* w = Forms::get<frm_khedmat>();
    type(w->Text2, kNewTitle);
    // Exit is expected to close the window without asking, even with a title typed. destroyPending
    // must run before isLoaded reports it gone.
    w->XPButton3_Click();
    Forms::destroyPending();
    QVERIFY(!Forms::isLoaded<frm_khedmat>());
    QCOMPARE(Messages::shown(), QStringList());
    QCOMPARE(countServices(db.file()), 22);
}

void TestFrmKhedmat::lookOfWindow()
{
    TestDatabase db;
    // show is used rather than get because grab and qWaitForWindowExposed need a visible window.
    auto* w = Forms::show<frm_khedmat>();
    clickTitle(w, mainTitle(db.file(), 21));
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const QPixmap shot = w->grab();
    QVERIFY(!shot.isNull());
    // CLINIC_GRAB_DIR keeps a picture of the window for a look at its layout.
    if (const QString dir = qEnvironmentVariable("CLINIC_GRAB_DIR"); !dir.isEmpty())
        QVERIFY(shot.save(QDir(dir).filePath(QStringLiteral("frm_khedmat.png"))));
    // The window is expected to have no system frame and to lay out right to left.
    QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(w->layoutDirection(), Qt::RightToLeft);
}

QTEST_MAIN(TestFrmKhedmat)
#include "test_frm_khedmat.moc"

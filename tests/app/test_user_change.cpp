// Change of user name and password: the rule over table users and its window.
#include <QStyle>
#include <QtTest>

#include "app/credentials.h"
#include "app/user_change.h"
#include "common/database.h"
#include "common/password.h"
#include "platform/messages.h"
#include "test_database.h"

using clinic::CredentialChange;
using clinic::CredentialRequest;

namespace {
// The message the window shows when the new password and its repetition differ.
// windowMismatchClearsNewPasswords compares it whole, so its wording here must equal the window's
// text exactly.
const QString kPasswordsDiffer =
    QStringLiteral("رمزهاي وارد شده يکسان نمي باشد لطفا رمزها را دوباره وارد کنيد");
// The message shown when no account matches the typed name and password.
// windowChangeThenOldPasswordFails expects it as the last message after its second apply.
const QString kWrong = QStringLiteral("نام کاربري يا کلمه عبور اشتباه است");
// The message shown after a change is written. windowChangeThenOldPasswordFails and
// windowTypedPersian expect it as the only message.
const QString kDone = QStringLiteral("تغييرات بدرستي صورت گرفت");

// One row of table users. In setAccounts a null QString becomes SQL NULL, so nullFieldsNeverMatch
// can tell a NULL field from an empty one.
struct Account {
    QString name;
    QString stored;
};

// Replaces the accounts of the test database by these, in this order.
void setAccounts(const QString& file, const QList<Account>& accounts)
{
    // Connects to the file the test database was created in, so the rows written are the ones the
    // code under test later reads through db.file().
    clinic::Connection c(file);
    // Deleting first makes the given list the whole table. An empty list leaves no accounts, as
    // emptyTableChangesNothing and windowEmptyTableShowsNothing need.
    c.exec(QStringLiteral("DELETE FROM users"));
    // Rows are inserted one by one in list order, and accounts() reads them back by rowid. Index 0
    // is therefore the first account given, and tests compare rows by position.
    for (const Account& a : accounts)
        c.exec(QStringLiteral("INSERT INTO users (u_name, u_password) VALUES (?, ?)"),
               {a.name.isNull() ? QVariant() : QVariant(a.name),
                a.stored.isNull() ? QVariant() : QVariant(a.stored)});
}

// Reads every account back in insertion order as name and stored password, for tests to check
// which row changed and which did not.
QList<Account> accounts(const QString& file)
{
    clinic::Connection c(file);
    auto q = c.exec(QStringLiteral("SELECT u_name, u_password FROM users ORDER BY rowid"));
    QList<Account> out;
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString()});
    return out;
}

// Runs the credential rule directly on its own connection, without the window. The window tests
// show how each CredentialChange result becomes a message.
CredentialChange change(const QString& file, const CredentialRequest& r)
{
    clinic::Connection c(file);
    return clinic::changeCredentials(c, r);
}

// Each character goes as a key event with an unknown key code and the character as its text.
// QLineEdit inserts that text at the cursor, so Persian letters arrive as typed.
void typeText(QWidget* w, const QString& text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}
}  // namespace

// Two groups of tests. The first calls changeCredentials with a CredentialRequest of old name, old
// password, new name, new password and its repetition, the brace order used throughout. The second
// drives the user_change window, whose boxes usn, psw, usn2, psw2 and XPText1 feed those same five
// fields.
class TestUserChange : public QObject {
    Q_OBJECT
private slots:
    // Clearing the recorded messages before each test means every Messages::shown() comparison
    // sees only that test's own messages.
    void init() { platform::Messages::reset(); }

    void findsAccount_data();
    void findsAccount();
    void passwordsMustMatchExactly_data();
    void passwordsMustMatchExactly();
    void emptyTableChangesNothing();
    void firstMatchingAccountInTableOrder();
    void nullFieldsNeverMatch();
    void storedAsTypedAndHashed();
    void emptyNewNameAndPasswordAccepted();
    void quotesAreOrdinaryText();

    void windowStartsEmptyWithMaskedPasswords();
    void windowMismatchClearsNewPasswords();
    void windowWrongCredentialsKeepsBoxes();
    void windowChangeThenOldPasswordFails();
    void windowEmptyTableShowsNothing();
    void windowCancelUnloads();
    void windowTypedPersian();
    void windowDatabaseErrorIsReportedNotFatal();
};

// Each row stores one account, in clear or hashed, and types a name and password. Names match
// case-insensitively with blanks around them ignored on either side: stored "Admin" matches typed
// "aDMIN". Passwords must match exactly: "secret" does not match "Secret" or "secret ".
void TestUserChange::findsAccount_data()
{
    QTest::addColumn<QString>("storedName");
    QTest::addColumn<QString>("storedPassword");
    QTest::addColumn<bool>("hashed");
    QTest::addColumn<QString>("typedName");
    QTest::addColumn<QString>("typedPassword");
    QTest::addColumn<bool>("found");

    QTest::newRow("exact, clear text") << "admin" << "secret" << false << "admin" << "secret" << true;
    QTest::newRow("exact, hashed") << "admin" << "secret" << true << "admin" << "secret" << true;
    QTest::newRow("name in other case") << "Admin" << "secret" << true << "aDMIN" << "secret" << true;
    QTest::newRow("name with blanks around") << "admin" << "secret" << true << "  admin " << "secret"
                                             << true;
    QTest::newRow("stored name with blanks") << " admin " << "secret" << false << "admin" << "secret"
                                             << true;
    QTest::newRow("password case counts") << "admin" << "secret" << true << "admin" << "Secret" << false;
    QTest::newRow("password blanks count") << "admin" << "secret" << false << "admin" << "secret "
                                           << false;
    QTest::newRow("wrong name") << "admin" << "secret" << true << "adm" << "secret" << false;
    // The typed Persian name has a trailing blank and still matches, so the trimming is not
    // limited to Latin text.
    QTest::newRow("persian") << QStringLiteral("مدير") << QStringLiteral("رمز") << true
                             << QStringLiteral("مدير ") << QStringLiteral("رمز") << true;
}

// On a match the single row takes the new name and a hash of "pw2". On a miss the row keeps its
// stored name and stored text unchanged.
void TestUserChange::findsAccount()
{
    QFETCH(QString, storedName);
    QFETCH(QString, storedPassword);
    QFETCH(bool, hashed);
    QFETCH(QString, typedName);
    QFETCH(QString, typedPassword);
    QFETCH(bool, found);

    TestDatabase db;
    // Hashed and clear rows show that both a hashPassword result and a plain password already in
    // the table are accepted as the stored form.
    const QString stored = hashed ? clinic::hashPassword(storedPassword) : storedPassword;
    setAccounts(db.file(), {{storedName, stored}});

    const auto result = change(db.file(), {typedName, typedPassword, QStringLiteral("new"),
                                           QStringLiteral("pw2"), QStringLiteral("pw2")});

    QCOMPARE(result, found ? CredentialChange::Changed : CredentialChange::WrongCredentials);
    const auto after = accounts(db.file());
    QCOMPARE(after.size(), 1);
    if (found) {
        QCOMPARE(after[0].name, QStringLiteral("new"));
        // Even when the old password was stored in clear, the new one is written as a hash.
        QVERIFY(clinic::isPasswordHash(after[0].stored));
        QVERIFY(clinic::verifyPassword(after[0].stored, QStringLiteral("pw2")));
    } else {
        QCOMPARE(after[0].name, storedName);
        QCOMPARE(after[0].stored, stored);
    }
}

// Any difference between the new password and its repetition is refused, including letter case, a
// trailing blank, or one side left empty.
void TestUserChange::passwordsMustMatchExactly_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("again");
    QTest::newRow("case") << "abc" << "ABC";
    QTest::newRow("trailing blank") << "abc" << "abc ";
    QTest::newRow("one empty") << "abc" << "";
}

void TestUserChange::passwordsMustMatchExactly()
{
    QFETCH(QString, first);
    QFETCH(QString, again);
    TestDatabase db;
    setAccounts(db.file(), {{QStringLiteral("admin"), QStringLiteral("admin")}});
    // The old name and password are correct here, yet the result is PasswordsDiffer, so a correct
    // login does not outweigh differing new passwords.
    QCOMPARE(change(db.file(), {QStringLiteral("admin"), QStringLiteral("admin"), QStringLiteral("x"),
                                first, again}),
             CredentialChange::PasswordsDiffer);
    // Nothing is written on a mismatch. The row keeps "admin" and its clear password rather than
    // taking the new name "x".
    QCOMPARE(accounts(db.file())[0].name, QStringLiteral("admin"));
    QCOMPARE(accounts(db.file())[0].stored, QStringLiteral("admin"));
}

// With no accounts at all the result is NoAccounts rather than WrongCredentials, and the table
// stays empty.
void TestUserChange::emptyTableChangesNothing()
{
    TestDatabase db;
    setAccounts(db.file(), {});
    QCOMPARE(change(db.file(), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                QStringLiteral("d"), QStringLiteral("d")}),
             CredentialChange::NoAccounts);
    QVERIFY(accounts(db.file()).isEmpty());
}

// The rows are op with hash of one, OP with hash of two, and op with clear two. Typing op and two
// fails on row 0, matches row 1 case-insensitively and renames it boss. Row 2 would also match but
// is left as it was.
void TestUserChange::firstMatchingAccountInTableOrder()
{
    TestDatabase db;
    // Same name three times: the first whose password checks is changed, and only it.
    setAccounts(db.file(), {{QStringLiteral("op"), clinic::hashPassword(QStringLiteral("one"))},
                            {QStringLiteral("OP"), clinic::hashPassword(QStringLiteral("two"))},
                            {QStringLiteral("op"), QStringLiteral("two")}});
    QCOMPARE(change(db.file(), {QStringLiteral("op"), QStringLiteral("two"), QStringLiteral("boss"),
                                QStringLiteral("n"), QStringLiteral("n")}),
             CredentialChange::Changed);
    const auto after = accounts(db.file());
    QCOMPARE(after[0].name, QStringLiteral("op"));
    QCOMPARE(after[1].name, QStringLiteral("boss"));
    QCOMPARE(after[2].name, QStringLiteral("op"));
    QCOMPARE(after[2].stored, QStringLiteral("two"));

    // A new name equal to another account's is not refused.
    QCOMPARE(change(db.file(), {QStringLiteral("boss"), QStringLiteral("n"), QStringLiteral("op"),
                                QStringLiteral("m"), QStringLiteral("m")}),
             CredentialChange::Changed);
    // The table now holds three accounts named op, so the rule does not keep names unique.
    QCOMPARE(accounts(db.file())[1].name, QStringLiteral("op"));
}

// Row 0 has a NULL name and an empty password. Row 1 has name "a" and a NULL password. Empty typed
// texts match neither row, so NULL is never treated as an empty string.
void TestUserChange::nullFieldsNeverMatch()
{
    TestDatabase db;
    setAccounts(db.file(), {{QString(), QStringLiteral("")}, {QStringLiteral("a"), QString()}});
    QCOMPARE(change(db.file(), {QStringLiteral(""), QStringLiteral(""), QStringLiteral("x"),
                                QStringLiteral("y"), QStringLiteral("y")}),
             CredentialChange::WrongCredentials);
    QCOMPARE(change(db.file(), {QStringLiteral("a"), QStringLiteral(""), QStringLiteral("x"),
                                QStringLiteral("y"), QStringLiteral("y")}),
             CredentialChange::WrongCredentials);
}

// The new name is stored with its trailing blank even though typed names are trimmed for lookup.
// The password is hashed with its blanks, so " Pass word " verifies and "Pass word" does not.
void TestUserChange::storedAsTypedAndHashed()
{
    TestDatabase db;
    setAccounts(db.file(), {{QStringLiteral("admin"), QStringLiteral("admin")}});
    QCOMPARE(change(db.file(), {QStringLiteral("admin"), QStringLiteral("admin"),
                                QStringLiteral("Reza "), QStringLiteral(" Pass word "),
                                QStringLiteral(" Pass word ")}),
             CredentialChange::Changed);
    const auto after = accounts(db.file());
    QCOMPARE(after[0].name, QStringLiteral("Reza "));  // trailing blank kept
    QVERIFY(clinic::isPasswordHash(after[0].stored));
    // The clear text must not appear inside the stored value.
    QVERIFY(!after[0].stored.contains(QStringLiteral("Pass")));
    QVERIFY(clinic::verifyPassword(after[0].stored, QStringLiteral(" Pass word ")));
    QVERIFY(!clinic::verifyPassword(after[0].stored, QStringLiteral("Pass word")));
    QVERIFY(!clinic::verifyPassword(after[0].stored, QStringLiteral("admin")));
}

// A null new name and null passwords are accepted. Afterwards the name reads empty, the hash
// verifies an empty password, and empty typed texts find the account again.
void TestUserChange::emptyNewNameAndPasswordAccepted()
{
    TestDatabase db;
    setAccounts(db.file(), {{QStringLiteral("admin"), QStringLiteral("admin")}});
    QCOMPARE(change(db.file(), {QStringLiteral("admin"), QStringLiteral("admin"), QString(),
                                QString(), QString()}),
             CredentialChange::Changed);
    const auto after = accounts(db.file());
    QCOMPARE(after[0].name, QString());
    QVERIFY(clinic::verifyPassword(after[0].stored, QString()));
    // And found again with the empty texts.
    QCOMPARE(change(db.file(), {QString(), QString(), QStringLiteral("back"), QStringLiteral("p"),
                                QStringLiteral("p")}),
             CredentialChange::Changed);
}

// A name made of quotes and OR is compared as plain text. Typed with the admin row's password it
// fails instead of reaching that row. With its own password p'q it changes, and new texts
// containing quotes are stored as written.
void TestUserChange::quotesAreOrdinaryText()
{
    TestDatabase db;
    setAccounts(db.file(), {{QStringLiteral("x' OR '1'='1"), QStringLiteral("p'q")},
                            {QStringLiteral("admin"), QStringLiteral("admin")}});
    // The quote cannot widen the criteria to the other account.
    QCOMPARE(change(db.file(), {QStringLiteral("x' OR '1'='1"), QStringLiteral("admin"),
                                QStringLiteral("z"), QStringLiteral("z"), QStringLiteral("z")}),
             CredentialChange::WrongCredentials);
    QCOMPARE(change(db.file(), {QStringLiteral("x' OR '1'='1"), QStringLiteral("p'q"),
                                QStringLiteral("o'neil"), QStringLiteral("a'b"),
                                QStringLiteral("a'b")}),
             CredentialChange::Changed);
    const auto after = accounts(db.file());
    QCOMPARE(after[0].name, QStringLiteral("o'neil"));
    QVERIFY(clinic::verifyPassword(after[0].stored, QStringLiteral("a'b")));
    QCOMPARE(after[1].name, QStringLiteral("admin"));
    QCOMPARE(after[1].stored, QStringLiteral("admin"));
}

// A fresh window has all five boxes empty. Only the three password boxes use Password echo, while
// the name box echoes normally.
void TestUserChange::windowStartsEmptyWithMaskedPasswords()
{
    TestDatabase db;
    auto* w = platform::Forms::get<user_change>();
    for (QLineEdit* box : {w->usn, w->psw, w->usn2, w->psw2, w->XPText1})
        QCOMPARE(box->text(), QString());
    QCOMPARE(w->psw->echoMode(), QLineEdit::Password);
    QCOMPARE(w->psw2->echoMode(), QLineEdit::Password);
    QCOMPARE(w->XPText1->echoMode(), QLineEdit::Password);
    QCOMPARE(w->usn->echoMode(), QLineEdit::Normal);
    // Every hidden character is shown as "*", not the style's bullet.
    for (QLineEdit* box : {w->psw, w->psw2, w->XPText1})
        QCOMPARE(box->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, box), int('*'));
    // Command2 is the apply button the window tests click or call. command1 is the one
    // windowCancelUnloads clicks to close the window.
    QCOMPARE(w->Command2->text(), QStringLiteral("ثبت تغييرات"));
    QCOMPARE(w->command1->text(), QStringLiteral("انصراف"));
    // Unloading and then destroying pending windows leaves no instance behind, so the next test's
    // get or show builds a new window.
    platform::Forms::unload<user_change>();
    platform::Forms::destroyPending();
}

// A real mouse click on the shown window. After a mismatch both new-password boxes are emptied,
// the names are kept, focus moves to psw2 for retyping, and the table is unchanged.
void TestUserChange::windowMismatchClearsNewPasswords()
{
    TestDatabase db;
    auto* w = platform::Forms::show<user_change>();
    w->activateWindow();
    w->usn->setText(QStringLiteral("admin"));
    w->psw->setText(QStringLiteral("admin"));
    w->usn2->setText(QStringLiteral("new"));
    w->psw2->setText(QStringLiteral("a"));
    w->XPText1->setText(QStringLiteral("b"));
    QTest::mouseClick(w->Command2, Qt::LeftButton);

    QCOMPARE(platform::Messages::shown(), QStringList{kPasswordsDiffer});
    QCOMPARE(w->psw2->text(), QString());
    QCOMPARE(w->XPText1->text(), QString());
    QCOMPARE(w->usn->text(), QStringLiteral("admin"));
    QCOMPARE(w->usn2->text(), QStringLiteral("new"));
    QCOMPARE(w->focusWidget(), w->psw2);
    QCOMPARE(accounts(db.file())[0].name, QStringLiteral("admin"));
    platform::Forms::unload<user_change>();
    platform::Forms::destroyPending();
}

void TestUserChange::windowWrongCredentialsKeepsBoxes()
{
    TestDatabase db;
    // The accounts TestDatabase starts with. They are compared afterwards to show a failed lookup
    // writes nothing.
    const auto before = accounts(db.file());
    auto* w = platform::Forms::get<user_change>();
    w->usn->setText(QStringLiteral("nobody"));
    w->psw->setText(QStringLiteral("x"));
    w->usn2->setText(QStringLiteral("n"));
    w->psw2->setText(QStringLiteral("p"));
    w->XPText1->setText(QStringLiteral("p"));
    // Calls the click handler directly rather than clicking, so the window need not be shown.
    w->Command2_Click();
    QCOMPARE(platform::Messages::shown(), QStringList{kWrong});
    QCOMPARE(w->usn->text(), QStringLiteral("nobody"));
    QCOMPARE(w->psw2->text(), QStringLiteral("p"));
    QCOMPARE(accounts(db.file())[0].name, before[0].name);
    QCOMPARE(accounts(db.file())[0].stored, before[0].stored);
    platform::Forms::unload<user_change>();
    platform::Forms::destroyPending();
}

// After a success the boxes still hold the old password. A second apply therefore looks up admin
// with "old", which no longer verifies, and shows the wrong-credentials message.
void TestUserChange::windowChangeThenOldPasswordFails()
{
    TestDatabase db;
    setAccounts(db.file(), {{QStringLiteral("admin"), QStringLiteral("old")}});
    auto* w = platform::Forms::get<user_change>();
    w->usn->setText(QStringLiteral("admin"));
    w->psw->setText(QStringLiteral("old"));
    w->usn2->setText(QStringLiteral("admin"));
    w->psw2->setText(QStringLiteral("new"));
    w->XPText1->setText(QStringLiteral("new"));
    w->Command2_Click();
    QCOMPARE(platform::Messages::shown(), QStringList{kDone});
    QCOMPARE(w->psw->text(), QStringLiteral("old"));  // the boxes keep their texts

    const QString stored = accounts(db.file())[0].stored;
    QVERIFY(!clinic::verifyPassword(stored, QStringLiteral("old")));
    QVERIFY(clinic::verifyPassword(stored, QStringLiteral("new")));

    // Applying again with the same boxes: the old password no longer finds the account.
    w->Command2_Click();
    QCOMPARE(platform::Messages::shown().last(), kWrong);
    platform::Forms::unload<user_change>();
    platform::Forms::destroyPending();
}

// With an empty table, applying shows no message at all. NoAccounts is silent in the window,
// unlike WrongCredentials.
void TestUserChange::windowEmptyTableShowsNothing()
{
    TestDatabase db;
    setAccounts(db.file(), {});
    auto* w = platform::Forms::get<user_change>();
    w->usn->setText(QStringLiteral("a"));
    w->Command2_Click();
    QVERIFY(platform::Messages::shown().isEmpty());
    QVERIFY(accounts(db.file()).isEmpty());
    platform::Forms::unload<user_change>();
    platform::Forms::destroyPending();
}

// Clicking command1 unloads the window. After destroyPending it is no longer loaded, and the next
// get builds a new instance whose boxes are empty rather than holding the typed text.
void TestUserChange::windowCancelUnloads()
{
    TestDatabase db;
    auto* w = platform::Forms::show<user_change>();
    w->usn->setText(QStringLiteral("typed"));
    QTest::mouseClick(w->command1, Qt::LeftButton);
    platform::Forms::destroyPending();
    QVERIFY(!platform::Forms::isLoaded<user_change>());
    w = platform::Forms::get<user_change>();
    QCOMPARE(w->usn->text(), QString());
    platform::Forms::unload<user_change>();
    platform::Forms::destroyPending();
}

// Persian text typed key by key into each box in turn, then matched against a Persian account and
// stored under the new Persian name.
void TestUserChange::windowTypedPersian()
{
    TestDatabase db;
    setAccounts(db.file(), {{QStringLiteral("مدير"), QStringLiteral("رمز")}});
    auto* w = platform::Forms::show<user_change>();
    w->activateWindow();
    const QList<QPair<QLineEdit*, QString>> typing{{w->usn, QStringLiteral("مدير")},
                                                   {w->psw, QStringLiteral("رمز")},
                                                   {w->usn2, QStringLiteral("منشي")},
                                                   {w->psw2, QStringLiteral("کليد")},
                                                   {w->XPText1, QStringLiteral("کليد")}};
    for (const auto& [box, text] : typing) {
        box->setFocus();
        typeText(box, text);
        QCOMPARE(box->text(), text);
    }
    QTest::mouseClick(w->Command2, Qt::LeftButton);
    QCOMPARE(platform::Messages::shown(), QStringList{kDone});
    QCOMPARE(accounts(db.file())[0].name, QStringLiteral("منشي"));
    QVERIFY(clinic::verifyPassword(accounts(db.file())[0].stored, QStringLiteral("کليد")));
    platform::Forms::unload<user_change>();
    platform::Forms::destroyPending();
}

// Dropping table users makes the handler's query fail. The window records one message, the
// handler's name joined to a fixed text, and keeps its boxes instead of ending the program.
void TestUserChange::windowDatabaseErrorIsReportedNotFatal()
{
    TestDatabase db;
    {
        clinic::Connection c(db.file());
        c.exec(QStringLiteral("DROP TABLE users"));
    }
    auto* w = platform::Forms::get<user_change>();
    w->usn->setText(QStringLiteral("admin"));
    w->Command2_Click();
    QCOMPARE(platform::Messages::shown(), QStringList{QStringLiteral("Command2_Click") +
                                                      QStringLiteral("خطا در ")});
    QCOMPARE(w->usn->text(), QStringLiteral("admin"));
    platform::Forms::unload<user_change>();
    platform::Forms::destroyPending();
}

QTEST_MAIN(TestUserChange)
#include "test_user_change.moc"

/*
 * Exercises the login window and the account check behind it, each test against a new test
 * database made in init and dropped in cleanup. The helpers write to and read from that database
 * directly, and login() drives the window the way a user would by filling both boxes and clicking
 * the login button. Results are then read from the recorders the platform layer keeps: messages
 * shown, windows loaded, display mode requests and pages opened. The checks cover exact matching
 * of name and password, rehashing of a clear-text stored password on a successful login, one hash
 * verification per check whether or not the name exists, the screen switch below 1024 px, and how
 * Return moves the keyboard focus.
 */
#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/changeresulation.h"
#include "app/frm_help.h"
#include "app/frm_psw.h"
#include "app/login_check.h"
#include "app/mainS.h"
#include "app/settings.h"
#include "common/database.h"
#include "common/password.h"
#include "platform/messages.h"
#include "platform/shell.h"
#include "test_database.h"

using platform::Display;
using platform::Forms;
using platform::Messages;

namespace {
// The refusal text every refused attempt is expected to add once to Messages::shown(), whatever
// the reason for the refusal.
const QString kRefused =
    QStringLiteral("! بدليل عدم ورود صحيح نام کاربري يا کلمه عبور مجاز به استفاده از برنامه نيستيد");
}

// m_db is recreated in init and released in cleanup, so rows added by one test never reach the
// next.
class TestLogin : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    // Runs one statement through a Connection opened on the test database file for this call only.
    void exec(const QString& sql, const QVariantList& params = {})
    {
        clinic::Connection c(m_db->file());
        c.exec(sql, params);
    }
    // Reads back one value, such as a stored password or a row count, through its own short-lived
    // Connection.
    QVariant scalar(const QString& sql, const QVariantList& params = {})
    {
        clinic::Connection c(m_db->file());
        return c.scalar(sql, params);
    }

    // The mouse click makes the button's own click handling run. The window is returned so a test
    // can check whether it stayed visible and whether its boxes were emptied.
    frm_psw* login(const QString& user, const QString& password)
    {
        auto* w = Forms::show<frm_psw>();
        w->usn->setText(user);
        w->psw->setText(password);
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        return w;
    }

    // Being loaded is not enough, because windows can stay loaded while hidden; a login counts
    // only when the main window is also visible.
    bool loggedIn() { return Forms::isLoaded<mainS>() && Forms::get<mainS>()->isVisible(); }

private slots:
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        Messages::reset();
        // At 1280 px wide a login press requests no mode change, so only the tests that lower the
        // width see requests.
        Display::setTestWidth(1280);
        Display::clearRequests();
        platform::Shell::clearRecorded();
    }

    void cleanup()
    {
        // Unloads every window a login can leave behind. The database is released only after those
        // windows have been destroyed.
        Forms::unload<mainS>();
        Forms::unload<frm_psw>();
        Forms::unload<changeresulation>();
        Forms::unload<frm_help>();
        Forms::destroyPending();
        Display::setTestWidth(0);
        m_db.reset();
    }

    void texts()
    {
        auto* w = Forms::show<frm_psw>();
        QCOMPARE(w->windowTitle(), QStringLiteral(" نرم افزار جامع بيمه زرويان - ولمير  1.03"));
        QCOMPARE(w->Label1->text(), QStringLiteral(": نام كاربر"));
        QCOMPARE(w->Label2->text(), QStringLiteral(": كلمه عبور"));
        QCOMPARE(w->Command2->text(), QStringLiteral("ورود به سيستم"));
        QCOMPARE(w->Command4->text(), QStringLiteral("راهنماي ورود"));
        QCOMPARE(w->Command3->text(), QStringLiteral("?"));
        QCOMPARE(w->Label3->text(), QStringLiteral("ZARVIYAN"));
        QCOMPARE(w->psw->echoMode(), QLineEdit::Password);
        QVERIFY(!Forms::isLoaded<mainS>());
    }

    // The account of a new database is admin / admin, stored hashed.
    void comparison_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        // Each refused row differs from the accepted one in one way only, so the name and the
        // password must both match exactly, with no trimming and no case folding.
        QTest::newRow("right") << "admin" << "admin" << true;
        QTest::newRow("name in capitals") << "Admin" << "admin" << false;
        QTest::newRow("name leading blank") << " admin" << "admin" << false;
        QTest::newRow("name trailing blank") << "admin " << "admin" << false;
        QTest::newRow("password trailing blank") << "admin" << "admin " << false;
        QTest::newRow("password in capitals") << "admin" << "ADMIN" << false;
        QTest::newRow("empty") << "" << "" << false;
        QTest::newRow("wrong user") << "reza" << "admin" << false;
    }
    void comparison()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        auto* w = login(user, password);
        QCOMPARE(loggedIn(), accepted);
        QCOMPARE(w->isVisible(), !accepted);
        QVERIFY(Forms::isLoaded<frm_psw>());
        if (accepted) {
            QVERIFY(Messages::shown().isEmpty());
        } else {
            QCOMPARE(Messages::shown(), QStringList{kRefused});
            QVERIFY(w->usn->text().isEmpty());
            QVERIFY(w->psw->text().isEmpty());
            QCOMPARE(w->focusWidget(), w->usn);
            QVERIFY(!Forms::isLoaded<mainS>());
        }
    }

    void clearTextRowIsRehashedAndStillAccepted()
    {
        exec(QStringLiteral("INSERT INTO users (u_name, u_password) VALUES ('reza', 'Se cret')"));
        // Checking a clear-text row with a password of the wrong case fails, and the stored text
        // is left as it was. Only an accepted login rewrites the row.
        QVERIFY(!LoginCheck::checkAccount(*std::make_unique<clinic::Connection>(m_db->file()), "reza", "se cret"));
        QCOMPARE(scalar("SELECT u_password FROM users WHERE u_name = 'reza'").toString(),
                 QStringLiteral("Se cret"));

        // The window accepts the clear-text password and stores a hash of it in its place. The
        // count of 2 shows the row was rewritten rather than a new one added.
        login("reza", "Se cret");
        QVERIFY(loggedIn());
        const QString stored = scalar("SELECT u_password FROM users WHERE u_name = 'reza'").toString();
        QVERIFY(clinic::isPasswordHash(stored));
        QVERIFY(clinic::verifyPassword(stored, "Se cret"));
        QCOMPARE(scalar("SELECT count(*) FROM users").toInt(), 2);

        clinic::Connection c(m_db->file());
        QVERIFY(LoginCheck::checkAccount(c, "reza", "Se cret"));
        // A trailing blank is refused here too. The unchanged stored value shows that a row
        // already holding a hash is not rewritten on later checks.
        QVERIFY(!LoginCheck::checkAccount(c, "reza", "Se cret "));
        QCOMPARE(scalar("SELECT u_password FROM users WHERE u_name = 'reza'").toString(), stored);
    }

    void firstMatchingRowWins()
    {
        // Two rows of the same name: each password reaches its own row.
        exec(QStringLiteral("INSERT INTO users (u_name, u_password) VALUES ('ali', 'one')"));
        exec(QStringLiteral("INSERT INTO users (u_name, u_password) VALUES ('ali', 'two')"));
        clinic::Connection c(m_db->file());
        QVERIFY(LoginCheck::checkAccount(c, "ali", "two"));
        // Only the matched row is rewritten: 'two' no longer appears as clear text, while the row
        // holding 'one' is untouched.
        QCOMPARE(scalar("SELECT count(*) FROM users WHERE u_password = 'one'").toInt(), 1);
        QCOMPARE(scalar("SELECT count(*) FROM users WHERE u_password = 'two'").toInt(), 0);
    }

    void nullFieldsNeverMatch()
    {
        // A row with a NULL password and a row with a NULL name cannot be reached with empty
        // input, and they do not stop admin from being found.
        exec(QStringLiteral("INSERT INTO users (u_name, u_password) VALUES ('nopass', NULL)"));
        exec(QStringLiteral("INSERT INTO users (u_name, u_password) VALUES (NULL, '')"));
        clinic::Connection c(m_db->file());
        QVERIFY(!LoginCheck::checkAccount(c, "nopass", ""));
        QVERIFY(!LoginCheck::checkAccount(c, "", ""));
        QVERIFY(LoginCheck::checkAccount(c, "admin", "admin"));
    }

    void emptyUsersTableIsRefusedLikeAWrongPassword()
    {
        // With no accounts at all, the user sees the same message and window as for a wrong
        // password.
        exec(QStringLiteral("DELETE FROM users"));
        auto* w = login("admin", "admin");
        QCOMPARE(Messages::shown(), QStringList{kRefused});
        QVERIFY(w->isVisible());
        QVERIFY(!Forms::isLoaded<mainS>());
    }

    // The refusal costs one Argon2id verification whether the name exists or not, so the
    // time of the answer does not tell which names are accounts.
    void refusalCostsOneHashCheck_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("wrong password") << "admin" << "nimda" << false;
        QTest::newRow("unknown name") << "reza" << "admin" << false;
        QTest::newRow("name differs in case") << "ADMIN" << "admin" << false;
        QTest::newRow("empty name") << "" << "" << false;
        QTest::newRow("clear-text row, wrong password") << "clear" << "wrong" << false;
        QTest::newRow("right password") << "admin" << "admin" << true;
    }
    void refusalCostsOneHashCheck()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        // This row makes the "clear-text row, wrong password" case possible. It still costs
        // exactly one verification, like every other row, success included.
        exec(QStringLiteral("INSERT INTO users (u_name, u_password) VALUES ('clear', 'text')"));
        clinic::Connection c(m_db->file());
        const quint64 before = clinic::hashVerifications();
        QCOMPARE(LoginCheck::checkAccount(c, user, password), accepted);
        QCOMPARE(clinic::hashVerifications() - before, quint64(1));
    }

    // The stand-in hash costs what a stored one does: same algorithm and parameters.
    void noAccountHashHasTheCostOfARealOne()
    {
        // "argon2id", "v=19", "m=65536,t=2,p=1": the same algorithm and cost.
        const auto parameters = [](const QString& h) { return h.section(QLatin1Char('$'), 1, 3); };
        // section(…, 1, 3) keeps the fields between the first and fourth '$'. For
        // "$argon2id$v=19$m=65536,t=2,p=1$salt$hash" that is "argon2id$v=19$m=65536,t=2,p=1", so
        // the differing salt and hash are left out of the comparison.
        QCOMPARE(parameters(clinic::noAccountHash()), parameters(clinic::hashPassword(QStringLiteral("x"))));
        const quint64 before = clinic::hashVerifications();
        QVERIFY(!clinic::verifyAgainstNoAccount(QStringLiteral("x")));
        QVERIFY(!clinic::verifyAgainstNoAccount(QString()));
        // Each call counts as one verification, including the call with an empty password.
        QCOMPARE(clinic::hashVerifications() - before, quint64(2));
    }

    void wrongAttemptsEachGiveTheMessage()
    {
        // Four wrong attempts in a row each give the message and empty the boxes, yet a correct
        // login after them is still accepted.
        for (int i = 0; i < 4; ++i) {
            auto* w = login("admin", QStringLiteral("x%1").arg(i));
            QVERIFY(w->usn->text().isEmpty());
            QVERIFY(w->psw->text().isEmpty());
        }
        QCOMPARE(Messages::shown(), QStringList(4, kRefused));
        login("admin", "admin");
        QVERIFY(loggedIn());
    }

    void clinicName_data()
    {
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("label");
        // A missing row, a NULL name and an empty name give three different labels: a fixed
        // default text, "Unknown" and an empty label.
        QTest::newRow("no row") << QString() << QStringLiteral("بدون نام");
        QTest::newRow("null name") << QStringLiteral("INSERT INTO sabetha (markaz_name) VALUES (NULL)")
                                   << QStringLiteral("Unknown");
        QTest::newRow("empty name") << QStringLiteral("INSERT INTO sabetha (markaz_name) VALUES ('')")
                                    << QString();
        QTest::newRow("named") << QStringLiteral("INSERT INTO sabetha (markaz_name) VALUES ('مرکز نمونه')")
                               << QStringLiteral("مرکز نمونه");
    }
    void clinicName()
    {
        QFETCH(QString, insert);
        QFETCH(QString, label);
        // The table is emptied first, so only the row inserted by the test, if any, decides the
        // label.
        exec(QStringLiteral("DELETE FROM sabetha"));
        if (!insert.isEmpty())
            exec(insert);
        login("admin", "admin");
        QVERIFY(loggedIn());
        QCOMPARE(Forms::get<mainS>()->Label17->text(), label);
    }

    void successLeavesLoginAndSwitchLoadedHidden()
    {
        auto* w = login("admin", "admin");
        QVERIFY(loggedIn());
        QVERIFY(Forms::isLoaded<frm_psw>());
        QVERIFY(!w->isVisible());
        // The resolution window is left loaded but hidden after a successful login, just like the
        // login window itself.
        QVERIFY(Forms::isLoaded<changeresulation>());
        QVERIFY(!Forms::get<changeresulation>()->isVisible());
    }

    void guideIsOfferedAtTheFirstLoginOnly()
    {
        // A refused attempt does not load the guide. After the first success has shown it and the
        // guide has been unloaded, a later success does not bring it back.
        login("admin", "wrong");
        QVERIFY(!Forms::isLoaded<frm_help>());
        login("admin", "admin");
        QVERIFY(Forms::isLoaded<frm_help>());
        QVERIFY(Forms::get<frm_help>()->isVisible());
        QVERIFY(loggedIn());
        Forms::unload<frm_help>();
        Forms::destroyPending();
        login("admin", "admin");
        QVERIFY(!Forms::isLoaded<frm_help>());
    }

    void displaySwitch_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("switched");
        QTest::newRow("800") << 800 << true;
        // The boundary sits at 1024: any width below it requests 1024×768, and 1024 or more
        // requests nothing.
        QTest::newRow("1023") << 1023 << true;
        QTest::newRow("1024") << 1024 << false;
        QTest::newRow("1280") << 1280 << false;
    }
    void displaySwitch()
    {
        QFETCH(int, width);
        QFETCH(bool, switched);
        Display::setTestWidth(width);
        login("admin", "wrong");   // the switch comes before the check, whatever it finds
        QCOMPARE(Display::modeRequests(), switched ? QList<QSize>{QSize(1024, 768)} : QList<QSize>{});
        // Once the screen is wide enough a second press switches nothing.
        login("admin", "admin");
        QCOMPARE(Display::modeRequests().size(), switched ? 1 : 0);
        QVERIFY(loggedIn());
    }

    void displaySwitchIsTriedOnEveryPress()
    {
        // A platform that refused the switch leaves the screen narrow: the next press asks again.
        Display::setTestWidth(800);
        login("admin", "wrong");
        // The width is set back to 800, as if the earlier request had been refused, so the second
        // press makes a second request.
        Display::setTestWidth(800);
        login("admin", "wrong");
        QCOMPARE(Display::modeRequests(), QList<QSize>({QSize(1024, 768), QSize(1024, 768)}));
    }

    void switchWindowTexts()
    {
        auto* s = Forms::get<changeresulation>();
        QCOMPARE(s->windowTitle(), QStringLiteral("Form1"));
        QCOMPARE(s->Text1->text(), QStringLiteral("1024"));
        QCOMPARE(s->Text2->text(), QStringLiteral("768"));
        QCOMPARE(s->Command1->text(), QStringLiteral("ChangeResolution"));
        // The fractional parts do not carry into the request: 800.5 × 600.4 is asked for as 800 ×
        // 600. After the request the window is no longer loaded.
        s->ChangeResolution(800.5f, 600.4f);
        QCOMPARE(Display::modeRequests(), QList<QSize>{QSize(800, 600)});
        QVERIFY(!Forms::isLoaded<changeresulation>());
    }

    void enterMovesThroughTheBoxesAndLogsInOnce()
    {
        auto* w = Forms::show<frm_psw>();
        // QApplication::focusWidget() and the Return handling follow the active window, so the
        // login window is made active before keys are sent.
        QApplication::setActiveWindow(w);
        w->usn->setFocus();
        w->usn->setText("admin");
        QTest::keyClick(w->usn, Qt::Key_Return);
        QCOMPARE(w->focusWidget(), w->psw);
        w->psw->setText("nope");
        QTest::keyClick(w->psw, Qt::Key_Return);
        // Return in the password box only moves the focus to the button and runs no check yet. The
        // check, and with it the message, comes only with Return on the button.
        QCOMPARE(w->focusWidget(), w->Command2);
        QVERIFY(Messages::shown().isEmpty());
        QTest::keyClick(w->Command2, Qt::Key_Return);
        QCOMPARE(Messages::shown(), QStringList{kRefused});
    }

    // The keys a user types, each to whichever widget holds the focus at that moment: the user
    // name, Tab, the password, Return. That Return only moves to the OK button; the next one logs in.
    void typedLoginNeedsASecondReturn()
    {
        auto* w = Forms::show<frm_psw>();
        QApplication::setActiveWindow(w);
        w->usn->setFocus();
        // Each character is sent as its own key event with Key_unknown and the character as text,
        // to whichever widget holds the focus at that moment, so typing follows each change of
        // focus.
        const auto type = [](const QString& text) {
            for (const QChar c : text)
                QTest::sendKeyEvent(QTest::KeyAction::Click, QApplication::focusWidget(), Qt::Key_unknown,
                                    QString(c), Qt::NoModifier);
        };
        type("admin");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w->psw);
        type("admin");
        QCOMPARE(w->usn->text(), QStringLiteral("admin"));
        QCOMPARE(w->psw->text(), QStringLiteral("admin"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->Command2);
        QVERIFY(!loggedIn());
        QVERIFY(Messages::shown().isEmpty());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(loggedIn());
        // After a keyboard login the login window is hidden, the same way as after a click.
        QVERIFY(w->isHidden());
        QVERIFY(Messages::shown().isEmpty());
    }

    void logoOpensTheOrganisationPage()
    {
        auto* w = Forms::show<frm_psw>();
        QTest::mouseClick(w->Picture1, Qt::LeftButton);
        // The recorder holds exactly one opened address, the organisation page's, after a single
        // click on the logo.
        QCOMPARE(platform::Shell::opened(), QStringList{AppSettings::organisationPageAddress()});
    }
};

QTEST_MAIN(TestLogin)
#include "test_login.moc"

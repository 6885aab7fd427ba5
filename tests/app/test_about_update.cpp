// The about window, the getting-started window and the update entries.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTimer>

#include "app/frmAbout.h"
#include "app/frm_help.h"
#include "app/mainS.h"
#include "app/settings.h"
#include "app/updater.h"
#include "app/window_catalog.h"
#include "common/database.h"
#include "platform/look.h"
#include "platform/messages.h"
#include "platform/shell.h"
#include "test_database.h"

namespace {
// The updater question's expected text without its two direction marks;
// updaterQuestionReadsLeftToRight compares it with the question's inner characters.
const QString kQuestion = QStringLiteral("  باز و کپي نموده ايد") + QStringLiteral(" D: ") +
                          QStringLiteral("آيا فايل زيپ دانلود شده را در مسير درايو ");

// Writes straight into clinic.ini in the data folder and syncs at once, so the value is on disk
// before the window or entry under test is opened.
void writeSetting(const QString& key, const QString& value)
{
    QSettings ini(QDir(clinic::DataFolder::path()).filePath(QStringLiteral("clinic.ini")),
                  QSettings::IniFormat);
    ini.setValue(key, value);
    ini.sync();
}

// Any window, to see that the update question leaves it or closes it.
class Bystander : public platform::Window {
};
}  // namespace

// init clears recorded messages and shell calls before every test, so each check of
// Messages::shown, Shell::opened or Shell::started sees only that test's own.
class TestAboutUpdate : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        platform::Messages::reset();
        platform::Shell::clearRecorded();
    }

    void aboutTextsAndLinks();
    void aboutOkUnloads();
    void helpOpensGuideAndCloses();
    void helpGuideShipsBesideProgram();
    void helpSecondButtonShowsMainWindowAndStays();
    void helpOfferedOnlyOnce();
    void helpStandsClearOfTheMainWindowsMenuAndToolbar_data();
    void helpStandsClearOfTheMainWindowsMenuAndToolbar();
    void webEntriesOpenTheirOwnAddresses();
    void updaterQuestionReadsLeftToRight();
    void updaterNoLeavesEverything();
    void updaterYesStartsAndEndsTheProgram();
    void catalogueHasTheEntries_data();
    void catalogueHasTheEntries();
};

// Both addresses are written before the window opens; clicking Label12 then Picture1 must open the
// home and then the organisation address, in that order.
void TestAboutUpdate::aboutTextsAndLinks()
{
    TestDatabase db;
    writeSetting(QStringLiteral("web/home"), QStringLiteral("https://maker.example/home"));
    writeSetting(QStringLiteral("web/organisation"), QStringLiteral("https://org.example/"));
    auto* w = platform::Forms::show<frmAbout>();
    // No caption: a blank title, since an empty one makes the title bar show the program's name.
    QVERIFY(!w->windowTitle().isEmpty());
    QCOMPARE(w->windowTitle().trimmed(), QString());
    QCOMPARE(w->Label7->text(), QStringLiteral("نرم افزار جامع بيمه زرويان - ولمير"));
    QVERIFY(w->findChild<QLabel*>(QStringLiteral("Label3")));
    QCOMPARE(w->findChild<QLabel*>(QStringLiteral("Label3"))->text(), QStringLiteral("ZARVIYAN"));
    QCOMPARE(w->Label12->text(), QStringLiteral("https://maker.example/home"));
    QCOMPARE(w->cmdOK->text(), QStringLiteral("OK"));
    QVERIFY(!w->Picture1->pixmap().isNull());

    QTest::mouseClick(w->Label12, Qt::LeftButton);
    QTest::mouseClick(w->Picture1, Qt::LeftButton);
    QCOMPARE(platform::Shell::opened(),
             (QStringList{QStringLiteral("https://maker.example/home"), QStringLiteral("https://org.example/")}));
    platform::Forms::unload<frmAbout>();
    platform::Forms::destroyPending();
}

void TestAboutUpdate::aboutOkUnloads()
{
    TestDatabase db;
    auto* w = platform::Forms::show<frmAbout>();
    // The OK click alone must unload the window; isLoaded turns false only once destroyPending has
    // run, which is why every test here calls it after unloading.
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    platform::Forms::destroyPending();
    QVERIFY(!platform::Forms::isLoaded<frmAbout>());
}

void TestAboutUpdate::helpOpensGuideAndCloses()
{
    TestDatabase db;
    QTemporaryDir program;
    // An empty temporary folder gives a known guide path that does not exist; the folder is reset
    // to an empty string at the end.
    platform::setProgramFolder(program.path());
    auto* w = platform::Forms::show<frm_help>();
    QCOMPARE(w->windowTitle(), QStringLiteral("نرم افزار جامع بيمه زرويان - ولمير"));
    QCOMPARE(w->Command1->text(), QStringLiteral("نمايش راهنماي شروع کار با برنامه "));
    QCOMPARE(w->Command2->text(), QStringLiteral("اجراي برنامه اصلي"));

    // The guide is missing here: the shell is asked anyway and the window still closes.
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    platform::Forms::destroyPending();
    QCOMPARE(platform::Shell::opened(),
             QStringList{QDir(program.path()).filePath(QStringLiteral("myhelp.html"))});
    QVERIFY(!platform::Forms::isLoaded<frm_help>());
    QVERIFY(platform::Messages::shown().isEmpty());
    platform::setProgramFolder(QString());
}

void TestAboutUpdate::helpGuideShipsBesideProgram()
{
    // The guide in the source tree is the one copied beside the executable.
    QFile guide(QFileInfo(QStringLiteral(__FILE__)).absoluteDir().filePath(
        QStringLiteral("../../resources/myhelp.html")));
    QVERIFY(guide.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(guide.readAll());
    // The guide must declare right-to-left direction and UTF-8 for its Persian text.
    QVERIFY(html.contains(QStringLiteral("dir=\"rtl\"")));
    QVERIFY(html.contains(QStringLiteral("charset=\"utf-8\"")));
    // It names the menu entries as the program shows them.
    QVERIFY(html.contains(QStringLiteral("تهيه نسخه پشتيبان")));
    QVERIFY(html.contains(QStringLiteral("شناسنامه برنامه")));
    QVERIFY(html.contains(QStringLiteral("تغيير نام کاربري و کلمه عبور")));
}

void TestAboutUpdate::helpSecondButtonShowsMainWindowAndStays()
{
    TestDatabase db;
    auto* w = platform::Forms::show<frm_help>();
    QVERIFY(!platform::Forms::isLoaded<mainS>());
    // Command2 loads and shows mainS while frm_help stays loaded and visible; unloadAll then
    // clears both.
    QTest::mouseClick(w->Command2, Qt::LeftButton);
    QVERIFY(platform::Forms::isLoaded<mainS>());
    QVERIFY(platform::Forms::get<mainS>()->isVisible());
    QVERIFY(platform::Forms::isLoaded<frm_help>());
    QVERIFY(w->isVisible());
    platform::Forms::unloadAll();
    platform::Forms::destroyPending();
}

void TestAboutUpdate::helpOfferedOnlyOnce()
{
    TestDatabase db;
    // In one database the first call shows the window and returns true; after it is closed, a
    // second call returns false and loads nothing.
    QVERIFY(frm_help::offerAtFirstLogin());
    QVERIFY(platform::Forms::isLoaded<frm_help>());
    platform::Forms::unload<frm_help>();
    platform::Forms::destroyPending();
    QVERIFY(!frm_help::offerAtFirstLogin());
    QVERIFY(!platform::Forms::isLoaded<frm_help>());
}

void TestAboutUpdate::helpStandsClearOfTheMainWindowsMenuAndToolbar_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("main");
    QTest::addColumn<QPoint>("expected");
    // The window is 340 x 150.
    QTest::newRow("1024x768, room below") << QRect(0, 0, 1024, 768) << QRect(0, 0, 960, 590) << QPoint(310, 590);
    // On a 700-high screen 590 + 150 = 740 overflows, so y becomes 700 − 150 = 550.
    QTest::newRow("no room below: the screen's foot")
        << QRect(0, 0, 1024, 700) << QRect(0, 0, 960, 590) << QPoint(310, 550);
    // Offsets add to the main window's position: x = 480 + 310 = 790, y = 245 + 590 = 835.
    QTest::newRow("main window centred on a wide screen")
        << QRect(0, 0, 1920, 1080) << QRect(480, 245, 960, 590) << QPoint(790, 835);
    // The centred x, −900 + 310 = −590, falls off the screen, so 0 is expected.
    QTest::newRow("main window off the left edge: kept on the screen")
        << QRect(0, 0, 1024, 768) << QRect(-900, 0, 960, 590) << QPoint(0, 590);
}

void TestAboutUpdate::helpStandsClearOfTheMainWindowsMenuAndToolbar()
{
    QFETCH(QRect, screen);
    QFETCH(QRect, main);
    QFETCH(QPoint, expected);
    const QPoint at = frm_help::placeBeside(screen, main, QSize(340, 150));
    QCOMPARE(at, expected);
    // The main window's menu bar and toolbar are its top 130 pixels.
    QVERIFY(!QRect(at, QSize(340, 150)).intersects(QRect(main.topLeft(), QSize(main.width(), 130))));
}

void TestAboutUpdate::webEntriesOpenTheirOwnAddresses()
{
    TestDatabase db;
    writeSetting(QStringLiteral("web/update"), QStringLiteral("https://maker.example/update"));
    writeSetting(QStringLiteral("web/home"), QStringLiteral("https://maker.example/"));
    // Each entry returns true and opens its own settings address through the shell, recorded in
    // call order.
    QVERIFY(WindowCatalog::open(QStringLiteral("update_page")));
    QVERIFY(WindowCatalog::open(QStringLiteral("home_page")));
    QCOMPARE(platform::Shell::opened(),
             (QStringList{QStringLiteral("https://maker.example/update"),
                          QStringLiteral("https://maker.example/")}));
    QVERIFY(AppSettings::updatePageAddress() != AppSettings::homePageAddress());
}

void TestAboutUpdate::updaterQuestionReadsLeftToRight()
{
    const QString q = UpdateEntries::updaterQuestion();
    // U+202A (left-to-right embedding) opens the question and U+202C (pop directional formatting)
    // closes it, so its Latin part keeps left-to-right order inside the Persian text.
    QCOMPARE(q.front(), QChar(0x202A));
    QCOMPARE(q.back(), QChar(0x202C));
    QCOMPARE(q.mid(1, q.size() - 2), kQuestion);
}

void TestAboutUpdate::updaterNoLeavesEverything()
{
    TestDatabase db;
    auto* other = platform::Forms::show<Bystander>();
    // The queued No answers the question; the other window must survive and nothing may be
    // started.
    platform::Messages::queue(platform::Messages::No);
    QVERIFY(WindowCatalog::open(QStringLiteral("updater")));
    QCOMPARE(platform::Messages::shown(), QStringList{UpdateEntries::updaterQuestion()});
    QVERIFY(platform::Shell::started().isEmpty());
    platform::Forms::destroyPending();
    QVERIFY(platform::Forms::isLoaded<Bystander>());
    QVERIFY(other->isVisible());
    platform::Forms::unload<Bystander>();
    platform::Forms::destroyPending();
}

void TestAboutUpdate::updaterYesStartsAndEndsTheProgram()
{
    TestDatabase db;
    // An updater that is not there: the program ends all the same.
    writeSetting(QStringLiteral("updater/program"), QStringLiteral("/nonexistent/up2date"));
    platform::Forms::show<Bystander>();
    platform::Forms::show<frmAbout>();
    platform::Messages::queue(platform::Messages::Yes);

    // Run the entry inside the event loop, as the menu does; the loop must end by itself.
    bool ended = false;
    // startUpdater runs from a zero-delay timer inside exec, as from the menu, so it can end the
    // event loop; its return value is kept for the check after exec returns.
    QTimer::singleShot(0, [&ended] { ended = UpdateEntries::startUpdater(); });
    QTimer guard;
    guard.setSingleShot(true);
    // If the loop never ends, the 60-second guard exits with 99, turning a hang into a failed
    // exit-code comparison instead of a stuck test.
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(60000);
    const int code = QCoreApplication::exec();
    guard.stop();

    QVERIFY(ended);
    QCOMPARE(code, 0);
    // The updater is started even though its path does not exist, and both open windows are
    // unloaded afterwards.
    QCOMPARE(platform::Shell::started(), (QList<QStringList>{{QStringLiteral("/nonexistent/up2date")}}));
    platform::Forms::destroyPending();
    QVERIFY(!platform::Forms::isLoaded<Bystander>());
    QVERIFY(!platform::Forms::isLoaded<frmAbout>());
}

void TestAboutUpdate::catalogueHasTheEntries_data()
{
    QTest::addColumn<QString>("name");
    // Each name becomes its own data row, so a missing catalogue entry fails under its own name.
    for (const char* name : {"sabetha", "user_change", "bkp_form", "frmAbout", "update_page",
                             "home_page", "updater"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestAboutUpdate::catalogueHasTheEntries()
{
    QFETCH(QString, name);
    QVERIFY(WindowCatalog::has(name));
}

QTEST_MAIN(TestAboutUpdate)
#include "test_about_update.moc"

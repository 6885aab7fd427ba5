// The backup window and its folder picker, on a fresh database.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/bkp_changedir.h"
#include "app/bkp_form.h"
#include "common/database.h"
#include "common/persian_calendar.h"
#include "layout_check.h"
#include "platform/messages.h"
#include "test_database.h"

#include <QLabel>
#include <QMessageBox>
#include <sys/mount.h>

namespace {
const QString kSucceeded = QStringLiteral("عمليات پشتيبان گيري با موفقيت انجام شد");
const QString kFailed = QStringLiteral("مسيرها را اشتباده داده ايد");

// Builds the six-character name of the day's backup folder by taking characters 0-1, 3-4 and 6-7
// of TodayPersianDate, which drops the separators at positions 2 and 5. For example, "05/09/24"
// gives "050924".
QString today6()
{
    const QString d = TodayPersianDate();
    return d.mid(0, 2) + d.mid(3, 2) + d.mid(6, 2);
}

// Unloads the picker before the backup window, then destroys what unloading queued. This keeps the
// loaded windows, and the text written into their boxes, from carrying over into the next test.
void closeAll()
{
    platform::Forms::unload<bkp_changedir>();
    platform::Forms::unload<bkp_form>();
    platform::Forms::destroyPending();
}
}  // namespace

class TestBkpForm : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function, so every test starts with an empty list of shown messages.
    // Checks by position, such as shown().at(2), then count only that test's messages.
    void init() { platform::Messages::reset(); }

    void loadShowsDataFolder();
    void backupIntoDatedFolder();
    void backupInsideFolderEndingInSeparator();
    void copyPathReadsAsWritten_data();
    void copyPathReadsAsWritten();
    void backupTwiceSameDay();
    void wrongSourceShowsFailure();
    void failuresShowTheOneMessage_data();
    void failuresShowTheOneMessage();
    void backupWhileAnotherWindowWrites();
    void fullDiskSaysSoAndKeepsTheEarlierCopy();
    void pickerWritesTargetAndHides();
    void pickerKeepsStateBetweenShows();
};

// Gets the window without showing it. The data folder box is compared after converting to forward
// slashes, since the box may hold native separators while db.folder() does not.
void TestBkpForm::loadShowsDataFolder()
{
    TestDatabase db;
    auto* w = platform::Forms::get<bkp_form>();
    QCOMPARE(QDir::fromNativeSeparators(w->Text1->text()), db.folder());
    QCOMPARE(w->Text2->text(), QString());
    QCOMPARE(w->Command1->text(), QStringLiteral("   تهيه نسخه پشتيبان  "));
    QCOMPARE(w->Command3->text(), QStringLiteral("مسير کپي فايل پشتيبان"));
    closeAll();
}

void TestBkpForm::backupIntoDatedFolder()
{
    TestDatabase db;
    QTemporaryDir out;
    QVERIFY(QDir(out.path()).mkdir(QStringLiteral("backup")));
    auto* w = platform::Forms::show<bkp_form>();
    // The blanks around the chosen path check that the path is trimmed before the dated folder is
    // made inside it.
    w->Text2->setText(QStringLiteral("  ") + out.filePath(QStringLiteral("backup")) + QStringLiteral(" "));
    // A mouse click on the shown window goes through the button itself rather than calling its
    // handler.
    QTest::mouseClick(w->Command1, Qt::LeftButton);

    // The dated folder is made inside the chosen one.
    const QString copy = out.filePath(QStringLiteral("backup/") + today6() + QStringLiteral("/kavosin.db"));
    // The copy's name is held as a value, left to right whole.
    QCOMPARE(platform::Messages::shown(),
             (QStringList{kSucceeded, QChar(0x202A) + QDir::toNativeSeparators(copy) + QChar(0x202C)}));
    QVERIFY(QFileInfo(copy).isFile());
    closeAll();
}

void TestBkpForm::backupInsideFolderEndingInSeparator()
{
    TestDatabase db;
    QTemporaryDir out;
    auto* w = platform::Forms::get<bkp_form>();
    // A trailing separator must still put the dated folder directly inside the chosen one, with no
    // empty folder name between them.
    w->Text2->setText(out.path() + QLatin1Char('/'));
    // Calls the copy routine directly, bypassing the button, on a window that was never shown.
    w->CopyMove();
    QVERIFY(QFileInfo(out.filePath(today6() + QStringLiteral("/kavosin.db"))).isFile());
    QCOMPARE(platform::Messages::shown().first(), kSucceeded);
    closeAll();
}

void TestBkpForm::copyPathReadsAsWritten_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("a Persian folder") << QStringLiteral("پشتيبان");
    QTest::newRow("a Persian folder of two words") << QStringLiteral("نسخه پشتيبان");
    QTest::newRow("a Persian folder of two words in a Persian folder") << QStringLiteral("فلش/پشتیبان بیمه");
    QTest::newRow("a Persian folder in a Persian folder") << QStringLiteral("کلينيک/پشتيبان");
    QTest::newRow("a Latin folder") << QStringLiteral("backup");
}

// The message naming the copy shows its path as written: the dated folder after the chosen one,
// whatever the chosen one is called. Each box is read as the user would see it, by the layout
// check over its text.
void TestBkpForm::copyPathReadsAsWritten()
{
    QFETCH(QString, folder);
    TestDatabase db;
    QTemporaryDir out;
    QVERIFY(QDir(out.path()).mkpath(folder));
    // Runs on every exit from this row, including the early return of a failed QVERIFY or
    // QCOMPARE. This keeps this row's messages and loaded windows out of the next row.
    const auto done = qScopeGuard([] {
        platform::Messages::reset();
        closeAll();
    });
    QStringList faults;
    QStringList labels;
    // Called for each message box. It waits until the box is exposed so the layout check measures
    // what is drawn, then collects the label text. When CLINIC_KEEP_SHOTS names a folder, it also
    // saves a picture named by data tag and box count.
    platform::Messages::watchBoxes([&](QMessageBox& box) {
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        faults << layout::faults(&box);
        labels << box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
        const QString keep = qEnvironmentVariable("CLINIC_KEEP_SHOTS");
        if (!keep.isEmpty())
            box.grab().save(QDir(keep).filePath(QStringLiteral("backup-%1-%2.png").arg(QTest::currentDataTag()).arg(labels.size())));
    });
    auto* w = platform::Forms::show<bkp_form>();
    w->Text2->setText(out.filePath(folder));
    QTest::mouseClick(w->Command1, Qt::LeftButton);

    // The expected path in native separators: the chosen folder, then the dated folder, then the
    // database file.
    const QString copy = QDir::toNativeSeparators(out.filePath(folder + QLatin1Char('/') + today6() + QStringLiteral("/kavosin.db")));
    QVERIFY(QFileInfo(copy).isFile());
    QCOMPARE(platform::Messages::shown(), (QStringList{kSucceeded, QChar(0x202A) + copy + QChar(0x202C)}));
    // Exactly two boxes: the success message, then the one naming the copy.
    QCOMPARE(labels.size(), 2);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    // The layout check reads the whole path, the names with blanks in them included.
    QCOMPARE(layout::pathsRead(labels.at(1)), QStringList{copy});
    // The box reads the copy's path, its marks aside.
    QString read = labels.at(1);
    // Strips the embedding marks U+202A and U+202C and the mark U+200E, so only the visible
    // characters are compared against the copy's path.
    for (const QChar mark : {QChar(0x202A), QChar(0x202C), QChar(0x200E)})
        read.remove(mark);
    QCOMPARE(read, copy);
}

// A second backup on the same day replaces the first copy. Each run shows two messages, so the
// second run's success message is at index 2 of 4.
void TestBkpForm::backupTwiceSameDay()
{
    TestDatabase db;
    QTemporaryDir out;
    auto* w = platform::Forms::get<bkp_form>();
    w->Text2->setText(out.path());
    w->Command1_Click();
    {
        // Scoped so this connection is closed before the second backup reads the file.
        clinic::Connection c(db.file());
        c.exec(QStringLiteral("INSERT INTO hamkar (h_namfam) VALUES ('later')"));
    }
    w->Command1_Click();
    QCOMPARE(platform::Messages::shown().size(), 4);
    QCOMPARE(platform::Messages::shown().at(2), kSucceeded);
    clinic::Connection copy(out.filePath(today6() + QStringLiteral("/kavosin.db")));
    // A count of 1 shows the copy holds the row inserted between the runs, so the second run
    // replaced the first copy.
    QCOMPARE(copy.scalar(QStringLiteral("SELECT count(*) FROM hamkar")).toInt(), 1);
    closeAll();
}

void TestBkpForm::wrongSourceShowsFailure()
{
    TestDatabase db;
    QTemporaryDir out;
    QTemporaryDir empty;
    auto* w = platform::Forms::get<bkp_form>();
    // An empty folder as the source holds no database file.
    w->Text1->setText(empty.path());
    w->Text2->setText(out.path());
    // Only the one message is shown; the cause goes to the log.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("backup to .* failed: no database file")));
    w->CopyMove();
    QCOMPARE(platform::Messages::shown(), QStringList{kFailed});
    // The dated folder made for it is not removed.
    QVERIFY(QFileInfo(out.filePath(today6())).isDir());

    platform::Messages::reset();
    w->Text1->setText(db.folder());
    // Two levels below a folder that does not exist. The check below shows that no missing parent
    // is created.
    w->Text2->setText(out.filePath(QStringLiteral("missing/deeper/b")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("backup to .* failed: the chosen folder")));
    w->CopyMove();
    QCOMPARE(platform::Messages::shown(), QStringList{kFailed});
    QVERIFY(!QFileInfo::exists(out.filePath(QStringLiteral("missing"))));
    closeAll();
}

void TestBkpForm::failuresShowTheOneMessage_data()
{
    QTest::addColumn<QString>("setup");
    QTest::newRow("chosen folder not there") << "unplugged";
    QTest::newRow("chosen path is a file") << "file";
    QTest::newRow("source is not a database") << "junk";
}

void TestBkpForm::failuresShowTheOneMessage()
{
    QFETCH(QString, setup);
    TestDatabase db;
    QTemporaryDir out;
    QTemporaryDir source;
    auto* w = platform::Forms::get<bkp_form>();
    w->Text2->setText(out.path());
    if (setup == QLatin1String("unplugged")) {
        // "usb" is never created, so the chosen folder is absent.
        w->Text2->setText(out.filePath(QStringLiteral("usb")));
    } else if (setup == QLatin1String("file")) {
        // Creates an empty plain file and chooses it as the target, so the dated folder cannot be
        // made inside it.
        QFile f(out.filePath(QStringLiteral("plain")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        w->Text2->setText(f.fileName());
    } else {
        QFile f(source.filePath(QStringLiteral("kavosin.db")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 4096 bytes of 'x' under the database's file name give a source that exists but is not a
        // database.
        f.write(QByteArray(4096, 'x'));
        w->Text1->setText(source.path());
    }
    // Any non-empty cause is accepted here; only the message shown to the user is checked.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("backup to .* failed: .+")));
    w->CopyMove();
    QCOMPARE(platform::Messages::shown(), QStringList{kFailed});
    closeAll();
}

// The backup's disk fills up: the message says the disk is full and what to do, not only that
// the paths were wrong; the day's earlier copy stays whole.
void TestBkpForm::fullDiskSaysSoAndKeepsTheEarlierCopy()
{
    TestDatabase db;
    QTemporaryDir out;
    const QByteArray point = QFile::encodeName(out.path());
    // Mounts a 2 MB tmpfs over the temporary folder so the disk can be filled quickly. Without the
    // needed privilege the mount fails and the test is skipped.
    if (::mount("tmpfs", point.constData(), "tmpfs", 0, "size=2m") != 0)
        QSKIP("a small disk cannot be mounted here");
    // A detached unmount succeeds even while files on the mount are still open, and it runs on
    // every exit.
    const auto unmount = qScopeGuard([&] { ::umount2(point.constData(), MNT_DETACH); });
    auto* w = platform::Forms::get<bkp_form>();
    w->Text2->setText(out.path());
    w->Command1_Click();
    QCOMPARE(platform::Messages::shown().first(), kSucceeded);
    const QString copy = out.filePath(today6() + QStringLiteral("/kavosin.db"));
    // Reads the first copy's bytes, or an empty array if it cannot be opened, which the next check
    // then rejects.
    const QByteArray earlier = [&] {
        QFile f(copy);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QVERIFY(!earlier.isEmpty());
    {
        QFile filler(out.filePath(QStringLiteral("filler")));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        // Writes 4096-byte blocks until a write or flush falls short, leaving the tmpfs with no
        // room for another copy.
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    platform::Messages::reset();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("backup to .* failed: .+")));
    w->Command1_Click();
    // The failure message, then on a new line the note that the disk is full, with what to do
    // about it.
    QCOMPARE(platform::Messages::shown(),
             QStringList{kFailed + QStringLiteral("\nجاي خالي ديسک تمام شده است. روي ديسک جا باز کنيد يا مسير ديگري "
                                                  "براي نسخه پشتيبان بدهيد.")});
    QFile f(copy);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), earlier);
    // Hidden files are listed too, so any temporary or partial file left by the failed copy would
    // show up here.
    QCOMPARE(QDir(out.filePath(today6())).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kavosin.db")});
    closeAll();
}

void TestBkpForm::backupWhileAnotherWindowWrites()
{
    TestDatabase db;
    // Writes 30 committed rows through one connection before the backup.
    clinic::Connection entry(db.file());  // another window's connection
    for (int i = 0; i < 30; ++i)
        entry.exec(QStringLiteral("INSERT INTO hamkar (h_namfam) VALUES (?)"), {QString::number(i)});
    clinic::Connection busy(db.file());
    // A second connection holds an open write transaction with one uncommitted row while the
    // backup runs. The copy must be sound and hold only the 30 committed rows.
    QVERIFY(busy.db().transaction());
    busy.exec(QStringLiteral("INSERT INTO hamkar (h_namfam) VALUES ('uncommitted')"));

    QTemporaryDir out;
    auto* w = platform::Forms::get<bkp_form>();
    w->Text2->setText(out.path());
    w->CopyMove();
    QCOMPARE(platform::Messages::shown().first(), kSucceeded);
    // Rolled back only after the backup, so the transaction stays open for the whole copy.
    busy.db().rollback();

    clinic::Connection copy(out.filePath(today6() + QStringLiteral("/kavosin.db")));
    // SQLite's integrity check returns the single value "ok" for a sound file.
    QCOMPARE(copy.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    QCOMPARE(copy.scalar(QStringLiteral("SELECT count(*) FROM hamkar")).toInt(), 30);
    closeAll();
}

void TestBkpForm::pickerWritesTargetAndHides()
{
    TestDatabase db;
    QTemporaryDir out;
    QVERIFY(QDir(out.path()).mkpath(QStringLiteral("usb/backups")));
    const QString chosen = out.filePath(QStringLiteral("usb/backups"));

    auto* form = platform::Forms::show<bkp_form>();
    QTest::mouseClick(form->Command3, Qt::LeftButton);
    // Clicking Command3 loads the picker and shows it.
    QVERIFY(platform::Forms::isLoaded<bkp_changedir>());
    auto* picker = platform::Forms::get<bkp_changedir>();
    QVERIFY(picker->isVisible());
    QCOMPARE(picker->Command1->text(), QStringLiteral("تائيد "));
    // Loaded on the drive of the data folder, whose text is in Text1.
    QCOMPARE(picker->Drive1->currentText(), bkp_changedir::driveOf(db.folder()));
    QCOMPARE(picker->Text1->text(), picker->Drive1->currentText());

    // Sets the folder directly rather than by clicking through the folder list.
    picker->setDirPath(chosen);
    QCOMPARE(picker->Text1->text(), QDir::toNativeSeparators(chosen));
    QTest::mouseClick(picker->Command1, Qt::LeftButton);
    // Confirming hides the picker but keeps it loaded, and writes its path, in native separators,
    // into the target box.
    QVERIFY(!picker->isVisible());
    QVERIFY(platform::Forms::isLoaded<bkp_changedir>());
    QCOMPARE(form->Text2->text(), QDir::toNativeSeparators(chosen));

    form->CopyMove();
    QVERIFY(QFileInfo(chosen + QLatin1Char('/') + today6() + QStringLiteral("/kavosin.db")).isFile());
    closeAll();
}

void TestBkpForm::pickerKeepsStateBetweenShows()
{
    TestDatabase db;
    QTemporaryDir out;
    auto* form = platform::Forms::show<bkp_form>();
    form->Command3_Click();
    auto* picker = platform::Forms::get<bkp_changedir>();
    picker->setDirPath(out.path());
    picker->Command1_Click();
    form->Command3_Click();
    // The second show returns the same instance, still holding the folder chosen before.
    QCOMPARE(platform::Forms::get<bkp_changedir>(), picker);
    QVERIFY(picker->isVisible());
    QCOMPARE(picker->Text1->text(), QDir::toNativeSeparators(out.path()));
    QCOMPARE(picker->dirPath(), QDir::toNativeSeparators(out.path()));
    closeAll();
}

QTEST_MAIN(TestBkpForm)
#include "test_bkp_form.moc"

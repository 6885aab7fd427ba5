// The claim files of a run replace the folder's earlier ones all together or not at all. Each
// step of the replacement (each file made and written, the journal, each file set aside and
// renamed, the commit, the clean-up) and the work tables' store is made to fail in turn; and a
// child process (this program run again with --claim-child) is killed at each of the steps on
// the disk. Afterwards the folder holds all the earlier files or all the new ones, and no
// temporary file survives the next run or the next start.

#include <QtTest>

#include <QProcess>
#include <csignal>

#include "claim_fixture.h"
#include "common/database.h"
#include "export/claim_export_run.h"
#include "export/claim_folder.h"
#include "platform/messages.h"
#include "platform/testmode.h"
#include "test_database.h"

using claims::FileStep;
using platform::Messages;

namespace {

const QStringList kNos = {"NOS1.TXT", "NOS2.TXT", "NOS3.TXT", "NOS4.TXT"};
// The earlier month: NOS1 and NOS3 (and a file of the user's that no run touches).
const QByteArray kEarlier1("earlier NOS1\r\n");
const QByteArray kEarlier3("earlier NOS3\r\n");
const QByteArray kUsers("the user's own notes\r\n");

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write(bytes);
}

claims::ClaimRunInput monthInput(const QString& folder)
{
    claims::ClaimRunInput in;
    in.firstDay = QStringLiteral("03/07/01");
    in.lastDay = QStringLiteral("03/07/30");
    in.insurer = fixture::kMedical;
    in.folder = folder;
    return in;
}

const char* stepName(FileStep s)
{
    switch (s) {
    case FileStep::Create: return "create";
    case FileStep::Write: return "write";
    case FileStep::Journal: return "journal";
    case FileStep::SetAside: return "set-aside";
    case FileStep::Rename: return "rename";
    case FileStep::Commit: return "commit";
    case FileStep::Cleanup: return "cleanup";
    }
    return "?";
}

FileStep stepOf(const QString& name)
{
    for (FileStep s : {FileStep::Create, FileStep::Write, FileStep::Journal, FileStep::SetAside, FileStep::Rename,
                       FileStep::Commit, FileStep::Cleanup})
        if (name == QLatin1String(stepName(s)))
            return s;
    qFatal("no step %s", qPrintable(name));
}

// The child: runs the month's export into the folder and dies at the named step.
int childMain(const QStringList& args)
{
    // --claim-child <data folder> <claim folder> <step> <file>
    platform::setTestMode(true);
    clinic::DataFolder::set(args.at(2));
    const FileStep step = stepOf(args.at(4));
    const QString file = args.at(5) == QLatin1String("-") ? QString() : args.at(5);
    claims::setFileStepHook([&](FileStep s, const QString& name) {
        if (s == step && name == file)
            std::raise(SIGKILL);
        return true;
    });
    clinic::Connection c;
    claims::ClaimExportRun run(c, monthInput(args.at(3)));
    run.run();
    return 3;  // not killed: the step was never reached
}

}  // namespace

class TestClaimFolder : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        platform::setTestMode(true);
        // The new month's files, made once into a folder of their own.
        TestDatabase db;
        clinic::Connection c;
        fixture::smallClinic(c);
        QVERIFY(m_newDir.isValid());
        claims::ClaimExportRun run(c, monthInput(m_newDir.path()));
        QVERIFY(run.run());
        for (const QString& n : kNos)
            m_new[n] = readAll(QDir(m_newDir.path()).filePath(n));
        QVERIFY(m_new["NOS1.TXT"].contains("<RC>2</RC>"));
    }
    void init()
    {
        Messages::reset();
        claims::setFileStepHook({});
    }
    void cleanup() { claims::setFileStepHook({}); }

    void failureAtEachStep_data();
    void failureAtEachStep();
    void workTablesStoreFails();
    void killAtEachStep_data();
    void killAtEachStep();
    void leftoversOfEarlierRunsGo();
    void unreadableJournalIsLeftAlone();

private:
    // The folder of a test with the earlier month in it.
    void earlierMonth(const QString& folder)
    {
        writeFile(QDir(folder).filePath("NOS1.TXT"), kEarlier1);
        writeFile(QDir(folder).filePath("NOS3.TXT"), kEarlier3);
        writeFile(QDir(folder).filePath("notes.txt"), kUsers);
    }
    void verifyEarlier(const QString& folder)
    {
        QCOMPARE(filesIn(folder), (QStringList{"NOS1.TXT", "NOS3.TXT", "notes.txt"}));
        QCOMPARE(readAll(QDir(folder).filePath("NOS1.TXT")), kEarlier1);
        QCOMPARE(readAll(QDir(folder).filePath("NOS3.TXT")), kEarlier3);
        QCOMPARE(readAll(QDir(folder).filePath("notes.txt")), kUsers);
    }
    void verifyNew(const QString& folder)
    {
        QCOMPARE(filesIn(folder), (QStringList{"NOS1.TXT", "NOS2.TXT", "NOS3.TXT", "NOS4.TXT", "notes.txt"}));
        for (const QString& n : kNos)
            QCOMPARE(readAll(QDir(folder).filePath(n)), m_new[n]);
        QCOMPARE(readAll(QDir(folder).filePath("notes.txt")), kUsers);
    }

    QTemporaryDir m_newDir;
    QHash<QString, QByteArray> m_new;
};

// Every step a run takes on the disk, with the file it concerns.
static void stepRows()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("file");
    for (const QString& n : kNos)
        QTest::addRow("create %s", qPrintable(n)) << int(FileStep::Create) << n;
    for (const QString& n : kNos)
        QTest::addRow("write %s", qPrintable(n)) << int(FileStep::Write) << n;
    QTest::addRow("journal") << int(FileStep::Journal) << QString();
    for (const QString& n : kNos) {
        if (n == "NOS1.TXT" || n == "NOS3.TXT")
            QTest::addRow("set aside %s", qPrintable(n)) << int(FileStep::SetAside) << n;
        QTest::addRow("rename %s", qPrintable(n)) << int(FileStep::Rename) << n;
    }
    QTest::addRow("commit") << int(FileStep::Commit) << QString();
    QTest::addRow("cleanup NOS1.TXT") << int(FileStep::Cleanup) << QStringLiteral("NOS1.TXT");
    QTest::addRow("cleanup NOS3.TXT") << int(FileStep::Cleanup) << QStringLiteral("NOS3.TXT");
}

void TestClaimFolder::failureAtEachStep_data() { stepRows(); }

void TestClaimFolder::failureAtEachStep()
{
    QFETCH(int, step);
    QFETCH(QString, file);
    TestDatabase db;
    clinic::Connection c;
    fixture::smallClinic(c);
    QTemporaryDir out;
    earlierMonth(out.path());

    claims::setFileStepHook([&](FileStep s, const QString& name) { return !(int(s) == step && name == file); });
    claims::ClaimExportRun run(c, monthInput(out.path()));
    const bool ok = run.run();
    claims::setFileStepHook({});

    if (FileStep(step) == FileStep::Cleanup) {
        // After the commit: the new month is the folder's; the earlier file left set aside goes
        // with the next run's first step.
        QVERIFY(ok);
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY(filesIn(out.path()).contains(claims::FolderReplacement::setAsideName(file)));
        QVERIFY(claims::FolderReplacement(out.path()).recover());
        verifyNew(out.path());
        return;
    }
    QVERIFY(!ok);
    const QString named = file.isEmpty() ? QStringLiteral("~claim-journal") : file;
    QCOMPARE(Messages::shown(), QStringList{claims::ClaimExportRun::fileFailed(named)});
    QCOMPARE(Messages::shown().first(),
             QStringLiteral("فايل بيمه %1 نوشته نشد؛ فايلهاي پيشين پوشه همان گونه که بودند مانده اند.").arg(named));
    verifyEarlier(out.path());
    QVERIFY(!QFile::exists(QDir(db.folder()).filePath("claim-folders.pending")));

    // The next run finds nothing to undo and puts the new month in place.
    Messages::reset();
    claims::ClaimExportRun again(c, monthInput(out.path()));
    QVERIFY(again.run());
    verifyNew(out.path());
}

// The work tables are stored before the files are put in place: a failed store says so and
// leaves the earlier month in the folder.
void TestClaimFolder::workTablesStoreFails()
{
    TestDatabase db;
    clinic::Connection c;
    fixture::smallClinic(c);
    QTemporaryDir out;
    earlierMonth(out.path());
    claims::setFileStepHook([](FileStep s, const QString&) {
        if (s == FileStep::Create) {
            // The run has recreated the work tables by now: the store into dsktt2 fails.
            clinic::Connection other;
            other.exec(QStringLiteral("CREATE TRIGGER IF NOT EXISTS no_dsktt2 BEFORE INSERT ON dsktt2 "
                                      "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"));
        }
        return true;
    });
    claims::ClaimExportRun run(c, monthInput(out.path()));
    QVERIFY(!run.run());
    QCOMPARE(Messages::shown().size(), 1);
    QVERIFY2(Messages::shown().first().startsWith(
                 QStringLiteral("جدولهاي کاري انتقال ذخيره نشد؛ فايلهاي بيمه جايگزين نشدند.")),
             qPrintable(Messages::shown().first()));
    QVERIFY(!Messages::shown().first().contains(QStringLiteral("disk I/O error")));
    verifyEarlier(out.path());
    // Nothing of the failed store is half there.
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM dsktt")).toInt(), 0);
}

void TestClaimFolder::killAtEachStep_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("atStart");  // undone by the start of the program, else by the next run
    bool start = true;
    auto row = [&](const QString& label, FileStep s, const QString& file) {
        QTest::addRow("%s", qPrintable(label)) << int(s) << file << start;
        start = !start;
    };
    for (const QString& n : kNos)
        row(QStringLiteral("write ") + n, FileStep::Write, n);
    row(QStringLiteral("journal"), FileStep::Journal, QString());
    for (const QString& n : kNos) {
        if (n == "NOS1.TXT" || n == "NOS3.TXT")
            row(QStringLiteral("set aside ") + n, FileStep::SetAside, n);
        row(QStringLiteral("rename ") + n, FileStep::Rename, n);
    }
    row(QStringLiteral("commit"), FileStep::Commit, QString());
    row(QStringLiteral("cleanup NOS1.TXT"), FileStep::Cleanup, QStringLiteral("NOS1.TXT"));
}

void TestClaimFolder::killAtEachStep()
{
    QFETCH(int, step);
    QFETCH(QString, file);
    QFETCH(bool, atStart);
    TestDatabase db;
    {
        clinic::Connection c;
        fixture::smallClinic(c);
    }
    QTemporaryDir out;
    earlierMonth(out.path());

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--claim-child"), db.folder(), out.path(), QLatin1String(stepName(FileStep(step))),
                 file.isEmpty() ? QStringLiteral("-") : file});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);  // killed at the step

    const bool committed = FileStep(step) == FileStep::Cleanup;
    if (atStart) {
        // The start of the program finds the folder among the noted ones.
        claims::recoverNotedFolders();
        if (committed)
            verifyNew(out.path());
        else
            verifyEarlier(out.path());
        QVERIFY(!QFile::exists(QDir(db.folder()).filePath("claim-folders.pending")));
    }
    // The next run undoes what the start did not, and puts the new month in place.
    Messages::reset();
    clinic::Connection c;
    claims::ClaimExportRun run(c, monthInput(out.path()));
    QVERIFY(run.run());
    verifyNew(out.path());
}

void TestClaimFolder::leftoversOfEarlierRunsGo()
{
    TestDatabase db;
    clinic::Connection c;
    fixture::smallClinic(c);
    QTemporaryDir out;
    earlierMonth(out.path());
    // An older version's temporary file, this version's, and a journal begun but not written.
    writeFile(QDir(out.path()).filePath("NOS2.TXT.AqifUI"), "<Y>\r\n");
    writeFile(QDir(out.path()).filePath("~claim-new-NOS4.TXT"), "<Y>\r\n");
    writeFile(QDir(out.path()).filePath("~claim-journal.new"), "claim-files 1\n");
    // Files of the user's that only look alike stay.
    writeFile(QDir(out.path()).filePath("NOS1.TXT.backup"), "kept\r\n");
    claims::ClaimExportRun run(c, monthInput(out.path()));
    QVERIFY(run.run());
    QCOMPARE(filesIn(out.path()),
             (QStringList{"NOS1.TXT", "NOS1.TXT.backup", "NOS2.TXT", "NOS3.TXT", "NOS4.TXT", "notes.txt"}));
    QCOMPARE(readAll(QDir(out.path()).filePath("NOS4.TXT")), m_new["NOS4.TXT"]);
}

// A journal that cannot be read is not acted on: the run stops and says the folder is left
// part way, touching nothing.
void TestClaimFolder::unreadableJournalIsLeftAlone()
{
    TestDatabase db;
    clinic::Connection c;
    fixture::smallClinic(c);
    QTemporaryDir out;
    earlierMonth(out.path());
    writeFile(QDir(out.path()).filePath("~claim-journal"), "something else\n");
    claims::ClaimExportRun run(c, monthInput(out.path()));
    QVERIFY(!run.run());
    QCOMPARE(Messages::shown(), QStringList{claims::ClaimExportRun::folderLeftHalfway(out.path())});
    QCOMPARE(filesIn(out.path()), (QStringList{"NOS1.TXT", "NOS3.TXT", "notes.txt", "~claim-journal"}));
}

int main(int argc, char** argv)
{
    if (argc >= 6 && qstrcmp(argv[1], "--claim-child") == 0) {
        QApplication app(argc, argv);
        return childMain(app.arguments());
    }
    QApplication app(argc, argv);
    TestClaimFolder t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "test_claim_folder.moc"

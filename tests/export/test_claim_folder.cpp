// The claim files of a run replace the folder's earlier ones all together or not at all, and a
// run touches no file of the folder that it did not make. Each step of the replacement (the
// run's record, each file made and written, the record of the files, each file set aside and
// renamed, the commit, the clean-up) and the work tables' store is made to fail in turn; and a
// child process (this program run again with --claim-child) is killed at each of the steps on
// the disk. Afterwards the folder holds all the earlier files or all the new ones, no
// temporary file of the program survives the next run or the next start, and the user's own
// files (look-alikes of the program's names included) are there byte for byte. Records that
// name anything but a run's own files are left as they are, with nothing touched.

#include <QtTest>

#include <QCryptographicHash>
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

// Files of the user's beside the claim files, named like what programs leave behind.
const QStringList kUsersNames = {
    "notes.txt.Backup", "plan.TXT.Draft1", "list.txt.Copy01", "~claim-mine.txt", "NOS1.TXT.backup",
    // the shape of an older version's temporary files, and its names
    "NOS2.TXT.AqifUI", "~claim-new-NOS1.TXT", "~claim-new-NOS4.TXT", "~claim-old-NOS3.TXT", "~claim-journal",
    "~claim-journal.new",
    // claim files' names in another case, and another insurer's claim file
    "nos1.txt", "Nos2.Txt", "TAMIN.TXT"};

// A path inside a Persian sentence, kept left to right.
QString ltr(const QString& path) { return QChar(0x202A) + QDir::toNativeSeparators(path) + QChar(0x202C); }

const QString kWhatToDo = QStringLiteral(
    "براي رفع آن، انتقال را دوباره به همين پوشه انجام دهيد و کنار گذاشتن سابقه انتقال نيمه کاره را بپذيريد؛ برنامه "
    "فايلهاي موقتي را که خود در اين پوشه ساخته است بر مي دارد و همه فايلهاي بيمه را از نو مي نويسد.");
const QString kSetAsideQuestion =
    QStringLiteral("سابقه انتقال نيمه کاره کنار گذاشته شود و فايلهاي بيمه از نو نوشته شوند؟");

// A record of the folder that cannot be read, as the user reads it: it names no file the
// program may remove, so the program's files stay.
QString unreadableText(const QString& folder)
{
    return QStringLiteral("سابقه يک انتقال نيمه کاره فايلهاي بيمه به پوشه %1 خوانده نمي شود؛ برنامه به هيچ فايلي از "
                          "پوشه دست نزد. فايلهاي بيمه اين پوشه ممکن است از دو انتقال باشند؛ آنها را همين گونه که "
                          "هستند براي بيمه نفرستيد.\n")
               .arg(ltr(folder)) +
           QStringLiteral("براي رفع آن، انتقال را دوباره به همين پوشه انجام دهيد و کنار گذاشتن سابقه انتقال نيمه کاره را "
                          "بپذيريد؛ برنامه فايلهاي بيمه را از نو مي نويسد و به فايلهايي که نامشان با \u202A~claim-\u202C "
                          "آغاز مي شود دست نمي زند: فايلهاي پيشين پوشه ممکن است در ميان آنها باشند.");
}

// A record that does not match its folder: which claim files are of which run, and whether
// they stand as one run's whole set.
QString blockedText(const QString& folder, const QString& stopped, const QString& earlier, const QString& changed,
                    bool oneSet = false)
{
    QString text = QStringLiteral("انتقال فايلهاي بيمه به پوشه %1 نيمه کاره ماند و فايلهاي پوشه از آن پس تغيير کرده "
                                  "اند؛ برنامه به هيچ فايلي از پوشه دست نزد.")
                       .arg(ltr(folder));
    if (!stopped.isEmpty())
        text += QStringLiteral("\nفايلهاي انتقال نيمه کاره: ") + stopped;
    if (!earlier.isEmpty())
        text += QStringLiteral("\nفايلهاي انتقال پيش از آن: ") + earlier;
    if (!changed.isEmpty())
        text += QStringLiteral("\nفايلهايي که پس از آن عوض شده اند: ") + changed;
    if (oneSet)
        return text + QStringLiteral("\nفايلهاي بيمه اين پوشه همه از يک انتقال اند.\n") + kWhatToDo;
    return text +
           QStringLiteral("\nفايلهاي بيمه اين پوشه همه از يک انتقال نيستند؛ آنها را همين گونه که هستند براي بيمه نفرستيد.\n") +
           kWhatToDo;
}

// A folder holding only copies of a stopped run's claim files (no mark, none of its own
// "~claim-" files): told, never changed, its record kept for the run's own folder.
QString copiesText(const QString& folder, const QString& stopped, bool oneSet)
{
    return QStringLiteral("انتقال فايلهاي بيمه به پوشه %1 نيمه کاره ماند. اين پوشه نشان آن انتقال را ندارد و برنامه "
                          "به هيچ فايلي از آن دست نزد.")
               .arg(ltr(folder)) +
           QStringLiteral("\nفايلهاي انتقال نيمه کاره: ") + stopped +
           (oneSet ? QStringLiteral("\nفايلهاي بيمه اين پوشه همه از يک انتقال اند.")
                   : QStringLiteral("\nفايلهاي بيمه اين پوشه همه از يک انتقال نيستند؛ آنها را همين گونه که هستند براي "
                                    "بيمه نفرستيد.")) +
           QStringLiteral("\nبراي رفع آن، انتقال را دوباره به همين پوشه انجام دهيد و از نو نوشتن فايلهاي بيمه را "
                          "بپذيريد؛ سابقه انتقال نيمه کاره مي ماند تا پوشه خود آن انتقال، که نشان آن را دارد، درست "
                          "شود.");
}
const QString kRewriteQuestion = QStringLiteral("فايلهاي بيمه اين پوشه از نو نوشته شوند؟");

// What the export window asks with it.
QString offered(const QString& text) { return text + QStringLiteral("\n\n") + kSetAsideQuestion; }

QByteArray usersBytes(const QString& name) { return "the user's own " + name.toUtf8() + "\r\n"; }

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

// Every file of a folder with its bytes.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> out;
    for (const QString& n : filesIn(folder))
        out[n] = readAll(QDir(folder).filePath(n));
    return out;
}

QString recordsFolder(const QString& data) { return QDir(data).filePath(QStringLiteral("claim-runs")); }
QStringList recordsIn(const QString& data) { return filesIn(recordsFolder(data)); }

// The program's own temporary and set-aside names: its prefix and a token of 32 hex digits.
QStringList ownTemporaries(const QString& folder)
{
    static const QRegularExpression own(QStringLiteral("^~claim-[0-9a-f]{32}-(new|old)-NOS[1-4]\\.TXT$"));
    QStringList out;
    for (const QString& n : filesIn(folder))
        if (own.match(n).hasMatch())
            out << n;
    return out;
}

// Names that differ from the run's temporary and set-aside names only in letter case.
QStringList caseVariantsOfTemporaries(const QString& folder)
{
    static const QRegularExpression own(QStringLiteral("^~claim-([0-9a-f]{32})-new-(.+)$"));
    QStringList out;
    for (const QString& n : filesIn(folder)) {
        const QRegularExpressionMatch m = own.match(n);
        if (!m.hasMatch())
            continue;
        const QString token = m.captured(1), name = m.captured(2);
        const QStringList variants = {QStringLiteral("~CLAIM-") + token + QStringLiteral("-new-") + name,
                                      QStringLiteral("~claim-") + token.toUpper() + QStringLiteral("-new-") + name,
                                      QStringLiteral("~claim-") + token + QStringLiteral("-NEW-") + name,
                                      QStringLiteral("~claim-") + token + QStringLiteral("-new-") + name.toLower(),
                                      QStringLiteral("~claim-") + token + QStringLiteral("-Old-") + name,
                                      QStringLiteral("~claim-") + token + QStringLiteral("-old-") + name.toLower()};
        for (const QString& v : variants)
            if (v != n)  // a token without letters has no upper case
                out << v;
    }
    return out;
}

// Plants the look-alikes of the run's temporary names beside them; returns their names.
QStringList plantCaseVariants(const QString& folder)
{
    const QStringList names = caseVariantsOfTemporaries(folder);
    for (const QString& n : names)
        writeFile(QDir(folder).filePath(n), usersBytes(n));
    return names;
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
    case FileStep::Begin: return "begin";
    case FileStep::Mark: return "mark";
    case FileStep::Create: return "create";
    case FileStep::Write: return "write";
    case FileStep::Journal: return "journal";
    case FileStep::SetAside: return "set-aside";
    case FileStep::Rename: return "rename";
    case FileStep::Commit: return "commit";
    case FileStep::Cleanup: return "cleanup";
    case FileStep::Retire: return "retire";
    }
    return "?";
}

FileStep stepOf(const QString& name)
{
    for (FileStep s : {FileStep::Begin, FileStep::Mark, FileStep::Create, FileStep::Write, FileStep::Journal, FileStep::SetAside,
                       FileStep::Rename, FileStep::Commit, FileStep::Cleanup, FileStep::Retire})
        if (name == QLatin1String(stepName(s)))
            return s;
    qFatal("no step %s", qPrintable(name));
}

// The child: runs the month's export into the folder and dies at the named step. With
// "plant", the user's look-alikes of the run's temporary names are put beside them first
// (their names listed in the data folder's "planted.list"); with "yes", the clerk answers
// "بله" to setting aside a stopped run's record.
int childMain(const QStringList& args)
{
    // --claim-child <data folder> <claim folder> <step> <file> [plant|yes]
    platform::setTestMode(true);
    if (args.size() > 6 && args.at(6) == QLatin1String("yes"))
        Messages::queue(Messages::Yes);
    clinic::DataFolder::set(args.at(2));
    const QString folder = args.at(3);
    const FileStep step = stepOf(args.at(4));
    const QString file = args.at(5) == QLatin1String("-") ? QString() : args.at(5);
    const bool plant = args.size() > 6 && args.at(6) == QLatin1String("plant");
    claims::setFileStepHook([&](FileStep s, const QString& name) {
        if (plant && s == FileStep::Write && name == QLatin1String("NOS1.TXT"))
            writeFile(QDir(args.at(2)).filePath(QStringLiteral("planted.list")),
                      plantCaseVariants(folder).join(QLatin1Char('\n')).toUtf8());
        if (s == step && name == file)
            std::raise(SIGKILL);
        return true;
    });
    clinic::Connection c;
    claims::ClaimExportRun run(c, monthInput(folder));
    run.run();
    return 3;  // not killed: the step was never reached
}

// Runs the child to its death at the step.
bool killedAt(const QString& data, const QString& folder, FileStep step, const QString& file, bool plant = false,
              bool yes = false)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    QStringList args{QStringLiteral("--claim-child"), data, folder, QLatin1String(stepName(step)),
                     file.isEmpty() ? QStringLiteral("-") : file};
    if (plant)
        args << QStringLiteral("plant");
    else if (yes)
        args << QStringLiteral("yes");
    child.start(QCoreApplication::applicationFilePath(), args);
    return child.waitForFinished(60000) && child.exitStatus() == QProcess::CrashExit;
}

QString setAsideNameOfToken(const QString& token, const char* name)
{
    return QStringLiteral("~claim-%1-old-%2").arg(token, QLatin1String(name));
}

QByteArray sha256(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(); }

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
        QCOMPARE(filesIn(m_newDir.path()), kNos);
        QCOMPARE(recordsIn(db.folder()), QStringList{});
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
    void usersFilesStay_data();
    void usersFilesStay();
    void plantedRecords_data();
    void plantedRecords();
    void journalsInTheFolderAreTheUsersFiles_data();
    void journalsInTheFolderAreTheUsersFiles();
    void fileChangedAfterAKillIsNotOverwritten();
    void killedThenFolderMoved_data();
    void killedThenFolderMoved();
    void twoFoldersEachWithAWaitingRecord();
    void copiedFromAnotherMachine_data();
    void copiedFromAnotherMachine();
    void folderEmptiedAndMadeAgain();
    void stagedRecordsGoAtTheStart();
    void keptRecordWrittenAsideGoesAtTheStart();
    void copiedFolderExportedFirst_data();
    void copiedFolderExportedFirst();
    void markCopiedAlone_data();
    void markCopiedAlone();
    void markGoneByHand_data();
    void markGoneByHand();
    void yesThenTheRun_data();
    void yesThenTheRun();
    void recordsFolderUnwritable();
    void secondRunKilledOverATold_data();
    void secondRunKilledOverATold();
    void killBetweenMarkAndRecord_data();
    void killBetweenMarkAndRecord();
    void runOfSomeOrOtherNames_data();
    void runOfSomeOrOtherNames();
    void runWritingNothingOverATold_data();
    void runWritingNothingOverATold();
    void recoveryTexts_data();
    void recoveryTexts();
    void claimFileNames_data();
    void claimFileNames();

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

// The run's last steps: each earlier file set aside before its new one takes its name, the
// commit, then the clean-up of what was set aside.
static void renameAndCommitRows()
{
    for (const QString& n : kNos) {
        if (n == "NOS1.TXT" || n == "NOS3.TXT")
            QTest::addRow("set aside %s", qPrintable(n)) << int(FileStep::SetAside) << n;
        QTest::addRow("rename %s", qPrintable(n)) << int(FileStep::Rename) << n;
    }
    QTest::addRow("commit") << int(FileStep::Commit) << QString();
    QTest::addRow("cleanup NOS1.TXT") << int(FileStep::Cleanup) << QStringLiteral("NOS1.TXT");
    QTest::addRow("cleanup NOS3.TXT") << int(FileStep::Cleanup) << QStringLiteral("NOS3.TXT");
}

// Every step a run takes on the disk, with the file it concerns.
static void stepRows()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("file");
    QTest::addRow("begin") << int(FileStep::Begin) << QString();
    QTest::addRow("mark") << int(FileStep::Mark) << QString();
    for (const QString& n : kNos)
        QTest::addRow("create %s", qPrintable(n)) << int(FileStep::Create) << n;
    for (const QString& n : kNos)
        QTest::addRow("write %s", qPrintable(n)) << int(FileStep::Write) << n;
    QTest::addRow("journal") << int(FileStep::Journal) << QString();
    renameAndCommitRows();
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
        // After the commit: the new month is the folder's; the earlier file left set aside, and
        // the run's record naming it, go with the next run's first step.
        QVERIFY(ok);
        QCOMPARE(Messages::shown().size(), 1);
        const QStringList left = ownTemporaries(out.path());
        QCOMPARE(left.size(), 1);
        QVERIFY2(left.first().endsWith(QStringLiteral("-old-") + file), qPrintable(left.first()));
        QCOMPARE(recordsIn(db.folder()).size(), 1);
        QCOMPARE(int(claims::FolderReplacement::recoverFolder(out.path()).kind), int(claims::Recovery::Done));
        verifyNew(out.path());
        QCOMPARE(recordsIn(db.folder()), QStringList{});
        return;
    }
    QVERIFY(!ok);
    QCOMPARE(Messages::shown().size(), 1);
    const QString sentence = QStringLiteral(" نوشته نشد؛ فايلهاي پيشين پوشه همان گونه که بودند مانده اند.");
    if (FileStep(step) == FileStep::Mark) {
        // The run's mark in the claim folder: the first claim file was not written.
        QCOMPARE(Messages::shown().first(), QStringLiteral("فايل بيمه NOS1.TXT") + sentence);
    } else if (file.isEmpty()) {
        // The run's record in the data folder is the file at fault: its folder is named.
        QCOMPARE(Messages::shown().first(),
                 QStringLiteral("سابقه انتقال در پوشه %1 نوشته نشد؛ فايلهاي بيمه جايگزين نشدند و فايلهاي پيشين پوشه "
                                "مقصد همان گونه که بودند مانده اند.")
                     .arg(ltr(recordsFolder(db.folder()))));
    } else {
        QCOMPARE(Messages::shown().first(), QStringLiteral("فايل بيمه ") + file + sentence);
    }
    verifyEarlier(out.path());
    QCOMPARE(recordsIn(db.folder()), QStringList{});

    // The next run finds nothing to undo and puts the new month in place.
    Messages::reset();
    claims::ClaimExportRun again(c, monthInput(out.path()));
    QVERIFY(again.run());
    verifyNew(out.path());
    QCOMPARE(recordsIn(db.folder()), QStringList{});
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
    QCOMPARE(recordsIn(db.folder()), QStringList{});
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
    row(QStringLiteral("begin"), FileStep::Begin, QString());
    row(QStringLiteral("mark"), FileStep::Mark, QString());
    row(QStringLiteral("create NOS1.TXT"), FileStep::Create, QStringLiteral("NOS1.TXT"));
    row(QStringLiteral("create NOS3.TXT"), FileStep::Create, QStringLiteral("NOS3.TXT"));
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
    row(QStringLiteral("cleanup NOS3.TXT"), FileStep::Cleanup, QStringLiteral("NOS3.TXT"));
    // Between the removal of the mark and that of the record.
    row(QStringLiteral("retire"), FileStep::Retire, QString());
    row(QStringLiteral("retire, then the next run"), FileStep::Retire, QString());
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

    QVERIFY(killedAt(db.folder(), out.path(), FileStep(step), file));

    const bool committed = FileStep(step) == FileStep::Cleanup || FileStep(step) == FileStep::Retire;
    if (atStart) {
        // The start of the program finds the run's record in the data folder.
        QCOMPARE(claims::recoverNotedFolders().size(), 0);
        if (committed)
            verifyNew(out.path());
        else
            verifyEarlier(out.path());
        QCOMPARE(recordsIn(db.folder()), QStringList{});
    }
    // The next run undoes what the start did not, and puts the new month in place.
    Messages::reset();
    clinic::Connection c;
    claims::ClaimExportRun run(c, monthInput(out.path()));
    QVERIFY(run.run());
    verifyNew(out.path());
    QCOMPARE(recordsIn(db.folder()), QStringList{});
}

void TestClaimFolder::usersFilesStay_data()
{
    QTest::addColumn<int>("step");  // -1: a whole run, no kill
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("atStart");
    QTest::newRow("export") << -1 << QString() << false;
    const QList<QPair<FileStep, QString>> kills = {{FileStep::Write, "NOS3.TXT"},   {FileStep::Journal, {}},
                                                   {FileStep::SetAside, "NOS1.TXT"}, {FileStep::Rename, "NOS2.TXT"},
                                                   {FileStep::Rename, "NOS4.TXT"},   {FileStep::Commit, {}},
                                                   {FileStep::Cleanup, "NOS3.TXT"}};
    for (const auto& k : kills)
        for (const bool start : {true, false})
            QTest::addRow("killed at %s %s, then the %s", stepName(k.first), qPrintable(k.second),
                          start ? "start" : "next run")
                << int(k.first) << k.second << start;
}

// Files of the user's beside the claim files: look-alikes of the names of this program and of
// its older versions, names that differ from the run's own temporary names only in case, and
// another insurer's claim file, through an export, a killed export, the next start and run.
void TestClaimFolder::usersFilesStay()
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
    for (const QString& n : kUsersNames)
        writeFile(QDir(out.path()).filePath(n), usersBytes(n));

    QStringList planted;
    auto usersFilesAreThere = [&] {
        for (const QString& n : kUsersNames + planted)
            if (readAll(QDir(out.path()).filePath(n)) != usersBytes(n))
                return false;
        return readAll(QDir(out.path()).filePath("notes.txt")) == kUsers;
    };

    if (step >= 0) {
        QVERIFY(killedAt(db.folder(), out.path(), FileStep(step), file, true));
        planted = QString::fromUtf8(readAll(QDir(db.folder()).filePath("planted.list"))).split(QLatin1Char('\n'));
        QVERIFY(planted.size() >= 20);  // six look-alikes of each of the four temporary names
        QVERIFY(usersFilesAreThere());
        if (atStart) {
            QCOMPARE(claims::recoverNotedFolders().size(), 0);
            QVERIFY(usersFilesAreThere());
            QCOMPARE(ownTemporaries(out.path()), QStringList{});
            const bool committed = FileStep(step) == FileStep::Cleanup;
            QCOMPARE(readAll(QDir(out.path()).filePath("NOS1.TXT")), committed ? m_new["NOS1.TXT"] : kEarlier1);
            QCOMPARE(QFile::exists(QDir(out.path()).filePath("NOS2.TXT")), committed);
        }
    } else {
        claims::setFileStepHook([&](FileStep s, const QString& name) {
            if (s == FileStep::Write && name == QLatin1String("NOS1.TXT"))
                planted = plantCaseVariants(out.path());
            return true;
        });
    }
    clinic::Connection c;
    claims::ClaimExportRun run(c, monthInput(out.path()));
    QVERIFY(run.run());
    QVERIFY(planted.size() >= 20);

    QVERIFY(usersFilesAreThere());
    for (const QString& n : kNos)
        QCOMPARE(readAll(QDir(out.path()).filePath(n)), m_new[n]);
    QStringList expected = kNos + kUsersNames + planted + QStringList{"notes.txt"};
    expected.sort();
    QCOMPARE(filesIn(out.path()), expected);
    QCOMPARE(ownTemporaries(out.path()), QStringList{});
    QCOMPARE(recordsIn(db.folder()).filter(QStringLiteral(".run")), QStringList{});
}

void TestClaimFolder::plantedRecords_data()
{
    // A record put in the data folder (a copy from another machine, a planted file), for the
    // chosen folder. %F the folder, %V the victim's absolute path, %T the record's token.
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<bool>("ownToken");  // the token in the record is the one of its file name
    QTest::addColumn<QString>("changed");  // a readable record: the claim file it finds changed
    const QByteArray head = "claim-run 3\nfolder\t%F\ntoken\t%T\n";
    QTest::newRow("absolute path") << head + "state\twriting\nfile\t%V\nend\n" << true << QString();
    QTest::newRow("parent path") << head + "state\twriting\nfile\t../victim.TXT\nend\n" << true << QString();
    QTest::newRow("parent path, backslash") << head + "state\twriting\nfile\t..\\victim.TXT\nend\n" << true << QString();
    QTest::newRow("folder part") << head + "state\twriting\nfile\tsub/NOS1.TXT\nend\n" << true << QString();
    QTest::newRow("drive part") << head + "state\twriting\nfile\tc:NOS1.TXT\nend\n" << true << QString();
    QTest::newRow("file the run does not write") << head + "state\twriting\nfile\tnotes.txt\nend\n" << true << QString();
    QTest::newRow("the database") << head + "state\twriting\nfile\tkavosin.db\nend\n" << true << QString();
    QTest::newRow("another insurer beside the funds")
        << head + "state\twriting\nfile\tNOS1.TXT\nfile\tTAMIN.TXT\nend\n" << true << QString();
    QTest::newRow("a temporary name as a claim file")
        << head + "state\twriting\nfile\t~claim-%T-new-NOS1.TXT\nend\n" << true << QString();
    QTest::newRow("garbled line") << head + "state\twriting\nfile NOS1.TXT\nend\n" << true << QString();
    QTest::newRow("garbled bytes") << head + "state\twriting\n\x01\x02\xff\xfe\nend\n" << true << QString();
    QTest::newRow("no state") << head + "file\tNOS1.TXT\nend\n" << true << QString();
    QTest::newRow("cut short") << head + "state\twriting\nfile\tNOS1.TXT\n" << true << QString();
    QTest::newRow("another run's token") << head + "state\twriting\nfile\tNOS1.TXT\nend\n" << false << QString();
    // Sound names, but the folder's files are not the ones the record says it made.
    QTest::newRow("a claim file the run did not make")
        << head + "state\treplacing\nfile\tNOS1.TXT\t5\t" + sha256("other") + "\t1700000000000\t-\t-\nend\n" << true
        << QStringLiteral("NOS1.TXT");
    QTest::newRow("a set-aside file the run did not make")
        << head + "state\treplacing\nfile\tNOS3.TXT\t5\t" + sha256("other") + "\t1700000000000\t5\t" + sha256("older") + "\nend\n"
        << true << QStringLiteral("NOS3.TXT");
    QTest::newRow("a committed run's set-aside file it did not make")
        << head + "state\tcommitted\nfile\tNOS3.TXT\t5\t" + sha256("other") + "\t1700000000000\t5\t" + sha256("older") + "\nend\n"
        << true << QStringLiteral("NOS3.TXT");
}

void TestClaimFolder::plantedRecords()
{
    QFETCH(QByteArray, record);
    QFETCH(bool, ownToken);
    QFETCH(QString, changed);
    TestDatabase db;
    clinic::Connection c;
    fixture::smallClinic(c);
    QTemporaryDir parent;
    const QString folder = parent.filePath(QStringLiteral("claims"));
    QVERIFY(QDir().mkpath(folder));
    earlierMonth(folder);
    const QString victim = parent.filePath(QStringLiteral("victim.TXT"));
    writeFile(victim, "a file elsewhere\r\n");
    const QString token = QStringLiteral("0123456789abcdef0123456789abcdef");
    // A file under a set-aside name of the record's token, not made by any run, and the mark
    // that binds the record to the folder.
    writeFile(QDir(folder).filePath(QStringLiteral("~claim-%1-old-NOS3.TXT").arg(token)), "planted\r\n");
    writeFile(QDir(folder).filePath(QStringLiteral("~claim-%1.run").arg(token)), token.toLatin1() + "\n");
    record.replace("%F", QDir::cleanPath(QFileInfo(folder).absoluteFilePath()).toUtf8())
        .replace("%V", victim.toUtf8())
        .replace("%T", token.toLatin1());
    QVERIFY(QDir().mkpath(recordsFolder(db.folder())));
    const QString recordPath =
        QDir(recordsFolder(db.folder())).filePath((ownToken ? token : QStringLiteral("f").repeated(32)) + ".run");
    writeFile(recordPath, record);
    const QMap<QString, QByteArray> before = snapshot(folder);

    // The run stops before anything is made: nothing touched, the user told in Persian and
    // asked whether to set the record aside (not now).
    const QString told = changed.isEmpty() ? unreadableText(folder) : blockedText(folder, {}, {}, changed);
    Messages::queue(Messages::No);
    claims::ClaimExportRun run(c, monthInput(folder));
    QVERIFY(!run.run());
    QCOMPARE(Messages::shown(), QStringList{offered(told)});
    QCOMPARE(snapshot(folder), before);
    QCOMPARE(readAll(victim), QByteArray("a file elsewhere\r\n"));
    QCOMPARE(readAll(recordPath), record);
    QCOMPARE(recordsIn(db.folder()), QStringList{QFileInfo(recordPath).fileName()});

    // The start says the same and touches nothing either.
    const QList<claims::RecoveryProblem> problems = claims::recoverNotedFolders();
    QCOMPARE(problems.size(), 1);
    QCOMPARE(int(problems.first().kind), int(claims::Recovery::Untrusted));
    QCOMPARE(claims::recoveryText(problems.first()), told);
    QCOMPARE(snapshot(folder), before);
    QCOMPARE(readAll(victim), QByteArray("a file elsewhere\r\n"));
    QCOMPARE(readAll(recordPath), record);
}

void TestClaimFolder::journalsInTheFolderAreTheUsersFiles_data()
{
    // The journal an earlier version kept in the claim folder, as one may be found there.
    QTest::addColumn<QByteArray>("journal");
    QTest::newRow("absolute path") << QByteArray("claim-files 1\n%V\t0\n");
    QTest::newRow("parent path") << QByteArray("claim-files 1\n../victim.TXT\t0\n");
    QTest::newRow("a claim file of the folder") << QByteArray("claim-files 1\nNOS1.TXT\t0\nNOS3.TXT\t0\n");
    QTest::newRow("garbled") << QByteArray("something else\n");
}

// Nothing in the chosen folder is read as an instruction: the run writes its month and leaves
// the journal and the files it names as they are.
void TestClaimFolder::journalsInTheFolderAreTheUsersFiles()
{
    QFETCH(QByteArray, journal);
    TestDatabase db;
    clinic::Connection c;
    fixture::smallClinic(c);
    QTemporaryDir parent;
    const QString folder = parent.filePath(QStringLiteral("claims"));
    QVERIFY(QDir().mkpath(folder));
    earlierMonth(folder);
    const QString victim = parent.filePath(QStringLiteral("victim.TXT"));
    writeFile(victim, "a file elsewhere\r\n");
    journal.replace("%V", victim.toUtf8());
    writeFile(QDir(folder).filePath(QStringLiteral("~claim-journal")), journal);

    claims::ClaimExportRun run(c, monthInput(folder));
    QVERIFY(run.run());
    QCOMPARE(Messages::shown(), QStringList{QStringLiteral("  کپي شده است.    ") + QChar(0x202A) + folder + QChar(0x202C) +
                                            QStringLiteral("  فايل مربوطه توليد و در مسير    ")});
    QCOMPARE(readAll(victim), QByteArray("a file elsewhere\r\n"));
    QCOMPARE(readAll(QDir(folder).filePath(QStringLiteral("~claim-journal"))), journal);
    QCOMPARE(filesIn(folder), (QStringList{"NOS1.TXT", "NOS2.TXT", "NOS3.TXT", "NOS4.TXT", "notes.txt", "~claim-journal"}));
    for (const QString& n : kNos)
        QCOMPARE(readAll(QDir(folder).filePath(n)), m_new[n]);
    QCOMPARE(claims::recoverNotedFolders().size(), 0);
    QCOMPARE(readAll(QDir(folder).filePath(QStringLiteral("~claim-journal"))), journal);
}

// After a kill the user edits the new NOS1.TXT before the program starts again: the start
// does not put the earlier file over the user's edit, nor anything else, and says which claim
// files are of which run. The export asks; refused, nothing changes; accepted, the run's own
// temporary files go, and the month is written whole.
void TestClaimFolder::fileChangedAfterAKillIsNotOverwritten()
{
    TestDatabase db;
    {
        clinic::Connection c;
        fixture::smallClinic(c);
    }
    QTemporaryDir out;
    earlierMonth(out.path());
    QVERIFY(killedAt(db.folder(), out.path(), FileStep::Rename, QStringLiteral("NOS3.TXT")));
    QCOMPARE(readAll(QDir(out.path()).filePath("NOS1.TXT")), m_new["NOS1.TXT"]);
    writeFile(QDir(out.path()).filePath("NOS1.TXT"), "edited by the user\r\n");
    const QMap<QString, QByteArray> before = snapshot(out.path());
    const QStringList records = recordsIn(db.folder());
    QCOMPARE(records.size(), 1);
    const QString told = blockedText(out.path(), "NOS2.TXT", {}, "NOS1.TXT");

    const QList<claims::RecoveryProblem> problems = claims::recoverNotedFolders();
    QCOMPARE(problems.size(), 1);
    QCOMPARE(claims::recoveryText(problems.first()), told);
    QCOMPARE(snapshot(out.path()), before);

    clinic::Connection c;
    Messages::queue(Messages::No);
    claims::ClaimExportRun run(c, monthInput(out.path()));
    QVERIFY(!run.run());
    QCOMPARE(Messages::shown(), QStringList{offered(told)});
    QCOMPARE(snapshot(out.path()), before);
    QCOMPARE(recordsIn(db.folder()), records);

    Messages::reset();
    Messages::queue(Messages::Yes);
    claims::ClaimExportRun again(c, monthInput(out.path()));
    QVERIFY(again.run());
    QCOMPARE(Messages::shown(), (QStringList{offered(told), QStringLiteral("  کپي شده است.    ") + QChar(0x202A) + out.path() + QChar(0x202C) +
                                                                 QStringLiteral("  فايل مربوطه توليد و در مسير    ")}));
    verifyNew(out.path());
    QCOMPARE(recordsIn(db.folder()), QStringList{});
    QCOMPARE(filesIn(QDir(recordsFolder(db.folder())).filePath("set-aside")), records);
    QCOMPARE(claims::recoverNotedFolders().size(), 0);
    verifyNew(out.path());
}

// A memory stick comes back at another mount point (a drive letter on Windows): the folder is
// the same, its path is not.
static void moveFolder(const QString& from, const QString& to) { QVERIFY(QDir().rename(from, to)); }

// The stick is pulled out at the run's first rename (no kill): the run says the folder was
// left halfway, and its record waits.
static void pullStickAtFirstRename(clinic::Connection& c, const QString& first, const QString& away)
{
    claims::setFileStepHook([&](FileStep s, const QString& name) {
        if (s == FileStep::SetAside && name == QLatin1String("NOS1.TXT"))
            moveFolder(first, away);
        return true;
    });
    claims::ClaimExportRun run(c, monthInput(first));
    QVERIFY(!run.run());
    claims::setFileStepHook({});
    QCOMPARE(Messages::shown(),
             QStringList{QStringLiteral("جايگزيني فايلهاي بيمه در پوشه %1 نيمه کاره ماند؛ اجراي بعدي انتقال يا "
                                        "شروع دوباره برنامه فايلهاي پيشين را به جاي خود بر مي گرداند.")
                             .arg(ltr(first))});
}

void TestClaimFolder::killedThenFolderMoved_data()
{
    QTest::addColumn<int>("step");  // -1: the stick is pulled out at the first rename, no kill
    QTest::addColumn<QString>("file");
    QTest::newRow("stick pulled at the first rename") << -1 << QString();
    QTest::newRow("begin") << int(FileStep::Begin) << QString();
    QTest::newRow("mark") << int(FileStep::Mark) << QString();
    QTest::newRow("create NOS1.TXT") << int(FileStep::Create) << QStringLiteral("NOS1.TXT");
    QTest::newRow("write NOS4.TXT") << int(FileStep::Write) << QStringLiteral("NOS4.TXT");
    QTest::newRow("journal") << int(FileStep::Journal) << QString();
    renameAndCommitRows();
}

// A run stops part way; the folder is then found under another path and the month exported
// there; the folder goes back to its first path and the program starts. The export the clerk
// was told of stays byte for byte: the waiting record was settled by the export, through its
// mark, before anything was written.
void TestClaimFolder::killedThenFolderMoved()
{
    QFETCH(int, step);
    QFETCH(QString, file);
    TestDatabase db;
    clinic::Connection c;
    fixture::smallClinic(c);
    QTemporaryDir parent;
    const QString first = parent.filePath(QStringLiteral("stick"));
    const QString second = parent.filePath(QStringLiteral("stick1"));
    QVERIFY(QDir().mkpath(first));
    earlierMonth(first);

    if (step < 0) {
        pullStickAtFirstRename(c, first, second);
        QCOMPARE(recordsIn(db.folder()).size(), 1);
    } else {
        QVERIFY(killedAt(db.folder(), first, FileStep(step), file));
        moveFolder(first, second);
    }
    // The start does not find the folder at its path.
    QCOMPARE(claims::recoverNotedFolders().size(), 0);

    Messages::reset();
    claims::ClaimExportRun run(c, monthInput(second));
    QVERIFY(run.run());
    verifyNew(second);
    const QMap<QString, QByteArray> acknowledged = snapshot(second);

    moveFolder(second, first);
    QCOMPARE(claims::recoverNotedFolders().size(), 0);
    QCOMPARE(snapshot(first), acknowledged);
    QCOMPARE(recordsIn(db.folder()), QStringList{});
    // The next export finds nothing left over either.
    claims::ClaimExportRun again(c, monthInput(first));
    QVERIFY(again.run());
    QCOMPARE(snapshot(first), acknowledged);
}

// Two folders each with a run stopped halfway through its renames: an export into one settles
// that folder's record alone; the start settles the other.
void TestClaimFolder::twoFoldersEachWithAWaitingRecord()
{
    TestDatabase db;
    {
        clinic::Connection c;
        fixture::smallClinic(c);
    }
    QTemporaryDir parent;
    const QString a = parent.filePath(QStringLiteral("a")), moved = parent.filePath(QStringLiteral("a-moved"));
    const QString b = parent.filePath(QStringLiteral("b"));
    QVERIFY(QDir().mkpath(a));
    QVERIFY(QDir().mkpath(b));
    earlierMonth(a);
    earlierMonth(b);
    QVERIFY(killedAt(db.folder(), a, FileStep::Rename, QStringLiteral("NOS2.TXT")));
    QVERIFY(killedAt(db.folder(), b, FileStep::Rename, QStringLiteral("NOS2.TXT")));
    QCOMPARE(recordsIn(db.folder()).size(), 2);
    moveFolder(a, moved);
    const QMap<QString, QByteArray> bHalfway = snapshot(b);

    clinic::Connection c;
    claims::ClaimExportRun run(c, monthInput(moved));
    QVERIFY(run.run());
    verifyNew(moved);
    QCOMPARE(snapshot(b), bHalfway);
    QCOMPARE(recordsIn(db.folder()).size(), 1);

    moveFolder(moved, a);
    QCOMPARE(claims::recoverNotedFolders().size(), 0);
    verifyNew(a);
    verifyEarlier(b);
    QCOMPARE(recordsIn(db.folder()), QStringList{});
}

void TestClaimFolder::copiedFromAnotherMachine_data()
{
    QTest::addColumn<bool>("marker");  // the run's mark in the claim folder
    QTest::addColumn<bool>("record");  // its record in this program's data folder
    QTest::newRow("a mark without a record") << true << false;
    QTest::newRow("a record without its mark, the run's set-aside file at its path") << false << true;
    QTest::newRow("a mark and its record, files written after them") << true << true;
}

// A run stopped halfway (its record saying that NOS1 to NOS4 are its new files, of the same bytes
// as this month's) where a program that did not know the record has exported the month since:
// the mark alone is the user's file; the record with the run's set-aside file at its path but
// without its mark is told, not followed; the two together find files written after the record
// (same bytes, a later write). Nothing of the export changes, and the files the record does not
// own are never touched.
void TestClaimFolder::copiedFromAnotherMachine()
{
    QFETCH(bool, marker);
    QFETCH(bool, record);
    TestDatabase db;
    clinic::Connection c;
    fixture::smallClinic(c);
    QTemporaryDir parent;
    const QString folder = parent.filePath(QStringLiteral("claims"));
    QVERIFY(QDir().mkpath(folder));
    earlierMonth(folder);

    // The other machine's run, stopped after its renames of NOS1 and NOS2.
    const QString token = QStringLiteral("0123456789abcdef0123456789abcdef");
    const QString markName = QStringLiteral("~claim-%1.run").arg(token);
    QByteArray text = "claim-run 3\nfolder\t" + QDir::cleanPath(folder).toUtf8() + "\ntoken\t" + token.toLatin1() +
                      "\nstate\treplacing\n";
    for (const QString& n : kNos) {
        const QByteArray earlier = n == "NOS1.TXT" ? kEarlier1 : n == "NOS3.TXT" ? kEarlier3 : QByteArray();
        text += "file\t" + n.toLatin1() + '\t' + QByteArray::number(m_new[n].size()) + '\t' + sha256(m_new[n]) +
                "\t1700000000000\t" +
                (earlier.isEmpty() ? QByteArray("-\t-") : QByteArray::number(earlier.size()) + '\t' + sha256(earlier)) +
                '\n';
    }
    text += "end\n";
    writeFile(QDir(folder).filePath(setAsideNameOfToken(token, "NOS1.TXT")), kEarlier1);
    if (marker)
        writeFile(QDir(folder).filePath(markName), token.toLatin1() + '\n');
    const QString recordPath = QDir(recordsFolder(db.folder())).filePath(token + ".run");

    // The month exported by a program without the record.
    claims::ClaimExportRun run(c, monthInput(folder));
    QVERIFY(run.run());
    const QMap<QString, QByteArray> acknowledged = snapshot(folder);
    QCOMPARE(acknowledged.value("NOS1.TXT"), m_new["NOS1.TXT"]);
    QCOMPARE(acknowledged.value(setAsideNameOfToken(token, "NOS1.TXT")), kEarlier1);
    QCOMPARE(acknowledged.contains(markName), marker);

    if (record) {
        QVERIFY(QDir().mkpath(recordsFolder(db.folder())));
        writeFile(recordPath, text);
    }
    Messages::reset();
    const QList<claims::RecoveryProblem> problems = claims::recoverNotedFolders();
    QCOMPARE(snapshot(folder), acknowledged);
    if (record)
        Messages::queue(Messages::No);
    claims::ClaimExportRun again(c, monthInput(folder));
    const bool exported = again.run();
    QCOMPARE(snapshot(folder), acknowledged);
    if (record) {
        // Files written after the record (with its mark), or the run's set-aside file at its
        // path without its mark: it is not followed, and the clerk is told.
        QCOMPARE(problems.size(), 1);
        QCOMPARE(int(problems.first().kind), int(claims::Recovery::Untrusted));
        QCOMPARE(claims::recoveryText(problems.first()),
                 blockedText(folder, "NOS1.TXT، NOS2.TXT، NOS3.TXT، NOS4.TXT", {}, {}, true));
        QVERIFY(!exported);
        QCOMPARE(readAll(recordPath), text);
    } else {
        QCOMPARE(problems.size(), 0);
        QVERIFY(exported);
        QCOMPARE(recordsIn(db.folder()), QStringList{});
    }
}

// After a kill halfway through the renames the clerk empties the folder and makes it again
// with the earlier month: the record is not followed over the folder made after it, and the
// month is exported into it.
void TestClaimFolder::folderEmptiedAndMadeAgain()
{
    TestDatabase db;
    clinic::Connection c;
    fixture::smallClinic(c);
    QTemporaryDir parent;
    const QString folder = parent.filePath(QStringLiteral("claims"));
    QVERIFY(QDir().mkpath(folder));
    earlierMonth(folder);
    QVERIFY(killedAt(db.folder(), folder, FileStep::Rename, QStringLiteral("NOS3.TXT")));
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(QDir().mkpath(folder));
    earlierMonth(folder);

    QCOMPARE(claims::recoverNotedFolders().size(), 0);
    verifyEarlier(folder);
    claims::ClaimExportRun run(c, monthInput(folder));
    QVERIFY(run.run());
    verifyNew(folder);
    QCOMPARE(claims::recoverNotedFolders().size(), 0);
    verifyNew(folder);
}

// A record's next state written aside when the program was stopped, before it took the
// record's place: the start removes it (with or without its record); other files stay.
void TestClaimFolder::stagedRecordsGoAtTheStart()
{
    TestDatabase db;
    {
        clinic::Connection c;
        fixture::smallClinic(c);
    }
    QTemporaryDir out;
    earlierMonth(out.path());
    // A run stopped before its first record took its place, and one halfway through its renames
    // whose next state was being written.
    QVERIFY(QDir().mkpath(recordsFolder(db.folder())));
    const QString alone = QStringLiteral("0123456789abcdef0123456789abcdef.run.new");
    writeFile(QDir(recordsFolder(db.folder())).filePath(alone), "claim-run 3\nfolder\t");
    QVERIFY(killedAt(db.folder(), out.path(), FileStep::Rename, QStringLiteral("NOS2.TXT")));
    const QStringList runs = recordsIn(db.folder()).filter(QRegularExpression(QStringLiteral("\\.run$")));
    QCOMPARE(runs.size(), 1);
    const QString record = runs.constFirst();
    writeFile(QDir(recordsFolder(db.folder())).filePath(record + ".new"), "claim-run 3\nfolder\t/else");
    const QStringList others = {"notes.run.new", "0123.run.new", "0123456789ABCDEF0123456789ABCDEF.run.new"};
    for (const QString& n : others)
        writeFile(QDir(recordsFolder(db.folder())).filePath(n), "other\n");

    QCOMPARE(claims::recoverNotedFolders().size(), 0);
    verifyEarlier(out.path());
    QStringList left = others;
    left.sort();
    QCOMPARE(recordsIn(db.folder()), left);
}

// "بله" to setting a blocked run's record aside, and the run killed at its last step: its own
// files and mark gone, the record being kept among the followed ones, written aside and not yet
// renamed. The next start removes that next state written aside; the record, whose folder now
// holds nothing of its run, waits as it was; the month's files stand. Other names there are not
// the program's: they stay.
void TestClaimFolder::keptRecordWrittenAsideGoesAtTheStart()
{
    TestDatabase db;
    clinic::Connection c;
    fixture::smallClinic(c);
    QTemporaryDir parent;
    const QString folder = parent.filePath(QStringLiteral("claims"));
    QVERIFY(QDir().mkpath(folder));
    earlierMonth(folder);
    QVERIFY(killedAt(db.folder(), folder, FileStep::Rename, QStringLiteral("NOS3.TXT")));
    {
        QFile f(QDir(folder).filePath("NOS1.TXT"));
        QVERIFY(f.open(QIODevice::Append));
        f.write("a line added by hand\r\n");
    }
    const QStringList records = recordsIn(db.folder());
    QCOMPARE(records.size(), 1);
    const QString record = records.first();
    Messages::queue(Messages::Yes);
    claims::ClaimExportRun run(c, monthInput(folder));
    QVERIFY(run.run());
    verifyNew(folder);
    // As the kill left it: the record not yet moved aside, its kept copy not yet renamed.
    const QString runs = recordsFolder(db.folder());
    const QString followed = QDir(runs).filePath(QStringLiteral("followed"));
    QVERIFY(QDir().rename(QDir(runs).filePath(QStringLiteral("set-aside/") + record), QDir(runs).filePath(record)));
    QVERIFY(QDir().rename(QDir(followed).filePath(record), QDir(followed).filePath(record + ".new")));
    QStringList others = {"notes.run.new", "0123.run.new", "0123456789ABCDEF0123456789ABCDEF.run.new",
                          record + ".new.txt"};
    for (const QString& n : others)
        writeFile(QDir(followed).filePath(n), "other\n");
    const QMap<QString, QByteArray> before = snapshot(folder);

    QCOMPARE(claims::recoverNotedFolders().size(), 0);
    QCOMPARE(snapshot(folder), before);
    QCOMPARE(recordsIn(db.folder()), records);
    others.sort();
    QCOMPARE(filesIn(followed), others);
}

// A copy of a folder, its files with or without their write times (a copy made without them
// has later ones).
static void copyFolder(const QString& from, const QString& to, bool keepTimes)
{
    QVERIFY(QDir().mkpath(to));
    for (const QString& n : filesIn(from)) {
        const QString target = QDir(to).filePath(n);
        QVERIFY(QFile::copy(QDir(from).filePath(n), target));
        const QDateTime written = QFileInfo(QDir(from).filePath(n)).fileTime(QFileDevice::FileModificationTime);
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(keepTimes ? written : written.addSecs(5), QFileDevice::FileModificationTime));
    }
}

static QString doneText(const QString& folder)
{
    return QStringLiteral("  کپي شده است.    ") + QChar(0x202A) + folder + QChar(0x202C) + QStringLiteral("  فايل مربوطه توليد و در مسير    ");
}

void TestClaimFolder::copiedFolderExportedFirst_data()
{
    QTest::addColumn<bool>("pulled");     // the stick pulled at the first rename, else a kill at NOS3's rename
    QTest::addColumn<bool>("keepTimes");  // the copy keeps the files' write times
    QTest::addColumn<bool>("earlierBuild");  // the record as the earlier build wrote it (no place)
    QTest::newRow("killed, copied with its times") << false << true << false;
    QTest::newRow("killed, copied without its times") << false << false << false;
    QTest::newRow("stick pulled, copied with its times") << true << true << false;
    QTest::newRow("stick pulled, copied without its times") << true << false << false;
    QTest::newRow("killed under the earlier build, copied with its times") << false << true << true;
}

// A run stops part way and its stick is away; the clerk copies the stick's folder and exports
// the month into the copy first. The copy is put right as the run's folder and gets the month;
// the record waits for the stick, which is put right when it is back at its path. Nothing is
// told at the start, and the copy's acknowledged export stands.
void TestClaimFolder::copiedFolderExportedFirst()
{
    QFETCH(bool, pulled);
    QFETCH(bool, keepTimes);
    QFETCH(bool, earlierBuild);
    TestDatabase db;
    clinic::Connection c;
    fixture::smallClinic(c);
    QTemporaryDir parent;
    const QString first = parent.filePath(QStringLiteral("stick"));
    const QString away = parent.filePath(QStringLiteral("away"));
    const QString copy = parent.filePath(QStringLiteral("copy"));
    QVERIFY(QDir().mkpath(first));
    earlierMonth(first);
    if (pulled) {
        pullStickAtFirstRename(c, first, away);
    } else {
        QVERIFY(killedAt(db.folder(), first, FileStep::Rename, QStringLiteral("NOS3.TXT")));
        moveFolder(first, away);
    }
    const QStringList records = recordsIn(db.folder());
    QCOMPARE(records.size(), 1);
    if (earlierBuild) {
        // Format 3 kept no place of the folder on its disk.
        const QString path = QDir(recordsFolder(db.folder())).filePath(records.first());
        QByteArray text = readAll(path);
        QVERIFY(text.startsWith("claim-run 4\n"));
        text.replace("claim-run 4\n", "claim-run 3\n");
        text.remove(text.indexOf("place\t"), text.indexOf('\n', text.indexOf("place\t")) - text.indexOf("place\t") + 1);
        QVERIFY(!text.contains("place"));
        writeFile(path, text);
    }
    const QMap<QString, QByteArray> stick = snapshot(away);
    copyFolder(away, copy, keepTimes);
    QCOMPARE(snapshot(copy), stick);

    Messages::reset();
    // Without their times the run's new files in the copy are not provably its own: the clerk
    // is told and sets the record aside for the copy.
    const bool told = !pulled && !keepTimes;
    const QString blocked = blockedText(copy, "NOS1.TXT، NOS2.TXT", {}, {});
    if (told)
        Messages::queue(Messages::Yes);
    claims::ClaimExportRun run(c, monthInput(copy));
    QVERIFY(run.run());
    QCOMPARE(Messages::shown(), (told ? QStringList{offered(blocked), doneText(copy)} : QStringList{doneText(copy)}));
    verifyNew(copy);
    const QMap<QString, QByteArray> acknowledged = snapshot(copy);
    QCOMPARE(recordsIn(db.folder()), records);
    QCOMPARE(snapshot(away), stick);

    // The stick back at its path: put right at the start, nothing told.
    moveFolder(away, first);
    QCOMPARE(claims::recoverNotedFolders().size(), 0);
    verifyEarlier(first);
    QCOMPARE(recordsIn(db.folder()).filter(QRegularExpression(QStringLiteral("\\.run$"))), QStringList{});
    QCOMPARE(snapshot(copy), acknowledged);
    Messages::reset();
    claims::ClaimExportRun again(c, monthInput(first));
    QVERIFY(again.run());
    QCOMPARE(Messages::shown(), QStringList{doneText(first)});
    verifyNew(first);
    QCOMPARE(snapshot(copy), acknowledged);
}

void TestClaimFolder::markCopiedAlone_data()
{
    QTest::addColumn<bool>("lastMonth");  // the folder holds last month's set
    QTest::newRow("into an empty folder") << false;
    QTest::newRow("into a folder holding last month's set") << true;
}

// A run's mark copied alone into another folder: nothing of the run is there, nothing is told
// of a halfway transfer and the month is written; the mark stays as the user's file and the
// record waits for the run's own folder, which the start puts right.
void TestClaimFolder::markCopiedAlone()
{
    QFETCH(bool, lastMonth);
    TestDatabase db;
    clinic::Connection c;
    fixture::smallClinic(c);
    QTemporaryDir parent;
    const QString first = parent.filePath(QStringLiteral("stick"));
    const QString other = parent.filePath(QStringLiteral("other"));
    QVERIFY(QDir().mkpath(first));
    QVERIFY(QDir().mkpath(other));
    earlierMonth(first);
    if (lastMonth)
        earlierMonth(other);
    QVERIFY(killedAt(db.folder(), first, FileStep::Rename, QStringLiteral("NOS3.TXT")));
    const QStringList marks = filesIn(first).filter(QRegularExpression(QStringLiteral("^~claim-[0-9a-f]{32}\\.run$")));
    QCOMPARE(marks.size(), 1);
    const QString mark = marks.first();
    QVERIFY(QFile::copy(QDir(first).filePath(mark), QDir(other).filePath(mark)));
    const QByteArray markBytes = readAll(QDir(other).filePath(mark));
    const QMap<QString, QByteArray> halfway = snapshot(first);

    claims::ClaimExportRun run(c, monthInput(other));
    QVERIFY(run.run());
    QCOMPARE(Messages::shown(), QStringList{doneText(other)});
    QStringList expected = kNos + QStringList{mark};
    if (lastMonth)
        expected << "notes.txt";
    expected.sort();
    QCOMPARE(filesIn(other), expected);
    for (const QString& n : kNos)
        QCOMPARE(readAll(QDir(other).filePath(n)), m_new[n]);
    QCOMPARE(readAll(QDir(other).filePath(mark)), markBytes);
    QCOMPARE(snapshot(first), halfway);
    QCOMPARE(recordsIn(db.folder()).size(), 1);

    QCOMPARE(claims::recoverNotedFolders().size(), 0);
    verifyEarlier(first);
    QCOMPARE(recordsIn(db.folder()), QStringList{});
    QCOMPARE(readAll(QDir(other).filePath(mark)), markBytes);
}

void TestClaimFolder::markGoneByHand_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("mark deleted") << "deleted";
    QTest::newRow("mark renamed") << "renamed";
    QTest::newRow("folder copied back to its path without the mark") << "copied back";
    QTest::newRow("folder copied to its path without the mark, the own folder back later") << "copy, own back";
}

// After a kill the clerk deletes or renames the run's mark. The folder is still the run's own
// (its place on the disk): the start puts it right. A folder copied back to the run's path
// without the mark is not provably the run's own: the start tells it with its folder, and the
// export window sets the record aside once the month stands there.
void TestClaimFolder::markGoneByHand()
{
    QFETCH(QString, how);
    TestDatabase db;
    clinic::Connection c;
    fixture::smallClinic(c);
    QTemporaryDir parent;
    const QString first = parent.filePath(QStringLiteral("stick"));
    QVERIFY(QDir().mkpath(first));
    earlierMonth(first);
    QVERIFY(killedAt(db.folder(), first, FileStep::Rename, QStringLiteral("NOS3.TXT")));
    const QString mark = filesIn(first).filter(QRegularExpression(QStringLiteral("^~claim-[0-9a-f]{32}\\.run$"))).value(0);
    QVERIFY(!mark.isEmpty());
    const QString markPath = QDir(first).filePath(mark);
    const QByteArray markBytes = readAll(markPath);
    if (how == "deleted") {
        QVERIFY(QFile::remove(markPath));
    } else if (how == "renamed") {
        QVERIFY(QFile::rename(markPath, QDir(first).filePath("mark.txt")));
    } else if (how == "copied back") {
        QVERIFY(QFile::remove(markPath));
        copyFolder(first, parent.filePath("copy"), true);
        QVERIFY(QDir(first).removeRecursively());
        moveFolder(parent.filePath("copy"), first);
    } else {
        // The own folder, mark and all, taken away (another stick in its slot); the clerk's copy
        // of its files with their times, the mark left out, at its path.
        moveFolder(first, parent.filePath("own"));
        copyFolder(parent.filePath("own"), first, true);
        QVERIFY(QFile::remove(markPath));
    }

    const QList<claims::RecoveryProblem> problems = claims::recoverNotedFolders();
    if (how == "deleted" || how == "renamed") {
        QCOMPARE(problems.size(), 0);
        if (how == "renamed") {
            QCOMPARE(readAll(QDir(first).filePath("mark.txt")), markBytes);
            QVERIFY(QFile::remove(QDir(first).filePath("mark.txt")));
        }
        verifyEarlier(first);
        QCOMPARE(recordsIn(db.folder()), QStringList{});
        claims::ClaimExportRun run(c, monthInput(first));
        QVERIFY(run.run());
        QCOMPARE(Messages::shown(), QStringList{doneText(first)});
        verifyNew(first);
        return;
    }
    const QString told = blockedText(first, "NOS1.TXT، NOS2.TXT", {}, {});
    QCOMPARE(problems.size(), 1);
    QCOMPARE(claims::recoveryText(problems.first()), told);
    const QMap<QString, QByteArray> halfway = snapshot(first);
    QCOMPARE(recordsIn(db.folder()).size(), 1);
    Messages::queue(Messages::Yes);
    claims::ClaimExportRun run(c, monthInput(first));
    QVERIFY(run.run());
    QCOMPARE(Messages::shown(), (QStringList{offered(told), doneText(first)}));
    verifyNew(first);
    QCOMPARE(recordsIn(db.folder()), QStringList{});
    QCOMPARE(claims::recoverNotedFolders().size(), 0);
    verifyNew(first);
    Q_UNUSED(halfway);
    if (how != "copy, own back")
        return;
    // The own folder back at its path with the run's mark: put right at the start, nothing told.
    const QString copy = parent.filePath("copy");
    moveFolder(first, copy);
    moveFolder(parent.filePath("own"), first);
    QCOMPARE(claims::recoverNotedFolders().size(), 0);
    verifyEarlier(first);
    QCOMPARE(recordsIn(db.folder()), QStringList{});
    verifyNew(copy);
}

void TestClaimFolder::yesThenTheRun_data()
{
    QTest::addColumn<QString>("then");
    QTest::newRow("the same month") << "month";
    QTest::newRow("another insurer") << "other insurer";
    QTest::newRow("an empty month") << "empty month";
    QTest::newRow("a missing clinic code") << "no clinic code";
    QTest::newRow("a full disk") << "full disk";
}

// A kill halfway through the renames, then NOS1.TXT edited by hand: the folder is blocked. The
// clerk answers "بله" to setting the record aside; the run's files go only once the whole new
// set of the same names stands. A run of another insurer's file goes on without the question
// and leaves the record and its files; a run that stops leaves everything as it was, and the
// next start tells it again.
void TestClaimFolder::yesThenTheRun()
{
    QFETCH(QString, then);
    TestDatabase db;
    clinic::Connection c;
    fixture::smallClinic(c);
    QTemporaryDir parent;
    const QString folder = parent.filePath(QStringLiteral("claims"));
    const QString clean = parent.filePath(QStringLiteral("clean"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QDir().mkpath(clean));
    earlierMonth(folder);
    QVERIFY(killedAt(db.folder(), folder, FileStep::Rename, QStringLiteral("NOS3.TXT")));
    {
        QFile f(QDir(folder).filePath("NOS1.TXT"));
        QVERIFY(f.open(QIODevice::Append));
        f.write("a line added by hand\r\n");
    }
    const QMap<QString, QByteArray> before = snapshot(folder);
    const QStringList records = recordsIn(db.folder());
    QCOMPARE(records.size(), 1);
    const QString told = blockedText(folder, "NOS2.TXT", {}, "NOS1.TXT");

    claims::ClaimRunInput in = monthInput(folder);
    QByteArray tamin;
    if (then == "other insurer") {
        in.insurer = fixture::kTamin;
        claims::ClaimRunInput cleanRun = in;
        cleanRun.folder = clean;
        claims::ClaimExportRun run(c, cleanRun);
        QVERIFY(run.run());
        tamin = readAll(QDir(clean).filePath("TAMIN.TXT"));
        Messages::reset();
    } else if (then == "empty month") {
        in.firstDay = QStringLiteral("03/09/01");
        in.lastDay = QStringLiteral("03/09/30");
    } else if (then == "no clinic code") {
        c.exec(QStringLiteral("UPDATE bime SET phis_code = NULL WHERE bim_code = 105"));
    } else if (then == "full disk") {
        claims::setFileStepHook([](FileStep s, const QString& name) { return !(s == FileStep::Write && name == "NOS2.TXT"); },
                                std::make_error_code(std::errc::no_space_on_device));
    }
    if (then != "other insurer")
        Messages::queue(Messages::Yes);
    claims::ClaimExportRun run(c, in);
    const bool written = run.run();
    claims::setFileStepHook({});

    if (then == "month") {
        QVERIFY(written);
        QCOMPARE(Messages::shown(), (QStringList{offered(told), doneText(folder)}));
        verifyNew(folder);
        QCOMPARE(recordsIn(db.folder()), QStringList{});
        QCOMPARE(filesIn(QDir(recordsFolder(db.folder())).filePath("set-aside")), records);
        QCOMPARE(claims::recoverNotedFolders().size(), 0);
        return;
    }
    QMap<QString, QByteArray> expected = before;
    if (then == "other insurer") {
        QVERIFY(written);
        QCOMPARE(Messages::shown(),
                 (QStringList{told + QStringLiteral("\n\nاين انتقال فايلهايي با نامهاي ديگر مي نويسد و به فايلهاي بالا دست "
                                                    "نمي زند؛ سابقه انتقال نيمه کاره مي ماند."),
                              doneText(folder)}));
        expected["TAMIN.TXT"] = tamin;
    } else {
        QVERIFY(!written);
        const QString stop =
            then == "empty month"      ? QStringLiteral("هيچ موردي پيدا نشد")
            : then == "no clinic code" ? QStringLiteral("کد مرکز نزد بيمه «خدمات درماني» در جدول بيمه ها ثبت نشده است")
                                       : QStringLiteral("فايل بيمه NOS2.TXT نوشته نشد: جاي خالي ديسک تمام شده است. "
                                                        "فايلهاي پيشين پوشه همان گونه که بودند مانده اند.");
        QCOMPARE(Messages::shown(), (QStringList{offered(told), stop}));
    }
    QCOMPARE(snapshot(folder), expected);
    QCOMPARE(recordsIn(db.folder()), records);
    const QList<claims::RecoveryProblem> problems = claims::recoverNotedFolders();
    QCOMPARE(problems.size(), 1);
    QCOMPARE(claims::recoveryText(problems.first()), told);
    QCOMPARE(snapshot(folder), expected);
}

// The data folder's records folder cannot be written in: the run names that folder, and the
// claim folder is as it was.
void TestClaimFolder::recordsFolderUnwritable()
{
    TestDatabase db;
    clinic::Connection c;
    fixture::smallClinic(c);
    QTemporaryDir out;
    earlierMonth(out.path());
    const QString records = recordsFolder(db.folder());
    QVERIFY(QDir().mkpath(records));
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), records}) != 0)
        QSKIP("no way to make a folder unwritable here");
    claims::ClaimExportRun run(c, monthInput(out.path()));
    const bool written = run.run();
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), records});
    QVERIFY(!written);
    QCOMPARE(Messages::shown(),
             QStringList{QStringLiteral("سابقه انتقال در پوشه %1 نوشته نشد: برنامه اجازه نوشتن در اين پوشه را ندارد. "
                                        "فايلهاي بيمه جايگزين نشدند و فايلهاي پيشين پوشه مقصد همان گونه که بودند مانده "
                                        "اند.")
                             .arg(ltr(records))});
    verifyEarlier(out.path());
    QCOMPARE(recordsIn(db.folder()), QStringList{});
}

void TestClaimFolder::secondRunKilledOverATold_data()
{
    QTest::addColumn<bool>("atStart");  // told by the start of the program, else by the next run
    QTest::newRow("told at the start") << true;
    QTest::newRow("told by the next run") << false;
}

// A run killed halfway, NOS1.TXT edited by hand, then "بله" to setting its record aside and the
// second run killed halfway too. The second run is undone before the first is told: the
// message names the files as they stand then, the edited NOS1.TXT as changed, not as the
// stopped run's.
void TestClaimFolder::secondRunKilledOverATold()
{
    QFETCH(bool, atStart);
    TestDatabase db;
    clinic::Connection c;
    fixture::smallClinic(c);
    QTemporaryDir parent;
    QString folder;
    QMap<QString, QByteArray> told;
    QString first;
    // The records are read in the order of their names: the fault shows when the first run's
    // comes first, so the two runs are made again until it does.
    for (int attempt = 0; attempt < 40; ++attempt) {
        folder = parent.filePath(QStringLiteral("claims%1").arg(attempt));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QDir(recordsFolder(db.folder())).removeRecursively());
        earlierMonth(folder);
        QVERIFY(killedAt(db.folder(), folder, FileStep::Rename, QStringLiteral("NOS3.TXT")));
        QFile f(QDir(folder).filePath("NOS1.TXT"));
        QVERIFY(f.open(QIODevice::Append));
        f.write("a line added by hand\r\n");
        f.close();
        told = snapshot(folder);
        QCOMPARE(recordsIn(db.folder()).size(), 1);
        first = recordsIn(db.folder()).first();
        QVERIFY(killedAt(db.folder(), folder, FileStep::Rename, QStringLiteral("NOS3.TXT"), false, true));
        QCOMPARE(recordsIn(db.folder()).size(), 2);
        if (recordsIn(db.folder()).first() == first)
            break;
    }
    QCOMPARE(recordsIn(db.folder()).first(), first);
    QVERIFY(snapshot(folder) != told);
    const QString text = blockedText(folder, "NOS2.TXT", {}, "NOS1.TXT");

    if (atStart) {
        const QList<claims::RecoveryProblem> problems = claims::recoverNotedFolders();
        QCOMPARE(problems.size(), 1);
        QCOMPARE(claims::recoveryText(problems.first()), text);
        QCOMPARE(snapshot(folder), told);
        QCOMPARE(recordsIn(db.folder()), QStringList{first});
        return;
    }
    Messages::queue(Messages::Yes);
    claims::ClaimExportRun run(c, monthInput(folder));
    QVERIFY(run.run());
    QCOMPARE(Messages::shown(), (QStringList{offered(text), doneText(folder)}));
    verifyNew(folder);
    QCOMPARE(recordsIn(db.folder()), QStringList{});
    QCOMPARE(filesIn(QDir(recordsFolder(db.folder())).filePath("set-aside")), QStringList{first});
}

void TestClaimFolder::killBetweenMarkAndRecord_data()
{
    QTest::addColumn<bool>("undo");        // the record being retired is one the next run undid
    QTest::addColumn<bool>("unwritable");  // the record cannot be removed (no kill)
    QTest::newRow("killed after the commit") << false << false;
    QTest::newRow("killed after an undo by the next run") << true << false;
    QTest::newRow("records folder unwritable after the commit") << false << true;
    QTest::newRow("records folder unwritable after an undo by the next run") << true << true;
}

// The mark is gone and the record stays: a kill between the two removals, or a record that
// cannot be removed then. The next start retires the record and the folder stands as it was
// settled.
void TestClaimFolder::killBetweenMarkAndRecord()
{
    QFETCH(bool, undo);
    QFETCH(bool, unwritable);
    TestDatabase db;
    clinic::Connection c;
    fixture::smallClinic(c);
    QTemporaryDir out;
    earlierMonth(out.path());
    if (undo)
        QVERIFY(killedAt(db.folder(), out.path(), FileStep::Rename, QStringLiteral("NOS3.TXT")));
    if (unwritable) {
        // The first retirement fails: the undone run's, or the run's own after its commit.
        bool first = true;
        claims::setFileStepHook([&](FileStep s, const QString&) {
            if (s != FileStep::Retire || !first)
                return true;
            first = false;
            return false;
        }, std::make_error_code(std::errc::permission_denied));
        claims::ClaimExportRun run(c, monthInput(out.path()));
        QVERIFY(run.run());
        claims::setFileStepHook({});
        QCOMPARE(Messages::shown(), QStringList{doneText(out.path())});
        QCOMPARE(recordsIn(db.folder()).size(), 1);
    } else {
        QVERIFY(killedAt(db.folder(), out.path(), FileStep::Retire, QString()));
        QCOMPARE(recordsIn(db.folder()).size(), undo ? 1 : 1);
    }
    QCOMPARE(ownTemporaries(out.path()), QStringList{});
    QCOMPARE(filesIn(out.path()).filter(QStringLiteral("~claim-")), QStringList{});

    QCOMPARE(claims::recoverNotedFolders().size(), 0);
    QCOMPARE(recordsIn(db.folder()), QStringList{});
    if (undo && !unwritable)
        verifyEarlier(out.path());  // the run was killed before its own files were made
    else
        verifyNew(out.path());
}

void TestClaimFolder::runOfSomeOrOtherNames_data()
{
    QTest::addColumn<bool>("readable");  // the blocked record can be read, else it is cut short
    QTest::addColumn<QString>("run");    // "one fund": the unmerged run of NOS2.TXT; "tamin": TAMIN.TXT
    QTest::newRow("one fund of the record's files") << true << "one fund";
    QTest::newRow("a record that cannot be read, another insurer") << false << "tamin";
    QTest::newRow("a record that cannot be read, one fund of its files") << false << "one fund";
}

// A folder blocked by a stopped run's record, then a run that writes some of its files, or
// none: the text names what the run replaces, never saying it touches none when it does, and
// the run goes on leaving the record. A record that cannot be read is covered by the names its
// lines still give: a run of other names, or of only some of them, leaves it as it is.
void TestClaimFolder::runOfSomeOrOtherNames()
{
    QFETCH(bool, readable);
    QFETCH(QString, run);
    TestDatabase db;
    clinic::Connection c;
    fixture::smallClinic(c);
    // The unmerged run's lines carry each prescription's physiotherapist code.
    c.exec(QStringLiteral("UPDATE khadamat SET kh_fizio_nemzam = 'F1'"));
    QTemporaryDir parent;
    const QString folder = parent.filePath(QStringLiteral("claims"));
    const QString clean = parent.filePath(QStringLiteral("clean"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QDir().mkpath(clean));
    earlierMonth(folder);
    QVERIFY(killedAt(db.folder(), folder, FileStep::Rename, QStringLiteral("NOS3.TXT")));
    {
        QFile f(QDir(folder).filePath("NOS1.TXT"));
        QVERIFY(f.open(QIODevice::Append));
        f.write("a line added by hand\r\n");
    }
    const QStringList records = recordsIn(db.folder());
    QCOMPARE(records.size(), 1);
    const QString recordPath = QDir(recordsFolder(db.folder())).filePath(records.first());
    if (!readable) {
        // Cut short: its folder and its file lines read, not its end.
        QByteArray text = readAll(recordPath);
        text.chop(QByteArrayLiteral("end\n").size());
        writeFile(recordPath, text);
    }
    const QByteArray record = readAll(recordPath);

    claims::ClaimRunInput in = monthInput(folder);
    QString file;
    if (run == "tamin") {
        in.insurer = fixture::kTamin;
        file = QStringLiteral("TAMIN.TXT");
    } else {
        in.lines = claims::ClaimLines::EachServiceRow;
        in.allFunds = false;
        in.fund = QStringLiteral("خويش فرما");
        file = QStringLiteral("NOS2.TXT");
    }
    // The file as a run into a clean folder writes it.
    claims::ClaimRunInput cleanRun = in;
    cleanRun.folder = clean;
    claims::ClaimExportRun first(c, cleanRun);
    QVERIFY(first.run());
    const QByteArray written = readAll(QDir(clean).filePath(file));
    Messages::reset();

    const QMap<QString, QByteArray> before = snapshot(folder);
    const QString told = readable ? blockedText(folder, "NOS2.TXT", {}, "NOS1.TXT") : unreadableText(folder);
    claims::ClaimExportRun other(c, in);
    QVERIFY(other.run());
    const QString goesOn =
        run == "tamin"
            ? QStringLiteral("اين انتقال فايلهايي با نامهاي ديگر مي نويسد و به فايلهاي بالا دست نمي زند؛ سابقه انتقال "
                             "نيمه کاره مي ماند.")
            : QStringLiteral("اين انتقال NOS2.TXT را از نو مي نويسد و به ديگر فايلهاي آن انتقال نيمه کاره دست نمي زند؛ "
                             "سابقه انتقال نيمه کاره مي ماند.");
    QCOMPARE(Messages::shown(), (QStringList{told + QStringLiteral("\n\n") + goesOn, doneText(folder)}));
    QMap<QString, QByteArray> expected = before;
    expected[file] = written;
    QCOMPARE(snapshot(folder), expected);
    QCOMPARE(readAll(recordPath), record);

    // The record stays, and is told at the next start as the folder now stands.
    const QList<claims::RecoveryProblem> problems = claims::recoverNotedFolders();
    QCOMPARE(problems.size(), 1);
    QCOMPARE(claims::recoveryText(problems.first()),
             readable ? blockedText(folder, {}, {}, "NOS1.TXT، NOS2.TXT") : unreadableText(folder));
    QCOMPARE(snapshot(folder), expected);
}

void TestClaimFolder::runWritingNothingOverATold_data()
{
    QTest::addColumn<bool>("eachRow");  // the unmerged window, else the export window
    QTest::addColumn<QString>("fund");
    QTest::newRow("the export window, one fund") << false << QStringLiteral("خويش فرما");
    QTest::newRow("the unmerged window, a fund without a file") << true << QStringLiteral("بستري شهري");
}

// A folder told of a stopped run, then a run of Medical Services that writes no file (one fund in
// the export window, a fund without a file in the unmerged one): it says only that no file is
// made, never that it writes files of other names; folder and record stay as they were.
void TestClaimFolder::runWritingNothingOverATold()
{
    QFETCH(bool, eachRow);
    QFETCH(QString, fund);
    TestDatabase db;
    clinic::Connection c;
    fixture::smallClinic(c);
    QTemporaryDir parent;
    const QString folder = parent.filePath(QStringLiteral("claims"));
    QVERIFY(QDir().mkpath(folder));
    earlierMonth(folder);
    QVERIFY(killedAt(db.folder(), folder, FileStep::Rename, QStringLiteral("NOS3.TXT")));
    {
        QFile f(QDir(folder).filePath("NOS1.TXT"));
        QVERIFY(f.open(QIODevice::Append));
        f.write("a line added by hand\r\n");
    }
    const QStringList records = recordsIn(db.folder());
    QCOMPARE(records.size(), 1);
    const QByteArray record = readAll(QDir(recordsFolder(db.folder())).filePath(records.first()));
    const QMap<QString, QByteArray> before = snapshot(folder);

    claims::ClaimRunInput in = monthInput(folder);
    in.allFunds = false;
    in.fund = fund;
    if (eachRow)
        in.lines = claims::ClaimLines::EachServiceRow;
    claims::ClaimExportRun run(c, in);
    QVERIFY(!run.run());
    QCOMPARE(Messages::shown(), QStringList{eachRow ? claims::ClaimExportRun::fundHasNoFile(fund)
                                                    : claims::ClaimExportRun::oneFundWritesNothing()});
    QCOMPARE(snapshot(folder), before);
    QCOMPARE(recordsIn(db.folder()), records);
    QCOMPARE(readAll(QDir(recordsFolder(db.folder())).filePath(records.first())), record);
}

void TestClaimFolder::recoveryTexts_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("tamin");  // a Social Security export, else Medical Services, all funds
    for (const char* state : {"all one run's", "mixed", "copies only, a whole set", "copies only, part of a set",
                              "an earlier build's record, its folder gone"})
        for (const bool tamin : {false, true})
            QTest::addRow("%s, %s export", state, tamin ? "Social Security" : "Medical Services")
                << QString::fromLatin1(state) << tamin;
}

// What the clerk reads of a stopped run the program cannot follow, at the start and in the
// export at hand, over the folder states it meets: every sentence is true of the folder and the
// run (one run's whole set is never called mixed; copies are never said to be changed or to be
// cleared; no files are said to be "above" where none are listed), and every advice is one the
// export offers. Nothing of the folder changes but what the export writes.
void TestClaimFolder::recoveryTexts()
{
    QFETCH(QString, state);
    QFETCH(bool, tamin);
    TestDatabase db;
    clinic::Connection c;
    fixture::smallClinic(c);
    QTemporaryDir parent;
    const QString folder = parent.filePath(QStringLiteral("claims"));
    const QString away = parent.filePath(QStringLiteral("away"));
    QVERIFY(QDir().mkpath(folder));
    const QString all = QStringLiteral("NOS1.TXT، NOS2.TXT، NOS3.TXT، NOS4.TXT");
    // The claim files of the stopped run copied as a file manager copies them, times and all.
    auto copyWithTimes = [&](const QStringList& names) {
        moveFolder(folder, away);
        QVERIFY(QDir().mkpath(folder));
        writeFile(QDir(folder).filePath("other.txt"), kUsers);
        QStringList args{QStringLiteral("-a")};
        for (const QString& n : names)
            args << QDir(away).filePath(n);
        QCOMPARE(QProcess::execute(QStringLiteral("cp"), args << folder), 0);
    };
    QString told;
    bool copies = false;
    if (state == "all one run's") {
        // A record set aside by a run killed after its own commit, of the same bytes.
        earlierMonth(folder);
        QVERIFY(killedAt(db.folder(), folder, FileStep::Rename, QStringLiteral("NOS3.TXT")));
        {
            QFile f(QDir(folder).filePath("NOS1.TXT"));
            QVERIFY(f.open(QIODevice::Append));
            f.write("a line added by hand\r\n");
        }
        QVERIFY(killedAt(db.folder(), folder, FileStep::Cleanup, QStringLiteral("NOS1.TXT"), false, true));
        // A start settles the second run; the month stands, of the first run's bytes.
        QCOMPARE(claims::recoverNotedFolders().size(), 1);
        for (const QString& n : kNos)
            QCOMPARE(readAll(QDir(folder).filePath(n)), m_new[n]);
        told = blockedText(folder, all, {}, {}, true);
    } else if (state == "mixed") {
        earlierMonth(folder);
        QVERIFY(killedAt(db.folder(), folder, FileStep::Rename, QStringLiteral("NOS3.TXT")));
        {
            QFile f(QDir(folder).filePath("NOS1.TXT"));
            QVERIFY(f.open(QIODevice::Append));
            f.write("a line added by hand\r\n");
        }
        told = blockedText(folder, "NOS2.TXT", {}, "NOS1.TXT");
    } else if (state == "copies only, a whole set") {
        // Killed after its last rename, before the commit.
        earlierMonth(folder);
        QVERIFY(killedAt(db.folder(), folder, FileStep::Commit, QString()));
        copyWithTimes(kNos);
        told = copiesText(folder, all, true);
        copies = true;
    } else if (state == "copies only, part of a set") {
        // A first export into an empty folder killed after its first rename.
        QVERIFY(killedAt(db.folder(), folder, FileStep::Rename, QStringLiteral("NOS2.TXT")));
        copyWithTimes({QStringLiteral("NOS1.TXT")});
        told = copiesText(folder, "NOS1.TXT", false);
        copies = true;
    } else {
        const QString gone = parent.filePath(QStringLiteral("stick/claims"));
        const QString token = QStringLiteral("0123456789abcdef0123456789abcdef");
        QByteArray record = "claim-run 2\nfolder\t" + gone.toUtf8() + "\ntoken\t" + token.toLatin1() + "\nstate\treplacing\n";
        for (const QString& n : kNos)
            record += "file\t" + n.toLatin1() + "\t5\t" + QByteArray(64, 'a') + "\t14\t" + QByteArray(64, 'b') + "\n";
        QVERIFY(QDir().mkpath(recordsFolder(db.folder())));
        writeFile(QDir(recordsFolder(db.folder())).filePath(token + ".run"), record + "end\n");
        told = QStringLiteral("سابقه يک انتقال نيمه کاره فايلهاي بيمه به پوشه %1 خوانده نمي شود و اين پوشه اکنون در "
                              "دسترس نيست؛ برنامه به هيچ فايلي دست نزد.\nاگر اين پوشه بر روي حافظه اي است که جدا شده، "
                              "آن را دوباره وصل کنيد. براي کنار گذاشتن سابقه، انتقال بعدي فايلهاي NOS1.TXT، NOS2.TXT، "
                              "NOS3.TXT، NOS4.TXT را انجام دهيد و کنار گذاشتن سابقه انتقال نيمه کاره را بپذيريد.")
                   .arg(ltr(gone));
    }
    const bool gone = state.startsWith("an earlier build");
    const QStringList records = recordsIn(db.folder()).filter(QRegularExpression(QStringLiteral("\\.run$")));
    const QMap<QString, QByteArray> before = snapshot(folder);

    // At the start.
    QList<claims::RecoveryProblem> problems = claims::recoverNotedFolders();
    QCOMPARE(problems.size(), 1);
    QCOMPARE(claims::recoveryText(problems.first()), told);
    QCOMPARE(snapshot(folder), before);

    // The export at hand: Medical Services offers to set the record aside (a folder of copies:
    // to write its files, the record kept), and the clerk says no; Social Security writes its
    // own file and says it leaves the others, or, for a record of no folder here, says nothing.
    claims::ClaimRunInput in = monthInput(folder);
    if (tamin)
        in.insurer = fixture::kTamin;
    Messages::reset();
    if (!tamin)
        Messages::queue(Messages::No);
    claims::ClaimExportRun run(c, in);
    const bool written = run.run();
    QMap<QString, QByteArray> expected = before;
    if (!tamin) {
        QVERIFY(!written);
        QCOMPARE(Messages::shown(),
                 QStringList{told + QStringLiteral("\n\n") + (copies ? kRewriteQuestion : kSetAsideQuestion)});
    } else {
        QVERIFY(written);
        const QString done = doneText(folder);
        QCOMPARE(Messages::shown(),
                 (gone ? QStringList{done}
                       : QStringList{told + QStringLiteral("\n\nاين انتقال فايلهايي با نامهاي ديگر مي نويسد و به "
                                                           "فايلهاي بالا دست نمي زند؛ سابقه انتقال نيمه کاره مي ماند."),
                                     done}));
        expected[QStringLiteral("TAMIN.TXT")] = readAll(QDir(folder).filePath("TAMIN.TXT"));
        QVERIFY(expected.value(QStringLiteral("TAMIN.TXT")).startsWith("<Y>"));
    }
    QCOMPARE(snapshot(folder), expected);
    QCOMPARE(recordsIn(db.folder()).filter(QRegularExpression(QStringLiteral("\\.run$"))), records);
    // Told again as the folder stands.
    problems = claims::recoverNotedFolders();
    QCOMPARE(problems.size(), 1);
    QCOMPARE(claims::recoveryText(problems.first()), told);
}

void TestClaimFolder::claimFileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("bare");
    QTest::newRow("fund file") << "NOS1.TXT" << true;
    QTest::newRow("insurer file") << "TAMIN.TXT" << true;
    QTest::newRow("Persian name") << "تامين.TXT" << true;
    QTest::newRow("lower case ending") << "TAMIN.txt" << false;
    QTest::newRow("no name") << ".TXT" << false;
    QTest::newRow("absolute") << "/tmp/TAMIN.TXT" << false;
    QTest::newRow("parent") << "../TAMIN.TXT" << false;
    QTest::newRow("two dots") << "A..B.TXT" << false;
    QTest::newRow("a name ending in a dot") << "A..TXT" << true;
    QTest::newRow("folder part") << "a/TAMIN.TXT" << false;
    QTest::newRow("backslash") << "a\\TAMIN.TXT" << false;
    QTest::newRow("drive") << "c:TAMIN.TXT" << false;
    QTest::newRow("line break") << "TA\nMIN.TXT" << false;
    QTest::newRow("leading blank") << " TAMIN.TXT" << false;
    QTest::newRow("the program's own name") << "~claim-x.TXT" << false;
}

void TestClaimFolder::claimFileNames()
{
    QFETCH(QString, name);
    QFETCH(bool, bare);
    QCOMPARE(claims::isBareClaimFileName(name), bare);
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

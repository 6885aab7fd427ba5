// A file the program writes and cannot: the folder missing or removed while it is written, a
// read-only earlier file in a folder open to writing, a closed folder, a read-only or full disk,
// a disk that fails as a memory stick pulled out does. The message names the cause in Persian,
// the system's words go to the log, and the earlier file stays as it was.

#include <QAction>
#include <QStorageInfo>

#include <cerrno>
#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QLabel>
#include <QMessageBox>

#include "layout_check.h"
#include "platform/file_failure.h"
#include "platform/look.h"
#include "platform/report_preview.h"
#include "platform/whole_file.h"
#include "test_report_fixture.h"

using platform::Messages;
using platform::ReportControl;

namespace {

const QString kFolderMissing = QStringLiteral("پوشه فايل وجود ندارد.");
const QString kTakenWhileWritten = QStringLiteral("فايل در ميان نوشتن از پوشه برداشته شد.");
const QString kReadOnlyFile = QStringLiteral("فايل پيشين فقط خواندني است.");
const QString kClosedFolder = QStringLiteral("برنامه اجازه نوشتن در اين پوشه را ندارد.");
const QString kReadOnlyDisk = QStringLiteral("ديسک فقط خواندني است.");
const QString kFull = QStringLiteral("جاي خالي ديسک تمام شده است.");
const QString kDiskFailed = QStringLiteral("ديسک خوانده يا نوشته نشد؛ شايد حافظه جدا شده يا ديسک آسيب ديده است.");
const QString kFolderThere = QStringLiteral("به جاي فايل، پوشه اي به همين نام در آنجا هست.");

QStringList g_log;
QtMessageHandler g_previous = nullptr;

void keepLog(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    g_log << text;
    if (g_previous)
        g_previous(type, context, text);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// Root writes in any folder. For a while this thread (the one that writes the file) obeys a
// folder's permissions as an ordinary user does: the capabilities that override them leave its
// effective set, kept in its permitted set to come back. An ordinary user obeys them anyway.
class ObeyPermissions {
public:
    ObeyPermissions()
    {
        if (::geteuid() != 0) {
            m_obeys = true;
            return;
        }
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct dropped[2] = {m_saved[0], m_saved[1]};
        for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            dropped[CAP_TO_INDEX(cap)].effective &= ~CAP_TO_MASK(cap);
        m_dropped = m_obeys = syscall(SYS_capset, &m_header, dropped) == 0;
    }
    ~ObeyPermissions()
    {
        if (m_dropped)
            syscall(SYS_capset, &m_header, m_saved);
    }
    bool obeys() const { return m_obeys; }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_dropped = false;
    bool m_obeys = false;
};

// A small disk of its own (root only), unmounted at the end.
class SmallDisk {
public:
    explicit SmallDisk(const char *size)
    {
        m_point = QFile::encodeName(m_dir.path());
        m_mounted = ::geteuid() == 0 &&
                    ::mount("tmpfs", m_point.constData(), "tmpfs", 0, (QByteArray("size=") + size).constData()) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(m_point.constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    bool readOnly() { return ::mount(nullptr, m_point.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0; }

private:
    QTemporaryDir m_dir;
    QByteArray m_point;
    bool m_mounted = false;
};

} // namespace

class TestFileFailures : public QObject, public ReportFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void causeWords_data();
    void causeWords();
    void savedPdfNamesItsCause_data();
    void savedPdfNamesItsCause();
    void failedPdfPathReadsAsWritten_data();
    void failedPdfPathReadsAsWritten();
};

void TestFileFailures::initTestCase()
{
    platform::setTestMode(true);
    // The program's look: its message boxes are read as the clerk sees them.
    platform::applyPersianLook(*qApp);
    ReportControl::setDatabaseLocator(&locate);
    QVERIFY(m_dir.isValid());
    g_previous = qInstallMessageHandler(keepLog);
}

void TestFileFailures::init()
{
    g_log.clear();
    Messages::reset();
}

void TestFileFailures::cleanupTestCase() { qInstallMessageHandler(g_previous); }

void TestFileFailures::causeWords_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("at");   // what stands at the file's path: nothing, a file, a read-only file, no
                                       // folder, a link to a file in another folder (there or not)
    QTest::addColumn<QString>("words");
    QTest::newRow("disk full") << ENOSPC << "nothing" << kFull;
    QTest::newRow("quota used up") << EDQUOT << "nothing" << kFull;
    QTest::newRow("read-only disk") << int(EROFS) << "file" << kReadOnlyDisk;
    QTest::newRow("refused, no earlier file") << int(EACCES) << "nothing" << kClosedFolder;
    QTest::newRow("refused, an earlier file open to writing") << int(EACCES) << "file" << kClosedFolder;
    QTest::newRow("refused, a read-only earlier file") << int(EACCES) << "read-only file" << kReadOnlyFile;
    QTest::newRow("not permitted, a read-only earlier file") << int(EPERM) << "read-only file" << kReadOnlyFile;
    QTest::newRow("refused, the file not told") << int(EACCES) << "" << kClosedFolder;
    QTest::newRow("no such folder") << int(ENOENT) << "no folder" << kFolderMissing;
    QTest::newRow("a file where a folder should be") << int(ENOTDIR) << "no folder" << kFolderMissing;
    QTest::newRow("no such file, its folder there") << int(ENOENT) << "nothing" << kTakenWhileWritten;
    QTest::newRow("no such file or folder, the file not told") << int(ENOENT) << "" << kFolderMissing;
    QTest::newRow("no such file, a link into a missing folder") << int(ENOENT) << "link, no folder" << kFolderMissing;
    QTest::newRow("no such file, a link into a folder that is there")
        << int(ENOENT) << "link, a folder" << kTakenWhileWritten;
    QTest::newRow("disk failed") << int(EIO) << "file" << kDiskFailed;
    QTest::newRow("a folder under the name") << int(EISDIR) << "nothing" << kFolderThere;
    QTest::newRow("a cause of no words") << int(EINVAL) << "nothing" << QString();
    QTest::newRow("no cause told") << 0 << "nothing" << QString();
}

// The rule alone: the system's error and what stands at the path.
void TestFileFailures::causeWords()
{
    QFETCH(int, error);
    QFETCH(QString, at);
    QFETCH(QString, words);
    QTemporaryDir dir;
    QString file = at.isEmpty() ? QString() : dir.filePath(QStringLiteral("out.pdf"));
    if (at == "no folder")
        file = dir.filePath(QStringLiteral("gone/out.pdf"));
    if (at.startsWith(QLatin1String("link"))) {
        // The link's own folder is there; its target's only when asked.
        if (at == "link, a folder")
            QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("elsewhere"))));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("elsewhere/x.pdf")), file));
    }
    if (at == "file" || at == "read-only file")
        writeFile(file, "earlier");
    if (at == "read-only file")
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const std::error_code cause = error ? std::error_code(error, std::generic_category())
                                        : platform::untoldFileFailure();
    QCOMPARE(platform::fileFailureCause(cause, file), words);
    QCOMPARE(platform::readOnlyFile(file), at == "read-only file");
}

void TestFileFailures::savedPdfNamesItsCause_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("earlier");    // a file of the name stands before
    QTest::addColumn<QString>("words");   // the cause as the message gives it
    QTest::addColumn<QString>("logged");  // the system's words in the log
    QTest::newRow("folder missing") << "no folder" << false << kFolderMissing << "No such file or directory";
    QTest::newRow("the name a link into a missing folder")
        << "link to no folder" << false << kFolderMissing << "No such file or directory";
    QTest::newRow("folder removed while the PDF is written")
        << "folder removed" << true << kFolderMissing << "No such file or directory";
    QTest::newRow("read-only earlier file in a folder open to writing")
        << "read-only file" << true << kReadOnlyFile << "Permission denied";
    QTest::newRow("read-only folder") << "read-only folder" << true << kClosedFolder << "Permission denied";
    QTest::newRow("read-only folder, a new file") << "read-only folder" << false << kClosedFolder << "Permission denied";
    QTest::newRow("read-only disk") << "read-only disk" << true << kReadOnlyDisk << "Read-only file system";
    QTest::newRow("full disk") << "full disk" << true << kFull << "No space left on device";
    QTest::newRow("disk failing part way, as a stick pulled out")
        << "disk failed" << true << kDiskFailed << "Input/output error";
}

// "ذخيره به صورت PDF" from the preview, as the clerk saves it: a file that cannot be written is
// told with its cause, the earlier file stays byte for byte (unless its folder went), and
// nothing else is left behind.
void TestFileFailures::savedPdfNamesItsCause()
{
    QFETCH(QString, how);
    QFETCH(bool, earlier);
    QFETCH(QString, words);
    QFETCH(QString, logged);

    const QString table = prepare(QStringLiteral("rep_mahane"), QString(), 160);
    QVERIFY(!table.isEmpty());
    ReportControl cr;
    cr.setReportFileName(table);
    const std::unique_ptr<platform::ReportPreview> dialog(cr.createPreview());
    QVERIFY(dialog);
    dialog->resize(1000, 740);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));

    QTemporaryDir scratch;
    std::optional<SmallDisk> disk;
    QString folder = scratch.filePath(QStringLiteral("reports"));
    if (how == "read-only disk" || how == "full disk") {
        disk.emplace(how == "full disk" ? "64k" : "1m");
        if (!disk->mounted())
            QSKIP("a small disk of its own cannot be mounted here");
        folder = disk->path();
    } else if (how != "no folder") {
        QVERIFY(QDir().mkpath(folder));
    }
    const QString file = QDir(folder).filePath(QStringLiteral("ماه مهر.pdf"));
    // As `ln -s /nowhere/x.pdf` names it: the link stands in a folder that is there.
    const QString nowhere = scratch.filePath(QStringLiteral("nowhere/x.pdf"));
    if (how == "link to no folder")
        QVERIFY(QFile::link(nowhere, file));
    const QByteArray before = "%PDF-1.4 the earlier file, kept as it was\n";
    if (earlier)
        writeFile(file, before);

    const auto restore = qScopeGuard([&] {
        platform::WholeFile::failWritesAfter(-1, {});
        ReportControl::setTestProgress({});
        if (QFileInfo::exists(folder) && !disk)
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    std::optional<ObeyPermissions> obey;
    if (how == "read-only file") {
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    } else if (how == "read-only folder") {
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                  QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        obey.emplace();
        if (!obey->obeys())
            QSKIP("no folder can be closed to this program here");
    } else if (how == "read-only disk") {
        if (!disk->readOnly())
            QSKIP("the small disk cannot be made read-only here");
    } else if (how == "folder removed") {
        // The clerk (or a file manager) removes the folder while the pages are written.
        ReportControl::setTestProgress([&](QWidget *, const QString &what, int done, int) {
            if (what == QStringLiteral("نوشتن فايل PDF") && done == 2)
                QDir(folder).removeRecursively();
        });
    } else if (how == "disk failed") {
        platform::WholeFile::failWritesAfter(40000, std::make_error_code(std::errc::io_error));
    }

    platform::Pickers::queue(file);
    dialog->findChild<QAction *>(QStringLiteral("savePdf"))->trigger();
    obey.reset();

    const bool kept = earlier && how != "folder removed";
    QCOMPARE(Messages::shown(),
             QStringList{QStringLiteral("فايل PDF نوشته نشد:\n") + file + QLatin1Char('\n') + words +
                         (kept ? QStringLiteral("\nفايل پيشين همان گونه که بود مانده است.") : QString())});
    const QString log = g_log.join(QLatin1Char('\n'));
    QVERIFY2(log.contains(file) && log.contains(logged), qPrintable(log));
    if (how == "folder removed" || how == "no folder") {
        QVERIFY(!QFileInfo::exists(folder));
        return;
    }
    const bool link = how == "link to no folder";
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             kept || link ? QStringList{QFileInfo(file).fileName()} : QStringList());
    if (link) {
        // The link as it was, its folder still missing: nothing made for it.
        QCOMPARE(QFileInfo(file).symLinkTarget(), nowhere);
        QVERIFY(!QFileInfo::exists(QFileInfo(nowhere).path()));
    }
    if (kept)
        QCOMPARE(readAll(file), before);
}

void TestFileFailures::failedPdfPathReadsAsWritten_data()
{
    QTest::addColumn<QString>("made");   // the folders that stand, under a temporary one
    QTest::addColumn<QString>("name");   // the file chosen, under the same
    QTest::newRow("a missing folder under two Persian ones")
        << QStringLiteral("گزارشها/مهر") << QStringLiteral("گزارشها/مهر/ناموجود/x.pdf");
    QTest::newRow("a missing Persian folder under a Persian one")
        << QStringLiteral("گزارشها") << QStringLiteral("گزارشها/ناموجود/x.pdf");
    QTest::newRow("a Persian name with a blank in a missing folder")
        << QStringLiteral("گزارشها") << QStringLiteral("گزارشها/ناموجود/ماه مهر.pdf");
    QTest::newRow("Latin folders") << QStringLiteral("reports") << QStringLiteral("reports/missing/x.pdf");
}

// A PDF that cannot be written into a missing folder: the message names the file on a line of
// its own, its folders in the order written (never "ناموجود" before "گزارشها"), as the box
// shows it; the layout check reads the box.
void TestFileFailures::failedPdfPathReadsAsWritten()
{
    QFETCH(QString, made);
    QFETCH(QString, name);
    const QString table = prepare(QStringLiteral("rep_mahane"), QString(), 20);
    QVERIFY(!table.isEmpty());
    ReportControl cr;
    cr.setReportFileName(table);
    const std::unique_ptr<platform::ReportPreview> dialog(cr.createPreview());
    QVERIFY(dialog);
    dialog->resize(1000, 740);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));

    QTemporaryDir scratch;
    QVERIFY(QDir(scratch.path()).mkpath(made));
    const QString file = scratch.filePath(name);
    QStringList faults;
    QStringList labels;
    Messages::watchBoxes([&](QMessageBox &box) {
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        faults << layout::faults(&box);
        labels << box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))->text();
        const QString keep = qEnvironmentVariable("CLINIC_KEEP_SHOTS");
        if (!keep.isEmpty())
            box.grab().save(QDir(keep).filePath(QStringLiteral("pdf-%1.png").arg(QTest::currentDataTag())));
    });
    const auto unwatched = qScopeGuard([] { Messages::watchBoxes({}); });
    platform::Pickers::queue(file);
    dialog->findChild<QAction *>(QStringLiteral("savePdf"))->trigger();

    QCOMPARE(Messages::shown(), QStringList{QStringLiteral("فايل PDF نوشته نشد:\n") + file + QLatin1Char('\n') + kFolderMissing});
    QCOMPARE(labels.size(), 1);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QString read = labels.first();
    for (const QChar mark : {QChar(0x202A), QChar(0x202C), QChar(0x200E)})
        read.remove(mark);
    QCOMPARE(read.split(QLatin1Char('\n')).value(1), file);
}

QTEST_MAIN(TestFileFailures)
#include "test_file_failures.moc"

// A claim run killed part way on a memory stick, then another stick in the same slot: real file
// systems, loop-mounted images made alike, so that the second stick's folder has the first's
// device and file number. The other stick (an image backup of the first taken before the run,
// one formatted alike, empty or holding last month's set, or none) meets the program's start or
// an export; then the own stick is back and the program starts. The own stick ends put right,
// and the other holds what it held plus what an export wrote into it, with nothing told of a
// halfway transfer. An image taken after the stop holds the run as the own stick does: both
// end put right, whichever comes first. Needs root and loop mounts; rows skip where the machine lacks them.

#include <QtTest>

#include <QCryptographicHash>
#include <QProcess>
#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "../export/claim_fixture.h"
#include "app/startup.h"
#include "common/database.h"
#include "export/claim_export_run.h"
#include "export/claim_folder.h"
#include "platform/messages.h"
#include "platform/testmode.h"

using claims::FileStep;
using platform::Messages;

namespace {

const QStringList kNos = {"NOS1.TXT", "NOS2.TXT", "NOS3.TXT", "NOS4.TXT"};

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

// Every file of a folder with its bytes; empty when the folder is not there.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> out;
    for (const QString& n : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        out[n] = readAll(QDir(folder).filePath(n));
    return out;
}

// Last month's set on a stick: NOS1 and NOS3, and a file of the user's.
void lastMonth(const QString& folder)
{
    writeFile(QDir(folder).filePath("NOS1.TXT"), "earlier NOS1\r\n");
    writeFile(QDir(folder).filePath("NOS3.TXT"), "earlier NOS3\r\n");
    writeFile(QDir(folder).filePath("notes.txt"), "the user's own notes\r\n");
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

int run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    if (p.exitCode() != 0)
        qWarning("%s %s: %s", qPrintable(program), qPrintable(args.join(' ')), p.readAll().constData());
    return p.exitCode();
}

// The child: the month's export into the folder, killed at the step.
int childMain(const QStringList& args)
{
    // --stick-child <data folder> <claim folder> <step> <file>
    platform::setTestMode(true);
    clinic::DataFolder::set(args.at(2));
    const FileStep step = FileStep(args.at(4).toInt());
    const QString file = args.at(5);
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

// Memory sticks as images of one file system each, put in one slot: the same mount point and
// the same loop device, as a stick in one USB port gets the same device number. The slot holds
// its loop device from the start to the end of a row, bound to a file of its own that takes the
// bytes of the stick put in (and gives them back when it is pulled): no other program can take
// the device between two sticks.
class Slot {
public:
    // `bound`: the file the slot's loop device is bound to; two slots of one folder need two.
    Slot(const QString& dir, const QString& fs, const QString& bound = QStringLiteral("slot.img"))
        : m_dir(dir), m_fs(fs), m_point(dir + "/media"), m_bound(dir + "/" + bound)
    {
    }
    ~Slot()
    {
        pull();
        if (!m_in && !m_device.isEmpty())
            run(QStringLiteral("losetup"), {QStringLiteral("-d"), m_device});
    }

    // Empty when the machine has what it takes, else why not.
    QString unusable()
    {
        if (::geteuid() != 0)
            return QStringLiteral("not root");
        if (!QDir().mkpath(m_point))
            return QStringLiteral("no mount point");
        {
            QFile f(m_bound);
            if (!f.open(QIODevice::WriteOnly) || !f.resize(kSize))
                return QStringLiteral("no room for a stick's image");
        }
        // Found and bound in one step; another program may take the device losetup found
        // first, so it is asked again.
        for (int attempt = 0; attempt < 5 && m_device.isEmpty(); ++attempt) {
            QProcess p;
            p.start(QStringLiteral("losetup"), {QStringLiteral("--find"), QStringLiteral("--show"), m_bound});
            if (p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
                m_device = QString::fromLatin1(p.readAllStandardOutput()).trimmed();
        }
        if (m_device.isEmpty())
            return QStringLiteral("no free loop device");
        if (QStandardPaths::findExecutable(QStringLiteral("mkfs.") + m_fs).isEmpty() &&
            QStandardPaths::findExecutable(QStringLiteral("mkfs.") + m_fs, {QStringLiteral("/sbin"),
                                                                          QStringLiteral("/usr/sbin")})
                .isEmpty())
            return QStringLiteral("mkfs.%1 is not installed").arg(m_fs);
        if (!make(m_dir + "/probe.img"))
            return QStringLiteral("%1 cannot be made and loop-mounted here").arg(m_fs);
        return {};
    }

    // A stick formatted as every stick of the test is, with the claim folder made first. The
    // first of a file system is formatted and kept; later ones are its copies, to the byte.
    bool make(const QString& image)
    {
        const QString formatted = formattedStick(m_fs);
        if (QFileInfo::exists(formatted)) {
            QFile::remove(image);
            return QFile::copy(formatted, image);
        }
        {
            QFile f(image);
            if (!f.open(QIODevice::WriteOnly) || !f.resize(kSize))
                return false;
        }
        const int made = m_fs == QLatin1String("ext4")
                             ? run(QStringLiteral("mkfs.ext4"), {QStringLiteral("-q"), QStringLiteral("-F"),
                                                                 QStringLiteral("-U"),
                                                                 QStringLiteral("3f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9"),
                                                                 image})
                             : run(QStringLiteral("mkfs.vfat"), {QStringLiteral("-i"), QStringLiteral("1a2b3c4d"), image});
        if (made != 0 || !insert(image))
            return false;
        const bool folder = QDir().mkpath(claims());
        pull();
        return folder && !m_lost && QFile::copy(image, formatted);
    }

    // A write-protected stick is mounted read-only.
    bool insert(const QString& image, bool readOnly = false)
    {
        if (m_in || m_lost || m_device.isEmpty() || !copyBytes(image, m_bound) || !forgetCached())
            return false;
        QStringList mount{QStringLiteral("-t"), m_fs, m_device, m_point};
        if (readOnly)
            mount << QStringLiteral("-o") << QStringLiteral("ro");
        if (run(QStringLiteral("mount"), mount) != 0)
            return false;
        m_in = true;
        m_image = image;
        return true;
    }

    void pull()
    {
        if (m_in && run(QStringLiteral("umount"), {m_point}) == 0) {
            m_in = false;
            // A stick not given back whole: no other goes in (its row fails).
            m_lost = !forgetCached() || !copyBytes(m_bound, m_image);
            if (m_lost)
                qWarning("the stick %s could not be taken out of the slot", qPrintable(m_image));
        }
    }

    QString claims() const { return m_point + "/claims"; }

private:
    static constexpr qint64 kSize = 16 * 1024 * 1024;

    // Where the test keeps its formatted stick of `fs` (absent until the first is made).
    static QString formattedStick(const QString& fs)
    {
        static QTemporaryDir kept;
        return kept.filePath(QStringLiteral("formatted-%1.img").arg(fs));
    }

    // The device's cached blocks written out and dropped: the next stick is read from its bytes.
    bool forgetCached() const
    {
        const int fd = ::open(QFile::encodeName(m_device).constData(), O_RDONLY);
        if (fd < 0)
            return false;
        const bool flushed = ::ioctl(fd, BLKFLSBUF, 0) == 0;
        ::close(fd);
        return flushed;
    }

    // Every byte of `from` over `to` in place (the bound file keeps its inode and size); only
    // the blocks that differ are written.
    static bool copyBytes(const QString& from, const QString& to)
    {
        QFile in(from), out(to);
        if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered) ||
            !out.open(QIODevice::ReadWrite | QIODevice::Unbuffered) || in.size() != kSize || out.size() != kSize)
            return false;
        constexpr qint64 kBlock = 64 * 1024;
        QByteArray a(kBlock, '\0'), b(kBlock, '\0');
        for (qint64 at = 0; at < kSize; at += kBlock) {
            if (in.read(a.data(), kBlock) != kBlock || !out.seek(at) || out.read(b.data(), kBlock) != kBlock)
                return false;
            if (a != b && (!out.seek(at) || out.write(a) != kBlock))
                return false;
        }
        return true;
    }

    QString m_dir, m_fs, m_point, m_bound, m_device, m_image;
    bool m_in = false;
    bool m_lost = false;
};

QString doneText(const QString& folder)
{
    return QStringLiteral("  کپي شده است.    ") + QChar(0x202A) + folder + QChar(0x202C) + QStringLiteral("  فايل مربوطه توليد و در مسير    ");
}

QStringList runRecords(const QString& data)
{
    return QDir(data + "/claim-runs").entryList({QStringLiteral("*.run")}, QDir::Files | QDir::Hidden);
}

// What the clerk reads of a folder holding only copies of a stopped run's claim files.
QString copiesText(const QString& folder, const QStringList& stopped, const QStringList& earlier, bool oneSet)
{
    const QString comma = QStringLiteral("، ");
    return QStringLiteral("انتقال فايلهاي بيمه به پوشه %1 نيمه کاره ماند. اين پوشه نشان آن انتقال را ندارد و برنامه "
                          "به هيچ فايلي از آن دست نزد.")
               .arg(QChar(0x202A) + folder + QChar(0x202C)) +
           QStringLiteral("\nفايلهاي انتقال نيمه کاره: ") + stopped.join(comma) +
           (earlier.isEmpty() ? QString() : QStringLiteral("\nفايلهاي انتقال پيش از آن: ") + earlier.join(comma)) +
           (oneSet ? QStringLiteral("\nفايلهاي بيمه اين پوشه همه از يک انتقال اند.")
                   : QStringLiteral("\nفايلهاي بيمه اين پوشه همه از يک انتقال نيستند؛ آنها را همين گونه که هستند براي "
                                    "بيمه نفرستيد.")) +
           QStringLiteral("\nبراي رفع آن، انتقال را دوباره به همين پوشه انجام دهيد و از نو نوشتن فايلهاي بيمه را "
                          "بپذيريد؛ سابقه انتقال نيمه کاره مي ماند تا پوشه خود آن انتقال، که نشان آن را دارد، درست "
                          "شود.");
}

}  // namespace

class TestClaimSticks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { Messages::reset(); }
    void cleanup() { claims::setFileStepHook({}); }

    void anotherStickInTheSlot_data();
    void anotherStickInTheSlot();
    void copiesOnAnotherStick_data();
    void copiesOnAnotherStick();
    void ownStickBackWriteProtected_data();
    void ownStickBackWriteProtected();

private:
    // The clinic's data folder at the start of every row, made once (a new database hashes
    // its first password: on a loaded machine the most of a row's time); `data` becomes a copy
    // of it and the program starts there.
    bool clinicAt(const QString& data);

    QHash<QString, QByteArray> m_new;
    QTemporaryDir m_clinicDir;
    QString m_clinic = m_clinicDir.filePath("data");
};

// Every file under `from` copied to the same place under `to`.
static bool copyFolder(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        return false;
    for (const QFileInfo& i : QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString there = QDir(to).filePath(i.fileName());
        if (i.isDir() ? !copyFolder(i.filePath(), there) : !QFile::copy(i.filePath(), there))
            return false;
    }
    return true;
}

bool TestClaimSticks::clinicAt(const QString& data)
{
    return copyFolder(m_clinic, data) && Startup::prepare({data, {}}) != nullptr;
}

void TestClaimSticks::initTestCase()
{
    platform::setTestMode(true);
    {
        auto lock = Startup::prepare({m_clinic, {}});
        QVERIFY(lock);
        clinic::Connection c;
        fixture::smallClinic(c);
    }
    QTemporaryDir dir;
    const QString data = dir.filePath("data"), out = dir.filePath("out");
    QVERIFY(QDir().mkpath(out));
    QVERIFY(clinicAt(data));
    clinic::Connection c;
    claims::ClaimExportRun run(c, monthInput(out));
    QVERIFY(run.run());
    for (const QString& n : kNos)
        m_new[n] = readAll(QDir(out).filePath(n));
}

void TestClaimSticks::anotherStickInTheSlot_data()
{
    QTest::addColumn<QString>("fs");
    QTest::addColumn<int>("step");  // the run is killed before this step
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("committed");
    QTest::addColumn<QString>("other");  // what is in the slot while the own stick is away
    QTest::addColumn<bool>("exported");  // an export into it, else the program started
    struct Kill {
        const char* label;
        FileStep step;
        const char* file;
        bool committed;
    };
    // The run's disk steps with last month's NOS1 and NOS3 there: NOS1 set aside, NOS1, NOS2,
    // NOS3 set aside, NOS3, NOS4 renamed, the commit, the set-aside files removed.
    const Kill kills[] = {{"with its files written", FileStep::Journal, "", false},
                          {"after the 1st rename", FileStep::Rename, "NOS2.TXT", false},
                          {"after the 2nd rename", FileStep::SetAside, "NOS3.TXT", false},
                          {"after the 4th rename", FileStep::Commit, "", false},
                          {"after the commit", FileStep::Cleanup, "NOS1.TXT", true}};
    const char* others[] = {"own", "image", "image after the kill", "alike, empty", "alike, last month", "nothing"};
    // FAT last: where it cannot be mounted its rows skip.
    for (const char* fs : {"ext4", "vfat"})
        for (const Kill& k : kills)
            for (const char* other : others)
                for (const bool exported : {false, true})
                    QTest::addRow("%s, killed %s, then %s in the slot, %s", fs, k.label, other,
                                  exported ? "exported into" : "started")
                        << QString::fromLatin1(fs) << int(k.step) << QString::fromLatin1(k.file) << k.committed
                        << QString::fromLatin1(other) << exported;
}

void TestClaimSticks::anotherStickInTheSlot()
{
    QFETCH(QString, fs);
    QFETCH(int, step);
    QFETCH(QString, file);
    QFETCH(bool, committed);
    QFETCH(QString, other);
    QFETCH(bool, exported);

    QTemporaryDir dir;
    Slot slot(dir.path(), fs);
    if (const QString why = slot.unusable(); !why.isEmpty())
        QSKIP(qPrintable(why));
    const QString data = dir.filePath("data");
    const QString own = dir.filePath("own.img"), second = dir.filePath("other.img");
    const QString folder = slot.claims();

    // The clinic, and the own stick with last month's set.
    QVERIFY(clinicAt(data));
    QVERIFY(slot.make(own));
    QVERIFY(slot.insert(own));
    lastMonth(folder);
    slot.pull();
    const QMap<QString, QByteArray> earlier = [&] {
        slot.insert(own);
        const QMap<QString, QByteArray> s = snapshot(folder);
        slot.pull();
        return s;
    }();
    QCOMPARE(earlier.size(), 3);

    // The other stick: a backup image of the own stick (taken before the run), or one
    // formatted alike, empty or holding last month's set.
    if (other == "image") {
        QVERIFY(QFile::copy(own, second));
    } else if (other.startsWith("alike")) {
        QVERIFY(slot.make(second));
        if (other == "alike, last month") {
            QVERIFY(slot.insert(second));
            lastMonth(folder);
            slot.pull();
        }
    }

    // The run killed on the own stick.
    QVERIFY(slot.insert(own));
    {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--stick-child"), data, folder, QString::number(step), file});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    }
    QCOMPARE(runRecords(data).size(), 1);
    // A backup image of the stick as the stop left it: it holds the run as the own stick does.
    const bool imageAfter = other == "image after the kill";
    if (imageAfter) {
        slot.pull();
        QVERIFY(QFile::copy(own, second));
        QVERIFY(slot.insert(own));
    }

    // The own stick away, the other in its slot; the program starts, or the month is exported
    // into it.
    const bool swapped = other != "own";
    if (swapped) {
        slot.pull();
        if (other != "nothing")
            QVERIFY(slot.insert(second));
    }
    const QMap<QString, QByteArray> held = snapshot(folder);
    Messages::reset();
    if (exported) {
        clinic::Connection c;
        claims::ClaimExportRun run(c, monthInput(folder));
        const bool written = run.run();
        QCOMPARE(written, other != "nothing");
        if (other == "nothing")
            QCOMPARE(Messages::shown(),
                     QStringList{QStringLiteral("پوشه مقصد وجود ندارد يا نوشتن در آن ممکن نيست: ") + QChar(0x202A) +
                                 folder + QChar(0x202C)});
        else
            QCOMPARE(Messages::shown(), QStringList{doneText(folder)});
    } else {
        auto lock = Startup::prepare({data, {}});
        QVERIFY(lock);
        QCOMPARE(Messages::shown(), QStringList{});
    }
    if (swapped) {
        // The other stick: what it held, and the month where it was exported into.
        // An image taken after the stop is put right as the own stick is.
        QMap<QString, QByteArray> expected = imageAfter ? earlier : held;
        if (imageAfter && committed)
            for (const QString& n : kNos)
                expected[n] = m_new[n];
        if (exported && other != "nothing")
            for (const QString& n : kNos)
                expected[n] = m_new[n];
        QCOMPARE(snapshot(folder), expected);
        slot.pull();
        QVERIFY(slot.insert(own));
    }

    // The own stick back: the program starts and nothing is told.
    Messages::reset();
    {
        auto lock = Startup::prepare({data, {}});
        QVERIFY(lock);
    }
    QCOMPARE(Messages::shown(), QStringList{});
    QMap<QString, QByteArray> expected = earlier;
    if (committed || (!swapped && exported))
        for (const QString& n : kNos)
            expected[n] = m_new[n];
    QCOMPARE(snapshot(folder), expected);
    QCOMPARE(runRecords(data), QStringList{});
    slot.pull();
}

void TestClaimSticks::copiesOnAnotherStick_data()
{
    QTest::addColumn<QString>("fs");
    QTest::addColumn<bool>("firstExport");  // into an empty stick, else over last month's set
    QTest::addColumn<int>("step");          // the run is killed before this step
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("anotherDevice");  // the copy's stick in another slot, else in the own one's
    struct Kill {
        const char* label;
        bool firstExport;
        FileStep step;
        const char* file;
    };
    const Kill kills[] = {{"a first export killed after its first rename", true, FileStep::Rename, "NOS2.TXT"},
                          {"killed after the 1st rename", false, FileStep::Rename, "NOS2.TXT"},
                          {"killed after the last rename", false, FileStep::Commit, ""}};
    for (const char* fs : {"ext4", "vfat"})
        for (const Kill& k : kills)
            for (const bool another : {false, true})
                QTest::addRow("%s, %s, its claim files copied onto a stick %s", fs, k.label,
                              another ? "on another device" : "alike in the same slot")
                    << QString::fromLatin1(fs) << k.firstExport << int(k.step) << QString::fromLatin1(k.file)
                    << another;
}

// A run stopped on its stick; the clerk copies the stick's claim files with their times (cp -a,
// as a file manager copies) onto another stick holding a file of the clerk's and puts it in at
// the same path. The copies prove nothing of the run: the start tells the folder and changes
// nothing in it; «بله» in the export writes the month there whole, and the record is kept. The
// own stick back is put right at the next start, nothing told, no record left.
void TestClaimSticks::copiesOnAnotherStick()
{
    QFETCH(QString, fs);
    QFETCH(bool, firstExport);
    QFETCH(int, step);
    QFETCH(QString, file);
    QFETCH(bool, anotherDevice);

    QTemporaryDir dir;
    Slot slot(dir.path(), fs);
    if (const QString why = slot.unusable(); !why.isEmpty())
        QSKIP(qPrintable(why));
    // The same mount point, another loop device bound to a file of its own.
    Slot otherSlot(dir.path(), fs, QStringLiteral("other-slot.img"));
    const QString data = dir.filePath("data");
    const QString own = dir.filePath("own.img"), second = dir.filePath("other.img");
    const QString copied = dir.filePath("copied");
    const QString folder = slot.claims();
    QVERIFY(clinicAt(data));
    QVERIFY(slot.make(own));
    QVERIFY(slot.insert(own));
    if (!firstExport)
        lastMonth(folder);
    const QMap<QString, QByteArray> earlier = snapshot(folder);

    // The run killed on the own stick.
    {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--stick-child"), data, folder, QString::number(step), file});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    }
    QCOMPARE(runRecords(data).size(), 1);
    // The clerk's copy of its claim files, with their times.
    QVERIFY(QDir().mkpath(copied));
    const QStringList present = QDir(folder).entryList({QStringLiteral("NOS?.TXT")}, QDir::Files, QDir::Name);
    QVERIFY(!present.isEmpty());
    {
        QStringList args{QStringLiteral("-a")};
        for (const QString& n : present)
            args << QDir(folder).filePath(n);
        QCOMPARE(run(QStringLiteral("cp"), args << copied), 0);
    }
    Slot& in = anotherDevice ? otherSlot : slot;
    if (anotherDevice) {
        // Taken while the own stick holds the first loop device.
        if (const QString why = otherSlot.unusable(); !why.isEmpty())
            QSKIP(qPrintable(why));
    }
    slot.pull();

    // The other stick, formatted alike, with a file of the clerk's and the copies.
    QVERIFY(in.make(second));
    QVERIFY(in.insert(second));
    writeFile(QDir(folder).filePath("other.txt"), "the clerk's own file\r\n");
    {
        QStringList args{QStringLiteral("-a")};
        for (const QString& n : present)
            args << QDir(copied).filePath(n);
        QCOMPARE(run(QStringLiteral("cp"), args << folder), 0);
    }
    const QMap<QString, QByteArray> held = snapshot(folder);
    // Which of them are the stopped run's, which the month's before it.
    QStringList stopped, before;
    for (const QString& n : present)
        (readAll(QDir(copied).filePath(n)) == m_new[n] ? stopped : before) << n;
    const QString told = copiesText(folder, stopped, before, stopped.size() == kNos.size());

    // The start tells it and leaves every file of it byte for byte.
    Messages::reset();
    {
        auto lock = Startup::prepare({data, {}});
        QVERIFY(lock);
    }
    QCOMPARE(Messages::shown(), QStringList{told});
    QCOMPARE(snapshot(folder), held);
    QCOMPARE(runRecords(data).size(), 1);

    // «بله» in the export: the month written there whole; the record is kept for the own stick.
    Messages::reset();
    Messages::queue(Messages::Yes);
    {
        clinic::Connection c;
        claims::ClaimExportRun run(c, monthInput(folder));
        QVERIFY(run.run());
    }
    QCOMPARE(Messages::shown(), (QStringList{told + QStringLiteral("\n\nفايلهاي بيمه اين پوشه از نو نوشته شوند؟"),
                                             doneText(folder)}));
    QMap<QString, QByteArray> month = held;
    for (const QString& n : kNos)
        month[n] = m_new[n];
    QCOMPARE(snapshot(folder), month);
    QCOMPARE(runRecords(data).size(), 1);
    // Nothing more to tell while it is in.
    Messages::reset();
    {
        auto lock = Startup::prepare({data, {}});
        QVERIFY(lock);
    }
    QCOMPARE(Messages::shown(), QStringList{});
    QCOMPARE(snapshot(folder), month);
    in.pull();

    // The own stick back: put right at the start, nothing told, no record left.
    QVERIFY(slot.insert(own));
    Messages::reset();
    {
        auto lock = Startup::prepare({data, {}});
        QVERIFY(lock);
    }
    QCOMPARE(Messages::shown(), QStringList{});
    QCOMPARE(snapshot(folder), earlier);
    QCOMPARE(runRecords(data), QStringList{});
    slot.pull();
}

void TestClaimSticks::ownStickBackWriteProtected_data()
{
    QTest::addColumn<QString>("fs");
    for (const char* fs : {"ext4", "vfat"})
        QTest::addRow("%s", fs) << QString::fromLatin1(fs);
}

// A run killed after its first rename; the stick comes back write-protected. The start says the
// folder was left halfway and why (it may not be written), touches nothing and keeps the record;
// with the protection off the next start puts it right, nothing told.
void TestClaimSticks::ownStickBackWriteProtected()
{
    QFETCH(QString, fs);
    QTemporaryDir dir;
    Slot slot(dir.path(), fs);
    if (const QString why = slot.unusable(); !why.isEmpty())
        QSKIP(qPrintable(why));
    const QString data = dir.filePath("data");
    const QString own = dir.filePath("own.img");
    const QString folder = slot.claims();
    QVERIFY(clinicAt(data));
    QVERIFY(slot.make(own));
    QVERIFY(slot.insert(own));
    lastMonth(folder);
    const QMap<QString, QByteArray> earlier = snapshot(folder);
    {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--stick-child"), data, folder, QString::number(int(FileStep::Rename)),
                     QStringLiteral("NOS2.TXT")});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    }
    const QMap<QString, QByteArray> halfway = snapshot(folder);
    QVERIFY(halfway != earlier);
    slot.pull();

    QVERIFY(slot.insert(own, true));
    Messages::reset();
    {
        auto lock = Startup::prepare({data, {}});
        QVERIFY(lock);
    }
    QCOMPARE(Messages::shown(),
             QStringList{QStringLiteral("جايگزيني فايلهاي بيمه در پوشه %1 نيمه کاره ماند؛ اجراي بعدي انتقال يا شروع "
                                        "دوباره برنامه فايلهاي پيشين را به جاي خود بر مي گرداند.")
                             .arg(QChar(0x202A) + folder + QChar(0x202C)) +
                         QStringLiteral("\nديسک فقط خواندني است.")});
    QCOMPARE(snapshot(folder), halfway);
    QCOMPARE(runRecords(data).size(), 1);
    slot.pull();

    QVERIFY(slot.insert(own));
    Messages::reset();
    {
        auto lock = Startup::prepare({data, {}});
        QVERIFY(lock);
    }
    QCOMPARE(Messages::shown(), QStringList{});
    QCOMPARE(snapshot(folder), earlier);
    QCOMPARE(runRecords(data), QStringList{});
    slot.pull();
}

int main(int argc, char** argv)
{
    if (argc >= 6 && qstrcmp(argv[1], "--stick-child") == 0) {
        QApplication app(argc, argv);
        return childMain(app.arguments());
    }
    QApplication app(argc, argv);
    TestClaimSticks t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "test_claim_sticks.moc"

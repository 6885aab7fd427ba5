#include "export/claim_folder.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>

#include "common/database.h"
#include "common/text_services.h"

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace claims {

namespace {

FileStepHook& hook()
{
    static FileStepHook h;
    return h;
}

// What a step refused by the test hook reports.
std::error_code& hookCause()
{
    static std::error_code c;
    return c;
}

// Why the last step failed, as far as the system said.
std::error_code& lastCause()
{
    static std::error_code c;
    return c;
}

const char kRecordHead[] = "claim-run 3";
const char kRecordEnd[] = "end";
const QString kPrefix = QStringLiteral("~claim-");
const QString kRecordSuffix = QStringLiteral(".run");
const QString kStagedSuffix = QStringLiteral(".new");

#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseSensitive;
#endif

std::filesystem::path fsPath(const QString& p) { return std::filesystem::path(p.toStdU16String()); }

// Rename that replaces an existing target (atomic on one disk).
bool renameOver(const QString& from, const QString& to)
{
    std::error_code ec;
    std::filesystem::rename(fsPath(from), fsPath(to), ec);
    if (ec) {
        qWarning("claim files: rename %s -> %s: %s", qPrintable(from), qPrintable(to), ec.message().c_str());
        lastCause() = ec;
    }
    return !ec;
}

bool removeFile(const QString& p)
{
    QFile f(p);
    if (!f.remove()) {
        qWarning("claim files: remove %s: %s", qPrintable(p), qPrintable(f.errorString()));
        return false;
    }
    return true;
}

// The folder's entries reach the disk (renames and removals survive a power cut).
void syncFolder(const QString& folder)
{
#ifndef Q_OS_WIN
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder);
#endif
}

enum class Kind { Missing, Regular, Other };

// A link or a folder under one of the run's names is never the run's own file.
Kind kindOf(const QString& path)
{
    const QFileInfo fi(path);
    if (fi.isSymLink())
        return Kind::Other;
    if (!fi.exists())
        return Kind::Missing;
    return fi.isFile() ? Kind::Regular : Kind::Other;
}

struct Identity {
    qint64 size = -1;
    QByteArray sha256;  // hex
    bool operator==(const Identity&) const = default;
};

std::optional<Identity> identityOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        qWarning("claim files: %s: %s", qPrintable(path), qPrintable(f.errorString()));
        return std::nullopt;
    }
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!h.addData(&f))
        return std::nullopt;
    return Identity{f.size(), h.result().toHex()};
}

bool hasIdentity(const QString& path, const Identity& expected)
{
    const std::optional<Identity> id = identityOf(path);
    return id && *id == expected;
}

// A file's last write, as the folder's disk keeps it (a rename keeps it; a file written again,
// even with the same bytes, gets a later one).
qint64 writeTimeOf(const QString& path)
{
    const QDateTime t = QFileInfo(path).fileTime(QFileDevice::FileModificationTime);
    return t.isValid() ? t.toMSecsSinceEpoch() : -1;
}

QString folderKey(const QString& folder) { return QDir::cleanPath(QFileInfo(folder).absoluteFilePath()); }

// ---- The run's record ----------------------------------------------------------------------

enum class State { Writing, Replacing, Committed };

struct RecordedFile {
    QString name;
    Identity made;                    // the new file
    qint64 madeAt = -1;               // its last write: a later run's file of the same bytes is not it
    std::optional<Identity> earlier;  // the file it replaces, when there was one
};

// The run's own new file under its final name: its bytes and its write time.
bool isMadeFile(const QString& path, const RecordedFile& f)
{
    return hasIdentity(path, f.made) && writeTimeOf(path) == f.madeAt;
}

struct Record {
    QString folder;
    QString token;
    State state = State::Writing;
    QList<RecordedFile> files;
};

const char* stateWord(State s)
{
    switch (s) {
    case State::Writing: return "writing";
    case State::Replacing: return "replacing";
    case State::Committed: return "committed";
    }
    return "";
}

QByteArray identityText(const std::optional<Identity>& id)
{
    return id ? QByteArray::number(id->size) + '\t' + id->sha256 : QByteArray("-\t-");
}

QByteArray recordText(const Record& r)
{
    QByteArray text = QByteArray(kRecordHead) + '\n';
    text += "folder\t" + r.folder.toUtf8() + '\n';
    text += "token\t" + r.token.toLatin1() + '\n';
    text += QByteArray("state\t") + stateWord(r.state) + '\n';
    for (const RecordedFile& f : r.files) {
        text += "file\t" + f.name.toUtf8();
        if (r.state != State::Writing)
            text += '\t' + identityText(f.made) + '\t' + QByteArray::number(f.madeAt) + '\t' +
                    identityText(f.earlier);
        text += '\n';
    }
    return text + kRecordEnd + '\n';
}

bool isToken(const QString& t)
{
    static const QRegularExpression re(QStringLiteral("^[0-9a-f]{32}$"));
    return re.match(t).hasMatch();
}

std::optional<Identity> parseIdentity(const QByteArray& size, const QByteArray& hash, bool* ok)
{
    if (size == "-" && hash == "-")
        return std::nullopt;
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    bool number = false;
    const qint64 n = size.toLongLong(&number);
    if (!number || n < 0 || !hex.match(QString::fromLatin1(hash)).hasMatch())
        *ok = false;
    return Identity{n, hash};
}

QStringList fundFileNames()
{
    return {QStringLiteral("NOS1.TXT"), QStringLiteral("NOS2.TXT"), QStringLiteral("NOS3.TXT"),
            QStringLiteral("NOS4.TXT")};
}

// The record as the run wrote it, or why not. The folder is read first, so that a record
// that fails later can still be told to the user with its folder.
std::optional<Record> parseRecord(const QByteArray& bytes, const QString& fileToken, QString* folder,
                                  QString* why)
{
    *folder = QString();
    const QList<QByteArray> lines = bytes.split('\n');
    auto fail = [&](const char* reason) -> std::optional<Record> {
        *why = QString::fromLatin1(reason);
        return std::nullopt;
    };
    if (lines.size() < 2 || lines.at(0) != kRecordHead)
        return fail("not a record of this program");
    if (!lines.at(1).startsWith("folder\t"))
        return fail("no folder");
    Record r;
    r.folder = QString::fromUtf8(lines.at(1).mid(7));
    if (r.folder.isEmpty() || !QDir::isAbsolutePath(r.folder) || QDir::cleanPath(r.folder) != r.folder)
        return fail("the folder is not a whole path");
    *folder = r.folder;
    // The whole record, ending in its end line and a line break (a cut record is no record).
    if (lines.size() < 6 || !lines.last().isEmpty() || lines.at(lines.size() - 2) != kRecordEnd)
        return fail("the record is not whole");
    if (!lines.at(2).startsWith("token\t"))
        return fail("no token");
    r.token = QString::fromLatin1(lines.at(2).mid(6));
    if (!isToken(r.token) || r.token != fileToken)
        return fail("the token is not the record's own");
    if (lines.at(3) == "state\twriting")
        r.state = State::Writing;
    else if (lines.at(3) == "state\treplacing")
        r.state = State::Replacing;
    else if (lines.at(3) == "state\tcommitted")
        r.state = State::Committed;
    else
        return fail("no state");
    QStringList seen;
    for (qsizetype i = 4; i < lines.size() - 2; ++i) {
        const QList<QByteArray> parts = lines.at(i).split('\t');
        const qsizetype want = r.state == State::Writing ? 2 : 7;
        if (parts.size() != want || parts.at(0) != "file")
            return fail("a line that is no file of the run");
        RecordedFile f;
        f.name = QString::fromUtf8(parts.at(1));
        if (!isBareClaimFileName(f.name))
            return fail("a name that is no claim file of a run");
        if (seen.contains(f.name, Qt::CaseInsensitive))
            return fail("a name twice");
        seen << f.name;
        if (r.state != State::Writing) {
            bool ok = true;
            const std::optional<Identity> made = parseIdentity(parts.at(2), parts.at(3), &ok);
            bool time = false;
            f.madeAt = parts.at(4).toLongLong(&time);
            f.earlier = parseIdentity(parts.at(5), parts.at(6), &ok);
            if (!ok || !made || !time || f.madeAt < 0)
                return fail("a file without its size and digest");
            f.made = *made;
        }
        r.files << f;
    }
    // One file of an insurer, or some of the four fund-group files.
    if (r.files.isEmpty() || r.files.size() > 4)
        return fail("a number of files no run writes");
    if (r.files.size() > 1)
        for (const RecordedFile& f : r.files)
            if (!fundFileNames().contains(f.name))
                return fail("several files that are not the fund-group files");
    return r;
}

QString recordsFolder() { return QDir(clinic::DataFolder::path()).filePath(QStringLiteral("claim-runs")); }

QString recordPathOf(const QString& token) { return QDir(recordsFolder()).filePath(token + kRecordSuffix); }

// The record replaces the earlier state whole (written aside, synced, renamed over).
bool writeRecord(const Record& r)
{
    if (!QDir().mkpath(recordsFolder())) {
        lastCause() = std::make_error_code(std::errc::io_error);
        qWarning("claim files: the folder %s was not made", qPrintable(recordsFolder()));
        return false;
    }
    const QString target = recordPathOf(r.token);
    const QString staged = target + QStringLiteral(".new");
    const QByteArray text = recordText(r);
    QFile f(staged);
    errno = 0;
    const bool written = f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size() &&
                         f.flush() && syncToDisk(f.handle());
    if (!written) {
        noteFileFailure(f, errno);
        qWarning("claim files: %s: %s", qPrintable(staged), qPrintable(f.errorString()));
    }
    f.close();
    if (!written || !renameOver(staged, target)) {
        if (QFileInfo::exists(staged))
            removeFile(staged);
        return false;
    }
    syncFolder(recordsFolder());
    return true;
}

QString temporaryNameOf(const QString& token, const QString& name) { return kPrefix + token + QStringLiteral("-new-") + name; }
QString setAsideNameOf(const QString& token, const QString& name) { return kPrefix + token + QStringLiteral("-old-") + name; }
// The run's mark in the claim folder: it binds the run's record to the folder wherever the
// folder is found later (another mount point or drive letter).
QString markerNameOf(const QString& token) { return kPrefix + token + kRecordSuffix; }

// One step of putting a folder right.
struct Action {
    QString from;  // renamed over `to`; empty: `to` is removed
    QString to;
};

// Checks the folder (where it is now) against the record before anything is touched; the
// steps that put it right, or nothing (with the reason in the log) when a file is not what the
// record says.
std::optional<QList<Action>> planFor(const Record& r, const QString& folder)
{
    const QDir dir(folder);
    QList<Action> restore;
    QList<Action> remove;
    auto refuse = [&](const QString& file, const char* reason) -> std::optional<QList<Action>> {
        qWarning("claim files: record of run %s: %s: %s; nothing touched", qPrintable(r.token),
                 qPrintable(dir.filePath(file)), reason);
        return std::nullopt;
    };
    for (const RecordedFile& f : r.files) {
        const QString t = dir.filePath(temporaryNameOf(r.token, f.name));
        const QString o = dir.filePath(setAsideNameOf(r.token, f.name));
        const QString fin = dir.filePath(f.name);
        const Kind tk = kindOf(t), ok = kindOf(o), fk = kindOf(fin);
        if (tk == Kind::Other)
            return refuse(temporaryNameOf(r.token, f.name), "not a file");
        if (ok == Kind::Other)
            return refuse(setAsideNameOf(r.token, f.name), "not a file");

        switch (r.state) {
        case State::Writing:
            // Nothing was set aside yet; only the run's temporary files are there.
            if (ok != Kind::Missing)
                return refuse(setAsideNameOf(r.token, f.name), "set aside before the record says so");
            break;
        case State::Replacing:
            // A file under a final name is the run's own only with its bytes and its write
            // time: a later run's file of the same bytes is never taken for it.
            if (ok == Kind::Regular) {
                // The earlier file was set aside: it takes its name back over the new one.
                if (!f.earlier || !hasIdentity(o, *f.earlier))
                    return refuse(setAsideNameOf(r.token, f.name), "not the earlier file the run set aside");
                if (fk == Kind::Other || (fk == Kind::Regular && !isMadeFile(fin, f)))
                    return refuse(f.name, "not the file the run made");
                restore.prepend({o, fin});
            } else if (tk == Kind::Missing) {
                // The new file took its name and nothing is set aside.
                if (f.earlier) {
                    // Only a file already given back: the earlier one.
                    if (fk != Kind::Regular || !hasIdentity(fin, *f.earlier))
                        return refuse(f.name, "neither the earlier file nor the run's");
                } else if (fk == Kind::Regular) {
                    if (!isMadeFile(fin, f))
                        return refuse(f.name, "not the file the run made");
                    remove.append({QString(), fin});
                } else if (fk == Kind::Other) {
                    return refuse(f.name, "not a file");
                }
            }
            // With the temporary file still there the final name holds what it held before.
            break;
        case State::Committed:
            // The new files are the folder's; the set-aside earlier ones go.
            if (ok == Kind::Regular) {
                if (!f.earlier || !hasIdentity(o, *f.earlier))
                    return refuse(setAsideNameOf(r.token, f.name), "not the earlier file the run set aside");
                remove.append({QString(), o});
            }
            break;
        }
        if (tk == Kind::Regular)
            remove.append({QString(), t});
    }
    return restore + remove;
}

// The run's mark and record go once its files are settled (the mark first: a record without
// its mark is still found by its folder's path, a mark without a record would stay for good).
bool finish(const Record& r, const QString& folder)
{
    const QString marker = QDir(folder).filePath(markerNameOf(r.token));
    if (kindOf(marker) == Kind::Regular && !removeFile(marker))
        return false;
    syncFolder(folder);
    const QString record = recordPathOf(r.token);
    if (QFileInfo::exists(record) && !removeFile(record))
        return false;
    if (QFileInfo::exists(record + kStagedSuffix))
        removeFile(record + kStagedSuffix);
    syncFolder(recordsFolder());
    return true;
}

// Puts the folder (where it is now) right from a sound record and removes the record.
Recovery putRight(const Record& r, const QString& folder)
{
    const std::optional<QList<Action>> plan = planFor(r, folder);
    if (!plan)
        return Recovery::Untrusted;
    if (r.state != State::Writing || !plan->isEmpty())
        qWarning("claim files: putting right run %s (%s) in %s", qPrintable(r.token), stateWord(r.state),
                 qPrintable(folder));
    bool ok = true;
    for (const Action& a : *plan)
        ok = (a.from.isEmpty() ? removeFile(a.to) : renameOver(a.from, a.to)) && ok;
    syncFolder(folder);
    if (!ok || !finish(r, folder))
        return Recovery::LeftHalfway;
    return Recovery::Done;
}

struct ReadRecord {
    QString path;
    QString token;   // from the file's name
    QString folder;  // as far as it could be read
    std::optional<Record> record;
};

// The records of the data folder: "<token>.run" files, read (never acted on) by their names.
QList<ReadRecord> readRecords()
{
    QList<ReadRecord> out;
    const QDir dir(recordsFolder());
    for (const QString& name : dir.entryList({QStringLiteral("*") + kRecordSuffix}, QDir::Files | QDir::Hidden,
                                             QDir::Name)) {
        ReadRecord rr;
        rr.path = dir.filePath(name);
        rr.token = name.chopped(kRecordSuffix.size());
        QFile f(rr.path);
        QString why;
        if (f.open(QIODevice::ReadOnly))
            rr.record = parseRecord(f.readAll(), rr.token, &rr.folder, &why);
        else
            why = f.errorString();
        if (!rr.record)
            qWarning("claim files: record %s cannot be read (%s); left as it is", qPrintable(rr.path),
                     qPrintable(why));
        out << rr;
    }
    return out;
}

// The tokens of the runs' marks in a folder (regular files of the mark's exact name).
QStringList markedTokens(const QString& folder)
{
    static const QRegularExpression re(QStringLiteral("^~claim-([0-9a-f]{32})\\.run$"));
    QStringList out;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        const QRegularExpressionMatch m = re.match(name);
        if (m.hasMatch() && kindOf(dir.filePath(name)) == Kind::Regular)
            out << m.captured(1);
    }
    return out;
}

bool isMarked(const QString& folder, const QString& token)
{
    return kindOf(QDir(folder).filePath(markerNameOf(token))) == Kind::Regular;
}

// A record found by its folder's path alone, without its mark there, is followed only where
// it touches nothing but files named with its own token: while it is writing, or once it is
// committed. A record halfway through its renames waits for its own folder.
bool followedByPath(const Record& r) { return r.state != State::Replacing; }

// Which run each claim file of a record holds now, for the user.
void describe(const Record& r, const QString& folder, RecoveryProblem* p)
{
    p->readable = true;
    if (r.state == State::Writing)
        return;  // nothing of the run has a final name yet
    const QDir dir(folder);
    for (const RecordedFile& f : r.files) {
        const QString fin = dir.filePath(f.name);
        if (kindOf(fin) == Kind::Missing)
            continue;
        if (kindOf(fin) == Kind::Regular && hasIdentity(fin, f.made))
            p->ofStoppedRun << f.name;
        else if (kindOf(fin) == Kind::Regular && f.earlier && hasIdentity(fin, *f.earlier))
            p->ofEarlierRun << f.name;
        else
            p->changed << f.name;
    }
}

RecoveryProblem settle(const ReadRecord& rr, const QString& folder)
{
    RecoveryProblem p{Recovery::Untrusted, folder, rr.path};
    if (!rr.record)
        return p;
    p.kind = putRight(*rr.record, folder);
    if (p.kind == Recovery::Done)
        return {};
    if (p.kind == Recovery::Untrusted)
        describe(*rr.record, folder, &p);
    return p;
}

// Reads the record a problem names, when it can be read.
std::optional<Record> recordOf(const QString& path)
{
    QFile f(path);
    QString folder, why;
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parseRecord(f.readAll(), QFileInfo(path).fileName().chopped(kRecordSuffix.size()), &folder, &why);
}

}  // namespace

void setFileStepHook(FileStepHook h, std::error_code cause)
{
    hook() = std::move(h);
    hookCause() = cause;
}

bool stepAllowed(FileStep step, const QString& name)
{
    lastCause() = {};
    if (!hook() || hook()(step, name))
        return true;
    lastCause() = hookCause();
    return false;
}

std::error_code lastFailureCause() { return lastCause(); }

void noteFileFailure(const QFileDevice& f, int systemError)
{
    if (systemError != 0)
        lastCause() = std::error_code(systemError, std::generic_category());
    else if (f.error() == QFileDevice::ResourceError)
        lastCause() = std::make_error_code(std::errc::no_space_on_device);
    else if (f.error() == QFileDevice::PermissionsError)
        lastCause() = std::make_error_code(std::errc::permission_denied);
    else
        lastCause() = {};
}

bool syncToDisk(int handle)
{
#ifdef Q_OS_WIN
    return _commit(handle) == 0;
#else
    return ::fsync(handle) == 0;
#endif
}

bool isBareClaimFileName(const QString& name)
{
    if (name.size() <= 4 || !name.endsWith(QLatin1String(".TXT")) || name != name.trimmed() ||
        name.startsWith(kPrefix) || name.chopped(4).contains(QLatin1String("..")))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20 ||
            c.unicode() == 0x7f)
            return false;
    return true;
}

QString folderLeftHalfwayText(const QString& folder)
{
    return QStringLiteral("جايگزيني فايلهاي بيمه در پوشه %1 نيمه کاره ماند؛ اجراي بعدي انتقال يا شروع دوباره "
                          "برنامه فايلهاي پيشين را به جاي خود بر مي گرداند.")
        .arg(clinic::leftToRightValue(folder));
}

QString recoveryText(const RecoveryProblem& p)
{
    const QString folder = clinic::leftToRightValue(QDir::toNativeSeparators(p.folder));
    if (p.kind == Recovery::LeftHalfway)
        return folderLeftHalfwayText(QDir::toNativeSeparators(p.folder));
    if (p.folder.isEmpty())
        return QStringLiteral("سابقه جايگزيني فايلهاي بيمه خوانده نمي شود؛ به هيچ فايلي دست زده نشد: %1")
            .arg(clinic::leftToRightValue(QDir::toNativeSeparators(p.record)));
    const QString whatToDo =
        QStringLiteral("براي رفع آن، انتقال را دوباره به همين پوشه انجام دهيد و کنار گذاشتن سابقه انتقال نيمه کاره را "
                       "بپذيريد؛ برنامه فايلهاي موقتي را که خود در اين پوشه ساخته است بر مي دارد و همه فايلهاي بيمه "
                       "را از نو مي نويسد.");
    if (!p.readable)
        return QStringLiteral("سابقه يک انتقال نيمه کاره فايلهاي بيمه به پوشه %1 خوانده نمي شود؛ برنامه به هيچ فايلي از "
                              "پوشه دست نزد. فايلهاي بيمه اين پوشه ممکن است از دو انتقال باشند؛ آنها را همين گونه که "
                              "هستند براي بيمه نفرستيد.")
                   .arg(folder) +
               QLatin1Char('\n') + whatToDo;
    QString text = QStringLiteral("انتقال فايلهاي بيمه به پوشه %1 نيمه کاره ماند و فايلهاي پوشه از آن پس تغيير کرده "
                                  "اند؛ برنامه به هيچ فايلي از پوشه دست نزد.")
                       .arg(folder);
    const QString comma = QStringLiteral("، ");
    if (!p.ofStoppedRun.isEmpty())
        text += QStringLiteral("\nفايلهاي انتقال نيمه کاره: ") + p.ofStoppedRun.join(comma);
    if (!p.ofEarlierRun.isEmpty())
        text += QStringLiteral("\nفايلهاي انتقال پيش از آن: ") + p.ofEarlierRun.join(comma);
    if (!p.changed.isEmpty())
        text += QStringLiteral("\nفايلهايي که پس از آن عوض شده اند: ") + p.changed.join(comma);
    return text +
           QStringLiteral("\nفايلهاي بيمه اين پوشه همه از يک انتقال نيستند؛ آنها را همين گونه که هستند براي بيمه "
                          "نفرستيد.\n") +
           whatToDo;
}

QString setAsideQuestion()
{
    return QStringLiteral("سابقه انتقال نيمه کاره کنار گذاشته شود و فايلهاي بيمه از نو نوشته شوند؟");
}

QString setAsideFailedText(const QString& folder)
{
    return QStringLiteral("سابقه انتقال نيمه کاره پوشه %1 کنار گذاشته نشد؛ انتقال انجام نشد.")
        .arg(clinic::leftToRightValue(folder));
}

bool setAsideRecord(const RecoveryProblem& p)
{
    const QDir dir(p.folder);
    const std::optional<Record> r = recordOf(p.record);
    if (r && !p.folder.isEmpty()) {
        // Only what is provably the run's own: its names, with the recorded size and digest.
        for (const RecordedFile& f : r->files) {
            const QString t = dir.filePath(temporaryNameOf(r->token, f.name));
            const QString o = dir.filePath(setAsideNameOf(r->token, f.name));
            if (r->state != State::Writing && kindOf(t) == Kind::Regular && hasIdentity(t, f.made))
                removeFile(t);
            if (f.earlier && kindOf(o) == Kind::Regular && hasIdentity(o, *f.earlier))
                removeFile(o);
        }
        const QString marker = dir.filePath(markerNameOf(r->token));
        if (kindOf(marker) == Kind::Regular)
            removeFile(marker);
        syncFolder(p.folder);
    }
    const QString aside = QDir(recordsFolder()).filePath(QStringLiteral("set-aside"));
    if (!QDir().mkpath(aside) || !renameOver(p.record, QDir(aside).filePath(QFileInfo(p.record).fileName())))
        return false;
    qWarning("claim files: record %s set aside by the user", qPrintable(p.record));
    syncFolder(recordsFolder());
    return true;
}

QString claimRunRecordsFolder() { return recordsFolder(); }

FolderReplacement::FolderReplacement(const QString& folder) : m_folder(folderKey(folder))
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    for (quint32 w : words)
        m_token += QStringLiteral("%1").arg(w, 8, 16, QLatin1Char('0'));
}

QString FolderReplacement::temporaryName(const QString& finalName) const { return temporaryNameOf(m_token, finalName); }
QString FolderReplacement::setAsideName(const QString& finalName) const { return setAsideNameOf(m_token, finalName); }
QString FolderReplacement::temporaryPath(const QString& finalName) const
{
    return QDir(m_folder).filePath(temporaryName(finalName));
}
QString FolderReplacement::recordPath() const { return recordPathOf(m_token); }
QString FolderReplacement::markerPath() const { return QDir(m_folder).filePath(markerNameOf(m_token)); }

void FolderReplacement::begin(const QStringList& finalNames)
{
    m_names = finalNames;
    Record r{m_folder, m_token, State::Writing, {}};
    for (const QString& name : finalNames)
        r.files << RecordedFile{name, {}, -1, std::nullopt};
    if (!stepAllowed(FileStep::Begin, QString()) || !writeRecord(r))
        throw ReplaceFailure{recordPath(), true, lastCause()};

    // The mark goes into the folder after the record (a mark without a record would be taken
    // for the user's file) and before the first temporary file.
    QFile marker(markerPath());
    const QByteArray text = m_token.toLatin1() + '\n';
    // A new file only: a file already under the name is never the run's mark.
    const bool allowed = stepAllowed(FileStep::Mark, QString());
    errno = 0;
    const bool made = allowed && marker.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    const bool marked = made && marker.write(text) == text.size() && marker.flush() && syncToDisk(marker.handle());
    if (!marked) {
        if (allowed)
            noteFileFailure(marker, errno);
        qWarning("claim files: %s: %s", qPrintable(markerPath()), qPrintable(marker.errorString()));
    }
    const std::error_code cause = lastCause();
    marker.close();
    if (!marked) {
        if (made)
            removeFile(markerPath());
        syncFolder(m_folder);
        removeFile(recordPath());
        syncFolder(recordsFolder());
        // The user knows the claim files, not the mark: the first of them was not written.
        throw ReplaceFailure{finalNames.value(0, markerPath()), true, cause};
    }
    syncFolder(m_folder);
}

bool FolderReplacement::abandon()
{
    QFile f(recordPath());
    if (!f.exists())
        return true;  // nothing was made
    QString folder, why;
    const std::optional<Record> r = f.open(QIODevice::ReadOnly) ? parseRecord(f.readAll(), m_token, &folder, &why)
                                                                : std::nullopt;
    if (!r) {
        qWarning("claim files: own record %s cannot be read (%s)", qPrintable(recordPath()), qPrintable(why));
        return false;
    }
    return putRight(*r, m_folder) == Recovery::Done;
}

void FolderReplacement::replace()
{
    const QDir dir(m_folder);
    // The cause is taken before the undo's own steps.
    auto fail = [&](const QString& name) {
        const std::error_code cause = lastCause();
        throw ReplaceFailure{name, abandon(), cause};
    };
    lastCause() = {};

    // What each new file is, and what it replaces: the record tells them apart from any other
    // file of the folder later.
    Record r{m_folder, m_token, State::Replacing, {}};
    for (const QString& name : m_names) {
        RecordedFile f{name, {}, -1, std::nullopt};
        const std::optional<Identity> made = identityOf(temporaryPath(name));
        f.madeAt = writeTimeOf(temporaryPath(name));
        if (!made || f.madeAt < 0)
            fail(name);
        f.made = *made;
        switch (kindOf(dir.filePath(name))) {
        case Kind::Missing:
            break;
        case Kind::Regular:
            f.earlier = identityOf(dir.filePath(name));
            if (!f.earlier)
                fail(name);
            break;
        case Kind::Other:
            qWarning("claim files: %s is not a file", qPrintable(dir.filePath(name)));
            if (QFileInfo(dir.filePath(name)).isDir())
                lastCause() = std::make_error_code(std::errc::is_a_directory);
            fail(name);
        }
        r.files << f;
    }
    // From here a kill is undone later.
    if (!stepAllowed(FileStep::Journal, QString()) || !writeRecord(r))
        fail(recordPath());

    for (const RecordedFile& f : r.files) {
        if (f.earlier && (!stepAllowed(FileStep::SetAside, f.name) ||
                          !renameOver(dir.filePath(f.name), dir.filePath(setAsideName(f.name)))))
            fail(f.name);
        if (!stepAllowed(FileStep::Rename, f.name) || !renameOver(temporaryPath(f.name), dir.filePath(f.name)))
            fail(f.name);
    }
    syncFolder(m_folder);

    // The commit: from the record's new state on, the new files are the folder's.
    r.state = State::Committed;
    if (!stepAllowed(FileStep::Commit, QString()) || !writeRecord(r))
        fail(recordPath());

    // The earlier files; what cannot be removed now goes at the next run or start, and the
    // mark and the record stay until then.
    bool clean = true;
    for (const RecordedFile& f : r.files)
        if (f.earlier)
            clean = stepAllowed(FileStep::Cleanup, f.name) && removeFile(dir.filePath(setAsideName(f.name))) && clean;
    syncFolder(m_folder);
    if (clean)
        finish(r, m_folder);
}

RecoveryProblem FolderReplacement::recoverFolder(const QString& folder)
{
    const QString key = folderKey(folder);
    const QList<ReadRecord> records = readRecords();
    QStringList settled;
    // The runs marked in the folder, under whatever path the folder had then.
    for (const QString& token : markedTokens(key)) {
        for (const ReadRecord& rr : records) {
            if (rr.token != token)
                continue;
            settled << rr.path;
            const RecoveryProblem p = settle(rr, key);
            if (p.kind != Recovery::Done)
                return p;
        }
    }
    // Records naming the folder's path whose mark is not in it.
    for (const ReadRecord& rr : records) {
        if (settled.contains(rr.path) || rr.folder.compare(key, kPathCase) != 0)
            continue;
        if (rr.record && !followedByPath(*rr.record)) {
            qWarning("claim files: record %s names %s, which holds no mark of its run; kept for its own folder",
                     qPrintable(rr.path), qPrintable(key));
            continue;
        }
        const RecoveryProblem p = settle(rr, key);
        if (p.kind != Recovery::Done)
            return p;
    }
    return {};
}

QList<RecoveryProblem> recoverNotedFolders()
{
    // A record's next state written aside when the program stopped, before it was renamed
    // over the record: the record as it was is the one that counts.
    static const QRegularExpression staged(QStringLiteral("^[0-9a-f]{32}\\.run\\.new$"));
    const QDir records(recordsFolder());
    for (const QString& name : records.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (staged.match(name).hasMatch() && kindOf(records.filePath(name)) == Kind::Regular)
            removeFile(records.filePath(name));

    QList<RecoveryProblem> problems;
    for (const ReadRecord& rr : readRecords()) {
        if (!rr.record) {
            problems << RecoveryProblem{Recovery::Untrusted, rr.folder, rr.path};
            continue;
        }
        const Record& r = *rr.record;
        if (!QFileInfo(r.folder).isDir()) {
            // A memory stick not in its place: the record waits for it.
            qWarning("claim files: the folder %s of record %s is not there; kept for later", qPrintable(r.folder),
                     qPrintable(rr.path));
            continue;
        }
        if (!isMarked(r.folder, r.token) && !followedByPath(r)) {
            // Another folder under the path, or the run's folder after a later run settled it.
            qWarning("claim files: the folder %s holds no mark of record %s; kept for its own folder",
                     qPrintable(r.folder), qPrintable(rr.path));
            continue;
        }
        const RecoveryProblem p = settle(rr, r.folder);
        if (p.kind != Recovery::Done)
            problems << p;
    }
    return problems;
}

}  // namespace claims

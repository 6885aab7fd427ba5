// The disk steps of a claim run (the test hook, renames, removals, syncs), the names of its
// files and marks, and the files' digests and write times.

#include "export/claim_folder_parts.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace claims {

using namespace detail;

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

}  // namespace

namespace detail {

// Why the last step failed, as far as the system said.
std::error_code& lastCause()
{
    static std::error_code c;
    return c;
}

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

QString placeOf(const QString& folder)
{
#ifdef Q_OS_WIN
    const HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(folder).utf16()), 0,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return {};
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    if (!known)
        return {};
    return QStringLiteral("%1:%2:%3")
        .arg(info.dwVolumeSerialNumber, 0, 16)
        .arg(info.nFileIndexHigh, 0, 16)
        .arg(info.nFileIndexLow, 0, 16);
#else
    struct stat st;
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return {};
    return QStringLiteral("%1:%2").arg(quint64(st.st_dev), 0, 16).arg(quint64(st.st_ino), 0, 16);
#endif
}

QString temporaryNameOf(const QString& token, const QString& name) { return kPrefix + token + QStringLiteral("-new-") + name; }
QString setAsideNameOf(const QString& token, const QString& name) { return kPrefix + token + QStringLiteral("-old-") + name; }
// The run's mark in the claim folder: it binds the run's record to the folder wherever the
// folder is found later (another mount point or drive letter).
QString markerNameOf(const QString& token) { return kPrefix + token + kRecordSuffix; }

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

}  // namespace detail

using namespace detail;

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

}  // namespace claims

#include "export/claim_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <filesystem>
#include <system_error>

#include "common/database.h"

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

const char kJournalHead[] = "claim-files 1";
const QString kPrefix = QStringLiteral("~claim-");

std::filesystem::path fsPath(const QString& p) { return std::filesystem::path(p.toStdU16String()); }

// Rename that replaces an existing target (atomic on one disk).
bool renameOver(const QString& from, const QString& to)
{
    std::error_code ec;
    std::filesystem::rename(fsPath(from), fsPath(to), ec);
    if (ec)
        qWarning("claim files: rename %s -> %s: %s", qPrintable(from), qPrintable(to), ec.message().c_str());
    return !ec;
}

bool exists(const QString& p) { return QFileInfo::exists(p); }

bool removeFile(const QString& p)
{
    if (!exists(p))
        return true;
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

// A file an older version of the program left under QSaveFile's temporary name: a claim
// file's name, a dot and six random letters and digits of both cases.
bool isOlderLeftover(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^.+\\.TXT\\.([A-Za-z0-9]{6})$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(name);
    if (!m.hasMatch())
        return false;
    const QString tail = m.captured(1);
    bool upper = false, lower = false;
    for (const QChar c : tail) {
        upper = upper || c.isUpper();
        lower = lower || c.isLower();
    }
    return upper && lower;
}

QString notedFoldersFile() { return QDir(clinic::DataFolder::path()).filePath(QStringLiteral("claim-folders.pending")); }

QStringList notedFolders()
{
    QFile f(notedFoldersFile());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            out << QString::fromUtf8(line.trimmed());
    return out;
}

bool writeNotedFolders(const QStringList& folders)
{
    if (folders.isEmpty())
        return removeFile(notedFoldersFile());
    QSaveFile f(notedFoldersFile());
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(folders.join(QLatin1Char('\n')).toUtf8() + '\n');
    return f.commit();
}

void noteFolder(const QString& folder, bool pending)
{
    const QString abs = QFileInfo(folder).absoluteFilePath();
    QStringList folders = notedFolders();
    const bool listed = folders.contains(abs);
    if (pending == listed)
        return;
    if (pending)
        folders << abs;
    else
        folders.removeAll(abs);
    if (!writeNotedFolders(folders))
        qWarning("claim files: the list of folders in replacement was not written");
}

}  // namespace

void setFileStepHook(FileStepHook h) { hook() = std::move(h); }

bool stepAllowed(FileStep step, const QString& name) { return !hook() || hook()(step, name); }

bool syncToDisk(int handle)
{
#ifdef Q_OS_WIN
    return _commit(handle) == 0;
#else
    return ::fsync(handle) == 0;
#endif
}

FolderReplacement::FolderReplacement(const QString& folder) : m_folder(folder) {}

QString FolderReplacement::temporaryName(const QString& finalName) { return kPrefix + QStringLiteral("new-") + finalName; }
QString FolderReplacement::setAsideName(const QString& finalName) { return kPrefix + QStringLiteral("old-") + finalName; }
QString FolderReplacement::journalName() { return kPrefix + QStringLiteral("journal"); }

QString FolderReplacement::path(const QString& name) const { return QDir(m_folder).filePath(name); }

bool FolderReplacement::undo(const QStringList& finalNames, const QList<bool>& hadEarlier)
{
    bool ok = true;
    for (qsizetype i = finalNames.size() - 1; i >= 0; --i) {
        const QString& name = finalNames.at(i);
        const QString finalPath = path(name);
        if (exists(path(setAsideName(name)))) {
            // The earlier file was set aside: it takes its name back over the new one.
            ok = renameOver(path(setAsideName(name)), finalPath) && ok;
        } else if (!hadEarlier.value(i) && !exists(path(temporaryName(name)))) {
            // No earlier file, and the new one has taken the name: it goes.
            ok = removeFile(finalPath) && ok;
        }
    }
    if (!ok)
        return false;
    for (const QString& name : finalNames)
        removeFile(path(temporaryName(name)));
    syncFolder(m_folder);
    if (!removeFile(path(journalName())))
        return false;
    syncFolder(m_folder);
    return true;
}

bool FolderReplacement::recover()
{
    const QString journal = path(journalName());
    bool ok = true;
    if (exists(journal)) {
        QFile f(journal);
        QStringList names;
        QList<bool> had;
        bool valid = false;
        if (f.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> lines = f.readAll().split('\n');
            valid = !lines.isEmpty() && lines.first() == kJournalHead;
            for (qsizetype i = 1; valid && i < lines.size(); ++i) {
                if (lines.at(i).isEmpty())
                    continue;
                const QList<QByteArray> parts = lines.at(i).split('\t');
                if (parts.size() != 2 || parts.at(0).isEmpty()) {
                    valid = false;
                    break;
                }
                names << QString::fromUtf8(parts.at(0));
                had << (parts.at(1) == "1");
            }
            f.close();
        }
        if (!valid) {
            qWarning("claim files: journal %s cannot be read; left as it is", qPrintable(journal));
            return false;
        }
        qWarning("claim files: undoing the interrupted replacement in %s", qPrintable(m_folder));
        ok = undo(names, had);
    }
    if (ok) {
        // What earlier runs left under temporary names.
        const QStringList entries = QDir(m_folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& name : entries)
            if (name.startsWith(kPrefix) || isOlderLeftover(name))
                removeFile(path(name));
        noteFolder(m_folder, false);
    }
    return ok;
}

void FolderReplacement::begin() { noteFolder(m_folder, true); }

void FolderReplacement::replace(const QStringList& finalNames)
{
    // The journal: from here a kill is undone later.
    QList<bool> had;
    QByteArray text = QByteArray(kJournalHead) + '\n';
    for (const QString& name : finalNames) {
        had << exists(path(name));
        text += name.toUtf8() + '\t' + (had.last() ? "1" : "0") + '\n';
    }
    {
        const QString staged = path(journalName() + QStringLiteral(".new"));
        QFile f(staged);
        const bool written = stepAllowed(FileStep::Journal, QString()) &&
                             f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size() &&
                             f.flush() && syncToDisk(f.handle());
        if (!written)
            qWarning("claim files: %s: %s", qPrintable(staged), qPrintable(f.errorString()));
        f.close();
        if (!written || !renameOver(staged, path(journalName()))) {
            removeFile(staged);
            throw ReplaceFailure{QString(), true};
        }
        syncFolder(m_folder);
    }

    auto fail = [&](const QString& name) { throw ReplaceFailure{name, undo(finalNames, had)}; };
    for (qsizetype i = 0; i < finalNames.size(); ++i) {
        const QString& name = finalNames.at(i);
        if (had.at(i) && (!stepAllowed(FileStep::SetAside, name) || !renameOver(path(name), path(setAsideName(name)))))
            fail(name);
        if (!stepAllowed(FileStep::Rename, name) || !renameOver(path(temporaryName(name)), path(name)))
            fail(name);
    }
    syncFolder(m_folder);

    // The commit: without the journal the new files are the folder's.
    if (!stepAllowed(FileStep::Commit, QString()) || !removeFile(path(journalName())))
        fail(QString());
    syncFolder(m_folder);

    // The earlier files; what cannot be removed now goes at the next run.
    for (qsizetype i = 0; i < finalNames.size(); ++i)
        if (had.at(i) && stepAllowed(FileStep::Cleanup, finalNames.at(i)))
            removeFile(path(setAsideName(finalNames.at(i))));
    noteFolder(m_folder, false);
}

void recoverNotedFolders()
{
    for (const QString& folder : notedFolders()) {
        if (!QFileInfo(folder).isDir()) {
            noteFolder(folder, false);
            continue;
        }
        FolderReplacement(folder).recover();
    }
}

}  // namespace claims

#include "export/claim_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <optional>

#include "export/claim_folder_parts.h"

namespace claims {

using namespace detail;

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
    m_place = placeOf(m_folder);
    Record r{m_folder, m_place, m_token, State::Writing, {}};
    for (const QString& name : finalNames)
        r.files << RecordedFile{name, {}, -1, std::nullopt};
    if (!stepAllowed(FileStep::Begin, QString()) || !writeRecord(r))
        throw ReplaceFailure{recordPath(), true, lastCause(), true};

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
        throw ReplaceFailure{name, abandon(), cause, name == recordPath()};
    };
    lastCause() = {};

    // What each new file is, and what it replaces: the record tells them apart from any other
    // file of the folder later.
    Record r{m_folder, m_place, m_token, State::Replacing, {}};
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

    // The records the clerk set aside: their own files go now that the new set stands.
    for (const RecoveryProblem& p : m_setAside)
        if (!setAsideRecord(p))
            qWarning("claim files: record %s was not set aside; it is told again", qPrintable(p.record));
}

}  // namespace claims

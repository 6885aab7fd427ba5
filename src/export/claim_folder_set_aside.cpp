// Setting aside a record that does not match its folder, once the clerk has looked at it.

#include "export/claim_folder_parts.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace claims {

using namespace detail;

QString setAsideQuestion()
{
    return QStringLiteral("سابقه انتقال نيمه کاره کنار گذاشته شود و فايلهاي بيمه از نو نوشته شوند؟");
}

QString questionFor(const RecoveryProblem& p)
{
    if (p.copiesOnly)
        return QStringLiteral("فايلهاي بيمه اين پوشه از نو نوشته شوند؟");
    return setAsideQuestion();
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
    if (!p.retires)
        return true;  // a copy is cleared; the record waits for the run's own folder
    // Set aside in a folder that may be a copy of the run's (its files copied without the
    // mark): the run's own folder, still holding its mark, is put right from the kept record
    // when it is met.
    if (r)
        keepFollowed(*r);
    const QString aside = QDir(recordsFolder()).filePath(QStringLiteral("set-aside"));
    if (!QDir().mkpath(aside) || !renameOver(p.record, QDir(aside).filePath(QFileInfo(p.record).fileName())))
        return false;
    qWarning("claim files: record %s set aside by the user", qPrintable(p.record));
    syncFolder(recordsFolder());
    return true;
}

}  // namespace claims

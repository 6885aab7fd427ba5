// Settling a folder from the runs' records: at the start of a run into it, and at the start
// of the program; and what the user is told when a record cannot be followed.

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

#include "common/text_services.h"

namespace claims {

using namespace detail;

namespace {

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


}  // namespace

namespace detail {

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

}  // namespace detail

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

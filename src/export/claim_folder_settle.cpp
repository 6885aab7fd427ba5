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

#include "common/failure_report.h"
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
        case State::Undone:
        case State::Settled:
            break;  // settled before it is planned
        }
        if (tk == Kind::Regular)
            remove.append({QString(), t});
    }
    return restore + remove;
}

// Carries out the plan for the folder as it is now; the record is not touched. `cause`: why the
// first step that failed did, as far as the system said.
Recovery undo(const Record& r, const QString& folder, std::error_code* cause = nullptr)
{
    const std::optional<QList<Action>> plan = planFor(r, folder);
    if (!plan)
        return Recovery::Untrusted;
    if (r.state != State::Writing || !plan->isEmpty())
        qWarning("claim files: putting right run %s (%s) in %s", qPrintable(r.token), stateWord(r.state),
                 qPrintable(folder));
    bool ok = true;
    for (const Action& a : *plan) {
        lastCause() = {};
        errno = 0;
        const bool done = a.from.isEmpty() ? removeFile(a.to) : renameOver(a.from, a.to);
        if (!done && ok && cause)
            *cause = a.from.isEmpty() && errno != 0 ? std::error_code(errno, std::generic_category()) : lastCause();
        ok = done && ok;
    }
    syncFolder(folder);
    return ok ? Recovery::Done : Recovery::LeftHalfway;
}

// Whether the folder holds a file under one of the run's temporary or set-aside names.
bool holdsOwnNames(const Record& r, const QString& folder)
{
    const QDir dir(folder);
    for (const RecordedFile& f : r.files)
        if (kindOf(dir.filePath(temporaryNameOf(r.token, f.name))) != Kind::Missing ||
            kindOf(dir.filePath(setAsideNameOf(r.token, f.name))) != Kind::Missing)
            return true;
    return false;
}

// Whether, once the run's renames began, the folder holds a claim file that is the one it made
// (its bytes and its write time). A copy of it (cp -a, a file manager) is that too: alone it
// lets nothing in the folder be changed.
bool holdsMadeFile(const Record& r, const QString& folder)
{
    if (r.state != State::Replacing && r.state != State::Committed)
        return false;
    const QDir dir(folder);
    for (const RecordedFile& f : r.files)
        if (kindOf(dir.filePath(f.name)) == Kind::Regular && isMadeFile(dir.filePath(f.name), f))
            return true;
    return false;
}

// Whether anything of the run is in the folder besides its mark.
bool holdsTrace(const Record& r, const QString& folder) { return holdsOwnNames(r, folder) || holdsMadeFile(r, folder); }

// Which run each claim file of a record holds now, for the user.
void describe(const Record& r, const QString& folder, RecoveryProblem* p)
{
    p->readable = true;
    if (r.state == State::Writing)
        return;  // nothing of the run has a final name yet
    const QDir dir(folder);
    // One run's whole set: every name the stopped run's, or every name as before it (the
    // earlier file, or none where there was none).
    bool stopped = true, earlier = true;
    for (const RecordedFile& f : r.files) {
        const QString fin = dir.filePath(f.name);
        if (kindOf(fin) == Kind::Missing) {
            stopped = false;
            earlier = earlier && !f.earlier;
            continue;
        }
        if (kindOf(fin) == Kind::Regular && hasIdentity(fin, f.made)) {
            p->ofStoppedRun << f.name;
            earlier = false;
        } else if (kindOf(fin) == Kind::Regular && f.earlier && hasIdentity(fin, *f.earlier)) {
            p->ofEarlierRun << f.name;
            stopped = false;
        } else {
            p->changed << f.name;
            stopped = earlier = false;
        }
    }
    p->oneSet = (stopped || earlier) && !(p->ofStoppedRun.isEmpty() && p->ofEarlierRun.isEmpty());
}

// How a folder met stands to a record.
struct Meeting {
    bool marked = false;  // the run's mark is in the folder
    bool atPath = false;  // the folder is at the path the record names
    bool names = false;   // files under the run's own "~claim-<token>-" names
    bool copies = false;  // a claim file that is the one the run made, or a copy of it
    bool own = false;     // the run's own folder, wherever it is now
};

// Only what a folder holds of the run lets it be changed: the run's mark, or its files under
// its own "~claim-" names (a claim file the run made proves nothing: a copy has its bytes and
// its write time, and a folder of copies is the clerk's). Where the folder is (its
// path, its device and file number) never proves it alone: a device number is the slot a stick
// is in, and a file number repeats between a stick and an image of it, between sticks formatted
// alike, and on FAT mounts. Of the folders holding the run, its own is the one in the place on
// its disk where the run began (moved or renamed on that disk), or holding the mark at the
// run's path (a stick put back); a folder holding the mark elsewhere is a copy. A record of
// format 3 knows no place: only its mark at the run's path makes a folder its own.
Meeting meet(const Record& r, const QString& key, const QString& place, bool marked)
{
    Meeting m;
    m.marked = marked;
    m.atPath = r.folder.compare(key, kPathCase) == 0;
    m.names = holdsOwnNames(r, key);
    m.copies = holdsMadeFile(r, key);
    m.own = (marked || m.names) && ((!r.place.isEmpty() && place == r.place) || (marked && m.atPath));
    return m;
}

// Settles a record in a folder it concerns. The run's own folder is put right and the record
// retired; a copy holding the run's mark and files is put right as well, its mark goes and the
// record waits for its own folder; a folder holding nothing of the run (or only a copied mark)
// is the user's: untouched, not told, and a record halfway through its renames, or committed
// with its clean-up not known to be done, waits for a folder that holds the run. A record whose
// claim files stand whole whatever the folder holds (only temporary files made, or its folder
// settled) is retired at its path; the stick that holds its temporary files is cleared from
// the kept record when it is back. Halfway through its renames, a record whose mark is gone
// from a folder that is not provably its own is told, not followed; so is a folder holding only
// copies of the claim files it made, and its record is never retired there.
RecoveryProblem settleIn(const ReadRecord& rr, const QString& folder, const Meeting& m)
{
    const Record& r = *rr.record;
    RecoveryProblem p{Recovery::Done, folder, rr.path};
    for (const RecordedFile& f : r.files)
        p.names << f.name;
    // Retired only where the run's own mark or its own files are, never for copies.
    p.retires = m.own || (m.atPath && m.names);
    // Followed by its path alone only where it touches nothing but files named with its token:
    // a committed record only where the folder holds its mark or its files.
    const bool byPath =
        m.atPath && (r.state == State::Writing || (r.state == State::Committed && (m.marked || m.names)));
    const bool trace = m.names || m.copies;
    const QString marker = QDir(folder).filePath(markerNameOf(r.token));
    if (r.state == State::Undone || r.state == State::Settled) {
        if (m.own || m.atPath)
            finish(r, folder);
        else if (m.marked)
            removeFile(marker);
        return {};
    }
    // Copies of a committed run's files are its whole new files: nothing to tell.
    if ((!m.own && !byPath && !trace) || (!m.marked && !m.names && r.state == State::Committed)) {
        qWarning("claim files: %s holds nothing of run %s; the record waits for its own folder",
                 qPrintable(folder), qPrintable(r.token));
        return {};
    }
    if (!m.own && !m.marked && !byPath) {
        qWarning("claim files: %s holds run %s's files without its mark; told, not followed", qPrintable(folder),
                 qPrintable(r.token));
        p.kind = Recovery::Untrusted;
        p.copiesOnly = !m.names;
        describe(r, folder, &p);
        return p;
    }
    if (m.own || byPath) {
        // Kept before anything is touched: a copy of the folder made after the stop is put
        // right from it once this record is retired.
        keepFollowed(r);
        p.kind = putRight(r, folder, &p.cause);
    } else {
        // A copy: put right as the run's folder, the record kept for the run's own.
        p.kind = undo(r, folder, &p.cause);
        if (p.kind == Recovery::Done && kindOf(marker) == Kind::Regular) {
            removeFile(marker);
            syncFolder(folder);
        }
    }
    if (p.kind == Recovery::Untrusted)
        describe(r, folder, &p);
    return p.kind == Recovery::Done ? RecoveryProblem{} : p;
}

// A record that cannot be read, where it concerns the folder (or every folder, when its own
// is not known or not there): told, never followed.
RecoveryProblem unreadable(const ReadRecord& rr, const QString& folder, bool gone = false)
{
    RecoveryProblem p{Recovery::Untrusted, folder, rr.path};
    p.retires = true;
    p.names = rr.names;
    p.folderGone = gone;
    return p;
}

// A folder still holding the mark and files of a run whose own folder was put right and its
// record retired (an image of the stick taken after the stop): put right from the kept record
// as a copy is, its mark removed. Anything else of it is the user's: left, not told.
void settleFollowed(const QString& key, const QStringList& marks)
{
    for (const Record& r : followedRecords()) {
        if (!marks.contains(r.token) || QFileInfo::exists(recordPathOf(r.token)) || !holdsTrace(r, key))
            continue;
        if (undo(r, key) != Recovery::Done) {
            qWarning("claim files: %s holds run %s, put right elsewhere; left as it is", qPrintable(key),
                     qPrintable(r.token));
            continue;
        }
        removeFile(QDir(key).filePath(markerNameOf(r.token)));
        syncFolder(key);
    }
}

// The folder a record names is not there (a stick reformatted, a mount point gone).
bool folderGone(const QString& folder) { return !folder.isEmpty() && !QFileInfo(folder).isDir(); }

}  // namespace

namespace detail {

bool finish(const Record& r, const QString& folder)
{
    // The record says the folder is settled before the mark goes: a record without a mark
    // waits for a folder holding the run unless it says so.
    if (r.state == State::Replacing || r.state == State::Committed) {
        Record settled = r;
        settled.state = r.state == State::Replacing ? State::Undone : State::Settled;
        if (!writeRecord(settled))
            return false;
    }
    // The mark first: a record without its mark is still found by its folder's path and place,
    // a mark without a record would stay for good.
    const QString marker = QDir(folder).filePath(markerNameOf(r.token));
    if (kindOf(marker) == Kind::Regular && !removeFile(marker))
        return false;
    syncFolder(folder);
    return stepAllowed(FileStep::Retire, QString()) && retireRecord(r);
}

Recovery putRight(const Record& r, const QString& folder, std::error_code* cause)
{
    const Recovery done = undo(r, folder, cause);
    if (done == Recovery::Done && !finish(r, folder))
        qWarning("claim files: run %s is settled in %s; its mark or record goes next time", qPrintable(r.token),
                 qPrintable(folder));
    return done;
}

}  // namespace detail

QString folderLeftHalfwayText(const QString& folder)
{
    return QStringLiteral("جايگزيني فايلهاي بيمه در پوشه %1 نيمه کاره ماند؛ اجراي بعدي انتقال يا شروع دوباره "
                          "برنامه فايلهاي پيشين را به جاي خود بر مي گرداند.")
        .arg(clinic::leftToRightValue(folder));
}

namespace {

// The export that offers to set aside a record whose folder is not known or not there: one
// writing the files its lines name (any, when they name none).
QString nextExportOf(const RecoveryProblem& p)
{
    return p.names.isEmpty() ? QStringLiteral("انتقال بعدي")
                             : QStringLiteral("انتقال بعدي فايلهاي %1").arg(p.names.join(QStringLiteral("، ")));
}

}  // namespace

QString recoveryText(const RecoveryProblem& p)
{
    const QString folder = clinic::leftToRightValue(QDir::toNativeSeparators(p.folder));
    if (p.kind == Recovery::LeftHalfway) {
        const QString why = clinic::fileFailureCause(p.cause);
        return folderLeftHalfwayText(QDir::toNativeSeparators(p.folder)) +
               (why.isEmpty() ? QString() : QLatin1Char('\n') + why);
    }
    if (p.folder.isEmpty())
        return QStringLiteral("سابقه يک انتقال نيمه کاره فايلهاي بيمه خوانده نمي شود و پوشه آن معلوم نيست؛ برنامه به "
                              "هيچ فايلي دست نزد.\nبراي کنار گذاشتن آن، %1 را انجام دهيد و کنار گذاشتن سابقه "
                              "انتقال نيمه کاره را بپذيريد.")
            .arg(nextExportOf(p));
    const QString whatToDo =
        QStringLiteral("براي رفع آن، انتقال را دوباره به همين پوشه انجام دهيد و کنار گذاشتن سابقه انتقال نيمه کاره را "
                       "بپذيريد؛ برنامه فايلهاي موقتي را که خود در اين پوشه ساخته است بر مي دارد و همه فايلهاي بيمه "
                       "را از نو مي نويسد.");
    // Its folder is not there: no run can go into it, any run may set the record aside.
    if (!p.readable && p.folderGone)
        return QStringLiteral("سابقه يک انتقال نيمه کاره فايلهاي بيمه به پوشه %1 خوانده نمي شود و اين پوشه اکنون در "
                              "دسترس نيست؛ برنامه به هيچ فايلي دست نزد.\nاگر اين پوشه بر روي حافظه اي است که جدا شده، آن را "
                              "دوباره وصل کنيد. براي کنار گذاشتن سابقه، %2 را انجام دهيد و کنار گذاشتن سابقه "
                              "انتقال نيمه کاره را بپذيريد.")
            .arg(folder, nextExportOf(p));
    // A record that cannot be read names no file the program may remove: they all stay.
    if (!p.readable)
        return QStringLiteral("سابقه يک انتقال نيمه کاره فايلهاي بيمه به پوشه %1 خوانده نمي شود؛ برنامه به هيچ فايلي از "
                              "پوشه دست نزد. فايلهاي بيمه اين پوشه ممکن است از دو انتقال باشند؛ آنها را همين گونه که "
                              "هستند براي بيمه نفرستيد.")
                   .arg(folder) +
               QLatin1Char('\n') +
               QStringLiteral("براي رفع آن، انتقال را دوباره به همين پوشه انجام دهيد و کنار گذاشتن سابقه انتقال نيمه کاره "
                              "را بپذيريد؛ برنامه فايلهاي بيمه را از نو مي نويسد و به فايلهايي که نامشان با %1 آغاز مي "
                              "شود دست نمي زند: فايلهاي پيشين پوشه ممکن است در ميان آنها باشند.")
                   .arg(clinic::leftToRightValue(kPrefix));
    // A folder holding only copies of the run's claim files is never changed, and its record
    // is kept for the run's own folder.
    QString text = p.copiesOnly
                       ? QStringLiteral("انتقال فايلهاي بيمه به پوشه %1 نيمه کاره ماند. اين پوشه نشان آن انتقال را "
                                        "ندارد و برنامه به هيچ فايلي از آن دست نزد.")
                             .arg(folder)
                       : QStringLiteral("انتقال فايلهاي بيمه به پوشه %1 نيمه کاره ماند و فايلهاي پوشه از آن پس تغيير کرده "
                                        "اند؛ برنامه به هيچ فايلي از پوشه دست نزد.")
                             .arg(folder);
    const QString comma = QStringLiteral("، ");
    if (!p.ofStoppedRun.isEmpty())
        text += QStringLiteral("\nفايلهاي انتقال نيمه کاره: ") + p.ofStoppedRun.join(comma);
    if (!p.ofEarlierRun.isEmpty())
        text += QStringLiteral("\nفايلهاي انتقال پيش از آن: ") + p.ofEarlierRun.join(comma);
    if (!p.changed.isEmpty())
        text += QStringLiteral("\nفايلهايي که پس از آن عوض شده اند: ") + p.changed.join(comma);
    // Whether the files are one run's is said only of files that are there.
    if (p.oneSet)
        text += QStringLiteral("\nفايلهاي بيمه اين پوشه همه از يک انتقال اند.");
    else if (!(p.ofStoppedRun.isEmpty() && p.ofEarlierRun.isEmpty() && p.changed.isEmpty()))
        text += QStringLiteral("\nفايلهاي بيمه اين پوشه همه از يک انتقال نيستند؛ آنها را همين گونه که هستند براي بيمه "
                               "نفرستيد.");
    if (p.copiesOnly)
        return text + QStringLiteral("\nبراي رفع آن، انتقال را دوباره به همين پوشه انجام دهيد و از نو نوشتن فايلهاي "
                                     "بيمه را بپذيريد؛ سابقه انتقال نيمه کاره مي ماند تا پوشه خود آن انتقال، که نشان "
                                     "آن را دارد، درست شود.");
    return text + QLatin1Char('\n') + whatToDo;
}

QString replacesSomeText(const QStringList& names)
{
    return QStringLiteral("اين انتقال %1 را از نو مي نويسد و به ديگر فايلهاي آن انتقال نيمه کاره دست نمي زند؛ سابقه "
                          "انتقال نيمه کاره مي ماند.")
        .arg(names.join(QStringLiteral("، ")));
}

QString otherNamesText()
{
    return QStringLiteral("اين انتقال فايلهايي با نامهاي ديگر مي نويسد و به فايلهاي بالا دست نمي زند؛ سابقه انتقال "
                          "نيمه کاره مي ماند.");
}

namespace {

// One pass over the records that concern the folder: every one that can be followed is
// settled; the first that cannot is returned.
RecoveryProblem settleFolder(const QString& key, const QStringList& passed)
{
    const QString place = placeOf(key);
    const QStringList marks = markedTokens(key);
    settleFollowed(key, marks);
    RecoveryProblem first;
    for (const ReadRecord& rr : readRecords()) {
        if (passed.contains(rr.path))
            continue;
        const bool marked = marks.contains(rr.token);
        RecoveryProblem p;
        if (!rr.record) {
            // Its folder is this one, or not known at all, or not there: any run may set it aside.
            const bool gone = !marked && folderGone(rr.folder);
            if (marked || rr.folder.isEmpty() || gone || rr.folder.compare(key, kPathCase) == 0)
                p = unreadable(rr, gone ? rr.folder : rr.folder.isEmpty() && !marked ? QString() : key, gone);
        } else {
            const Meeting m = meet(*rr.record, key, place, marked);
            if (m.marked || m.atPath || m.own)
                p = settleIn(rr, key, m);
        }
        if (first.kind == Recovery::Done)
            first = p;
    }
    return first;
}

// One pass over all the records (at the start of the program).
QList<RecoveryProblem> settleNoted()
{
    QList<RecoveryProblem> problems;
    for (const ReadRecord& rr : readRecords()) {
        if (!rr.record) {
            problems << unreadable(rr, rr.folder, folderGone(rr.folder));
            continue;
        }
        const Record& r = *rr.record;
        if (!QFileInfo(r.folder).isDir()) {
            // A memory stick not in its place: the record waits for it.
            qWarning("claim files: the folder %s of record %s is not there; kept for later", qPrintable(r.folder),
                     qPrintable(rr.path));
            continue;
        }
        const RecoveryProblem p = settleIn(rr, r.folder, meet(r, r.folder, placeOf(r.folder), isMarked(r.folder, r.token)));
        if (p.kind != Recovery::Done)
            problems << p;
    }
    for (const Record& r : followedRecords())
        if (QFileInfo(r.folder).isDir() && isMarked(r.folder, r.token))
            settleFollowed(folderKey(r.folder), {r.token});
    return problems;
}

}  // namespace

// A record is told only once every other record has been followed, as its folder then stands:
// a later run stopped over a folder that was told is undone first.
RecoveryProblem FolderReplacement::recoverFolder(const QString& folder, const QStringList& passed)
{
    const QString key = folderKey(folder);
    const RecoveryProblem first = settleFolder(key, passed);
    return first.kind == Recovery::Done ? first : settleFolder(key, passed);
}

QList<RecoveryProblem> recoverNotedFolders()
{
    // A record's next state written aside when the program stopped, before it was renamed
    // over the record: the record as it was is the one that counts. So with a stopped run's
    // record being kept among the followed ones: the run's own record still stands then.
    static const QRegularExpression staged(QStringLiteral("^[0-9a-f]{32}\\.run\\.new$"));
    for (const QString& folder : {recordsFolder(), followedFolder()}) {
        const QDir records(folder);
        for (const QString& name : records.entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (staged.match(name).hasMatch() && kindOf(records.filePath(name)) == Kind::Regular)
                removeFile(records.filePath(name));
    }

    const QList<RecoveryProblem> problems = settleNoted();
    return problems.isEmpty() ? problems : settleNoted();
}

}  // namespace claims

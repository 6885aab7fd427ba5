#pragma once
// Replacing a run's set of claim files in their folder all together or not at all, also when
// the program is killed part way, touching no file of the folder that the run did not make.
//
// The chosen folder is the user's: nothing in it is ever read as an instruction, and no file
// in it is removed or renamed for the shape of its name. What a run makes and moves is kept
// in a record of its own in the data folder ("claim-runs/<token>.run"):
//  - every run draws a token of 32 random hex digits; its temporary files are
//    "~claim-<token>-new-NOS1.TXT", the earlier files it sets aside
//    "~claim-<token>-old-NOS1.TXT", and its mark in the folder "~claim-<token>.run";
//  - the record names the folder and its place on its disk, the token, each claim file as a
//    bare name, and, once the new files are whole, each new file's size, SHA-256 and write
//    time and whether an earlier file was there (with its size and SHA-256).
// A run writes its record (state "writing"), then its mark, before its first temporary file,
// then the record (state "replacing") before the first rename; each earlier file is set aside
// and the new one takes its name; the record's state "committed" is the commit; then the
// set-aside files go, the record says "settled", and the mark and the record go. Before the
// commit a failure undoes at once; after a kill the next run into the folder, or the next start
// of the program, undoes it (or finishes the clean-up of a committed run) from the record; an
// undone record first says "undone", so that a stop before it is removed leaves nothing to
// follow.
//
// Only what a folder holds of the run lets it be changed: the run's mark, or its files under the
// run's own names. A claim file that is the one the run made (its bytes and write time) may be a
// clerk's copy: a folder holding only such files is told, never changed, and the record is never
// retired there. Its path, device or file number never prove it alone (another stick in the
// same slot has the same ones); they only
// choose, among folders holding the run, its own folder: the one in the place on its disk where
// the run began, or holding the run's mark at the run's path. The mark finds it under whatever
// path it is found later (a memory stick at another mount point or drive letter). A copy
// holding the mark elsewhere is put right as well, but the record waits for its own folder; a
// copied mark alone is the user's file, and so is a folder holding nothing of the run: the
// record waits. A record halfway through its renames whose mark is gone is followed only in
// its own folder, and told otherwise. docs/architecture.md has the table.
//
// Undoing checks everything first: a record that cannot be read, names a file that is not a
// bare claim file name, or finds a file to be overwritten or removed that is not the one it
// recorded (size and SHA-256, and for its new files the write time) is left as it is and
// nothing is touched.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <system_error>

class QFileDevice;

namespace claims {

// The steps of a replacement where a test can make it fail or stop the process.
enum class FileStep {
    Begin,     // the run's record is written (before any file is made)
    Mark,      // the run's mark is made in the folder
    Create,    // a temporary file is made
    Write,     // a file's lines reach the disk (flush and sync)
    Journal,   // the record of the files to replace is written
    SetAside,  // an earlier file takes its set-aside name
    Rename,    // a new file takes its final name
    Commit,    // the record says the new files are the folder's
    Cleanup,   // the set-aside earlier files are removed
    Retire,    // the run's record is removed, its folder settled and its mark gone
};

// Test hook: called before each step with the final name of the file it concerns (empty for
// the record's steps). Returning false makes the step fail, for `cause` (none: no cause known).
using FileStepHook = std::function<bool(FileStep step, const QString& name)>;
void setFileStepHook(FileStepHook hook, std::error_code cause = {});

// A replacement failed: which file, and whether the folder is back as it was.
struct ReplaceFailure {
    QString file;        // final name of the file at fault, or the record's path
    bool undone = true;  // false: the folder is left for the next run or start to undo
    std::error_code cause;  // why, as far as the system said
    bool record = false;    // the run's record in the data folder was not written
};

// A claim file's name that stays inside its folder: a bare name ending ".TXT", with no folder
// part, no "..", no drive, no control character, and not one of the run's own temporary names.
bool isBareClaimFileName(const QString& name);

// How the folder stands after its earlier runs were put right.
enum class Recovery {
    Done,         // nothing left over, or undone / cleaned up from the records
    LeftHalfway,  // a record was sound but a rename or removal failed: kept for the next try
    Untrusted,    // a record cannot be read or does not match the folder: nothing touched
};

struct RecoveryProblem {
    Recovery kind = Recovery::Done;
    QString folder;  // the folder where it was found (empty when the record's folder is not known)
    QString record;  // the record's path
    // The record's claim files (of a record that cannot be read, those its lines still name):
    // a run writing them all may set the record aside once its own set stands.
    QStringList names;
    // Setting it aside retires the record: the run's own folder, the folder at its path holding
    // the run's own files, or a record that cannot be read. A copy's record stays for the run's
    // own folder.
    bool retires = false;
    // The folder holds of the run only claim files it made (no mark, none of its "~claim-"
    // files): copies, told and never changed; an export may write its set there whole, and the
    // record waits for the run's own folder.
    bool copiesOnly = false;
    // For a record that does not match its folder: the claim files of the folder that hold
    // the stopped run's new files, those that hold the files it was replacing, and those that
    // hold neither (changed since). Empty when the record cannot be read.
    bool readable = false;
    // A record that cannot be read whose folder is not there: any run may set it aside.
    bool folderGone = false;
    QStringList ofStoppedRun;
    QStringList ofEarlierRun;
    QStringList changed;
    // The claim files of the record's names stand as one run's whole set: the stopped run's,
    // or the one it was replacing.
    bool oneSet = false;
    // Left halfway: why a rename or removal failed, as far as the system said (a stick that is
    // write-protected is put right only once it may be written again).
    std::error_code cause;
};

// The user's words for a problem (Persian): what happened, which claim files are of which
// run, that they are not to be sent as they are, and what to do.
QString recoveryText(const RecoveryProblem& problem);
// Added to it when the run writes files of other names: it goes on and leaves those as they are.
QString otherNamesText();
// Added instead when the run writes some of the record's files, but not all: it names them.
QString replacesSomeText(const QStringList& names);
QString folderLeftHalfwayText(const QString& folder);
// The export window's offer once the clerk has read recoveryText.
QString setAsideQuestion();
// The offer for the problem: a folder of copies only is written whole, its record kept.
QString questionFor(const RecoveryProblem& problem);

// Sets aside a record that does not match its folder (the clerk has looked at the folder and a
// whole new set of the record's claim files stands there): removes from the folder the run's
// temporary and set-aside files whose size and SHA-256 are still the recorded ones, and its
// mark; keeps every other file; the record goes to "claim-runs/set-aside/", never read again
// (a copy's record stays). False when the record could not be moved.
bool setAsideRecord(const RecoveryProblem& problem);

class FolderReplacement {
public:
    explicit FolderReplacement(const QString& folder);

    const QString& token() const { return m_token; }
    QString temporaryName(const QString& finalName) const;  // "~claim-<token>-new-" + name
    QString setAsideName(const QString& finalName) const;   // "~claim-<token>-old-" + name
    QString temporaryPath(const QString& finalName) const;
    QString recordPath() const;
    QString markerPath() const;                              // "~claim-<token>.run" in the folder

    // Writes the run's record before the first temporary file is made. Throws ReplaceFailure.
    void begin(const QStringList& finalNames);
    // Records the clerk chose to set aside in this folder: they go once this run's files
    // stand under their names.
    void setAsideAfterCommit(const QList<RecoveryProblem>& problems) { m_setAside = problems; }
    // Gives the files (already written and synced under their temporary names) their final
    // names together. Throws ReplaceFailure.
    void replace();
    // Takes back what this run did (temporary files, renames) from its record; false when a
    // step of it failed (the record then stays for the next run or start).
    bool abandon();

    // Puts right what earlier runs into `folder` left (at the start of a run); the first
    // record it cannot follow, leaving out the records named in `passed`.
    static RecoveryProblem recoverFolder(const QString& folder, const QStringList& passed = {});

private:
    QString m_folder;
    QString m_token;
    QString m_place;
    QStringList m_names;
    QList<RecoveryProblem> m_setAside;
};

// Called through the hook, then the step itself: a false hook is a failed step.
bool stepAllowed(FileStep step, const QString& name);

// Why the last step failed, as far as the system said (none: not known).
std::error_code lastFailureCause();
// Notes why a call on an open file failed: the system's error number it left (errno, set to 0
// before the call), else the kind of Qt's error.
void noteFileFailure(const QFileDevice& f, int systemError);

// Syncs an open file's data to the disk; false on failure.
bool syncToDisk(int handle);

// The folder of the runs' records in the data folder.
QString claimRunRecordsFolder();

// Puts right every folder with a record in the data folder (at the start of the program).
// Records whose folder is not there now are kept for later. Returns what the user is told.
QList<RecoveryProblem> recoverNotedFolders();

}  // namespace claims

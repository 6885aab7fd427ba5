#pragma once
// Replacing a run's set of claim files in their folder all together or not at all, also when
// the program is killed part way.
//
// A run notes the folder in the data folder ("claim-folders.pending"), writes each new file
// under a temporary name ("~claim-new-NOS1.TXT") and syncs it. Then it writes a journal
// ("~claim-journal") naming the files it will replace. Each earlier file is set aside
// ("~claim-old-NOS1.TXT") and the new one takes its name. Removing the journal is the
// commit: before it, the earlier set is what counts; after it, the new one.
//
// A failure before the commit undoes the renames at once. After a kill, the next run into the
// folder, or the next start of the program (from the noted folders), finds the journal and
// undoes the same way: the earlier files are back under their names and the new ones gone.
// Every start of a run also removes what earlier runs left under temporary names (theirs, and
// the "NOS2.TXT.AqifUI" kind of older versions of the program).

#include <QString>
#include <QStringList>
#include <functional>

namespace claims {

// The steps of a replacement where a test can make it fail or stop the process.
enum class FileStep {
    Create,    // a temporary file is made
    Write,     // a file's lines reach the disk (flush and sync)
    Journal,   // the journal is written
    SetAside,  // an earlier file takes its set-aside name
    Rename,    // a new file takes its final name
    Commit,    // the journal is removed
    Cleanup,   // the set-aside earlier files are removed
};

// Test hook: called before each step with the final name of the file it concerns (empty for
// the journal and the commit). Returning false makes the step fail.
using FileStepHook = std::function<bool(FileStep step, const QString& name)>;
void setFileStepHook(FileStepHook hook);

// A replacement failed: which file, and whether the folder is back as it was.
struct ReplaceFailure {
    QString file;      // final name of the file at fault (empty: the journal)
    bool undone = true;  // false: the folder is left for the next run or start to undo
};

class FolderReplacement {
public:
    explicit FolderReplacement(const QString& folder);

    static QString temporaryName(const QString& finalName);  // "~claim-new-" + name
    static QString setAsideName(const QString& finalName);   // "~claim-old-" + name
    static QString journalName();                             // "~claim-journal"

    // Undoes an interrupted replacement and removes earlier runs' temporary files. False (with
    // the reason in the log) when an interrupted replacement could not be undone.
    bool recover();

    // Notes the folder in the data folder before the first temporary file is made, so that
    // the next start of the program finds what a kill leaves (recover() drops the note).
    void begin();
    // Gives the files (already written and synced under their temporary names) their final
    // names together. Throws ReplaceFailure; the caller then calls recover().
    void replace(const QStringList& finalNames);

private:
    QString path(const QString& name) const;
    bool undo(const QStringList& finalNames, const QList<bool>& hadEarlier);

    QString m_folder;
};

// Called through the hook, then the step itself: a false hook is a failed step.
bool stepAllowed(FileStep step, const QString& name);

// Syncs an open file's data to the disk; false on failure.
bool syncToDisk(int handle);

// Undoes the interrupted replacements of every folder noted in the data folder (at the start
// of the program). Folders that could not be undone stay noted.
void recoverNotedFolders();

}  // namespace claims

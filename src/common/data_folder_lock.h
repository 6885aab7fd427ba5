#pragma once
// One program per data folder: a lock file beside kavosin.db, held for as long as the program
// runs. Two programs on one file would each keep their own picture of the rows they opened and
// undo each other's edits. The lock is released on exit, and a lock left by a program that
// died (crash, power cut, kill) is taken over: it blocks nobody.

#include <QLockFile>
#include <QString>

namespace clinic {

// Whether a file can be made in `folder` (a probe made and removed): what the system allows,
// read-only disks and permissions alike.
bool folderIsWritable(const QString& folder);

// Whether the disk of `folder` has no room left for a byte of a new file (a probe written and
// removed): a full disk lets a file be made empty, but not written.
bool folderDiskIsFull(const QString& folder);

class DataFolderLock {
public:
    enum class Result { Acquired, HeldByAnother, CannotWrite, DiskFull };

    // "kavosin.lock" in `folder`; nothing is taken yet.
    explicit DataFolderLock(const QString& folder);
    ~DataFolderLock();  // releases the lock when held
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Takes the lock without waiting. HeldByAnother: a running program holds it (its process
    // id in holder()); CannotWrite: the folder does not let us make the file, a lock file of a
    // program that died there or not (it could not be taken over); DiskFull: the folder's disk
    // has no room for the lock file's few bytes.
    Result acquire();
    bool isHeld() const { return m_lock.isLocked(); }
    void release();

    QString fileName() const { return m_file; }
    qint64 holder() const { return m_holder; }

    static QString fileNameIn(const QString& folder);

private:
    QString m_file;
    QLockFile m_lock;
    qint64 m_holder = 0;
};

}  // namespace clinic

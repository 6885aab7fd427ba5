#include "data_folder_lock.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>

namespace clinic {

bool folderIsWritable(const QString& folder)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".kavosin.XXXXXX.probe")));
    return probe.open();
}

bool folderDiskIsFull(const QString& folder)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".kavosin.XXXXXX.probe")));
    errno = 0;
    if (probe.open() && probe.write("x", 1) == 1 && probe.flush())
        return false;
    return errno == ENOSPC
#ifdef EDQUOT
           || errno == EDQUOT
#endif
        ;
}

QString DataFolderLock::fileNameIn(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("kavosin.lock"));
}

DataFolderLock::DataFolderLock(const QString& folder) : m_file(fileNameIn(folder)), m_lock(m_file)
{
    // Never judge a lock stale by its age: the program runs all day. A lock is stale only
    // when the process that wrote it is gone.
    m_lock.setStaleLockTime(0);
}

DataFolderLock::~DataFolderLock() { release(); }

DataFolderLock::Result DataFolderLock::acquire()
{
    if (m_lock.isLocked())
        return Result::Acquired;
    if (m_lock.tryLock(0))
        return Result::Acquired;
    switch (m_lock.error()) {
    case QLockFile::LockFailedError: {
        // A lock file stands. In a folder that cannot be written it may be a dead program's,
        // which cannot be taken over there: the folder is the cause, whoever wrote the file.
        const QString folder = QFileInfo(m_file).absolutePath();
        if (!folderIsWritable(folder))
            return folderDiskIsFull(folder) ? Result::DiskFull : Result::CannotWrite;
        // On a full disk a dead program's lock cannot be taken over either (Qt writes a file
        // to remove it): the disk is the cause, whoever wrote the lock.
        if (folderDiskIsFull(folder))
            return Result::DiskFull;
        QString host, app;
        m_lock.getLockInfo(&m_holder, &host, &app);
        return Result::HeldByAnother;
    }
    case QLockFile::PermissionError:
    case QLockFile::UnknownError:
    case QLockFile::NoError:
        break;
    }
    // The lock file's few bytes found no room (Qt tells no cause).
    return folderDiskIsFull(QFileInfo(m_file).absolutePath()) ? Result::DiskFull : Result::CannotWrite;
}

void DataFolderLock::release()
{
    if (m_lock.isLocked())
        m_lock.unlock();
}

}  // namespace clinic

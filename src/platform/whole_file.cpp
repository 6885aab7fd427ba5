#include "platform/whole_file.h"

#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>

#include "platform/file_failure.h"

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace platform {

namespace {

qint64 g_failAfter = -1;
std::error_code g_failCause;

// The system's error just met, or the nearest Qt tells when errno says nothing (then
// untold: no disk error is made up).
std::error_code causeOf(int systemError, QFileDevice::FileError error)
{
    if (systemError != 0)
        return {systemError, std::generic_category()};
    switch (error) {
    case QFileDevice::ResourceError: return std::make_error_code(std::errc::no_space_on_device);
    case QFileDevice::PermissionsError: return std::make_error_code(std::errc::permission_denied);
    default: return untoldFileFailure();
    }
}

} // namespace

// Qt's temporary file beside the name, keeping the system's error of the first write that
// failed: QSaveFile knows only that one did (and misses a failed final flush).
class WholeFile::File : public QSaveFile {
public:
    using QSaveFile::QSaveFile;
    std::error_code failed;

protected:
    qint64 writeData(const char *data, qint64 len) override
    {
        if (g_failAfter >= 0 && m_written + len > g_failAfter) {
            if (!failed)
                failed = g_failCause ? g_failCause : untoldFileFailure();
            return -1;
        }
        errno = 0;
        const qint64 n = QSaveFile::writeData(data, len);
        if (n < 0 && !failed)
            failed = causeOf(errno, error());
        else if (n > 0)
            m_written += n;
        return n;
    }

private:
    qint64 m_written = 0;
};

WholeFile::WholeFile(const QString &name) : m_file(std::make_unique<File>(name)) {}

WholeFile::~WholeFile() = default;   // QSaveFile removes a temporary file not committed

bool WholeFile::open()
{
    // A link is written through: its target is the file replaced, in the target's folder.
    const QFileInfo info(writtenFile(m_file->fileName()));
    if (info.isDir()) {
        m_cause = std::make_error_code(std::errc::is_a_directory);
        return false;
    }
    if (!QFileInfo(info.absolutePath()).isDir()) {
        m_cause = std::make_error_code(std::errc::no_such_file_or_directory);
        return false;
    }
    // A file marked read-only stays, even where an administrator may write it.
    if (const std::error_code refused = replacingRefused(info.absoluteFilePath())) {
        m_cause = refused;
        return false;
    }
    errno = 0;
    if (!m_file->open(QIODevice::WriteOnly)) {
        m_cause = causeOf(errno, m_file->error());
        return false;
    }
    return true;
}

QIODevice *WholeFile::device() { return m_file.get(); }

bool WholeFile::failed() const { return bool(m_file->failed); }

// A write's failure is the cause also when the work stopped at it, before commit().
std::error_code WholeFile::cause() const { return m_cause ? m_cause : m_file->failed; }

bool WholeFile::commit()
{
    if (!m_file->isOpen())
        return false;
    errno = 0;
    if (!m_file->failed && !m_file->flush() && !m_file->failed)
        m_file->failed = causeOf(errno, m_file->error());
    // On the disk before it takes the name: a later failure of the disk leaves the earlier file.
    if (!m_file->failed) {
#ifdef Q_OS_WIN
        const bool synced = _commit(m_file->handle()) == 0;
#else
        const bool synced = ::fsync(m_file->handle()) == 0;
#endif
        if (!synced)
            m_file->failed = causeOf(errno, QFileDevice::WriteError);
    }
    if (m_file->failed) {
        m_cause = m_file->failed;
        m_file->cancelWriting();
        m_file->commit();   // cancelled: removes the temporary file
        return false;
    }
    errno = 0;
    if (!m_file->commit()) {
        m_cause = causeOf(errno, m_file->error());
        return false;
    }
    return true;
}

void WholeFile::failWritesAfter(qint64 bytes, std::error_code cause)
{
    g_failAfter = bytes;
    g_failCause = cause;
}

} // namespace platform

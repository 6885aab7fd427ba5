#pragma once
// A file the program writes for the user (a saved PDF, a print to a file) is written beside
// its name, as a temporary file in the same folder, and takes the name only once whole and on
// the disk: a failure part way (a full disk) leaves the earlier file byte for byte as it was,
// and its temporary file goes. An earlier file marked read-only is never replaced. A name that
// is a link is written through: the link's target is the file written, beside it in its own
// folder, and the link stays.
// Killed while it writes (or a power cut), it may leave its temporary file "<file>.XXXXXX"
// beside the file written, where the disk has no unnamed temporary files (a memory stick's
// FAT): that file stays, as nothing but its name's shape would tell it is the program's.

#include <QString>
#include <memory>
#include <system_error>

class QIODevice;

namespace platform {

class WholeFile {
public:
    explicit WholeFile(const QString &name);
    ~WholeFile();   // not put in place: the temporary file goes
    WholeFile(const WholeFile &) = delete;
    WholeFile &operator=(const WholeFile &) = delete;

    // Makes the temporary file; false when it could not be made (cause()).
    bool open();
    // Where to write, once open.
    QIODevice *device();
    // Puts the file in place once everything written has reached the disk; false, the earlier
    // file untouched and the temporary one gone, when a write, the flush or the rename failed.
    bool commit();
    // True once a write has failed: nothing more written can make the file whole.
    bool failed() const;
    // Why it failed, as the system said (empty when it did not say).
    std::error_code cause() const;

    // Tests: every write fails with `cause` once `bytes` have been written to a file (-1: never),
    // as on a disk that fills part way.
    static void failWritesAfter(qint64 bytes, std::error_code cause);

private:
    class File;
    std::unique_ptr<File> m_file;
    std::error_code m_cause;
};

} // namespace platform

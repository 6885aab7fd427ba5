#pragma once
// Making sure the clinic's database file is usable before any window opens it: a missing
// file is created whole (tables, indexes, standard rows, first account); an existing one is
// checked and, when older than the program, upgraded. Files that are not ours, or newer than
// the program, are refused and left exactly as they were.

#include <QString>
#include <QStringList>

namespace clinic {

// Ok / Created: the file may be opened. Every other result leaves it as it was:
// NewerVersion (made by a newer program), NotADatabase (another program's file), Damaged (SQLite
// cannot read it to the end: restore a backup), Incomplete (tables of this version missing),
// ReadOnly (the folder or the file does not let the program write), CannotOpen (anything else).
enum class OpenResult { Ok, Created, NewerVersion, NotADatabase, CannotOpen, Damaged, Incomplete, ReadOnly };

// The first account written into a new file. Values given on the command line
// (--admin-user / --admin-password) win over the environment; an empty value counts as
// not given.
struct AdminOptions {
    QString user;
    QString password;
};

struct AdminAccount {
    QString user;
    QString password;
};

// The one place that decides the first account: the options, else CLINIC_ADMIN_USER and
// CLINIC_ADMIN_PASSWORD, else the documented default "admin" / "admin".
AdminAccount adminAccount(const AdminOptions& options = {});

// Prepares `file` for use, before any window opens it (and, in the program, under the
// DataFolderLock, so no other program is using the folder):
// - temporary files of a first start that was killed ("kavosin.db.XXXXXX.new") are removed;
// - side files that belong to no file ("-wal", "-shm", "-journal" beside a missing or empty
//   file, a write-ahead log beside a file in rollback-journal form such as a restored backup,
//   a rollback journal beside a file in write-ahead form) are renamed aside with the date and
//   time ("kavosin.db-wal.stale-20240321-101500"), never merged into the file; `setAside`
//   receives their new names;
// - a missing or empty file is made whole; an older one is upgraded;
// - the start is refused when the folder or file cannot be written, when the file is cut
//   short or a page SQLite must read first is wiped, or when a table of this version is
//   missing. The checks read the header, the schema and the first and last row of every
//   table: a few pages, whatever the size of the file (the full check of every page is the
//   backup's).
// On anything but Ok, `message` (when given) receives a Persian text for the user; on Created
// it says where the new file is. A failed upgrade is rolled back (CannotOpen).
OpenResult prepareDatabase(const QString& file, QString* message,
                           const AdminOptions& admin = {}, QStringList* setAside = nullptr);

// The Persian message of a data folder the program may not write in.
QString folderReadOnlyMessage(const QString& folder);

// The Persian message of a data folder whose disk has no room left, with what to do.
QString folderFullMessage(const QString& folder);

// The Persian notice that names side files renamed aside (empty list: empty text).
QString setAsideNotice(const QStringList& setAside);

}  // namespace clinic

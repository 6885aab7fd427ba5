#pragma once
// Making sure the clinic's database file is usable before any window opens it: a missing
// file is created whole (tables, indexes, standard rows, first account); an existing one is
// checked and, when older than the program, upgraded. Files that are not ours, or newer than
// the program, are refused and left exactly as they were.

#include <QString>

namespace clinic {

enum class OpenResult { Ok, Created, NewerVersion, NotADatabase, CannotOpen };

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

// Prepares `file` for use. On anything but Ok, `message` (when given) receives a Persian
// text for the user; on Created it says where the new file is. NewerVersion and
// NotADatabase leave the file untouched; a failed upgrade is rolled back (CannotOpen).
OpenResult prepareDatabase(const QString& file, QString* message,
                           const AdminOptions& admin = {});

}  // namespace clinic

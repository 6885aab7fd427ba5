#pragma once
// Backups of the clinic's database into a folder named by the chosen path and today's
// Persian date. The copy is taken with SQLite's online backup, so it is a consistent
// snapshot of what is committed even while other windows hold connections and write: a
// plain copy of the file could miss rows still in the write-ahead log or catch a page
// half-way through a write.

#include <QString>
#include <system_error>

namespace clinic {

struct BackupResult {
    bool ok = false;
    QString targetFile;  // the copy's name (made absolute), also when the copy failed
    QString error;       // why it failed, in English, for logs and tests; not shown
    std::error_code cause;  // why the copy could not be written, when the system told it (a full disk)
};

class DatabaseBackup {
public:
    // "kavosin.db"
    static QString fileName();

    // The dated folder YYMMDD (of the Persian date "YY/MM/DD") inside `target` trimmed:
    // "/media/usb" and "/media/usb/" both give "/media/usb/901011", so the copy lands on the
    // device the user chose. An empty target gives a relative name (the current folder).
    static QString datedFolder(const QString& target, const QString& persianDate);
    // The copy: the dated folder, then the database's file name.
    static QString targetFile(const QString& target, const QString& persianDate);
    // The live database in `sourceFolder` (trimmed).
    static QString sourceFile(const QString& sourceFolder);

    // Makes the dated folder inside the chosen one (one level: a chosen folder that is not
    // there, an unplugged stick, gets nothing made in its place; a failure here is ignored,
    // the copy then reports it) and copies the database of `sourceFolder` into it, replacing
    // an earlier copy of the same day only once the new one is complete.
    static BackupResult run(const QString& sourceFolder, const QString& target,
                            const QString& persianDate);

    // A consistent copy of the SQLite file `source` written to `target`: written under a
    // temporary name in the target's folder, checked, then renamed over `target`. On any
    // failure `target` is left as it was. Refuses a target that is the source itself.
    // Temporary files of an earlier copy to the same name that was killed half-way are
    // removed first.
    static BackupResult copyDatabase(const QString& source, const QString& target);
};

}  // namespace clinic

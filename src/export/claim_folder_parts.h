#pragma once
// What the parts of the claim folder's replacement share (claim_folder.h is the outside's):
// the disk steps, the names of the run's files and marks, the files' digests, the run's record.
// Only the claim folder's own files include this.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <system_error>

#include "export/claim_folder.h"

namespace claims::detail {

// ---- Disk steps, names, marks and digests (claim_folder_disk.cpp) --------------------------

inline const QString kPrefix = QStringLiteral("~claim-");
inline const QString kRecordSuffix = QStringLiteral(".run");
inline const QString kStagedSuffix = QStringLiteral(".new");

#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseSensitive;
#endif

// Why the last step failed, as far as the system said.
std::error_code& lastCause();

// Rename that replaces an existing target (atomic on one disk).
bool renameOver(const QString& from, const QString& to);
bool removeFile(const QString& p);
// The folder's entries reach the disk (renames and removals survive a power cut).
void syncFolder(const QString& folder);

enum class Kind { Missing, Regular, Other };
// A link or a folder under one of the run's names is never the run's own file.
Kind kindOf(const QString& path);

struct Identity {
    qint64 size = -1;
    QByteArray sha256;  // hex
    bool operator==(const Identity&) const = default;
};
std::optional<Identity> identityOf(const QString& path);
bool hasIdentity(const QString& path, const Identity& expected);
// A file's last write, as the folder's disk keeps it (a rename keeps it; a file written again,
// even with the same bytes, gets a later one).
qint64 writeTimeOf(const QString& path);
QString folderKey(const QString& folder);
// The folder's place on its disk (device and file number; on Windows the volume's serial
// number and the file index): a folder moved or renamed on its disk keeps it, a copy does not.
// Empty when the system does not tell it.
QString placeOf(const QString& folder);

QString temporaryNameOf(const QString& token, const QString& name);
QString setAsideNameOf(const QString& token, const QString& name);
// The run's mark in the claim folder: it binds the run's record to the folder wherever the
// folder is found later (another mount point or drive letter).
QString markerNameOf(const QString& token);
// The tokens of the runs' marks in a folder (regular files of the mark's exact name).
QStringList markedTokens(const QString& folder);
bool isMarked(const QString& folder, const QString& token);

// ---- The run's record (claim_run_record.cpp) ----------------------------------------------

// Writing: only the run's temporary files exist. Replacing: earlier files are being set aside
// and new ones renamed into place. Committed: the new files are the folder's. Undone: the
// folder was put back; Settled: a committed run's set-aside files are gone. In those two only
// the mark and the record are left to go.
enum class State { Writing, Replacing, Committed, Undone, Settled };

struct RecordedFile {
    QString name;
    Identity made;                    // the new file
    qint64 madeAt = -1;               // its last write: a later run's file of the same bytes is not it
    std::optional<Identity> earlier;  // the file it replaces, when there was one
};

// The run's own new file under its final name: its bytes and its write time.
bool isMadeFile(const QString& path, const RecordedFile& f);

struct Record {
    QString folder;
    QString place;  // placeOf(folder) when the run began; empty when not known (format 3)
    QString token;
    State state = State::Writing;
    QList<RecordedFile> files;
};

const char* stateWord(State s);
// The record as the run wrote it, or why not. The folder is read first, so that a record
// that fails later can still be told to the user with its folder.
std::optional<Record> parseRecord(const QByteArray& bytes, const QString& fileToken, QString* folder, QString* why);
QString recordsFolder();
QString recordPathOf(const QString& token);
// The record replaces the earlier state whole (written aside, synced, renamed over).
bool writeRecord(const Record& r);

struct ReadRecord {
    QString path;
    QString token;   // from the file's name
    QString folder;  // as far as it could be read
    QStringList names;  // the claim files its lines name, as far as they could be read
    std::optional<Record> record;
};
// The bare claim file names a record's file lines name, read line by line (also from a record
// that cannot be read whole).
QStringList namesIn(const QByteArray& bytes);
// The records of the data folder: "<token>.run" files, read (never acted on) by their names.
QList<ReadRecord> readRecords();
// Reads the record a problem names, when it can be read.
std::optional<Record> recordOf(const QString& path);
// Removes the record (and a next state of it left written aside).
bool retireRecord(const Record& r);
// A stopped run's record as it was when its own folder was put right, kept in
// "claim-runs/followed/": a copy of that folder made after the stop (an image of the stick)
// still holds the run's mark and files, and is put right from it when it is met.
bool keepFollowed(const Record& r);
QString followedFolder();
QList<Record> followedRecords();

// ---- Settling a folder from a record (claim_folder_settle.cpp) ----------------------------

// The run's mark and record go once its own folder is settled: an undone run's record first
// says so, so that a stop between the two removals leaves a record that is simply removed.
bool finish(const Record& r, const QString& folder);
// Puts the run's own folder (where it is now) right from a sound record and removes the
// record; Done also when only the removal of the mark or the record failed (they go next time).
Recovery putRight(const Record& r, const QString& folder, std::error_code* cause = nullptr);

}  // namespace claims::detail

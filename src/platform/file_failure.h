#pragma once
// The Persian words for why a file could not be made, written or renamed. One rule for the
// program: the report control's files (platform) and the database layer's and claim files'
// (common, export) read it here.

#include <QString>
#include <system_error>

namespace platform {

// From the system's error: the disk is full, read-only or could not be read or written (a
// memory stick pulled out), the file's folder is missing, the program may not write in the
// folder, or a folder stands under the file's name. Given the file that was written, a refusal
// tells a read-only earlier file (or one the program may not change) from a closed folder, and
// a missing file from a missing folder (a link's: its target's folder). Empty for any other cause (its words go to the log only).
QString fileFailureCause(std::error_code cause, const QString &file = {});

// The file a name stands for when it is written: a link is followed to its target, link by
// link, as Qt's save file follows it (the target is replaced whole and the link stays a link);
// a loop of links leaves the name itself.
QString writtenFile(const QString &file);

// The system's words for a file not written (its error's number and text) to the program's log.
void logFileFailure(const QString &file, std::error_code cause);

// True when `file` stands marked read-only: its owner may not write it.
bool readOnlyFile(const QString &file);

// Why `file` (a full path), standing, is not to be replaced: marked read-only (never replaced,
// even where an administrator's rights would let the program), or refused by the system (a
// read-only disk, another user's file). No error when nothing stands there or it may be replaced.
std::error_code replacingRefused(const QString &file);

// A failure the system told no cause of (a refusal of Qt's own): it has no Persian words.
std::error_code untoldFileFailure();

} // namespace platform

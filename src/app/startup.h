#pragma once
// What the program does between its start and the login window: the data folder made ready
// and locked for this program alone, then the database file checked, repaired of leftovers,
// created or upgraded. main() runs it; tests run it without a process of their own.

#include <QString>
#include <memory>

#include "common/data_folder_lock.h"
#include "common/database_file.h"

namespace Startup {

struct Options {
    QString folder;            // the data folder, absolute
    clinic::AdminOptions admin;
};

// Prepares the data folder and its file. On success the folder's lock is returned (hold it
// for as long as the program runs) and any notice has been shown; on failure the reason has
// been shown in a message box and nothing is returned: the program ends without opening the
// file.
std::unique_ptr<clinic::DataFolderLock> prepare(const Options& options);

// The message of a second start on a folder that a running program holds.
QString secondProgramMessage(const QString& folder);

}  // namespace Startup

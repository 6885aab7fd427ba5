#pragma once
// The Persian words for why a file could not be made, written or renamed. One rule for the
// program: the report control's files (platform) and the database layer's and claim files'
// (common, export) read it here.

#include <QString>
#include <system_error>

namespace platform {

// From the system's error: the disk is full, the program may not write there, or a folder
// stands under the file's name. Empty for any other cause (its words go to the log only).
QString fileFailureCause(std::error_code cause);

} // namespace platform

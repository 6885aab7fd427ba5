#pragma once
// The one way a window tells its user that a step failed.

#include <QString>
#include <exception>
#include <system_error>

#include "platform/file_failure.h"

namespace clinic {

// The text shown for a failure: `text`, the window's own words for the step that failed,
// followed (when `withCause`) by the Persian words for the cause: locked, disk full, damaged,
// read-only (failureText). Without `text`, the cause alone. The engine's words and the SQL go
// to the program's log under `procedure`, never to the user.
QString failureMessage(const std::exception& e, const char* procedure, const QString& text = {},
                       bool withCause = true);

// Shows failureMessage in an OK box.
void reportFailure(const std::exception& e, const char* procedure, const QString& text = {},
                   bool withCause = true);

// The Persian words for why a file could not be made, written or renamed (platform's one rule:
// disk full, no permission, a folder under the file's name; empty otherwise).
using platform::fileFailureCause;

}  // namespace clinic

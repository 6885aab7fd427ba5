#include "failure_report.h"

#include "db_error.h"
#include "platform/messages.h"

namespace clinic {

QString failureMessage(const std::exception& e, const char* procedure, const QString& text, bool withCause)
{
    // failureText logs the engine's words whether or not the cause is shown.
    const QString cause = failureText(e, procedure);
    if (text.isEmpty())
        return cause;
    return withCause ? text + QLatin1Char('\n') + cause : text;
}

void reportFailure(const std::exception& e, const char* procedure, const QString& text, bool withCause)
{
    platform::Messages::ok(failureMessage(e, procedure, text, withCause));
}

}  // namespace clinic

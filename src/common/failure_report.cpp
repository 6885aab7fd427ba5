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

QString fileFailureCause(std::error_code cause)
{
    if (!cause)
        return {};
    const std::error_condition c = cause.default_error_condition();
    if (c == std::errc::no_space_on_device
#ifdef EDQUOT
        || c == std::error_condition(EDQUOT, std::generic_category())
#endif
    )
        return QStringLiteral("جاي خالي ديسک تمام شده است.");
    if (c == std::errc::permission_denied || c == std::errc::operation_not_permitted ||
        c == std::errc::read_only_file_system)
        return QStringLiteral("برنامه اجازه نوشتن در اين پوشه را ندارد.");
    if (c == std::errc::is_a_directory)
        return QStringLiteral("به جاي فايل، پوشه اي به همين نام در آنجا هست.");
    return {};
}

void reportFailure(const std::exception& e, const char* procedure, const QString& text, bool withCause)
{
    platform::Messages::ok(failureMessage(e, procedure, text, withCause));
}

}  // namespace clinic

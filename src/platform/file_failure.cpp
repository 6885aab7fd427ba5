#include "platform/file_failure.h"

#include <cerrno>

namespace platform {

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

} // namespace platform

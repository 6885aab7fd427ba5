#include "login_check.h"

#include "common/database.h"
#include "common/password.h"

namespace LoginCheck {

bool checkAccount(clinic::Connection& c, const QString& user, const QString& password)
{
    clinic::Recordset rs(c, QStringLiteral("users"));
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        if (rs.isNull(QStringLiteral("u_name")) || rs.isNull(QStringLiteral("u_password")))
            continue;
        if (rs.text(QStringLiteral("u_name")) != user)
            continue;
        const QString stored = rs.text(QStringLiteral("u_password"));
        if (!clinic::verifyPassword(stored, password))
            continue;
        if (!clinic::isPasswordHash(stored)) {
            rs.edit();
            rs.setValue(QStringLiteral("u_password"), clinic::hashPassword(password));
            rs.update();
        }
        return true;
    }
    return false;
}

std::optional<QString> clinicName(clinic::Connection& c)
{
    clinic::Recordset rs(c, QStringLiteral("sabetha"));
    if (rs.recordCount() == 0)
        return std::nullopt;
    rs.moveFirst();
    if (rs.isNull(QStringLiteral("markaz_name")))
        return QStringLiteral("Unknown");
    return rs.text(QStringLiteral("markaz_name"));
}

}  // namespace LoginCheck

#include "login_check.h"

#include "common/database.h"
#include "common/password.h"

namespace LoginCheck {

bool checkAccount(clinic::Connection& c, const QString& user, const QString& password)
{
    clinic::Recordset rs(c, QStringLiteral("users"));
    bool hashChecked = false;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        if (rs.isNull(QStringLiteral("u_name")) || rs.isNull(QStringLiteral("u_password")))
            continue;
        if (rs.text(QStringLiteral("u_name")) != user)
            continue;
        const QString stored = rs.text(QStringLiteral("u_password"));
        hashChecked = hashChecked || clinic::isPasswordHash(stored);
        if (!clinic::verifyPassword(stored, password))
            continue;
        if (!clinic::isPasswordHash(stored)) {
            rs.edit();
            rs.setValue(QStringLiteral("u_password"), clinic::hashPassword(password));
            rs.update();
        }
        return true;
    }
    // An unknown name (or one whose password is still clear text) costs a hash check too,
    // so the answer's time tells nothing about which names exist.
    if (!hashChecked)
        clinic::verifyAgainstNoAccount(password);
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

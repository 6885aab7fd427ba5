#include "credentials.h"

#include "common/database.h"
#include "common/password.h"

namespace clinic {

CredentialChange changeCredentials(Connection& c, const CredentialRequest& r)
{
    if (r.newPassword != r.newPasswordAgain)
        return CredentialChange::PasswordsDiffer;

    Recordset users(c, QStringLiteral("users"));
    if (users.recordCount() <= 0)
        return CredentialChange::NoAccounts;

    users.moveFirst();
    // An empty box may give a null text, which would bind as Null and match no name.
    const QString name = r.currentName.isNull() ? QString(QLatin1String("")) : r.currentName;
    const Criteria byName = Criteria::text(QStringLiteral("u_name"), name);
    bool found = users.findFirst(byName);
    while (found &&
           !verifyPassword(users.text(QStringLiteral("u_password")), r.currentPassword))
        found = users.findNext(byName);
    if (!found)
        return CredentialChange::WrongCredentials;

    // Hash first: if it cannot be made, nothing is written.
    const QString hash = hashPassword(r.newPassword);
    users.edit();
    users.setValue(QStringLiteral("u_name"), r.newName.isNull() ? QString(QLatin1String("")) : r.newName);
    users.setValue(QStringLiteral("u_password"), hash);
    users.update();
    return CredentialChange::Changed;
}

}  // namespace clinic

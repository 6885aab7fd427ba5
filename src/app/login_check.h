#pragma once
// The login's rules over tables users and sabetha, apart from the window.

#include <QString>
#include <optional>

namespace clinic {
class Connection;
}

namespace LoginCheck {

// Walks users in table order and stops at the first row whose u_name equals `user` exactly
// (case and blanks count) and whose u_password checks against `password` (a hash with its own
// salt, or clear text compared exactly). A matching clear-text row is rewritten with the hash
// of the password. Rows with a Null name or password never match; an empty table matches
// nothing. A refusal that checked no hash checks one that belongs to no account, so an
// unknown name costs what a wrong password does. Throws clinic::DbError or std::runtime_error (hashing) on failure.
bool checkAccount(clinic::Connection& c, const QString& user, const QString& password);

// What the main window's clinic-name label should read after a login: the first sabetha
// row's markaz_name, "Unknown" when that field is Null, nothing when sabetha has no row
// (the label keeps its design text).
std::optional<QString> clinicName(clinic::Connection& c);

}  // namespace LoginCheck

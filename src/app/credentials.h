#pragma once
// Changing the user name and password of one existing account in table users.

#include <QString>

namespace clinic {

class Connection;

enum class CredentialChange {
    PasswordsDiffer,   // the new password and its repetition differ; nothing read or written
    NoAccounts,        // the table is empty; nothing written
    WrongCredentials,  // no account has that name and password; nothing written
    Changed,           // the account now has the new name and the new password's hash
};

struct CredentialRequest {
    QString currentName;      // found trimmed and ignoring case
    QString currentPassword;  // checked exactly as typed, as at the login
    QString newName;          // stored exactly as typed
    QString newPassword;      // stored as its salted hash
    QString newPasswordAgain; // must equal newPassword exactly
};

// The first account, in table order, whose name matches and whose stored password checks
// against the current password gets the new name and the hash of the new password. Other
// accounts are not looked at: a new name may equal another account's. Throws DbError.
CredentialChange changeCredentials(Connection& c, const CredentialRequest& request);

}  // namespace clinic

#pragma once
// Stored passwords: a salted Argon2id hash (libsodium's crypto_pwhash_str), which carries its
// own salt and cost. Rows that still hold clear text are compared exactly, so the login can
// replace them by the hash after the first successful check.

#include <QString>

namespace clinic {

// The stored form of a password. Each call draws a new salt, so the same password gives a
// different text each time. Throws std::runtime_error when the hash cannot be made (memory).
QString hashPassword(const QString& password);

// True when the stored value is in the hashed form (starts with "$argon2id$").
bool isPasswordHash(const QString& stored);

// Whether the typed password checks against the stored value: a hash is verified with its
// own salt; any other stored text must equal the typed text exactly (case and blanks count).
// A Null stored value (a null QString, as Recordset::text gives for Null) never matches.
bool verifyPassword(const QString& stored, const QString& typed);

// Runs the same Argon2id verification as a stored hash would, on a fixed hash of the same
// cost that belongs to no account, and answers false. The login runs it when no account's
// hash was checked, so an unknown user name takes as long as a wrong password.
bool verifyAgainstNoAccount(const QString& typed);
QString noAccountHash();

// How many Argon2id verifications this process has run (the login's work, seen by tests
// without timing it).
quint64 hashVerifications();

}  // namespace clinic

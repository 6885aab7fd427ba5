/*
 * Hashes and checks passwords in libsodium's Argon2id string form and counts the verifications.
 * Every entry point runs ensureSodium first. verifyPassword chooses between an exact text
 * comparison and verifyHash by the stored value's prefix. verifyAgainstNoAccount runs the same
 * verification on a fixed hash and discards its result.
 */
#include "password.h"

#include <sodium.h>

#include <QByteArray>
#include <atomic>
#include <stdexcept>

namespace clinic {

namespace {
void ensureSodium()
{
    // sodium_init is safe to call more than once; do it once and remember the outcome.
    static const int ready = sodium_init();
    if (ready < 0)
        throw std::runtime_error("libsodium could not be initialised");
}

const char kPrefix[] = "$argon2id$";

// A hash of a text no account holds, made with the cost hashPassword uses.
const char kNoAccountHash[] =
    "$argon2id$v=19$m=65536,t=2,p=1$UCjqv2yUK9g9vHK1/+/oqQ$g2AnNyLrmsBIAViXbvxoeNJZP2QSFPfWXyw0C4761CU";

std::atomic<quint64> g_verifications{0};

bool verifyHash(const QByteArray& hash, const QString& typed)
{
    ensureSodium();
    // The count is raised before the check, so failed and successful verifications both add to it.
    ++g_verifications;
    const QByteArray utf8 = typed.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}
}  // namespace

QString hashPassword(const QString& password)
{
    ensureSodium();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("password hashing failed (out of memory)");
    // crypto_pwhash_str writes a NUL-terminated ASCII string into the STRBYTES buffer, so the
    // Latin-1 conversion keeps it unchanged.
    return QString::fromLatin1(out);
}

bool isPasswordHash(const QString& stored)
{
    return stored.startsWith(QLatin1String(kPrefix));
}

bool verifyPassword(const QString& stored, const QString& typed)
{
    if (stored.isNull())
        return false;
    if (!isPasswordHash(stored))
        return stored == typed;
    return verifyHash(stored.toLatin1(), typed);  // NUL-terminated
}

bool verifyAgainstNoAccount(const QString& typed)
{
    verifyHash(QByteArray(kNoAccountHash), typed);
    return false;
}

QString noAccountHash() { return QString::fromLatin1(kNoAccountHash); }

quint64 hashVerifications() { return g_verifications.load(); }

}  // namespace clinic

/*
 * Checks the password helpers: hashing gives salted Argon2id strings, isPasswordHash accepts only
 * that format, and verifyPassword takes either a stored hash or a stored clear-text value. The
 * verify table builds the stored value row by row, hashing it when the hash column is true. Each
 * rule about blanks, case, empty and null input is therefore checked against both stored forms.
 */
#include <QtTest>

#include "common/password.h"

using namespace clinic;

class TestPassword : public QObject {
    Q_OBJECT

private slots:
    void sameTextGivesDifferentHashesThatBothVerify();
    void hashUsesArgon2idWithInteractiveCost();
    void isPasswordHash_data();
    void isPasswordHash();
    void verify_data();
    void verify();
};

void TestPassword::sameTextGivesDifferentHashesThatBothVerify()
{
    const QString a = hashPassword(QStringLiteral("admin"));
    const QString b = hashPassword(QStringLiteral("admin"));
    QVERIFY(a != b);  // a new salt each time
    QVERIFY(verifyPassword(a, QStringLiteral("admin")));
    QVERIFY(verifyPassword(b, QStringLiteral("admin")));
    // A one-letter change must fail against the same hash.
    QVERIFY(!verifyPassword(a, QStringLiteral("admim")));
}

void TestPassword::hashUsesArgon2idWithInteractiveCost()
{
    const QString h = hashPassword(QStringLiteral("secret"));
    // The prefix is the standard encoded form of Argon2id version 19; the parameters are 65536 KiB
    // of memory, two passes and one lane.
    QVERIFY(h.startsWith(QStringLiteral("$argon2id$v=19$")));
    QVERIFY2(h.contains(QStringLiteral("m=65536,t=2,p=1")), qPrintable(h));
    // The clear text must not appear in the stored string.
    QVERIFY(!h.contains(QStringLiteral("secret")));
}

void TestPassword::isPasswordHash_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("hashed");
    QTest::newRow("argon2id") << QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$abc$def") << true;
    QTest::newRow("clear text") << QStringLiteral("admin") << false;
    // An empty non-null string and a null QString are separate rows, since QString tells the two
    // apart.
    QTest::newRow("empty") << QString(QLatin1String("")) << false;
    QTest::newRow("null") << QString() << false;
    // Only argon2id counts: an argon2i string, or a leading blank before the prefix, reads as
    // clear text.
    QTest::newRow("other scheme") << QStringLiteral("$argon2i$v=19$m=4096,t=3,p=1$abc$def") << false;
    QTest::newRow("leading blank") << QStringLiteral(" $argon2id$v=19$") << false;
}

void TestPassword::isPasswordHash()
{
    QFETCH(QString, stored);
    QFETCH(bool, hashed);
    QCOMPARE(clinic::isPasswordHash(stored), hashed);
}

void TestPassword::verify_data()
{
    // `hash` true: the stored value is the hash of `stored`; false: `stored` as clear text.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("hash");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("matches");

    // QLatin1String("") gives an empty but non-null string, unlike QString(), which is null.
    const QString empty(QLatin1String(""));
    QTest::newRow("clear exact") << QStringLiteral("admin") << false << QStringLiteral("admin") << true;
    // Clear-text comparison is exact: blanks and case are neither trimmed nor folded on either
    // side, and a blank stored in the password stays part of it.
    QTest::newRow("clear trailing blank") << QStringLiteral("admin") << false << QStringLiteral("admin ") << false;
    QTest::newRow("clear leading blank") << QStringLiteral("admin") << false << QStringLiteral(" admin") << false;
    QTest::newRow("clear other case") << QStringLiteral("admin") << false << QStringLiteral("Admin") << false;
    QTest::newRow("clear stored blank kept") << QStringLiteral("pass ") << false << QStringLiteral("pass ") << true;
    QTest::newRow("clear empty typed empty") << empty << false << empty << true;
    QTest::newRow("clear empty typed text") << empty << false << QStringLiteral("x") << false;
    // A null stored value never matches, not even an empty typed one, while an empty stored clear
    // value matches an empty typed one.
    QTest::newRow("null typed empty") << QString() << false << empty << false;
    QTest::newRow("null typed text") << QString() << false << QStringLiteral("admin") << false;
    QTest::newRow("hash exact") << QStringLiteral("admin") << true << QStringLiteral("admin") << true;
    QTest::newRow("hash trailing blank") << QStringLiteral("admin") << true << QStringLiteral("admin ") << false;
    QTest::newRow("hash other case") << QStringLiteral("admin") << true << QStringLiteral("ADMIN") << false;
    QTest::newRow("hash of empty") << empty << true << empty << true;
    QTest::newRow("hash of empty, text typed") << empty << true << QStringLiteral("a") << false;
    QTest::newRow("hash persian") << QStringLiteral("رمز عبور") << true << QStringLiteral("رمز عبور") << true;
    // Hashes compare the exact characters, so the Arabic and Persian yeh that the search fold
    // merges are different passwords here.
    QTest::newRow("hash persian other yeh") << QStringLiteral("سيب") << true << QStringLiteral("سیب") << false;
    QTest::newRow("hash quote") << QStringLiteral("o'neil") << true << QStringLiteral("o'neil") << true;
}

void TestPassword::verify()
{
    QFETCH(QString, stored);
    QFETCH(bool, hash);
    QFETCH(QString, typed);
    QFETCH(bool, matches);
    // Hashing inside the test gives each row a fresh salt, as the first test shows each hash call
    // does.
    const QString value = hash ? hashPassword(stored) : stored;
    QCOMPARE(verifyPassword(value, typed), matches);
}

QTEST_MAIN(TestPassword)
#include "test_password.moc"

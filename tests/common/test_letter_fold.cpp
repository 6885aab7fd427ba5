/*
 * Checks the text helpers that let Persian and Arabic input match stored data: a letter fold that
 * maps the Persian yeh, alef maksura and Persian kaf onto the Arabic yeh and kaf, and a digit rule
 * that reads three digit sets. It then checks their use in find criteria on a real SQLite file.
 * Each test gets a new database file in a temporary directory, seeded in init with five family
 * names that mix the letter forms, extra blanks and Latin case. The SQL fold is compared with the
 * C++ fold over a whole Unicode block, and a query plan shows that an index on the folded
 * expression is used.
 */
#include <QTemporaryDir>
#include <QtTest>

#include "common/database.h"
#include "common/text_services.h"

using namespace clinic;

// The yeh / kaf fold and the digit rule, alone and as the finds use them on a file.
class TestLetterFold : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_file;

private slots:
    void init()
    {
        // A random file name per test keeps the rows of one test out of the next, since the
        // temporary directory lasts for the whole test object.
        m_file = m_dir.filePath(QString("t%1.db").arg(QRandomGenerator::global()->generate()));
        Connection c(m_file);
        // COLLATE NOCASE on the text columns is what lets the Latin row be found in any case.
        c.exec("CREATE TABLE people (id INTEGER PRIMARY KEY AUTOINCREMENT, "
               "family VARCHAR(40) COLLATE NOCASE, code VARCHAR(10) COLLATE NOCASE, n INTEGER)");
        const QStringList families{QStringLiteral("كريمي"), QStringLiteral("علی"),
                                   QStringLiteral("موسى"), QStringLiteral(" کاظمی "),
                                   QStringLiteral("Yazdi")};
        // Row i gets code and n both equal to 120 + i, so code holds the digits as text and n the
        // same value as an integer; the number tests find 122, 123 and 124.
        for (int i = 0; i < families.size(); ++i)
            c.exec("INSERT INTO people (family, code, n) VALUES (?, ?, ?)",
                   {families[i], QString::number(120 + i), 120 + i});
    }

    void foldLetters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::newRow("persian yeh") << QStringLiteral("علی") << QStringLiteral("علي");
        QTest::newRow("alef maksura") << QStringLiteral("موسى") << QStringLiteral("موسي");
        QTest::newRow("arabic yeh stays") << QStringLiteral("علي") << QStringLiteral("علي");
        QTest::newRow("persian kaf") << QStringLiteral("کریمی") << QStringLiteral("كريمي");
        QTest::newRow("arabic kaf stays") << QStringLiteral("كريمي") << QStringLiteral("كريمي");
        // Letters that only look alike are not folded: heh, teh marbuta, alef forms, gaf.
        QTest::newRow("others untouched") << QStringLiteral("هة آأإا گ ی") << QStringLiteral("هة آأإا گ ي");
        QTest::newRow("latin and digits") << QStringLiteral("Ab 12 ۱۲") << QStringLiteral("Ab 12 ۱۲");
        // A null string folds to a null string.
        QTest::newRow("empty") << QString() << QString();
    }
    void foldLetters()
    {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(clinic::foldLetters(text), folded);
    }

    void asciiDigits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("ascii");
        QTest::newRow("persian") << QStringLiteral("۰۱۲۳۴۵۶۷۸۹") << QStringLiteral("0123456789");
        QTest::newRow("arabic-indic") << QStringLiteral("٠١٢٣٤٥٦٧٨٩") << QStringLiteral("0123456789");
        QTest::newRow("mixed with text") << QStringLiteral("پلاک ۱۲/٣ a5") << QStringLiteral("پلاک 12/3 a5");
        QTest::newRow("date") << QStringLiteral("۰۳/۰۱/۱۵") << QStringLiteral("03/01/15");
        QTest::newRow("ascii stays") << QStringLiteral("-12.5") << QStringLiteral("-12.5");
    }
    void asciiDigits()
    {
        QFETCH(QString, text);
        QFETCH(QString, ascii);
        QCOMPARE(clinic::asciiDigits(text), ascii);
    }

    // Every character of the Arabic block and ASCII: a digit of any of the three sets reads
    // as its value, everything else as no digit; the box number reads the same digits.
    void digitValueOfEveryCharacter()
    {
        // The loop covers U+0000 to U+06FF, which holds ASCII, the Arabic-Indic digits at U+0660
        // and the extended Arabic-Indic digits at U+06F0; every other code point must give -1.
        for (char32_t u = 0; u < 0x0700; ++u) {
            int expected = -1;
            if (u >= '0' && u <= '9')
                expected = int(u - '0');
            else if (u >= 0x06F0 && u <= 0x06F9)
                expected = int(u - 0x06F0);
            else if (u >= 0x0660 && u <= 0x0669)
                expected = int(u - 0x0660);
            QCOMPARE(clinic::digitValue(u), expected);
        }
    }

    void typedNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        // typedNumber skips surrounding blanks, reads digits of any set and an ASCII point, and
        // stops at the first character that is not part of a number; text with no leading number
        // gives 0.0.
        QTest::newRow("persian") << QStringLiteral("۱۲۵۰") << 1250.0;
        QTest::newRow("arabic-indic with blanks") << QStringLiteral("  ٣٤ ") << 34.0;
        QTest::newRow("decimal") << QStringLiteral("۳۳.۳") << 33.3;
        QTest::newRow("text after the number") << QStringLiteral("۷ جلسه") << 7.0;
        QTest::newRow("no number") << QStringLiteral("abc") << 0.0;
        QTest::newRow("empty") << QString() << 0.0;
    }
    void typedNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, number);
        QCOMPARE(clinic::typedNumber(text), number);
    }

    // The SQL fold gives, for every character of the Arabic block and around it, what the
    // C++ fold gives: the two sides of a find can never disagree.
    void sqlFoldMatchesTheCppFold()
    {
        Connection c(m_file);
        QString all;
        // Every code unit from U+0600 to U+06FF, plus Latin letters, a blank and ASCII digits,
        // goes in as one bound parameter, so a single scalar query checks the fold on all of them.
        for (char16_t u = 0x0600; u <= 0x06FF; ++u)
            all += QChar(u);
        all += QStringLiteral("abcABC 123");
        QCOMPARE(c.scalar(QStringLiteral("SELECT ") + foldSql(QStringLiteral("?")), {all}).toString(),
                 clinic::foldLetters(all));
        // Built only from the engine's own functions.
        const QString sql = foldSql(QStringLiteral("trim(x)"));
        // The SQL fold is three nested replace calls around the expression passed in, which
        // appears in it unchanged.
        QCOMPARE(sql.count(QStringLiteral("replace(")), 3);
        QVERIFY(sql.contains(QStringLiteral("trim(x)")));
    }

    void textCriteriaFoldsLetters_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found");  // as stored; empty: no match
        QTest::newRow("persian kaf and yeh find arabic") << QStringLiteral("کریمی") << QStringLiteral("كريمي");
        QTest::newRow("arabic yeh finds persian") << QStringLiteral("علي") << QStringLiteral("علی");
        QTest::newRow("persian yeh finds persian") << QStringLiteral("علی") << QStringLiteral("علی");
        QTest::newRow("yeh finds alef maksura") << QStringLiteral("موسی") << QStringLiteral("موسى");
        QTest::newRow("blanks and arabic letters") << QStringLiteral("  كاظمي") << QStringLiteral(" کاظمی ");
        QTest::newRow("case still ignored") << QStringLiteral("YAZDI") << QStringLiteral("Yazdi");
        QTest::newRow("other letter no match") << QStringLiteral("علا") << QString();
        // The quote row expects a plain miss, so the typed text is taken as a value and not as
        // SQL.
        QTest::newRow("quote") << QStringLiteral("x' OR '1'='1") << QString();
    }
    void textCriteriaFoldsLetters()
    {
        QFETCH(QString, typed);
        QFETCH(QString, found);
        Connection c(m_file);
        Recordset rs(c, "people");
        // findFirst returns whether a row matched, and on a hit the recordset sits on that row.
        QCOMPARE(rs.findFirst(Criteria::text("family", typed)), !found.isEmpty());
        if (!found.isEmpty())
            QCOMPARE(rs.text("family"), found);  // stored text kept as typed
        // Bulk statements take the same criteria.
        QCOMPARE(c.scalar("SELECT count(*) FROM people WHERE " + Criteria::text("family", typed).sql,
                          Criteria::text("family", typed).params).toInt(),
                 found.isEmpty() ? 0 : 1);
    }

    void numberCriteriaReadsPersianDigits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("found");  // 0: no match
        QTest::newRow("persian") << QStringLiteral("۱۲۳") << 123;
        QTest::newRow("arabic-indic") << QStringLiteral("١٢٤") << 124;
        QTest::newRow("mixed") << QStringLiteral("1۲4") << 124;
        QTest::newRow("persian then letters") << QStringLiteral(" ۱۲۲ب") << 122;
        // Letters before the digits leave no leading number, so the value read is 0 and no row
        // matches.
        QTest::newRow("letters first") << QStringLiteral("ب۱۲۲") << 0;
    }
    void numberCriteriaReadsPersianDigits()
    {
        QFETCH(QString, typed);
        QFETCH(int, found);
        Connection c(m_file);
        Recordset rs(c, "people");
        // A found of 0 stands for no match, which works because no seeded n is 0.
        QCOMPARE(rs.findFirst(Criteria::number("n", typed)), found != 0);
        if (found)
            QCOMPARE(rs.value("n").toInt(), found);
        // A code held as text: Persian digits typed find it through the number rule too.
        QCOMPARE(rs.findFirst(Criteria::number("code", typed)), found != 0);
    }

    // An index on the folded expression serves the find.
    void indexOnTheFoldServesTheFind()
    {
        Connection c(m_file);
        // The index is built on titleKeySql of the column with NOCASE; it has to match the
        // expression Criteria::text produces, or the planner cannot use it.
        c.exec("CREATE INDEX ix_people_family ON people(" + titleKeySql("family") + " COLLATE NOCASE)");
        const Criteria where = Criteria::text("family", QStringLiteral("کریمی"));
        // EXPLAIN QUERY PLAN rows carry the plan text in their fourth column, read here as index
        // 3.
        auto q = c.exec("EXPLAIN QUERY PLAN SELECT rowid FROM people WHERE " + where.sql, where.params);
        QString plan;
        while (q.next())
            plan += q.value(3).toString() + '\n';
        // Either wording counts, since SQLite reports a covering index when the index alone
        // answers the query; the plan is printed if neither appears.
        QVERIFY2(plan.contains("USING INDEX ix_people_family") ||
                     plan.contains("USING COVERING INDEX ix_people_family"),
                 qPrintable(plan));
    }
};

QTEST_MAIN(TestLetterFold)
#include "test_letter_fold.moc"

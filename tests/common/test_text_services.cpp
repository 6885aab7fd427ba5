/*
 * Data-driven Qt tests for the shared text helpers: edit-mode captions, reading a leading number
 * out of typed text, writing a number back as plain digits, trimming and folding titles, and
 * Persian month names. Each _data method builds named rows, and QFETCH pulls them into the slot of
 * the same name, so a new row is checked with no further code. The title rows run twice: once
 * against the C++ trim and fold, and once against the SQL expression evaluated in a fresh SQLite
 * file. This makes both sides of a find agree. A last test reads the query plan to show that the
 * index on that expression serves a text criterion.
 */
#include <QTemporaryDir>
#include <QtTest>

#include "common/criteria.h"
#include "common/database.h"
#include "common/text_services.h"

// QTEST_MAIN runs each private slot; a slot with a _data twin runs once per row of that table.
class TestTextServices : public QObject
{
    Q_OBJECT
private slots:
    void modeCaption_data();
    void modeCaption();
    void modeCaptionOfEnum();
    void leadingNumber_data();
    void leadingNumber();
    void numberText_data();
    void numberText();
    void numberTextReadsBack_data();
    void numberTextReadsBack();
    void titleValue_data();
    void titleValue();
    void titleValueInSql_data();
    void titleValueInSql();
    void titleFindServedByItsIndex();
    void monthName_data();
    void monthName();
};

void TestTextServices::modeCaption_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("caption");
    // Only 1 and 2 have captions; browse, an out-of-range 3 and a negative mode all give a null
    // string.
    QTest::newRow("browse") << 0 << QString();
    QTest::newRow("add") << 1 << QStringLiteral("اضافه");
    QTest::newRow("edit") << 2 << QStringLiteral("تصحيح");
    QTest::newRow("3") << 3 << QString();
    QTest::newRow("-1") << -1 << QString();
}

void TestTextServices::modeCaption()
{
    QFETCH(int, mode);
    QFETCH(QString, caption);
    QCOMPARE(ModeCaption(mode), caption);
}

void TestTextServices::modeCaptionOfEnum()
{
    // The enum values must give the same captions as the ints 0, 1 and 2 checked in the table
    // above.
    QCOMPARE(ModeCaption(EditMode::Browse), ModeCaption(0));
    QCOMPARE(ModeCaption(EditMode::Add), ModeCaption(1));
    QCOMPARE(ModeCaption(EditMode::Edit), ModeCaption(2));
}

void TestTextServices::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");
    // Reading skips leading blanks and tabs, takes one sign only when it comes directly before the
    // number, takes at most one point, and stops at the first other character; with nothing read
    // the result is 0. So "1.2.3" stops at the second point and gives 1.2, and "- 4" gives 0
    // because a blank follows the sign.
    QTest::newRow("digits then letter") << QStringLiteral("12a") << 12.0;
    QTest::newRow("blank, decimal, letter") << QStringLiteral(" 3.5x") << 3.5;
    QTest::newRow("negative") << QStringLiteral("-4") << -4.0;
    QTest::newRow("plus sign") << QStringLiteral("+7") << 7.0;
    QTest::newRow("empty") << QString() << 0.0;
    QTest::newRow("blanks only") << QStringLiteral("   ") << 0.0;
    QTest::newRow("letter first") << QStringLiteral("a1") << 0.0;
    QTest::newRow("tab first") << QStringLiteral("\t8") << 8.0;
    QTest::newRow("leading zeros") << QStringLiteral("007") << 7.0;
    QTest::newRow("second point stops") << QStringLiteral("1.2.3") << 1.2;
    QTest::newRow("point first") << QStringLiteral(".5") << 0.5;
    QTest::newRow("negative fraction") << QStringLiteral("-0.25") << -0.25;
    QTest::newRow("trailing point") << QStringLiteral("5.") << 5.0;
    QTest::newRow("sign only") << QStringLiteral("-") << 0.0;
    QTest::newRow("point only") << QStringLiteral(".") << 0.0;
    QTest::newRow("blank after sign") << QStringLiteral("- 4") << 0.0;
    QTest::newRow("grouping comma stops") << QStringLiteral("1,000") << 1.0;
    QTest::newRow("inner blank stops") << QStringLiteral("12 34") << 12.0;
    QTest::newRow("no exponent") << QStringLiteral("1e3") << 1.0;
    // Arabic-Indic and Persian digits count as digits, the Persian decimal separator counts as the
    // point, and a leading right-to-left mark is skipped like a blank.
    QTest::newRow("Arabic-Indic digit: a digit") << QString(QChar(0x0665)) << 5.0;
    QTest::newRow("Persian digit: a digit") << QString(QChar(0x06F5)) << 5.0;
    QTest::newRow("Persian decimal point") << QStringLiteral("۳٫۵") << 3.5;
    QTest::newRow("a direction mark before it") << QStringLiteral("\u200F۱۲۶۰۰۰۰") << 1260000.0;
    QTest::newRow("large amount") << QStringLiteral("999999999999999") << 999999999999999.0;
}

void TestTextServices::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(double, number);
    QCOMPARE(LeadingNumber(text), number);
}

void TestTextServices::numberText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // Output has no grouping and no exponent, and is rounded to 15 significant digits, so 0.1 +
    // 0.2 prints as 0.3, 1/3 prints as fifteen 3s, and negative zero prints as 0.
    QTest::newRow("whole") << 2.0 << QStringLiteral("2");
    QTest::newRow("half") << 2.5 << QStringLiteral("2.5");
    QTest::newRow("no grouping") << 1234567890.0 << QStringLiteral("1234567890");
    QTest::newRow("binary noise") << 0.1 + 0.2 << QStringLiteral("0.3");
    QTest::newRow("zero") << 0.0 << QStringLiteral("0");
    QTest::newRow("negative zero") << -0.0 << QStringLiteral("0");
    QTest::newRow("negative") << -3.0 << QStringLiteral("-3");
    QTest::newRow("negative fraction") << -2.75 << QStringLiteral("-2.75");
    QTest::newRow("small fraction") << 0.001 << QStringLiteral("0.001");
    QTest::newRow("third") << 1.0 / 3.0 << QStringLiteral("0.333333333333333");
    QTest::newRow("mixed") << 123456.789 << QStringLiteral("123456.789");
    QTest::newRow("fifteen nines") << 999999999999999.0 << QStringLiteral("999999999999999");
    QTest::newRow("sixteen digits") << 1e15 << QStringLiteral("1000000000000000");
    // 1e20 must come out as all its digits rather than in exponent form.
    QTest::newRow("no exponent") << 1e20 << QStringLiteral("100000000000000000000");
    // 3.3 * 3.0 is just under 9.9 in binary; rounding to 15 significant digits gives 9.9.
    QTest::newRow("price times K") << 3.3 * 3.0 << QStringLiteral("9.9");
}

void TestTextServices::numberText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(NumberText(value), text);
}

void TestTextServices::numberTextReadsBack_data()
{
    QTest::addColumn<double>("value");
    QTest::newRow("whole") << 150000.0;
    QTest::newRow("fraction") << 12.125;
    QTest::newRow("negative") << -42.5;
    QTest::newRow("large") << 987654321012.0;
}

void TestTextServices::numberTextReadsBack()
{
    QFETCH(double, value);
    // LeadingNumber must read back exactly what NumberText writes, so a value shown in a box
    // returns unchanged; each row has few enough digits to survive the 15-digit rounding.
    QCOMPARE(LeadingNumber(NumberText(value)), value);
}

// What copied text brings around a title: blanks (plain, no-break, thin, narrow no-break),
// line ends, tabs and direction marks, at either end, in any mix.
void TestTextServices::titleValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");  // titleText
    QTest::addColumn<QString>("key");    // titleKey
    const QString zan = QStringLiteral("زن");
    QTest::newRow("CR LF") << QStringLiteral("زن\r\n") << zan << zan;
    QTest::newRow("LF, tab before") << QStringLiteral("\tزن\n") << zan << zan;
    QTest::newRow("blank after") << QStringLiteral("زن ") << zan << zan;
    QTest::newRow("no-break blank") << QStringLiteral("\u00A0زن\u00A0") << zan << zan;
    QTest::newRow("thin and narrow no-break") << QStringLiteral("\u2009زن\u202F") << zan << zan;
    // The title keeps the Persian yeh as typed while the key folds it to the Arabic yeh; the
    // non-joiner inside stays in both.
    QTest::newRow("RLM at each end") << QStringLiteral("\u200Fحسین‌زاده\u200F") << QStringLiteral("حسین‌زاده")
                                     << QStringLiteral("حسين‌زاده");
    QTest::newRow("LRM, ALM") << QStringLiteral("\u200Eزن\u061C") << zan << zan;
    QTest::newRow("embeddings and isolates")
        << QStringLiteral("\u202A\u202B\u202D\u202E\u2066\u2067\u2068زن\u202C\u2069") << zan << zan;
    QTest::newRow("mark, blank, CR LF mixed") << QStringLiteral(" \u200F\r\nروستايي \u200F\r\n")
                                               << QStringLiteral("روستايي") << QStringLiteral("روستايي");
    // Only the ends are trimmed: a no-break blank and a mark between words stay in both title and
    // key.
    QTest::newRow("inside stays") << QStringLiteral(" اجاره\u00A0\u200Fمطب\r\n") << QStringLiteral("اجاره\u00A0\u200Fمطب")
                                  << QStringLiteral("اجاره\u00A0\u200Fمطب");
    // The non-joiner is spelling, also at an end.
    QTest::newRow("non-joiner stays") << QStringLiteral("می\u200C ") << QStringLiteral("می\u200C")
                                      << QStringLiteral("مي\u200C");
    // The key folds keheh to the Arabic kaf, while the title keeps the typed letters.
    QTest::newRow("yeh and kaf folded in the key") << QStringLiteral("کمردرد\r\n") << QStringLiteral("کمردرد")
                                                   << QStringLiteral("كمردرد");
    // Text made only of trimmed characters gives an empty string, the same as empty input.
    QTest::newRow("only blanks and marks") << QStringLiteral(" \u200F\r\n") << QString() << QString();
    QTest::newRow("empty") << QString() << QString() << QString();
    QTest::newRow("latin kept as is") << QStringLiteral("Constant\r\n") << QStringLiteral("Constant")
                                      << QStringLiteral("Constant");
}

void TestTextServices::titleValue()
{
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(QString, key);
    // The title is the cleaned text as typed; the key is what finds compare, and the two differ
    // only by letter folding.
    QCOMPARE(clinic::titleText(text), title);
    QCOMPARE(clinic::titleKey(text), key);
}

// The SQL spelling takes off what the C++ one does: both sides of a find agree.
void TestTextServices::titleValueInSql_data() { titleValue_data(); }

void TestTextServices::titleValueInSql()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    // The temporary directory gives each run a new empty database file and removes it when it goes
    // out of scope.
    QTemporaryDir dir;
    clinic::Connection c(dir.filePath(QStringLiteral("t.db")));
    // The expression is built over a bound parameter, so SQLite itself computes the key of each
    // row's text and it must equal the C++ key.
    QCOMPARE(c.scalar(QStringLiteral("SELECT ") + clinic::titleKeySql(QStringLiteral("?")), {text}).toString(), key);
    // Built from the engine's own functions only, so the sqlite3 tool reads the file's indexes.
    const QString sql = clinic::titleKeySql(QStringLiteral("x"));
    // Trim characters must be spelt as char(n) arguments, and the loop fails on any control
    // character written literally into the SQL.
    QVERIFY(sql.contains(QStringLiteral("trim(x, char(")));
    for (QChar ch : sql)
        QVERIFY2(ch.unicode() >= 0x20, "an invisible character written into the SQL");
}

// A title stored with marks and blanks around it is found by the clean title and the clean
// title by a typed one with a line end; the index on the same expression serves the find.
void TestTextServices::titleFindServedByItsIndex()
{
    QTemporaryDir dir;
    clinic::Connection c(dir.filePath(QStringLiteral("t.db")));
    c.exec(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, title TEXT)"));
    // The index uses the same key expression with NOCASE collation; the criterion must produce
    // exactly this expression for SQLite to choose it.
    c.exec(QStringLiteral("CREATE INDEX ix_t ON t(%1 COLLATE NOCASE)").arg(clinic::titleKeySql(QStringLiteral("title"))));
    // Row 1 is stored with marks around it and a Persian yeh, row 2 with a keheh, and row 3 is a
    // prefix of row 2's title.
    c.exec(QStringLiteral("INSERT INTO t (id, title) VALUES (1, ?), (2, ?), (3, ?)"),
           {QStringLiteral("\u200Fحسین‌زاده\u200F"), QStringLiteral("کمردرد"), QStringLiteral("کمر")});
    auto find = [&](const QString& typed) {
        const clinic::Criteria w = clinic::Criteria::text(QStringLiteral("title"), typed);
        return c.scalar(QStringLiteral("SELECT id FROM t WHERE ") + w.sql, w.params).toInt();
    };
    // A typed Arabic yeh finds row 1, a typed line end still finds row 2, marks and a no-break
    // blank around the text find row 3, and the prefix "کمرد" finds none, so keys compare whole,
    // not by prefix.
    QCOMPARE(find(QStringLiteral("حسين‌زاده")), 1);
    QCOMPARE(find(QStringLiteral("كمردرد\r\n")), 2);
    QCOMPARE(find(QStringLiteral("\u200Fکمر \u00A0")), 3);
    QCOMPARE(find(QStringLiteral("کمرد")), 0);
    const clinic::Criteria w = clinic::Criteria::text(QStringLiteral("title"), QStringLiteral("کمر"));
    // Column 3 of each EXPLAIN QUERY PLAN row is its detail text; the test passes only when that
    // text names ix_t, and it prints the plan on failure.
    auto q = c.exec(QStringLiteral("EXPLAIN QUERY PLAN SELECT id FROM t WHERE ") + w.sql, w.params);
    QString plan;
    while (q.next())
        plan += q.value(3).toString() + QLatin1Char('\n');
    QVERIFY2(plan.contains(QStringLiteral("INDEX ix_t")), qPrintable(plan));
}

// The month box's name, pasted with a line end or marks, or spelt with another yeh, is still its
// month: a month name is a title and compares by the title key.
void TestTextServices::monthName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("month");
    // Months are numbered from Farvardin as 1, so Azar is 9, Tir is 4 and Dey is 10.
    QTest::newRow("exact") << QStringLiteral("آذر") << 9;
    QTest::newRow("CR LF") << QStringLiteral("آذر\r\n") << 9;
    QTest::newRow("marks and no-break blank") << QStringLiteral("\u200F\u00A0فروردين\u200F") << 1;
    QTest::newRow("Persian yeh") << QStringLiteral("فروردین") << 1;
    QTest::newRow("Persian yeh, Tir") << QStringLiteral("تیر") << 4;
    // Alef maksura and Persian yeh fold to the same key letter, so both spellings of Dey give 10;
    // a part of a name such as "آذ" gives 0.
    QTest::newRow("alef maksura, Dey") << QStringLiteral("دى") << 10;
    QTest::newRow("Persian yeh and a no-break blank") << QStringLiteral("دی ") << 10;
    QTest::newRow("a part") << QStringLiteral("آذ") << 0;
}

void TestTextServices::monthName()
{
    QFETCH(QString, text);
    QFETCH(int, month);
    QCOMPARE(PersianMonthNumber(text), month);
}

// QTEST_MAIN supplies main for this class; the moc include is needed because a Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(TestTextServices)
#include "test_text_services.moc"

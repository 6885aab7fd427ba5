/*
 * Table-driven checks of AmountInWords, which spells a rounded amount in Persian words, and
 * GroupInWords, which spells a single value from 0 to 999. The expected texts fix the exact
 * spacing. An amount whose leading group is below one hundred begins with a blank: 5 gives ' پنج'
 * and 1005 gives ' يك هزار و پنج'. One whose leading group has hundreds does not. A negative
 * amount puts its sign word directly before the words, without that blank.
 */
#include <QtTest>

#include "common/text_services.h"

class TestAmountInWords : public QObject
{
    Q_OBJECT
private slots:
    void amountInWords_data();
    void amountInWords();
    void groupInWords_data();
    void groupInWords();
    void notANumberGivesEmptyText();
};

void TestAmountInWords::amountInWords_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("words");
    QTest::newRow("0") << 0.0 << QStringLiteral("صفر");
    QTest::newRow("5") << 5.0 << QStringLiteral(" پنج");
    QTest::newRow("25") << 25.0 << QStringLiteral(" بيست و پنج");
    QTest::newRow("100") << 100.0 << QStringLiteral("يكصد");
    QTest::newRow("115") << 115.0 << QStringLiteral("يكصد و پانزده");
    QTest::newRow("1005") << 1005.0 << QStringLiteral(" يك هزار و پنج");
    QTest::newRow("1015") << 1015.0 << QStringLiteral(" يك هزار و پانزده");
    QTest::newRow("2500") << 2500.0 << QStringLiteral(" دو هزار و پانصد");
    QTest::newRow("250000") << 250000.0 << QStringLiteral("دويست و پنجاه هزار");
    QTest::newRow("1000000") << 1000000.0 << QStringLiteral(" يك ميليون");
    QTest::newRow("2000100") << 2000100.0 << QStringLiteral(" دو ميليون و يكصد");
    QTest::newRow("999999999999999") << 999999999999999.0 << QStringLiteral("نهصد و نود و نه تريليون و نهصد و نود و نه ميليارد و نهصد و نود و نه ميليون و نهصد و نود و نه هزار و نهصد و نود و نه");
    QTest::newRow("1000000000000000") << 1000000000000000.0 << QStringLiteral("بسيار بزرگ");
    QTest::newRow("one thousand") << 1000.0 << QStringLiteral(" يك هزار");
    QTest::newRow("hundred thousand") << 100000.0 << QStringLiteral("يكصد هزار");
    QTest::newRow("one million and one") << 1000001.0 << QStringLiteral(" يك ميليون و يك");
    QTest::newRow("hundred and one million and one") << 101000001.0 << QStringLiteral("يكصد و يك ميليون و يك");
    QTest::newRow("two billion") << 2000000000.0 << QStringLiteral(" دو ميليارد");
    QTest::newRow("one trillion") << 1000000000000.0 << QStringLiteral(" يك تريليون");
    QTest::newRow("trillion and five") << 1000000000005.0 << QStringLiteral(" يك تريليون و پنج");
    QTest::newRow("eleven thousand two hundred") << 11200.0 << QStringLiteral(" يازده هزار و دويست");
    QTest::newRow("fraction rounds up") << 4.6 << QStringLiteral(" پنج");
    QTest::newRow("fraction rounds down") << 4.4 << QStringLiteral(" چهار");
    QTest::newRow("half below zero rounds to zero") << 0.4 << QStringLiteral("صفر");
    QTest::newRow("rounds up to sixteen digits") << 999999999999999.5 << QStringLiteral("بسيار بزرگ");
    QTest::newRow("negative") << -5.0 << QStringLiteral("منفي پنج");
    QTest::newRow("negative thousand") << -1000.0 << QStringLiteral("منفي يك هزار");
    QTest::newRow("negative too large") << -1000000000000000.0 << QStringLiteral("بسيار بزرگ");
}

void TestAmountInWords::amountInWords()
{
    QFETCH(double, amount);
    QFETCH(QString, words);
    QCOMPARE(AmountInWords(amount), words);
}

// A group from 1 to 99 is expected with a leading ' و' so it can follow a higher word directly,
// while a group with hundreds starts with the hundreds word. 0 and values outside 0..999 give
// empty text.
void TestAmountInWords::groupInWords_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("words");
    QTest::newRow("0") << 0 << QString();
    QTest::newRow("5") << 5 << QStringLiteral(" و پنج");
    QTest::newRow("25") << 25 << QStringLiteral(" و بيست و پنج");
    QTest::newRow("100") << 100 << QStringLiteral("يكصد");
    QTest::newRow("115") << 115 << QStringLiteral("يكصد و پانزده");
    QTest::newRow("120") << 120 << QStringLiteral("يكصد و بيست");
    QTest::newRow("10") << 10 << QStringLiteral(" و ده");
    QTest::newRow("11") << 11 << QStringLiteral(" و يازده");
    QTest::newRow("101") << 101 << QStringLiteral("يكصد و يك");
    QTest::newRow("110") << 110 << QStringLiteral("يكصد و ده");
    QTest::newRow("200") << 200 << QStringLiteral("دويست");
    QTest::newRow("999") << 999 << QStringLiteral("نهصد و نود و نه");
    QTest::newRow("-1") << -1 << QString();
    QTest::newRow("1000") << 1000 << QString();
}

void TestAmountInWords::groupInWords()
{
    QFETCH(int, n);
    QFETCH(QString, words);
    QCOMPARE(GroupInWords(n), words);
}

// NaN is neither rounded nor spelled: the expected result is empty text, not the zero word.
void TestAmountInWords::notANumberGivesEmptyText()
{
    QCOMPARE(AmountInWords(qQNaN()), QString());
}

QTEST_MAIN(TestAmountInWords)
#include "test_amount_in_words.moc"

#include <QtTest>

#include "common/text_services.h"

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
};

void TestTextServices::modeCaption_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("caption");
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
    QCOMPARE(ModeCaption(EditMode::Browse), ModeCaption(0));
    QCOMPARE(ModeCaption(EditMode::Add), ModeCaption(1));
    QCOMPARE(ModeCaption(EditMode::Edit), ModeCaption(2));
}

void TestTextServices::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");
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
    QTest::newRow("no exponent") << 1e20 << QStringLiteral("100000000000000000000");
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
    QCOMPARE(LeadingNumber(NumberText(value)), value);
}

QTEST_MAIN(TestTextServices)
#include "test_text_services.moc"

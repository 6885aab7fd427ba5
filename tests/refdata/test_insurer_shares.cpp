// The share arithmetic of an insurer and the rules on its codes.

#include <QtTest>

#include "common/text_services.h"
#include "refdata/insurer_shares.h"

// Registers ShareMode as a metatype so it can serve as a data column for addColumn, QFETCH and
// QTEST.
Q_DECLARE_METATYPE(ShareMode)

class TestInsurerShares : public QObject {
    Q_OBJECT
private slots:
    void arithmetic_data();
    void arithmetic();
    void storedMode_data();
    void storedMode();
    void standardCodes_data();
    void standardCodes();
    void codeFromText_data();
    void codeFromText();
};

// Each row: an insurer's figures, the two derived boxes they give (real franchise, government
// share with discount), and the three conversions of the share boxes: the percentage shown
// while a rial share is typed, the percentage left when the rial box is left, and the rials
// put into the rial box when the percentage box is left. All as the boxes show them.
void TestInsurerShares::arithmetic_data()
{
    QTest::addColumn<ShareMode>("mode");
    QTest::addColumn<double>("tariff");
    QTest::addColumn<double>("percent");
    QTest::addColumn<double>("rials");
    QTest::addColumn<double>("takhfif");
    QTest::addColumn<QString>("realFranchise");
    QTest::addColumn<QString>("withDiscount");
    QTest::addColumn<QString>("typedPercent");
    QTest::addColumn<QString>("leftPercent");
    QTest::addColumn<QString>("leftRials");

    // 90 percent of 50000 is a share of 45000, leaving a franchise of 5000. With no discount the
    // government share stays 45000. Leaving the percent box turns 90 back into 45000 rials, and
    // the zero rial box converts to 0 percent.
    QTest::newRow("percentage 90 of 50000")
        << ShareMode::Percent << 50000.0 << 90.0 << 0.0 << 0.0
        << "5000" << "45000" << "0" << "0" << "45000";
    // Rial mode uses the 30000 share: franchise 50000 - 30000 = 20000 and share with discount
    // 30000 + 8000 = 38000. 30000 / 50000 is 60 percent both while typing and on leaving.
    QTest::newRow("rial share 30000 of 50000, franchise 8000")
        << ShareMode::Rial << 50000.0 << 0.0 << 30000.0 << 8000.0
        << "20000" << "38000" << "60" << "60" << "0";
    // 30000 / 80000 gives 37.5 percent while typing; the whole percentage kept on leaving drops
    // the half, giving 37.
    QTest::newRow("30000 of 80000: 37.5 typed, 37 on leaving")
        << ShareMode::Rial << 80000.0 << 0.0 << 30000.0 << 0.0
        << "50000" << "30000" << "37.5" << "37" << "0";
    QTest::newRow("35 percent of 70000")
        << ShareMode::Percent << 70000.0 << 35.0 << 0.0 << 0.0
        << "45500" << "24500" << "0" << "0" << "24500";
    // A zero tariff yields 0 from every conversion rather than a division by zero. In percent mode
    // the 30000 rial figure plays no part.
    QTest::newRow("zero tariff converts to 0")
        << ShareMode::Percent << 0.0 << 35.0 << 30000.0 << 0.0
        << "0" << "0" << "0" << "0" << "0";
    QTest::newRow("no share at all: franchise is the tariff")
        << ShareMode::Rial << 50000.0 << 0.0 << 0.0 << 5000.0
        << "50000" << "5000" << "0" << "0" << "0";
    // With mode None the franchise uses the rial share (50000 - 10000 = 40000) and ignores the 90
    // percent, while rialsOf still turns 90 into 45000.
    QTest::newRow("no mode yet counts the rial share")
        << ShareMode::None << 50000.0 << 90.0 << 10000.0 << 0.0
        << "40000" << "10000" << "20" << "20" << "45000";
    QTest::newRow("whole percentage stays whole (2900 of 10000)")
        << ShareMode::Rial << 10000.0 << 0.0 << 2900.0 << 0.0
        << "7100" << "2900" << "29" << "29" << "0";
    // 2 / 3 of 100 is 66.666..., shown to 15 significant digits while typing and cut to 66 on
    // leaving, where rounding would give 67.
    QTest::newRow("a third is cut, not rounded")
        << ShareMode::Rial << 3.0 << 0.0 << 2.0 << 0.0
        << "1" << "2" << "66.6666666666667" << "66" << "0";
    // Nothing is clamped: 40000 - 50000 = -10000, and 50000 / 40000 is 125 percent.
    QTest::newRow("share above the tariff: negative franchise")
        << ShareMode::Rial << 40000.0 << 0.0 << 50000.0 << 0.0
        << "-10000" << "50000" << "125" << "125" << "0";
}

void TestInsurerShares::arithmetic()
{
    QFETCH(ShareMode, mode);
    QFETCH(double, tariff);
    QFETCH(double, percent);
    QFETCH(double, rials);
    QFETCH(double, takhfif);

    // The fields are set directly, so the two derived values depend only on this row's five
    // inputs; the three static conversions use only rials, percent and tariff.
    InsurerShares s;
    s.mode = mode;
    s.governmentTariff = tariff;
    s.percent = percent;
    s.rials = rials;
    s.discountedFranchise = takhfif;

    QTEST(NumberText(s.realFranchise()), "realFranchise");
    QTEST(NumberText(s.governmentShareWithDiscount()), "withDiscount");
    QTEST(NumberText(InsurerShares::percentOf(rials, tariff)), "typedPercent");
    QTEST(NumberText(InsurerShares::wholePercentOf(rials, tariff)), "leftPercent");
    QTEST(NumberText(InsurerShares::rialsOf(percent, tariff)), "leftRials");
}

void TestInsurerShares::storedMode_data()
{
    QTest::addColumn<double>("percent");
    QTest::addColumn<ShareMode>("mode");
    QTest::newRow("percentage") << 70.0 << ShareMode::Percent;
    QTest::newRow("fraction of a percent") << 0.5 << ShareMode::Percent;
    // Only a percentage above zero, even 0.5, is read as percent mode; zero and negative values
    // mean the share is kept in rials.
    QTest::newRow("zero: rials") << 0.0 << ShareMode::Rial;
    QTest::newRow("negative: rials") << -5.0 << ShareMode::Rial;
}

void TestInsurerShares::storedMode()
{
    QFETCH(double, percent);
    QTEST(InsurerShares::storedMode(percent), "mode");
}

void TestInsurerShares::standardCodes_data()
{
    QTest::addColumn<double>("code");
    QTest::addColumn<bool>("standard");
    // 100 and 103 to 105 are the standard codes. 101 and 102, and the fraction 104.5 among them,
    // are not.
    for (double c : {100.0, 103.0, 104.0, 105.0})
        QTest::newRow(qPrintable(QString::number(c))) << c << true;
    for (double c : {0.0, 99.0, 101.0, 102.0, 106.0, 104.5})
        QTest::newRow(qPrintable(QString::number(c))) << c << false;
}

void TestInsurerShares::standardCodes()
{
    QFETCH(double, code);
    QTEST(isStandardInsurerCode(code), "standard");
}

void TestInsurerShares::codeFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<qlonglong>("code");
    // Blanks around the digits and leading zeros are accepted. Empty or blank text, letters
    // anywhere, or a decimal point give no code.
    QTest::newRow("digits") << "106" << true << 106LL;
    QTest::newRow("blanks around") << " 107 " << true << 107LL;
    QTest::newRow("leading zero") << "0108" << true << 108LL;
    QTest::newRow("empty") << "" << false << 0LL;
    QTest::newRow("blanks") << "   " << false << 0LL;
    QTest::newRow("letters") << "abc" << false << 0LL;
    QTest::newRow("digits then letters") << "12a" << false << 0LL;
    QTest::newRow("fraction") << "10.5" << false << 0LL;
}

void TestInsurerShares::codeFromText()
{
    QFETCH(QString, text);
    QFETCH(bool, taken);
    const std::optional<qint64> code = insurerCodeFromText(text);
    QCOMPARE(code.has_value(), taken);
    // The code column is read only when a value came back, since dereferencing an empty optional
    // is undefined.
    if (taken)
        QTEST(static_cast<qlonglong>(*code), "code");
}

QTEST_MAIN(TestInsurerShares)
#include "test_insurer_shares.moc"

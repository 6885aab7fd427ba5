/*
 * Computes an insurer's per-K share, its real franchise and the government share with discount
 * from one InsurerShares value. It also converts shares between rials and percentages of the
 * government tariff and checks insurer codes.
 */
#include "insurer_shares.h"

#include <QRegularExpression>

#include <cmath>

ShareMode InsurerShares::storedMode(double percent)
{
    return percent > 0 ? ShareMode::Percent : ShareMode::Rial;
}

double InsurerShares::insurerShare() const
{
    // Example: 29 percent of a 10000 tariff gives 2900, so realFranchise is 7100. With a 2900
    // discounted franchise, the government share with discount is 5800.
    if (mode == ShareMode::Percent)
        return percent * governmentTariff / 100;
    return rials;
}

double InsurerShares::realFranchise() const { return governmentTariff - insurerShare(); }

double InsurerShares::governmentShareWithDiscount() const
{
    return discountedFranchise + insurerShare();
}

double InsurerShares::percentOf(double rials, double tariff)
{
    if (!(tariff > 0))
        return 0;
    // Multiplying first keeps whole percentages exact (2900 of 10000 is 29, not 28.99..).
    return rials * 100 / tariff;
}

double InsurerShares::wholePercentOf(double rials, double tariff)
{
    return std::trunc(percentOf(rials, tariff));
}

double InsurerShares::rialsOf(double percent, double tariff) { return tariff * percent / 100; }

bool isStandardInsurerCode(double code)
{
    return code == 100 || code == 103 || code == 104 || code == 105;
}

std::optional<qint64> insurerCodeFromText(const QString& text)
{
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]{1,9}$"));
    const QString t = text.trimmed();
    if (!whole.match(t).hasMatch())
        return std::nullopt;
    return t.toLongLong();
}

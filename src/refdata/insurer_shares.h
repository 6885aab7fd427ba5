#pragma once
// The arithmetic of an insurer's tariffs and shares, and the rules on its codes.
// All amounts are rials for one session and one K unit.

#include <QString>
#include <QtGlobal>

#include <optional>

// How an insurer's share is held: as a percentage of the government tariff (bim_sahm) or in
// rials per K (bim_sahm_rial). None only before any insurer has been shown.
enum class ShareMode { None, Percent, Rial };

struct InsurerShares {
    ShareMode mode = ShareMode::None;
    double governmentTariff = 0;    // mab_dolati
    double percent = 0;             // bim_sahm
    double rials = 0;               // bim_sahm_rial
    double discountedFranchise = 0; // takhfif

    // The mode a stored row is shown in: percentage when its percentage is above 0.
    static ShareMode storedMode(double percent);

    // The insurer's share per K in rials: the percentage of the government tariff, or the
    // rial share (also when no mode is chosen yet).
    double insurerShare() const;
    // Government tariff less the insurer's share; negative when the share exceeds the tariff.
    double realFranchise() const;
    // Discounted franchise plus the insurer's share.
    double governmentShareWithDiscount() const;

    // A rial share as a percentage of the tariff, unrounded. The conversion needs a tariff
    // above 0; any other tariff gives 0.
    static double percentOf(double rials, double tariff);
    // The same cut to its whole part.
    static double wholePercentOf(double rials, double tariff);
    // A percentage of the tariff in rials, unrounded.
    static double rialsOf(double percent, double tariff);
};

// The codes of the insurers that ship with the database (100, 103, 104, 105).
bool isStandardInsurerCode(double code);

// bim_code as every reader takes it: a whole number. The trimmed text must be one (an
// optional sign and digits); anything else is refused.
std::optional<qint64> insurerCodeFromText(const QString& text);

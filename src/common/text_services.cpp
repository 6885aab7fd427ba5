#include "common/text_services.h"

#include "platform/value_readers.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

namespace {

const QString kMonths[12] = {
    QStringLiteral("فروردين"),
    QStringLiteral("ارديبهشت"),
    QStringLiteral("خرداد"),
    QStringLiteral("تير"),
    QStringLiteral("مرداد"),
    QStringLiteral("شهريور"),
    QStringLiteral("مهر"),
    QStringLiteral("آبان"),
    QStringLiteral("آذر"),
    QStringLiteral("دي"),
    QStringLiteral("بهمن"),
    QStringLiteral("اسفند")};

// Word tables indexed by digit; index 0 of the teens is "ten".
const QString kHundreds[10] = {
    QString(), QStringLiteral("يكصد"),
    QStringLiteral("دويست"),
    QStringLiteral("سيصد"),
    QStringLiteral("چهارصد"),
    QStringLiteral("پانصد"),
    QStringLiteral("ششصد"),
    QStringLiteral("هفتصد"),
    QStringLiteral("هشتصد"),
    QStringLiteral("نهصد")};

const QString kTens[10] = {
    QString(), QString(),
    QStringLiteral("بيست"),
    QStringLiteral("سي"),
    QStringLiteral("چهل"),
    QStringLiteral("پنجاه"),
    QStringLiteral("شصت"),
    QStringLiteral("هفتاد"),
    QStringLiteral("هشتاد"),
    QStringLiteral("نود")};

const QString kUnits[10] = {
    QString(), QStringLiteral("يك"),
    QStringLiteral("دو"),
    QStringLiteral("سه"),
    QStringLiteral("چهار"),
    QStringLiteral("پنج"),
    QStringLiteral("شش"),
    QStringLiteral("هفت"),
    QStringLiteral("هشت"),
    QStringLiteral("نه")};

const QString kTeens[10] = {
    QStringLiteral("ده"),
    QStringLiteral("يازده"),
    QStringLiteral("دوازده"),
    QStringLiteral("سيزده"),
    QStringLiteral("چهارده"),
    QStringLiteral("پانزده"),
    QStringLiteral("شانزده"),
    QStringLiteral("هفده"),
    QStringLiteral("هجده"),
    QStringLiteral("نوزده")};

const QString kJoiner = QStringLiteral(" و ");
const QString kZero = QStringLiteral("صفر");
const QString kTooLarge = QStringLiteral("بسيار بزرگ");
const QString kMinus = QStringLiteral("منفي");
// Group words from trillions down to thousands; the units group has none.
const QString kGroupWords[5] = {
    QStringLiteral(" تريليون"), QStringLiteral(" ميليارد"), QStringLiteral(" ميليون"), QStringLiteral(" هزار"), QString()};

const QString kAddCaption = QStringLiteral("اضافه");
const QString kEditCaption = QStringLiteral("تصحيح");

} // namespace

QString PersianMonthName(int month)
{
    if (month < 1 || month > 12)
        return QString();
    return kMonths[month - 1];
}

int PersianMonthNumber(const QString& name)
{
    const QString key = clinic::titleKey(name);
    for (int m = 1; m <= 12; ++m) {
        if (key == clinic::titleKey(kMonths[m - 1]))
            return m;
    }
    return 0;
}

QString ModeCaption(int mode)
{
    switch (mode) {
    case int(EditMode::Add):
        return kAddCaption;
    case int(EditMode::Edit):
        return kEditCaption;
    default:
        return QString();
    }
}

QString ModeCaption(EditMode mode)
{
    return ModeCaption(int(mode));
}

QString GroupInWords(int n)
{
    if (n <= 0 || n > 999)
        return QString();
    if (n == 100)
        return kHundreds[1];
    const int h = n / 100;
    const int t = (n / 10) % 10;
    const int u = n % 10;
    QString text;
    if (h > 0)
        text = kHundreds[h];
    // The joiner comes before the tens and units even with no hundreds in
    // front; AmountInWords relies on it when joining groups.
    if (t == 1) {
        text += kJoiner + kTeens[u];
    } else {
        if (t >= 2)
            text += kJoiner + kTens[t];
        if (u > 0)
            text += kJoiner + kUnits[u];
    }
    return text;
}

QString AmountInWords(double amount)
{
    if (std::isnan(amount))
        return QString();
    // Rials are whole: a typed fraction is rounded rather than dropped.
    const double whole = std::round(amount);
    if (whole == 0)
        return kZero;
    if (whole < 0) {
        const QString words = AmountInWords(-whole);
        if (words == kTooLarge)
            return kTooLarge;
        return kMinus + QLatin1Char(' ') + words.trimmed();
    }
    if (!(whole < 1e15))
        return kTooLarge;

    const QString digits =
        QString::number(qint64(whole)).rightJustified(15, QLatin1Char('0'));
    QString text;
    bool written = false;
    for (int g = 0; g < 5; ++g) {
        const int value = digits.mid(g * 3, 3).toInt();
        if (value == 0)
            continue;
        const QString words = GroupInWords(value);
        if (written && !words.startsWith(kJoiner))
            text += kJoiner;
        text += words + kGroupWords[g];
        written = true;
    }
    // A first group without hundreds leaves " و " in front: drop the blank
    // and the vav, keeping one leading blank.
    if (text.trimmed().startsWith(kJoiner.trimmed()))
        text.remove(0, 2);
    return text;
}

double LeadingNumber(const QString& text) { return platform::readers::numberValue(text); }

QString NumberText(double value)
{
    if (!std::isfinite(value) || value == 0)
        return QStringLiteral("0");
    // Fixed notation with 15 significant digits, then drop the zeros that
    // only the fixed width added.
    const int intDigits = int(std::floor(std::log10(std::fabs(value)))) + 1;
    const int decimals = qBound(0, 15 - intDigits, 330);
    QString text = QLocale::c().toString(value, 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    if (text == QLatin1String("-0"))
        return QStringLiteral("0");
    return text;
}

namespace clinic {

namespace {
// Each pair: the letter form a find folds away and the one it becomes.
constexpr char16_t kFolds[][2] = {
    {u'\u06CC', u'\u064A'},  // Persian yeh -> Arabic yeh
    {u'\u0649', u'\u064A'},  // alef maksura -> Arabic yeh
    {u'\u06A9', u'\u0643'},  // Persian kaf -> Arabic kaf
};
}  // namespace

QString foldLetters(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        for (const auto& f : kFolds)
            if (c.unicode() == f[0])
                c = QChar(f[1]);
    }
    return out;
}

QString foldSql(const QString& sqlExpr)
{
    // The letters are written as literals (not char()) so that the expression reads plainly
    // in the schema; the index and the query must spell it identically.
    QString sql = sqlExpr;
    for (const auto& f : kFolds)
        sql = QStringLiteral("replace(%1, '%2', '%3')").arg(sql, QString(QChar(f[0])), QString(QChar(f[1])));
    return sql;
}

namespace {
// The characters titleText takes off either end, in the one order both sides use.
constexpr char16_t kTitleEnds[] = {
    u' ', u'\t', u'\n', u'\r', u'\u00A0', u'\u2009', u'\u202F',
    u'\u200E', u'\u200F', u'\u061C', u'\u202A', u'\u202B', u'\u202C', u'\u202D', u'\u202E',
    u'\u2066', u'\u2067', u'\u2068', u'\u2069',
};

bool titleEnd(QChar c)
{
    for (char16_t e : kTitleEnds)
        if (c.unicode() == e)
            return true;
    return false;
}
}  // namespace

QString titleText(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && titleEnd(text[from]))
        ++from;
    while (to > from && titleEnd(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

QString titleKey(const QString& text) { return foldLetters(titleText(text)); }

QString titleTrimSql(const QString& sqlExpr)
{
    // char() keeps the invisible characters readable in the schema; an index and a query
    // must spell the list identically to meet.
    QStringList codes;
    for (char16_t e : kTitleEnds)
        codes << QString::number(static_cast<int>(e));
    return QStringLiteral("trim(%1, char(%2))").arg(sqlExpr, codes.join(QStringLiteral(", ")));
}

QString titleKeySql(const QString& sqlExpr) { return foldSql(titleTrimSql(sqlExpr)); }

QString leftToRightValue(const QString& value) { return QChar(0x202A) + value + QChar(0x202C); }

QString asciiDigits(const QString& text)
{
    // One rule for the boxes and the criteria.
    return platform::asciiDigits(text);
}

int digitValue(char32_t c) { return platform::digitValue(c); }

double typedNumber(const QString& text) { return platform::readers::boxNumber(text); }

}  // namespace clinic

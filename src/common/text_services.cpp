#include "common/text_services.h"

#include "platform/box_number.h"
#include "platform/title_key.h"
#include "platform/value_readers.h"

#include <QHash>
#include <QLocale>
#include <QStringList>

#include <cmath>
#include <iterator>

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

// The rule and its characters live with the widgets that also read titles (platform/title_key).
QString foldLetters(const QString& text) { return platform::foldLetters(text); }

QString foldSql(const QString& sqlExpr)
{
    // The letters are written as literals (not char()) so that the expression reads plainly
    // in the schema; the index and the query must spell it identically.
    QString sql = sqlExpr;
    for (const auto& f : platform::title_chars::folds())
        sql = QStringLiteral("replace(%1, '%2', '%3')").arg(sql, QString(QChar(f[0])), QString(QChar(f[1])));
    return sql;
}

namespace {
// The blank the SQL side marks each plain blank with while it collapses a run: one of the
// blanks every other becomes first, so no text holds it by then.
constexpr char16_t kRunMark = u'\t';

QString charCodes(std::span<const char16_t> chars)
{
    QStringList codes;
    for (char16_t e : chars)
        codes << QString::number(static_cast<int>(e));
    return codes.join(QStringLiteral(", "));
}
}  // namespace

QString titleText(const QString& text) { return platform::titleText(text); }

QString titleKey(const QString& text) { return platform::titleKey(text); }

QString titleTrimSql(const QString& sqlExpr)
{
    // Built-ins only, so the sqlite3 tool reads the indexes made on it. char() keeps the
    // invisible characters readable in the schema; an index and a query must spell it
    // identically to meet. A run of blanks becomes one with three replaces of any length:
    // each blank is followed by the mark, each mark-and-blank pair taken out, the mark dropped.
    QString sql = sqlExpr;
    for (char16_t b : platform::title_chars::blanks())
        if (b != u' ')
            sql = QStringLiteral("replace(%1, char(%2), ' ')").arg(sql).arg(static_cast<int>(b));
    const int mark = static_cast<int>(kRunMark);
    sql = QStringLiteral("replace(replace(replace(%1, ' ', ' ' || char(%2)), char(%2) || ' ', ''), char(%2), '')")
              .arg(sql)
              .arg(mark);
    return QStringLiteral("trim(%1, char(%2))")
        .arg(sql, charCodes(platform::title_chars::ends()));
}

QString titleKeySql(const QString& sqlExpr)
{
    // Every find spells its field so: the text is made once a field and thread, not at each
    // find (some twenty nested arg() calls over a growing text).
    thread_local QHash<QString, QString> made;
    auto it = made.constFind(sqlExpr);
    if (it == made.constEnd())
        it = made.insert(sqlExpr, foldSql(titleTrimSql(sqlExpr)));
    return it.value();
}

QString leftToRightValue(const QString& value) { return QChar(0x202A) + value + QChar(0x202C); }

QString asciiDigits(const QString& text)
{
    // One rule for the boxes and the criteria.
    return platform::asciiDigits(text);
}

int digitValue(char32_t c) { return platform::digitValue(c); }

double typedNumber(const QWidget* box) { return platform::numberInBox(box); }

double typedNumber(const QString& text, platform::ValueKind kind) { return platform::readers::boxNumber(text, kind); }

double typedNumber(const QString& text) { return platform::readers::boxNumber(text); }

}  // namespace clinic

/*
 * Translates between the whole-number codes stored in the clinic tables and the Persian words the
 * windows show. The order of each word list fixes its codes, with the first word as 1. Reading a
 * word folds both sides through clinic::titleKey and falls back to a per-list code when nothing
 * matches. Showing a code reads the field through storedCode first.
 */
#include "codes.h"

#include <cmath>

#include "common/text_services.h"

namespace codes {

// The wanted word and each listed word are folded with clinic::titleKey before comparing, so
// spacing and letter forms do not matter. The first match wins, and an empty list or no match
// gives 0.
int wordCode(const QStringList& words, const QString& word)
{
    const QString folded = clinic::titleKey(word);
    for (int i = 0; i < words.size(); ++i)
        if (clinic::titleKey(words[i]) == folded)
            return i + 1;
    return 0;
}

QString medicalServicesTitle() { return QStringLiteral("خدمات درماني"); }

QString otherWord() { return QStringLiteral("ساير"); }

bool storedCode(const QVariant& value, int* code)
{
    if (value.isNull())
        return false;
    bool ok = false;
    // The text is parsed as a double, so a stored "3.0" reads as 3. "3.5", non-numbers, infinities
    // and anything beyond ±2147483647 are refused before the int cast, and *code is left untouched
    // when refused.
    const double d = value.toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d) || std::fabs(d) > 2147483647.0
        || d != static_cast<double>(static_cast<int>(d)))
        return false;
    *code = static_cast<int>(d);
    return true;
}

// --- fund ----------------------------------------------------------------------------------
QStringList fundWords()
{
    return {QStringLiteral("کارمندي"),
        QStringLiteral("خويش فرما"),
        QStringLiteral("ساير اقشار"),
        QStringLiteral("روستايي"),
        QStringLiteral("بيماران خاص"),
        QStringLiteral("بستري شهري"),
        QStringLiteral("ايرانيان")};
}

int fundCode(const QString& word)
{
    // Only the first six words are searched, so the seventh word and any unknown text both give 7.
    const int code = wordCode(fundWords().mid(0, 6), word);
    return code > 0 ? code : 7;
}

QString fundDisplay(const QVariant& code)
{
    int c = 0;
    if (storedCode(code, &c) && c >= 1 && c <= 6)
        return fundWords()[c - 1];
    return otherWord();
}

// --- booklet kind --------------------------------------------------------------------------
QStringList bookletKindWords()
{
    return {QStringLiteral("عادي"),
        QStringLiteral("خاص تالاسمي"),
        QStringLiteral("بيمارستانهاي واگذار شده"),
        QStringLiteral("خاص هموفيلي"),
        QStringLiteral("خاص دياليزي"),
        QStringLiteral("خاص پيوند کليه"),
        QStringLiteral("خاص MS"),
        QStringLiteral("وظيفه"),
        QStringLiteral("ساير")};
}

int bookletKindCode(const QString& word)
{
    return wordCode(bookletKindWords(), word);
}

QString bookletKindDisplay(const QVariant& code)
{
    // Unlike fundDisplay, a null or blank field shows as nothing rather than the other word. Code
    // 9 and any unreadable code fall through to otherWord.
    if (code.isNull() || code.toString().trimmed().isEmpty())
        return QString();
    int c = 0;
    if (storedCode(code, &c) && c >= 1 && c <= 8)
        return bookletKindWords()[c - 1];
    return otherWord();
}

// --- sex -----------------------------------------------------------------------------------
QString femaleWord() { return QStringLiteral("زن"); }
QString maleWord() { return QStringLiteral("مرد"); }

int sexCode(const QString& word) { return clinic::titleKey(word) == clinic::titleKey(femaleWord()) ? 0 : 1; }

QString sexDisplay(const QVariant& code)
{
    if (code.isNull() || code.toString().trimmed().isEmpty())
        return QString();
    int c = 1;
    // c starts at 1, so a field holding no whole number shows as male, as does every code except
    // 0.
    return storedCode(code, &c) && c == 0 ? femaleWord() : maleWord();
}

// --- physician group -----------------------------------------------------------------------
QStringList physicianGroupWords()
{
    return {QStringLiteral("پزشک"),
        QStringLiteral("دندانپزشک"),
        QStringLiteral("ماما"),
        QStringLiteral("پيراپزشک")};
}

int physicianGroupCode(const QString& word)
{
    const int code = wordCode(physicianGroupWords(), word);
    return code > 0 ? code : 5;
}

QString physicianGroupDisplay(const QVariant& code)
{
    int c = 0;
    if (storedCode(code, &c) && c >= 1 && c <= 4)
        return physicianGroupWords()[c - 1];
    return QString();
}

// --- performer and centre kind -------------------------------------------------------------
QStringList performerWords()
{
    return {QStringLiteral("کارشناس"),
        QStringLiteral("متخصص"),
        QStringLiteral("دکتراي فيزيوتراپي")};
}

QStringList centreKindWords()
{
    return {QStringLiteral("پزشک"),
        QStringLiteral("دندانپزشک")};
}

}  // namespace codes

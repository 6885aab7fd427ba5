// The coding words and the storing and showing rules of the registry windows, without widgets.

#include <QtTest>

#include "refdata/codes.h"
#include "refdata/registry_rules.h"
#include "refdata/registry_search.h"

// A data-driven QtTest suite: each _data slot builds named rows of inputs and expected values, and
// its partner slot compares one rule from codes or registry against every row. No widget or
// database is touched.
class RegistryRulesTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest pairs the slots by name. It calls fundCode_data first, then fundCode once for each
    // row it added, so renaming one half of a pair breaks the link.
    void fundCode_data();
    void fundCode();
    void fundDisplay_data();
    void fundDisplay();
    void bookletKind_data();
    void bookletKind();
    void bookletKindDisplay_data();
    void bookletKindDisplay();
    void sex_data();
    void sex();
    void physicianGroup_data();
    void physicianGroup();
    void validityStorage_data();
    void validityStorage();
    void validityDisplay_data();
    void validityDisplay();
    void birthDateDisplay_data();
    void birthDateDisplay();
    void contact_data();
    void contact();
    void measure_data();
    void measure();
    void specialtyCode_data();
    void specialtyCode();
    void familyFilter_data();
    void familyFilter();
    void nameFilter_data();
    void nameFilter();
};

// --- codes ---------------------------------------------------------------------------------
void RegistryRulesTest::fundCode_data()
{
    // Each row must stream exactly a QString and then an int, in this order. QFETCH looks the
    // columns up by these names and types.
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("code");
    // The loop reads w[0] to w[5] and a later row reads w[6], so the list needs at least seven
    // words. The expected code is the index plus one, so w[0] gives 1 and w[5] gives 6.
    const QStringList w = codes::fundWords();
    for (int i = 0; i < 6; ++i)
        QTest::newRow(qPrintable(QStringLiteral("word %1").arg(i + 1))) << w[i] << i + 1;
    // The seventh list word and the separate other word share code 7. Code 7 is also the result
    // for every unmatched text in the rows below.
    QTest::newRow("seventh word is stored as 7") << w[6] << 7;
    QTest::newRow("other word") << codes::otherWord() << 7;
    // A plain blank before the title is ignored, so " " + w[0] still gives 1.
    QTest::newRow("blank around a word") << QStringLiteral(" ") + w[0] << 1;
    QTest::newRow("empty") << QString() << 7;
    // As the Persian keyboard spells it: its yeh, a half-space where the list has a blank.
    QTest::newRow("half-space for the blank") << QStringLiteral("خویش\u200Cفرما") << 2;
    // U+00A0, a plain blank and U+202F in one run count as the single blank of the listed title,
    // giving 3.
    QTest::newRow("no-break blanks, a run") << QStringLiteral("ساير\u00A0 \u202Fاقشار") << 3;
    // Invisible U+FEFF before the text and U+200B after it are dropped at the ends, giving 4.
    QTest::newRow("byte-order mark and zero-width space") << QStringLiteral("\uFEFFروستايي\u200B") << 4;
    // A trailing tatweel U+0640 is stripped, giving 6.
    QTest::newRow("tatweel after") << QStringLiteral("بستري شهري\u0640") << 6;
    // A text that is no title of the list stays "other".
    QTest::newRow("joined without a blank") << QStringLiteral("خويشفرما") << 7;
    // Only whole titles match, so a leading part of one still falls to 7.
    QTest::newRow("a part") << QStringLiteral("خويش") << 7;
    // A text of only invisible characters trims to nothing and takes the same 7 as the empty row.
    QTest::newRow("only invisible characters") << QStringLiteral("\u200C\uFEFF") << 7;
}

void RegistryRulesTest::fundCode()
{
    QFETCH(QString, word);
    QFETCH(int, code);
    QCOMPARE(codes::fundCode(word), code);
}

void RegistryRulesTest::fundDisplay_data()
{
    // The column is a QVariant because the stored value may be an integer, numeric text or null,
    // and the display rule must accept all three.
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shown");
    const QStringList w = codes::fundWords();
    QTest::newRow("1") << QVariant(1) << w[0];
    QTest::newRow("6") << QVariant(6) << w[5];
    // Code 7 shows the other word, not w[6], although fundCode maps w[6] to 7. So a saved seventh
    // word reloads as the other word.
    QTest::newRow("7 shows other") << QVariant(7) << codes::otherWord();
    // Zero and null lie outside the listed codes and also fall back to the other word.
    QTest::newRow("0") << QVariant(0) << codes::otherWord();
    QTest::newRow("null") << QVariant() << codes::otherWord();
    // The text "3" is read as the number 3 and shows w[2].
    QTest::newRow("text 3") << QVariant(QStringLiteral("3")) << w[2];
}

void RegistryRulesTest::fundDisplay()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);
    QCOMPARE(codes::fundDisplay(stored), shown);
}

void RegistryRulesTest::bookletKind_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("code");           // codes::bookletKindCode
    QTest::addColumn<int>("patientWindow");  // -1: leaves the field as it was
    const QStringList w = codes::bookletKindWords();
    // For kinds 1 to 7 both rules agree, and word i gives code i + 1 from bookletKindCode and from
    // the patients-window storage.
    for (int i = 0; i < 7; ++i)
        QTest::newRow(qPrintable(QStringLiteral("kind %1").arg(i + 1))) << w[i] << i + 1 << i + 1;
    // The eighth word is the one split case. bookletKindCode gives 8, while the patients-window
    // rule returns an empty optional.
    QTest::newRow("8 kept by the patients window") << w[7] << 8 << -1;
    // The other word is w[8], so the list needs at least nine words. It maps to 9 in both rules.
    QTest::newRow("other is 9") << w[8] << 9 << 9;
    // Unknown or empty text codes as 0, and the patients window stores nothing for it.
    QTest::newRow("unknown") << QStringLiteral("x") << 0 << -1;
    QTest::newRow("empty") << QString() << 0 << -1;
}

void RegistryRulesTest::bookletKind()
{
    QFETCH(QString, word);
    QFETCH(int, code);
    QFETCH(int, patientWindow);
    QCOMPARE(codes::bookletKindCode(word), code);
    const auto stored = registry::patientBookletKindForStorage(word);
    // An empty optional is turned into -1 for the comparison, so no row can expect -1 as a real
    // stored code.
    QCOMPARE(stored.has_value() ? *stored : -1, patientWindow);
}

void RegistryRulesTest::bookletKindDisplay_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shown");
    const QStringList w = codes::bookletKindWords();
    QTest::newRow("1") << QVariant(1) << w[0];
    // Code 8 shows its own word although the patients window never stores it, while 9 and 0 show
    // the other word.
    QTest::newRow("8 shows its word") << QVariant(8) << w[7];
    QTest::newRow("9 shows other") << QVariant(9) << codes::otherWord();
    QTest::newRow("0 shows other") << QVariant(0) << codes::otherWord();
    // Unlike fundDisplay, a null booklet kind shows empty text instead of the other word.
    QTest::newRow("null is empty") << QVariant() << QString();
}

void RegistryRulesTest::bookletKindDisplay()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);
    QCOMPARE(codes::bookletKindDisplay(stored), shown);
}

void RegistryRulesTest::sex_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("code");
    // Only the female word gives 0. Empty text and every other word give 1, so a blank field is
    // saved as male.
    QTest::newRow("female") << codes::femaleWord() << 0;
    QTest::newRow("male") << codes::maleWord() << 1;
    QTest::newRow("empty reads as male") << QString() << 1;
    // A blank, U+200C, U+200B or U+FEFF at either end is trimmed before the word is compared.
    QTest::newRow("blank around female is female") << codes::femaleWord() + QLatin1Char(' ') << 0;
    QTest::newRow("half-space after female is female") << codes::femaleWord() + QChar(0x200C) << 0;
    QTest::newRow("zero-width space after, byte-order mark before")
        << QChar(0xFEFF) + codes::femaleWord() + QChar(0x200B) << 0;
    // A half-space inside the word is not dropped, so the split form is another word and reads as
    // male.
    QTest::newRow("female split by a half-space is another word") << QStringLiteral("ز\u200Cن") << 1;
    // Matching is on the whole word, so two female words joined give 1.
    QTest::newRow("another word reads as male") << codes::femaleWord() + codes::femaleWord() << 1;
}

void RegistryRulesTest::sex()
{
    QFETCH(QString, word);
    QFETCH(int, code);
    QCOMPARE(codes::sexCode(word), code);
    // These display checks do not depend on the row and repeat for each one. Any other nonzero
    // code, such as 7, shows the male word, and null shows empty text.
    QCOMPARE(codes::sexDisplay(QVariant(0)), codes::femaleWord());
    QCOMPARE(codes::sexDisplay(QVariant(1)), codes::maleWord());
    QCOMPARE(codes::sexDisplay(QVariant(7)), codes::maleWord());
    QCOMPARE(codes::sexDisplay(QVariant()), QString());
}

void RegistryRulesTest::physicianGroup_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("shownBack");
    const QStringList w = codes::physicianGroupWords();
    // Groups 1 to 4 make a round trip: w[i] codes as i + 1 and displays back as w[i].
    for (int i = 0; i < 4; ++i)
        QTest::newRow(qPrintable(QStringLiteral("group %1").arg(i + 1))) << w[i] << i + 1 << w[i];
    QTest::newRow("blank around a word") << w[0] + QLatin1Char(' ') << 1 << w[0];
    // Unknown and empty text take code 5, and 5 displays as empty text, so an unmatched group
    // never comes back as a list word.
    QTest::newRow("other text") << QStringLiteral("x") << 5 << QString();
    QTest::newRow("empty") << QString() << 5 << QString();
}

void RegistryRulesTest::physicianGroup()
{
    QFETCH(QString, word);
    QFETCH(int, code);
    QFETCH(QString, shownBack);
    QCOMPARE(codes::physicianGroupCode(word), code);
    // Displaying the code just computed closes the round trip. In the blank row, the trailing
    // blank does not come back.
    QCOMPARE(codes::physicianGroupDisplay(QVariant(code)), shownBack);
    QCOMPARE(codes::physicianGroupDisplay(QVariant()), QString());
}

// --- dates ---------------------------------------------------------------------------------
void RegistryRulesTest::validityStorage_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("stored");
    // In the masked box shape "dddd/dd/dd", storage drops both slashes and keeps eight characters,
    // prompts included. For example, "1403/0_/__" becomes "14030___".
    QTest::newRow("full date") << QStringLiteral("1403/02/31") << QStringLiteral("14030231");
    QTest::newRow("blank masked box") << QStringLiteral("____/__/__") << QStringLiteral("________");
    QTest::newRow("partly typed") << QStringLiteral("1403/0_/__") << QStringLiteral("14030___");
    // A box not in the masked shape is stored unchanged, slashes included.
    QTest::newRow("old value shown unmasked is kept") << QStringLiteral("1403/2/3") << QStringLiteral("1403/2/3");
    QTest::newRow("empty unmasked box") << QString() << QString();
}

void RegistryRulesTest::validityStorage()
{
    QFETCH(QString, box);
    QFETCH(QString, stored);
    QCOMPARE(registry::validityForStorage(box), stored);
}

void RegistryRulesTest::validityDisplay_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("masked");
    // Display reverses storage. Eight characters get a slash after the fourth and the sixth, with
    // masked true, and anything else is shown as stored with masked false.
    QTest::newRow("eight digits") << QVariant(QStringLiteral("14030231")) << QStringLiteral("1403/02/31") << true;
    QTest::newRow("eight prompts") << QVariant(QStringLiteral("________")) << QStringLiteral("____/__/__") << true;
    QTest::newRow("with slashes as stored") << QVariant(QStringLiteral("1403/2/3")) << QStringLiteral("1403/2/3") << false;
    // Null and all-blank text both give empty text but keep masked true.
    QTest::newRow("null") << QVariant() << QString() << true;
    QTest::newRow("blank") << QVariant(QStringLiteral("   ")) << QString() << true;
}

void RegistryRulesTest::validityDisplay()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, text);
    QFETCH(bool, masked);
    const registry::DateShown shown = registry::validityForDisplay(stored);
    QCOMPARE(shown.text, text);
    QCOMPARE(shown.masked, masked);
}

void RegistryRulesTest::birthDateDisplay_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("masked");
    // Birth dates use a two-digit year and are shown exactly as stored with masked true. No
    // slashes are added or removed, unlike validity.
    QTest::newRow("date") << QVariant(QStringLiteral("60/01/31")) << QStringLiteral("60/01/31") << true;
    QTest::newRow("blank date as stored") << QVariant(QStringLiteral("__/__/__")) << QStringLiteral("__/__/__") << true;
    QTest::newRow("null") << QVariant() << QString() << true;
    // A four-digit year does not fit that shape, so it is shown as stored with masked false.
    QTest::newRow("four-digit year shown as stored") << QVariant(QStringLiteral("1360/01/31"))
                                                     << QStringLiteral("1360/01/31") << false;
}

void RegistryRulesTest::birthDateDisplay()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, text);
    QFETCH(bool, masked);
    const registry::DateShown shown = registry::birthDateForDisplay(stored);
    QCOMPARE(shown.text, text);
    QCOMPARE(shown.masked, masked);
}

// --- other fields --------------------------------------------------------------------------
void RegistryRulesTest::contact_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // Empty or all-blank text is stored as "-". Any other text is stored exactly as typed, so the
    // blank test trims but the stored value does not.
    QTest::newRow("empty") << QString() << QStringLiteral("-");
    QTest::newRow("blanks") << QStringLiteral("   ") << QStringLiteral("-");
    QTest::newRow("as typed, blanks kept") << QStringLiteral(" 0912 ") << QStringLiteral(" 0912 ");
}

void RegistryRulesTest::contact()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QCOMPARE(registry::contactForStorage(typed), stored);
}

void RegistryRulesTest::measure_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    // Storage reads the leading integer. A fraction is cut off, "80kg" gives 80, and blank or
    // non-numeric text gives 0.
    QTest::newRow("blank") << QStringLiteral("  ") << 0;
    QTest::newRow("whole") << QStringLiteral("72") << 72;
    QTest::newRow("fraction cut") << QStringLiteral("72.8") << 72;
    QTest::newRow("not a number") << QStringLiteral("abc") << 0;
    QTest::newRow("leading number") << QStringLiteral("80kg") << 80;
    // Values past the signed 16-bit range clamp to 32767 instead of wrapping, so 99999 gives
    // 32767.
    QTest::newRow("beyond 16 bits") << QStringLiteral("99999") << 32767;
}

void RegistryRulesTest::measure()
{
    QFETCH(QString, typed);
    QFETCH(int, stored);
    QCOMPARE(registry::measureForStorage(typed), stored);
}

void RegistryRulesTest::specialtyCode_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("stored");
    // Trimmed text is parsed as an integer. Empty or non-numeric text gives a null QVariant, not
    // 0.
    QTest::newRow("number") << QStringLiteral("3") << QVariant(qint64(3));
    QTest::newRow("blanks around") << QStringLiteral(" 12 ") << QVariant(qint64(12));
    QTest::newRow("empty") << QString() << QVariant();
    QTest::newRow("not a number") << QStringLiteral("ab") << QVariant();
}

void RegistryRulesTest::specialtyCode()
{
    QFETCH(QString, typed);
    QFETCH(QVariant, stored);
    const QVariant v = registry::specialtyCodeForStorage(typed);
    // Null-ness is compared first because a null variant and a real 0 would both read as 0 through
    // toLongLong.
    QCOMPARE(v.isNull(), stored.isNull());
    if (!stored.isNull())
        QCOMPARE(v.toLongLong(), stored.toLongLong());
}

// --- search filters ------------------------------------------------------------------------
void RegistryRulesTest::familyFilter_data()
{
    QTest::addColumn<QVariant>("family");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("takes");
    // The family filter is a case-sensitive prefix test, made after trimming both the field and
    // the filter.
    QTest::newRow("beginning") << QVariant(QStringLiteral("Rezaei")) << QStringLiteral("Re") << true;
    QTest::newRow("leading blanks in the field") << QVariant(QStringLiteral("  Rezaei")) << QStringLiteral("R") << true;
    QTest::newRow("blanks around the filter") << QVariant(QStringLiteral("Rezaei")) << QStringLiteral(" R ") << true;
    QTest::newRow("case differs") << QVariant(QStringLiteral("Rezaei")) << QStringLiteral("r") << false;
    QTest::newRow("inside is not a beginning") << QVariant(QStringLiteral("Rezaei")) << QStringLiteral("z") << false;
    QTest::newRow("empty filter takes all") << QVariant(QStringLiteral("A")) << QString() << true;
    // A null family is tested as its list text "-*-". An empty filter or "-" is a prefix of it,
    // but a letter is not.
    QTest::newRow("no family, empty filter") << QVariant() << QString() << true;
    QTest::newRow("no family, beginning of marker") << QVariant() << QStringLiteral("-") << true;
    QTest::newRow("no family, letter") << QVariant() << QStringLiteral("R") << false;
    // What copied text brings at a name's ends is trimmed as the finds trim it in SQL.
    QTest::newRow("tab before the family") << QVariant(QStringLiteral("\tRezaei")) << QStringLiteral("R") << true;
    // U+200F at both ends of the field and at the start of the filter is trimmed like the tab,
    // leaving "Rezaei" and "Re".
    QTest::newRow("marks around the family") << QVariant(QStringLiteral("\u200FRezaei\u200F")) << QStringLiteral("\u200FRe") << true;
    // Only the ends are trimmed, so a letter before the family stops the prefix match.
    QTest::newRow("a letter inside is not trimmed") << QVariant(QStringLiteral("xRezaei")) << QStringLiteral("R") << false;
}

void RegistryRulesTest::familyFilter()
{
    QFETCH(QVariant, family);
    QFETCH(QString, filter);
    QFETCH(bool, takes);
    QCOMPARE(registry::familyFilterTakes(family, filter), takes);
    // familyEntry gives the list text: null becomes "-*-" and anything else is kept as stored,
    // leading blank included. These checks repeat for every row.
    QCOMPARE(registry::familyEntry(QVariant()), QStringLiteral("-*-"));
    QCOMPARE(registry::familyEntry(QVariant(QStringLiteral(" A"))), QStringLiteral(" A"));
}

void RegistryRulesTest::nameFilter_data()
{
    QTest::addColumn<QVariant>("family");
    QTest::addColumn<QVariant>("name");
    QTest::addColumn<QString>("picked");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("takes");
    const QVariant fam(QStringLiteral("Ahmadi"));
    // A row is taken when the picked family equals the row's family after both are trimmed and the
    // name contains the filter, matching case.
    QTest::newRow("contains") << fam << QVariant(QStringLiteral("Maryam")) << QStringLiteral("Ahmadi") << QStringLiteral("ry") << true;
    QTest::newRow("family trimmed both sides") << QVariant(QStringLiteral(" Ahmadi ")) << QVariant(QStringLiteral("Ali"))
                                               << QStringLiteral("Ahmadi  ") << QStringLiteral("A") << true;
    QTest::newRow("other family") << fam << QVariant(QStringLiteral("Ali")) << QStringLiteral("Bahrami") << QString() << false;
    QTest::newRow("family case differs") << fam << QVariant(QStringLiteral("Ali")) << QStringLiteral("ahmadi") << QString() << false;
    QTest::newRow("name case differs") << fam << QVariant(QStringLiteral("Ali")) << QStringLiteral("Ahmadi") << QStringLiteral("a") << false;
    QTest::newRow("empty filter, name") << fam << QVariant(QStringLiteral("Ali")) << QStringLiteral("Ahmadi") << QString() << true;
    // An empty name is rejected even with an empty filter, while a non-empty name passes.
    QTest::newRow("empty filter, empty name") << fam << QVariant(QString()) << QStringLiteral("Ahmadi") << QString() << false;
    // An empty pick takes rows whose family is empty text but not rows whose family is null.
    QTest::newRow("no pick takes blank families") << QVariant(QString()) << QVariant(QStringLiteral("Ali")) << QString() << QString() << true;
    QTest::newRow("no pick, no family") << QVariant() << QVariant(QStringLiteral("Ali")) << QString() << QString() << false;
    // The "-*-" pick takes rows with a null family and still applies the name filter. A null name
    // or a real family is rejected.
    QTest::newRow("marker picks no family") << QVariant() << QVariant(QStringLiteral("Ali")) << QStringLiteral("-*-") << QStringLiteral("l") << true;
    QTest::newRow("marker, other name") << QVariant() << QVariant(QStringLiteral("Ali")) << QStringLiteral("-*-") << QStringLiteral("x") << false;
    QTest::newRow("marker, no name") << QVariant() << QVariant() << QStringLiteral("-*-") << QString() << false;
    QTest::newRow("marker, a family") << fam << QVariant(QStringLiteral("Ali")) << QStringLiteral("-*-") << QString() << false;
}

void RegistryRulesTest::nameFilter()
{
    QFETCH(QVariant, family);
    QFETCH(QVariant, name);
    QFETCH(QString, picked);
    QFETCH(QString, filter);
    QFETCH(bool, takes);
    QCOMPARE(registry::nameFilterTakes(family, name, picked, filter), takes);
}

// QTEST_GUILESS_MAIN runs every private slot under a QCoreApplication. The moc include is needed
// because this .cpp declares a Q_OBJECT class.
QTEST_GUILESS_MAIN(RegistryRulesTest)
#include "test_registry_rules.moc"

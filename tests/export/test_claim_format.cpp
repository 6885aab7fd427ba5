// The claim files' code page and the forms of their values and lines.

#include <QtTest>

#include "export/claim_encoding.h"
#include "export/claim_format.h"

using namespace claims;

// Qt Test pairs each X_data slot with the X slot of the same name: the _data slot fills a table
// with addColumn and newRow, and X runs once per row, reading the columns with QFETCH. Slots
// without a _data partner run once.
class TestClaimFormat : public QObject {
    Q_OBJECT
private slots:
    void encoder_data();
    void encoder();
    void encoderRefuses_data();
    void encoderRefuses();
    void everyByteOfTheHighHalfHasOneCharacter();
    void numberText_data();
    void numberText();
    void storedNumberText_data();
    void storedNumberText();
    void compactDate_data();
    void compactDate();
    void roundHalfEven_data();
    void roundHalfEven();
    void phLine();
    void phLineSex_data();
    void phLineSex();
    void phLineMissingValue_data();
    void phLineMissingValue();
    void phLineRefusesControlCharacters_data();
    void phLineRefusesControlCharacters();
    void mhLine();
    void mhLineRefuses_data();
    void mhLineRefuses();
    void headerLines();
};

// Each row pairs a text with the exact code page 1256 bytes that encodeCp1256 must return. The
// rows check that Persian and Arabic variants of one letter can share a byte (the two yehs) or
// keep separate ones (keheh and Arabic kaf).
void TestClaimFormat::encoder_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << QStringLiteral("<DC>A-1 z</DC>") << QByteArray("<DC>A-1 z</DC>");
    QTest::newRow("arabic yeh") << QStringLiteral("ي") << QByteArray("\xED");
    QTest::newRow("persian yeh to arabic yeh") << QStringLiteral("ی") << QByteArray("\xED");
    QTest::newRow("alef maksura") << QStringLiteral("ى") << QByteArray("\xEC");
    QTest::newRow("keheh") << QStringLiteral("ک") << QByteArray("\x98");
    QTest::newRow("arabic kaf") << QStringLiteral("ك") << QByteArray("\xDF");
    QTest::newRow("peh cheh zheh gaf") << QStringLiteral("پچژگ") << QByteArray("\x81\x8D\x8E\x90");
    QTest::newRow("alef madda, alef, heh, waw") << QStringLiteral("آاهو") << QByteArray("\xC2\xC7\xE5\xE6");
    // Persian digits and Arabic-Indic digits both come out as the ten ASCII digit bytes, so a
    // number typed in either script reads the same in the file.
    QTest::newRow("persian digits") << QStringLiteral("۰۱۲۳۴۵۶۷۸۹") << QByteArray("0123456789");
    QTest::newRow("arabic-indic digits") << QStringLiteral("٠١٢٣٤٥٦٧٨٩") << QByteArray("0123456789");
    QTest::newRow("zero-width non-joiner") << QString(QChar(0x200C)) << QByteArray("\x9D");
    QTest::newRow("arabic comma and question mark") << QStringLiteral("،؟") << QByteArray("\xA1\xBF");
    QTest::newRow("multiplication sign") << QStringLiteral("×") << QByteArray("\xD7");
    // An empty text must encode to an empty array and still report ok().
    QTest::newRow("empty") << QString() << QByteArray();
    // A whole phrase checks that mapped letters and the ASCII space come out one byte per
    // character, with nothing inserted between them.
    QTest::newRow("clinic name") << QStringLiteral("مرکز فيزيوتراپي")
                                 << QByteArray("\xE3\xD1\x98\xD2 \xDD\xED\xD2\xED\xE6\xCA\xD1\xC7\x81\xED");
}

void TestClaimFormat::encoder()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    // ok() is checked before the bytes, so a refusal reports the failed check and not only a byte
    // mismatch.
    const Encoded e = encodeCp1256(text);
    QVERIFY(e.ok());
    QCOMPARE(e.bytes, bytes);
}

// position is the index, in QString UTF-16 units, of the first character that has no byte, and the
// encoder must report it in unmapped. For "ok " plus an emoji the three ASCII characters take
// indexes 0 to 2, so the surrogate pair starts at 3.
void TestClaimFormat::encoderRefuses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::newRow("heh with yeh above") << QStringLiteral("ab\u06C0") << 2;
    // The bad character comes first here, so the index is 0 even though the letter after it would
    // map.
    QTest::newRow("ae") << QStringLiteral("\u06D5x") << 0;
    QTest::newRow("latin s cedilla") << QStringLiteral("a\u015F") << 1;
    QTest::newRow("cyrillic") << QStringLiteral("\u0416") << 0;
    QTest::newRow("outside the basic plane") << QStringLiteral("ok ") + QString::fromUcs4(U"\U0001F600") << 3;
    QTest::newRow("sheen with dot below") << QStringLiteral("\u06FA") << 0;
}

// On a refusal bytes must be empty, not the part encoded before the bad character, so no partly
// encoded value can reach a file.
void TestClaimFormat::encoderRefuses()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    const Encoded e = encodeCp1256(text);
    QVERIFY(!e.ok());
    QCOMPARE(e.unmapped, position);
    QVERIFY(e.bytes.isEmpty());
}

// cp1256Byte returns a negative value for a character without a byte. The loop walks every code
// point of the basic plane above ASCII and records the byte of each mapped one.
void TestClaimFormat::everyByteOfTheHighHalfHasOneCharacter()
{
    // No two characters share a byte, and no character of the upper half becomes ASCII.
    QSet<int> seen;
    for (char32_t c = 0x80; c < 0x10000; ++c) {
        // Persian yeh and both digit sets are skipped because they deliberately fold onto bytes
        // that other characters already own: the Arabic yeh byte and the ASCII digits. Counting
        // them here would report false duplicates or bytes below 0x80.
        if (c == 0x06CC || (c >= 0x06F0 && c <= 0x06F9) || (c >= 0x0660 && c <= 0x0669))
            continue;
        const int b = cp1256Byte(c);
        if (b < 0)
            continue;
        // The failure message shows the offending code point in hex.
        QVERIFY2(b >= 0x80, qPrintable(QString::number(c, 16)));
        QVERIFY2(!seen.contains(b), qPrintable(QString::number(b, 16)));
        seen.insert(b);
    }
    // Together with the range check above, 128 distinct bytes means each byte from 0x80 to 0xFF is
    // reached by exactly one character.
    QCOMPARE(seen.size(), 128);
}

// The expected forms drop the zero before the point (0.5 gives .5 and -0.25 gives -.25), drop
// trailing zeros, use no digit grouping, and print whole values without a point.
void TestClaimFormat::numberText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("12") << 12.0 << QStringLiteral("12");
    QTest::newRow("12.5") << 12.5 << QStringLiteral("12.5");
    QTest::newRow("0") << 0.0 << QStringLiteral("0");
    QTest::newRow("-3") << -3.0 << QStringLiteral("-3");
    QTest::newRow("0.5") << 0.5 << QStringLiteral(".5");
    QTest::newRow("-0.25") << -0.25 << QStringLiteral("-.25");
    QTest::newRow("2.25") << 2.25 << QStringLiteral("2.25");
    QTest::newRow("12446") << 12446.0 << QStringLiteral("12446");
    QTest::newRow("no grouping") << 1234567890.0 << QStringLiteral("1234567890");
    // In double, 0.1 + 0.2 is slightly above 0.3. With 15 significant digits it prints as
    // 0.300000000000000, and with the trailing zeros and the leading zero removed it becomes .3.
    QTest::newRow("15 significant digits") << 0.1 + 0.2 << QStringLiteral(".3");
    // -0.0 compares equal to 0.0 but can print with a sign, so this row requires plain 0.
    QTest::newRow("negative zero") << -0.0 << QStringLiteral("0");
}

void TestClaimFormat::numberText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(claims::numberText(value), text);
}

// The QVariant overload reads values as stored. Text is trimmed of blanks and parsed, so "07"
// gives 7 and " 12.50 " gives 12.5. Integer and double variants end in the same form as the double
// overload.
void TestClaimFormat::storedNumberText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");  // "(none)" for nothing
    QTest::newRow("work-table text 07") << QVariant(QStringLiteral("07")) << QStringLiteral("7");
    QTest::newRow("work-table text 12") << QVariant(QStringLiteral("12")) << QStringLiteral("12");
    QTest::newRow("text with blanks") << QVariant(QStringLiteral(" 12.50 ")) << QStringLiteral("12.5");
    QTest::newRow("text .5") << QVariant(QStringLiteral(".5")) << QStringLiteral(".5");
    QTest::newRow("integer") << QVariant(qlonglong(103)) << QStringLiteral("103");
    QTest::newRow("double") << QVariant(2.25) << QStringLiteral("2.25");
    QTest::newRow("null") << QVariant() << QStringLiteral("(none)");
    // This makes a null QString-typed variant. It differs from the untyped QVariant() of the row
    // above, but both must give no value.
    QTest::newRow("null text") << QVariant(QMetaType(QMetaType::QString)) << QStringLiteral("(none)");
    QTest::newRow("empty text") << QVariant(QString()) << QStringLiteral("(none)");
    // Letters after the digits refuse the whole value rather than yielding the leading 12.
    QTest::newRow("no number") << QVariant(QStringLiteral("12a")) << QStringLiteral("(none)");
    QTest::newRow("letters") << QVariant(QStringLiteral("abc")) << QStringLiteral("(none)");
    // A control character is refused even where trimming would take it away.
    QTest::newRow("line end after") << QVariant(QStringLiteral("12\r\n")) << QStringLiteral("(none)");
    QTest::newRow("tab before") << QVariant(QStringLiteral("\t12")) << QStringLiteral("(none)");
    QTest::newRow("U+0000 after") << QVariant(QStringLiteral("12") + QChar(0)) << QStringLiteral("(none)");
}

void TestClaimFormat::storedNumberText()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    const std::optional<QString> t = claims::numberText(value);
    // The optional is mapped to the "(none)" text so that one QString column can hold both
    // outcomes.
    QCOMPARE(t ? *t : QStringLiteral("(none)"), text);
}

// Stored dates are yy/mm/dd text, and the compact form drops the slashes: 03/07/01 becomes 030701.
// Day 31 passes through unchanged.
void TestClaimFormat::compactDate_data()
{
    QTest::addColumn<QVariant>("date");
    QTest::addColumn<QString>("compact");
    QTest::newRow("first of month") << QVariant(QStringLiteral("03/07/01")) << QStringLiteral("030701");
    QTest::newRow("last of month") << QVariant(QStringLiteral("03/07/30")) << QStringLiteral("030730");
    QTest::newRow("31st") << QVariant(QStringLiteral("99/06/31")) << QStringLiteral("990631");
    QTest::newRow("null") << QVariant() << QStringLiteral("(none)");
    // As with numbers, a control character at the end or inside the text gives no date.
    QTest::newRow("line end after") << QVariant(QStringLiteral("03/07/01\r\n")) << QStringLiteral("(none)");
    QTest::newRow("line break inside") << QVariant(QStringLiteral("03\n07/01")) << QStringLiteral("(none)");
}

void TestClaimFormat::compactDate()
{
    QFETCH(QVariant, date);
    QFETCH(QString, compact);
    const std::optional<QString> c = claims::compactDate(date);
    QCOMPARE(c ? *c : QStringLiteral("(none)"), compact);
}

// Exact halves go to the even neighbour: 2.5 to 2, 3.5 to 4, 12.5 to 12, and the same with the
// sign for negatives. Other values go to the nearest whole number: 1000/3 ≈ 333.33 gives 333 and
// 1000/3.5 ≈ 285.71 gives 286.
void TestClaimFormat::roundHalfEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("rounded");
    QTest::newRow("2.5") << 2.5 << 2.0;
    QTest::newRow("3.5") << 3.5 << 4.0;
    QTest::newRow("12.5") << 12.5 << 12.0;
    QTest::newRow("24.5") << 24.5 << 24.0;
    QTest::newRow("333.33") << 1000.0 / 3 << 333.0;
    QTest::newRow("285.71") << 1000.0 / 3.5 << 286.0;
    // 0.5 gives 0, not 1, because 0 is the even neighbour.
    QTest::newRow("0.5") << 0.5 << 0.0;
    QTest::newRow("1.5") << 1.5 << 2.0;
    QTest::newRow("-2.5") << -2.5 << -2.0;
    QTest::newRow("-3.5") << -3.5 << -4.0;
}

void TestClaimFormat::roundHalfEven()
{
    QFETCH(double, value);
    QFETCH(double, rounded);
    QCOMPARE(claims::roundHalfEven(value), rounded);
}

namespace {
// Builds a PrescriptionValues with every field set. It mixes text, integer and double variants, so
// phLine has to handle each kind. Some text values carry blanks at their edges to show which
// fields are copied untrimmed.
PrescriptionValues fullValues()
{
    PrescriptionValues v;
    v.sequence = 3;
    v.visitDate = QStringLiteral("03/06/28");
    v.firstDate = QStringLiteral("03/07/01");
    v.lastDate = QStringLiteral("03/07/10");
    // The trailing blank reaches the VD tag unchanged, as do the blanks of SN and PC below.
    v.bookletValidity = QStringLiteral("14040101 ");
    v.insurerCode = qlonglong(103);
    v.bookletNumber = QStringLiteral(" 55-1 ");
    // Sex 0 gives GR 0; phLineSex covers the other values.
    v.sex = 0;
    v.bookletPage = qlonglong(12);
    v.physicianGroup = 1;
    v.councilNumber = QStringLiteral("12345 ");
    v.diagnosis = qlonglong(3);
    v.fullPrice = 1000.5;
    v.insurerPrice = qlonglong(700);
    v.patientPrice = 0.5;
    return v;
}

// The PH line's stored values in line order, ND to PS without GR.
QVariant& phField(PrescriptionValues& v, int i)
{
    // The array order must match the names in phLineMissingValue_data and the indexes in
    // phLineRefusesControlCharacters_data: 0 ND, 3 VD, 4 PT, 5 SN, 8 PC, 10 PP.
    QVariant* fields[] = {&v.visitDate,     &v.firstDate,      &v.lastDate,   &v.bookletValidity, &v.insurerCode,
                          &v.bookletNumber, &v.bookletPage,    &v.physicianGroup, &v.councilNumber,
                          &v.diagnosis,     &v.fullPrice,      &v.insurerPrice, &v.patientPrice};
    // i must lie in 0..12. The callers pass only table indexes in that range.
    return *fields[i];
}
}  // namespace

void TestClaimFormat::phLine()
{
    // The expected line runs SQ from sequence, then the dates compacted, text fields as stored,
    // and prices in numberText form (1000.5 and .5). All tags sit on one line with nothing between
    // them.
    QCOMPARE(*claims::phLine(fullValues()),
             QStringLiteral("<SQ>3</SQ><ND>030628</ND><RD>030701</RD><LD>030710</LD><VD>14040101 </VD>"
                            "<PT>103</PT><SN> 55-1 </SN><GR>0</GR><RN>12</RN><PG>1</PG><PC>12345 </PC>"
                            "<DD>3</DD><PP>1000.5</PP><IS>700</IS><PS>.5</PS>"));
}

// Only 0 gives GR 0. The values 1 and 2 and a null sex all give GR 1, so sex is the one PH value
// whose absence still yields a line.
void TestClaimFormat::phLineSex_data()
{
    QTest::addColumn<QVariant>("sex");
    QTest::addColumn<QString>("gr");
    QTest::newRow("0") << QVariant(0) << QStringLiteral("<GR>0</GR>");
    QTest::newRow("1") << QVariant(1) << QStringLiteral("<GR>1</GR>");
    QTest::newRow("2") << QVariant(2) << QStringLiteral("<GR>1</GR>");
    QTest::newRow("none") << QVariant() << QStringLiteral("<GR>1</GR>");
}

void TestClaimFormat::phLineSex()
{
    QFETCH(QVariant, sex);
    QFETCH(QString, gr);
    PrescriptionValues v = fullValues();
    v.sex = sex;
    QVERIFY(claims::phLine(v)->contains(gr));
}

// There is one row per stored PH value, named by its tag. The loop index is the phField index, so
// names must stay in phField's order.
void TestClaimFormat::phLineMissingValue_data()
{
    QTest::addColumn<int>("field");
    const char* const names[] = {"ND", "RD", "LD", "VD", "PT", "SN", "RN", "PG", "PC", "DD", "PP", "IS", "PS"};
    for (int i = 0; i < 13; ++i)
        QTest::newRow(names[i]) << i;
}

// Clearing any one of these values must make phLine return an empty optional rather than a line
// with an empty tag.
void TestClaimFormat::phLineMissingValue()
{
    QFETCH(int, field);
    PrescriptionValues v = fullValues();
    phField(v, field) = QVariant();
    QVERIFY(!claims::phLine(v));
}

// A value stored with a line break or other control character would cut the line: none.
void TestClaimFormat::phLineRefusesControlCharacters_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("value");
    QTest::newRow("SN, CR LF after") << 5 << QStringLiteral("5551002\r\n");
    QTest::newRow("SN, LF inside") << 5 << QStringLiteral("555\n1002");
    QTest::newRow("SN, TAB") << 5 << QStringLiteral("\t5551002");
    QTest::newRow("SN, U+0000") << 5 << QStringLiteral("5551002") + QChar(0);
    // U+0085 is the C1 next-line control, and it is refused like the ASCII controls.
    QTest::newRow("SN, U+0085") << 5 << QStringLiteral("5551002") + QChar(0x85);
    QTest::newRow("VD, CR LF") << 3 << QStringLiteral("14040101\r\n");
    QTest::newRow("PC, CR LF") << 8 << QStringLiteral("12345\r\n");
    QTest::newRow("ND, LF") << 0 << QStringLiteral("03/06/28\n");
    // PT and PP hold numbers in fullValues. Here they take text, so the refusal also covers
    // numeric fields whose stored value is text.
    QTest::newRow("PT, text with CR LF") << 4 << QStringLiteral("103\r\n");
    QTest::newRow("PP, text with TAB") << 10 << QStringLiteral("1000\t");
}

void TestClaimFormat::phLineRefusesControlCharacters()
{
    QFETCH(int, field);
    QFETCH(QString, value);
    PrescriptionValues v = fullValues();
    // Assigning a QString replaces the variant whatever type it held before.
    phField(v, field) = value;
    QVERIFY(!claims::phLine(v));
}

void TestClaimFormat::mhLine()
{
    // The WorkRow fields are service code, region, sessions, regions, clinic code, performer and
    // the three shares. In the line, MG keeps "903 " untrimmed, FC trims " 5678 " to 5678, TK
    // parses "02" as 2, NG and MD both show the sessions value 8, and NA shows the regions value
    // 12.
    const WorkRow row{QStringLiteral("903 "), QStringLiteral("10"), QStringLiteral("8"), QStringLiteral("12"),
                      QStringLiteral(" 5678 "), QStringLiteral("02"), QStringLiteral("12446"),
                      QStringLiteral("12.25"), QStringLiteral("0")};
    QCOMPARE(*claims::mhLine(row),
             QStringLiteral("<MH><MG>903 </MG><OZ>10</OZ><NG>8</NG><NA>12</NA><FC>5678</FC><TK>2</TK><MD>8</MD>"
                            "<MP>12446</MP><MI>12.25</MI><MS>0</MS></MH>"));
}

void TestClaimFormat::mhLineRefuses_data()
{
    // field indexes the fields array in mhLineRefuses. The rows touch every field except 3
    // (regions) and 7 (insurer share).
    QTest::addColumn<int>("field");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("service code null") << 0 << QVariant();
    QTest::newRow("region null") << 1 << QVariant();
    QTest::newRow("region no number") << 1 << QVariant(QStringLiteral("x"));
    QTest::newRow("sessions null") << 2 << QVariant();
    QTest::newRow("clinic code null") << 4 << QVariant();
    QTest::newRow("performer no number") << 5 << QVariant(QStringLiteral("A"));
    QTest::newRow("full share empty") << 6 << QVariant(QString());
    QTest::newRow("patient share null") << 8 << QVariant();
    QTest::newRow("service code, line end") << 0 << QVariant(QStringLiteral("903\r\n"));
    QTest::newRow("clinic code, line end (trimmed, still refused)") << 4 << QVariant(QStringLiteral(" 5678\r\n"));
    QTest::newRow("clinic code, tab inside") << 4 << QVariant(QStringLiteral("56\t78"));
    QTest::newRow("region, line end") << 1 << QVariant(QStringLiteral("10\n"));
}

void TestClaimFormat::mhLineRefuses()
{
    QFETCH(int, field);
    QFETCH(QVariant, value);
    // Each base field is valid on its own, so the refusal after the change can only come from the
    // one field replaced.
    WorkRow row{QStringLiteral("903"), QStringLiteral("10"), QStringLiteral("8"), QStringLiteral("1"),
                QStringLiteral("5678"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("1"),
                QStringLiteral("1")};
    QVariant* fields[] = {&row.int_code,   &row.ozvcode, &row.tedad_fizio, &row.nahie, &row.fizio_nezam,
                          &row.anjam_code, &row.full_p,  &row.bim_p,       &row.sick_p};
    // The base row must first produce a line, or a later refusal would prove nothing.
    QVERIFY(claims::mhLine(row));
    *fields[field] = value;
    QVERIFY(!claims::mhLine(row));
}

// DC and DN copy their text as given, with blanks and an empty text allowed. RC prints the count,
// including 0. FD and TD compact the date, and CR copies its text.
void TestClaimFormat::headerLines()
{
    QCOMPARE(claims::dcLine(QStringLiteral(" 5678 ")), QStringLiteral("<DC> 5678 </DC>"));
    QCOMPARE(claims::dnLine(QString()), QStringLiteral("<DN></DN>"));
    QCOMPARE(claims::rcLine(0), QStringLiteral("<RC>0</RC>"));
    QCOMPARE(claims::rcLine(4166), QStringLiteral("<RC>4166</RC>"));
    // One month: first and last day differ only in the day.
    QCOMPARE(claims::fdLine(QStringLiteral("03/07/01")), QStringLiteral("<FD>030701</FD>"));
    QCOMPARE(claims::tdLine(QStringLiteral("03/07/30")), QStringLiteral("<TD>030730</TD>"));
    QCOMPARE(claims::crLine(QStringLiteral("0912")), QStringLiteral("<CR>0912</CR>"));
}

QTEST_MAIN(TestClaimFormat)
#include "test_claim_format.moc"

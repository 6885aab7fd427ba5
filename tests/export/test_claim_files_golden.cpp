// Byte-exact claim files from a small clinic: one ordinary insurer and Medical Services with
// all four fund-group files. The expected bytes are written out here line by line; the
// centre's name is spelt in code page 1256 bytes by hand.

#include <QtTest>

#include "claim_fixture.h"
#include "common/database.h"
#include "export/claim_export_run.h"
#include "platform/messages.h"
#include "platform/testmode.h"
#include "test_database.h"

using claims::ClaimExportRun;
using claims::ClaimRunInput;
using claims::MergeChoice;

namespace {

// Lines, each ended with CR LF.
QByteArray lines(std::initializer_list<const char*> list)
{
    // Nothing goes between entries, so an empty list gives an empty array and every entry, the
    // last included, ends in CR LF; lines({"a", "b"}) is "a\r\nb\r\n".
    QByteArray out;
    for (const char* l : list) {
        out += l;
        out += "\r\n";
    }
    return out;
}

// "کلينیک ۲": keheh, lam, yeh, noon, Persian yeh as the Arabic one, keheh, blank, digit two.
const char* const kDN = "<DN>\x98\xE1\xED\xE4\xED\x98 2</DN>";

// Every expected file opens with this block. Only the two tags passed in as dc and rc change from
// file to file; kDN, the FD and TD dates and the CR tag stay the same.
QByteArray header(const char* dc, const char* rc)
{
    return lines({"<Y>", "<HR>", dc, kDN, rc, "<FD>030701</FD>", "<TD>030730</TD>", "<CR>0912</CR>", "</HR>"});
}

// Both merge choices share these two <X> blocks. The second one ends on an open <BY>, so each
// expected file adds its own <MH> lines and then its closing tags.
const QByteArray kTaminFirstBlocks =
    lines({"<X>", "<PH>",
           "<SQ>1</SQ><ND>030620</ND><RD>030625</RD><LD>030701</LD><VD>14031229 </VD><PT>103</PT><SN></SN>"
           "<GR>1</GR><RN>0</RN><PG>4</PG><PC>777 </PC><DD>1</DD><PP>0</PP><IS>0</IS><PS>0</PS>",
           "</PH>", "<BY>", "</BY>", "</X>", "<X>", "<PH>",
           "<SQ>2</SQ><ND>030628</ND><RD>030701</RD><LD>030710</LD><VD>14040101</VD><PT>103</PT>"
           "<SN>B-100  </SN><GR>0</GR><RN>12</RN><PG>1</PG><PC>12345</PC><DD>3</DD><PP>1000</PP>"
           "<IS>700</IS><PS>300</PS>",
           "</PH>", "<BY>"});

// Here the two 903 lines of kTaminSameRegion, which have OZ 10 and OZ 2, become one line with NA 2
// and summed amounts: MP 143+286=429, MI 100+200=300, MS 43+86=129.
const QByteArray kTaminAnyRegion =
    header("<DC>1234</DC>", "<RC>2</RC>") + kTaminFirstBlocks +
    lines({"<MH><MG>903</MG><OZ>10</OZ><NG>10</NG><NA>2</NA><FC>1234</FC><TK>2</TK><MD>10</MD><MP>429</MP>"
           "<MI>300</MI><MS>129</MS></MH>",
           "<MH><MG>901</MG><OZ>2</OZ><NG>10</NG><NA>1</NA><FC>1234</FC><TK>2</TK><MD>10</MD><MP>572</MP>"
           "<MI>400</MI><MS>172</MS></MH>",
           "</BY>", "</X>", "</Y>"});

// The two 903 lines stay apart here because their OZ values differ, 10 and 2. Each line keeps NA 1
// and its own amounts.
const QByteArray kTaminSameRegion =
    header("<DC>1234</DC>", "<RC>2</RC>") + kTaminFirstBlocks +
    lines({"<MH><MG>903</MG><OZ>10</OZ><NG>10</NG><NA>1</NA><FC>1234</FC><TK>2</TK><MD>10</MD><MP>143</MP>"
           "<MI>100</MI><MS>43</MS></MH>",
           "<MH><MG>901</MG><OZ>2</OZ><NG>10</NG><NA>1</NA><FC>1234</FC><TK>2</TK><MD>10</MD><MP>572</MP>"
           "<MI>400</MI><MS>172</MS></MH>",
           "<MH><MG>903</MG><OZ>2</OZ><NG>10</NG><NA>1</NA><FC>1234</FC><TK>2</TK><MD>10</MD><MP>286</MP>"
           "<MI>200</MI><MS>86</MS></MH>",
           "</BY>", "</X>", "</Y>"});

// The DC here is spelt with a blank on each side, unlike the Tamin header. Each <X> block's <MH>
// amounts are written exactly as the file should hold them.
const QByteArray kNos1 =
    header("<DC> 5678 </DC>", "<RC>2</RC>") +
    lines({"<X>", "<PH>",
           "<SQ>1</SQ><ND>030701</ND><RD>030702</RD><LD>030715</LD><VD>14040101</VD><PT>105</PT><SN>N-1</SN>"
           "<GR>1</GR><RN>12</RN><PG>1</PG><PC>12345</PC><DD>3</DD><PP>5</PP><IS>7</IS><PS>0</PS>",
           "</PH>", "<BY>",
           "<MH><MG>1001</MG><OZ>1</OZ><NG>5</NG><NA>1</NA><FC>5678</FC><TK>1</TK><MD>5</MD><MP>2</MP>"
           "<MI>4</MI><MS>0</MS></MH>",
           "<MH><MG>999</MG><OZ>1</OZ><NG>5</NG><NA>1</NA><FC>5678</FC><TK>1</TK><MD>5</MD><MP>2</MP>"
           "<MI>4</MI><MS>0</MS></MH>",
           "</BY>", "</X>", "<X>", "<PH>",
           "<SQ>2</SQ><ND>030703</ND><RD>030702</RD><LD>030715</LD><VD>14040101</VD><PT>105</PT><SN>N-5</SN>"
           "<GR>0</GR><RN>12</RN><PG>1</PG><PC>12345</PC><DD>3</DD><PP>800</PP><IS>560</IS><PS>240</PS>",
           "</PH>", "<BY>",
           "<MH><MG>905</MG><OZ>12</OZ><NG>5</NG><NA>1</NA><FC>5678</FC><TK>1</TK><MD>5</MD><MP>800</MP>"
           "<MI>560</MI><MS>240</MS></MH>",
           "</BY>", "</X>", "</Y>"});

// MP and MI of .5 have no leading zero, so the file must hold exactly ".5" and not "0.5".
const QByteArray kNos2 =
    header("<DC> 5678 </DC>", "<RC>2</RC>") +
    lines({"<X>", "<PH>",
           "<SQ>1</SQ><ND>030704</ND><RD>030702</RD><LD>030715</LD><VD>14040101</VD><PT>105</PT><SN>N-2</SN>"
           "<GR>1</GR><RN>12</RN><PG>1</PG><PC>12345</PC><DD>3</DD><PP>1</PP><IS>1</IS><PS>0</PS>",
           "</PH>", "<BY>",
           "<MH><MG>910</MG><OZ>3</OZ><NG>5</NG><NA>1</NA><FC>5678</FC><TK>1</TK><MD>5</MD><MP>.5</MP>"
           "<MI>.5</MI><MS>0</MS></MH>",
           "<MH><MG>911</MG><OZ>3</OZ><NG>5</NG><NA>1</NA><FC>5678</FC><TK>1</TK><MD>5</MD><MP>.5</MP>"
           "<MI>.5</MI><MS>0</MS></MH>",
           "</BY>", "</X>", "<X>", "<PH>",
           "<SQ>2</SQ><ND>030705</ND><RD>030702</RD><LD>030715</LD><VD>14040101</VD><PT>105</PT><SN>N-6</SN>"
           "<GR>0</GR><RN>12</RN><PG>1</PG><PC>12345</PC><DD>3</DD><PP>600</PP><IS>420</IS><PS>180</PS>",
           "</PH>", "<BY>",
           "<MH><MG>920</MG><OZ>9</OZ><NG>5</NG><NA>1</NA><FC>5678</FC><TK>1</TK><MD>5</MD><MP>600</MP>"
           "<MI>420</MI><MS>180</MS></MH>",
           "</BY>", "</X>", "</Y>"});

// The third and fourth fund files hold only the header, with RC 0, and the closing </Y>. They have
// no <X> block at all.
const QByteArray kNosEmpty = header("<DC> 5678 </DC>", "<RC>0</RC>") + lines({"</Y>"});

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as "(missing)". The mismatch is then shown as a differing
    // line, not as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("(missing)");
    return f.readAll();
}

// Names the first differing line, so a failure shows what is wrong.
void compareBytes(const QByteArray& actual, const QByteArray& expected)
{
    if (actual == expected)
        return;
    // Splitting on '\n' leaves each '\r' at the end of its piece, so a missing CR also shows as a
    // differing line. The pieces are printed in hex, so the code page 1256 bytes and the CR stay
    // visible.
    const QList<QByteArray> a = actual.split('\n');
    const QList<QByteArray> e = expected.split('\n');
    // The loop runs to the longer count and pads the shorter side with "(none)", so an extra or
    // missing line at the end is also named.
    for (int i = 0; i < std::max(a.size(), e.size()); ++i) {
        const QByteArray x = i < a.size() ? a[i] : QByteArray("(none)");
        const QByteArray y = i < e.size() ? e[i] : QByteArray("(none)");
        if (x != y)
            QFAIL(qPrintable(QStringLiteral("line %1:\n actual   %2\n expected %3")
                                 .arg(i + 1)
                                 .arg(QString::fromLatin1(x.toHex(' ')), QString::fromLatin1(y.toHex(' ')))));
    }
    QFAIL("bytes differ");
}

}  // namespace

class TestClaimFilesGolden : public QObject {
    Q_OBJECT
private slots:
    // Test mode is switched on once, before any test function runs.
    void initTestCase() { platform::setTestMode(true); }
    // The shown messages are cleared before each test function, so none carry over from the
    // previous one.
    void init() { platform::Messages::reset(); }

    void ordinaryInsurer_data();
    void ordinaryInsurer();
    void medicalServicesAllFunds();
};

void TestClaimFilesGolden::ordinaryInsurer_data()
{
    // The merge choice is stored as an int and turned back with MergeChoice(merge) after QFETCH.
    QTest::addColumn<int>("merge");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("any region") << int(MergeChoice::AnyRegion) << kTaminAnyRegion;
    QTest::newRow("same region") << int(MergeChoice::SameRegion) << kTaminSameRegion;
}

void TestClaimFilesGolden::ordinaryInsurer()
{
    QFETCH(int, merge);
    QFETCH(QByteArray, expected);
    // The test database is made before the connection, and the fixture then fills it through that
    // connection.
    TestDatabase db;
    clinic::Connection c;
    fixture::smallClinic(c);
    // The output folder starts empty and is removed when the test ends, so only this run's files
    // are listed.
    QTemporaryDir out;

    ClaimRunInput in;
    in.firstDay = QStringLiteral("03/07/01");
    in.lastDay = QStringLiteral("03/07/30");
    in.insurer = fixture::kTamin;
    in.folder = out.path();
    in.merge = MergeChoice(merge);
    ClaimExportRun run(c, in);
    // The run must succeed before its files are read. The header dates checked below come from
    // firstDay and lastDay.
    QVERIFY(run.run());

    // Hidden files are listed too, so any extra file left beside TAMIN.TXT fails this check.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("TAMIN.TXT")});
    compareBytes(readAll(QDir(out.path()).filePath(QStringLiteral("TAMIN.TXT"))), expected);
}

void TestClaimFilesGolden::medicalServicesAllFunds()
{
    TestDatabase db;
    clinic::Connection c;
    fixture::smallClinic(c);
    QTemporaryDir out;

    ClaimRunInput in;
    in.firstDay = QStringLiteral("03/07/01");
    in.lastDay = QStringLiteral("03/07/30");
    in.insurer = fixture::kMedical;
    // With allFunds set, all four fund files are expected, including the two with no claim lines.
    in.allFunds = true;
    in.folder = out.path();
    ClaimExportRun run(c, in);
    QVERIFY(run.run());

    const QDir dir(out.path());
    // The listing is sorted by name, so the comparison does not depend on the order the files were
    // made.
    QCOMPARE(dir.entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{QStringLiteral("NOS1.TXT"), QStringLiteral("NOS2.TXT"), QStringLiteral("NOS3.TXT"),
                          QStringLiteral("NOS4.TXT")}));
    compareBytes(readAll(dir.filePath(QStringLiteral("NOS1.TXT"))), kNos1);
    compareBytes(readAll(dir.filePath(QStringLiteral("NOS2.TXT"))), kNos2);
    // NOS3 and NOS4 must still be written, each as a header-only file.
    compareBytes(readAll(dir.filePath(QStringLiteral("NOS3.TXT"))), kNosEmpty);
    compareBytes(readAll(dir.filePath(QStringLiteral("NOS4.TXT"))), kNosEmpty);
}

// QTEST_MAIN supplies main() and runs every private slot of the class in turn.
QTEST_MAIN(TestClaimFilesGolden)
#include "test_claim_files_golden.moc"

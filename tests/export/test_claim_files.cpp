// Claim files: names, the insurer's file-name check, the folder check, where each line goes,
// sequence numbers, and temporary files that take their final names only at commit.

#include <QtTest>

#include "common/database.h"
#include "export/claim_files.h"

using namespace claims;

namespace {

// Returns the marker "(missing)" when the file cannot be opened, so a file that was never created
// fails a content comparison instead of matching an empty expected value.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// Hidden files are listed too, so temporaries with a leading dot still count. Sorting by name lets
// results be compared with fixed, ordered lists.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

}  // namespace

class TestClaimFiles : public QObject {
    Q_OBJECT
private slots:
    // The runs' records go into a data folder of the test's own.
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        clinic::DataFolder::set(m_data.path());
    }
    // After every test has run, the claim-runs folder inside the test's data folder must hold no
    // files. A folder that was never created lists nothing, so it passes as well.
    void cleanupTestCase() { QCOMPARE(QDir(m_data.filePath(QStringLiteral("claim-runs"))).entryList(QDir::Files), QStringList{}); }
    void fundGroupOfBox_data();
    void fundGroupOfBox();
    void fundFileOfName_data();
    void fundFileOfName();
    void insurerFileName_data();
    void insurerFileName();
    void folderProblem();
    void namesByMode();
    void otherInsurerRouting();
    void allFundsRouting();
    void oneFundRouting();
    void sequencesCountPerFile();
    void nothingVisibleBeforeCommit();
    void commitReplacesEarlierFiles();
    void discardLeavesEarlierFiles();
    void unwritableCharacterStops();
    void lineForNoFileIsNotEncoded();

private:
    // The folder is removed when the test object is destroyed. initTestCase installs it as the
    // data folder before any test runs.
    QTemporaryDir m_data;
};

// Boxes 1 and 5 share file 1, and boxes 2 and 6 share file 2. Boxes 3 and 4 each have a file of
// their own. Box 7, the out-of-range values 0 and 8, and a null box all give 0, which means no
// file.
void TestClaimFiles::fundGroupOfBox_data()
{
    QTest::addColumn<QVariant>("box");
    QTest::addColumn<int>("file");
    QTest::newRow("1") << QVariant(1) << 1;
    QTest::newRow("5") << QVariant(5) << 1;
    QTest::newRow("2") << QVariant(2) << 2;
    QTest::newRow("6") << QVariant(6) << 2;
    QTest::newRow("3") << QVariant(3) << 3;
    QTest::newRow("4") << QVariant(4) << 4;
    QTest::newRow("7") << QVariant(7) << 0;
    QTest::newRow("0") << QVariant(0) << 0;
    QTest::newRow("8") << QVariant(8) << 0;
    QTest::newRow("none") << QVariant() << 0;
}

void TestClaimFiles::fundGroupOfBox()
{
    QFETCH(QVariant, box);
    QFETCH(int, file);
    QCOMPARE(claims::fundGroupOfBox(box), file);
}

// Surrounding blanks and a trailing CRLF are ignored, so the last row still gives file 4. An empty
// name and a name not in the table both give 0.
void TestClaimFiles::fundFileOfName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("file");
    QTest::newRow("karmandi") << QStringLiteral("کارمندي") << 1;
    QTest::newRow("bimaran khas") << QStringLiteral("بيماران خاص") << 1;
    QTest::newRow("khish farma") << QStringLiteral("خويش فرما") << 2;
    QTest::newRow("iranian") << QStringLiteral("ايرانيان") << 2;
    QTest::newRow("sayer aghshar") << QStringLiteral("ساير اقشار") << 3;
    QTest::newRow("roostayi") << QStringLiteral("روستايي") << 4;
    QTest::newRow("bastari shahri") << QStringLiteral("بستري شهري") << 0;
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("blank around") << QStringLiteral(" کارمندي") << 1;
    QTest::newRow("line end after") << QStringLiteral("روستايي\r\n") << 4;
}

void TestClaimFiles::fundFileOfName()
{
    QFETCH(QString, name);
    QFETCH(int, file);
    QCOMPARE(claims::fundFileOfName(name), file);
}

// The value is trimmed and ".TXT" is appended. An empty result marks a rejected name: a slash or
// backslash, ".." anywhere, a drive colon, an absolute path, blank text, or a null value. The
// check looks at the input only, so "TAMIN." passes with one dot and comes out as "TAMIN..TXT".
void TestClaimFiles::insurerFileName_data()
{
    QTest::addColumn<QVariant>("filname");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << QVariant(QStringLiteral("TAMIN")) << QStringLiteral("TAMIN.TXT");
    QTest::newRow("trimmed") << QVariant(QStringLiteral("  MOSALAH ")) << QStringLiteral("MOSALAH.TXT");
    QTest::newRow("persian") << QVariant(QStringLiteral("بيمه")) << QStringLiteral("بيمه.TXT");
    QTest::newRow("slash") << QVariant(QStringLiteral("a/b")) << QString();
    QTest::newRow("backslash") << QVariant(QStringLiteral("a\\b")) << QString();
    QTest::newRow("parent") << QVariant(QStringLiteral("..")) << QString();
    QTest::newRow("parent inside") << QVariant(QStringLiteral("x..y")) << QString();
    QTest::newRow("absolute") << QVariant(QStringLiteral("/etc/passwd")) << QString();
    QTest::newRow("drive") << QVariant(QStringLiteral("c:TAMIN")) << QString();
    QTest::newRow("ending in a dot") << QVariant(QStringLiteral("TAMIN.")) << QStringLiteral("TAMIN..TXT");
    QTest::newRow("blank") << QVariant(QStringLiteral("   ")) << QString();
    QTest::newRow("none") << QVariant() << QString();
}

void TestClaimFiles::insurerFileName()
{
    QFETCH(QVariant, filname);
    QFETCH(QString, name);
    QCOMPARE(claims::insurerFileName(filname), name);
}

// An empty result means the folder can be used. A missing path, an empty path or a plain file each
// give a non-empty message.
void TestClaimFiles::folderProblem()
{
    QTemporaryDir dir;
    QCOMPARE(claims::folderProblem(dir.path()), QString());
    QVERIFY(filesIn(dir.path()).isEmpty());  // the probe leaves nothing behind
    QVERIFY(!claims::folderProblem(dir.filePath(QStringLiteral("missing"))).isEmpty());
    QVERIFY(!claims::folderProblem(QString()).isEmpty());
    QFile f(dir.filePath(QStringLiteral("plain-file")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QVERIFY(!claims::folderProblem(f.fileName()).isEmpty());
}

// The folder and the name are joined with a single slash whether or not the folder ends in one, so
// "/x/" still gives "/x/NOS1.TXT". OneFund mode keeps only the file of its own fund.
void TestClaimFiles::namesByMode()
{
    const ClaimFiles other(FileMode::OtherInsurer, QStringLiteral("/x"), QStringLiteral("TAMIN.TXT"));
    QCOMPARE(other.name(1), QStringLiteral("TAMIN.TXT"));
    QCOMPARE(other.path(1), QStringLiteral("/x/TAMIN.TXT"));
    QVERIFY(!other.has(2));
    const ClaimFiles all(FileMode::AllFunds, QStringLiteral("/x/"));
    for (int k = 1; k <= 4; ++k)
        QCOMPARE(all.path(k), QStringLiteral("/x/NOS%1.TXT").arg(k));
    const ClaimFiles one(FileMode::OneFund, QStringLiteral("/x"), {}, 3);
    QVERIFY(!one.has(1) && !one.has(2) && one.has(3) && !one.has(4));
    QCOMPARE(one.currentFileBox(), 3);
}

void TestClaimFiles::otherInsurerRouting()
{
    QTemporaryDir dir;
    {
        ClaimFiles f(FileMode::OtherInsurer, dir.path(), QStringLiteral("T.TXT"));
        f.open();
        f.prnt2(QStringLiteral("<Y>"));
        f.setPatientFund(7);  // the fund plays no part for an ordinary insurer
        f.prnt(QStringLiteral("<X>"));
        f.writeTo(1, QStringLiteral("</Y>"));
        f.commit();
    }
    // With one insurer file, prnt2, prnt and writeTo(1) all land in that file in call order, and
    // each line ends in CRLF.
    QCOMPARE(readAll(dir.filePath(QStringLiteral("T.TXT"))), QByteArray("<Y>\r\n<X>\r\n</Y>\r\n"));
}

// prnt2 writes to every file. prnt writes only when the patient's fund equals the current file
// box, and then to that box's file.
void TestClaimFiles::allFundsRouting()
{
    QTemporaryDir dir;
    {
        ClaimFiles f(FileMode::AllFunds, dir.path());
        f.open();
        f.prnt2(QStringLiteral("H"));
        // For box 5, both the fund and the file box are 5, so "fund 5" goes to file 1 right after
        // "fund 1". Box 7 has no file, so "fund 7" appears nowhere.
        for (int box : {1, 5, 2, 6, 3, 4, 7}) {
            f.setPatientFund(box);
            f.setCurrentFileBox(box);
            f.prnt(QStringLiteral("fund %1").arg(box));
        }
        // A block line goes nowhere while the file box and the patient's fund differ.
        f.setPatientFund(2);
        f.setCurrentFileBox(1);
        f.prnt(QStringLiteral("mismatch"));
        // A null fund together with file box 0 matches no file, so "no fund" is dropped.
        f.setPatientFund(QVariant());
        f.setCurrentFileBox(0);
        f.prnt(QStringLiteral("no fund"));
        // writeTo goes straight to file k, whatever the fund and file box are set to.
        for (int k = 1; k <= 4; ++k)
            f.writeTo(k, QStringLiteral("end %1").arg(k));
        f.commit();
    }
    QCOMPARE(readAll(dir.filePath(QStringLiteral("NOS1.TXT"))), QByteArray("H\r\nfund 1\r\nfund 5\r\nend 1\r\n"));
    QCOMPARE(readAll(dir.filePath(QStringLiteral("NOS2.TXT"))), QByteArray("H\r\nfund 2\r\nfund 6\r\nend 2\r\n"));
    QCOMPARE(readAll(dir.filePath(QStringLiteral("NOS3.TXT"))), QByteArray("H\r\nfund 3\r\nend 3\r\n"));
    QCOMPARE(readAll(dir.filePath(QStringLiteral("NOS4.TXT"))), QByteArray("H\r\nfund 4\r\nend 4\r\n"));
}

void TestClaimFiles::oneFundRouting()
{
    QTemporaryDir dir;
    {
        // The name gives file 2, and the file box stays 2. Fund 6 belongs to file 2, yet its line
        // is dropped because only a patient fund equal to the file box lets a block line through.
        ClaimFiles f(FileMode::OneFund, dir.path(), {}, claims::fundFileOfName(QStringLiteral("ايرانيان")));
        f.open();
        f.prnt2(QStringLiteral("H"));
        for (int box : {1, 2, 6, 7}) {
            f.setPatientFund(box);
            f.prnt(QStringLiteral("fund %1").arg(box));
        }
        f.commit();
    }
    // Only the chosen fund's file is created; the other three are never made.
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("NOS2.TXT")});
    QCOMPARE(readAll(dir.filePath(QStringLiteral("NOS2.TXT"))), QByteArray("H\r\nfund 2\r\n"));
}

// Each file keeps its own counter starting at 1, so the third call for file 1 gives 3. Nothing is
// opened, and the folder is never touched.
void TestClaimFiles::sequencesCountPerFile()
{
    ClaimFiles f(FileMode::AllFunds, QStringLiteral("/nowhere"));
    QCOMPARE(f.nextSequence(1), 1);
    QCOMPARE(f.nextSequence(2), 1);
    QCOMPARE(f.nextSequence(1), 2);
    QCOMPARE(f.nextSequence(4), 1);
    QCOMPARE(f.nextSequence(1), 3);
}

// Before commit, no final NOS*.TXT name is visible. After commit all four exist, even though only
// the header line was written.
void TestClaimFiles::nothingVisibleBeforeCommit()
{
    QTemporaryDir dir;
    ClaimFiles f(FileMode::AllFunds, dir.path());
    f.open();
    f.prnt2(QStringLiteral("<Y>"));
    for (const QString& name : filesIn(dir.path()))
        QVERIFY2(!name.startsWith(QLatin1String("NOS")) || !name.endsWith(QLatin1String(".TXT")), qPrintable(name));
    f.commit();
    QCOMPARE(filesIn(dir.path()), (QStringList{"NOS1.TXT", "NOS2.TXT", "NOS3.TXT", "NOS4.TXT"}));
}

// The earlier file is longer than the new one. Reading back exactly "<Y>\r\n" shows it was
// replaced whole, with no old tail left, and no temporary remains beside it.
void TestClaimFiles::commitReplacesEarlierFiles()
{
    QTemporaryDir dir;
    QFile old(dir.filePath(QStringLiteral("T.TXT")));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an earlier claim, longer than the new one\r\n");
    old.close();
    {
        ClaimFiles f(FileMode::OtherInsurer, dir.path(), QStringLiteral("T.TXT"));
        f.open();
        f.prnt2(QStringLiteral("<Y>"));
        f.commit();
    }
    QCOMPARE(readAll(old.fileName()), QByteArray("<Y>\r\n"));
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("T.TXT")});
}

// Temporaries are removed and the earlier NOS3.TXT keeps its bytes. No empty NOS1, NOS2 or NOS4
// appears either.
void TestClaimFiles::discardLeavesEarlierFiles()
{
    QTemporaryDir dir;
    QFile old(dir.filePath(QStringLiteral("NOS3.TXT")));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("earlier\r\n");
    old.close();
    {
        ClaimFiles f(FileMode::AllFunds, dir.path());
        f.open();
        f.prnt2(QStringLiteral("<Y>"));
        // Going out of scope without commit discards.
    }
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("NOS3.TXT")});
    QCOMPARE(readAll(old.fileName()), QByteArray("earlier\r\n"));
}

// A character the output encoding cannot hold stops the line with UnwritableText, which carries
// that character. discard then removes the temporaries, leaving the folder empty.
void TestClaimFiles::unwritableCharacterStops()
{
    QTemporaryDir dir;
    ClaimFiles f(FileMode::OtherInsurer, dir.path(), QStringLiteral("T.TXT"));
    f.open();
    bool stopped = false;
    try {
        f.prnt(QStringLiteral("<SN>ab\u015F</SN>"));
    } catch (const UnwritableText& e) {
        stopped = true;
        QCOMPARE(e.character, QChar(0x015F));
    }
    QVERIFY(stopped);
    f.discard();
    QVERIFY(filesIn(dir.path()).isEmpty());
}

void TestClaimFiles::lineForNoFileIsNotEncoded()
{
    // A block of fund 7 goes to no file, so its text is never tested against the code page.
    QTemporaryDir dir;
    ClaimFiles f(FileMode::AllFunds, dir.path());
    f.open();
    f.setPatientFund(7);
    f.setCurrentFileBox(7);
    f.prnt(QStringLiteral("\u015F"));
    // linesWritten counts only lines that reached a file, so it stays 0 here and no exception was
    // thrown.
    QCOMPARE(f.linesWritten(), 0);
}

QTEST_MAIN(TestClaimFiles)
#include "test_claim_files.moc"

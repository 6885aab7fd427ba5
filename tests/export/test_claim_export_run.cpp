// The claim export run: its checks and messages, the selection and order, the apportionment,
// the progress, and what is left in the folder when it stops.

#include <QtTest>

#include <QProcess>
#include <QScopeGuard>

#include "claim_fixture.h"
#include "common/database.h"
#include "export/claim_export_run.h"
#include "export/claim_folder.h"
#include "export/claim_work_tables.h"
#include "layout_check.h"
#include "platform/messages.h"
#include "platform/testmode.h"
#include "test_database.h"

using claims::ClaimExportRun;
using claims::ClaimRunInput;
using platform::Messages;

namespace {

// This is the title of the required-field stop in the merged run. In the each-row run the same
// sentence opens the message text instead.
const QString kRequiredTitle = QStringLiteral("يکي از فيلدهايي که براي ارسال به بيمه ضروري است تکميل نشده است");
// The required-field stop's text: the sentence's prefix, then the patient and the prescription.
const QString kAliStop =
    QStringLiteral(" خطا در اطلاعات بيمار  ") + QStringLiteral("علي احمدي به شماره دفترچه B-100 - نسخه شماره 1 با اولين جلسه 03/07/01");

// Every file of the folder with its bytes.
QMap<QString, QByteArray> folderContents(const QString& folder)
{
    QMap<QString, QByteArray> out;
    // Hidden files are included and names are sorted, so two snapshots compare as maps. A file
    // that cannot be opened gets a marker in place of its bytes rather than being left out.
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        QFile f(QDir(folder).filePath(name));
        out.insert(name, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)"));
    }
    return out;
}

QStringList filesIn(const QString& folder)
{
    // Lists only files, hidden ones included, sorted by name. A directory made under a claim
    // file's name does not appear.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // A missing file reads as a marker, so a comparison fails showing a visible value rather than
    // an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // Opening with WriteOnly truncates an existing file, so this helper both creates and replaces
    // files.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// One run over the small clinic's seventh month.
struct Run {
    // Each test builds its own Run. The QTemporaryDir folder is removed when the Run goes out of
    // scope.
    TestDatabase db;
    clinic::Connection c;
    QTemporaryDir out;
    ClaimRunInput in;
    // Holds every value progressChanged reported, in order. It is not cleared between calls of go.
    QList<int> progress;

    Run()
    {
        // Messages are reset per Run, so Messages::shown holds only this Run's texts. The defaults
        // are the seventh month's whole period, Social Security and the temporary folder.
        Messages::reset();
        in.firstDay = QStringLiteral("03/07/01");
        in.lastDay = QStringLiteral("03/07/30");
        in.insurer = fixture::kTamin;
        in.folder = out.path();
    }
    bool go(int startProgress = 0)
    {
        // Each call builds a fresh ClaimExportRun. The starting progress is set before run, so the
        // first step adds to it.
        ClaimExportRun run(c, in);
        run.setProgress(startProgress);
        run.progressChanged = [this](int v) { progress << v; };
        return run.run();
    }
    QString path(const QString& name) const { return QDir(out.path()).filePath(name); }
    QByteArray file(const QString& name) const { return readAll(path(name)); }
};

}  // namespace

// There is one private slot per check. Each _data slot feeds the slot of the same name, one row at
// a time.
class TestClaimExportRun : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before the first test function.
    void initTestCase() { platform::setTestMode(true); }

    void apportionedShare_data();
    void apportionedShare();
    void advancedProgress_data();
    void advancedProgress();
    void isCompleteDate_data();
    void isCompleteDate();
    void isRealDay_data();
    void isRealDay();
    void periodOfNoRealDay_data();
    void periodOfNoRealDay();
    void clinicCodeMissingStops_data();
    void clinicCodeMissingStops();
    void insurerTypedWithPersianLetters_data();
    void insurerTypedWithPersianLetters();
    void twoInsurersWithOneCode_data();
    void twoInsurersWithOneCode();
    void requiredFieldStopWithPiecesMissing_data();
    void requiredFieldStopWithPiecesMissing();

    void refusedBeforeAnythingIsMade_data();
    void refusedBeforeAnythingIsMade();
    void stopsOnTheDatabase_data();
    void stopsOnTheDatabase();
    void requiredFieldStop_data();
    void requiredFieldStop();
    void listWithoutRowsNeedsNoRegion();
    void unwritableCharacterNamesTheRecord();
    void controlCharacterInAClaimValueStops_data();
    void controlCharacterInAClaimValueStops();
    void controlCharacterInTheHeaderStops_data();
    void controlCharacterInTheHeaderStops();
    void controlCharacterOutsideTheLinesIsNoStop_data();
    void controlCharacterOutsideTheLinesIsNoStop();
    void insurerFileNameOutsideTheFolder_data();
    void insurerFileNameOutsideTheFolder();
    void failedWriteNamesItsCause_data();
    void failedWriteNamesItsCause();
    void readOnlyFolderNamesItsCause();
    void databaseFailureStops();

    void successMessageAndProgress();
    void secondRunStartsAtHundred();
    void progressOfFourPrescriptions();
    void oneDayPeriod();
    void apportionsByK();
    void replacesEarlierFilesOnSuccess();
    void workTablesHoldTheLastPrescription();
    void textsNameTheFolderWhole_data();
    void textsNameTheFolderWhole();
};

void TestClaimExportRun::apportionedShare_data()
{
    // The expected share is round(price / totalK) × k, with halves going to the even whole number.
    // 1000 / 3 = 333.3 gives 333, and × 2 gives 666, not 667. 5 / 2 = 2.5 gives 2 and 7 / 2 = 3.5
    // gives 4. 1000 / 2.5 = 400 × 0.5 gives 200. 1 / 1 × 0.5 stays 0.5.
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("totalK");
    QTest::addColumn<double>("k");
    QTest::addColumn<double>("share");
    QTest::newRow("1000 over 3, k 1") << 1000.0 << 3.0 << 1.0 << 333.0;
    QTest::newRow("1000 over 3, k 2") << 1000.0 << 3.0 << 2.0 << 666.0;
    QTest::newRow("5 over 2: 2.5 gives 2") << 5.0 << 2.0 << 1.0 << 2.0;
    QTest::newRow("7 over 2: 3.5 gives 4") << 7.0 << 2.0 << 1.0 << 4.0;
    QTest::newRow("k 0.5 of K 2.5") << 1000.0 << 2.5 << 0.5 << 200.0;
    QTest::newRow("fraction stays") << 1.0 << 1.0 << 0.5 << 0.5;
}

void TestClaimExportRun::apportionedShare()
{
    QFETCH(double, price);
    QFETCH(double, totalK);
    QFETCH(double, k);
    QFETCH(double, share);
    QCOMPARE(claims::apportionedShare(price, totalK, k), share);
}

void TestClaimExportRun::advancedProgress_data()
{
    // The step is 50 / n rounded with halves to even, added to value and capped at 100. n 4 gives
    // 12.5 → 12, n 40 gives 1.25 → 1, n 100 gives 0.5 → 0, and n 1 gives 50. 99 + 50 is held at
    // 100.
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("next");
    QTest::newRow("N 4, first") << 0 << 4 << 12;
    QTest::newRow("N 4, second") << 12 << 4 << 24;
    QTest::newRow("N 4, third") << 24 << 4 << 36;
    QTest::newRow("N 4, fourth") << 36 << 4 << 48;
    QTest::newRow("N 10") << 45 << 10 << 50;
    QTest::newRow("N 40: 1.25 adds 1") << 7 << 40 << 8;
    QTest::newRow("N 100: the step rounds away") << 0 << 100 << 0;
    QTest::newRow("N 1") << 0 << 1 << 50;
    QTest::newRow("at 100 stays") << 100 << 4 << 100;
    QTest::newRow("past 100 gives 100") << 99 << 1 << 100;
}

void TestClaimExportRun::advancedProgress()
{
    QFETCH(int, value);
    QFETCH(int, n);
    QFETCH(int, next);
    QCOMPARE(claims::advancedProgress(value, n), next);
}

void TestClaimExportRun::isCompleteDate_data()
{
    // Only the shape is checked: two digits, a slash, two digits, a slash, two digits. Month 00
    // passes here and is left to isRealDay. The empty mask, a half-typed mask and a three-digit
    // year fail.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("complete");
    QTest::newRow("date") << QStringLiteral("03/07/01") << true;
    QTest::newRow("month 00 is still a whole text") << QStringLiteral("03/00/31") << true;
    QTest::newRow("empty mask") << QStringLiteral("__/__/__") << false;
    QTest::newRow("partly typed") << QStringLiteral("03/0_/__") << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("three-digit year") << QStringLiteral("403/07/01") << false;
}

void TestClaimExportRun::isCompleteDate()
{
    QFETCH(QString, text);
    QFETCH(bool, complete);
    QCOMPARE(claims::isCompleteDate(text), complete);
}

void TestClaimExportRun::isRealDay_data()
{
    // These are days of the Solar Hijri calendar: months 1 to 6 have 31 days, 7 to 11 have 30, and
    // month 12 has 30 only in a leap year. Year 03 is taken as leap and 04 is not.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("real");
    QTest::newRow("first of a month") << QStringLiteral("03/07/01") << true;
    QTest::newRow("31st of a first-half month") << QStringLiteral("03/06/31") << true;
    QTest::newRow("30th of Esfand, leap year") << QStringLiteral("03/12/30") << true;
    QTest::newRow("30th of Esfand, common year") << QStringLiteral("04/12/30") << false;
    QTest::newRow("31st of Esfand") << QStringLiteral("04/12/31") << false;
    QTest::newRow("31st of Mehr") << QStringLiteral("03/07/31") << false;
    QTest::newRow("99/99/99") << QStringLiteral("99/99/99") << false;
    QTest::newRow("month 00") << QStringLiteral("03/00/31") << false;
    QTest::newRow("month 13") << QStringLiteral("03/13/01") << false;
    QTest::newRow("day 00") << QStringLiteral("03/07/00") << false;
    QTest::newRow("empty mask") << QStringLiteral("__/__/__") << false;
}

void TestClaimExportRun::isRealDay()
{
    QFETCH(QString, text);
    QFETCH(bool, real);
    QCOMPARE(claims::isRealDay(text), real);
}

// A last (or first) day that names no day of the calendar stops the run with the period's
// message: "99/99/99" would take in every later month.
void TestClaimExportRun::periodOfNoRealDay_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    // In each row at least one end is not a calendar day. In the last row neither is, since month
    // 00 does not exist.
    QTest::newRow("last 99/99/99") << QStringLiteral("03/07/01") << QStringLiteral("99/99/99");
    QTest::newRow("last 31st of Mehr") << QStringLiteral("03/07/01") << QStringLiteral("03/07/31");
    QTest::newRow("month not named") << QStringLiteral("03/00/01") << QStringLiteral("03/00/31");
}

void TestClaimExportRun::periodOfNoRealDay()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    Run r;
    fixture::smallClinic(r.c);
    // An earlier claim file is written first, so the test can show that the refused run leaves it
    // byte for byte.
    writeFile(r.path(QStringLiteral("TAMIN.TXT")), "earlier claim\r\n");
    r.in.firstDay = first;
    r.in.lastDay = last;
    QVERIFY(!r.go());
    QCOMPARE(Messages::shown(), QStringList{QStringLiteral("تاريخ شروع و پايان دوره بايد کامل وارد شود")});
    QCOMPARE(filesIn(r.out.path()), QStringList{QStringLiteral("TAMIN.TXT")});
    QCOMPARE(r.file(QStringLiteral("TAMIN.TXT")), QByteArray("earlier claim\r\n"));
}

// The clinic's code at the chosen insurer missing, empty or blank: the required-field stop,
// naming the insurer, in both windows' runs; no file made or replaced.
void TestClaimExportRun::clinicCodeMissingStops_data()
{
    QTest::addColumn<QVariant>("code");
    QTest::addColumn<bool>("eachRow");
    // A QVariant holding a null QString binds as SQL NULL. The next rows bind an empty text and an
    // all-blank text.
    QTest::newRow("null, merged") << QVariant(QMetaType(QMetaType::QString)) << false;
    QTest::newRow("empty, merged") << QVariant(QString("")) << false;
    QTest::newRow("blank, merged") << QVariant(QStringLiteral("  ")) << false;
    QTest::newRow("null, each row") << QVariant(QMetaType(QMetaType::QString)) << true;
    QTest::newRow("empty, each row") << QVariant(QString("")) << true;
}

void TestClaimExportRun::clinicCodeMissingStops()
{
    QFETCH(QVariant, code);
    QFETCH(bool, eachRow);
    Run r;
    fixture::smallClinic(r.c);
    // Only the Social Security row's code is spoiled; the other insurers keep theirs.
    r.c.exec(QStringLiteral("UPDATE bime SET phis_code = ? WHERE bim_code = 103"), {code});
    if (eachRow)
        r.in.lines = claims::ClaimLines::EachServiceRow;
    writeFile(r.path(QStringLiteral("TAMIN.TXT")), "earlier claim\r\n");
    QVERIFY(!r.go());
    const QString noCode = QStringLiteral("کد مرکز نزد بيمه «تامين اجتماعي» در جدول بيمه ها ثبت نشده است");
    if (eachRow) {
        // The unmerged window: the first patient's insurer code, then the sentence, untitled.
        QCOMPARE(Messages::shown(), (QStringList{QStringLiteral("103"), kRequiredTitle + QLatin1Char('\n') + noCode}));
        QCOMPARE(Messages::shownTitles(), (QStringList{QString(), QString()}));
    } else {
        QCOMPARE(Messages::shown(), QStringList{noCode});
        QCOMPARE(Messages::shownTitles(), QStringList{kRequiredTitle});
    }
    QCOMPARE(filesIn(r.out.path()), QStringList{QStringLiteral("TAMIN.TXT")});
    QCOMPARE(r.file(QStringLiteral("TAMIN.TXT")), QByteArray("earlier claim\r\n"));
}

// The insurer box finds its row as every find does: trimmed, either yeh and kaf.
void TestClaimExportRun::insurerTypedWithPersianLetters_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("Persian yeh") << QStringLiteral("تامین اجتماعی");
    QTest::newRow("Arabic yeh, blanks") << QStringLiteral(" تامين اجتماعي ");
    QTest::newRow("alef maksura") << QStringLiteral("تامىن اجتماعى");
}

void TestClaimExportRun::insurerTypedWithPersianLetters()
{
    QFETCH(QString, typed);
    Run r;
    fixture::smallClinic(r.c);
    r.in.insurer = typed;
    // Every spelling has to reach the Social Security row. The checks look for its clinic code
    // 1234 in DC, a count of 2 in RC and two PH blocks, matching the month's two Social Security
    // prescriptions.
    QVERIFY(r.go());
    const QByteArray f = r.file(QStringLiteral("TAMIN.TXT"));
    QVERIFY(f.contains("<DC>1234</DC>\r\n"));
    QVERIFY(f.contains("<RC>2</RC>\r\n"));
    QCOMPARE(f.count("<PH>"), 2);
}

// A second insurer row keeps the code 103 of Social Security ("بيمه ايران", clinic code 77,
// file IRAN). A patient names his insurer by code only, so the prescriptions of code 103 go
// with whichever of the two rows is exported; the header and the count are the chosen row's,
// and the count is the number of blocks written.
void TestClaimExportRun::twoInsurersWithOneCode_data()
{
    QTest::addColumn<QString>("insurer");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<bool>("eachRow");
    QTest::newRow("the later row") << QStringLiteral("بيمه ايران") << "IRAN.TXT" << QByteArray("77") << false;
    QTest::newRow("the first row") << fixture::kTamin << "TAMIN.TXT" << QByteArray("1234") << false;
    QTest::newRow("the later row, each service row") << QStringLiteral("بيمه ايران") << "IRAN.TXT"
                                                     << QByteArray("77") << true;
}

void TestClaimExportRun::twoInsurersWithOneCode()
{
    QFETCH(QString, insurer);
    QFETCH(QString, file);
    QFETCH(QByteArray, code);
    QFETCH(bool, eachRow);
    Run r;
    fixture::smallClinic(r.c);
    // Every prescription gets a physiotherapist code, which the each-row lines write in FC.
    r.c.exec(QStringLiteral("UPDATE khadamat SET kh_fizio_nemzam = '5555'"));
    // This adds a second insurer row with the same code 103 but its own clinic code 77 and file
    // name IRAN, which gives IRAN.TXT.
    r.c.exec(QStringLiteral("INSERT INTO bime (bim_name, bim_code, phis_code, filname) VALUES (?, 103, '77', 'IRAN')"),
             {QStringLiteral("بيمه ايران")});
    r.in.insurer = insurer;
    if (eachRow)
        r.in.lines = claims::ClaimLines::EachServiceRow;
    QVERIFY(r.go());
    // Only the chosen row's file is written, not one file per row with code 103.
    QCOMPARE(filesIn(r.out.path()), QStringList{file});
    const QByteArray f = r.file(file);
    QVERIFY2(f.contains("<DC>" + code + "</DC>\r\n"), f.constData());
    QVERIFY(f.contains("<RC>2</RC>\r\n"));
    QCOMPARE(f.count("<PH>"), 2);
    QCOMPARE(f.count("<SQ>"), 2);
    // SQ counts the blocks written, so 2 appears both as the number of SQ tags and as a value.
    QVERIFY(f.contains("<SQ>2</SQ>"));
    // The merged lines carry the chosen row's clinic code; the unmerged ones the physiotherapist's.
    QCOMPARE(f.count("<FC>" + (eachRow ? QByteArray("5555") : code) + "</FC>"), f.count("<MH>"));
    QVERIFY(f.count("<MH>") > 0);
}

// The stop names what is known of the patient and the prescription, whatever is missing.
void TestClaimExportRun::requiredFieldStopWithPiecesMissing_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("text");
    const QString prefix = QStringLiteral(" خطا در اطلاعات بيمار  ");
    // Each row blanks one piece of the patient or the prescription. The expected text drops that
    // piece and its joining words, so with no booklet the family name runs straight into the
    // prescription number.
    QTest::newRow("no name") << "UPDATE sick SET s_name = NULL WHERE s_bimcode = 'B-100  '"
                             << prefix + QStringLiteral("احمدي به شماره دفترچه B-100 - نسخه شماره 1 با اولين جلسه 03/07/01");
    QTest::newRow("no booklet number") << "UPDATE sick SET s_bimcode = NULL WHERE s_family = 'احمدي'"
                                       << prefix + QStringLiteral("علي احمدي - نسخه شماره 1 با اولين جلسه 03/07/01");
    QTest::newRow("no first session") << "UPDATE khadamat SET kh_date = NULL WHERE kh_autocode = 1"
                                      << prefix + QStringLiteral("علي احمدي به شماره دفترچه B-100 - نسخه شماره 1");
}

void TestClaimExportRun::requiredFieldStopWithPiecesMissing()
{
    QFETCH(QString, sql);
    QFETCH(QString, text);
    Run r;
    fixture::smallClinic(r.c);
    r.c.exec(sql);
    // This missing booklet page is what stops the run. The statement above only takes a piece out
    // of the message.
    r.c.exec(QStringLiteral("UPDATE khadamat SET kh_db_page = NULL WHERE kh_autocode = 1"));
    QVERIFY(!r.go());
    QCOMPARE(Messages::shown(), QStringList{text});
    QCOMPARE(Messages::shownTitles(), QStringList{kRequiredTitle});
    // No earlier file was written in this test, so the folder must stay empty.
    QVERIFY(filesIn(r.out.path()).isEmpty());
}

// Each case: how the input or the data is spoiled, and the one message. No file is made or
// replaced, and an earlier claim file of the folder stays as it was.
void TestClaimExportRun::refusedBeforeAnythingIsMade_data()
{
    QTest::addColumn<QString>("spoil");
    QTest::addColumn<QString>("message");
    QTest::newRow("start after end") << "reversed" << ClaimExportRun::periodReversed();
    // A start box left as the empty mask is reported as a reversed period. An empty end box, alone
    // or with an empty start, gives the incomplete-period text.
    QTest::newRow("start box empty") << "no start" << ClaimExportRun::periodReversed();
    QTest::newRow("end box empty") << "no end" << ClaimExportRun::periodIncomplete();
    QTest::newRow("both boxes empty") << "no dates" << ClaimExportRun::periodIncomplete();
    // The folder message depends on the path, so it is filled in once the path is set below.
    QTest::newRow("folder missing") << "no folder" << QString();
    QTest::newRow("medical services, one fund") << "one fund" << ClaimExportRun::oneFundWritesNothing();
    QTest::newRow("no clinic profile") << "no profile" << ClaimExportRun::noProfile();
    QTest::newRow("nothing in the period") << "empty period" << ClaimExportRun::nothingFound();
    QTest::newRow("none of the chosen insurer") << "other insurer only" << ClaimExportRun::nothingFound();
    // An insurer name with no row finds no prescription and gets the same text as an empty period,
    // not a message of its own.
    QTest::newRow("insurer title unknown") << "unknown insurer" << ClaimExportRun::nothingFound();
    QTest::newRow("centre name blank") << "blank name" << ClaimExportRun::noCentreName();
    QTest::newRow("centre name empty") << "empty name" << ClaimExportRun::noCentreName();
    // A null centre name gives the incomplete-profile text, while an empty or blank name gives the
    // missing-name text.
    QTest::newRow("centre name without value") << "null name" << ClaimExportRun::profileIncomplete();
}

void TestClaimExportRun::refusedBeforeAnythingIsMade()
{
    QFETCH(QString, spoil);
    QFETCH(QString, message);
    Run r;
    fixture::smallClinic(r.c);
    // Two earlier files, one for Social Security and one for a Medical Services fund, have to
    // survive every refusal unchanged.
    writeFile(r.path(QStringLiteral("TAMIN.TXT")), "earlier claim\r\n");
    writeFile(r.path(QStringLiteral("NOS1.TXT")), "earlier NOS1\r\n");

    if (spoil == "reversed") {
        r.in.firstDay = QStringLiteral("03/07/10");
        r.in.lastDay = QStringLiteral("03/07/09");
    } else if (spoil == "no start") {
        r.in.firstDay = QStringLiteral("__/__/__");
    } else if (spoil == "no end") {
        r.in.lastDay = QStringLiteral("__/__/__");
    } else if (spoil == "no dates") {
        r.in.firstDay = r.in.lastDay = QStringLiteral("__/__/__");
    } else if (spoil == "no folder") {
        r.in.folder = r.path(QStringLiteral("missing"));
        message = ClaimExportRun::folderUnusable(r.in.folder);
    } else if (spoil == "one fund") {
        r.in.insurer = fixture::kMedical;
        r.in.allFunds = false;
    } else if (spoil == "no profile") {
        r.c.exec(QStringLiteral("DELETE FROM sabetha"));
    } else if (spoil == "empty period") {
        r.in.firstDay = QStringLiteral("02/01/01");
        r.in.lastDay = QStringLiteral("02/01/31");
    } else if (spoil == "other insurer only") {
        r.in.firstDay = r.in.lastDay = QStringLiteral("03/07/05");  // the free insurer's patient only
    } else if (spoil == "unknown insurer") {
        r.in.insurer = QStringLiteral("بيمه ناشناخته");
    } else if (spoil == "blank name") {
        fixture::profile(r.c, QStringLiteral("   "));
    } else if (spoil == "empty name") {
        fixture::profile(r.c, QString(""));
    } else if (spoil == "null name") {
        fixture::profile(r.c, QVariant(QMetaType(QMetaType::QString)));
    }

    QVERIFY(!r.go());
    QCOMPARE(Messages::shown(), QStringList{message});
    QCOMPARE(filesIn(r.out.path()), (QStringList{"NOS1.TXT", "TAMIN.TXT"}));
    QCOMPARE(r.file(QStringLiteral("TAMIN.TXT")), QByteArray("earlier claim\r\n"));
    QCOMPARE(r.file(QStringLiteral("NOS1.TXT")), QByteArray("earlier NOS1\r\n"));
    // None of these refusals reports any progress.
    QVERIFY(r.progress.isEmpty());
}

// The period checks come before the work tables are touched.
void TestClaimExportRun::stopsOnTheDatabase_data()
{
    QTest::addColumn<bool>("reversed");
    QTest::addColumn<bool>("tablesMade");
    QTest::newRow("start after end: nothing made") << true << false;
    QTest::newRow("no profile: work tables made") << false << true;
}

void TestClaimExportRun::stopsOnTheDatabase()
{
    QFETCH(bool, reversed);
    QFETCH(bool, tablesMade);
    Run r;
    fixture::smallClinic(r.c);
    // Both cases lack the profile, so any difference in the tables comes only from the reversed
    // period.
    r.c.exec(QStringLiteral("DELETE FROM sabetha"));
    if (reversed)
        r.in.firstDay = QStringLiteral("03/08/01");
    QVERIFY(!r.go());
    QCOMPARE(clinic::tableExists(r.c, QStringLiteral("dsktt")), tablesMade);
    QCOMPARE(clinic::tableExists(r.c, QStringLiteral("dsktt2")), tablesMade);
}

void TestClaimExportRun::requiredFieldStop_data()
{
    QTest::addColumn<QString>("sql");
    // Each statement takes one required value from prescription 1 or from its service rows. The
    // WHERE clauses reach that prescription by its visit or last-session text.
    QTest::newRow("booklet page") << "UPDATE khadamat SET kh_db_page = NULL WHERE kh_visit_date = '03/06/28'";
    QTest::newRow("visit date") << "UPDATE khadamat SET kh_visit_date = NULL WHERE kh_end_date = '03/07/10'";
    QTest::newRow("booklet validity") << "UPDATE sick SET s_db_validate = NULL WHERE s_bimcode = 'B-100  '";
    // No doctors row has council number 999, so the prescription's physician is not found.
    QTest::newRow("physician not found") << "UPDATE khadamat SET pezeshk_code = 999 WHERE kh_visit_date = '03/06/28'";
    QTest::newRow("region of list 2") << "UPDATE khadamat SET kh_ozvcode2 = NULL WHERE kh_visit_date = '03/06/28'";
    QTest::newRow("sessions") << "UPDATE khadamat SET kh_tedad_fizio = NULL WHERE kh_visit_date = '03/06/28'";
    QTest::newRow("performer") << "UPDATE khadamat SET kh_anjam_code = NULL WHERE kh_visit_date = '03/06/28'";
    QTest::newRow("service code") << "UPDATE list_of_khadamat SET kh_int_code = NULL WHERE kh_int_code = '901'";
    QTest::newRow("units of a row") << "UPDATE list_of_khadamat2 SET k_of_this = NULL";
    // With every row of prescription 1 at 0 units, K is 0 and the price cannot be shared out.
    QTest::newRow("K total 0") << "UPDATE list_of_khadamat SET k_of_this = 0 WHERE khautocode = 1; "
                                  "UPDATE list_of_khadamat2 SET k_of_this = 0 WHERE khautocode = 1";
}

void TestClaimExportRun::requiredFieldStop()
{
    QFETCH(QString, sql);
    Run r;
    fixture::smallClinic(r.c);
    // The statements are split at ';' and run one at a time, because the K-total row holds two.
    for (const QString& statement : sql.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        r.c.exec(statement.trimmed());
    writeFile(r.path(QStringLiteral("TAMIN.TXT")), "earlier claim\r\n");

    QVERIFY(!r.go());
    QCOMPARE(Messages::shown(), QStringList{kAliStop});
    QCOMPARE(Messages::shownTitles(), QStringList{kRequiredTitle});
    QCOMPARE(filesIn(r.out.path()), QStringList{QStringLiteral("TAMIN.TXT")});
    QCOMPARE(r.file(QStringLiteral("TAMIN.TXT")), QByteArray("earlier claim\r\n"));
    // Some progress may be reported before the stop, but never the final 100.
    QVERIFY(!r.progress.contains(100));
}

void TestClaimExportRun::listWithoutRowsNeedsNoRegion()
{
    Run r;
    fixture::smallClinic(r.c);
    // The Social Security prescriptions have no rows in lists 3 or 4, so clearing those regions
    // must not stop the run. The list-4 region of the fund-6 prescription is cleared too, but that
    // prescription belongs to Medical Services and is not in this run.
    r.c.exec(QStringLiteral("UPDATE khadamat SET kh_ozvcode3 = NULL, kh_ozvcode4 = NULL"));
    QVERIFY(r.go());
}

void TestClaimExportRun::unwritableCharacterNamesTheRecord()
{
    Run r;
    fixture::smallClinic(r.c);
    // Puts U+015F into the booklet number. The expected stop quotes that character and names the
    // record instead of writing the file.
    r.c.exec(QStringLiteral("UPDATE sick SET s_bimcode = 'B-\u015F' WHERE s_bimcode = 'B-100  '"));
    QVERIFY(!r.go());
    QCOMPARE(Messages::shown().size(), 1);
    const QString text = Messages::shown().first();
    QVERIFY2(text.contains(QChar(0x015F)) && text.contains(QStringLiteral("علي احمدي به شماره دفترچه B-")),
             qPrintable(text));
    QVERIFY(filesIn(r.out.path()).isEmpty());
}

void TestClaimExportRun::insurerFileNameOutsideTheFolder_data()
{
    QTest::addColumn<QString>("filname");
    QTest::newRow("parent folder") << "../TAMIN";
    QTest::newRow("sub folder") << "a/TAMIN";
    QTest::newRow("backslash") << "..\\TAMIN";
    QTest::newRow("blank") << "  ";
}

void TestClaimExportRun::insurerFileNameOutsideTheFolder()
{
    QFETCH(QString, filname);
    Run r;
    fixture::smallClinic(r.c);
    // Each value would put the Social Security file outside the folder, or give it no name at all.
    r.c.exec(QStringLiteral("UPDATE bime SET filname = ? WHERE bim_code = 103"), {filname});
    QTemporaryDir parent;
    // The export folder is made one level inside a fresh directory. A file written through '..'
    // would then land in parent and fail the first listing check.
    r.in.folder = parent.filePath(QStringLiteral("claims"));
    QVERIFY(QDir().mkpath(r.in.folder));
    QVERIFY(!r.go());
    QCOMPARE(Messages::shown(), QStringList{ClaimExportRun::badFileName(fixture::kTamin, filname)});
    QCOMPARE(QDir(parent.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    QCOMPARE(filesIn(r.in.folder), QStringList{});
}

void TestClaimExportRun::failedWriteNamesItsCause_data()
{
    // "folder": a folder stands under the claim file's name; otherwise the step fails for the cause.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a folder named like the claim file")
        << "folder"
        << QStringLiteral("فايل بيمه TAMIN.TXT نوشته نشد: به جاي فايل، پوشه اي به همين نام در آنجا هست. فايلهاي پيشين "
                          "پوشه همان گونه که بودند مانده اند.");
    QTest::newRow("disk full as the lines reach the disk")
        << "full"
        << QStringLiteral("فايل بيمه TAMIN.TXT نوشته نشد: جاي خالي ديسک تمام شده است. فايلهاي پيشين پوشه همان گونه "
                          "که بودند مانده اند.");
    QTest::newRow("no permission to rename")
        << "permission"
        << QStringLiteral("فايل بيمه TAMIN.TXT نوشته نشد: برنامه اجازه نوشتن در اين پوشه را ندارد. فايلهاي پيشين پوشه "
                          "همان گونه که بودند مانده اند.");
    QTest::newRow("a disk error (a stick pulled out)")
        << "disk"
        << QStringLiteral("فايل بيمه TAMIN.TXT نوشته نشد: ديسک خوانده يا نوشته نشد؛ شايد حافظه جدا شده يا ديسک آسيب "
                          "ديده است. فايلهاي پيشين پوشه همان گونه که بودند مانده اند.");
    QTest::newRow("a cause the user cannot act on")
        << "other"
        << QStringLiteral("فايل بيمه TAMIN.TXT نوشته نشد؛ فايلهاي پيشين پوشه همان گونه که بودند مانده اند.");
}

// A claim file that is not written says why in Persian; the folder keeps what it had.
void TestClaimExportRun::failedWriteNamesItsCause()
{
    QFETCH(QString, how);
    QFETCH(QString, shown);
    Run r;
    fixture::smallClinic(r.c);
    if (how == "folder") {
        QVERIFY(QDir().mkpath(r.path(QStringLiteral("TAMIN.TXT"))));
    } else {
        // A full disk fails the write of the lines; every other cause fails the rename.
        const claims::FileStep step = how == "full" ? claims::FileStep::Write : claims::FileStep::Rename;
        const std::errc cause = how == "full"         ? std::errc::no_space_on_device
                                : how == "permission" ? std::errc::permission_denied
                                : how == "disk"       ? std::errc::io_error
                                                      : std::errc::invalid_argument;
        // The hook lets every step through except the chosen one, which fails with the given error
        // code.
        claims::setFileStepHook([step](claims::FileStep s, const QString&) { return s != step; },
                                std::make_error_code(cause));
    }
    const bool ok = r.go();
    // The hook is cleared before any check, because a failing QVERIFY returns at once and would
    // leave the hook set for later tests.
    claims::setFileStepHook({});
    QVERIFY(!ok);
    QCOMPARE(Messages::shown(), QStringList{shown});
    // The failed file is not left behind under any name. In the folder case only the directory
    // remains.
    QCOMPARE(filesIn(r.out.path()), QStringList{});
    QCOMPARE(QFileInfo(r.path(QStringLiteral("TAMIN.TXT"))).isDir(), how == "folder");
}

// A folder the program may not write in: the export says so, with the cause, and makes nothing.
void TestClaimExportRun::readOnlyFolderNamesItsCause()
{
    Run r;
    fixture::smallClinic(r.c);
    const QString folder = r.path(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(folder));
    // Leaves read and execute only, for both the owner and the user.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser));
    auto locked = [&] {
        // Probes by creating a file. If that works the probe is removed and the folder counts as
        // open.
        QFile probe(QDir(folder).filePath(QStringLiteral("probe")));
        const bool writable = probe.open(QIODevice::WriteOnly);
        if (writable)
            probe.remove();
        return !writable;
    };
    // An administrator writes in any folder that is only marked read-only: the folder is then
    // made unchangeable, where the disk allows it.
    bool immutable = false;
    // A folder that is still writable means permissions are ignored here. chattr +i then makes it
    // immutable, which succeeds only where the file system and privileges allow it.
    if (!locked())
        immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}) == 0;
    // The guard undoes the lock on every exit, including QSKIP and failed checks, so QTemporaryDir
    // can remove the folder.
    const auto unlock = qScopeGuard([&] {
        if (immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder});
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    if (!locked())
        QSKIP("no folder here is closed to this user");
    r.in.folder = folder;
    QVERIFY(!r.go());
    QCOMPARE(Messages::shown(),
             QStringList{QStringLiteral("پوشه مقصد وجود ندارد يا نوشتن در آن ممکن نيست: ") + QChar(0x202A) + folder +
                         QChar(0x202C) + QStringLiteral("\nبرنامه اجازه نوشتن در اين پوشه را ندارد.")});
    QCOMPARE(filesIn(folder), QStringList{});
}

void TestClaimExportRun::databaseFailureStops()
{
    Run r;
    fixture::smallClinic(r.c);
    // Dropping a list table makes the run's database reads fail partway through the export.
    r.c.exec(QStringLiteral("DROP TABLE list_of_khadamat3"));
    QVERIFY(!r.go());
    QCOMPARE(Messages::shown().size(), 1);
    // Only the prefix that databaseFailed gives for an empty argument is fixed; the rest of the
    // message is not compared.
    QVERIFY2(Messages::shown().first().startsWith(ClaimExportRun::databaseFailed(QString())),
             qPrintable(Messages::shown().first()));
    QVERIFY(filesIn(r.out.path()).isEmpty());
}

void TestClaimExportRun::successMessageAndProgress()
{
    Run r;
    fixture::smallClinic(r.c);
    // The blanks around the folder are kept in the message, not trimmed.
    r.in.folder = QStringLiteral("  ") + r.out.path() + QStringLiteral(" ");
    QVERIFY(r.go());
    // The folder box's text as it stands, blanks and all.
    QCOMPARE(Messages::shown(), QStringList{QStringLiteral("  کپي شده است.    ") + QChar(0x202A) + r.in.folder + QChar(0x202C) +
                                            QStringLiteral("  فايل مربوطه توليد و در مسير    ")});
    QCOMPARE(Messages::shownTitles(), QStringList{QString()});
    // Read left to right, the Persian pieces stand on either side of the folder as the
    // sentence reads.
    QCOMPARE(Messages::shownDirections(), QList<Qt::LayoutDirection>{Qt::LeftToRight});
    // Two prescriptions of the insurer: 25 each; the free insurer's one in between moves nothing.
    QCOMPARE(r.progress, (QList<int>{25, 50, 100}));
    QCOMPARE(filesIn(r.out.path()), QStringList{QStringLiteral("TAMIN.TXT")});
}

void TestClaimExportRun::secondRunStartsAtHundred()
{
    Run r;
    fixture::smallClinic(r.c);
    // Starting at 100, every step is held at the cap, so all three reports are 100.
    QVERIFY(r.go(100));
    QCOMPARE(r.progress, (QList<int>{100, 100, 100}));
}

void TestClaimExportRun::progressOfFourPrescriptions()
{
    Run r;
    fixture::profile(r.c);
    fixture::physicians(r.c);
    fixture::insurerCodes(r.c);
    const qint64 p = fixture::patient(r.c, QStringLiteral("علي"), QStringLiteral("احمدي"), 103, 1, 0,
                                      QStringLiteral("B-1"));
    // Makes four prescriptions, one on each of the month's first four days, each with one service
    // row. The steps are 50 / 4 = 12.5 → 12.
    for (int i = 1; i <= 4; ++i) {
        fixture::Prescription x;
        x.patient = p;
        x.visit = x.first = x.last = QStringLiteral("03/07/%1").arg(i, 2, 10, QLatin1Char('0'));
        fixture::service(r.c, fixture::prescription(r.c, x), 1, QStringLiteral("901"), 1);
    }
    QVERIFY(r.go());
    QCOMPARE(r.progress, (QList<int>{12, 24, 36, 48, 100}));
}

void TestClaimExportRun::oneDayPeriod()
{
    Run r;
    fixture::smallClinic(r.c);
    r.in.firstDay = r.in.lastDay = QStringLiteral("03/07/01");  // the last session of one prescription
    QVERIFY(r.go());
    const QByteArray f = r.file(QStringLiteral("TAMIN.TXT"));
    // RC 1 means only the prescription whose last session falls on that day is taken. Prescription
    // 1 starts that day but ends later, so it is left out.
    QVERIFY(f.contains("<RC>1</RC>\r\n<FD>030701</FD>\r\n<TD>030701</TD>"));
    QCOMPARE(f.count("<PH>"), 1);
    QVERIFY(f.contains("<LD>030701</LD>"));
}

void TestClaimExportRun::apportionsByK()
{
    Run r;
    fixture::profile(r.c);
    fixture::physicians(r.c);
    fixture::insurerCodes(r.c);
    const qint64 p = fixture::patient(r.c, QStringLiteral("علي"), QStringLiteral("احمدي"), 103, 1, 0,
                                      QStringLiteral("B-1"));
    fixture::Prescription x;
    x.patient = p;
    x.visit = x.first = x.last = QStringLiteral("03/07/01");
    x.full = 1000;
    // The insurer share 5 and patient share 7 do not divide by 3, so the rounding shows in the
    // output.
    x.bim = 5;
    x.sick = 7;
    const qint64 key = fixture::prescription(r.c, x);
    fixture::service(r.c, key, 1, QStringLiteral("901"), 1);
    fixture::service(r.c, key, 1, QStringLiteral("902"), 1);
    fixture::service(r.c, key, 1, QStringLiteral("903"), 1);
    // K 3: 1000 / 3 = 333.33 → 333; 5 / 3 = 1.67 → 2; 7 / 3 = 2.33 → 2.
    QVERIFY(r.go());
    const QByteArray f = r.file(QStringLiteral("TAMIN.TXT"));
    QCOMPARE(f.count("<MP>333</MP><MI>2</MI><MS>2</MS>"), 3);

    // Rows of K 1 and 2 give 333 and 666.
    r.c.exec(QStringLiteral("DELETE FROM list_of_khadamat WHERE kh_int_code = '903'"));
    r.c.exec(QStringLiteral("UPDATE list_of_khadamat SET k_of_this = 2 WHERE kh_int_code = '902'"));
    // Messages are reset so the second run's texts stand alone.
    Messages::reset();
    QVERIFY(r.go());
    const QByteArray g = r.file(QStringLiteral("TAMIN.TXT"));
    // K is now 3, so the k 1 row gets 333 and the k 2 row gets 333 × 2 = 666, not 1000 × 2 / 3
    // rounded to 667.
    QVERIFY(g.contains("<MG>901</MG><OZ>2</OZ><NG>10</NG><NA>1</NA><FC>1234</FC><TK>2</TK><MD>10</MD><MP>333</MP>"));
    QVERIFY(g.contains("<MG>902</MG><OZ>2</OZ><NG>10</NG><NA>1</NA><FC>1234</FC><TK>2</TK><MD>10</MD><MP>666</MP>"));
}

void TestClaimExportRun::replacesEarlierFilesOnSuccess()
{
    Run r;
    fixture::smallClinic(r.c);
    r.in.insurer = fixture::kMedical;
    // This earlier file is longer than the new one, so any tail left over from a partial overwrite
    // would show at the end.
    writeFile(r.path(QStringLiteral("NOS3.TXT")), "an earlier month, much longer than the new file\r\n");
    QVERIFY(r.go());
    // With all funds chosen, the run writes NOS1 to NOS4 and no other file.
    QCOMPARE(filesIn(r.out.path()), (QStringList{"NOS1.TXT", "NOS2.TXT", "NOS3.TXT", "NOS4.TXT"}));
    QVERIFY(r.file(QStringLiteral("NOS3.TXT")).startsWith("<Y>\r\n<HR>\r\n"));
    QVERIFY(r.file(QStringLiteral("NOS3.TXT")).endsWith("</HR>\r\n</Y>\r\n"));
}

void TestClaimExportRun::workTablesHoldTheLastPrescription()
{
    Run r;
    fixture::smallClinic(r.c);
    QVERIFY(r.go());
    // The Social Security prescription written last: three service rows, two merged lines.
    const QList<claims::WorkRow> dsktt = claims::readWorkRows(r.c, QStringLiteral("dsktt"));
    const QList<claims::WorkRow> dsktt2 = claims::readWorkRows(r.c, QStringLiteral("dsktt2"));
    // dsktt holds one row per service row of prescription 1: list 1's 903 and 901 rows, then list
    // 2's 903 row.
    QCOMPARE(dsktt.size(), 3);
    QCOMPARE(dsktt[0].int_code.toString(), QStringLiteral("903"));
    QCOMPARE(dsktt[0].ozvcode.toString(), QStringLiteral("2"));
    QCOMPARE(dsktt[0].nahie.toString(), QStringLiteral("2"));
    // 1000 / 3.5 = 285.7 rounds to 286, and the row has k 1.
    QCOMPARE(dsktt[0].full_p.toString(), QStringLiteral("286"));
    QCOMPARE(dsktt[2].ozvcode.toString(), QStringLiteral("10"));
    // For list 2's row, 286 × 0.5 = 143.
    QCOMPARE(dsktt[2].full_p.toString(), QStringLiteral("143"));
    // dsktt2 holds the merged lines, one per service code: 901, then the two 903 rows as one line.
    QCOMPARE(dsktt2.size(), 2);
    QCOMPARE(dsktt2[0].int_code.toString(), QStringLiteral("901"));
    QCOMPARE(dsktt2[1].nahie.toString(), QStringLiteral("2"));
    // For the merged 903 line, 286 × (1 + 0.5) = 429, and it keeps region count 2.
    QCOMPARE(dsktt2[1].full_p.toString(), QStringLiteral("429"));
}

// A value stored by an earlier build with a line break or another control character (a
// booklet number pasted from a spreadsheet cell with its line end) would cut its claim line
// in two, or be written where trimming hides it: the run stops with the required-field stop
// naming the patient as the clerk finds them (the finds compare trimmed), in both windows'
// runs, and the folder keeps every file byte for byte.
void TestClaimExportRun::controlCharacterInAClaimValueStops_data()
{
    QTest::addColumn<QString>("insurer");
    QTest::addColumn<bool>("eachRow");
    QTest::addColumn<QString>("sql");      // one statement, its ? bound to `value`
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("patient");  // the patient and prescription the stop names

    const QString crlf = QStringLiteral("\r\n");
    const QString ali = QStringLiteral("علي احمدي به شماره دفترچه B-100 - نسخه شماره 1 با اولين جلسه 03/07/01");
    const QString aliBooklet =
        QStringLiteral("علي احمدي به شماره دفترچه 5551002 - نسخه شماره 1 با اولين جلسه 03/07/01");
    const QString booklet = QStringLiteral("UPDATE sick SET s_bimcode = ? WHERE s_family = 'احمدي'");
    const QString ofAli = QStringLiteral(" WHERE kh_autocode = 1");

    struct Control {
        const char* name;
        QString text;
    };
    // The cases are the line ends, tab, NUL, U+001F, DEL and NEL (U+0085).
    const Control controls[] = {{"CR LF", crlf},
                                {"LF", QStringLiteral("\n")},
                                {"CR", QStringLiteral("\r")},
                                {"TAB", QStringLiteral("\t")},
                                {"U+0000", QString(QChar(0))},
                                {"U+001F", QString(QChar(0x1F))},
                                {"U+007F", QString(QChar(0x7F))},
                                {"U+0085", QString(QChar(0x85))}};
    // Every case below is added twice, once for the merged run and once for the each-service-row
    // run.
    for (const bool eachRow : {false, true}) {
        const char* path = eachRow ? "each row" : "merged";
        // The booklet number as the issue met it, each control character after it.
        for (const Control& c : controls)
            QTest::addRow("SN, %s after, %s", c.name, path)
                << fixture::kTamin << eachRow << booklet << QStringLiteral("5551002") + c.text << aliBooklet;
        // A line feed inside the value appears in the stop as a blank between the digits.
        QTest::addRow("SN, LF inside, %s", path)
            << fixture::kTamin << eachRow << booklet << QStringLiteral("5551\n002")
            << QStringLiteral("علي احمدي به شماره دفترچه 5551 002 - نسخه شماره 1 با اولين جلسه 03/07/01");
        // A leading CR LF is dropped from the message just as a trailing one is.
        QTest::addRow("SN, CR LF before, %s", path)
            << fixture::kTamin << eachRow << booklet << crlf + QStringLiteral("5551002") << aliBooklet;
        // Every other kind of value that reaches a line.
        QTest::addRow("VD, CR LF, %s", path)
            << fixture::kTamin << eachRow << "UPDATE sick SET s_db_validate = ? WHERE s_family = 'احمدي'"
            << QStringLiteral("14040101") + crlf << ali;
        QTest::addRow("ND, LF, %s", path) << fixture::kTamin << eachRow
                                          << "UPDATE khadamat SET kh_visit_date = ?" + ofAli
                                          << QStringLiteral("03/06/28\n") << ali;
        QTest::addRow("RD, TAB, %s", path) << fixture::kTamin << eachRow << "UPDATE khadamat SET kh_date = ?" + ofAli
                                           << QStringLiteral("03/07/01\t") << ali;
        QTest::addRow("PC, CR LF, %s", path)
            << fixture::kTamin << eachRow << "UPDATE doctors SET d_nezam_code = ? WHERE d_nezam_code = '12345'"
            << QStringLiteral("12345") + crlf << ali;
        QTest::addRow("MG, CR LF, %s", path)
            << fixture::kTamin << eachRow
            << "UPDATE list_of_khadamat SET kh_int_code = ? WHERE khautocode = 1 AND kh_int_code = '901'"
            << QStringLiteral("901") + crlf << ali;
        // A number column keeps a text only when it is no number: a blank-like control
        // character around digits is taken away by the database as the number is stored.
        QTest::addRow("RN, U+001F, %s", path) << fixture::kTamin << eachRow
                                              << "UPDATE khadamat SET kh_db_page = ?" + ofAli
                                              << QStringLiteral("12") + QChar(0x1F) << ali;
        QTest::addRow("NG, U+0000, %s", path) << fixture::kTamin << eachRow
                                              << "UPDATE khadamat SET kh_tedad_fizio = ?" + ofAli
                                              << QStringLiteral("10") + QChar(0) << ali;
        // Medical Services: the patient's fund file (NOS1.TXT) is the one the line would cut.
        QTest::addRow("SN of fund 5, CR LF, %s", path)
            << fixture::kMedical << eachRow << "UPDATE sick SET s_bimcode = ? WHERE s_bimcode = 'N-5'"
            << QStringLiteral("N-5") + crlf
            << QStringLiteral("ليلا هاشمي به شماره دفترچه N-5 - نسخه شماره 7 با اولين جلسه 03/07/02");
    }
    // The unmerged window writes the prescription's physiotherapist code in FC.
    QTest::addRow("FC, CR LF, each row") << fixture::kTamin << true
                                         << "UPDATE khadamat SET kh_fizio_nemzam = ?" + ofAli
                                         << QStringLiteral("5555") + crlf << ali;
}

void TestClaimExportRun::controlCharacterInAClaimValueStops()
{
    QFETCH(QString, insurer);
    QFETCH(bool, eachRow);
    QFETCH(QString, sql);
    QFETCH(QString, value);
    QFETCH(QString, patient);
    Run r;
    fixture::smallClinic(r.c);
    // Every prescription gets physiotherapist code 5555 so that the FC case has a clean value to
    // spoil.
    r.c.exec(QStringLiteral("UPDATE khadamat SET kh_fizio_nemzam = '5555'"));
    r.c.exec(sql, {value});
    r.in.insurer = insurer;
    if (eachRow)
        r.in.lines = claims::ClaimLines::EachServiceRow;
    // Earlier files for Social Security, for each fund and for the clerk's notes all have to
    // remain byte for byte.
    writeFile(r.path(QStringLiteral("TAMIN.TXT")), "earlier claim\r\n");
    for (int k = 1; k <= 4; ++k)
        writeFile(r.path(QStringLiteral("NOS%1.TXT").arg(k)), QByteArray("earlier NOS") + QByteArray::number(k));
    writeFile(r.path(QStringLiteral("notes.txt")), "the clerk's notes\r\n");
    const QMap<QString, QByteArray> before = folderContents(r.out.path());

    QVERIFY(!r.go());
    const QString sentence = QStringLiteral("يکي از فيلدهايي که براي ارسال به بيمه ضروري است تکميل نشده است");
    if (eachRow) {
        // The unmerged window: the patient's insurer code, then the sentence and the patient.
        const QString code = insurer == fixture::kMedical ? QStringLiteral("105") : QStringLiteral("103");
        QCOMPARE(Messages::shown(), (QStringList{code, sentence + QLatin1Char('\n') + patient}));
        QCOMPARE(Messages::shownTitles(), (QStringList{QString(), QString()}));
    } else {
        QCOMPARE(Messages::shown(), QStringList{QStringLiteral(" خطا در اطلاعات بيمار  ") + patient});
        QCOMPARE(Messages::shownTitles(), QStringList{sentence});
    }
    QCOMPARE(folderContents(r.out.path()), before);
    QVERIFY(!r.progress.contains(100));
}

// The header's values (the centre's name, its code, the clinic's code at the insurer) name no
// patient: a control character in one stops the run as a character the claim file cannot
// hold, naming the centre's information.
void TestClaimExportRun::controlCharacterInTheHeaderStops_data()
{
    QTest::addColumn<bool>("eachRow");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("code");
    for (const bool eachRow : {false, true}) {
        const char* path = eachRow ? "each row" : "merged";
        // The expected code is the first control character in the value, as four hex digits. In
        // the centre's name CR comes before LF, which gives 000D; a tab gives 0009 and LF gives
        // 000A.
        QTest::addRow("DN, CR LF, %s", path) << eachRow << "UPDATE sabetha SET markaz_name = ?"
                                             << QStringLiteral("کلينیک ۲\r\n") << "000D";
        QTest::addRow("CR, TAB, %s", path) << eachRow << "UPDATE sabetha SET co_code = ?"
                                           << QStringLiteral("0912\t") << "0009";
        QTest::addRow("DC, LF, %s", path) << eachRow << "UPDATE bime SET phis_code = ? WHERE bim_code = 103"
                                          << QStringLiteral("12\n34") << "000A";
    }
}

void TestClaimExportRun::controlCharacterInTheHeaderStops()
{
    QFETCH(bool, eachRow);
    QFETCH(QString, sql);
    QFETCH(QString, value);
    QFETCH(QString, code);
    Run r;
    fixture::smallClinic(r.c);
    r.c.exec(sql, {value});
    if (eachRow)
        r.in.lines = claims::ClaimLines::EachServiceRow;
    writeFile(r.path(QStringLiteral("TAMIN.TXT")), "earlier claim\r\n");
    const QMap<QString, QByteArray> before = folderContents(r.out.path());
    QVERIFY(!r.go());
    QCOMPARE(Messages::shown(),
             QStringList{QStringLiteral("حرف کنترلي (U+%1) در فايل بيمه قابل نوشتن نيست: اطلاعات مرکز").arg(code)});
    QCOMPARE(folderContents(r.out.path()), before);
}

// A control character in a value that reaches no claim line (the patient's name, the
// merged window's physiotherapist code) stops nothing: the files are
// those of the same clinic without it.
void TestClaimExportRun::controlCharacterOutsideTheLinesIsNoStop_data()
{
    QTest::addColumn<bool>("eachRow");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("value");
    for (const bool eachRow : {false, true}) {
        const char* path = eachRow ? "each row" : "merged";
        QTest::addRow("family name, TAB, %s", path)
            << eachRow << "UPDATE sick SET s_family = ? WHERE s_family = 'احمدي'" << QStringLiteral("احمدي\t");
    }
    QTest::addRow("physiotherapist code, CR LF, merged")
        << false << "UPDATE khadamat SET kh_fizio_nemzam = ?" << QStringLiteral("5555\r\n");
}

void TestClaimExportRun::controlCharacterOutsideTheLinesIsNoStop()
{
    QFETCH(bool, eachRow);
    QFETCH(QString, sql);
    QFETCH(QString, value);
    // Runs the same clinic twice, clean and then spoiled, each in its own Run and folder, and
    // compares the two folders whole.
    QMap<QString, QByteArray> files[2];
    for (int spoiled = 0; spoiled < 2; ++spoiled) {
        Run r;
        fixture::smallClinic(r.c);
        r.c.exec(QStringLiteral("UPDATE khadamat SET kh_fizio_nemzam = '5555'"));
        if (spoiled)
            r.c.exec(sql, {value});
        if (eachRow)
            r.in.lines = claims::ClaimLines::EachServiceRow;
        QVERIFY2(r.go(), qPrintable(Messages::shown().join(QLatin1Char('|'))));
        files[spoiled] = folderContents(r.out.path());
    }
    QCOMPARE(files[1], files[0]);
}


void TestClaimExportRun::textsNameTheFolderWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("reading");
    // The last part of the path is two words with a blank between them.
    const QString folder = QStringLiteral("/media/فلش/ارسال بیمه");
    const auto rtl = int(Qt::RightToLeft);
    // Only the success text is read left to right; every failure text is read right to left.
    QTest::newRow("done") << ClaimExportRun::done(folder) << int(Qt::LeftToRight);
    QTest::newRow("folder unusable") << ClaimExportRun::folderUnusable(folder) << rtl;
    QTest::newRow("folder unusable, with its cause")
        << ClaimExportRun::folderUnusable(folder, std::make_error_code(std::errc::read_only_file_system)) << rtl;
    QTest::newRow("record not written") << ClaimExportRun::recordFailed(folder) << rtl;
    QTest::newRow("record not written, with its cause")
        << ClaimExportRun::recordFailed(folder, std::make_error_code(std::errc::no_space_on_device)) << rtl;
    QTest::newRow("folder left halfway") << ClaimExportRun::folderLeftHalfway(folder) << rtl;
    QTest::newRow("a file of the folder not written")
        << ClaimExportRun::fileFailed(folder + QStringLiteral("/TAMIN.TXT"),
                                      std::make_error_code(std::errc::no_space_on_device))
        << rtl;
}

// Every text of the run that names a folder, shown in its box as the clerk sees it, names the
// whole folder as written: a last name of two Persian words is not cut at its blank.
void TestClaimExportRun::textsNameTheFolderWhole()
{
    QFETCH(QString, text);
    QFETCH(int, reading);
    const layout::MessageRead read = layout::readMessage(text, Qt::LayoutDirection(reading));
    QVERIFY2(read.faults.isEmpty(), qPrintable(read.faults.join(QLatin1Char('\n'))));
    const QString folder = QStringLiteral("/media/فلش/ارسال بیمه");
    // Exactly one path must be read, either the folder itself or its TAMIN.TXT file.
    QCOMPARE(read.paths.size(), 1);
    QVERIFY2(read.paths.first() == folder || read.paths.first() == folder + QStringLiteral("/TAMIN.TXT"),
             qPrintable(read.paths.first()));
}

// QTEST_MAIN builds main for the class. The .moc include below is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestClaimExportRun)
#include "test_claim_export_run.moc"

// The unmerged claim export (window sending): one claim line per stored service row, byte-exact
// files for an ordinary insurer and for Medical Services with all funds and with one fund, the
// stops that leave the folder's earlier files untouched, the progress bar and the window.

#include <QtTest>

#include "claim_fixture.h"
#include "common/database.h"
#include "common/persian_calendar.h"
#include "common/text_services.h"
#include "export/claim_export_run.h"
#include "export/sending.h"
#include "platform/forms.h"
#include "platform/messages.h"
#include "platform/shell.h"
#include "platform/testmode.h"
#include "test_database.h"

using claims::ClaimExportRun;
using claims::ClaimLines;
using claims::ClaimRunInput;
using platform::Forms;
using platform::Messages;

namespace {

// Ends every line, including the last one, with CR LF, as the expected files do.
QByteArray lines(std::initializer_list<const char*> list)
{
    QByteArray out;
    for (const char* l : list) {
        out += l;
        out += "\r\n";
    }
    return out;
}

// "کلينیک ۲" in code page 1256 (the Persian yeh as the Arabic one, the digit as ASCII).
const char* const kDN = "<DN>\x98\xE1\xED\xE4\xED\x98 2</DN>";

// Builds the file head shared by all expected files. Only DC and RC differ, and FD and TD are the
// month's first and last days compacted.
QByteArray header(const char* dc, const char* rc)
{
    return lines({"<Y>", "<HR>", dc, kDN, rc, "<FD>030701</FD>", "<TD>030730</TD>", "<CR>0912</CR>", "</HR>"});
}

// The small clinic of these tests. Social Security: three prescriptions in the month (list 1
// twice the same service and list 3; K 1 and 2; list 2 only), one of the free insurer, one
// whose patient is gone, one in the next month. Medical Services: one prescription for each
// of funds 1, 7, 5, 2, 6 and 3, none for fund 4.
void clinicOfTheseTests(clinic::Connection& c)
{
    using fixture::Prescription;
    fixture::profile(c);
    fixture::physicians(c);
    fixture::insurerCodes(c);
    // The argument after the box is the patient's sex. Its 0 here gives GR 0 in kTamin.
    const qint64 ali = fixture::patient(c, QStringLiteral("علي"), QStringLiteral("احمدي"), 103, 1, 0,
                                        QStringLiteral("B-1"));
    const qint64 reza = fixture::patient(c, QStringLiteral("رضا"), QStringLiteral("موسوي"), 100, 1, 1,
                                         QStringLiteral("F-1"));

    // The first prescription has three service rows: list 1, list 3 and list 1, each with K 1. The
    // unmerged export writes both 901 rows. OZ takes each list's region: ozv1 gives 2 and ozv3
    // gives 7, and NA shows regions 3.
    Prescription p;
    p.patient = ali;
    p.visit = QStringLiteral("03/07/02");
    p.first = QStringLiteral("03/07/03");
    p.last = QStringLiteral("03/07/20");
    p.full = 700;
    p.bim = 490;
    p.sick = 210;
    p.ozv1 = 2;
    p.ozv3 = 7;
    p.regions = 3;
    const qint64 t1 = fixture::prescription(c, p);
    fixture::service(c, t1, 1, QStringLiteral("901"), 1);
    fixture::service(c, t1, 3, QStringLiteral("903"), 1);
    fixture::service(c, t1, 1, QStringLiteral("901"), 1);

    // Resetting p to {} returns every field left unset to its default. The kTamin lines for this
    // prescription show those defaults: NG and MD 10, TK 2 and NA 1.
    p = {};
    p.patient = ali;
    p.visit = QStringLiteral("03/07/04");
    p.first = QStringLiteral("03/07/05");
    p.last = QStringLiteral("03/07/25");
    p.full = 700;
    p.bim = 300;
    p.sick = 400;
    p.ozv1 = 4;
    const qint64 t2 = fixture::prescription(c, p);
    fixture::service(c, t2, 1, QStringLiteral("905"), 1);
    fixture::service(c, t2, 1, QStringLiteral("904"), 2);

    p = {};
    p.patient = ali;
    p.visit = QStringLiteral("03/07/06");
    p.first = QStringLiteral("03/07/06");
    p.last = QStringLiteral("03/07/30");
    p.full = 25;
    p.bim = 35;
    p.sick = 0;
    // A list-2 service with ozv2 5, sessions 5 and performer 1 gives OZ 5, NG and MD 5, and TK 1.
    p.ozv1 = QVariant();
    p.ozv2 = 5;
    p.regions = 1;
    p.sessions = 5;
    p.performer = 1;
    fixture::service(c, fixture::prescription(c, p), 2, QStringLiteral("906"), 10);

    // None of these three prescriptions reach any file. The last one matches a counted
    // prescription except for its last day, 03/08/01, so RC counts only prescriptions whose last
    // day falls in the month.
    p = {};
    p.patient = reza;
    p.visit = QStringLiteral("03/07/03");
    p.first = QStringLiteral("03/07/03");
    p.last = QStringLiteral("03/07/10");
    fixture::service(c, fixture::prescription(c, p), 1, QStringLiteral("901"), 1);
    p.patient = 9999;  // no such patient
    fixture::service(c, fixture::prescription(c, p), 1, QStringLiteral("901"), 1);
    p.patient = ali;
    p.last = QStringLiteral("03/08/01");
    fixture::service(c, fixture::prescription(c, p), 1, QStringLiteral("901"), 1);

    struct Fund {
        int box;
        const char* booklet;
        const char* visit;
        const char* code;
        double k;
        int full, bim, sick;
        int list;
    };
    // The expected files place boxes 1 and 5 in NOS1, boxes 2 and 6 in NOS2 and box 3 in NOS3. Box
    // 7's service 915 appears in none of them.
    const Fund funds[] = {{1, "N-1", "03/07/05", "910", 1, 100, 70, 30, 1},
                          {7, "N-7", "03/07/06", "915", 1, 100, 70, 30, 1},
                          {5, "N-5", "03/07/07", "911", 2, 200, 140, 60, 1},
                          {2, "N-2", "03/07/08", "912", 1, 50, 35, 15, 1},
                          {6, "N-6", "03/07/09", "913", 1, 60, 42, 18, 4},
                          {3, "N-3", "03/07/10", "914", 1, 10, 7, 3, 1}};
    for (const Fund& f : funds) {
        // The booklet text also serves as the family name. Sex is box % 2, so odd boxes give GR 1
        // and even boxes give GR 0.
        const qint64 who = fixture::patient(c, QStringLiteral("مريم"), QString::fromLatin1(f.booklet), 105, f.box,
                                            f.box % 2, QString::fromLatin1(f.booklet));
        p = {};
        p.patient = who;
        p.visit = QString::fromLatin1(f.visit);
        p.first = QStringLiteral("03/07/11");
        p.last = QStringLiteral("03/07/21");
        p.full = f.full;
        p.bim = f.bim;
        p.sick = f.sick;
        // A list-4 service takes its region from ozv4, which is why NOS2's second block shows
        // region 9.
        if (f.list == 4) {
            p.ozv1 = QVariant();
            p.ozv4 = 9;
        }
        fixture::service(c, fixture::prescription(c, p), f.list, QString::fromLatin1(f.code), f.k);
    }
    // Every service row gets the code with blanks around it, and each FC tag shows it trimmed to
    // F12.
    c.exec(QStringLiteral("UPDATE khadamat SET kh_fizio_nemzam = ' F12 '"));
}

// RC 3 counts the three prescriptions, and SQ numbers them 1 to 3. In the expected file the second
// 901 row (list 1) comes before 903 (list 3), yet 905 keeps its place before 904.
const QByteArray kTamin =
    header("<DC>1234</DC>", "<RC>3</RC>") +
    lines({"<X>", "<PH>",
           "<SQ>1</SQ><ND>030702</ND><RD>030703</RD><LD>030720</LD><VD>14040101</VD><PT>103</PT><SN>B-1</SN>"
           "<GR>0</GR><RN>12</RN><PG>1</PG><PC>12345</PC><DD>3</DD><PP>700</PP><IS>490</IS><PS>210</PS>",
           "</PH>", "<BY>",
           "<MH><MG>901</MG><OZ>2</OZ><NG>10</NG><NA>3</NA><FC>F12</FC><TK>2</TK><MD>10</MD><MP>233</MP>"
           "<MI>163</MI><MS>70</MS></MH>",
           "<MH><MG>901</MG><OZ>2</OZ><NG>10</NG><NA>3</NA><FC>F12</FC><TK>2</TK><MD>10</MD><MP>233</MP>"
           "<MI>163</MI><MS>70</MS></MH>",
           "<MH><MG>903</MG><OZ>7</OZ><NG>10</NG><NA>3</NA><FC>F12</FC><TK>2</TK><MD>10</MD><MP>233</MP>"
           "<MI>163</MI><MS>70</MS></MH>",
           "</BY>", "</X>", "<X>", "<PH>",
           "<SQ>2</SQ><ND>030704</ND><RD>030705</RD><LD>030725</LD><VD>14040101</VD><PT>103</PT><SN>B-1</SN>"
           "<GR>0</GR><RN>12</RN><PG>1</PG><PC>12345</PC><DD>3</DD><PP>700</PP><IS>300</IS><PS>400</PS>",
           "</PH>", "<BY>",
           "<MH><MG>905</MG><OZ>4</OZ><NG>10</NG><NA>1</NA><FC>F12</FC><TK>2</TK><MD>10</MD><MP>233</MP>"
           "<MI>100</MI><MS>133</MS></MH>",
           "<MH><MG>904</MG><OZ>4</OZ><NG>10</NG><NA>1</NA><FC>F12</FC><TK>2</TK><MD>10</MD><MP>466</MP>"
           "<MI>200</MI><MS>266</MS></MH>",
           "</BY>", "</X>", "<X>", "<PH>",
           "<SQ>3</SQ><ND>030706</ND><RD>030706</RD><LD>030730</LD><VD>14040101</VD><PT>103</PT><SN>B-1</SN>"
           "<GR>0</GR><RN>12</RN><PG>1</PG><PC>12345</PC><DD>3</DD><PP>25</PP><IS>35</IS><PS>0</PS>",
           "</PH>", "<BY>",
           "<MH><MG>906</MG><OZ>5</OZ><NG>5</NG><NA>1</NA><FC>F12</FC><TK>1</TK><MD>5</MD><MP>20</MP>"
           "<MI>40</MI><MS>0</MS></MH>",
           "</BY>", "</X>", "</Y>"});

// One Medical Services block: the PH and MH lines differ only in these values.
QByteArray nosBlock(int sq, const char* visit, const char* booklet, int sex, int full, int bim, int sick,
                    const char* code, int region, int mp, int mi, int ms)
{
    // ND is the visit date with its slashes removed. All other PH values except SN, GR and the
    // prices are the same for every fund patient.
    const QByteArray ph = QStringLiteral("<SQ>%1</SQ><ND>%2</ND><RD>030711</RD><LD>030721</LD><VD>14040101</VD>"
                                         "<PT>105</PT><SN>%3</SN><GR>%4</GR><RN>12</RN><PG>1</PG><PC>12345</PC>"
                                         "<DD>3</DD><PP>%5</PP><IS>%6</IS><PS>%7</PS>")
                              .arg(sq)
                              .arg(QString::fromLatin1(visit).remove(QLatin1Char('/')))
                              .arg(QString::fromLatin1(booklet))
                              .arg(sex)
                              .arg(full)
                              .arg(bim)
                              .arg(sick)
                              .toLatin1();
    const QByteArray mh = QStringLiteral("<MH><MG>%1</MG><OZ>%2</OZ><NG>10</NG><NA>1</NA><FC>F12</FC><TK>2</TK>"
                                         "<MD>10</MD><MP>%3</MP><MI>%4</MI><MS>%5</MS></MH>")
                              .arg(QString::fromLatin1(code))
                              .arg(region)
                              .arg(mp)
                              .arg(mi)
                              .arg(ms)
                              .toLatin1();
    return lines({"<X>", "<PH>", ph.constData(), "</PH>", "<BY>", mh.constData(), "</BY>", "</X>"});
}

// SQ restarts at 1 in each file, and RC counts only the file's own blocks.
const QByteArray kNos1 = header("<DC> 5678 </DC>", "<RC>2</RC>") +
                         nosBlock(1, "03/07/05", "N-1", 1, 100, 70, 30, "910", 2, 100, 70, 30) +
                         nosBlock(2, "03/07/07", "N-5", 1, 200, 140, 60, "911", 2, 200, 140, 60) + lines({"</Y>"});
const QByteArray kNos2 = header("<DC> 5678 </DC>", "<RC>2</RC>") +
                         nosBlock(1, "03/07/08", "N-2", 0, 50, 35, 15, "912", 2, 50, 35, 15) +
                         nosBlock(2, "03/07/09", "N-6", 0, 60, 42, 18, "913", 9, 60, 42, 18) + lines({"</Y>"});
const QByteArray kNos3 = header("<DC> 5678 </DC>", "<RC>1</RC>") +
                         nosBlock(1, "03/07/10", "N-3", 1, 10, 7, 3, "914", 2, 10, 7, 3) + lines({"</Y>"});
// Box 4 has no prescription, but its file is still written, with RC 0 and no blocks.
const QByteArray kNos4 = header("<DC> 5678 </DC>", "<RC>0</RC>") + lines({"</Y>"});

// EachServiceRow selects the unmerged export, one MH line per stored service row. allFunds keeps
// its default here, and with that default medicalServicesAllFunds gets all four files.
ClaimRunInput input(const QString& insurer, const QString& folder)
{
    ClaimRunInput in;
    in.firstDay = QStringLiteral("03/07/01");
    in.lastDay = QStringLiteral("03/07/30");
    in.insurer = insurer;
    in.folder = folder;
    in.lines = ClaimLines::EachServiceRow;
    return in;
}

QByteArray fileBytes(const QString& folder, const QString& name)
{
    // A file that cannot be opened yields "(missing)". A comparison then fails with a readable
    // value instead of an empty array.
    QFile f(QDir(folder).filePath(name));
    if (!f.open(QIODevice::ReadOnly))
        return "(missing)";
    return f.readAll();
}

QString done(const QString& folder)
{
    // The folder is wrapped in U+202A (left-to-right embedding) and U+202C (pop directional
    // formatting) so that the path keeps its order inside the right-to-left sentence. The folder
    // text is used verbatim, trailing blanks included.
    return QStringLiteral("  کپي شده است.    ") + QChar(0x202A) + folder + QChar(0x202C) + QStringLiteral("  فايل مربوطه توليد و در مسير    ");
}

// Every file of the folder with its bytes.
QMap<QString, QByteArray> folderContents(const QString& folder)
{
    QMap<QString, QByteArray> out;
    // Hidden files are included and names are sorted. Any file that a stopped run adds, removes or
    // changes shows up in the map comparison.
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name))
        out.insert(name, fileBytes(folder, name));
    return out;
}

void pick(platform::XPCombo* box, int index)
{
    box->setCurrentIndex(index);
    // activated is emitted by hand after the index is set, so that slots connected to it run as
    // after a user's choice.
    emit box->activated(index);
}

}  // namespace

// initTestCase turns on the platform's test mode for the whole run. init clears the recorded
// messages and queued folder picks before each test, and cleanup unloads the forms so each window
// test starts from a new window.
class TestSending : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { platform::setTestMode(true); }
    void init() { Messages::reset(); platform::Pickers::reset(); }
    void cleanup() { Forms::unloadAll(); Forms::destroyPending(); }

    void ordinaryInsurer();
    void medicalServicesAllFunds();
    void oneFund_data();
    void oneFund();
    void oneFundWithoutFile_data();
    void oneFundWithoutFile();
    void workTableLeftEmpty();
    void stopsLeaveEarlierFiles_data();
    void stopsLeaveEarlierFiles();
    void requiredFieldStopShowsTheInsurerCodeFirst_data();
    void requiredFieldStopShowsTheInsurerCodeFirst();
    void progressSteps_data();
    void progressSteps();
    void progressOfARun();
    void windowAfterLoading();
    void windowTransfer();
};

void TestSending::ordinaryInsurer()
{
    TestDatabase db;
    clinic::Connection c;
    clinicOfTheseTests(c);
    QTemporaryDir out;
    ClaimExportRun run(c, input(fixture::kTamin, out.path()));
    QVERIFY(run.run());
    // A successful run shows exactly one message, the done message naming the folder.
    QCOMPARE(Messages::shown(), QStringList{done(out.path())});
    QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{"TAMIN.TXT"});
    QCOMPARE(fileBytes(out.path(), QStringLiteral("TAMIN.TXT")), kTamin);
}

void TestSending::medicalServicesAllFunds()
{
    TestDatabase db;
    clinic::Connection c;
    clinicOfTheseTests(c);
    QTemporaryDir out;
    ClaimExportRun run(c, input(fixture::kMedical, out.path()));
    // With all funds chosen, the four NOS files are written even though one fund has no
    // prescription.
    QVERIFY(run.run());
    QCOMPARE(QDir(out.path()).entryList(QDir::Files, QDir::Name),
             (QStringList{"NOS1.TXT", "NOS2.TXT", "NOS3.TXT", "NOS4.TXT"}));
    QCOMPARE(fileBytes(out.path(), QStringLiteral("NOS1.TXT")), kNos1);
    QCOMPARE(fileBytes(out.path(), QStringLiteral("NOS2.TXT")), kNos2);
    QCOMPARE(fileBytes(out.path(), QStringLiteral("NOS3.TXT")), kNos3);
    QCOMPARE(fileBytes(out.path(), QStringLiteral("NOS4.TXT")), kNos4);
}

// Choosing one fund writes only its group's file, and that file holds the whole group. Employees
// and special patients both give kNos1, with the N-1 and N-5 blocks.
void TestSending::oneFund_data()
{
    QTest::addColumn<QString>("fund");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("employees") << "کارمندي" << "NOS1.TXT" << kNos1;
    QTest::newRow("special patients") << "بيماران خاص" << "NOS1.TXT" << kNos1;
    QTest::newRow("self-employed") << "خويش فرما" << "NOS2.TXT" << kNos2;
    QTest::newRow("Iranians") << "ايرانيان" << "NOS2.TXT" << kNos2;
    QTest::newRow("other groups") << "ساير اقشار" << "NOS3.TXT" << kNos3;
    QTest::newRow("rural") << "روستايي" << "NOS4.TXT" << kNos4;
}

void TestSending::oneFund()
{
    QFETCH(QString, fund);
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    TestDatabase db;
    clinic::Connection c;
    clinicOfTheseTests(c);
    QTemporaryDir out;
    ClaimRunInput in = input(fixture::kMedical, out.path());
    in.allFunds = false;
    in.fund = fund;
    ClaimExportRun run(c, in);
    QVERIFY(run.run());
    QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{file});
    QCOMPARE(fileBytes(out.path(), file), bytes);
}

// A fund without a file and an empty choice both stop the run with fundHasNoFile's message and
// write nothing.
void TestSending::oneFundWithoutFile_data()
{
    QTest::addColumn<QString>("fund");
    QTest::newRow("city inpatients") << "بستري شهري";
    QTest::newRow("none chosen") << "";
}

void TestSending::oneFundWithoutFile()
{
    QFETCH(QString, fund);
    TestDatabase db;
    clinic::Connection c;
    clinicOfTheseTests(c);
    QTemporaryDir out;
    ClaimRunInput in = input(fixture::kMedical, out.path());
    in.allFunds = false;
    in.fund = fund;
    ClaimExportRun run(c, in);
    QVERIFY(!run.run());
    QCOMPARE(Messages::shown(), QStringList{ClaimExportRun::fundHasNoFile(fund)});
    QVERIFY(QDir(out.path()).entryList(QDir::Files).isEmpty());
}

void TestSending::workTableLeftEmpty()
{
    TestDatabase db;
    clinic::Connection c;
    clinicOfTheseTests(c);
    // Before the run, a dsktt with a different layout and one row already exists.
    c.exec(QStringLiteral("CREATE TABLE dsktt (old TEXT)"));
    c.exec(QStringLiteral("INSERT INTO dsktt VALUES ('x')"));
    QTemporaryDir out;
    ClaimExportRun run(c, input(fixture::kTamin, out.path()));
    QVERIFY(run.run());
    QCOMPARE(clinic::columnNames(c, QStringLiteral("dsktt")),
             (QStringList{"int_code", "ozvcode", "tedad_fizio", "nahie", "fizio_nezam", "anjam_code", "full_p",
                          "bim_p", "sick_p"}));
    auto q = c.exec(QStringLiteral("SELECT count(*) FROM dsktt"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 0);
    q = c.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'dsktt'"));
    QVERIFY(q.next());
    // The rebuilt dsktt declares bim_p as VARCHAR(3), unlike the VARCHAR(10) of make_dsktt, and
    // this run creates no dsktt2.
    QVERIFY(q.value(0).toString().contains(QStringLiteral("bim_p VARCHAR(3)")));
    QVERIFY(!clinic::tableExists(c, QStringLiteral("dsktt2")));
}

// message is the text that must appear among the shown boxes, or empty when any message will do.
// sql, when not empty, changes the clinic before the run.
void TestSending::stopsLeaveEarlierFiles_data()
{
    QTest::addColumn<QString>("insurer");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");
    const QString tamin = fixture::kTamin;
    const QString medical = fixture::kMedical;
    const QString required = QStringLiteral("يکي از فيلدهايي که براي ارسال به بيمه ضروري است تکميل نشده است");
    // An unfilled start mask gives periodReversed, while an unfilled end gives periodIncomplete.
    QTest::newRow("start unfilled") << medical << "__/__/__" << "03/07/30" << "" << ClaimExportRun::periodReversed();
    QTest::newRow("start after end") << tamin << "03/07/30" << "03/07/01" << ""
                                     << ClaimExportRun::periodReversed();
    QTest::newRow("end unfilled") << tamin << "03/07/01" << "__/__/__" << ""
                                  << ClaimExportRun::periodIncomplete();
    QTest::newRow("empty period") << medical << "03/09/01" << "03/09/30" << "" << ClaimExportRun::nothingFound();
    QTest::newRow("none of the insurer") << QStringLiteral("نيروهاي مسلح") << "03/07/01" << "03/07/30" << ""
                                         << ClaimExportRun::nothingFound();
    QTest::newRow("insurer unknown") << QStringLiteral("بيمه ايران") << "03/07/01" << "03/07/30" << ""
                                     << ClaimExportRun::unknownInsurer(QStringLiteral("بيمه ايران"));
    QTest::newRow("no profile") << tamin << "03/07/01" << "03/07/30" << "DELETE FROM sabetha"
                                << ClaimExportRun::noProfile();
    // A name of blanks only gives noCentreName, while a NULL name gives profileIncomplete.
    QTest::newRow("blank clinic name") << medical << "03/07/01" << "03/07/30"
                                       << "UPDATE sabetha SET markaz_name = '   '" << ClaimExportRun::noCentreName();
    QTest::newRow("no clinic name") << tamin << "03/07/01" << "03/07/30" << "UPDATE sabetha SET markaz_name = NULL"
                                    << ClaimExportRun::profileIncomplete();
    // The stop falls on the second prescription, after the first block has been built, and the
    // earlier files must still stay as they were.
    QTest::newRow("K 0 row, first list") << tamin << "03/07/01" << "03/07/30"
                                         << "UPDATE list_of_khadamat SET k_of_this = 0 WHERE kh_int_code IN ('904', "
                                            "'905')"
                                         << required;
    QTest::newRow("K 0 row, last block") << medical << "03/07/01" << "03/07/30"
                                         << "UPDATE list_of_khadamat SET k_of_this = 0 WHERE kh_int_code = '914'"
                                         << required;
    QTest::newRow("no region") << tamin << "03/07/01" << "03/07/30"
                               << "UPDATE khadamat SET kh_ozvcode3 = NULL" << required;
    QTest::newRow("no physiotherapist code") << medical << "03/07/01" << "03/07/30"
                                             << "UPDATE khadamat SET kh_fizio_nemzam = NULL "
                                                "WHERE kh_full_price = 60"
                                             << required;
    QTest::newRow("physician missing") << tamin << "03/07/01" << "03/07/30"
                                       << "UPDATE khadamat SET pezeshk_code = 55 WHERE kh_full_price = 25"
                                       << required;
    QTest::newRow("no session count") << tamin << "03/07/01" << "03/07/30"
                                      << "UPDATE khadamat SET kh_tedad_fizio = NULL WHERE kh_full_price = 25"
                                      << required;
    // The booklet number holds a character with no code page 1256 byte. Any message is accepted,
    // but files must stay untouched.
    QTest::newRow("character without a byte") << tamin << "03/07/01" << "03/07/30"
                                               << "UPDATE sick SET s_bimcode = 'B中1' WHERE s_bm_k = 103" << "";
}

void TestSending::stopsLeaveEarlierFiles()
{
    QFETCH(QString, insurer);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, sql);
    QFETCH(QString, message);
    TestDatabase db;
    clinic::Connection c;
    clinicOfTheseTests(c);
    if (!sql.isEmpty())
        c.exec(sql);
    QTemporaryDir out;
    // Each of the five file names first gets known content, so a stop that wrote, truncated or
    // deleted any of them would change the map.
    for (const QString name : {"NOS1.TXT", "NOS2.TXT", "NOS3.TXT", "NOS4.TXT", "TAMIN.TXT"}) {
        QFile f(QDir(out.path()).filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("earlier claim of " + name.toLatin1() + "\r\n");
    }
    const QMap<QString, QByteArray> before = folderContents(out.path());

    ClaimRunInput in = input(insurer, out.path());
    in.firstDay = first;
    in.lastDay = last;
    ClaimExportRun run(c, in);
    // The run starts with the bar at 30 rather than 0.
    run.setProgress(30);
    QVERIFY(!run.run());
    QCOMPARE(folderContents(out.path()), before);
    QVERIFY(!Messages::shown().isEmpty());
    // The required-field stop's sentence heads its box, followed by what it concerns.
    if (!message.isEmpty())
        QVERIFY2(std::any_of(Messages::shown().cbegin(), Messages::shown().cend(),
                             [&](const QString& m) { return m == message || m.startsWith(message + '\n'); }),
                 qPrintable(Messages::shown().join(QLatin1Char('|'))));
    // No stop may show the success sentence.
    for (const QString& m : Messages::shown())
        QVERIFY(!m.contains(QStringLiteral("کپي شده است")));
}

void TestSending::requiredFieldStopShowsTheInsurerCodeFirst_data()
{
    QTest::addColumn<QString>("insurer");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("code");      // the first box: the insurer code of the patient looked up last
    QTest::addColumn<QString>("concerns");  // what follows the sentence in the second box
    QTest::newRow("no region, first prescription")
        << fixture::kTamin << "UPDATE khadamat SET kh_ozvcode3 = NULL" << "103"
        << QStringLiteral("علي احمدي به شماره دفترچه B-1 - نسخه شماره 1 با اولين جلسه 03/07/03");
    // The prescription number is 11: ali's three prescriptions and the three that reach no file
    // come first as 1 to 6, then the funds 1, 7, 5, 2 and 6 get 7 to 11.
    QTest::newRow("no physiotherapist code, fund 6")
        << fixture::kMedical << "UPDATE khadamat SET kh_fizio_nemzam = NULL WHERE kh_full_price = 60" << "105"
        << QStringLiteral("مريم N-6 به شماره دفترچه N-6 - نسخه شماره 11 با اولين جلسه 03/07/11");
    // Before any prescription: the first patient of the table, of another insurer here.
    QTest::newRow("no clinic code") << fixture::kMedical << "UPDATE bime SET phis_code = NULL WHERE bim_code = 105"
                                    << "103"
                                    << QStringLiteral("کد مرکز نزد بيمه «خدمات درماني» در جدول بيمه ها ثبت نشده است");
}

// The required-field stop of this window: first a box with the insurer code of the patient,
// then the sentence, both without a title; the sentence names the prescription it concerns.
void TestSending::requiredFieldStopShowsTheInsurerCodeFirst()
{
    QFETCH(QString, insurer);
    QFETCH(QString, sql);
    QFETCH(QString, code);
    QFETCH(QString, concerns);
    TestDatabase db;
    clinic::Connection c;
    clinicOfTheseTests(c);
    c.exec(sql);
    QTemporaryDir out;
    ClaimExportRun run(c, input(insurer, out.path()));
    QVERIFY(!run.run());
    // Exactly two boxes: the insurer code first, then the sentence and what it concerns, joined by
    // a newline.
    QCOMPARE(Messages::shown(),
             (QStringList{code, QStringLiteral("يکي از فيلدهايي که براي ارسال به بيمه ضروري است تکميل نشده است") +
                                    QLatin1Char('\n') + concerns}));
    QCOMPARE(Messages::shownTitles(), (QStringList{QString(), QString()}));
    // The folder starts empty and must stay empty.
    QCOMPARE(folderContents(out.path()), (QMap<QString, QByteArray>{}));
}

// advancedProgress(value, n) is applied n times starting from 0. The rows fit a step of 50/n in
// integer division: 50/10 = 5 ten times gives 50, 50/40 = 1 forty times gives 40, and 50/100 = 0
// leaves the bar at 0.
void TestSending::progressSteps_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("afterWalk");
    QTest::newRow("10") << 10 << 50;
    QTest::newRow("40") << 40 << 40;
    QTest::newRow("100") << 100 << 0;
    QTest::newRow("150") << 150 << 0;
    QTest::newRow("1") << 1 << 50;
}

void TestSending::progressSteps()
{
    QFETCH(int, n);
    QFETCH(int, afterWalk);
    int value = 0;
    for (int i = 0; i < n; ++i)
        value = claims::advancedProgress(value, n);
    QCOMPARE(value, afterWalk);
}

void TestSending::progressOfARun()
{
    TestDatabase db;
    clinic::Connection c;
    fixture::profile(c);
    fixture::physicians(c);
    fixture::insurerCodes(c);
    const qint64 who = fixture::patient(c, QStringLiteral("علي"), QStringLiteral("احمدي"), 103, 1, 0,
                                        QStringLiteral("B-1"));
    for (int i = 0; i < 10; ++i) {
        fixture::Prescription p;
        p.patient = who;
        p.visit = QStringLiteral("03/07/%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        p.first = p.visit;
        p.last = QStringLiteral("03/07/20");
        fixture::service(c, fixture::prescription(c, p), 1, QStringLiteral("901"), 1);
    }
    // Every service row gets a physiotherapist code, so the run does not stop on that required
    // field.
    c.exec(QStringLiteral("UPDATE khadamat SET kh_fizio_nemzam = 'F1'"));
    QTemporaryDir out;
    ClaimExportRun run(c, input(fixture::kTamin, out.path()));
    QList<int> seen;
    run.progressChanged = [&](int v) { seen << v; };
    QVERIFY(run.run());
    // Ten steps of 5 come from 50/10, and the last report, 100, comes at the end of the run.
    QCOMPARE(seen, (QList<int>{5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 100}));

    // A second run starts where the bar stands.
    seen.clear();
    ClaimExportRun again(c, input(fixture::kTamin, out.path()));
    // Starting from 100 there are still ten step reports and a final 100. Only their count and the
    // last value are checked.
    again.setProgress(100);
    again.progressChanged = [&](int v) { seen << v; };
    QVERIFY(again.run());
    QCOMPARE(seen.size(), 11);
    QCOMPARE(seen.last(), 100);
}

void TestSending::windowAfterLoading()
{
    TestDatabase db;
    auto* w = Forms::get<sending>();
    QCOMPARE(w->windowTitle(), QStringLiteral("تهيه فايلهاي قابل ارسال به بيمه"));
    QCOMPARE(w->XPCombo1->Text(), QString());
    // XPCombo1 and XPCombo2 start with no text. XPCombo2 is enabled because Check1 starts checked,
    // and XPCombo3 holds twelve entries.
    QCOMPARE(w->XPCombo1->count(), 4);
    QVERIFY(w->Check1->isChecked());
    QVERIFY(w->XPCombo2->isEnabled());
    QCOMPARE(w->XPCombo2->count(), 7);
    QCOMPARE(w->XPCombo2->itemText(0), QStringLiteral("کارمندي"));
    QCOMPARE(w->XPCombo2->Text(), QString());
    QCOMPARE(w->XPCombo3->count(), 12);
    // Text4 starts with the first two characters of today's Persian date.
    QCOMPARE(w->Text4->text(), TodayPersianDate().left(2));
    QCOMPARE(w->Text1->Text(), QStringLiteral("__/__/__"));
    QCOMPARE(w->ProgBarXP1->value(), 0);
    QCOMPARE(w->Label5->text(), QStringLiteral("درايو مقصد را براي انتقال فايلها به بيمه انتخاب کنيد"));
    QCOMPARE(w->Text3->text(), QDir::toNativeSeparators(QDir::homePath()));

    QTemporaryDir dir;
    // A queued path stands in for the user's folder choice. A queued empty string acts as a
    // cancelled pick, which leaves the previous folder in place.
    platform::Pickers::queue(dir.path());
    QTest::mouseClick(w->Dir1, Qt::LeftButton);
    QCOMPARE(w->Text3->text(), QDir::toNativeSeparators(dir.path()));
    platform::Pickers::queue(QString());
    QTest::mouseClick(w->Dir1, Qt::LeftButton);
    QCOMPARE(w->Text3->text(), QDir::toNativeSeparators(dir.path()));

    // The year is typed in Persian digits, and the filled dates show it in ASCII.
    w->Text4->setText(QStringLiteral("۰۳"));
    pick(w->XPCombo3, PersianMonthNumber(QStringLiteral("مهر")) - 1);
    QCOMPARE(w->Text1->Text(), QStringLiteral("03/07/01"));
    QCOMPARE(w->Text2->Text(), QStringLiteral("03/07/30"));

    w->resize(w->sizeHint());
    w->show();
    // The screenshot must be saved to the temporary folder.
    QVERIFY(w->grab().save(QDir::temp().filePath(QStringLiteral("sending.png"))));
}

void TestSending::windowTransfer()
{
    TestDatabase db;
    {
        // The fixture's connection closes at the end of this block, before the window is created.
        clinic::Connection c;
        clinicOfTheseTests(c);
    }
    auto* w = Forms::get<sending>();
    QTemporaryDir out;
    // The folder text carries two trailing blanks. The done message repeats them, yet the file
    // lands in the folder without them.
    w->Text3->setText(out.path() + QStringLiteral("  "));
    w->Text4->setText(QStringLiteral("03"));
    pick(w->XPCombo3, PersianMonthNumber(QStringLiteral("مهر")) - 1);
    pick(w->XPCombo1, w->XPCombo1->findText(fixture::kMedical));
    // Unchecking Check1 chooses a single fund, and index 0 of XPCombo2 is employees, whose file is
    // NOS1.
    w->Check1->setChecked(false);
    pick(w->XPCombo2, 0);
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    QCOMPARE(Messages::shown(), QStringList{done(out.path() + QStringLiteral("  "))});
    QCOMPARE(Messages::shownTitles(), QStringList{QString()});
    QCOMPARE(w->ProgBarXP1->value(), 100);
    QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{"NOS1.TXT"});
    QCOMPARE(fileBytes(out.path(), QStringLiteral("NOS1.TXT")), kNos1);
}

QTEST_MAIN(TestSending)
#include "test_sending.moc"

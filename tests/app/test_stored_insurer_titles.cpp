// An insurer's title, file name or a claim value stored by an earlier build with a mark at its end
// (a paste) or the other yeh (a Persian keyboard): the month's statements and the claim run agree
// on the insurer, and the claim files carry no mark.

#include <QtTest>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "../export/claim_fixture.h"
#include "common/database.h"
#include "export/claim_export_run.h"
#include "platform/messages.h"
#include "platform/testmode.h"
#include "reports/statement.h"
#include "test_database.h"

using claims::ClaimExportRun;
using claims::ClaimRunInput;
using platform::Messages;

namespace {

const QString kMosalah = QStringLiteral("نيروهاي مسلح");

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// The prescriptions of claim files: their count and the sum of their insurer shares (<IS>).
struct Claimed {
    qint64 count = 0;
    double insurerShare = 0;
};

Claimed claimedIn(const QStringList& files)
{
    Claimed out;
    for (const QString& path : files)
        for (const QByteArray& line : readAll(path).split('\n')) {
            const int from = line.indexOf("<IS>");  // one a PH line: one a prescription
            if (from < 0)
                continue;
            ++out.count;
            out.insurerShare += line.mid(from + 4, line.indexOf("</IS>") - from - 4).toDouble();
        }
    return out;
}

// Two Armed Forces patients (booklets of kinds 1 and 8) with a prescription each in the month.
void armedForces(clinic::Connection& c)
{
    c.exec(QStringLiteral("UPDATE bime SET phis_code = '3344' WHERE bim_code = 104"));
    int kind = 1;
    for (const int bim : {900, 450}) {
        const qint64 patient = fixture::patient(c, QStringLiteral("حسن"), QStringLiteral("محمدي"), 104, 1, 1,
                                                QStringLiteral("M-%1").arg(bim));
        c.exec(QStringLiteral("UPDATE sick SET s_daftar_k = ? WHERE s_autocode = ?"), {kind, patient});
        kind = 8;
        fixture::Prescription p;
        p.patient = patient;
        p.visit = QStringLiteral("03/07/03");
        p.first = QStringLiteral("03/07/04");
        p.last = QStringLiteral("03/07/20");
        p.full = 2 * bim;
        p.bim = bim;
        p.sick = bim;
        fixture::service(c, fixture::prescription(c, p), 1, QStringLiteral("901"), 1);
    }
}

ClaimRunInput month(const QString& insurer, const QString& folder)
{
    ClaimRunInput in;
    in.firstDay = QStringLiteral("03/07/01");
    in.lastDay = QStringLiteral("03/07/30");
    in.insurer = insurer;
    in.folder = folder;
    return in;
}

}  // namespace

class TestStoredInsurerTitles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { platform::setTestMode(true); }
    void init() { Messages::reset(); }

    void statementEqualsTheClaimRun_data();
    void statementEqualsTheClaimRun();
    void fileNameWithAMark_data();
    void fileNameWithAMark();
    void claimValueWithAMark_data();
    void claimValueWithAMark();
};

void TestStoredInsurerTitles::statementEqualsTheClaimRun_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("stored");  // bim_name as an earlier build stored it
    QTest::addColumn<QString>("box");     // the title the statement's box and the export's box show
    const QString rlm(QChar(0x200F)), lrm(QChar(0x200E));
    const auto ss = int(statement::Kind::SocialSecurity);
    const auto af = int(statement::Kind::ArmedForces);
    const auto ms = int(statement::Kind::MedicalServices);
    QTest::newRow("Social Security, a mark after it") << ss << 103 << fixture::kTamin + rlm << fixture::kTamin;
    QTest::newRow("Social Security, a mark before it") << ss << 103 << lrm + fixture::kTamin << fixture::kTamin;
    QTest::newRow("Social Security, the Persian yeh") << ss << 103 << QStringLiteral("تامین اجتماعی") << fixture::kTamin;
    QTest::newRow("Social Security, the box with the Persian yeh")
        << ss << 103 << fixture::kTamin << QStringLiteral("تامین اجتماعی");
    QTest::newRow("Armed Forces, a mark after it") << af << 104 << kMosalah + rlm << kMosalah;
    QTest::newRow("Armed Forces, the Persian yeh") << af << 104 << QStringLiteral("نیروهای مسلح") << kMosalah;
    QTest::newRow("Medical Services, the Persian yeh and a mark")
        << ms << 105 << QStringLiteral("خدمات درمانی") + rlm << fixture::kMedical;
    QTest::newRow("Social Security, as the standard row") << ss << 103 << fixture::kTamin << fixture::kTamin;
}

// The statement of an insurer whose title is stored with a mark or the other yeh counts the
// prescriptions the month's claim files carry, with the same insurer shares.
void TestStoredInsurerTitles::statementEqualsTheClaimRun()
{
    QFETCH(int, kind);
    QFETCH(int, code);
    QFETCH(QString, stored);
    QFETCH(QString, box);
    TestDatabase db;
    clinic::Connection c;
    fixture::smallClinic(c);
    armedForces(c);
    c.exec(QStringLiteral("UPDATE bime SET bim_name = ? WHERE bim_code = ?"), {stored, code});
    // Funds 6 and 7 go to different rows of the two by their own rules: left out here.
    c.exec(QStringLiteral("DELETE FROM khadamat WHERE bimar_code IN "
                          "(SELECT s_autocode FROM sick WHERE s_bm_k = 105 AND box IN (6, 7))"));

    QTemporaryDir out;
    QVERIFY(ClaimExportRun(c, month(box, out.path())).run());
    QStringList files;
    for (const QString& name : QDir(out.path()).entryList(QDir::Files, QDir::Name))
        files << QDir(out.path()).filePath(name);
    const Claimed claimed = claimedIn(files);
    QVERIFY(claimed.count > 0);

    statement::Input in;
    in.kind = statement::Kind(kind);
    in.insurerText = box;
    in.first = QStringLiteral("03/07/01");
    in.last = QStringLiteral("03/07/30");
    in.month = QStringLiteral("مهر");
    in.year = QStringLiteral("03");
    const statement::Result r = statement::compute(c, in);
    QCOMPARE(r.outcome, statement::Outcome::Computed);
    QCOMPARE(r.row.figures.ted_noskhe, claimed.count);
    QCOMPARE(r.row.figures.mab_jam, claimed.insurerShare);
}

void TestStoredInsurerTitles::fileNameWithAMark_data()
{
    QTest::addColumn<QString>("filname");
    QTest::newRow("a mark after it") << QStringLiteral("TAMIN\u200F");
    QTest::newRow("a mark before it") << QStringLiteral("\u200ETAMIN");
    QTest::newRow("a byte-order mark before it") << QStringLiteral("\uFEFFTAMIN");
    QTest::newRow("a blank and a mark after it") << QStringLiteral("TAMIN \u200F");
    QTest::newRow("as the standard row") << QStringLiteral("TAMIN");
}

// The insurer's file name stored with a mark names last month's TAMIN.TXT, which the run
// replaces: no second file beside it.
void TestStoredInsurerTitles::fileNameWithAMark()
{
    QFETCH(QString, filname);
    TestDatabase db;
    clinic::Connection c;
    fixture::smallClinic(c);
    QTemporaryDir clean;
    QVERIFY(ClaimExportRun(c, month(fixture::kTamin, clean.path())).run());

    c.exec(QStringLiteral("UPDATE bime SET filname = ? WHERE bim_code = 103"), {filname});
    QTemporaryDir out;
    {
        QFile earlier(QDir(out.path()).filePath(QStringLiteral("TAMIN.TXT")));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("last month\r\n");
    }
    Messages::reset();
    QVERIFY(ClaimExportRun(c, month(fixture::kTamin, out.path())).run());
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), QStringList{"TAMIN.TXT"});
    QCOMPARE(readAll(QDir(out.path()).filePath(QStringLiteral("TAMIN.TXT"))),
             readAll(QDir(clean.path()).filePath(QStringLiteral("TAMIN.TXT"))));
}

void TestStoredInsurerTitles::claimValueWithAMark_data()
{
    QTest::addColumn<QString>("update");  // the statement that stores the value
    QTest::addColumn<QString>("stored");
    const QString booklet = QStringLiteral("UPDATE sick SET s_bimcode = ? WHERE s_bimcode = 'B-100  '");
    QTest::newRow("booklet, a mark after it") << booklet << QStringLiteral("B-100  \u200F");
    QTest::newRow("booklet, a mark before it") << booklet << QStringLiteral("\u200FB-100  ");
    QTest::newRow("booklet, a joiner and a mark after it") << booklet << QStringLiteral("B-100  \u200C\u200F");
    QTest::newRow("validity, a mark after it")
        << QStringLiteral("UPDATE sick SET s_db_validate = ? WHERE s_bimcode = 'B-100  '") << QStringLiteral("14040101\u200F");
    QTest::newRow("clinic code at the insurer, a mark after it")
        << QStringLiteral("UPDATE bime SET phis_code = ? WHERE bim_code = 103") << QStringLiteral("1234\u200F");
    QTest::newRow("clinic code, a byte-order mark before it")
        << QStringLiteral("UPDATE sabetha SET co_code = ?") << QStringLiteral("\uFEFF0912");
    QTest::newRow("centre name, a mark after it")
        << QStringLiteral("UPDATE sabetha SET markaz_name = ?") << QStringLiteral("کلينیک ۲\u200F");
}

// A claim value an earlier build stored with a mark at its end is written as the same value
// stored clean: no byte 0xFE (U+200F in the claim file's code page) inside its element.
void TestStoredInsurerTitles::claimValueWithAMark()
{
    QFETCH(QString, update);
    QFETCH(QString, stored);
    TestDatabase db;
    clinic::Connection c;
    fixture::smallClinic(c);
    QTemporaryDir clean;
    QVERIFY(ClaimExportRun(c, month(fixture::kTamin, clean.path())).run());
    const QByteArray expected = readAll(QDir(clean.path()).filePath(QStringLiteral("TAMIN.TXT")));

    QCOMPARE(c.exec(update, {stored}).numRowsAffected(), 1);
    QTemporaryDir out;
    Messages::reset();
    QVERIFY(ClaimExportRun(c, month(fixture::kTamin, out.path())).run());
    const QByteArray written = readAll(QDir(out.path()).filePath(QStringLiteral("TAMIN.TXT")));
    QVERIFY(!written.contains('\xFE'));
    QCOMPARE(written, expected);
}

QTEST_MAIN(TestStoredInsurerTitles)
#include "test_stored_insurer_titles.moc"

// A read that fails part way (one damaged page of the prescriptions) is an error: the
// computations say so and show or write no figure, instead of taking the rows read so far for
// all of them.

#include <QtTest>

#include "../export/claim_fixture.h"
#include "../reports/report_fixture.h"
#include "common/database.h"
#include "export/claim_export_run.h"
#include "finance/income_summary.h"
#include "platform/forms.h"
#include "platform/messages.h"
#include "platform/report_control.h"
#include "reports/rep_mahane.h"
#include "reports/service_report.h"
#include "platform/testmode.h"
#include "reports/statement.h"
#include "test_damage.h"
#include "test_database.h"

namespace {

const QString kDamaged = QStringLiteral("فايل اطلاعات آسيب ديده است؛ لطفا آخرين نسخه پشتيبان را به جاي آن بگذاريد.");

// 300 prescriptions of Medical Services patients in Khordad 03, spread over many pages; then
// the page holding the 150th is wiped.
void damagedClinic(const QString& file)
{
    {
        clinic::Connection c(file);
        rfix::profile(c);
        clinic::Transaction t(c);
        for (int i = 1; i <= 300; ++i) {
            const qint64 p = rfix::priced(c, rfix::patient(c, 105, 1, 1), 100, 1000);
            c.exec(QStringLiteral("UPDATE khadamat SET kh_anjam = ?, real_daryaft = 10 WHERE kh_autocode = ?"),
                   {QStringLiteral("P%1:").arg(i, 3, 10, QLatin1Char('0')) + QString(200, QLatin1Char('x')), p});
        }
        t.commit();
    }
    QVERIFY(test_damage::damagePageHolding(file, "P150:"));
}

// 300 Social Security prescriptions of Mehr 03 with a service each, for the claim export;
// then the page holding the 150th prescription is wiped.
void damagedClaims(const QString& file)
{
    {
        clinic::Connection c(file);
        fixture::profile(c);
        fixture::physicians(c);
        fixture::insurerCodes(c);
        clinic::Transaction t(c);
        const qint64 ali = fixture::patient(c, QStringLiteral("علي"), QStringLiteral("احمدي"), 103, 1, 0,
                                            QStringLiteral("B-100"));
        for (int i = 1; i <= 300; ++i) {
            fixture::Prescription p;
            p.patient = ali;
            p.visit = QStringLiteral("03/07/05");
            p.first = QStringLiteral("03/07/05");
            p.last = QStringLiteral("03/07/20");
            const qint64 key = fixture::prescription(c, p);
            fixture::service(c, key, 1, QStringLiteral("901"), 2);
            c.exec(QStringLiteral("UPDATE khadamat SET kh_anjam = ? WHERE kh_autocode = ?"),
                   {QStringLiteral("P%1:").arg(i, 3, 10, QLatin1Char('0')) + QString(200, QLatin1Char('x')), key});
        }
        t.commit();
    }
    QVERIFY(test_damage::damagePageHolding(file, "P150:"));
}

}  // namespace

class TestFailedReads : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { platform::setTestMode(true); }

    void statementComputeFails()
    {
        TestDatabase db;
        damagedClinic(db.file());
        clinic::Connection c(db.file());
        statement::Input in;
        in.kind = statement::Kind::MedicalServices;
        in.insurerText = QStringLiteral("خدمات درماني");
        in.first = QStringLiteral("03/03/01");
        in.last = QStringLiteral("03/03/31");
        in.month = QStringLiteral("خرداد");
        in.year = QStringLiteral("03");
        try {
            const statement::Result r = statement::compute(c, in);
            QFAIL(qPrintable(QString("computed %1 prescriptions").arg(r.row.figures.ted_noskhe)));
        } catch (const clinic::DbError& e) {
            QCOMPARE(clinic::failureText(e, "statement"), kDamaged);
        }
        // No figure written.
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM rep_s_hesab")).toInt(), 0);
    }

    void incomeComputationFails_data()
    {
        QTest::addColumn<int>("basis");
        QTest::newRow("actual payments") << int(finance::IncomeBasis::ActualPayments);
    }

    void incomeComputationFails()
    {
        QFETCH(int, basis);
        TestDatabase db;
        damagedClinic(db.file());
        clinic::Connection c(db.file());
        try {
            const finance::IncomeRun run =
                finance::computeIncome(c, finance::IncomeBasis(basis), QStringLiteral("03/03/01"), QStringLiteral("03/03/31"));
            QFAIL(qPrintable(QString("computed %1 patients").arg(run.count)));
        } catch (const clinic::DbError& e) {
            QCOMPARE(clinic::failureText(e, "income"), kDamaged);
        }
    }

    // The service-information report over every insurer stops with its own failure text and the
    // Persian cause: no page is printed and its work table holds no row.
    void reportRunFails()
    {
        TestDatabase db;
        damagedClinic(db.file());
        platform::Messages::reset();
        platform::ReportControl::clearRuns();
        auto* w = platform::Forms::show<rep_mahane>();
        w->Text3->setText(QStringLiteral("03"));
        const int khordad = w->XPCombo2->findText(QStringLiteral("خرداد"));
        w->XPCombo2->setCurrentIndex(khordad);
        emit w->XPCombo2->activated(khordad);
        QCOMPARE(w->Text1->Text(), QStringLiteral("03/03/01"));
        platform::Messages::queue(platform::Messages::No);
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        QCOMPARE(platform::Messages::shown(),
                 (QStringList{QString::fromUtf8(service_report::kAllInsurersQuestion),
                              QStringLiteral("Command3_Clickخطا در \n") + kDamaged}));
        QCOMPARE(platform::ReportControl::runs().size(), 0);
        QVERIFY(w->isVisible());
        platform::Forms::unloadAll();
        platform::Forms::destroyPending();
        clinic::Connection c;
        if (clinic::tableExists(c, QStringLiteral("rep_mahane")))
            QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM rep_mahane")).toInt(), 0);
    }

    // The claim export stops with the Persian cause, and the folder is left as it was: the
    // earlier file of the insurer is still there, unchanged, and nothing new.
    void claimExportFails()
    {
        TestDatabase db;
        damagedClaims(db.file());
        QTemporaryDir out;
        {
            QFile earlier(QDir(out.path()).filePath(QStringLiteral("TAMIN.TXT")));
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("earlier run");
        }
        platform::Messages::reset();
        clinic::Connection c(db.file());
        claims::ClaimRunInput in;
        in.firstDay = QStringLiteral("03/07/01");
        in.lastDay = QStringLiteral("03/07/30");
        in.insurer = fixture::kTamin;
        in.folder = out.path();
        claims::ClaimExportRun run(c, in);
        QVERIFY(!run.run());
        QCOMPARE(platform::Messages::shown(),
                 QStringList{QStringLiteral("خطا در خواندن اطلاعات: ") + kDamaged});
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("TAMIN.TXT")});
        QFile earlier(QDir(out.path()).filePath(QStringLiteral("TAMIN.TXT")));
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("earlier run"));
    }
};

QTEST_MAIN(TestFailedReads)
#include "test_failed_reads.moc"

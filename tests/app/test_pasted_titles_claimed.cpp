// A title pasted into an entry window's combo as a clerk pastes a spreadsheet cell (with its
// line end), by the keys or the input method the window system gives the combo, or typed as
// the Persian keyboard spells it (its yeh, a half-space where the list has a blank), is stored
// as its code, and the month's claim run counts the prescription in its fund's file.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "../appointments/entry_windows.h"
#include "../export/claim_fixture.h"
#include "common/database.h"
#include "export/claim_export_run.h"
#include "platform/forms.h"
#include "platform/messages.h"
#include "platform/testmode.h"
#include "platform/xpcombo.h"
#include "test_database.h"
#include "text_arrival.h"

using namespace entry_windows;
using text_arrival::Way;

namespace {

// The booklet numbers (<SN>) of the prescriptions in a claim file.
QStringList bookletsIn(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no file)")};
    QStringList out;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const int from = line.indexOf("<SN>");
        if (from >= 0)
            out << QString::fromLatin1(line.mid(from + 4, line.indexOf("</SN>") - from - 4));
    }
    return out;
}

}  // namespace

class TestPastedTitlesClaimed : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { platform::setTestMode(true); }
    void init() { Messages::reset(); }
    void cleanup()
    {
        platform::Forms::unloadAll();
        platform::Forms::destroyPending();
    }
    void pastedFundIsClaimedInItsFile_data();
    void pastedFundIsClaimedInItsFile();
};

void TestPastedTitlesClaimed::pastedFundIsClaimedInItsFile_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("way");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");  // the combo's text after it
    QTest::addColumn<int>("fund");
    const QString villagers = QStringLiteral("روستايي") + QStringLiteral("\r\n");
    const QString selfEmployed = QStringLiteral("خويش فرما") + QStringLiteral("\r\n");
    for (const char* w : {"full", "compact", "reception"}) {
        const QString n = QString::fromLatin1(w);
        QTest::newRow(qPrintable(n + ", Ctrl+V")) << n << int(Way::CtrlV) << villagers << villagers.chopped(2) << 4;
        QTest::newRow(qPrintable(n + ", Shift+Insert"))
            << n << int(Way::ShiftInsert) << selfEmployed << selfEmployed.chopped(2) << 2;
        QTest::newRow(qPrintable(n + ", input method commit"))
            << n << int(Way::Commit) << villagers << villagers.chopped(2) << 4;
        // Typed key by key: the Persian yeh and the half-space key's U+200C.
        const QString typed = QStringLiteral("خویش\u200Cفرما");
        QTest::newRow(qPrintable(n + ", typed with its half-space")) << n << int(Way::Typed) << typed << typed << 2;
        const QString zwsp = QStringLiteral("\uFEFFروستايي\u200B");
        QTest::newRow(qPrintable(n + ", pasted with a byte-order mark and a zero-width space"))
            << n << int(Way::CtrlV) << zwsp << zwsp << 4;
    }
}

void TestPastedTitlesClaimed::pastedFundIsClaimedInItsFile()
{
    QFETCH(QString, window);
    QFETCH(int, way);
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    QFETCH(int, fund);
    TestDatabase db;
    setUpInsurers();
    {
        clinic::Connection c;
        fixture::profile(c);
        fixture::insurerCodes(c);
    }

    Entry e = open(window);
    e.newRecord();
    beginNewPatient(e);
    choose(e.insurer, kMedical);
    e.fillRest();
    // The fund box as a clerk pastes into it: a click, Ctrl+A, the paste, Tab out.
    QVERIFY(e.fund->isEnabled());
    e.fund->lineEdit()->setFocus(Qt::MouseFocusReason);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e.fund));
    QTest::keyClick(e.fund, Qt::Key_A, Qt::ControlModifier);
    text_arrival::arrive(e.fund->lineEdit(), Way(way), pasted);
    QCOMPARE(e.fund->Text(), shown);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(save(e), QStringList{kSaved});
    QCOMPARE(patientField(e.key->text().toLongLong(), QStringLiteral("box")).toInt(), fund);

    // The reception records no last session: the full window adds it when the sessions end.
    if (window == QLatin1String("reception")) {
        clinic::Connection c;
        c.exec(QStringLiteral("UPDATE khadamat SET kh_end_date = kh_date WHERE kh_autocode = ?"),
               {claimField(QStringLiteral("kh_autocode"))});
    }
    // The month of the prescription's last session, every fund.
    const QString last = claimField(QStringLiteral("kh_end_date")).toString();
    QVERIFY2(last.size() == 8, qPrintable(last));
    QTemporaryDir out;
    claims::ClaimRunInput in;
    in.firstDay = last.left(6) + QStringLiteral("01");
    in.lastDay = last.left(6) + QStringLiteral("29");
    in.insurer = kMedical;
    in.allFunds = true;
    in.folder = out.path();
    Messages::reset();
    {
        clinic::Connection c;
        claims::ClaimExportRun run(c, in);
        QVERIFY2(run.run(), qPrintable(Messages::shown().join(u'\n')));
    }
    for (int k = 1; k <= 4; ++k) {
        const QStringList booklets = bookletsIn(QDir(out.path()).filePath(QStringLiteral("NOS%1.TXT").arg(k)));
        QCOMPARE(booklets, k == fund ? QStringList{QStringLiteral("555")} : QStringList{});
    }
}

QTEST_MAIN(TestPastedTitlesClaimed)
#include "test_pasted_titles_claimed.moc"

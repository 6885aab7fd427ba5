// Dates typed key by key as they are written on paper, with their four-digit year, are the
// dates the same characters pasted give: the full window stores the prescription's visit and
// session dates so and the month's claim run counts it; the patients window stores the booklet's
// validity typed after a click in the middle of its empty box; the expense register stores the
// date the keys spell after a key taken back with Ctrl+Z.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "../appointments/entry_windows.h"
#include "../export/claim_fixture.h"
#include "common/database.h"
#include "entry/inp_khedmat.h"
#include "export/claim_export_run.h"
#include "finance/hazineh.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "platform/maskedbox.h"
#include "platform/messages.h"
#include "platform/testmode.h"
#include "refdata/bimar.h"
#include "test_database.h"

using namespace entry_windows;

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

// A click in the middle of the box, then each character a key to the focus widget, as the
// window system sends them.
void clickAndType(platform::MaskEdBox* box, const QString& keys)
{
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box));
    for (const QChar c : keys)
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
}

}  // namespace

class TestTypedDates : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { platform::setTestMode(true); }
    void init() { Messages::reset(); }
    void cleanup()
    {
        platform::Forms::unloadAll();
        platform::Forms::destroyPending();
    }
    void prescriptionDatesTypedAreClaimedInTheirMonth_data();
    void prescriptionDatesTypedAreClaimedInTheirMonth();
    void validityTypedAfterAClickInTheEmptyBox();
    void expenseDateTypedWithKeysUndone_data();
    void expenseDateTypedWithKeysUndone();
};

void TestTypedDates::prescriptionDatesTypedAreClaimedInTheirMonth_data()
{
    QTest::addColumn<QString>("keys");
    QTest::newRow("persian digits, four-digit year") << QStringLiteral("۱۴۰۵/۰۹/۲۴");
    QTest::newRow("eight digits") << QStringLiteral("14050924");
    QTest::newRow("two-digit year") << QStringLiteral("050924");
}

// New prescription; the visit, first- and last-session dates each emptied, clicked and typed,
// Enter to the next box; F2.
void TestTypedDates::prescriptionDatesTypedAreClaimedInTheirMonth()
{
    QFETCH(QString, keys);
    TestDatabase db;
    setUpInsurers();
    {
        clinic::Connection c;
        fixture::profile(c);
        fixture::insurerCodes(c);
    }
    Entry e = open(QStringLiteral("full"));
    e.newRecord();
    beginNewPatient(e);
    choose(e.insurer, kMedical);
    choose(e.fund, QStringLiteral("روستايي"));
    e.fillRest();
    auto* w = static_cast<inp_khedmat*>(e.w);
    w->text8->setText(QStringLiteral("1406/12/29"));
    w->MSHFlexGrid1->setTextMatrix(1, 1, QStringLiteral("05/09/24"));
    for (platform::MaskEdBox* box : {w->Text17, w->Text18, w->Text35}) {
        box->setText(QString());
        clickAndType(box, keys);
        QCOMPARE(box->Text(), QStringLiteral("05/09/24"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(box->Text(), QStringLiteral("05/09/24"));
        QCOMPARE(box->displayText(), QStringLiteral("05/09/24"));
    }
    QCOMPARE(save(e), QStringList{kSaved});
    for (const char* field : {"kh_visit_date", "kh_date", "kh_end_date"})
        QCOMPARE(claimField(QString::fromLatin1(field)).toString(), QStringLiteral("05/09/24"));

    // The month of its last session: the prescription is in its fund's file, NOS4.
    QTemporaryDir out;
    claims::ClaimRunInput in;
    in.firstDay = QStringLiteral("05/09/01");
    in.lastDay = QStringLiteral("05/09/30");
    in.insurer = kMedical;
    in.allFunds = true;
    in.folder = out.path();
    Messages::reset();
    {
        clinic::Connection c;
        claims::ClaimExportRun run(c, in);
        QVERIFY2(run.run(), qPrintable(Messages::shown().join(u'\n')));
    }
    QCOMPARE(bookletsIn(QDir(out.path()).filePath(QStringLiteral("NOS4.TXT"))), QStringList{QStringLiteral("555")});
}

// The booklet's validity "####/##/##", empty: a click in its middle, then the eight digits in
// Persian, as written on the booklet: stored as they were typed.
void TestTypedDates::validityTypedAfterAClickInTheEmptyBox()
{
    TestDatabase db;
    auto* w = platform::Forms::show<bimar>();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->Command1->click();
    w->Text1->setFocus(Qt::MouseFocusReason);
    typeChars(w->Text1, QStringLiteral("1"));
    QCOMPARE(w->text8->Text(), QStringLiteral("____/__/__"));
    clickAndType(w->text8, QStringLiteral("۱۴۰۶۱۲۲۹"));
    QCOMPARE(w->text8->Text(), QStringLiteral("1406/12/29"));
    w->Command7->click();
    const qint64 key = w->bimarLabel->text().toLongLong();
    QCOMPARE(patientField(key, QStringLiteral("s_db_validate")).toString(), QStringLiteral("14061229"));
}

void TestTypedDates::expenseDateTypedWithKeysUndone_data()
{
    QTest::addColumn<QString>("keys");  // each "<" Ctrl+Z, each ">" Ctrl+Shift+Z
    QTest::newRow("the day's digit undone, another typed") << QStringLiteral("۱۴۰۵/۰۹/۲۵<۴");
    QTest::newRow("the year's last digit undone, typed again") << QStringLiteral("۱۴۰۵<۵/۰۹/۲۴");
    QTest::newRow("two undone, redone") << QStringLiteral("۱۴۰۵/۰۹/۲۴<<>>");
    QTest::newRow("two undone, one redone, one typed") << QStringLiteral("۱۴۰۵/۰۹/۲۵<<>۴");
}

// The expense register: the date clicked and typed, a mistyped key taken back with Ctrl+Z (or
// taken back and given again), the typing goes on; the amount, F2: the date the keys that stand
// spell is stored.
void TestTypedDates::expenseDateTypedWithKeysUndone()
{
    QFETCH(QString, keys);
    TestDatabase db;
    auto* w = platform::Forms::show<hazineh>();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTest::mouseClick(w->Text1, Qt::LeftButton, Qt::NoModifier, w->Text1->rect().center());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->Text1));
    for (const QChar c : keys) {
        QWidget* focus = QApplication::focusWidget();
        if (c == u'<' || c == u'>')
            QTest::keySequence(focus, c == u'<' ? QKeySequence::Undo : QKeySequence::Redo);
        else
            QTest::sendKeyEvent(QTest::Click, focus, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(w->Text1->displayText(), QStringLiteral("05/09/24"));
    QTest::mouseClick(w->Text3, Qt::LeftButton);
    typeChars(w->Text3, QStringLiteral("150000"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shown().join(u'\n')));
    const qint64 key = w->rec->text().toLongLong();
    QVERIFY(key > 0);
    clinic::Connection c;
    auto q = c.exec(QStringLiteral("SELECT h_date, mablagh FROM hazineh WHERE h_autocode = ?"), {key});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("05/09/24"));
    QCOMPARE(q.value(1).toLongLong(), 150000);
}

QTEST_MAIN(TestTypedDates)
#include "test_typed_dates.moc"

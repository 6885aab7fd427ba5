// Every several-line box with a length keeps it whichever way text arrives: typed, Ctrl+V, the
// box's context menu, a middle-click paste, a drop, an input method's commit. Text arrives
// into the insurers' footer and into the clinical file's MRI box, the window saves, and the
// stored text is read back.

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "clinical/frm_files.h"
#include "clinical/text_box.h"
#include "common/database.h"
#include "platform/forms.h"
#include "platform/messages.h"
#include "refdata/bimeha.h"
#include "test_database.h"
#include "text_arrival.h"

using platform::Forms;
using platform::Messages;
using text_arrival::Way;

namespace {

QVariant scalar(const QString& sql, const QVariantList& params = {})
{
    clinic::Connection c;
    return c.scalar(sql, params);
}

const QString kLong = QString(300, QChar(0x0628));  // "ب" three hundred times

}  // namespace

class TestSeveralLineLimits : public QObject {
    Q_OBJECT
private slots:
    void init() { Messages::reset(); }
    void cleanup()
    {
        Forms::unloadAll();
        Forms::destroyPending();
    }
    void insurerFooter_data() { ways(); }
    void insurerFooter();
    void clinicalFileBox_data() { ways(); }
    void clinicalFileBox();

private:
    static void ways()
    {
        QTest::addColumn<int>("way");
        text_arrival::addWays();
    }
};

// The footer of the insurer on show: 130 characters at most, F2 stores them.
void TestSeveralLineLimits::insurerFooter()
{
    QFETCH(int, way);
    if (!text_arrival::possible(Way(way)))
        QSKIP("no selection to paste on this platform");
    TestDatabase db;
    auto* w = Forms::show<bimeha>();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // The insurer "تامين اجتماعي" picked in the list.
    const QList<QListWidgetItem*> found = w->List1->findItems(QStringLiteral("تامين اجتماعي"), Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    QTest::mouseClick(w->List1->viewport(), Qt::LeftButton, Qt::NoModifier,
                      w->List1->visualItemRect(found.first()).center());
    const QString key = w->Textbox1->text();
    QVERIFY(!key.isEmpty());
    w->Text11->clear();
    text_arrival::arrive(w->Text11, Way(way), QStringLiteral("Tehran "));
    text_arrival::arrive(w->Text11, Way(way), kLong);
    QCOMPARE(w->Text11->toPlainText().size(), 130);
    QVERIFY(w->Text11->toPlainText().startsWith(QStringLiteral("Tehran ")));
    QTest::keyClick(w->Text11, Qt::Key_F2);
    QCOMPARE(Messages::shown(), QStringList());
    const QString stored = scalar(QStringLiteral("SELECT pfooter FROM bime WHERE bimcode = ?"), {key}).toString();
    QCOMPARE(stored, w->Text11->toPlainText());
}

// The MRI box of a clinical file: 150 characters at most, Save stores them.
void TestSeveralLineLimits::clinicalFileBox()
{
    QFETCH(int, way);
    if (!text_arrival::possible(Way(way)))
        QSKIP("no selection to paste on this platform");
    TestDatabase db;
    auto* w = Forms::show<frm_files>();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->setPatientText(QStringLiteral("Text2"), QStringLiteral("رضايي"));
    w->setPatientText(QStringLiteral("Text1"), QStringLiteral("F-5"));
    w->bimar->setText(QStringLiteral("5"));
    w->showoffile();
    QCOMPARE(w->Text63->maxLength(), 150);
    text_arrival::arrive(w->Text63, Way(way), kLong);
    QCOMPARE(w->Text63->text().size(), 150);
    w->Command4->click();
    QCOMPARE(scalar(QStringLiteral("SELECT length(mri_cts) FROM s_files WHERE sick_files = 5")).toInt(), 150);
}

QTEST_MAIN(TestSeveralLineLimits)
#include "test_several_line_limits.moc"

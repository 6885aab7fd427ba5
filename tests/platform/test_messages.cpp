#include <QtTest>

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QStyle>

#include "platform/look.h"
#include "platform/messages.h"
#include "platform/testmode.h"

using platform::Messages;

class TestMessages : public QObject {
    Q_OBJECT
private slots:
    void init() { Messages::reset(); }

    void testModeIsOnOffscreen();
    void okIsRecordedAndReturns();
    void yesNo_data();
    void yesNo();
    void yesNoCancel_data();
    void yesNoCancel();
    void answersAreTakenInOrder();
    void clearShownKeepsQueue();
    void questionWithoutAnswerFailsLoudly();
    void leftToRightNoticeIsPaintedLeftToRight_data();
    void leftToRightNoticeIsPaintedLeftToRight();
    void watchedBoxIsTheBoxShown_data();
    void watchedBoxIsTheBoxShown();
};

namespace {

// The text of a laid-out box's label painted as Qt paints a plain label, its paragraph forced
// to one direction.
QImage forced(QLabel* label, const QString& text, Qt::LayoutDirection direction, const QImage& like)
{
    QImage image(like.size(), like.format());
    image.setDevicePixelRatio(like.devicePixelRatio());
    image.fill(label->palette().color(label->backgroundRole()));
    QPainter p(&image);
    p.setFont(label->font());
    p.setPen(label->palette().color(label->foregroundRole()));
    const int flags = int(QStyle::visualAlignment(direction, label->alignment())) |
                      (label->wordWrap() ? int(Qt::TextWordWrap) : 0) |
                      (direction == Qt::LeftToRight ? int(Qt::TextForceLeftToRight) : int(Qt::TextForceRightToLeft));
    const int m = label->margin();
    p.drawText(label->contentsRect().adjusted(m, m, -m, -m), flags, text);
    p.end();
    return image;
}

}  // namespace

void TestMessages::testModeIsOnOffscreen()
{
    // Under the offscreen platform nobody could answer a dialog.
    QVERIFY(platform::isTestMode());
}

void TestMessages::okIsRecordedAndReturns()
{
    Messages::ok(QStringLiteral("first"));
    Messages::ok(QStringLiteral("second"), QStringLiteral("title"), Messages::Icon::Critical);
    QCOMPARE(Messages::shown(), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    QCOMPARE(Messages::pending(), 0);
}

void TestMessages::yesNo_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("expected");
    QTest::newRow("yes") << int(Messages::Yes) << true;
    QTest::newRow("no") << int(Messages::No) << false;
}

void TestMessages::yesNo()
{
    QFETCH(int, answer);
    QFETCH(bool, expected);
    Messages::queue(Messages::Answer(answer));
    QCOMPARE(Messages::yesNo(QStringLiteral("delete?")), expected);
    QCOMPARE(Messages::shown(), QStringList{QStringLiteral("delete?")});
    QCOMPARE(Messages::pending(), 0);
}

void TestMessages::yesNoCancel_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("yes") << int(Messages::Yes);
    QTest::newRow("no") << int(Messages::No);
    QTest::newRow("cancel") << int(Messages::Cancel);
}

void TestMessages::yesNoCancel()
{
    QFETCH(int, answer);
    Messages::queue(Messages::Answer(answer));
    QCOMPARE(int(Messages::yesNoCancel(QStringLiteral("save changes?"))), answer);
    QCOMPARE(Messages::pending(), 0);
}

void TestMessages::answersAreTakenInOrder()
{
    Messages::queue(Messages::No);
    Messages::queue(Messages::Yes);
    Messages::queue(Messages::Cancel);
    Messages::ok(QStringLiteral("notice takes no answer"));
    QCOMPARE(Messages::yesNo(QStringLiteral("q1")), false);
    QCOMPARE(Messages::pending(), 2);
    QCOMPARE(Messages::yesNoCancel(QStringLiteral("q2")), Messages::Yes);
    QCOMPARE(Messages::yesNoCancel(QStringLiteral("q3")), Messages::Cancel);
    QCOMPARE(Messages::shown(),
             (QStringList{QStringLiteral("notice takes no answer"), QStringLiteral("q1"),
                          QStringLiteral("q2"), QStringLiteral("q3")}));
}

void TestMessages::clearShownKeepsQueue()
{
    Messages::queue(Messages::Yes);
    Messages::ok(QStringLiteral("x"));
    Messages::clearShown();
    QVERIFY(Messages::shown().isEmpty());
    QCOMPARE(Messages::pending(), 1);
    Messages::reset();
    QCOMPARE(Messages::pending(), 0);
}

void TestMessages::questionWithoutAnswerFailsLoudly()
{
    // qFatal ends the process, so the question is asked in a child run of this test.
    if (qEnvironmentVariableIsSet("MESSAGES_CHILD")) {
        const QString which = qEnvironmentVariable("MESSAGES_CHILD");
        if (which == QLatin1String("none"))
            Messages::yesNo(QStringLiteral("unanswered"));
        else {
            Messages::queue(Messages::Cancel);
            Messages::yesNo(QStringLiteral("cancel is no answer to yes/no"));
        }
        return;
    }
    for (const QString which : {QStringLiteral("none"), QStringLiteral("cancel")}) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MESSAGES_CHILD"), which);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("questionWithoutAnswerFailsLoudly")});
        QVERIFY(child.waitForFinished(60000));
        QVERIFY2(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0, qPrintable(which));
        QVERIFY(child.readAllStandardError().contains("Messages:"));
    }
}

void TestMessages::leftToRightNoticeIsPaintedLeftToRight_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("folder") << QStringLiteral("/home/clinic/claims");
    QTest::newRow("drive") << QStringLiteral("c:\\claims\\1403");
    QTest::newRow("a Persian folder of two words, held as a value")
        << QChar(0x202A) + QStringLiteral("/media/فلش/ارسال بیمه") + QChar(0x202C);
}

// The claim export's closing sentence, read left to right: "کپي شده است." stands at the left,
// the folder keeps its leading slash at its start. What the box's label paints is compared with
// the same text painted with its paragraph forced left to right, and right to left.
void TestMessages::leftToRightNoticeIsPaintedLeftToRight()
{
    QFETCH(QString, folder);
    const QString text =
        QStringLiteral("  کپي شده است.    ") + folder + QStringLiteral("  فايل مربوطه توليد و در مسير    ");
    QMessageBox box;
    Messages::layOutNotice(box, text, Qt::LeftToRight);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(label);
    QCOMPARE(box.layoutDirection(), Qt::LeftToRight);
    const QImage painted = label->grab().toImage();
    // The label holds the folder as written (isolated left to right).
    const QString held = platform::pathsAsWritten(text);
    const QImage leftToRight = forced(label, held, Qt::LeftToRight, painted);
    const QImage rightToLeft = forced(label, held, Qt::RightToLeft, painted);
    QVERIFY(leftToRight != rightToLeft);
    QVERIFY(painted != rightToLeft);
    QVERIFY(painted == leftToRight);
    // Qt lays a plain label's paragraph out by its text's first strong letter.
    QVERIFY(!label->text().isRightToLeft());

    // A right-to-left notice of the same text gets no mark before it; its path is held as written.
    QMessageBox other;
    Messages::layOutNotice(other, text, Qt::RightToLeft);
    QCOMPARE(other.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text(), platform::pathsAsWritten(text));
}

void TestMessages::watchedBoxIsTheBoxShown_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("notice") << "ok" << QStringList{QStringLiteral("تاييد")};
    QTest::newRow("notice read left to right") << "ltr" << QStringList{QStringLiteral("تاييد")};
    QTest::newRow("Yes/No") << "yesNo" << QStringList{QStringLiteral("بله"), QStringLiteral("خير")};
    QTest::newRow("Yes/No/Cancel") << "yesNoCancel"
                                   << QStringList{QStringLiteral("بله"), QStringLiteral("خير"), QStringLiteral("انصراف")};
}

// A test that watches the boxes is handed each one as the user would see it (its text with its
// path held as written, its title, its buttons, its direction), while the texts recorded stay as
// given and a question still takes its queued answer.
void TestMessages::watchedBoxIsTheBoxShown()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, buttons);
    const QString text = QStringLiteral("فايل PDF نوشته نشد:\n/tmp/گزارشها/ناموجود/x.pdf");
    const QString title = QStringLiteral("گزارش");
    int watched = 0;
    Messages::watchBoxes([&](QMessageBox &box) {
        ++watched;
        QVERIFY(box.isVisible());
        QCOMPARE(box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))->text().remove(QChar(0x200E)).remove(QChar(0x202A)).remove(QChar(0x202C)),
                 text);
        QCOMPARE(box.windowTitle(), title);
        QCOMPARE(box.layoutDirection(), kind == QLatin1String("ltr") ? Qt::LeftToRight : Qt::RightToLeft);
        QStringList captions;
        for (QAbstractButton *b : box.buttons())
            captions << b->text();
        captions.sort();
        QStringList wanted = buttons;
        wanted.sort();
        QCOMPARE(captions, wanted);
    });
    if (kind == QLatin1String("ok")) {
        Messages::ok(text, title);
    } else if (kind == QLatin1String("ltr")) {
        Messages::okLeftToRight(text, title);
    } else if (kind == QLatin1String("yesNo")) {
        Messages::queue(Messages::No);
        QVERIFY(!Messages::yesNo(text, title));
    } else {
        Messages::queue(Messages::Cancel);
        QCOMPARE(Messages::yesNoCancel(text, title), Messages::Cancel);
    }
    QCOMPARE(watched, 1);
    QCOMPARE(Messages::shown(), QStringList{text});
    QCOMPARE(Messages::pending(), 0);
    // reset() ends the watch.
    Messages::reset();
    Messages::ok(text);
    QCOMPARE(watched, 1);
}

QTEST_MAIN(TestMessages)
#include "test_messages.moc"

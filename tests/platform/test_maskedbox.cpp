#include <QtTest>

#include <QSignalSpy>

#include "platform/maskedbox.h"
#include "text_arrival.h"

using platform::MaskEdBox;

class TestMaskedBox : public QObject {
    Q_OBJECT
private slots:
    void emptyReadsAsBareMask_data();
    void emptyReadsAsBareMask();
    void typingFillsLeftToRight_data();
    void typingFillsLeftToRight();
    void setTextForms_data();
    void setTextForms();
    void persianDigitsTyped();
    void clearingByMaskOffAndOn();
    void withoutMaskIsPlainText();
    void changeFiresOnRealChangesOnly();
    void laidOutLeftToRightInRtlWindow();
    void enterStillReportedWhenPartlyTyped();
    void backspaceLeavesPrompt();
    void focusByCodeStartsAtFirstEmptyPlace_data();
    void focusByCodeStartsAtFirstEmptyPlace();
    void timeArrivesWhole_data();
    void timeArrivesWhole();
};

void TestMaskedBox::emptyReadsAsBareMask_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("empty");
    QTest::newRow("short date") << QStringLiteral("##/##/##") << QStringLiteral("__/__/__");
    QTest::newRow("long date") << QStringLiteral("####/##/##") << QStringLiteral("____/__/__");
}

void TestMaskedBox::emptyReadsAsBareMask()
{
    QFETCH(QString, mask);
    QFETCH(QString, empty);
    MaskEdBox box;
    box.setMask(mask);
    QCOMPARE(box.Text(), empty);
    QCOMPARE(box.Mask(), mask);
    box.setText(QString());
    QCOMPARE(box.Text(), empty);
}

void TestMaskedBox::typingFillsLeftToRight_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("partial") << QStringLiteral("##/##/##") << QStringLiteral("120") << QStringLiteral("12/0_/__");
    QTest::newRow("full") << QStringLiteral("##/##/##") << QStringLiteral("991231") << QStringLiteral("99/12/31");
    QTest::newRow("separators typed too") << QStringLiteral("##/##/##") << QStringLiteral("01/02/03")
                                          << QStringLiteral("01/02/03");
    QTest::newRow("too many digits") << QStringLiteral("##/##/##") << QStringLiteral("12345678")
                                     << QStringLiteral("12/34/56");
    QTest::newRow("letters refused") << QStringLiteral("##/##/##") << QStringLiteral("1a2")
                                     << QStringLiteral("12/__/__");
    QTest::newRow("year only") << QStringLiteral("####/##/##") << QStringLiteral("1402")
                               << QStringLiteral("1402/__/__");
}

void TestMaskedBox::typingFillsLeftToRight()
{
    QFETCH(QString, mask);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    // Fresh box, and a box emptied by code after holding a full date.
    MaskEdBox box;
    box.setMask(mask);
    QTest::keyClicks(&box, typed);
    QCOMPARE(box.Text(), expected);

    box.setText(QStringLiteral("1234567890"));
    box.setText(QString());
    QTest::keyClicks(&box, typed);
    QCOMPARE(box.Text(), expected);
}

void TestMaskedBox::setTextForms_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("expected");
    QTest::newRow("digits only") << QStringLiteral("##/##/##") << QStringLiteral("120131") << QStringLiteral("12/01/31");
    QTest::newRow("formatted") << QStringLiteral("##/##/##") << QStringLiteral("12/01/31") << QStringLiteral("12/01/31");
    QTest::newRow("partly filled") << QStringLiteral("##/##/##") << QStringLiteral("12/0_/__") << QStringLiteral("12/0_/__");
    QTest::newRow("bare mask") << QStringLiteral("##/##/##") << QStringLiteral("__/__/__") << QStringLiteral("__/__/__");
    QTest::newRow("persian digits") << QStringLiteral("##/##/##") << QString::fromUtf8("۱۲/۰۱/۳۱")
                                    << QStringLiteral("12/01/31");
    QTest::newRow("long date digits") << QStringLiteral("####/##/##") << QStringLiteral("14020115")
                                      << QStringLiteral("1402/01/15");
    QTest::newRow("long date formatted") << QStringLiteral("####/##/##") << QStringLiteral("1402/01/15")
                                         << QStringLiteral("1402/01/15");
}

void TestMaskedBox::setTextForms()
{
    QFETCH(QString, mask);
    QFETCH(QString, written);
    QFETCH(QString, expected);
    MaskEdBox box;
    box.setMask(mask);
    box.setText(written);
    QCOMPARE(box.Text(), expected);
}

void TestMaskedBox::persianDigitsTyped()
{
    MaskEdBox box;
    box.setMask(QStringLiteral("##/##/##"));
    for (QChar ch : QString::fromUtf8("۱۴٠"))
        QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    QCOMPARE(box.Text(), QStringLiteral("14/0_/__"));
}

void TestMaskedBox::clearingByMaskOffAndOn()
{
    // How the windows empty a date box: mask off, text emptied, mask back on.
    MaskEdBox box;
    box.setMask(QStringLiteral("##/##/##"));
    box.setText(QStringLiteral("02/03/04"));
    box.setMask(QString());
    QCOMPARE(box.Text(), QStringLiteral("02/03/04"));
    box.setText(QString());
    box.setMask(QStringLiteral("##/##/##"));
    QCOMPARE(box.Text(), QStringLiteral("__/__/__"));
    // A stored text that fits no mask is shown unmasked as it is.
    box.setMask(QString());
    box.setText(QStringLiteral("1402/1/5"));
    QCOMPARE(box.Text(), QStringLiteral("1402/1/5"));
}

void TestMaskedBox::withoutMaskIsPlainText()
{
    MaskEdBox box;
    QCOMPARE(box.Text(), QString());
    box.setText(QStringLiteral("free text_"));
    QCOMPARE(box.Text(), QStringLiteral("free text_"));
}

void TestMaskedBox::changeFiresOnRealChangesOnly()
{
    MaskEdBox box;
    box.setMask(QStringLiteral("##/##/##"));
    QSignalSpy spy(&box, &MaskEdBox::Change);
    box.setText(QStringLiteral("010203"));
    QCOMPARE(spy.count(), 1);
    box.setText(QStringLiteral("01/02/03"));   // same text again
    QCOMPARE(spy.count(), 1);
    box.setCursorPosition(0);
    QTest::keyClick(&box, Qt::Key_9);          // overwrites the first digit
    QCOMPARE(box.Text(), QStringLiteral("91/02/03"));
    QCOMPARE(spy.count(), 2);
    box.setText(QString());
    QCOMPARE(spy.count(), 3);
    box.setText(QStringLiteral("__/__/__"));
    QCOMPARE(spy.count(), 3);
}

void TestMaskedBox::laidOutLeftToRightInRtlWindow()
{
    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    auto *box = new MaskEdBox(&window);
    box->setMask(QStringLiteral("##/##/##"));
    QCOMPARE(box->layoutDirection(), Qt::LeftToRight);
}

void TestMaskedBox::enterStillReportedWhenPartlyTyped()
{
    MaskEdBox box;
    box.setMask(QStringLiteral("##/##/##"));
    QSignalSpy spy(&box, &QLineEdit::returnPressed);
    QTest::keyClicks(&box, QStringLiteral("14"));
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(spy.count(), 1);
}

void TestMaskedBox::backspaceLeavesPrompt()
{
    MaskEdBox box;
    box.setMask(QStringLiteral("##/##/##"));
    box.setText(QStringLiteral("12/34/56"));
    box.setCursorPosition(8);
    QTest::keyClick(&box, Qt::Key_Backspace);
    QCOMPARE(box.Text(), QStringLiteral("12/34/5_"));
}

void TestMaskedBox::focusByCodeStartsAtFirstEmptyPlace_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("partly typed: goes on") << QStringLiteral("12/0_/__") << QStringLiteral("12/07/__");
    QTest::newRow("full: overwrites from the start") << QStringLiteral("12/03/04") << QStringLiteral("72/03/04");
    QTest::newRow("empty") << QStringLiteral("__/__/__") << QStringLiteral("7_/__/__");
}

void TestMaskedBox::focusByCodeStartsAtFirstEmptyPlace()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QWidget window;
    auto *other = new QLineEdit(&window);
    auto *box = new MaskEdBox(&window);
    box->move(0, 40);
    box->setMask(QStringLiteral("##/##/##"));
    box->setText(before);
    box->setCursorPosition(box->text().size());
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    box->setFocus();
    QVERIFY(box->hasFocus());
    QTest::keyClick(box, Qt::Key_7);
    QCOMPARE(box->Text(), after);
}

// The visit list's time box: a time arriving whole ("9:30", a date and time copied from a
// spreadsheet) takes the whole box in the mask's shape, wherever the caret stands, or nothing
// changes; never "14:05" of a date nor "9_:30". Typed key by key, the mask fills as ever.
void TestMaskedBox::timeArrivesWhole_data()
{
    using text_arrival::Way;
    QTest::addColumn<int>("way");
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("arriving");
    QTest::addColumn<QString>("after");
    for (const auto& [way, name] : text_arrival::kAllWays) {
        if (way != Way::CtrlV && way != Way::MiddleClick && way != Way::Drop && way != Way::Commit)
            continue;
        QTest::addRow("%s, one-digit hour", name) << int(way) << QString() << "9:30" << "09:30";
        QTest::addRow("%s, persian digits", name) << int(way) << QString() << "۰۹:۳۰" << "09:30";
        QTest::addRow("%s, over a time held", name) << int(way) << "0800" << "09:30" << "09:30";
        QTest::addRow("%s, a date and time", name) << int(way) << QString() << "1405/09/02 10:30" << "10:30";
        QTest::addRow("%s, a date alone: nothing", name) << int(way) << "0800" << "1405/09/02" << "08:00";
        QTest::addRow("%s, one-digit minutes: nothing", name) << int(way) << QString() << "14:5" << "__:__";
    }
    QTest::newRow("typed, four digits") << int(Way::Typed) << QString() << "0930" << "09:30";
    QTest::newRow("typed, persian digits and the colon") << int(Way::Typed) << QString() << "۱۰:۳۰" << "10:30";
}

void TestMaskedBox::timeArrivesWhole()
{
    QFETCH(int, way);
    QFETCH(QString, held);
    QFETCH(QString, arriving);
    QFETCH(QString, after);
    if (!text_arrival::possible(text_arrival::Way(way)))
        QSKIP("no selection to paste on this platform: run under X");
    MaskEdBox box;
    box.setMask(QStringLiteral("##:##"));
    box.setText(held);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.setCursorPosition(held.isEmpty() ? 0 : 3);
    text_arrival::arrive(&box, text_arrival::Way(way), arriving);
    QCOMPARE(box.Text(), after);
}

QTEST_MAIN(TestMaskedBox)
#include "test_maskedbox.moc"

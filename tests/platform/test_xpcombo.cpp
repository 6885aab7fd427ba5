#include <QtTest>

#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>

#include "platform/xpcombo.h"

using platform::XPCombo;

namespace {

// Counts the focus-in events a widget receives.
class FocusInCounter : public QObject {
public:
    explicit FocusInCounter(QWidget *w) { w->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::FocusIn)
            ++count;
        return false;
    }
    int count = 0;
};

// A combo between two line edits on an active window.
struct Form {
    QWidget window;
    QLineEdit *before;
    XPCombo *combo;
    QLineEdit *after;
    Form()
    {
        auto *layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        combo = new XPCombo(&window);
        after = new QLineEdit(&window);
        layout->addWidget(before);
        layout->addWidget(combo);
        layout->addWidget(after);
        combo->AddItem(QStringLiteral("one"));
        combo->AddItem(QStringLiteral("two"));
        window.show();
        window.activateWindow();
    }
    bool ready() { return QTest::qWaitForWindowActive(&window); }
};

} // namespace

class TestXPCombo : public QObject {
    Q_OBJECT
private slots:
    void itemsAndText();
    void listIndexFollowsText_data();
    void listIndexFollowsText();
    void changeOnRealChanges();
    void clickOnlyForUserPick();
    void keyDownSeesEveryKeyOnce_data();
    void keyDownSeesEveryKeyOnce();
    void keyDownHandledSwallows();
    void validateBeforeFocusLeaves_data();
    void validateBeforeFocusLeaves();
    void validateCancelKeepsFocus_data();
    void validateCancelKeepsFocus();
    void noValidateWhenListOpens();
    void persianTyping();
    void addingItemsKeepsText();
};

void TestXPCombo::itemsAndText()
{
    XPCombo c;
    QVERIFY(c.isEditable());
    QCOMPARE(c.ListCount(), 0);
    c.AddItem(QString::fromUtf8("خدمات درماني"));
    c.AddItem(QStringLiteral("two"));
    QCOMPARE(c.ListCount(), 2);
    c.setText(QStringLiteral("typed"));
    QCOMPARE(c.Text(), QStringLiteral("typed"));
    QCOMPARE(c.ListCount(), 2);   // typed text is not added to the list
    c.Clear();
    QCOMPARE(c.ListCount(), 0);
    QCOMPARE(c.Text(), QString());
}

void TestXPCombo::listIndexFollowsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::newRow("first item") << QStringLiteral("one") << 0;
    QTest::newRow("second item") << QStringLiteral("two") << 1;
    QTest::newRow("not in the list") << QStringLiteral("three") << -1;
    QTest::newRow("case differs") << QStringLiteral("TWO") << -1;
    QTest::newRow("empty") << QString() << -1;
}

void TestXPCombo::listIndexFollowsText()
{
    QFETCH(QString, text);
    QFETCH(int, index);
    XPCombo c;
    c.AddItem(QStringLiteral("one"));
    c.AddItem(QStringLiteral("two"));
    c.setText(text);
    QCOMPARE(c.ListIndex(), index);
    c.setListIndex(1);
    QCOMPARE(c.Text(), QStringLiteral("two"));
    QCOMPARE(c.ListIndex(), 1);
    c.setListIndex(-1);
    QCOMPARE(c.Text(), QString());
    QCOMPARE(c.ListIndex(), -1);
}

void TestXPCombo::changeOnRealChanges()
{
    XPCombo c;
    c.AddItem(QStringLiteral("one"));
    c.AddItem(QStringLiteral("two"));
    c.setText(QString());
    QSignalSpy change(&c, &XPCombo::Change);
    c.setText(QStringLiteral("abc"));
    QCOMPARE(change.count(), 1);
    c.setText(QStringLiteral("abc"));
    QCOMPARE(change.count(), 1);
    QTest::keyClick(&c, Qt::Key_D);
    QCOMPARE(c.Text(), QStringLiteral("abcd"));
    QCOMPARE(change.count(), 2);
    c.setListIndex(1);
    QCOMPARE(change.count(), 3);
    c.setListIndex(1);
    QCOMPARE(change.count(), 3);
}

void TestXPCombo::clickOnlyForUserPick()
{
    XPCombo c;
    c.AddItem(QStringLiteral("one"));
    c.AddItem(QStringLiteral("two"));
    c.setListIndex(0);
    QSignalSpy click(&c, &XPCombo::Click);
    c.setText(QStringLiteral("two"));
    c.setListIndex(0);
    QCOMPARE(click.count(), 0);
    QTest::keyClick(&c, Qt::Key_Down);   // the user steps to the next item
    QCOMPARE(c.Text(), QStringLiteral("two"));
    QCOMPARE(click.count(), 1);
}

void TestXPCombo::keyDownSeesEveryKeyOnce_data()
{
    QTest::addColumn<bool>("toLineEdit");
    QTest::newRow("sent to the combo") << false;
    QTest::newRow("sent to its line edit") << true;
}

void TestXPCombo::keyDownSeesEveryKeyOnce()
{
    QFETCH(bool, toLineEdit);
    XPCombo c;
    QList<int> seen;
    connect(&c, &XPCombo::KeyDown, &c, [&seen](QKeyEvent *e, bool &) { seen << e->key(); });
    QWidget *target = toLineEdit ? static_cast<QWidget *>(c.lineEdit()) : &c;
    QTest::keyClick(target, Qt::Key_Return);
    QTest::keyClick(target, Qt::Key_Up);
    QTest::keyClick(target, Qt::Key_X);
    QCOMPARE(seen, (QList<int>{Qt::Key_Return, Qt::Key_Up, Qt::Key_X}));
    QCOMPARE(c.Text(), QStringLiteral("x"));
}

void TestXPCombo::keyDownHandledSwallows()
{
    XPCombo c;
    c.AddItem(QStringLiteral("one"));
    c.AddItem(QStringLiteral("two"));
    c.setListIndex(0);
    connect(&c, &XPCombo::KeyDown, &c, [](QKeyEvent *e, bool &handled) {
        handled = e->key() == Qt::Key_Down || e->key() == Qt::Key_Z;
    });
    QSignalSpy click(&c, &XPCombo::Click);
    QTest::keyClick(&c, Qt::Key_Down);
    QTest::keyClick(c.lineEdit(), Qt::Key_Z);
    QCOMPARE(c.Text(), QStringLiteral("one"));
    QCOMPARE(click.count(), 0);
}

void TestXPCombo::validateBeforeFocusLeaves_data()
{
    QTest::addColumn<bool>("byTab");
    QTest::newRow("focus moved by code") << false;
    QTest::newRow("Tab key") << true;
}

void TestXPCombo::validateBeforeFocusLeaves()
{
    QFETCH(bool, byTab);
    Form f;
    QVERIFY(f.ready());
    f.combo->setFocus();
    QVERIFY(f.combo->hasFocus());
    QStringList order;
    FocusInCounter afterFocusIns(f.after);
    connect(f.combo, &XPCombo::Validate, f.combo, [&](bool &) {
        // The next box has not received the focus yet.
        order << (afterFocusIns.count ? QStringLiteral("next box had focus") : QStringLiteral("validate"));
    });
    connect(f.combo, &XPCombo::LostFocus, f.combo, [&] { order << QStringLiteral("lost focus"); });
    if (byTab)
        QTest::keyClick(f.combo, Qt::Key_Tab);
    else
        f.after->setFocus();
    QCOMPARE(order, (QStringList{QStringLiteral("validate"), QStringLiteral("lost focus")}));
    QVERIFY(f.after->hasFocus());
    QCOMPARE(afterFocusIns.count, 1);
}

void TestXPCombo::validateCancelKeepsFocus_data()
{
    validateBeforeFocusLeaves_data();
}

void TestXPCombo::validateCancelKeepsFocus()
{
    QFETCH(bool, byTab);
    Form f;
    QVERIFY(f.ready());
    f.combo->setFocus();
    int validations = 0;
    bool refuse = true;
    connect(f.combo, &XPCombo::Validate, f.combo, [&](bool &cancel) {
        ++validations;
        cancel = refuse;
    });
    QSignalSpy lost(f.combo, &XPCombo::LostFocus);
    FocusInCounter afterFocusIns(f.after);
    if (byTab)
        QTest::keyClick(f.combo, Qt::Key_Tab);
    else
        f.after->setFocus();
    QCOMPARE(validations, 1);
    QVERIFY(f.combo->hasFocus());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.combo));
    QCOMPARE(lost.count(), 0);
    QCOMPARE(afterFocusIns.count, 0);   // the next box never saw the focus

    // Typing still goes to the combo, and the next try may pass.
    QTest::keyClick(f.combo, Qt::Key_Q);
    QCOMPARE(f.combo->Text(), QStringLiteral("q"));
    refuse = false;
    f.before->setFocus();
    QCOMPARE(validations, 2);
    QVERIFY(f.before->hasFocus());
    QCOMPARE(lost.count(), 1);
}

void TestXPCombo::noValidateWhenListOpens()
{
    Form f;
    QVERIFY(f.ready());
    f.combo->setFocus();
    int validations = 0;
    connect(f.combo, &XPCombo::Validate, f.combo, [&](bool &) { ++validations; });
    f.combo->showPopup();
    f.combo->hidePopup();
    QCOMPARE(validations, 0);
    QVERIFY(f.combo->hasFocus());
    f.after->setFocus();
    QCOMPARE(validations, 1);
}

void TestXPCombo::persianTyping()
{
    XPCombo c;
    QSignalSpy change(&c, &XPCombo::Change);
    const QString word = QString::fromUtf8("ساير");
    for (QChar ch : word)
        QTest::sendKeyEvent(QTest::Click, &c, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    QCOMPARE(c.Text(), word);
    QCOMPARE(change.count(), word.size());
}

void TestXPCombo::addingItemsKeepsText()
{
    XPCombo c;
    QSignalSpy change(&c, &XPCombo::Change);
    c.AddItem(QStringLiteral("one"));
    c.AddItem(QStringLiteral("two"));
    QCOMPARE(c.Text(), QString());
    QCOMPARE(c.ListIndex(), -1);
    c.setText(QStringLiteral("typed"));
    c.AddItem(QStringLiteral("three"));
    QCOMPARE(c.Text(), QStringLiteral("typed"));
    QCOMPARE(change.count(), 1);
    c.Clear();
    c.setText(QStringLiteral("kept"));
    c.AddItem(QStringLiteral("first again"));
    QCOMPARE(c.Text(), QStringLiteral("kept"));
}

QTEST_MAIN(TestXPCombo)
#include "test_xpcombo.moc"

#include <QtTest>

#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>

#include "platform/typing.h"
#include "platform/value_readers.h"
#include "platform/xpcombo.h"
#include "text_arrival.h"

using platform::ValueKind;
using platform::XPCombo;
using text_arrival::Way;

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

// An editable combo of either kind, declared a kind, on an active window with the gate that
// Forms gives every window it loads.
struct GatedCombo {
    QWidget window;
    QComboBox *combo;
    GatedCombo(bool plain, ValueKind kind)
    {
        auto *layout = new QVBoxLayout(&window);
        if (plain) {
            combo = new QComboBox(&window);
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
        } else {
            combo = new XPCombo(&window);
        }
        combo->addItem(QStringLiteral("1"));
        combo->addItem(QStringLiteral("2"));
        layout->addWidget(combo);
        layout->addWidget(new QLineEdit(&window));
        platform::setValueKind(combo, kind);
        platform::applyTypingRules(&window);
        window.show();
        window.activateWindow();
    }
};

const QString RLM = QStringLiteral("\u200F");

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
    void arrivalsAtTheComboPassTheGate_data();
    void arrivalsAtTheComboPassTheGate();
    void keyDownSeesPasteKeysBeforeTheGate_data();
    void keyDownSeesPasteKeysBeforeTheGate();
    void validateBeforeFocusLeaves_data();
    void validateBeforeFocusLeaves();
    void validateCancelKeepsFocus_data();
    void validateCancelKeepsFocus();
    void noValidateWhenListOpens();
    void persianTyping();
    void addingItemsKeepsText();
    void typedTextSettlesAsAPick_data();
    void typedTextSettlesAsAPick();
    void settledOnce_data();
    void settledOnce();
    void enterSettlesBeforeTheKeyHandler();
    void saveSettlesTheTypedText();
    void arrowsStepFromTheSettledText_data();
    void arrowsStepFromTheSettledText();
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

// Keys and an input method's commit go to the combo, the focus widget, which hands them to its
// line edit past the line edit's own filters: the gate reads them there all the same.
void TestXPCombo::arrivalsAtTheComboPassTheGate_data()
{
    QTest::addColumn<bool>("plain");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("way");
    QTest::addColumn<QString>("arriving");
    QTest::addColumn<QString>("kept");  // the combo's text after it, from "1" selected whole
    const QString village = QStringLiteral("روستايي");
    const Way pastes[] = {Way::CtrlV, Way::ShiftInsert, Way::Commit};
    const char *pasteNames[] = {"Ctrl+V", "Shift+Insert", "input method commit"};
    for (const bool plain : {false, true}) {
        const QString combo = QLatin1String(plain ? "QComboBox" : "XPCombo");
        for (int i = 0; i < 3; ++i) {
            const int way = int(pastes[i]);
            auto row = [&](const char *what) -> QTestData & {
                return QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3").arg(combo, QLatin1String(pasteNames[i]), QLatin1String(what))));
            };
            row("title with CR LF") << plain << int(ValueKind::Line) << way << village + QStringLiteral("\r\n") << village;
            row("two lines") << plain << int(ValueKind::Line) << way << QStringLiteral("زن\r\nمرد") << QStringLiteral("زن");
            row("number with marks and CR LF") << plain << int(ValueKind::Number) << way
                                               << RLM + QStringLiteral("۲") + RLM + QStringLiteral("\r\n") << QStringLiteral("2");
            row("number refuses a date") << plain << int(ValueKind::Number) << way << QStringLiteral("1405/09/02")
                                         << QStringLiteral("1");
            row("number refuses letters") << plain << int(ValueKind::Number) << way << QStringLiteral("abc")
                                          << QStringLiteral("1");
        }
        QTest::newRow(qPrintable(combo + QStringLiteral(", typed Persian digits")))
            << plain << int(ValueKind::Number) << int(Way::Typed) << QStringLiteral("۱۲") << QStringLiteral("12");
        QTest::newRow(qPrintable(combo + QStringLiteral(", typed direction mark")))
            << plain << int(ValueKind::Number) << int(Way::Typed) << RLM + QStringLiteral("۲") << QStringLiteral("2");
        QTest::newRow(qPrintable(combo + QStringLiteral(", pre-edit and commit")))
            << plain << int(ValueKind::Number) << int(Way::InputMethod) << QStringLiteral("۲۳") << QStringLiteral("23");
    }
}

void TestXPCombo::arrivalsAtTheComboPassTheGate()
{
    QFETCH(bool, plain);
    QFETCH(int, kind);
    QFETCH(int, way);
    QFETCH(QString, arriving);
    QFETCH(QString, kept);
    GatedCombo f(plain, ValueKind(kind));
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    f.combo->setEditText(QStringLiteral("1"));
    f.combo->lineEdit()->setFocus(Qt::MouseFocusReason);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.combo));
    f.combo->lineEdit()->selectAll();
    text_arrival::arrive(f.combo->lineEdit(), Way(way), arriving);
    QCOMPARE(f.combo->currentText(), kept);
}

// A window's KeyDown handler sees a paste key once, before the gate pastes; swallowed there,
// nothing is pasted.
void TestXPCombo::keyDownSeesPasteKeysBeforeTheGate_data()
{
    QTest::addColumn<bool>("swallow");
    QTest::newRow("passed on") << false;
    QTest::newRow("swallowed") << true;
}

void TestXPCombo::keyDownSeesPasteKeysBeforeTheGate()
{
    QFETCH(bool, swallow);
    GatedCombo f(false, ValueKind::Number);
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    auto *combo = static_cast<XPCombo *>(f.combo);
    QList<int> seen;
    QStringList textThen;
    connect(combo, &XPCombo::KeyDown, combo, [&](QKeyEvent *e, bool &handled) {
        if (e->key() == Qt::Key_Control || e->key() == Qt::Key_Shift)
            return;  // the modifier's own press before its key
        seen << e->key();
        textThen << combo->Text();
        handled = swallow;
    });
    combo->setText(QString());
    combo->lineEdit()->setFocus(Qt::MouseFocusReason);
    text_arrival::arrive(combo->lineEdit(), Way::CtrlV, QStringLiteral("۱\r\n"));
    text_arrival::arrive(combo->lineEdit(), Way::ShiftInsert, QStringLiteral("۲"));
    text_arrival::arrive(combo->lineEdit(), Way::Typed, QStringLiteral("۳"));
    QCOMPARE(seen, (QList<int>{Qt::Key_V, Qt::Key_Insert, Qt::Key_unknown}));
    if (swallow) {
        QCOMPARE(textThen, (QStringList{QString(), QString(), QString()}));
        QCOMPARE(combo->Text(), QString());
    } else {
        QCOMPARE(textThen, (QStringList{QString(), QStringLiteral("1"), QStringLiteral("12")}));
        QCOMPARE(combo->Text(), QStringLiteral("123"));
    }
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

namespace {
// Three months, the first picked, as a month box stands after a pick.
void monthsPicked(Form &f)
{
    f.combo->Clear();
    for (const char *m : {"تير", "مهر", "آذر"})
        f.combo->AddItem(QString::fromUtf8(m));
    f.combo->setListIndex(1);
}
} // namespace

// A text the user puts in the box settles as a pick when the user says it is the value (Enter,
// or leaving the box): the pick handler runs once, with the text as it stands, whether or not
// it spells an item exactly; while the text is typed nothing is picked.
void TestXPCombo::typedTextSettlesAsAPick_data()
{
    QTest::addColumn<int>("way");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("settle");  // "Enter", "Tab", "focus moved"
    QTest::addColumn<int>("index");       // the current item afterwards
    const QString tirPersianYeh = QStringLiteral("تیر");
    const QString azar = QStringLiteral("آذر");
    struct Arrival {
        Way way;
        const char *name;
    };
    for (const Arrival a : {Arrival{Way::Typed, "typed"}, Arrival{Way::CtrlV, "Ctrl+V"}}) {
        for (const char *settle : {"Enter", "Tab", "focus moved"}) {
            auto row = [&](const char *what) -> QTestData & {
                return QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3").arg(QLatin1String(a.name), QLatin1String(what),
                                                                                 QLatin1String(settle))));
            };
            // The item the text names is the current one, as a pick makes it; a text that is no
            // item leaves none current, not the one picked before.
            row("item spelt exactly") << int(a.way) << azar << settle << 2;
            row("Persian yeh") << int(a.way) << tirPersianYeh << settle << 0;
            row("trailing blank") << int(a.way) << azar + QLatin1Char(' ') << settle << 2;
            row("no-break blank") << int(a.way) << azar + QChar(0x00A0) << settle << 2;
            row("no item") << int(a.way) << QStringLiteral("آذرماه") << settle << -1;
        }
    }
}

void TestXPCombo::typedTextSettlesAsAPick()
{
    QFETCH(int, way);
    QFETCH(QString, text);
    QFETCH(QString, settle);
    QFETCH(int, index);
    Form f;
    QVERIFY(f.ready());
    monthsPicked(f);
    QStringList picked;  // the text the pick handler reads, at each pick
    connect(f.combo, &XPCombo::Click, f.combo, [&] { picked << f.combo->Text(); });
    f.combo->setFocus();
    f.combo->lineEdit()->selectAll();
    text_arrival::arrive(f.combo, Way(way), text);
    QCOMPARE(f.combo->Text(), text);
    QCOMPARE(picked, QStringList());
    if (settle == QLatin1String("Enter"))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    else if (settle == QLatin1String("Tab"))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    else
        f.after->setFocus();
    QCOMPARE(picked, QStringList{text});
    QCOMPARE(f.combo->Text(), text);  // the text stays as typed
    QCOMPARE(f.combo->currentIndex(), index);
}

// One pick for one value: Qt's own pick of an exact item, a second Enter, leaving after Enter,
// a refused leaving and the next one, a pass through the box, and a text the window wrote
// over the typed one.
void TestXPCombo::settledOnce_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("picks");
    QTest::newRow("exact item, Enter") << "type آذر, Enter" << 1;
    QTest::newRow("Enter twice") << "type تیر, Enter, Enter" << 1;
    QTest::newRow("Enter, then leave") << "type تیر, Enter, leave" << 1;
    QTest::newRow("exact item, Enter, then leave") << "type آذر, Enter, leave" << 1;
    QTest::newRow("leaving refused, then allowed") << "refuse, type تیر, leave, allow, leave" << 1;
    QTest::newRow("passing through") << "leave" << 0;
    QTest::newRow("window writes over the typed text") << "type تیر, write, leave" << 0;
    QTest::newRow("typed again after a settle") << "type تیر, Enter, type آذر, leave" << 2;
    QTest::newRow("picked from the list") << "pick, leave" << 1;
}

void TestXPCombo::settledOnce()
{
    QFETCH(QString, steps);
    QFETCH(int, picks);
    Form f;
    QVERIFY(f.ready());
    monthsPicked(f);
    int clicks = 0;
    bool refuse = false;
    connect(f.combo, &XPCombo::Click, f.combo, [&] { ++clicks; });
    connect(f.combo, &XPCombo::Validate, f.combo, [&](bool &cancel) { cancel = refuse; });
    f.combo->setFocus();
    for (const QString &step : steps.split(QStringLiteral(", "))) {
        if (step.startsWith(QLatin1String("type "))) {
            f.combo->setFocus();
            f.combo->lineEdit()->selectAll();
            text_arrival::arrive(f.combo, Way::Typed, step.mid(5));
        } else if (step == QLatin1String("Enter")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        } else if (step == QLatin1String("leave")) {
            f.after->setFocus();
        } else if (step == QLatin1String("refuse") || step == QLatin1String("allow")) {
            refuse = step == QLatin1String("refuse");
        } else if (step == QLatin1String("write")) {
            f.combo->setText(QStringLiteral("مهر"));
        } else if (step == QLatin1String("pick")) {
            f.combo->setCurrentIndex(2);
            emit f.combo->activated(2);
        }
    }
    QCOMPARE(clicks, picks);
}

// Enter settles the typed text before the window's key handler sees the key, so that a handler
// that acts on Enter (or moves the focus on it) acts on the settled value; leaving settles it
// before Validate.
void TestXPCombo::enterSettlesBeforeTheKeyHandler()
{
    Form f;
    QVERIFY(f.ready());
    monthsPicked(f);
    QStringList order;
    connect(f.combo, &XPCombo::Click, f.combo, [&] { order << QStringLiteral("pick ") + f.combo->Text(); });
    connect(f.combo, &XPCombo::KeyDown, f.combo, [&](QKeyEvent *e, bool &handled) {
        if (e->key() != Qt::Key_Return)
            return;
        order << QStringLiteral("key");
        handled = true;
        f.after->setFocus();
    });
    connect(f.combo, &XPCombo::Validate, f.combo, [&](bool &) { order << QStringLiteral("validate"); });
    f.combo->setFocus();
    f.combo->lineEdit()->selectAll();
    text_arrival::arrive(f.combo, Way::Typed, QStringLiteral("تیر"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(order, (QStringList{QStringLiteral("pick تیر"), QStringLiteral("key"), QStringLiteral("validate")}));

    order.clear();
    f.combo->setFocus();
    f.combo->lineEdit()->selectAll();
    text_arrival::arrive(f.combo, Way::Typed, QStringLiteral("آذر "));
    f.before->setFocus();
    QCOMPARE(order, (QStringList{QStringLiteral("pick آذر "), QStringLiteral("validate")}));
}

// A save run by a key while the box has the focus (F2, no Enter, the box not left) first settles
// the typed text as a pick (settleTypedCombos, from the window's pre-save call): once; nothing
// for a box whose text the user has not changed or has already settled.
void TestXPCombo::saveSettlesTheTypedText()
{
    Form f;
    QVERIFY(f.ready());
    monthsPicked(f);
    QStringList picked;
    connect(f.combo, &XPCombo::Click, f.combo, [&] { picked << f.combo->Text(); });
    platform::settleTypedCombos(&f.window);
    QCOMPARE(picked, QStringList());
    f.combo->setFocus();
    f.combo->lineEdit()->selectAll();
    text_arrival::arrive(f.combo, Way::Typed, QStringLiteral("تیر"));
    platform::settleTypedCombos(&f.window);
    QCOMPARE(picked, QStringList{QStringLiteral("تیر")});
    QVERIFY(f.combo->hasFocus());
    platform::settleTypedCombos(&f.window);
    f.after->setFocus();
    QCOMPARE(picked, QStringList{QStringLiteral("تیر")});
}

// After a typed text is settled, the arrow keys and the list step from the item it names, as
// after a pick of that item, never from the item picked before; from a text that is no item, as
// from an empty box. The text stays as typed until a key steps. The clerk's "modified" mark stays.
void TestXPCombo::arrowsStepFromTheSettledText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("settle");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("after");
    const QString tir = QStringLiteral("تير"), mehr = QStringLiteral("مهر"), azar = QStringLiteral("آذر");
    for (const char *settle : {"Enter", "Tab"}) {
        const QString s = QLatin1String(settle);
        QTest::newRow(qPrintable(s + ", Persian yeh, Down")) << QStringLiteral("تیر") << s << int(Qt::Key_Down) << mehr;
        QTest::newRow(qPrintable(s + ", trailing blank, Up")) << azar + QLatin1Char(' ') << s << int(Qt::Key_Up) << mehr;
        QTest::newRow(qPrintable(s + ", half-space after, Up"))
            << QStringLiteral("تیر\u200C") << s << int(Qt::Key_Up) << QStringLiteral("تیر\u200C");
        QTest::newRow(qPrintable(s + ", no item, Down")) << QStringLiteral("آذرماه") << s << int(Qt::Key_Down) << tir;
    }
}

void TestXPCombo::arrowsStepFromTheSettledText()
{
    QFETCH(QString, text);
    QFETCH(QString, settle);
    QFETCH(int, key);
    QFETCH(QString, after);
    Form f;
    QVERIFY(f.ready());
    monthsPicked(f);
    QStringList picked;
    connect(f.combo, &XPCombo::Click, f.combo, [&] { picked << f.combo->Text(); });
    QSignalSpy change(f.combo, &XPCombo::Change);
    f.combo->setFocus();
    f.combo->lineEdit()->selectAll();
    text_arrival::arrive(f.combo, Way::Typed, text);
    const int changes = change.count();
    QTest::keyClick(QApplication::focusWidget(), settle == QLatin1String("Enter") ? Qt::Key_Return : Qt::Key_Tab);
    QCOMPARE(f.combo->Text(), text);
    QCOMPARE(change.count(), changes);  // the box's text did not move
    QVERIFY(f.combo->lineEdit()->isModified());
    f.combo->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(f.combo->Text(), after);
    if (after != text)
        QCOMPARE(picked, (QStringList{text, after}));
}

QTEST_MAIN(TestXPCombo)
#include "test_xpcombo.moc"

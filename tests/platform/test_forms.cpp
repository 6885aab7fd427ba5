/*
 * Tests Forms, a registry that keeps at most one window per class and drives each window's load,
 * query-unload and unload hooks. Forms::get constructs a window hidden and runs Form_Load once,
 * and show and hide load it on demand. Unload asks Form_QueryUnload, which can refuse; otherwise
 * it runs Form_Unload and hides the window, and the window is deleted only when
 * Forms::destroyPending runs. unloadAll skips both hooks. Adopted windows are registered without
 * loading and are only hidden on unload. Key preview passes key presses to Form_KeyDown before the
 * focused child, and a handled key goes no further.
 */
#include <QtTest>

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/forms.h"
#include "platform/xpcombo.h"

using platform::Forms;
using platform::Window;

namespace {

// Shared counters that CountingWindow updates from its constructor, hooks and destructor. init
// resets them before every test.
struct Counts {
    int constructed = 0;
    int loads = 0;
    int queries = 0;
    int unloads = 0;
    int destroyed = 0;
};

// A window that counts its steps and can refuse to unload.
class CountingWindow : public Window {
public:
    static inline Counts counts;
    // When true, Form_QueryUnload returns false, so both Forms::unload and a title-bar close are
    // refused.
    static inline bool refuseUnload = false;

    CountingWindow() { ++counts.constructed; }
    ~CountingWindow() override { ++counts.destroyed; }

    void Form_Load() override
    {
        ++counts.loads;
        state = QStringLiteral("loaded");
    }
    bool Form_QueryUnload() override
    {
        ++counts.queries;
        return !refuseUnload;
    }
    void Form_Unload() override { ++counts.unloads; }

    QString state;
};

class OtherWindow : public Window {
public:
    void Form_Load() override { loaded = true; }
    bool loaded = false;
};

// A window whose own button unloads it, as a "back" button does.
class SelfClosingWindow : public Window {
public:
    SelfClosingWindow()
    {
        back = new QPushButton(QStringLiteral("back"), this);
        // Unloads the window from inside a slot that runs during its own child's clicked signal.
        // This only works because deletion waits for destroyPending.
        connect(back, &QPushButton::clicked, this, [] { Forms::unload<SelfClosingWindow>(); });
    }
    QPushButton *back;
};

// Key preview: a line edit nested in a frame, so an ignored key climbs two parents.
class PreviewWindow : public Window {
public:
    PreviewWindow()
    {
        auto *frame = new QFrame(this);
        edit = new QLineEdit(frame);
        auto *inner = new QVBoxLayout(frame);
        inner->addWidget(edit);
        auto *outer = new QVBoxLayout(this);
        outer->addWidget(frame);
    }
    void Form_KeyDown(QKeyEvent *event, bool &handled) override
    {
        seen << event->key();
        // Sets handled only for keys the test put in swallow, so one window serves both the
        // pass-on and the swallow cases.
        handled = swallow.contains(event->key());
    }
    QLineEdit *edit;
    QList<int> seen;
    QList<int> swallow;
};

// Key preview over a combo that has its own key-down handler.
class ComboWindow : public Window {
public:
    ComboWindow()
    {
        combo = new platform::XPCombo(this);
        // The combo reports through its own KeyDown signal. The lambda records that call's order
        // next to the window's preview call.
        connect(combo, &platform::XPCombo::KeyDown, this, [this](QKeyEvent *e, bool &) {
            order << QStringLiteral("combo %1").arg(e->key());
        });
    }
    void Form_KeyDown(QKeyEvent *event, bool &handled) override
    {
        order << QStringLiteral("window %1").arg(event->key());
        // Only F2 is handled by the window, so F2 never reaches the combo and Return does.
        handled = event->key() == Qt::Key_F2;
    }
    platform::XPCombo *combo;
    QStringList order;
};

} // namespace

class TestForms : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void getLoadsHiddenOnce();
    void showKeepsState();
    void showLoadsWhenNotLoaded();
    void hideLoadsHidden();
    void unloadDestroysAndNextGetIsFresh();
    void queryUnloadFalseCancels();
    void unloadOfUnloadedWindowDoesNothing();
    void closeByTitleBarAsksQueryUnload_data();
    void closeByTitleBarAsksQueryUnload();
    void unloadAllAsksNothing();
    void windowUnloadsItselfFromItsHandler();
    void adoptedWindowIsOnlyHidden();
    void windowsAreKeptPerClass();

    void keyPreview_data();
    void keyPreview();
    void keyPreviewOnWindowItself();
    void keyPreviewOff();
    void keyPreviewBeforeComboKeyDown();
};

void TestForms::init()
{
    CountingWindow::counts = {};
    CountingWindow::refuseUnload = false;
}

// unloadAll queues every window still loaded, without asking its hooks, and destroyPending then
// deletes them. Without both calls the next test would find a window of the same class already
// loaded.
void TestForms::cleanup()
{
    Forms::unloadAll();
    Forms::destroyPending();
}

void TestForms::getLoadsHiddenOnce()
{
    QVERIFY(!Forms::isLoaded<CountingWindow>());
    CountingWindow *w = Forms::get<CountingWindow>();
    QVERIFY(w);
    QVERIFY(Forms::isLoaded<CountingWindow>());
    QVERIFY(!w->isVisible());
    QCOMPARE(w->state, QStringLiteral("loaded"));
    QCOMPARE(Forms::get<CountingWindow>(), w);
    QCOMPARE(CountingWindow::counts.constructed, 1);
    QCOMPARE(CountingWindow::counts.loads, 1);
    // Forms owns the deletion, so the window must not delete itself when closed.
    QVERIFY(!w->testAttribute(Qt::WA_DeleteOnClose));
}

void TestForms::showKeepsState()
{
    CountingWindow *w = Forms::show<CountingWindow>();
    QVERIFY(w->isVisible());
    w->state = QStringLiteral("typed by the user");
    w->hide();
    QCOMPARE(Forms::show<CountingWindow>(), w);
    QVERIFY(w->isVisible());
    QCOMPARE(w->state, QStringLiteral("typed by the user"));
    // Hiding and showing again returns the same object with the user's state intact. Form_Load
    // does not run a second time.
    QCOMPARE(CountingWindow::counts.loads, 1);
}

void TestForms::showLoadsWhenNotLoaded()
{
    CountingWindow *w = Forms::get<CountingWindow>();
    QVERIFY(Forms::unload<CountingWindow>());
    CountingWindow *again = Forms::show<CountingWindow>();
    QVERIFY(again->isVisible());
    QCOMPARE(CountingWindow::counts.loads, 2);
    Q_UNUSED(w);
}

void TestForms::hideLoadsHidden()
{
    Forms::hide<CountingWindow>();
    QVERIFY(Forms::isLoaded<CountingWindow>());
    QVERIFY(!Forms::get<CountingWindow>()->isVisible());
    QCOMPARE(CountingWindow::counts.loads, 1);
}

void TestForms::unloadDestroysAndNextGetIsFresh()
{
    QPointer<CountingWindow> first = Forms::show<CountingWindow>();
    first->state = QStringLiteral("edited");
    QVERIFY(Forms::unload<CountingWindow>());
    QVERIFY(!Forms::isLoaded<CountingWindow>());
    // After unload the object is still alive but hidden and no longer registered. The QPointer
    // only becomes null once destroyPending deletes it.
    QVERIFY(first && !first->isVisible());   // deleted on the next turn of the event loop
    QCOMPARE(CountingWindow::counts.queries, 1);
    QCOMPARE(CountingWindow::counts.unloads, 1);
    Forms::destroyPending();
    QVERIFY(first.isNull());
    QCOMPARE(CountingWindow::counts.destroyed, 1);

    // A get after an unload builds a new object, constructed and loaded again, not the edited one.
    CountingWindow *fresh = Forms::get<CountingWindow>();
    QCOMPARE(fresh->state, QStringLiteral("loaded"));
    QCOMPARE(CountingWindow::counts.constructed, 2);
    QCOMPARE(CountingWindow::counts.loads, 2);
}

void TestForms::queryUnloadFalseCancels()
{
    CountingWindow *w = Forms::show<CountingWindow>();
    w->state = QStringLiteral("unsaved");
    CountingWindow::refuseUnload = true;
    QVERIFY(!Forms::unload<CountingWindow>());
    // Unloading by pointer also asks Form_QueryUnload and is refused, so the count of queries
    // reaches 2 and Form_Unload never runs.
    QVERIFY(!Forms::unload(w));
    Forms::destroyPending();
    QVERIFY(Forms::isLoaded<CountingWindow>());
    QCOMPARE(Forms::get<CountingWindow>(), w);
    QVERIFY(w->isVisible());
    QCOMPARE(w->state, QStringLiteral("unsaved"));
    QCOMPARE(CountingWindow::counts.queries, 2);
    QCOMPARE(CountingWindow::counts.unloads, 0);
}

void TestForms::unloadOfUnloadedWindowDoesNothing()
{
    // Unloading a class with no loaded window reports success without constructing one or asking
    // any hook.
    QVERIFY(Forms::unload<CountingWindow>());
    QVERIFY(!Forms::isLoaded<CountingWindow>());
    QCOMPARE(CountingWindow::counts.constructed, 0);
    QCOMPARE(CountingWindow::counts.queries, 0);
}

void TestForms::closeByTitleBarAsksQueryUnload_data()
{
    QTest::addColumn<bool>("refuse");
    QTest::newRow("query unload agrees") << false;
    QTest::newRow("query unload refuses") << true;
}

void TestForms::closeByTitleBarAsksQueryUnload()
{
    QFETCH(bool, refuse);
    CountingWindow *w = Forms::show<CountingWindow>();
    CountingWindow::refuseUnload = refuse;
    // close() from the window goes through the same query as Forms::unload. Its result is the
    // query's answer, and a refused close leaves the window loaded and visible.
    QCOMPARE(w->close(), !refuse);
    QCOMPARE(CountingWindow::counts.queries, 1);
    QCOMPARE(Forms::isLoaded<CountingWindow>(), refuse);
    QCOMPARE(w->isVisible(), refuse);
    QCOMPARE(CountingWindow::counts.unloads, refuse ? 0 : 1);
    Forms::destroyPending();
    QCOMPARE(CountingWindow::counts.destroyed, refuse ? 0 : 1);
}

void TestForms::unloadAllAsksNothing()
{
    QPointer<CountingWindow> counting = Forms::show<CountingWindow>();
    QPointer<OtherWindow> other = Forms::get<OtherWindow>();
    QVERIFY(other->loaded);
    CountingWindow::refuseUnload = true;
    // refuseUnload is set, yet unloadAll removes both windows, because it never calls
    // Form_QueryUnload or Form_Unload.
    Forms::unloadAll();
    QVERIFY(!Forms::isLoaded<CountingWindow>());
    QVERIFY(!Forms::isLoaded<OtherWindow>());
    QCOMPARE(CountingWindow::counts.queries, 0);
    QCOMPARE(CountingWindow::counts.unloads, 0);
    Forms::destroyPending();
    QVERIFY(counting.isNull());
    QVERIFY(other.isNull());
}

void TestForms::windowUnloadsItselfFromItsHandler()
{
    QPointer<SelfClosingWindow> w = Forms::show<SelfClosingWindow>();
    QTest::mouseClick(w->back, Qt::LeftButton);
    QVERIFY(!Forms::isLoaded<SelfClosingWindow>());
    Forms::destroyPending();
    QVERIFY(w.isNull());
}

void TestForms::adoptedWindowIsOnlyHidden()
{
    {
        CountingWindow w;
        // adopt registers a window that already exists, here one on the stack, without running
        // Form_Load.
        Forms::adopt(&w);
        QCOMPARE(Forms::get<CountingWindow>(), &w);
        QCOMPARE(CountingWindow::counts.loads, 0);   // the owner runs the load if it wants it
        w.show();
        // Unloading an adopted window only hides it and unregisters it. destroyed stays 0, since
        // Forms must not delete an object it does not own.
        QVERIFY(Forms::unload<CountingWindow>());
        Forms::destroyPending();
        QCOMPARE(CountingWindow::counts.destroyed, 0);
        QVERIFY(!w.isVisible());
        QVERIFY(!Forms::isLoaded<CountingWindow>());
        // The window is registered again so that leaving the scope tests that its destructor
        // unregisters it, leaving no pointer to a window that no longer exists.
        Forms::adopt(&w);
    }
    // The destructor of an adopted window takes it out of Forms.
    QVERIFY(!Forms::isLoaded<CountingWindow>());
}

void TestForms::windowsAreKeptPerClass()
{
    CountingWindow *a = Forms::get<CountingWindow>();
    OtherWindow *b = Forms::get<OtherWindow>();
    // Both pointers are cast to QWidget so that pointers of two unrelated types can be compared.
    QVERIFY(static_cast<QWidget *>(a) != static_cast<QWidget *>(b));
    QVERIFY(Forms::unload<OtherWindow>());
    QVERIFY(Forms::isLoaded<CountingWindow>());
    QVERIFY(!Forms::isLoaded<OtherWindow>());
}

void TestForms::keyPreview_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("swallow");
    QTest::addColumn<QString>("editText");

    // F2 is ignored by the line edit and climbs to its parents: still seen once.
    QTest::newRow("F2 passed on") << int(Qt::Key_F2) << QString() << false << QString();
    QTest::newRow("F2 swallowed") << int(Qt::Key_F2) << QString() << true << QString();
    QTest::newRow("Enter passed on") << int(Qt::Key_Return) << QStringLiteral("\r") << false << QString();
    QTest::newRow("digit passed on") << int(Qt::Key_4) << QStringLiteral("4") << false << QStringLiteral("4");
    QTest::newRow("digit swallowed") << int(Qt::Key_4) << QStringLiteral("4") << true << QString();
}

void TestForms::keyPreview()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(bool, swallow);
    QFETCH(QString, editText);

    PreviewWindow *w = Forms::show<PreviewWindow>();
    w->setKeyPreview(true);
    if (swallow)
        w->swallow << key;
    // Only a press is sent, straight to the nested edit, so the window sees the key without
    // needing focus.
    QTest::sendKeyEvent(QTest::Press, w->edit, Qt::Key(key), text, Qt::NoModifier);
    QCOMPARE(w->seen, QList<int>{key});
    QCOMPARE(w->edit->text(), editText);
}

void TestForms::keyPreviewOnWindowItself()
{
    PreviewWindow *w = Forms::show<PreviewWindow>();
    w->setKeyPreview(true);
    QTest::keyClick(w, Qt::Key_F5);
    QTest::keyClick(w, Qt::Key_F5);
    // Each keyClick is a press and a release, yet only two entries appear, so releases are not
    // previewed.
    QCOMPARE(w->seen, (QList<int>{Qt::Key_F5, Qt::Key_F5}));
}

void TestForms::keyPreviewOff()
{
    PreviewWindow *w = Forms::show<PreviewWindow>();
    w->setKeyPreview(true);
    // Turning preview off again stops Form_KeyDown and lets the key go straight to the edit.
    w->setKeyPreview(false);
    QTest::keyClick(w->edit, Qt::Key_1);
    QVERIFY(w->seen.isEmpty());
    QCOMPARE(w->edit->text(), QStringLiteral("1"));
}

void TestForms::keyPreviewBeforeComboKeyDown()
{
    ComboWindow *w = Forms::show<ComboWindow>();
    w->setKeyPreview(true);
    QTest::keyClick(w->combo, Qt::Key_Return);
    QTest::keyClick(w->combo, Qt::Key_F2);   // swallowed by the window
    // The window previews each key before the combo's handler runs. F2 is handled by the window,
    // so the combo records nothing for it.
    QCOMPARE(w->order, (QStringList{QStringLiteral("window %1").arg(int(Qt::Key_Return)),
                                    QStringLiteral("combo %1").arg(int(Qt::Key_Return)),
                                    QStringLiteral("window %1").arg(int(Qt::Key_F2))}));
}

QTEST_MAIN(TestForms)
#include "test_forms.moc"

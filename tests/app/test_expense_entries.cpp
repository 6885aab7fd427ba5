// The expense register and the income summary from the main window's menu and toolbar.

#include <QtTest>

#include <QAction>
#include <QPushButton>

#include "app/mainS.h"
#include "app/window_catalog.h"
#include "finance/daramadha.h"
#include "finance/hazineh.h"
#include "test_database.h"

using platform::Forms;

// Each data row names a main-window entry and the window it must open; the test presses that entry
// and checks the window is loaded and shown.
class TestExpenseEntries : public QObject {
    Q_OBJECT

    mainS* load()
    {
        // Both timers are stopped at once, so only the entry the test presses acts on the windows
        // during a row.
        auto* w = Forms::show<mainS>();
        w->Timer1->stop();
        w->Timer2->stop();
        return w;
    }

private slots:
    // Both target windows are unloaded before the main window and then destroyed, so every data
    // row starts with none loaded; otherwise isLoaded could see the previous row's window.
    void cleanup()
    {
        Forms::unload<hazineh>();
        Forms::unload<daramadha>();
        Forms::unload<mainS>();
        Forms::destroyPending();
    }

    void menuAndToolbarOpenTheWindows_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("isMenu");
        QTest::addColumn<QString>("window");
        QTest::newRow("menu expenses") << "MENU3" << true << "hazineh";
        QTest::newRow("menu income") << "MENU4" << true << "daramadha";
        QTest::newRow("toolbar expenses") << "XPButton3" << false << "hazineh";
        QTest::newRow("toolbar income") << "XPButton22" << false << "daramadha";
    }
    void menuAndToolbarOpenTheWindows()
    {
        QFETCH(QString, entry);
        QFETCH(bool, isMenu);
        QFETCH(QString, window);
        TestDatabase db;
        auto* w = load();
        // A misspelt window name in a row fails here, before any click.
        QVERIFY(WindowCatalog::has(window));
        if (isMenu) {
            QAction* a = w->action(entry);
            // A disabled action would not emit triggered, so the check makes a silent no-op fail
            // loudly.
            QVERIFY(a->isEnabled());
            a->trigger();
        } else {
            QPushButton* b = w->button(entry);
            QVERIFY(b->isEnabled());
            b->click();
        }
        // The window is chosen by name because isLoaded and get take the window type as a template
        // argument.
        if (window == QLatin1String("hazineh")) {
            QVERIFY(Forms::isLoaded<hazineh>());
            QVERIFY(Forms::get<hazineh>()->isVisible());
        } else {
            QVERIFY(Forms::isLoaded<daramadha>());
            QVERIFY(Forms::get<daramadha>()->isVisible());
        }
    }
};

QTEST_MAIN(TestExpenseEntries)
#include "test_expense_entries.moc"

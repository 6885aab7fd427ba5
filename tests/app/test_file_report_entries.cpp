// The clinical file report window from the main window's menu and toolbar.

#include <QtTest>

#include <QAction>
#include <QPushButton>

#include "app/mainS.h"
#include "app/window_catalog.h"
#include "clinical/srchfnsik4filerep.h"
#include "test_database.h"

using platform::Forms;

class TestFileReportEntries : public QObject {
    Q_OBJECT

private slots:
    // Unloads the report window before the main window, then calls destroyPending, so neither form
    // is left over for the next data row.
    void cleanup()
    {
        Forms::unload<srchfnsik4filerep>();
        Forms::unload<mainS>();
        Forms::destroyPending();
    }

    // Both rows run the same check: one names a menu action of the main window and the other names
    // a toolbar button.
    void menuAndToolbarOpenTheWindow_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("isMenu");
        QTest::newRow("menu") << "MENU5_4" << true;
        QTest::newRow("toolbar") << "XPButton17" << false;
    }
    void menuAndToolbarOpenTheWindow()
    {
        QFETCH(QString, entry);
        QFETCH(bool, isMenu);
        TestDatabase db;
        auto* w = Forms::show<mainS>();
        // Both main window timers are stopped before any entry is used, so they cannot fire while
        // the checks below run.
        w->Timer1->stop();
        w->Timer2->stop();
        QVERIFY(WindowCatalog::has(QStringLiteral("srchfnsik4filerep")));
        if (isMenu) {
            QAction* a = w->action(entry);
            QVERIFY(a->isEnabled());
            // Only the menu row checks a caption, which must match the stored text exactly; the
            // toolbar row checks only that the button is enabled.
            QCOMPARE(a->text(), QStringLiteral("گزارش از پرونده بيمار"));
            a->trigger();
        } else {
            QPushButton* b = w->button(entry);
            QVERIFY(b->isEnabled());
            b->click();
        }
        // Success needs the report window to be both loaded and visible.
        QVERIFY(Forms::isLoaded<srchfnsik4filerep>());
        QVERIFY(Forms::get<srchfnsik4filerep>()->isVisible());
    }
};

QTEST_MAIN(TestFileReportEntries)
#include "test_file_report_entries.moc"

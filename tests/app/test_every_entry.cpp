// Every entry of the menu and the toolbar, tried in turn on a new clinic's file as a new user
// would: each opens its window, and every window (the main window with each category open, the
// windows quick access drives too) keeps its layout (layout_check.h). Set CLINIC_ENTRY_SHOTS
// to a folder to keep a picture of each window.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "app/frm_start.h"
#include "app/mainS.h"
#include "common/database.h"
#include "app/window_catalog.h"
#include "platform/forms.h"
#include "platform/look.h"
#include "platform/messages.h"
#include "platform/testmode.h"
#include "layout_check.h"
#include "test_database.h"
#include "test_rows.h"

using platform::Forms;

namespace {

// Entries that leave the program (web pages, the updater) rather than open a window.
const QStringList kNotWindows{QStringLiteral("update_page"), QStringLiteral("home_page"),
                              QStringLiteral("updater")};

// Collects the visible top-level widgets that are platform::Window instances, leaving out the main
// window, so a caller can tell which windows an entry opened next to mainS.
QList<QWidget*> shownWindows()
{
    QList<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<platform::Window*>(w) && !qobject_cast<mainS*>(w))
            out << w;
    return out;
}

}  // namespace

// The slots run in declaration order; each test builds its own TestDatabase, and forms are
// unloaded and destroyed between rounds so that windows from one round are not counted in the
// next.
class TestEveryEntry : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Test mode must be on before any form is shown.
        platform::setTestMode(true);
        // As the program starts: right to left, Persian fonts.
        platform::applyPersianLook(*qApp);
    }

    // The main window with nothing open and with each category's row of buttons shown.
    void mainWindowWithEachCategoryOpen()
    {
        TestDatabase db;
        const QString shots = qEnvironmentVariable("CLINIC_ENTRY_SHOTS");
        auto* m = Forms::show<mainS>();
        // Both timers are stopped so that nothing they start runs during the layout checks.
        m->Timer1->stop();
        m->Timer2->stop();
        // The main window with no category open is checked first; later faults are prefixed with
        // the category that was open.
        QStringList faults = layout::faults(m);
        if (!shots.isEmpty())
            m->grab().save(QDir(shots).filePath(QStringLiteral("mainS.png")));
        for (const char* category : {"XPButton1", "XPButton2", "XPButton16", "XPButton4", "XPButton5", "XPButton12"}) {
            QPushButton* b = m->button(QString::fromLatin1(category));
            QVERIFY2(b, category);
            // A category button that is hidden in the current row is reached by clicking XPButton5
            // first and then the button itself.
            if (!b->isVisible())  // the row of its own category first
                m->XPButton5->click();
            b->click();
            // Pending events are processed so that the newly shown row is laid out before it is
            // checked or grabbed.
            QCoreApplication::processEvents();
            if (!shots.isEmpty())
                m->grab().save(QDir(shots).filePath(QStringLiteral("mainS-%1.png").arg(QString::fromLatin1(category))));
            for (const QString& f : layout::faults(m))
                faults << QString::fromLatin1(category) + QStringLiteral(" open: ") + f;
        }
        // Unloading and destroying the pending forms leaves no main window behind for the next
        // test.
        Forms::unloadAll();
        Forms::destroyPending();
        // Several categories can show the same fault, and each fault is reported once.
        faults.removeDuplicates();
        for (const QString& f : faults)
            qInfo().noquote() << f;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void everyEntryOpensItsWindow()
    {
        TestDatabase db;
        const QString shots = qEnvironmentVariable("CLINIC_ENTRY_SHOTS");
        // The keys are control names and the values are the class names of the windows they open;
        // the name-to-window map is read again inside the loop.
        const QStringList entries = mainS::entryWindows().keys();
        QStringList tried;
        QStringList faults;
        for (const QString& control : entries) {
            const QString window = mainS::entryWindows().value(control);
            if (kNotWindows.contains(window))
                continue;
            // The messages state and a new main window are set up for each entry so that one
            // entry's outcome does not carry into the next.
            platform::Messages::reset();
            auto* m = Forms::show<mainS>();
            m->Timer1->stop();
            m->Timer2->stop();
            QAction* action = m->action(control);
            QPushButton* button = m->button(control);
            QVERIFY2(action || button, qPrintable(control));
            // A control that has an action is checked through its action, and any other control
            // through its button; a disabled control fails the test before it is used.
            QVERIFY2(action ? action->isEnabled() : button->isEnabled(), qPrintable(control));
            if (action)
                action->trigger();
            else
                button->click();

            const QList<QWidget*> shown = shownWindows();
            // Exactly one window besides mainS must be open, and the failure message names the
            // entry and the window it should have opened.
            QVERIFY2(shown.size() == 1, qPrintable(control + QStringLiteral(" → ") + window));
            QWidget* w = shown.first();
            // The window that opened must have the class that the map gives for this entry.
            QCOMPARE(QString::fromLatin1(w->metaObject()->className()), window);
            if (!shots.isEmpty())
                w->grab().save(QDir(shots).filePath(control + QStringLiteral("-") + window + QStringLiteral(".png")));
            faults << layout::faults(w);
            tried << window;
            Forms::unloadAll();
            Forms::destroyPending();
        }
        // At least 20 entries must actually have opened windows, so a map that shrank or too many
        // skipped entries fails the test.
        QVERIFY(tried.size() >= 20);

        // Quick access has its own toolbar button; each of its buttons drives other windows
        // to a patient (with two prescriptions, so the history has rows to show).
        {
            clinic::Connection c;
            // The new row's id links the two khadamat rows to this patient; the file number and
            // bimcode are what quick access is searched by.
            const qint64 ali = test_rows::insert(c, QStringLiteral("sick"),
                                                 {{QStringLiteral("s_file"), QStringLiteral("11")},
                                                  {QStringLiteral("s_family"), QStringLiteral("احمدي")},
                                                  {QStringLiteral("s_name"), QStringLiteral("علي")},
                                                  {QStringLiteral("s_bimcode"), QStringLiteral("B-100")},
                                                  {QStringLiteral("s_sex"), 1}});
            for (const char* d : {"95/03/01", "95/06/01"})
                test_rows::insert(c, QStringLiteral("khadamat"),
                                  {{QStringLiteral("bimar_code"), ali},
                                   {QStringLiteral("kh_date"), QString::fromUtf8(d)},
                                   {QStringLiteral("kh_end_date"), QString::fromUtf8(d)}});
        }
        // The empty name only opens quick access; each other name is a button inside frm_start
        // that is clicked after the search text is set.
        for (const char* button : {"", "Command3", "Command4", "Command6", "Command2"}) {
            platform::Messages::reset();
            auto* m = Forms::show<mainS>();
            m->Timer1->stop();
            m->Timer2->stop();
            m->XPButton19->click();
            QCOMPARE(shownWindows().size(), 1);
            auto* q = qobject_cast<frm_start*>(shownWindows().first());
            QVERIFY(q);
            // A non-empty name, tested through its first character, means a button inside quick
            // access must be clicked.
            if (*button) {
                // This text matches the s_bimcode of the patient inserted above.
                q->Text1->setText(QStringLiteral("B-100"));
                auto* b = q->findChild<QPushButton*>(QString::fromLatin1(button));
                QVERIFY2(b, button);
                b->click();
            }
            // Unlike shownWindows, this includes mainS, so the main window is checked in every
            // round along with whatever quick access opened.
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (!w->isVisible() || !qobject_cast<platform::Window*>(w))
                    continue;
                const QString name = QString::fromLatin1(w->metaObject()->className());
                if (!shots.isEmpty())
                    w->grab().save(QDir(shots).filePath(QStringLiteral("XPButton19-%1-%2.png")
                                                            .arg(QString::fromLatin1(*button ? button : "frm_start"), name)));
                faults << layout::faults(w);
            }
            Forms::unloadAll();
            Forms::destroyPending();
        }
        faults.removeDuplicates();
        for (const QString& f : faults)
            qInfo().noquote() << f;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestEveryEntry)
#include "test_every_entry.moc"

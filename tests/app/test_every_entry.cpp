// Every entry of the menu and the toolbar, tried in turn on a new clinic's file as a new user
// would: each opens its window, and no control of it is cut by the window's edge. Set CLINIC_ENTRY_SHOTS to a folder to keep a picture of each window.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "app/mainS.h"
#include "app/window_catalog.h"
#include "platform/forms.h"
#include "platform/look.h"
#include "platform/messages.h"
#include "platform/testmode.h"
#include "test_database.h"

using platform::Forms;

namespace {

// Entries that leave the program (web pages, the updater) rather than open a window.
const QStringList kNotWindows{QStringLiteral("update_page"), QStringLiteral("home_page"),
                              QStringLiteral("updater")};

QList<QWidget*> shownWindows()
{
    QList<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<platform::Window*>(w) && !qobject_cast<mainS*>(w))
            out << w;
    return out;
}

}  // namespace

class TestEveryEntry : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        platform::setTestMode(true);
        // As the program starts: right to left, Persian fonts.
        platform::applyPersianLook(*qApp);
    }

    void everyEntryOpensItsWindow()
    {
        TestDatabase db;
        const QString shots = qEnvironmentVariable("CLINIC_ENTRY_SHOTS");
        const QStringList entries = mainS::entryWindows().keys();
        QStringList tried;
        for (const QString& control : entries) {
            const QString window = mainS::entryWindows().value(control);
            if (kNotWindows.contains(window))
                continue;
            platform::Messages::reset();
            auto* m = Forms::show<mainS>();
            m->Timer1->stop();
            m->Timer2->stop();
            QAction* action = m->action(control);
            QPushButton* button = m->button(control);
            QVERIFY2(action || button, qPrintable(control));
            QVERIFY2(action ? action->isEnabled() : button->isEnabled(), qPrintable(control));
            if (action)
                action->trigger();
            else
                button->click();

            const QList<QWidget*> shown = shownWindows();
            QVERIFY2(shown.size() == 1, qPrintable(control + QStringLiteral(" → ") + window));
            QWidget* w = shown.first();
            QCOMPARE(QString::fromLatin1(w->metaObject()->className()), window);
            if (!shots.isEmpty())
                w->grab().save(QDir(shots).filePath(control + QStringLiteral("-") + window + QStringLiteral(".png")));
            for (QWidget* child : w->findChildren<QWidget*>()) {
                if (!child->isVisibleTo(w) || child->objectName().isEmpty() ||
                    child->parentWidget() != w)
                    continue;
                const QRect r(child->mapTo(w, QPoint(0, 0)), child->size());
                // Cut by the window's edge; a control laid wholly outside it is left there by design.
                QVERIFY2(w->rect().contains(r) || !w->rect().intersects(r),
                         qPrintable(window + QStringLiteral(".") + child->objectName()));
            }
            tried << window;
            Forms::unloadAll();
            Forms::destroyPending();
        }
        QVERIFY(tried.size() >= 20);

        // Quick access has its own toolbar button.
        auto* m = Forms::show<mainS>();
        m->Timer1->stop();
        m->Timer2->stop();
        m->XPButton19->click();
        QCOMPARE(shownWindows().size(), 1);
        QCOMPARE(QString::fromLatin1(shownWindows().first()->metaObject()->className()), QStringLiteral("frm_start"));
        if (!shots.isEmpty())
            shownWindows().first()->grab().save(QDir(shots).filePath(QStringLiteral("XPButton19-frm_start.png")));
        Forms::unloadAll();
        Forms::destroyPending();
    }
};

QTEST_MAIN(TestEveryEntry)
#include "test_every_entry.moc"

// The layout check of the test support, tried on purpose on the main window (a window of fixed
// size under the program's look): a caption made too long, a control moved out of its window and one moved onto another are each named; the window as
// built passes.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include "app/mainS.h"
#include "layout_check.h"
#include "platform/forms.h"
#include "platform/look.h"
#include "platform/testmode.h"
#include "test_database.h"

using platform::Forms;

class TestLayoutCheck : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        platform::setTestMode(true);
        platform::applyPersianLook(*qApp);
    }
    void cleanup()
    {
        Forms::unloadAll();
        Forms::destroyPending();
    }

    void faultsAreNamed_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("expected");
        QTest::newRow("as built") << "" << "";
        QTest::newRow("caption too long") << "caption" << "^mainS\\.XPButton33: text \".*\" needs \\d+ px, has \\d+$";
        QTest::newRow("control moved out") << "out" << "^mainS\\.XPButton32: lies outside its window";
        QTest::newRow("control moved onto another")
            << "onto" << "^mainS\\.XPButton3(2: overlaps XPButton33|3: overlaps XPButton32)$";
    }

    void faultsAreNamed()
    {
        QFETCH(QString, change);
        QFETCH(QString, expected);
        TestDatabase db;
        auto* m = Forms::show<mainS>();
        m->Timer1->stop();
        m->Timer2->stop();
        m->XPButton1->click();  // the row of XPButton32 and XPButton33
        QCoreApplication::processEvents();
        QPushButton* b32 = m->button(QStringLiteral("XPButton32"));
        QPushButton* b33 = m->button(QStringLiteral("XPButton33"));
        QVERIFY(b32 && b33 && b32->isVisible() && b33->isVisible());
        if (change == QLatin1String("caption")) {
            b33->setText(b33->text() + QStringLiteral(" ") + b33->text() + QStringLiteral(" ") + b33->text());
            QCoreApplication::processEvents();
        } else if (change == QLatin1String("out")) {
            // Its right-hand part past the window's edge.
            const QPoint origin = b32->parentWidget()->mapTo(m, QPoint());
            b32->move(m->width() - 20 - origin.x(), b32->y());
        } else if (change == QLatin1String("onto")) {
            b33->move(b32->pos() + QPoint(10, 0));
        }
        const QStringList faults = layout::faults(m);
        if (expected.isEmpty()) {
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
            return;
        }
        const QRegularExpression pattern(expected);
        bool named = false;
        for (const QString& f : faults)
            named = named || pattern.match(f).hasMatch();
        QVERIFY2(named, qPrintable(expected + QStringLiteral(" not among:\n") + faults.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestLayoutCheck)
#include "test_layout_check.moc"

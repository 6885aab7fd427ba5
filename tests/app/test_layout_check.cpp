// The layout check of the test support, tried on purpose: on the main window (a window of fixed
// size under the program's look) a caption made too long, a control moved out of its window and
// one moved onto another are each named, and the window as built passes; on the clinic profile,
// the insurers and the expense-kinds windows a box for Persian text whose text does not start at
// its right edge is named, and boxes set left to right are not; on the clinical file a Latin
// caption read right to left is named.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include <QProxyStyle>
#include <QStyleFactory>
#include <QTabWidget>

#include "app/mainS.h"
#include "clinical/frm_files.h"
#include "app/sabetha.h"
#include "finance/vocabulary_window.h"
#include "refdata/bimeha.h"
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

    // A box for Persian text shows it from its right edge as painted; boxes set left to right
    // (codes, dates, amounts) are left as they are.
    void persianTextFromTheRight_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<bool>("fault");
        const int vcentre = Qt::AlignVCenter;
        QTest::newRow("profile as built") << "sabetha" << "" << 0 << false;
        QTest::newRow("name box aligned right in the form (mirrored)")
            << "sabetha" << "Text2" << int(Qt::AlignRight | vcentre) << true;
        QTest::newRow("name box aligned left as painted")
            << "sabetha" << "Text2" << int(Qt::AlignLeft | Qt::AlignAbsolute | vcentre) << true;
        QTest::newRow("name box centred") << "sabetha" << "Text2" << int(Qt::AlignHCenter | vcentre) << true;
        QTest::newRow("name box aligned right as painted")
            << "sabetha" << "Text2" << int(Qt::AlignRight | Qt::AlignAbsolute | vcentre) << false;
        QTest::newRow("name box leading (right in a right-to-left window)")
            << "sabetha" << "Text2" << int(Qt::AlignLeft | vcentre) << false;
        QTest::newRow("code box set left to right, aligned left")
            << "sabetha" << "Text3" << int(Qt::AlignLeft | vcentre) << false;
        QTest::newRow("insurers as built") << "bimeha" << "" << 0 << false;
        QTest::newRow("insurers footer box aligned left as painted")
            << "bimeha" << "Text11" << int(Qt::AlignLeft | Qt::AlignAbsolute) << true;
        QTest::newRow("expense kinds as built") << "haz" << "" << 0 << false;
        QTest::newRow("expense kinds title box aligned right in the form (mirrored)")
            << "haz" << "Textbox2" << int(Qt::AlignRight | vcentre) << true;
    }

    void persianTextFromTheRight()
    {
        QFETCH(QString, window);
        QFETCH(QString, box);
        QFETCH(int, alignment);
        QFETCH(bool, fault);
        TestDatabase db;
        QWidget* w = nullptr;
        if (window == QLatin1String("sabetha"))
            w = Forms::show<sabetha>();
        else if (window == QLatin1String("bimeha"))
            w = Forms::show<bimeha>();
        else
            w = Forms::show<haz>();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        if (!box.isEmpty()) {
            if (auto* e = w->findChild<QLineEdit*>(box)) {
                e->setAlignment(Qt::Alignment(alignment));
            } else {
                auto* p = w->findChild<QPlainTextEdit*>(box);
                QVERIFY2(p, qPrintable(box));
                QTextOption o = p->document()->defaultTextOption();
                o.setAlignment(Qt::Alignment(alignment));
                p->document()->setDefaultTextOption(o);
            }
        }
        QStringList persian;
        for (const QString& f : layout::faults(w))
            if (f.contains(QLatin1String("Persian text")))
                persian << f;
        if (!fault) {
            QVERIFY2(persian.isEmpty(), qPrintable(persian.join(QLatin1Char('\n'))));
            return;
        }
        const QRegularExpression pattern(QStringLiteral("^%1\\.%2: Persian text ends \\d+ px left of the box's right edge$")
                                             .arg(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                                            : w->objectName(),
                                                  box));
        QCOMPARE(persian.size(), 1);
        QVERIFY2(pattern.match(persian.first()).hasMatch(), qPrintable(persian.first()));
    }

    // A caption with no Persian letter reads as written in a right-to-left window: the clinical
    // file's tabs "Other inf." and "files of " and its plan buttons ">" and "<" pass under the
    // program's look, and are named when a style lays them out right to left (".Other inf",
    // the space moved to the front, mirrored arrows).
    void latinCaptionsAsWritten_data()
    {
        QTest::addColumn<bool>("plainStyle");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("the program's look") << false << QStringList();
        QTest::newRow("a style that reads them right to left")
            << true
            << QStringList{QStringLiteral("frm_filesForm.qt_tabwidget_tabbar: caption \"Other inf.\" is not drawn as written (it reads right to left)"),
                           QStringLiteral("frm_filesForm.qt_tabwidget_tabbar: caption \"files of \" is not drawn as written (it reads right to left)"),
                           QStringLiteral("frm_filesForm.XPButton2: caption \">\" is not drawn as written (it reads right to left)"),
                           QStringLiteral("frm_filesForm.XPButton3: caption \"<\" is not drawn as written (it reads right to left)")};
    }

    void latinCaptionsAsWritten()
    {
        QFETCH(bool, plainStyle);
        QFETCH(QStringList, expected);
        TestDatabase db;
        QStyle* look = QApplication::style();
        const QString base = qobject_cast<QProxyStyle*>(look) ? qobject_cast<QProxyStyle*>(look)->baseStyle()->name()
                                                             : look->name();
        if (plainStyle)
            QApplication::setStyle(QStyleFactory::create(base));
        const auto restored = qScopeGuard([] { platform::applyPersianLook(*qApp); });
        auto* w = Forms::show<frm_files>();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        auto* tabs = w->findChild<QTabWidget*>(QStringLiteral("XTab1"));
        QVERIFY(tabs);
        QStringList found;
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            QCoreApplication::processEvents();
            for (const QString& f : layout::faults(w))
                if (f.contains(QLatin1String("drawn as written")) && !found.contains(f))
                    found << f;
        }
        found.sort();
        expected.sort();
        QCOMPARE(found, expected);
    }
};

QTEST_MAIN(TestLayoutCheck)
#include "test_layout_check.moc"

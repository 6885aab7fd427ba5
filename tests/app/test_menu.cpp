/*
 * Checks the menu bar, the toolbar category buttons and their sub-button rows of mainS against
 * fixed tables of object name, caption and the window each entry asks openWindow for. init
 * installs hooks that treat names in m_missing as unknown windows, so tests can see entries
 * disabled, and records every opening in m_opened. visible() reports which sub-buttons and Line
 * separators are visible relative to the window, in the order of kRowA..kRowF, and the row and key
 * tests compare that with the expected rows. cleanup unloads mainS and DummyWindow and restores
 * the WindowCatalog hooks.
 */
#include <QtTest>

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "app/mainS.h"
#include "app/window_catalog.h"
#include "test_database.h"

using platform::Forms;

namespace {

// One table row shared by all four tables; the meaning of extra depends on the table: window name,
// digit label name, or unused for menus.
struct Entry {
    QString name;
    QString caption;
    // An empty value means the entry opens no window or has no digit label, as its table states.
    QString extra;
};

// Menu items: object name, caption, window opened ("" for none).
const Entry kMenuItems[] = {
    {QStringLiteral("MENU1_2"), QStringLiteral("ثبت اطلاعات نسخه جهت ارسال به بيمه"), QStringLiteral("inp_khedmat_min")},
    {QStringLiteral("MENU1_1"), QStringLiteral("ثبت اطلاعات کامل نسخه و تشکيل پرونده"), QStringLiteral("inp_khedmat")},
    {QStringLiteral("MENU2_1"), QStringLiteral("شناسنامه برنامه"), QStringLiteral("sabetha")},
    {QStringLiteral("MENU2_2"), QStringLiteral("اطلاعات بيمه هاي درماني"), QStringLiteral("bimeha")},
    {QStringLiteral("MENU2_3"), QStringLiteral("خدمات قابل ارائه "), QStringLiteral("frm_khedmat")},
    {QStringLiteral("MENU2_4"), QStringLiteral("پزشکان"), QStringLiteral("pezeshk")},
    {QStringLiteral("MENU2_5"), QStringLiteral("بيماران"), QStringLiteral("bimar")},
    {QStringLiteral("MENU2_6"), QStringLiteral("اعضاي بدن"), QStringLiteral("ozvha")},
    {QStringLiteral("MENU2_7"), QStringLiteral("تخصص پزشکان"), QStringLiteral("takhasos")},
    {QStringLiteral("MENU2_8"), QStringLiteral("تشخيص پزشکي"), QStringLiteral("tashkhis")},
    {QStringLiteral("menu2_9"), QStringLiteral("همکاران فيزيوتراپي"), QStringLiteral("hamkar")},
    {QStringLiteral("MENU3"), QStringLiteral("هزينه هاي جاري فيزيوتراپي"), QStringLiteral("hazineh")},
    {QStringLiteral("MENU4"), QStringLiteral("محاسبه دريافتي فيزيوتراپي"), QStringLiteral("daramadha")},
    {QStringLiteral("MENU5_1_1"), QStringLiteral("خدمات درماني"), QStringLiteral("rep_sending")},
    {QStringLiteral("MENU5_1_2"), QStringLiteral("نيروهاي مسلح"), QStringLiteral("rep_sending_nm")},
    {QStringLiteral("MENU5_1_3"), QStringLiteral("تامين اجتماعي"), QStringLiteral("rep_sending_tamin")},
    {QStringLiteral("MENU5_1_4"), QStringLiteral("صنعت نفت"), QStringLiteral("")},
    {QStringLiteral("MENU5_2"), QStringLiteral("اطلاعات خدمات"), QStringLiteral("rep_mahane")},
    {QStringLiteral("MENU5_3"), QStringLiteral("گواهي بيمه هاي تکميلي"), QStringLiteral("bim_takmili")},
    {QStringLiteral("MENU5_4"), QStringLiteral("گزارش از پرونده بيمار"), QStringLiteral("srchfnsik4filerep")},
    {QStringLiteral("MENU5_5"), QStringLiteral("آمار و اطلاعات"), QStringLiteral("rep_karkerd")},
    {QStringLiteral("MENU6_1"), QStringLiteral("تهيه سي دي بيمه"), QStringLiteral("sendingall")},
    {QStringLiteral("MENU7_2_1"), QStringLiteral("سايت بروزرساني"), QStringLiteral("update_page")},
    {QStringLiteral("MENU7_2_2"), QStringLiteral("بروزرساني پس از دانلود"), QStringLiteral("updater")},
    {QStringLiteral("MENU7_3"), QStringLiteral("تغيير نام کاربري و کلمه عبور"), QStringLiteral("user_change")},
    {QStringLiteral("MENU7_4"), QStringLiteral("تهيه نسخه پشتيبان"), QStringLiteral("bkp_form")},
};

// Sub-buttons of the toolbar: object name, caption, window opened.
const Entry kSubButtons[] = {
    {QStringLiteral("XPButton32"), QStringLiteral("ثبت اطلاعات کامل نسخه و تشکيل پرونده"), QStringLiteral("inp_khedmat")},
    {QStringLiteral("XPButton33"), QStringLiteral("ثبت اطلاعات نسخه جهت ارسال به بيمه"), QStringLiteral("inp_khedmat_min")},
    {QStringLiteral("XPButton11"), QStringLiteral("شناسنامه برنامه"), QStringLiteral("sabetha")},
    {QStringLiteral("XPButton15"), QStringLiteral("اطلاعات بيمه هاي درماني"), QStringLiteral("bimeha")},
    {QStringLiteral("XPButton10"), QStringLiteral("خدمات  قابل ارائه"), QStringLiteral("frm_khedmat")},
    {QStringLiteral("XPButton25"), QStringLiteral("پزشکان"), QStringLiteral("pezeshk")},
    {QStringLiteral("XPButton24"), QStringLiteral("بيماران"), QStringLiteral("bimar")},
    {QStringLiteral("XPButton7"), QStringLiteral("اعضاي بدن انسان"), QStringLiteral("ozvha")},
    {QStringLiteral("XPButton8"), QStringLiteral("تخصص پزشکان"), QStringLiteral("takhasos")},
    {QStringLiteral("XPButton9"), QStringLiteral("تشخيص پزشکي"), QStringLiteral("tashkhis")},
    {QStringLiteral("XPButton34"), QStringLiteral("مشخصات کارکنان مطب"), QStringLiteral("hamkar")},
    {QStringLiteral("XPButton17"), QStringLiteral("گزارش از پرونده بيمار"), QStringLiteral("srchfnsik4filerep")},
    {QStringLiteral("XPButton18"), QStringLiteral("گواهي به بيمه تکميلي"), QStringLiteral("bim_takmili")},
    {QStringLiteral("XPButton21"), QStringLiteral("صورتحساب خدمات درماني"), QStringLiteral("rep_sending")},
    {QStringLiteral("XPButton29"), QStringLiteral("گزارش از اطلاعات خدمات"), QStringLiteral("rep_mahane")},
    {QStringLiteral("XPButton30"), QStringLiteral("صورتحساب نيروهاي مسلح"), QStringLiteral("rep_sending_nm")},
    {QStringLiteral("XPButton31"), QStringLiteral("صورتحساب تامين اجتماعي"), QStringLiteral("rep_sending_tamin")},
    {QStringLiteral("XPButton35"), QStringLiteral("آمار و اطلاعات"), QStringLiteral("rep_karkerd")},
    {QStringLiteral("XPButton20"), QStringLiteral("تهيه  سي دي بيمه"), QStringLiteral("sendingall")},
    {QStringLiteral("XPButton23"), QStringLiteral("تغيير نام کاربر و کلمه عبور"), QStringLiteral("user_change")},
    {QStringLiteral("XPButton28"), QStringLiteral("تهيه نسخه پشتيبان"), QStringLiteral("bkp_form")},
    {QStringLiteral("XPButton26"), QStringLiteral("سايت بروز رساني"), QStringLiteral("home_page")},
    {QStringLiteral("XPButton27"), QStringLiteral("بروزرساني پس از دانلود"), QStringLiteral("updater")},
};

// Menus and submenus: object name, title.
const Entry kMenus[] = {
    {QStringLiteral("MENU1"), QStringLiteral("ثبت اطلاعات خدمات"), {}},
    {QStringLiteral("menu2"), QStringLiteral("ثبت اطلاعات ثابت"), {}},
    {QStringLiteral("MENU5"), QStringLiteral("گزارش"), {}},
    {QStringLiteral("MENU5_1"), QStringLiteral("صورتحساب"), {}},
    {QStringLiteral("MENU6"), QStringLiteral("تهيه سي دي بيمه"), {}},
    {QStringLiteral("MENU7"), QStringLiteral("تغييرات و پشتيباني"), {}},
    {QStringLiteral("MENU7_2"), QStringLiteral("بروزرساني برنامه"), {}},
};

// Category buttons: object name, caption, digit label ("" for none).
const Entry kCategories[] = {
    {QStringLiteral("XPButton1"), QStringLiteral("ثبت اطلاعات خدمات"), QStringLiteral("Label7")},
    {QStringLiteral("XPButton2"), QStringLiteral("ثبت اطلاعات  ثابت"), QStringLiteral("Label8")},
    {QStringLiteral("XPButton3"), QStringLiteral("هزينه هاي جاري فيزيوتراپي"), QStringLiteral("Label9")},
    {QStringLiteral("XPButton22"), QStringLiteral("محاسبه دريافتي فيزيوتراپي"), QStringLiteral("Label10")},
    {QStringLiteral("XPButton16"), QStringLiteral("گزارش"), QStringLiteral("Label11")},
    {QStringLiteral("XPButton4"), QStringLiteral("تهيه سي دي بيمه"), QStringLiteral("Label12")},
    {QStringLiteral("XPButton5"), QStringLiteral("تغييرات و پشتيباني"), QStringLiteral("Label15")},
    {QStringLiteral("XPButton19"), QStringLiteral("دسترسي سريع"), QStringLiteral("")},
};

// The sub-buttons each category reveals; the order must follow allSubButtons, since visible()
// reports names in that order.
const QStringList kRowA{"XPButton32", "XPButton33"};
const QStringList kRowB{"XPButton11", "XPButton15", "XPButton10", "XPButton25", "XPButton24",
                        "XPButton7", "XPButton8", "XPButton9", "XPButton34"};
const QStringList kRowC{"XPButton17", "XPButton18", "XPButton21", "XPButton29", "XPButton30",
                        "XPButton31", "XPButton35"};
const QStringList kRowD{"XPButton20"};
// XPButton12 belongs to row E but is absent from kSubButtons: clicking it adds row F beside row E
// (see updateRowJoinsRowE) instead of opening a window.
const QStringList kRowE{"XPButton12", "XPButton23", "XPButton28"};
// Row F is only ever shown together with row E.
const QStringList kRowF{"XPButton26", "XPButton27"};

// Fixes the order that visibleSubButtons uses, so an expected row such as kRowE + kRowF compares
// equal only when listed in this order.
QStringList allSubButtons() { return kRowA + kRowB + kRowC + kRowD + kRowE + kRowF; }

// Both bounds are included: linesOf(5, 8) gives Line5, Line6, Line7 and Line8.
QStringList linesOf(int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QStringLiteral("Line%1").arg(i);
    return out;
}

// A window that the recorder can show, to see that a second opening keeps its state.
class DummyWindow : public platform::Window {
public:
    // Counts Form_Load calls; openingAnOpenWindowKeepsItsState expects 1 after two openings.
    int loads = 0;
    // Set by the test between the two openings and expected unchanged after the second.
    QString state;
    void Form_Load() override { ++loads; }
};

}  // namespace

class TestMenu : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // Every requested window in order, including requests for windows in m_missing, because the
    // recorder appends before answering.
    QStringList m_opened;
    QSet<QString> m_missing;   // windows the catalog does not know

    // Forms::show puts the window on screen so that focus and key tests act on a visible window;
    // both timers are stopped so they cannot fire during a test.
    mainS* load()
    {
        auto* w = Forms::show<mainS>();
        w->Timer1->stop();
        w->Timer2->stop();
        return w;
    }

    // Names of the sub-buttons and lines that are visible, in the order given.
    static QStringList visible(mainS* w, const QStringList& names)
    {
        QStringList out;
        for (const QString& n : names) {
            // Looked up by object name; a name that matches no child is skipped, so it simply
            // counts as not visible.
            QWidget* c = w->findChild<QWidget*>(n);
            // isVisibleTo(w) judges visibility relative to the window alone, so it does not depend
            // on the window's state on screen.
            if (c && c->isVisibleTo(w))
                out << n;
        }
        return out;
    }
    static QStringList visibleSubButtons(mainS* w) { return visible(w, allSubButtons()); }
    static QStringList visibleLines(mainS* w) { return visible(w, linesOf(1, 20)); }

    // Keys go to the window itself; mainS has keyPreview set, as test_mains asserts, so digits
    // reach it even when a child has focus.
    static void press(mainS* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(w, key, mods);
    }

private slots:
    // Unlike test_mains, there is no sokhanan refill and no clock or random hook here, because
    // only the menus and buttons are under test.
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        m_opened.clear();
        m_missing.clear();
        // A window counts as known unless the test listed it in m_missing.
        mainS::hasWindow = [this](const QString& n) { return !m_missing.contains(n); };
        mainS::openWindow = [this](const QString& n) {
            m_opened << n;
            return !m_missing.contains(n);
        };
    }

    // DummyWindow is unloaded too, because openingAnOpenWindowKeepsItsState shows one through its
    // custom openWindow.
    void cleanup()
    {
        Forms::unload<mainS>();
        Forms::unload<DummyWindow>();
        Forms::destroyPending();
        mainS::hasWindow = &WindowCatalog::has;
        mainS::openWindow = &WindowCatalog::open;
        m_db.reset();
    }

    // Top-level entries are either submenus or plain actions; MENU3 and MENU4 are plain actions,
    // so their names come from the action and not from a menu.
    void menuBarOrder()
    {
        auto* w = load();
        QStringList top;
        for (QAction* a : w->menuBar->actions())
            top << (a->menu() ? a->menu()->objectName() : a->objectName());
        QCOMPARE(top, QStringList({"MENU1", "menu2", "MENU3", "MENU4", "MENU5", "MENU6", "MENU7"}));

        auto items = [w](const QString& menu) {
            QStringList out;
            for (QAction* a : w->findChild<QMenu*>(menu)->actions())
                out << (a->menu() ? a->menu()->objectName() : a->objectName());
            return out;
        };
        QCOMPARE(items("MENU1"), QStringList({"MENU1_2", "MENU1_1"}));
        QCOMPARE(items("menu2"), QStringList({"MENU2_1", "MENU2_2", "MENU2_3", "MENU2_4", "MENU2_5",
                                              "MENU2_6", "MENU2_7", "MENU2_8", "menu2_9"}));
        QCOMPARE(items("MENU5"), QStringList({"MENU5_1", "MENU5_2", "MENU5_3", "MENU5_4", "MENU5_5"}));
        QCOMPARE(items("MENU5_1"), QStringList({"MENU5_1_1", "MENU5_1_2", "MENU5_1_3", "MENU5_1_4"}));
        QCOMPARE(items("MENU6"), QStringList({"MENU6_1"}));
        QCOMPARE(items("MENU7"), QStringList({"MENU7_2", "MENU7_3", "MENU7_4"}));
        QCOMPARE(items("MENU7_2"), QStringList({"MENU7_2_1", "MENU7_2_2"}));
        // Index 11 of kMenuItems is the MENU3 entry, so the top-level action carries that table
        // caption.
        QCOMPARE(w->action("MENU3")->text(), kMenuItems[11].caption);
    }

    void menuTitles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        // One data row per kMenus entry, named after the menu's object name.
        for (const Entry& e : kMenus)
            QTest::newRow(qPrintable(e.name)) << e.name << e.caption;
    }
    void menuTitles()
    {
        QFETCH(QString, name);
        QFETCH(QString, title);
        QCOMPARE(load()->findChild<QMenu*>(name)->title(), title);
    }

    void menuItems_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("window");
        for (const Entry& e : kMenuItems)
            QTest::newRow(qPrintable(e.name)) << e.name << e.caption << e.extra;
    }
    // Opens row B first and expects it still visible after the trigger, so a menu item never
    // changes the toolbar rows. Each item has no shortcut and is enabled exactly when it names a
    // window.
    void menuItems()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, window);
        auto* w = load();
        w->XPButton2_Click();   // a row open: a menu item leaves it as it is
        QAction* a = w->action(name);
        QVERIFY(a);
        QCOMPARE(a->text(), caption);
        QVERIFY(a->shortcut().isEmpty());
        QCOMPARE(a->isEnabled(), !window.isEmpty());
        a->trigger();
        // Only the MENU5_1_4 row names no window, and it expects nothing recorded.
        QCOMPARE(m_opened, window.isEmpty() ? QStringList() : QStringList{window});
        QCOMPARE(visibleSubButtons(w), kRowB);
        QVERIFY(w->isVisible());
    }

    void subButtons_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("window");
        for (const Entry& e : kSubButtons)
            QTest::newRow(qPrintable(e.name)) << e.name << e.caption << e.extra;
    }
    // Every sub-button is checked: row E plus XPButton12 shows rows E and F, and rows A to D are
    // forced visible by hand. A click must open exactly its window and change no visibility.
    void subButtons()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, window);
        auto* w = load();
        // Open every row so the button can be clicked.
        w->XPButton5_Click();
        w->XPButton12_Click();
        for (const QStringList* row : {&kRowA, &kRowB, &kRowC, &kRowD})
            for (const QString& b : *row)
                w->button(b)->setVisible(true);
        // The visible set before the click, compared after it to show that sub-buttons leave the
        // rows as they are.
        const QStringList before = visibleSubButtons(w);
        QPushButton* b = w->button(name);
        QVERIFY(b);
        QCOMPARE(b->text(), caption);
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(m_opened, QStringList{window});
        QCOMPARE(visibleSubButtons(w), before);
    }

    void categoryButtons_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("digitLabel");
        for (const Entry& e : kCategories)
            QTest::newRow(qPrintable(e.name)) << e.name << e.caption << e.extra;
    }
    // A digit label shows its category's 1-based place in order: Label15 is seventh and so reads
    // "7". XPButton19 has no digit label.
    void categoryButtons()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, digitLabel);
        auto* w = load();
        QCOMPARE(w->button(name)->text(), caption);
        QVERIFY(w->button(name)->isVisibleTo(w));
        if (!digitLabel.isEmpty()) {
            static const QStringList order{"Label7", "Label8", "Label9", "Label10",
                                           "Label11", "Label12", "Label15"};
            auto* label = w->findChild<QLabel*>(digitLabel);
            QCOMPARE(label->text(), QString::number(order.indexOf(digitLabel) + 1));
            QVERIFY(label->isVisibleTo(w));
        }
    }

    // Right after load, only category buttons show: no sub-button and none of Line1..Line20.
    void afterLoadOnlyCategoryButtonsShow()
    {
        auto* w = load();
        QVERIFY(visibleSubButtons(w).isEmpty());
        QVERIFY(visibleLines(w).isEmpty());
    }

    void rows_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("focus");
        // An empty focus means the row's focus is not checked; rows A and D carry no focus
        // expectation.
        QTest::newRow("A") << "XPButton1" << kRowA << QStringList{"Line19", "Line20"} << QString();
        QTest::newRow("B") << "XPButton2" << kRowB << linesOf(1, 4) << "XPButton11";
        QTest::newRow("C") << "XPButton16" << kRowC << linesOf(10, 12) << "XPButton17";
        QTest::newRow("D") << "XPButton4" << kRowD << linesOf(13, 16) << QString();
        QTest::newRow("E") << "XPButton5" << kRowE << linesOf(5, 8) << "XPButton12";
    }
    // Rows E and F are open first, so the click must hide every other row, the update row
    // included. A second click on the same category shows the row again instead of toggling it
    // off, and no window opens.
    void rows()
    {
        QFETCH(QString, category);
        QFETCH(QStringList, buttons);
        QFETCH(QStringList, lines);
        QFETCH(QString, focus);
        auto* w = load();
        // Another row open first: it goes.
        w->XPButton1_Click();
        w->XPButton5_Click();
        w->XPButton12_Click();
        QTest::mouseClick(w->button(category), Qt::LeftButton);
        QCOMPARE(visibleSubButtons(w), buttons);
        QCOMPARE(visibleLines(w), lines);
        if (!focus.isEmpty())
            QCOMPARE(w->focusWidget(), w->button(focus));
        // Pressing it again shows the same row again.
        QTest::mouseClick(w->button(category), Qt::LeftButton);
        QCOMPARE(visibleSubButtons(w), buttons);
        QVERIFY(m_opened.isEmpty());
    }

    // XPButton12 adds row F and Line17..Line18 to the open row E; switching to category XPButton16
    // hides both E and F at once.
    void updateRowJoinsRowE()
    {
        auto* w = load();
        w->XPButton5_Click();
        QCOMPARE(visibleSubButtons(w), kRowE);
        QTest::mouseClick(w->button("XPButton12"), Qt::LeftButton);
        QCOMPARE(visibleSubButtons(w), kRowE + kRowF);
        QCOMPARE(visibleLines(w), linesOf(5, 8) + linesOf(17, 18));
        w->XPButton16_Click();
        QCOMPARE(visibleSubButtons(w), kRowC);
    }

    void keyTwoThenEnterOpensTheProfile()
    {
        auto* w = load();
        // Makes the window active so that focusWidget reports the focus the digit key sets.
        QApplication::setActiveWindow(w);
        press(w, Qt::Key_2);
        QCOMPARE(visibleSubButtons(w), kRowB);
        QCOMPARE(w->focusWidget(), w->button("XPButton11"));
        // Return on the focused sub-button opens its window, just as a click does.
        QTest::keyClick(w->button("XPButton11"), Qt::Key_Return);
        QCOMPARE(m_opened, QStringList{"sabetha"});
    }

    void enterOnBodyRegionsOpensThem()
    {
        auto* w = load();
        w->XPButton2_Click();
        // Return works on a row B button other than the focused first one.
        QTest::keyClick(w->button("XPButton7"), Qt::Key_Return);
        QCOMPARE(m_opened, QStringList{"ozvha"});
    }

    // A second digit switches straight from row B to row C, with row B's lines gone.
    void keyFiveAfterKeyTwo()
    {
        auto* w = load();
        press(w, Qt::Key_2);
        press(w, Qt::Key_5);
        QCOMPARE(visibleSubButtons(w), kRowC);
        QCOMPARE(visibleLines(w), linesOf(10, 12));
    }

    void expensesHideTheRowQuickAccessKeepsIt()
    {
        auto* w = load();
        w->XPButton2_Click();
        // Quick access opens frm_start and leaves the open row as it is.
        QTest::mouseClick(w->XPButton19, Qt::LeftButton);
        QCOMPARE(m_opened, QStringList{"frm_start"});
        QCOMPARE(visibleSubButtons(w), kRowB);

        // The expenses button opens hazineh and hides every row and line; XPButton22 then does the
        // same after row C.
        QTest::mouseClick(w->XPButton3, Qt::LeftButton);
        QCOMPARE(m_opened, QStringList({"frm_start", "hazineh"}));
        QVERIFY(visibleSubButtons(w).isEmpty());
        QVERIFY(visibleLines(w).isEmpty());

        w->XPButton16_Click();
        QTest::mouseClick(w->XPButton22, Qt::LeftButton);
        QCOMPARE(m_opened.last(), QStringLiteral("daramadha"));
        QVERIFY(visibleSubButtons(w).isEmpty());
    }

    // Entries of windows the catalog does not list are disabled, and only those.
    void unbuiltWindowsAreDisabled()
    {
        // Set before load(), so the window's hooks report these names as unknown from the start.
        m_missing = {"bimeha", "hazineh", "frm_start", "updater"};
        auto* w = load();
        QVERIFY(!w->action("MENU2_2")->isEnabled());
        QVERIFY(!w->button("XPButton15")->isEnabled());
        QVERIFY(!w->action("MENU3")->isEnabled());
        QVERIFY(!w->XPButton3->isEnabled());
        QVERIFY(!w->XPButton19->isEnabled());
        QVERIFY(!w->action("MENU7_2_2")->isEnabled());
        QVERIFY(!w->button("XPButton27")->isEnabled());
        QVERIFY(w->action("MENU7_2_1")->isEnabled());
        QVERIFY(w->button("XPButton26")->isEnabled());
        QVERIFY(w->action("MENU2_1")->isEnabled());
        QVERIFY(w->XPButton22->isEnabled());
        // A row button stays enabled: it opens no window.
        QVERIFY(w->XPButton2->isEnabled());
        // The digit of a disabled category does nothing.
        w->XPButton2_Click();
        // Key 3 maps to the disabled XPButton3: nothing opens, and row B is not hidden either.
        press(w, Qt::Key_3);
        QVERIFY(m_opened.isEmpty());
        QCOMPARE(visibleSubButtons(w), kRowB);
    }

    void realCatalogDecidesByDefault()
    {
        // With the real catalog, each sub-button's enabled state must equal WindowCatalog::has for
        // its window name.
        mainS::hasWindow = &WindowCatalog::has;
        mainS::openWindow = &WindowCatalog::open;
        auto* w = load();
        for (const Entry& e : kSubButtons)
            QCOMPARE(w->button(e.name)->isEnabled(), WindowCatalog::has(e.extra));
        // MENU7_2_1 is checked against update_page, the name kMenuItems gives it; MENU5_1_4 names
        // no window and is disabled regardless.
        QCOMPARE(w->action("MENU7_2_1")->isEnabled(), WindowCatalog::has("update_page"));
        QVERIFY(!w->action("MENU5_1_4")->isEnabled());
    }

    void openingAnOpenWindowKeepsItsState()
    {
        // Each opening shows DummyWindow through Forms::show, so the second trigger shows whether
        // an already loaded form is reused.
        mainS::openWindow = [this](const QString& n) {
            m_opened << n;
            Forms::show<DummyWindow>();
            return true;
        };
        auto* w = load();
        w->action("MENU2_2")->trigger();
        auto* dummy = Forms::get<DummyWindow>();
        dummy->state = QStringLiteral("typed");
        w->action("MENU2_2")->trigger();
        // The same instance is returned, Form_Load ran once, and the typed state survives the
        // second opening.
        QCOMPARE(Forms::get<DummyWindow>(), dummy);
        QCOMPARE(dummy->loads, 1);
        QCOMPARE(dummy->state, QStringLiteral("typed"));
        QVERIFY(dummy->isVisible());
    }
};

// The same QTEST_MAIN and .moc pairing as the main-window test, for the TestMenu class.
QTEST_MAIN(TestMenu)
#include "test_menu.moc"

// The main window's menu bar and toolbar: plain dispatchers that open one window each, and the
// rows of sub-buttons that the category buttons show.

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>

#include "mainS.h"

namespace {

// One toolbar row: the sub-buttons shown together and the connector lines drawn to them; every
// name must match an object name in the form.
struct Row {
    QStringList buttons;
    QStringList lines;
};

// Rows A to E belong to category buttons XPButton1, XPButton2, XPButton16, XPButton4 and
// XPButton5; row F is shown by XPButton12, a sub-button of row E, beside it.
const Row kRowA{{"XPButton32", "XPButton33"}, {"Line19", "Line20"}};
const Row kRowB{{"XPButton11", "XPButton15", "XPButton10", "XPButton25", "XPButton24", "XPButton7",
                 "XPButton8", "XPButton9", "XPButton34"},
                {"Line1", "Line2", "Line3", "Line4"}};
const Row kRowC{{"XPButton17", "XPButton18", "XPButton21", "XPButton29", "XPButton30", "XPButton31",
                 "XPButton35"},
                {"Line10", "Line11", "Line12"}};
const Row kRowD{{"XPButton20"}, {"Line13", "Line14", "Line15", "Line16"}};
const Row kRowE{{"XPButton12", "XPButton23", "XPButton28"}, {"Line5", "Line6", "Line7", "Line8"}};
const Row kRowF{{"XPButton26", "XPButton27"}, {"Line17", "Line18"}};

// Category buttons that open a window instead of showing a row.
const QHash<QString, QString>& categoryWindows()
{
    // Built on first use and shared; enableEntries enables each of these three buttons only when
    // the catalog has its window.
    static const QHash<QString, QString> table{
        {QStringLiteral("XPButton3"), QStringLiteral("hazineh")},
        {QStringLiteral("XPButton22"), QStringLiteral("daramadha")},
        {QStringLiteral("XPButton19"), QStringLiteral("frm_start")},
    };
    return table;
}

// Connector lines stand in small holders beside their category button; a holder goes with its
// lines so that a hidden row takes no room.
void setLineVisible(QFrame* line, bool visible)
{
    line->setVisible(visible);
    // Several lines can share a holder: showing any of them shows it, and xpb2, which hides every
    // line, hides it again.
    QWidget* holder = line->parentWidget();
    if (holder && holder->objectName().startsWith(QLatin1String("connector")))
        holder->setVisible(visible);
}

}  // namespace

const QHash<QString, QString>& mainS::entryWindows()
{
    // Keys are object names matched exactly, case included (menu2_9 is lower case). Several
    // controls map to one window, for example MENU1_1 and XPButton32 both to inp_khedmat; a key
    // with no control in the form is not wired.
    static const QHash<QString, QString> table{
        // Menu bar.
        {QStringLiteral("MENU1_2"), QStringLiteral("inp_khedmat_min")},
        {QStringLiteral("MENU1_1"), QStringLiteral("inp_khedmat")},
        {QStringLiteral("MENU2_1"), QStringLiteral("sabetha")},
        {QStringLiteral("MENU2_2"), QStringLiteral("bimeha")},
        {QStringLiteral("MENU2_3"), QStringLiteral("frm_khedmat")},
        {QStringLiteral("MENU2_4"), QStringLiteral("pezeshk")},
        {QStringLiteral("MENU2_5"), QStringLiteral("bimar")},
        {QStringLiteral("MENU2_6"), QStringLiteral("ozvha")},
        {QStringLiteral("MENU2_7"), QStringLiteral("takhasos")},
        {QStringLiteral("MENU2_8"), QStringLiteral("tashkhis")},
        {QStringLiteral("menu2_9"), QStringLiteral("hamkar")},
        {QStringLiteral("MENU3"), QStringLiteral("hazineh")},
        {QStringLiteral("MENU4"), QStringLiteral("daramadha")},
        {QStringLiteral("MENU5_1_1"), QStringLiteral("rep_sending")},
        {QStringLiteral("MENU5_1_2"), QStringLiteral("rep_sending_nm")},
        // The toolbar has the Social Security statement; the menu item of the same name opens
        // it too. "صنعت نفت" has no window and stays disabled.
        {QStringLiteral("MENU5_1_3"), QStringLiteral("rep_sending_tamin")},
        {QStringLiteral("MENU5_2"), QStringLiteral("rep_mahane")},
        {QStringLiteral("MENU5_3"), QStringLiteral("bim_takmili")},
        {QStringLiteral("MENU5_4"), QStringLiteral("srchfnsik4filerep")},
        {QStringLiteral("MENU5_5"), QStringLiteral("rep_karkerd")},
        {QStringLiteral("MENU6_1"), QStringLiteral("sendingall")},
        {QStringLiteral("MENU7_2_1"), QStringLiteral("update_page")},
        {QStringLiteral("MENU7_2_2"), QStringLiteral("updater")},
        {QStringLiteral("MENU7_3"), QStringLiteral("user_change")},
        {QStringLiteral("MENU7_4"), QStringLiteral("bkp_form")},
        // Sub-buttons of the toolbar.
        {QStringLiteral("XPButton32"), QStringLiteral("inp_khedmat")},
        {QStringLiteral("XPButton33"), QStringLiteral("inp_khedmat_min")},
        {QStringLiteral("XPButton11"), QStringLiteral("sabetha")},
        {QStringLiteral("XPButton15"), QStringLiteral("bimeha")},
        {QStringLiteral("XPButton10"), QStringLiteral("frm_khedmat")},
        {QStringLiteral("XPButton25"), QStringLiteral("pezeshk")},
        {QStringLiteral("XPButton24"), QStringLiteral("bimar")},
        {QStringLiteral("XPButton7"), QStringLiteral("ozvha")},
        {QStringLiteral("XPButton8"), QStringLiteral("takhasos")},
        {QStringLiteral("XPButton9"), QStringLiteral("tashkhis")},
        {QStringLiteral("XPButton34"), QStringLiteral("hamkar")},
        {QStringLiteral("XPButton17"), QStringLiteral("srchfnsik4filerep")},
        {QStringLiteral("XPButton18"), QStringLiteral("bim_takmili")},
        {QStringLiteral("XPButton21"), QStringLiteral("rep_sending")},
        {QStringLiteral("XPButton29"), QStringLiteral("rep_mahane")},
        {QStringLiteral("XPButton30"), QStringLiteral("rep_sending_nm")},
        {QStringLiteral("XPButton31"), QStringLiteral("rep_sending_tamin")},
        {QStringLiteral("XPButton35"), QStringLiteral("rep_karkerd")},
        {QStringLiteral("XPButton20"), QStringLiteral("sendingall")},
        {QStringLiteral("XPButton23"), QStringLiteral("user_change")},
        {QStringLiteral("XPButton28"), QStringLiteral("bkp_form")},
        {QStringLiteral("XPButton26"), QStringLiteral("home_page")},
        {QStringLiteral("XPButton27"), QStringLiteral("updater")},
    };
    return table;
}

// findChild searches the whole widget tree by object name and gives null when nothing matches.
QPushButton* mainS::button(const QString& name) const { return findChild<QPushButton*>(name); }
QAction* mainS::action(const QString& name) const { return findChild<QAction*>(name); }
QFrame* mainS::line(const QString& name) const { return findChild<QFrame*>(name); }

bool mainS::openEntry(const QString& control)
{
    // A control not in the table gives an empty name, so openWindow is not called and the answer
    // is false.
    const QString window = entryWindows().value(control);
    return !window.isEmpty() && openWindow(window);
}

void mainS::wireToolbar()
{
    // A key names either a menu action or a toolbar button; the action is tried first, and a key
    // matching neither gets no connection. Each lambda keeps its own copy of the control name.
    for (auto it = entryWindows().cbegin(); it != entryWindows().cend(); ++it) {
        const QString control = it.key();
        if (QAction* a = action(control))
            connect(a, &QAction::triggered, this, [this, control] { openEntry(control); });
        else if (QPushButton* b = button(control))
            connect(b, &QPushButton::clicked, this, [this, control] { openEntry(control); });
    }
    connect(XPButton1, &QPushButton::clicked, this, &mainS::XPButton1_Click);
    connect(XPButton2, &QPushButton::clicked, this, &mainS::XPButton2_Click);
    connect(XPButton3, &QPushButton::clicked, this, &mainS::XPButton3_Click);
    connect(XPButton22, &QPushButton::clicked, this, &mainS::XPButton22_Click);
    connect(XPButton16, &QPushButton::clicked, this, &mainS::XPButton16_Click);
    connect(XPButton4, &QPushButton::clicked, this, &mainS::XPButton4_Click);
    connect(XPButton5, &QPushButton::clicked, this, &mainS::XPButton5_Click);
    connect(XPButton19, &QPushButton::clicked, this, &mainS::XPButton19_Click);
    // XPButton12 is not in entryWindows, so this is its only connection.
    connect(button(QStringLiteral("XPButton12")), &QPushButton::clicked, this, &mainS::XPButton12_Click);
}

// An entry whose window is not built yet is shown disabled.
void mainS::enableEntries()
{
    // Submenu holders and unnamed actions are skipped; any other action absent from the table is
    // disabled, as for the menu item that has no window.
    for (QAction* a : findChildren<QAction*>()) {
        if (a->menu() || a->objectName().isEmpty())
            continue;
        const QString window = entryWindows().value(a->objectName());
        a->setEnabled(!window.isEmpty() && hasWindow(window));
    }
    // Sub-buttons follow the same catalog test; a key with no button in the form is skipped.
    for (auto it = entryWindows().cbegin(); it != entryWindows().cend(); ++it)
        if (QPushButton* b = button(it.key()))
            b->setEnabled(hasWindow(it.value()));
    // Category buttons that open a window directly follow the catalog too; the row-showing ones
    // stay as designed.
    for (auto it = categoryWindows().cbegin(); it != categoryWindows().cend(); ++it)
        button(it.key())->setEnabled(hasWindow(it.value()));
    Label13->setEnabled(hasWindow(QStringLiteral("frmAbout")));
}

void mainS::xpb2()
{
    // Hides every sub-button of all six rows, row F's included, so a category click starts from a
    // bare toolbar.
    for (const Row* row : {&kRowA, &kRowB, &kRowC, &kRowD, &kRowE, &kRowF})
        for (const QString& b : row->buttons)
            button(b)->setVisible(false);
    // Line1 to Line20 by number, which covers every line named in the rows.
    for (int i = 1; i <= 20; ++i)
        setLineVisible(line(QStringLiteral("Line%1").arg(i)), false);
}

// Only shows; callers hide first with xpb2 when the row must stand alone. The optional focus goes
// to the row's first sub-button.
void mainS::showRow(const QStringList& buttons, const QStringList& lines, QPushButton* focus)
{
    for (const QString& b : buttons)
        button(b)->setVisible(true);
    for (const QString& l : lines)
        setLineVisible(line(l), true);
    if (focus)
        focus->setFocus();
}

// Each row-showing category hides all rows first, so one category row is on show at a time, row F
// excepted, which joins row E.
void mainS::XPButton1_Click()
{
    xpb2();
    showRow(kRowA.buttons, kRowA.lines);
}

void mainS::XPButton2_Click()
{
    xpb2();
    showRow(kRowB.buttons, kRowB.lines, button(QStringLiteral("XPButton11")));
}

void mainS::XPButton3_Click()
{
    xpb2();
    // The row shown before is hidden first, then the window opens; openWindow's answer is not
    // used.
    openWindow(categoryWindows().value(QStringLiteral("XPButton3")));
}

void mainS::XPButton22_Click()
{
    xpb2();
    openWindow(categoryWindows().value(QStringLiteral("XPButton22")));
}

void mainS::XPButton16_Click()
{
    xpb2();
    showRow(kRowC.buttons, kRowC.lines, button(QStringLiteral("XPButton17")));
}

void mainS::XPButton4_Click()
{
    xpb2();
    showRow(kRowD.buttons, kRowD.lines);
}

void mainS::XPButton5_Click()
{
    xpb2();
    showRow(kRowE.buttons, kRowE.lines, button(QStringLiteral("XPButton12")));
}

// Unlike the other categories it does not call xpb2, so an open row stays on show.
void mainS::XPButton19_Click() { openWindow(categoryWindows().value(QStringLiteral("XPButton19"))); }

// No xpb2 here: row F is added while row E, which holds XPButton12, stays visible.
void mainS::XPButton12_Click() { showRow(kRowF.buttons, kRowF.lines); }

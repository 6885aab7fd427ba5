#pragma once
// A month box as a clerk uses it after a pick: another month picked from the list first, then a
// month typed key by key (and Enter) or pasted (and the box left with Tab), spelt as it comes
// from a Persian keyboard or a copied text. The cases every window's month box is tried with,
// and the steps.

#include <QAbstractItemView>
#include <QApplication>
#include <QtTest>
#include <utility>

#include "platform/xpcombo.h"
#include "text_arrival.h"

namespace month_typing {

// The month picked before the typing; no case below is this month.
inline QString pickedFirst() { return QStringLiteral("مهر"); }

// One way a month text reaches the box, and the month it names (0: no month).
struct Case {
    QString name;
    int way;         // a text_arrival::Way
    QString text;
    int month;       // 1 to 12; 0 for a text that is no month
    QString settle;  // "Enter" or "Tab"
};

// Each spelling typed key by key then Enter, and pasted with Ctrl+V then Tab.
inline QList<Case> cases()
{
    const std::pair<const char*, std::pair<QString, int>> spellings[] = {
        {"Persian yeh", {QStringLiteral("تیر"), 4}},
        {"trailing blank", {QStringLiteral("آذر "), 9}},
        {"no-break blank", {QStringLiteral("آذر\u00A0"), 9}},
        {"no month", {QStringLiteral("تیرماه"), 0}},
    };
    QList<Case> out;
    for (const auto& [name, s] : spellings) {
        out.append({QStringLiteral("typed, ") + QLatin1String(name), int(text_arrival::Way::Typed), s.first, s.second,
                    QStringLiteral("Enter")});
        out.append({QStringLiteral("pasted, ") + QLatin1String(name), int(text_arrival::Way::CtrlV), s.first, s.second,
                    QStringLiteral("Tab")});
    }
    return out;
}

// The columns of a case: way, text, month, settle.
inline void addColumns()
{
    QTest::addColumn<int>("way");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("settle");
}

// A row per case, named after it (after `prefix`, when given), its columns after the values
// `leading` of the test's own columns before them.
template <class... Leading> void addRows(const QString& prefix = QString(), const Leading&... leading)
{
    for (const Case& c : cases()) {
        QTestData& row = QTest::newRow(qPrintable(prefix.isEmpty() ? c.name : prefix + QStringLiteral(", ") + c.name));
        ((row << leading), ...);
        row << c.way << c.text << c.month << c.settle;
    }
}

// Picks `month` from the box's list with the keyboard: the list opened, the month's row made
// current, Enter.
inline void pick(platform::XPCombo* box, const QString& month)
{
    const int row = box->findText(month);
    QVERIFY2(row >= 0, qPrintable(month));
    box->setFocus(Qt::MouseFocusReason);
    box->showPopup();
    QAbstractItemView* list = box->view();
    list->setCurrentIndex(box->model()->index(row, box->modelColumn()));
    QTest::keyClick(list, Qt::Key_Return);
    // The list closed, its window is the active one again (the offscreen platform leaves the
    // list's container active).
    box->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(box->window()));
    QCOMPARE(box->Text(), month);
}

// The box's whole text replaced by `text` arriving `way` (a text_arrival::Way), then settled:
// "Enter" pressed, or "Tab" leaving the box.
inline void enter(platform::XPCombo* box, int way, const QString& text, const QString& settle)
{
    box->setFocus(Qt::MouseFocusReason);
    QVERIFY(box->hasFocus());
    box->lineEdit()->selectAll();
    text_arrival::arrive(box, text_arrival::Way(way), text);
    QCOMPARE(box->Text(), text);
    QTest::keyClick(QApplication::focusWidget(), settle == QLatin1String("Enter") ? Qt::Key_Return : Qt::Key_Tab);
}

// The period a month box gives with the year "03": month 0 is "03/00/01" to "03/00/31".
inline QStringList period(int month)
{
    const QString m = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
    return {QStringLiteral("03/%1/01").arg(m), QStringLiteral("03/%1/%2").arg(m, QLatin1String(month > 6 ? "30" : "31"))};
}

}  // namespace month_typing

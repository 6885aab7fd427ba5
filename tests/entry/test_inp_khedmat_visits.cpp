// The prescription window's visit grid and the session-day picker, driven through the
// window's named controls on a temporary database.

#include <QListWidget>
#include <QPushButton>

#include "common/text_services.h"
#include "dialogs/easysel.h"
#include "entry/visit_rules.h"
#include "entry_helpers.h"
#include "platform/flexgrid.h"
#include "platform/maskedbox.h"
#include "platform/xpcombo.h"
#include "layout_check.h"
#include "platform/look.h"
#include "test_database.h"

using namespace entry_test;
using platform::Forms;
using platform::Messages;

namespace {

// Message the window shows when a registration or a picker OK finds no room in the grid. Tests
// compare `Messages::shown()` against it exactly, so it must match the window's text character for
// character.
const QString kTooMany = QStringLiteral("تعداد مراجعات بيش از حد مجاز است");
// Message expected when the picker is asked for while `Text18` or `Text35` is empty.
const QString kDatesNeeded =
    QStringLiteral("براي استفاده از اين قسمت وارد نمودن تاريخهاي شروع و پايان خدمت الزامي است");
// What the masked date box `Text32` reads back when it holds no digits. It is also what a grid
// row's date cell receives when a visit is registered with an empty box.
const QString kEmpty = QStringLiteral("__/__/__");
// Name of the `bime` row that `countReprices` inserts and then picks in `XPCombo2`, so the window
// prices visits from that row.
const QString kInsurer = QStringLiteral("بيمه آزمون");

// Sets both boxes before clicking `Command12`, because the click reads them to fill the row the
// window points at and then moves on.
void registerVisit(inp_khedmat* w, const QString& date, const QString& amount)
{
    w->Text32->setText(date);
    w->Text33->setText(amount);
    w->Command12->click();
}

// Column c of rows 1..n, joined by "|".
QString column(inp_khedmat* w, int c, int n)
{
    // Rows start at 1 because row 0 holds the headers. An empty cell gives an empty field, so
    // "a|b|" means the third row is empty.
    QStringList out;
    for (int r = 1; r <= n; ++r)
        out << w->MSHFlexGrid1->TextMatrix(r, c);
    return out.join(QLatin1Char('|'));
}

// `setRow` must come first, because the click handler is called directly and picks up the grid's
// current row as a mouse click would.
void pickRow(inp_khedmat* w, int row)
{
    w->MSHFlexGrid1->setRow(row);
    w->MSHFlexGrid1_Click();
}

// Fills the two date boxes, then clicks `Command21`. A refused request leaves no picker loaded, so
// the helper returns nullptr, which `pickerNeedsBothDates` relies on.
easysel* openPicker(inp_khedmat* w, const QString& first, const QString& last)
{
    w->Text18->setText(first);
    w->Text35->setText(last);
    w->Command21->click();
    return Forms::isLoaded<easysel>() ? Forms::get<easysel>() : nullptr;
}

// Item texts in list order, joined by spaces, each followed by "*" when selected. For example,
// "95/01/01* 95/01/03" means the first day is chosen and the second is not. An empty list gives
// "".
QString pickerItems(easysel* p)
{
    QStringList out;
    for (int i = 0; i < p->List1->count(); ++i)
        out << p->List1->item(i)->text() + (p->List1->item(i)->isSelected() ? "*" : "");
    return out.join(QLatin1Char(' '));
}

}  // namespace

// Qt Test fixture. Each test builds its own `TestDatabase` and takes the window from `Forms`, so
// no grid state carries over between tests.
class InpKhedmatVisitsTest : public QObject {
    Q_OBJECT
private slots:
    // Each test's check of `Messages::shown()` must see only the messages that test caused.
    void init() { Messages::reset(); }
    // Unloads a picker left open by a test, then the window, so the next test's
    // `Forms::isLoaded<easysel>()` checks start from nothing.
    void cleanup()
    {
        Forms::unload<easysel>();
        unloadWindow();
    }

    void registerWithAnEmptyDateCountsAVisit();
    // Each `_data` slot feeds named rows to the test of the same name, which reads them with
    // `QFETCH`.
    void nextEmptyRowProposesTheNextDay_data();
    void nextEmptyRowProposesTheNextDay();
    void registrationsFillRowsAndTotal();
    void clearingARowRecountsAndTotals();
    void reRegisteringARowDoesNotCountItTwice();
    void clearingTheGridKeepsTheCount();
    void fortySevenRegistrationsThenNothing();
    void allRowsFilledSaysSoAndWritesNothing();
    void rowHandlerLoadsTheRow();
    void headerRowIsNoVisit();
    void enterKeys();
    void countReprices();
    void newEmptiesTheGrid();
    void pickerNeedsBothDates_data();
    void pickerNeedsBothDates();
    void pickerListsTheDaysChosen_data();
    void pickerListsTheDaysChosen();
    void pickerOkSkipsUnchosenDays();
    void pickerOkWithNoDayChosen();
    void pickerWithTheLastDateFirstKeepsTheVisits();
    void pickerReopenedOffersTheVisits();
    void pickerReportsDaysThatDoNotFit();
    void pickerCancelChangesNothing();
    void pickerCount_data();
    void pickerCount();
    void pickerGoesWithItsOwner();
    void lookOfGridAndPicker();
};

// Even an empty date box registers a visit. Row 1 gets the number 1 and the date kEmpty, the count
// in `Text26` becomes 1, and the total in `Text23` stays 0. The window then points at row 2,
// numbers it, and shows no message.
void InpKhedmatVisitsTest::registerWithAnEmptyDateCountsAVisit()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat>();
    QCOMPARE(w->Text32->Text(), kEmpty);
    w->Command12->click();
    QCOMPARE(w->MSHFlexGrid1->TextMatrix(1, 0), QStringLiteral("1"));
    QCOMPARE(w->MSHFlexGrid1->TextMatrix(1, 1), kEmpty);
    QCOMPARE(w->Text26->text(), QStringLiteral("1"));
    QCOMPARE(w->Text23->text(), QStringLiteral("0"));
    // `cur_row` and `Label47` both name the next row to fill.
    QCOMPARE(w->cur_row, 2);
    QCOMPARE(w->Label47->text(), QStringLiteral("2"));
    QCOMPARE(w->MSHFlexGrid1->TextMatrix(2, 0), QStringLiteral("2"));
    // With no date to step from, no next day is proposed.
    QCOMPARE(w->Text32->Text(), kEmpty);
    QVERIFY(Messages::shown().isEmpty());
}

void InpKhedmatVisitsTest::nextEmptyRowProposesTheNextDay_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("proposed");
    // Each row pairs a registered date with the day the box must propose next. The rows cover
    // month ends after day 31 and day 30, a day 30 that exists in month 12 before the year turns,
    // and the two-digit year wrapping from 99 to 00.
    QTest::newRow("95/06/31") << "95/06/31" << "95/07/01";
    QTest::newRow("95/07/30") << "95/07/30" << "95/08/01";
    QTest::newRow("95/12/29") << "95/12/29" << "95/12/30";
    QTest::newRow("95/12/30") << "95/12/30" << "96/01/01";
    QTest::newRow("99/12/30") << "99/12/30" << "00/01/01";
    QTest::newRow("04/03/09") << "04/03/09" << "04/03/10";
}

void InpKhedmatVisitsTest::nextEmptyRowProposesTheNextDay()
{
    QFETCH(QString, date);
    QFETCH(QString, proposed);
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat>();
    // After the registration the box proposes the next day and keeps the amount, so a bare second
    // click registers the proposed day at the same 5000.
    registerVisit(w, date, QStringLiteral("5000"));
    QCOMPARE(w->MSHFlexGrid1->TextMatrix(1, 1), date);
    QCOMPARE(w->Text32->Text(), proposed);
    QCOMPARE(w->Text33->text(), QStringLiteral("5000"));
    w->Command12->click();
    QCOMPARE(w->MSHFlexGrid1->TextMatrix(2, 1), proposed);
    QCOMPARE(w->MSHFlexGrid1->TextMatrix(2, 2), QStringLiteral("5000"));
}

void InpKhedmatVisitsTest::registrationsFillRowsAndTotal()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat>();
    // Trace: 95/01/01 at 1000, a bare click gives 95/01/02 at 1000, then 2500 gives 95/01/03 at
    // 2500. The count is 3 and the total 1000+1000+2500 = 4500.
    registerVisit(w, QStringLiteral("95/01/01"), QStringLiteral("1000"));
    w->Command12->click();
    w->Text33->setText(QStringLiteral("2500"));
    w->Command12->click();
    // Row numbers run one past the last filled row, because each registration numbers the row
    // after it.
    QCOMPARE(column(w, 0, 4), QStringLiteral("1|2|3|4"));
    QCOMPARE(column(w, 1, 4), QStringLiteral("95/01/01|95/01/02|95/01/03|"));
    QCOMPARE(column(w, 2, 4), QStringLiteral("1000|1000|2500|"));
    QCOMPARE(w->Text26->text(), QStringLiteral("3"));
    QCOMPARE(w->Text23->text(), QStringLiteral("4500"));
    QCOMPARE(w->cur_row, 4);
    QCOMPARE(w->Label47->text(), QStringLiteral("4"));
}

void InpKhedmatVisitsTest::clearingARowRecountsAndTotals()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat>();
    registerVisit(w, QStringLiteral("95/01/01"), QStringLiteral("1000"));
    w->Command12->click();
    w->Command12->click();
    // Picking row 2 loads its date into the box, and `Command11` then empties that row.
    pickRow(w, 2);
    QCOMPARE(w->Text32->Text(), QStringLiteral("95/01/02"));
    w->Command11->click();
    QCOMPARE(column(w, 1, 3), QStringLiteral("95/01/01||95/01/03"));
    QCOMPARE(column(w, 2, 3), QStringLiteral("1000||1000"));
    QCOMPARE(w->Text26->text(), QStringLiteral("2"));
    // The amounts the filled rows hold, not the emptied box times the count.
    QCOMPARE(w->Text23->text(), QStringLiteral("2000"));
    // After the clear the window points at row 3 and the box reads 95/01/03 with its mask intact.
    QCOMPARE(w->cur_row, 3);
    QCOMPARE(w->Text32->Text(), QStringLiteral("95/01/03"));
    QCOMPARE(w->Text32->Mask(), QStringLiteral("##/##/##"));
    // The emptied row is the first empty one again.
    w->Label47->clear();
    registerVisit(w, QStringLiteral("95/01/05"), QStringLiteral("700"));
    QCOMPARE(w->MSHFlexGrid1->TextMatrix(2, 1), QStringLiteral("95/01/05"));
    QCOMPARE(w->Text23->text(), QStringLiteral("2700"));
    QCOMPARE(w->Text26->text(), QStringLiteral("3"));
}

void InpKhedmatVisitsTest::reRegisteringARowDoesNotCountItTwice()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat>();
    registerVisit(w, QStringLiteral("95/01/01"), QStringLiteral("1000"));
    w->Command12->click();
    // Picking row 1 and registering overwrites it instead of adding a row. The count stays 2 and
    // the total is 1500+1000.
    pickRow(w, 1);
    w->Text33->setText(QStringLiteral("1500"));
    w->Command12->click();
    QCOMPARE(column(w, 2, 2), QStringLiteral("1500|1000"));
    QCOMPARE(w->Text26->text(), QStringLiteral("2"));
    QCOMPARE(w->Text23->text(), QStringLiteral("2500"));
}

void InpKhedmatVisitsTest::clearingTheGridKeepsTheCount()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat>();
    registerVisit(w, QStringLiteral("95/01/01"), QStringLiteral("1000"));
    w->Command12->click();
    // `Command25` empties the date cells but keeps the header text and the 1100 column width. It
    // puts `cur_row` back to 1 and zeroes the total, while `Text26` and `Label47` keep their old
    // values.
    w->Command25->click();
    QCOMPARE(column(w, 1, 2), QStringLiteral("|"));
    QCOMPARE(w->MSHFlexGrid1->TextMatrix(0, 1), QStringLiteral("تاريخ مراجعه"));
    QCOMPARE(w->MSHFlexGrid1->ColWidth(1), 1100);
    QCOMPARE(w->cur_row, 1);
    QCOMPARE(w->Text26->text(), QStringLiteral("2"));
    QCOMPARE(w->Label47->text(), QStringLiteral("3"));
    QCOMPARE(w->Text23->text(), QStringLiteral("0"));
    // The next registration counts afresh.
    registerVisit(w, QStringLiteral("95/02/01"), QStringLiteral("800"));
    QCOMPARE(w->MSHFlexGrid1->TextMatrix(1, 1), QStringLiteral("95/02/01"));
    QCOMPARE(w->Text26->text(), QStringLiteral("1"));
    QCOMPARE(w->Text23->text(), QStringLiteral("800"));
}

void InpKhedmatVisitsTest::fortySevenRegistrationsThenNothing()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat>();
    // Every bare click after the first registers the proposed next day at 100. Row 47 is 95/02/16:
    // the 31 days of month 1 plus 16 days of month 2. The total is 47 × 100 = 4700.
    registerVisit(w, QStringLiteral("95/01/01"), QStringLiteral("100"));
    for (int i = 2; i <= 47; ++i)
        w->Command12->click();
    QCOMPARE(w->Text26->text(), QStringLiteral("47"));
    QCOMPARE(w->Text23->text(), QStringLiteral("4700"));
    QCOMPARE(w->cur_row, 48);
    QCOMPARE(w->MSHFlexGrid1->TextMatrix(47, 1), QStringLiteral("95/02/16"));
    // The 48th registration writes nothing and shows no message, unlike the refusal tested in
    // `allRowsFilledSaysSoAndWritesNothing`.
    w->Command12->click();
    QCOMPARE(w->MSHFlexGrid1->TextMatrix(48, 1), QString());
    QCOMPARE(w->Text26->text(), QStringLiteral("47"));
    QVERIFY(Messages::shown().isEmpty());
    // A lower row picked registers again.
    pickRow(w, 3);
    w->Text33->setText(QStringLiteral("300"));
    w->Command12->click();
    QCOMPARE(w->Text23->text(), QStringLiteral("4900"));
}

void InpKhedmatVisitsTest::allRowsFilledSaysSoAndWritesNothing()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat>();
    // Rows are filled straight into the grid, bypassing `Command12`. Only row 49 is then left
    // empty.
    for (int r = 1; r <= 49; ++r) {
        w->MSHFlexGrid1->setTextMatrix(r, 1, QStringLiteral("95/01/01"));
        w->MSHFlexGrid1->setTextMatrix(r, 2, QStringLiteral("10"));
    }
    w->MSHFlexGrid1->setTextMatrix(49, 1, QString());
    w->MSHFlexGrid1->setTextMatrix(49, 2, QString());
    // Row 49 reached by the search for the first empty row fills the grid to its end.
    registerVisit(w, QStringLiteral("95/03/03"), QStringLiteral("10"));
    QCOMPARE(w->MSHFlexGrid1->TextMatrix(49, 1), QStringLiteral("95/03/03"));
    // The count comes from the grid's filled rows, so the 48 written directly plus the one
    // registered give 49, and `cur_row` moves past the last row to 50.
    QCOMPARE(w->Text26->text(), QStringLiteral("49"));
    QCOMPARE(w->cur_row, 50);
    // With every row filled and no row chosen the registration is refused.
    w->cur_row = 1;
    w->Label47->clear();
    registerVisit(w, QStringLiteral("95/04/04"), QStringLiteral("10"));
    // The registration is refused with the message, and row 1 and the 49 × 10 = 490 total stay
    // untouched.
    QCOMPARE(Messages::shown(), QStringList{kTooMany});
    QCOMPARE(w->MSHFlexGrid1->TextMatrix(1, 1), QStringLiteral("95/01/01"));
    QCOMPARE(w->Text23->text(), QStringLiteral("490"));
}

void InpKhedmatVisitsTest::rowHandlerLoadsTheRow()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat>();
    // The date is stored with spaces to show that the handler trims it when loading the box.
    w->MSHFlexGrid1->setTextMatrix(5, 1, QStringLiteral(" 95/05/05 "));
    w->MSHFlexGrid1->setTextMatrix(5, 2, QStringLiteral("900"));
    // Row 6 has an amount of "0" but no date, so the handler treats it as empty and does not load
    // that amount.
    w->MSHFlexGrid1->setTextMatrix(6, 2, QStringLiteral("0"));
    w->Text33->setText(QStringLiteral("111"));
    pickRow(w, 5);
    QCOMPARE(w->cur_row, 5);
    QCOMPARE(w->Label47->text(), QStringLiteral("5"));
    QCOMPARE(w->Text32->Text(), QStringLiteral("95/05/05"));
    QCOMPARE(w->Text33->text(), QStringLiteral("900"));
    // An empty row proposes the day after the date in the box and keeps the amount.
    pickRow(w, 6);
    QCOMPARE(w->Text32->Text(), QStringLiteral("95/05/06"));
    QCOMPARE(w->Text33->text(), QStringLiteral("900"));
    // A partly typed date still has eight characters: the rule reads what is there.
    w->Text32->setText(QStringLiteral("95/0"));
    pickRow(w, 7);
    QCOMPARE(w->Text32->Text(), QStringLiteral("95/00/01"));
    // An empty box stays empty.
    w->Text32->setText(QString());
    pickRow(w, 8);
    QCOMPARE(w->Text32->Text(), kEmpty);
    QCOMPARE(w->Text32->Mask(), QStringLiteral("##/##/##"));
    // `Label47` follows the picked row even when the box stays empty.
    QCOMPARE(w->Label47->text(), QStringLiteral("8"));
}

void InpKhedmatVisitsTest::headerRowIsNoVisit()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat>();
    // Picking the header row changes nothing: `cur_row` stays 1 and no row is chosen, so the
    // registration goes to row 1 and the header keeps its text.
    pickRow(w, 0);
    QCOMPARE(w->cur_row, 1);
    QCOMPARE(w->Label47->text(), QString());
    registerVisit(w, QStringLiteral("95/01/01"), QStringLiteral("10"));
    QCOMPARE(w->MSHFlexGrid1->TextMatrix(0, 1), QStringLiteral("تاريخ مراجعه"));
    QCOMPARE(w->MSHFlexGrid1->TextMatrix(1, 1), QStringLiteral("95/01/01"));
}

void InpKhedmatVisitsTest::enterKeys()
{
    TestDatabase db;
    // The window is shown and made active because focus checks only hold in an active visible
    // window.
    auto* w = Forms::show<inp_khedmat>();
    QApplication::setActiveWindow(w);
    w->Text32->setFocus();
    w->Text32->setText(QStringLiteral("95/01/01"));
    QTest::keyClick(w->Text32, Qt::Key_Return);
    // Return in the date box moves focus to the amount box.
    QVERIFY(w->Text33->hasFocus());
    w->Text33->setText(QStringLiteral("40"));
    QTest::keyClick(w->Text33, Qt::Key_Return);
    QCOMPARE(w->MSHFlexGrid1->TextMatrix(1, 1), QStringLiteral("95/01/01"));
    QCOMPARE(w->MSHFlexGrid1->TextMatrix(1, 2), QStringLiteral("40"));
    // Return in the amount box registers the visit and sends focus back to the date box, ready for
    // the next one.
    QVERIFY(w->Text32->hasFocus());
}

void InpKhedmatVisitsTest::countReprices()
{
    TestDatabase db;
    {
        clinic::Connection c;
        insert(c, QStringLiteral("bime"),
               {{QStringLiteral("bim_code"), 300}, {QStringLiteral("bim_name"), kInsurer},
                {QStringLiteral("mab_khosoosi"), 200}, {QStringLiteral("mab_dolati"), 120},
                {QStringLiteral("bim_sahm"), 70}, {QStringLiteral("bim_sahm_rial"), 0},
                {QStringLiteral("takhfif"), 0}, {QStringLiteral("numof_k"), 20},
                {QStringLiteral("tedad_ozv"), 4}});
    }
    auto* w = Forms::get<inp_khedmat>();
    w->XPCombo2->setText(kInsurer);
    w->Text25->setText(QStringLiteral("1"));
    w->Text34->setText(QStringLiteral("3"));
    // The per-visit amount is read back rather than written as a literal, because the window fills
    // `Text33` itself once the insurer and the numbers in `Text25` and `Text34` are set.
    const QString perVisit = w->Text33->text();
    QVERIFY(LeadingNumber(perVisit) > 0);
    w->Text32->setText(QStringLiteral("95/01/01"));
    w->Command12->click();
    w->Command12->click();
    QCOMPARE(w->Text26->text(), QStringLiteral("2"));
    // Two sessions of 3 K at 200 a K.
    QCOMPARE(w->Text28->text(), QStringLiteral("1200"));
    QCOMPARE(w->MSHFlexGrid1->TextMatrix(2, 2), perVisit);
    // The total is the two registered rows, each holding the computed per-visit amount.
    QCOMPARE(w->Text23->text(), NumberText(2 * LeadingNumber(perVisit)));
}

void InpKhedmatVisitsTest::newEmptiesTheGrid()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat>();
    registerVisit(w, QStringLiteral("95/01/01"), QStringLiteral("10"));
    w->Command12->click();
    // `Command1` empties the grid and clears the chosen row, so the next registration starts in
    // row 1 with a total of just its own 20.
    w->Command1->click();
    QCOMPARE(column(w, 1, 2), QStringLiteral("|"));
    QCOMPARE(w->cur_row, 1);
    QCOMPARE(w->Label47->text(), QString());
    registerVisit(w, QStringLiteral("95/02/02"), QStringLiteral("20"));
    QCOMPARE(w->MSHFlexGrid1->TextMatrix(1, 1), QStringLiteral("95/02/02"));
    QCOMPARE(w->Text23->text(), QStringLiteral("20"));
}

void InpKhedmatVisitsTest::pickerNeedsBothDates_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    // Either missing date, or both, refuses the picker.
    QTest::newRow("no first") << "" << "95/01/05";
    QTest::newRow("no last") << "95/01/01" << "";
    QTest::newRow("neither") << "" << "";
}

void InpKhedmatVisitsTest::pickerNeedsBothDates()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat>();
    // Refused means no picker is loaded and exactly one message is shown.
    QVERIFY(!openPicker(w, first, last));
    QCOMPARE(Messages::shown(), QStringList{kDatesNeeded});
}

void InpKhedmatVisitsTest::pickerListsTheDaysChosen_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("items");
    // Every day from first to last inclusive is listed and selected. The rows check that 12/30 is
    // listed for year 95 but not for year 88, and that a last date before the first, with no
    // visits in the grid, gives an empty list.
    QTest::newRow("95/06/30 to 95/07/02")
        << "95/06/30" << "95/07/02" << "95/06/30* 95/06/31* 95/07/01* 95/07/02*";
    QTest::newRow("88/12/29 to 89/01/01") << "88/12/29" << "89/01/01" << "88/12/29* 89/01/01*";
    QTest::newRow("95/12/29 to 96/01/01") << "95/12/29" << "96/01/01" << "95/12/29* 95/12/30* 96/01/01*";
    QTest::newRow("one day") << "95/03/03" << "95/03/03" << "95/03/03*";
    QTest::newRow("last before first") << "95/03/05" << "95/03/04" << "";
}

void InpKhedmatVisitsTest::pickerListsTheDaysChosen()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, items);
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat>();
    easysel* p = openPicker(w, first, last);
    QVERIFY(p);
    QVERIFY(p->isVisible());
    // The picker's owner is the window itself, compared through the `dialogs::VisitGridOwner`
    // base.
    QCOMPARE(p->owner(), static_cast<dialogs::VisitGridOwner*>(w));
    QCOMPARE(pickerItems(p), items);
    QVERIFY(Messages::shown().isEmpty());
    w->Text33->setText(QStringLiteral("25"));
    // OK hides the picker and writes each listed day, in list order, into rows 1 to n at the
    // amount in the box, leaving the window at row n+1.
    p->Command1->click();
    QVERIFY(!p->isVisible());
    const int days = p->List1->count();
    QCOMPARE(w->cur_row, days + 1);
    for (int r = 1; r <= days; ++r) {
        QCOMPARE(w->MSHFlexGrid1->TextMatrix(r, 1), p->List1->item(r - 1)->text());
        QCOMPARE(w->MSHFlexGrid1->TextMatrix(r, 2), QStringLiteral("25"));
    }
    // Count and total are checked only when the list has days.
    if (days > 0) {
        QCOMPARE(w->Text26->text(), QString::number(days));
        QCOMPARE(w->Text23->text(), QString::number(25 * days));
    }
}

void InpKhedmatVisitsTest::pickerOkSkipsUnchosenDays()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat>();
    easysel* p = openPicker(w, QStringLiteral("95/01/01"), QStringLiteral("95/01/05"));
    // Items 1 and 3 are 95/01/02 and 95/01/04. Leaving them out packs the three chosen days into
    // rows 1 to 3 with no gaps.
    p->List1->item(1)->setSelected(false);
    p->List1->item(3)->setSelected(false);
    p->Command1->click();
    QCOMPARE(column(w, 1, 4), QStringLiteral("95/01/01|95/01/03|95/01/05|"));
    QCOMPARE(w->cur_row, 4);
    QCOMPARE(w->Text26->text(), QStringLiteral("3"));
    // Hidden with its list kept.
    QVERIFY(Forms::isLoaded<easysel>());
    QCOMPARE(p->List1->count(), 5);
}

void InpKhedmatVisitsTest::pickerOkWithNoDayChosen()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat>();
    easysel* p = openPicker(w, QStringLiteral("95/01/01"), QStringLiteral("95/01/03"));
    // With nothing chosen, OK empties the grid rows and resets the total and `cur_row`. It keeps
    // the column header and the count of 5 the test put in `Text26`.
    p->List1->clearSelection();
    w->Text33->setText(QStringLiteral("10"));
    w->Text26->setText(QStringLiteral("5"));
    p->Command1->click();
    QCOMPARE(column(w, 1, 2), QStringLiteral("|"));
    QCOMPARE(w->MSHFlexGrid1->TextMatrix(0, 2), QStringLiteral("  فرانشيز "));
    QCOMPARE(w->Text26->text(), QStringLiteral("5"));
    QCOMPARE(w->Text23->text(), QStringLiteral("0"));
    QCOMPARE(w->cur_row, 1);
}

void InpKhedmatVisitsTest::pickerWithTheLastDateFirstKeepsTheVisits()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat>();
    // No visits: an empty list, and OK changes nothing.
    w->Text26->setText(QStringLiteral("4"));
    // Dates given last-before-first with an empty grid give an empty list, so OK only hides the
    // picker.
    easysel* p = openPicker(w, QStringLiteral("95/02/05"), QStringLiteral("95/02/01"));
    QCOMPARE(p->List1->count(), 0);
    p->Command1->click();
    QVERIFY(!p->isVisible());
    QCOMPARE(w->Text26->text(), QStringLiteral("4"));
    QCOMPARE(w->MSHFlexGrid1->TextMatrix(0, 1), QStringLiteral("تاريخ مراجعه"));
    // With visits, only the visits are offered, chosen; OK keeps them.
    registerVisit(w, QStringLiteral("95/01/01"), QStringLiteral("10"));
    registerVisit(w, QStringLiteral("95/01/03"), QStringLiteral("10"));
    // With visits in the grid, the same reversed dates list only those visits, all selected, and
    // OK writes them back unchanged with their 10 + 10 total.
    p = openPicker(w, QStringLiteral("95/02/05"), QStringLiteral("95/02/01"));
    QCOMPARE(pickerItems(p), QStringLiteral("95/01/01* 95/01/03*"));
    p->Command1->click();
    QCOMPARE(column(w, 1, 3), QStringLiteral("95/01/01|95/01/03|"));
    QCOMPARE(w->Text23->text(), QStringLiteral("20"));
}

void InpKhedmatVisitsTest::pickerReopenedOffersTheVisits()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat>();
    easysel* p = openPicker(w, QStringLiteral("95/01/01"), QStringLiteral("95/01/05"));
    // Item 2 is 95/01/03, so four visits are written.
    p->List1->item(2)->setSelected(false);
    w->Text33->setText(QStringLiteral("10"));
    p->Command1->click();
    QCOMPARE(column(w, 1, 5), QStringLiteral("95/01/01|95/01/02|95/01/04|95/01/05|"));

    // The grid holds visits: the days come afresh, the visits chosen.
    p = openPicker(w, QStringLiteral("95/01/01"), QStringLiteral("95/01/05"));
    QCOMPARE(pickerItems(p), QStringLiteral("95/01/01* 95/01/02* 95/01/03 95/01/04* 95/01/05*"));
    p->Command1->click();
    QCOMPARE(column(w, 1, 5), QStringLiteral("95/01/01|95/01/02|95/01/04|95/01/05|"));

    // A visit outside the dates of the prescription is offered in its place.
    p = openPicker(w, QStringLiteral("95/01/02"), QStringLiteral("95/01/03"));
    QCOMPARE(pickerItems(p), QStringLiteral("95/01/01* 95/01/02* 95/01/03 95/01/04* 95/01/05*"));
    p->List1->item(4)->setSelected(false);
    p->Command1->click();
    QCOMPARE(column(w, 1, 4), QStringLiteral("95/01/01|95/01/02|95/01/04|"));
    QCOMPARE(w->Text26->text(), QStringLiteral("3"));
}

void InpKhedmatVisitsTest::pickerReportsDaysThatDoNotFit()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat>();
    // Fifty days: 95/01/01 .. 95/02/19.
    easysel* p = openPicker(w, QStringLiteral("95/01/01"), QStringLiteral("95/02/19"));
    QCOMPARE(p->List1->count(), 50);
    w->Text33->setText(QStringLiteral("10"));
    // OK writes only the first 47 days, 95/01/01 to 95/02/16, then shows the message once. The
    // count is 47 and the total 47 × 10 = 470.
    p->Command1->click();
    QCOMPARE(Messages::shown(), QStringList{kTooMany});
    QCOMPARE(w->MSHFlexGrid1->TextMatrix(47, 1), QStringLiteral("95/02/16"));
    QCOMPARE(w->MSHFlexGrid1->TextMatrix(48, 1), QString());
    QCOMPARE(w->Text26->text(), QStringLiteral("47"));
    QCOMPARE(w->Text23->text(), QStringLiteral("470"));
    // Forty-seven days fit without a word.
    Messages::reset();
    p = openPicker(w, QStringLiteral("95/03/01"), QStringLiteral("95/03/31"));
    // `Command25` empties the 47 rows, so the next OK starts again at row 1.
    w->Command25->click();
    p = openPicker(w, QStringLiteral("95/03/01"), QStringLiteral("95/04/16"));
    // 31 days of month 3 plus 16 of month 4 make 47, exactly the rows that fit, so OK shows no
    // message.
    QCOMPARE(p->List1->count(), 47);
    p->Command1->click();
    QVERIFY(Messages::shown().isEmpty());
    QCOMPARE(w->MSHFlexGrid1->TextMatrix(47, 1), QStringLiteral("95/04/16"));
}

void InpKhedmatVisitsTest::pickerCancelChangesNothing()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat>();
    registerVisit(w, QStringLiteral("95/01/01"), QStringLiteral("10"));
    const int row = w->cur_row;
    easysel* p = openPicker(w, QStringLiteral("95/01/01"), QStringLiteral("95/01/09"));
    p->List1->item(0)->setSelected(false);
    // `Command2` cancels even with a day unchosen. The grid, `cur_row` and the count stay as they
    // were before the picker opened.
    p->Command2->click();
    // Processes deferred deletions, after which the cancelled picker is no longer loaded.
    Forms::destroyPending();
    QVERIFY(!Forms::isLoaded<easysel>());
    QCOMPARE(w->MSHFlexGrid1->TextMatrix(1, 1), QStringLiteral("95/01/01"));
    QCOMPARE(w->MSHFlexGrid1->TextMatrix(2, 1), QString());
    QCOMPARE(w->cur_row, row);
    QCOMPARE(w->Text26->text(), QStringLiteral("1"));
}

void InpKhedmatVisitsTest::pickerCount_data()
{
    QTest::addColumn<QList<int>>("unchosen");
    QTest::addColumn<QString>("count");
    // Ten days, 95/01/01 to 95/01/10, with the listed indexes unchosen and the expected count of
    // chosen days shown as text.
    QTest::newRow("two of ten unchosen") << QList<int>{3, 7} << "8";
    QTest::newRow("all chosen") << QList<int>{} << "10";
    QTest::newRow("none chosen") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9} << "0";
}

void InpKhedmatVisitsTest::pickerCount()
{
    QFETCH(QList<int>, unchosen);
    QFETCH(QString, count);
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat>();
    easysel* p = openPicker(w, QStringLiteral("95/01/01"), QStringLiteral("95/01/10"));
    QCOMPARE(p->Text1->text(), QString());
    for (int i : unchosen)
        p->List1->item(i)->setSelected(false);
    // `NoUpdate` moves the current row without touching the selection, so it cannot change the
    // count being checked.
    p->List1->setCurrentRow(5, QItemSelectionModel::NoUpdate);
    // `Command3` writes the number of selected items into `Text1`, which is empty until then, and
    // leaves the current row where it was.
    p->Command3->click();
    QCOMPARE(p->Text1->text(), count);
    QCOMPARE(p->List1->currentRow(), 5);
}

void InpKhedmatVisitsTest::pickerGoesWithItsOwner()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat>();
    QVERIFY(openPicker(w, QStringLiteral("95/01/01"), QStringLiteral("95/01/02")));
    // Unloading the window and processing deferred deletions also removes the open picker.
    unloadWindow();
    Forms::destroyPending();
    QVERIFY(!Forms::isLoaded<easysel>());
}

void InpKhedmatVisitsTest::lookOfGridAndPicker()
{
    TestDatabase db;
    platform::applyPersianLook(*qApp);
    auto* w = Forms::show<inp_khedmat>();
    w->resize(1024, 740);
    w->Text33->setText(QStringLiteral("12000"));
    // 95/06/28 to 95/07/04 is eight days: four in month 6 up to day 31 and four in month 7.
    // Unchoosing item 2 leaves the seven visits the final check expects.
    easysel* p = openPicker(w, QStringLiteral("95/06/28"), QStringLiteral("95/07/04"));
    p->List1->item(2)->setSelected(false);
    p->Command1->click();
    pickRow(w, 2);
    // Checked with the Persian look applied, the window at a fixed size and row 2 picked. On
    // failure the layout report is printed.
    QVERIFY2(layout::faults(w).isEmpty(), qPrintable(layout::report(w)));
    // When `CLINIC_KEEP_PNG` names a folder, images of the window and of a reopened picker, with
    // its count filled in, are saved there. Otherwise nothing is written.
    const QString dir = qEnvironmentVariable("CLINIC_KEEP_PNG");
    if (!dir.isEmpty()) {
        w->grab().save(dir + QStringLiteral("/inp_khedmat_visits.png"));
        p = openPicker(w, QStringLiteral("95/06/28"), QStringLiteral("95/07/04"));
        p->Command3->click();
        p->grab().save(dir + QStringLiteral("/easysel.png"));
    }
    QCOMPARE(w->Text26->text(), QStringLiteral("7"));
}

QTEST_MAIN(InpKhedmatVisitsTest)
#include "test_inp_khedmat_visits.moc"

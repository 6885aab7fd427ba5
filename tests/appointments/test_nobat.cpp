// The visit list: its rows, store, pick and next-day rule without widgets, then the window
// driven through its named controls on a temporary database.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <stdexcept>

#include "appointments/nobat.h"
#include "appointments/visit_list.h"
#include "common/database.h"
#include "common/text_services.h"
#include "entry/visit_rules.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "platform/look.h"
#include "platform/maskedbox.h"
#include "platform/messages.h"
#include "platform/xpcombo.h"
#include "refdata/codes.h"
#include "test_database.h"
#include "test_rows.h"

using platform::Forms;
using platform::Messages;
using visitlist::EditRow;
using visitlist::VisitRows;

namespace {

// Tests the visit list at two levels. First, VisitRows, EditRow and visits::nextDay are called
// directly, with a save callback that records the saved row numbers or throws. Then the nobat
// window is driven through its named child widgets against a TestDatabase, and each test checks
// the grid, the nobat_temp table, focus and Messages::shown(). init clears the recorded messages
// before each test, and cleanup unloads the form, so every window test starts from a freshly built
// window. The expected messages come from visitlist itself, so the checks compare against the same
// texts the window shows.
const QString kNoPatient = visitlist::noPatientMessage();
const QString kTooMany = visitlist::tooManyMessage();
// The insurer text XPCombo2 must show after a lookup on a number nobody has, as checked in
// unknownNumberKeepsSomeBoxes.
const QString kMedical = QStringLiteral("خدمات درماني");

// Inserts one row into the sick table through a fresh connection and returns its key. Tests
// compare that key with the bimar box text after a lookup.
qint64 addPatient(const QVariantMap& fields)
{
    clinic::Connection c;
    return test_rows::insert(c, QStringLiteral("sick"), fields);
}

// Runs a one-value query on its own connection. The parameter list defaults to empty.
QVariant scalar(const QString& sql, const QVariantList& params = {})
{
    clinic::Connection c;
    return c.scalar(sql, params);
}

// Counts nobat_temp rows. Each successful store adds one, even when it rewrites an existing grid
// row, as filledText9WritesTheRowAgain shows.
int storedVisits() { return scalar(QStringLiteral("SELECT count(*) FROM nobat_temp")).toInt(); }

// The nobat_temp rows in the order appended, one text per row.
QStringList storedRows()
{
    clinic::Connection c;
    // ORDER BY rowid gives insertion order. The six columns are joined with '|', so an empty note
    // appears as "||", for example "key|1|__/__/__|__:__||0".
    auto q = c.exec(QStringLiteral("SELECT scode, jradif, jdate, jsaat, jcommant, jmablagh FROM nobat_temp "
                                        "ORDER BY rowid"));
    QStringList out;
    while (q.next()) {
        QStringList f;
        for (int i = 0; i < 6; ++i)
            f << q.value(i).toString();
        out << f.join(QLatin1Char('|'));
    }
    return out;
}

// Reads every column through TextMatrix, so comparisons also cover the narrow last column, which a
// store fills with the patient key.
QStringList gridRow(const platform::FlexGrid* g, int row)
{
    QStringList out;
    for (int c = 0; c < g->Cols(); ++c)
        out << g->TextMatrix(row, c);
    return out;
}

// Reads the same cells from the model without a grid. Row 0 gives the headers.
QStringList modelRow(const VisitRows& rows, int row)
{
    QStringList out;
    for (int c = 0; c < visitlist::Cols; ++c)
        out << rows.cell(row, c);
    return out;
}

// Builds an EditRow with only the number, date and time set. The time defaults to the empty masked
// text "__:__", and done, note and amount keep their defaults.
EditRow edit(const QString& number, const QString& date, const QString& time = QStringLiteral("__:__"))
{
    EditRow e;
    e.number = number;
    e.date = date;
    e.time = time;
    return e;
}

// Stores as the window does: the edit row takes the offer (row number, date, time) after each
// store. Returns the rows `save` was called with.
QList<int> storeTimes(VisitRows& rows, EditRow& e, int times, const QString& patient = QStringLiteral("7"))
{
    QList<int> saved;
    for (int i = 0; i < times; ++i) {
        const auto r = rows.store(e, patient, [&](int row) { saved << row; });
        // Stops at the first store that is not Stored, so the size of the returned list counts
        // successful stores: in limitAndTheLastRow, 60 attempts give 47.
        if (r.outcome != VisitRows::Outcome::Stored)
            break;
        // The offered row becomes the row box value for the next store, as in the window.
        e.number = QString::number(r.offer.row);
        // An empty offered date is turned into the masked empty date, matching the "__/__/__" the
        // window's date box shows after a dateless store.
        e.date = r.offer.date.isEmpty() ? visitlist::emptyDate() : r.offer.date;
        // The time is replaced only when the offer carries one; otherwise the previous time stays,
        // which is the "keep" case in pick.
        if (r.offer.time)
            e.time = *r.offer.time;
    }
    return saved;
}

void typeChars(QWidget* box, const QString& text)
{
    // Each character is sent as a key event with Key_unknown and the character as its text.
    // Non-Latin input such as Persian digits therefore goes through the widget's key handling
    // instead of setText.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::KeyAction::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

nobat* shownWindow()
{
    // Waiting for activation lets the focus checks hold. A failure only warns, so the test's own
    // checks report what went wrong.
    auto* w = nobat::showWindow();
    if (!QTest::qWaitForWindowActive(w))
        qWarning("window not active");
    return w;
}

void doubleClick(nobat* w, int row)
{
    // Emits the grid's signal directly on column 2 instead of simulating a mouse, so the window's
    // row-pick handler runs for that row.
    emit w->MSHFlexGrid1->cellDoubleClicked(row, 2);
}

qint64 addFullPatient()
{
    // Fills every field the lookup shows. lookupFillsTheFrame expects these values back: s_sex 0
    // appears as codes::femaleWord(), s_bm_k 105 is matched against bime.bim_code, box and
    // s_daftar_k appear as words in the combos, and the eight-digit validity is shown with
    // slashes.
    return addPatient({{QStringLiteral("s_bimcode"), QStringLiteral("1234567")},
                       {QStringLiteral("s_file"), QStringLiteral("88")},
                       {QStringLiteral("s_family"), QStringLiteral("محمدي")},
                       {QStringLiteral("s_name"), QStringLiteral("علي")},
                       {QStringLiteral("s_melli"), QStringLiteral("0012345678")},
                       {QStringLiteral("s_bdate"), QStringLiteral("60/05/12")},
                       {QStringLiteral("s_db_validate"), QStringLiteral("14051230")},
                       {QStringLiteral("s_sex"), 0},
                       {QStringLiteral("s_bm_k"), 105},
                       {QStringLiteral("box"), 4},
                       {QStringLiteral("s_daftar_k"), 5},
                       {QStringLiteral("vazn"), 72},
                       {QStringLiteral("ghad"), 175},
                       {QStringLiteral("s_address"), QStringLiteral("خيابان آزادي")},
                       {QStringLiteral("tel"), QStringLiteral("0211234")},
                       {QStringLiteral("mob"), QStringLiteral("0912")}});
}

}  // namespace

// Qt Test class for the visit list. Private slots run as test functions in declaration order, and
// each slot with a matching _data slot runs once per data row. init and cleanup wrap every test
// function.
class TestNobat : public QObject {
    Q_OBJECT
private slots:
    // Clears the recorded messages so each test's Messages::shown() holds only what that test
    // caused.
    void init() { Messages::reset(); }
    // Unloads the nobat form and destroys pending forms, so the next Forms::get or showWindow
    // builds a new window with tst 0, row box "1" and an empty grid instead of reusing the last
    // test's window.
    void cleanup()
    {
        Forms::unload<nobat>();
        Forms::destroyPending();
    }

    // Rules without widgets.
    void nextDay_data();
    void nextDay();
    void storesFillRowsOneTwoThree();
    void rowBelowIsNumberedAndPassedOver();
    void filledNumberOverwritesTheRow();
    void storeRefusedWithoutAStoredPatient_data();
    void storeRefusedWithoutAStoredPatient();
    void limitAndTheLastRow();
    void aFailedSaveLeavesTheRow();
    void pick_data();
    void pick();
    void visitValues_data();
    void visitValues();
    void codesShownAsWords_data();
    void codesShownAsWords();
    void validityShown_data();
    void validityShown();

    // The window.
    void loadShape();
    void lookupFillsTheFrame();
    void typedKeyByKey();
    void wholeNumberIsOneLookup();
    void blanksAndQuotes();
    void unknownNumberKeepsSomeBoxes_data();
    void unknownNumberKeepsSomeBoxes();
    void storesFromLoad();
    void amountStoredAsTheNumberMeant_data();
    void amountStoredAsTheNumberMeant();
    void storeWithoutDate();
    void filledText9WritesTheRowAgain();
    void storeWithoutPatient();
    void lastRowAndLimit();
    void failedStore();
    void pickedRowWithoutDate();
    void enterChain_data();
    void enterChain();
    void openerHandsAPatientOver();
    void look();
};

// --- rules --------------------------------------------------------------------------------------

void TestNobat::nextDay_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("next");
    // Together the rows show that month 6 runs to 31, months 7 and 12 end at 30, the year turns
    // after 12/30, and the two-digit year 99 wraps to 00.
    QTest::newRow("31 of month 6") << "90/06/31" << "90/07/01";
    QTest::newRow("30 of month 6") << "90/06/30" << "90/06/31";
    QTest::newRow("30 of month 7") << "90/07/30" << "90/08/01";
    QTest::newRow("30 of month 12") << "90/12/30" << "91/01/01";
    QTest::newRow("a plain day") << "90/01/09" << "90/01/10";
    QTest::newRow("end of year 99") << "99/12/30" << "00/01/01";
}

void TestNobat::nextDay()
{
    QFETCH(QString, date);
    QFETCH(QString, next);
    // Checks the rule directly first, then the same rule as applied by VisitRows::store.
    QCOMPARE(visits::nextDay(date), next);
    // The row below a stored one is offered with the next day.
    VisitRows rows;
    // Storing row 1 with the given date offers row 2 with the next day, for example 90/12/30
    // giving 91/01/01.
    const auto r = rows.store(edit(QStringLiteral("1"), date), QStringLiteral("7"), [](int) {});
    QCOMPARE(r.outcome, VisitRows::Outcome::Stored);
    QCOMPARE(r.offer.row, 2);
    QCOMPARE(r.offer.date, next);
}

void TestNobat::storesFillRowsOneTwoThree()
{
    VisitRows rows;
    QCOMPARE(rows.current(), 1);
    EditRow e = edit(QStringLiteral("1"), QStringLiteral("90/06/30"), QStringLiteral("08:30"));
    // A done row shows "Ok" in column 0. The window stores "-" when the mark is unticked.
    e.done = true;
    e.note = QStringLiteral("n");
    e.amount = QStringLiteral("5000");
    // Each offer carries the date forward one day, 90/06/30 → 90/06/31 → 90/07/01, so the edit row
    // ends on 90/07/02.
    QCOMPARE(storeTimes(rows, e, 3), (QList<int>{1, 2, 3}));
    QCOMPARE(modelRow(rows, 1), (QStringList{"Ok", "1", "90/06/30", "08:30", "n", "5000", "7"}));
    QCOMPARE(modelRow(rows, 2), (QStringList{"Ok", "2", "90/06/31", "08:30", "n", "5000", "7"}));
    QCOMPARE(modelRow(rows, 3), (QStringList{"Ok", "3", "90/07/01", "08:30", "n", "5000", "7"}));
    // The row below the last store is numbered but otherwise empty, including the patient key
    // column.
    QCOMPARE(modelRow(rows, 4), (QStringList{"", "4", "", "", "", "", ""}));
    QCOMPARE(rows.current(), 4);
    QCOMPARE(e.date, QStringLiteral("90/07/02"));
    // Row 0 of the model is the header row.
    QCOMPARE(modelRow(rows, 0), visitlist::headers());
}

void TestNobat::rowBelowIsNumberedAndPassedOver()
{
    VisitRows rows;
    EditRow e = edit(QStringLiteral("1"), QStringLiteral("90/01/01"));
    // Two stores fill rows 1 and 2 and leave row 3 numbered as the offer.
    storeTimes(rows, e, 2);
    // Back to row 1 with a blank row box: the first free row is 4, not the numbered row 3.
    rows.pick(1, e);
    // Clearing the number makes store look for a free row instead of using the current one.
    e.number.clear();
    QList<int> saved;
    const auto r = rows.store(e, QStringLiteral("7"), [&](int row) { saved << row; });
    QCOMPARE(saved, QList<int>{4});
    QCOMPARE(r.row, 4);
    // The offer moves one past the row actually saved, so 4 gives 5.
    QCOMPARE(r.offer.row, 5);
    // The numbered row passed over stays numbered and dateless.
    QCOMPARE(rows.cell(3, visitlist::NumberCol), QStringLiteral("3"));
    QCOMPARE(rows.cell(3, visitlist::DateCol), QString());
}

void TestNobat::filledNumberOverwritesTheRow()
{
    VisitRows rows;
    EditRow e = edit(QStringLiteral("1"), QStringLiteral("90/01/01"));
    e.note = QStringLiteral("first");
    storeTimes(rows, e, 1);
    rows.pick(1, e);
    // A number typed into the row box is never read as a row number.
    e.number = QStringLiteral("30");
    e.note = QStringLiteral("second");
    QList<int> saved;
    rows.store(e, QStringLiteral("7"), [&](int row) { saved << row; });
    // The save goes to the picked current row 1. Row 30 is untouched, as the last check shows.
    QCOMPARE(saved, QList<int>{1});
    QCOMPARE(rows.cell(1, visitlist::NoteCol), QStringLiteral("second"));
    QCOMPARE(rows.cell(1, visitlist::NumberCol), QStringLiteral("1"));
    QCOMPARE(rows.cell(30, visitlist::NumberCol), QString());
}

void TestNobat::storeRefusedWithoutAStoredPatient_data()
{
    QTest::addColumn<QString>("key");
    // Every key here names no stored patient. "bimar" is the text the bimar box holds after load,
    // as loadShape checks.
    QTest::newRow("before any lookup") << "bimar";
    QTest::newRow("after an unknown number") << "";
    QTest::newRow("blank") << "  ";
    QTest::newRow("zero") << "0";
}

void TestNobat::storeRefusedWithoutAStoredPatient()
{
    QFETCH(QString, key);
    VisitRows rows;
    bool saved = false;
    const auto r = rows.store(edit(QStringLiteral("1"), QStringLiteral("90/01/01")), key, [&](int) { saved = true; });
    QCOMPARE(r.outcome, VisitRows::Outcome::NoPatient);
    QVERIFY(!saved);
    // A refused store leaves row 1 fully empty, not even numbered, and does not move the current
    // row.
    QCOMPARE(modelRow(rows, 1), QStringList(visitlist::Cols, QString()));
    QCOMPARE(rows.current(), 1);
}

void TestNobat::limitAndTheLastRow()
{
    VisitRows rows;
    EditRow e = edit(QStringLiteral("1"), QStringLiteral("90/01/01"));
    // Stores from load reach row 47; the offered row 48 is refused.
    QCOMPARE(storeTimes(rows, e, 60).size(), 47);
    QCOMPARE(rows.current(), 48);
    bool saved = false;
    auto r = rows.store(e, QStringLiteral("7"), [&](int) { saved = true; });
    QCOMPARE(r.outcome, VisitRows::Outcome::TooMany);
    QVERIFY(!saved);
    // Also with the row box blank.
    e.number.clear();
    // A blank row box while row 48 is current is refused the same way, with no save.
    QCOMPARE(rows.store(e, QStringLiteral("7"), [&](int) { saved = true; }).outcome, VisitRows::Outcome::TooMany);
    QVERIFY(!saved);

    // From row 1 with a blank row box the free row is 49; the store stays on it.
    rows.pick(1, e);
    e.number.clear();
    QList<int> rowsSaved;
    r = rows.store(e, QStringLiteral("7"), [&](int row) { rowsSaved << row; });
    QCOMPARE(r.outcome, VisitRows::Outcome::Stored);
    QCOMPARE(rowsSaved, QList<int>{49});
    // Row 49 is the last row of the 50-row grid (header plus 49), so the offer stays on 49 instead
    // of moving to 50.
    QCOMPARE(r.offer.row, 49);
    // The offer at the last row keeps the edit date instead of advancing it by a day.
    QCOMPARE(r.offer.date, e.date);
    QCOMPARE(rows.current(), 49);
    QCOMPARE(rows.cell(49, visitlist::NumberCol), QStringLiteral("49"));
    // A second store on row 49 is refused as well.
    QCOMPARE(rows.store(e, QStringLiteral("7"), [&](int row) { rowsSaved << row; }).outcome,
             VisitRows::Outcome::TooMany);
    // No row is free any more.
    rows.pick(1, e);
    e.number.clear();
    QCOMPARE(rows.store(e, QStringLiteral("7"), [&](int row) { rowsSaved << row; }).outcome,
             VisitRows::Outcome::TooMany);
    // Both refusals added no save, and the refused blank store left the current row on the picked
    // row 1.
    QCOMPARE(rowsSaved, QList<int>{49});
    QCOMPARE(rows.current(), 1);
}

void TestNobat::aFailedSaveLeavesTheRow()
{
    VisitRows rows;
    EditRow e = edit(QStringLiteral("1"), QStringLiteral("90/01/01"));
    e.note = QStringLiteral("kept");
    storeTimes(rows, e, 1);
    rows.pick(1, e);
    const QStringList before = modelRow(rows, 1);
    const QStringList below = modelRow(rows, 2);
    e.note = QStringLiteral("lost");
    bool threw = false;
    try {
        // The save callback throws. store lets the exception through to the caller.
        rows.store(e, QStringLiteral("7"), [](int) { throw std::runtime_error("refused"); });
    } catch (const std::runtime_error&) {
        threw = true;
    }
    QVERIFY(threw);
    // The model shows no trace of the failed store: the picked row keeps its old note, the row
    // below is unchanged and the current row stays 1.
    QCOMPARE(modelRow(rows, 1), before);
    QCOMPARE(modelRow(rows, 2), below);
    QCOMPARE(rows.current(), 1);

    // A blank row box: the free row found goes back to empty, the current row to 1.
    e.number.clear();
    try {
        rows.store(e, QStringLiteral("7"), [](int) { throw std::runtime_error("refused"); });
    } catch (const std::runtime_error&) {
    }
    // Row 3 was the free row found for the blank row box. After the failed save it is empty again.
    QCOMPARE(modelRow(rows, 3), QStringList(visitlist::Cols, QString()));
    QCOMPARE(rows.current(), 1);
}

void TestNobat::pick_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("boxDate");
    QTest::addColumn<bool>("picked");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");  // "keep": unchanged
    // Row 1 holds 90/03/05 at 10:15, row 2 is numbered only, row 3 holds a visit at 00:30.
    QTest::newRow("header row") << 0 << "90/01/01" << false << "" << "keep";
    QTest::newRow("below the grid") << 50 << "90/01/01" << false << "" << "keep";
    QTest::newRow("stored row") << 1 << "90/01/01" << true << "90/03/05" << "10:15";
    // An empty row with a full date in the box gets the day after the box date: 90/06/31 gives
    // 90/07/01.
    QTest::newRow("empty row, date in the box") << 2 << "90/06/31" << true << "90/07/01" << "keep";
    // An empty row gets an empty date when the box holds only prompts or a short date.
    QTest::newRow("empty row, empty box") << 2 << "__/__/__" << true << "" << "keep";
    QTest::newRow("empty row, short box text") << 2 << "90/01" << true << "" << "keep";
    // Row 3's stored time 00:30 gives the offer no time, so the box time is kept, while the date
    // is taken from the row.
    QTest::newRow("time of no value is kept") << 3 << "__/__/__" << true << "90/03/07" << "keep";
}

void TestNobat::pick()
{
    QFETCH(int, row);
    QFETCH(QString, boxDate);
    QFETCH(bool, picked);
    QFETCH(QString, date);
    QFETCH(QString, time);
    VisitRows rows;
    // Setup: row 1 stored, row 3 stored after picking it, and row 2 (numbered by the first offer)
    // picked last, so row 2 is current before the pick under test.
    rows.store(edit(QStringLiteral("1"), QStringLiteral("90/03/05"), QStringLiteral("10:15")), QStringLiteral("7"),
               [](int) {});
    rows.pick(3, edit(QStringLiteral("3"), QStringLiteral("__/__/__")));
    rows.store(edit(QStringLiteral("3"), QStringLiteral("90/03/07"), QStringLiteral("00:30")), QStringLiteral("7"),
               [](int) {});
    rows.pick(2, edit(QStringLiteral("2"), QStringLiteral("__/__/__")));
    // The box number 9 and time 11:11 are not used for the row: the offer's row is always the
    // picked row.
    const auto offer = rows.pick(row, edit(QStringLiteral("9"), boxDate, QStringLiteral("11:11")));
    QCOMPARE(bool(offer), picked);
    if (!offer) {
        // A refused pick leaves the current row on 2.
        QCOMPARE(rows.current(), 2);
        return;
    }
    QCOMPARE(offer->row, row);
    QCOMPARE(rows.current(), row);
    QCOMPARE(offer->date, date);
    // An offer without a time is mapped to "keep" so it can be compared with the data column.
    QCOMPARE(offer->time.value_or(QStringLiteral("keep")), time);
}

void TestNobat::visitValues_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<double>("stored");
    // Commas are removed, text with Persian digits and a word gives 0, as do blank and letters,
    // and a leading space with a decimal point gives 12.5.
    QTest::newRow("plain") << "150000" << 150000.0;
    QTest::newRow("grouped by commas, as typed") << "150,000" << 150000.0;
    QTest::newRow("thousand tomans: no amount") << "۱۵۰ هزار تومان" << 0.0;
    QTest::newRow("blank") << "" << 0.0;
    QTest::newRow("words") << "abc" << 0.0;
    QTest::newRow("fraction") << " 12.5" << 12.5;
}

void TestNobat::visitValues()
{
    QFETCH(QString, amount);
    QFETCH(double, stored);
    VisitRows rows;
    EditRow e = edit(QStringLiteral("1"), QStringLiteral("90/01/01"), QStringLiteral("09:00"));
    e.amount = amount;
    // The apostrophe in the note must come back unchanged in jcommant.
    e.note = QStringLiteral("it's");
    // The patient key text "42" becomes the integer scode 42.
    rows.store(e, QStringLiteral("42"), [](int) {});
    const auto v = rows.visit(1);
    QVERIFY(v);
    QCOMPARE(v->scode, 42);
    QCOMPARE(v->jradif, 1);
    QCOMPARE(v->jdate, QStringLiteral("90/01/01"));
    QCOMPARE(v->jsaat, QStringLiteral("09:00"));
    QCOMPARE(v->jcommant, QStringLiteral("it's"));
    QCOMPARE(v->jmablagh, stored);
    // The numbered row below has a visit row too; an untouched row has none.
    QVERIFY(rows.visit(2));
    QVERIFY(!rows.visit(3));
    // The header row has no visit.
    QVERIFY(!rows.visit(0));
}

void TestNobat::codesShownAsWords_data()
{
    QTest::addColumn<QVariant>("code");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("fund");
    QTest::newRow("1") << QVariant(1) << "عادي" << "کارمندي";
    QTest::newRow("6") << QVariant(6) << "خاص پيوند کليه" << "بستري شهري";
    QTest::newRow("7") << QVariant(7) << "خاص MS" << "ساير";
    // Codes 8, 9 and 0 all give the same word as the last list entry. A null code gives an empty
    // kind but that same word for the fund.
    QTest::newRow("8") << QVariant(8) << "ساير" << "ساير";
    QTest::newRow("9") << QVariant(9) << "ساير" << "ساير";
    QTest::newRow("0") << QVariant(0) << "ساير" << "ساير";
    QTest::newRow("null") << QVariant() << "" << "ساير";
}

void TestNobat::codesShownAsWords()
{
    QFETCH(QVariant, code);
    QFETCH(QString, kind);
    QFETCH(QString, fund);
    QCOMPARE(visitlist::bookletKindDisplay(code), kind);
    QCOMPARE(codes::fundDisplay(code), fund);
    // The kind list has 8 words and ends with the catch-all word. It lacks one word, which
    // loadShape also checks is missing from XPCombo3.
    QCOMPARE(visitlist::bookletKindWords().size(), 8);
    QVERIFY(!visitlist::bookletKindWords().contains(QStringLiteral("وظيفه")));
    QCOMPARE(visitlist::bookletKindWords().last(), QStringLiteral("ساير"));
}

void TestNobat::validityShown_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("masked");
    // Eight digits get slashes and the mask. Text that already has slashes is shown as stored and
    // unmasked. Null, blanks and all prompts give empty text with the mask. A year starting with 2
    // gets slashes but no mask, whose empty text, seen in loadShape, begins with 1.
    QTest::newRow("eight digits") << QVariant(QStringLiteral("14051230")) << "1405/12/30" << true;
    QTest::newRow("with slashes") << QVariant(QStringLiteral("1405/12/30")) << "1405/12/30" << false;
    QTest::newRow("null") << QVariant() << "" << true;
    QTest::newRow("blank") << QVariant(QStringLiteral("  ")) << "" << true;
    QTest::newRow("prompts") << QVariant(QStringLiteral("________")) << "" << true;
    QTest::newRow("not a 1 year") << QVariant(QStringLiteral("20250101")) << "2025/01/01" << false;
}

void TestNobat::validityShown()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, text);
    QFETCH(bool, masked);
    const registry::DateShown shown = visitlist::validityShown(stored);
    QCOMPARE(shown.text, text);
    QCOMPARE(shown.masked, masked);
}

// --- the window ---------------------------------------------------------------------------------

void TestNobat::loadShape()
{
    // TestDatabase provides the temporary database for the rest of the test's scope.
    TestDatabase db;
    // Forms::get builds the form without showing it. The later window tests rely on lookups and
    // stores also working on a hidden form.
    auto* w = Forms::get<nobat>();
    QCOMPARE(w->windowTitle(), QStringLiteral(" "));
    QCOMPARE(w->pos().y(), 3);
    // Every control the window tests reach by name must exist as a named child.
    for (const char* name :
         {"Frame1", "Text1", "Text2", "Text3", "Text4", "Text5", "Text6", "Text7", "text8", "Text9", "Text10",
          "Text11", "Text32", "Text33", "Text37", "Text38", "Text39", "Text40", "XPCombo1", "XPCombo2", "XPCombo3",
          "XPCombo9", "Check2", "bimar", "MSHFlexGrid1", "Command1", "Command2", "Command6", "Command9", "Command15",
          "Label2", "Label3", "Label4", "Label5", "Label6", "Label7", "Label8", "Label9", "Label10", "Label11",
          "Label12", "Label13", "Label21", "Label22", "Label23", "Label24", "Label25", "Label28", "Label43",
          "Label53", "Label54", "Label55"})
        QVERIFY2(w->findChild<QWidget*>(QLatin1String(name)), name);
    // The patient key box starts with its own name as text, which a store treats as no patient.
    QCOMPARE(w->bimar->text(), QStringLiteral("bimar"));
    QCOMPARE(w->Command1->text(), QStringLiteral("ذخيره"));
    QVERIFY(w->Command1->isEnabled());
    // After load only Command1 is enabled. The other buttons must be present with their captions
    // but disabled.
    const QList<QPair<QPushButton*, QString>> idle = {{w->Command2, QStringLiteral("حذف")},
                                                        {w->Command6, QStringLiteral("پرونده بيمار")},
                                                        {w->Command9, QStringLiteral("جستجوي نام")},
                                                        {w->Command15, QStringLiteral("سابقه ")}};
    for (const auto& [button, text] : idle) {
        QCOMPARE(button->text(), text);
        QVERIFY(!button->isEnabled());
    }
    QCOMPARE(w->Command9->toolTip(), QStringLiteral("جستجو بر اساس نام خانوادگي و نام"));
    // The summary captions, with no figure anywhere.
    const QList<QPair<QLabel*, QString>> captions = {
        {w->Label1, QStringLiteral("تعداد جلسات نوبت داده شده")},
        {w->Label14, QStringLiteral("تعداد جلسات انجام خدمات")},
        {w->Label15, QStringLiteral("تعداد جلسات غيبت")},
        {w->Label16, QStringLiteral("تعداد جلسات تغيير داده شده")},
        {w->Label17, QStringLiteral("کل مبلغ قابل دريافت - فرانشيز")},
        {w->Label18, QStringLiteral("کل مبلغ پرداخت شده")},
        {w->Label19, QStringLiteral("کل مبلغ بدهي بيمار")},
        {w->Label20, QStringLiteral("کل مبلغ طلب بيمار")}};
    for (const auto& [label, text] : captions)
        QCOMPARE(label->text(), text);

    const platform::FlexGrid* g = w->MSHFlexGrid1;
    // 50 rows means a header plus 49 visit rows, which is why 49 is the last usable row in the
    // limit tests.
    QCOMPARE(g->Rows(), 50);
    QCOMPARE(g->Cols(), 7);
    QCOMPARE(g->Row(), 0);
    QCOMPARE(gridRow(g, 0), (QStringList{"Ok", "رديف", "تاريخ", "ساعت", "توضيحات", "مبلغ", "هيچ"}));
    // The last column is narrow and holds the patient key after a store.
    const QList<int> widths = {400, 650, 1400, 1100, 4100, 1450, 100};
    for (int c = 0; c < 7; ++c)
        QCOMPARE(g->ColWidth(c), widths[c]);
    for (int r = 1; r < 50; ++r)
        QCOMPARE(gridRow(g, r), QStringList(7, QString()));

    // The row box starts at 1 and tst at 0, matching the model's current row.
    QCOMPARE(w->Text9->text(), QStringLiteral("1"));
    QCOMPARE(w->tst, 0);
    QCOMPARE(w->rows().current(), 1);
    // The masked boxes start with their empty masked texts. The validity mask starts with a 1
    // before its prompts.
    QCOMPARE(w->Text32->Text(), QStringLiteral("__/__/__"));
    QCOMPARE(w->Text33->Text(), QStringLiteral("__:__"));
    QCOMPARE(w->Text6->Text(), QStringLiteral("__/__/__"));
    QCOMPARE(w->text8->Text(), QStringLiteral("1___/__/__"));
    // Item counts of the sex, XPCombo9 and booklet-kind combos. XPCombo3's 8 items match
    // bookletKindWords().
    QCOMPARE(w->XPCombo1->ListCount(), 2);
    QCOMPARE(w->XPCombo9->ListCount(), 7);
    QCOMPARE(w->XPCombo3->ListCount(), 8);
    QVERIFY(w->XPCombo3->findText(QStringLiteral("وظيفه")) < 0);
    // One insurer item per bime row, in table order.
    clinic::Connection c;
    auto q = c.exec(QStringLiteral("SELECT bim_name FROM bime ORDER BY rowid"));
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    QVERIFY(!names.isEmpty());
    QStringList items;
    for (int i = 0; i < w->XPCombo2->ListCount(); ++i)
        items << w->XPCombo2->itemText(i);
    QCOMPARE(items, names);
    // Loading shows no message, even with no patient chosen.
    QCOMPARE(Messages::shown(), QStringList());
}

void TestNobat::lookupFillsTheFrame()
{
    TestDatabase db;
    const qint64 key = addFullPatient();
    auto* w = shownWindow();
    // Setting Text7 runs the lookup at once; no Enter is needed.
    w->Text7->setText(QStringLiteral("1234567"));
    QCOMPARE(w->bimar->text(), QString::number(key));
    QCOMPARE(w->Text1->text(), QStringLiteral("88"));
    QCOMPARE(w->Text2->text(), QStringLiteral("محمدي"));
    QCOMPARE(w->Text3->text(), QStringLiteral("علي"));
    QCOMPARE(w->Text4->text(), QStringLiteral("0012345678"));
    QCOMPARE(w->Text5->text(), QStringLiteral("72"));
    QCOMPARE(w->Text40->text(), QStringLiteral("175"));
    QCOMPARE(w->Text6->Text(), QStringLiteral("60/05/12"));
    // The eight stored digits of s_db_validate are shown with slashes under the mask.
    QCOMPARE(w->text8->Text(), QStringLiteral("1405/12/30"));
    QCOMPARE(w->XPCombo1->Text(), codes::femaleWord());
    QCOMPARE(w->XPCombo3->Text(), QStringLiteral("خاص دياليزي"));
    QCOMPARE(w->XPCombo9->Text(), QStringLiteral("روستايي"));
    QCOMPARE(w->Text37->text(), QStringLiteral("خيابان آزادي"));
    QCOMPARE(w->Text39->text(), QStringLiteral("0211234"));
    QCOMPARE(w->Text38->text(), QStringLiteral("0912"));
    // The insurer shown is the name in the first bime row with code 105.
    QCOMPARE(w->XPCombo2->Text(),
             scalar(QStringLiteral("SELECT bim_name FROM bime WHERE bim_code = 105 ORDER BY rowid LIMIT 1")).toString());
    // After a lookup that finds a patient, focus moves to the row box.
    QCOMPARE(QApplication::focusWidget(), w->Text9);
    QCOMPARE(Messages::shown(), QStringList());

    // Empty fields show empty boxes; the validity with slashes is shown as stored; an
    // insurer code without a row shows nothing.
    const qint64 sparse = addPatient({{QStringLiteral("s_bimcode"), QStringLiteral("55")},
                                      {QStringLiteral("s_db_validate"), QStringLiteral("1404/01/02")},
                                      {QStringLiteral("s_bm_k"), 999}});
    w->Text7->setText(QStringLiteral("55"));
    QCOMPARE(w->bimar->text(), QString::number(sparse));
    for (QLineEdit* box : {w->Text1, w->Text2, w->Text3, w->Text4, w->Text5, w->Text40, w->Text37, w->Text38, w->Text39})
        QCOMPARE(box->text(), QString());
    QCOMPARE(w->Text6->Text(), QStringLiteral("__/__/__"));
    QCOMPARE(w->text8->Text(), QStringLiteral("1404/01/02"));
    QCOMPARE(w->XPCombo1->Text(), QString());
    QCOMPARE(w->XPCombo2->Text(), QString());
    QCOMPARE(w->XPCombo3->Text(), QString());
    // With no code stored, XPCombo9 still shows a word while the other combos stay empty.
    QCOMPARE(w->XPCombo9->Text(), QStringLiteral("ساير"));
    // Back to the first: the validity gets its mask again.
    w->Text7->setText(QStringLiteral("1234567"));
    QCOMPARE(w->text8->Text(), QStringLiteral("1405/12/30"));
    // The mask is checked as well as the text, because the slashed validity before it was shown
    // unmasked.
    QCOMPARE(w->text8->Mask(), visitlist::validityMask());
}

void TestNobat::typedKeyByKey()
{
    TestDatabase db;
    const qint64 p12 = addPatient({{QStringLiteral("s_bimcode"), QStringLiteral("12")},
                                   {QStringLiteral("s_name"), QStringLiteral("Ali")}});
    const qint64 p1 = addPatient({{QStringLiteral("s_bimcode"), QStringLiteral("1")},
                                  {QStringLiteral("s_name"), QStringLiteral("One")}});
    const qint64 p1234 = addPatient({{QStringLiteral("s_bimcode"), QStringLiteral("1234")},
                                     {QStringLiteral("s_name"), QStringLiteral("Four")}});
    auto* w = shownWindow();
    // Focus is needed so key clicks reach Text7 through its key handling.
    w->Text7->setFocus();
    // Every partial number is looked up and shown; the focus stays for the next digit.
    QTest::keyClick(w->Text7, Qt::Key_1);
    QCOMPARE(w->bimar->text(), QString::number(p1));
    QCOMPARE(QApplication::focusWidget(), w->Text7);
    QTest::keyClick(w->Text7, Qt::Key_2);
    QCOMPARE(w->bimar->text(), QString::number(p12));
    QCOMPARE(w->Text3->text(), QStringLiteral("Ali"));
    // "123" belongs to nobody: the frame is emptied, but nothing is said while typing goes on.
    QTest::keyClick(w->Text7, Qt::Key_3);
    QCOMPARE(w->bimar->text(), QString());
    QCOMPARE(w->Text3->text(), QString());
    QCOMPARE(QApplication::focusWidget(), w->Text7);
    QCOMPARE(Messages::shown(), QStringList());
    // ... so a number whose prefix nobody has can be typed whole.
    QTest::keyClick(w->Text7, Qt::Key_4);
    QCOMPARE(w->bimar->text(), QString::number(p1234));
    QCOMPARE(w->Text3->text(), QStringLiteral("Four"));
    QCOMPARE(Messages::shown(), QStringList());
    // Enter on a patient found moves on to the row number.
    QTest::keyClick(w->Text7, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w->Text9);
    QCOMPARE(Messages::shown(), QStringList());

    // Enter on a number nobody has says so, once, and moves to the file number.
    w->Text7->setFocus();
    // Removing the last digit of "1234" leaves "123", which nobody has. The lookup empties the
    // frame silently while the box has focus.
    QTest::keyClick(w->Text7, Qt::Key_Backspace);
    QCOMPARE(w->Text7->text(), QStringLiteral("123"));
    QCOMPARE(w->bimar->text(), QString());
    QCOMPARE(Messages::shown(), QStringList());
    QTest::keyClick(w->Text7, Qt::Key_Return);
    QCOMPARE(Messages::shown(), QStringList{kNoPatient});
    // After the message, focus goes to the file number box, and the typed number stays.
    QCOMPARE(QApplication::focusWidget(), w->Text1);
    QCOMPARE(w->Text7->text(), QStringLiteral("123"));

    // Leaving the box on a number nobody has says so too.
    Messages::reset();
    w->Text7->setFocus();
    // The added digit makes another number nobody has, and nothing is said while the box keeps
    // focus.
    QTest::keyClick(w->Text7, Qt::Key_9);
    QCOMPARE(Messages::shown(), QStringList());
    w->Text9->setFocus();
    QCOMPARE(Messages::shown(), QStringList{kNoPatient});
    QCOMPARE(QApplication::focusWidget(), w->Text1);
    // Said once: leaving again says nothing more.
    w->Text7->setFocus();
    w->Text9->setFocus();
    QCOMPARE(Messages::shown().size(), 1);

    // Taking keys back finds "12" again.
    w->Text7->setFocus();
    QTest::keyClick(w->Text7, Qt::Key_Backspace);
    QTest::keyClick(w->Text7, Qt::Key_Backspace);
    // Two backspaces remove the last two digits, leaving "12", which finds that patient again.
    QCOMPARE(w->bimar->text(), QString::number(p12));
    // An emptied box is no number to complain of.
    QTest::keyClick(w->Text7, Qt::Key_Backspace);
    QTest::keyClick(w->Text7, Qt::Key_Backspace);
    QCOMPARE(w->Text7->text(), QString());
    w->Text9->setFocus();
    // Leaving an emptied box adds no message; the count is still the one from before.
    QCOMPARE(Messages::shown().size(), 1);
    // Persian digits count as digits.
    Messages::reset();
    w->Text7->setFocus();
    typeChars(w->Text7, QStringLiteral("۱۲"));
    // The Persian digits are written into the box as ASCII digits and then looked up.
    QCOMPARE(w->Text7->text(), QStringLiteral("12"));
    QCOMPARE(w->bimar->text(), QString::number(p12));
    QCOMPARE(Messages::shown(), QStringList());
}

void TestNobat::wholeNumberIsOneLookup()
{
    TestDatabase db;
    addPatient({{QStringLiteral("s_bimcode"), QStringLiteral("12")}});
    // Not shown: setText on a hidden form still runs the lookup and the message.
    auto* w = Forms::get<nobat>();
    // A number nobody has, written at once: one lookup, one message.
    w->Text7->setText(QStringLiteral("98765"));
    QCOMPARE(Messages::shown(), QStringList{kNoPatient});
    // Writing the same number again is no change.
    w->Text7->setText(QStringLiteral("98765"));
    QCOMPARE(Messages::shown().size(), 1);
    // The empty number is looked up too (nobody has it).
    w->Text7->setText(QString());
    // The empty number counts as a change and a lookup, so a second message follows.
    QCOMPARE(Messages::shown().size(), 2);
}

void TestNobat::blanksAndQuotes()
{
    TestDatabase db;
    const qint64 quoted = addPatient({{QStringLiteral("s_bimcode"), QStringLiteral("A'1")},
                                      {QStringLiteral("s_name"), QStringLiteral("Q")}});
    const qint64 spaced = addPatient({{QStringLiteral("s_bimcode"), QStringLiteral(" 777 ")},
                                      {QStringLiteral("s_name"), QStringLiteral("P")}});
    const qint64 folded = addPatient({{QStringLiteral("s_bimcode"), QStringLiteral("كي9")},
                                      {QStringLiteral("s_name"), QStringLiteral("K")}});
    auto* w = Forms::get<nobat>();
    // Blanks around the typed and the stored number; the box then shows it as stored, and
    // that write makes no second lookup.
    w->Text7->setText(QStringLiteral("  777"));
    QCOMPARE(w->bimar->text(), QString::number(spaced));
    // The box is rewritten with the stored number, blanks included. The check that bimar still
    // matches shows this write caused no second lookup.
    QCOMPARE(w->Text7->text(), QStringLiteral(" 777 "));
    QCOMPARE(w->Text3->text(), QStringLiteral("P"));
    w->Text7->setText(QStringLiteral("A'1"));
    QCOMPARE(w->bimar->text(), QString::number(quoted));
    QCOMPARE(Messages::shown(), QStringList());
    // Text with quotes and an OR clause is matched as a plain number. It finds nobody and gives
    // the usual message.
    w->Text7->setText(QStringLiteral("A' OR '1'='1"));
    QCOMPARE(w->bimar->text(), QString());
    QCOMPARE(Messages::shown(), QStringList{kNoPatient});
    // The sick table still holds exactly the three rows added above.
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM sick")).toInt(), 3);
    // The yeh and kaf forms are one letter.
    w->Text7->setText(QStringLiteral("کی9"));
    QCOMPARE(w->bimar->text(), QString::number(folded));
}

void TestNobat::unknownNumberKeepsSomeBoxes_data()
{
    QTest::addColumn<int>("tst");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("booklet");
    // tst decides which of the two number boxes an unknown number clears: 1 empties the file
    // number, 2 empties the booklet number, 0 keeps both.
    QTest::newRow("tst 0") << 0 << "88" << "404";
    QTest::newRow("tst 1") << 1 << "" << "404";
    QTest::newRow("tst 2") << 2 << "88" << "";
}

void TestNobat::unknownNumberKeepsSomeBoxes()
{
    QFETCH(int, tst);
    QFETCH(QString, file);
    QFETCH(QString, booklet);
    TestDatabase db;
    addFullPatient();
    auto* w = Forms::get<nobat>();
    w->Text7->setText(QStringLiteral("1234567"));
    // The sex combo is changed before the unknown lookup, to show that the lookup resets it to a
    // fixed value rather than keeping it.
    w->XPCombo1->setText(codes::femaleWord());
    // tst is set directly on the window before the unknown lookup.
    w->tst = tst;
    w->Text7->setText(QStringLiteral("404"));
    QCOMPARE(w->bimar->text(), QString());
    // Name, national number and weight are cleared and the combos take fixed values, while
    // address, phones and height keep the previous patient's values.
    for (QLineEdit* box : {w->Text2, w->Text3, w->Text4, w->Text5})
        QCOMPARE(box->text(), QString());
    QCOMPARE(w->Text6->Text(), QStringLiteral("__/__/__"));
    QCOMPARE(w->text8->Text(), QStringLiteral("1___/__/__"));
    QCOMPARE(w->XPCombo9->Text(), QStringLiteral("کارمندي"));
    QCOMPARE(w->XPCombo1->Text(), QStringLiteral("مرد"));
    QCOMPARE(w->XPCombo2->Text(), kMedical);
    QCOMPARE(w->XPCombo3->Text(), QStringLiteral("عادي"));
    QCOMPARE(w->Text37->text(), QStringLiteral("خيابان آزادي"));
    QCOMPARE(w->Text38->text(), QStringLiteral("0912"));
    QCOMPARE(w->Text39->text(), QStringLiteral("0211234"));
    QCOMPARE(w->Text40->text(), QStringLiteral("175"));
    QCOMPARE(w->Text1->text(), file);
    QCOMPARE(w->Text7->text(), booklet);
    QVERIFY(Messages::shown().contains(kNoPatient));
}

void TestNobat::storesFromLoad()
{
    TestDatabase db;
    const qint64 key = addFullPatient();
    auto* w = shownWindow();
    w->Text7->setText(QStringLiteral("1234567"));
    w->Check2->setChecked(true);
    w->Text32->setText(QStringLiteral("90/06/30"));
    w->Text33->setText(QStringLiteral("08:30"));
    w->Text11->setText(QStringLiteral("زانو"));
    w->Text10->setText(QStringLiteral("150000"));
    // Three clicks store rows 1 to 3, each on the row and date offered by the store before.
    for (int i = 0; i < 3; ++i)
        w->Command1->click();
    QCOMPARE(Messages::shown(), QStringList());
    const QString k = QString::number(key);
    // Each click writes one nobat_temp row with the key, the row number, the advancing date, time,
    // note and amount.
    QCOMPARE(storedRows(), (QStringList{k + "|1|90/06/30|08:30|زانو|150000", k + "|2|90/06/31|08:30|زانو|150000",
                                        k + "|3|90/07/01|08:30|زانو|150000"}));
    const platform::FlexGrid* g = w->MSHFlexGrid1;
    // The last grid column holds the patient key.
    QCOMPARE(gridRow(g, 1), (QStringList{"Ok", "1", "90/06/30", "08:30", "زانو", "150000", k}));
    QCOMPARE(gridRow(g, 3), (QStringList{"Ok", "3", "90/07/01", "08:30", "زانو", "150000", k}));
    // Row 4 is offered: numbered, the next day, the same time, note, amount and mark.
    QCOMPARE(gridRow(g, 4), (QStringList{"", "4", "", "", "", "", ""}));
    QCOMPARE(g->Row(), 4);
    QCOMPARE(w->Text9->text(), QStringLiteral("4"));
    QCOMPARE(w->Text32->Text(), QStringLiteral("90/07/02"));
    QCOMPARE(w->Text33->Text(), QStringLiteral("08:30"));
    QCOMPARE(w->Text11->text(), QStringLiteral("زانو"));
    QCOMPARE(w->Text10->text(), QStringLiteral("150000"));
    QVERIFY(w->Check2->isChecked());
    // After a store, focus moves to the date box for the next visit.
    QCOMPARE(QApplication::focusWidget(), w->Text32);
    // An unticked mark stores "-".
    w->Check2->setChecked(false);
    w->Command1->click();
    QCOMPARE(g->TextMatrix(4, 0), QStringLiteral("-"));
}

// The amount paid is a number box: an amount copied from a spreadsheet cell or an invoice, or
// typed with the Persian thousands separator, stores the number it shows.
void TestNobat::amountStoredAsTheNumberMeant_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<qint64>("stored");
    // CR LF and commas from a copied cell are dropped on paste.
    QTest::newRow("spreadsheet cell, Ctrl+V") << QStringLiteral("1,260,000\r\n") << true << QStringLiteral("1260000")
                                              << qint64(1260000);
    // On paste, Persian digits are turned into ASCII, and the separators and the unit word are
    // dropped.
    QTest::newRow("Persian digits and unit, Ctrl+V") << QStringLiteral("۱٬۲۶۰٬۰۰۰ ریال") << true
                                                     << QStringLiteral("1260000") << qint64(1260000);
    // Typed, the separator stays where it is typed: the box is read whole, as pasted.
    QTest::newRow("Persian separator typed") << QStringLiteral("۵۰٬۰۰۰") << false << QStringLiteral("50٬000")
                                             << qint64(50000);
    // Typed Persian digits appear as ASCII digits.
    QTest::newRow("Persian digits typed") << QStringLiteral("۷۵۰۰") << false << QStringLiteral("7500") << qint64(7500);
}

void TestNobat::amountStoredAsTheNumberMeant()
{
    QFETCH(QString, text);
    QFETCH(bool, pasted);
    QFETCH(QString, shown);
    QFETCH(qint64, stored);
    TestDatabase db;
    const qint64 key = addFullPatient();
    auto* w = shownWindow();
    w->Text7->setText(QStringLiteral("1234567"));
    w->Text32->setText(QStringLiteral("90/06/30"));
    w->Text33->setText(QStringLiteral("08:30"));
    w->Text10->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    // Ctrl+A selects the box contents, so the paste or the typing replaces them.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    if (pasted) {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    } else {
        typeChars(QApplication::focusWidget(), text);
    }
    QCOMPARE(w->Text10->text(), shown);
    // Enter moves focus to Command1, and Space then presses it, so the store runs through the
    // keyboard path.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w->Command1);
    QTest::keyClick(w->Command1, Qt::Key_Space);
    QCOMPARE(Messages::shown(), QStringList());
    // The amount is stored as a whole number and read back as such from jmablagh.
    QCOMPARE(storedRows(), QStringList{QString::number(key) + "|1|90/06/30|08:30||" + QString::number(stored)});
    clinic::Connection c;
    QCOMPARE(c.scalar(QStringLiteral("SELECT jmablagh FROM nobat_temp")).toLongLong(), stored);
}

void TestNobat::storeWithoutDate()
{
    TestDatabase db;
    const qint64 key = addFullPatient();
    auto* w = Forms::get<nobat>();
    w->Text7->setText(QStringLiteral("1234567"));
    // Calls the button's slot directly instead of clicking.
    w->Command1_Click();
    // The empty masked date and time are stored as shown, and a blank amount is stored as 0.
    QCOMPARE(storedRows(), QStringList{QString::number(key) + "|1|__/__/__|__:__||0"});
    QCOMPARE(w->MSHFlexGrid1->TextMatrix(1, 2), QStringLiteral("__/__/__"));
    // The row below is offered with an empty date.
    QCOMPARE(w->Text32->Text(), QStringLiteral("__/__/__"));
    QCOMPARE(w->Text9->text(), QStringLiteral("2"));
}

void TestNobat::filledText9WritesTheRowAgain()
{
    TestDatabase db;
    const qint64 key = addFullPatient();
    auto* w = Forms::get<nobat>();
    w->Text7->setText(QStringLiteral("1234567"));
    w->Text32->setText(QStringLiteral("90/01/09"));
    w->Text11->setText(QStringLiteral("first"));
    w->Command1_Click();
    // Picking row 1 loads its number and date into the boxes.
    doubleClick(w, 1);
    QCOMPARE(w->Text9->text(), QStringLiteral("1"));
    QCOMPARE(w->Text32->Text(), QStringLiteral("90/01/09"));
    w->Text32->setText(QStringLiteral("90/01/12"));
    w->Text11->setText(QStringLiteral("second"));
    w->Command1_Click();
    const QString k = QString::number(key);
    // Rewriting row 1 appends a second nobat_temp row instead of replacing the first, while the
    // grid row shows the new note.
    QCOMPARE(storedRows(), (QStringList{k + "|1|90/01/09|__:__|first|0", k + "|1|90/01/12|__:__|second|0"}));
    QCOMPARE(w->MSHFlexGrid1->TextMatrix(1, 4), QStringLiteral("second"));
    // After rewriting row 1, the offer moves to row 2.
    QCOMPARE(w->Text9->text(), QStringLiteral("2"));
}

void TestNobat::storeWithoutPatient()
{
    TestDatabase db;
    addFullPatient();
    auto* w = Forms::get<nobat>();
    w->Text32->setText(QStringLiteral("90/01/09"));
    // Before any lookup, and after a number nobody has.
    w->Command1_Click();
    QCOMPARE(Messages::shown(), QStringList{kNoPatient});
    // A number nobody has empties the patient key, so the next store is refused the same way.
    w->Text7->setText(QStringLiteral("404"));
    Messages::reset();
    w->Command1_Click();
    QCOMPARE(Messages::shown(), QStringList{kNoPatient});
    // Neither refused store wrote a row, touched the grid or moved the row box.
    QCOMPARE(storedVisits(), 0);
    QCOMPARE(gridRow(w->MSHFlexGrid1, 1), QStringList(7, QString()));
    QCOMPARE(w->Text9->text(), QStringLiteral("1"));
    // A stored patient again: the store goes through.
    w->Text7->setText(QStringLiteral("1234567"));
    Messages::reset();
    w->Command1_Click();
    QCOMPARE(Messages::shown(), QStringList());
    QCOMPARE(storedVisits(), 1);
}

void TestNobat::lastRowAndLimit()
{
    TestDatabase db;
    addFullPatient();
    auto* w = Forms::get<nobat>();
    w->Text7->setText(QStringLiteral("1234567"));
    w->Text32->setText(QStringLiteral("90/01/01"));
    // 47 stores fill rows 1 to 47 and leave row 48 offered.
    for (int i = 0; i < 47; ++i)
        w->Command1_Click();
    QCOMPARE(storedVisits(), 47);
    QCOMPARE(w->Text9->text(), QStringLiteral("48"));
    QCOMPARE(Messages::shown(), QStringList());
    // Row 48 is refused with the message; nothing is written.
    w->Command1_Click();
    QCOMPARE(Messages::shown(), QStringList{kTooMany});
    QCOMPARE(storedVisits(), 47);
    // From row 1 with the row box blank the free row is 49; the store stays there.
    doubleClick(w, 1);
    // Clearing the row box makes the store look for a free row from the picked row 1.
    w->Text9->clear();
    w->Text11->setText(QStringLiteral("last"));
    Messages::reset();
    w->Command1_Click();
    QCOMPARE(Messages::shown(), QStringList());
    QCOMPARE(storedVisits(), 48);
    QCOMPARE(w->MSHFlexGrid1->TextMatrix(49, 4), QStringLiteral("last"));
    QCOMPARE(w->MSHFlexGrid1->TextMatrix(49, 1), QStringLiteral("49"));
    QCOMPARE(w->MSHFlexGrid1->Row(), 49);
    QCOMPARE(w->Text9->text(), QStringLiteral("49"));
    // The date box shows row 49's own date, because the last row's offer does not advance the
    // date.
    QCOMPARE(w->Text32->Text(), w->MSHFlexGrid1->TextMatrix(49, 2));
    // The next store is refused, and with every row taken so is one from row 1.
    w->Command1_Click();
    doubleClick(w, 1);
    w->Text9->clear();
    w->Command1_Click();
    // Two refusals: the second store on row 49, and the blank-box store from row 1 with no free
    // row.
    QCOMPARE(Messages::shown(), (QStringList{kTooMany, kTooMany}));
    QCOMPARE(storedVisits(), 48);
}

void TestNobat::failedStore()
{
    TestDatabase db;
    addFullPatient();
    auto* w = Forms::get<nobat>();
    w->Text7->setText(QStringLiteral("1234567"));
    w->Text32->setText(QStringLiteral("90/01/09"));
    {
        clinic::Connection c;
        // The trigger aborts every insert into nobat_temp, so the store's save fails.
        c.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON nobat_temp BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    // A dump of the whole database taken before the store lets the test check that the failed
    // store changed nothing.
    const QString before = dumpDatabase();
    w->Command1_Click();
    // One message is shown; its text is not checked.
    QCOMPARE(Messages::shown().size(), 1);
    QCOMPARE(dumpDatabase(), before);
    // Neither the stored row nor the offered row below it appears in the grid, and the boxes and
    // current row are unchanged.
    QCOMPARE(gridRow(w->MSHFlexGrid1, 1), QStringList(7, QString()));
    QCOMPARE(gridRow(w->MSHFlexGrid1, 2), QStringList(7, QString()));
    QCOMPARE(w->Text9->text(), QStringLiteral("1"));
    QCOMPARE(w->Text32->Text(), QStringLiteral("90/01/09"));
    QCOMPARE(w->rows().current(), 1);
    // Once the table takes rows again the same store goes through.
    {
        clinic::Connection c;
        c.exec(QStringLiteral("DROP TRIGGER refuse"));
    }
    // The same store, with unchanged boxes, succeeds once the trigger is gone.
    w->Command1_Click();
    QCOMPARE(storedVisits(), 1);
    QCOMPARE(w->MSHFlexGrid1->TextMatrix(1, 2), QStringLiteral("90/01/09"));
}

void TestNobat::pickedRowWithoutDate()
{
    TestDatabase db;
    auto* w = Forms::get<nobat>();
    // The time is set before the picks to show it survives a pick of an empty row.
    w->Text33->setText(QStringLiteral("10:00"));
    // The header row picks nothing.
    doubleClick(w, 0);
    QCOMPARE(w->Text9->text(), QStringLiteral("1"));
    // A row without a date while the box is empty: the box stays empty, the time stays.
    doubleClick(w, 5);
    QCOMPARE(w->Text9->text(), QStringLiteral("5"));
    QCOMPARE(w->Text32->Text(), QStringLiteral("__/__/__"));
    QCOMPARE(w->Text33->Text(), QStringLiteral("10:00"));
    QCOMPARE(w->rows().current(), 5);
    // With a date in the box the row is offered the next day.
    w->Text32->setText(QStringLiteral("90/12/30"));
    doubleClick(w, 7);
    // The box date 90/12/30 crosses the year, so the picked empty row 7 gets 91/01/01.
    QCOMPARE(w->Text32->Text(), QStringLiteral("91/01/01"));
}

void TestNobat::enterChain_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // Return moves focus along Check2 → Text9 → Text32 → Text33 → Text11 → Text10 → Command1.
    QTest::newRow("Check2") << "Check2" << "Text9";
    QTest::newRow("Text9") << "Text9" << "Text32";
    QTest::newRow("Text32") << "Text32" << "Text33";
    QTest::newRow("Text33") << "Text33" << "Text11";
    QTest::newRow("Text11") << "Text11" << "Text10";
    QTest::newRow("Text10") << "Text10" << "Command1";
}

void TestNobat::enterChain()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    TestDatabase db;
    auto* w = shownWindow();
    auto* box = w->findChild<QWidget*>(from);
    box->setFocus();
    QCOMPARE(QApplication::focusWidget(), box);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget()->objectName(), to);
    // The keypad's Enter too.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), to);
    // Enter on Text10 only moves focus to Command1; no store happens in any step of the chain.
    QCOMPARE(storedVisits(), 0);
}

void TestNobat::openerHandsAPatientOver()
{
    TestDatabase db;
    const qint64 key = addFullPatient();
    // showWindow returns the same instance Forms::get gives, and it is visible without waiting.
    auto* w = nobat::showWindow();
    QVERIFY(w->isVisible());
    QCOMPARE(Forms::get<nobat>(), w);
    // Blanks around the handed-over number are dropped before it is written into Text7, and the
    // lookup runs on the trimmed number.
    w->takeBooklet(QStringLiteral("  1234567 "));
    QCOMPARE(w->Text7->text(), QStringLiteral("1234567"));
    QCOMPARE(w->bimar->text(), QString::number(key));
    QCOMPARE(Messages::shown(), QStringList());
    // Shown again, it keeps its state.
    QCOMPARE(nobat::showWindow(), w);
    QCOMPARE(w->bimar->text(), QString::number(key));
}

void TestNobat::look()
{
    TestDatabase db;
    // Applies the application-wide look before the window is built, so the screenshot shows it.
    platform::applyPersianLook(*qApp);
    addFullPatient();
    auto* w = shownWindow();
    w->Text7->setText(QStringLiteral("1234567"));
    w->Check2->setChecked(true);
    w->Text32->setText(QStringLiteral("05/02/10"));
    w->Text33->setText(QStringLiteral("09:30"));
    w->Text11->setText(QStringLiteral("جلسه اول، زانو"));
    w->Text10->setText(QStringLiteral("250000"));
    // Two stores fill rows 1 and 2 so the grid in the screenshot holds data.
    w->Command1_Click();
    w->Text11->setText(QStringLiteral("جلسه دوم"));
    w->Command1_Click();
    QCOMPARE(storedVisits(), 2);
    const QImage shot = w->grab().toImage();
    QVERIFY(!shot.isNull());
    // CLINIC_KEEP_PNG names a directory where the screenshot is saved. When it is unset, only the
    // non-null image is checked.
    const QString keep = qEnvironmentVariable("CLINIC_KEEP_PNG");
    if (!keep.isEmpty())
        QVERIFY(shot.save(QDir(keep).filePath(QStringLiteral("nobat.png"))));
}

// QTEST_MAIN creates the QApplication the widget tests need and runs every slot. The moc include
// is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestNobat)
#include "test_nobat.moc"

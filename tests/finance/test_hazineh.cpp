// The expense register driven through its controls on a fresh database: saving, paging,
// deleting, the code/title pairs, the vocabulary buttons with Refresh, and the report.

#include <QApplication>
#include <QClipboard>
#include <QtTest>

#include <functional>

#include "../refdata/reference_window_helpers.h"
#include "look_helpers.h"
#include "finance/vocabulary_window.h"
#include "finance/hazineh.h"
#include "platform/forms.h"
#include "platform/messages.h"
#include "platform/report_control.h"
#include "platform/value_readers.h"
#include "test_database.h"

using platform::Forms;
using platform::Messages;
using platform::ReportControl;
using namespace refdata_test;

namespace {

// The question the delete puts before it removes a row. The delete tests compare Messages::shown()
// against this one copy, so each expected list stays in step with the window's wording.
const QString kConfirm = QStringLiteral("آيا با اطمينان مي خواهيد اين رکورد حذف شود");

// One hazineh row as the tests insert it. Kind, amount, staff and place are QVariant so a row can
// carry codes no vocabulary holds (9, 7, 9 in the third expense) or the zeros that an empty saved
// form stores.
struct Expense {
    QString date;
    QVariant kind;
    QVariant amount;
    QVariant staff;
    QVariant place;
    QString description;
};

// The initializer list must follow the column list's order: date, kind code, amount, staff code,
// place code, description. On a fresh database h_autocode numbers the rows in insert order, which
// is what gives threeExpenses its keys 1, 2, 3.
void insertExpense(clinic::Connection& c, const Expense& e)
{
    c.exec(QStringLiteral("INSERT INTO hazineh (h_date, haz_code, mablagh, tavasot, mahal, tozihat) "
                          "VALUES (?, ?, ?, ?, ?, ?)"),
           {e.date, e.kind, e.amount, e.staff, e.place, e.description});
}

// Vocabularies: kinds 1 rent, 2 repairs, 3 repairs (a second row with the same title);
// staff 1 Ahmadi, 2 Karimi; places 1 clinic, 2 store.
void vocabularies(clinic::Connection& c)
{
    // Kind codes 2 and 3 share one title on purpose. The duplicate tests rely on the lookup by
    // title meeting code 2 first.
    for (const auto& [code, title] : QList<QPair<int, QString>>{
             {1, "اجاره"}, {2, "تعميرات"}, {3, "تعميرات"}})
        c.exec(QStringLiteral("INSERT INTO hazinehha (h_code, h_name) VALUES (?, ?)"), {code, title});
    // Staff and places get two codes each, so Combo2 and Combo3 list two entries while Combo1
    // lists three.
    for (const auto& [code, title] : QList<QPair<int, QString>>{{1, "احمدي"}, {2, "كريمي"}})
        c.exec(QStringLiteral("INSERT INTO karkonan (k_code, k_name) VALUES (?, ?)"), {code, title});
    for (const auto& [code, title] : QList<QPair<int, QString>>{{1, "مطب"}, {2, "انبار"}})
        c.exec(QStringLiteral("INSERT INTO hazin_mahal (h_code, h_name) VALUES (?, ?)"), {code, title});
}

// Three expenses in table order: keys 1, 2, 3.
void threeExpenses(clinic::Connection& c)
{
    // The vocabularies go in first so rows 1 and 2 show titles. Row 3 uses codes 9, 7 and 9, which
    // no vocabulary holds, to check that its titles come up empty while its codes stay.
    vocabularies(c);
    insertExpense(c, {"03/07/05", 1, 5000000, 1, 1, "اجاره مهر"});
    insertExpense(c, {"03/07/20", 2, 750000, 2, 2, "تعمير دستگاه"});
    insertExpense(c, {"03/08/01", 9, 1000, 7, 9, "کد ناشناخته"});
}

// Owns a fresh database and the register window opened on it. The destructor closes every window a
// test may have opened, so the next test starts with none.
struct Session {
    TestDatabase db;
    hazineh* w = nullptr;

    explicit Session(const std::function<void(clinic::Connection&)>& prepare = {})
    {
        // The preparing connection lives only in this block and closes before the window opens.
        // The window's load then sees every row prepare wrote.
        if (prepare) {
            clinic::Connection c(db.file());
            prepare(c);
        }
        w = Forms::show<hazineh>();
    }
    ~Session()
    {
        // The unary plus turns each captureless lambda into a plain function pointer, so all four
        // share one type in the braced list. The list unloads the register and the kinds, staff
        // and places windows that its buttons open.
        for (auto unload : {+[] { Forms::unload<hazineh>(); }, +[] { Forms::unload<haz>(); },
                            +[] { Forms::unload<kelerk>(); }, +[] { Forms::unload<mahhaz>(); }})
            unload();
        // This runs after all four unloads, so the windows they mark are destroyed before the
        // TestDatabase member goes.
        Forms::destroyPending();
    }
    // Counts rows straight from the file rather than through the window, so a save or delete is
    // checked where it lands.
    int rows() const { return count(db.file(), QStringLiteral("hazineh")); }
    // The column name is spliced into the SQL and the key is bound. A row that is gone reads back
    // as an invalid QVariant, which the delete test compares against.
    QVariant field(const QString& name, qint64 key) const
    {
        return value(db.file(), QStringLiteral("SELECT %1 FROM hazineh WHERE h_autocode = ?").arg(name), {key});
    }
    // The ten visible values in kEmptyBoxes order: key, date, kind code, kind title, amount, staff
    // code, staff title, place code, place title, description. For example, row 2 reads "2",
    // "03/07/20", "2", its kind title, "750000", and so on.
    QStringList boxes() const
    {
        return {w->rec->text(), w->Text1->Text(), w->Text2->text(), w->Combo1->Text(), w->Text3->text(),
                w->Text4->text(), w->Combo2->Text(), w->Text5->text(), w->Combo3->Text(),
                w->Text6->toPlainText()};
    }
    // Reads the report's work table in rowid order, so rows come back in the order the report
    // wrote them. Each row is six cells joined by '|'. Empty titles therefore leave bare bars, as
    // in "03/08/01|1000|...|||".
    QStringList reportRows() const
    {
        clinic::Connection c(db.file());
        auto q = c.exec(QStringLiteral(
            "SELECT h_date, mablagh, tozihat, haz_name, tavasot, mahal_hazine FROM rep_hazineh ORDER BY rowid"));
        QStringList out;
        while (q.next()) {
            QStringList cells;
            // Six matches the number of columns in the SELECT above.
            for (int i = 0; i < 6; ++i)
                cells << q.value(i).toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // Label3 stands for the five report controls that Check1 shows and hides. Clicking only when
    // they are hidden lets a test call range twice without hiding them again.
    void range(const QString& from, const QString& to)
    {
        if (w->Label3->isHidden())
            QTest::mouseClick(w->Check1, Qt::LeftButton);
        w->MaskEdBox1->setText(from);
        w->MaskEdBox2->setText(to);
    }
};

// An empty date box shows its mask "__/__/__"; every other box is empty. Right after opening, the
// key box reads "autocode" instead of empty.
const QStringList kEmptyBoxes{QString(), "__/__/__", QString(), QString(), QString(),
                              QString(), QString(), QString(), QString(), QString()};

}  // namespace

class TestHazineh : public QObject {
    Q_OBJECT
private slots:
    // Clears what earlier tests left, so Messages::shown() and ReportControl::runs() hold only
    // this test's messages and runs.
    void init()
    {
        Messages::reset();
        ReportControl::clearRuns();
    }
    // Checks after every test that Messages::pending() is zero. The tests queue a Yes or No just
    // before each action that asks.
    void cleanup() { QCOMPARE(Messages::pending(), 0); }

    void opensEmptyAndSaveAddsAtOnce();
    void saveAddsThenCorrectsTheSameRow();
    void storedNumbers_data();
    void storedNumbers();
    void amountThatIsNoNumberIsNamed_data();
    void amountThatIsNoNumberIsNamed();
    void browsingShowsRowsWithTheirTitles();
    void storedCodeSharingATitleIsShownAsStored();
    void navigationAtTheEnds();
    void navigationOnAnEmptyTable();
    void codeAndTitlePairUp();
    void unknownCodeEmptiesTheComboThenTheCodeBox();
    void duplicateTitlesGiveTheFirstCode();
    void saveWithAStaleKeyAdds();
    void deleteAnsweredNo();
    void deleteShowsTheFirstOrEmptiesTheBoxes();
    void deleteWithoutAKeyDeletesNothing();
    void vocabularyButtonsAndRefresh();
    void check1SwitchesTheReportControls();
    void loadEmptiesTheWorkTable();
    void reportRange_data();
    void reportRange();
    void reportFailureLeavesTheWorkTableAndStartsNothing_data();
    void reportFailureLeavesTheWorkTableAndStartsNothing();
    void reportPageShowsTheNames();
    void emptyRangePrintsItsHeadings();
    void tabLeavesTheDescription();
    void functionKeys();
    void lookOfTheWindow();
    void pastedTitleStoresItsCode_data();
    void pastedTitleStoresItsCode();
};

// On open, no row is shown and the lists are loaded. Combo1 counts 3 because the two rows with the
// same title each keep their entry.
void TestHazineh::opensEmptyAndSaveAddsAtOnce()
{
    Session s(threeExpenses);
    QCOMPARE(s.w->windowTitle(), QStringLiteral("ثبت هزينه هاي جاري فيزيوتراپي"));
    QStringList expected = kEmptyBoxes;
    expected[0] = QStringLiteral("autocode");
    QCOMPARE(s.boxes(), expected);
    QVERIFY(!s.w->Check1->isChecked());
    for (QWidget* hidden : std::initializer_list<QWidget*>{s.w->Label3, s.w->Label2, s.w->MaskEdBox1,
                                                          s.w->MaskEdBox2, s.w->Command6})
        QVERIFY(hidden->isHidden());
    // Command10 starts in the plain button colour. It takes the reminder colour only after a
    // vocabulary window opens, as vocabularyButtonsAndRefresh shows.
    QCOMPARE(s.w->Command10BackColour(), QApplication::palette().color(QPalette::Button));
    QCOMPARE(s.w->Combo1->count(), 3);
    QCOMPARE(s.w->Combo2->count(), 2);

    // Saving the untouched form still adds a row. It stores the date mask as the date and 0 for
    // each code and the amount.
    QTest::mouseClick(s.w->Command1, Qt::LeftButton);
    QCOMPARE(s.rows(), 4);
    // Three rows came before this one, so the new key on a fresh table is 4.
    const qint64 key = 4;
    QCOMPARE(s.field("h_date", key).toString(), QStringLiteral("__/__/__"));
    for (const char* f : {"haz_code", "mablagh", "tavasot", "mahal"})
        QCOMPARE(s.field(f, key).toLongLong(), 0);
    QCOMPARE(s.w->rec->text(), QStringLiteral("4"));
    QVERIFY(Messages::shown().isEmpty());
}

void TestHazineh::saveAddsThenCorrectsTheSameRow()
{
    Session s(vocabularies);
    // Six digits set on the date box come back as "03/07/12", so the stored date keeps the mask's
    // slashes.
    s.w->Text1->setText(QStringLiteral("030712"));
    typeText(s.w->Text2, QStringLiteral("1"));
    typeText(s.w->Text3, QStringLiteral("2500000"));
    typeText(s.w->Text4, QStringLiteral("2"));
    typeText(s.w->Text5, QStringLiteral("1"));
    typeText(s.w->Text6, QStringLiteral("قبض برق"));
    // F2 is Save, F1 is New and F5 is Delete, each sent to the window itself.
    QTest::keyClick(s.w, Qt::Key_F2);
    QCOMPARE(s.rows(), 1);
    // Save writes the new key into rec. The next Save updates the row with that key instead of
    // adding one, which the count of 1 below confirms.
    const qint64 key = s.w->rec->text().toLongLong();
    QVERIFY(key > 0);
    QCOMPARE(s.field("h_date", key).toString(), QStringLiteral("03/07/12"));
    QCOMPARE(s.field("mablagh", key).toLongLong(), 2500000);
    QCOMPARE(s.field("tozihat", key).toString(), QStringLiteral("قبض برق"));

    // A second Save corrects that row.
    s.w->Text3->clear();
    typeText(s.w->Text3, QStringLiteral("2600000"));
    QTest::keyClick(s.w, Qt::Key_F2);
    QCOMPARE(s.rows(), 1);
    QCOMPARE(s.field("mablagh", key).toLongLong(), 2600000);

    // New empties everything; the next Save adds.
    QTest::keyClick(s.w, Qt::Key_F1);
    QCOMPARE(s.boxes(), kEmptyBoxes);
    QTest::keyClick(s.w, Qt::Key_F2);
    QCOMPARE(s.rows(), 2);
}

// Each row gives the typed amount and code, then the stored and shown values. For example,
// "150,000" stores 150000 and the box then shows "150000"; code "07" stores 7; code "x" stores 0.
void TestHazineh::storedNumbers_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QVariant>("storedAmount");
    QTest::addColumn<qint64>("storedCode");
    QTest::addColumn<QString>("shownAmount");
    // The amount the box shows, typed as pasted: the groups a comma parts are one number.
    QTest::newRow("typed grouped by commas") << "150,000" << "1" << QVariant(150000) << qint64(1) << "150000";
    QTest::newRow("grouped, the rial after it") << "۱۵۰٬۰۰۰ ریال" << "1" << QVariant(150000) << qint64(1)
                                                << "150000";
    QTest::newRow("the rial glued") << "441,000ریال" << "1" << QVariant(441000) << qint64(1) << "441000";
    QTest::newRow("grouped by the arabic comma") << "۱۵۰،۰۰۰" << "1" << QVariant(150000) << qint64(1) << "150000";
    // An empty amount and an empty code both store 0, and the box then shows "0" rather than
    // staying empty.
    QTest::newRow("empty is 0") << "" << "" << QVariant(0) << qint64(0) << "0";
    QTest::newRow("Persian digits") << "۱۲۰۰۰" << "۲" << QVariant(12000) << qint64(2) << "12000";
    // The Persian keyboard's thousands separator (U+066C) groups the digits: never the number's end.
    QTest::newRow("Persian thousands separator") << "۱٬۲۶۰٬۰۰۰" << "۲" << QVariant(1260000) << qint64(2)
                                                 << "1260000";
    QTest::newRow("leading zero code") << "10" << "07" << QVariant(10) << qint64(7) << "10";
    // 12345678901234 is well past the 32-bit range, so the column and the read-back must keep a
    // 64-bit value.
    QTest::newRow("ten billion rials") << "12345678901234" << "3" << QVariant(qint64(12345678901234))
                                       << qint64(3) << "12345678901234";
    QTest::newRow("fraction kept") << "12.5" << "x" << QVariant(12.5) << qint64(0) << "12.5";
}

// The amount is typed key by key, as a clerk would. The code is set in one step, as a paste would
// set it.
void TestHazineh::storedNumbers()
{
    QFETCH(QString, amount);
    QFETCH(QString, code);
    QFETCH(QVariant, storedAmount);
    QFETCH(qint64, storedCode);
    QFETCH(QString, shownAmount);
    Session s;
    typeText(s.w->Text3, amount);
    s.w->Text2->setText(code);
    QTest::keyClick(s.w, Qt::Key_F2);
    // Comparing as double lets one check cover both the whole amounts and the 12.5 row.
    QCOMPARE(s.field("mablagh", 1).toDouble(), storedAmount.toDouble());
    QCOMPARE(s.field("haz_code", 1).toLongLong(), storedCode);
    // After the save the box shows what was stored.
    QCOMPARE(s.w->Text3->text(), shownAmount);
    // Shown back as stored.
    QTest::keyClick(s.w, Qt::Key_F1);
    // New, then First (Command13), loads row 1 back from the database. The boxes then show what
    // was stored, not what was typed; code "07" comes back as "7".
    QTest::mouseClick(s.w->Command13, Qt::LeftButton);
    QCOMPARE(s.w->Text3->text(), shownAmount);
    QCOMPARE(s.w->Text2->text(), QString::number(storedCode));
}

// An amount typed key by key that reads as no amount (a word that scales it, a word other than
// the rial, groups that are no number's) is never stored as 0 or as its digits: the save names
// the box and writes nothing; the keys stay for the clerk to mend.
void TestHazineh::amountThatIsNoNumberIsNamed_data()
{
    // Each row is an amount that must be refused. It holds scaling words, toman words, separators
    // that group no full set of digits, or blanks and points between groups.
    QTest::addColumn<QString>("amount");
    QTest::newRow("a thousand") << "۱۵۰ هزار";
    QTest::newRow("thousand tomans") << "۱۵۰ هزار تومان";
    QTest::newRow("a million, the common spelling") << "۲ ملیون";
    QTest::newRow("a million and a half") << "۱٫۵ ملیون";
    QTest::newRow("a million, persian yeh") << "۱٫۵ میلیون";
    QTest::newRow("tomans, short") << "۱۵۰ ت";
    QTest::newRow("grouped tomans") << "150,000 تومان";
    QTest::newRow("a comma that groups nothing") << "12,5";
    QTest::newRow("the persian separator that groups nothing") << "۷۲٬۵";
    QTest::newRow("groups parted by blanks") << "1 260 000";
    QTest::newRow("a trailing comma") << "150,000,";
    QTest::newRow("points between groups") << "1.260.000";
}

void TestHazineh::amountThatIsNoNumberIsNamed()
{
    QFETCH(QString, amount);
    Session s;
    s.w->Text2->setText(QStringLiteral("1"));
    typeText(s.w->Text3, amount);
    QTest::keyClick(s.w, Qt::Key_F2);
    // The one message names the amount box, and no row is written.
    QCOMPARE(Messages::shown(), QStringList{QStringLiteral("مبلغ هزينه بدرستي وارد نشده است")});
    QCOMPARE(s.rows(), 0);
    // The box keeps the keys, selected for the clerk to type over.
    QCOMPARE(s.w->Text3->text(), platform::asciiDigits(amount).replace(QChar(0x066B), u'.'));
    QCOMPARE(s.w->Text3->selectedText(), s.w->Text3->text());
    // Mended, the same save stores the amount.
    Messages::reset();
    // Selecting all first makes the mended amount replace the refused one instead of being
    // appended to it.
    s.w->Text3->selectAll();
    typeText(s.w->Text3, QStringLiteral("150,000"));
    QTest::keyClick(s.w, Qt::Key_F2);
    QVERIFY(Messages::shown().isEmpty());
    QCOMPARE(s.rows(), 1);
    QCOMPARE(value(s.db.file(), QStringLiteral("SELECT mablagh FROM hazineh")).toDouble(), 150000.0);
}

void TestHazineh::browsingShowsRowsWithTheirTitles()
{
    // Command11 is Next and Command9 is Last. Because the load stands on row 1 without showing it,
    // the first Next shows key 2.
    Session s(threeExpenses);
    // Right after the load the set stands on the first row, not shown: Next shows the second.
    QTest::mouseClick(s.w->Command11, Qt::LeftButton);
    QCOMPARE(s.boxes(), (QStringList{"2", "03/07/20", "2", "تعميرات", "750000", "2", "كريمي", "2",
                                     "انبار", "تعمير دستگاه"}));
    QTest::mouseClick(s.w->Command9, Qt::LeftButton);
    // Codes no entry holds: empty titles, codes kept.
    QCOMPARE(s.boxes(), (QStringList{"3", "03/08/01", "9", "", "1000", "7", "", "9", "", "کد ناشناخته"}));
    // Saving the row on show keeps its stored codes.
    QTest::keyClick(s.w, Qt::Key_F2);
    QCOMPARE(s.field("haz_code", 3).toLongLong(), 9);
    QCOMPARE(s.field("tavasot", 3).toLongLong(), 7);
    QCOMPARE(s.field("mahal", 3).toLongLong(), 9);
    QVERIFY(Messages::shown().isEmpty());
}

void TestHazineh::storedCodeSharingATitleIsShownAsStored()
{
    // Row 1 stores kind 3, whose title is also code 2's. This checks that showing a stored row
    // does not re-resolve its code through the title.
    Session s([](clinic::Connection& c) {
        vocabularies(c);
        insertExpense(c, {"03/07/05", 3, 10, 1, 1, "kind 3"});
    });
    QTest::mouseClick(s.w->Command13, Qt::LeftButton);
    QCOMPARE(s.w->Combo1->Text(), QStringLiteral("تعميرات"));
    QCOMPARE(s.w->Text2->text(), QStringLiteral("3"));
    QTest::keyClick(s.w, Qt::Key_F2);
    QCOMPARE(s.field("haz_code", 1).toLongLong(), 3);
    // Typed by the user, the same code settles on the first entry with that title.
    s.w->Text2->clear();
    // Typing the same code goes through the title lookup, which meets code 2 first, so the box
    // changes to "2".
    typeText(s.w->Text2, QStringLiteral("3"));
    QCOMPARE(s.w->Text2->text(), QStringLiteral("2"));
}

void TestHazineh::navigationAtTheEnds()
{
    Session s(threeExpenses);
    // Command12 is Previous and Command13 is First. At either end of the set, a further step
    // leaves the shown key as it was.
    QTest::mouseClick(s.w->Command12, Qt::LeftButton);  // previous right after load: the first
    QCOMPARE(s.w->rec->text(), QStringLiteral("1"));
    QTest::mouseClick(s.w->Command12, Qt::LeftButton);
    QCOMPARE(s.w->rec->text(), QStringLiteral("1"));
    QTest::mouseClick(s.w->Command9, Qt::LeftButton);
    QCOMPARE(s.w->rec->text(), QStringLiteral("3"));
    QTest::mouseClick(s.w->Command11, Qt::LeftButton);
    QCOMPARE(s.w->rec->text(), QStringLiteral("3"));
    QTest::mouseClick(s.w->Command13, Qt::LeftButton);
    QCOMPARE(s.w->rec->text(), QStringLiteral("1"));
    QTest::mouseClick(s.w->Command11, Qt::LeftButton);
    QCOMPARE(s.w->rec->text(), QStringLiteral("2"));
    // A row added by Save joins the set at its end.
    QTest::keyClick(s.w, Qt::Key_F1);
    QTest::keyClick(s.w, Qt::Key_F2);
    QTest::mouseClick(s.w->Command9, Qt::LeftButton);
    QCOMPARE(s.w->rec->text(), QStringLiteral("4"));
}

void TestHazineh::navigationOnAnEmptyTable()
{
    Session s;
    // On an empty table, every move leaves the key box at "autocode" and shows no message.
    for (QPushButton* b : {s.w->Command13, s.w->Command12, s.w->Command11, s.w->Command9}) {
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(s.w->rec->text(), QStringLiteral("autocode"));
    }
    QVERIFY(Messages::shown().isEmpty());
}

void TestHazineh::codeAndTitlePairUp()
{
    Session s(vocabularies);
    typeText(s.w->Text4, QStringLiteral("2"));
    QCOMPARE(s.w->Combo2->Text(), QStringLiteral("كريمي"));
    // Picking a title from the list shows its code.
    s.w->Combo3->setCurrentIndex(1);
    // setCurrentIndex alone does not emit activated, so the signal is emitted by hand, as a user's
    // pick would emit it.
    emit s.w->Combo3->activated(1);
    QCOMPARE(s.w->Text5->text(), QStringLiteral("2"));
    // Typing a title finds its code with the yeh and kaf folded.
    s.w->Combo2->setText(QString());
    QVERIFY(s.w->Text4->text().isEmpty());
    typeText(s.w->Combo2->lineEdit(), QStringLiteral("کریمی"));
    QCOMPARE(s.w->Text4->text(), QStringLiteral("2"));
    // A quote in a typed title is part of the title searched for.
    exec(s.db.file(), QStringLiteral("INSERT INTO hazin_mahal (h_code, h_name) VALUES (6, ?)"),
         {QStringLiteral("O'Neil")});
    QTest::mouseClick(s.w->Command10, Qt::LeftButton);
    // Text built like an SQL condition matches no place and leaves the code empty. The real title
    // with a quote finds code 6.
    s.w->Combo3->setText(QStringLiteral("x' OR '1'='1"));
    QCOMPARE(s.w->Text5->text(), QString());
    s.w->Combo3->setText(QStringLiteral("O'Neil"));
    QCOMPARE(s.w->Text5->text(), QStringLiteral("6"));
    // A code with a leading zero settles on the stored code.
    s.w->Text2->clear();
    // "01" resolves to kind 1, and the box is rewritten to the stored form "1".
    typeText(s.w->Text2, QStringLiteral("01"));
    QCOMPARE(s.w->Combo1->Text(), QStringLiteral("اجاره"));
    QCOMPARE(s.w->Text2->text(), QStringLiteral("1"));
}

void TestHazineh::unknownCodeEmptiesTheComboThenTheCodeBox()
{
    Session s(vocabularies);
    // Typing "1" and then "5" makes "15". With the combo showing a title, an unknown code empties
    // the combo and then the code box.
    typeText(s.w->Text5, QStringLiteral("1"));
    QCOMPARE(s.w->Combo3->Text(), QStringLiteral("مطب"));
    typeText(s.w->Text5, QStringLiteral("5"));  // "15": no such place
    QCOMPARE(s.w->Combo3->Text(), QString());
    QCOMPARE(s.w->Text5->text(), QString());
    // With the combo already empty, an unknown code stays in its box.
    typeText(s.w->Text5, QStringLiteral("8"));
    QCOMPARE(s.w->Text5->text(), QStringLiteral("8"));
    QCOMPARE(s.w->Combo3->Text(), QString());
}

void TestHazineh::duplicateTitlesGiveTheFirstCode()
{
    Session s(vocabularies);
    // Typing 3 shows the shared title, and the lookup by that title rewrites the code to 2.
    typeText(s.w->Text2, QStringLiteral("3"));
    // Code 3's title is also code 2's, which comes first.
    QCOMPARE(s.w->Combo1->Text(), QStringLiteral("تعميرات"));
    QCOMPARE(s.w->Text2->text(), QStringLiteral("2"));
}

void TestHazineh::saveWithAStaleKeyAdds()
{
    Session s(threeExpenses);
    // Last shows row 3. That row is then deleted outside the window, so the key in rec no longer
    // exists.
    QTest::mouseClick(s.w->Command9, Qt::LeftButton);
    exec(s.db.file(), QStringLiteral("DELETE FROM hazineh WHERE h_autocode = 3"));
    // Saving under the missing key adds a new row, key 4, with the shown values. The count stays 3
    // because one row went and one came.
    QTest::keyClick(s.w, Qt::Key_F2);
    QCOMPARE(s.rows(), 3);
    QCOMPARE(s.w->rec->text(), QStringLiteral("4"));
    QCOMPARE(s.field("tozihat", 4).toString(), QStringLiteral("کد ناشناخته"));
}

void TestHazineh::deleteAnsweredNo()
{
    Session s(threeExpenses);
    QTest::mouseClick(s.w->Command13, Qt::LeftButton);
    // The queued No answers the confirmation. The window then reports that nothing was deleted,
    // and all three rows stay.
    Messages::queue(Messages::No);
    QTest::keyClick(s.w, Qt::Key_F5);
    QCOMPARE(Messages::shown(), (QStringList{kConfirm, QStringLiteral("حذف نشد")}));
    QCOMPARE(s.rows(), 3);
}

void TestHazineh::deleteShowsTheFirstOrEmptiesTheBoxes()
{
    Session s(threeExpenses);
    // Next shows row 2. Command7 is the delete button, and the queued Yes confirms it.
    QTest::mouseClick(s.w->Command11, Qt::LeftButton);
    Messages::queue(Messages::Yes);
    QTest::mouseClick(s.w->Command7, Qt::LeftButton);
    QCOMPARE(s.rows(), 2);
    QCOMPARE(s.field("h_date", 2), QVariant());
    // After a delete, the set is reopened and row 1 is shown. Row 2's column then reads as an
    // invalid QVariant.
    QCOMPARE(s.w->rec->text(), QStringLiteral("1"));
    QCOMPARE(s.w->Text1->Text(), QStringLiteral("03/07/05"));
    // The set was opened afresh: the deleted row is not stepped on.
    QTest::mouseClick(s.w->Command11, Qt::LeftButton);
    QCOMPARE(s.w->rec->text(), QStringLiteral("3"));

    // Two more confirmed deletes remove rows 1 and 3. Once the table is empty the boxes are
    // cleared, and each of the three deletes asked once.
    for (int i = 0; i < 2; ++i) {
        Messages::queue(Messages::Yes);
        QTest::keyClick(s.w, Qt::Key_F5);
    }
    QCOMPARE(s.rows(), 0);
    QCOMPARE(s.boxes(), kEmptyBoxes);
    QCOMPARE(Messages::shown(), (QStringList{kConfirm, kConfirm, kConfirm}));
}

void TestHazineh::deleteWithoutAKeyDeletesNothing()
{
    Session s(threeExpenses);
    Messages::queue(Messages::Yes);
    // Nothing is deleted while rec shows "autocode". The window then shows row 1.
    QTest::keyClick(s.w, Qt::Key_F5);  // rec shows "autocode"
    QCOMPARE(s.rows(), 3);
    QCOMPARE(s.w->rec->text(), QStringLiteral("1"));
}

void TestHazineh::vocabularyButtonsAndRefresh()
{
    Session s(vocabularies);
    typeText(s.w->Text4, QStringLiteral("2"));
    // A title that no kind has yet leaves the kind code empty.
    s.w->Combo1->setText(QStringLiteral("نو"));  // not a kind yet
    QCOMPARE(s.w->Text2->text(), QString());

    // Command3 opens the kinds window, Command4 the staff window and Command5 the places window.
    // Opening one turns Refresh (Command10) to the reminder colour.
    QTest::mouseClick(s.w->Command3, Qt::LeftButton);
    QVERIFY(Forms::isLoaded<haz>());
    QCOMPARE(s.w->Command10BackColour(), hazineh::reminderColour());
    QTest::mouseClick(s.w->Command4, Qt::LeftButton);
    QVERIFY(Forms::isLoaded<kelerk>());
    QTest::mouseClick(s.w->Command5, Qt::LeftButton);
    QVERIFY(Forms::isLoaded<mahhaz>());

    // Added in the kinds window: the register lists it only after Refresh.
    haz* kinds = Forms::get<haz>();
    // A kind saved in its own window does not reach Combo1 by itself; the count stays 3 until
    // Refresh.
    QTest::keyClick(kinds, Qt::Key_F1);
    typeText(kinds->Text1, QStringLiteral("40"));
    typeText(kinds->Textbox2, QStringLiteral("نو"));
    QTest::keyClick(kinds, Qt::Key_F2);
    QCOMPARE(s.w->Combo1->count(), 3);
    // Staff 2 renamed behind the register's back.
    exec(s.db.file(), QStringLiteral("UPDATE karkonan SET k_code = 5 WHERE k_code = 2"));

    // Refresh reloads all three lists and matches the shown titles again. The typed title now
    // finds kind 40, staff keeps its title and takes the renumbered code 5, and the button colour
    // goes back to normal.
    QTest::mouseClick(s.w->Command10, Qt::LeftButton);
    QCOMPARE(s.w->Combo1->count(), 4);
    QCOMPARE(s.w->Combo1->Text(), QStringLiteral("نو"));
    QCOMPARE(s.w->Text2->text(), QStringLiteral("40"));
    QCOMPARE(s.w->Combo2->Text(), QStringLiteral("كريمي"));
    QCOMPARE(s.w->Text4->text(), QStringLiteral("5"));
    QCOMPARE(s.w->Command10BackColour(), QApplication::palette().color(QPalette::Button));
    QCOMPARE(s.w->Command10->toolTip(),
             QStringLiteral("در صورتيکه گزينه جديدي به عناوين هزينه، توسط و محل هزينه اضافه نموديد براي اعمال آن از اين کليد استفاده کنيد"));
}

void TestHazineh::check1SwitchesTheReportControls()
{
    Session s;
    // Check1 shows the five report controls. Unchecking hides them but keeps the date typed into
    // MaskEdBox1.
    QTest::mouseClick(s.w->Check1, Qt::LeftButton);
    for (QWidget* w : std::initializer_list<QWidget*>{s.w->Label3, s.w->Label2, s.w->MaskEdBox1,
                                                     s.w->MaskEdBox2, s.w->Command6})
        QVERIFY(!w->isHidden());
    s.w->MaskEdBox1->setText(QStringLiteral("03/01/01"));
    QTest::mouseClick(s.w->Check1, Qt::LeftButton);
    QVERIFY(s.w->Label3->isHidden());
    QVERIFY(s.w->Command6->isHidden());
    QCOMPARE(s.w->MaskEdBox1->Text(), QStringLiteral("03/01/01"));
}

void TestHazineh::loadEmptiesTheWorkTable()
{
    // A row left in the work table before the window opens is gone once it has loaded.
    Session s([](clinic::Connection& c) {
        c.exec(QStringLiteral("INSERT INTO rep_hazineh (h_date, mablagh) VALUES ('03/01/01', 5)"));
    });
    QCOMPARE(count(s.db.file(), QStringLiteral("rep_hazineh")), 0);
}

void TestHazineh::reportRange_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("rows");
    // Expected report rows. Row 3 has no titles, and the extra row has an untyped date and a
    // description made of quotes, which must be copied as it is.
    const QString first = QStringLiteral("03/07/05|5000000|اجاره مهر|اجاره|احمدي|مطب");
    const QString second = QStringLiteral("03/07/20|750000|تعمير دستگاه|تعميرات|كريمي|انبار");
    const QString third = QStringLiteral("03/08/01|1000|کد ناشناخته|||");
    const QString quote = QStringLiteral("__/__/__|0|it's ' OR '1'='1|||");
    QTest::newRow("a month") << "03/07/01" << "03/07/30" << QStringList{first, second};
    QTest::newRow("one day") << "03/07/20" << "03/07/20" << QStringList{second};
    QTest::newRow("reversed: nothing") << "03/07/30" << "03/07/01" << QStringList{};
    // Dates compare as text. '_' (0x5F) comes after every digit in ASCII, so "__/__/__" sorts
    // after any typed date and falls inside a range ending at "99/99/99".
    QTest::newRow("untyped date sorts after every typed one")
        << "03/08/01" << "99/99/99" << QStringList{third};
    // With both ends left as the bare mask, the range holds only rows whose date is the mask
    // itself.
    QTest::newRow("both ends untyped: only untyped dates") << "" << "" << QStringList{quote};
}

void TestHazineh::reportRange()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, rows);
    // The fourth row adds an untyped date and quotes to the three usual expenses.
    Session s([](clinic::Connection& c) {
        threeExpenses(c);
        insertExpense(c, {"__/__/__", 0, 0, 0, 0, "it's ' OR '1'='1"});
    });
    s.range(from, to);
    QTest::mouseClick(s.w->Command6, Qt::LeftButton);
    QCOMPARE(s.reportRows(), rows);
    // Each press of Command6 makes exactly one run, using the rep_hazineh.rpt template, and it
    // succeeds even when the range holds no rows.
    const QList<ReportControl::Run> runs = ReportControl::runs();
    QCOMPARE(runs.size(), 1);
    QVERIFY(runs[0].templateFile.endsWith(QStringLiteral("rep_hazineh.rpt")));
    // A range without expenses prints too: the title, the headings and a total of none.
    QVERIFY2(runs[0].ok, qPrintable(runs[0].error));
    // The report moves nothing and changes no box.
    QCOMPARE(s.w->rec->text(), QStringLiteral("autocode"));
}

void TestHazineh::reportFailureLeavesTheWorkTableAndStartsNothing_data()
{
    QTest::addColumn<QString>("trigger");
    // Each trigger makes one step of the report fail. The first refuses the emptying of the work
    // table; the second refuses the insert of the 03/07/20 row, after the 03/07/05 row has gone
    // in.
    QTest::newRow("emptying fails") << "BEFORE DELETE ON rep_hazineh BEGIN SELECT RAISE(ABORT, 'refused'); END";
    QTest::newRow("second row fails")
        << "BEFORE INSERT ON rep_hazineh WHEN NEW.h_date = '03/07/20' BEGIN SELECT RAISE(ABORT, 'refused'); END";
}

void TestHazineh::reportFailureLeavesTheWorkTableAndStartsNothing()
{
    QFETCH(QString, trigger);
    Session s(threeExpenses);
    // A first, successful run leaves exactly one row in the work table.
    s.range(QStringLiteral("03/07/05"), QStringLiteral("03/07/05"));
    QTest::mouseClick(s.w->Command6, Qt::LeftButton);
    QCOMPARE(s.reportRows().size(), 1);
    ReportControl::clearRuns();
    exec(s.db.file(), QStringLiteral("CREATE TRIGGER refuse ") + trigger);

    s.range(QStringLiteral("03/07/01"), QStringLiteral("03/07/30"));
    // Calling ExpenseReport directly returns false on failure. It shows one message starting with
    // the error text and starts no run.
    QVERIFY(!s.w->ExpenseReport());
    QCOMPARE(Messages::shown().size(), 1);
    QVERIFY(Messages::shown().first().startsWith(QStringLiteral("خطا در ExpenseReport")));
    QVERIFY(ReportControl::runs().isEmpty());
    // The previous run's row is still there, alone.
    QCOMPARE(s.reportRows(), QStringList{QStringLiteral("03/07/05|5000000|اجاره مهر|اجاره|احمدي|مطب")});
}

void TestHazineh::reportPageShowsTheNames()
{
    Session s(threeExpenses);
    QTemporaryDir pdfs;
    // CLINIC_KEEP_PDF, if set, keeps the PDF in a folder of one's choosing; otherwise a temporary
    // folder is used. The folder is cleared after the run.
    const QString keep = qEnvironmentVariable("CLINIC_KEEP_PDF");
    ReportControl::setTestPdfFolder(keep.isEmpty() ? pdfs.path() : keep);
    s.range(QStringLiteral("03/07/01"), QStringLiteral("03/08/30"));
    QVERIFY(s.w->ExpenseReport());
    ReportControl::setTestPdfFolder(QString());
    const ReportControl::Run run = ReportControl::runs().value(0);
    QVERIFY(QFileInfo(run.pdf).size() > 0);
    // The amounts print grouped by commas. 5,751,000 is the total of 5,000,000 + 750,000 + 1,000,
    // the three expenses in the range.
    for (const char* shown : {"گزارش هزينه هاي جاري فيزيوتراپي", "اجاره مهر", "تعميرات", "كريمي", "انبار",
                              "5,000,000", "5,751,000", "03/07/20"})
        QVERIFY2(run.text.contains(QString::fromUtf8(shown)), shown);
}

void TestHazineh::emptyRangePrintsItsHeadings()
{
    Session s(threeExpenses);
    QTemporaryDir pdfs;
    ReportControl::setTestPdfFolder(pdfs.path());
    // No expense falls in this month, so the work table stays empty. The run still succeeds,
    // prints its headings and total label, and shows no message.
    s.range(QStringLiteral("04/01/01"), QStringLiteral("04/01/31"));
    QTest::mouseClick(s.w->Command6, Qt::LeftButton);
    ReportControl::setTestPdfFolder(QString());
    QCOMPARE(s.reportRows(), QStringList());
    const ReportControl::Run run = ReportControl::runs().value(0);
    QVERIFY2(run.ok, qPrintable(run.error));
    QVERIFY(QFileInfo(run.pdf).size() > 0);
    for (const char* shown : {"گزارش هزينه هاي جاري فيزيوتراپي", "عنوان هزينه", "محل هزينه", "جمع کل"})
        QVERIFY2(run.text.contains(QString::fromUtf8(shown)), shown);
    QCOMPARE(Messages::shown(), QStringList());
}

void TestHazineh::tabLeavesTheDescription()
{
    Session s(threeExpenses);
    s.w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(s.w));
    // Text6 is a multi-line box, checked through toPlainText. Tab still leaves it instead of
    // inserting a tab, and Backtab from Save comes back to it.
    s.w->Text6->setFocus();
    typeText(s.w->Text6, QStringLiteral("قبض"));
    QTest::keyClick(s.w->Text6, Qt::Key_Tab);
    // Tab moves on to Save, as in every other box; the description keeps what was typed.
    QCOMPARE(s.w->Text6->toPlainText(), QStringLiteral("قبض"));
    QCOMPARE(QApplication::focusWidget(), s.w->Command1);
    QTest::keyClick(s.w->Command1, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), s.w->Text6);
}

void TestHazineh::functionKeys()
{
    Session s(threeExpenses);
    s.w->Text6->setFocus();
    // F2 works with the focus inside the description box and adds row 4.
    QTest::keyClick(s.w->Text6, Qt::Key_F2);
    QCOMPARE(s.rows(), 4);
    QTest::keyClick(s.w->Text6, Qt::Key_F1);
    // New leaves rec empty here, not showing "autocode" as it does after the load.
    QCOMPARE(s.w->rec->text(), QString());
    Messages::queue(Messages::Yes);
    // First shows row 1, and F5 with the queued Yes deletes it. Command8 closes the register.
    QTest::mouseClick(s.w->Command13, Qt::LeftButton);
    QTest::keyClick(s.w->Text6, Qt::Key_F5);
    QCOMPARE(s.rows(), 3);
    QTest::mouseClick(s.w->Command8, Qt::LeftButton);
    QVERIFY(!Forms::isLoaded<hazineh>());
}

void TestHazineh::lookOfTheWindow()
{
    Session s(threeExpenses);
    // Next, an open report range and the opened kinds window give the register a shown row, its
    // report controls and the reminder colour before lookAt.
    QTest::mouseClick(s.w->Command11, Qt::LeftButton);
    s.range(QStringLiteral("03/07/01"), QStringLiteral("03/07/30"));
    QTest::mouseClick(s.w->Command3, Qt::LeftButton);
    s.w->activateWindow();
    finance_test::lookAt(s.w, QStringLiteral("hazineh"));
}

// A title copied from a spreadsheet cell or a Persian document (line end, blanks and
// direction marks around it) pairs with its code as the title itself does, and the code is
// stored; a title that is none keeps the code box empty.
void TestHazineh::pastedTitleStoresItsCode_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("code");
    // Every pasted variant of kind 4's title should give code 4. Part of a title gives no code, so
    // the save stores 0.
    QTest::newRow("CR LF") << QStringLiteral("اجاره مطب\r\n") << QStringLiteral("4");
    QTest::newRow("marks at each end") << QStringLiteral("\u200Fاجاره مطب\u200F") << QStringLiteral("4");
    QTest::newRow("no-break blank before, blank after") << QStringLiteral("\u00A0اجاره مطب ") << QStringLiteral("4");
    QTest::newRow("half-space for the blank, byte-order mark before")
        << QStringLiteral("\uFEFFاجاره\u200Cمطب") << QStringLiteral("4");
    QTest::newRow("half-space after") << QStringLiteral("اجاره مطب\u200C") << QStringLiteral("4");
    QTest::newRow("a part of a title") << QStringLiteral("اجاره م\r\n") << QString();
}

void TestHazineh::pastedTitleStoresItsCode()
{
    QFETCH(QString, title);
    QFETCH(QString, code);
    // Kind 4's title has two words, which lets the half-space and the blank variants be told
    // apart.
    Session s([](clinic::Connection& c) {
        vocabularies(c);
        c.exec(QStringLiteral("INSERT INTO hazinehha (h_code, h_name) VALUES (4, ?)"), {QStringLiteral("اجاره مطب")});
    });
    s.w->Text1->setText(QStringLiteral("030712"));
    typeText(s.w->Text3, QStringLiteral("2500000"));
    // Focus is given as a mouse click would give it. processEvents lets the focus settle before
    // the Ctrl+V goes to whichever widget holds it.
    s.w->Combo1->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    QGuiApplication::clipboard()->setText(title);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    // The pasted title fills the code box through the same lookup as typing does. The save then
    // stores that code, and an empty code stores 0.
    QCOMPARE(s.w->Text2->text(), code);
    QTest::keyClick(s.w, Qt::Key_F2);
    QCOMPARE(s.field("haz_code", 1).toLongLong(), code.toLongLong());
}

QTEST_MAIN(TestHazineh)
#include "test_hazineh.moc"

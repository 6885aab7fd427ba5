// The physicians window on a temporary database, driven through its named controls.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include "platform/messages.h"
#include "platform/typing.h"
#include "platform/xpcombo.h"
#include "refdata/codes.h"
#include "refdata/pezeshk.h"
#include "refdata/registry_support.h"
#include "registry_helpers.h"
#include "test_database.h"

using namespace registry_test;
using platform::Messages;

namespace {

// Inserts one doctors row with the six given columns and returns the key from the insert helper.
// The tests compare that key with doci and pass it to doctorField as d_autocode. Unless
// overridden, the row has given name "N", group 1, a null specialty code and an empty national
// code.
qint64 addDoctor(clinic::Connection& c, const QString& nezam, const QString& family,
                 const QString& name = QStringLiteral("N"), const QVariant& group = 1,
                 const QVariant& prof = QVariant(), const QString& melli = QString())
{
    return insert(c, QStringLiteral("doctors"),
                  {{QStringLiteral("d_nezam_code"), nezam},
                   {QStringLiteral("d_family"), family},
                   {QStringLiteral("d_name"), name},
                   {QStringLiteral("d_group"), group},
                   {QStringLiteral("d_prof_code"), prof},
                   {QStringLiteral("d_melli"), melli}});
}

// Two specialties with known codes in place of the standard ones.
void setSpecialties(clinic::Connection& c)
{
    // Clearing the specialty table first leaves exactly these two rows, so the specialty combo's
    // count and item order can be checked.
    c.exec(QStringLiteral("DELETE FROM doctor_takhasos"));
    // Codes 3 and 7 are the ones the tests type into Text12 to bring up Ortho and Neuro.
    c.exec(QStringLiteral("INSERT INTO doctor_takhasos (dt_code, dt_name) VALUES (3, 'Ortho'), (7, 'Neuro')"));
}

// Reads one column of one physician by key. The column name is pasted into the SQL text, so only
// the literal names used by these tests go there.
QVariant doctorField(qint64 key, const QString& field)
{
    return scalar(QStringLiteral("SELECT %1 FROM doctors WHERE d_autocode = ?").arg(field), {key});
}

// The first group word is what the group combo shows on a fresh form, after New and after an
// unknown number. It is also what group 1 reads back as.
QString physician() { return codes::physicianGroupWords().first(); }

}  // namespace

class PezeshkTest : public QObject {
    Q_OBJECT
private slots:
    // Clears the recorded dialogs, so each test's Messages::shown() lists only what that test
    // caused.
    void init() { Messages::reset(); }
    // Unloads the pezeshk window after each test, so every test meets a window created over its
    // own TestDatabase.
    void cleanup() { unloadAll<pezeshk>(); }

    void loadShowsNobody();
    void unknownNumberClearsTheOtherBoxesAndSaveAdds();
    void everyPrefixLooksUp();
    void existingNumberShowsAndSaveEditsThatRow();
    void correctionModeLooksNothingUpAndSaveRenumbers();
    void leavingTheNumberBoxLooksUpAgain();
    void saveKeepsTheCounterOfTheRowWritten();
    void groupIsCoded_data();
    void groupIsCoded();
    void specialtyCodeAndTitle();
    void specialtyCodeThatIsNotANumberSaves();
    void deleteRefusedWhileAPrescriptionNamesTheNumber();
    void deleteRemovesAndShowsTheFirst();
    void deleteAnsweredNoKeepsTheRow();
    void deletingTheLastClearsTheBoxes();
    void sharedNumberReachesTheFirst();
    void navigationStopsAtTheEnds();
    void failedSaveIsReportedAndWritesNothing();
    void navigationOnAnEmptyTableDoesNothing();
    void storedTextLongerThanItsBoxIsShownAndSavedWhole_data();
    void storedTextLongerThanItsBoxIsShownAndSavedWhole();
    void councilNumberTypedInAnyDigits_data();
    void councilNumberTypedInAnyDigits();
};

// On opening, the boxes stay empty even though a physician exists, while the recordset dr already
// holds that row.
void PezeshkTest::loadShowsNobody()
{
    TestDatabase db;
    {
        // The setup rows are written through a connection that ends with this block, before the
        // form is created.
        clinic::Connection c;
        setSpecialties(c);
        addDoctor(c, QStringLiteral("111"), QStringLiteral("A"));
    }
    auto* w = platform::Forms::get<pezeshk>();
    QCOMPARE(w->Text9->text(), QString());
    QCOMPARE(w->Text10->text(), QString());
    QCOMPARE(w->doci->text(), QString());
    QCOMPARE(w->XPCombo4->Text(), physician());
    // The specialty combo shows its fixed prompt text rather than an item, but it lists both
    // specialties in table order.
    QCOMPARE(w->XPCombo5->Text(), QStringLiteral("انتخاب از ليست"));
    QCOMPARE(w->XPCombo5->ListCount(), 2);
    QCOMPARE(w->XPCombo5->itemText(0), QStringLiteral("Ortho"));
    QCOMPARE(w->XPCombo5->itemText(1), QStringLiteral("Neuro"));
    QVERIFY(!w->Check2->isChecked());
    QCOMPARE(w->dr->recordCount(), 1);
}

// An unknown number wipes every other box and resets the group, and saving then adds a new
// physician.
void PezeshkTest::unknownNumberClearsTheOtherBoxesAndSaveAdds()
{
    TestDatabase db;
    {
        clinic::Connection c;
        setSpecialties(c);
        addDoctor(c, QStringLiteral("111"), QStringLiteral("A"));
    }
    auto* w = platform::Forms::get<pezeshk>();
    // Several boxes are filled before the number is typed, so the checks after it prove that the
    // lookup cleared them. Typing 3 into the code box already moves the specialty combo to Ortho.
    typeText(w->Text10, QStringLiteral("Typed first"));
    typeText(w->Text12, QStringLiteral("3"));
    QCOMPARE(w->XPCombo5->Text(), QStringLiteral("Ortho"));
    // The third group word is chosen so the reset back to the first word can be seen.
    w->XPCombo4->setText(codes::physicianGroupWords().at(2));
    typeText(w->Text9, QStringLiteral("999"));
    QCOMPARE(w->Text9->text(), QStringLiteral("999"));
    QCOMPARE(w->Text10->text(), QString());
    QCOMPARE(w->Text11->text(), QString());
    QCOMPARE(w->Text12->text(), QString());
    QCOMPARE(w->XPCombo5->Text(), QString());
    QCOMPARE(w->Text13->text(), QString());
    QCOMPARE(w->XPCombo4->Text(), physician());
    // doci shows "0" for "no row", unlike the empty text it has right after loading.
    QCOMPARE(w->doci->text(), QStringLiteral("0"));

    typeText(w->Text10, QStringLiteral("Karimi"));
    typeText(w->Text11, QStringLiteral("Ali"));
    typeText(w->Text13, QStringLiteral("0012345678"));
    // Command7 is Save. With doci at 0 it inserts a row instead of editing one.
    w->Command7->click();
    QCOMPARE(count(QStringLiteral("doctors")), 2);
    // After the insert, doci carries the new row's key, so the row can be read back by it.
    const qint64 key = w->doci->text().toLongLong();
    QVERIFY(key > 0);
    QCOMPARE(doctorField(key, QStringLiteral("d_nezam_code")).toString(), QStringLiteral("999"));
    QCOMPARE(doctorField(key, QStringLiteral("d_family")).toString(), QStringLiteral("Karimi"));
    QCOMPARE(doctorField(key, QStringLiteral("d_name")).toString(), QStringLiteral("Ali"));
    // The group combo was reset to the first word, which is stored as 1.
    QCOMPARE(doctorField(key, QStringLiteral("d_group")).toInt(), 1);
    // The lookup emptied the code box, and an empty specialty code is stored as NULL, not as 0 or
    // an empty string.
    QVERIFY(doctorField(key, QStringLiteral("d_prof_code")).isNull());
    QCOMPARE(doctorField(key, QStringLiteral("d_melli")).toString(), QStringLiteral("0012345678"));
    // A successful save shows exactly one dialog, the saved message.
    QCOMPARE(Messages::shown(), QStringList{registry::savedMessage()});
    // The boxes keep what was typed.
    QCOMPARE(w->Text10->text(), QStringLiteral("Karimi"));
}

// A lookup runs on every keystroke. "1" matches nothing, "11" matches Eleven, "111" matches the
// number stored as " 111 ", and one more digit matches nothing again.
void PezeshkTest::everyPrefixLooksUp()
{
    TestDatabase db;
    qint64 eleven = 0, eleven1 = 0;
    {
        clinic::Connection c;
        eleven = addDoctor(c, QStringLiteral("11"), QStringLiteral("Eleven"));
        // The number is stored with blanks around it to show that the lookup trims the stored
        // value before comparing.
        eleven1 = addDoctor(c, QStringLiteral(" 111 "), QStringLiteral("OneEleven"));
    }
    auto* w = platform::Forms::get<pezeshk>();
    typeText(w->Text9, QStringLiteral("1"));
    // A single "1" is a prefix of both numbers, but the lookup needs the whole number, so doci
    // stays 0.
    QCOMPARE(w->doci->text(), QStringLiteral("0"));
    typeText(w->Text9, QStringLiteral("1"));
    QCOMPARE(w->doci->text(), QString::number(eleven));
    QCOMPARE(w->Text10->text(), QStringLiteral("Eleven"));
    typeText(w->Text9, QStringLiteral("1"));
    // Found by trimmed comparison; the box then shows the number as stored.
    QCOMPARE(w->doci->text(), QString::number(eleven1));
    QCOMPARE(w->Text10->text(), QStringLiteral("OneEleven"));
    QCOMPARE(w->Text9->text(), QStringLiteral(" 111 "));
    // The extra digit makes a number no row has, so the found physician's boxes are cleared again.
    typeText(w->Text9, QStringLiteral("2"));
    QCOMPARE(w->doci->text(), QStringLiteral("0"));
    QCOMPARE(w->Text10->text(), QString());
}

// Typing an existing number fills every box from that row, and Save then updates the same row
// instead of adding one.
void PezeshkTest::existingNumberShowsAndSaveEditsThatRow()
{
    TestDatabase db;
    qint64 a = 0;
    {
        clinic::Connection c;
        setSpecialties(c);
        // A second physician with another number makes sure the lookup picks its row by number,
        // not by position.
        addDoctor(c, QStringLiteral("100"), QStringLiteral("Other"));
        a = addDoctor(c, QStringLiteral("111"), QStringLiteral("Ahmadi"), QStringLiteral("Reza"), 2, 7,
                      QStringLiteral("55"));
    }
    auto* w = platform::Forms::get<pezeshk>();
    typeText(w->Text9, QStringLiteral("111"));
    QCOMPARE(w->doci->text(), QString::number(a));
    QCOMPARE(w->Text10->text(), QStringLiteral("Ahmadi"));
    QCOMPARE(w->Text11->text(), QStringLiteral("Reza"));
    // Stored group 2 is shown as the word at index 1: group n maps to word n-1.
    QCOMPARE(w->XPCombo4->Text(), codes::physicianGroupWords().at(1));
    // The specialty code comes back as text, and the combo follows it to the matching title.
    QCOMPARE(w->Text12->text(), QStringLiteral("7"));
    QCOMPARE(w->XPCombo5->Text(), QStringLiteral("Neuro"));
    QCOMPARE(w->Text13->text(), QStringLiteral("55"));

    retype(w->Text11, QStringLiteral("Hasan"));
    w->Command7->click();
    // The count stays at 2, so the save edited the row on show.
    QCOMPARE(count(QStringLiteral("doctors")), 2);
    QCOMPARE(doctorField(a, QStringLiteral("d_name")).toString(), QStringLiteral("Hasan"));
    QCOMPARE(doctorField(a, QStringLiteral("d_group")).toInt(), 2);
    QCOMPARE(doctorField(a, QStringLiteral("d_prof_code")).toInt(), 7);
    // doci still names the edited row after saving.
    QCOMPARE(w->doci->text(), QString::number(a));
    QCOMPARE(Messages::shown(), QStringList{registry::savedMessage()});
}

// While Check2 is ticked, typing a number looks nothing up. Save then writes the typed number onto
// the physician on show.
void PezeshkTest::correctionModeLooksNothingUpAndSaveRenumbers()
{
    TestDatabase db;
    qint64 a = 0;
    {
        clinic::Connection c;
        a = addDoctor(c, QStringLiteral("111"), QStringLiteral("Ahmadi"));
        addDoctor(c, QStringLiteral("222"), QStringLiteral("Bahrami"));
    }
    auto* w = platform::Forms::get<pezeshk>();
    // Command2 moves to the first row in table order, as the navigation test below shows.
    w->Command2->click();
    QCOMPARE(w->doci->text(), QString::number(a));
    w->Check2->setChecked(true);
    retype(w->Text9, QStringLiteral("333"));
    QCOMPARE(w->Text10->text(), QStringLiteral("Ahmadi"));
    QCOMPARE(w->doci->text(), QString::number(a));
    // Even a number that another physician has changes nothing while the box is ticked.
    retype(w->Text9, QStringLiteral("222"));
    QCOMPARE(w->Text10->text(), QStringLiteral("Ahmadi"));
    retype(w->Text9, QStringLiteral("333"));
    // The count stays 2 and row a now has 333, so the row on show was renumbered rather than a new
    // one added.
    w->Command7->click();
    QCOMPARE(count(QStringLiteral("doctors")), 2);
    QCOMPARE(doctorField(a, QStringLiteral("d_nezam_code")).toString(), QStringLiteral("333"));
    // New does not untick the box.
    w->Command1->click();
    // New clears the number box and doci, but the correction box stays ticked.
    QVERIFY(w->Check2->isChecked());
    QCOMPARE(w->Text9->text(), QString());
    QCOMPARE(w->doci->text(), QStringLiteral("0"));
}

// Moving focus out of the number box runs the lookup that typing skipped while Check2 was ticked.
void PezeshkTest::leavingTheNumberBoxLooksUpAgain()
{
    TestDatabase db;
    qint64 a = 0;
    {
        clinic::Connection c;
        a = addDoctor(c, QStringLiteral("111"), QStringLiteral("Ahmadi"));
    }
    // show is used instead of get, because focus changes only take effect in a visible, active
    // window.
    auto* w = platform::Forms::show<pezeshk>();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // Ticking first makes the typing below do no lookup, which the empty family box at 244
    // confirms.
    w->Check2->setChecked(true);
    w->Text9->setFocus();
    typeText(w->Text9, QStringLiteral("111"));
    QCOMPARE(w->Text10->text(), QString());
    // The box is unticked before focus leaves Text9, so the lookup that runs on leaving is no
    // longer suppressed.
    w->Check2->setChecked(false);
    w->Text10->setFocus();
    QCOMPARE(w->doci->text(), QString::number(a));
    QCOMPARE(w->Text10->text(), QStringLiteral("Ahmadi"));
}

// After a save, the form keeps the key of the row it wrote, even when another physician has the
// same number.
void PezeshkTest::saveKeepsTheCounterOfTheRowWritten()
{
    TestDatabase db;
    qint64 a = 0;
    {
        clinic::Connection c;
        a = addDoctor(c, QStringLiteral("111"), QStringLiteral("Ahmadi"));
    }
    auto* w = platform::Forms::get<pezeshk>();
    // With the correction box ticked, typing 111 does not bring up physician a, so Save adds a
    // second row carrying the same number.
    w->Check2->setChecked(true);
    w->Command1->click();
    typeText(w->Text9, QStringLiteral("111"));
    typeText(w->Text10, QStringLiteral("Second"));
    w->Command7->click();
    QCOMPARE(count(QStringLiteral("doctors")), 2);
    const qint64 b = w->doci->text().toLongLong();
    QVERIFY(b != a);
    QCOMPARE(doctorField(b, QStringLiteral("d_family")).toString(), QStringLiteral("Second"));
    // Saving again edits the row just written, not the first physician with that number.
    retype(w->Text10, QStringLiteral("Second again"));
    w->Command7->click();
    QCOMPARE(count(QStringLiteral("doctors")), 2);
    QCOMPARE(doctorField(b, QStringLiteral("d_family")).toString(), QStringLiteral("Second again"));
    QCOMPARE(doctorField(a, QStringLiteral("d_family")).toString(), QStringLiteral("Ahmadi"));
}

// The four group words are stored as codes 1 to 4 and read back as the same words. A leading blank
// still matches its word. Any other text, including empty, is stored as 5 and reads back as an
// empty combo.
void PezeshkTest::groupIsCoded_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("shownBack");
    const QStringList w = codes::physicianGroupWords();
    // Row "group 1" pairs w[0] with code 1, up to w[3] with code 4.
    for (int i = 0; i < 4; ++i)
        QTest::newRow(qPrintable(QStringLiteral("group %1").arg(i + 1))) << w[i] << i + 1 << w[i];
    // For example, a blank followed by w[1] is stored as 2 and shows back as plain w[1].
    QTest::newRow("word with a blank") << QStringLiteral(" ") + w[1] << 2 << w[1];
    QTest::newRow("other text") << QStringLiteral("Vet") << 5 << QString();
    QTest::newRow("empty") << QString() << 5 << QString();
}

void PezeshkTest::groupIsCoded()
{
    QFETCH(QString, group);
    QFETCH(int, stored);
    QFETCH(QString, shownBack);
    TestDatabase db;
    auto* w = platform::Forms::get<pezeshk>();
    // The number is typed before the group is set, because typing an unknown number resets the
    // group combo to the first word.
    typeText(w->Text9, QStringLiteral("42"));
    w->XPCombo4->setText(group);
    w->Command7->click();
    const qint64 key = w->doci->text().toLongLong();
    QCOMPARE(doctorField(key, QStringLiteral("d_group")).toInt(), stored);
    // New puts the combo back to the first word, so the check at 305 sees the value read from the
    // row, not what was left in the combo.
    w->Command1->click();
    QCOMPARE(w->XPCombo4->Text(), physician());
    // Typing 42 again looks up the row just saved.
    typeText(w->Text9, QStringLiteral("42"));
    QCOMPARE(w->XPCombo4->Text(), shownBack);
}

// The specialty code box and the title combo follow each other in both directions.
void PezeshkTest::specialtyCodeAndTitle()
{
    TestDatabase db;
    {
        clinic::Connection c;
        setSpecialties(c);
    }
    auto* w = platform::Forms::get<pezeshk>();
    typeText(w->Text12, QStringLiteral("7"));
    QCOMPARE(w->XPCombo5->Text(), QStringLiteral("Neuro"));
    typeText(w->Text12, QStringLiteral("7"));  // 77: no such specialty
    QCOMPARE(w->XPCombo5->Text(), QString());
    // A leading blank before the code still finds specialty 3.
    retype(w->Text12, QStringLiteral(" 3"));
    QCOMPARE(w->XPCombo5->Text(), QStringLiteral("Ortho"));
    // Picking a title from the list writes its code.
    w->XPCombo5->setListIndex(1);
    w->XPCombo5_Click();
    QCOMPARE(w->Text12->text(), QStringLiteral("7"));
    // A title that has no specialty row empties the code.
    w->XPCombo5->setText(QStringLiteral("Unknown"));
    w->XPCombo5_Click();
    QCOMPARE(w->Text12->text(), QString());
}

// Text in the code box that is not a number does not block the save. It is stored as a NULL
// specialty.
void PezeshkTest::specialtyCodeThatIsNotANumberSaves()
{
    TestDatabase db;
    auto* w = platform::Forms::get<pezeshk>();
    typeText(w->Text9, QStringLiteral("5"));
    typeText(w->Text12, QStringLiteral("ab"));
    w->Command7->click();
    const qint64 key = w->doci->text().toLongLong();
    QVERIFY(key > 0);
    QVERIFY(doctorField(key, QStringLiteral("d_prof_code")).isNull());
    QCOMPARE(Messages::shown(), QStringList{registry::savedMessage()});
    // Shown back as no specialty.
    w->Command1->click();
    typeText(w->Text9, QStringLiteral("5"));
    QCOMPARE(w->Text12->text(), QString());
    QCOMPARE(w->XPCombo5->Text(), QString());
}

// Delete is refused while a khadamat row names the physician's number, even though it is stored
// there as the integer 123.
void PezeshkTest::deleteRefusedWhileAPrescriptionNamesTheNumber()
{
    TestDatabase db;
    qint64 a = 0;
    {
        clinic::Connection c;
        // The physician's number is stored as " 0123 ", with blanks and a leading zero. The
        // refusal shows the in-use check treats it as the same number as 123.
        a = addDoctor(c, QStringLiteral(" 0123 "), QStringLiteral("Used"));
        insert(c, QStringLiteral("khadamat"), {{QStringLiteral("pezeshk_code"), 123}});
    }
    auto* w = platform::Forms::get<pezeshk>();
    // Typing without blanks still finds the row by the trimmed comparison.
    typeText(w->Text9, QStringLiteral("0123"));
    QCOMPARE(w->doci->text(), QString::number(a));
    // The queued Yes answers the delete question. The in-use message comes after it, and the row
    // stays.
    Messages::queue(Messages::Yes);
    // Command6 is Delete.
    w->Command6->click();
    QCOMPARE(Messages::shown(),
             (QStringList{registry::deleteQuestion(), registry::inUseMessage()}));
    QCOMPARE(count(QStringLiteral("doctors")), 1);
}

// A confirmed delete removes the row on show, then moves the form to the first remaining
// physician.
void PezeshkTest::deleteRemovesAndShowsTheFirst()
{
    TestDatabase db;
    qint64 first = 0, b = 0;
    {
        clinic::Connection c;
        first = addDoctor(c, QStringLiteral("100"), QStringLiteral("First"));
        b = addDoctor(c, QStringLiteral("200"), QStringLiteral("Second"));
        // The service row names 100, not 200, so physician 200 may be deleted.
        insert(c, QStringLiteral("khadamat"), {{QStringLiteral("pezeshk_code"), 100}});
    }
    auto* w = platform::Forms::get<pezeshk>();
    typeText(w->Text9, QStringLiteral("200"));
    QCOMPARE(w->doci->text(), QString::number(b));
    Messages::queue(Messages::Yes);
    w->Command6->click();
    // Only the question was shown, with no in-use message.
    QCOMPARE(Messages::shown(), QStringList{registry::deleteQuestion()});
    QCOMPARE(count(QStringLiteral("doctors")), 1);
    QCOMPARE(w->doci->text(), QString::number(first));
    QCOMPARE(w->Text10->text(), QStringLiteral("First"));
    QCOMPARE(w->dr->recordCount(), 1);
}

// Answering No keeps the row. On a new, unsaved form, answering Yes deletes nothing, but the
// question is still asked both times.
void PezeshkTest::deleteAnsweredNoKeepsTheRow()
{
    TestDatabase db;
    {
        clinic::Connection c;
        addDoctor(c, QStringLiteral("100"), QStringLiteral("First"));
    }
    auto* w = platform::Forms::get<pezeshk>();
    w->Command2->click();
    Messages::queue(Messages::No);
    w->Command6->click();
    QCOMPARE(count(QStringLiteral("doctors")), 1);
    // An unsaved physician: Yes, and nothing happens.
    w->Command1->click();
    Messages::queue(Messages::Yes);
    w->Command6->click();
    QCOMPARE(count(QStringLiteral("doctors")), 1);
    // Two dialogs: one question per click and no other message.
    QCOMPARE(Messages::shown().size(), 2);
}

// Deleting the only physician empties the boxes and sets doci to 0, and navigation afterwards
// stays on nothing.
void PezeshkTest::deletingTheLastClearsTheBoxes()
{
    TestDatabase db;
    {
        clinic::Connection c;
        addDoctor(c, QStringLiteral("100"), QStringLiteral("Only"));
    }
    auto* w = platform::Forms::get<pezeshk>();
    // Command5 moves to the last row, here the only one.
    w->Command5->click();
    Messages::queue(Messages::Yes);
    w->Command6->click();
    QCOMPARE(count(QStringLiteral("doctors")), 0);
    QCOMPARE(w->Text9->text(), QString());
    QCOMPARE(w->Text10->text(), QString());
    QCOMPARE(w->doci->text(), QStringLiteral("0"));
    // Navigation then finds nothing and changes nothing.
    w->Command2->click();
    w->Command4->click();
    w->Command3->click();
    QCOMPARE(w->doci->text(), QStringLiteral("0"));
}

// Rows are added in the order First(555), Between(600), Second(555), and navigation follows that
// order.
void PezeshkTest::sharedNumberReachesTheFirst()
{
    TestDatabase db;
    qint64 first = 0, between = 0, second = 0;
    {
        clinic::Connection c;
        first = addDoctor(c, QStringLiteral("555"), QStringLiteral("First"));
        between = addDoctor(c, QStringLiteral("600"), QStringLiteral("Between"));
        second = addDoctor(c, QStringLiteral("555"), QStringLiteral("Second"));
    }
    auto* w = platform::Forms::get<pezeshk>();
    // First row, then Command4 (Next) lands on Between.
    w->Command2->click();
    w->Command4->click();
    QCOMPARE(w->doci->text(), QString::number(between));
    // Next onto the second "555": writing the number looks it up and shows the first.
    w->Command4->click();
    // doci ends on first's key, not second's, because the lookup replaced the row the navigation
    // reached.
    QCOMPARE(w->doci->text(), QString::number(first));
    QCOMPARE(w->Text10->text(), QStringLiteral("First"));
    // With the correction box ticked the second one is shown.
    w->Command4->click();  // from the first: onto "600"
    // With Check2 ticked, showing a row does no lookup, so Command5 (Last) stays on Second itself.
    w->Check2->setChecked(true);
    w->Command5->click();
    QCOMPARE(w->doci->text(), QString::number(second));
    QCOMPARE(w->Text10->text(), QStringLiteral("Second"));
    // Saving with the box ticked keeps Second as the row on show.
    w->Command7->click();
    QCOMPARE(w->doci->text(), QString::number(second));
}

void PezeshkTest::navigationStopsAtTheEnds()
{
    TestDatabase db;
    qint64 a = 0, b = 0;
    {
        clinic::Connection c;
        // Table order, whatever order the council numbers would give.
        a = addDoctor(c, QStringLiteral("9"), QStringLiteral("A"));
        // b is added second, so it is the last row even though its number 1 would sort before 9.
        b = addDoctor(c, QStringLiteral("1"), QStringLiteral("B"));
    }
    auto* w = platform::Forms::get<pezeshk>();
    w->Command2->click();
    QCOMPARE(w->doci->text(), QString::number(a));
    // Command3 (Previous) at the first row stays there.
    w->Command3->click();
    QCOMPARE(w->doci->text(), QString::number(a));
    w->Command5->click();
    QCOMPARE(w->doci->text(), QString::number(b));
    // Command4 (Next) at the last row stays there, and the boxes keep B.
    w->Command4->click();
    QCOMPARE(w->doci->text(), QString::number(b));
    QCOMPARE(w->Text10->text(), QStringLiteral("B"));
    w->Command3->click();
    QCOMPARE(w->doci->text(), QString::number(a));
}

// On an empty table none of the four moves shows anything. doci keeps the empty text it had on
// loading, and no dialog appears.
void PezeshkTest::navigationOnAnEmptyTableDoesNothing()
{
    TestDatabase db;
    auto* w = platform::Forms::get<pezeshk>();
    w->Command2->click();
    w->Command3->click();
    w->Command4->click();
    w->Command5->click();
    QCOMPARE(w->doci->text(), QString());
    QCOMPARE(Messages::shown(), QStringList());
}

void PezeshkTest::failedSaveIsReportedAndWritesNothing()
{
    TestDatabase db;
    // The form is created before the trigger, so only the save meets the refusal.
    auto* w = platform::Forms::get<pezeshk>();
    {
        clinic::Connection c;
        // The trigger aborts every insert into doctors, which makes the save fail inside the
        // database.
        c.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON doctors BEGIN "
                              "SELECT RAISE(ABORT, 'refused'); END"));
    }
    typeText(w->Text9, QStringLiteral("77"));
    typeText(w->Text10, QStringLiteral("Kept"));
    w->Command7->click();
    QCOMPARE(Messages::shown().size(), 1);
    // Exactly one dialog, whose text begins with the handler name followed by the fixed text in
    // the literal.
    QVERIFY(Messages::shown().first().startsWith(QStringLiteral("Command7_Clickخطا در ")));
    QCOMPARE(count(QStringLiteral("doctors")), 0);
    // After the failure, doci stays 0, the typed text stays, and dr is not left in editing state,
    // so the same click can save later.
    QCOMPARE(w->doci->text(), QStringLiteral("0"));
    QCOMPARE(w->Text10->text(), QStringLiteral("Kept"));
    QVERIFY(!w->dr->editing());
    // Once the database takes it again, the same boxes save.
    {
        clinic::Connection c;
        // Dropping the trigger lets inserts through again. The messages are reset so the next
        // check sees only the new dialog.
        c.exec(QStringLiteral("DROP TRIGGER refuse"));
    }
    Messages::reset();
    w->Command7->click();
    QCOMPARE(Messages::shown(), QStringList{registry::savedMessage()});
    QCOMPARE(count(QStringLiteral("doctors")), 1);
}

// Four boxes, each with a stored value longer than the box's typing limit.
void PezeshkTest::storedTextLongerThanItsBoxIsShownAndSavedWhole_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("stored");
    QTest::newRow("17-character given name") << "d_name" << "Text11" << QStringLiteral("عبدالحسينعلي رضا");
    QTest::newRow("family") << "d_family" << "Text10" << QStringLiteral("حسيني نژاد طباطبايي زاده");
    QTest::newRow("council number") << "d_nezam_code" << "Text9" << QStringLiteral("1234567890");
    QTest::newRow("national code") << "d_melli" << "Text13" << QStringLiteral("001-234567-8900-1");
}

// A stored value longer than its box is shown in full and saved back unchanged, while typing at
// its end adds nothing.
void PezeshkTest::storedTextLongerThanItsBoxIsShownAndSavedWhole()
{
    QFETCH(QString, field);
    QFETCH(QString, box);
    QFETCH(QString, stored);
    TestDatabase db;
    qint64 key = 0;
    {
        clinic::Connection c;
        key = addDoctor(c, QStringLiteral("4711"), QStringLiteral("كريمي"));
        // The value is written straight into the table, because typing it would stop at the box's
        // limit. The field name is pasted into the SQL.
        c.exec(QStringLiteral("UPDATE doctors SET %1 = ? WHERE d_autocode = ?").arg(field), {stored, key});
    }
    auto* w = platform::Forms::get<pezeshk>();
    // The box is found by object name, so the data's box column must match the widget's name.
    auto* edit = w->findChild<QLineEdit*>(box);
    QVERIFY(edit);
    // This checks the data itself: the value has to exceed the TypingRules limit, or the test
    // would prove nothing.
    QVERIFY2(stored.size() > platform::TypingRules::of(edit)->limit(), "the value must be longer than the box");
    w->Command2->click();  // the first physician
    QCOMPARE(w->doci->text(), QString::number(key));
    QCOMPARE(edit->text(), stored);
    // Save writes the full value back. The count of 1 shows the row was edited, not copied.
    w->Command7->click();
    QCOMPARE(doctorField(key, field).toString(), stored);
    QCOMPARE(count(QStringLiteral("doctors")), 1);
    // Typing at the end of the box still stops at its length.
    edit->end(false);
    typeText(edit, QStringLiteral("9"));
    QCOMPARE(edit->text(), stored);
}

// The council number is typed in Persian, Arabic-Indic, ASCII or mixed digits, and each spelling
// must come out as 4711.
void PezeshkTest::councilNumberTypedInAnyDigits_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("persian") << QStringLiteral("۴۷۱۱");
    QTest::newRow("arabic-indic") << QStringLiteral("٤٧١١");
    QTest::newRow("ascii") << QStringLiteral("4711");
    QTest::newRow("mixed") << QStringLiteral("4۷1١");
}

void PezeshkTest::councilNumberTypedInAnyDigits()
{
    QFETCH(QString, typed);
    TestDatabase db;
    qint64 key = 0;
    {
        clinic::Connection c;
        // Physician 471 matches the prefix typed before the last digit. The form must then move on
        // to the 4711 row when the fourth digit arrives.
        addDoctor(c, QStringLiteral("471"), QStringLiteral("Other"));
        key = addDoctor(c, QStringLiteral("4711"), QStringLiteral("كريمي"));
    }
    auto* w = platform::Forms::get<pezeshk>();
    typeText(w->Text9, typed);
    // The box shows ASCII digits whatever digits were typed.
    QCOMPARE(w->Text9->text(), QStringLiteral("4711"));
    QCOMPARE(w->doci->text(), QString::number(key));
    QCOMPARE(w->Text10->text(), QStringLiteral("كريمي"));
}

QTEST_MAIN(PezeshkTest)
#include "test_pezeshk.moc"

// The patients window on a temporary database, driven through its named controls.

#include <QListWidget>
#include <QtTest>

#include "common/database.h"
#include "common/error_cheking.h"
#include "platform/maskedbox.h"
#include "platform/messages.h"
#include "platform/typing.h"
#include "platform/xpcombo.h"
#include "refdata/bimar.h"
#include "refdata/codes.h"
#include "refdata/registry_support.h"
#include "refdata/srchfnsikm.h"
#include "registry_helpers.h"
#include "test_database.h"

using namespace registry_test;
using platform::Messages;

namespace {

// Inserts a sick row with the given file number and family name and returns the new row's counter,
// which patientField looks up as s_autocode. Entries in `more` are copied first, so s_file and
// s_family always override same-named keys in it.
qint64 addPatient(clinic::Connection& c, const QString& file, const QString& family,
                  const QVariantMap& more = {})
{
    QVariantMap v = more;
    v.insert(QStringLiteral("s_file"), file);
    v.insert(QStringLiteral("s_family"), family);
    return insert(c, QStringLiteral("sick"), v);
}

QVariant patientField(qint64 key, const QString& field)
{
    // The field name is pasted into the SQL text, so it must be a real column name; only the key
    // is bound as a parameter.
    return scalar(QStringLiteral("SELECT %1 FROM sick WHERE s_autocode = ?").arg(field), {key});
}

QStringList insurerNames()
{
    clinic::Connection c;
    // Reads names in rowid order, because the test expects the insurer combo to list them in table
    // order.
    auto q = c.exec(QStringLiteral("SELECT bim_name FROM bime ORDER BY rowid"));
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

qint64 insurerCode(const QString& name)
{
    // Matches the name exactly. Tests compare the stored s_bm_k against this code, so a save that
    // maps a title to the wrong insurer shows up as a mismatch.
    return scalar(QStringLiteral("SELECT bim_code FROM bime WHERE bim_name = ?"), {name}).toLongLong();
}

// Maps a 1-based fund code to its word, so fund(1) is element 0. Codes start at 1 because the
// window stores funds as 1 to 7 in the box column; a code outside 1..size has no entry in the
// list.
QString fund(int code) { return codes::fundWords().at(code - 1); }
// Same 1-based mapping for booklet kinds. For example, kind(6) is the sixth word, and the window
// stores it as s_daftar_k 6.
QString kind(int code) { return codes::bookletKindWords().at(code - 1); }

// Types a new patient's file number and saves with what the boxes hold.
qint64 saveNew(bimar* w, const QString& file)
{
    // Command1 starts a fresh entry. Whether the typed file number is then looked up depends on
    // the caller's Check1 state: with it checked, an existing number is not loaded, and the save
    // adds a new row. The result is the counter the window shows in bimarLabel after saving.
    w->Command1->click();
    typeText(w->Text1, file);
    w->Command7->click();
    return w->bimarLabel->text().toLongLong();
}

}  // namespace

// Each slot makes its own TestDatabase before calling Forms::get, so the window loads from that
// test's data. Rows a test needs are written on a short-lived connection that closes before the
// window opens.
class BimarTest : public QObject {
    Q_OBJECT
private slots:
    // Tests compare Messages::shown() with exact lists and sizes, and queue Yes/No answers, so
    // each test has to start from the reset state.
    void init() { Messages::reset(); }
    // Unloads the search dialog opened by Command9 and the patients window, so the next test's
    // Forms::get builds a new window on its own database.
    void cleanup() { unloadAll<srchfnsikm, bimar>(); }

    void loadFillsTheListsAndShowsNobody();
    void loadUpgradesAnOlderPatientTable();
    void unknownFileNumberGivesTheNewPatientDefaults();
    void everyFieldRoundTrips();
    void sharedFileNumberShowsTheFirst();
    void correctionModeLooksNothingUpAndSaveRenumbers();
    void saveKeepsTheCounterOfTheRowWritten();
    void blankContactsAndMeasures();
    void unknownInsurerIsRefused();
    // Each _data slot adds named rows, and QtTest runs the same-named slot without the suffix once
    // per row, reading the columns with QFETCH.
    void fundWords_data();
    void fundWords();
    void bookletKinds_data();
    void bookletKinds();
    void validityDate_data();
    void validityDate();
    void validityWithSlashesIsShownAndKeptAsStored();
    void typedValidityDate();
    void deleteRefusedWhileAPrescriptionNamesThePatient();
    void refusedWriteIsReportedInPersian();
    void deletingTheOnlyPatientShowsNothing();
    void navigationStopsAtTheEnds();
    void searchButtonShowsTheDialog();
    void failedSaveIsReportedAndKeepsTheWindowUsable();
    void fileNumberTypedInAnyDigits_data();
    void fileNumberTypedInAnyDigits();
    void storedTextLongerThanItsBoxIsShownAndSavedWhole_data();
    void storedTextLongerThanItsBoxIsShownAndSavedWhole();
};

// Covers only the state right after load, with no patient chosen: combo contents, their initial
// texts, the date placeholders and the empty counter label.
void BimarTest::loadFillsTheListsAndShowsNobody()
{
    TestDatabase db;
    auto* w = platform::Forms::get<bimar>();
    // The sex combo holds just two words, male first. Saving stores male as 1 and female as 0, as
    // the round-trip tests check.
    QCOMPARE(w->XPCombo1->ListCount(), 2);
    QCOMPARE(w->XPCombo1->itemText(0), codes::maleWord());
    QCOMPARE(w->XPCombo1->itemText(1), codes::femaleWord());
    // Eight booklet-kind entries: kind(1) to kind(7) at indexes 0 to 6, then the other word at
    // index 7.
    QCOMPARE(w->XPCombo3->ListCount(), 8);
    QCOMPARE(w->XPCombo3->itemText(6), kind(7));
    QCOMPARE(w->XPCombo3->itemText(7), codes::otherWord());
    // Seven fund entries ending with fund(7). After a save, code 7 comes back as the other word
    // rather than fund(7), as the fundWords rows show.
    QCOMPARE(w->XPCombo9->ListCount(), 7);
    QCOMPARE(w->XPCombo9->itemText(6), fund(7));
    const QStringList insurers = insurerNames();
    QCOMPARE(w->XPCombo2->ListCount(), insurers.size());
    for (int i = 0; i < insurers.size(); ++i)
        QCOMPARE(w->XPCombo2->itemText(i), insurers[i]);
    // On load, insurer and fund already show values while sex and booklet kind are blank. The
    // new-patient defaults differ: male, kind(1) and other.
    QCOMPARE(w->XPCombo2->Text(), codes::medicalServicesTitle());
    QCOMPARE(w->XPCombo9->Text(), fund(1));
    QCOMPARE(w->XPCombo1->Text(), QString());
    QCOMPARE(w->XPCombo3->Text(), QString());
    // The masked date boxes show their placeholder patterns: a two-digit year for Text6 and a
    // four-digit year for text8.
    QCOMPARE(w->Text6->Text(), QStringLiteral("__/__/__"));
    QCOMPARE(w->text8->Text(), QStringLiteral("____/__/__"));
    QCOMPARE(w->bimarLabel->text(), QString());
    QCOMPARE(w->bimarLabel->objectName(), QStringLiteral("bimar"));
    QVERIFY(!w->Check1->isChecked());
}

// Replaces sick with a table that lacks vazn, ghad, s_address, tel and mob. Loading the window
// must add those columns, keep the old row, and then save into a new column.
void BimarTest::loadUpgradesAnOlderPatientTable()
{
    TestDatabase db;
    {
        clinic::Connection c;
        c.exec(QStringLiteral("DROP TABLE sick"));
        c.exec(QStringLiteral(
            "CREATE TABLE sick (s_autocode INTEGER PRIMARY KEY AUTOINCREMENT, s_file VARCHAR(20), "
            "s_family VARCHAR(30), s_name VARCHAR(30), s_melli VARCHAR(15), s_weight VARCHAR(10), "
            "s_bdate VARCHAR(8), s_bimcode VARCHAR(20), s_db_validate VARCHAR(10), s_sex SMALLINT, "
            "s_bm_k INTEGER, box SMALLINT, s_daftar_k SMALLINT)"));
        c.exec(QStringLiteral("INSERT INTO sick (s_file, s_family) VALUES ('7', 'Old')"));
    }
    // The upgrade has to happen while the window loads, because the columns are checked right
    // after Forms::get and before any other action.
    auto* w = platform::Forms::get<bimar>();
    {
        clinic::Connection c;
        const QStringList columns = clinic::columnNames(c, QStringLiteral("sick"));
        for (const char* f : {"vazn", "ghad", "s_address", "tel", "mob"})
            QVERIFY2(columns.contains(QLatin1String(f)), f);
    }
    // Typing the existing file number loads the old row; Text5 stays blank because that row has no
    // weight.
    typeText(w->Text1, QStringLiteral("7"));
    QCOMPARE(w->Text2->text(), QStringLiteral("Old"));
    QCOMPARE(w->Text5->text(), QString());
    // Text11 writes to tel, one of the columns the upgrade added, through the ordinary save.
    retype(w->Text11, QStringLiteral("021"));
    w->Command7->click();
    QCOMPARE(scalar(QStringLiteral("SELECT tel FROM sick WHERE s_file = '7'")).toString(), QStringLiteral("021"));
}

// An unknown file number resets every other box to the new-patient defaults, even boxes the user
// filled before typing the number.
void BimarTest::unknownFileNumberGivesTheNewPatientDefaults()
{
    TestDatabase db;
    {
        clinic::Connection c;
        addPatient(c, QStringLiteral("100"), QStringLiteral("Known"));
    }
    auto* w = platform::Forms::get<bimar>();
    // These values are set before the file number so that the lookup can be seen to overwrite
    // them.
    typeText(w->Text2, QStringLiteral("Typed first"));
    w->XPCombo1->setText(codes::femaleWord());
    w->XPCombo2->setText(QStringLiteral("X"));
    w->Text6->setText(QStringLiteral("60/01/01"));
    typeText(w->Text1, QStringLiteral("555"));
    QCOMPARE(w->Text1->text(), QStringLiteral("555"));
    // A counter of 0 means no stored patient is shown, so the save below inserts a row and the
    // count goes from 1 to 2.
    QCOMPARE(w->bimarLabel->text(), QStringLiteral("0"));
    for (QLineEdit* box : {w->Text2, w->Text3, w->Text4, w->Text5, w->Text7, w->Text9, w->Text10,
                           w->Text11, w->Text12})
        QCOMPARE(box->text(), QString());
    QCOMPARE(w->Text6->Text(), QStringLiteral("__/__/__"));
    QCOMPARE(w->text8->Text(), QStringLiteral("____/__/__"));
    // Defaults on an unknown number: male, the medical-services insurer, booklet kind(1) and the
    // other fund word.
    QCOMPARE(w->XPCombo1->Text(), codes::maleWord());
    QCOMPARE(w->XPCombo2->Text(), codes::medicalServicesTitle());
    QCOMPARE(w->XPCombo3->Text(), kind(1));
    QCOMPARE(w->XPCombo9->Text(), codes::otherWord());

    typeText(w->Text2, QStringLiteral("New"));
    w->Command7->click();
    QCOMPARE(count(QStringLiteral("sick")), 2);
    const qint64 key = w->bimarLabel->text().toLongLong();
    QCOMPARE(patientField(key, QStringLiteral("s_file")).toString(), QStringLiteral("555"));
    QCOMPARE(patientField(key, QStringLiteral("s_family")).toString(), QStringLiteral("New"));
    QCOMPARE(patientField(key, QStringLiteral("s_sex")).toInt(), 1);
    QCOMPARE(patientField(key, QStringLiteral("s_bm_k")).toLongLong(),
             insurerCode(codes::medicalServicesTitle()));
    // The other fund word is stored as box 7, the same code the fundWords rows expect.
    QCOMPARE(patientField(key, QStringLiteral("box")).toInt(), 7);
    QCOMPARE(patientField(key, QStringLiteral("s_daftar_k")).toInt(), 1);
    // The untouched birth-date placeholder is stored as its placeholder text. A blank validity
    // date is stored as eight underscores without slashes instead (see validityDate).
    QCOMPARE(patientField(key, QStringLiteral("s_bdate")).toString(), QStringLiteral("__/__/__"));
    // The patients window shows no message on save.
    QCOMPARE(Messages::shown(), QStringList());
}

// Fills every box, saves, checks the stored columns, then clears with Command1 and reloads by file
// number to check that each box shows its value again.
void BimarTest::everyFieldRoundTrips()
{
    TestDatabase db;
    // The last insurer is used instead of the default shown on load, so the stored s_bm_k can only
    // come from the box.
    const QString insurer = insurerNames().last();
    auto* w = platform::Forms::get<bimar>();
    w->Command1->click();
    typeText(w->Text1, QStringLiteral("A-12"));
    typeText(w->Text2, QStringLiteral("احمدي"));
    typeText(w->Text3, QStringLiteral("مريم"));
    typeText(w->Text4, QStringLiteral("0012345678"));
    typeText(w->Text5, QStringLiteral("64"));
    typeText(w->Text9, QStringLiteral("170"));
    // Masked date boxes and combos are set directly; plain boxes are typed character by character.
    w->Text6->setText(QStringLiteral("62/11/05"));
    w->XPCombo1->setText(codes::femaleWord());
    w->XPCombo2->setText(insurer);
    w->XPCombo3->setText(kind(6));
    w->XPCombo9->setText(fund(4));
    typeText(w->Text7, QStringLiteral("9988776655"));
    w->text8->setText(QStringLiteral("1404/06/31"));
    typeText(w->Text10, QStringLiteral("تهران"));
    typeText(w->Text11, QStringLiteral("02188776655"));
    typeText(w->Text12, QStringLiteral("09121234567"));
    w->Command7->click();
    const qint64 key = w->bimarLabel->text().toLongLong();
    QVERIFY(key > 0);
    // Weight is stored twice: as typed in s_weight and as a whole number in vazn. Text9 goes to
    // ghad.
    QCOMPARE(patientField(key, QStringLiteral("s_weight")).toString(), QStringLiteral("64"));
    QCOMPARE(patientField(key, QStringLiteral("vazn")).toInt(), 64);
    QCOMPARE(patientField(key, QStringLiteral("ghad")).toInt(), 170);
    QCOMPARE(patientField(key, QStringLiteral("s_bdate")).toString(), QStringLiteral("62/11/05"));
    // The validity date 1404/06/31 loses its slashes and is stored as 14040631, while the birth
    // date keeps its slashes.
    QCOMPARE(patientField(key, QStringLiteral("s_db_validate")).toString(), QStringLiteral("14040631"));
    QCOMPARE(patientField(key, QStringLiteral("s_sex")).toInt(), 0);
    QCOMPARE(patientField(key, QStringLiteral("s_bm_k")).toLongLong(), insurerCode(insurer));
    // Booklet kind 6 goes to s_daftar_k and fund 4 goes to box. The column names do not follow the
    // names of the combos XPCombo3 and XPCombo9.
    QCOMPARE(patientField(key, QStringLiteral("s_daftar_k")).toInt(), 6);
    QCOMPARE(patientField(key, QStringLiteral("box")).toInt(), 4);

    // Shown back after New and the file number.
    w->Command1->click();
    QCOMPARE(w->Text2->text(), QString());
    // The lookup ignores letter case, and Text1 then shows the stored spelling "A-12", not the
    // typed one.
    typeText(w->Text1, QStringLiteral("a-12"));  // case does not matter
    QCOMPARE(w->bimarLabel->text(), QString::number(key));
    QCOMPARE(w->Text1->text(), QStringLiteral("A-12"));
    QCOMPARE(w->Text2->text(), QStringLiteral("احمدي"));
    QCOMPARE(w->Text3->text(), QStringLiteral("مريم"));
    QCOMPARE(w->Text4->text(), QStringLiteral("0012345678"));
    QCOMPARE(w->Text5->text(), QStringLiteral("64"));
    QCOMPARE(w->Text9->text(), QStringLiteral("170"));
    QCOMPARE(w->Text6->Text(), QStringLiteral("62/11/05"));
    QCOMPARE(w->Text7->text(), QStringLiteral("9988776655"));
    QCOMPARE(w->text8->Text(), QStringLiteral("1404/06/31"));
    QCOMPARE(w->XPCombo1->Text(), codes::femaleWord());
    QCOMPARE(w->XPCombo2->Text(), insurer);
    QCOMPARE(w->XPCombo3->Text(), kind(6));
    QCOMPARE(w->XPCombo9->Text(), fund(4));
    QCOMPARE(w->Text10->text(), QStringLiteral("تهران"));
    QCOMPARE(w->Text11->text(), QStringLiteral("02188776655"));
    QCOMPARE(w->Text12->text(), QStringLiteral("09121234567"));
}

// Two rows share file number "5", with "6" between them in table order, so moving row by row
// passes through both fives.
void BimarTest::sharedFileNumberShowsTheFirst()
{
    TestDatabase db;
    qint64 first = 0, between = 0, second = 0;
    {
        clinic::Connection c;
        first = addPatient(c, QStringLiteral("5"), QStringLiteral("First"));
        between = addPatient(c, QStringLiteral("6"), QStringLiteral("Between"));
        second = addPatient(c, QStringLiteral("5"), QStringLiteral("Second"));
    }
    auto* w = platform::Forms::get<bimar>();
    typeText(w->Text1, QStringLiteral("5"));
    QCOMPARE(w->bimarLabel->text(), QString::number(first));
    // Command4 moves to the next row in table order.
    w->Command4->click();
    QCOMPARE(w->bimarLabel->text(), QString::number(between));
    w->Command4->click();  // onto the second "5": the lookup shows the first
    QCOMPARE(w->bimarLabel->text(), QString::number(first));
    QCOMPARE(w->Text2->text(), QStringLiteral("First"));
    // With Check1 on, the file number written by navigation is not looked up, so Command5 can show
    // the second "5" itself.
    w->Check1->setChecked(true);
    w->Command5->click();
    QCOMPARE(w->bimarLabel->text(), QString::number(second));
    QCOMPARE(w->Text2->text(), QStringLiteral("Second"));
}

// In correction mode, typing another file number leaves the shown patient in place. The save then
// writes the new number into that same row instead of adding one.
void BimarTest::correctionModeLooksNothingUpAndSaveRenumbers()
{
    TestDatabase db;
    qint64 a = 0;
    {
        clinic::Connection c;
        a = addPatient(c, QStringLiteral("10"), QStringLiteral("Ahmadi"));
        addPatient(c, QStringLiteral("20"), QStringLiteral("Bahrami"));
    }
    auto* w = platform::Forms::get<bimar>();
    typeText(w->Text1, QStringLiteral("10"));
    w->Check1->setChecked(true);
    // "20" belongs to Bahrami, yet Ahmadi stays shown because nothing is looked up while Check1 is
    // on.
    retype(w->Text1, QStringLiteral("20"));
    QCOMPARE(w->Text2->text(), QStringLiteral("Ahmadi"));
    QCOMPARE(w->bimarLabel->text(), QString::number(a));
    retype(w->Text1, QStringLiteral("30"));
    w->Command7->click();
    // Still two rows: "10" was changed to "30" in place.
    QCOMPARE(count(QStringLiteral("sick")), 2);
    QCOMPARE(patientField(a, QStringLiteral("s_file")).toString(), QStringLiteral("30"));
    w->Command1->click();
    // Command1 leaves Check1 as it was.
    QVERIFY(w->Check1->isChecked());
}

// With Check1 on, "10" is not looked up, so a second row with the same file number is inserted.
// The window must then treat that new row as current, so that the next save updates b and leaves a
// untouched.
void BimarTest::saveKeepsTheCounterOfTheRowWritten()
{
    TestDatabase db;
    qint64 a = 0;
    {
        clinic::Connection c;
        a = addPatient(c, QStringLiteral("10"), QStringLiteral("Ahmadi"));
    }
    auto* w = platform::Forms::get<bimar>();
    w->Check1->setChecked(true);
    const qint64 b = saveNew(w, QStringLiteral("10"));
    QVERIFY(b > 0 && b != a);
    // sk stands on the row just written.
    QCOMPARE(w->sk->key(), b);
    typeText(w->Text2, QStringLiteral("Second"));
    w->Command7->click();
    // A count of 2 shows the second save updated b instead of inserting a third row.
    QCOMPARE(count(QStringLiteral("sick")), 2);
    QCOMPARE(patientField(b, QStringLiteral("s_family")).toString(), QStringLiteral("Second"));
    QCOMPARE(patientField(a, QStringLiteral("s_family")).toString(), QStringLiteral("Ahmadi"));
}

// Blank contact boxes are stored as "-". Blank height and weight are stored as 0, not NULL, while
// s_weight keeps the empty text.
void BimarTest::blankContactsAndMeasures()
{
    TestDatabase db;
    auto* w = platform::Forms::get<bimar>();
    w->Command1->click();
    typeText(w->Text1, QStringLiteral("1"));
    // Three spaces count as blank, so the address is stored as "-".
    typeText(w->Text10, QStringLiteral("   "));
    w->Command7->click();
    const qint64 key = w->bimarLabel->text().toLongLong();
    for (const char* f : {"s_address", "tel", "mob"})
        QCOMPARE(patientField(key, QLatin1String(f)).toString(), QStringLiteral("-"));
    QCOMPARE(patientField(key, QStringLiteral("vazn")).toInt(), 0);
    QCOMPARE(patientField(key, QStringLiteral("ghad")).toInt(), 0);
    // toInt() on NULL would also give 0, so this separately checks that vazn holds a real 0.
    QVERIFY(!patientField(key, QStringLiteral("vazn")).isNull());
    QCOMPARE(patientField(key, QStringLiteral("s_weight")).toString(), QString());
    // The boxes keep what was typed.
    QCOMPARE(w->Text10->text(), QStringLiteral("   "));
    // A weight that is not a whole number keeps its whole part.
    retype(w->Text5, QStringLiteral("72.6"));
    // "72.6" gives vazn 72, cut to its whole part, while s_weight keeps "72.6".
    w->Command7->click();
    QCOMPARE(patientField(key, QStringLiteral("vazn")).toInt(), 72);
    QCOMPARE(patientField(key, QStringLiteral("s_weight")).toString(), QStringLiteral("72.6"));
}

// A title that names no insurer would store the patient under none: the save stops with the
// insurer box's required-field line and stores nothing. A patient stored under none shows an
// empty box, which saves as none, as ever.
void BimarTest::unknownInsurerIsRefused()
{
    TestDatabase db;
    // Sets up a patient stored under no insurer (s_bm_k 0) before the window opens; the lambda's
    // connection closes first.
    const qint64 none = [] {
        clinic::Connection c;
        return addPatient(c, QStringLiteral("7"), QStringLiteral("None"), {{QStringLiteral("s_bm_k"), 0}});
    }();
    auto* w = platform::Forms::get<bimar>();
    w->Command1->click();
    typeText(w->Text1, QStringLiteral("1"));
    w->XPCombo2->setText(QStringLiteral("No such insurer"));
    // Comparing whole-database dumps before and after shows that the refused save wrote nothing in
    // any table.
    const QString before = dumpDatabase();
    w->Command7->click();
    QCOMPARE(dumpDatabase(), before);
    // The refusal appears in the error_cheking window, with exactly one line in its list, and not
    // through Messages.
    QVERIFY(platform::Forms::isLoaded<error_cheking>());
    auto* errors = platform::Forms::get<error_cheking>();
    QVERIFY(errors->isVisible());
    QCOMPARE(errors->List1->count(), 1);
    QCOMPARE(errors->List1->item(0)->text(), QStringLiteral("بيمه بدرستي وارد نشده است"));

    // A name with blanks around still finds its insurer; the list of the refused save goes.
    w->XPCombo2->setText(QStringLiteral("  ") + codes::medicalServicesTitle() + QStringLiteral(" "));
    // Blanks around the title are trimmed before matching. On success the error window is
    // unloaded.
    w->Command7->click();
    const qint64 key = w->bimarLabel->text().toLongLong();
    QVERIFY(key > 0);
    QCOMPARE(patientField(key, QStringLiteral("s_bm_k")).toLongLong(), insurerCode(codes::medicalServicesTitle()));
    QVERIFY(!platform::Forms::isLoaded<error_cheking>());

    // A patient stored under no insurer shows an empty insurer box. Saving with that empty box
    // keeps 0 and raises no error window, so empty is not treated as an unknown name.
    w->Command1->click();
    typeText(w->Text1, QStringLiteral("7"));
    QCOMPARE(w->bimarLabel->text().toLongLong(), none);
    QCOMPARE(w->XPCombo2->Text(), QString());
    retype(w->Text10, QStringLiteral("Tehran"));
    w->Command7->click();
    QCOMPARE(patientField(none, QStringLiteral("s_address")).toString(), QStringLiteral("Tehran"));
    QCOMPARE(patientField(none, QStringLiteral("s_bm_k")).toInt(), 0);
    QVERIFY(!platform::Forms::isLoaded<error_cheking>());
}

// Columns: the word set in the fund box, the code expected in box, and the word shown after
// reloading. Codes 1 to 6 come back unchanged; fund(7) and other both store 7 and come back as
// other; a trailing blank is trimmed.
void BimarTest::fundWords_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("shownBack");
    for (int i = 1; i <= 6; ++i)
        QTest::newRow(qPrintable(QStringLiteral("fund %1").arg(i))) << fund(i) << i << fund(i);
    QTest::newRow("seventh word comes back as other") << fund(7) << 7 << codes::otherWord();
    QTest::newRow("other") << codes::otherWord() << 7 << codes::otherWord();
    QTest::newRow("blank around a word") << fund(2) + QLatin1Char(' ') << 2 << fund(2);
}

void BimarTest::fundWords()
{
    QFETCH(QString, word);
    QFETCH(int, stored);
    QFETCH(QString, shownBack);
    TestDatabase db;
    auto* w = platform::Forms::get<bimar>();
    w->Command1->click();
    // On an empty database this file number is unknown, so the defaults appear first and setText
    // then replaces the fund.
    typeText(w->Text1, QStringLiteral("1"));
    w->XPCombo9->setText(word);
    w->Command7->click();
    const qint64 key = w->bimarLabel->text().toLongLong();
    QCOMPARE(patientField(key, QStringLiteral("box")).toInt(), stored);
    w->Command1->click();
    // Reloading by file number shows which word the window picks for the stored code.
    typeText(w->Text1, QStringLiteral("1"));
    QCOMPARE(w->XPCombo9->Text(), shownBack);
    // The shown word must save back to the same code, for example other shown for 7 stays 7.
    w->Command7->click();  // saving again keeps the code
    QCOMPARE(patientField(key, QStringLiteral("box")).toInt(), stored);
}

// Each row stores `before` in s_daftar_k, optionally sets a word, saves, and reloads. Other saves
// as 9, not 8 as its combo position would give. Code 8 shows kind(8), which is not among the
// combo's entries. Unknown text leaves the stored code alone. Code 0 shows other and becomes 9.
// NULL shows empty and stays NULL.
void BimarTest::bookletKinds_data()
{
    QTest::addColumn<QVariant>("before");   // stored before the window opens
    QTest::addColumn<QString>("word");       // set into the box before saving (null: keep shown)
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shownBack");
    QTest::newRow("other is 9") << QVariant(1) << codes::otherWord() << QVariant(9) << codes::otherWord();
    QTest::newRow("kind 7") << QVariant(1) << kind(7) << QVariant(7) << kind(7);
    QTest::newRow("8 shown and kept") << QVariant(8) << QString() << QVariant(8) << kind(8);
    QTest::newRow("unknown text keeps the field") << QVariant(3) << QStringLiteral("x") << QVariant(3) << kind(3);
    QTest::newRow("code 0 shows other, saved as 9") << QVariant(0) << QString() << QVariant(9) << codes::otherWord();
    QTest::newRow("empty field shows empty, stays empty") << QVariant() << QString() << QVariant() << QString();
}

void BimarTest::bookletKinds()
{
    QFETCH(QVariant, before);
    QFETCH(QString, word);
    QFETCH(QVariant, stored);
    QFETCH(QString, shownBack);
    TestDatabase db;
    qint64 key = 0;
    {
        clinic::Connection c;
        // An invalid QVariant in `before` is bound as NULL, giving the empty-field row.
        key = addPatient(c, QStringLiteral("1"), QStringLiteral("P"), {{QStringLiteral("s_daftar_k"), before}});
    }
    auto* w = platform::Forms::get<bimar>();
    typeText(w->Text1, QStringLiteral("1"));
    // A null word skips setText, so the save uses whatever the lookup displayed.
    if (!word.isNull())
        w->XPCombo3->setText(word);
    w->Command7->click();
    const QVariant now = patientField(key, QStringLiteral("s_daftar_k"));
    // Nullness is compared on its own because toInt() turns NULL into 0 and could not tell NULL
    // from 0.
    QCOMPARE(now.isNull(), stored.isNull());
    QCOMPARE(now.toInt(), stored.toInt());
    w->Command1->click();
    typeText(w->Text1, QStringLiteral("1"));
    QCOMPARE(w->XPCombo3->Text(), shownBack);
}

// A full date is stored as eight digits without slashes. A blank box is stored as eight
// underscores and shown again as the mask placeholder.
void BimarTest::validityDate_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shownBack");
    QTest::newRow("full date") << QStringLiteral("1403/12/29") << QStringLiteral("14031229") << QStringLiteral("1403/12/29");
    QTest::newRow("blank") << QString() << QStringLiteral("________") << QStringLiteral("____/__/__");
}

void BimarTest::validityDate()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, shownBack);
    TestDatabase db;
    auto* w = platform::Forms::get<bimar>();
    w->Command1->click();
    typeText(w->Text1, QStringLiteral("1"));
    w->text8->setText(typed);
    w->Command7->click();
    const qint64 key = w->bimarLabel->text().toLongLong();
    QCOMPARE(patientField(key, QStringLiteral("s_db_validate")).toString(), stored);
    w->Command1->click();
    typeText(w->Text1, QStringLiteral("1"));
    QCOMPARE(w->text8->Text(), shownBack);
    // After reloading a plain stored date, the four-digit-year mask is in place.
    QCOMPARE(w->text8->Mask(), QStringLiteral("####/##/##"));
}

// Validity 1403/2/3 does not fit the ####/##/## layout, and 1360/01/31 is longer than a ##/##/##
// birth date. The window shows and saves both exactly as stored, and a later patient stored
// plainly gets both masks back.
void BimarTest::validityWithSlashesIsShownAndKeptAsStored()
{
    TestDatabase db;
    qint64 key = 0, plain = 0;
    {
        clinic::Connection c;
        key = addPatient(c, QStringLiteral("1"), QStringLiteral("P"),
                         {{QStringLiteral("s_db_validate"), QStringLiteral("1403/2/3")},
                          {QStringLiteral("s_bdate"), QStringLiteral("1360/01/31")}});
        plain = addPatient(c, QStringLiteral("2"), QStringLiteral("Q"),
                           {{QStringLiteral("s_db_validate"), QStringLiteral("14030203")},
                            {QStringLiteral("s_bdate"), QStringLiteral("60/01/31")}});
    }
    auto* w = platform::Forms::get<bimar>();
    typeText(w->Text1, QStringLiteral("1"));
    // No mask is set while the stored validity date has slashes.
    QCOMPARE(w->text8->Mask(), QString());
    QCOMPARE(w->text8->Text(), QStringLiteral("1403/2/3"));
    QCOMPARE(w->Text6->Text(), QStringLiteral("1360/01/31"));
    w->Command7->click();
    QCOMPARE(patientField(key, QStringLiteral("s_db_validate")).toString(), QStringLiteral("1403/2/3"));
    QCOMPARE(patientField(key, QStringLiteral("s_bdate")).toString(), QStringLiteral("1360/01/31"));
    // The next patient gets the masks back.
    retype(w->Text1, QStringLiteral("2"));
    QCOMPARE(w->bimarLabel->text(), QString::number(plain));
    QCOMPARE(w->text8->Mask(), QStringLiteral("####/##/##"));
    // The stored 14030203 is shown through the mask as 1403/02/03.
    QCOMPARE(w->text8->Text(), QStringLiteral("1403/02/03"));
    QCOMPARE(w->Text6->Mask(), QStringLiteral("##/##/##"));
    QCOMPARE(w->Text6->Text(), QStringLiteral("60/01/31"));
}

void BimarTest::typedValidityDate()
{
    TestDatabase db;
    auto* w = platform::Forms::get<bimar>();
    w->Command1->click();
    typeText(w->Text1, QStringLiteral("1"));
    // Focus and cursor position 0 make the typed digits start at the first digit slot; the mask
    // skips over its slashes.
    w->text8->setFocus();
    w->text8->setCursorPosition(0);
    QTest::keyClicks(w->text8, QStringLiteral("14050101"));
    w->Text6->setCursorPosition(0);
    QTest::keyClicks(w->Text6, QStringLiteral("700615"));
    w->Command7->click();
    const qint64 key = w->bimarLabel->text().toLongLong();
    QCOMPARE(patientField(key, QStringLiteral("s_db_validate")).toString(), QStringLiteral("14050101"));
    // The six typed digits 700615 fill ##/##/## and are stored with slashes as 70/06/15.
    QCOMPARE(patientField(key, QStringLiteral("s_bdate")).toString(), QStringLiteral("70/06/15"));
}

// A khadamat row points at the patient through bimar_code. Answering Yes shows the delete question
// and then the in-use message, and the row stays.
void BimarTest::deleteRefusedWhileAPrescriptionNamesThePatient()
{
    TestDatabase db;
    qint64 used = 0;
    {
        clinic::Connection c;
        used = addPatient(c, QStringLiteral("1"), QStringLiteral("Used"));
        insert(c, QStringLiteral("khadamat"), {{QStringLiteral("bimar_code"), used}});
    }
    auto* w = platform::Forms::get<bimar>();
    typeText(w->Text1, QStringLiteral("1"));
    // Messages::queue supplies the answer to the next question asked.
    Messages::queue(Messages::Yes);
    w->Command6->click();
    QCOMPARE(Messages::shown(), (QStringList{registry::deleteQuestion(), registry::inUseMessage()}));
    QCOMPARE(count(QStringLiteral("sick")), 1);
    // After No, only the question is shown, three messages in total.
    Messages::queue(Messages::No);
    w->Command6->click();
    QCOMPARE(Messages::shown().size(), 3);
}

// Deleting the shown patient shows the remaining one. Deleting the last one shows nothing and
// leaves the boxes as they were, so a save then inserts them as a new row with a new counter.
void BimarTest::deletingTheOnlyPatientShowsNothing()
{
    TestDatabase db;
    qint64 first = 0;
    {
        clinic::Connection c;
        first = addPatient(c, QStringLiteral("1"), QStringLiteral("First"));
        addPatient(c, QStringLiteral("2"), QStringLiteral("Second"));
    }
    auto* w = platform::Forms::get<bimar>();
    typeText(w->Text1, QStringLiteral("2"));
    Messages::queue(Messages::Yes);
    w->Command6->click();
    QCOMPARE(count(QStringLiteral("sick")), 1);
    QCOMPARE(w->bimarLabel->text(), QString::number(first));
    QCOMPARE(w->Text2->text(), QStringLiteral("First"));
    Messages::queue(Messages::Yes);
    w->Command6->click();
    QCOMPARE(count(QStringLiteral("sick")), 0);
    // Nothing is shown: the boxes keep their text.
    QCOMPARE(w->Text2->text(), QStringLiteral("First"));
    // Saving then adds the patient again as a new row.
    w->Command7->click();
    QCOMPARE(count(QStringLiteral("sick")), 1);
    QVERIFY(w->bimarLabel->text().toLongLong() != first);
}

// Rows are inserted so that file number, sex and booklet number would each sort them the other way
// from table order.
void BimarTest::navigationStopsAtTheEnds()
{
    TestDatabase db;
    qint64 a = 0, b = 0;
    {
        clinic::Connection c;
        // Table order, whatever order the file and booklet numbers would give.
        a = addPatient(c, QStringLiteral("9"), QStringLiteral("A"),
                       {{QStringLiteral("s_sex"), 0}, {QStringLiteral("s_bimcode"), QStringLiteral("Z")}});
        b = addPatient(c, QStringLiteral("1"), QStringLiteral("B"),
                       {{QStringLiteral("s_sex"), 1}, {QStringLiteral("s_bimcode"), QStringLiteral("A")}});
    }
    auto* w = platform::Forms::get<bimar>();
    // Command2 goes to the first row, and Command3 stays there at the start. Command5 reaches b,
    // and Command4 stays there at the end. s_sex 0 shows as female and 1 as male.
    w->Command2->click();
    QCOMPARE(w->bimarLabel->text(), QString::number(a));
    QCOMPARE(w->XPCombo1->Text(), codes::femaleWord());
    w->Command3->click();
    QCOMPARE(w->bimarLabel->text(), QString::number(a));
    w->Command5->click();
    QCOMPARE(w->bimarLabel->text(), QString::number(b));
    QCOMPARE(w->XPCombo1->Text(), codes::maleWord());
    w->Command4->click();
    QCOMPARE(w->bimarLabel->text(), QString::number(b));
    QCOMPARE(w->Text2->text(), QStringLiteral("B"));
}

// Command9 opens srchfnsikm as its own top-level widget, found by object name. The test expects
// the patients window to stay enabled.
void BimarTest::searchButtonShowsTheDialog()
{
    TestDatabase db;
    auto* w = platform::Forms::get<bimar>();
    w->Command9->click();
    QWidget* dialog = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QStringLiteral("srchfnsikm"))
            dialog = top;
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(w->isEnabled());
}

void BimarTest::failedSaveIsReportedAndKeepsTheWindowUsable()
{
    TestDatabase db;
    qint64 a = 0;
    {
        clinic::Connection c;
        a = addPatient(c, QStringLiteral("1"), QStringLiteral("A"));
        // The trigger aborts every UPDATE on sick, so saving an existing patient fails inside the
        // database while inserts still work.
        c.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON sick BEGIN "
                              "SELECT RAISE(ABORT, 'refused'); END"));
    }
    auto* w = platform::Forms::get<bimar>();
    typeText(w->Text1, QStringLiteral("1"));
    retype(w->Text2, QStringLiteral("Changed"));
    w->Command7->click();
    // Exactly one message is shown. It starts with the method name Command7_Click followed by
    // Persian text.
    QCOMPARE(Messages::shown().size(), 1);
    QVERIFY(Messages::shown().first().startsWith(QStringLiteral("Command7_Clickخطا در ")));
    QCOMPARE(patientField(a, QStringLiteral("s_family")).toString(), QStringLiteral("A"));
    QCOMPARE(w->bimarLabel->text(), QString::number(a));
    // The recordset reads the stored row again, not the refused values.
    QVERIFY(!w->sk->editing());
    // Typing another number and then "1" again forces a new lookup, which must read back the
    // stored "A".
    retype(w->Text1, QStringLiteral("x"));
    retype(w->Text1, QStringLiteral("1"));
    QCOMPARE(w->Text2->text(), QStringLiteral("A"));
}

void BimarTest::refusedWriteIsReportedInPersian()
{
    TestDatabase db;
    qint64 a = 0;
    {
        clinic::Connection c;
        a = addPatient(c, QStringLiteral("1"), QStringLiteral("A"));
    }
    auto* w = platform::Forms::get<bimar>();
    typeText(w->Text1, QStringLiteral("1"));
    retype(w->Text2, QStringLiteral("Changed"));
    // The window's connection may no longer write, as on a file made read-only meanwhile.
    w->sk->connection().exec(QStringLiteral("PRAGMA query_only = 1"));
    // The window must log a warning matching this pattern. QtTest fails the test if an ignored
    // message never arrives, so this also asserts the warning.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Command7_Click: .*readonly")));
    w->Command7->click();
    QCOMPARE(Messages::shown().size(), 1);
    const QString shown = Messages::shown().first();
    // The message is the method name, then "خطا در ", then a newline, then the reason text.
    QVERIFY(shown.startsWith(QStringLiteral("Command7_Clickخطا در \n")));
    // section() from index 1 keeps everything after the first newline, the reason text alone.
    const QString words = shown.section(QLatin1Char('\n'), 1);
    QVERIFY2(words.contains(QStringLiteral("اجازه نوشتن")), qPrintable(words));
    // Not a word of the engine's English.
    QVERIFY2(!words.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))), qPrintable(words));
    QCOMPARE(patientField(a, QStringLiteral("s_family")).toString(), QStringLiteral("A"));
}

// The same file number written in Persian, Arabic-Indic, ASCII or mixed digits.
void BimarTest::fileNumberTypedInAnyDigits_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("persian") << QStringLiteral("۱۲۳");
    QTest::newRow("arabic-indic") << QStringLiteral("١٢٣");
    QTest::newRow("ascii") << QStringLiteral("123");
    QTest::newRow("mixed") << QStringLiteral("1۲٣");
}

// typeText sends one character at a time, so lookups also run on the partial numbers "1" and "12".
// The rows "12" and "1234" check that the final lookup matches "123" exactly, not as a prefix.
void BimarTest::fileNumberTypedInAnyDigits()
{
    QFETCH(QString, typed);
    TestDatabase db;
    qint64 key = 0;
    {
        clinic::Connection c;
        addPatient(c, QStringLiteral("12"), QStringLiteral("دوازده"));
        key = addPatient(c, QStringLiteral("123"), QStringLiteral("علي"));
        addPatient(c, QStringLiteral("1234"), QStringLiteral("هزار"));
    }
    auto* w = platform::Forms::get<bimar>();
    typeText(w->Text1, typed);
    // Text1 shows the number converted to ASCII digits whatever digits were typed.
    QCOMPARE(w->Text1->text(), QStringLiteral("123"));
    QCOMPARE(w->bimarLabel->text(), QString::number(key));
    QCOMPARE(w->Text2->text(), QStringLiteral("علي"));
    // Saving keeps the one patient with that number.
    w->Command7->click();
    // Saving updates the found patient, so "123" still has one row and the total stays 3.
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM sick WHERE s_file = '123'")).toInt(), 1);
    QCOMPARE(count(QStringLiteral("sick")), 3);
}

// Columns: the sick column, the object name of its box, and a stored value longer than that box's
// typing limit.
void BimarTest::storedTextLongerThanItsBoxIsShownAndSavedWhole_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("stored");
    QTest::newRow("file number") << "s_file" << "Text1" << QStringLiteral("1403-0000000123-B");
    QTest::newRow("family") << "s_family" << "Text2" << QStringLiteral("حسيني نژاد طباطبايي زاده");
    QTest::newRow("given name") << "s_name" << "Text3" << QStringLiteral("محمدعلي عبدالحسين رضا");
    QTest::newRow("national code") << "s_melli" << "Text4" << QStringLiteral("001-234567-8900");
    QTest::newRow("booklet number") << "s_bimcode" << "Text7" << QStringLiteral("12345678901234567890");
    QTest::newRow("address") << "s_address" << "Text10"
                             << QStringLiteral("تهران، خيابان انقلاب، کوچه شهيد محمدعلي کريمي، پلاک ۱۲، "
                                               "طبقه سوم، واحد ۷، زنگ دوم از سمت راست، کد پستي ۱۲۳۴۵");
    QTest::newRow("landline") << "tel" << "Text11" << QStringLiteral("021-88776655 ext 12");
    QTest::newRow("mobile") << "mob" << "Text12" << QStringLiteral("0912-345-6789 / 0935");
}

void BimarTest::storedTextLongerThanItsBoxIsShownAndSavedWhole()
{
    QFETCH(QString, field);
    QFETCH(QString, box);
    QFETCH(QString, stored);
    TestDatabase db;
    qint64 key = 0;
    {
        clinic::Connection c;
        // Most rows have no file number to look up, so the test reaches the patient with Command2
        // instead.
        QVariantMap v{{QStringLiteral("s_name"), QStringLiteral("رضا")}, {field, stored}};
        key = insert(c, QStringLiteral("sick"), v);
    }
    auto* w = platform::Forms::get<bimar>();
    auto* edit = w->findChild<QLineEdit*>(box);
    QVERIFY(edit);
    // Checks that the test data really exceeds the box limit; otherwise the test would prove
    // nothing.
    QVERIFY2(stored.size() > platform::TypingRules::of(edit)->limit(), "the value must be longer than the box");
    w->Command2->click();  // the first patient
    QCOMPARE(w->bimarLabel->text(), QString::number(key));
    // The box shows the whole stored value, not cut to the limit.
    QCOMPARE(edit->text(), stored);
    w->Command7->click();
    // Saving writes the whole value back, and the count of one shows no extra row was added.
    QCOMPARE(patientField(key, field).toString(), stored);
    QCOMPARE(count(QStringLiteral("sick")), 1);
}

// QTEST_MAIN creates the application and runs every private slot. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(BimarTest)
#include "test_bimar.moc"

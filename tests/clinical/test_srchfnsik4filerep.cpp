// The clinical file report window driven through its controls: the work table emptied at
// load, the three-step search with its sorted lists, the key in Text2, and the report
// button with its message, its page and its failures.

#include <QtTest>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "../finance/look_helpers.h"
#include "../refdata/registry_helpers.h"
#include "clinical/file_report_search.h"
#include "clinical/srchfnsik4filerep.h"
#include "platform/look.h"
#include "platform/messages.h"
#include "platform/report_control.h"
#include "test_database.h"

using platform::Forms;
using platform::Messages;
using platform::ReportControl;
using registry_test::pick;
using registry_test::retype;
using registry_test::texts;
using registry_test::typeText;

namespace {

// The message the report button is expected to show, once and alone, when the key in Text2 leads
// to no file. noFileSaysSoOnceAndPrintsNothing compares the whole message list with it.
const QString kNoFile = QStringLiteral("پرونده اي براي اين بيمار ثبت نگرديده است");

// One sick-table row in the column order of addPatients: s_family, s_name, s_bimcode, s_file.
// QVariant lets the surname be null, as for patient 6, whom the surname lists are expected to show
// as -*-.
struct Patient {
    QVariant family, name, booklet, file;
};

// Table order gives the keys 1, 2, ...: surnames with blanks, a missing one, the Persian
// letters the code order puts last (پ, گ), both kaf forms, twins (5 and 8).
const QList<Patient> kPatients = {
    {" کريمي ", "علي", "111", "F-1"},       // 1
    {"احمدي", "رضا", "222", "F-2"},        // 2
    {"پارسا", "مريم", "333", "F-3"},        // 3
    {"بهرامي", "سارا", "444", "F-4"},       // 4
    {"احمدي", "علي", "555", "F-5"},         // 5
    {QVariant(), "بي نام", "666", "F-6"},   // 6
    {"گودرزي", "حسن", "777", "F-7"},        // 7
    {"احمدي", "علي", "555", "F-8"},         // 8
    {"تهراني", "زهرا", "999", "F-9"},       // 9
    {"کاظمي", "ناصر", "123", "F-10"},       // 10
    {"احمدي", "علي", "1000", "F-11"},       // 11
};

// Inserting in list order is what gives each patient the key numbered beside it. Tests that expect
// keys such as 5, 10 or 11 in Text2 depend on this order, so new patients belong at the end.
void addPatients(clinic::Connection& c)
{
    for (const Patient& p : kPatients)
        c.exec(QStringLiteral("INSERT INTO sick (s_family, s_name, s_bimcode, s_file) VALUES (?, ?, ?, ?)"),
               {p.family, p.name, p.booklet, p.file});
}

// Builds one INSERT into s_files from a column-to-value map. sick_files always comes first and
// takes the patient key. Each map entry then adds its column, a placeholder and its value in the
// same pass, so the three lists stay aligned. QVariantMap iterates by key, so the other columns
// follow in alphabetical order, which a named-column insert does not mind.
void addFile(clinic::Connection& c, qint64 patient, const QVariantMap& values)
{
    QStringList fields{QStringLiteral("sick_files")};
    QStringList marks{QStringLiteral("?")};
    QVariantList params{patient};
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        fields << it.key();
        marks << QStringLiteral("?");
        params << it.value();
    }
    c.exec(QStringLiteral("INSERT INTO s_files (%1) VALUES (%2)").arg(fields.join(','), marks.join(',')), params);
}

// Patient 5 has a file in Persian and English with two plans; patient 2 a short one.
void addFiles(clinic::Connection& c)
{
    // The numeric fields are codes the report turns into words. reportOfThePickedPatient expects
    // those words, such as Sharp and Intermittent, in a fixed order, so changing a code here
    // changes what that test must find.
    addFile(c, 5,
            {{"chief_comp", QStringLiteral("درد شديد کمر از دو ماه پيش")},
             {"bim1", 1},
             {"bim2", 0},
             {"loc_pain", QStringLiteral("L4-L5")},
             {"pqulity", 8},
             {"p_type", 2},
             {"p_time", 3},
             {"intensof", 7},
             {"aim_of_tr", QStringLiteral("Return to work")}});
    // The report is expected to put these two plans on one line, as two plan words joined by a
    // comma.
    c.exec(QStringLiteral("INSERT INTO sick_treat_plan (scode, stp_code) VALUES (5, 4), (5, 1)"));
    // This file holds only a chief complaint, so its first report row is expected as 'Chief
    // complain : |neck|2'. Only patients 5 and 2 get a file, which the no-file case with key 7
    // relies on.
    addFile(c, 2, {{"chief_comp", QStringLiteral("neck")}, {"bim1", 0}});
}

// Returns rep_of_s_files as text|title|patient-key strings in rowid order, through its own
// Connection, so tests can compare the work table before and after a click.
QStringList reportRows()
{
    clinic::Connection c;
    auto q = c.exec(QStringLiteral("SELECT line_text, line_title, s_autocode FROM rep_of_s_files ORDER BY rowid"));
    QStringList out;
    while (q.next())
        out << QStringLiteral("%1|%2|%3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    return out;
}

}  // namespace

class TestSrchfnsik4filerep : public QObject {
    Q_OBJECT

    struct Session {
        // Declared before w and destroyed after the destructor body, so the database outlives the
        // window that is unloaded there.
        TestDatabase db;
        srchfnsik4filerep* w = nullptr;
        // withEarlierRows leaves a stale row in rep_of_s_files before the window loads, so a test
        // can see the load empty that table.
        explicit Session(bool withEarlierRows = false)
        {
            {
                clinic::Connection c(db.file());
                addPatients(c);
                addFiles(c);
                if (withEarlierRows)
                    c.exec(QStringLiteral("INSERT INTO rep_of_s_files (linenumber, line_text, line_title, "
                                          "s_autocode) VALUES (0, 'Chief complain : ', 'stale', 3)"));
            }
            // The window loads only now, after patients, files and any stale row are in place, so
            // whatever its load does to the tables acts on this data.
            w = Forms::show<srchfnsik4filerep>();
        }
        // Unloading and then destroying pending forms lets the next Session's Forms::show load a
        // new window. loadEmptiesTheWorkTableOnce shows that a show on a window still loaded keeps
        // its state.
        ~Session()
        {
            Forms::unload<srchfnsik4filerep>();
            Forms::destroyPending();
        }
    };

private slots:
    // Runs before every test function, so Messages::shown and ReportControl::runs hold only what
    // the current test produced.
    void init()
    {
        Messages::reset();
        ReportControl::clearRuns();
    }

    void orderKeyFollowsThePersianAlphabet_data();
    void orderKeyFollowsThePersianAlphabet();
    void loadEmptiesTheWorkTableOnce();
    void surnameFilter_data();
    void surnameFilter();
    void surnameClickListsEveryNameWhateverText1Holds();
    void nameFilterNarrows();
    void bookletPickPutsTheFirstPatientsKey_data();
    void bookletPickPutsTheFirstPatientsKey();
    void bookletPickWithoutASurnameLeavesText2();
    void laterListsKeepTheirEntriesWhenThePrefixChanges();
    void reportOfThePickedPatient();
    void reportOfATypedKey_data();
    void reportOfATypedKey();
    void noFileSaysSoOnceAndPrintsNothing_data();
    void noFileSaysSoOnceAndPrintsNothing();
    void twoReportsInOneOpening();
    void databaseFailureIsReportedAndPrintsNothing();
    void missingTemplateIsReported();
    void renderedPage();
    void lookOfTheWindow();
};

// Each row gives two surnames that must sort strictly in that order. پ, چ, ژ and گ have code
// points past the Arabic letters, so those rows fail on a plain code-point compare. The other rows
// cover the Arabic kaf and yeh forms, a prefix, Latin case and leading blanks.
void TestSrchfnsik4filerep::orderKeyFollowsThePersianAlphabet_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("beh, peh") << "بهرامي" << "پارسا";
    QTest::newRow("peh, teh") << "پارسا" << "تهراني";
    QTest::newRow("jeem, cheh") << "جعفري" << "چراغي";
    QTest::newRow("cheh, heh") << "چراغي" << "حسيني";
    QTest::newRow("zeh, zheh") << "زارع" << "ژاله";
    QTest::newRow("zheh, seen") << "ژاله" << "سعيدي";
    QTest::newRow("kaf, gaf") << "کاظمي" << "گودرزي";
    QTest::newRow("Arabic kaf, gaf") << "كاظمي" << "گودرزي";
    QTest::newRow("gaf, lam") << "گودرزي" << "لطفي";
    QTest::newRow("heh, yeh") << "هاشمي" << "يزدي";
    QTest::newRow("Persian yeh after heh") << "هاشمي" << "یزدی";
    QTest::newRow("shorter first") << "احمد" << "احمدي";
    // -*- is what a missing surname is expected to show, so sorting it first puts patient 6 at the
    // head of the surname list.
    QTest::newRow("marker before letters") << "-*-" << "احمدي";
    QTest::newRow("Latin before Persian") << "Smith" << "احمدي";
    QTest::newRow("Latin without case") << "adams" << "Baker";
    QTest::newRow("blanks aside") << "  احمدي" << "بهرامي";
}

// Testing the reverse as well catches a key that compares as less in both directions.
void TestSrchfnsik4filerep::orderKeyFollowsThePersianAlphabet()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QVERIFY(clinical::listOrderKey(before) < clinical::listOrderKey(after));
    QVERIFY(!(clinical::listOrderKey(after) < clinical::listOrderKey(before)));
    // The yeh and kaf forms and the zero-width joiner weigh nothing apart; a half-space weighs
    // as the blank it is one with in the title key.
    QCOMPARE(clinical::listOrderKey(QStringLiteral("كريمي")), clinical::listOrderKey(QStringLiteral("کریمی")));
    QCOMPARE(clinical::listOrderKey(QStringLiteral("عبدالله\u200Dزاده")),
             clinical::listOrderKey(QStringLiteral("عبداللهزاده")));
    QCOMPARE(clinical::listOrderKey(QStringLiteral("عبدالله\u200Cزاده")),
             clinical::listOrderKey(QStringLiteral("عبدالله زاده")));
}

// Session(true) starts with a stale row. After the load, the work table must be empty, Text2 blank
// and no surname listed.
void TestSrchfnsik4filerep::loadEmptiesTheWorkTableOnce()
{
    Session s(true);
    QVERIFY(reportRows().isEmpty());
    QVERIFY(s.w->Text2->text().isEmpty());
    QCOMPARE(s.w->lst->count(), 0);
    // Shown again while loaded: the state and the table stay.
    {
        clinic::Connection c;
        c.exec(QStringLiteral("INSERT INTO rep_of_s_files (linenumber, line_text, line_title, s_autocode) "
                              "VALUES (0, 'x', 'kept', 1)"));
    }
    s.w->Text2->setText(QStringLiteral("5"));
    Forms::show<srchfnsik4filerep>();
    QCOMPARE(reportRows().size(), 1);
    QCOMPARE(s.w->Text2->text(), QStringLiteral("5"));
    QVERIFY(!s.w->keyPreview());
}

// typed goes into Textbox1, and listed is the whole surname list expected after it. Matching is by
// prefix on the normalized form, so Arabic and Persian kaf or yeh match alike and surrounding
// blanks are ignored. Each entry still shows the surname as stored, blanks included, and a text of
// blanks alone lists everyone.
void TestSrchfnsik4filerep::surnameFilter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("listed");
    // احمدي is borne by patients 2, 5, 8 and 11, hence four entries.
    QTest::newRow("one letter") << "ا" << QStringList{"احمدي", "احمدي", "احمدي", "احمدي"};
    QTest::newRow("kaf, blanks kept in the entry") << "ک" << QStringList{"کاظمي", " کريمي "};
    QTest::newRow("Arabic kaf and yeh typed") << "كريمي" << QStringList{" کريمي "};
    QTest::newRow("Persian yeh typed") << "احمدی" << QStringList{"احمدي", "احمدي", "احمدي", "احمدي"};
    QTest::newRow("nothing begins so") << "ز" << QStringList{};
    QTest::newRow("the marker's beginning") << "-" << QStringList{"-*-"};
    QTest::newRow("blanks only: every patient")
        << "  " << QStringList{"-*-",     "احمدي",  "احمدي",   "احمدي",    "احمدي",  "بهرامي",
                               "پارسا",   "تهراني", "کاظمي",   " کريمي ", "گودرزي"};
}

void TestSrchfnsik4filerep::surnameFilter()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, listed);
    Session s;
    typeText(s.w->Textbox1, typed);
    QCOMPARE(texts(s.w->lst), listed);
    // Erasing the text lists every patient, sorted, each surname as often as it is borne.
    retype(s.w->Textbox1, QString());
    QCOMPARE(texts(s.w->lst), QStringList({"-*-", "احمدي", "احمدي", "احمدي", "احمدي", "بهرامي", "پارسا",
                                           "تهراني", "کاظمي", " کريمي ", "گودرزي"}));
}

// Text1 is typed before any surname is picked, so it lists no names. Picking row 2 of the ا list,
// an احمدي, then lists all four of its names, whatever Text1 holds.
void TestSrchfnsik4filerep::surnameClickListsEveryNameWhateverText1Holds()
{
    Session s;
    typeText(s.w->Text1, QStringLiteral("رض"));
    QCOMPARE(s.w->Lst2->count(), 0);
    typeText(s.w->Textbox1, QStringLiteral("ا"));
    pick(s.w->lst, 2);
    QCOMPARE(texts(s.w->Lst2), QStringList({"رضا", "علي", "علي", "علي"}));
    // A surname stored with blanks is found by its trimmed form.
    retype(s.w->Textbox1, QStringLiteral("ک"));
    // Row 1 of the ک list is patient 1's blank-padded surname, sorted after کاظمي.
    pick(s.w->lst, 1);
    QCOMPARE(texts(s.w->Lst2), QStringList{"علي"});
}

// ل lies inside علي and ضا ends رضا, so the name filter matches anywhere in a name, unlike the
// prefix match on surnames.
void TestSrchfnsik4filerep::nameFilterNarrows()
{
    Session s;
    typeText(s.w->Textbox1, QStringLiteral("احم"));
    pick(s.w->lst, 0);
    typeText(s.w->Text1, QStringLiteral("ل"));
    QCOMPARE(texts(s.w->Lst2), QStringList({"علي", "علي", "علي"}));
    retype(s.w->Text1, QStringLiteral("ضا"));
    QCOMPARE(texts(s.w->Lst2), QStringList{"رضا"});
    retype(s.w->Text1, QStringLiteral("x"));
    QCOMPARE(s.w->Lst2->count(), 0);
    // Erased: every name of the surname again.
    retype(s.w->Text1, QString());
    QCOMPARE(texts(s.w->Lst2), QStringList({"رضا", "علي", "علي", "علي"}));
}

void TestSrchfnsik4filerep::bookletPickPutsTheFirstPatientsKey_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("key");
    // Booklets of علي احمدي sorted: 1000 (patient 11), 555 (5), 555 (8, 5's twin).
    QTest::newRow("1000") << 0 << "11";
    QTest::newRow("twin, first of them") << 1 << "5";
    // Both 555 rows give 5: the pick takes the first patient with that surname, name and booklet,
    // so twin 8 is never chosen.
    QTest::newRow("twin, second of them") << 2 << "5";
}

// Row 0 of the احمدي list, then row 1 of the sorted names (رضا, then علي), choose علي احمدي. The
// booklets sort as text, so 1000 comes before 555.
void TestSrchfnsik4filerep::bookletPickPutsTheFirstPatientsKey()
{
    QFETCH(int, row);
    QFETCH(QString, key);
    Session s;
    typeText(s.w->Textbox1, QStringLiteral("احمدي"));
    pick(s.w->lst, 0);
    pick(s.w->Lst2, 1);
    QCOMPARE(texts(s.w->lst3), QStringList({"1000", "555", "555"}));
    QVERIFY(s.w->Text2->text().isEmpty());
    pick(s.w->lst3, row);
    QCOMPARE(s.w->Text2->text(), key);
    // Nothing hides and nothing else changes.
    QVERIFY(s.w->isVisible());
    QCOMPARE(s.w->lst->count(), 4);
    QCOMPARE(s.w->Lst2->count(), 4);
}

// Row 0 of the names is رضا, whose only booklet, 222, gives key 2. The later steps check that a
// booklet pick with no surname chosen does not touch Text2.
void TestSrchfnsik4filerep::bookletPickWithoutASurnameLeavesText2()
{
    Session s;
    typeText(s.w->Textbox1, QStringLiteral("احمدي"));
    pick(s.w->lst, 0);
    pick(s.w->Lst2, 0);
    pick(s.w->lst3, 0);
    QCOMPARE(s.w->Text2->text(), QStringLiteral("2"));
    // A new prefix refills the surnames with none chosen; the names and booklets stay.
    retype(s.w->Textbox1, QStringLiteral("ب"));
    QCOMPARE(texts(s.w->lst3), QStringList{"222"});
    s.w->Text2->setText(QStringLiteral("typed"));
    pick(s.w->lst3, 0);
    QCOMPARE(s.w->Text2->text(), QStringLiteral("typed"));
}

// کاظمي heads the ک list, and its one name and booklet, ناصر and 123, give key 10. A new prefix
// then refills only the surname list.
void TestSrchfnsik4filerep::laterListsKeepTheirEntriesWhenThePrefixChanges()
{
    Session s;
    typeText(s.w->Textbox1, QStringLiteral("ک"));
    pick(s.w->lst, 0);
    pick(s.w->Lst2, 0);
    pick(s.w->lst3, 0);
    QCOMPARE(s.w->Text2->text(), QStringLiteral("10"));
    retype(s.w->Textbox1, QStringLiteral("پ"));
    QCOMPARE(texts(s.w->lst), QStringList{"پارسا"});
    QCOMPARE(texts(s.w->Lst2), QStringList{"ناصر"});
    QCOMPARE(texts(s.w->lst3), QStringList{"123"});
    QCOMPARE(s.w->Text2->text(), QStringLiteral("10"));
}

// Walks the three lists to علي احمدي with booklet 555, which is patient 5. It then expects one
// successful run on rep_of_bimar.rpt, no message, and ten rows in the work table.
void TestSrchfnsik4filerep::reportOfThePickedPatient()
{
    Session s;
    typeText(s.w->Textbox1, QStringLiteral("احمدي"));
    pick(s.w->lst, 0);
    pick(s.w->Lst2, 1);
    pick(s.w->lst3, 1);
    QCOMPARE(s.w->Text2->text(), QStringLiteral("5"));
    QVERIFY(s.w->Command1_Click());
    QVERIFY(Messages::shown().isEmpty());
    const QList<ReportControl::Run> runs = ReportControl::runs();
    QCOMPARE(runs.size(), 1);
    QVERIFY(runs[0].templateFile.endsWith(QStringLiteral("rep_of_bimar.rpt")));
    QVERIFY(runs[0].ok);
    QCOMPARE(reportRows().size(), 10);
    // Header, then the lines in their order.
    const QString& text = runs[0].text;
    QVERIFY(text.contains(QStringLiteral("علي احمدي")));
    QVERIFY(text.contains(QStringLiteral("F-5")));
    // at moves to where each line was found, so each line must start at or after the start of the
    // previous one, which fixes their order in the page text.
    qsizetype at = 0;
    for (const QString& line : {QStringLiteral("درد شديد کمر از دو ماه پيش"), QStringLiteral("Diabet :"),
                                QStringLiteral("H.F :"), QStringLiteral("L4-L5"),
                                QStringLiteral("Sharp"), QStringLiteral("Intermittent"),
                                QStringLiteral("Early morning"), QStringLiteral("Return to work"),
                                QStringLiteral("Stretching, Pain relief")}) {
        const qsizetype found = text.indexOf(line, at);
        QVERIFY2(found >= 0, qPrintable(line));
        at = found;
    }
}

// Blanks around the key and a Persian digit must both reach patient 2.
void TestSrchfnsik4filerep::reportOfATypedKey_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("plain") << "2";
    QTest::newRow("blanks around") << " 2 ";
    QTest::newRow("Persian digit") << "۲";
}

void TestSrchfnsik4filerep::reportOfATypedKey()
{
    QFETCH(QString, typed);
    Session s;
    typeText(s.w->Text2, typed);
    QVERIFY(s.w->Command1_Click());
    QCOMPARE(reportRows().first(), QStringLiteral("Chief complain : |neck|2"));
}

// An empty box, a patient with no file (7) and a key with no patient (0) must all end the same
// way.
void TestSrchfnsik4filerep::noFileSaysSoOnceAndPrintsNothing_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("empty box") << "";
    QTest::newRow("patient without a file") << "7";
    QTest::newRow("no such patient") << "0";
}

void TestSrchfnsik4filerep::noFileSaysSoOnceAndPrintsNothing()
{
    QFETCH(QString, key);
    Session s;
    // Prints patient 2 first, so the work table holds rows that the failed click must leave as
    // they are.
    s.w->Text2->setText(QStringLiteral("2"));
    QVERIFY(s.w->Command1_Click());
    ReportControl::clearRuns();
    const QStringList before = reportRows();
    s.w->Text2->setText(key);
    QVERIFY(!s.w->Command1_Click());
    QCOMPARE(Messages::shown(), QStringList{kNoFile});
    QVERIFY(ReportControl::runs().isEmpty());
    QCOMPARE(reportRows(), before);
}

// The second click must replace patient 5's lines: its page lacks patient 5's complaint, and every
// row left in the work table belongs to patient 2.
void TestSrchfnsik4filerep::twoReportsInOneOpening()
{
    Session s;
    s.w->Text2->setText(QStringLiteral("5"));
    QVERIFY(s.w->Command1_Click());
    s.w->Text2->setText(QStringLiteral("2"));
    QVERIFY(s.w->Command1_Click());
    const QList<ReportControl::Run> runs = ReportControl::runs();
    QCOMPARE(runs.size(), 2);
    QVERIFY(!runs[1].text.contains(QStringLiteral("درد شديد")));
    QVERIFY(runs[1].text.contains(QStringLiteral("neck")));
    for (const QString& row : reportRows())
        QVERIFY2(row.endsWith(QStringLiteral("|2")), qPrintable(row));
}

void TestSrchfnsik4filerep::databaseFailureIsReportedAndPrintsNothing()
{
    Session s;
    s.w->Text2->setText(QStringLiteral("2"));
    QVERIFY(s.w->Command1_Click());
    const QStringList before = reportRows();
    ReportControl::clearRuns();
    // The trigger refuses the row with linenumber 16, so patient 5's report fails while writing
    // its lines. The test expects one message naming Command1_Click without the database's own
    // text, no run, and patient 2's rows as before.
    registry_test::scalar(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON rep_of_s_files "
                                         "WHEN NEW.linenumber = 16 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    s.w->Text2->setText(QStringLiteral("5"));
    QVERIFY(!s.w->Command1_Click());
    QCOMPARE(Messages::shown().size(), 1);
    QVERIFY(Messages::shown().first().startsWith(QStringLiteral("Command1_Clickخطا در ")));
    QVERIFY(!Messages::shown().first().contains(QStringLiteral("refused")));
    QVERIFY(ReportControl::runs().isEmpty());
    QCOMPARE(reportRows(), before);
    // The window goes on working.
    registry_test::scalar(QStringLiteral("DROP TRIGGER refuse"));
    QVERIFY(s.w->Command1_Click());
}

void TestSrchfnsik4filerep::missingTemplateIsReported()
{
    Session s;
    QTemporaryDir empty;
    // An empty program folder leaves rep_of_bimar.rpt unfound. The folder is reset before any
    // check, because a failing QVERIFY returns at once and would leave it pointing at a directory
    // deleted when the test ends.
    platform::setProgramFolder(empty.path());
    s.w->Text2->setText(QStringLiteral("2"));
    const bool printed = s.w->Command1_Click();
    platform::setProgramFolder(QString());
    QVERIFY(!printed);
    QCOMPARE(Messages::shown().size(), 1);
    QVERIFY(Messages::shown().first().contains(QStringLiteral("rep_of_bimar.rpt")));
    // The lines are there for a second try.
    QCOMPARE(reportRows().first(), QStringLiteral("Chief complain : |neck|2"));
}

void TestSrchfnsik4filerep::renderedPage()
{
    Session s;
    QTemporaryDir pdfs;
    // When CLINIC_KEEP_PDF is set, it names a folder where the PDF stays for inspection; otherwise
    // the PDF goes to a temporary folder removed with the test. The folder is reset before the
    // checks, so a failing one cannot leave it set.
    const QString keep = qEnvironmentVariable("CLINIC_KEEP_PDF");
    ReportControl::setTestPdfFolder(keep.isEmpty() ? pdfs.path() : keep);
    s.w->Text2->setText(QStringLiteral("5"));
    const bool printed = s.w->Command1_Click();
    ReportControl::setTestPdfFolder(QString());
    QVERIFY(printed);
    const ReportControl::Run run = ReportControl::runs().value(0);
    QVERIFY(QFileInfo(run.pdf).size() > 0);
    QVERIFY(run.text.contains(QStringLiteral("گزارش از پرونده بيمار")));
    QVERIFY(run.text.contains(QStringLiteral("شماره پرونده")));
}

// Brings all three lists to a chosen patient, علي احمدي with booklet 555, before the window is
// passed to lookAt.
void TestSrchfnsik4filerep::lookOfTheWindow()
{
    Session s;
    typeText(s.w->Textbox1, QStringLiteral("ا"));
    pick(s.w->lst, 0);
    pick(s.w->Lst2, 1);
    pick(s.w->lst3, 1);
    finance_test::lookAt(s.w, QStringLiteral("srchfnsik4filerep"));
}

QTEST_MAIN(TestSrchfnsik4filerep)
#include "test_srchfnsik4filerep.moc"

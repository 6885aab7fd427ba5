// The clinical file report's lines in rep_of_s_files, without a window: captions, values,
// numbering, plans, the clean-up, the patient key, a second run, and failures that must leave
// the table as it was.

#include <QtTest>

#include "clinical/clinical_file.h"
#include "clinical/file_report.h"
#include "common/database.h"
#include "test_database.h"

using clinical::ClinicalFile;
using clinical::ClinicalFileStore;
using clinical::reportLines;
using clinical::writeFileReport;

namespace {

// Adds an s_files row for the patient with these fields (every other field Null).
void addFile(clinic::Connection& c, qint64 patient, const QVariantMap& values = {})
{
    // The map's keys become the column names, spliced into the statement, while the patient and
    // each value are bound in the same order; QVariantMap iterates in key order, so columns and
    // values stay paired.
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

// Every text field "x", ticks set, pains 1, intensity 5, the quality of code `quality`.
QVariantMap fullFile(const QVariant& quality)
{
    // One value for every report line, chosen by how the line is rendered, so that every line
    // would print if its value is accepted.
    QVariantMap v;
    for (const auto& line : reportLines()) {
        switch (line.rendering) {
        case clinical::ReportLine::Trimmed: v.insert(line.field, QStringLiteral("x")); break;
        case clinical::ReportLine::YesNo: v.insert(line.field, 1); break;
        case clinical::ReportLine::Pain: v.insert(line.field, 1); break;
        case clinical::ReportLine::Intensity: v.insert(line.field, 5); break;
        case clinical::ReportLine::Quality: v.insert(line.field, quality); break;
        }
    }
    return v;
}

// The table's rows as "linenumber|caption|value|patient", in the order written.
QStringList rows(clinic::Connection& c)
{
    // Ordered by rowid, which gives the order in which the report wrote its rows.
    auto q = c.exec(QStringLiteral(
        "SELECT linenumber, line_text, line_title, s_autocode FROM rep_of_s_files ORDER BY rowid"));
    QStringList out;
    while (q.next())
        out << QStringLiteral("%1|%2|%3|%4").arg(q.value(0).toString(), q.value(1).toString(),
                                                 q.value(2).toString(), q.value(3).toString());
    return out;
}

// -1 when no line carries that caption, set apart from every real number, which starts at 0.
int numberOf(clinic::Connection& c, const QString& caption)
{
    const QVariant v = c.scalar(QStringLiteral("SELECT linenumber FROM rep_of_s_files WHERE line_text = ?"), {caption});
    return v.isValid() ? v.toInt() : -1;
}

QString valueOf(clinic::Connection& c, const QString& caption)
{
    const QVariant v = c.scalar(QStringLiteral("SELECT line_title FROM rep_of_s_files WHERE line_text = ?"), {caption});
    return v.isValid() ? v.toString() : QStringLiteral("<none>");
}

// Captions shared by several tests, written exactly as the report stores them, backquote and
// blanks included.
const QString kType = QStringLiteral("Pain`s type : ");
const QString kQuality = QStringLiteral("Pain`s Quality : ");
const QString kIntensity = QStringLiteral("Intensity of pain (between : 0 - 10 ) : ");
const QString kEffects = QStringLiteral("Effects of Activity , Rest , Position : ");
const QString kAim = QStringLiteral("Aim of treatment : ");
const QString kPlan = QStringLiteral("Plan of treatment : ");

}  // namespace

// Qt Test calls init before and cleanup after each test function, and for each data row, so every
// run starts with a fresh TestDatabase.
class TestFileReport : public QObject {
    Q_OBJECT

private slots:
    void init() { m_db = std::make_unique<TestDatabase>(); }
    void cleanup()
    {
        // The connection goes before the database it was opened on.
        m_conn.reset();
        m_db.reset();
    }

    void linesHaveTheirCaptionsAndFields();
    void noFileWritesNothing_data();
    void noFileWritesNothing();
    void emptyFilePrintsTheTicksAndTheIntensity();
    void painCodesReadAsWords_data();
    void painCodesReadAsWords();
    void numbering_data();
    void numbering();
    void textsAreTrimmedAndBlankOnesRemoved();
    void nullFieldsGiveNoLine();
    void plansInTheirRowOrder_data();
    void plansInTheirRowOrder();
    void everyRowCarriesThePatientKey_data();
    void everyRowCarriesThePatientKey();
    void aSecondRunHoldsOnlyItsPatient();
    void aFailingStatementLeavesTheTableAsItWas_data();
    void aFailingStatementLeavesTheTableAsItWas();

private:
    // Opens the connection to the current test database on first use and reuses it for the rest of
    // that run.
    clinic::Connection& c()
    {
        if (!m_conn)
            m_conn = std::make_unique<clinic::Connection>(m_db->file());
        return *m_conn;
    }
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<clinic::Connection> m_conn;
};

// Checks all 84 report lines in order by field and caption length, plus a few captions in full;
// the plan caption is a separate constant and not one of these lines.
void TestFileReport::linesHaveTheirCaptionsAndFields()
{
    // Caption length and field of lines 1 to 84, as the printed file has them.
    const QList<QPair<int, const char*>> expected = {
        {17, "chief_comp"}, {9, "p_ph"}, {8, "bim1"}, {5, "bim2"}, {5, "bim3"}, {9, "bim4"}, {11, "bim5"},
        {10, "bim6"}, {4, "bim7"}, {4, "bim8"}, {6, "bim9"}, {9, "bim10"}, {9, "bim11"}, {5, "bim12"},
        {8, "bim13"}, {7, "bim14"}, {19, "loc_pain"}, {12, "ref_to"}, {16, "datofoncet"}, {17, "pqulity"},
        {14, "p_type"}, {8, "p_oncet"}, {8, "p_time"}, {15, "p_procc"}, {40, "intensof"}, {40, "effectto"},
        {17, "pray_admin"}, {23, "model"}, {9, "social"}, {19, "gaite_pos"}, {44, "deform"}, {6, "edemat"},
        {13, "temper"}, {11, "tonisity"}, {41, "tigger"}, {10, "atriphy"}, {7, "lr"}, {6, "flx"}, {7, "rr"},
        {8, "lb"}, {8, "rb"}, {5, "ext"}, {24, "flex_bef"}, {23, "flex_aft"}, {22, "ext_bef"}, {24, "ext_aft"},
        {23, "abd_bef"}, {24, "abd_aft"}, {23, "add_bef"}, {23, "add_aft"}, {26, "Introt_bef"},
        {26, "introt_aft"}, {26, "extrot_bef"}, {27, "extrot_aft"}, {6, "slr"}, {8, "faber"}, {14, "cros_slr"},
        {12, "pron_slr"}, {15, "long_stting"}, {13, "slump_test"}, {19, "hams_len"}, {18, "ilio_len"},
        {13, "itb_len"}, {19, "heelcor_len"}, {14, "hip_rot"}, {19, "foot_obs"}, {16, "pattllar"},
        {10, "lchman"}, {18, "ant_post"}, {26, "val_var"}, {10, "mcm"}, {15, "tibial"}, {11, "flex_ext"},
        {52, "pro_sub_red"}, {39, "df_pf"}, {11, "sensory"}, {14, "sympat"}, {9, "motor"}, {9, "reflex"},
        {28, "point_diss"}, {14, "radiography"}, {14, "mri_cts"}, {15, "lab_find"}, {19, "aim_of_tr"}};
    QCOMPARE(reportLines().size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(reportLines()[i].field, QLatin1String(expected[i].second));
        QVERIFY2(reportLines()[i].caption.size() == expected[i].first, qPrintable(reportLines()[i].caption));
    }
    QCOMPARE(QLatin1String(clinical::kPlanCaption), kPlan);
    QCOMPARE(reportLines()[1].caption, QStringLiteral("P/P.H  : "));
    QCOMPARE(reportLines()[19].caption, kQuality);
    QCOMPARE(reportLines()[20].caption, kType);
    // The edema caption ends in a blank with no colon.
    QCOMPARE(reportLines()[31].caption, QStringLiteral("Edema "));
    QCOMPARE(reportLines()[73].caption, QStringLiteral("Pronation/Supinat Radial deviation ulnurdeviation : "));
}

// Each key names no stored file: blank, not a number, 0 (which should not pick up the file stored
// under key 0), or a patient with none.
void TestFileReport::noFileWritesNothing_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("empty box") << "";
    QTest::newRow("blanks") << "   ";
    QTest::newRow("zero") << "0";
    QTest::newRow("not a number") << "abc";
    QTest::newRow("a patient without a file") << "7";
}

void TestFileReport::noFileWritesNothing()
{
    QFETCH(QString, key);
    addFile(c(), 3, {{"chief_comp", "neck"}});
    // A file stored without a patient key is no one's file.
    addFile(c(), 0, {{"chief_comp", "nobody"}});
    // A row left from earlier proves a refused report does not touch the table.
    c().exec(QStringLiteral("INSERT INTO rep_of_s_files (linenumber, line_text, line_title, s_autocode) "
                            "VALUES (0, 'Chief complain : ', 'earlier', 3)"));
    QVERIFY(!writeFileReport(c(), key));
    QCOMPARE(rows(c()), QStringList{QStringLiteral("0|Chief complain : |earlier|3")});
}

// A file saved empty through the store still has its 14 history ticks, six movement ticks and
// intensity stored, as the expected lines show; its texts, pains and quality give no line.
void TestFileReport::emptyFilePrintsTheTicksAndTheIntensity()
{
    // As the clinical file window stores a file with nothing filled in.
    ClinicalFileStore(c()).save(QStringLiteral("5"), ClinicalFile::empty());
    QVERIFY(writeFileReport(c(), QStringLiteral("5")));
    QStringList expected;
    const char* const history[] = {"Diabet :", "H.F :", "B.P :", "Allergy :", "Brucellus :", "Familial :",
                                   "RA :", "SA :", "Gi.d :", "Renal.F :", "Hepatid :", "HIV :", "Tyroid :",
                                   "Other :"};
    // The history ticks take numbers 2 to 15, after chief complaint 0 and P/P.H 1.
    for (int i = 0; i < 14; ++i)
        expected << QStringLiteral("%1|%2|No|5").arg(i + 2).arg(QLatin1String(history[i]));
    // No quality chosen: the lines after it take one number less.
    expected << QStringLiteral("19|%1|0|5").arg(kIntensity);
    const char* const movement[] = {"L.Rot :", "Flex :", "R.rot :", "L.Bend :", "R.Bend :", "Ext :"};
    // With no quality line, the movement ticks take 31 to 36.
    for (int i = 0; i < 6; ++i)
        expected << QStringLiteral("%1|%2|No|5").arg(31 + i).arg(QLatin1String(movement[i]));
    QCOMPARE(rows(c()), expected);
}

// A pain code prints as its field's word; a code with no word, 0 included, gives no line at all.
void TestFileReport::painCodesReadAsWords_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("word");  // empty: no line
    QTest::newRow("time 3") << "p_time" << 3 << "Time  : " << "Early morning";
    QTest::newRow("time 1") << "p_time" << 1 << "Time  : " << "Night";
    QTest::newRow("process 3") << "p_procc" << 3 << "Pain process : " << "Constant";
    QTest::newRow("process 2") << "p_procc" << 2 << "Pain process : " << "Decrease";
    QTest::newRow("type 2") << "p_type" << 2 << kType << "Intermittent";
    QTest::newRow("type 1") << "p_type" << 1 << kType << "Constant";
    QTest::newRow("onset 1") << "p_oncet" << 1 << "Oncet : " << "Sudden";
    QTest::newRow("onset 2") << "p_oncet" << 2 << "Oncet : " << "Gradual";
    QTest::newRow("type 0") << "p_type" << 0 << kType << "";
    QTest::newRow("onset 0") << "p_oncet" << 0 << "Oncet : " << "";
    QTest::newRow("time 0") << "p_time" << 0 << "Time  : " << "";
    QTest::newRow("process 0") << "p_procc" << 0 << "Pain process : " << "";
    QTest::newRow("type 3 has no word") << "p_type" << 3 << kType << "";
    QTest::newRow("time 4 has no word") << "p_time" << 4 << "Time  : " << "";
}

void TestFileReport::painCodesReadAsWords()
{
    QFETCH(QString, field);
    QFETCH(int, code);
    QFETCH(QString, caption);
    QFETCH(QString, word);
    addFile(c(), 9, {{field, code}});
    QVERIFY(writeFileReport(c(), QStringLiteral("9")));
    QCOMPARE(valueOf(c(), caption), word.isEmpty() ? QStringLiteral("<none>") : word);
    // The row has no quality, so every pain line takes 19.
    if (!word.isEmpty())
        QCOMPARE(numberOf(c(), caption), 19);
}

// Shows when the quality line prints and how the later numbers move. A code with a row whose title
// is not blank prints the trimmed title; no row, code 0 or an empty list drop the line and shift
// everything after it down by one.
void TestFileReport::numbering_data()
{
    QTest::addColumn<QVariant>("quality");
    QTest::addColumn<QString>("listChange");  // SQL run on the quality list first
    QTest::addColumn<QString>("qualityShown");  // empty: no line
    QTest::addColumn<int>("painNumber");
    QTest::addColumn<int>("aimNumber");
    // Codes 1.. are the shipped list's titles in table order: 8 is "Sharp".
    QTest::newRow("found") << QVariant(8) << "" << "Sharp" << 20 << 79;
    QTest::newRow("found, stored as text with blanks") << QVariant(" 8 ") << "" << "Sharp" << 20 << 79;
    QTest::newRow("no such code") << QVariant(99) << "" << "" << 19 << 78;
    QTest::newRow("not chosen") << QVariant(0) << "" << "" << 19 << 78;
    QTest::newRow("empty list") << QVariant(8) << "DELETE FROM qualityofpain" << "" << 19 << 78;
    // A row that exists but whose title is Null or blank prints no line, yet the numbers stay as
    // if it had: 20 and 79.
    QTest::newRow("found without a title") << QVariant(8) << "UPDATE qualityofpain SET q_name = NULL WHERE code = 8"
                                           << "" << 20 << 79;
    QTest::newRow("found with a blank title")
        << QVariant(8) << "UPDATE qualityofpain SET q_name = '  ' WHERE code = 8" << "" << 20 << 79;
    QTest::newRow("title with blanks") << QVariant(8) << "UPDATE qualityofpain SET q_name = ' Sharp ' WHERE code = 8"
                                       << "Sharp" << 20 << 79;
}

// The list change runs before the file is written; plan code 1 gives the report a plan line in
// every row of the table.
void TestFileReport::numbering()
{
    QFETCH(QVariant, quality);
    QFETCH(QString, listChange);
    QFETCH(QString, qualityShown);
    QFETCH(int, painNumber);
    QFETCH(int, aimNumber);
    if (!listChange.isEmpty())
        c().exec(listChange);
    addFile(c(), 4, fullFile(quality));
    c().exec(QStringLiteral("INSERT INTO sick_treat_plan (scode, stp_code) VALUES (4, 1)"));
    QVERIFY(writeFileReport(c(), QStringLiteral("4")));

    QCOMPARE(valueOf(c(), kQuality), qualityShown.isEmpty() ? QStringLiteral("<none>") : qualityShown);
    if (!qualityShown.isEmpty())
        QCOMPARE(numberOf(c(), kQuality), 19);
    // Type, onset, time, process and intensity all share one number; effects takes the next.
    for (const QString& caption : {kType, QStringLiteral("Oncet : "), QStringLiteral("Time  : "),
                                   QStringLiteral("Pain process : "), kIntensity})
        QCOMPARE(numberOf(c(), caption), painNumber);
    QCOMPARE(numberOf(c(), kEffects), painNumber + 1);
    QCOMPARE(numberOf(c(), kAim), aimNumber);
    QCOMPARE(numberOf(c(), kPlan), aimNumber + 1);
    // Lines 1 to 19 keep their places whatever the quality.
    QCOMPARE(numberOf(c(), QStringLiteral("Chief complain : ")), 0);
    QCOMPARE(numberOf(c(), QStringLiteral("Date of oncet : ")), 18);
    QCOMPARE(valueOf(c(), kIntensity), QStringLiteral("5"));
    QCOMPARE(valueOf(c(), QStringLiteral("Time  : ")), QStringLiteral("Night"));
    QCOMPARE(valueOf(c(), QStringLiteral("HIV :")), QStringLiteral("Yes"));
    // 84 report lines plus the plan line, less one when no quality line is printed.
    QCOMPARE(c().scalar(QStringLiteral("SELECT count(*) FROM rep_of_s_files")).toInt(),
             84 + 1 - (qualityShown.isEmpty() ? 1 : 0));
}

// Only the ends are trimmed: the double blank inside "low back  pain" stays. Blank or empty texts
// give no line, and quoted SQL-looking text is stored as plain text.
void TestFileReport::textsAreTrimmedAndBlankOnesRemoved()
{
    addFile(c(), 6,
            {{"chief_comp", "  low back  pain  "},
             {"p_ph", "   "},
             {"loc_pain", ""},
             {"edemat", "  ورم خفيف  "},
             {"aim_of_tr", " it's ' OR '1'='1 "},
             {"intensof", 0}});
    QVERIFY(writeFileReport(c(), QStringLiteral("6")));
    QCOMPARE(valueOf(c(), QStringLiteral("Chief complain : ")), QStringLiteral("low back  pain"));
    QCOMPARE(valueOf(c(), QStringLiteral("P/P.H  : ")), QStringLiteral("<none>"));
    QCOMPARE(valueOf(c(), QStringLiteral("Location of pain : ")), QStringLiteral("<none>"));
    // The edema line is a line like the others: caption and value apart.
    QCOMPARE(valueOf(c(), QStringLiteral("Edema ")), QStringLiteral("ورم خفيف"));
    QCOMPARE(valueOf(c(), kAim), QStringLiteral("it's ' OR '1'='1"));
    // Intensity 0 is printed, unlike a pain code 0.
    QCOMPARE(valueOf(c(), kIntensity), QStringLiteral("0"));
    // Chief complaint, edema, aim and intensity; the blank, empty and Null fields give none.
    QCOMPARE(c().scalar(QStringLiteral("SELECT count(*) FROM rep_of_s_files")).toInt(), 4);
}

// bim14 stored as 0 prints "No"; the ticks not given are Null and print nothing.
void TestFileReport::nullFieldsGiveNoLine()
{
    // Only the fields given are stored; the Null ones (ticks included) give no line but
    // keep their numbers.
    addFile(c(), 2, {{"bim14", 0}, {"lr", 1}, {"intensof", 10}});
    QVERIFY(writeFileReport(c(), QStringLiteral("2")));
    QCOMPARE(rows(c()), QStringList({QStringLiteral("15|Other :|No|2"), QStringLiteral("19|%1|10|2").arg(kIntensity),
                                     QStringLiteral("31|L.Rot :|Yes|2")}));
}

// Plan titles are joined with ", " in the order the rows were added, not by title; codes with no
// plan row are skipped, and no title at all gives no plan line.
void TestFileReport::plansInTheirRowOrder_data()
{
    QTest::addColumn<QVariantList>("codes");
    QTest::addColumn<QString>("plans");  // empty: no line
    // Plan codes are the shipped titles in table order: 1 "Pain relief", 4 "Stretching",
    // 20 "Return to work and sport".
    QTest::newRow("two, row order not title order") << QVariantList{20, 1} << "Return to work and sport, Pain relief";
    QTest::newRow("a missing code left out") << QVariantList{4, 77, 1} << "Stretching, Pain relief";
    QTest::newRow("only missing codes") << QVariantList{77} << "";
    QTest::newRow("one") << QVariantList{4} << "Stretching";
    QTest::newRow("none") << QVariantList{} << "";
}

void TestFileReport::plansInTheirRowOrder()
{
    QFETCH(QVariantList, codes);
    QFETCH(QString, plans);
    addFile(c(), 8, {{"chief_comp", "knee"}});
    for (const QVariant& code : codes)
        c().exec(QStringLiteral("INSERT INTO sick_treat_plan (scode, stp_code) VALUES (8, ?)"), {code});
    // Another patient's plans stay out.
    c().exec(QStringLiteral("INSERT INTO sick_treat_plan (scode, stp_code) VALUES (9, 2)"));
    QVERIFY(writeFileReport(c(), QStringLiteral("8")));
    QCOMPARE(valueOf(c(), kPlan), plans.isEmpty() ? QStringLiteral("<none>") : plans);
    if (!plans.isEmpty())
        QCOMPARE(numberOf(c(), kPlan), 79);
}

// The typed key has its blanks trimmed and is read up to its leading digits, so "12abc" still
// means patient 12.
void TestFileReport::everyRowCarriesThePatientKey_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("blanks around") << " 12 ";
    QTest::newRow("plain") << "12";
    QTest::newRow("trailing text") << "12abc";
}

void TestFileReport::everyRowCarriesThePatientKey()
{
    QFETCH(QString, typed);
    addFile(c(), 12, {{"chief_comp", "hip"}, {"bim1", 1}});
    addFile(c(), 1, {{"chief_comp", "first patient"}});
    QVERIFY(writeFileReport(c(), typed));
    // Both rows carry patient 12 in s_autocode; patient 1's file is not read.
    QCOMPARE(rows(c()), QStringList({QStringLiteral("0|Chief complain : |hip|12"), QStringLiteral("2|Diabet :|Yes|12")}));
}

// Each run first clears the previous patient's rows, so the second run leaves only patient 2's two
// lines.
void TestFileReport::aSecondRunHoldsOnlyItsPatient()
{
    addFile(c(), 1, {{"chief_comp", "first"}, {"bim1", 1}});
    addFile(c(), 2, {{"chief_comp", "second"}, {"loc_pain", "neck"}});
    QVERIFY(writeFileReport(c(), QStringLiteral("1")));
    QCOMPARE(rows(c()).size(), 2);
    QVERIFY(writeFileReport(c(), QStringLiteral("2")));
    QCOMPARE(rows(c()), QStringList({QStringLiteral("0|Chief complain : |second|2"),
                                     QStringLiteral("16|Location of pain : |neck|2")}));
}

// One trigger per stage of a run: removing patient 1's earlier row, the first, a middle and the
// last numbered line, the plan line, and deleting patient 2's rows, which only the clean-up does
// because patient 2 has none before the run.
void TestFileReport::aFailingStatementLeavesTheTableAsItWas_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::newRow("emptying") << "BEFORE DELETE ON rep_of_s_files WHEN OLD.s_autocode = 1";
    QTest::newRow("first line") << "BEFORE INSERT ON rep_of_s_files WHEN NEW.linenumber = 0";
    QTest::newRow("a middle line") << "BEFORE INSERT ON rep_of_s_files WHEN NEW.linenumber = 20";
    QTest::newRow("last line") << "BEFORE INSERT ON rep_of_s_files WHEN NEW.linenumber = 79";
    QTest::newRow("plans line") << "BEFORE INSERT ON rep_of_s_files WHEN NEW.line_text = 'Plan of treatment : '";
    QTest::newRow("clean-up") << "BEFORE DELETE ON rep_of_s_files WHEN OLD.s_autocode = 2";
}

// Whichever stage is refused, the run must throw DbError and leave patient 1's single row as it
// was; the same connection then writes patient 2's report in full.
void TestFileReport::aFailingStatementLeavesTheTableAsItWas()
{
    QFETCH(QString, trigger);
    addFile(c(), 1, {{"chief_comp", "first"}});
    QVariantMap second = fullFile(3);
    // A blank P/P.H gives the clean-up a line to remove.
    second.insert(QStringLiteral("p_ph"), QStringLiteral("  "));  // one line for the clean-up
    addFile(c(), 2, second);
    c().exec(QStringLiteral("INSERT INTO sick_treat_plan (scode, stp_code) VALUES (2, 5)"));
    QVERIFY(writeFileReport(c(), QStringLiteral("1")));
    const QStringList before = rows(c());
    QCOMPARE(before.size(), 1);
    c().exec(QStringLiteral("CREATE TRIGGER refuse %1 BEGIN SELECT RAISE(ABORT, 'refused'); END").arg(trigger));
    QVERIFY_THROWS_EXCEPTION(clinic::DbError, writeFileReport(c(), QStringLiteral("2")));
    QCOMPARE(rows(c()), before);
    // Once the fault is gone the same connection writes the report whole.
    c().exec(QStringLiteral("DROP TRIGGER refuse"));
    QVERIFY(writeFileReport(c(), QStringLiteral("2")));
    // 84 = 84 report lines, quality 3 included, plus the plan line, less the blank P/P.H line.
    QCOMPARE(rows(c()).size(), 84);
}

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestFileReport)
#include "test_file_report.moc"

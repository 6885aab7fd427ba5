// The clinical file's rules without a window: the field list, the pain codes, and how the
// store writes and reads a file, its plans and its documents.

#include <QtTest>

#include "clinical/body_chart.h"
#include "clinical/clinical_file.h"
#include "common/database_file.h"
#include "common/schema.h"
#include "test_database.h"

using namespace clinical;

namespace {

// Each call opens its own default-constructed connection, apart from the one handed to the store
// under test, and returns the statement's single value.
QVariant scalar(const QString& sql, const QVariantList& params = {})
{
    clinic::Connection c;
    return c.scalar(sql, params);
}

// Gathers the first column of every row as text, in the order the query yields them; a query with
// no rows gives an empty list.
QStringList column(const QString& sql, const QVariantList& params = {})
{
    clinic::Connection c;
    auto q = c.exec(sql, params);
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Looks a plan up by its exact stored title, so the tests compare against codes the database holds
// rather than fixed numbers; with no matching row the invalid QVariant converts to 0.
qint64 planCodeOf(const QString& title)
{
    return scalar(QStringLiteral("SELECT code FROM planoftreat WHERE plan_name = ?"), {title}).toLongLong();
}

}  // namespace

// Qt Test runs each private slot as a test; every slot ending in _data fills a table whose rows
// are fed, one run per row, to the slot of the same name, which reads them with QFETCH.
class ClinicalFileTest : public QObject {
    Q_OBJECT
private slots:
    void fieldsFollowTheTableColumns();
    void painCodes_data();
    void painCodes();
    void painWords_data();
    void painWords();
    void shippedTitles();
    void olderFileGetsTheTables();
    void saveTwiceLeavesOneRowWithTheSecond();
    void emptyListsDeleteThePatientsRowsOnly();
    void titlesLookedUpAsValues_data();
    void titlesLookedUpAsValues();
    void planListedTwiceAndUnknownCodes();
    void storedOddValuesReadBack_data();
    void storedOddValuesReadBack();
    void patientWithoutFile();
    void failedSaveChangesNothing_data();
    void failedSaveChangesNothing();
};

// The field list must name the s_files columns in exactly their table order, because the store
// pairs field and column by position; the spot checks pin entries whose place or control name
// differs from the usual pattern.
void ClinicalFileTest::fieldsFollowTheTableColumns()
{
    // Stays a default TableDef if no table in the current schema is named s_files.
    clinic::TableDef files;
    for (const clinic::TableDef& t : clinic::currentFileTables())
        if (t.name == QLatin1String("s_files"))
            files = t;
    QStringList names;
    for (const FileField& f : fileFields())
        names << f.field;
    QCOMPARE(names, files.columnNames());
    // 140 fields in all: the patient key sick_files sits second to last and result is last.
    QCOMPARE(names.size(), 140);
    QCOMPARE(names.at(54), QStringLiteral("chief_comp"));
    QCOMPARE(names.at(104), QStringLiteral("Introt_bef"));
    QCOMPARE(names.at(137), QStringLiteral("aim_of_tr"));
    QCOMPARE(names.at(138), QStringLiteral("sick_files"));
    QCOMPARE(names.last(), QStringLiteral("result"));
    // Entry 53 is tied to a label control and carries its own index as its mark.
    QCOMPARE(fileFields().at(53).control, QStringLiteral("Label2_53"));
    QCOMPARE(fileFields().at(53).mark, 53);
    QCOMPARE(fileFields().at(128).control, QStringLiteral("Text57"));
    QCOMPARE(fileFields().at(134).control, QStringLiteral("Text67"));
    QCOMPARE(fileFields().last().control, QStringLiteral("Text68"));
}

// A word's code depends on the field it is read for: "Constant" is 1 as a type but 3 as a process.
// A result of 0 means no word matched.
void ClinicalFileTest::painCodes_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    QTest::newRow("Constant is a type") << "p_type" << "Constant" << 1;
    QTest::newRow("Constant is a process") << "p_procc" << "Constant" << 3;
    QTest::newRow("Intermittent") << "p_type" << "Intermittent" << 2;
    QTest::newRow("Gradual") << "p_oncet" << "Gradual" << 2;
    QTest::newRow("Early morning") << "p_time" << "Early morning" << 3;
    QTest::newRow("Decrease") << "p_procc" << "Decrease" << 2;
    // Matching is case-sensitive, so the lower-case word gives 0 rather than 1.
    QTest::newRow("letter case counts") << "p_type" << "constant" << 0;
    // What a copied word brings around it is not the word's.
    QTest::newRow("CR LF after Constant") << "p_type" << "Constant\r\n" << 1;
    QTest::newRow("CR LF after Increase") << "p_procc" << "Increase\r\n" << 1;
    QTest::newRow("blanks and marks around") << "p_time" << " \u200FNight\u00A0" << 1;
    // Inside, a run of blanks or a half-space is one blank; no blank at all is another word.
    QTest::newRow("a run of blanks inside is one") << "p_time" << "Early  morning" << 3;
    QTest::newRow("half-space and no-break blank inside") << "p_time" << "Early\u200C\u00A0morning" << 3;
    // Removing the inner blank makes a different word, so it gives 0 and is not matched to "Early
    // morning".
    QTest::newRow("no blank inside") << "p_time" << "Earlymorning" << 0;
    QTest::newRow("half-space and byte-order mark around") << "p_type" << "\uFEFFConstant\u200C" << 1;
    // "Night" is a p_time word, so it has no code under p_oncet.
    QTest::newRow("word of another combo") << "p_oncet" << "Night" << 0;
    QTest::newRow("empty") << "p_time" << "" << 0;
}

// The pain combo named by field turns text into its stored code.
void ClinicalFileTest::painCodes()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(int, code);
    QCOMPARE(painCode(field, text), code);
}

// The reverse of the codes: a code with no word in that field's list, 0, Null or a negative value
// each give an empty string.
void ClinicalFileTest::painWords_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("code");
    QTest::addColumn<QString>("word");
    QTest::newRow("p_time 3") << "p_time" << QVariant(3) << "Early morning";
    QTest::newRow("p_procc 3") << "p_procc" << QVariant(3) << "Constant";
    // p_type has only two words, so code 3 has none even though p_time and p_procc have a third.
    QTest::newRow("p_type 3 has none") << "p_type" << QVariant(3) << "";
    QTest::newRow("0") << "p_type" << QVariant(0) << "";
    QTest::newRow("Null") << "p_oncet" << QVariant() << "";
    QTest::newRow("negative") << "p_oncet" << QVariant(-1) << "";
    QTest::newRow("1") << "p_oncet" << QVariant(1) << "Sudden";
}

void ClinicalFileTest::painWords()
{
    QFETCH(QString, field);
    QFETCH(QVariant, code);
    QFETCH(QString, word);
    QCOMPARE(painWord(field, code), word);
}

// TestDatabase provides the shipped rows. The plan titles must come back sorted case-insensitively
// by title, not in code order.
void ClinicalFileTest::shippedTitles()
{
    TestDatabase db;
    clinic::Connection c;
    ClinicalFileStore store(c);
    const QStringList plans = store.planTitles();
    const QStringList qualities = store.qualityTitles();
    QVERIFY(plans.size() >= 10);
    QVERIFY(qualities.size() >= 10);
    QVERIFY(plans.contains(QStringLiteral("Manual therapy")));
    QVERIFY(qualities.contains(QStringLiteral("Sharp")));
    // Listed by title, whatever their codes.
    QStringList sorted = plans;
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    QCOMPARE(plans, sorted);
    // The first title alphabetically is not the code-1 row, so this list cannot be in code order
    // by chance.
    QVERIFY(planCodeOf(plans.first()) != 1);
}

// Builds a file at schema version 1 with the standard rows and a user, then checks that
// prepareDatabase brings it to at least version 2 with the clinical tables and their shipped rows.
void ClinicalFileTest::olderFileGetsTheTables()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kavosin.db"));
    {
        clinic::Connection c(file);
        clinic::createSchema(c);
        clinic::writeStandardRows(c);
        clinic::setSchemaVersion(c, 1);
        c.exec(QStringLiteral("INSERT INTO users (u_name, u_password) VALUES ('a', 'b')"));
    }
    QString message;
    QCOMPARE(clinic::prepareDatabase(file, &message), clinic::OpenResult::Ok);
    clinic::Connection c(file);
    QVERIFY(clinic::schemaVersion(c) >= 2);
    for (const char* table : {"s_files", "sick_treat_plan", "fileofsick"})
        QVERIFY(clinic::tableExists(c, QLatin1String(table)));
    // 20 shipped plans and 13 shipped qualities; a count that differs means the rows were left out
    // or added twice.
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM planoftreat")).toInt(), 20);
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM qualityofpain")).toInt(), 13);
    QCOMPARE(clinic::columnNames(c, QStringLiteral("s_files")).last(), QStringLiteral("result"));
}

// The window's words for one file; seed makes two files differ in every field.
static ClinicalFile sample(int seed)
{
    // Fills every field from its kind so that seeds 1 and 2 differ everywhere. Marks and ticks
    // come from the parity of name length plus seed, texts carry the field name, the seed, a quote
    // and a non-Latin letter, and the quality is Sharp for seed 1 and Dull otherwise.
    ClinicalFile f = ClinicalFile::empty();
    for (const FileField& field : fileFields()) {
        switch (field.kind) {
        case FieldKind::Mark:
        // For "bim1" (length 4): seed 1 gives 5, odd, so false; seed 2 gives 6, so true.
        case FieldKind::YesNo: f.values[field.field] = (field.field.size() + seed) % 2 == 0; break;
        case FieldKind::Text:
            f.values[field.field] = QStringLiteral("%1 %2 'ی'").arg(field.field).arg(seed);
            break;
        case FieldKind::Quality: f.values[field.field] = seed == 1 ? QStringLiteral("Sharp") : QStringLiteral("Dull"); break;
        // Seed 1 takes the field's second word and seed 2 the first, so each pain field needs at
        // least two words.
        case FieldKind::Pain: f.values[field.field] = painWords(field.field).at(seed % 2); break;
        case FieldKind::Intensity: f.values[field.field] = seed + 4; break;
        // Left unset: the patient is given to save as its own argument.
        case FieldKind::PatientKey: break;
        }
    }
    f.plans = {QStringLiteral("Stretching"), QStringLiteral("Gait training")};
    f.documents = {QStringLiteral("/scans/%1/mri.pdf").arg(seed)};
    return f;
}

// Saving twice for one patient must update that patient's single s_files row and replace both the
// plan rows and the document rows with the second file's, leaving nothing of the first.
void ClinicalFileTest::saveTwiceLeavesOneRowWithTheSecond()
{
    TestDatabase db;
    clinic::Connection c;
    ClinicalFileStore store(c);
    store.save(QStringLiteral("7"), sample(1));
    ClinicalFile second = sample(2);
    second.plans = {QStringLiteral("Pain relief")};
    // A path with blanks around and inside it is stored and read back exactly as given.
    second.documents = {QStringLiteral("/a.jpg"), QStringLiteral(" /b c.jpg ")};
    store.save(QStringLiteral("7"), second);
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM s_files WHERE sick_files = 7")).toInt(), 1);
    QCOMPARE(scalar(QStringLiteral("SELECT chief_comp FROM s_files WHERE sick_files = 7")).toString(),
             QStringLiteral("chief_comp 2 'ی'"));
    QCOMPARE(column(QStringLiteral("SELECT stp_code FROM sick_treat_plan WHERE scode = 7")),
             QStringList{QString::number(planCodeOf(QStringLiteral("Pain relief")))});
    QCOMPARE(column(QStringLiteral("SELECT fileaddress FROM fileofsick WHERE scode = 7 ORDER BY rowid")),
             second.documents);
    // Blanks around the typed key are ignored when loading.
    const std::optional<ClinicalFile> back = store.load(QStringLiteral(" 7 "));
    QVERIFY(back);
    QCOMPARE(back->values, second.values);
    QCOMPARE(back->plans, second.plans);
    QCOMPARE(back->documents, second.documents);
    QCOMPARE(back->patientKey.toLongLong(), 7);
}

// Saving empty plan and document lists removes only that patient's rows; patient 4 keeps its two
// plans and one document.
void ClinicalFileTest::emptyListsDeleteThePatientsRowsOnly()
{
    TestDatabase db;
    clinic::Connection c;
    ClinicalFileStore store(c);
    store.save(QStringLiteral("3"), sample(1));
    store.save(QStringLiteral("4"), sample(1));
    ClinicalFile emptied = sample(1);
    emptied.plans.clear();
    emptied.documents.clear();
    store.save(QStringLiteral("3"), emptied);
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM sick_treat_plan WHERE scode = 3")).toInt(), 0);
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM fileofsick WHERE scode = 3")).toInt(), 0);
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM sick_treat_plan WHERE scode = 4")).toInt(), 2);
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM fileofsick WHERE scode = 4")).toInt(), 1);
}

// Titles are matched ignoring blanks around them and letter case; a title that matches nothing
// gives code 0.
void ClinicalFileTest::titlesLookedUpAsValues_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("found");
    QTest::newRow("exact") << "Core stabilization" << true;
    QTest::newRow("blanks and case") << "  core STABILIZATION " << true;
    // SQL-looking text with quotes must match neither the "Core stabilization" row nor the
    // "Patient's own" rows.
    QTest::newRow("single quote") << "Patient's own' OR '1'='1" << false;
    QTest::newRow("unknown") << "Acupuncture" << false;
    QTest::newRow("empty") << "" << false;
}

void ClinicalFileTest::titlesLookedUpAsValues()
{
    QFETCH(QString, title);
    QFETCH(bool, found);
    TestDatabase db;
    clinic::Connection c;
    // A title holding a quote is found by its own text.
    c.exec(QStringLiteral("INSERT INTO planoftreat (code, plan_name) VALUES (90, ?)"), {QStringLiteral("Patient's own")});
    c.exec(QStringLiteral("INSERT INTO qualityofpain (code, q_name) VALUES (91, ?)"), {QStringLiteral("Patient's own")});
    ClinicalFileStore store(c);
    QCOMPARE(store.planCode(title), found ? planCodeOf(QStringLiteral("Core stabilization")) : 0);
    QCOMPARE(store.planCode(QStringLiteral("Patient's own")), 90);
    QCOMPARE(store.qualityCode(QStringLiteral(" patient's OWN")), 91);
    // No test title names a quality, so each gives 0, "Core stabilization" included.
    QCOMPARE(store.qualityCode(title), 0);
    ClinicalFile f = sample(1);
    f.plans = {title};
    // An unknown quality title is stored as code 0 in pqulity.
    f.values[QStringLiteral("pqulity")] = title;
    store.save(QStringLiteral("5"), f);
    QCOMPARE(scalar(QStringLiteral("SELECT stp_code FROM sick_treat_plan WHERE scode = 5")).toLongLong(),
             found ? planCodeOf(QStringLiteral("Core stabilization")) : 0);
    QCOMPARE(scalar(QStringLiteral("SELECT pqulity FROM s_files WHERE sick_files = 5")).toInt(), 0);
    // 20 shipped plans plus the one added above: saving an unknown title never adds a plan.
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM planoftreat")).toInt(), 21);
}

// Each listed title becomes its own row, in list order: the duplicate is kept and the unknown
// title is stored as 0 in its place.
void ClinicalFileTest::planListedTwiceAndUnknownCodes()
{
    TestDatabase db;
    clinic::Connection c;
    ClinicalFileStore store(c);
    ClinicalFile f = sample(1);
    f.plans = {QStringLiteral("Heat therapy"), QStringLiteral("No such plan"), QStringLiteral("Heat therapy")};
    store.save(QStringLiteral("9"), f);
    const qint64 heat = planCodeOf(QStringLiteral("Heat therapy"));
    QCOMPARE(column(QStringLiteral("SELECT stp_code FROM sick_treat_plan WHERE scode = 9 ORDER BY rowid")),
             (QStringList{QString::number(heat), QStringLiteral("0"), QString::number(heat)}));
    // Code 0 names no plan: shown twice, the unknown one not at all.
    QCOMPARE(store.load(QStringLiteral("9"))->plans,
             (QStringList{QStringLiteral("Heat therapy"), QStringLiteral("Heat therapy")}));
}

// Rows written straight into s_files with one field set, to show how load reads values the window
// would not store: a mark is set only by 1, a tick is set by -1 but not by Null, and codes with no
// word or no quality row read as empty text.
void ClinicalFileTest::storedOddValuesReadBack_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("shown");
    QTest::newRow("mark -1 is clear") << "body54" << QVariant(-1) << QVariant(false);
    QTest::newRow("mark 2 is clear") << "body1" << QVariant(2) << QVariant(false);
    QTest::newRow("mark Null is clear") << "body1" << QVariant() << QVariant(false);
    QTest::newRow("mark 1 is set") << "body54" << QVariant(1) << QVariant(true);
    QTest::newRow("Null text") << "chief_comp" << QVariant() << QVariant(QString());
    QTest::newRow("blanks kept") << "social" << QVariant(QStringLiteral("  ")) << QVariant(QStringLiteral("  "));
    QTest::newRow("yes/no -1 is ticked") << "bim3" << QVariant(-1) << QVariant(true);
    QTest::newRow("yes/no Null") << "bim3" << QVariant() << QVariant(false);
    QTest::newRow("p_type 0") << "p_type" << QVariant(0) << QVariant(QString());
    QTest::newRow("p_type 3") << "p_type" << QVariant(3) << QVariant(QString());
    QTest::newRow("p_time 3") << "p_time" << QVariant(3) << QVariant(QStringLiteral("Early morning"));
    QTest::newRow("quality without a row") << "pqulity" << QVariant(77) << QVariant(QString());
    QTest::newRow("quality Null") << "pqulity" << QVariant() << QVariant(QString());
    // A Null intensity reads back as 0, not as a Null value.
    QTest::newRow("intensity Null") << "intensof" << QVariant() << QVariant(0);
    QTest::newRow("result Null") << "result" << QVariant() << QVariant(QString());
}

void ClinicalFileTest::storedOddValuesReadBack()
{
    QFETCH(QString, field);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, shown);
    TestDatabase db;
    clinic::Connection c;
    // The field name is spliced into the statement and the value bound; every other column of the
    // row stays Null.
    c.exec(QStringLiteral("INSERT INTO s_files (sick_files, %1) VALUES (12, ?)").arg(field), {stored});
    ClinicalFileStore store(c);
    const std::optional<ClinicalFile> f = store.load(QStringLiteral("12"));
    QVERIFY(f);
    QCOMPARE(f->values.value(field), shown);
}

// A patient with no s_files row, or a key that is not a number, gives no file.
void ClinicalFileTest::patientWithoutFile()
{
    TestDatabase db;
    clinic::Connection c;
    ClinicalFileStore store(c);
    store.save(QStringLiteral("1"), sample(1));
    QVERIFY(!store.load(QStringLiteral("2")));
    QVERIFY(!store.load(QStringLiteral("bimar")));
    const ClinicalFile e = ClinicalFile::empty();
    // 139 values, one fewer than the 140 fields.
    QCOMPARE(e.values.size(), 139);
    QCOMPARE(e.values.value(QStringLiteral("body1")), QVariant(false));
    QCOMPARE(e.values.value(QStringLiteral("result")), QVariant(QString()));
}

// Each trigger aborts one step of a save; patient "1" already has a file, so its save edits, while
// "2" takes the path that adds a new file.
void ClinicalFileTest::failedSaveChangesNothing_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("patient");
    QTest::newRow("file row edited") << "BEFORE UPDATE ON s_files" << "1";
    QTest::newRow("file row added") << "BEFORE INSERT ON s_files" << "2";
    QTest::newRow("plans deleted") << "BEFORE DELETE ON sick_treat_plan" << "1";
    // Refuses an insert only when the patient already has exactly one plan row, so the save fails
    // part-way through writing its plans.
    QTest::newRow("second plan row")
        << "BEFORE INSERT ON sick_treat_plan WHEN (SELECT count(*) FROM sick_treat_plan WHERE scode = NEW.scode) = 1"
        << "1";
    QTest::newRow("documents deleted") << "BEFORE DELETE ON fileofsick" << "1";
    QTest::newRow("first document row of a new file") << "BEFORE INSERT ON fileofsick" << "2";
}

// Whichever step is refused, the save must throw DbError and leave all three tables exactly as
// before. The trigger is created through the store's own connection.
void ClinicalFileTest::failedSaveChangesNothing()
{
    QFETCH(QString, trigger);
    QFETCH(QString, patient);
    TestDatabase db;
    clinic::Connection c;
    ClinicalFileStore store(c);
    store.save(QStringLiteral("1"), sample(1));
    // One "|"-joined line per row, tables in a fixed order and rows by rowid, so any changed,
    // added or removed row alters the list.
    auto dump = [&] {
        QStringList rows;
        for (const char* table : {"s_files", "sick_treat_plan", "fileofsick"}) {
            auto q = c.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(table)));
            while (q.next()) {
                QStringList cells;
                for (int i = 0; i < q.record().count(); ++i)
                    cells << q.value(i).toString();
                rows << cells.join(QLatin1Char('|'));
            }
        }
        return rows;
    };
    const QStringList before = dump();
    c.exec(QStringLiteral("CREATE TRIGGER refuse %1 BEGIN SELECT RAISE(ABORT, 'refused'); END").arg(trigger));
    QVERIFY_THROWS_EXCEPTION(clinic::DbError, store.save(patient, sample(2)));
    QCOMPARE(dump(), before);
    // The connection is usable again at once.
    c.exec(QStringLiteral("DROP TRIGGER refuse"));
    store.save(patient, sample(2));
    // sample is deterministic, so a second call gives values equal to those saved.
    QCOMPARE(store.load(patient)->values, sample(2).values);
}

// Runs the tests with a core application only; the .moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(ClinicalFileTest)
#include "test_clinical_file.moc"

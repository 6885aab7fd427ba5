/*
 * Tests prepareDatabase and the schema it writes. initTestCase makes one new file with the default
 * first account. Tests that only read open that file through made(), tests that change one work on
 * a CopiedFile, and tests that need an unusual file build it in their own QTemporaryDir. The
 * checks cover the results Created, Ok, NewerVersion, NotADatabase and CannotOpen, and that
 * refused files keep every byte and gain no file beside them. They also cover the tables and
 * standard rows against currentFileTables, the admin account rules, upgrade steps, and which index
 * SQLite's query plan names for the lookup queries.
 */
#include <QtTest>

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include "common/database.h"
#include "common/database_file.h"
#include "common/password.h"
#include "common/schema.h"
#include "common/text_services.h"

using namespace clinic;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares equal only to
// empty content.
QByteArray fileBytes(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// QVERIFY returns from this helper alone on failure; the failure is recorded and the calling test
// goes on.
void writeBytes(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// master can name sqlite_temp_master to list a connection's own temporary tables. Names starting
// with sqlite_ are left out, among them sqlite_sequence, where AUTOINCREMENT keeps its counters.
QStringList tableNames(Connection& c, const QString& master = QStringLiteral("sqlite_master"))
{
    QStringList names;
    auto q = c.exec(QStringLiteral("SELECT name FROM %1 WHERE type = 'table' AND name NOT LIKE "
                                        "'sqlite_%' ORDER BY name")
                             .arg(master));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// Column 3 of an EXPLAIN QUERY PLAN row is its detail text, which names the table scanned or
// searched and any index used; the index checks look there.
QStringList queryPlan(Connection& c, const QString& sql, const QVariantList& params)
{
    QStringList details;
    auto q = c.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params);
    while (q.next())
        details << q.value(3).toString();
    return details;
}

// A new database file in its own temporary folder.
struct NewFile {
    QTemporaryDir dir;
    // Members start in declaration order. dir must exist before file takes its path, and result
    // comes last because prepareDatabase runs in its initializer.
    QString file = dir.filePath(QStringLiteral("kavosin.db"));
    QString message;  // before result: the constructor writes it
    OpenResult result;
    // Default options leave the account to adminAccount's environment and default rules, which
    // give admin with password admin when both variables are unset.
    explicit NewFile(const AdminOptions& admin = {})
        : result(prepareDatabase(file, &message, admin)) {}
};

// A byte copy of a file made before, in its own temporary folder: a new file to change.
struct CopiedFile {
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("kavosin.db"));
    bool copied = false;
    // copied keeps QFile::copy's result; every test that uses a copy verifies it before opening
    // the file.
    explicit CopiedFile(const QString& from) { copied = QFile::copy(from, file); }
};

}  // namespace

// QTest runs the private slots in declaration order, and each _data slot supplies the rows for the
// function of the same name.
class TestSchema : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void newFileHoldsEveryTable_data();
    void newFileHoldsEveryTable();
    void noOtherTablesInTheFile();
    void declaredKinds_data();
    void declaredKinds();
    void versionIsWritten();
    void numberReadsUseIndexes();
    void noTemporaryFileStaysBehind();
    void regionsAreKeys1To17();
    void diagnosesAreCodes1To18();
    void servicesAreKeys18To39();
    void insurers_data();
    void insurers();
    void specialtyCodeThreeExists();
    void sentencesAndEmptyProfile();
    void standardTextsUseArabicYeh();
    void firstAccountIsHashedDefault();
    void firstAccountFromOptions();
    void adminAccountSettings_data();
    void adminAccountSettings();
    void counterNotReused_data();
    void counterNotReused();
    void existingCurrentFileIsOk();
    void newerVersionIsRefusedUntouched();
    void unusualFolderNames_data();
    void unusualFolderNames();
    void newerVersionWhileAnotherConnectionIsOpen();
    void notADatabaseIsRefusedUntouched_data();
    void notADatabaseIsRefusedUntouched();
    void otherProgramsDatabaseIsRefused();
    void emptyFilesAreMadeAnew_data();
    void emptyFilesAreMadeAnew();
    void missingFolderIsCreated();
    void unusablePlaceReportsCannotOpen();
    void upgradeStepsRunInOrder();
    void missingUpgradeStepRollsBack();
    void patientTableHasLaterFields();
    void keystrokeLookupsUseIndexes_data();
    void keystrokeLookupsUseIndexes();
    void scratchTablesBelongToOneConnection();
    void olderFileGetsTheEightCharacterValidityDate();
    void olderFileFindsNamesWithMarksAtTheirEnds_data();
    void olderFileFindsNamesWithMarksAtTheirEnds();

private:
    // One new file, made once: the tests that only read a new file read it, those that change
    // one change a copy of it. Making a file hashes the first account's password, which on a
    // loaded machine took most of this test's time when every test made its own.
    std::unique_ptr<NewFile> m_made;
    // m_made is set in initTestCase, so made() is usable only from then on.
    const QString& made() const { return m_made->file; }
};

// Clearing both variables makes the shared file's first account admin with password admin, which
// firstAccountIsHashedDefault relies on.
void TestSchema::initTestCase()
{
    qunsetenv("CLINIC_ADMIN_USER");
    qunsetenv("CLINIC_ADMIN_PASSWORD");
    m_made = std::make_unique<NewFile>();
    // The temporary folder starts empty, so the file must be Created.
    QCOMPARE(m_made->result, OpenResult::Created);
}

void TestSchema::newFileHoldsEveryTable_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");  // counter key, empty when the table has none
    // Key names are matched case-sensitively against the stored CREATE text, so the definitions
    // must spell "h_AUTOcode" in exactly that case.
    const QList<QPair<QString, QString>> tables = {
        {"users", ""},          {"sokhanan", ""},         {"sabetha", ""},
        {"aza", "o_autocode"},  {"tashkhis", "t_autocode"}, {"doctor_takhasos", "dt_code"},
        {"bime", "bimcode"},    {"khedmat", "kh_autocode"}, {"doctors", "d_autocode"},
        {"hamkar", "h_autocode"}, {"sick", "s_autocode"}, {"khadamat", "kh_autocode"},
        {"list_of_khadamat", ""}, {"list_of_khadamat2", ""}, {"list_of_khadamat3", ""},
        {"list_of_khadamat4", ""}, {"pardakhtiha", ""},
        // Clinical files.
        {"s_files", ""}, {"sick_treat_plan", ""}, {"fileofsick", ""}, {"planoftreat", ""}, {"qualityofpain", ""},
        // Clinic expenses.
        {"hazineh", "h_autocode"}, {"rep_hazineh", ""}, {"karkonan", "k_autocode"},
        {"hazinehha", "h_AUTOcode"}, {"hazin_mahal", "h_AUTOcode"},
        // Supplementary certificate.
        {"rep_takmili", ""},
        // The clinical file report.
        {"rep_of_s_files", ""},
        // The day schedule and the visit list.
        {"sabet2", ""}, {"nobatdehi", ""}, {"nobat_temp", ""},
    };
    for (const auto& [table, key] : tables)
        QTest::newRow(qPrintable(table)) << table << key;
}

void TestSchema::newFileHoldsEveryTable()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    Connection c(made());
    QVERIFY(tableExists(c, table));

    // The columns are those of the definition, in its order.
    QStringList expected;
    // expected gets the column list of the definition with the same name. It stays empty if no
    // definition has the table, which the next check fails.
    for (const TableDef& t : currentFileTables())
        if (t.name == table)
            expected = t.columnNames();
    QVERIFY(!expected.isEmpty());
    QCOMPARE(columnNames(c, table), expected);

    // sqlite_master keeps each CREATE TABLE statement as it was run, so the key's declaration can
    // be read back from it.
    const QString sql = c.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"),
                                 {table}).toString();
    if (!key.isEmpty()) {
        QVERIFY2(sql.contains(key + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT")),
                 qPrintable(sql));
    } else {
        // Tables without a counter declare no primary key at all and keep SQLite's own rowid.
        QVERIFY2(!sql.contains(QStringLiteral("PRIMARY KEY")), qPrintable(sql));
    }
}

void TestSchema::noOtherTablesInTheFile()
{
    Connection c(made());
    QStringList expected;
    for (const TableDef& t : currentFileTables())
        expected << t.name;
    expected.sort();
    // The sorted stored tables must equal the definitions' names: none missing and none extra.
    QCOMPARE(tableNames(c), expected);
    // The scratch lists are never in the file.
    QVERIFY(!tableExists(c, QStringLiteral("temp_list_of_khadamat")));
}

void TestSchema::declaredKinds_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("declared");
    QTest::newRow("sick.vazn") << "sick" << "vazn" << "SMALLINT";
    QTest::newRow("sick.ghad") << "sick" << "ghad" << "SMALLINT";
    QTest::newRow("sick.s_address") << "sick" << "s_address" << "VARCHAR(85)";
    QTest::newRow("sick.tel") << "sick" << "tel" << "VARCHAR(15)";
    QTest::newRow("sick.mob") << "sick" << "mob" << "VARCHAR(15)";
    QTest::newRow("sick.s_bm_k") << "sick" << "s_bm_k" << "INTEGER";
    QTest::newRow("bime.mab_dolati") << "bime" << "mab_dolati" << "NUMERIC";
    QTest::newRow("bime.bim_sahm") << "bime" << "bim_sahm" << "DOUBLE";
    QTest::newRow("khedmat.tedad_k") << "khedmat" << "tedad_k" << "DOUBLE";
    QTest::newRow("khadamat.num_of_K") << "khadamat" << "num_of_K" << "DOUBLE";
    QTest::newRow("khadamat.kh_end_date") << "khadamat" << "kh_end_date" << "VARCHAR(8)";
    QTest::newRow("list.k_of_this") << "list_of_khadamat" << "k_of_this" << "DOUBLE";
    QTest::newRow("pardakhtiha.mablagh") << "pardakhtiha" << "mablagh" << "NUMERIC";
}

void TestSchema::declaredKinds()
{
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(QString, declared);
    Connection c(made());
    QCOMPARE(c.scalar(QStringLiteral("SELECT type FROM pragma_table_info(?) WHERE name = ?"),
                      {table, field}).toString(),
             declared);
}

void TestSchema::versionIsWritten()
{
    Connection c(made());
    QCOMPARE(schemaVersion(c), SchemaVersion);
}

void TestSchema::noTemporaryFileStaysBehind()
{
    NewFile f;
    QCOMPARE(f.result, OpenResult::Created);
    // The success message names the file with native separators.
    QVERIFY(f.message.contains(QDir::toNativeSeparators(f.file)));
    // Only the database remains in the folder: no journal, log or temporary copy from the
    // creation.
    QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("kavosin.db")});
}

void TestSchema::regionsAreKeys1To17()
{
    Connection c(made());
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM aza")).toInt(), 17);
    QCOMPARE(c.scalar(QStringLiteral("SELECT min(o_autocode) FROM aza")).toInt(), 1);
    QCOMPARE(c.scalar(QStringLiteral("SELECT max(o_autocode) FROM aza")).toInt(), 17);
    // Every region also has its code equal to its key and a non-blank name. Count 17, smallest key
    // 1 and largest 17 leave room only for keys 1..17, each once since the key is unique.
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM aza WHERE o_code = o_autocode AND "
                                     "length(trim(o_name)) > 0")).toInt(), 17);
}

void TestSchema::diagnosesAreCodes1To18()
{
    Connection c(made());
    // 18 distinct codes between 1 and 18 and 18 rows in all mean codes 1 to 18, each once.
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(DISTINCT t_code) FROM tashkhis WHERE t_code "
                                     "BETWEEN 1 AND 18")).toInt(), 18);
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM tashkhis")).toInt(), 18);
    // The default diagnosis of a new prescription, found by its exact title.
    QCOMPARE(c.scalar(QStringLiteral("SELECT t_code FROM tashkhis WHERE t_name = ?"),
                      {QStringLiteral("ساير بيماريها")}).toInt(), 18);
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(DISTINCT t_name) FROM tashkhis")).toInt(), 18);
}

void TestSchema::servicesAreKeys18To39()
{
    Connection c(made());
    // 22 rows between keys 18 and 39 (39 - 18 + 1 = 22) fill that range with no gap.
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM khedmat")).toInt(), 22);
    QCOMPARE(c.scalar(QStringLiteral("SELECT min(kh_autocode) FROM khedmat")).toInt(), 18);
    QCOMPARE(c.scalar(QStringLiteral("SELECT max(kh_autocode) FROM khedmat")).toInt(), 39);
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM khedmat WHERE length(trim(kh_code)) > 0 "
                                     "AND length(trim(kh_name)) > 0 AND length(trim(en_name)) > 0 "
                                     "AND tedad_k > 0 AND olaviat = 0")).toInt(), 22);
    // Codes and titles are unique: the dialogs find a service by either.
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(DISTINCT trim(kh_code)) FROM khedmat")).toInt(), 22);
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(DISTINCT trim(kh_name)) FROM khedmat")).toInt(), 22);
    // Both sizes of service occur, below 5 K and from 5 K up.
    QVERIFY(c.scalar(QStringLiteral("SELECT count(*) FROM khedmat WHERE tedad_k < 5")).toInt() > 0);
    QVERIFY(c.scalar(QStringLiteral("SELECT count(*) FROM khedmat WHERE tedad_k >= 5")).toInt() > 0);
}

void TestSchema::insurers_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("title");  // empty: any title
    QTest::newRow("100") << 100 << QString();
    QTest::newRow("103") << 103 << QStringLiteral("تامين اجتماعي");
    QTest::newRow("104") << 104 << QStringLiteral("نيروهاي مسلح");
    QTest::newRow("105") << 105 << QStringLiteral("خدمات درماني");
}

void TestSchema::insurers()
{
    QFETCH(int, code);
    QFETCH(QString, title);
    Connection c(made());
    // Four insurers in all, and the code being looked up sits on exactly one row.
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM bime")).toInt(), 4);
    Recordset rs(c, QStringLiteral("bime"), Criteria::number(QStringLiteral("bim_code"), double(code)));
    QCOMPARE(rs.recordCount(), 1);
    if (!title.isEmpty())
        QCOMPARE(rs.text(QStringLiteral("bim_name")), title);
    QVERIFY(!rs.text(QStringLiteral("bim_name")).trimmed().isEmpty());
    QVERIFY(rs.value(QStringLiteral("mab_dolati")).toDouble() > 0);
    // The private tariff is never below the government one.
    QVERIFY(rs.value(QStringLiteral("mab_khosoosi")).toDouble() >=
            rs.value(QStringLiteral("mab_dolati")).toDouble());
    QVERIFY(rs.value(QStringLiteral("numof_k")).toInt() > 0);
    QVERIFY(rs.value(QStringLiteral("tedad_ozv")).toInt() > 0);
    // One share mode: a percentage with no rial share.
    QCOMPARE(rs.value(QStringLiteral("bim_sahm_rial")).toDouble(), 0.0);
    QVERIFY(!rs.text(QStringLiteral("filname")).trimmed().isEmpty());
    // phis_code must hold a value, not Null.
    QVERIFY(!rs.isNull(QStringLiteral("phis_code")));
}

void TestSchema::specialtyCodeThreeExists()
{
    Connection c(made());
    // Code 3 must exist with a non-blank name, and there must be at least three specialties.
    QVERIFY(!c.scalar(QStringLiteral("SELECT dt_name FROM doctor_takhasos WHERE dt_code = 3"))
                 .toString().trimmed().isEmpty());
    QVERIFY(c.scalar(QStringLiteral("SELECT count(*) FROM doctor_takhasos")).toInt() >= 3);
}

void TestSchema::sentencesAndEmptyProfile()
{
    Connection c(made());
    QVERIFY(c.scalar(QStringLiteral("SELECT count(*) FROM sokhanan")).toInt() >= 12);
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM sokhanan WHERE jomle IS NULL OR "
                                     "length(trim(jomle)) = 0")).toInt(), 0);
    // recno is unique: the distinct count equals the row count.
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(DISTINCT recno) FROM sokhanan")).toInt(),
             c.scalar(QStringLiteral("SELECT count(*) FROM sokhanan")).toInt());
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM sokhanan WHERE recno < 0 OR recno > 1147"))
                 .toInt(), 0);
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM sabetha")).toInt(), 0);
    // The day schedule starts from the clinic's usual day: one settings row.
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM sabet2")).toInt(), 1);
    // The six settings fields joined with blanks give one string to compare at once.
    QCOMPARE(c.scalar(QStringLiteral("SELECT am_az || ' ' || am_ta || ' ' || pm_az || ' ' || pm_ta || ' ' || "
                                     "avg_time || ' ' || takht FROM sabet2")).toString(),
             QStringLiteral("08:00 12:00 16:00 20:00 30 6"));
}

void TestSchema::standardTextsUseArabicYeh()
{
    // The system's own texts use the Arabic yeh; the standard rows follow it so that the
    // titles match what the windows compare with.
    Connection c(made());
    // U+06CC is the Persian yeh and U+0643 the Arabic kaf; no standard text may hold either.
    const QString persianYeh(QChar(0x06CC));
    const QString arabicKaf(QChar(0x0643));
    const QList<QPair<QString, QString>> texts = {
        {"aza", "o_name"}, {"tashkhis", "t_name"}, {"khedmat", "kh_name"},
        {"bime", "bim_name"}, {"doctor_takhasos", "dt_name"}, {"sokhanan", "jomle"}};
    for (const auto& [table, field] : texts) {
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE instr(%2, ?) > 0 OR instr(%2, ?) > 0")
                              .arg(table, field),
                          {persianYeh, arabicKaf}).toInt(),
                 0);
    }
}

void TestSchema::firstAccountIsHashedDefault()
{
    qunsetenv("CLINIC_ADMIN_USER");
    qunsetenv("CLINIC_ADMIN_PASSWORD");
    Connection c(made());
    // A new file has exactly one account.
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM users")).toInt(), 1);
    Recordset rs(c, QStringLiteral("users"));
    QCOMPARE(rs.text(QStringLiteral("u_name")), QStringLiteral("admin"));
    const QString stored = rs.text(QStringLiteral("u_password"));
    // "$argon2id$" starts an Argon2id hash in its standard encoded form.
    QVERIFY(stored.startsWith(QStringLiteral("$argon2id$")));
    QVERIFY(isPasswordHash(stored));
    QVERIFY(verifyPassword(stored, QStringLiteral("admin")));
    // Verification is exact: a different letter case or a trailing blank fails.
    QVERIFY(!verifyPassword(stored, QStringLiteral("Admin")));
    QVERIFY(!verifyPassword(stored, QStringLiteral("admin ")));
    QVERIFY(!verifyPassword(stored, QStringLiteral("password")));
}

void TestSchema::firstAccountFromOptions()
{
    // A non-Latin user name and a password with a blank in it are stored and verified as given.
    NewFile f(AdminOptions{QStringLiteral("مدير"), QStringLiteral("s3cret pass")});
    QCOMPARE(f.result, OpenResult::Created);
    Connection c(f.file);
    Recordset rs(c, QStringLiteral("users"));
    QCOMPARE(rs.recordCount(), 1);
    QCOMPARE(rs.text(QStringLiteral("u_name")), QStringLiteral("مدير"));
    QVERIFY(verifyPassword(rs.text(QStringLiteral("u_password")), QStringLiteral("s3cret pass")));
    QVERIFY(!verifyPassword(rs.text(QStringLiteral("u_password")), QStringLiteral("admin")));
}

void TestSchema::adminAccountSettings_data()
{
    QTest::addColumn<QString>("envUser");
    QTest::addColumn<QString>("envPassword");
    QTest::addColumn<QString>("optUser");
    QTest::addColumn<QString>("optPassword");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    // Each field resolves on its own: an option wins over the environment and the environment over
    // the default "admin". So a user option alone still leaves the password at its default.
    QTest::newRow("defaults") << "" << "" << "" << "" << "admin" << "admin";
    QTest::newRow("environment") << "boss" << "pw1" << "" << "" << "boss" << "pw1";
    QTest::newRow("options win") << "boss" << "pw1" << "chief" << "pw2" << "chief" << "pw2";
    QTest::newRow("only a user option") << "" << "" << "chief" << "" << "chief" << "admin";
    QTest::newRow("only a password in env") << "" << "pw1" << "" << "" << "admin" << "pw1";
}

void TestSchema::adminAccountSettings()
{
    QFETCH(QString, envUser);
    QFETCH(QString, envPassword);
    QFETCH(QString, optUser);
    QFETCH(QString, optPassword);
    QFETCH(QString, user);
    QFETCH(QString, password);
    // An empty column means the variable is unset, not set to an empty value.
    if (envUser.isEmpty())
        qunsetenv("CLINIC_ADMIN_USER");
    else
        qputenv("CLINIC_ADMIN_USER", envUser.toUtf8());
    if (envPassword.isEmpty())
        qunsetenv("CLINIC_ADMIN_PASSWORD");
    else
        qputenv("CLINIC_ADMIN_PASSWORD", envPassword.toUtf8());
    const AdminAccount a = adminAccount(AdminOptions{optUser, optPassword});
    // Both variables are cleared before the checks, because a failing QCOMPARE returns at once and
    // would leave them set for later tests.
    qunsetenv("CLINIC_ADMIN_USER");
    qunsetenv("CLINIC_ADMIN_PASSWORD");
    QCOMPARE(a.user, user);
    QCOMPARE(a.password, password);
}

void TestSchema::counterNotReused_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("field");  // a field to fill
    QTest::addColumn<int>("firstKey");   // key of the first row added by the program
    // firstKey is what AUTOINCREMENT gives after the standard rows: regions end at key 17, so
    // aza's next key is 18, and services end at 39, giving 40. Tables with no standard rows start
    // at 1.
    QTest::newRow("aza") << "aza" << "o_autocode" << "o_name" << 18;
    QTest::newRow("tashkhis") << "tashkhis" << "t_autocode" << "t_name" << 19;
    QTest::newRow("khedmat") << "khedmat" << "kh_autocode" << "kh_name" << 40;
    QTest::newRow("bime") << "bime" << "bimcode" << "bim_name" << 5;
    QTest::newRow("doctor_takhasos") << "doctor_takhasos" << "dt_code" << "dt_name" << 13;
    QTest::newRow("sick") << "sick" << "s_autocode" << "s_family" << 1;
    QTest::newRow("khadamat") << "khadamat" << "kh_autocode" << "kh_anjam" << 1;
    QTest::newRow("doctors") << "doctors" << "d_autocode" << "d_family" << 1;
    QTest::newRow("hamkar") << "hamkar" << "h_autocode" << "h_namfam" << 1;
}

void TestSchema::counterNotReused()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QString, field);
    QFETCH(int, firstKey);
    CopiedFile f(made());
    QVERIFY(f.copied);
    Connection c(f.file);
    Recordset rs(c, table);
    rs.addNew();
    rs.setValue(field, QStringLiteral("x"));
    const qint64 first = rs.update();
    QCOMPARE(first, qint64(firstKey));
    // The new key is the largest in the table.
    QCOMPARE(c.scalar(QStringLiteral("SELECT max(%1) FROM %2").arg(key, table)).toLongLong(), first);

    // The newest row goes; the next row still gets a key above it.
    deleteWhere(c, table, Criteria::number(key, double(first)));
    rs.addNew();
    rs.setValue(field, QStringLiteral("y"));
    const qint64 second = rs.update();
    QCOMPARE(second, first + 1);
}

void TestSchema::existingCurrentFileIsOk()
{
    CopiedFile f(made());
    QVERIFY(f.copied);
    const QByteArray before = fileBytes(f.file);
    // A stale message must be cleared when the open succeeds.
    QString message = QStringLiteral("stale");
    QCOMPARE(prepareDatabase(f.file, &message), OpenResult::Ok);
    QVERIFY(message.isEmpty());
    // Opening a current file writes nothing to it.
    QCOMPARE(fileBytes(f.file), before);
    // A null message pointer is accepted.
    QCOMPARE(prepareDatabase(f.file, nullptr), OpenResult::Ok);
}

void TestSchema::newerVersionIsRefusedUntouched()
{
    CopiedFile f(made());
    QVERIFY(f.copied);
    {
        // The inner scope closes the connection, so the raised version is on disk before the bytes
        // are read.
        Connection c(f.file);
        setSchemaVersion(c, SchemaVersion + 1);
    }
    const QByteArray before = fileBytes(f.file);
    const QStringList filesBefore = QDir(f.dir.path()).entryList(QDir::Files);
    QString message;
    QCOMPARE(prepareDatabase(f.file, &message), OpenResult::NewerVersion);
    QVERIFY(!message.isEmpty());
    // The message names the file's version, here SchemaVersion + 1.
    QVERIFY2(message.contains(QString::number(SchemaVersion + 1)), qPrintable(message));
    QCOMPARE(fileBytes(f.file), before);
    // Not even a log or lock file beside it.
    QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files), filesBefore);
}

void TestSchema::unusualFolderNames_data()
{
    QTest::addColumn<QString>("folder");
    // Folder names with a blank and non-Latin letters, and with #, ? and %, which have a meaning
    // inside a file URI. "%25" is the percent-encoded form of a percent sign, so a path read as a
    // URI would name a different folder.
    QTest::newRow("persian with blank") << QStringLiteral("داده هاي مطب");
    QTest::newRow("hash") << QStringLiteral("clinic#1");
    QTest::newRow("question mark") << QStringLiteral("why?");
    QTest::newRow("percent") << QStringLiteral("100%25");
}

void TestSchema::unusualFolderNames()
{
    QFETCH(QString, folder);
    QTemporaryDir dir;
    // The folder does not exist yet. prepareDatabase must create it, then find the same file again
    // as Ok, and as NewerVersion once the version is raised.
    const QString file = dir.filePath(folder + QStringLiteral("/kavosin.db"));
    QCOMPARE(prepareDatabase(file, nullptr), OpenResult::Created);
    QCOMPARE(prepareDatabase(file, nullptr), OpenResult::Ok);
    {
        Connection c(file);
        setSchemaVersion(c, SchemaVersion + 1);
    }
    QCOMPARE(prepareDatabase(file, nullptr), OpenResult::NewerVersion);
}

void TestSchema::newerVersionWhileAnotherConnectionIsOpen()
{
    CopiedFile f(made());
    QVERIFY(f.copied);
    Connection other(f.file);
    // other stays open for the whole test, so the newer version may sit only in its log.
    // prepareDatabase must still see it and leave the main file's bytes unchanged.
    setSchemaVersion(other, SchemaVersion + 3);  // stays in the open connection's log
    const QByteArray before = fileBytes(f.file);
    QString message;
    QCOMPARE(prepareDatabase(f.file, &message), OpenResult::NewerVersion);
    QCOMPARE(fileBytes(f.file), before);
    // The other connection still reads its own version afterwards.
    QCOMPARE(schemaVersion(other), SchemaVersion + 3);
}

void TestSchema::notADatabaseIsRefusedUntouched_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Inputs that are not a database of this program: plain text, a file shorter than a header, a
    // 4096-byte pattern, and SQLite's 16-byte header string followed by filler.
    QTest::newRow("text") << QByteArray("Patients of the clinic\r\nname;file\r\n").repeated(20);
    QTest::newRow("short") << QByteArray("SQLite");
    QByteArray binary;
    for (int i = 0; i < 4096; ++i)
        binary.append(char((i * 37 + 11) & 0xFF));
    QTest::newRow("binary") << binary;
    // The length 16 keeps the closing zero byte, which the plain C-string constructor would stop
    // before.
    QByteArray fakeHeader("SQLite format 3\0", 16);
    fakeHeader.append(QByteArray(4080, '\xAB'));
    QTest::newRow("header then garbage") << fakeHeader;
}

void TestSchema::notADatabaseIsRefusedUntouched()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kavosin.db"));
    writeBytes(file, bytes);
    QString message;
    QCOMPARE(prepareDatabase(file, &message), OpenResult::NotADatabase);
    QVERIFY(!message.isEmpty());
    // A refused file keeps its content byte for byte as written, and no other file appears beside
    // it.
    QCOMPARE(fileBytes(file), bytes);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("kavosin.db")});
}

void TestSchema::otherProgramsDatabaseIsRefused()
{
    // A SQLite file without our version belongs to some other program.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kavosin.db"));
    {
        Connection c(file);
        c.exec(QStringLiteral("CREATE TABLE notes (x)"));
        c.exec(QStringLiteral("INSERT INTO notes VALUES (1)"));
    }
    const QByteArray before = fileBytes(file);
    QString message;
    QCOMPARE(prepareDatabase(file, &message), OpenResult::NotADatabase);
    QVERIFY(!message.isEmpty());
    // The foreign database is left exactly as it was.
    QCOMPARE(fileBytes(file), before);
}

void TestSchema::emptyFilesAreMadeAnew_data()
{
    QTest::addColumn<bool>("emptySqlite");  // false: a file of 0 bytes
    QTest::newRow("zero bytes") << false;
    QTest::newRow("empty SQLite file") << true;
}

void TestSchema::emptyFilesAreMadeAnew()
{
    QFETCH(bool, emptySqlite);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kavosin.db"));
    if (emptySqlite) {
        Connection c(file);
        // With the DELETE journal mode the journal is removed after each commit. The create and
        // the drop leave a valid SQLite file that holds no tables.
        c.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        c.exec(QStringLiteral("CREATE TABLE x (a)"));
        c.exec(QStringLiteral("DROP TABLE x"));
    } else {
        writeBytes(file, {});
    }
    QString message;
    // Both a zero-byte file and a database without tables are made anew and reported as Created.
    QCOMPARE(prepareDatabase(file, &message), OpenResult::Created);
    Connection c(file);
    QCOMPARE(schemaVersion(c), SchemaVersion);
    // The standard rows are written as well.
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM aza")).toInt(), 17);
}

void TestSchema::missingFolderIsCreated()
{
    QTemporaryDir dir;
    // Two levels of folders that do not exist yet.
    const QString file = dir.filePath(QStringLiteral("data/clinic/kavosin.db"));
    QCOMPARE(prepareDatabase(file, nullptr), OpenResult::Created);
    QVERIFY(QFileInfo::exists(file));
}

void TestSchema::unusablePlaceReportsCannotOpen()
{
    QTemporaryDir dir;
    // The folder the file should go into is a plain file.
    const QString blocker = dir.filePath(QStringLiteral("data"));
    writeBytes(blocker, "not a folder");
    QString message;
    QCOMPARE(prepareDatabase(blocker + QStringLiteral("/kavosin.db"), &message), OpenResult::CannotOpen);
    QVERIFY(!message.isEmpty());
    // Nothing is created beside the blocking file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("data")});

    // The database path names a folder.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("kavosin.db")));
    QCOMPARE(prepareDatabase(dir.filePath(QStringLiteral("kavosin.db")), &message), OpenResult::CannotOpen);
}

void TestSchema::upgradeStepsRunInOrder()
{
    CopiedFile f(made());
    QVERIFY(f.copied);
    Connection c(f.file);
    // ran records the order in which the steps actually run.
    QStringList ran;
    // Listed out of order on purpose: they run by version.
    const QList<UpgradeStep> steps = {
        {SchemaVersion + 1, QStringLiteral("second"),
         [&](Connection& cc) {
             ran << QStringLiteral("second");
             cc.exec(QStringLiteral("CREATE TABLE extra (a INTEGER)"));
         }},
        {SchemaVersion, QStringLiteral("first"),
         [&](Connection& cc) {
             ran << QStringLiteral("first");
             cc.exec(QStringLiteral("ALTER TABLE aza ADD COLUMN o_note VARCHAR(20) COLLATE NOCASE"));
         }},
    };
    {
        Transaction t(c);
        // Going from SchemaVersion to SchemaVersion + 2 needs the steps starting at SchemaVersion
        // and at SchemaVersion + 1, run in that order; the version then reads SchemaVersion + 2.
        runUpgradeSteps(c, SchemaVersion, SchemaVersion + 2, steps);
        t.commit();
    }
    QCOMPARE(ran, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    QCOMPARE(schemaVersion(c), SchemaVersion + 2);
    QVERIFY(columnNames(c, QStringLiteral("aza")).contains(QStringLiteral("o_note")));
    QVERIFY(tableExists(c, QStringLiteral("extra")));
    // The program's own list has a step for every version below the current one.
    for (int v = 1; v < SchemaVersion; ++v) {
        bool found = false;
        for (const UpgradeStep& s : upgradeSteps())
            found = found || s.from == v;
        QVERIFY2(found, qPrintable(QStringLiteral("no step from %1").arg(v)));
    }
}

void TestSchema::missingUpgradeStepRollsBack()
{
    CopiedFile f(made());
    QVERIFY(f.copied);
    Connection c(f.file);
    const QList<UpgradeStep> steps = {
        {SchemaVersion, QStringLiteral("first"),
         [](Connection& cc) {
             cc.exec(QStringLiteral("ALTER TABLE aza ADD COLUMN o_note VARCHAR(20) COLLATE NOCASE"));
         }},
        // no step from SchemaVersion + 1
    };
    {
        Transaction t(c);
        // The throw comes after the first step ran. t is never committed, and after the scope both
        // the version and the added column are as before, so the first step's change is undone
        // with the rest.
        QVERIFY_THROWS_EXCEPTION(DbError, runUpgradeSteps(c, SchemaVersion, SchemaVersion + 2, steps));
    }
    QCOMPARE(schemaVersion(c), SchemaVersion);
    QVERIFY(!columnNames(c, QStringLiteral("aza")).contains(QStringLiteral("o_note")));
}

void TestSchema::patientTableHasLaterFields()
{
    CopiedFile f(made());
    QVERIFY(f.copied);
    // The lambda's connection closes before the upgrade functions run on the file.
    const QStringList before = [&] {
        Connection c(f.file);
        return columnNames(c, QStringLiteral("sick"));
    }();
    // The last five columns of sick are the fields the load-time upgrade would add.
    QCOMPARE(before.mid(before.size() - 5),
             (QStringList{"vazn", "ghad", "s_address", "tel", "mob"}));
    // The load-time field upgrade finds them there and adds nothing.
    adfild(f.file);
    maketbl(f.file);
    Connection c(f.file);
    QCOMPARE(columnNames(c, QStringLiteral("sick")), before);
}

void TestSchema::keystrokeLookupsUseIndexes_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    // true builds the criteria with Criteria::text, false with Criteria::number.
    QTest::addColumn<bool>("textKey");
    QTest::addColumn<QString>("index");
    QTest::newRow("file number") << "sick" << "s_file" << true << "ix_sick_file";
    QTest::newRow("booklet number") << "sick" << "s_bimcode" << true << "ix_sick_bimcode";
    QTest::newRow("council number") << "doctors" << "d_nezam_code" << true << "ix_doctors_nezam";
    QTest::newRow("service code") << "khedmat" << "kh_code" << true << "ix_khedmat_code";
    QTest::newRow("service title") << "khedmat" << "kh_name" << true << "ix_khedmat_name";
    QTest::newRow("insurer title") << "bime" << "bim_name" << true << "ix_bime_name";
    QTest::newRow("insurer code") << "bime" << "bim_code" << false << "ix_bime_code";
    QTest::newRow("diagnosis code") << "tashkhis" << "t_code" << false << "ix_tashkhis_code";
    QTest::newRow("patient's prescriptions") << "khadamat" << "bimar_code" << false << "ix_khadamat_bimar";
    QTest::newRow("physician's prescriptions") << "khadamat" << "pezeshk_code" << false
                                               << "ix_khadamat_pezeshk";
    QTest::newRow("list 1 rows") << "list_of_khadamat" << "khautocode" << false << "ix_list_of_khadamat";
    QTest::newRow("list 4 rows") << "list_of_khadamat4" << "khautocode" << false << "ix_list_of_khadamat4";
    QTest::newRow("payments") << "pardakhtiha" << "kh_code" << false << "ix_pardakhtiha";
    QTest::newRow("sentence") << "sokhanan" << "recno" << false << "ix_sokhanan_recno";
}

// The next file number's maximum and a shown prescription's physician find, as the entry
// windows write them, read their indexes instead of the table.
void TestSchema::numberReadsUseIndexes()
{
    Connection c(made());
    // fileNumberSql gives the expression the maximum is taken over; the plan must name the index
    // made on that expression.
    const QString file = queryPlan(c, QStringLiteral("SELECT max(%1) FROM sick").arg(fileNumberSql()), {})
                             .join(QLatin1Char('\n'));
    QVERIFY2(file.contains(QStringLiteral("INDEX ix_sick_file_number")), qPrintable(file));
    const QString council = queryPlan(c, QStringLiteral("SELECT rowid FROM doctors WHERE %1 = ?").arg(councilNumberSql()),
                                      {12.0})
                                .join(QLatin1Char('\n'));
    QVERIFY2(council.contains(QStringLiteral("INDEX ix_doctors_nezam_number")), qPrintable(council));
}

void TestSchema::keystrokeLookupsUseIndexes()
{
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(bool, textKey);
    QFETCH(QString, index);
    Connection c(made());
    // Exactly the criteria that the recordsets pass to the engine.
    const Criteria where = textKey ? Criteria::text(field, QStringLiteral(" 123 "))
                                   : Criteria::number(field, QStringLiteral("12a"));
    const QStringList plan =
        queryPlan(c, QStringLiteral("SELECT rowid FROM %1 WHERE %2").arg(table, where.sql), where.params);
    // SQLite says COVERING INDEX when the index alone answers the query; either wording counts.
    QVERIFY2(plan.join(QLatin1Char('\n')).contains(QStringLiteral("USING INDEX ") + index) ||
                 plan.join(QLatin1Char('\n')).contains(QStringLiteral("USING COVERING INDEX ") + index),
             qPrintable(plan.join(QLatin1Char('\n'))));
}

void TestSchema::scratchTablesBelongToOneConnection()
{
    CopiedFile f(made());
    QVERIFY(f.copied);
    Connection entry(f.file);
    Connection other(f.file);
    createScratchTables(entry);
    createScratchTables(entry);  // a second call changes nothing

    // sqlite_temp_master lists only this connection's temporary tables.
    const QStringList temps = tableNames(entry, QStringLiteral("sqlite_temp_master"));
    QCOMPARE(temps, (QStringList{"temp_list_of_khadamat", "temp_list_of_khadamat2",
                                 "temp_list_of_khadamat3", "temp_list_of_khadamat4"}));
    for (const QString& t : temps)
        QCOMPARE(columnNames(entry, t), columnNames(entry, QStringLiteral("list_of_khadamat")));
    // other cannot see entry's temporary tables.
    QVERIFY(!tableExists(other, QStringLiteral("temp_list_of_khadamat")));

    // Rows copy between the stored and the scratch lists with an insert of all fields.
    entry.exec(QStringLiteral("INSERT INTO list_of_khadamat VALUES (7, '903', 2.5)"));
    insertSelect(entry, QStringLiteral("temp_list_of_khadamat"), QStringLiteral("list_of_khadamat"));
    insertSelect(entry, QStringLiteral("temp_list_of_khadamat2"), QStringLiteral("temp_list_of_khadamat"));
    Recordset rs(entry, QStringLiteral("temp_list_of_khadamat2"));
    QCOMPARE(rs.recordCount(), 1);
    QCOMPARE(rs.text(QStringLiteral("kh_int_code")), QStringLiteral("903"));
    QCOMPARE(rs.value(QStringLiteral("k_of_this")).toDouble(), 2.5);

    // Another connection gets its own, empty lists.
    createScratchTables(other);
    // other's list is empty, though entry's holds a row.
    QCOMPARE(other.scalar(QStringLiteral("SELECT count(*) FROM temp_list_of_khadamat")).toInt(), 0);
}

// A file whose text-key and name indexes were made on an earlier key (version 10: the trimmed,
// letter-folded field; version 11: blanks and direction marks trimmed off the ends) gets them
// made again on what the finds now compare: a name stored with marks at its ends and a
// half-space inside is found by its letters with a blank, through its index, rows unchanged.
void TestSchema::olderFileFindsNamesWithMarksAtTheirEnds_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("trimmed");  // the earlier key's trim, %1 the column
    QTest::newRow("version 10") << 10 << QStringLiteral("trim(%1)");
    QTest::newRow("version 11") << 11
                                << QStringLiteral("trim(%1, char(32, 9, 10, 13, 160, 8201, 8239, 8206, 8207, 1564, 8234, "
                                                  "8235, 8236, 8237, 8238, 8294, 8295, 8296, 8297))");
}

void TestSchema::olderFileFindsNamesWithMarksAtTheirEnds()
{
    QFETCH(int, version);
    QFETCH(QString, trimmed);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kavosin.db"));
    // The stored form of the name: marks at both ends and a half-space between its two parts.
    const QString marked = QStringLiteral("\u200Fحسین\u200Cزاده\u200F");
    const QString patients = QStringLiteral("SELECT s_autocode, s_family, s_bimcode FROM sick ORDER BY s_autocode");
    auto rowsOf = [](Connection& c, const QString& sql) {
        QStringList rows;
        auto q = c.exec(sql);
        while (q.next())
            rows << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() + QLatin1Char('|')
                        + q.value(2).toString();
        return rows;
    };
    struct Key { const char* name; const char* table; const char* column; };
    // The text-key and name indexes the upgrade must make again.
    const Key rebuilt[] = {{"ix_sick_file", "sick", "s_file"},        {"ix_sick_bimcode", "sick", "s_bimcode"},
                           {"ix_doctors_nezam", "doctors", "d_nezam_code"}, {"ix_bime_name", "bime", "bim_name"},
                           {"ix_khedmat_code", "khedmat", "kh_code"},  {"ix_khedmat_name", "khedmat", "kh_name"},
                           {"ix_sick_family", "sick", "s_family"},     {"ix_sick_name", "sick", "s_name"},
                           {"ix_doctors_family", "doctors", "d_family"}, {"ix_doctors_name", "doctors", "d_name"}};
    QStringList before;
    {
        Connection c(file);
        Transaction t(c);
        createSchema(c);
        writeStandardRows(c);
        setSchemaVersion(c, 1);
        // The steps run from version 1 up to the version under test, so the file is left as that
        // version made it.
        runUpgradeSteps(c, 1, version);
        // The indexes as that version made them.
        for (const Key& k : rebuilt) {
            QVERIFY2(c.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = ?"),
                              {QLatin1String(k.name)}).toInt() == 1, k.name);
            // Each index is replaced by one on that version's key: the row's trim of the column,
            // folded by foldSql.
            c.exec(QStringLiteral("DROP INDEX %1").arg(QLatin1String(k.name)));
            c.exec(QStringLiteral("CREATE INDEX %1 ON %2(%3 COLLATE NOCASE)")
                       .arg(QLatin1String(k.name), QLatin1String(k.table),
                            foldSql(trimmed.arg(QLatin1String(k.column)))));
        }
        t.commit();
        // Inserted after the commit, so the rows are written through the older indexes. The
        // booklet value has a blank and a line break around 55.
        c.exec(QStringLiteral("INSERT INTO sick (s_file, s_family, s_bimcode) VALUES ('1', ?, ' 55\r\n'), ('2', 'Other', '56')"),
               {marked});
        // Read through the same connection that wrote the rows, for comparison after the upgrade.
        before = rowsOf(c, patients);
    }
    // prepareDatabase runs the remaining steps up to SchemaVersion.
    QCOMPARE(prepareDatabase(file, nullptr), OpenResult::Ok);
    Connection c(file);
    QCOMPARE(schemaVersion(c), SchemaVersion);
    QCOMPARE(rowsOf(c, patients), before);  // stored text stays as typed
    for (const Key& k : rebuilt) {
        const QString sql = c.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"), {QLatin1String(k.name)}).toString();
        // Each listed index is now built on searchKeySql of its column.
        QVERIFY2(sql.contains(searchKeySql(QLatin1String(k.column)) + QStringLiteral(" COLLATE NOCASE")), qPrintable(sql));
    }
    // Three typings that differ from the stored name in letter forms, marks and blanks must each
    // find file 1 through ix_sick_family.
    for (const QString& typed : {QStringLiteral("حسين زاده"), QStringLiteral("\uFEFFحسین\u200Cزاده\u200B"),
                                 QStringLiteral("حسين \u00A0 زاده ")}) {
        const Criteria family = Criteria::text(QStringLiteral("s_family"), typed);
        QCOMPARE(c.scalar(QStringLiteral("SELECT s_file FROM sick WHERE ") + family.sql, family.params).toString(),
                 QStringLiteral("1"));
        QVERIFY(queryPlan(c, QStringLiteral("SELECT rowid FROM sick WHERE ") + family.sql, family.params)
                    .join(QLatin1Char(' '))
                    .contains(QStringLiteral("ix_sick_family")));
    }
    // The booklet number stored with blanks and a line break is found by plain "55" through
    // ix_sick_bimcode.
    const Criteria booklet = Criteria::text(QStringLiteral("s_bimcode"), QStringLiteral("55"));
    QCOMPARE(c.scalar(QStringLiteral("SELECT s_file FROM sick WHERE ") + booklet.sql, booklet.params).toString(),
             QStringLiteral("1"));
    QVERIFY(queryPlan(c, QStringLiteral("SELECT rowid FROM sick WHERE ") + booklet.sql, booklet.params)
                .join(QLatin1Char(' '))
                .contains(QStringLiteral("ix_sick_bimcode")));
}

void TestSchema::olderFileGetsTheEightCharacterValidityDate()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kavosin.db"));
    auto rowsOf = [](Connection& c, const QString& sql) {
        QStringList rows;
        auto q = c.exec(sql);
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i)
                values << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    };
    const QString patients = QStringLiteral("SELECT * FROM sick ORDER BY s_autocode");
    const QString indexes = QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND "
                                           "tbl_name = 'sick' ORDER BY name");
    QStringList before, indexesBefore, columnsBefore;
    {
        // A file of the version before the step, with the date declared as ten characters.
        int from = 0;
        // The step is found by its description, not by a fixed version number; from is the version
        // it upgrades from.
        for (const UpgradeStep& s : upgradeSteps())
            if (s.description.contains(QStringLiteral("validity date")))
                from = s.from;
        // from > 1 makes the step a real upgrade after the first version.
        QVERIFY(from > 1);
        Connection c(file);
        Transaction t(c);
        createSchema(c);
        writeStandardRows(c);
        setSchemaVersion(c, 1);
        // Upgrading only up to from leaves the date declared with ten characters, as checked next.
        runUpgradeSteps(c, 1, from);
        t.commit();
        QCOMPARE(c.scalar(QStringLiteral("SELECT type FROM pragma_table_info('sick') WHERE name = 's_db_validate'"))
                     .toString(),
                 QStringLiteral("VARCHAR(10)"));
        // One date fits eight characters and another has ten with separators; the ten-character
        // value must come through unchanged. One row has a Null address.
        c.exec(QStringLiteral("INSERT INTO sick (s_file, s_family, s_db_validate, s_address) VALUES "
                              "('123', 'علي', '14031229', 'تهران'), (' 77 ', 'كريمي', '1403/12/29', NULL), "
                              "('9', 'Last', '14050101', '-')"));
        // The rows got keys 1, 2 and 3; with key 3 deleted, the next row must get 4, not 3.
        c.exec(QStringLiteral("DELETE FROM sick WHERE s_file = '9'"));  // its key is never given again
        before = rowsOf(c, patients);
        indexesBefore = rowsOf(c, indexes);
        columnsBefore = columnNames(c, QStringLiteral("sick"));
    }
    QVERIFY(!indexesBefore.isEmpty());
    QCOMPARE(prepareDatabase(file, nullptr), OpenResult::Ok);
    Connection c(file);
    QCOMPARE(schemaVersion(c), SchemaVersion);
    // After prepareDatabase the same field is declared with eight characters.
    QCOMPARE(c.scalar(QStringLiteral("SELECT type FROM pragma_table_info('sick') WHERE name = 's_db_validate'"))
                 .toString(),
             QStringLiteral("VARCHAR(8)"));
    // Same fields, rows (the ten-character value included), keys and indexes.
    QCOMPARE(columnNames(c, QStringLiteral("sick")), columnsBefore);
    QCOMPARE(rowsOf(c, patients), before);
    // Its indexes stay as they were; a later step adds the file-number index.
    QStringList indexesAfter = rowsOf(c, indexes);
    // The file-number index comes from a later step, so it is taken out before the comparison with
    // the indexes from before.
    indexesAfter.removeIf([](const QString& row) { return row.startsWith(QStringLiteral("ix_sick_file_number|")); });
    QCOMPARE(indexesAfter, indexesBefore);
    // No helper table named sick_rebuilt is left in the file.
    QVERIFY(!tableExists(c, QStringLiteral("sick_rebuilt")));
    const Criteria where = Criteria::text(QStringLiteral("s_file"), QStringLiteral("77"));
    QVERIFY(queryPlan(c, QStringLiteral("SELECT rowid FROM sick WHERE ") + where.sql, where.params)
                .join(QLatin1Char(' '))
                .contains(QStringLiteral("ix_sick_file")));
    // The counter goes on above the deleted patient.
    Recordset rs(c, QStringLiteral("sick"));
    rs.addNew();
    rs.setValue(QStringLiteral("s_family"), QStringLiteral("New"));
    // Key 4 shows the counter survived the change to the sick table.
    QCOMPARE(rs.update(), qint64(4));
    // Opening it again changes nothing.
    const QStringList after = rowsOf(c, patients);
    // A second prepareDatabase on the now-current file leaves the rows as they are.
    QCOMPARE(prepareDatabase(file, nullptr), OpenResult::Ok);
    QCOMPARE(rowsOf(c, patients), after);
}

QTEST_MAIN(TestSchema)
#include "test_schema.moc"

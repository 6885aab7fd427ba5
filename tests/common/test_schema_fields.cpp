// The tables and fields of a new database file, after every upgrade step, against the list of
// what the clinic's data holds written out here on its own. A field missing from the file, of
// another kind or size, a field or table nobody listed: each fails. Nothing here is read from
// the definitions that made the file.

#include <QtTest>

#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "common/database.h"
#include "common/database_file.h"
#include "common/schema.h"

using namespace clinic;

namespace {

// What kindProblem demands of a column for each kind: Counter needs a key declared INTEGER PRIMARY
// KEY AUTOINCREMENT, Whole needs INTEGER affinity, Short and YesNo need the exact declared type
// SMALLINT or BOOLEAN, Number accepts INTEGER, REAL or NUMERIC affinity, Fraction accepts REAL or
// NUMERIC, and Text needs TEXT affinity. Open is only checked for being present and not a key.
enum class Kind {
    Counter,   // the table's counter key: assigned by the database, never given out twice
    Whole,     // a whole number (codes, keys of other tables, 1/0 marks)
    Short,     // a 16-bit signed integer
    Number,    // any number
    Fraction,  // a number that may carry a fractional part
    Text,      // text, of `size` characters when the size is fixed
    YesNo,     // a truth value
    Open,      // text or number: the kind is left open
};

// One expected column; size is read only for Text, and 0 there accepts text of any size.
struct Field {
    QString name;
    Kind kind = Kind::Text;
    int size = 0;
};

// When ordered is set, differences also compares the column order, but only once no other
// difference was found.
struct Table {
    QString name;
    QList<Field> fields;
    bool ordered = false;  // the fields are written and read in this order
};

// Short builders for the lists below; each name goes through QLatin1String, so names are plain
// single-byte text.
Field counter(const char* n) { return {QLatin1String(n), Kind::Counter}; }
Field whole(const char* n) { return {QLatin1String(n), Kind::Whole}; }
Field shortInt(const char* n) { return {QLatin1String(n), Kind::Short}; }
Field number(const char* n) { return {QLatin1String(n), Kind::Number}; }
Field fraction(const char* n) { return {QLatin1String(n), Kind::Fraction}; }
Field text(const char* n, int size = 0) { return {QLatin1String(n), Kind::Text, size}; }
Field yesNo(const char* n) { return {QLatin1String(n), Kind::YesNo}; }
Field open(const char* n) { return {QLatin1String(n), Kind::Open}; }

// A run of unsized text fields, kept in the order given.
QList<Field> texts(std::initializer_list<const char*> names)
{
    QList<Field> f;
    for (const char* n : names)
        f << text(n);
    return f;
}

// One patient's clinical file: 139 fields in this order.
QList<Field> clinicalFileFields()
{
    // The order matters because s_files is an ordered table, so a field moved here fails the file
    // check even when every field is present.
    QList<Field> f;
    // body1 to body54 take indices 0 to 53, which puts chief_comp at index 54 as
    // clinicalFileHas139Fields expects.
    for (int i = 1; i <= 54; ++i)
        f << Field{QStringLiteral("body%1").arg(i), Kind::Whole};
    f << text("chief_comp") << text("p_ph");
    // bim1 to bim14 take indices 56 to 69, after chief_comp and p_ph.
    for (int i = 1; i <= 14; ++i)
        f << Field{QStringLiteral("bim%1").arg(i), Kind::YesNo};
    f << text("loc_pain") << text("ref_to") << text("datofoncet") << whole("pqulity") << whole("p_type")
      << whole("p_oncet") << whole("p_time") << whole("p_procc") << whole("intensof");
    f << texts({"effectto", "pray_admin", "model", "social", "gaite_pos", "deform", "edemat", "temper",
                "tonisity", "tigger", "atriphy"});
    // These six truth values take indices 90 to 95, so flex_bef lands at 96 and Introt_bef, its
    // ninth field, lands at 104.
    for (const char* n : {"lr", "flx", "rr", "lb", "rb", "ext"})
        f << yesNo(n);
    f << texts({"flex_bef", "flex_aft", "ext_bef", "ext_aft", "abd_bef", "abd_aft", "add_bef", "add_aft",
                "Introt_bef", "introt_aft", "extrot_bef", "extrot_aft"});
    f << texts({"slr", "faber", "cros_slr", "pron_slr", "long_stting", "slump_test", "hams_len", "ilio_len",
                "itb_len", "heelcor_len", "hip_rot", "foot_obs", "pattllar", "lchman", "ant_post", "val_var",
                "mcm", "tibial", "flex_ext", "pro_sub_red", "df_pf"});
    f << texts({"sensory", "sympat", "motor", "reflex", "point_diss", "radiography", "mri_cts", "lab_find",
                "aim_of_tr"});
    // Counting the runs, 54 + 2 + 14 + 9 + 11 + 6 + 12 + 21 + 9 + 1 gives 139, so sick_files is
    // last at index 138.
    f << whole("sick_files");
    return f;
}

// Shared by the four list_of_khadamat tables, so they are listed with the same three fields in the
// same order.
QList<Field> serviceListFields() { return {whole("khautocode"), open("kh_int_code"), fraction("k_of_this")}; }

// Every table of a new file.
QList<Table> clinicTables()
{
    // The list is built anew on each call, and listedTable and the tests all read it from here, so
    // each table needs only this one entry.
    QList<Table> t;
    // Shell.
    t << Table{QStringLiteral("users"), {text("u_name"), text("u_password")}};
    t << Table{QStringLiteral("sokhanan"), {number("recno"), text("jomle")}};
    t << Table{QStringLiteral("sabetha"),
               {text("markaz_name"), text("co_code"), whole("code_kind_markaz"), text("fanni_nezam_code"),
                text("fanni_melli"), text("fanni_name"), text("fanni_family"), text("address"), text("tel"),
                text("mob"), text("city"), text("ostan")}};
    // Reference data and the patient registry.
    t << Table{QStringLiteral("aza"), {counter("o_autocode"), number("o_code"), text("o_name")}};
    t << Table{QStringLiteral("tashkhis"), {counter("t_autocode"), number("t_code"), text("t_name")}};
    t << Table{QStringLiteral("doctor_takhasos"), {counter("dt_code"), text("dt_name")}};
    // phis_code is the only sized text here: its declared type must carry (8) exactly.
    t << Table{QStringLiteral("bime"),
               {counter("bimcode"), whole("bim_code"), text("bim_name"), text("phis_code", 8), number("numof_k"),
                number("tedad_ozv"), number("mab_khosoosi"), number("mab_dolati"), number("bim_sahm"),
                number("bim_sahm_rial"), number("takhfif"), text("filname"), text("pfooter"), text("hesab_no"),
                text("kind_hesab"), text("bank"), text("form_code")}};
    t << Table{QStringLiteral("khedmat"),
               {counter("kh_autocode"), text("kh_code"), text("kh_name"), text("en_name"), number("tedad_k"),
                whole("olaviat")}};
    t << Table{QStringLiteral("doctors"),
               {counter("d_autocode"), text("d_nezam_code"), text("d_family"), text("d_name"), whole("d_group"),
                open("d_prof_code"), text("d_melli")}};
    t << Table{QStringLiteral("hamkar"), {counter("h_autocode"), text("h_namfam"), text("h_melli")}};
    // vazn and ghad must be declared exactly SMALLINT; s_address, tel and mob must carry the sizes
    // 85, 15 and 15.
    t << Table{QStringLiteral("sick"),
               {counter("s_autocode"), text("s_file"), text("s_family"), text("s_name"), text("s_melli"),
                text("s_weight"), shortInt("vazn"), shortInt("ghad"), text("s_bdate"), text("s_bimcode"),
                text("s_db_validate", 8), whole("s_sex"), whole("s_bm_k"), whole("box"), whole("s_daftar_k"),
                text("s_address", 85), text("tel", 15), text("mob", 15)}};
    // Prescriptions, their service lists and payments.
    t << Table{QStringLiteral("khadamat"),
               {counter("kh_autocode"), whole("bimar_code"), open("pezeshk_code"), number("kh_db_page"),
                number("kh_scode"), number("kh_tashkhis"), text("kh_family_visit_date"), text("kh_visit_date"),
                text("kh_date"), text("kh_end_date"), fraction("kh_full_price"), fraction("kh_bim_price"),
                fraction("kh_sick_price"), fraction("real_daryaft"), whole("kh_hamkar"), whole("kh_ozvcode"),
                whole("kh_ozvcode2"), whole("kh_ozvcode3"), whole("kh_ozvcode4"), whole("kh_ozvcode5"),
                number("kh_nahie"), number("kh_tedad_fizio"), open("kh_fizio_nemzam"), fraction("num_of_K"),
                fraction("num_of_K2"), fraction("num_of_K3"), fraction("num_of_K4"), number("kh_anjam_code"),
                text("kh_anjam")}};
    // All four stored lists take their fields from one function, so a change to serviceListFields
    // reaches every one of them.
    for (const char* list : {"list_of_khadamat", "list_of_khadamat2", "list_of_khadamat3", "list_of_khadamat4"})
        t << Table{QLatin1String(list), serviceListFields()};
    t << Table{QStringLiteral("pardakhtiha"), {whole("kh_code"), text("tarikh"), number("mablagh")}};
    // Clinical files.
    t << Table{QStringLiteral("s_files"), clinicalFileFields(), true};
    t << Table{QStringLiteral("sick_treat_plan"), {whole("scode"), whole("stp_code")}};
    t << Table{QStringLiteral("fileofsick"), {whole("scode"), text("fileaddress")}};
    t << Table{QStringLiteral("planoftreat"), {whole("code"), text("plan_name")}};
    t << Table{QStringLiteral("qualityofpain"), {whole("code"), text("q_name")}};
    // Clinic expenses: the register, its report's work table and the three vocabularies.
    t << Table{QStringLiteral("hazineh"),
               {counter("h_autocode"), text("h_date"), whole("haz_code"), number("mablagh"), whole("tavasot"),
                whole("mahal"), text("tozihat")}};
    t << Table{QStringLiteral("rep_hazineh"),
               {text("h_date"), number("mablagh"), text("tozihat"), text("haz_name"), text("tavasot"),
                text("mahal_hazine")}};
    t << Table{QStringLiteral("karkonan"), {counter("k_autocode"), whole("k_code"), text("k_name")}};
    // Field names are compared exactly, so the file must spell h_AUTOcode with the same capitals;
    // only the counter declaration search ignores case.
    t << Table{QStringLiteral("hazinehha"), {counter("h_AUTOcode"), whole("h_code"), text("h_name")}};
    t << Table{QStringLiteral("hazin_mahal"), {counter("h_AUTOcode"), whole("h_code"), text("h_name")}};
    // The supplementary-insurance certificate's work table, in the order its print writes it.
    t << Table{QStringLiteral("rep_takmili"),
               {text("bim_name"), text("namfam"), text("dalil"), fraction("jalase"), text("az"), text("ta"),
                text("ozv"), text("abzar"), text("mab"), text("jens"), text("mab_horoof")},
               true};
    // The clinical file report's work table: line number, caption, value, patient.
    t << Table{QStringLiteral("rep_of_s_files"),
               {whole("linenumber"), text("line_text"), text("line_title"), whole("s_autocode")}};
    // The day schedule's settings and bookings, the visit list's stored rows.
    t << Table{QStringLiteral("sabet2"),
               {text("am_az"), text("am_ta"), text("pm_az"), text("pm_ta"), whole("avg_time"), whole("takht")}};
    t << Table{QStringLiteral("nobatdehi"),
               {whole("sal"), whole("mah"), whole("rooz"), whole("saat"), whole("daghighe"), whole("takht_no"),
                text("per_no")}};
    t << Table{QStringLiteral("nobat_temp"),
               {whole("scode"), whole("jradif"), text("jdate"), text("jsaat"), text("jcommant"),
                number("jmablagh")}};
    // The order of tables here carries no meaning, since fileHoldsNoOtherTable sorts the names
    // before comparing them.
    return t;
}

// Fields the program keeps beyond the list, each for a reason of its own.
const QList<QPair<QString, Field>> kAdditions = {
    // The clinical file's special-tests summary box, kept after the 139 fields.
    {QStringLiteral("s_files"), {QStringLiteral("result"), Kind::Text}},
};

// Works on its own copy and returns it; a table with no addition comes back unchanged, and several
// additions go on in the order of kAdditions.
Table withAdditions(Table t)
{
    // Appending puts result after sick_files, so on the ordered s_files the file must hold it as
    // the last column too.
    for (const auto& [table, field] : kAdditions)
        if (table == t.name)
            t.fields << field;
    return t;
}

// The engine's type affinity of a declared type.
QString affinity(const QString& declared)
{
    // The checks run in the engine's own order, and the first match wins: FLOATING POINT gives
    // INTEGER because it contains INT, and BOOLEAN matches none of them and falls through to
    // NUMERIC.
    const QString d = declared.toUpper();
    if (d.contains(QLatin1String("INT")))
        return QStringLiteral("INTEGER");
    if (d.contains(QLatin1String("CHAR")) || d.contains(QLatin1String("CLOB")) || d.contains(QLatin1String("TEXT")))
        return QStringLiteral("TEXT");
    // An empty declared type gives BLOB, which fails every kind except Open.
    if (d.isEmpty() || d.contains(QLatin1String("BLOB")))
        return QStringLiteral("BLOB");
    if (d.contains(QLatin1String("REAL")) || d.contains(QLatin1String("FLOA")) || d.contains(QLatin1String("DOUB")))
        return QStringLiteral("REAL");
    return QStringLiteral("NUMERIC");
}

struct Column {
    QString name;
    QString type;
    bool key = false;
};

// ORDER BY cid gives the columns in declared order, which the ordered check and the scratch list
// comparison rely on; a table that doesn't exist gives no rows and so an empty list.
QList<Column> columnsOf(Connection& c, const QString& table)
{
    QList<Column> cols;
    auto q = c.exec(QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?) ORDER BY cid"), {table});
    while (q.next())
        cols << Column{q.value(0).toString(), q.value(1).toString(), q.value(2).toInt() > 0};
    return cols;
}

// What is wrong with one column against its listed field; empty when nothing.
QString kindProblem(const Field& f, const Column& col, const QString& tableSql)
{
    // a decides the loose kinds, while type, upper-cased, is for the kinds that need one exact
    // declaration.
    const QString a = affinity(col.type);
    const QString type = col.type.toUpper();
    if (f.kind == Kind::Counter) {
        const QRegularExpression counterDecl(
            QStringLiteral("\\b%1\\s+INTEGER\\s+PRIMARY\\s+KEY\\s+AUTOINCREMENT\\b").arg(f.name),
            QRegularExpression::CaseInsensitiveOption);
        // Both are needed: the pk flag alone would also pass a plain INTEGER PRIMARY KEY without
        // AUTOINCREMENT.
        return col.key && counterDecl.match(tableSql).hasMatch() ? QString()
                                                                 : QStringLiteral("is not a counter key");
    }
    // Any field that is not a counter yet is part of the key fails here, before its kind is looked
    // at.
    if (col.key)
        return QStringLiteral("is a key");
    switch (f.kind) {
    case Kind::Whole:
        // Affinity, not spelling, decides, so SMALLINT and BIGINT pass as whole numbers too.
        return a == QLatin1String("INTEGER") ? QString() : QStringLiteral("is %1, not a whole number").arg(col.type);
    case Kind::Short:
        // Only the exact spelling passes: SMALLINT(6) or INTEGER fails, and so does VARCHAR(3), as
        // the ghad row of differencesAreFound shows.
        return type == QLatin1String("SMALLINT") ? QString()
                                                 : QStringLiteral("is %1, not a 16-bit integer").arg(col.type);
    case Kind::Number:
        // Anything but TEXT or BLOB affinity passes.
        return a == QLatin1String("INTEGER") || a == QLatin1String("REAL") || a == QLatin1String("NUMERIC")
                   ? QString()
                   : QStringLiteral("is %1, not a number").arg(col.type);
    case Kind::Fraction:
        // INTEGER affinity fails here: INT is refused, while DOUBLE (REAL) and DECIMAL (NUMERIC)
        // pass.
        return a == QLatin1String("REAL") || a == QLatin1String("NUMERIC")
                   ? QString()
                   : QStringLiteral("is %1, not a number with fractions").arg(col.type);
    case Kind::Text: {
        if (a != QLatin1String("TEXT"))
            return QStringLiteral("is %1, not text").arg(col.type);
        if (f.size == 0)
            return {};
        // The first bracketed number is the size: VARCHAR(10) against a listed 15 gives "is
        // VARCHAR(10), not text of 15", and a bare VARCHAR fails because there is no number to
        // match.
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\\((\\d+)\\)")).match(col.type);
        return m.hasMatch() && m.captured(1).toInt() == f.size
                   ? QString()
                   : QStringLiteral("is %1, not text of %2").arg(col.type).arg(f.size);
    }
    case Kind::YesNo:
        // Exact spelling, since BOOLEAN has only NUMERIC affinity, which many other types share.
        return type == QLatin1String("BOOLEAN") ? QString() : QStringLiteral("is %1, not Yes/No").arg(col.type);
    // Counter was settled above, and Open accepts any declared type.
    case Kind::Counter:
    case Kind::Open:
        break;
    }
    return {};
}

// Every difference between a table of the file and its listed fields, one line each.
QStringList differences(Connection& c, const Table& listed)
{
    // Listed fields are checked first, one line each for missing or wrong kind; then columns the
    // list lacks; then the order.
    QStringList out;
    const QList<Column> cols = columnsOf(c, listed.name);
    // With no columns, the single "table missing" line is the whole answer, and nothing else is
    // checked.
    if (cols.isEmpty())
        return {QStringLiteral("%1: table missing").arg(listed.name)};
    // Read only for counter fields, whose AUTOINCREMENT is visible only in the CREATE text.
    const QString sql =
        c.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {listed.name})
            .toString();
    QStringList fileOrder;
    for (const Column& col : cols)
        fileOrder << col.name;

    QStringList listedOrder;
    for (const Field& f : listed.fields) {
        listedOrder << f.name;
        // Exact, case-sensitive name match against the file's columns.
        const auto at = std::find_if(cols.begin(), cols.end(), [&](const Column& col) { return col.name == f.name; });
        if (at == cols.end()) {
            out << QStringLiteral("%1.%2: missing").arg(listed.name, f.name);
            // A missing field gets no kind check, so it yields one line, not two.
            continue;
        }
        const QString problem = kindProblem(f, *at, sql);
        if (!problem.isEmpty())
            out << QStringLiteral("%1.%2: %3").arg(listed.name, f.name, problem);
    }
    // Columns only in the file are reported in file order.
    for (const QString& name : fileOrder)
        if (!listedOrder.contains(name))
            out << QStringLiteral("%1.%2: not listed").arg(listed.name, name);
    if (listed.ordered) {
        QStringList inFile;
        for (const QString& name : fileOrder)
            if (listedOrder.contains(name))
                inFile << name;
        // Order is judged only when all else agrees; for example, dropping body1 and adding it
        // back as SMALLINT passes the Whole check but puts body1 last, so only "fields out of
        // order" is reported.
        if (out.isEmpty() && inFile != listedOrder)
            out << QStringLiteral("%1: fields out of order").arg(listed.name);
    }
    return out;
}

// The NOT LIKE filter leaves out the engine's own tables, such as sqlite_sequence, which
// AUTOINCREMENT creates; sorting by name matches QStringList::sort on these plain names.
QStringList fileTableNames(Connection& c)
{
    QStringList names;
    auto q = c.exec(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// A new database file in its own temporary folder, made as the program makes it.
struct NewFile {
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("kavosin.db"));
    OpenResult result = prepareDatabase(file, nullptr);
};

// An unknown name gives a Table with no name and no fields.
Table listedTable(const QString& name)
{
    for (const Table& t : clinicTables())
        if (t.name == name)
            return withAdditions(t);
    return {};
}

}  // namespace

// Each slot makes its own new file, so no slot depends on another's changes.
class TestSchemaFields : public QObject {
    Q_OBJECT

private slots:
    void tableHoldsItsListedFields_data();
    void tableHoldsItsListedFields();
    void fileHoldsNoOtherTable();
    void clinicalFileHas139Fields();
    void scratchListsShareTheStoredListsFields();
    void differencesAreFound_data();
    void differencesAreFound();
};

// One data row per listed table, named after the table, so a failure names it.
void TestSchemaFields::tableHoldsItsListedFields_data()
{
    QTest::addColumn<QString>("table");
    for (const Table& t : clinicTables())
        QTest::newRow(qPrintable(t.name)) << t.name;
}

// The file must have been newly Created and brought to SchemaVersion before its fields mean
// anything; every difference then goes into the failure message, one per line.
void TestSchemaFields::tableHoldsItsListedFields()
{
    QFETCH(QString, table);
    NewFile f;
    QCOMPARE(f.result, OpenResult::Created);
    Connection c(f.file);
    QCOMPARE(schemaVersion(c), SchemaVersion);
    const QStringList problems = differences(c, listedTable(table));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void TestSchemaFields::fileHoldsNoOtherTable()
{
    NewFile f;
    Connection c(f.file);
    // The names are compared as whole sorted lists, so one extra table or one missing table fails.
    QStringList listed;
    for (const Table& t : clinicTables())
        listed << t.name;
    listed.sort();
    // A table added by a later upgrade step gets its listed fields above.
    QCOMPARE(fileTableNames(c), listed);
}

void TestSchemaFields::clinicalFileHas139Fields()
{
    // The clinical file's own count; the report reads fields 55 to 138 by these names.
    const QList<Field> fields = clinicalFileFields();
    // Indices are zero-based, so field 55 is index 54.
    QCOMPARE(fields.size(), 139);
    QCOMPARE(fields.at(54).name, QStringLiteral("chief_comp"));
    QCOMPARE(fields.at(104).name, QStringLiteral("Introt_bef"));
    QCOMPARE(fields.at(137).name, QStringLiteral("aim_of_tr"));
    QCOMPARE(fields.at(138).name, QStringLiteral("sick_files"));
    // With COLLATE BINARY the name must match byte for byte, so a lower-case introt_bef in the
    // file would not match.
    NewFile f;
    Connection c(f.file);
    // The capital letter of Introt_bef is kept as spelled.
    QCOMPARE(c.scalar(QStringLiteral("SELECT name FROM pragma_table_info('s_files') WHERE name = 'Introt_bef' "
                                     "COLLATE BINARY")).toString(),
             QStringLiteral("Introt_bef"));
}

void TestSchemaFields::scratchListsShareTheStoredListsFields()
{
    NewFile f;
    Connection c(f.file);
    // The temp_ tables exist only after createScratchTables, so it must run before they are read.
    createScratchTables(c);
    QStringList stored;
    for (const Column& col : columnsOf(c, QStringLiteral("list_of_khadamat")))
        stored << col.name + QLatin1Char(' ') + col.type;
    // The three fields of serviceListFields, each written as name, space, declared type, in cid
    // order.
    QCOMPARE(stored.size(), 3);
    // Rows are copied between them with an insert of all fields: same fields, same order.
    for (const char* name : {"list_of_khadamat2", "list_of_khadamat3", "list_of_khadamat4", "temp_list_of_khadamat",
                             "temp_list_of_khadamat2", "temp_list_of_khadamat3", "temp_list_of_khadamat4"}) {
        QStringList other;
        for (const Column& col : columnsOf(c, QLatin1String(name)))
            other << col.name + QLatin1Char(' ') + col.type;
        QCOMPARE(other, stored);
    }
}

void TestSchemaFields::differencesAreFound_data()
{
    QTest::addColumn<QString>("table");
    // Each row gives a table, statements that damage it after creation, and one line that
    // differences must then report.
    QTest::addColumn<QStringList>("statements");  // run on the new file
    QTest::addColumn<QString>("expected");        // a line of the differences
    QTest::newRow("field missing") << "sick" << QStringList{"ALTER TABLE sick DROP COLUMN mob"} << "sick.mob: missing";
    QTest::newRow("clinical field missing")
        << "s_files" << QStringList{"ALTER TABLE s_files DROP COLUMN lchman"} << "s_files.lchman: missing";
    QTest::newRow("field not listed") << "bime" << QStringList{"ALTER TABLE bime ADD COLUMN bim_note VARCHAR(20)"}
                                      << "bime.bim_note: not listed";
    // VARCHAR(3) has TEXT affinity, but Short wants SMALLINT exactly, hence that message.
    QTest::newRow("text where a number belongs")
        << "sick" << QStringList{"ALTER TABLE sick DROP COLUMN ghad", "ALTER TABLE sick ADD COLUMN ghad VARCHAR(3)"}
        << "sick.ghad: is VARCHAR(3), not a 16-bit integer";
    QTest::newRow("text of another size")
        << "sick" << QStringList{"ALTER TABLE sick DROP COLUMN tel", "ALTER TABLE sick ADD COLUMN tel VARCHAR(10)"}
        << "sick.tel: is VARCHAR(10), not text of 15";
    // SMALLINT still has INTEGER affinity, so body1 passes as a whole number; only its new place
    // at the end is wrong.
    QTest::newRow("fields out of order")
        << "s_files" << QStringList{"ALTER TABLE s_files DROP COLUMN body1", "ALTER TABLE s_files ADD COLUMN body1 SMALLINT"}
        << "s_files: fields out of order";
    QTest::newRow("table missing") << "qualityofpain" << QStringList{"DROP TABLE qualityofpain"}
                                   << "qualityofpain: table missing";
}

void TestSchemaFields::differencesAreFound()
{
    QFETCH(QString, table);
    QFETCH(QStringList, statements);
    QFETCH(QString, expected);
    NewFile f;
    Connection c(f.file);
    // The untouched file must show no differences first, so the expected line can only come from
    // the statements.
    QVERIFY(differences(c, listedTable(table)).isEmpty());
    for (const QString& sql : statements)
        c.exec(sql);
    const QStringList problems = differences(c, listedTable(table));
    // Other lines may appear as well; only the expected one must be among them.
    QVERIFY2(problems.contains(expected), qPrintable(problems.join(QLatin1Char('\n'))));
}

// QTEST_MAIN supplies main, and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(TestSchemaFields)
#include "test_schema_fields.moc"

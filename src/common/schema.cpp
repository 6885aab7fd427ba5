#include "schema.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>

#include "text_services.h"

namespace clinic {

namespace {

ColumnDef counter(const QString& name) { return {name, FieldDef::Long, 0, true}; }
ColumnDef integer(const QString& name) { return {name, FieldDef::Integer}; }
ColumnDef longInt(const QString& name) { return {name, FieldDef::Long}; }
ColumnDef real(const QString& name) { return {name, FieldDef::Double}; }
ColumnDef money(const QString& name) { return {name, FieldDef::Currency}; }
ColumnDef text(const QString& name, int size) { return {name, FieldDef::Text, size}; }

// The shape shared by the stored service lists and their scratch twins; rows are copied
// between them with INSERT ... SELECT *, so the order matters.
QList<ColumnDef> serviceListColumns()
{
    return {longInt(QStringLiteral("khautocode")), text(QStringLiteral("kh_int_code"), 8),
            real(QStringLiteral("k_of_this"))};
}

QList<TableDef> buildFileTables()
{
    QList<TableDef> t;

    // Shell: accounts, quote sentences, clinic profile.
    ColumnDef password = text(QStringLiteral("u_password"), 255);
    password.caseSensitive = true;
    t.append({QStringLiteral("users"), {text(QStringLiteral("u_name"), 50), password}});
    t.append({QStringLiteral("sokhanan"),
              {{QStringLiteral("recno"), FieldDef::Long, 0, false, false, {}},
               text(QStringLiteral("jomle"), 255)}});
    t.append({QStringLiteral("sabetha"),
              {text(QStringLiteral("markaz_name"), 50), text(QStringLiteral("co_code"), 10),
               integer(QStringLiteral("code_kind_markaz")),
               text(QStringLiteral("fanni_nezam_code"), 15), text(QStringLiteral("fanni_melli"), 15),
               text(QStringLiteral("fanni_name"), 30), text(QStringLiteral("fanni_family"), 30),
               text(QStringLiteral("address"), 150), text(QStringLiteral("tel"), 30),
               text(QStringLiteral("mob"), 30), text(QStringLiteral("city"), 30),
               text(QStringLiteral("ostan"), 30)}});

    // Reference data.
    t.append({QStringLiteral("aza"),
              {counter(QStringLiteral("o_autocode")), longInt(QStringLiteral("o_code")),
               text(QStringLiteral("o_name"), 50)}});
    t.append({QStringLiteral("tashkhis"),
              {counter(QStringLiteral("t_autocode")), longInt(QStringLiteral("t_code")),
               text(QStringLiteral("t_name"), 100)}});
    t.append({QStringLiteral("doctor_takhasos"),
              {counter(QStringLiteral("dt_code")), text(QStringLiteral("dt_name"), 50)}});
    t.append({QStringLiteral("bime"),
              {counter(QStringLiteral("bimcode")), longInt(QStringLiteral("bim_code")),
               text(QStringLiteral("bim_name"), 35), text(QStringLiteral("phis_code"), 8),
               integer(QStringLiteral("numof_k")), integer(QStringLiteral("tedad_ozv")),
               money(QStringLiteral("mab_khosoosi")), money(QStringLiteral("mab_dolati")),
               real(QStringLiteral("bim_sahm")), money(QStringLiteral("bim_sahm_rial")),
               money(QStringLiteral("takhfif")), text(QStringLiteral("filname"), 20),
               text(QStringLiteral("pfooter"), 130), text(QStringLiteral("hesab_no"), 13),
               text(QStringLiteral("kind_hesab"), 15), text(QStringLiteral("bank"), 35),
               text(QStringLiteral("form_code"), 15)}});
    ColumnDef olaviat = longInt(QStringLiteral("olaviat"));
    olaviat.defaultValue = QStringLiteral("0");
    t.append({QStringLiteral("khedmat"),
              {counter(QStringLiteral("kh_autocode")), text(QStringLiteral("kh_code"), 8),
               text(QStringLiteral("kh_name"), 100), text(QStringLiteral("en_name"), 35),
               real(QStringLiteral("tedad_k")), olaviat}});
    t.append({QStringLiteral("doctors"),
              {counter(QStringLiteral("d_autocode")), text(QStringLiteral("d_nezam_code"), 10),
               text(QStringLiteral("d_family"), 30), text(QStringLiteral("d_name"), 30),
               integer(QStringLiteral("d_group")), longInt(QStringLiteral("d_prof_code")),
               text(QStringLiteral("d_melli"), 15)}});
    t.append({QStringLiteral("hamkar"),
              {counter(QStringLiteral("h_autocode")), text(QStringLiteral("h_namfam"), 50),
               text(QStringLiteral("h_melli"), 15)}});
    // Patients, with the five later fields (vazn .. mob) last, in the order an upgrade of an
    // older table appends them.
    t.append({QStringLiteral("sick"),
              {counter(QStringLiteral("s_autocode")), text(QStringLiteral("s_file"), 20),
               text(QStringLiteral("s_family"), 30), text(QStringLiteral("s_name"), 30),
               text(QStringLiteral("s_melli"), 15), text(QStringLiteral("s_weight"), 10),
               text(QStringLiteral("s_bdate"), 8), text(QStringLiteral("s_bimcode"), 20),
               // Eight characters from version 5 on (narrowValidityDate).
               text(QStringLiteral("s_db_validate"), 10), integer(QStringLiteral("s_sex")),
               longInt(QStringLiteral("s_bm_k")), integer(QStringLiteral("box")),
               integer(QStringLiteral("s_daftar_k")), integer(QStringLiteral("vazn")),
               integer(QStringLiteral("ghad")), text(QStringLiteral("s_address"), 85),
               text(QStringLiteral("tel"), 15), text(QStringLiteral("mob"), 15)}});

    // Prescriptions, their service lists and payments.
    t.append({QStringLiteral("khadamat"),
              {counter(QStringLiteral("kh_autocode")), longInt(QStringLiteral("bimar_code")),
               longInt(QStringLiteral("pezeshk_code")), longInt(QStringLiteral("kh_db_page")),
               longInt(QStringLiteral("kh_scode")), longInt(QStringLiteral("kh_tashkhis")),
               text(QStringLiteral("kh_family_visit_date"), 8),
               text(QStringLiteral("kh_visit_date"), 8), text(QStringLiteral("kh_date"), 8),
               text(QStringLiteral("kh_end_date"), 8), money(QStringLiteral("kh_full_price")),
               money(QStringLiteral("kh_bim_price")), money(QStringLiteral("kh_sick_price")),
               money(QStringLiteral("real_daryaft")), longInt(QStringLiteral("kh_hamkar")),
               longInt(QStringLiteral("kh_ozvcode")), longInt(QStringLiteral("kh_ozvcode2")),
               longInt(QStringLiteral("kh_ozvcode3")), longInt(QStringLiteral("kh_ozvcode4")),
               longInt(QStringLiteral("kh_ozvcode5")), integer(QStringLiteral("kh_nahie")),
               integer(QStringLiteral("kh_tedad_fizio")),
               text(QStringLiteral("kh_fizio_nemzam"), 8), real(QStringLiteral("num_of_K")),
               real(QStringLiteral("num_of_K2")), real(QStringLiteral("num_of_K3")),
               real(QStringLiteral("num_of_K4")), integer(QStringLiteral("kh_anjam_code")),
               text(QStringLiteral("kh_anjam"), 30)}});
    for (const QString& name : {QStringLiteral("list_of_khadamat"), QStringLiteral("list_of_khadamat2"),
                                QStringLiteral("list_of_khadamat3"), QStringLiteral("list_of_khadamat4")})
        t.append({name, serviceListColumns()});
    t.append({QStringLiteral("pardakhtiha"),
              {longInt(QStringLiteral("kh_code")), text(QStringLiteral("tarikh"), 8),
               money(QStringLiteral("mablagh"))}});
    return t;
}

QList<TableDef> buildScratchTables()
{
    QList<TableDef> t;
    for (const QString& name :
         {QStringLiteral("temp_list_of_khadamat"), QStringLiteral("temp_list_of_khadamat2"),
          QStringLiteral("temp_list_of_khadamat3"), QStringLiteral("temp_list_of_khadamat4")})
        t.append({name, serviceListColumns()});
    return t;
}

// Text keys looked up as the user types, indexed on exactly what Criteria::text compares.
struct TextKey { const char* name; const char* table; const char* field; };
const TextKey kTextKeys[] = {
    // Patients: file and booklet numbers are looked up on every keystroke.
    {"ix_sick_file", "sick", "s_file"},
    {"ix_sick_bimcode", "sick", "s_bimcode"},
    // Physicians by council number.
    {"ix_doctors_nezam", "doctors", "d_nezam_code"},
    // Reference titles and codes.
    {"ix_bime_name", "bime", "bim_name"},
    {"ix_khedmat_code", "khedmat", "kh_code"},
    {"ix_khedmat_name", "khedmat", "kh_name"},
};

QString textKeyIndex(const TextKey& k)
{
    return QStringLiteral("CREATE INDEX %1 ON %2(%3 COLLATE NOCASE)")
        .arg(QLatin1String(k.name), QLatin1String(k.table), searchKeySql(QLatin1String(k.field)));
}

// Version 2: the text-key indexes fold the yeh and kaf forms as the finds now do.
void foldTextKeyIndexes(Connection& c)
{
    for (const TextKey& k : kTextKeys) {
        c.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(QLatin1String(k.name)));
        c.exec(textKeyIndex(k));
    }
}

QString plainIndex(const QString& name, const QString& table, const QString& field)
{
    return QStringLiteral("CREATE INDEX %1 ON %2(%3)").arg(name, table, field);
}

QString searchIndex(const QString& name, const QString& table, const QString& field)
{
    return QStringLiteral("CREATE INDEX %1 ON %2(%3 COLLATE NOCASE)").arg(name, table, searchKeySql(field));
}

// A family-name index: on the family's key, holding the family and the given name as stored,
// so that the search lists of a family (its filter, its given names) read the index alone.
QString familyIndex(const QString& name, const QString& table, const QString& family, const QString& given)
{
    return QStringLiteral("CREATE INDEX %1 ON %2(%3 COLLATE NOCASE, %4, %5)")
        .arg(name, table, searchKeySql(family), family, given);
}

// --- standard rows -------------------------------------------------------------------------

struct Region { int key; const char* name; };
const Region kRegions[] = {
    {1, "گردن"},         {2, "شانه"},          {3, "بازو"},
    {4, "آرنج"},         {5, "ساعد"},          {6, "مچ دست"},
    {7, "دست و انگشتان"}, {8, "پشت"},           {9, "کمر"},
    {10, "لگن"},         {11, "ران"},          {12, "زانو"},
    {13, "ساق پا"},      {14, "مچ پا"},        {15, "کف پا و انگشتان"},
    {16, "صورت و فک"},   {17, "قفسه سينه"},
};

struct Diagnosis { int code; const char* name; };
const Diagnosis kDiagnoses[] = {
    {1, "کمردرد"},
    {2, "گردن درد"},
    {3, "فتق ديسک کمري"},
    {4, "فتق ديسک گردني"},
    {5, "آرتروز زانو"},
    {6, "شانه يخ زده"},
    {7, "سندرم تونل کارپال"},
    {8, "پيچ خوردگي مچ پا"},
    {9, "بعد از شکستگي و گچ گيري"},
    {10, "بعد از جراحي زانو"},
    {11, "آرنج تنيس بازان"},
    {12, "فلج عصب صورت"},
    {13, "سکته مغزي"},
    {14, "اسکوليوز"},
    {15, "خار پاشنه"},
    {16, "التهاب تاندون شانه"},
    {17, "کشيدگي و گرفتگي عضلاني"},
    {18, "ساير بيماريها"},
};

struct Service { int key; const char* code; const char* name; const char* enName; double k; };
const Service kServices[] = {
    {18, "901", "کيسه گرم", "Hot Pack", 1},
    {19, "902", "کيسه سرد", "Cold Pack", 1},
    {20, "903", "اولتراسوند", "Ultrasound", 2},
    {21, "904", "تحريک الکتريکي عصب از راه پوست", "TENS", 2},
    {22, "905", "جريان تداخلي", "Interferential Current", 2},
    {23, "906", "تحريک الکتريکي عضله", "Electrical Muscle Stimulation", 2},
    {24, "907", "دياترمي با امواج کوتاه", "Short Wave Diathermy", 2},
    {25, "908", "مايکروويو", "Microwave Diathermy", 2},
    {26, "909", "مادون قرمز", "Infrared", 1},
    {27, "910", "ليزر کم توان", "Low Level Laser", 3},
    {28, "911", "کشش گردن", "Cervical Traction", 3},
    {29, "912", "کشش کمر", "Lumbar Traction", 3},
    {30, "913", "ورزش درماني", "Exercise Therapy", 4},
    {31, "914", "ماساژ درماني", "Massage Therapy", 3},
    {32, "915", "موبيليزاسيون مفاصل", "Joint Mobilization", 5},
    {33, "916", "درمان دستي", "Manual Therapy", 5},
    {34, "917", "حمام پارافين", "Paraffin Bath", 2},
    {35, "918", "آب درماني", "Hydrotherapy", 3},
    {36, "919", "يونتوفورز", "Iontophoresis", 2},
    {37, "920", "بيوفيدبک", "Biofeedback", 3},
    {38, "921", "شاک ويو درماني", "Shock Wave Therapy", 5},
    {39, "922", "تمرين راه رفتن", "Gait Training", 4},
};

// Tariffs are rials per K for one session; the clinic corrects them in the insurers window.
struct Insurer {
    int key; int code; const char* name; const char* file;
    int capK; int regions; double privateRate; double governmentRate; double sharePercent;
};
const Insurer kInsurers[] = {
    {1, 100, "آزاد", "AZAD", 12, 4, 650000, 650000, 0},
    {2, 103, "تامين اجتماعي", "TAMIN", 12, 4, 650000, 420000, 70},
    {3, 104, "نيروهاي مسلح", "MOSALAH", 12, 4, 650000, 420000, 70},
    {4, 105, "خدمات درماني", "NOS", 12, 4, 650000, 420000, 70},
};

// Code 3 is the specialty that entry windows give a physician they add on their own.
struct Specialty { int code; const char* name; };
const Specialty kSpecialties[] = {
    {1, "ارتوپدي"},
    {2, "طب فيزيکي و توانبخشي"},
    {3, "پزشک عمومي"},
    {4, "مغز و اعصاب"},
    {5, "جراحي مغز و اعصاب"},
    {6, "روماتولوژي"},
    {7, "داخلي"},
    {8, "جراحي عمومي"},
    {9, "طب ورزشي"},
    {10, "اطفال"},
    {11, "دندانپزشکي"},
    {12, "ساير"},
};

const char* const kSentences[] = {
    "سلامتي بزرگترين نعمت است",
    "پيشگيري بهتر از درمان است",
    "حرکت يعني زندگي",
    "عقل سالم در بدن سالم است",
    "هر روز کمي ورزش، هر روز کمي سلامتي",
    "درست بنشينيد تا کمرتان سالم بماند",
    "براي برداشتن بار، زانو را خم کنيد نه کمر را",
    "هر ساعت از پشت ميز برخيزيد و بدن را بکشيد",
    "پياده روي روزانه بهترين دارو براي مفاصل است",
    "با صبر و تمرين، درد آرام مي گيرد",
    "بدن شما امانت است؛ از آن مراقبت کنيد",
    "امروز بهتر از ديروز، فردا بهتر از امروز",
};

QString u(const char* s) { return QString::fromUtf8(s); }

}  // namespace

// ---------------------------------------------------------------------------------------------
QString ColumnDef::declaration() const
{
    QString decl;
    if (counter)
        decl = QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    else if (type == FieldDef::Text && caseSensitive)
        decl = QStringLiteral("VARCHAR(%1)").arg(size > 0 ? size : 255);
    else
        decl = FieldDef{name, type, size}.sqlType();
    if (!defaultValue.isEmpty())
        decl += QStringLiteral(" DEFAULT ") + defaultValue;
    return name + QLatin1Char(' ') + decl;
}

QString TableDef::createSql(bool temporary) const
{
    QStringList cols;
    for (const ColumnDef& c : columns)
        cols << c.declaration();
    return QStringLiteral("CREATE %1TABLE %2%3 (%4)")
        .arg(temporary ? QStringLiteral("TEMP ") : QString(),
             temporary ? QStringLiteral("IF NOT EXISTS ") : QString(), name,
             cols.join(QStringLiteral(", ")));
}

QStringList TableDef::columnNames() const
{
    QStringList names;
    for (const ColumnDef& c : columns)
        names << c.name;
    return names;
}

const QList<TableDef>& fileTables()
{
    static const QList<TableDef> tables = buildFileTables();
    return tables;
}

const QList<TableDef>& scratchTables()
{
    static const QList<TableDef> tables = buildScratchTables();
    return tables;
}

QStringList indexStatements()
{
    QStringList all;
    for (const TextKey& k : kTextKeys)
        all << textKeyIndex(k);
    return all + QStringList{
        // Physicians by council number as stored.
        plainIndex(QStringLiteral("ix_doctors_nezam_plain"), QStringLiteral("doctors"),
                   QStringLiteral("d_nezam_code")),
        // Reference codes.
        plainIndex(QStringLiteral("ix_bime_code"), QStringLiteral("bime"), QStringLiteral("bim_code")),
        plainIndex(QStringLiteral("ix_tashkhis_code"), QStringLiteral("tashkhis"), QStringLiteral("t_code")),
        plainIndex(QStringLiteral("ix_aza_code"), QStringLiteral("aza"), QStringLiteral("o_code")),
        // Prescriptions: by patient, by physician, by last session (claim period) and by the
        // claim month alone (characters 4 and 5 of the last session date).
        plainIndex(QStringLiteral("ix_khadamat_bimar"), QStringLiteral("khadamat"), QStringLiteral("bimar_code")),
        plainIndex(QStringLiteral("ix_khadamat_pezeshk"), QStringLiteral("khadamat"),
                   QStringLiteral("pezeshk_code")),
        plainIndex(QStringLiteral("ix_khadamat_end_date"), QStringLiteral("khadamat"),
                   QStringLiteral("kh_end_date")),
        plainIndex(QStringLiteral("ix_khadamat_month"), QStringLiteral("khadamat"),
                   QStringLiteral("substr(kh_end_date, 4, 2)")),
        // The rows of one prescription.
        plainIndex(QStringLiteral("ix_list_of_khadamat"), QStringLiteral("list_of_khadamat"),
                   QStringLiteral("khautocode")),
        plainIndex(QStringLiteral("ix_list_of_khadamat2"), QStringLiteral("list_of_khadamat2"),
                   QStringLiteral("khautocode")),
        plainIndex(QStringLiteral("ix_list_of_khadamat3"), QStringLiteral("list_of_khadamat3"),
                   QStringLiteral("khautocode")),
        plainIndex(QStringLiteral("ix_list_of_khadamat4"), QStringLiteral("list_of_khadamat4"),
                   QStringLiteral("khautocode")),
        plainIndex(QStringLiteral("ix_pardakhtiha"), QStringLiteral("pardakhtiha"), QStringLiteral("kh_code")),
        // The quote ticker finds a sentence by its number.
        plainIndex(QStringLiteral("ix_sokhanan_recno"), QStringLiteral("sokhanan"), QStringLiteral("recno")),
    };
}

void createSchema(Connection& c)
{
    for (const TableDef& t : fileTables())
        c.exec(t.createSql());
    for (const QString& sql : indexStatements())
        c.exec(sql);
}

void createScratchTables(Connection& c)
{
    for (const TableDef& t : scratchTables())
        c.exec(t.createSql(true));
}

void writeStandardRows(Connection& c)
{
    for (const Region& r : kRegions)
        c.exec(QStringLiteral("INSERT INTO aza (o_autocode, o_code, o_name) VALUES (?, ?, ?)"),
               {r.key, r.key, u(r.name)});
    for (const Diagnosis& d : kDiagnoses)
        c.exec(QStringLiteral("INSERT INTO tashkhis (t_autocode, t_code, t_name) VALUES (?, ?, ?)"),
               {d.code, d.code, u(d.name)});
    for (const Service& s : kServices)
        c.exec(QStringLiteral("INSERT INTO khedmat (kh_autocode, kh_code, kh_name, en_name, tedad_k, "
                              "olaviat) VALUES (?, ?, ?, ?, ?, 0)"),
               {s.key, u(s.code), u(s.name), u(s.enName), s.k});
    for (const Insurer& b : kInsurers)
        c.exec(QStringLiteral("INSERT INTO bime (bimcode, bim_code, bim_name, phis_code, numof_k, "
                              "tedad_ozv, mab_khosoosi, mab_dolati, bim_sahm, bim_sahm_rial, takhfif, "
                              "filname, pfooter, hesab_no, kind_hesab, bank, form_code) "
                              "VALUES (?, ?, ?, '', ?, ?, ?, ?, ?, 0, 0, ?, '', '', '', '', '')"),
               {b.key, b.code, u(b.name), b.capK, b.regions, b.privateRate, b.governmentRate,
                b.sharePercent, u(b.file)});
    for (const Specialty& s : kSpecialties)
        c.exec(QStringLiteral("INSERT INTO doctor_takhasos (dt_code, dt_name) VALUES (?, ?)"),
               {s.code, u(s.name)});
    int recno = 0;
    for (const char* sentence : kSentences)
        c.exec(QStringLiteral("INSERT INTO sokhanan (recno, jomle) VALUES (?, ?)"),
               {recno++, u(sentence)});
}

int schemaVersion(Connection& c)
{
    return c.scalar(QStringLiteral("PRAGMA user_version")).toInt();
}

void setSchemaVersion(Connection& c, int version)
{
    // PRAGMA takes no bound values; the version is a number of ours.
    c.exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

QString fileNumberSql() { return QStringLiteral("CAST(trim(s_file) AS REAL)"); }
QString councilNumberSql() { return QStringLiteral("CAST(trim(d_nezam_code) AS REAL)"); }

QString searchKeySql(const QString& field) { return titleKeySql(field); }

namespace {

// --- clinical files (version 2 -> 3) -------------------------------------------------------

ColumnDef yesNo(const QString& name) { return {name, FieldDef::Boolean}; }
ColumnDef memo(const QString& name) { return {name, FieldDef::Memo}; }

// One row per patient: the 54 body-chart marks, then the findings in the order the file
// report prints them, the patient key, and the special tests' summary added last.
TableDef clinicalFileTable()
{
    QList<ColumnDef> c;
    for (int i = 1; i <= 54; ++i)
        c << integer(QStringLiteral("body%1").arg(i));
    c << text(QStringLiteral("chief_comp"), 120) << memo(QStringLiteral("p_ph"));
    for (int i = 1; i <= 14; ++i)
        c << yesNo(QStringLiteral("bim%1").arg(i));
    c << text(QStringLiteral("loc_pain"), 60) << text(QStringLiteral("ref_to"), 60)
      << text(QStringLiteral("datofoncet"), 8) << longInt(QStringLiteral("pqulity"))
      << integer(QStringLiteral("p_type")) << integer(QStringLiteral("p_oncet"))
      << integer(QStringLiteral("p_time")) << integer(QStringLiteral("p_procc"))
      << integer(QStringLiteral("intensof")) << text(QStringLiteral("effectto"), 120)
      << text(QStringLiteral("pray_admin"), 120) << text(QStringLiteral("model"), 60)
      << text(QStringLiteral("social"), 50) << text(QStringLiteral("gaite_pos"), 120)
      << text(QStringLiteral("deform"), 120) << text(QStringLiteral("edemat"), 100)
      << text(QStringLiteral("temper"), 10) << text(QStringLiteral("tonisity"), 50)
      << text(QStringLiteral("tigger"), 40) << text(QStringLiteral("atriphy"), 40);
    for (const char* f : {"lr", "flx", "rr", "lb", "rb", "ext"})
        c << yesNo(QLatin1String(f));
    for (const char* f : {"flex_bef", "flex_aft", "ext_bef", "ext_aft", "abd_bef", "abd_aft", "add_bef",
                          "add_aft", "Introt_bef", "introt_aft", "extrot_bef", "extrot_aft"})
        c << text(QLatin1String(f), 3);
    c << text(QStringLiteral("slr"), 60) << text(QStringLiteral("faber"), 60);
    for (const char* f : {"cros_slr", "pron_slr", "long_stting", "slump_test", "hams_len", "ilio_len",
                          "itb_len", "heelcor_len", "hip_rot", "foot_obs", "pattllar", "lchman", "ant_post",
                          "val_var", "mcm", "tibial", "flex_ext", "pro_sub_red", "df_pf"})
        c << text(QLatin1String(f), 50);
    for (const char* f : {"sensory", "sympat", "motor", "reflex", "point_diss"})
        c << text(QLatin1String(f), 60);
    for (const char* f : {"radiography", "mri_cts", "lab_find", "aim_of_tr"})
        c << text(QLatin1String(f), 150);
    c << longInt(QStringLiteral("sick_files")) << memo(QStringLiteral("result"));
    return {QStringLiteral("s_files"), c};
}

QList<TableDef> clinicalFileTables()
{
    return {clinicalFileTable(),
            {QStringLiteral("sick_treat_plan"),
             {longInt(QStringLiteral("scode")), longInt(QStringLiteral("stp_code"))}},
            {QStringLiteral("fileofsick"), {longInt(QStringLiteral("scode")), memo(QStringLiteral("fileaddress"))}},
            {QStringLiteral("planoftreat"), {longInt(QStringLiteral("code")), text(QStringLiteral("plan_name"), 50)}},
            {QStringLiteral("qualityofpain"), {longInt(QStringLiteral("code")), text(QStringLiteral("q_name"), 50)}}};
}

// The titles the clinical file offers; the codes are what the files store.
const char* const kTreatmentPlans[] = {
    "Pain relief",           "Reduce inflammation and swelling", "Therapeutic exercise",
    "Stretching",            "Muscle strengthening",             "Joint mobilization",
    "Manual therapy",        "Soft tissue massage",              "Electrotherapy (TENS)",
    "Therapeutic ultrasound", "Heat therapy",                    "Cold therapy",
    "Spinal traction",       "Postural correction",              "Gait training",
    "Balance and coordination training", "Core stabilization",   "Home exercise program",
    "Patient education",     "Return to work and sport",
};
const char* const kPainQualities[] = {
    "Aching", "Burning", "Cramping", "Dull", "Numbness", "Pins and needles", "Pressing",
    "Sharp", "Shooting", "Stabbing", "Stiffness", "Throbbing", "Tingling",
};

void addClinicalFileRows(Connection& c)
{
    c.exec(plainIndex(QStringLiteral("ix_s_files_patient"), QStringLiteral("s_files"), QStringLiteral("sick_files")));
    c.exec(plainIndex(QStringLiteral("ix_sick_treat_plan"), QStringLiteral("sick_treat_plan"), QStringLiteral("scode")));
    c.exec(plainIndex(QStringLiteral("ix_fileofsick"), QStringLiteral("fileofsick"), QStringLiteral("scode")));
    int code = 1;
    for (const char* name : kTreatmentPlans)
        c.exec(QStringLiteral("INSERT INTO planoftreat (code, plan_name) VALUES (?, ?)"), {code++, u(name)});
    code = 1;
    for (const char* name : kPainQualities)
        c.exec(QStringLiteral("INSERT INTO qualityofpain (code, q_name) VALUES (?, ?)"), {code++, u(name)});
}

// Version 6: the supplementary-insurance certificate's work table, which ships in the file
// (each print replaces its one row).
TableDef certificateTable()
{
    return {QStringLiteral("rep_takmili"),
            {text(QStringLiteral("bim_name"), 100), text(QStringLiteral("namfam"), 62),
             text(QStringLiteral("dalil"), 100), real(QStringLiteral("jalase")),
             text(QStringLiteral("az"), 20), text(QStringLiteral("ta"), 20),
             {QStringLiteral("ozv"), FieldDef::Memo}, {QStringLiteral("abzar"), FieldDef::Memo},
             text(QStringLiteral("mab"), 30), text(QStringLiteral("jens"), 15),
             {QStringLiteral("mab_horoof"), FieldDef::Memo}}};
}

// Indexes for the registry search lists (family and given names by their trimmed beginning)
// and for the prescription window's browse set in each of its orders, with and without the
// month filter, so that a page of the set is a range of one index.
void addSearchIndexes(Connection& c)
{
    const QStringList statements{
        familyIndex(QStringLiteral("ix_sick_family"), QStringLiteral("sick"), QStringLiteral("s_family"),
                    QStringLiteral("s_name")),
        searchIndex(QStringLiteral("ix_sick_name"), QStringLiteral("sick"), QStringLiteral("s_name")),
        familyIndex(QStringLiteral("ix_doctors_family"), QStringLiteral("doctors"), QStringLiteral("d_family"),
                    QStringLiteral("d_name")),
        searchIndex(QStringLiteral("ix_doctors_name"), QStringLiteral("doctors"), QStringLiteral("d_name")),
        plainIndex(QStringLiteral("ix_khadamat_date"), QStringLiteral("khadamat"), QStringLiteral("kh_date")),
        plainIndex(QStringLiteral("ix_khadamat_month_bimar"), QStringLiteral("khadamat"),
                   QStringLiteral("substr(kh_end_date, 4, 2), bimar_code")),
        plainIndex(QStringLiteral("ix_khadamat_month_pezeshk"), QStringLiteral("khadamat"),
                   QStringLiteral("substr(kh_end_date, 4, 2), pezeshk_code")),
        plainIndex(QStringLiteral("ix_khadamat_month_date"), QStringLiteral("khadamat"),
                   QStringLiteral("substr(kh_end_date, 4, 2), kh_date")),
    };
    for (const QString& sql : statements)
        c.exec(sql);
}

// Makes `table` again from `createSql` (its CREATE TABLE statement with the changed
// declarations, same columns in the same order): same rows and keys, its indexes and
// triggers again, and a counter that never gives out a key the old table gave.
void rebuildTable(Connection& c, const QString& table, const QString& createSql)
{
    QStringList dependents;
    {
        Query q = c.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name = ? AND "
                                            "type IN ('index', 'trigger') AND sql IS NOT NULL"),
                             {table});
        while (q.next())
            dependents << q.value(0).toString();
    }
    const qint64 counter =
        c.scalar(QStringLiteral("SELECT coalesce(max(seq), 0) FROM sqlite_sequence WHERE name = ?"), {table})
            .toLongLong();
    const QString rebuilt = table + QStringLiteral("_rebuilt");
    QString create = createSql;
    const QRegularExpression head(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+\"?%1\"?\\s*\\(").arg(table),
                                  QRegularExpression::CaseInsensitiveOption);
    if (!head.match(create).hasMatch())
        throw DbError(QStringLiteral("cannot rebuild %1: unexpected definition").arg(table));
    create.replace(head, QStringLiteral("CREATE TABLE %1 (").arg(rebuilt));
    c.exec(create);
    c.exec(QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(rebuilt, table));
    c.exec(QStringLiteral("DROP TABLE %1").arg(table));
    c.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(rebuilt, table));
    for (const QString& sql : dependents)
        c.exec(sql);
    if (counter > 0) {
        const qint64 now =
            c.scalar(QStringLiteral("SELECT coalesce(max(seq), 0) FROM sqlite_sequence WHERE name = ?"), {table})
                .toLongLong();
        c.exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?"), {table});
        c.exec(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"),
               {table, std::max(counter, now)});
    }
}

// --- the booklet's validity date (version 4 -> 5) ------------------------------------------

// sick.s_db_validate holds eight characters, YYYYMMDD; version 1 declared it with ten. A
// column's declared type lives only in its table's CREATE statement, so the patients table
// is made again with the narrower declaration. Values are never cut: the engine keeps any
// text whole, so a stored value with slashes stays as it was.
void narrowValidityDate(Connection& c)
{
    const QString sql =
        c.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'sick'")).toString();
    static const QRegularExpression declared(QStringLiteral("\\bs_db_validate\\s+VARCHAR\\s*\\(\\s*\\d+\\s*\\)"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString narrowed = sql;
    narrowed.replace(declared, QStringLiteral("s_db_validate VARCHAR(8)"));
    if (narrowed != sql)
        rebuildTable(c, QStringLiteral("sick"), narrowed);
}

// --- clinic expenses and income -------------------------------------------------------------

ColumnDef memoText(const QString& name) { return {name, FieldDef::Memo}; }

// The expense register, its report's work table and the three vocabularies its codes name.
QList<TableDef> expenseTables()
{
    const auto vocabulary = [](const QString& table, const QString& key, const QString& code,
                               const QString& title) {
        return TableDef{table, {counter(key), longInt(code), text(title, 50)}};
    };
    return {
        {QStringLiteral("hazineh"),
         {counter(QStringLiteral("h_autocode")), text(QStringLiteral("h_date"), 8),
          longInt(QStringLiteral("haz_code")), money(QStringLiteral("mablagh")),
          longInt(QStringLiteral("tavasot")), longInt(QStringLiteral("mahal")),
          memoText(QStringLiteral("tozihat"))}},
        {QStringLiteral("rep_hazineh"),
         {text(QStringLiteral("h_date"), 8), money(QStringLiteral("mablagh")),
          memoText(QStringLiteral("tozihat")), text(QStringLiteral("haz_name"), 50),
          text(QStringLiteral("tavasot"), 50), text(QStringLiteral("mahal_hazine"), 50)}},
        vocabulary(QStringLiteral("karkonan"), QStringLiteral("k_autocode"), QStringLiteral("k_code"),
                   QStringLiteral("k_name")),
        vocabulary(QStringLiteral("hazinehha"), QStringLiteral("h_AUTOcode"), QStringLiteral("h_code"),
                   QStringLiteral("h_name")),
        vocabulary(QStringLiteral("hazin_mahal"), QStringLiteral("h_AUTOcode"), QStringLiteral("h_code"),
                   QStringLiteral("h_name")),
    };
}

// The expense report's date range, and the income summary's two selections: payments by
// visit date and prescriptions by first session. IF NOT EXISTS: another step may have made
// the same index under the same name.
void addExpenseIndexes(Connection& c)
{
    for (const QString& sql : {
             QStringLiteral("CREATE INDEX IF NOT EXISTS ix_hazineh_date ON hazineh(trim(h_date))"),
             QStringLiteral("CREATE INDEX IF NOT EXISTS ix_pardakhtiha_tarikh ON pardakhtiha(tarikh)"),
             QStringLiteral("CREATE INDEX IF NOT EXISTS ix_khadamat_date ON khadamat(kh_date)"),
         })
        c.exec(sql);
}

// The clinical file report's work table: one row per printed line (caption in line_text,
// value in line_title, as the printed file has always named them).
TableDef fileReportTable()
{
    return {QStringLiteral("rep_of_s_files"),
            {longInt(QStringLiteral("linenumber")), text(QStringLiteral("line_text"), 60),
             memo(QStringLiteral("line_title")), longInt(QStringLiteral("s_autocode"))}};
}

// --- the day schedule and the visit list ---------------------------------------------------

// Settings of the day schedule, its bookings, and the visit list's stored rows. Nothing in
// the program writes sabet2 or nobatdehi; the clinic's file carries them.
QList<TableDef> appointmentTables()
{
    return {
        {QStringLiteral("sabet2"),
         {text(QStringLiteral("am_az"), 5), text(QStringLiteral("am_ta"), 5), text(QStringLiteral("pm_az"), 5),
          text(QStringLiteral("pm_ta"), 5), longInt(QStringLiteral("avg_time")), longInt(QStringLiteral("takht"))}},
        {QStringLiteral("nobatdehi"),
         {longInt(QStringLiteral("sal")), longInt(QStringLiteral("mah")), longInt(QStringLiteral("rooz")),
          longInt(QStringLiteral("saat")), longInt(QStringLiteral("daghighe")), longInt(QStringLiteral("takht_no")),
          text(QStringLiteral("per_no"), 20)}},
        {QStringLiteral("nobat_temp"),
         {longInt(QStringLiteral("scode")), longInt(QStringLiteral("jradif")), text(QStringLiteral("jdate"), 8),
          text(QStringLiteral("jsaat"), 5), text(QStringLiteral("jcommant"), 255),
          money(QStringLiteral("jmablagh"))}},
    };
}

// A slot pick reads the bookings of one day and time; the clinic's usual day as the first
// settings row.
void addAppointmentDefaults(Connection& c)
{
    c.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_nobatdehi_slot "
                          "ON nobatdehi(sal, mah, rooz, saat, daghighe)"));
    if (c.scalar(QStringLiteral("SELECT count(*) FROM sabet2")).toLongLong() == 0)
        c.exec(QStringLiteral("INSERT INTO sabet2 (am_az, am_ta, pm_az, pm_ta, avg_time, takht) "
                              "VALUES ('08:00', '12:00', '16:00', '20:00', 30, 6)"));
}

// The next file number takes the largest file number read as a number, and a shown
// prescription finds its physician by the council number read as a number: both straight
// from an index instead of a walk of the table.
void addNumberReadIndexes(Connection& c)
{
    c.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_sick_file_number ON sick(%1)").arg(fileNumberSql()));
    c.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_doctors_nezam_number ON doctors(%1)").arg(councilNumberSql()));
}

// Version 10: text keys and names compare without the blanks, line ends and direction marks
// copied text brings at their ends; their indexes are made again on that expression. Version
// 11 the same, when the key took a half-space or a run of blanks inside as one blank and the
// format characters and the tatweel off the ends; the family indexes hold the names too.
void trimTitleKeyIndexes(Connection& c)
{
    foldTextKeyIndexes(c);
    // given: the given-name field a family index holds too; none for a given-name index.
    const struct { const char* name; const char* table; const char* field; const char* given; } names[] = {
        {"ix_sick_family", "sick", "s_family", "s_name"}, {"ix_sick_name", "sick", "s_name", nullptr},
        {"ix_doctors_family", "doctors", "d_family", "d_name"}, {"ix_doctors_name", "doctors", "d_name", nullptr}};
    for (const auto& n : names) {
        c.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(QLatin1String(n.name)));
        c.exec(n.given ? familyIndex(QLatin1String(n.name), QLatin1String(n.table), QLatin1String(n.field),
                                     QLatin1String(n.given))
                       : searchIndex(QLatin1String(n.name), QLatin1String(n.table), QLatin1String(n.field)));
    }
}
}  // namespace

const QList<UpgradeStep>& upgradeSteps()
{
    // Append a step {N, "what it changes", apply} when SchemaVersion goes from N to N + 1.
    static const QList<UpgradeStep> steps = {
        {1, QStringLiteral("text-key indexes fold the yeh and kaf forms"), foldTextKeyIndexes, {}},
        {2, QStringLiteral("clinical files: body chart, findings, plans and documents"), addClinicalFileRows,
         clinicalFileTables()},
        {3, QStringLiteral("indexes for the search lists and the browse orders"), addSearchIndexes, {}},
        {4, QStringLiteral("the booklet's validity date is text of eight characters"), narrowValidityDate, {}},
        {5, QStringLiteral("clinic expenses: register, report table, vocabularies"), addExpenseIndexes,
         expenseTables()},
        {6, QStringLiteral("certificate work table rep_takmili"), nullptr, {certificateTable()}},
        {7, QStringLiteral("clinical file report work table rep_of_s_files"), nullptr, {fileReportTable()}},
        {8, QStringLiteral("day schedule settings and bookings, visit list rows"), addAppointmentDefaults,
         appointmentTables()},
        {9, QStringLiteral("file and council numbers read as numbers are indexed"), addNumberReadIndexes, {}},
        {10, QStringLiteral("text keys and names compare without marks and blanks at their ends"),
         trimTitleKeyIndexes, {}},
        {11, QStringLiteral("titles compare with a half-space or a run of blanks inside as one blank and "
                            "format characters and the tatweel off their ends; family indexes hold the names"),
         trimTitleKeyIndexes, {}},
    };
    return steps;
}

QList<TableDef> currentFileTables()
{
    QList<TableDef> all = fileTables();
    for (const UpgradeStep& s : upgradeSteps())
        all.append(s.tables);
    return all;
}

void runUpgradeSteps(Connection& c, int fromVersion, int toVersion, const QList<UpgradeStep>& steps)
{
    for (int v = fromVersion; v < toVersion; ++v) {
        const UpgradeStep* step = nullptr;
        for (const UpgradeStep& s : steps)
            if (s.from == v)
                step = &s;
        if (!step || (!step->apply && step->tables.isEmpty()))
            throw DbError(QStringLiteral("no upgrade step from version %1").arg(v));
        for (const TableDef& t : step->tables)
            c.exec(t.createSql());
        if (step->apply)
            step->apply(c);
        setSchemaVersion(c, v + 1);
    }
}

}  // namespace clinic

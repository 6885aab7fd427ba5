/*
 * Describes each field of a patient's clinical file as a FileField (stored column, kind, control
 * name) and moves a ClinicalFile between those fields and the database. fileFields builds the list
 * once, and load and save both walk it in the same order, converting by kind. Marks and yes/no
 * answers are stored as numbers, pain answers as 1-based word codes, and pain quality and
 * treatment plans as codes of their title tables. load reads the patient's first s_files row plus
 * its sick_treat_plan and fileofsick rows. save writes the s_files row and replaces the plan and
 * document rows inside one clinic::Transaction.
 */
#include "clinical_file.h"

#include "body_chart.h"
#include "common/text_services.h"

namespace clinical {

namespace {

QList<FileField> buildFields()
{
    // The 54 marks come first: mark i has field bodyMarkField(i), control Label2_i, and its index
    // as the last member. The column order of the s_files INSERT and UPDATE follows this list.
    QList<FileField> f;
    for (int i = 0; i < BodyMarkCount; ++i)
        f.append({bodyMarkField(i), FieldKind::Mark, QStringLiteral("Label2_%1").arg(i), i});
    auto text = [&](const char* field, const char* control) {
        f.append({QLatin1String(field), FieldKind::Text, QLatin1String(control)});
    };
    auto yesNo = [&](const char* field, const char* control) {
        f.append({QLatin1String(field), FieldKind::YesNo, QLatin1String(control)});
    };
    auto pain = [&](const char* field, const char* control) {
        f.append({QLatin1String(field), FieldKind::Pain, QLatin1String(control)});
    };
    text("chief_comp", "Text9");
    text("p_ph", "Text10");
    // bim1..bim14 map to XPCheck1..XPCheck14 as yes/no fields.
    for (int i = 1; i <= 14; ++i)
        f.append({QStringLiteral("bim%1").arg(i), FieldKind::YesNo, QStringLiteral("XPCheck%1").arg(i)});
    text("loc_pain", "Text11");
    text("ref_to", "Text12");
    text("datofoncet", "Text13");
    f.append({QStringLiteral("pqulity"), FieldKind::Quality, QStringLiteral("XPCombo4")});
    pain("p_type", "XPCombo5");
    pain("p_oncet", "XPCombo6");
    pain("p_time", "XPCombo7");
    pain("p_procc", "XPCombo8");
    f.append({QStringLiteral("intensof"), FieldKind::Intensity, QStringLiteral("Slider2")});
    text("effectto", "Text14");
    text("pray_admin", "Text15");
    text("model", "text16");
    text("social", "Text17");
    text("gaite_pos", "Text18");
    text("deform", "Text19");
    text("edemat", "Text20");
    text("temper", "Text21");
    text("tonisity", "Text22");
    text("tigger", "Text23");
    text("atriphy", "Text24");
    yesNo("lr", "XPCheck15");
    yesNo("flx", "XPCheck16");
    yesNo("rr", "XPCheck17");
    yesNo("lb", "XPCheck18");
    yesNo("rb", "XPCheck19");
    yesNo("ext", "XPCheck20");
    text("flex_bef", "Text25");
    text("flex_aft", "Text31");
    text("ext_bef", "Text26");
    text("ext_aft", "Text32");
    text("abd_bef", "Text27");
    text("abd_aft", "Text33");
    text("add_bef", "Text28");
    text("add_aft", "Text34");
    text("Introt_bef", "Text29");
    text("introt_aft", "Text35");
    text("extrot_bef", "Text30");
    text("extrot_aft", "Text36");
    const char* const specialTests[] = {"slr",     "faber",    "cros_slr", "pron_slr",    "long_stting",
                                        "slump_test", "hams_len", "ilio_len", "itb_len",   "heelcor_len",
                                        "hip_rot", "foot_obs", "pattllar", "lchman",      "ant_post",
                                        "val_var", "mcm",      "tibial",   "flex_ext",    "pro_sub_red",
                                        "df_pf"};
    // The 21 special tests take consecutive boxes Text37 to Text57, which is why sensory follows
    // at Text58. Inserting a name here shifts every later box number.
    int box = 37;
    for (const char* name : specialTests)
        f.append({QLatin1String(name), FieldKind::Text, QStringLiteral("Text%1").arg(box++)});
    text("sensory", "Text58");
    text("sympat", "Text59");
    text("motor", "Text60");
    text("reflex", "Text61");
    text("point_diss", "Text62");
    text("radiography", "Text67");
    text("mri_cts", "Text63");
    text("lab_find", "Text64");
    text("aim_of_tr", "Text65");
    // The patient key field has no control value. save fills it with the numeric key, and load
    // skips it.
    f.append({QStringLiteral("sick_files"), FieldKind::PatientKey, QStringLiteral("bimar")});
    // The special tests' summary, kept after everything the file report reads.
    text("result", "Text68");
    return f;
}

// Bound text is never Null: an empty box stores an empty text.
QVariant textValue(const QVariant& v)
{
    const QString s = v.toString();
    // toString of a Null or invalid value gives a null QString, which is replaced here by a
    // non-null empty one.
    return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s);
}

bool isOne(const QVariant& v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Only a value that reads as exactly 1 sets a mark: 1, "1" and 1.0 do, while Null, 0, 2 and
    // non-numeric text do not.
    return !v.isNull() && ok && d == 1;
}

}  // namespace

const QList<FileField>& fileFields()
{
    static const QList<FileField> fields = buildFields();
    return fields;
}

// Stored codes are 1-based positions in these lists, so reordering a list changes what existing
// codes mean. Fields without a list get an empty one.
QStringList painWords(const QString& field)
{
    if (field == QLatin1String("p_type"))
        return {QStringLiteral("Constant"), QStringLiteral("Intermittent")};
    if (field == QLatin1String("p_oncet"))
        return {QStringLiteral("Sudden"), QStringLiteral("Gradual")};
    if (field == QLatin1String("p_time"))
        return {QStringLiteral("Night"), QStringLiteral("Day"), QStringLiteral("Early morning")};
    if (field == QLatin1String("p_procc"))
        return {QStringLiteral("Increase"), QStringLiteral("Decrease"), QStringLiteral("Constant")};
    return {};
}

int painCode(const QString& field, const QString& text)
{
    // Matching goes through clinic::titleKey on both sides. For example, for p_time a text
    // matching "Day" gives 2, and a text matching no word gives 0.
    const QString key = clinic::titleKey(text);
    const QStringList words = painWords(field);
    for (qsizetype i = 0; i < words.size(); ++i)
        if (clinic::titleKey(words[i]) == key)
            return static_cast<int>(i) + 1;
    return 0;
}

QString painWord(const QString& field, const QVariant& code)
{
    if (code.isNull())
        return {};
    bool ok = false;
    const double n = code.toDouble(&ok);
    const QStringList words = painWords(field);
    // Null, non-numeric, fractional or out-of-range codes show as empty. For example, p_procc code
    // 3 shows "Constant".
    if (!ok || n != static_cast<int>(n) || n < 1 || n > words.size())
        return {};
    return words.at(static_cast<int>(n) - 1);
}

ClinicalFile ClinicalFile::empty()
{
    // Defaults per kind: false for marks and yes/no, empty text for text, quality and pain, and 0
    // for intensity. The patient key gets no entry.
    ClinicalFile file;
    for (const FileField& f : fileFields()) {
        switch (f.kind) {
        case FieldKind::Mark:
        case FieldKind::YesNo: file.values.insert(f.field, false); break;
        case FieldKind::Text:
        case FieldKind::Quality:
        case FieldKind::Pain: file.values.insert(f.field, QString()); break;
        case FieldKind::Intensity: file.values.insert(f.field, 0); break;
        case FieldKind::PatientKey: break;
        }
    }
    return file;
}

QVariant patientNumber(const QString& key)
{
    // A whole leading number becomes a qint64 so it binds as an integer, e.g. " 125" gives 125. A
    // fractional one stays a double.
    const double n = LeadingNumber(key.trimmed());
    if (n == static_cast<double>(static_cast<qint64>(n)))
        return static_cast<qint64>(n);
    return n;
}

// ---------------------------------------------------------------------------------------------
QStringList ClinicalFileStore::planTitles()
{
    QStringList out;
    // Titles are sorted by name, with rowid deciding ties so duplicate names keep table order;
    // qualityTitles does the same.
    auto q = m_conn.exec(QStringLiteral("SELECT plan_name FROM planoftreat ORDER BY plan_name, rowid"));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QStringList ClinicalFileStore::qualityTitles()
{
    QStringList out;
    auto q = m_conn.exec(QStringLiteral("SELECT q_name FROM qualityofpain ORDER BY q_name, rowid"));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

qint64 ClinicalFileStore::codeOf(const QString& table, const QString& titleField, const QString& title)
{
    // Trimmed, without regard to case or to the yeh and kaf letter forms.
    const clinic::Criteria same = clinic::Criteria::text(titleField, title);
    // Returns the code of the first matching row by title, then rowid. With no match the scalar is
    // invalid and 0 is returned, which save then stores.
    const QVariant code = m_conn.scalar(
        QStringLiteral("SELECT code FROM %1 WHERE %2 ORDER BY %3, rowid LIMIT 1").arg(table, same.sql, titleField),
        same.params);
    return code.isValid() ? code.toLongLong() : 0;
}

qint64 ClinicalFileStore::planCode(const QString& title)
{
    return codeOf(QStringLiteral("planoftreat"), QStringLiteral("plan_name"), title);
}

qint64 ClinicalFileStore::qualityCode(const QString& title)
{
    return codeOf(QStringLiteral("qualityofpain"), QStringLiteral("q_name"), title);
}

std::optional<QString> ClinicalFileStore::planTitle(const QVariant& code)
{
    // A stored code is read as the number it begins with.
    auto q = m_conn.exec(
        QStringLiteral("SELECT plan_name FROM planoftreat WHERE code = ? ORDER BY plan_name, rowid LIMIT 1"),
        {patientNumber(code.toString())});
    // nullopt when no plan has the code, so load drops that link instead of listing an empty
    // title.
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

QString ClinicalFileStore::qualityTitle(const QVariant& code)
{
    if (code.isNull())
        return {};
    // Both the stored code and the argument are trimmed in SQL, so a code stored as text with
    // surrounding spaces still matches. A Null code returns empty before any query runs.
    auto q = m_conn.exec(
        QStringLiteral("SELECT q_name FROM qualityofpain WHERE trim(code) = trim(?) ORDER BY q_name, rowid LIMIT 1"),
        {code});
    return q.next() ? q.value(0).toString() : QString();
}

std::optional<ClinicalFile> ClinicalFileStore::load(const QString& patientKey)
{
    // The same numeric key is used for s_files, sick_treat_plan and fileofsick, so each table must
    // hold it in the form patientNumber gives.
    const QVariant key = patientNumber(patientKey);
    auto row = m_conn.exec(
        QStringLiteral("SELECT * FROM s_files WHERE sick_files = ? ORDER BY rowid LIMIT 1"), {key});
    // Without an s_files row there is no file at all, and plans and documents are not read.
    if (!row.next())
        return std::nullopt;
    const QSqlRecord r = row.record();
    ClinicalFile file;
    file.patientKey = r.value(QStringLiteral("sick_files"));
    for (const FileField& f : fileFields()) {
        const QVariant v = r.value(f.field);
        switch (f.kind) {
        case FieldKind::Mark: file.values.insert(f.field, isOne(v)); break;
        case FieldKind::Text: file.values.insert(f.field, v.isNull() ? QString() : v.toString()); break;
        // A yes/no answer is true for any non-zero number, while a mark, through isOne, needs
        // exactly 1.
        case FieldKind::YesNo: file.values.insert(f.field, !v.isNull() && v.toDouble() != 0); break;
        case FieldKind::Quality: file.values.insert(f.field, qualityTitle(v)); break;
        case FieldKind::Pain: file.values.insert(f.field, painWord(f.field, v)); break;
        // A missing intensity reads as 0, the same as the default in an empty file.
        case FieldKind::Intensity: file.values.insert(f.field, v.isNull() ? 0 : v.toInt()); break;
        case FieldKind::PatientKey: break;
        }
    }
    auto plans = m_conn.exec(
        QStringLiteral("SELECT stp_code FROM sick_treat_plan WHERE scode = ? ORDER BY rowid"), {key});
    while (plans.next()) {
        // A code that no plan has adds nothing.
        if (const std::optional<QString> title = planTitle(plans.value(0)))
            file.plans << *title;
    }
    auto docs = m_conn.exec(
        QStringLiteral("SELECT fileaddress FROM fileofsick WHERE scode = ? ORDER BY rowid"), {key});
    while (docs.next())
        file.documents << docs.value(0).toString();
    return file;
}

void ClinicalFileStore::save(const QString& patientKey, const ClinicalFile& file)
{
    const QVariant key = patientNumber(patientKey);
    // Every write below runs inside this transaction, and commit is called only at the end. An
    // exception before that point leaves commit uncalled.
    clinic::Transaction transaction(m_conn);

    QStringList columns;
    QVariantList values;
    // columns and values are built in step from fileFields, so values[i] belongs to columns[i] in
    // both the UPDATE and the INSERT.
    for (const FileField& f : fileFields()) {
        const QVariant v = file.values.value(f.field);
        columns << f.field;
        switch (f.kind) {
        case FieldKind::Mark:
        case FieldKind::YesNo: values << (v.toBool() ? 1 : 0); break;
        case FieldKind::Text: values << textValue(v); break;
        // A quality title that matches no table row is stored as code 0, through codeOf.
        case FieldKind::Quality: values << qualityCode(v.toString()); break;
        case FieldKind::Pain: values << painCode(f.field, v.toString()); break;
        case FieldKind::Intensity: values << v.toInt(); break;
        case FieldKind::PatientKey: values << key; break;
        }
    }
    const QVariant row = m_conn.scalar(
        QStringLiteral("SELECT rowid FROM s_files WHERE sick_files = ? ORDER BY rowid LIMIT 1"), {key});
    // Only the patient's first row by rowid is updated, which is the same row load reads. With no
    // row, a new one is inserted.
    if (row.isValid()) {
        QStringList sets;
        for (const QString& c : columns)
            sets << c + QStringLiteral(" = ?");
        // The rowid is appended after the column values to fill the WHERE placeholder.
        m_conn.exec(QStringLiteral("UPDATE s_files SET %1 WHERE rowid = ?").arg(sets.join(QStringLiteral(", "))),
                    values + QVariantList{row});
    } else {
        const QStringList marks(columns.size(), QStringLiteral("?"));
        m_conn.exec(QStringLiteral("INSERT INTO s_files (%1) VALUES (%2)")
                        .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                    values);
    }

    // Plan links and document paths are replaced wholesale: all of the patient's rows are deleted,
    // then the file's list is inserted in order, so an empty list clears them. Plan titles with no
    // match are stored as code 0.
    m_conn.exec(QStringLiteral("DELETE FROM sick_treat_plan WHERE scode = ?"), {key});
    for (const QString& title : file.plans)
        m_conn.exec(QStringLiteral("INSERT INTO sick_treat_plan (scode, stp_code) VALUES (?, ?)"),
                    {key, planCode(title)});

    m_conn.exec(QStringLiteral("DELETE FROM fileofsick WHERE scode = ?"), {key});
    for (const QString& path : file.documents)
        m_conn.exec(QStringLiteral("INSERT INTO fileofsick (scode, fileaddress) VALUES (?, ?)"),
                    {key, textValue(path)});

    transaction.commit();
}

}  // namespace clinical

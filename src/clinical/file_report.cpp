/*
 * Turns one patient's s_files row into numbered caption/value rows of the report work table, then
 * adds a plans line and drops rows left without a value. reportLines() fixes captions, fields and
 * renderings once; writeFileReport walks them in order, finds quality and plan titles through
 * firstTitle and maps pain codes to words with painWord. Emptying, writing and clean-up run in one
 * transaction, so the table is refilled as a whole or not at all. Values are trimmed of spaces
 * only, to match SQLite's trim() in the final clean-up.
 */
#include "file_report.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <optional>

#include "clinical/clinical_file.h"
#include "common/text_services.h"

namespace clinical {

// Caption of the single line that joins all the patient's plan titles, written after the field
// lines.
const char kPlanCaption[] = "Plan of treatment : ";
const char kReportTable[] = "rep_of_s_files";
const char kNoFileText[] = "پرونده اي براي اين بيمار ثبت نگرديده است";

namespace {

// Captions stand letter for letter as the printed file has always carried them.
QList<ReportLine> makeLines()
{
    using R = ReportLine;
    // The list comes to 84 lines: 2 opening texts, 14 history ticks, 9 pain lines, 11 examination
    // texts, 6 movement ticks and 42 test texts. The order here is the order in which
    // writeFileReport numbers them.
    QList<ReportLine> lines{
        {QStringLiteral("Chief complain : "), QStringLiteral("chief_comp"), R::Trimmed},
        {QStringLiteral("P/P.H  : "), QStringLiteral("p_ph"), R::Trimmed},
    };
    const char* const history[] = {"Diabet :", "H.F :",   "B.P :",    "Allergy :", "Brucellus :",
                                   "Familial :", "RA :",  "SA :",     "Gi.d :",    "Renal.F :",
                                   "Hepatid :", "HIV :",  "Tyroid :", "Other :"};
    // History captions map to bim1 to bim14 by position, so "Diabet :" reads bim1 and "Other :"
    // reads bim14. The loop bound has to match the array's 14 entries.
    for (int i = 0; i < 14; ++i)
        lines.append({QLatin1String(history[i]), QStringLiteral("bim%1").arg(i + 1), R::YesNo});
    lines.append({
        {QStringLiteral("Location of pain : "), QStringLiteral("loc_pain"), R::Trimmed},
        {QStringLiteral("Reffer to : "), QStringLiteral("ref_to"), R::Trimmed},
        {QStringLiteral("Date of oncet : "), QStringLiteral("datofoncet"), R::Trimmed},
        {QStringLiteral("Pain`s Quality : "), QStringLiteral("pqulity"), R::Quality},
        {QStringLiteral("Pain`s type : "), QStringLiteral("p_type"), R::Pain},
        {QStringLiteral("Oncet : "), QStringLiteral("p_oncet"), R::Pain},
        {QStringLiteral("Time  : "), QStringLiteral("p_time"), R::Pain},
        {QStringLiteral("Pain process : "), QStringLiteral("p_procc"), R::Pain},
        {QStringLiteral("Intensity of pain (between : 0 - 10 ) : "), QStringLiteral("intensof"), R::Intensity},
    });
    const char* const examination[][2] = {
        {"Effects of Activity , Rest , Position : ", "effectto"},
        {"Drug adminster : ", "pray_admin"},
        {"Mode / Mental status : ", "model"},
        {"Social : ", "social"},
        {"Gait and Posture : ", "gaite_pos"},
        {"Deformity and Contracture and Malposition : ", "deform"},
        {"Edema ", "edemat"},
        {" Temprature :", "temper"},
        {" Tonosity: ", "tonisity"},
        {"Tigger point and spasm and tender point :", "tigger"},
        {"Atrophy : ", "atriphy"},
    };
    for (const auto& l : examination)
        lines.append({QLatin1String(l[0]), QLatin1String(l[1]), R::Trimmed});
    // Movement fields print as Yes/No ticks, unlike the examination and test fields around them,
    // which print as free text.
    const char* const movement[][2] = {{"L.Rot :", "lr"},   {"Flex :", "flx"},   {"R.rot :", "rr"},
                                       {"L.Bend :", "lb"},  {"R.Bend :", "rb"},  {"Ext :", "ext"}};
    for (const auto& l : movement)
        lines.append({QLatin1String(l[0]), QLatin1String(l[1]), R::YesNo});
    const char* const tests[][2] = {
        {"Flex Before Treatment : ", "flex_bef"},
        {"Flex After Treatment : ", "flex_aft"},
        {" Ext Before Treatment ", "ext_bef"},
        {"Ext  After Treatment :  ", "ext_aft"},
        {"Abd Before Treatment : ", "abd_bef"},
        {"Abd  After Treatment :  ", "abd_aft"},
        {"Add Before Treatment : ", "add_bef"},
        {"Add  After Treatment : ", "add_aft"},
        {"Introt Before Treatment : ", "Introt_bef"},
        {"Introt After Treatment :  ", "introt_aft"},
        {"Extrot Before Treatment : ", "extrot_bef"},
        {"Extrot  After Treatment :  ", "extrot_aft"},
        {"SLR : ", "slr"},
        {"Faber : ", "faber"},
        {"Crossed SLR : ", "cros_slr"},
        {"Prone SLR : ", "pron_slr"},
        {"Long sitting : ", "long_stting"},
        {"Slump test : ", "slump_test"},
        {"Hmastring length : ", "hams_len"},
        {"Iliopoas length : ", "ilio_len"},
        {"ITB length : ", "itb_len"},
        {"Heel cord length : ", "heelcor_len"},
        {"Hip Rotator : ", "hip_rot"},
        {"Foot observation : ", "foot_obs"},
        {"Patellar test : ", "pattllar"},
        {"lachman : ", "lchman"},
        {"Ant/Post drawer : ", "ant_post"},
        {"Valgus / Varus   stress : ", "val_var"},
        {"Mcmurry : ", "mcm"},
        {"Tibialtorsia : ", "tibial"},
        {"Flex/Ext : ", "flex_ext"},
        {"Pronation/Supinat Radial deviation ulnurdeviation : ", "pro_sub_red"},
        {"Inversion/ Eversion  D.Flex / P.Flex : ", "df_pf"},
        {"Sensory  : ", "sensory"},
        {"Sympathetic : ", "sympat"},
        {"Motor  : ", "motor"},
        {"Reflex : ", "reflex"},
        {"2. Point  disceremination : ", "point_diss"},
        {"Radiography : ", "radiography"},
        {"MRI/CT scan : ", "mri_cts"},
        {"Lab findings : ", "lab_find"},
        {"Aim of treatment : ", "aim_of_tr"},
    };
    for (const auto& l : tests)
        lines.append({QLatin1String(l[0]), QLatin1String(l[1]), R::Trimmed});
    return lines;
}

// Blanks only, at both ends, as the clean-up's trim() sees them.
QString trimBlanks(const QString& text)
{
    // Only the space character is stripped: "  a b  " gives "a b", while a tab at either end
    // stays.
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text[from] == QLatin1Char(' '))
        ++from;
    while (to > from && text[to - 1] == QLatin1Char(' '))
        --to;
    return text.mid(from, to - from);
}

QString numberText(const QVariant& value)
{
    bool ok = false;
    // A value that converts to a number is formatted by NumberText, and anything else falls back
    // to its own text, trimmed. A stored 0 still converts, so an intensity of 0 is reported.
    const double n = value.toDouble(&ok);
    return ok ? NumberText(n) : trimBlanks(value.toString());
}

QString table() { return QLatin1String(kReportTable); }

// The first title, in title order, of the list row the criteria name; nothing when no row
// matches, a Null title when the row has none.
std::optional<QVariant> firstTitle(clinic::Connection& c, const QString& list, const QString& titleField,
                                   const clinic::Criteria& criteria)
{
    // Ordering by title and then rowid picks the same row on every run when several rows share a
    // code. criteria.sql is spliced into the query, and its values are bound from criteria.params.
    auto q = c.exec(QStringLiteral("SELECT %2 FROM %1 WHERE %3 ORDER BY %2, rowid LIMIT 1")
                             .arg(list, titleField, criteria.sql),
                         criteria.params);
    // No row gives nullopt, but a row whose title is Null gives a Null QVariant, so callers can
    // tell an unknown code from an untitled one.
    if (!q.next())
        return std::nullopt;
    return q.value(0);
}

}  // namespace

const QList<ReportLine>& reportLines()
{
    // Built on the first call and shared afterwards; a function-local static is constructed only
    // once.
    static const QList<ReportLine> lines = makeLines();
    return lines;
}

void emptyFileReport(clinic::Connection& connection) { clinic::deleteWhere(connection, table()); }

bool writeFileReport(clinic::Connection& c, const QString& patientKey)
{
    // A key whose number is 0 stops the run before anything is emptied, so the table keeps its
    // previous lines.
    const QVariant key = patientNumber(patientKey);
    if (key.toDouble() == 0)
        return false;
    // Only the patient's first s_files row by rowid is reported.
    auto file =
        c.exec(QStringLiteral("SELECT * FROM s_files WHERE sick_files = ? ORDER BY rowid LIMIT 1"), {key});
    if (!file.next())
        return false;
    const QSqlRecord row = file.record();
    // The row is copied into a QSqlRecord and the query is finished before the transaction opens,
    // so no read statement is still active while report rows are written.
    file.finish();

    // Emptying, inserting and the clean-up all happen inside this transaction; only the commit()
    // at the end makes them take effect together.
    clinic::Transaction t(c);
    // Every run starts from an empty table: a report carries its own patient's lines only.
    emptyFileReport(c);
    const QString insert = QStringLiteral("INSERT INTO %1 (linenumber, line_text, line_title, s_autocode) "
                                          "VALUES (?, ?, ?, ?)")
                               .arg(table());
    // Each written line takes the counter's current value as its linenumber. Chief complaint is
    // written as 0 and P/P.H as 1.
    int counter = 0;
    const auto add = [&](const QString& caption, const QString& value) {
        // An empty value is written as empty text, never Null, so the clean-up finds it.
        c.exec(insert, {counter, caption, value.isNull() ? QStringLiteral("") : value, key});
    };
    // When qualityofpain is empty, the quality line is skipped without advancing the counter.
    const bool qualitiesListed =
        c.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM qualityofpain)")).toBool();

    for (const ReportLine& line : reportLines()) {
        const QVariant v = row.value(line.field);
        switch (line.rendering) {
        // A code with no matching row writes nothing and leaves the counter alone. A matching row
        // advances the counter even when its title is Null and nothing is written.
        case ReportLine::Quality: {
            if (!qualitiesListed)
                break;
            const QString code = v.isNull() ? QString() : v.toString();
            const auto title = firstTitle(c, QStringLiteral("qualityofpain"), QStringLiteral("q_name"),
                                          clinic::Criteria::text(QStringLiteral("code"), code));
            if (!title)
                break;
            if (!title->isNull())
                add(line.caption, trimBlanks(title->toString()));
            ++counter;
            break;
        }
        // Pain lines never advance the counter. When the quality line was counted, the counter is
        // 20 at p_type, so p_type through intensof all carry 20 and effectto gets 21.
        case ReportLine::Pain:
        case ReportLine::Intensity:
            // Type, onset, time, process and intensity share one number.
            if (!v.isNull())
                add(line.caption, line.rendering == ReportLine::Pain ? painWord(line.field, v) : numberText(v));
            if (line.rendering == ReportLine::Intensity)
                ++counter;
            break;
        case ReportLine::YesNo:
            // A Null value leaves the line out, but the line still uses up its number.
            if (!v.isNull())
                add(line.caption, v.toBool() ? QStringLiteral("Yes") : QStringLiteral("No"));
            ++counter;
            break;
        case ReportLine::Trimmed:
            if (!v.isNull())
                add(line.caption, trimBlanks(v.toString()));
            ++counter;
            break;
        }
    }

    // Plan titles in the order of the patient's plan rows; a code no plan holds adds nothing.
    QStringList plans;
    // Plan codes are collected and the read is finished first, so the title look-ups below run
    // with no other statement open.
    auto rows = c.exec(QStringLiteral("SELECT stp_code FROM sick_treat_plan WHERE scode = ? ORDER BY rowid"), {key});
    QStringList codes;
    while (rows.next())
        codes << (rows.value(0).isNull() ? QString() : rows.value(0).toString());
    rows.finish();
    // Codes 3 and 7 with titles "Heat " and "TENS" give "Heat, TENS". A code with no plan row, or
    // with a blank title, adds nothing.
    for (const QString& code : codes) {
        const auto title = firstTitle(c, QStringLiteral("planoftreat"), QStringLiteral("plan_name"),
                                      clinic::Criteria::number(QStringLiteral("code"), code));
        if (title && !trimBlanks(title->toString()).isEmpty())
            plans << trimBlanks(title->toString());
    }
    // The plans line takes the number after the last field line. When no plan has a title, no
    // plans line is written.
    if (!plans.isEmpty())
        add(QLatin1String(kPlanCaption), plans.join(QStringLiteral(", ")));

    // SQLite's trim() strips spaces only, so rows whose value is "" or spaces alone are deleted,
    // such as pain codes without a word and empty texts.
    c.exec(QStringLiteral("DELETE FROM %1 WHERE length(trim(line_title)) = 0").arg(table()));
    t.commit();
    return true;
}

}  // namespace clinical

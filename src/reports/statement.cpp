/*
 * Builds the monthly insurer statement in the work table rep_s_hesab for three insurer kinds.
 * compute reads the period's prescriptions joined to their patient and insurer. It counts and sums
 * each counted prescription's insurer share into the groups of a Figures value, writes one row and
 * returns it to the window as the kept Row. writePrintRow later replaces that row with the figures
 * the window's boxes hold, keeping the computed kd_mab, the names and the codes. The word families
 * turn stored fund and booklet codes into the words the grouping compares, after codeText has
 * normalised the code.
 */
#include "statement.h"

#include <QSqlQuery>
#include <QVariantList>
#include <cmath>

#include "common/text_services.h"
#include "platform/value_readers.h"
#include "refdata/codes.h"

namespace statement {

const char kTable[] = "rep_s_hesab";
const char kReversed[] = "تاريخ شروع از تاريخ پاياني بزرگتر است";
const char kNoProfile[] = "اطلاعاتي براي ثابتها ثبت نشده است";
const char kPrintFailed[] = "خطا در انتخاب داده هاي مورد نياز جهت تهيه گزارش";

namespace {

QString table() { return QString::fromUtf8(kTable); }

const QString kOrdinary = QStringLiteral("عادي");
const QString kSpecial = QStringLiteral("خاص");
const QString kConscript = QStringLiteral("وظيفه");

// A Null price adds 0 to the sums.
double amount(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

}  // namespace

int insurerCode(Kind kind)
{
    switch (kind) {
    case Kind::MedicalServices: return 105;
    case Kind::SocialSecurity: return 103;
    case Kind::ArmedForces: return 104;
    }
    // Reached only for a value outside the three Kinds.
    return 0;
}

QList<clinic::FieldDef> fields()
{
    using F = clinic::FieldDef;
    // compute never sets ted_fehrest, kh_mab or bim_code. writePrintRow fills kh_mab and bim_code,
    // and neither function writes ted_fehrest.
    return {{QStringLiteral("ted_noskhe"), F::Long},   {QStringLiteral("ted_fehrest"), F::Long},
            {QStringLiteral("mab_jam"), F::Double},    {QStringLiteral("mah"), F::Text, 15},
            {QStringLiteral("sal"), F::Text, 4},       {QStringLiteral("hesab_no"), F::Text, 20},
            {QStringLiteral("kd_ted"), F::Long},       {QStringLiteral("kh_mab"), F::Double},
            {QStringLiteral("kf_ted"), F::Long},       {QStringLiteral("kf_mab"), F::Double},
            {QStringLiteral("sa_ted"), F::Long},       {QStringLiteral("sa_mab"), F::Double},
            {QStringLiteral("r_ted"), F::Long},        {QStringLiteral("r_mab"), F::Double},
            {QStringLiteral("fizio_name"), F::Text, 50}, {QStringLiteral("kd_mab"), F::Double},
            {QStringLiteral("fizio_code"), F::Text, 8}, {QStringLiteral("bim_code"), F::Long}};
}

void CreateStatementTable(clinic::Connection& c) { clinic::rebuildWorkTable(c, table(), fields()); }

void emptyStatementTable(clinic::Connection& c)
{
    // A missing table is created instead, so the DELETE below only runs on a table that exists.
    if (!clinic::tableExists(c, table())) {
        CreateStatementTable(c);
        return;
    }
    c.exec(QStringLiteral("DELETE FROM %1").arg(table()));
}

QString fund_n2s(const QString& code)
{
    const QStringList words = codes::fundWords();
    // The code must be exactly the index plus one in decimal: "3" gives words[2], while "03" or "
    // 3" give "".
    for (int i = 0; i < words.size(); ++i)
        if (code == QString::number(i + 1))
            return words[i];
    return {};
}

QString fund_s2n(const QString& word)
{
    const QStringList words = codes::fundWords();
    const int i = words.indexOf(word);
    return i < 0 ? QString() : QString::number(i + 1);
}

// Only "1" is ordinary; any other text, empty included, reads as special. Any word other than the
// ordinary one maps back to "8".
QString tamin_n2s(const QString& code) { return code == QLatin1String("1") ? kOrdinary : kSpecial; }
QString tamin_s2n(const QString& word) { return word == kOrdinary ? QStringLiteral("1") : QStringLiteral("8"); }

// Unlike the Social Security pair, codes other than "1" and "8" give "", and compute counts such a
// prescription in no group.
QString mosalah_n2s(const QString& code)
{
    if (code == QLatin1String("1"))
        return kOrdinary;
    if (code == QLatin1String("8"))
        return kConscript;
    return {};
}

QString mosalah_s2n(const QString& word)
{
    if (word == kOrdinary)
        return QStringLiteral("1");
    if (word == kConscript)
        return QStringLiteral("8");
    return {};
}

QString codeText(const QVariant& stored)
{
    if (stored.isNull())
        return {};
    bool ok = false;
    // A stored code that reads as a number, such as " 3 ", goes through NumberText so the word
    // lookups see plain digits; other text is only trimmed.
    const double d = stored.toString().trimmed().toDouble(&ok);
    if (ok)
        return NumberText(d);
    return stored.toString().trimmed();
}

int advanceProgress(int shown, int n)
{
    // With n of 0 or less there is no step, so the bar goes straight to full.
    if (n <= 0)
        return 100;
    const double sum = shown + 100.0 / n;
    // std::nearbyint rounds in the current mode, half to even by default. From 0 with n = 8 the
    // step is 12.5, giving 12, then 24.5 gives 24. With n = 3 the bar reads 33, 66, then 99, and
    // compute's final progress(100) fills it.
    return sum <= 100 ? int(std::nearbyint(sum)) : 100;
}

std::optional<double> boxNumber(const QString& text)
{
    // The number reader of every number box: what a figure box shows is what it stores,
    // typed or pasted alike ("42,020,001").
    const QString read = platform::readers::number(text);
    // An empty reading means the reader accepted nothing in the text, so nullopt is returned
    // without calling numberValue.
    if (read.isEmpty())
        return std::nullopt;
    return platform::readers::numberValue(read);
}

Result compute(clinic::Connection& c, const Input& input, int shownProgress,
               const std::function<void(int)>& progress)
{
    Result result;
    // Medical Services rebuilds the table, and the other kinds only empty it. Either way the table
    // is empty before the checks below, so a Reversed, NoProfile or NothingFound outcome leaves no
    // earlier row to print.
    if (input.kind == Kind::MedicalServices)
        CreateStatementTable(c);
    else
        emptyStatementTable(c);

    // The period boxes are compared as text, character by character, not as dates.
    if (input.first > input.last) {
        result.outcome = Outcome::Reversed;
        return result;
    }
    // The clinic name comes from the first sabetha row by rowid. Without such a row, nothing is
    // counted.
    auto profile = c.exec(QStringLiteral("SELECT markaz_name FROM sabetha ORDER BY rowid LIMIT 1"));
    if (!profile.next()) {
        result.outcome = Outcome::NoProfile;
        return result;
    }
    const QString clinicName = profile.value(0).toString();

    // The period's prescriptions with their patient and the patient's insurer (the first row
    // of that code). A missing patient comes with an empty key and counts nowhere.
    QString sql = QStringLiteral(
        "SELECT s.s_autocode, s.box, s.s_daftar_k, k.kh_bim_price, k.kh_full_price, b.bim_name, "
        "b.phis_code, b.rowid "
        "FROM khadamat k LEFT JOIN sick s ON s.s_autocode = k.bimar_code "
        "LEFT JOIN bime b ON b.rowid = (SELECT min(b2.rowid) FROM bime b2 WHERE b2.bim_code = s.s_bm_k) "
        "WHERE k.kh_end_date >= ? AND k.kh_end_date <= ?");
    // Both period bounds are inclusive.
    QVariantList params{input.first, input.last};
    if (input.kind != Kind::MedicalServices) {
        // This condition on the joined sick row also drops prescriptions with no patient, whose
        // s_bm_k is Null. Only a Medical Services run reads patientless rows.
        sql += QStringLiteral(" AND s.s_bm_k = ?");
        params << insurerCode(input.kind);
    }
    struct Read {
        bool patient;
        QVariant box, booklet;
        double bim, full;
        QString insurerName, insurerCode;
        bool insurerFound;
    };
    QList<Read> rows;
    {
        // All rows are read before counting, so the progress step 100 / n is known from the first
        // row.
        auto q = c.exec(sql, params);
        while (q.next())
            rows.append({!q.value(0).isNull(), q.value(1), q.value(2), amount(q.value(3)), amount(q.value(4)),
                         q.value(5).toString(), q.value(6).toString(), !q.value(7).isNull()});
    }
    if (rows.isEmpty()) {
        result.outcome = Outcome::NothingFound;
        return result;
    }

    Figures f;
    QString clinicCode;
    int shown = shownProgress;
    // Every row read advances the bar, whether or not it is counted.
    for (const Read& r : rows) {
        if (r.patient) {
            // The insurer by its title key, as the claim run and pricing find it: a name stored
            // with a mark at its end or the other yeh is the same insurer.
            const bool passes =
                clinic::titleKey(r.insurerName).compare(clinic::titleKey(input.insurerText), Qt::CaseInsensitive) == 0;
            if (input.kind == Kind::MedicalServices) {
                if (passes) {
                    // Here only passing rows set the clinic code, and each one overwrites it. The
                    // result is the code of the last passing row, or empty when that row's insurer
                    // was not found.
                    clinicCode = r.insurerFound ? r.insurerCode : QString();
                    const QString word = fund_n2s(codeText(r.box));
                    const QStringList w = codes::fundWords();
                    qint64* count = nullptr;
                    double* sum = nullptr;
                    // fundWords index i names fund code i + 1. Codes 1 and 5 go to kd, 2 and 7 to
                    // kf, 3 to sa and 4 to r; code 6 and any unknown code add to no group and to
                    // neither total.
                    if (word == w[0] || word == w[4]) {
                        count = &f.kd_ted;
                        sum = &f.kd_mab;
                    } else if (word == w[1] || word == w[6]) {
                        count = &f.kf_ted;
                        sum = &f.kf_mab;
                    } else if (word == w[2]) {
                        count = &f.sa_ted;
                        sum = &f.sa_mab;
                    } else if (word == w[3]) {
                        count = &f.r_ted;
                        sum = &f.r_mab;
                    }
                    if (count) {
                        // A counted prescription adds its share to its group and to ted_noskhe and
                        // mab_jam, so each total equals the sum of the four groups.
                        ++*count;
                        *sum += r.bim;
                        ++f.ted_noskhe;
                        f.mab_jam += r.bim;
                    }
                }
            } else {
                // Every row read is of the statement's insurer code: its clinic code.
                clinicCode = r.insurerFound ? r.insurerCode : QString();
                if (passes) {
                    // Here the booklet code decides the group, not the fund. Social Security puts
                    // every code other than "1" in group 2, while Armed Forces takes only "8" and
                    // drops all other codes.
                    const QString word = input.kind == Kind::SocialSecurity ? tamin_n2s(codeText(r.booklet))
                                                                            : mosalah_n2s(codeText(r.booklet));
                    if (word == kOrdinary) {
                        ++f.kd_ted;
                        f.kd_mab += r.bim;
                        // For these kinds sa_mab and r_mab collect the full price beside the share
                        // sums of groups 1 and 2, and sa_ted and r_ted stay 0.
                        f.sa_mab += r.full;
                    } else if (!word.isEmpty()) {
                        ++f.kf_ted;
                        f.kf_mab += r.bim;
                        f.r_mab += r.full;
                    }
                    if (!word.isEmpty()) {
                        ++f.ted_noskhe;
                        f.mab_jam += r.bim;
                    }
                }
            }
        }
        const int next = advanceProgress(shown, int(rows.size()));
        if (next != shown && progress)
            progress(next);
        shown = next;
    }

    result.row.figures = f;
    result.row.mah = input.month;
    result.row.sal = input.year;
    result.row.fizio_name = clinicName;
    result.row.fizio_code = clinicCode;
    // Only Medical Services counts groups 3 and 4, so for the other kinds sa_ted and r_ted are
    // written as Null.
    const bool grouped4 = input.kind == Kind::MedicalServices;
    c.exec(QStringLiteral("INSERT INTO %1 (ted_noskhe, mab_jam, mah, sal, kd_ted, kd_mab, kf_ted, kf_mab, "
                          "sa_ted, sa_mab, r_ted, r_mab, fizio_name, fizio_code) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
               .arg(table()),
           {f.ted_noskhe, f.mab_jam, input.month, input.year, f.kd_ted, f.kd_mab, f.kf_ted, f.kf_mab,
            grouped4 ? QVariant(f.sa_ted) : QVariant(), f.sa_mab, grouped4 ? QVariant(f.r_ted) : QVariant(),
            f.r_mab, clinicName, clinicCode});
    // The final 100 comes after the insert, so a full bar means the row is written.
    if (progress)
        progress(100);
    result.outcome = Outcome::Computed;
    return result;
}

void writePrintRow(clinic::Connection& c, Kind kind, const Row& kept, const Figures& boxes, double kh_mab,
                   bool dropNegative)
{
    // The delete and the insert below are committed together at t.commit().
    clinic::Transaction t(c);
    emptyStatementTable(c);
    // With dropNegative set and ted_noskhe below 0 the table is committed empty; for example, a
    // count box reading -1 prints no row.
    if (!(dropNegative && boxes.ted_noskhe < 0)) {
        const bool grouped4 = kind == Kind::MedicalServices;
        // kd_mab comes from the kept computed row, not from the boxes. The box figure for group
        // 1's share goes into kh_mab, and bim_code gets the statement's insurer code: 105, 103 or
        // 104.
        c.exec(QStringLiteral("INSERT INTO %1 (ted_noskhe, mab_jam, mah, sal, kd_ted, kh_mab, kf_ted, kf_mab, "
                              "sa_ted, sa_mab, r_ted, r_mab, fizio_name, kd_mab, fizio_code, bim_code) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                   .arg(table()),
               {boxes.ted_noskhe, boxes.mab_jam, kept.mah, kept.sal, boxes.kd_ted, kh_mab, boxes.kf_ted,
                boxes.kf_mab, grouped4 ? QVariant(boxes.sa_ted) : QVariant(), boxes.sa_mab,
                grouped4 ? QVariant(boxes.r_ted) : QVariant(), boxes.r_mab, kept.fizio_name,
                kept.figures.kd_mab, kept.fizio_code, insurerCode(kind)});
    }
    t.commit();
}

}  // namespace statement

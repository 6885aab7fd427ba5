/*
 * Fills the rep_mahane work table for the service reports. run turns the request's ticked filters
 * into bound conditions and rebuilds the table. It gathers each prescription's service summary,
 * then walks the period's prescriptions joined to patient, insurer, diagnosis and physician.
 * Inside one transaction it inserts one priced row per prescription. Switches choose the insurer
 * question, the filters, the booklet words, the row order, how K and prices are reckoned, the
 * hamkar column and the large-K cleanup. The helpers turn stored codes into words and keep empty
 * operands empty through the arithmetic.
 */
#include "service_report.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <optional>

#include "common/text_services.h"
#include "platform/messages.h"
#include "refdata/codes.h"

namespace service_report {

const char kTable[] = "rep_mahane";
const char kAllInsurers[] = "همه بيمه ها";
const char kAllFunds[] = "همه صندوقها";
const char kAllBooklets[] = "همه نوع دفترچه";
// Asked only when the switches ask for it and the insurer box holds exactly the all-insurers text.
// A yes stops the run so the user can pick an insurer.
const char kAllInsurersQuestion[] =
    "عدم انتخاب بيمه موجب تداخل اطلاعات بيمه هاي مختلف در گزارش خواهد شد! آيا مي خواهيد نوع بيمه را "
    "انتخاب و سپس گزارش گيري نماييد؟";
const char kNoInsurers[] = "هيچ بيمه اي تعريف نشده است";
const char kInsurerProblem[] = "کد نوع بيمه فرد مشکل دارد";
const char kNoRates[] = "مبالغ مربوط به کا  بدرستي وارد نشده است";
const char kUnknown[] = "نامشخص";

namespace {

QString table() { return QString::fromUtf8(kTable); }
QString unknown() { return QString::fromUtf8(kUnknown); }

// The ninth word of the SpecialIsNotOrdinary list. run turns its code 9 into "not ordinary"
// instead of an equality.
const QString kSpecial = QStringLiteral("خاص");

// Arithmetic where an empty operand leaves the result empty.
using Num = std::optional<double>;
// Null stays empty, and text that does not parse, blank included, counts as 0. For example, " 12 "
// gives 12, "abc" gives 0, and NULL gives nothing.
Num num(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? Num(d) : Num(0.0);
}
// An empty operand empties the result. For example, a private rate times a null K is written as
// NULL, not 0.
Num operator*(Num a, Num b) { return a && b ? Num(*a * *b) : std::nullopt; }
Num operator+(Num a, Num b) { return a && b ? Num(*a + *b) : std::nullopt; }
Num operator-(Num a, Num b) { return a && b ? Num(*a - *b) : std::nullopt; }
// Empty becomes a null QVariant, so the insert writes NULL for it.
QVariant text(Num n) { return n ? QVariant(NumberText(*n)) : QVariant(); }

// Each query is read once from front to back; a failed prepare throws the query's error instead of
// returning a dead query.
QSqlQuery prepared(clinic::Connection& c, const QString& sql)
{
    QSqlQuery q(c.db());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw clinic::queryError(q);
    return q;
}

void exec(QSqlQuery& q)
{
    if (!q.exec())
        throw clinic::queryError(q);
}

}  // namespace

// run builds its column and placeholder lists from this order, and its row lists the 27 values in
// the same order. Adding, removing or moving a field means changing that row to match.
QList<clinic::FieldDef> fields()
{
    using F = clinic::FieldDef;
    auto t = [](const char* name, int size) { return F{QString::fromLatin1(name), F::Text, size}; };
    // Sizes are those the report lays out; values are stored whole (the engine keeps every
    // text as written), except khadam, which the run cuts at 99 characters.
    return {t("bmcode", 15),  t("etebar", 10),   t("sfam", 20),     t("sname", 20),  t("bkind", 35),
            t("bbox", 20),    t("bnote", 25),    t("ssex", 3),      t("cnezam", 10), t("dfam", 30),
            t("dname", 30),   t("dtakhs", 50),   t("visit", 8),     t("npage", 10),  t("tashkhis", 100),
            t("kh_start", 8), t("kh_end", 8),    t("jalasat", 6),   t("k", 10),      t("pr_kh", 20),
            t("pr_dl", 20),   t("pr_fr", 20),    t("pr_bm", 20),    t("pr_mbt", 20), t("ted_nahi", 4),
            t("khadam", 100), F{QStringLiteral("hamkar"), F::Long}};
}

// run calls this after the filters are settled and before the insurer check, so even a run stopped
// there leaves the table rebuilt.
void CreateServiceReportTable(clinic::Connection& c) { clinic::rebuildWorkTable(c, table(), fields()); }

// The service-information report takes the header's defaults unchanged.
Switches Switches::serviceInformation() { return {}; }

// Filters stay on, but the insurer box is never questioned. The booklet filter uses all nine
// words, K comes from the first list alone, and prices come from the insurer's rates.
Switches Switches::incomeStatistics()
{
    Switches s;
    s.askAllInsurers = false;
    s.booklets = Booklets::NineWords;
    s.order = Order::Table;
    s.kOfThreeLists = false;
    s.pricing = Pricing::Tariff;
    s.writeHamkar = true;
    return s;
}

// With filters off, the patient join is LEFT, so a prescription without a patient still gets a
// row. Rows with K of 100 or more are kept, and the run stops only when bime is empty.
Switches Switches::oldest()
{
    Switches s;
    s.askAllInsurers = false;
    s.filters = false;
    s.bnoteEightIsOther = true;
    s.order = Order::Table;
    s.kOfThreeLists = false;
    s.pricing = Pricing::Tariff;
    s.insurerMessage = false;
    s.requireInsurers = true;
    s.removeLargeK = false;
    return s;
}

// Equality filters over eight booklet words, 8 being the other word. Rows are ordered by visit
// date, then key, and no per-row insurer message is shown.
Switches Switches::filtered()
{
    Switches s;
    s.askAllInsurers = false;
    s.booklets = Booklets::EightIsOther;
    s.bnoteEightIsOther = true;
    s.order = Order::VisitOnly;
    s.kOfThreeLists = false;
    s.pricing = Pricing::Tariff;
    s.insurerMessage = false;
    s.removeLargeK = false;
    return s;
}

// The fund and booklet kind compare as every title does (codes::wordCode, the title key): typed
// or pasted, "خویش‌فرما" filters as "خويش فرما" picked.
int fundFilterCode(const QString& text) { return codes::wordCode(codes::fundWords().mid(0, 6), text); }

// Three lists from the booklet-kind words: the first eight plus kSpecial, all of them, or the
// first seven plus the other word. run reads code 9 from the first list as kSpecial.
QStringList bookletList(Switches::Booklets b)
{
    const QStringList words = codes::bookletKindWords();
    switch (b) {
    case Switches::Booklets::SpecialIsNotOrdinary: return words.mid(0, 8) << kSpecial;
    case Switches::Booklets::NineWords: return words;
    case Switches::Booklets::EightIsOther: return words.mid(0, 7) << codes::otherWord();
    }
    // Reached only for a value outside the enum.
    return words;
}

int bookletFilterCode(const QString& text, Switches::Booklets b) { return codes::wordCode(bookletList(b), text); }

// Codes 1 to 6 index the fund words; an unreadable value or any other code gives the unknown word.
// For example, 3 gives the third word and 7 gives unknown.
QString fundWord(const QVariant& box)
{
    int code = 0;
    if (codes::storedCode(box, &code) && code >= 1 && code <= 6)
        return codes::fundWords()[code - 1];
    return unknown();
}

// With eightIsOther, codes 1 to 7 name booklet words and 8 the other word; without it, 1 to 9 name
// the words. Anything else is unknown.
QString bookletWord(const QVariant& kind, bool eightIsOther)
{
    int code = 0;
    if (!codes::storedCode(kind, &code))
        return unknown();
    if (eightIsOther) {
        if (code >= 1 && code <= 7)
            return codes::bookletKindWords()[code - 1];
        return code == 8 ? codes::otherWord() : unknown();
    }
    return code >= 1 && code <= 9 ? codes::bookletKindWords()[code - 1] : unknown();
}

// Null gives empty text; 0 gives the female word, and any other value, even an unreadable one,
// gives the male word.
QString sexWord(const QVariant& sex)
{
    if (sex.isNull())
        return {};
    int code = 0;
    return codes::storedCode(sex, &code) && code == 0 ? codes::femaleWord() : codes::maleWord();
}

QVariant numberText(const QVariant& number) { return text(num(number)); }

// Returns the row count and which of the three filters took effect. stopped is set when the user
// chose to pick an insurer, or when no insurer exists and the switches require one. Database
// errors throw out of the call.
Outcome run(clinic::Connection& c, const Switches& sw, const Request& request)
{
    Outcome out;
    // The ticks start as the request's and are cleared below when a ticked box names nothing.
    out.insurerTicked = request.insurer.ticked;
    out.fundTicked = request.fund.ticked;
    out.bookletTicked = request.booklet.ticked;

    if (sw.askAllInsurers && request.insurer.text == QString::fromUtf8(kAllInsurers)
        && platform::Messages::yesNo(QString::fromUtf8(kAllInsurersQuestion))) {
        out.stopped = true;
        return out;
    }

    // The patient filter: each ticked flag whose box names something adds a bound condition.
    QString filter;
    QVariantList filterParams;
    if (sw.filters) {
        if (out.insurerTicked) {
            // The earliest bime row whose name matches gives the code. With no match, the flag is
            // cleared, so the outcome reports that no insurer filter applied.
            const clinic::Criteria byName = clinic::Criteria::text(QStringLiteral("bim_name"), request.insurer.text);
            const QVariant code = c.scalar(
                QStringLiteral("SELECT bim_code FROM bime WHERE %1 ORDER BY rowid LIMIT 1").arg(byName.sql),
                byName.params);
            if (code.isValid()) {
                filter += QStringLiteral(" AND s.s_bm_k = ?");
                filterParams << code;
            } else {
                out.insurerTicked = false;
            }
        }
        if (out.fundTicked) {
            const int fund = fundFilterCode(request.fund.text);
            // A code not above 0 clears the flag instead of filtering.
            if (fund > 0) {
                filter += QStringLiteral(" AND s.box = ?");
                filterParams << fund;
            } else {
                out.fundTicked = false;
            }
        }
        if (out.bookletTicked) {
            const int kind = bookletFilterCode(request.booklet.text, sw.booklets);
            // In the SpecialIsNotOrdinary list code 9 is kSpecial, which keeps every kind but 1
            // instead of testing equality.
            if (kind == 9 && sw.booklets == Switches::Booklets::SpecialIsNotOrdinary) {
                filter += QStringLiteral(" AND s.s_daftar_k <> 1");
            } else if (kind > 0) {
                filter += QStringLiteral(" AND s.s_daftar_k = ?");
                filterParams << kind;
            } else {
                out.bookletTicked = false;
            }
        }
    }

    CreateServiceReportTable(c);

    // Stops with a message when bime has no row at all; only the oldest switches ask this.
    if (sw.requireInsurers && !c.scalar(QStringLiteral("SELECT 1 FROM bime LIMIT 1")).isValid()) {
        platform::Messages::ok(QString::fromUtf8(kNoRates));
        out.stopped = true;
        return out;
    }

    const QString first = request.first.trimmed();
    const QString last = request.last.trimmed();
    QString order;
    // Each order ends with kh_autocode, so rows that tie on dates keep a fixed order.
    switch (sw.order) {
    case Switches::Order::VisitThenFirst: order = QStringLiteral("k.kh_visit_date, k.kh_date, k.kh_autocode"); break;
    case Switches::Order::VisitOnly: order = QStringLiteral("k.kh_visit_date, k.kh_autocode"); break;
    case Switches::Order::Table: order = QStringLiteral("k.kh_autocode"); break;
    }

    // The services summary of every prescription of the period: " و " and the English title of
    // each service of list 1 found in the catalogue, in stored order; an empty title empties it.
    QHash<qint64, QVariant> summaries;
    {
        QSqlQuery q = prepared(
            c, QStringLiteral("SELECT l.khautocode, e.en_name, e.rowid FROM list_of_khadamat l "
                              "LEFT JOIN khedmat e ON e.rowid = (SELECT rowid FROM khedmat "
                              "WHERE trim(kh_code) = trim(l.kh_int_code) ORDER BY rowid LIMIT 1) "
                              "WHERE l.khautocode IN (SELECT kh_autocode FROM khadamat "
                              "WHERE kh_end_date >= ? AND kh_end_date <= ?) ORDER BY l.khautocode, l.rowid"));
        q.addBindValue(first);
        q.addBindValue(last);
        exec(q);
        while (clinic::nextRow(q)) {
            const qint64 key = q.value(0).toLongLong();
            auto it = summaries.find(key);
            if (it == summaries.end())
                it = summaries.insert(key, QStringLiteral(""));
            // A catalogue miss (null rowid) is skipped, and a summary once emptied stays empty.
            // For example, services A, missing and B give " و A و B", with a leading separator.
            if (q.value(2).isNull() || it->isNull())
                continue;
            // A catalogue entry with a null English title empties the whole summary.
            if (q.value(1).isNull())
                *it = QVariant();
            else
                *it = it->toString() + QStringLiteral(" و ") + q.value(1).toString();
        }
    }

    // The insurer, diagnosis and physician joins take the earliest row by rowid for the code, so
    // duplicate codes never duplicate prescriptions. With filters on, the patient join is inner
    // and carries the filter's conditions in its ON clause, so prescriptions without a matching
    // patient drop out.
    QSqlQuery walk = prepared(
        c, QStringLiteral(
               "SELECT k.kh_autocode, k.kh_visit_date, k.kh_db_page, k.kh_date, k.kh_end_date, k.kh_tedad_fizio, "
               "k.kh_nahie, k.num_of_K, k.num_of_K2, k.num_of_K3, k.kh_full_price, k.kh_bim_price, "
               "k.kh_sick_price, k.kh_hamkar, k.pezeshk_code, "
               "s.s_autocode, s.s_bimcode, s.s_db_validate, s.s_family, s.s_name, s.box, s.s_daftar_k, s.s_sex, "
               "b.rowid, b.bim_name, b.bim_sahm, b.bim_sahm_rial, b.mab_dolati, b.mab_khosoosi, "
               "t.rowid, t.t_name, d.rowid, d.d_nezam_code, d.d_family, d.d_name, d.d_prof_code "
               "FROM khadamat k "
               "%1 JOIN sick s ON s.s_autocode = k.bimar_code%2 "
               "LEFT JOIN bime b ON b.rowid = (SELECT rowid FROM bime WHERE bim_code = s.s_bm_k "
               "ORDER BY rowid LIMIT 1) "
               "LEFT JOIN tashkhis t ON t.rowid = (SELECT rowid FROM tashkhis WHERE t_code = k.kh_tashkhis "
               "ORDER BY rowid LIMIT 1) "
               "LEFT JOIN doctors d ON d.rowid = (SELECT rowid FROM doctors "
               "WHERE d_nezam_code = CAST(k.pezeshk_code AS TEXT) ORDER BY rowid LIMIT 1) "
               "WHERE k.kh_end_date >= ? AND k.kh_end_date <= ? ORDER BY %3")
               .arg(sw.filters ? QStringLiteral("") : QStringLiteral("LEFT"), filter, order));
    // Bind order follows the SQL text: the filter's values sit in the join, before the two dates
    // in WHERE.
    for (const QVariant& p : std::as_const(filterParams))
        walk.addBindValue(p);
    walk.addBindValue(first);
    walk.addBindValue(last);
    exec(walk);

    // A council number that matches only as a number ("010001" is 10001), and specialties.
    std::optional<QSqlQuery> byNumber;
    std::optional<QSqlQuery> specialty;
    QHash<qint64, QVariant> specialties;

    QStringList names;
    QStringList marks;
    for (const clinic::FieldDef& f : fields()) {
        names << f.name;
        marks << QStringLiteral("?");
    }
    QSqlQuery insert = prepared(c, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                       .arg(table(), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));

    int withoutInsurer = 0;
    clinic::Transaction transaction(c);
    while (clinic::nextRow(walk)) {
        auto v = [&walk](int i) { return walk.value(i); };
        const bool patient = !v(15).isNull();
        const bool insurer = !v(23).isNull();
        if (patient && !insurer)
            ++withoutInsurer;

        QVariant nezam = v(32), dfam = v(33), dname = v(34), prof = v(35);
        bool physician = !v(31).isNull();
        // Tried only when the text match found no physician and the prescription has a code. The
        // code is compared as a number with every council number that is numeric after trimming.
        if (!physician && !v(14).isNull()) {
            if (!byNumber)
                byNumber = prepared(c, QStringLiteral("SELECT d_nezam_code, d_family, d_name, d_prof_code FROM doctors "
                                                      "WHERE trim(d_nezam_code) GLOB '*[0-9]*' AND "
                                                      "CAST(trim(d_nezam_code) AS REAL) = ? ORDER BY rowid LIMIT 1"));
            // Prepared on first need and reused for later rows; finish releases it after each
            // lookup.
            byNumber->addBindValue(v(14).toDouble());
            exec(*byNumber);
            if (clinic::nextRow(*byNumber)) {
                physician = true;
                nezam = byNumber->value(0);
                dfam = byNumber->value(1);
                dname = byNumber->value(2);
                prof = byNumber->value(3);
            }
            byNumber->finish();
        }
        // Without a physician or a specialty code, the specialty column is the unknown word, not
        // empty.
        QVariant takhs = unknown();
        if (physician && !prof.isNull()) {
            const qint64 code = prof.toLongLong();
            // Names are cached by code, a missing one as the unknown word, so each specialty is
            // queried at most once per run.
            auto it = specialties.find(code);
            if (it == specialties.end()) {
                if (!specialty)
                    specialty = prepared(c, QStringLiteral("SELECT dt_name FROM doctor_takhasos WHERE dt_code = ? "
                                                           "ORDER BY rowid LIMIT 1"));
                specialty->addBindValue(code);
                exec(*specialty);
                it = specialties.insert(code, clinic::nextRow(*specialty) ? specialty->value(0) : QVariant(unknown()));
                specialty->finish();
            }
            takhs = *it;
        }

        // With three lists, K of 2, 3 and blank text sums to 5, since blank parses as 0. A null in
        // any list empties K.
        const Num k = sw.kOfThreeLists ? num(v(7)) + num(v(8)) + num(v(9)) : num(v(7));
        const Num sessions = num(v(5));
        const Num regions = num(v(6));
        const Num share = num(v(11));
        Num prKh, prDl, prMbt;
        // The stored price is the full price. With an insurer, the share scales by 100 over the
        // percent, else by the government over the rial amount. For example, a share of 300 at 30
        // percent gives 1000. prMbt is the private rate times K and sessions, less the share.
        if (sw.pricing == Switches::Pricing::Stored) {
            prKh = num(v(10));
            if (insurer) {
                const Num percent = num(v(25));
                const Num rial = num(v(26));
                const Num government = num(v(27));
                if (percent && *percent > 0)
                    prDl = share * Num(100.0 / *percent);
                else if (rial && government && *rial != 0 && *government != 0)
                    prDl = share * Num(*government / *rial);
                prMbt = num(v(28)) * k * sessions - share;
            }
        } else if (insurer) {
            prKh = num(v(28)) * k * sessions * regions;
            prDl = num(v(27)) * k * sessions * regions;
            prMbt = prKh - share;
        }

        // A prescription with no services in the summary query gets empty text, not null.
        QVariant summary = summaries.value(v(0).toLongLong(), QStringLiteral(""));
        if (!summary.isNull())
            summary = summary.toString().left(99);

        // Values follow the order of fields(). Columns of a missing patient, insurer or physician
        // are null, while the diagnosis falls back to the unknown word when no tashkhis row
        // matched.
        const QVariantList row{
            v(16), v(17), v(18), v(19), insurer ? v(24) : QVariant(),
            patient ? QVariant(fundWord(v(20))) : QVariant(),
            patient ? QVariant(bookletWord(v(21), sw.bnoteEightIsOther)) : QVariant(),
            patient ? QVariant(sexWord(v(22))) : QVariant(),
            physician ? nezam : QVariant(), physician ? dfam : QVariant(), physician ? dname : QVariant(), takhs,
            v(1), numberText(v(2)), v(29).isNull() ? QVariant(unknown()) : v(30), v(3), v(4), numberText(v(5)),
            text(k), text(prKh), text(prDl), numberText(v(12)), numberText(v(11)), text(prMbt), numberText(v(6)),
            summary, sw.writeHamkar ? v(13) : QVariant()};
        for (const QVariant& value : row)
            insert.addBindValue(value);
        exec(insert);
        ++out.rows;
    }
    // An error left on the walk after the loop throws before the commit, like any failed insert.
    if (walk.lastError().isValid())
        throw clinic::queryError(walk);
    walk.finish();
    // Inside the same transaction, rows whose K reads as 100 or more are deleted after insertion,
    // and out.rows counts only the rows kept. For example, "120" goes and "99.5" stays.
    if (sw.removeLargeK) {
        auto q = c.exec(QStringLiteral("DELETE FROM %1 WHERE CAST(trim(k) AS REAL) >= 100").arg(table()));
        out.rows -= q.numRowsAffected();
    }
    transaction.commit();

    // The messages come after the commit, one box per prescription whose patient has no insurer.
    if (sw.insurerMessage)
        for (int i = 0; i < withoutInsurer; ++i)
            platform::Messages::ok(QString::fromUtf8(kInsurerProblem));
    return out;
}

}  // namespace service_report

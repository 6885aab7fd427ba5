/*
 * Reads the prescriptions of a period from the clinic database for a claim export. A ClaimSource
 * holds the connection and the period's first and last day; any() and count() answer single
 * questions. start() runs the main query for one insurer, and next() then hands out one
 * prescription per call, looking up a physician by numeric council number when the text match
 * found none. services() fetches a prescription's rows from four service lists. Prepared lookup
 * statements are kept in members and reused across calls, and query failures are thrown as
 * clinic::queryError.
 */
#include "export/claim_source.h"

#include <QSqlError>

#include "export/claim_files.h"
#include "export/claim_format.h"

namespace claims {

namespace {

// The period, as text: kh_end_date between the two days, both included.
const char* const kInPeriod = "k.kh_end_date >= ? AND k.kh_end_date <= ?";

// Statements are forward-only, so Qt keeps no rows already read; a failed prepare throws rather
// than returning an unusable query.
QSqlQuery prepared(clinic::Connection& c, const QString& sql)
{
    QSqlQuery q(c.db());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw clinic::queryError(q);
    return q;
}

void run(QSqlQuery& q)
{
    if (!q.exec())
        throw clinic::queryError(q);
}

}  // namespace

namespace {

// A piece of the patient's text as the clerk can read it and find it again: a line break or
// other control character stored in it (the finds compare trimmed) shows as a blank.
QString shownPiece(const QVariant& piece)
{
    // Control characters become blanks before trimming, so a name stored with a trailing line
    // break shows as the name alone.
    QString text = piece.toString();
    if (holdsControl(text))
        for (QChar& c : text)
            if (c.category() == QChar::Other_Control)
                c = QLatin1Char(' ');
    return text.trimmed();
}

}  // namespace

QString ClaimPrescription::patientText() const
{
    // Whatever is known of the patient, then the prescription: a missing name or booklet
    // number leaves its piece out rather than the whole text.
    QStringList who;
    // A piece that is null or only blanks after shownPiece is left out; the rest are joined with
    // one space.
    for (const QVariant& piece : {name, family})
        if (!piece.isNull() && !shownPiece(piece).isEmpty())
            who << shownPiece(piece);
    QString text = who.join(QLatin1Char(' '));
    if (!bookletNumber.isNull() && !shownPiece(bookletNumber).isEmpty())
        text += QStringLiteral(" به شماره دفترچه ") + shownPiece(bookletNumber);
    // The prescription key is always appended, so the text is never empty even when nothing is
    // known of the patient.
    text += QStringLiteral(" - نسخه شماره %1").arg(key);
    if (!firstDate.isNull() && !shownPiece(firstDate).isEmpty())
        text += QStringLiteral(" با اولين جلسه ") + shownPiece(firstDate);
    return text.trimmed();
}

ClaimSource::ClaimSource(clinic::Connection& c, const QString& firstDay, const QString& lastDay)
    : m_conn(c), m_first(firstDay), m_last(lastDay)
{
}

bool ClaimSource::any()
{
    // First and last day are bound in the order of kInPeriod's two placeholders.
    QSqlQuery q = prepared(m_conn, QStringLiteral("SELECT 1 FROM khadamat k WHERE %1 LIMIT 1")
                                       .arg(QLatin1String(kInPeriod)));
    q.addBindValue(m_first);
    q.addBindValue(m_last);
    run(q);
    return clinic::nextRow(q);
}

std::array<qint64, 5> ClaimSource::count(const QVariant& insurerCode)
{
    // Index 0 counts every prescription of the insurer in the period; a null insurer code gives
    // all zeros without a query.
    std::array<qint64, 5> n{};
    if (insurerCode.isNull())
        return n;
    QSqlQuery q = prepared(m_conn, QStringLiteral("SELECT s.box, count(*) FROM khadamat k "
                                                  "JOIN sick s ON s.s_autocode = k.bimar_code "
                                                  "WHERE %1 AND s.s_bm_k = ? GROUP BY s.box")
                                       .arg(QLatin1String(kInPeriod)));
    q.addBindValue(m_first);
    q.addBindValue(m_last);
    q.addBindValue(insurerCode);
    run(q);
    while (clinic::nextRow(q)) {
        const qint64 rows = q.value(1).toLongLong();
        n[0] += rows;
        // A box whose group is nonzero also adds its rows at that index: 5 rows of a group-2 box
        // add 5 to n[0] and to n[2].
        if (const int group = fundGroupOfBox(q.value(0)))
            n[group] += rows;
    }
    return n;
}

void ClaimSource::start(const QVariant& insurerCode)
{
    // The prescriptions of the patients whose insurer code is the chosen insurer's; the
    // physician is the first row (in table order) with the prescription's council number,
    // looked up through its index.
    m_walk = prepared(
        m_conn,
        QStringLiteral(
            "SELECT k.kh_autocode, k.kh_visit_date, k.kh_date, k.kh_end_date, k.kh_db_page, k.kh_tashkhis, "
            "k.kh_full_price, k.kh_bim_price, k.kh_sick_price, k.kh_ozvcode, k.kh_ozvcode2, k.kh_ozvcode3, "
            "k.kh_ozvcode4, k.kh_tedad_fizio, k.kh_nahie, k.kh_anjam_code, k.pezeshk_code, "
            "s.s_autocode, s.s_name, s.s_family, s.s_bimcode, s.s_db_validate, s.s_sex, s.s_bm_k, s.box, "
            "d.d_autocode, d.d_group, d.d_nezam_code, k.kh_fizio_nemzam "
            "FROM khadamat k "
            "JOIN sick s ON s.s_autocode = k.bimar_code "
            "LEFT JOIN doctors d ON d.rowid = (SELECT rowid FROM doctors "
            "WHERE d_nezam_code = CAST(k.pezeshk_code AS TEXT) ORDER BY rowid LIMIT 1) "
            "WHERE %1 AND s.s_bm_k = ? ORDER BY k.kh_visit_date, k.kh_date, k.kh_autocode")
            .arg(QLatin1String(kInPeriod)));
    // Binding follows the placeholders: first day, last day, insurer code. The ORDER BY ends in
    // kh_autocode, so prescriptions sharing both dates come in a fixed order.
    m_walk->addBindValue(m_first);
    m_walk->addBindValue(m_last);
    m_walk->addBindValue(insurerCode);
    run(*m_walk);
}

bool ClaimSource::next(ClaimPrescription* p)
{
    // Without start() no row is given. nextRow returns false both at the end and on failure, so
    // lastError tells them apart: an error throws, a plain end returns false.
    if (!m_walk || !clinic::nextRow(*m_walk)) {
        if (m_walk && m_walk->lastError().isValid())
            throw clinic::queryError(*m_walk);
        return false;
    }
    const QSqlQuery& q = *m_walk;
    *p = {};
    p->key = q.value(0).toLongLong();
    p->visitDate = q.value(1);
    p->firstDate = q.value(2);
    p->lastDate = q.value(3);
    p->bookletPage = q.value(4);
    p->diagnosis = q.value(5);
    p->fullPrice = q.value(6);
    p->insurerPrice = q.value(7);
    p->patientPrice = q.value(8);
    for (int j = 0; j < 4; ++j)
        p->region[j] = q.value(9 + j);
    p->sessions = q.value(13);
    p->regions = q.value(14);
    p->performer = q.value(15);
    p->pezeshkCode = q.value(16);
    p->hasPatient = !q.value(17).isNull();
    p->name = q.value(18);
    p->family = q.value(19);
    p->bookletNumber = q.value(20);
    p->bookletValidity = q.value(21);
    p->sex = q.value(22);
    p->insurerCode = q.value(23);
    p->fund = q.value(24);
    // A physician counts as found when the LEFT JOIN matched a doctors row.
    p->hasPhysician = !q.value(25).isNull();
    p->physicianGroup = q.value(26);
    p->councilNumber = q.value(27);
    p->physioCode = q.value(28);

    if (!p->hasPhysician && !p->pezeshkCode.isNull()) {
        // The council number is compared as a number: a stored "010001" is the physician 10001.
        if (!m_physicianByNumber)
            m_physicianByNumber = prepared(
                m_conn, QStringLiteral("SELECT d_group, d_nezam_code FROM doctors "
                                       "WHERE trim(d_nezam_code) GLOB '*[0-9]*' "
                                       "AND CAST(trim(d_nezam_code) AS REAL) = ? ORDER BY rowid LIMIT 1"));
        // The stored code is bound as a double; rows whose trimmed text has no digit are excluded
        // before the cast. finish() releases the statement for the next prescription.
        m_physicianByNumber->addBindValue(p->pezeshkCode.toDouble());
        run(*m_physicianByNumber);
        if (clinic::nextRow(*m_physicianByNumber)) {
            p->hasPhysician = true;
            p->physicianGroup = m_physicianByNumber->value(0);
            p->councilNumber = m_physicianByNumber->value(1);
        }
        m_physicianByNumber->finish();
    }
    return true;
}

std::array<QList<ServiceRow>, 4> ClaimSource::services(qint64 prescription)
{
    static const char* const kLists[4] = {"list_of_khadamat", "list_of_khadamat2", "list_of_khadamat3",
                                          "list_of_khadamat4"};
    std::array<QList<ServiceRow>, 4> rows;
    for (int j = 0; j < 4; ++j) {
        // The index on khautocode holds each prescription's rows in row order: no sort.
        if (!m_lists[j])
            m_lists[j] = prepared(m_conn, QStringLiteral("SELECT kh_int_code, k_of_this FROM %1 "
                                                         "WHERE khautocode = ? ORDER BY rowid")
                                              .arg(QLatin1String(kLists[j])));
        QSqlQuery& q = *m_lists[j];
        // The statement is reused for every prescription, so the value is bound by position and
        // each result is released with finish() before the next list.
        q.bindValue(0, prescription);
        run(q);
        while (clinic::nextRow(q))
            rows[j].append({q.value(0), q.value(1)});
        q.finish();
    }
    return rows;
}

}  // namespace claims

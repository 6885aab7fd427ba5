/*
 * Builds the rows of a small test clinic directly through a clinic::Connection, with one inserter
 * each for the profile, patients, prescriptions and service rows, and smallClinic, which calls
 * them in a fixed order. The patient and prescription inserters return the new row's key. Callers
 * pass that key on as a prescription's patient or as the owner of service rows, so a patient must
 * exist before its prescriptions and a prescription before its services. Prescription holds
 * default column values, so each caller sets only what differs. insurerCodes updates insurer rows
 * instead of adding them, so it changes only rows that are already in the database.
 */
#pragma once
// A small clinic for the claim export tests: the clinic profile, two physicians, patients of
// Social Security, Medical Services (funds 1, 2, 5, 6 and 7) and the free insurer, and
// prescriptions in and around the seventh month of 1403, with their service lists.

#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include "common/database.h"

namespace fixture {

// These are insurer names as typed into the run's insurer box; the tests put them into
// ClaimRunInput::insurer to choose which insurer to export.
inline const QString kTamin = QStringLiteral("تامين اجتماعي");
inline const QString kMedical = QStringLiteral("خدمات درماني");
inline const QString kFree = QStringLiteral("آزاد");

// Runs one parameterised statement and returns the key of the row it added, read through
// lastInsertId. A statement that adds no row leaves an invalid id, which toLongLong turns into 0.
inline qint64 insert(clinic::Connection& c, const QString& sql, const QVariantList& values)
{
    auto q = c.exec(sql, values);
    return q.lastInsertId().toLongLong();
}

// The defaults are the clinic's name and code. Tests call this again with a blank, empty or null
// name to spoil the profile.
inline void profile(clinic::Connection& c, const QVariant& name = QStringLiteral("کلينیک ۲"),
                    const QVariant& code = QStringLiteral("0912"))
{
    // Deleting first leaves exactly one profile row, so a second call replaces the clinic's name
    // and code instead of adding another row.
    c.exec(QStringLiteral("DELETE FROM sabetha"));
    c.exec(QStringLiteral("INSERT INTO sabetha (markaz_name, co_code) VALUES (?, ?)"), {name, code});
}

// Adds a patient and returns its key. insurer is the insurer's numeric code (103, 100 or 105 in
// smallClinic). box is the fund number of a Medical Services patient. sex and booklet may be null
// QVariants, which bind as NULL.
inline qint64 patient(clinic::Connection& c, const QString& name, const QString& family, int insurer,
                      const QVariant& box, const QVariant& sex, const QVariant& booklet,
                      const QVariant& validity = QStringLiteral("14040101"))
{
    return insert(c,
                  QStringLiteral("INSERT INTO sick (s_name, s_family, s_bm_k, box, s_sex, s_bimcode, s_db_validate) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {name, family, insurer, box, sex, booklet, validity});
}

// These are the default values of one khadamat row, and p = {} resets to them. Physician 12345
// matches the first council number added by physicians. The prices split as 1000 = 700 + 300. ozv2
// to ozv4 start as null and are the region codes of lists 2 to 4.
struct Prescription {
    qint64 patient = 0;
    QVariant physician = 12345;
    QString visit, first, last;
    QVariant page = 12, diagnosis = 3;
    QVariant full = 1000, bim = 700, sick = 300;
    QVariant ozv1 = 2, ozv2, ozv3, ozv4;
    QVariant sessions = 10, regions = 1, performer = 2;
};

// Inserts one prescription and returns its key. The values follow the column list one for one, so
// a new column has to go into both lists at the same place.
inline qint64 prescription(clinic::Connection& c, const Prescription& p)
{
    return insert(c,
                  QStringLiteral("INSERT INTO khadamat (bimar_code, pezeshk_code, kh_visit_date, kh_date, "
                                 "kh_end_date, kh_db_page, kh_tashkhis, kh_full_price, kh_bim_price, "
                                 "kh_sick_price, kh_ozvcode, kh_ozvcode2, kh_ozvcode3, kh_ozvcode4, "
                                 "kh_tedad_fizio, kh_nahie, kh_anjam_code) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {p.patient, p.physician, p.visit, p.first, p.last, p.page, p.diagnosis, p.full, p.bim,
                   p.sick, p.ozv1, p.ozv2, p.ozv3, p.ozv4, p.sessions, p.regions, p.performer});
}

// A service row of list 1 to 4.
inline void service(clinic::Connection& c, qint64 prescription, int list, const QVariant& code,
                    const QVariant& k)
{
    // List 1 is the unnumbered table, and list n above 1 gives list_of_khadamatN. k is the row's
    // units (k_of_this) and may be fractional, such as 0.5.
    const QString table = list == 1 ? QStringLiteral("list_of_khadamat")
                                    : QStringLiteral("list_of_khadamat%1").arg(list);
    c.exec(QStringLiteral("INSERT INTO %1 (khautocode, kh_int_code, k_of_this) VALUES (?, ?, ?)").arg(table),
           {prescription, code, k});
}

inline void physicians(clinic::Connection& c)
{
    // The second council number is stored as '777 ' with a trailing blank, while a prescription
    // names it as the number 777. The run has to get past the blank to find it.
    c.exec(QStringLiteral("INSERT INTO doctors (d_nezam_code, d_family, d_name, d_group) VALUES "
                          "('12345', 'رضايي', 'حميد', 1), ('777 ', 'کريمي', 'سارا', 4)"));
}

inline void insurerCodes(clinic::Connection& c)
{
    // These are the clinic's codes at insurers 103, 105 and 100. The one for 105 is stored with
    // blanks on both sides.
    c.exec(QStringLiteral("UPDATE bime SET phis_code = '1234' WHERE bim_code = 103"));
    c.exec(QStringLiteral("UPDATE bime SET phis_code = ' 5678 ' WHERE bim_code = 105"));
    c.exec(QStringLiteral("UPDATE bime SET phis_code = '42' WHERE bim_code = 100"));
}

// The whole small clinic of the byte-exact tests (see the expected files beside them).
inline void smallClinic(clinic::Connection& c)
{
    // The profile, physicians and insurer codes go in first, because the rows below refer to them.
    profile(c);
    physicians(c);
    insurerCodes(c);

    // Social Security.
    const qint64 ali = patient(c, QStringLiteral("علي"), QStringLiteral("احمدي"), 103, 1, 0,
                               QStringLiteral("B-100  "));
    // This patient has an empty booklet number and a validity date with a trailing blank.
    const qint64 sara = patient(c, QStringLiteral("سارا"), QStringLiteral("نوري"), 103, 3, 1, QStringLiteral(""),
                                QStringLiteral("14031229 "));
    // Free insurer.
    const qint64 reza = patient(c, QStringLiteral("رضا"), QStringLiteral("موسوي"), 100, 1, 1,
                                QStringLiteral("F-1"));
    // Medical Services, funds 1, 7, 5, 2, 6.
    const qint64 m1 = patient(c, QStringLiteral("مريم"), QStringLiteral("کاظمي"), 105, 1, QVariant(),
                              QStringLiteral("N-1"));
    // From here on the box argument is the fund: 7, 5, 2 and 6 in turn. The fund-1 patient above
    // has a null sex.
    const qint64 m7 = patient(c, QStringLiteral("جان"), QStringLiteral("اسميت"), 105, 7, 1, QStringLiteral("N-7"));
    const qint64 m5 = patient(c, QStringLiteral("ليلا"), QStringLiteral("هاشمي"), 105, 5, 0, QStringLiteral("N-5"));
    const qint64 m2 = patient(c, QStringLiteral("امير"), QStringLiteral("باقري"), 105, 2, 1, QStringLiteral("N-2"));
    const qint64 m6 = patient(c, QStringLiteral("نرگس"), QStringLiteral("عباسي"), 105, 6, 0, QStringLiteral("N-6"));

    // Social Security, in the month: written second (later visit).
    Prescription p;
    // On a fresh database this becomes prescription 1, the row the tests reach with kh_autocode =
    // 1. Its patient's booklet 'B-100  ' keeps two blanks, which the stop messages drop.
    p.patient = ali;
    p.visit = QStringLiteral("03/06/28");
    p.first = QStringLiteral("03/07/01");
    p.last = QStringLiteral("03/07/10");
    p.ozv1 = 2;
    // This is the region of list 2, which holds this prescription's 0.5-unit row. regions 2 goes
    // with it.
    p.ozv2 = 10;
    p.regions = 2;
    const qint64 k1 = prescription(c, p);
    // The units 1 + 2 + 0.5 give K 3.5, and 1000 / 3.5 = 285.7 rounds to 286 per unit. So the rows
    // get 286, 572 and 143, and the two 903 rows merged get 286 × 1.5 = 429.
    service(c, k1, 1, QStringLiteral("903"), 1);
    service(c, k1, 1, QStringLiteral("901"), 2);
    service(c, k1, 2, QStringLiteral("903"), 0.5);

    // Social Security, last session on the month's first day, no service rows, the
    // physician's council number stored with a trailing blank.
    p = {};
    // p was just reset, so nothing carries over from the previous prescription. Its last session
    // is the month's first day, and its page and prices are zero.
    p.patient = sara;
    p.physician = 777;
    p.visit = QStringLiteral("03/06/20");
    p.first = QStringLiteral("03/06/25");
    p.last = QStringLiteral("03/07/01");
    p.page = 0;
    p.diagnosis = 1;
    p.full = 0;
    p.bim = 0;
    p.sick = 0;
    prescription(c, p);

    // Social Security, next month: not in the period.
    p = {};
    // Both the visit and the first session fall in the month, but the last session falls in the
    // next month, so the period does not take this prescription.
    p.patient = ali;
    p.visit = QStringLiteral("03/07/20");
    p.first = QStringLiteral("03/07/25");
    p.last = QStringLiteral("03/08/01");
    service(c, prescription(c, p), 1, QStringLiteral("901"), 1);

    // Free insurer, in the month: another insurer's patient.
    p = {};
    // This prescription is in the month but belongs to insurer 100. A Social Security run skips it
    // and does not count it in the progress.
    p.patient = reza;
    p.visit = QStringLiteral("03/06/27");
    p.first = QStringLiteral("03/07/01");
    p.last = QStringLiteral("03/07/05");
    service(c, prescription(c, p), 1, QStringLiteral("901"), 1);

    // Medical Services.
    p = {};
    // The Medical Services prescriptions below reuse p without resetting it. Each keeps the
    // previous one's first and last days, 5 sessions, performer 1, and any price or region it does
    // not set again.
    p.patient = m1;
    p.visit = QStringLiteral("03/07/01");
    p.first = QStringLiteral("03/07/02");
    p.last = QStringLiteral("03/07/15");
    p.full = 5;
    p.bim = 7;
    p.sick = 0;
    p.ozv1 = 1;
    p.sessions = 5;
    p.performer = 1;
    const qint64 n1 = prescription(c, p);
    service(c, n1, 1, QStringLiteral("999"), 1);
    service(c, n1, 1, QStringLiteral("1001"), 1);

    // This one keeps the fund-1 prescription's prices 5, 7 and 0 and its region 1.
    p.patient = m7;
    p.visit = QStringLiteral("03/07/02");
    service(c, prescription(c, p), 1, QStringLiteral("901"), 1);

    p.patient = m5;
    p.visit = QStringLiteral("03/07/03");
    p.full = 800;
    p.bim = 560;
    p.sick = 240;
    // Its only service row has 4 units, so the whole 800 falls on that row.
    p.ozv1 = 12;
    const qint64 n5 = prescription(c, p);
    service(c, n5, 1, QStringLiteral("905"), 4);

    p.patient = m2;
    p.visit = QStringLiteral("03/07/04");
    // A price of 1 over two rows of 0.5 units gives K 1, so each row gets 1 × 0.5 = 0.5, the
    // fractional case of apportionedShare.
    p.full = 1;
    p.bim = 1;
    p.sick = 0;
    p.ozv1 = 3;
    const qint64 n2 = prescription(c, p);
    service(c, n2, 1, QStringLiteral("910"), 0.5);
    service(c, n2, 1, QStringLiteral("911"), 0.5);

    p.patient = m6;
    p.visit = QStringLiteral("03/07/05");
    p.full = 600;
    p.bim = 420;
    p.sick = 180;
    // The list-1 region is cleared and list 4 gets region 9, because this prescription's only
    // service row is in list 4.
    p.ozv1 = QVariant();
    p.ozv4 = 9;
    const qint64 n6 = prescription(c, p);
    service(c, n6, 4, QStringLiteral("920"), 3);
}

}  // namespace fixture

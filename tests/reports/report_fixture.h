/*
 * Gives report tests short ways to write clinic rows with positional SQL through
 * clinic::Connection::exec. Patient and Prescription hold defaults, so a test sets only the values
 * it cares about, and the overloads of patient and priced copy a few values onto those defaults
 * before inserting. insert returns the new row's id, which the prescription and service rows then
 * use as their patient or prescription key.
 */
#pragma once
// Rows for the report tests: the clinic profile, patients of any insurer, fund and booklet
// kind, prescriptions with their prices and dates, service rows, physicians and colleagues.

#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include "common/database.h"

namespace rfix {

// The id comes from the query's lastInsertId; if that QVariant is invalid, toLongLong gives 0.
inline qint64 insert(clinic::Connection& c, const QString& sql, const QVariantList& values)
{
    auto q = c.exec(sql, values);
    return q.lastInsertId().toLongLong();
}

inline void profile(clinic::Connection& c, const QVariant& name = QStringLiteral("کلينيک فيزيوتراپي سينا"))
{
    // The table is emptied first, so each call leaves exactly one profile row, always with co_code
    // '0912'.
    c.exec(QStringLiteral("DELETE FROM sabetha"));
    c.exec(QStringLiteral("INSERT INTO sabetha (markaz_name, co_code) VALUES (?, '0912')"), {name});
}

struct Patient {
    QString name = QStringLiteral("علي");
    QString family = QStringLiteral("احمدي");
    // QVariant fields let a test give a null to write NULL into the column.
    QVariant insurer = 105;
    QVariant box = 1;
    QVariant booklet = 1;
    QVariant sex = 1;
    QString bimcode = QStringLiteral("B-1");
    // Written into s_db_validate as eight digits of text.
    QString validity = QStringLiteral("14041229");
};

inline qint64 patient(clinic::Connection& c, const Patient& p)
{
    return insert(c,
                  QStringLiteral("INSERT INTO sick (s_name, s_family, s_bm_k, box, s_daftar_k, s_sex, s_bimcode, "
                                 "s_db_validate) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                  {p.name, p.family, p.insurer, p.box, p.booklet, p.sex, p.bimcode, p.validity});
}

// Overload that keeps the default patient and changes only insurer, box and booklet kind.
inline qint64 patient(clinic::Connection& c, const QVariant& insurer, const QVariant& box, const QVariant& booklet)
{
    Patient p;
    p.insurer = insurer;
    p.box = box;
    p.booklet = booklet;
    return patient(c, p);
}

struct Prescription {
    QVariant patient;
    QVariant physician = 12345;
    QString visit = QStringLiteral("03/02/20");
    QString first = QStringLiteral("03/03/01");
    QString last = QStringLiteral("03/03/10");
    QVariant page = 12, diagnosis = 3;
    QVariant full = 1000, bim = 700, sick = 300;
    QVariant sessions = 10, regions = 1;
    // k2 to k4 and hamkar default to invalid QVariants, passed as nulls.
    QVariant k1 = 3, k2, k3, k4;
    QVariant hamkar;
};

inline qint64 prescription(clinic::Connection& c, const Prescription& p)
{
    // kh_ozvcode is always 2 from the SQL text itself, not from Prescription; the seventeen
    // placeholders match the seventeen values in order.
    return insert(c,
                  QStringLiteral("INSERT INTO khadamat (bimar_code, pezeshk_code, kh_visit_date, kh_date, kh_end_date, "
                                 "kh_db_page, kh_tashkhis, kh_full_price, kh_bim_price, kh_sick_price, "
                                 "kh_tedad_fizio, kh_nahie, num_of_K, num_of_K2, num_of_K3, num_of_K4, kh_hamkar, "
                                 "kh_ozvcode) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 2)"),
                  {p.patient, p.physician, p.visit, p.first, p.last, p.page, p.diagnosis, p.full, p.bim, p.sick,
                   p.sessions, p.regions, p.k1, p.k2, p.k3, p.k4, p.hamkar});
}

// A prescription of the patient in the period with the insurer's share and full price.
inline qint64 priced(clinic::Connection& c, qint64 patient, const QVariant& bim, const QVariant& full,
                     const QString& last = QStringLiteral("03/03/10"))
{
    // Every other field keeps the Prescription default, such as 10 sessions and the physician
    // 12345.
    Prescription p;
    p.patient = patient;
    p.bim = bim;
    p.full = full;
    p.last = last;
    return prescription(c, p);
}

inline void service(clinic::Connection& c, qint64 prescription, int list, const QVariant& code, const QVariant& k)
{
    // Same table naming as the certificate fixture: 1 is list_of_khadamat, 3 is list_of_khadamat3.
    const QString table = list == 1 ? QStringLiteral("list_of_khadamat") : QStringLiteral("list_of_khadamat%1").arg(list);
    c.exec(QStringLiteral("INSERT INTO %1 (khautocode, kh_int_code, k_of_this) VALUES (?, ?, ?)").arg(table),
           {prescription, code, k});
}

inline void physician(clinic::Connection& c, const QString& nezam = QStringLiteral("12345"),
                      const QVariant& specialty = 1)
{
    // Family, name and d_group are fixed in the SQL; only the code and specialty vary.
    c.exec(QStringLiteral("INSERT INTO doctors (d_nezam_code, d_family, d_name, d_group, d_prof_code) "
                          "VALUES (?, 'رضايي', 'حميد', 1, ?)"),
           {nezam, specialty});
}

inline QVariant cell(clinic::Connection& c, const QString& sql, const QVariantList& params = {})
{
    // Returns the first column of the first row that Connection::scalar gives for the query.
    return c.scalar(sql, params);
}

}  // namespace rfix

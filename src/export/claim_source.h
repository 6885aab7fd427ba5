#pragma once
// What the claim export reads: the prescriptions whose last session falls in a period, in
// visit order, each with its patient, the patient's insurer and the physician, read as the
// run walks them; and the service rows of one prescription.

#include <QSqlQuery>
#include <QVariant>
#include <array>
#include <optional>

#include "common/database.h"

namespace claims {

struct ServiceRow {
    QVariant code;  // kh_int_code
    QVariant k;     // k_of_this
};

struct ClaimPrescription {
    qint64 key = 0;             // kh_autocode
    QVariant visitDate, firstDate, lastDate;
    QVariant bookletPage, diagnosis;
    QVariant fullPrice, insurerPrice, patientPrice;
    std::array<QVariant, 4> region;  // kh_ozvcode .. kh_ozvcode4, of service lists 1 to 4
    QVariant sessions, regions, performer;  // kh_tedad_fizio, kh_nahie, kh_anjam_code
    QVariant pezeshkCode;
    QVariant physioCode;        // kh_fizio_nemzam

    bool hasPatient = false;
    QVariant name, family, bookletNumber, bookletValidity, sex, insurerCode, fund;

    bool hasPhysician = false;
    QVariant physicianGroup, councilNumber;

    // s_name " " s_family " به شماره دفترچه " s_bimcode " - نسخه شماره " kh_autocode
    // " با اولين جلسه " kh_date, each piece left out when it has no value.
    QString patientText() const;
};

class ClaimSource {
public:
    ClaimSource(clinic::Connection& c, const QString& firstDay, const QString& lastDay);

    // True when the period holds any prescription.
    bool any();
    // Prescriptions of the period whose patient's insurer code is `insurerCode`, by the
    // patient's fund code (index 0: every one; 1 to 4: the fund groups).
    std::array<qint64, 5> count(const QVariant& insurerCode);

    // Walks the period's prescriptions of the patients with this insurer code, in visit
    // order, then first-session order: the ones count() counts.
    void start(const QVariant& insurerCode);
    bool next(ClaimPrescription* p);

    // Service lists 1 to 4 of a prescription, each in the order of its rows.
    std::array<QList<ServiceRow>, 4> services(qint64 prescription);

private:
    clinic::Connection& m_conn;
    QString m_first, m_last;
    std::optional<QSqlQuery> m_walk;
    std::array<std::optional<QSqlQuery>, 4> m_lists;
    std::optional<QSqlQuery> m_physicianByNumber;
};

}  // namespace claims

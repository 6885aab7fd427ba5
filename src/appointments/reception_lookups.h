#pragma once
// The reception window's lookups that run on every keystroke or pricing run (the visit list
// uses the patient's), each one
// statement prepared once on the window's connection and served by an index on the
// expression it compares: the patient by booklet number, an insurer's title by its code and
// an insurer's row by its title. Each reads the row as it is now, so a patient or insurer
// changed in another window meanwhile is seen.

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <optional>

#include "common/database.h"

namespace reception {

class Lookups {
public:
    explicit Lookups(clinic::Connection& c);

    // The first patient in table order whose booklet number, trimmed, equals the typed one
    // trimmed (yeh and kaf forms and case aside); an empty box looks up the empty number. The
    // row holds the fields the two windows show and `insurer_title`, the title of the first
    // insurer with the patient's code (no value when there is none).
    std::optional<QSqlRecord> patientByBooklet(const QString& typed);
    // The title of the first insurer in table order with this code.
    std::optional<QString> insurerTitle(const QVariant& code);
    // The first insurer in table order whose trimmed title equals the trimmed text.
    std::optional<QSqlRecord> insurerByTitle(const QString& title);

private:
    std::optional<QSqlRecord> first(QSqlQuery& q, const QVariant& value);

    QSqlQuery m_patient;
    QSqlQuery m_insurerTitle;
    QSqlQuery m_insurer;
};

}  // namespace reception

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
#include <QVariant>
#include <array>
#include <optional>

#include "common/database.h"
#include "entry/pricing.h"

struct sqlite3;
struct sqlite3_stmt;

namespace reception {

// A patient as the booklet lookup reads him: the fields the window shows and, in the same
// read, the rates of the insurer his insurer's title names.
struct PatientRow {
    // s_autocode, s_file, s_bimcode, s_family, s_name, s_db_validate, s_sex, s_bm_k,
    // s_daftar_k, box, and `insurer_title`: the title of the first insurer with the patient's
    // code (no value when there is none). Any other name has no value.
    QVariant value(const QString& field) const;
    // The first insurer in table order whose trimmed title equals the trimmed
    // `insurer_title` (an empty title when there is none): what a pricing run finds once
    // that title is in the insurer box; nullopt when no insurer has it.
    std::optional<pricing::InsurerRates> titleRates;

    static constexpr int FieldCount = 11;
    std::array<QVariant, FieldCount> values;
};

class Lookups {
public:
    explicit Lookups(clinic::Connection& c);
    ~Lookups();
    Lookups(const Lookups&) = delete;
    Lookups& operator=(const Lookups&) = delete;

    // The first patient in table order whose booklet number, trimmed, equals the typed one
    // trimmed (yeh and kaf forms and case aside); an empty box looks up the empty number. The
    // row holds the fields the two windows show and `insurer_title`, the title of the first
    // insurer with the patient's code (no value when there is none).
    std::optional<QSqlRecord> patientByBooklet(const QString& typed);
    // The same patient as the reception shows him, with his insurer's rates.
    std::optional<PatientRow> patientWithRates(const QString& typed);
    // The title of the first insurer in table order with this code.
    std::optional<QString> insurerTitle(const QVariant& code);
    // The first insurer in table order whose trimmed title equals the trimmed text.
    std::optional<QSqlRecord> insurerByTitle(const QString& title);

private:
    std::optional<QSqlRecord> first(QSqlQuery& q, const QVariant& value);

    QSqlQuery m_patient;
    // The reception's booklet lookup runs straight on the engine: a keystroke should cost
    // little more than the indexed read itself.
    sqlite3* m_handle = nullptr;
    sqlite3_stmt* m_patientWithRates = nullptr;
    QSqlQuery m_insurerTitle;
    QSqlQuery m_insurer;
};

}  // namespace reception

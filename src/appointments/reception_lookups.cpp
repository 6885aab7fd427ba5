#include "reception_lookups.h"

#include <sqlite3.h>

#include <QSqlDriver>
#include <QSqlError>

#include "common/text_services.h"

namespace reception {

namespace {

void prepare(QSqlQuery& q, const QString& sql)
{
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw clinic::queryError(q);
}

// The patient's fields in the order the statement reads them, then the insurer's rates.
const std::array<QLatin1String, PatientRow::FieldCount> kPatientFields = {
    QLatin1String("s_autocode"), QLatin1String("s_file"), QLatin1String("s_bimcode"),
    QLatin1String("s_family"), QLatin1String("s_name"), QLatin1String("s_db_validate"),
    QLatin1String("s_sex"), QLatin1String("s_bm_k"), QLatin1String("s_daftar_k"),
    QLatin1String("box"), QLatin1String("insurer_title")};
const std::array<QLatin1String, 5> kRateFields = {QLatin1String("mab_khosoosi"), QLatin1String("mab_dolati"),
                                                 QLatin1String("takhfif"), QLatin1String("bim_sahm"),
                                                 QLatin1String("bim_sahm_rial")};

// A column as the Qt driver gives it: whole numbers as 64-bit integers, reals as doubles,
// text as text, no value for Null.
QVariant columnValue(sqlite3_stmt* st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER:
        return QVariant(static_cast<qint64>(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, i));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i)));
    default:
        return QVariant(QString(reinterpret_cast<const QChar*>(sqlite3_column_text16(st, i)),
                                sqlite3_column_bytes16(st, i) / static_cast<int>(sizeof(QChar))));
    }
}

}  // namespace

QVariant PatientRow::value(const QString& field) const
{
    for (int i = 0; i < FieldCount; ++i)
        if (field == kPatientFields[i])
            return values[i];
    return QVariant();
}

Lookups::Lookups(clinic::Connection& c) : m_patient(c.db()), m_insurerTitle(c.db()), m_insurer(c.db())
{
    // coalesce: an empty box may reach the statement as no value.
    // The fields the visit list shows, and the title of the patient's insurer in the same read.
    prepare(m_patient,
            QStringLiteral("SELECT s_autocode, s_file, s_bimcode, s_family, s_name, s_db_validate, s_sex, s_bm_k, "
                           "s_daftar_k, box, s_melli, s_bdate, vazn, ghad, s_address, tel, mob, (SELECT bim_name FROM bime WHERE bim_code = sick.s_bm_k "
                           "ORDER BY rowid LIMIT 1) AS insurer_title "
                           "FROM sick WHERE %1 = %2 COLLATE NOCASE ORDER BY rowid LIMIT 1")
                .arg(clinic::titleKeySql(QStringLiteral("s_bimcode")), QStringLiteral("coalesce(?, '')")));

    m_handle = *static_cast<sqlite3**>(c.db().driver()->handle().data());
    // The reception's: the patient (first in table order), the title of the first insurer with
    // his code, and the rates of the first insurer whose trimmed title equals that title
    // trimmed.
    QString fields;
    for (const QLatin1String f : kPatientFields)
        if (f != QLatin1String("insurer_title"))
            fields += QStringLiteral("%1, ").arg(f);
    QString rates;
    for (const QLatin1String f : kRateFields)
        rates += QStringLiteral(", r.%1").arg(f);
    const QString sql =
        QStringLiteral("SELECT p.*, r.rowid IS NOT NULL%1 FROM ("
                       "SELECT %2(SELECT bim_name FROM bime WHERE bim_code = sick.s_bm_k ORDER BY rowid LIMIT 1) "
                       "AS insurer_title FROM sick WHERE %3 = %6 COLLATE NOCASE "
                       "ORDER BY rowid LIMIT 1) AS p "
                       "LEFT JOIN bime AS r ON r.rowid = (SELECT rowid FROM bime WHERE %4 = %5 COLLATE NOCASE "
                       "ORDER BY rowid LIMIT 1)")
            .arg(rates, fields, clinic::titleKeySql(QStringLiteral("s_bimcode")),
                 clinic::titleKeySql(QStringLiteral("bim_name")),
                 clinic::titleKeySql(QStringLiteral("coalesce(p.insurer_title, '')")), QStringLiteral("coalesce(?, '')"));
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v3(m_handle, text.constData(), static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT,
                           &m_patientWithRates, nullptr)
        != SQLITE_OK)
        throw clinic::DbError(QString::fromUtf8(sqlite3_errmsg(m_handle)), sqlite3_errcode(m_handle));

    prepare(m_insurerTitle, QStringLiteral("SELECT bim_name FROM bime WHERE bim_code = ? ORDER BY rowid LIMIT 1"));
    prepare(m_insurer, QStringLiteral("SELECT bim_code, bim_name, tedad_ozv, numof_k, mab_khosoosi, mab_dolati, "
                                      "takhfif, bim_sahm, bim_sahm_rial FROM bime WHERE %1 = %2 COLLATE NOCASE "
                                      "ORDER BY rowid LIMIT 1")
                           .arg(clinic::titleKeySql(QStringLiteral("bim_name")), QStringLiteral("coalesce(?, '')")));
}

Lookups::~Lookups() { sqlite3_finalize(m_patientWithRates); }

std::optional<QSqlRecord> Lookups::first(QSqlQuery& q, const QVariant& value)
{
    q.bindValue(0, value);
    if (!q.exec())
        throw clinic::queryError(q);
    std::optional<QSqlRecord> row;
    if (clinic::nextRow(q))
        row = q.record();
    // Ends the read at once, so the statement holds no snapshot between keystrokes.
    q.finish();
    return row;
}

std::optional<QSqlRecord> Lookups::patientByBooklet(const QString& typed)
{
    return first(m_patient, clinic::titleKey(typed));
}

std::optional<PatientRow> Lookups::patientWithRates(const QString& typed)
{
    const QString folded = clinic::titleKey(typed);
    sqlite3_stmt* st = m_patientWithRates;
    // Reset at the end whatever happens, so the statement holds no snapshot between keystrokes
    // (and, reset before `folded` goes, never reads the bound text after it).
    struct Reset {
        sqlite3_stmt* st;
        ~Reset() { sqlite3_reset(st); }
    } reset{st};
    if (sqlite3_bind_text16(st, 1, folded.utf16(), static_cast<int>(folded.size() * sizeof(QChar)), SQLITE_STATIC)
        != SQLITE_OK)
        throw clinic::DbError(QString::fromUtf8(sqlite3_errmsg(m_handle)), sqlite3_errcode(m_handle));
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_DONE)
        return std::nullopt;
    if (rc != SQLITE_ROW)
        throw clinic::DbError(QString::fromUtf8(sqlite3_errmsg(m_handle)), sqlite3_extended_errcode(m_handle));
    PatientRow row;
    for (int i = 0; i < PatientRow::FieldCount; ++i)
        row.values[i] = columnValue(st, i);
    if (sqlite3_column_int(st, PatientRow::FieldCount) != 0) {
        std::array<QVariant, kRateFields.size()> rates;
        for (int i = 0; i < static_cast<int>(rates.size()); ++i)
            rates[i] = columnValue(st, PatientRow::FieldCount + 1 + i);
        row.titleRates = pricing::InsurerRates::fromValues([&](const QString& f) {
            for (int i = 0; i < static_cast<int>(rates.size()); ++i)
                if (f == kRateFields[i])
                    return rates[i];
            return QVariant();
        });
    }
    return row;
}

std::optional<QString> Lookups::insurerTitle(const QVariant& code)
{
    if (code.isNull())
        return std::nullopt;
    const auto row = first(m_insurerTitle, code);
    if (!row)
        return std::nullopt;
    return row->value(0).isNull() ? QString() : row->value(0).toString();
}

std::optional<QSqlRecord> Lookups::insurerByTitle(const QString& title)
{
    return first(m_insurer, clinic::titleKey(title));
}

}  // namespace reception

#include "reception_lookups.h"

#include <QSqlError>

#include "common/text_services.h"

namespace reception {

namespace {

void prepare(QSqlQuery& q, const QString& sql)
{
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw clinic::DbError(q.lastError().text());
}

}  // namespace

Lookups::Lookups(clinic::Connection& c) : m_patient(c.db()), m_insurerTitle(c.db()), m_insurer(c.db())
{
    // coalesce: an empty box may reach the statement as no value.
    // The fields the reception window and the visit list show, and the title of the patient's
    // insurer in the same read.
    prepare(m_patient,
            QStringLiteral("SELECT s_autocode, s_file, s_bimcode, s_family, s_name, s_db_validate, s_sex, s_bm_k, "
                           "s_daftar_k, box, s_melli, s_bdate, vazn, ghad, s_address, tel, mob, (SELECT bim_name FROM bime WHERE bim_code = sick.s_bm_k "
                           "ORDER BY rowid LIMIT 1) AS insurer_title "
                           "FROM sick WHERE %1 = trim(coalesce(?, '')) COLLATE NOCASE ORDER BY rowid LIMIT 1")
                .arg(clinic::foldSql(QStringLiteral("trim(s_bimcode)"))));
    prepare(m_insurerTitle, QStringLiteral("SELECT bim_name FROM bime WHERE bim_code = ? ORDER BY rowid LIMIT 1"));
    prepare(m_insurer, QStringLiteral("SELECT bim_code, bim_name, tedad_ozv, numof_k, mab_khosoosi, mab_dolati, "
                                      "takhfif, bim_sahm, bim_sahm_rial FROM bime WHERE %1 = trim(coalesce(?, '')) COLLATE NOCASE "
                                      "ORDER BY rowid LIMIT 1")
                           .arg(clinic::foldSql(QStringLiteral("trim(bim_name)"))));
}

std::optional<QSqlRecord> Lookups::first(QSqlQuery& q, const QVariant& value)
{
    q.bindValue(0, value);
    if (!q.exec())
        throw clinic::DbError(q.lastError().text(), q.lastError().nativeErrorCode().toInt());
    std::optional<QSqlRecord> row;
    if (q.next())
        row = q.record();
    // Ends the read at once, so the statement holds no snapshot between keystrokes.
    q.finish();
    return row;
}

std::optional<QSqlRecord> Lookups::patientByBooklet(const QString& typed)
{
    return first(m_patient, clinic::foldLetters(typed));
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
    return first(m_insurer, clinic::foldLetters(title));
}

}  // namespace reception

#pragma once
// An entry window as the service-selection dialog sees it, without its widgets: a connection
// with its own scratch lists, the catalogue, insurer and scratch recordsets, and a record of
// what the dialog writes back.

#include <QWidget>

#include <array>
#include <memory>

#include "common/database.h"
#include "common/schema.h"
#include "common/text_services.h"
#include "dialogs/service_list_owner.h"

struct Service {
    QString code;
    QString title;
    QVariant k;  // tedad_k; a Null QVariant for an empty one
    QVariant olaviat = 0;
    QString latin = QStringLiteral("Latin");
};

class FakeOwner : public dialogs::ServiceListOwner {
public:
    // The catalogue is replaced by `services`, in this order of use (the first most used).
    explicit FakeOwner(const QString& file, const QList<Service>& services = {})
        : db(std::make_unique<clinic::Connection>(file))
    {
        clinic::createScratchTables(*db);
        if (!services.isEmpty()) {
            db->exec(QStringLiteral("DELETE FROM khedmat"));
            int olaviat = 1000;
            for (const Service& s : services)
                db->exec(QStringLiteral("INSERT INTO khedmat (kh_code, kh_name, en_name, tedad_k, olaviat) "
                                        "VALUES (?, ?, ?, ?, ?)"),
                         {s.code, s.title, s.latin, s.k,
                          s.olaviat.isNull() ? QVariant() : QVariant(olaviat--)});
        }
        reopen();
    }

    // Opens the recordsets again, as the window does at its load and at a new prescription.
    void reopen()
    {
        kh = std::make_unique<clinic::Recordset>(*db, QStringLiteral("khedmat"), clinic::Criteria{},
                                                 QStringLiteral("olaviat desc, kh_name asc"));
        bmm = std::make_unique<clinic::Recordset>(*db, QStringLiteral("bime"));
        for (int i = 0; i < 4; ++i)
            scratch[i] = std::make_unique<clinic::Recordset>(*db, scratchTable(i + 1));
    }

    static QString scratchTable(int list)
    {
        return list == 1 ? QStringLiteral("temp_list_of_khadamat")
                         : QStringLiteral("temp_list_of_khadamat%1").arg(list);
    }

    void addScratchRow(int list, const QString& code, const QVariant& k)
    {
        db->exec(QStringLiteral("INSERT INTO %1 (khautocode, kh_int_code, k_of_this) VALUES (7, ?, ?)")
                     .arg(scratchTable(list)),
                 {code, k});
        scratch[list - 1]->requery();
    }

    // "code=k" of each scratch row of a list, in table order.
    QStringList scratchRows(int list)
    {
        QStringList rows;
        auto q = db->exec(QStringLiteral("SELECT kh_int_code, k_of_this FROM %1 ORDER BY rowid")
                                   .arg(scratchTable(list)));
        while (q.next())
            rows << q.value(0).toString() + QLatin1Char('=') + NumberText(q.value(1).toDouble());
        return rows;
    }

    QVariant olaviat(const QString& title)
    {
        return db->scalar(QStringLiteral("SELECT olaviat FROM khedmat WHERE kh_name = ?"), {title});
    }

    void setCap(const QString& insurer, const QVariant& cap)
    {
        db->exec(QStringLiteral("UPDATE bime SET numof_k = ? WHERE bim_name = ?"), {cap, insurer});
        bmm->requery();
    }

    clinic::Recordset& serviceCatalogue() override { return *kh; }
    clinic::Recordset& insurerRecordset() override { return *bmm; }
    clinic::Recordset& scratchList(int list) override { return *scratch.at(list - 1); }
    QString prescriptionKey() const override { return khdm; }
    QString insurerText() const override { return XPCombo2; }
    void setServiceCodes(int list, const QStringList& codes) override
    {
        listBox[list - 1] = codes;
        writes << QStringLiteral("list%1:%2").arg(list).arg(codes.join(QLatin1Char(',')));
    }
    void setKTotal(int list, const QString& text) override
    {
        kBox[list - 1] = text;
        writes << QStringLiteral("K%1:%2").arg(list).arg(text);
    }
    QWidget* ownerWindow() override { return &window; }

    std::unique_ptr<clinic::Connection> db;
    std::unique_ptr<clinic::Recordset> kh;
    std::unique_ptr<clinic::Recordset> bmm;
    std::array<std::unique_ptr<clinic::Recordset>, 4> scratch;
    QString khdm = QStringLiteral("41");
    QString XPCombo2;
    std::array<QStringList, 4> listBox;
    std::array<QString, 4> kBox;
    QStringList writes;  // every write-back, in order
    QWidget window;
};

// The prescription window's validation (Entry_control), Save (F2) and Delete (F5). Save
// writes the patient, the physician, the prescription, its service lists and its payments in
// one transaction; Delete removes the prescription and its lists in one. A failure at any
// statement leaves every table as it was and the window's keys as they were.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <cmath>

#include "common/text_services.h"
#include "entry_support.h"
#include "inp_khedmat.h"
#include "platform/box_number.h"
#include "platform/flexgrid.h"
#include "platform/maskedbox.h"
#include "platform/messages.h"
#include "platform/xpcombo.h"
#include "prescription_checks.h"
#include "prescription_store.h"
#include "refdata/codes.h"
#include "refdata/registry_rules.h"
#include "refdata/registry_support.h"

using clinic::Criteria;
using clinic::Recordset;

using prescription::keyValue;
using prescription::numberValue;
using prescription::typed;

// ---------------------------------------------------------------------------------------------
// The required fields: true when at least one failed (the validation-error window shows them).
bool inp_khedmat::Entry_control()
{
    return showFailures(prescription::requiredFieldFailures(fieldReader()));
}

// ---------------------------------------------------------------------------------------------
// Save
void inp_khedmat::Command14_Click()
{
    if (!dbs)
        return;
    // An insurer typed and saved without leaving its box is committed first, as leaving would.
    m_insurerRule.commit();
    m_patient.forgetShownNumber();
    p_control = entry::saveStops([this] { return Entry_control(); }, "Command14_Click");
    if (p_control)
        return;
    const bool saved = storeRecord([this] {
        savePatient();
        savePhysician();
        savePrescription();
        saveServiceLists();
        savePayments();
    });
    if (!saved)
        return;
    Check1->setChecked(false);
    Check2->setChecked(false);
    platform::Messages::ok(prescription::savedMessage());
}

void inp_khedmat::savePatient()
{
    const QVariant key = keyValue(bimar->text());
    if (key.toLongLong() != 0 && sk->findFirst(Criteria::equals(QStringLiteral("s_autocode"), key)))
        sk->edit();
    else
        sk->addNew();

    // The required-field check has made sure the title names an insurer.
    sbmk = registry::insurerNamed(bmm.get(), XPCombo2->Text()).value_or(0);

    auto set = [this](const char* field, const QVariant& v) { sk->setValue(QLatin1String(field), typed(v)); };
    set("s_file", Text1->text());
    set("s_family", Text2->text());
    set("s_name", Text3->text());
    set("s_melli", Text4->text());
    set("s_weight", Text5->text());
    set("s_bdate", Text6->Text());
    set("s_bimcode", Text7->text());
    set("s_db_validate", registry::validityForStorage(text8->Text()));
    set("s_sex", codes::sexCode(XPCombo1->Text()));
    set("vazn", registry::measureForStorage(Text5->text()));
    set("s_address", registry::contactForStorage(Text37->text()));
    set("tel", registry::contactForStorage(Text39->text()));
    set("mob", registry::contactForStorage(Text38->text()));
    set("ghad", registry::measureForStorage(Text40->text()));
    set("s_bm_k", sbmk);
    set("box", codes::fundCode(XPCombo9->Text()));
    // A booklet kind outside the list leaves the stored one.
    if (const int kind = codes::bookletKindCode(XPCombo3->Text()); kind > 0)
        set("s_daftar_k", kind);
    bimar->setText(QString::number(sk->update()));
}

void inp_khedmat::savePhysician() { m_physician.store(*dr); }

void inp_khedmat::savePrescription()
{
    using prescription::whenNumeric;
    // A new record is always added: the key it shows is only a prediction. A saved one is
    // edited where it stands, found by its key in the browse set or else in the table.
    Recordset* target = rsn.get();
    std::unique_ptr<Recordset> byKey;
    if (m_recordIsNew) {
        rsn->addNew();
    } else {
        const Criteria key = Criteria::equals(QStringLiteral("kh_autocode"), keyValue(khdm->text()));
        if (rsn->findFirst(key)) {
            rsn->edit();
        } else {
            byKey = std::make_unique<Recordset>(*dbs, QStringLiteral("khadamat"), key);
            byKey->moveFirst();
            if (byKey->hasCurrent()) {
                byKey->edit();
                target = byKey.get();
            } else {
                rsn->addNew();
            }
        }
    }
    Recordset& r = *target;
    auto set = [&r](const char* field, const QVariant& v) { r.setValue(QLatin1String(field), typed(v)); };
    set("kh_db_page", numberValue(platform::numberInBox(Text14)));
    set("kh_scode", numberValue(platform::numberInBox(Text15)));
    set("kh_family_visit_date", text16->Text());
    set("kh_visit_date", Text17->Text());
    set("kh_date", Text18->Text());
    set("kh_end_date", Text35->Text());
    set("kh_full_price", numberValue(whenNumeric(Text21->text())));
    set("kh_bim_price", numberValue(whenNumeric(Text22->text())));
    set("kh_sick_price", numberValue(whenNumeric(Text23->text())));
    set("real_daryaft", numberValue(whenNumeric(Text20->text())));

    qint64 colleague = 0;
    if (hmkr->findFirst(Criteria::text(QStringLiteral("h_namfam"), XPCombo11->Text())))
        colleague = hmkr->value(QStringLiteral("h_autocode")).toLongLong();
    set("kh_hamkar", colleague);

    QStringList regions;
    for (int i = 0; i < List1->count(); ++i)
        regions << List1->item(i)->text();
    static const char* const regionFields[] = {"kh_ozvcode", "kh_ozvcode2", "kh_ozvcode3",
                                               "kh_ozvcode4", "kh_ozvcode5"};
    const auto codes = prescription::regionFields(regions);
    for (int i = 0; i < 5; ++i)
        set(regionFields[i], codes[i]);

    set("kh_nahie", numberValue(platform::numberInBox(Text25)));
    set("kh_tedad_fizio", numberValue(platform::numberInBox(Text26)));
    set("kh_fizio_nemzam", prescription::whenNumericText(Text30->text()));
    set("num_of_K", numberValue(platform::numberInBox(Text34)));
    set("num_of_K2", numberValue(platform::numberInBox(Text41)));
    set("num_of_K3", numberValue(platform::numberInBox(Text36)));
    set("num_of_K4", numberValue(platform::numberInBox(Text42)));
    set("kh_anjam_code", numberValue(whenNumeric(Text27->text())));
    set("kh_anjam", XPCombo8->Text());
    set("bimar_code", keyValue(bimar->text()));
    set("pezeshk_code", Text9->text());

    set("kh_tashkhis", diagnosisCode());

    khdm->setText(QString::number(r.update()));
}

// List n is replaced by scratch list n for the groups switched on; a switched-off group's
// stored list goes, since its scratch rows are not part of the prescription.
void inp_khedmat::saveServiceLists()
{
    const QVariant key = keyValue(khdm->text());
    for (int n = 1; n <= 4; ++n)
        entry::replaceStoredList(*dbs, n, key, groupSwitchedOn(n));
    lstkh = std::make_unique<Recordset>(*dbs, entry::storedLists().at(0),
                                        Criteria::equals(QStringLiteral("khautocode"), key));
}

bool inp_khedmat::groupSwitchedOn(int group) const
{
    // Only the region count switches the groups' dialog buttons.
    QPushButton* const openers[] = {Command7, Command20, Command24, Command26};
    return openers[group - 1]->isEnabledTo(const_cast<inp_khedmat*>(this));
}

void inp_khedmat::savePayments()
{
    const QVariant key = keyValue(khdm->text());
    clinic::deleteWhere(*dbs, QStringLiteral("pardakhtiha"), Criteria::equals(QStringLiteral("kh_code"), key));
    for (int row = 1; row <= 49 && row < MSHFlexGrid1->Rows(); ++row) {
        const QString date = MSHFlexGrid1->TextMatrix(row, 1);
        const QString amount = MSHFlexGrid1->TextMatrix(row, 2);
        if (!prescription::paymentRowStored(date, amount))
            continue;
        dbs->exec(QStringLiteral("INSERT INTO pardakhtiha (kh_code, tarikh, mablagh) VALUES (?, ?, ?)"),
                  {key, typed(date), numberValue(clinic::typedNumber(amount))});
    }
    prd = std::make_unique<Recordset>(*dbs, QStringLiteral("pardakhtiha"));
}

// ---------------------------------------------------------------------------------------------
// Delete: the prescription on show and its four lists, or for a record never saved only its
// scratch rows; the payments, the patient and the physician stay.
void inp_khedmat::Command13_Click()
{
    if (!dbs)
        return;
    entry::deleteAsked(*dbs, khdm->text(), !m_recordIsNew, [this] { Command1_Click(); }, [this] { openrsn(); },
                       "Command13_Click");
}

// The compact claim window's required-field checks, Save (F2) and Delete (F5). Save writes the
// patient, the physician, the claim and its service lists in one transaction; Delete removes
// the claim and its lists in one. A failure at any statement leaves every table and the
// window's keys as they were.

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "claim_checks.h"
#include "common/error_cheking.h"
#include "common/text_services.h"
#include "entry/entry_support.h"
#include "entry/prescription_store.h"
#include "inp_khedmat_min.h"
#include "platform/box_number.h"
#include "platform/maskedbox.h"
#include "platform/messages.h"
#include "platform/xpcombo.h"
#include "refdata/codes.h"
#include "refdata/registry_rules.h"
#include "refdata/registry_support.h"

using clinic::Criteria;
using clinic::Recordset;
using prescription::keyValue;
using prescription::whenNumeric;
using prescription::numberValue;
using prescription::typed;

// ---------------------------------------------------------------------------------------------
// The 26 required fields: true when at least one failed (the validation-error window lists
// them); when none failed that window closes.
bool inp_khedmat_min::Entry_control()
{
    return showFailures(prescription::requiredFieldFailures(compact::requiredFields(), fieldReader()));
}

// The older check: its findings go into the validation-error window's text box.
bool inp_khedmat_min::phisiotrap_control()
{
    const compact::OlderCheck check = compact::olderCheck(entry::widgetReader(this));
    auto* w = platform::Forms::get<error_cheking>();
    w->Text1->setPlainText(compact::olderCheckText(w->Text1->toPlainText(), check));
    w->Label2->setText(compact::olderCheckCount(static_cast<int>(check.failed.size())));
    if (check.failed.isEmpty())
        return false;
    platform::Forms::bringToFront(w);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Save
void inp_khedmat_min::Command14_Click()
{
    if (!dbs)
        return;
    // An insurer typed and saved without leaving its box is committed first, as leaving would.
    m_insurerRule.commit();
    p_control = entry::saveStops([this] { return Entry_control(); }, "Command14_Click");
    // An empty file number is filled even when a check failed.
    if (Text1->text().trimmed().isEmpty())
        entry::silent([&] { Text1->setText(NumberText(maxp())); });
    if (p_control)
        return;
    const bool saved = storeRecord([this] {
        savePatient();
        savePhysician();
        savePrescription();
        saveServiceLists();
    });
    if (!saved)
        return;
    platform::Messages::ok(prescription::savedMessage());
}

void inp_khedmat_min::savePatient()
{
    const QVariant key = keyValue(bimar->text());
    if (key.toLongLong() != 0 && sk->findFirst(Criteria::equals(QStringLiteral("s_autocode"), key)))
        sk->edit();
    else
        sk->addNew();
    auto set = [this](const char* field, const QVariant& v) { sk->setValue(QLatin1String(field), typed(v)); };
    set("s_file", Text1->text());
    set("s_bimcode", Text7->text());
    set("s_db_validate", registry::validityForStorage(text8->Text()));
    set("s_sex", codes::sexCode(XPCombo1->Text()));
    set("s_name", Text2->text());
    set("s_family", Text3->text());
    // The insurer whose title is the text of the box, found as every title is; bmm stays on it.
    // The required-field check has made sure there is one.
    sbmk = registry::insurerNamed(bmm.get(), XPCombo2->Text()).value_or(0);
    set("s_bm_k", sbmk);
    set("box", codes::fundCode(XPCombo9->Text()));
    // A booklet kind outside the list leaves the stored one.
    if (const int kind = codes::bookletKindCode(XPCombo3->Text()); kind > 0)
        set("s_daftar_k", kind);
    bimar->setText(QString::number(sk->update()));
}

// An added physician gets the fixed group, specialty and national code; an edited one keeps
// its own, which claims and reports read.
void inp_khedmat_min::savePhysician() { m_physician.store(*dr); }

void inp_khedmat_min::savePrescription()
{
    // A claim not yet stored is always added: the key it shows is only a prediction. A stored
    // one is edited where it stands, found by its key in the browse set or else in the table.
    Recordset* target = rsn.get();
    std::unique_ptr<Recordset> byKey;
    bool added = m_recordIsNew;
    if (!added) {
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
                added = true;
            }
        }
    }
    if (added)
        rsn->addNew();
    m_recordIsNew = added;
    Recordset& r = *target;
    auto set = [&r](const char* field, const QVariant& v) { r.setValue(QLatin1String(field), typed(v)); };
    set("kh_db_page", numberValue(platform::numberInBox(Text14)));
    set("kh_scode", numberValue(platform::numberInBox(Text15)));
    set("kh_visit_date", Text17->Text());
    set("kh_date", Text18->Text());
    set("kh_end_date", Text35->Text());
    set("kh_fizio_nemzam", Text30->text());
    set("kh_anjam_code", 1);
    set("pezeshk_code", numberValue(platform::numberInBox(Text9)));
    set("kh_full_price", numberValue(whenNumeric(Text21->text())));
    set("kh_bim_price", numberValue(whenNumeric(Text22->text())));
    set("kh_sick_price", numberValue(whenNumeric(Text23->text())));

    // Each listed region is selected in turn as it is read.
    QStringList regions;
    for (int i = 0; i < List1->count() && i < 5; ++i) {
        List1->setCurrentRow(i);
        List1_Click();
        regions << List1->item(i)->text();
    }
    static const char* const regionFields[] = {"kh_ozvcode", "kh_ozvcode2", "kh_ozvcode3",
                                               "kh_ozvcode4", "kh_ozvcode5"};
    const auto codes = prescription::regionFields(regions);
    for (int i = 0; i < 5; ++i)
        set(regionFields[i], codes[i]);

    set("kh_nahie", numberValue(platform::numberInBox(Text25)));
    set("kh_tedad_fizio", numberValue(platform::numberInBox(Text26)));
    static const char* const kFields[] = {"num_of_K", "num_of_K2", "num_of_K3"};
    for (int g = 1; g <= 3; ++g)
        set(kFields[g - 1], numberValue(groupInUse(g) ? platform::numberInBox(kBox(g)) : 0));
    // List 4 is not this window's: an edited claim keeps its K4 while it keeps four regions;
    // with fewer, group 4 is off and goes as the full window clears a group that is off.
    if (added || !keepsFourthList())
        set("num_of_K4", 0);
    set("bimar_code", keyValue(bimar->text()));

    set("kh_tashkhis", diagnosisCode());

    khdm->setText(QString::number(r.update()));
}

// List n (1 to 3) is replaced by scratch list n while group n is in use, else its stored list
// goes. List 4 of an edited claim stays as stored while the claim keeps four regions.
void inp_khedmat_min::saveServiceLists()
{
    const QVariant key = keyValue(khdm->text());
    for (int n = 1; n <= 3; ++n)
        entry::replaceStoredList(*dbs, n, key, groupInUse(n));
    if (m_recordIsNew || !keepsFourthList())
        entry::replaceStoredList(*dbs, 4, key, false);
    lstkh = std::make_unique<Recordset>(*dbs, entry::storedLists().at(0), Criteria::equals(QStringLiteral("khautocode"), key));
}

bool inp_khedmat_min::keepsFourthList() const { return platform::numberInBox(Text25) >= 4; }

// ---------------------------------------------------------------------------------------------
// Delete: the claim on show and its lists, or for a claim never saved only its scratch rows;
// the patient, the physician and the payments stay. New follows, answered Yes or No.
void inp_khedmat_min::Command13_Click()
{
    if (!dbs)
        return;
    entry::deleteAsked(*dbs, khdm->text(), !m_recordIsNew, [this] { Command1_Click(); },
                       [this] { openrsn(); }, "Command13_Click");
}

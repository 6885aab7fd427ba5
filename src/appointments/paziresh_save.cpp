// The reception window's required-field check (Entry_control) and Save (F2): the patient, the
// physician, the prescription and its service lists in one transaction. A failure at any
// statement leaves every table as it was and the window's keys and file number as they were.

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <cmath>

#include "common/text_services.h"
#include "entry/entry_support.h"
#include "entry/prescription_store.h"
#include "paziresh.h"
#include "platform/box_number.h"
#include "platform/maskedbox.h"
#include "platform/messages.h"
#include "platform/xpcombo.h"
#include "reception_rules.h"
#include "refdata/codes.h"
#include "refdata/registry_rules.h"
#include "refdata/registry_support.h"

using clinic::Criteria;
using clinic::Recordset;

namespace {

qint64 keyOf(const QString& text) { return static_cast<qint64>(LeadingNumber(text.trimmed())); }

QVariant typed(const QString& text) { return prescription::typed(QVariant(text)); }

using prescription::numberValue;

}  // namespace

// ---------------------------------------------------------------------------------------------
bool paziresh::Entry_control()
{
    // The reception's own lookup: the one its save stores the insurer's code by.
    return showFailures(reception::requiredFieldFailures(entry::widgetReader(
        this, [this](const QString& title) { return m_lookups && m_lookups->insurerByTitle(title).has_value(); })));
}

// ---------------------------------------------------------------------------------------------
// Not EntryWindow::storeRecord: what a save here edits is the key this window's own save got
// (m_storedKey), and a failure puts back every key and the file number the window showed.
void paziresh::Command14_Click()
{
    if (!dbs)
        return;
    // An insurer typed and saved without leaving its box is committed first, as leaving would.
    m_insurerRule.commit();
    const QString patientBefore = bimar->text();
    const QString physicianBefore = doci->text();
    const QString keyBefore = khdm->text();
    const QString fileBefore = Text1->text();
    const qint64 storedBefore = m_storedKey;
    try {
        p_control = Entry_control();
        // The next file number is written even when the check fails.
        if (Text1->text().trimmed().isEmpty())
            Text1->setText(NumberText(maxp()));
        if (p_control)
            return;
        clinic::Transaction t(*dbs);
        savePatient();
        savePhysician();
        savePrescription();
        saveServiceLists();
        t.commit();
    } catch (const std::exception& e) {
        // Nothing was written: the window holds what it held, and the recordsets that may hold
        // a half-made row are read again.
        bimar->setText(patientBefore);
        doci->setText(physicianBefore);
        khdm->setText(keyBefore);
        entry::setBoxText(Text1, fileBefore);
        m_storedKey = storedBefore;
        entry::silent([&] {
            for (Recordset* rs : {sk.get(), dr.get(), rsn.get()})
                if (rs) {
                    if (rs->editing())
                        rs->cancelUpdate();
                    rs->requery();
                }
        });
        clinic::reportFailure(e, "Command14_Click", QStringLiteral("Command14_Clickخطا در "));
        return;
    }
    m_patient.noteStored();
    showSavedNotice();
    platform::Messages::ok(prescription::savedMessage());
}

void paziresh::savePatient()
{
    const qint64 key = keyOf(bimar->text());
    if (key != 0 && sk->findFirst(Criteria::equals(QStringLiteral("s_autocode"), key)))
        sk->edit();
    else
        sk->addNew();

    sbmk = 0;
    if (const auto insurer = chosenInsurer())
        sbmk = insurer->value(QStringLiteral("bim_code")).toLongLong();

    sk->setValue(QStringLiteral("s_file"), typed(Text1->text()));
    sk->setValue(QStringLiteral("s_bimcode"), typed(Text7->text()));
    sk->setValue(QStringLiteral("s_db_validate"), registry::validityForStorage(text8->Text()));
    sk->setValue(QStringLiteral("s_sex"), codes::sexCode(XPCombo1->Text()));
    sk->setValue(QStringLiteral("s_name"), typed(Text2->text()));
    sk->setValue(QStringLiteral("s_family"), typed(Text3->text()));
    sk->setValue(QStringLiteral("s_bm_k"), sbmk);
    sk->setValue(QStringLiteral("box"), codes::fundCode(XPCombo9->Text()));
    // A booklet kind outside the list leaves the stored one.
    if (const int kind = codes::bookletKindCode(XPCombo3->Text()); kind > 0)
        sk->setValue(QStringLiteral("s_daftar_k"), kind);
    bimar->setText(QString::number(sk->update()));
}

void paziresh::savePhysician() { m_physician.store(*dr); }

// A prescription this window has not stored is always added; only the key the database gave
// this window's save is edited (the key New shows is a prediction, perhaps another window's).
void paziresh::savePrescription()
{
    using prescription::whenNumeric;
    Recordset* target = rsn.get();
    std::unique_ptr<Recordset> byKey;
    if (m_storedKey != 0) {
        byKey = std::make_unique<Recordset>(*dbs, QStringLiteral("khadamat"),
                                            Criteria::equals(QStringLiteral("kh_autocode"), m_storedKey));
        byKey->moveFirst();
        if (byKey->hasCurrent()) {
            byKey->edit();
            target = byKey.get();
        }
    }
    if (target == rsn.get())
        rsn->addNew();
    Recordset& r = *target;
    auto set = [&r](const char* field, const QVariant& v) { r.setValue(QLatin1String(field), v); };
    set("kh_db_page", numberValue(platform::numberInBox(Text14)));
    set("kh_scode", numberValue(platform::numberInBox(Text15)));
    set("kh_visit_date", typed(Text17->Text()));
    set("kh_date", typed(Text18->Text()));
    set("kh_fizio_nemzam", typed(Text30->text()));
    set("kh_anjam_code", 1);
    set("pezeshk_code", numberValue(platform::numberInBox(Text9)));
    set("kh_full_price", numberValue(whenNumeric(Text21->text())));
    set("kh_bim_price", numberValue(m_insurerShare));
    set("kh_sick_price", numberValue(whenNumeric(Text23->text())));

    QStringList regions;
    for (int i = 0; i < List1->count(); ++i)
        regions << List1->item(i)->text();
    static const char* const regionFields[] = {"kh_ozvcode", "kh_ozvcode2", "kh_ozvcode3",
                                               "kh_ozvcode4", "kh_ozvcode5"};
    const auto codes = prescription::regionFields(regions);
    for (int i = 0; i < 5; ++i)
        set(regionFields[i], codes[i]);
    // The region list's selection ends on the last code read, as the save's walk leaves it.
    if (const int last = std::min(5, static_cast<int>(List1->count())); last > 0) {
        List1->setCurrentRow(last - 1);
        List1_Click();
    }

    set("kh_nahie", numberValue(platform::numberInBox(Text25)));
    set("kh_tedad_fizio", numberValue(platform::numberInBox(Text26)));
    // A group switched off stores 0 whatever its box shows.
    set("num_of_K", numberValue(Text34->isEnabled() ? platform::numberInBox(Text34) : 0));
    set("num_of_K2", numberValue(Text41->isEnabled() ? platform::numberInBox(Text41) : 0));
    set("num_of_K3", numberValue(Text36->isEnabled() ? platform::numberInBox(Text36) : 0));
    set("num_of_K4", 0);
    set("bimar_code", keyOf(bimar->text()));

    set("kh_tashkhis", diagnosisCode());

    m_storedKey = r.update();
    khdm->setText(QString::number(m_storedKey));
}

// List n is replaced by scratch list n while group n is switched on (its K box enabled); a
// switched-off group's stored list goes. There is no fourth group: list 4 is emptied.
void paziresh::saveServiceLists()
{
    const QVariant key(m_storedKey);
    for (int n = 1; n <= 4; ++n)
        entry::replaceStoredList(*dbs, n, key, n <= 3 && kBox(n)->isEnabled());
    lstkh = std::make_unique<Recordset>(*dbs, entry::storedLists().at(0), Criteria::equals(QStringLiteral("khautocode"), key));
}

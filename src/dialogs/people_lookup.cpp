/*
 * Patient and physician lookups built on the registry's search dialog. Each subclass names the
 * three person fields the cascading lists search and the owner recordset they walk. On a pick it
 * hands the current row to its PeopleLookupOwner and hides. bindOwner attaches an owner and ties
 * the lookup's life to the owner's window. The owner can be cleared when its window is destroyed,
 * so every path back to it goes through a null check or a non-null recordset.
 */
#include "people_lookup.h"

#include <QLabel>

#include "people_lookup_owner.h"
#include "refdata/codes.h"
#include "refdata/registry_rules.h"
#include "ui_srchfnsik.h"

namespace dialogs {

// The caption passed in labels the key column, so one design serves both the booklet-number and
// the council-number search.
PeopleLookup::PeopleLookup(const QString& keyCaption) : ui(std::make_unique<Ui::srchfnsik>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    ui->Label3->setText(keyCaption);
    // Hands the dialog's text boxes, lists and button to the base search dialog, which drives the
    // cascading search over them.
    wire(ui->Textbox1, ui->lst, ui->Text1, ui->Lst2, ui->lst3, ui->Command2);
}

PeopleLookup::~PeopleLookup() = default;

void PeopleLookup::bindOwner(PeopleLookupOwner* owner)
{
    // Rebinding the same owner keeps the existing destroyed connection rather than tearing it down
    // and making it again.
    if (m_owner == owner)
        return;
    // The previous owner's window must no longer be able to clear m_owner or unload this lookup
    // once another owner is bound.
    disconnect(m_ownerGone);
    m_owner = owner;
    // The lookup walks its owner's recordset: it goes when the owner's window goes.
    if (owner && owner->ownerWindow())
        m_ownerGone = connect(owner->ownerWindow(), &QObject::destroyed, this, [this] {
            m_owner = nullptr;
            platform::Forms::unload(this);
        });
}

}  // namespace dialogs

// ---------------------------------------------------------------------------------------------
srchfnsik::srchfnsik() : PeopleLookup(QStringLiteral("کد بيمه شده")) {}

srchfnsik* srchfnsik::showFor(dialogs::PeopleLookupOwner* owner)
{
    // The lookup is shown first and bound afterwards, so an owner bound earlier may still be set
    // while show runs.
    auto* w = platform::Forms::show<srchfnsik>();
    w->bindOwner(owner);
    return w;
}

clinic::Recordset* srchfnsik::ownerRecordset() { return m_owner ? m_owner->patientRecordset() : nullptr; }

registry::PersonFields srchfnsik::fields() const
{
    return {QStringLiteral("s_family"), QStringLiteral("s_name"), QStringLiteral("s_bimcode")};
}

void srchfnsik::writeBack()
{
    // A recordset comes back only when m_owner is set, so the owner call below cannot reach a null
    // owner.
    if (clinic::Recordset* rs = ownerRecordset(); rs && rs->hasCurrent())
        m_owner->handOverPatient(rs->text(QStringLiteral("s_bimcode")));
}

void srchfnsik::keyPicked(registry::PersonSearch& search)
{
    const QString family = pickedFamily();
    const QString name = pickedName();
    const QString key = pickedKey();
    // The patient lookup searches only when family, name and booklet number are all picked; with
    // any of them blank it just hides.
    if (!isBlank(family) && !isBlank(name) && !isBlank(key)) {
        // When a full pick no longer matches a row, the owner is told the patient is gone rather
        // than being left showing stale values.
        if (search.find(family, name, key))
            writeBack();
        else if (m_owner)
            m_owner->patientNotFound();
    }
    // The dialog hides whatever the outcome, keeping its texts and lists for the next showing.
    hide();
}

// ---------------------------------------------------------------------------------------------
srchfn::srchfn() : PeopleLookup(QStringLiteral("شماره نظام پزشکي")) {}

srchfn* srchfn::showFor(dialogs::PeopleLookupOwner* owner)
{
    auto* w = platform::Forms::show<srchfn>();
    w->bindOwner(owner);
    return w;
}

clinic::Recordset* srchfn::ownerRecordset() { return m_owner ? m_owner->physicianRecordset() : nullptr; }

registry::PersonFields srchfn::fields() const
{
    return {QStringLiteral("d_family"), QStringLiteral("d_name"), QStringLiteral("d_nezam_code")};
}

void srchfn::writeBack()
{
    clinic::Recordset* rs = ownerRecordset();
    if (!rs || !rs->hasCurrent())
        return;
    // The picked physician's values, read before the owner's council-number lookup moves the
    // recordset.
    dialogs::PhysicianPick pick;
    pick.councilNumber = rs->text(QStringLiteral("d_nezam_code"));
    pick.family = rs->text(QStringLiteral("d_family"));
    pick.name = rs->text(QStringLiteral("d_name"));
    pick.specialtyCode = registry::fieldText(rs->value(QStringLiteral("d_prof_code")));
    pick.nationalCode = rs->text(QStringLiteral("d_melli"));
    pick.key = rs->text(QStringLiteral("d_autocode"));
    pick.groupWord = codes::physicianGroupDisplay(rs->value(QStringLiteral("d_group")));
    m_owner->handOverPhysician(pick);
}

void srchfn::keyPicked(registry::PersonSearch& search)
{
    // Unlike the patient lookup, blanks are passed straight to the search, and a failed find
    // changes nothing in the owner.
    if (search.find(pickedFamily(), pickedName(), pickedKey()))
        writeBack();
    hide();
}

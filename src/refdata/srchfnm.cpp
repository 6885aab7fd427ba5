/*
 * Binds the physician search dialog to the physicians window: the lists run over its dr recordset
 * on d_family, d_name and d_nezam_code. A pick copies the current physician's fields into that
 * window's boxes and counter label.
 */
#include "srchfnm.h"

#include <QLabel>
#include <QLineEdit>

#include "codes.h"
#include "pezeshk.h"
#include "platform/xpcombo.h"
#include "registry_rules.h"
#include "registry_support.h"
#include "ui_srchfnm.h"

srchfnm::srchfnm(QWidget* parent) : RegistrySearchDialog(parent), ui(std::make_unique<Ui::srchfnm>())
{
    ui->setupUi(this);
    // wire needs setupUi to have run first, so that the ui pointers it is given exist.
    wire(ui->Textbox1, ui->lst, ui->Text1, ui->Lst2, ui->lst3, ui->Command2);
}

srchfnm::~srchfnm() = default;

clinic::Recordset* srchfnm::ownerRecordset() { return platform::Forms::get<pezeshk>()->dr.get(); }

registry::PersonFields srchfnm::fields() const
{
    return {QStringLiteral("d_family"), QStringLiteral("d_name"), QStringLiteral("d_nezam_code")};
}

void srchfnm::writeBack()
{
    pezeshk* owner = platform::Forms::get<pezeshk>();
    clinic::Recordset& dr = *owner->dr;
    // Writing the council number runs the physicians window's lookup, which may make the
    // first physician with that number current; what follows is read from the current row.
    registry::setBoxText(owner->Text9, dr.text(QStringLiteral("d_nezam_code")));
    owner->Text10->setText(dr.text(QStringLiteral("d_family")));
    owner->Text11->setText(dr.text(QStringLiteral("d_name")));
    // Also goes through setBoxText, so that box's change step runs only when the profession code
    // really changes.
    registry::setBoxText(owner->Text12, registry::fieldText(dr.value(QStringLiteral("d_prof_code"))));
    owner->Text13->setText(dr.text(QStringLiteral("d_melli")));
    owner->doci->setText(dr.text(QStringLiteral("d_autocode")));
    // The group is shown as the text physicianGroupDisplay makes of the stored d_group value.
    owner->XPCombo4->setText(codes::physicianGroupDisplay(dr.value(QStringLiteral("d_group"))));
}

void srchfnm::ownerShow() { platform::Forms::get<pezeshk>()->doctor_show(); }

void srchfnm::keyPicked(registry::PersonSearch& search)
{
    // Only a found physician is written back; the dialog hides either way, keeping its lists and
    // selections.
    if (search.find(pickedFamily(), pickedName(), pickedKey()))
        writeBack();
    hide();
}

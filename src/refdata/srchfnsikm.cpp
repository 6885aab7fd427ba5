/*
 * Binds the patient search dialog to the patients window over its sk recordset, on s_family,
 * s_name and s_bimcode. A pick writes only the patient's file number, and that window's
 * file-number lookup then shows the patient.
 */
#include "srchfnsikm.h"

#include <QLineEdit>

#include "bimar.h"
#include "registry_support.h"
#include "ui_srchfnsikm.h"

srchfnsikm::srchfnsikm(QWidget* parent)
    : RegistrySearchDialog(parent), ui(std::make_unique<Ui::srchfnsikm>())
{
    ui->setupUi(this);
    wire(ui->Textbox1, ui->lst, ui->Text1, ui->Lst2, ui->lst3, ui->Command2);
}

srchfnsikm::~srchfnsikm() = default;

clinic::Recordset* srchfnsikm::ownerRecordset() { return platform::Forms::get<bimar>()->sk.get(); }

registry::PersonFields srchfnsikm::fields() const
{
    return {QStringLiteral("s_family"), QStringLiteral("s_name"), QStringLiteral("s_bimcode")};
}

void srchfnsikm::writeBack()
{
    bimar* owner = platform::Forms::get<bimar>();
    // setBoxText skips an unchanged file number, so picking the patient already shown runs no
    // lookup.
    registry::setBoxText(owner->Text1, owner->sk->text(QStringLiteral("s_file")));
}

void srchfnsikm::ownerShow() { platform::Forms::get<bimar>()->sik_show(); }

void srchfnsikm::keyPicked(registry::PersonSearch& search)
{
    const QString family = pickedFamily();
    const QString name = pickedName();
    const QString key = pickedKey();
    // If any of the three picked texts is blank, nothing is written and the dialog only hides.
    if (!isBlank(family) && !isBlank(name) && !isBlank(key)) {
        if (search.find(family, name, key))
            writeBack();
        else
            // The patient is gone: the patients window looks up file number "0".
            registry::setBoxText(platform::Forms::get<bimar>()->Text1, QStringLiteral("0"));
    }
    hide();
}

/*
 * Binds the shared registry search dialog to the bim_takmili window. Searches run over that
 * window's recordset sk, and a found patient is written into its text8 and bimcode boxes before
 * its showing is called. A confirm and a successful pick take the same path through writeBack.
 */
#include "reports/srchfnsik4rep.h"

#include <QLabel>
#include <QLineEdit>

#include "reports/bim_takmili.h"
#include "ui_srchfnsik4rep.h"

srchfnsik4rep::srchfnsik4rep(QWidget* parent)
    : RegistrySearchDialog(parent), ui(std::make_unique<Ui::srchfnsik4rep>())
{
    ui->setupUi(this);
    wire(ui->Textbox1, ui->lst, ui->Text1, ui->Lst2, ui->lst3, ui->Command2);
}

srchfnsik4rep::~srchfnsik4rep() = default;

clinic::Recordset* srchfnsik4rep::ownerRecordset() { return platform::Forms::get<bim_takmili>()->sk.get(); }

registry::PersonFields srchfnsik4rep::fields() const
{
    // Surname, first name and insured number are the three search columns; Missing::Empty lists a
    // patient without a name with that name empty.
    return {QStringLiteral("s_family"), QStringLiteral("s_name"), QStringLiteral("s_bimcode"),
            registry::Missing::Empty};
}

void srchfnsik4rep::writeBack()
{
    bim_takmili* owner = platform::Forms::get<bim_takmili>();
    // writeBack reads s_file and s_autocode from the same sk the search runs over.
    owner->text8->setText(owner->sk->text(QStringLiteral("s_file")));
    owner->bimcode->setText(owner->sk->text(QStringLiteral("s_autocode")));
    owner->showing();
}

// Confirming hands the patient over as any other pick does.
void srchfnsik4rep::ownerShow() { writeBack(); }

void srchfnsik4rep::keyPicked(registry::PersonSearch& search)
{
    const QString family = pickedFamily();
    const QString name = pickedName();
    const QString key = pickedKey();
    // If the surname, first name or key is blank, nobody is looked up and the dialog only hides.
    if (!isBlank(family) && !isBlank(name) && !isBlank(key)) {
        if (search.find(family, name, key)) {
            writeBack();
        } else {
            // The patient is gone since the lists were filled: no one is shown, and the
            // picker lists nobody's prescriptions.
            bim_takmili* owner = platform::Forms::get<bim_takmili>();
            // "0" goes into both boxes before showNoPatient.
            owner->text8->setText(QStringLiteral("0"));
            owner->bimcode->setText(QStringLiteral("0"));
            owner->showNoPatient();
        }
    }
    hide();
}

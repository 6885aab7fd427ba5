#include "hamkar.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "platform/messages.h"
#include "registry_support.h"
#include "ui_hamkar.h"

using clinic::Criteria;
using registry::guarded;

hamkar::hamkar(QWidget* parent) : RegistryWindow(parent), ui(std::make_unique<Ui::hamkar>())
{
    ui->setupUi(this);
    fam = ui->fam;
    Kml = ui->Kml;
    ListBox1 = ui->ListBox1;
    doci = ui->doci;


    // A pick is a change of the selected name, by mouse or keyboard.
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_refilling)
            ListBox1_Click();
    });

    Register r;
    r.rows = &dr;
    r.keyField = QStringLiteral("h_autocode");
    r.key = doci;
    r.show = [this] { hamkar_show(); };
    r.clear = [this] { hamkar_empty(); };
    r.write = [this](clinic::Recordset& rows) {
        rows.setValue(QStringLiteral("h_melli"), Kml->text());
        rows.setValue(QStringLiteral("h_namfam"), fam->text());
    };
    r.saved = [this](qint64) {
        platform::Messages::ok(registry::savedMessage());
        myLISTVIEW();
    };
    r.usedBy = [](const clinic::Recordset& rows) {
        return Criteria::number(QStringLiteral("kh_hamkar"), static_cast<double>(rows.key()));
    };
    // The last colleague is gone: the window looks as after New, with an empty list.
    r.noneLeft = [this] {
        hamkar_empty();
        myLISTVIEW();
    };
    bind(std::move(r));
}

hamkar::~hamkar() = default;

void hamkar::Form_Load()
{
    guarded("Form_Load", [&] {
        dr = std::make_unique<clinic::Recordset>(openConnection(), QStringLiteral("hamkar"), Criteria(),
                                                 QStringLiteral("rowid"));
        myLISTVIEW();
    });
}

// ---------------------------------------------------------------------------------------------
void hamkar::myLISTVIEW()
{
    if (!dr)
        return;
    // An empty table empties the list too, so a deleted last colleague does not linger.
    m_refilling = true;
    ListBox1->clear();
    for (dr->moveFirst(); !dr->eof(); dr->moveNext())
        ListBox1->addItem(dr->text(QStringLiteral("h_namfam")));
    m_refilling = false;
}

void hamkar::hamkar_show()
{
    if (!beginShow())
        return;
    myLISTVIEW();
    // The list walk left the recordset after its last row: make the shown row current again.
    dr->findFirst(Criteria::number(QStringLiteral("h_autocode"), doci->text()));
    if (!dr->hasCurrent())
        return;
    fam->setText(dr->text(QStringLiteral("h_namfam")));
    Kml->setText(dr->text(QStringLiteral("h_melli")));
}

void hamkar::hamkar_empty()
{
    doci->setText(QStringLiteral("0"));
    Kml->setText(QString());
    fam->setText(QString());
}

void hamkar::ListBox1_Click()
{
    const auto picked = ListBox1->selectedItems();
    if (picked.isEmpty())
        return;
    const QString name = picked.first()->text();
    guarded("ListBox1_Click", [&] {
        if (dr && dr->findFirst(Criteria::text(QStringLiteral("h_namfam"), name)))
            hamkar_show();
    });
}

#include "hamkar.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "common/text_services.h"
#include "platform/messages.h"
#include "registry_support.h"
#include "ui_hamkar.h"
#include "platform/typing.h"

using clinic::Criteria;
using registry::guarded;

hamkar::hamkar(QWidget* parent) : platform::Window(parent), ui(std::make_unique<Ui::hamkar>())
{
    ui->setupUi(this);
    fam = ui->fam;
    Kml = ui->Kml;
    ListBox1 = ui->ListBox1;
    doci = ui->doci;
    Command1 = ui->Command1;
    Command2 = ui->Command2;
    Command3 = ui->Command3;
    Command4 = ui->Command4;
    Command5 = ui->Command5;
    Command6 = ui->Command6;
    Command7 = ui->Command7;

    // The national code keeps Persian digits typed as ASCII.
    platform::digitBox(Kml);

    // A pick is a change of the selected name, by mouse or keyboard.
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_refilling)
            ListBox1_Click();
    });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
}

hamkar::~hamkar() { closeDatabase(); }

void hamkar::closeDatabase()
{
    dr.reset();
    m_conn.reset();
}

void hamkar::Form_Load()
{
    guarded("Form_Load", [&] {
        m_conn = std::make_unique<clinic::Connection>();
        dr = std::make_unique<clinic::Recordset>(*m_conn, QStringLiteral("hamkar"), Criteria(),
                                                 QStringLiteral("rowid"));
        myLISTVIEW();
    });
}

void hamkar::Form_Unload() { closeDatabase(); }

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
    if (!dr || !dr->hasCurrent())
        return;
    doci->setText(dr->text(QStringLiteral("h_autocode")));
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

// ---------------------------------------------------------------------------------------------
void hamkar::Command1_Click() { hamkar_empty(); }

void hamkar::Command7_Click()
{
    guarded("Command7_Click", [&] {
        if (!dr)
            return;
        registry::PendingWrite pending(*dr);
        const double id = LeadingNumber(doci->text().trimmed());
        if (id != 0 && dr->findFirst(Criteria::number(QStringLiteral("h_autocode"), id)))
            dr->edit();
        else
            dr->addNew();
        dr->setValue(QStringLiteral("h_melli"), Kml->text());
        dr->setValue(QStringLiteral("h_namfam"), fam->text());
        // The counter of the row just written, never a row found again by its name.
        const qint64 key = dr->update();
        doci->setText(QString::number(key));
        platform::Messages::ok(registry::savedMessage());
        myLISTVIEW();
    });
}

void hamkar::Command6_Click()
{
    if (!platform::Messages::yesNo(registry::deleteQuestion()))
        return;
    guarded("Command6_Click", [&] {
        if (!dr)
            return;
        // The row first: a colleague not saved yet has nothing to delete, whatever the
        // prescriptions hold.
        if (!dr->findFirst(Criteria::number(QStringLiteral("h_autocode"), doci->text())))
            return;
        const Criteria used = Criteria::number(QStringLiteral("kh_hamkar"), static_cast<double>(dr->key()));
        if (m_conn->scalar(QStringLiteral("SELECT 1 FROM khadamat WHERE %1 LIMIT 1").arg(used.sql),
                           used.params)
                .isValid()) {
            platform::Messages::ok(registry::inUseMessage());
            return;
        }
        dr->remove();
        dr->moveFirst();
        if (dr->hasCurrent()) {
            hamkar_show();
        } else {
            // The last colleague is gone: the window looks as after New, with an empty list.
            hamkar_empty();
            myLISTVIEW();
        }
    });
}

// ---------------------------------------------------------------------------------------------
void hamkar::Command2_Click()
{
    guarded("Command2_Click", [&] {
        if (registry::moveTo(dr.get(), registry::Move::First))
            hamkar_show();
    });
}

void hamkar::Command3_Click()
{
    guarded("Command3_Click", [&] {
        if (registry::moveTo(dr.get(), registry::Move::Previous))
            hamkar_show();
    });
}

void hamkar::Command4_Click()
{
    guarded("Command4_Click", [&] {
        if (registry::moveTo(dr.get(), registry::Move::Next))
            hamkar_show();
    });
}

void hamkar::Command5_Click()
{
    guarded("Command5_Click", [&] {
        if (registry::moveTo(dr.get(), registry::Move::Last))
            hamkar_show();
    });
}

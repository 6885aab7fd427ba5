#include "pezeshk.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "codes.h"
#include "common/text_services.h"
#include "platform/messages.h"
#include "platform/typing.h"
#include "platform/xpcombo.h"
#include "registry_rules.h"
#include "registry_support.h"
#include "srchfnm.h"
#include "ui_pezeshk.h"

using clinic::Criteria;
using registry::guarded;
using registry::setBoxText;

namespace {
// The specialty title box's text before a physician is shown.
QString pickFromListText() { return QStringLiteral("انتخاب از ليست"); }
}  // namespace

pezeshk::pezeshk(QWidget* parent) : platform::Window(parent), ui(std::make_unique<Ui::pezeshk>())
{
    ui->setupUi(this);
    Text9 = ui->Text9;
    Text10 = ui->Text10;
    Text11 = ui->Text11;
    Text12 = ui->Text12;
    Text13 = ui->Text13;
    Check2 = ui->Check2;
    XPCombo4 = ui->XPCombo4;
    XPCombo5 = ui->XPCombo5;
    doci = ui->doci;
    Command1 = ui->Command1;
    Command2 = ui->Command2;
    Command3 = ui->Command3;
    Command4 = ui->Command4;
    Command5 = ui->Command5;
    Command6 = ui->Command6;
    Command7 = ui->Command7;
    Command8 = ui->Command8;

    // Numbers and codes: Persian digits typed are kept as ASCII.
    for (QLineEdit* box : {Text9, Text12, Text13})
        platform::digitBox(box);

    // The group box offers the four group words in code order; any other text is group 5.
    for (const QString& word : codes::physicianGroupWords())
        XPCombo4->AddItem(word);

    connect(Text9, &QLineEdit::textChanged, this, [this] { Text9_Change(); });
    Text9->installEventFilter(this);
    connect(Text12, &QLineEdit::textChanged, this, [this] { Text12_Change(); });
    connect(XPCombo5, &platform::XPCombo::Click, this, [this] { XPCombo5_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
}

pezeshk::~pezeshk() { closeDatabase(); }

void pezeshk::closeDatabase()
{
    dr.reset();
    m_specialties.reset();
    m_conn.reset();
}

void pezeshk::Form_Load()
{
    guarded("Form_Load", [&] {
        m_conn = std::make_unique<clinic::Connection>();
        dr = std::make_unique<clinic::Recordset>(*m_conn, QStringLiteral("doctors"), Criteria(),
                                                 QStringLiteral("rowid"));
        m_specialties = std::make_unique<clinic::Recordset>(
            *m_conn, QStringLiteral("doctor_takhasos"), Criteria(), QStringLiteral("rowid"));
        for (m_specialties->moveFirst(); !m_specialties->eof(); m_specialties->moveNext())
            XPCombo5->AddItem(m_specialties->text(QStringLiteral("dt_name")));
    });
    // No physician on show.
    XPCombo4->setText(codes::physicianGroupWords().first());
    XPCombo5->setText(pickFromListText());
}

void pezeshk::Form_Unload()
{
    // The search dialog works only through this window: it goes with it.
    if (platform::Forms::isLoaded<srchfnm>())
        platform::Forms::unload<srchfnm>();
    closeDatabase();
}

bool pezeshk::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Text9 && event->type() == QEvent::FocusOut)
        Text9_LostFocus();
    return platform::Window::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
void pezeshk::doctor_show()
{
    if (!dr || !dr->hasCurrent())
        return;
    doci->setText(dr->text(QStringLiteral("d_autocode")));
    // Writing the council number runs its lookup, which may make the first physician with
    // that number current: the fields below are read from whatever row is current then.
    setBoxText(Text9, dr->text(QStringLiteral("d_nezam_code")));
    Text10->setText(dr->text(QStringLiteral("d_family")));
    Text11->setText(dr->text(QStringLiteral("d_name")));
    XPCombo4->setText(codes::physicianGroupDisplay(dr->value(QStringLiteral("d_group"))));
    const QVariant specialty = dr->value(QStringLiteral("d_prof_code"));
    if (!specialty.isNull() && !specialty.toString().trimmed().isEmpty()) {
        setBoxText(Text12, registry::fieldText(specialty));
        showSpecialtyOfCode();
    } else {
        setBoxText(Text12, QString());
        XPCombo5->setText(QString());
    }
    Text13->setText(dr->text(QStringLiteral("d_melli")));
}

void pezeshk::doctor_empty()
{
    doci->setText(QStringLiteral("0"));
    Text10->setText(QString());
    Text11->setText(QString());
    setBoxText(Text12, QString());
    XPCombo5->setText(QString());
    Text13->setText(QString());
    XPCombo4->setText(codes::physicianGroupWords().first());
}

void pezeshk::lookUpCouncilNumber()
{
    if (!dr || Check2->isChecked() || Text9->text().trimmed().isEmpty())
        return;
    if (dr->findFirst(Criteria::text(QStringLiteral("d_nezam_code"), Text9->text())))
        doctor_show();
    else
        doctor_empty();
}

void pezeshk::Text9_Change()
{
    guarded("Text9_Change", [&] { lookUpCouncilNumber(); });
}

void pezeshk::Text9_LostFocus()
{
    guarded("Text9_LostFocus", [&] { lookUpCouncilNumber(); });
}

void pezeshk::showSpecialtyOfCode()
{
    if (!m_specialties)
        return;
    if (m_specialties->findFirst(Criteria::number(QStringLiteral("dt_code"), Text12->text())))
        XPCombo5->setText(m_specialties->text(QStringLiteral("dt_name")));
    else
        XPCombo5->setText(QString());
}

void pezeshk::Text12_Change()
{
    guarded("Text12_Change", [&] { showSpecialtyOfCode(); });
}

void pezeshk::XPCombo5_Click()
{
    guarded("XPCombo5_Click", [&] {
        if (!m_specialties)
            return;
        if (m_specialties->findFirst(
                Criteria::text(QStringLiteral("dt_name"), XPCombo5->Text().trimmed())))
            setBoxText(Text12, m_specialties->text(QStringLiteral("dt_code")));
        else
            setBoxText(Text12, QString());
    });
}

// ---------------------------------------------------------------------------------------------
void pezeshk::Command1_Click()
{
    guarded("Command1_Click", [&] {
        setBoxText(Text9, QString());
        doctor_empty();
    });
}

void pezeshk::Command7_Click()
{
    guarded("Command7_Click", [&] {
        if (!dr)
            return;
        registry::PendingWrite pending(*dr);
        const double id = LeadingNumber(doci->text().trimmed());
        if (id != 0 && dr->findFirst(Criteria::number(QStringLiteral("d_autocode"), id)))
            dr->edit();
        else
            dr->addNew();
        dr->setValue(QStringLiteral("d_nezam_code"), Text9->text());
        dr->setValue(QStringLiteral("d_family"), Text10->text());
        dr->setValue(QStringLiteral("d_name"), Text11->text());
        dr->setValue(QStringLiteral("d_group"), codes::physicianGroupCode(XPCombo4->Text()));
        dr->setValue(QStringLiteral("d_prof_code"), registry::specialtyCodeForStorage(Text12->text()));
        dr->setValue(QStringLiteral("d_melli"), Text13->text());
        // The counter of the row just written, never a row found again by its number.
        const qint64 key = dr->update();
        doci->setText(QString::number(key));
        platform::Messages::ok(registry::savedMessage());
    });
}

void pezeshk::Command6_Click()
{
    if (!platform::Messages::yesNo(registry::deleteQuestion()))
        return;
    guarded("Command6_Click", [&] {
        if (!dr)
            return;
        if (!dr->findFirst(Criteria::number(QStringLiteral("d_autocode"), doci->text())))
            return;  // not saved yet
        const Criteria used = Criteria::number(QStringLiteral("pezeshk_code"),
                                               dr->text(QStringLiteral("d_nezam_code")).trimmed());
        if (m_conn->scalar(QStringLiteral("SELECT 1 FROM khadamat WHERE %1 LIMIT 1").arg(used.sql),
                           used.params)
                .isValid()) {
            platform::Messages::ok(registry::inUseMessage());
            return;
        }
        dr->remove();
        dr->moveFirst();
        if (dr->hasCurrent()) {
            doctor_show();
        } else {
            // The last physician is gone: the window looks as after New.
            setBoxText(Text9, QString());
            doctor_empty();
        }
    });
}

// ---------------------------------------------------------------------------------------------
void pezeshk::Command2_Click()
{
    guarded("Command2_Click", [&] {
        if (registry::moveTo(dr.get(), registry::Move::First))
            doctor_show();
    });
}

void pezeshk::Command3_Click()
{
    guarded("Command3_Click", [&] {
        if (registry::moveTo(dr.get(), registry::Move::Previous))
            doctor_show();
    });
}

void pezeshk::Command4_Click()
{
    guarded("Command4_Click", [&] {
        if (registry::moveTo(dr.get(), registry::Move::Next))
            doctor_show();
    });
}

void pezeshk::Command5_Click()
{
    guarded("Command5_Click", [&] {
        if (registry::moveTo(dr.get(), registry::Move::Last))
            doctor_show();
    });
}

void pezeshk::Command8_Click() { platform::Forms::show<srchfnm>(); }

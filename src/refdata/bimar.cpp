#include "bimar.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "codes.h"
#include "common/text_services.h"
#include "platform/maskedbox.h"
#include "platform/messages.h"
#include "platform/xpcombo.h"
#include "registry_rules.h"
#include "registry_support.h"
#include "srchfnsikm.h"
#include "ui_bimar.h"
#include "platform/typing.h"

using clinic::Criteria;
using registry::guarded;
using registry::setBoxText;

namespace {

// Empties a date box and sets its mask again, then shows the value as the rules say.
void showDate(platform::MaskEdBox* box, const registry::DateShown& shown, const QString& mask)
{
    box->setMask(QString());
    box->setText(QString());
    if (shown.masked) {
        box->setMask(mask);
        if (!shown.text.isEmpty())
            box->setText(shown.text);
    } else {
        box->setText(shown.text);
    }
}

QStringList bookletKindList()
{
    // The window lists the kinds 1..7 and "ساير"; "وظيفه" is shown but not offered.
    const QStringList words = codes::bookletKindWords();
    return words.mid(0, 7) << words.at(8);
}

}  // namespace

bimar::bimar(QWidget* parent) : platform::Window(parent), ui(std::make_unique<Ui::bimar>())
{
    ui->setupUi(this);
    Text1 = ui->Text1;
    Check1 = ui->Check1;
    Text2 = ui->Text2;
    Text3 = ui->Text3;
    Text4 = ui->Text4;
    Text5 = ui->Text5;
    Text9 = ui->Text9;
    Text6 = ui->Text6;
    XPCombo1 = ui->XPCombo1;
    XPCombo2 = ui->XPCombo2;
    XPCombo3 = ui->XPCombo3;
    XPCombo9 = ui->XPCombo9;
    Text7 = ui->Text7;
    text8 = ui->text8;
    Text10 = ui->Text10;
    Text11 = ui->Text11;
    Text12 = ui->Text12;
    // The label shares its name with the class Ui::bimar: reach it through the generated base.
    bimarLabel = ui->Ui_bimar::bimar;
    Command1 = ui->Command1;
    Command2 = ui->Command2;
    Command3 = ui->Command3;
    Command4 = ui->Command4;
    Command5 = ui->Command5;
    Command6 = ui->Command6;
    Command7 = ui->Command7;
    Command9 = ui->Command9;

    // Numbers and codes: Persian digits typed are kept as ASCII.
    for (QLineEdit* box : {Text1, Text4, Text5, Text9, Text7, Text11, Text12})
        platform::digitBox(box);

    connect(Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
}

bimar::~bimar() { closeDatabase(); }

void bimar::closeDatabase()
{
    sk.reset();
    bmm.reset();
    m_conn.reset();
}

void bimar::adfild() { clinic::adfild(clinic::DataFolder::databaseFile()); }

void bimar::Form_Load()
{
    adfild();
    XPCombo1->AddItem(codes::maleWord());
    XPCombo1->AddItem(codes::femaleWord());
    for (const QString& word : bookletKindList())
        XPCombo3->AddItem(word);
    for (const QString& word : codes::fundWords())
        XPCombo9->AddItem(word);
    guarded("Form_Load", [&] {
        m_conn = std::make_unique<clinic::Connection>();
        sk = std::make_unique<clinic::Recordset>(*m_conn, QStringLiteral("sick"), Criteria(),
                                                 QStringLiteral("rowid"));
        bmm = std::make_unique<clinic::Recordset>(*m_conn, QStringLiteral("bime"), Criteria(),
                                                  QStringLiteral("rowid"));
        for (bmm->moveFirst(); !bmm->eof(); bmm->moveNext())
            XPCombo2->AddItem(bmm->text(QStringLiteral("bim_name")));
    });
    Text6->setMask(registry::birthDateMask());
    text8->setMask(registry::validityMask());
    // No patient on show.
    XPCombo1->setText(QString());
    XPCombo3->setText(QString());
    XPCombo2->setText(codes::medicalServicesTitle());
    XPCombo9->setText(codes::fundWords().first());
}

void bimar::Form_Unload()
{
    // The search dialog works only through this window: it goes with it.
    if (platform::Forms::isLoaded<srchfnsikm>())
        platform::Forms::unload<srchfnsikm>();
    closeDatabase();
}

// ---------------------------------------------------------------------------------------------
void bimar::Text1_Change()
{
    guarded("Text1_Change", [&] {
        if (!sk || Check1->isChecked() || Text1->text().trimmed().isEmpty())
            return;
        if (sk->findFirst(Criteria::text(QStringLiteral("s_file"), Text1->text())))
            sik_show();
        else
            sik_new();
    });
}

void bimar::sik_show()
{
    if (!sk || !sk->hasCurrent())
        return;
    bimarLabel->setText(sk->text(QStringLiteral("s_autocode")));
    // Writing the file number runs its lookup, which may make the first patient with that
    // number current: the fields below are read from whatever row is current then.
    setBoxText(Text1, sk->text(QStringLiteral("s_file")));
    Text2->setText(sk->text(QStringLiteral("s_family")));
    Text3->setText(sk->text(QStringLiteral("s_name")));
    Text4->setText(sk->text(QStringLiteral("s_melli")));
    showDate(Text6, registry::birthDateForDisplay(sk->value(QStringLiteral("s_bdate"))),
             registry::birthDateMask());
    Text7->setText(sk->text(QStringLiteral("s_bimcode")));
    showDate(text8, registry::validityForDisplay(sk->value(QStringLiteral("s_db_validate"))),
             registry::validityMask());
    XPCombo1->setText(codes::sexDisplay(sk->value(QStringLiteral("s_sex"))));
    if (bmm && !bmm->isEmpty()) {
        const QVariant insurer = sk->value(QStringLiteral("s_bm_k"));
        if (!insurer.isNull() && bmm->findFirst(Criteria::equals(QStringLiteral("bim_code"), insurer)))
            XPCombo2->setText(bmm->text(QStringLiteral("bim_name")));
        else
            XPCombo2->setText(QString());
    }
    Text10->setText(sk->text(QStringLiteral("s_address")));
    Text11->setText(sk->text(QStringLiteral("tel")));
    Text12->setText(sk->text(QStringLiteral("mob")));
    Text9->setText(registry::fieldText(sk->value(QStringLiteral("ghad"))));
    Text5->setText(registry::fieldText(sk->value(QStringLiteral("vazn"))));
    XPCombo3->setText(codes::bookletKindDisplay(sk->value(QStringLiteral("s_daftar_k"))));
    XPCombo9->setText(codes::fundDisplay(sk->value(QStringLiteral("box"))));
}

void bimar::sik_new()
{
    bimarLabel->setText(QStringLiteral("0"));
    for (QLineEdit* box : {Text2, Text3, Text4, Text5, Text7, Text9, Text10, Text11, Text12})
        box->setText(QString());
    showDate(Text6, {}, registry::birthDateMask());
    showDate(text8, {}, registry::validityMask());
    XPCombo9->setText(codes::otherWord());
    XPCombo1->setText(codes::maleWord());
    XPCombo2->setText(codes::medicalServicesTitle());
    XPCombo3->setText(codes::bookletKindWords().first());
}

// ---------------------------------------------------------------------------------------------
void bimar::Command1_Click()
{
    guarded("Command1_Click", [&] {
        setBoxText(Text1, QString());
        sik_new();
    });
}

void bimar::Command7_Click()
{
    guarded("Command7_Click", [&] {
        if (!sk)
            return;
        registry::PendingWrite pending(*sk);
        const double id = LeadingNumber(bimarLabel->text().trimmed());
        if (id != 0 && sk->findFirst(Criteria::number(QStringLiteral("s_autocode"), id)))
            sk->edit();
        else
            sk->addNew();
        sk->setValue(QStringLiteral("s_file"), Text1->text());
        sk->setValue(QStringLiteral("s_family"), Text2->text());
        sk->setValue(QStringLiteral("s_name"), Text3->text());
        sk->setValue(QStringLiteral("s_melli"), Text4->text());
        sk->setValue(QStringLiteral("s_weight"), Text5->text());
        sk->setValue(QStringLiteral("s_bdate"), Text6->Text());
        sk->setValue(QStringLiteral("s_bimcode"), Text7->text());
        sk->setValue(QStringLiteral("s_db_validate"), registry::validityForStorage(text8->Text()));
        sk->setValue(QStringLiteral("s_sex"), codes::sexCode(XPCombo1->Text()));
        sk->setValue(QStringLiteral("s_address"), registry::contactForStorage(Text10->text()));
        sk->setValue(QStringLiteral("tel"), registry::contactForStorage(Text11->text()));
        sk->setValue(QStringLiteral("mob"), registry::contactForStorage(Text12->text()));
        sk->setValue(QStringLiteral("ghad"), registry::measureForStorage(Text9->text()));
        sk->setValue(QStringLiteral("vazn"), registry::measureForStorage(Text5->text()));
        QVariant insurer = 0;
        if (bmm && !bmm->isEmpty()
            && bmm->findFirst(Criteria::equals(QStringLiteral("bim_name"), XPCombo2->Text().trimmed())))
            insurer = bmm->value(QStringLiteral("bim_code"));
        sk->setValue(QStringLiteral("s_bm_k"), insurer);
        sk->setValue(QStringLiteral("box"), codes::fundCode(XPCombo9->Text()));
        if (const auto kind = registry::patientBookletKindForStorage(XPCombo3->Text()))
            sk->setValue(QStringLiteral("s_daftar_k"), *kind);
        // The counter of the row just written, never a row found again by its file number.
        const qint64 key = sk->update();
        sk->moveToKey(key);
        bimarLabel->setText(QString::number(key));
    });
}

void bimar::Command6_Click()
{
    if (!platform::Messages::yesNo(registry::deleteQuestion()))
        return;
    guarded("Command6_Click", [&] {
        if (!sk)
            return;
        if (!sk->findFirst(Criteria::number(QStringLiteral("s_autocode"), bimarLabel->text())))
            return;  // not saved yet
        const Criteria used = Criteria::number(QStringLiteral("bimar_code"), static_cast<double>(sk->key()));
        if (m_conn->scalar(QStringLiteral("SELECT 1 FROM khadamat WHERE %1 LIMIT 1").arg(used.sql),
                           used.params)
                .isValid()) {
            platform::Messages::ok(registry::inUseMessage());
            return;
        }
        sk->remove();
        sk->moveFirst();
        sik_show();  // with no patient left nothing is shown and the boxes keep their text
    });
}

// ---------------------------------------------------------------------------------------------
void bimar::Command2_Click()
{
    guarded("Command2_Click", [&] {
        if (registry::moveTo(sk.get(), registry::Move::First))
            sik_show();
    });
}

void bimar::Command3_Click()
{
    guarded("Command3_Click", [&] {
        if (registry::moveTo(sk.get(), registry::Move::Previous))
            sik_show();
    });
}

void bimar::Command4_Click()
{
    guarded("Command4_Click", [&] {
        if (registry::moveTo(sk.get(), registry::Move::Next))
            sik_show();
    });
}

void bimar::Command5_Click()
{
    guarded("Command5_Click", [&] {
        if (registry::moveTo(sk.get(), registry::Move::Last))
            sik_show();
    });
}

void bimar::Command9_Click() { platform::Forms::show<srchfnsikm>(); }

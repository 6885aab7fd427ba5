/*
 * Runs the patients register window on top of RegistryWindow. The constructor copies the generated
 * widgets into public members, ties Text1's changes to the number lookup and Command9 to the
 * search dialog, and hands RegistryWindow a Register of callbacks. Those callbacks show a row
 * (sik_show), clear to new-patient defaults (sik_new), check the insurer before a save
 * (insurerChecked) and write the boxes into a row (writePatient). Form_Load must run before any of
 * them use the recordsets: it fills the combos, opens `sick` into sk and `bime` into bmm, and sets
 * the date masks.
 */
#include "bimar.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "codes.h"
#include "common/error_cheking.h"
#include "common/text_services.h"
#include "platform/maskedbox.h"
#include "platform/xpcombo.h"
#include "registry_rules.h"
#include "registry_support.h"
#include "srchfnsikm.h"
#include "ui_bimar.h"

using clinic::Criteria;
using registry::guarded;

namespace {

// Empties a date box and sets its mask again, then shows the value as the rules say.
void showDate(platform::MaskEdBox* box, const registry::DateShown& shown, const QString& mask)
{
    // The mask is dropped and the text emptied first, and the mask is set again only when
    // shown.masked. An unmasked value is therefore written into a box with no mask at all.
    box->setMask(QString());
    box->setText(QString());
    if (shown.masked) {
        box->setMask(mask);
        // With a masked but empty shown.text, the box keeps just the freshly set mask and gets no
        // text.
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
    // mid(0, 7) takes indices 0..6 and index 8 is appended, so index 7 is left out.
    // bookletKindWords must hold at least nine entries, or at(8) is out of range.
    return words.mid(0, 7) << words.at(8);
}

}  // namespace

bimar::bimar(QWidget* parent) : RegistryWindow(parent), ui(std::make_unique<Ui::bimar>())
{
    ui->setupUi(this);
    // These pointers only alias widgets that setupUi created under this window.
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
    Command9 = ui->Command9;


    // textChanged fires for code writes as well as typing, so every setText on Text1 runs a
    // lookup.
    connect(Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
    bindSearch<srchfnsikm>(Command9, [this] { Command9_Click(); });

    Register r;
    // rows holds the address of the unique_ptr, not the recordset: sk is still null here and is
    // created in Form_Load.
    r.rows = &sk;
    r.keyField = QStringLiteral("s_autocode");
    r.key = bimarLabel;
    r.number = Text1;
    r.numberField = QStringLiteral("s_file");
    r.show = [this] { sik_show(); };
    r.clear = [this] { sik_new(); };
    // Save's gate: a false from insurerChecked is the check's refusal.
    r.check = [this] { return insurerChecked(); };
    r.write = [this](clinic::Recordset& rows) { writePatient(rows); };
    // The patients window shows no message: the saved row becomes current.
    r.saved = [this](qint64 key) { sk->moveToKey(key); };
    // Rows that refer to a patient are found by bimar_code equal to the current row's key, passed
    // as a double to Criteria::number.
    r.usedBy = [](const clinic::Recordset& rows) {
        return Criteria::number(QStringLiteral("bimar_code"), static_cast<double>(rows.key()));
    };
    // With no patient left nothing is shown and the boxes keep their text.
    r.noneLeft = [] {};
    bind(std::move(r));
}

bimar::~bimar() = default;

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
    // If opening fails inside guarded, sk or bmm may stay null and XPCombo2 stays empty; the masks
    // and default texts below are still set.
    guarded("Form_Load", [&] {
        clinic::Connection& c = openConnection();
        sk = std::make_unique<clinic::Recordset>(c, QStringLiteral("sick"), Criteria(), QStringLiteral("rowid"));
        bmm = std::make_unique<clinic::Recordset>(c, QStringLiteral("bime"), Criteria(), QStringLiteral("rowid"));
        // One item per insurer row in rowid order, so two insurers with the same bim_name give two
        // equal items.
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
    // Only the insurers' recordset is released here; the base's Form_Unload runs after it.
    bmm.reset();
    RegistryWindow::Form_Unload();
}

// ---------------------------------------------------------------------------------------------
void bimar::Text1_Change()
{
    guarded("Text1_Change", [&] { lookUpNumber(Check1); });
}

void bimar::sik_show()
{
    // The counter and the file number first; the fields below are read from the row current
    // after the number's lookup.
    if (!beginShow())
        return;
    Text2->setText(sk->text(QStringLiteral("s_family")));
    Text3->setText(sk->text(QStringLiteral("s_name")));
    Text4->setText(sk->text(QStringLiteral("s_melli")));
    // Each date goes through the same helper, with its own display rule and mask.
    showDate(Text6, registry::birthDateForDisplay(sk->value(QStringLiteral("s_bdate"))),
             registry::birthDateMask());
    Text7->setText(sk->text(QStringLiteral("s_bimcode")));
    showDate(text8, registry::validityForDisplay(sk->value(QStringLiteral("s_db_validate"))),
             registry::validityMask());
    XPCombo1->setText(codes::sexDisplay(sk->value(QStringLiteral("s_sex"))));
    // When bmm is missing or empty, XPCombo2 keeps whatever text it had. A Null s_bm_k, or a
    // bim_code no insurer has, empties it.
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
    // The counter label is the Register key, so writing "0" here is what the new-patient state
    // carries into the next save.
    bimarLabel->setText(QStringLiteral("0"));
    // Text1 is left out, so the file number typed survives; Check1 is not touched either.
    for (QLineEdit* box : {Text2, Text3, Text4, Text5, Text7, Text9, Text10, Text11, Text12})
        box->setText(QString());
    // An empty DateShown takes the same path as a stored date, so the box ends with text and mask
    // in the state showDate gives an empty value.
    showDate(Text6, {}, registry::birthDateMask());
    showDate(text8, {}, registry::validityMask());
    XPCombo9->setText(codes::otherWord());
    XPCombo1->setText(codes::maleWord());
    XPCombo2->setText(codes::medicalServicesTitle());
    XPCombo3->setText(codes::bookletKindWords().first());
}

// ---------------------------------------------------------------------------------------------
bool bimar::insurerChecked()
{
    // A typed title that names no insurer would store the patient under none, out of every
    // insurer's claims: the save stops with the insurer box's required-field line. An empty
    // box stores none, as it always has.
    const QString title = XPCombo2->Text();
    // The title counts as named when it is empty after titleText or when insurerNamed finds an
    // insurer for it. An unmatched typed title such as "xyz" is not named.
    const bool named = clinic::titleText(title).isEmpty() || registry::insurerNamed(bmm.get(), title);
    // Passing straight through needs a named title and no refusal on the previous save.
    if (named && !m_insurerRefused)
        return true;
    // After a refusal, a named title still runs one check with no failure added, so the earlier
    // failure gives way to a passing check and m_insurerRefused goes back to false.
    m_insurerRefused = !named;
    error_cheking::beginCheck();
    if (!named)
        error_cheking::addFailure(ui->Label8->text());
    return error_cheking::finishCheck();
}

void bimar::writePatient(clinic::Recordset& rows)
{
    rows.setValue(QStringLiteral("s_file"), Text1->text());
    rows.setValue(QStringLiteral("s_family"), Text2->text());
    rows.setValue(QStringLiteral("s_name"), Text3->text());
    rows.setValue(QStringLiteral("s_melli"), Text4->text());
    rows.setValue(QStringLiteral("s_weight"), Text5->text());
    rows.setValue(QStringLiteral("s_bdate"), Text6->Text());
    rows.setValue(QStringLiteral("s_bimcode"), Text7->text());
    rows.setValue(QStringLiteral("s_db_validate"), registry::validityForStorage(text8->Text()));
    rows.setValue(QStringLiteral("s_sex"), codes::sexCode(XPCombo1->Text()));
    rows.setValue(QStringLiteral("s_address"), registry::contactForStorage(Text10->text()));
    rows.setValue(QStringLiteral("tel"), registry::contactForStorage(Text11->text()));
    rows.setValue(QStringLiteral("mob"), registry::contactForStorage(Text12->text()));
    rows.setValue(QStringLiteral("ghad"), registry::measureForStorage(Text9->text()));
    rows.setValue(QStringLiteral("vazn"), registry::measureForStorage(Text5->text()));
    // An empty or unmatched insurer title stores 0.
    rows.setValue(QStringLiteral("s_bm_k"), registry::insurerNamed(bmm.get(), XPCombo2->Text()).value_or(0));
    rows.setValue(QStringLiteral("box"), codes::fundCode(XPCombo9->Text()));
    // When the booklet kind gives no value, s_daftar_k is not assigned and keeps what the row
    // already held.
    if (const auto kind = registry::patientBookletKindForStorage(XPCombo3->Text()))
        rows.setValue(QStringLiteral("s_daftar_k"), *kind);
}

void bimar::Command9_Click() { platform::Forms::show<srchfnsikm>(); }

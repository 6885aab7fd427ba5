// The compact claim window: its controls, load step, function keys, Enter order, New, the
// diagnosis boxes, the insurer rule and the region picker.

#include "inp_khedmat_min.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "claim_keys.h"
#include "common/schema.h"
#include "entry/entry_support.h"
#include "entry/field_keys.h"
#include "entry/prescription_rules.h"
#include "entry/pricing_boxes.h"
#include "platform/maskedbox.h"
#include "platform/messages.h"
#include "platform/typing.h"
#include "platform/xpcombo.h"
#include "refdata/codes.h"
#include "ui_inp_khedmat_min.h"

using clinic::Criteria;
using clinic::Recordset;
using entry::setBoxText;

inp_khedmat_min::inp_khedmat_min(QWidget* parent)
    : EntryWindow(parent), ui(std::make_unique<Ui::inp_khedmat_min>())
{
    ui->setupUi(this);
    bindControls();
    orderTabs();
    setupCore();
    connectHandlers();
}

inp_khedmat_min::~inp_khedmat_min() { closeDatabase(); }

void inp_khedmat_min::bindControls()
{
    bindFrame(*ui);
    bindBrowse(*ui, [this] { showfullrsn(); });
    Text22 = ui->Text22; Text28 = ui->Text28; Text31 = ui->Text31; Text35 = ui->Text35;
    Label1 = ui->Label1; Label3 = ui->Label3; Label4 = ui->Label4; Label9 = ui->Label9;
    Label10 = ui->Label10; Label11 = ui->Label11; Label12 = ui->Label12; Label13 = ui->Label13;
    Label14 = ui->Label14; Label15 = ui->Label15; Label17 = ui->Label17; Label18 = ui->Label18;
    Label22 = ui->Label22; Label24 = ui->Label24; Label25 = ui->Label25; Label26 = ui->Label26;
    Label27 = ui->Label27; Label29 = ui->Label29; Label30 = ui->Label30; Label31 = ui->Label31;
    Label32 = ui->Label32; Label33 = ui->Label33; Label34 = ui->Label34; Label37 = ui->Label37;
    Label39 = ui->Label39; Label40 = ui->Label40; Label43 = ui->Label43;
    Label40->hide();  // 15 twips wide: nothing of its "0" could show
    Label45 = ui->Label45; Label46 = ui->Label46; Label49 = ui->Label49; Label50 = ui->Label50;
    Label52 = ui->Label52; Label56 = ui->Label56;
    Command6 = ui->Command6; Command15 = ui->Command15; Command16 = ui->Command16;
    Command18 = ui->Command18;
    Option1 = ui->Option1; Option2 = ui->Option2; Option3 = ui->Option3;
    Check3 = ui->Check3; Frame5 = ui->Frame5;

    for (platform::MaskEdBox* box : {Text17, Text18, Text35})
        box->setMask(entry::dateMask());
    text8->setMask(entry::validityMask());
    // The design texts of the combos.
    XPCombo2->setText(codes::medicalServicesTitle());
    XPCombo9->setText(codes::fundWords().first());
    XPCombo3->setText(codes::bookletKindWords().first());
    XPCombo1->setText(codes::maleWord());
    doci->setText(QStringLiteral("--"));
    Combo1->setCurrentIndex(-1);
    // "= K1" reads left to right also in the right-to-left window.
    Command22->setText(QChar(0x200E) + Command22->text() + QChar(0x200E));
    Label42->setText(QString());
}

// Tab walks the claim as it is filled, not as the boxes lie in the layout: the amounts before
// Save, the region count after the commands, the browse buttons last. Enter has its own order.
void inp_khedmat_min::orderTabs()
{
    const QList<QWidget*> order = {
        Text7,    Text2,    Text3,    XPCombo2, XPCombo9, XPCombo3,  text8,     Text14,    XPCombo1, Text9,
        Text10,   Text11,   Text17,   Text15,   XPCombo6, Text18,    Text35,    Text26,    XPCombo7, Text34,
        Command7, Command22, Text41,  Command20, Combo1,  Text36,    Command24, Text21,    Text23,   Text22,
        Text28,   Text31,   Command14, Command1, Command13, List2,    Text25,    Command5,  Command4, Command3,
        Command2,
        // Not in the walk of the claim: after it.
        Command15, Command16, Command17, Command6, ListBox1, ListBox2, ListBox3};
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void inp_khedmat_min::connectHandlers()
{
    connectFrame([this] { Command1_Click(); }, [this] { Command14_Click(); }, [this] { Command13_Click(); });
    connect(Command15, &QPushButton::clicked, this, [this] { Command15_Click(); });
    connect(Command16, &QPushButton::clicked, this, [this] { Command16_Click(); });
    connect(Check3, &QCheckBox::toggled, this, [this] { Check3_Click(); });

    connect(Text7, &QLineEdit::textChanged, this, [this] { Text7_Change(); });
    connect(Text9, &QLineEdit::textChanged, this, [this] { Text9_Change(); });
    connect(Text15, &QLineEdit::textChanged, this, [this] { Text15_Change(); });
    connect(Text21, &QLineEdit::textChanged, this, [this] { Text21_Change(); });
    connect(Text25, &QLineEdit::textChanged, this, [this] { Text25_Change(); });
    connect(Text26, &QLineEdit::textChanged, this, [this] { Text26_Change(); });
    for (QLineEdit* box : {Text34, Text41, Text36})
        connect(box, &QLineEdit::textChanged, this, [this, box] { KBox_Change(box); });

    using platform::XPCombo;
    // A change of the insurer runs the rule and reprices (typed text once it is committed).
    connect(XPCombo2, &XPCombo::Change, this, [this] { m_insurerRule.changed(m_patient.showing()); });
    connect(XPCombo2, &XPCombo::Click, this, [this] { XPCombo2_Click(); });
    connect(XPCombo2, &XPCombo::Validate, this, [this](bool&) { XPCombo2_Confirm(); });
    connect(XPCombo6, &XPCombo::Click, this, [this] { XPCombo6_Click(); });
    connect(XPCombo6, &XPCombo::LostFocus, this, [this] { XPCombo6_Click(); });
    connectRegions();
    connectKeys();
}

void inp_khedmat_min::closeDatabase()
{
    for (auto* rs : {&sk2, &tkss, &sbt})
        rs->reset();
    closeFrame();
}

// ---------------------------------------------------------------------------------------------
void inp_khedmat_min::Form_Load()
{
    adfild();
    tst = 0;
    m_copayPerK = 0;
    p_control = true;

    fillPatientWords();

    Timer1->stop();
    setKeyPreview(true);
    move(x(), 3);  // 50 twips below the top of the screen

    openConnection();
    emptyScratchLists();

    // The month of an empty filter: normally no prescription, until a step reopens the set.
    rsn = std::make_unique<Recordset>(*dbs, QStringLiteral("khadamat"), prescription::claimMonth(xxx));
    openTables();
    sk2 = openTable(QStringLiteral("sick"));
    tkss = openTable(QStringLiteral("doctor_takhasos"));
    sbt = openTable(QStringLiteral("sabetha"));
    reopenScratchLists();
    fillReferenceLists();
    cur_row = 1;
    Command1_Click();
}

void inp_khedmat_min::Form_Unload()
{
    Timer1->stop();
    closeDatabase();
}

// F1, F2 and F5 run New, Save and Delete; the key then still reaches the box that has it.
void inp_khedmat_min::Form_KeyDown(QKeyEvent* event, bool& handled)
{
    entry::functionKey(
        event->key(), [this] { Command1_Click(); }, [this] { Command14_Click(); },
        [this] { Command13_Click(); });
    handled = false;
}

// ---------------------------------------------------------------------------------------------
// New: the predicted key, every field cleared in its order (each box's change step runs as it
// is cleared), the scratch lists emptied.
void inp_khedmat_min::Command1_Click()
{
    entry::guarded(QStringLiteral("error on Command1_Click_error"), [&] {
        if (!dbs)
            return;
        m_recordIsNew = true;
        khdm->setText(prescription::predictedKey(*dbs));
        clearForNew();
        emptyScratchLists();
        reopenScratchLists();
        cur_row = 1;
    });
}

void inp_khedmat_min::clearForNew()
{
    using entry::clearDate;
    ListBox1->clear();
    setBoxText(Text34, QString());
    clearDate(Text35, entry::dateMask());
    bimar->setText(QStringLiteral("0"));
    m_patient.reset();
    List1->clear();
    ListBox2->clear();
    setBoxText(Text41, QString());
    setBoxText(Text1, QString());
    List2->clear();
    for (QLineEdit* box : {Text2, Text3, Text7})
        setBoxText(box, QString());
    clearDate(text8, entry::validityMask());
    for (QLineEdit* box : {Text9, Text10, Text11, Text14, Text15})
        setBoxText(box, QString());
    clearDate(Text17, entry::dateMask());
    clearDate(Text18, entry::dateMask());
    for (QLineEdit* box : {Text21, Text22, Text23, Text24, Text25, Text26})
        setBoxText(box, QString());
    XPCombo1->setText(codes::maleWord());
    XPCombo6->setText(entry::otherDiagnosesTitle());
    XPCombo7->setText(QString());
}

// ---------------------------------------------------------------------------------------------
// Diagnosis code and title: each finds the other in tashkhis.
void inp_khedmat_min::Text15_Change() { showDiagnosisTitle(); }

void inp_khedmat_min::XPCombo6_Click() { showDiagnosisCode(); }

void inp_khedmat_min::XPCombo7_Click() { m_regions->lookUpPicked(); }

// ---------------------------------------------------------------------------------------------
// A pick or a confirm (Enter, leaving the box) commits a typed insurer: the rule and the
// prices follow only when it is another insurer, so passing through the box keeps a stored
// claim's amounts. bmm stands on the insurer confirmed either way.
void inp_khedmat_min::XPCombo2_Click() { m_insurerRule.commit(); }

void inp_khedmat_min::XPCombo2_Confirm()
{
    m_insurerRule.commit();
    entry::silent([&] { entry::insurerNamed(bmm.get(), XPCombo2->Text()); });
}

// The prescription window: its controls, load step, function keys, New, the visit grid's
// header and the saved notice.

#include "inp_khedmat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "common/persian_calendar.h"
#include "common/schema.h"
#include "common/text_services.h"
#include "entry_support.h"
#include "platform/flexgrid.h"
#include "platform/maskedbox.h"
#include "platform/messages.h"
#include "platform/xpcombo.h"
#include "prescription_rules.h"
#include "refdata/codes.h"
#include "ui_inp_khedmat.h"

using clinic::Recordset;

inp_khedmat::inp_khedmat(QWidget* parent)
    : platform::Window(parent), ui(std::make_unique<Ui::inp_khedmat>())
{
    ui->setupUi(this);
    bindControls();
    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    setupCore();
    connectHandlers();
}

inp_khedmat::~inp_khedmat() { closeDatabase(); }

void inp_khedmat::bindControls()
{
    Text1 = ui->Text1; Text2 = ui->Text2; Text3 = ui->Text3; Text4 = ui->Text4;
    Text5 = ui->Text5; Text7 = ui->Text7; Text37 = ui->Text37; Text38 = ui->Text38;
    Text39 = ui->Text39; Text40 = ui->Text40; Text6 = ui->Text6; text8 = ui->text8;
    XPCombo1 = ui->XPCombo1; XPCombo2 = ui->XPCombo2; XPCombo3 = ui->XPCombo3;
    XPCombo9 = ui->XPCombo9; bimar = ui->bimar; Check1 = ui->Check1;

    Text9 = ui->Text9; Text10 = ui->Text10; Text11 = ui->Text11; Text12 = ui->Text12;
    Text13 = ui->Text13; XPCombo4 = ui->XPCombo4; XPCombo5 = ui->XPCombo5; doci = ui->doci;
    Check2 = ui->Check2;

    Text14 = ui->Text14; Text15 = ui->Text15; Text19 = ui->Text19; Text20 = ui->Text20;
    Text21 = ui->Text21; Text22 = ui->Text22; Text23 = ui->Text23; Text24 = ui->Text24;
    Text25 = ui->Text25; Text26 = ui->Text26; Text27 = ui->Text27; Text28 = ui->Text28;
    Text29 = ui->Text29; Text30 = ui->Text30; Text31 = ui->Text31; Text33 = ui->Text33;
    Text34 = ui->Text34; Text41 = ui->Text41; Text36 = ui->Text36; Text42 = ui->Text42;
    text16 = ui->text16; Text17 = ui->Text17; Text18 = ui->Text18; Text35 = ui->Text35;
    Text32 = ui->Text32;
    XPCombo6 = ui->XPCombo6; XPCombo7 = ui->XPCombo7; XPCombo8 = ui->XPCombo8;
    XPCombo10 = ui->XPCombo10; XPCombo11 = ui->XPCombo11;
    List1 = ui->List1; List2 = ui->List2; ListBox1 = ui->ListBox1; ListBox2 = ui->ListBox2;
    ListBox3 = ui->ListBox3; ListBox4 = ui->ListBox4;
    Combo1 = ui->Combo1; Combo2 = ui->Combo2; ppr = ui->ppr; khdm = ui->khdm;

    Label2 = ui->Label2; Label3 = ui->Label3; Label4 = ui->Label4; Label9 = ui->Label9;
    Label10 = ui->Label10; Label11 = ui->Label11; Label12 = ui->Label12; Label13 = ui->Label13;
    Label14 = ui->Label14; Label15 = ui->Label15; Label16 = ui->Label16; Label17 = ui->Label17;
    Label18 = ui->Label18; Label19 = ui->Label19; Label20 = ui->Label20; Label22 = ui->Label22;
    Label25 = ui->Label25; Label26 = ui->Label26; Label27 = ui->Label27; Label29 = ui->Label29;
    Label30 = ui->Label30; Label31 = ui->Label31; Label32 = ui->Label32; Label33 = ui->Label33;
    Label34 = ui->Label34; Label36 = ui->Label36; Label43 = ui->Label43; Label45 = ui->Label45;
    Label46 = ui->Label46; Label50 = ui->Label50; Label60 = ui->Label60; Label61 = ui->Label61;
    Label62 = ui->Label62; Label63 = ui->Label63;
    Label64 = ui->Label64; Label65 = ui->Label65; Label66 = ui->Label66; Label67 = ui->Label67;
    Label44 = ui->Label44; Label58 = ui->Label58; Label68 = ui->Label68; Label69 = ui->Label69;
    Label42 = ui->Label42; Label47 = ui->Label47;
    MSHFlexGrid1 = ui->MSHFlexGrid1;

    Command1 = ui->Command1; Command2 = ui->Command2; Command3 = ui->Command3;
    Command4 = ui->Command4; Command5 = ui->Command5; Command6 = ui->Command6;
    Command7 = ui->Command7; Command8 = ui->Command8; Command9 = ui->Command9;
    Command10 = ui->Command10; Command11 = ui->Command11; Command12 = ui->Command12;
    Command13 = ui->Command13; Command14 = ui->Command14; Command15 = ui->Command15;
    Command16 = ui->Command16; Command17 = ui->Command17; Command19 = ui->Command19;
    Command20 = ui->Command20; Command21 = ui->Command21; Command22 = ui->Command22;
    Command23 = ui->Command23; Command24 = ui->Command24; Command25 = ui->Command25;
    Command26 = ui->Command26;
    Option1 = ui->Option1; Option2 = ui->Option2; Option3 = ui->Option3; Check3 = ui->Check3;

    // The visit grid: a header row and visit rows 1 to 49, row number, date, amount.
    MSHFlexGrid1->setRows(50);
    MSHFlexGrid1->setCols(3);
    MSHFlexGrid1->setFixedRows(1);
    MSHFlexGrid1->setFixedCols(1);
    // The row-number column is 400 twips wide: a smaller face keeps its header readable.
    QFont gridFont = MSHFlexGrid1->font();
    gridFont.setPointSize(gridFont.pointSize() - 1);
    MSHFlexGrid1->setFont(gridFont);

    for (platform::MaskEdBox* box : {Text6, text16, Text17, Text18, Text35, Text32})
        box->setMask(entry::dateMask());
    text8->setMask(entry::validityMask());
    ppr->setCurrentText(QStringLiteral("A5"));
}

void inp_khedmat::connectHandlers()
{
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command14, &QPushButton::clicked, this, [this] { Command14_Click(); });
    connect(Command13, &QPushButton::clicked, this, [this] { Command13_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    // Ticked or unticked by the user or by code.
    connect(Check3, &QCheckBox::toggled, this, [this] { Check3_Click(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });

    connect(Text12, &QLineEdit::textChanged, this, [this] { Text12_Change(); });
    connect(Text15, &QLineEdit::textChanged, this, [this] { Text15_Change(); });
    connect(Text24, &QLineEdit::textChanged, this, [this] { Text24_Change(); });
    connect(Text27, &QLineEdit::textChanged, this, [this] { Text27_Change(); });
    connect(Text21, &QLineEdit::textChanged, this, [this] { Text21_Change(); });
    connect(Text25, &QLineEdit::textChanged, this, [this] { Text25_Change(); });
    connect(Text26, &QLineEdit::textChanged, this, [this] { Text26_Change(); });
    for (QLineEdit* box : {Text34, Text41, Text36, Text42})
        connect(box, &QLineEdit::textChanged, this, [this, box] { KBox_Change(box); });
    connectPricing();
    connectRegions();
    connectPrint();
    connectVisits();
    connectLinks();
    connectKeys();
    connectHeader();
}

void inp_khedmat::closeDatabase()
{
    for (auto* rs : {&rsn, &oz, &sk, &kh, &dr, &tkss, &tk, &sbt, &bmm, &prd, &lstkh, &tmplstkh,
                     &tmplstkh2, &tmplstkh3, &tmplstkh4, &hmkr})
        rs->reset();
    dbs.reset();
}

QLabel* inp_khedmat::regionLabel(int group) const
{
    QLabel* const labels[] = {Label64, Label65, Label66, Label67};
    return labels[group - 1];
}

QLabel* inp_khedmat::summaryLabel(int group) const
{
    QLabel* const labels[] = {Label44, Label58, Label68, Label69};
    return labels[group - 1];
}

// ---------------------------------------------------------------------------------------------
void inp_khedmat::Form_Load()
{
    adfild();
    tst = 0;
    m_copayPerK = 0;
    p_control = true;

    // The fixed word lists.
    XPCombo1->AddItem(codes::maleWord());
    XPCombo1->AddItem(codes::femaleWord());
    for (const QString& w : codes::bookletKindWords())
        XPCombo3->AddItem(w);
    for (const QString& w : codes::physicianGroupWords())
        XPCombo4->AddItem(w);
    for (const QString& w : codes::fundWords())
        XPCombo9->AddItem(w);
    for (const QString& w : codes::performerWords())
        XPCombo8->AddItem(w);
    for (int m = 1; m <= 12; ++m)
        XPCombo10->AddItem(PersianMonthName(m));

    // The filter month is today's month.
    const QString day = today ? today() : TodayPersianDate();
    XPCombo10->setText(PersianMonthName(static_cast<int>(LeadingNumber(day.mid(3, 2)))));
    xxx = prescription::twoDigitMonth(PersianMonthNumber(XPCombo10->Text()));

    Timer1->stop();
    setKeyPreview(true);

    strDBName = clinic::DataFolder::databaseFile();
    dbs = std::make_unique<clinic::Connection>(strDBName);
    clinic::createScratchTables(*dbs);
    clinic::deleteWhere(*dbs, QStringLiteral("temp_list_of_khadamat"));
    clinic::deleteWhere(*dbs, QStringLiteral("temp_list_of_khadamat2"));

    // Today's month in table order, whatever Check3 shows; the first step reopens it.
    rsn = prescription::openBrowseSet(*dbs, xxx);

    auto open = [this](const QString& table, const QString& order = QString()) {
        return std::make_unique<Recordset>(*dbs, table, clinic::Criteria(), order);
    };
    oz = open(QStringLiteral("aza"));
    sk = open(QStringLiteral("sick"));
    kh = open(QStringLiteral("khedmat"), QStringLiteral("olaviat DESC, kh_name ASC"));
    dr = open(QStringLiteral("doctors"));
    tkss = open(QStringLiteral("doctor_takhasos"));
    tk = open(QStringLiteral("tashkhis"));
    sbt = open(QStringLiteral("sabetha"));
    bmm = open(QStringLiteral("bime"));
    prd = open(QStringLiteral("pardakhtiha"));
    lstkh = open(QStringLiteral("list_of_khadamat"));
    hmkr = open(QStringLiteral("hamkar"));

    entry::fillCombo(XPCombo11, *hmkr, QStringLiteral("h_namfam"));
    bmm->moveFirst();
    if (bmm->hasCurrent()) {
        Text30->setText(bmm->text(QStringLiteral("phis_code")));
        for (; !bmm->eof(); bmm->moveNext())
            XPCombo2->AddItem(bmm->text(QStringLiteral("bim_name")));
    }
    entry::fillCombo(XPCombo5, *tkss, QStringLiteral("dt_name"));
    entry::fillCombo(XPCombo6, *tk, QStringLiteral("t_name"));
    FlexGrid();
    entry::fillCombo(XPCombo7, *oz, QStringLiteral("o_name"));
    cur_row = 1;

    Command1_Click();
}

void inp_khedmat::Form_Unload()
{
    Timer1->stop();
    closeDatabase();
}

void inp_khedmat::Form_KeyDown(QKeyEvent* event, bool& handled)
{
    handled = entry::functionKey(
        event->key(), [this] { Command1_Click(); }, [this] { Command14_Click(); },
        [this] { Command13_Click(); });
}

void inp_khedmat::adfild() { clinic::adfild(strDBName.isEmpty() ? clinic::DataFolder::databaseFile() : strDBName); }

// ---------------------------------------------------------------------------------------------
// New: the predicted key, every field cleared, the scratch lists emptied, an empty grid.
void inp_khedmat::Command1_Click()
{
    entry::guarded(QStringLiteral("error on Command1_Click_error"), [&] {
        if (!dbs)
            return;
        m_recordIsNew = true;
        khdm->setText(prescription::predictedKey(*dbs));
        clearForNew();
        emptyScratchLists();
        reopenScratchLists();
        MSHFlexGrid1->Clear();
        MSHFlexGrid1->setRow(1);
        cur_row = 1;
        XPCombo11->setText(QString());
        FlexGrid();
    });
}

// The fields in the order New clears them: each box's change step runs as it is cleared.
void inp_khedmat::clearForNew()
{
    using entry::clearDate;
    using entry::setBoxText;
    ListBox1->clear();
    List1->clear();
    setBoxText(Text34, QString());
    clearDate(Text35, entry::dateMask());
    doci->setText(QStringLiteral("0"));
    bimar->setText(QStringLiteral("0"));
    m_patient.reset();
    List1->clear();
    List2->clear();
    for (int g = 1; g <= 4; ++g)
        regionLabel(g)->setText(prescription::noRegionCaption());
    ListBox2->clear();
    setBoxText(Text41, QString());
    m_gridSum = 0;
    for (QLineEdit* box : {Text20, Text1, Text2, Text3, Text4, Text5})
        setBoxText(box, QString());
    clearDate(Text6, entry::dateMask());
    setBoxText(Text7, QString());
    clearDate(text8, entry::validityMask());
    for (QLineEdit* box : {Text9, Text10, Text11, Text12, Text13, Text14, Text15})
        setBoxText(box, QString());
    for (platform::MaskEdBox* box : {text16, Text17, Text18})
        clearDate(box, entry::dateMask());
    for (QLineEdit* box : {Text19, Text21, Text22, Text23, Text24, Text25, Text26, Text37, Text38,
                           Text39, Text40, Text27, Text29})
        setBoxText(box, QString());
    XPCombo1->setText(codes::maleWord());
    XPCombo4->setText(codes::physicianGroupWords().first());
    XPCombo5->setText(QString());
    XPCombo6->setText(entry::otherDiagnosesTitle());
    XPCombo7->setText(QString());
    XPCombo8->setText(codes::performerWords().first());
    // The code of the title the combo shows, so the save stores the performer on show.
    setBoxText(Text27, QString::number(codes::performerWords().indexOf(XPCombo8->Text()) + 1));
    clearDate(Text32, entry::dateMask());
    setBoxText(Text33, QString());
    for (QLabel* l : {Label47, Label44, Label58, Label68, Label69})
        l->setText(QString());
}

void inp_khedmat::emptyScratchLists() { entry::emptyScratchLists(*dbs); }

void inp_khedmat::reopenScratchLists()
{
    entry::openScratchLists(*dbs, {&tmplstkh, &tmplstkh2, &tmplstkh3, &tmplstkh4});
}

// ---------------------------------------------------------------------------------------------
void inp_khedmat::FlexGrid()
{
    MSHFlexGrid1->setRow(0);
    MSHFlexGrid1->setCol(0);
    MSHFlexGrid1->setColWidth(0, 400);
    MSHFlexGrid1->setColWidth(1, 1100);
    MSHFlexGrid1->setColWidth(2, 1300);
    const QString headers[] = {QStringLiteral("رديف "), QStringLiteral("تاريخ مراجعه"),
                               QStringLiteral("  فرانشيز ")};
    for (int c = 0; c < 3; ++c) {
        MSHFlexGrid1->setCol(c);
        MSHFlexGrid1->setText(headers[c]);
    }
}

// ---------------------------------------------------------------------------------------------
// The saved notice: shown by a save, it fades for nine ticks and goes on the tenth.
void inp_khedmat::showSavedNotice() { entry::SavedNotice::show(Label42, Timer1, bk); }

void inp_khedmat::Timer1_Timer() { entry::SavedNotice::tick(Label42, Timer1, bk); }

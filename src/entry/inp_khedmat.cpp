// The prescription window: its controls, load step, function keys, New and the visit grid's
// header.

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

// Each step reads the member pointers the step before it fills: bindControls copies the widgets
// setupUi made, setupCore hands several of them (Text4, Text6, Text12 and others) to the patient
// and physician cores, and connectHandlers connects their signals.
inp_khedmat::inp_khedmat(QWidget* parent)
    : EntryWindow(parent), ui(std::make_unique<Ui::inp_khedmat>())
{
    ui->setupUi(this);
    bindControls();
    setupCore();
    connectHandlers();
}

// closeDatabase also runs from Form_Unload; resetting an already empty recordset pointer does
// nothing, so these three resets are harmless the second time.
inp_khedmat::~inp_khedmat() { closeDatabase(); }

void inp_khedmat::bindControls()
{
    bindFrame(*ui);
    // The browsing controls are given showfullrsn, which shows the browse set's current row in
    // full.
    bindBrowse(*ui, [this] { showfullrsn(); });
    Text4 = ui->Text4; Text5 = ui->Text5; Text37 = ui->Text37; Text38 = ui->Text38;
    Text39 = ui->Text39; Text40 = ui->Text40; Text6 = ui->Text6; Check1 = ui->Check1;

    Text12 = ui->Text12; Text13 = ui->Text13; XPCombo4 = ui->XPCombo4; XPCombo5 = ui->XPCombo5;
    Check2 = ui->Check2;

    Text19 = ui->Text19; Text20 = ui->Text20; Text22 = ui->Text22; Text27 = ui->Text27;
    Text28 = ui->Text28; Text29 = ui->Text29; Text31 = ui->Text31; Text33 = ui->Text33;
    Text42 = ui->Text42; text16 = ui->text16; Text35 = ui->Text35; Text32 = ui->Text32;
    XPCombo8 = ui->XPCombo8; XPCombo10 = ui->XPCombo10; XPCombo11 = ui->XPCombo11;
    ListBox4 = ui->ListBox4; Combo2 = ui->Combo2; ppr = ui->ppr;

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
    Label47 = ui->Label47;
    MSHFlexGrid1 = ui->MSHFlexGrid1;

    Command6 = ui->Command6; Command8 = ui->Command8; Command9 = ui->Command9;
    Command10 = ui->Command10; Command11 = ui->Command11; Command12 = ui->Command12;
    Command15 = ui->Command15; Command16 = ui->Command16; Command19 = ui->Command19;
    Command21 = ui->Command21; Command23 = ui->Command23; Command25 = ui->Command25;
    Command26 = ui->Command26;
    Option1 = ui->Option1; Option2 = ui->Option2; Option3 = ui->Option3; Check3 = ui->Check3;

    // The visit grid: a header row and visit rows 1 to 49, row number, date, amount.
    MSHFlexGrid1->setRows(50);
    MSHFlexGrid1->setCols(3);
    // Row 0 is the header FlexGrid writes and column 0 the row number; showPayments fills rows 1
    // to 49 at most.
    MSHFlexGrid1->setFixedRows(1);
    MSHFlexGrid1->setFixedCols(1);
    // The row-number column is 400 twips wide: a smaller face keeps its header readable.
    QFont gridFont = MSHFlexGrid1->font();
    gridFont.setPointSize(gridFont.pointSize() - 1);
    MSHFlexGrid1->setFont(gridFont);

    // The masks are set here so the clearDate and showDate calls, which pass the same masks, match
    // what each box already holds.
    for (platform::MaskEdBox* box : {Text6, text16, Text17, Text18, Text35, Text32})
        box->setMask(entry::dateMask());
    text8->setMask(entry::validityMask());
    // Paper size starts at A5, the sheet crx1 prints.
    ppr->setCurrentText(QStringLiteral("A5"));
}

void inp_khedmat::connectHandlers()
{
    // The frame's New, Save and Delete buttons run the same three steps as F1, F2 and F5 in
    // Form_KeyDown.
    connectFrame([this] { Command1_Click(); }, [this] { Command14_Click(); }, [this] { Command13_Click(); });
    // Ticked or unticked by the user or by code.
    connect(Check3, &QCheckBox::toggled, this, [this] { Check3_Click(); });

    // These run on every text change, including writes from code, so clearForNew and showing also
    // refresh each title and price as they fill a box.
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
    // The window's own three recordsets are released before closeFrame.
    for (auto* rs : {&tkss, &sbt, &hmkr})
        rs->reset();
    closeFrame();
}

QLabel* inp_khedmat::regionLabel(int group) const
{
    QLabel* const labels[] = {Label64, Label65, Label66, Label67};
    // group must be 1 to 4: group 3 gives Label66.
    return labels[group - 1];
}

QLabel* inp_khedmat::summaryLabel(int group) const
{
    QLabel* const labels[] = {Label44, Label58, Label68, Label69};
    // group must be 1 to 4: group 2 gives Label58.
    return labels[group - 1];
}

// ---------------------------------------------------------------------------------------------
void inp_khedmat::Form_Load()
{
    adfild();
    // 0 means the patient boxes do not hold a new patient found by booklet or file number.
    tst = 0;
    m_copayPerK = 0;
    p_control = true;

    // The fixed word lists.
    fillPatientWords();
    for (const QString& w : codes::physicianGroupWords())
        XPCombo4->AddItem(w);
    for (const QString& w : codes::performerWords())
        XPCombo8->AddItem(w);
    for (int m = 1; m <= 12; ++m)
        XPCombo10->AddItem(PersianMonthName(m));

    // The filter month is today's month.
    const QString day = today ? today() : TodayPersianDate();
    // The date is YY/MM/DD, so mid(3, 2) is the month: a day of "03/07/15" gives "07", read as 7,
    // and the combo shows month 7's name.
    XPCombo10->setText(PersianMonthName(static_cast<int>(LeadingNumber(day.mid(3, 2)))));
    // The name is turned back into a number and then two digits, so month 7 gives "07", the form
    // openBrowseSet and Check3_Click use.
    xxx = prescription::twoDigitMonth(PersianMonthNumber(XPCombo10->Text()));

    Timer1->stop();
    // With key preview on, Form_KeyDown sees F1, F2 and F5 before the focused box does.
    setKeyPreview(true);

    openConnection();
    clinic::deleteWhere(*dbs, QStringLiteral("temp_list_of_khadamat"));
    clinic::deleteWhere(*dbs, QStringLiteral("temp_list_of_khadamat2"));

    // Today's month in table order, whatever Check3 shows; the first step reopens it.
    rsn = prescription::openBrowseSet(*dbs, xxx);

    openTables();
    tkss = openTable(QStringLiteral("doctor_takhasos"));
    sbt = openTable(QStringLiteral("sabetha"));
    hmkr = openTable(QStringLiteral("hamkar"));

    // hmkr must already be open, as it is by the line above, for the colleague combo to be filled.
    entry::fillCombo(XPCombo11, *hmkr, QStringLiteral("h_namfam"));
    fillReferenceLists();
    entry::fillCombo(XPCombo5, *tkss, QStringLiteral("dt_name"));
    FlexGrid();
    cur_row = 1;

    // Loading ends on a blank new prescription with its predicted key.
    Command1_Click();
}

void inp_khedmat::Form_Unload()
{
    Timer1->stop();
    closeDatabase();
}

void inp_khedmat::Form_KeyDown(QKeyEvent* event, bool& handled)
{
    // handled is set from what functionKey returns, which is true when the key was one of the
    // three.
    handled = entry::functionKey(
        event->key(), [this] { Command1_Click(); }, [this] { Command14_Click(); },
        [this] { Command13_Click(); });
}

// ---------------------------------------------------------------------------------------------
// New: the predicted key, every field cleared, the scratch lists emptied, an empty grid.
void inp_khedmat::Command1_Click()
{
    entry::guarded(QStringLiteral("error on Command1_Click_error"), [&] {
        // Before Form_Load has opened the connection, New does nothing.
        if (!dbs)
            return;
        m_recordIsNew = true;
        // The key shown is a prediction; showing replaces it with the stored kh_autocode.
        khdm->setText(prescription::predictedKey(*dbs));
        clearForNew();
        // The scratch lists are emptied and reopened so the service dialogs, which work on
        // tmplstkh .. tmplstkh4, start from nothing.
        emptyScratchLists();
        reopenScratchLists();
        // Clear also wipes the header row, which is why FlexGrid runs again as the last step.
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
    // "0" is the same value showPhysicianOfRow writes when no physician is found.
    doci->setText(QStringLiteral("0"));
    bimar->setText(QStringLiteral("0"));
    m_patient.reset();
    List1->clear();
    List2->clear();
    for (int g = 1; g <= 4; ++g)
        regionLabel(g)->setText(prescription::noRegionCaption());
    ListBox2->clear();
    setBoxText(Text41, QString());
    // The grid is emptied, so the running sum of its amounts starts again at zero.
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
    // Defaults for a new prescription: male, the first physician group and the first performer
    // word.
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

// ---------------------------------------------------------------------------------------------
void inp_khedmat::FlexGrid()
{
    // Column widths are in twips: 400, 1100 and 1300. Each header is written by making its column
    // current and setting the text, which leaves row 0, column 2 as the current cell.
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

// The reception window: its controls, load, function keys, New, Delete, the next file number,
// and the visit history.

#include "paziresh.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "common/schema.h"
#include "common/text_services.h"
#include "dialogs/visit_history.h"
#include "entry/entry_support.h"
#include "entry/prescription_rules.h"
#include "entry/prescription_store.h"
#include "platform/maskedbox.h"
#include "platform/messages.h"
#include "platform/xpcombo.h"
#include "reception_lookups.h"
#include "reception_rules.h"
#include "refdata/codes.h"
#include "refdata/registry_support.h"
#include "ui_paziresh.h"

using clinic::Criteria;
using clinic::Recordset;

paziresh::paziresh(QWidget* parent) : EntryWindow(parent), ui(std::make_unique<Ui::paziresh>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("paziresh"));
    bindControls();
    setupCore();
    connectHandlers();
}

paziresh::~paziresh() { closeDatabase(); }

void paziresh::bindControls()
{
    bindFrame(*ui);
    Text4 = ui->Text4; Text5 = ui->Text5;
    Label1 = ui->Label1; Label2 = ui->Label2; Label3 = ui->Label3; Label4 = ui->Label4;
    Label9 = ui->Label9; Label10 = ui->Label10; Label11 = ui->Label11; Label12 = ui->Label12;
    Label13 = ui->Label13; Label14 = ui->Label14; Label15 = ui->Label15; Label17 = ui->Label17;
    Label18 = ui->Label18; Label22 = ui->Label22; Label24 = ui->Label24; Label25 = ui->Label25;
    Label26 = ui->Label26; Label29 = ui->Label29; Label30 = ui->Label30; Label32 = ui->Label32;
    Label33 = ui->Label33; Label34 = ui->Label34; Label43 = ui->Label43; Label49 = ui->Label49;
    Label52 = ui->Label52; Label56 = ui->Label56;
    Command6 = ui->Command6; Command15 = ui->Command15;

    for (platform::MaskEdBox* box : {Text17, Text18})
        box->setMask(entry::dateMask());
    text8->setMask(entry::validityMask());
    // Typed text in Combo1 never becomes an item.
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setCurrentIndex(-1);
}

void paziresh::connectHandlers()
{
    connectFrame([this] { Command1_Click(); }, [this] { Command14_Click(); }, [this] { Command13_Click(); });
    connect(Command15, &QPushButton::clicked, this, [this] { Command15_Click(); });
    connect(Text7, &QLineEdit::textChanged, this, [this] { Text7_Change(); });
    connect(Text9, &QLineEdit::textChanged, this, [this] { Text9_Change(); });
    connectKeys();
    connectPricing();
    connectRegions();
}

void paziresh::closeDatabase()
{
    m_lookups.reset();
    sk2.reset();
    closeFrame();
}

// ---------------------------------------------------------------------------------------------
void paziresh::Form_Load()
{
    adfild();
    p_control = true;
    m_copayPerK = 0;
    m_insurerShare = 0;
    m_storedKey = 0;

    fillPatientWords();

    Timer1->stop();
    setKeyPreview(true);
    move(x(), 3);  // 50 twips below the top of the screen

    openConnection();
    emptyScratchLists();
    m_lookups = std::make_unique<reception::Lookups>(*dbs);

    // The browse set of an empty claim month: the window never sets one.
    rsn = std::make_unique<Recordset>(*dbs, QStringLiteral("khadamat"), prescription::claimMonth(QStringLiteral("")));
    openTables();
    sk2 = openTable(QStringLiteral("sick"));
    reopenScratchLists();
    fillReferenceLists();

    Command1_Click();
}

void paziresh::Form_Unload()
{
    Timer1->stop();
    closeDatabase();
}

void paziresh::Form_KeyDown(QKeyEvent* event, bool& handled)
{
    handled = entry::functionKey(event->key(), [this] { Command1_Click(); }, [this] { Command14_Click(); },
                                 [this] { Command13_Click(); });
}

void paziresh::openrsn()
{
    rsn = std::make_unique<Recordset>(*dbs, QStringLiteral("khadamat"), Criteria(),
                                      QStringLiteral("bimar_code"));
}

// ---------------------------------------------------------------------------------------------
// New: the predicted key, the boxes emptied in their order (each change step runs), the
// window's own scratch lists emptied.
void paziresh::Command1_Click()
{
    registry::guarded("Command1_Click", [&] {
        if (!dbs)
            return;
        m_storedKey = 0;
        khdm->setText(prescription::predictedKey(*dbs));
        clearForNew();
        emptyScratchLists();
        reopenScratchLists();
    });
}

void paziresh::clearForNew()
{
    using entry::setBoxText;
    ListBox1->clear();
    setBoxText(Text34, QString());
    bimar->setText(QStringLiteral("0"));
    m_patient.reset();
    List1->clear();
    ListBox2->clear();
    setBoxText(Text41, QString());
    setBoxText(Text1, QString());
    List2->clear();
    for (QLineEdit* box : {Text2, Text3, Text7})
        setBoxText(box, QString());
    entry::clearDate(text8, entry::validityMask());
    for (QLineEdit* box : {Text9, Text10, Text11, Text14, Text15})
        setBoxText(box, QString());
    entry::clearDate(Text17, entry::dateMask());
    entry::clearDate(Text18, entry::dateMask());
    for (QLineEdit* box : {Text21, Text23, Text24, Text25, Text26})
        setBoxText(box, QString());
    XPCombo1->setText(codes::maleWord());
    XPCombo6->setText(entry::otherDiagnosesTitle());
    XPCombo7->setText(QString());
}

// ---------------------------------------------------------------------------------------------
// Delete: a prescription this window stored goes with its four lists, in one transaction; a
// record never stored only loses its scratch rows (the key it shows is a prediction, perhaps
// another window's new prescription). Payments stay.
void paziresh::Command13_Click()
{
    if (!dbs)
        return;
    // After a save khdm holds the stored key; before one only the scratch rows go.
    entry::deleteAsked(*dbs, khdm->text(), m_storedKey != 0, [this] { Command1_Click(); },
                       [this] { openrsn(); }, "Command13_Click");
}

// ---------------------------------------------------------------------------------------------
double paziresh::maxp()
{
    const std::optional<qint64> next = reception::nextFileNumber(*dbs);
    if (!next)
        return 1;
    Text1->setText(QString::number(*next));
    return static_cast<double>(*next);
}

// ---------------------------------------------------------------------------------------------
void paziresh::Command15_Click()
{
    if (Text7->text().trimmed().isEmpty()) {
        platform::Messages::ok(reception::historyNeedsBooklet());
        return;
    }
    dialogs::VisitHistoryWindow::showFor<moraje2>(this);
}

QString paziresh::historyPatientKey() const { return bimar->text(); }

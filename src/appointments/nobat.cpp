// The visit list: load, the booklet lookup, the patient frame, the store and the picked row,
// the Enter chain.

#include "nobat.h"

#include <QCheckBox>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <utility>

#include "common/persian_date_check.h"
#include "entry/entry_support.h"
#include "entry/key_routing.h"
#include "platform/flexgrid.h"
#include "platform/maskedbox.h"
#include "platform/messages.h"
#include "platform/number_boxes.h"
#include "platform/xpcombo.h"
#include "reception_lookups.h"
#include "refdata/codes.h"
#include "refdata/registry_rules.h"
#include "refdata/registry_support.h"
#include "ui_nobat.h"

using entry::setBoxText;

namespace {

// Each write below lays the text out again, so only real changes are written: a keystroke
// after a number nobody has finds the frame empty already.
void setComboText(platform::XPCombo* combo, const QString& text)
{
    if (combo->Text() != text)
        combo->setText(text);
}

void emptyDate(platform::MaskEdBox* box, const QString& mask)
{
    QString blank = mask;
    blank.replace(QLatin1Char('#'), platform::MaskEdBox::promptChar());
    if (box->Mask() != mask || box->Text() != blank)
        entry::clearDate(box, mask);
}

// A stored date: in the mask when it fits, whole and unmasked when it does not.
void showDate(platform::MaskEdBox* box, const registry::DateShown& d, const QString& mask)
{
    if (d.text.isEmpty()) {
        emptyDate(box, mask);
        return;
    }
    if (box->Mask() == (d.masked ? mask : QString()) && box->Text() == d.text)
        return;
    entry::showDate(box, {d.text, d.masked}, mask);
}

// Enter moves the focus on along the edit row.
const QHash<QString, QString>& enterChain()
{
    static const QHash<QString, QString> chain = {
        {QStringLiteral("Check2"), QStringLiteral("Text9")},  {QStringLiteral("Text9"), QStringLiteral("Text32")},
        {QStringLiteral("Text32"), QStringLiteral("Text33")}, {QStringLiteral("Text33"), QStringLiteral("Text11")},
        {QStringLiteral("Text11"), QStringLiteral("Text10")}, {QStringLiteral("Text10"), QStringLiteral("Command1")},
    };
    return chain;
}

}  // namespace

nobat::nobat(QWidget* parent) : platform::Window(parent), ui(std::make_unique<Ui::nobat>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("nobat"));
    bindControls();
    // A typed number is looked up at every key, but says "nobody" only on Enter or on
    // leaving the box, so a number can be typed through prefixes nobody has. A number written
    // by the program (an opener) is looked up whole at once. Qt tells an edit by the user
    // (textEdited) just before the change itself.
    connect(Text7, &QLineEdit::textEdited, this, [this] { m_typedChange = true; });
    connect(Text7, &QLineEdit::textChanged, this, [this] {
        if (std::exchange(m_typedChange, false))
            Text7_Typed();
        else
            Text7_Change();
    });
    Text7->installEventFilter(this);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(MSHFlexGrid1, &platform::FlexGrid::DblClick, this, [this] { MSHFlexGrid1_DblClick(); });
}

nobat::~nobat() { closeDatabase(); }

void nobat::bindControls()
{
    Text1 = ui->Text1; Text2 = ui->Text2; Text3 = ui->Text3; Text4 = ui->Text4; Text5 = ui->Text5;
    Text7 = ui->Text7; Text9 = ui->Text9; Text10 = ui->Text10; Text11 = ui->Text11; Text37 = ui->Text37;
    Text38 = ui->Text38; Text39 = ui->Text39; Text40 = ui->Text40;
    Text6 = ui->Text6; text8 = ui->text8; Text32 = ui->Text32; Text33 = ui->Text33;
    XPCombo1 = ui->XPCombo1; XPCombo2 = ui->XPCombo2; XPCombo3 = ui->XPCombo3; XPCombo9 = ui->XPCombo9;
    Check2 = ui->Check2;
    bimar = ui->bimar;
    Label1 = ui->Label1; Label14 = ui->Label14; Label15 = ui->Label15; Label16 = ui->Label16;
    Label17 = ui->Label17; Label18 = ui->Label18; Label19 = ui->Label19; Label20 = ui->Label20;
    Command1 = ui->Command1; Command2 = ui->Command2; Command6 = ui->Command6; Command9 = ui->Command9;
    Command15 = ui->Command15;
    MSHFlexGrid1 = ui->MSHFlexGrid1;

    Text6->setMask(visitlist::dateMask());
    text8->setMask(visitlist::validityMask());
    Text32->setMask(visitlist::dateMask());
    Text33->setMask(visitlist::timeMask());
}

void nobat::closeDatabase()
{
    m_lookups.reset();
    dbs.reset();
}

// ---------------------------------------------------------------------------------------------
void nobat::Form_Load()
{
    XPCombo1->AddItem(codes::maleWord());
    XPCombo1->AddItem(codes::femaleWord());
    for (const QString& w : codes::fundWords())
        XPCombo9->AddItem(w);
    for (const QString& w : visitlist::bookletKindWords())
        XPCombo3->AddItem(w);

    setKeyPreview(true);
    move(x(), 3);  // 50 twips below the top of the screen

    dbs = std::make_unique<clinic::Connection>(clinic::DataFolder::databaseFile());
    m_lookups = std::make_unique<reception::Lookups>(*dbs);
    {
        clinic::Recordset bime(*dbs, QStringLiteral("bime"));
        for (bime.moveFirst(); bime.hasCurrent() && !bime.eof(); bime.moveNext())
            XPCombo2->AddItem(bime.text(QStringLiteral("bim_name")));
    }

    MSHFlexGrid1->setRows(visitlist::Rows);
    MSHFlexGrid1->setCols(visitlist::Cols);
    MSHFlexGrid1->setFixedRows(1);
    MSHFlexGrid1->setFixedCols(0);
    const QVector<int> widths = visitlist::widths();
    for (int c = 0; c < visitlist::Cols; ++c)
        MSHFlexGrid1->setColWidth(c, widths[c]);
    // The patient's key column is narrow to keep it out of sight: hidden, its header unseen.
    MSHFlexGrid1->setColumnHidden(visitlist::Cols - 1, true);
    m_rows = visitlist::VisitRows();
    copyCells();
    MSHFlexGrid1->setRow(0);

    Text9->setText(QStringLiteral("1"));
    tst = 0;
}

void nobat::Form_Unload() { closeDatabase(); }

void nobat::Form_KeyDown(QKeyEvent* event, bool& handled)
{
    handled = false;
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return;
    QWidget* box = focusWidget();
    if (!box)
        return;
    if (box == Text7) {
        if (m_missPending)
            reportMiss();
        else if (m_patient)
            Text9->setFocus();
        handled = true;
        return;
    }
    const auto next = enterChain().constFind(box->objectName());
    if (next == enterChain().constEnd())
        return;
    entry::focusBox(this, *next);
    handled = true;
}

nobat* nobat::showWindow() { return platform::Forms::show<nobat>(); }

void nobat::takeBooklet(const QString& booklet) { Text7->setText(booklet.trimmed()); }

// ---------------------------------------------------------------------------------------------
// The patient with the booklet box's number (trimmed) shown, or the frame emptied when nobody
// has it. True when found.
bool nobat::showBookletPatient()
{
    m_patient = m_lookups->patientByBooklet(Text7->text());
    if (m_patient)
        sik_show();
    else
        sik_new();
    return bool(m_patient);
}

// The booklet number, on every change: the first patient with that number (trimmed).
void nobat::Text7_Change()
{
    if (!m_lookups)
        return;
    m_missPending = false;
    registry::guarded("Text7_Change", [&] {
        if (showBookletPatient())
            Text9->setFocus();
        else
            reportMiss();
    });
}

// A key typed into the booklet box: a patient found is shown (the focus stays for the next
// digit); a number nobody has empties the frame and waits for Enter or the box's leaving.
void nobat::Text7_Typed()
{
    if (!m_lookups)
        return;
    m_missPending = false;
    registry::guarded("Text7_Change", [&] {
        if (!showBookletPatient())
            m_missPending = !Text7->text().trimmed().isEmpty();
    });
}

void nobat::reportMiss()
{
    m_missPending = false;
    platform::Messages::ok(visitlist::noPatientMessage());
    Text1->setFocus();
}

bool nobat::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Text7 && event->type() == QEvent::FocusOut && m_missPending)
        reportMiss();
    return platform::Window::eventFilter(watched, event);
}

void nobat::sik_show()
{
    if (!m_patient)
        return;
    const QSqlRecord& row = *m_patient;
    auto text = [&](const char* f) {
        const QVariant v = row.value(QLatin1String(f));
        return v.isNull() ? QString() : v.toString();
    };
    bimar->setText(text("s_autocode"));
    setBoxText(Text1, text("s_file"));
    setBoxText(Text2, text("s_family"));
    setBoxText(Text3, text("s_name"));
    setBoxText(Text4, text("s_melli"));
    {
        // The number as stored would only find this patient again.
        const QSignalBlocker quiet(Text7);
        setBoxText(Text7, text("s_bimcode"));
    }
    setBoxText(Text5, text("vazn"));
    setBoxText(Text40, text("ghad"));
    setBoxText(Text37, text("s_address"));
    setBoxText(Text39, text("tel"));
    setBoxText(Text38, text("mob"));
    showDate(Text6, registry::birthDateForDisplay(row.value(QStringLiteral("s_bdate"))), visitlist::dateMask());
    showDate(text8, visitlist::validityShown(row.value(QStringLiteral("s_db_validate"))), visitlist::validityMask());
    setComboText(XPCombo1, codes::sexDisplay(row.value(QStringLiteral("s_sex"))));
    setComboText(XPCombo2, text("insurer_title"));
    setComboText(XPCombo3, visitlist::bookletKindDisplay(row.value(QStringLiteral("s_daftar_k"))));
    setComboText(XPCombo9, codes::fundDisplay(row.value(QStringLiteral("box"))));
}

// A booklet number no patient has. Address and phones keep their text.
void nobat::sik_new()
{
    m_patient.reset();
    if (!bimar->text().isEmpty())
        bimar->setText(QString());
    for (QLineEdit* box : {Text2, Text3, Text4, Text5})
        setBoxText(box, QString());
    emptyDate(Text6, visitlist::dateMask());
    emptyDate(text8, visitlist::validityMask());
    setComboText(XPCombo9, codes::fundWords().first());
    setComboText(XPCombo1, codes::maleWord());
    setComboText(XPCombo2, codes::medicalServicesTitle());
    setComboText(XPCombo3, codes::bookletKindWords().first());
    if (tst == 1)
        setBoxText(Text1, QString());
    if (tst == 2)
        setBoxText(Text7, QString());
}

// ---------------------------------------------------------------------------------------------
visitlist::EditRow nobat::editRow() const
{
    visitlist::EditRow e;
    e.done = Check2->isChecked();
    e.number = Text9->text();
    e.date = Text32->Text();
    e.time = Text33->Text();
    e.note = Text11->text();
    e.amount = Text10->text();
    return e;
}

void nobat::copyCells()
{
    for (int r = 0; r < visitlist::Rows; ++r)
        for (int c = 0; c < visitlist::Cols; ++c)
            if (MSHFlexGrid1->TextMatrix(r, c) != m_rows.cell(r, c))
                MSHFlexGrid1->setTextMatrix(r, c, m_rows.cell(r, c));
}

void nobat::showOffer(const visitlist::Offer& offer)
{
    MSHFlexGrid1->setRow(offer.row);
    if (offer.date.isEmpty())
        entry::clearDate(Text32, visitlist::dateMask());
    else
        Text32->setText(offer.date);
    if (offer.time)
        Text33->setText(*offer.time);
    Text9->setText(QString::number(offer.row));
    Text32->setFocus();
}

// Store: the edit row into the current row (or the first free one when the row box is
// blank), appended to nobat_temp, and the row below offered.
void nobat::Command1_Click()
{
    if (!dbs)
        return;
    if (auto* caption = findChild<QLabel*>(QStringLiteral("Label22"));
        !DateBoxAccepted(Text32->Text(), caption ? caption->text() : QString()) || !platform::numberBoxesRead(this))
        return;
    registry::guarded("Command1_Click", [&] {
        visitlist::VisitRows::StoreResult result;
        try {
            result = m_rows.store(editRow(), bimar->text(), [&](int row) {
                copyCells();
                MSHFlexGrid1->setRow(row);
                savedata();
            });
        } catch (...) {
            copyCells();  // the row as it was
            throw;
        }
        switch (result.outcome) {
        case visitlist::VisitRows::Outcome::NoPatient:
            platform::Messages::ok(visitlist::noPatientMessage());
            return;
        case visitlist::VisitRows::Outcome::TooMany:
            platform::Messages::ok(visitlist::tooManyMessage());
            return;
        case visitlist::VisitRows::Outcome::Stored:
            break;
        }
        copyCells();
        showOffer(result.offer);
    });
}

void nobat::savedata()
{
    if (!dbs)
        return;
    const auto v = m_rows.visit(MSHFlexGrid1->Row());
    if (!v)
        return;
    dbs->exec(QStringLiteral("INSERT INTO nobat_temp (scode, jradif, jdate, jsaat, jcommant, jmablagh) "
                             "VALUES (?, ?, ?, ?, ?, ?)"),
              {v->scode, v->jradif, v->jdate, v->jsaat, v->jcommant, v->jmablagh});
}

void nobat::MSHFlexGrid1_DblClick()
{
    if (const auto offer = m_rows.pick(MSHFlexGrid1->Row(), editRow()))
        showOffer(*offer);
}

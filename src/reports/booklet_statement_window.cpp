/*
 * Shared logic of the booklet statement windows: a subclass passes its Setup and calls
 * takeControls, which wires the signals. Form_Load prepares the tables, opens db with the insurer
 * list, empties the statement table, locks the insurer box to the Setup title and fills the period
 * boxes. Command1 computes the statement into `computed` and shows its figures; after any
 * corrections Command3 writes the boxes back and prints with the layout Combo1 names. Text10 and
 * Text9 keep text8 as their sum throughout.
 */
#include "booklet_statement_window.h"

#include "common/text_services.h"
#include "platform/box_number.h"
#include "platform/messages.h"
#include "reports/statement_window_support.h"

// These titles are both Combo1's items and the test in Command3: any other text picks cr2.
const char BookletStatementWindow::kLayout1[] = "گزارش شماره 1";
const char BookletStatementWindow::kLayout2[] = "گزارش شماره 2";

BookletStatementWindow::BookletStatementWindow(const Setup& setup, QWidget* parent)
    : platform::Window(parent), m_setup(setup)
{
}

BookletStatementWindow::~BookletStatementWindow() = default;

void BookletStatementWindow::wire()
{
    // Both dates take two digits for each part.
    Text1->setMask(QStringLiteral("##/##/##"));
    Text2->setMask(QStringLiteral("##/##/##"));
    Combo1->addItem(QString::fromUtf8(kLayout1));
    Combo1->addItem(QString::fromUtf8(kLayout2));
    // Choosing a month fills the period's from and to boxes.
    connect(XPCombo2, &platform::XPCombo::Click, this, &BookletStatementWindow::MonthToPeriod);
    // Both boxes recompute text8 on every change, whether typed or filled by computeAndShow.
    connect(Text10, &QLineEdit::textChanged, this, &BookletStatementWindow::UpdateGrandTotal);
    connect(Text9, &QLineEdit::textChanged, this, &BookletStatementWindow::UpdateGrandTotal);
    connect(Command1, &QPushButton::clicked, this, &BookletStatementWindow::Command1_Click);
    connect(Command3, &QPushButton::clicked, this, &BookletStatementWindow::Command3_Click);
    connect(Command2, &QPushButton::clicked, this, &BookletStatementWindow::Command2_Click);
}

void BookletStatementWindow::Form_Load()
{
    clinic::maketbl();
    statement_window::openAndListInsurers(db, XPCombo1);
    // Emptying needs a connection; with none it is skipped, and a database error is reported
    // instead of stopping the load.
    if (db) {
        try {
            statement::emptyStatementTable(*db);
        } catch (const clinic::DbError& e) {
            clinic::reportFailure(e, "Form_Load", QStringLiteral("Form_Loadخطا در "));
        }
    }
    XPCombo1->setText(m_setup.insurerTitle);
    XPCombo1->setEnabled(false);
    statement_window::fillPeriodBoxes(XPCombo2, Text3);
    // An initialLayout not in the list gives index −1, leaving Combo1 empty, so Command3 would
    // print with cr2.
    Combo1->setCurrentIndex(Combo1->findText(m_setup.initialLayout));
    ProgBarXP1->setValue(0);
}

// Only the connection is dropped; `computed` is kept.
void BookletStatementWindow::Form_Unload() { db.reset(); }

void BookletStatementWindow::MonthToPeriod() { statement_window::monthToPeriod(XPCombo2, Text3, Text1, Text2); }

void BookletStatementWindow::UpdateGrandTotal()
{
    // Example: Text10 "1200" and Text9 "300" put 1500 in text8, in the form NumberText gives.
    text8->setText(NumberText(platform::numberInBox(Text10) + platform::numberInBox(Text9)));
}

// text8 is not a figure: it follows Text10 and Text9.
statement_window::FigureBoxes BookletStatementWindow::figureBoxes() const
{
    using F = statement::Figures;
    // Both computeAndShow and writeBack use this one list, so a box added here is filled and read
    // back alike.
    return {
        {Text4, &F::kd_ted},
        {Text5, &F::kd_mab},
        {Text10, &F::sa_mab},
        {Text6, &F::kf_ted},
        {Text7, &F::kf_mab},
        {Text9, &F::r_mab},
        {Text12, &F::ted_noskhe},
        {Text13, &F::mab_jam},
    };
}

void BookletStatementWindow::Command1_Click()
{
    // Each click replaces the previous result.
    computed = statement_window::computeAndShow(
        db, statement_window::input(m_setup.kind, XPCombo1, Text1, Text2, XPCombo2, Text3), ProgBarXP1,
        figureBoxes());
}

void BookletStatementWindow::Command3_Click()
{
    // Nothing prints unless writeBack succeeds; both templates are set again on each print.
    if (!statement_window::writeBack(db, m_setup.kind, computed, figureBoxes(), m_setup.dropNegative))
        return;
    Cr1.setReportFileName(platform::ReportControl::templatePath(m_setup.template1));
    cr2.setReportFileName(platform::ReportControl::templatePath(m_setup.template2));
    platform::ReportControl& chosen = Combo1->currentText() == QString::fromUtf8(kLayout1) ? Cr1 : cr2;
    chosen.setShowPreview(true);
    // Hidden only when the report runs, so a failed run leaves the window open.
    if (chosen.run())
        hide();
}

void BookletStatementWindow::Command2_Click() { platform::Forms::unload(this); }

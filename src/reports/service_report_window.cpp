/*
 * Drives a report window that collects a period and three optional filters, hands them to
 * service_report::run and prints one of its report templates. The subclass must call wire once its
 * controls exist, since wire stores the report choices and connects the boxes. Form_Load then
 * fills the boxes and clears every flag. Picking in a filter box ticks that box's flag, and after
 * each run the flags are set back from the run's outcome.
 */
#include "service_report_window.h"

#include <QSqlQuery>

#include "platform/messages.h"
#include "platform/typing.h"
#include "refdata/codes.h"
#include "reports/statement_window_support.h"

ServiceReportWindow::ServiceReportWindow(const service_report::Switches& switches, QWidget* parent)
    : platform::Window(parent), m_switches(switches)
{
}

ServiceReportWindow::~ServiceReportWindow() = default;

void ServiceReportWindow::wire(const QList<Choice>& choices)
{
    m_choices = choices;
    Text1->setMask(QStringLiteral("##/##/##"));
    Text2->setMask(QStringLiteral("##/##/##"));
    platform::declareKind(Text3, platform::ValueKind::Code);
    connect(XPCombo2, &platform::XPCombo::Click, this, &ServiceReportWindow::MonthToPeriod);
    connect(XPCombo1, &platform::XPCombo::Click, this, &ServiceReportWindow::XPCombo1_Click);
    connect(XPCombo9, &platform::XPCombo::Click, this, &ServiceReportWindow::XPCombo9_Click);
    connect(XPCombo4, &platform::XPCombo::Click, this, &ServiceReportWindow::XPCombo4_Click);
    connect(Command3, &QPushButton::clicked, this, &ServiceReportWindow::Command3_Click);
}

void ServiceReportWindow::Form_Load()
{
    statement_window::openAndListInsurers(db, XPCombo1);
    if (db && XPCombo1->count() == 0)
        platform::Messages::ok(QString::fromUtf8(service_report::kNoInsurers));
    // The texts are set after the lists are filled, so each box opens on its all-items text. With
    // the flags cleared below, no filter applies until the user picks or ticks one.
    XPCombo1->setText(QString::fromUtf8(service_report::kAllInsurers));
    Check1->setChecked(false);
    Check3->setChecked(false);
    Check2->setChecked(false);
    // The booklet words depend on this window's Switches, matching what bookletFilterCode reads
    // for the same Booklets value.
    for (const QString& word : service_report::bookletList(m_switches.booklets))
        XPCombo4->AddItem(word);
    XPCombo4->setText(QString::fromUtf8(service_report::kAllBooklets));
    for (const QString& word : codes::fundWords())
        XPCombo9->AddItem(word);
    XPCombo9->setText(QString::fromUtf8(service_report::kAllFunds));
    statement_window::fillPeriodBoxes(XPCombo2, Text3);
    ProgBarXP1->setValue(0);
}

void ServiceReportWindow::Form_Unload() { db.reset(); }

void ServiceReportWindow::MonthToPeriod() { statement_window::monthToPeriod(XPCombo2, Text3, Text1, Text2); }

void ServiceReportWindow::XPCombo1_Click() { Check1->setChecked(true); }
void ServiceReportWindow::XPCombo9_Click() { Check2->setChecked(true); }
void ServiceReportWindow::XPCombo4_Click() { Check3->setChecked(true); }

void ServiceReportWindow::Command3_Click()
{
    service_report::Request r;
    r.first = Text1->Text();
    r.last = Text2->Text();
    r.insurer = {Check1->isChecked(), XPCombo1->Text()};
    r.fund = {Check2->isChecked(), XPCombo9->Text()};
    r.booklet = {Check3->isChecked(), XPCombo4->Text()};
    service_report::Outcome out;
    // Each run gets a fresh connection. On a DbError the failure is reported, the flags stay as
    // they were and nothing prints.
    try {
        clinic::Connection c;
        out = service_report::run(c, m_switches, r);
    } catch (const clinic::DbError& e) {
        clinic::reportFailure(e, "Command3_Click", QStringLiteral("Command3_Clickخطا در "));
        return;
    }
    // The run unticks a flag whose text names no code, and the boxes show this before any print.
    Check1->setChecked(out.insurerTicked);
    Check2->setChecked(out.fundTicked);
    Check3->setChecked(out.bookletTicked);
    if (out.stopped)
        return;
    // Every control gets its template path before any control runs.
    for (const Choice& choice : std::as_const(m_choices))
        choice.control->setReportFileName(platform::ReportControl::templatePath(choice.templateName));
    // Choices are tried in wire's order, and the first with no option or a checked option prints.
    // The loop ends after that one attempt whether or not it succeeded, and the window hides only
    // when run returns true. If no option is checked, nothing prints.
    for (const Choice& choice : std::as_const(m_choices)) {
        if (choice.option && !choice.option->isChecked())
            continue;
        choice.control->setShowPreview(true);
        if (choice.control->run())
            hide();
        return;
    }
}

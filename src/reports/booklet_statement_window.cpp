#include "booklet_statement_window.h"

#include "common/text_services.h"
#include "platform/messages.h"
#include "platform/typing.h"
#include "reports/statement_window_support.h"

const char BookletStatementWindow::kLayout1[] = "گزارش شماره 1";
const char BookletStatementWindow::kLayout2[] = "گزارش شماره 2";

BookletStatementWindow::BookletStatementWindow(const Setup& setup, QWidget* parent)
    : platform::Window(parent), m_setup(setup)
{
}

BookletStatementWindow::~BookletStatementWindow() = default;

void BookletStatementWindow::wire()
{
    Text1->setMask(QStringLiteral("##/##/##"));
    Text2->setMask(QStringLiteral("##/##/##"));
    for (QLineEdit* box : {Text3, Text4, Text5, Text10, Text6, Text7, Text9, Text12, Text13, text8})
        platform::digitBox(box);
    Combo1->addItem(QString::fromUtf8(kLayout1));
    Combo1->addItem(QString::fromUtf8(kLayout2));
    connect(XPCombo2, &platform::XPCombo::Click, this, &BookletStatementWindow::MonthToPeriod);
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
    if (db) {
        try {
            statement::emptyStatementTable(*db);
        } catch (const clinic::DbError& e) {
            platform::Messages::ok(QStringLiteral("Form_Loadخطا در ") + QLatin1Char('\n') + e.message());
        }
    }
    XPCombo1->setText(m_setup.insurerTitle);
    XPCombo1->setEnabled(false);
    statement_window::fillPeriodBoxes(XPCombo2, Text3);
    Combo1->setCurrentIndex(Combo1->findText(m_setup.initialLayout));
    ProgBarXP1->setValue(0);
}

void BookletStatementWindow::Form_Unload() { db.reset(); }

void BookletStatementWindow::MonthToPeriod() { statement_window::monthToPeriod(XPCombo2, Text3, Text1, Text2); }

void BookletStatementWindow::UpdateGrandTotal()
{
    text8->setText(NumberText(LeadingNumber(Text10->text().trimmed()) + LeadingNumber(Text9->text().trimmed())));
}

void BookletStatementWindow::Command1_Click()
{
    statement::Input in;
    in.kind = m_setup.kind;
    in.insurerText = XPCombo1->Text();
    in.first = Text1->Text();
    in.last = Text2->Text();
    in.month = XPCombo2->Text();
    in.year = Text3->text();
    const auto result = statement_window::compute(db, in, ProgBarXP1, QStringLiteral("Command1_Click"));
    computed.reset();
    if (!result || result->outcome != statement::Outcome::Computed)
        return;
    computed = result->row;
    const statement::Figures& f = result->row.figures;
    Text4->setText(NumberText(f.kd_ted));
    Text5->setText(NumberText(f.kd_mab));
    Text10->setText(NumberText(f.sa_mab));
    Text6->setText(NumberText(f.kf_ted));
    Text7->setText(NumberText(f.kf_mab));
    Text9->setText(NumberText(f.r_mab));
    Text12->setText(NumberText(f.ted_noskhe));
    Text13->setText(NumberText(f.mab_jam));
}

void BookletStatementWindow::Command3_Click()
{
    if (!computed)
        return;
    const QString failed = QString::fromUtf8(statement::kPrintFailed);
    statement::Figures f;
    double kh_mab = 0;
    const bool read = statement_window::readCount(Text4, f.kd_ted) && statement_window::readAmount(Text5, kh_mab)
                      && statement_window::readCount(Text6, f.kf_ted) && statement_window::readAmount(Text7, f.kf_mab)
                      && statement_window::readCount(Text12, f.ted_noskhe)
                      && statement_window::readAmount(Text13, f.mab_jam)
                      && statement_window::readAmount(Text10, f.sa_mab) && statement_window::readAmount(Text9, f.r_mab);
    if (!read || !db) {
        platform::Messages::ok(failed);
        return;
    }
    try {
        statement::writePrintRow(*db, m_setup.kind, *computed, f, kh_mab, m_setup.dropNegative);
    } catch (const clinic::DbError&) {
        platform::Messages::ok(failed);
        return;
    }
    if (m_setup.dropNegative && f.ted_noskhe < 0)
        computed.reset();
    Cr1.setReportFileName(platform::ReportControl::templatePath(m_setup.template1));
    cr2.setReportFileName(platform::ReportControl::templatePath(m_setup.template2));
    platform::ReportControl& chosen = Combo1->currentText() == QString::fromUtf8(kLayout1) ? Cr1 : cr2;
    chosen.setShowPreview(true);
    if (chosen.run())
        hide();
}

void BookletStatementWindow::Command2_Click() { platform::Forms::unload(this); }

// The signature sheet (Command10, paper size ppr): the prescription on show, saved or not,
// written into rep_emza and printed through the report control; the window then hides.

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "entry/inp_khedmat.h"
#include "entry/signature_sheet.h"
#include "platform/flexgrid.h"
#include "platform/maskedbox.h"
#include "platform/report_control.h"
#include "platform/xpcombo.h"

namespace {
// The main window's clinic-name label, as the login wrote it; its design text while no main
// window is loaded.
QString clinicName()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("mainS"))
            if (const auto* label = w->findChild<QLabel*>(QStringLiteral("Label17")))
                return label->text();
    return QString::fromUtf8(signature_sheet::kClinicDesignText);
}
}  // namespace

void inp_khedmat::connectPrint()
{
    crx1 = new platform::ReportControl(this);
    crx2 = new platform::ReportControl(this);
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
}

signature_sheet::Source inp_khedmat::signatureSheetSource() const
{
    signature_sheet::Source s;
    s.clinicName = clinicName();
    s.bookletNumber = Text7->text();
    s.familyName = Text2->text();
    s.firstName = Text3->text();
    s.address = Text37->text();
    s.mobile = Text38->text();
    s.landline = Text39->text();
    s.physicianFamily = Text10->text();
    s.physicianFirst = Text11->text();
    s.visitDate = Text17->Text();
    s.diagnosis = XPCombo6->Text();
    s.regionCount = Text25->text();
    s.regionLabels = {Label64->text(), Label65->text(), Label66->text(), Label67->text()};
    s.serviceSummary = Label44->text();
    for (int row = 1; row <= 20; ++row)
        s.visitDates << (row < MSHFlexGrid1->Rows() ? MSHFlexGrid1->TextMatrix(row, 1) : QString());
    return s;
}

void inp_khedmat::Command10_Click()
{
    if (signature_sheet::print(signatureSheetSource(), ppr->currentText(), *crx1, *crx2))
        hide();   // keeps all its state; the main window shows it again as it was
}

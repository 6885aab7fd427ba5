// The prescription window's ways out: the patient's visit history, the clinical file, the
// patient and physician lookups, the note on the claim month and the print of the window.
// The other windows write back through the owner interfaces implemented here.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "clinical/frm_files.h"
#include "common/text_services.h"
#include "dialogs/people_lookup.h"
#include "dialogs/visit_history.h"
#include "entry_support.h"
#include "inp_khedmat.h"
#include "platform/maskedbox.h"
#include "platform/messages.h"
#include "platform/print_window.h"
#include "platform/xpcombo.h"

namespace {
const char kBookletFirst[] = "شماره دفترچه فردي را که سابقه اش را مي خواهيد بايد قبلا وارد شده باشد";
const char kPatientFirst[] =
    "ابتدا مشخص کنيد که بيمار چه کسي است، سپس اقدام به باز نمودن پرونده اش نماييد";
const char kClaimMonthNote[] =
    "آخرين جلسه به منظور تعيين ماه ارسال اين نسخه به بيمه است و اين نسخه در ماه ثبت شده در اين "
    "قسمت ارسال خواهد شد";
}  // namespace

void inp_khedmat::connectLinks()
{
    connect(Command15, &QPushButton::clicked, this, [this] { Command15_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Command16, &QPushButton::clicked, this, [this] { Command16_Click(); });
    connect(Command19, &QPushButton::clicked, this, [this] { Command19_Click(); });
}

void inp_khedmat::Command15_Click()
{
    if (Text7->text().trimmed().isEmpty()) {
        platform::Messages::ok(QString::fromUtf8(kBookletFirst));
        return;
    }
    dialogs::VisitHistoryWindow::showFor<moraje>(this);
}

void inp_khedmat::Command6_Click()
{
    if (LeadingNumber(bimar->text().trimmed()) <= 0) {
        platform::Messages::ok(QString::fromUtf8(kPatientFirst));
        return;
    }
    frm_files* file = platform::Forms::show<frm_files>();
    for (const QString& control : frm_files::patientFrameControls()) {
        QString text;
        if (auto* masked = findChild<platform::MaskEdBox*>(control))
            text = masked->Text();  // as it stands, mask characters included
        else if (auto* combo = findChild<platform::XPCombo*>(control))
            text = combo->Text();
        else if (auto* box = findChild<QLineEdit*>(control))
            text = box->text();
        file->setPatientText(control, text);
    }
    file->bimar->setText(bimar->text());
    file->showoffile();
}

void inp_khedmat::Command9_Click() { srchfnsik::showFor(this); }

void inp_khedmat::Command8_Click() { srchfn::showFor(this); }

void inp_khedmat::Command16_Click() { platform::Messages::ok(QString::fromUtf8(kClaimMonthNote)); }

// A window that cannot be printed (no printer) is passed over without a word.
void inp_khedmat::Command19_Click() { platform::printWindow(this); }

// ---------------------------------------------------------------------------------------------
// The visit history's owner.
QString inp_khedmat::historyPatientKey() const { return bimar->text(); }

void inp_khedmat::historyShowAll()
{
    {
        // Unticked quietly, then the filter step once.
        const QSignalBlocker quiet(Check3);
        Check3->setChecked(false);
    }
    Check3_Click();
}

bool inp_khedmat::historyFind(qint64 key)
{
    return rsn && rsn->findFirst(clinic::Criteria::equals(QStringLiteral("kh_autocode"), key));
}

void inp_khedmat::historyShow()
{
    entry::guarded(QStringLiteral("error on showfullrsn"), [&] { showfullrsn(); });
}

// ---------------------------------------------------------------------------------------------
// The lookups' owner.
clinic::Recordset* inp_khedmat::patientRecordset() { return sk.get(); }

clinic::Recordset* inp_khedmat::physicianRecordset() { return dr.get(); }

// The booklet number, then its lookup as the box's validation runs it: the first patient with
// that number, or a new patient that keeps it.
void inp_khedmat::handOverPatient(const QString& bookletNumber)
{
    // The same lookup as leaving the booklet box, so a pick behaves as a typed number.
    Text7->setText(bookletNumber);
    Text7_Validate(false);
}

void inp_khedmat::patientNotFound() { Text1->setText(QStringLiteral("0")); }

void inp_khedmat::handOverPhysician(const dialogs::PhysicianPick& pick)
{
    Text9->setText(pick.councilNumber);
    Text10->setText(pick.family);
    Text11->setText(pick.name);
    Text12->setText(pick.specialtyCode);
    Text13->setText(pick.nationalCode);
    doci->setText(pick.key);
    XPCombo4->setText(pick.groupWord);
}

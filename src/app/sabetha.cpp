/*
 * Edits the clinic's profile: Form_Load opens a connection and fills the boxes from
 * loadClinicProfile, and Command6 gathers the boxes into a ClinicProfile and writes it with
 * saveClinicProfile. The centre kind reaches the save through Text4, which Combo1's Validate fills
 * from the combo's text. After a successful save Timer1 steps m_notice every 100 ms, recolouring
 * the saved label until the notice ends and the label hides; Form_Unload stops the timer and drops
 * the connection.
 */
#include "sabetha.h"

#include "ui_sabetha.h"

#include <QPalette>

#include "common/failure_report.h"
#include "platform/messages.h"
#include "platform/number_boxes.h"

namespace {
const QString kSaved = QStringLiteral("ذخيره شد");
const QString kErrorIn = QStringLiteral("خطا در ");
}  // namespace

sabetha::sabetha(QWidget* parent) : platform::Window(parent), ui(std::make_unique<Ui::sabetha>())
{
    ui->setupUi(this);
    Text1 = ui->Text1;
    Text2 = ui->Text2;
    Text3 = ui->Text3;
    Text4 = ui->Text4;
    Text5 = ui->Text5;
    Text6 = ui->Text6;
    Text7 = ui->Text7;
    text8 = ui->text8;
    Text9 = ui->Text9;
    Text10 = ui->Text10;
    Text11 = ui->Text11;
    Text15 = ui->Text15;
    text16 = ui->text16;
    Combo1 = ui->Combo1;
    Command6 = ui->Command6;
    Label42 = ui->Label42;

    // Codes are typed left to right.
    for (QLineEdit* box : {Text1, Text3, Text5, Text6, Text10, Text11})
        box->setLayoutDirection(Qt::LeftToRight);


    // The notice's light colours are drawn on a dark ground so every step stays readable.
    Label42->setAutoFillBackground(true);
    QPalette pal = Label42->palette();
    // Dark ground and white text are the base; Timer1 later changes only the text colour.
    pal.setColor(QPalette::Window, QColor(0x1f, 0x3a, 0x68));
    pal.setColor(QPalette::WindowText, QColor(255, 255, 255));
    Label42->setPalette(pal);
    // The notice keeps the room its text needs while hidden, so showing and hiding it moves no
    // other control.
    Label42->ensurePolished();
    // Measured with the saved text in place, then cleared, so the minimum size fits the only text
    // the label shows.
    Label42->setText(kSaved);
    Label42->setMinimumSize(Label42->sizeHint().expandedTo(Label42->minimumSize()));
    Label42->setText(QString());
    QSizePolicy keepRoom = Label42->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    Label42->setSizePolicy(keepRoom);
    Label42->setVisible(false);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &sabetha::Timer1_Timer);

    connect(Combo1, &platform::XPCombo::Validate, this, &sabetha::Combo1_Validate);
    connect(Command6, &QPushButton::clicked, this, &sabetha::Command6_Click);
}

sabetha::~sabetha() = default;

void sabetha::Form_Load()
{
    Timer1->stop();
    try {
        m_conn = std::make_unique<clinic::Connection>();
        const auto profile = clinic::loadClinicProfile(*m_conn);
        // No stored profile: nothing is shown, and the open connection is kept for a later save.
        if (!profile)
            return;  // every box keeps its design text
        Text2->setText(profile->markazName);
        Text3->setText(profile->coCode);
        Text5->setText(profile->fanniNezamCode);
        Text6->setText(profile->fanniMelli);
        Text7->setText(profile->fanniName);
        text8->setText(profile->fanniFamily);
        Text9->setText(profile->address);
        Text10->setText(profile->tel);
        Text11->setText(profile->mob);
        Text15->setText(profile->city);
        text16->setText(profile->ostan);
        Text4->setText(clinic::CentreKind::word(profile->kind));
        Combo1->setText(clinic::CentreKind::comboText(profile->kind));
    } catch (const std::exception& e) {
        reportError("Form_Load", e);
    }
}

void sabetha::Form_Unload()
{
    Timer1->stop();
    m_conn.reset();
}

void sabetha::Combo1_Validate(bool& cancel)
{
    Q_UNUSED(cancel);
    Text4->setText(clinic::CentreKind::wordOnLeaving(Combo1->Text()));
}

void sabetha::Command6_Click()
{
    // When the number boxes do not read, nothing is gathered or saved.
    if (!platform::numberBoxesRead(this))
        return;
    clinic::ClinicProfile p;
    p.markazName = Text2->text();
    p.coCode = Text3->text();
    // The kind comes from Text4's word, not the combo, so it is what Combo1's Validate last wrote
    // there or what Form_Load put.
    p.kind = clinic::CentreKind::fromWord(Text4->text());
    p.fanniNezamCode = Text5->text();
    p.fanniMelli = Text6->text();
    p.fanniName = Text7->text();
    p.fanniFamily = text8->text();
    p.city = Text15->text();
    p.address = Text9->text();
    p.tel = Text10->text();
    p.mob = Text11->text();
    p.ostan = text16->text();
    try {
        // When the load could not open a connection, or after Form_Unload, the save opens its own.
        if (!m_conn)
            m_conn = std::make_unique<clinic::Connection>();
        clinic::saveClinicProfile(*m_conn, p);
    } catch (const std::exception& e) {
        // Nothing was written: no notice, the boxes keep what was typed.
        reportError("Command6_Click", e);
        return;
    }
    m_notice.start();
    Label42->setVisible(true);
    Label42->setText(kSaved);
    Timer1->start();
}

void sabetha::Timer1_Timer()
{
    // While tick reports a step, the label takes that step's colour; when it reports false the
    // label hides and the timer stops until the next save.
    if (m_notice.tick()) {
        showNoticeColour(m_notice.colourNumber());
        return;
    }
    Label42->setVisible(false);
    Timer1->stop();
}

void sabetha::showNoticeColour(qint32 number)
{
    QPalette pal = Label42->palette();
    pal.setColor(QPalette::WindowText, clinic::SavedNotice::toColor(number));
    Label42->setPalette(pal);
}

void sabetha::reportError(const char* procedure, const std::exception& e)
{
    clinic::reportFailure(e, procedure, QLatin1String(procedure) + kErrorIn, false);
}

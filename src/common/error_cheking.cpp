/*
 * Shows the failed field checks of an entry window's save and makes the count and the list blink.
 * The static check calls reach the window through platform::Forms::get. beginCheck clears List1,
 * addFailure appends a line, and finishCheck either unloads the window or writes the count into
 * Label2 and brings it to the front. Form_Load resets the counter and starts the 100 ms timer
 * whose ticks drive the blink.
 */
#include "common/error_cheking.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ui_error_cheking.h"

namespace {
// Ends every line of the list, after the caption of the field that failed.
const char kFailureSuffix[] = " بدرستي وارد نشده است";

// The blink counter's steps: two ticks of one colour pair, then four of the other.
const int kBlinkStep = 6000;
// With a step of 6000, the ticks at 6000 and 12000 are below 16800 and paint the first pair. The
// ticks at 18000, 24000 and 30000 paint the second pair. At 36000 the counter passes 33600 and is
// reset to 0 without painting, so the second pair stays up for a fourth tick.
const int kFirstPhaseEnd = 16800;
const int kCycleEnd = 33600;
}  // namespace

error_cheking::error_cheking()
{
    Ui::error_cheking ui;
    ui.setupUi(this);
    Label1 = ui.Label1;
    Label2 = ui.Label2;
    Label3 = ui.Label3;
    Label4 = ui.Label4;
    Label5 = ui.Label5;
    List1 = ui.List1;
    Text1 = ui.Text1;
    Command1 = ui.Command1;

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &error_cheking::Timer1_Timer);
    connect(Command1, &QPushButton::clicked, this, &error_cheking::Command1_Click);

    // Gives Label2 and List1 their colours before the timer's first tick repaints them.
    paint(DarkRed, PaleRed);
}

void error_cheking::Form_Load()
{
    blinkCounter = 0;
    Timer1->start();
}

void error_cheking::Command1_Click() { platform::Forms::unload<error_cheking>(); }

void error_cheking::Timer1_Timer()
{
    blinkCounter += kBlinkStep;
    if (blinkCounter < kFirstPhaseEnd)
        paint(DarkRed, PaleGreen);
    else if (blinkCounter > kFirstPhaseEnd && blinkCounter < kCycleEnd)
        paint(Black, PaleRed);
    else if (blinkCounter > kCycleEnd)
        blinkCounter = 0;
}

void error_cheking::paint(const QColor& countColour, const QColor& listBackground)
{
    QPalette count = Label2->palette();
    count.setColor(QPalette::WindowText, countColour);
    Label2->setPalette(count);
    QPalette list = List1->palette();
    list.setColor(QPalette::Base, listBackground);
    List1->setPalette(list);
}

QString error_cheking::failureLine(const QString& caption)
{
    return caption + QString::fromUtf8(kFailureSuffix);
}

void error_cheking::beginCheck() { platform::Forms::get<error_cheking>()->List1->clear(); }

void error_cheking::addFailure(const QString& caption)
{
    platform::Forms::get<error_cheking>()->List1->addItem(failureLine(caption));
}

bool error_cheking::finishCheck()
{
    auto* w = platform::Forms::get<error_cheking>();
    const int count = w->List1->count();
    if (count == 0) {
        platform::Forms::unload<error_cheking>();
        return true;
    }
    w->Label2->setText(QString::number(count));
    platform::Forms::bringToFront(w);
    return false;
}

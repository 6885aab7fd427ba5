/*
 * Runs the main window: the constructor copies the designed widgets into members, colours the
 * clinic name and wires the clicks, and Form_Load fills the date header, hides and enables the
 * toolbar entries, opens the quote table and starts both timers. Timer1 feeds QuoteTicker through
 * clockMs, and when a hold ends seljomle draws a sentence number with random and looks it up in
 * sokhanan. Timer2 blinks Label17. Closing the window, by title bar or exit label, unloads every
 * window and quits.
 */
#include "mainS.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>

#include "app/settings.h"
#include "app/shell_widgets.h"
#include "common/database.h"
#include "common/persian_calendar.h"
#include "platform/messages.h"
#include "platform/shell.h"
#include "ui_mainS.h"

namespace {
// Weekday names, Sunday first.
const char* const kWeekdays[] = {"يکشنبه", "دوشنبه", "سه شنبه", "چهارشنبه",
                                 "پنج شنبه", "جمعه", "شنبه"};
// Shown when the quote sentences cannot be read; the window works without its strip.
const char kSentencesError[] = "خطا در خواندن جملات:\n%1";
}  // namespace

mainS::mainS()
{
    // The generated Ui object lives only in the constructor; the widgets belong to the window, so
    // only the pointers copied below stay in use.
    Ui::mainS ui;
    ui.setupUi(this);
    menuBar = ui.menuBar;
    Label3 = ui.Label3;
    Label4 = ui.Label4;
    Label5 = ui.Label5;
    Label6 = ui.Label6;
    Label13 = ui.Label13;
    Label14 = ui.Label14;
    Label17 = ui.Label17;
    Label18 = ui.Label18;
    Label7 = ui.Label7;
    Label8 = ui.Label8;
    Label9 = ui.Label9;
    Label10 = ui.Label10;
    Label11 = ui.Label11;
    Label12 = ui.Label12;
    Label15 = ui.Label15;
    Picture1 = ui.Picture1;
    sokhan = ui.sokhan;
    Command1 = ui.Command1;
    XPButton1 = ui.XPButton1;
    XPButton2 = ui.XPButton2;
    XPButton3 = ui.XPButton3;
    XPButton22 = ui.XPButton22;
    XPButton16 = ui.XPButton16;
    XPButton4 = ui.XPButton4;
    XPButton5 = ui.XPButton5;
    XPButton19 = ui.XPButton19;

    // Width and height are both fixed, starting at the expanded height; Command1 swaps between
    // this and CollapsedHeight.
    setFixedSize(width(), ExpandedHeight);

    QPalette name = Label17->palette();
    name.setColor(QPalette::WindowText, ClinicNameColour);
    Label17->setPalette(name);
    Picture1->setPixmap(ShellWidgets::logo(Picture1->minimumWidth()));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(200);
    connect(Timer1, &QTimer::timeout, this, &mainS::Timer1_Timer);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(500);
    connect(Timer2, &QTimer::timeout, this, &mainS::Timer2_Timer);

    // Set before Form_Load, so a test can replace clockMs and random between construction and
    // load; m_clock runs from construction on.
    m_clock.start();
    clockMs = [this] { return m_clock.elapsed(); };
    random = [] { return QRandomGenerator::global()->generateDouble(); };

    connect(Command1, &QPushButton::clicked, this, &mainS::Command1_Click);
    ShellWidgets::onClick(Label13, [this] { Label13_Click(); });
    ShellWidgets::onClick(Label14, [this] { Label14_Click(); });
    ShellWidgets::onClick(Label18, [this] { Label18_Click(); });
    ShellWidgets::onClick(Picture1, [this] { Picture1_Click(); });
    // Comes after the pointer copies, since it connects XPButton1 and the other category buttons
    // through them.
    wireToolbar();
}

mainS::~mainS() = default;

void mainS::Form_Load()
{
    setKeyPreview(true);
    const QDate today = QDate::currentDate();
    Label5->setText(TodayPersianDate());
    Label3->setText(QLocale::system().toString(today, QLocale::ShortFormat));
    Label4->setText(WeekdayName(today));
    // Every toolbar row starts hidden, and each entry whose window the catalog lacks starts
    // disabled.
    xpb2();
    enableEntries();
    try {
        m_db = std::make_unique<clinic::Connection>();
        m_sentences = std::make_unique<clinic::Recordset>(*m_db, QStringLiteral("sokhanan"));
        // Read once per load: a sentence with a larger recno added later is not drawn before the
        // window is loaded again.
        drawLimit = m_db->scalar(QStringLiteral("SELECT max(recno) FROM sokhanan")).toInt();
    } catch (const std::exception& e) {
        // Without the recordset seljomle returns at once, so the ticker never gets a sentence and
        // the strip keeps its design text; the timers still start below.
        m_sentences.reset();
        platform::Messages::ok(QString::fromUtf8(kSentencesError).arg(clinic::failureText(e, "mainS")),
                               {}, platform::Messages::Icon::Warning);
    }
    Timer1->start();
    Timer2->start();
}

QString mainS::WeekdayName(const QDate& date)
{
    // Qt counts Monday as 1 and Sunday as 7.
    return QString::fromUtf8(kWeekdays[date.dayOfWeek() % 7]);
}

void mainS::Timer1_Timer()
{
    // tick returns false while no sentence has been drawn or while a finished one is held, so the
    // label is rewritten only while characters are being added.
    if (ticker.tick(clockMs(), [this] { seljomle(); }))
        sokhan->setText(ticker.caption());
}

void mainS::seljomle()
{
    if (!m_sentences)
        return;
    // The shipped table numbers its sentences from 0 without gaps; drawing up to its largest
    // number keeps every draw (but those of deleted rows) a hit.
    lastDrawn = DrawSentenceNumber(random(), drawLimit);
    // Example: random 0.5 with drawLimit 9 gives nearbyint(4.5) = 4, so recno 4 is sought. On no
    // match the old sentence stays, fully shown, and is held for another five seconds.
    m_sentences->findFirst(clinic::Criteria::number(QStringLiteral("recno"), double(lastDrawn)));
    if (!m_sentences->noMatch())
        ticker.startSentence(m_sentences->text(QStringLiteral("jomle")));
}

void mainS::Timer2_Timer()
{
    QPalette p = Label17->palette();
    // Any colour other than the plain one turns back to plain, so the label settles into the two
    // colours.
    const bool plain = p.color(QPalette::WindowText) == ClinicNameColour;
    p.setColor(QPalette::WindowText, plain ? ClinicNameBlink : ClinicNameColour);
    Label17->setPalette(p);
}

void mainS::Command1_Click()
{
    // Any height but the collapsed one counts as expanded. The hold runs on the monotonic clock,
    // so a hold started before collapsing can end on the first tick after expanding.
    if (height() != CollapsedHeight) {
        Timer1->stop();
        setFixedHeight(CollapsedHeight);
    } else {
        Timer1->start();
        setFixedHeight(ExpandedHeight);
    }
}

void mainS::Label13_Click() { openWindow(QStringLiteral("frmAbout")); }

void mainS::Label14_Click()
{
    // Ends the program at once: no questions, nothing saved.
    platform::Forms::unloadAll();
    QCoreApplication::quit();
}

void mainS::Label18_Click() { showMinimized(); }

void mainS::Picture1_Click() { platform::Shell::open(AppSettings::organisationPageAddress()); }

void mainS::closeEvent(QCloseEvent* event)
{
    // Closing the main window from its title bar ends the program like the exit label; the
    // hidden login would otherwise keep it running with no window to reach.
    event->accept();
    Label14_Click();
}

void mainS::Form_KeyDown(QKeyEvent* event, bool& handled)
{
    handled = false;
    // Ctrl, Alt or Meta with a digit is not taken; handled stays false on every path.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return;
    // Main-row and numeric-pad digits alike (the pad differs only by its modifier).
    struct Category {
        QPushButton* button;
        void (mainS::*action)();
    };
    const Category categories[] = {
        {XPButton1, &mainS::XPButton1_Click},   {XPButton2, &mainS::XPButton2_Click},
        {XPButton3, &mainS::XPButton3_Click},   {XPButton22, &mainS::XPButton22_Click},
        {XPButton16, &mainS::XPButton16_Click}, {XPButton4, &mainS::XPButton4_Click},
        {XPButton5, &mainS::XPButton5_Click},
    };
    const int key = event->key();
    if (key < Qt::Key_1 || key > Qt::Key_7)
        return;
    // Key_1 to Key_7 are consecutive, so '4' gives index 3, XPButton22; XPButton19 has no digit.
    // The key of a disabled button does nothing.
    const Category& c = categories[key - Qt::Key_1];
    if (c.button->isEnabled())
        (this->*c.action)();
}

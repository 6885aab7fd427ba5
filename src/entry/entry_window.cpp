// The frame the three prescription windows share: load steps, scratch lists, browsing, the
// required-field check, Save's transaction and the saved notice.

#include "entry_window.h"

#include <QPushButton>
#include <QTimer>

#include "common/criteria.h"
#include "common/error_cheking.h"
#include "entry_support.h"
#include "field_keys.h"
#include "platform/xpcombo.h"
#include "prescription_rules.h"
#include "refdata/codes.h"
#include "refdata/registry_support.h"

using clinic::Criteria;
using clinic::Recordset;

// The notice's timer is made here rather than taken from a form, so every window has one before
// connectFrame connects its timeout; the 100 ms interval is the pace of the notice's fade.
EntryWindow::EntryWindow(QWidget* parent) : platform::Window(parent)
{
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
}

// Derived destructors run before this one, so a window's own recordsets are gone first; then the
// frame's recordsets close and the connection goes last.
EntryWindow::~EntryWindow() { closeFrame(); }

void EntryWindow::adfild()
{
    // Before openConnection has set strDBName, the data folder's database file is used instead.
    clinic::adfild(strDBName.isEmpty() ? clinic::DataFolder::databaseFile() : strDBName);
}

void EntryWindow::connectFrame(std::function<void()> newRecord, std::function<void()> save,
                               std::function<void()> remove)
{
    // The window itself is the context of each connection, so the handlers stop being called once
    // the window is destroyed.
    connect(Command1, &QPushButton::clicked, this, std::move(newRecord));
    connect(Command14, &QPushButton::clicked, this, std::move(save));
    connect(Command13, &QPushButton::clicked, this, std::move(remove));
    // Only a window that called bindBrowse before this has a show step and its four browse
    // buttons; the others leave them unconnected.
    if (m_showBrowsed) {
        connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
        connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
        connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
        connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    }
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
}

void EntryWindow::bindKeys(const QList<entry::KeyRoute>& routes, entry::KeySteps steps,
                           std::function<void(QWidget*)> left, std::function<void(QWidget*)> entered,
                           const QList<QWidget*>& more)
{
    // Only the address of `routes` is kept, so the list must outlive the window; the static table
    // of keyRoutes() does.
    m_keyRoutes = &routes;
    m_keySteps = std::move(steps);
    // Whatever `steps` carried for the insurer's forward move is replaced, so in every window it
    // reaches the fund box.
    m_keySteps.insurerForwardWhenFundOn = XPCombo9->objectName();
    entry::FieldKeyHandlers handlers;
    handlers.keyDown = [this](QWidget* box, int key) { return fieldKeyDown(box, key); };
    handlers.left = std::move(left);
    handlers.entered = std::move(entered);
    entry::connectFieldKeys(this, routes, handlers, more);
}

bool EntryWindow::fieldKeyDown(QWidget* box, int key)
{
    // A box outside the map, or a window whose map is not bound yet, gives false and the key keeps
    // its ordinary effect.
    const entry::KeyRoute* route = m_keyRoutes ? entry::keyRoute(*m_keyRoutes, box->objectName()) : nullptr;
    if (!route)
        return false;
    return entry::routeKey(this, box, *route, key, m_keySteps);
}

entry::PatientBoxes EntryWindow::patientBoxes() const
{
    entry::PatientBoxes p;
    p.key = bimar;
    p.file = Text1;
    p.booklet = Text7;
    p.validity = text8;
    p.sex = XPCombo1;
    p.insurer = XPCombo2;
    p.kind = XPCombo3;
    p.fund = XPCombo9;
    return p;
}

entry::PhysicianBoxes EntryWindow::physicianBoxes() const
{
    entry::PhysicianBoxes d;
    d.key = doci;
    d.council = Text9;
    d.family = Text10;
    d.name = Text11;
    return d;
}

void EntryWindow::setupInsurerRule(std::function<void()> reprice)
{
    m_insurerRule.setup(XPCombo2, XPCombo9, XPCombo3, std::move(reprice));
}

// ---------------------------------------------------------------------------------------------
// Load

void EntryWindow::fillPatientWords()
{
    XPCombo1->AddItem(codes::maleWord());
    XPCombo1->AddItem(codes::femaleWord());
    for (const QString& w : codes::bookletKindWords())
        XPCombo3->AddItem(w);
    for (const QString& w : codes::fundWords())
        XPCombo9->AddItem(w);
}

void EntryWindow::openConnection()
{
    strDBName = clinic::DataFolder::databaseFile();
    dbs = std::make_unique<clinic::Connection>(strDBName);
    clinic::createScratchTables(*dbs);
}

std::unique_ptr<Recordset> EntryWindow::openTable(const QString& table, const QString& order)
{
    return std::make_unique<Recordset>(*dbs, table, clinic::Criteria(), order);
}

void EntryWindow::openTables()
{
    oz = openTable(QStringLiteral("aza"));
    sk = openTable(QStringLiteral("sick"));
    kh = openTable(QStringLiteral("khedmat"), QStringLiteral("olaviat DESC, kh_name ASC"));
    dr = openTable(QStringLiteral("doctors"));
    tk = openTable(QStringLiteral("tashkhis"));
    bmm = openTable(QStringLiteral("bime"));
    prd = openTable(QStringLiteral("pardakhtiha"));
    lstkh = openTable(QStringLiteral("list_of_khadamat"));
}

void EntryWindow::fillReferenceLists()
{
    // The clinic's code at the insurer is the first insurer row's, whichever is chosen; the
    // walk leaves bmm on no row.
    bmm->moveFirst();
    // An empty insurer table leaves the clinic code box and the insurer combo as they were.
    if (bmm->hasCurrent()) {
        Text30->setText(bmm->text(QStringLiteral("phis_code")));
        for (; !bmm->eof(); bmm->moveNext())
            XPCombo2->AddItem(bmm->text(QStringLiteral("bim_name")));
    }
    entry::fillCombo(XPCombo6, *tk, QStringLiteral("t_name"));
    entry::fillCombo(XPCombo7, *oz, QStringLiteral("o_name"));
}

void EntryWindow::closeFrame()
{
    // Every recordset is released before the connection it was opened on.
    for (auto* rs : {&rsn, &oz, &sk, &kh, &dr, &tk, &bmm, &prd, &lstkh, &tmplstkh, &tmplstkh2,
                     &tmplstkh3, &tmplstkh4})
        rs->reset();
    dbs.reset();
}

void EntryWindow::emptyScratchLists() { entry::emptyScratchLists(*dbs); }

void EntryWindow::reopenScratchLists()
{
    entry::openScratchLists(*dbs, {&tmplstkh, &tmplstkh2, &tmplstkh3, &tmplstkh4});
}

// ---------------------------------------------------------------------------------------------
// Browsing

void EntryWindow::Command5_Click() { navigate(0); }
void EntryWindow::Command4_Click() { navigate(1); }
void EntryWindow::Command3_Click() { navigate(2); }
void EntryWindow::Command2_Click() { navigate(3); }

void EntryWindow::navigate(int button)
{
    using prescription::Step;
    // The index is the button's place in the order Command5, Command4, Command3, Command2, so 0 is
    // First and 3 is Last.
    static const Step steps[] = {Step::First, Step::Previous, Step::Next, Step::Last};
    if (!m_showBrowsed)
        return;
    // A failure ends the step without a word, as on an empty browse set.
    entry::silent([&] {
        // The browse set is reopened on each click, so rows saved or deleted since the last step
        // are seen; khdm's text is the key of the prescription now on show, from which browseStep
        // moves.
        openrsn();
        entry::browseStep(*rsn, steps[button], khdm->text(), {Command5, Command4, Command3, Command2},
                          m_showBrowsed);
    });
}

// ---------------------------------------------------------------------------------------------
// Diagnosis

void EntryWindow::showDiagnosisTitle()
{
    entry::silent([&] {
        if (!tk)
            return;
        // The code is matched as a number, so for Text15 "12" the row with t_code 12 gives the
        // title; an empty table or no match empties the title box.
        if (!tk->isEmpty() && tk->findFirst(Criteria::number(QStringLiteral("t_code"), Text15->text())))
            XPCombo6->setText(tk->text(QStringLiteral("t_name")));
        else
            XPCombo6->setText(QString());
    });
}

void EntryWindow::showDiagnosisCode()
{
    entry::silent([&] {
        if (!tk)
            return;
        // setBoxText writes only a different code, so Text15's change step runs only when the code
        // really changes.
        if (!tk->isEmpty() && tk->findFirst(Criteria::text(QStringLiteral("t_name"), XPCombo6->Text())))
            entry::setBoxText(Text15, tk->text(QStringLiteral("t_code")));
        else
            entry::setBoxText(Text15, QString());
    });
}

qint64 EntryWindow::diagnosisCode()
{
    // tk is left on the matching row; a title found nowhere gives 0.
    if (tk->findFirst(Criteria::text(QStringLiteral("t_name"), XPCombo6->Text())))
        return tk->value(QStringLiteral("t_code")).toLongLong();
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Checks, Save, the notice

prescription::FieldReader EntryWindow::fieldReader()
{
    // The insurer test goes through the same lookup over bmm that the save uses, so a title passes
    // the check only if the save can find its code.
    return entry::widgetReader(
        this, [this](const QString& title) { return registry::insurerNamed(bmm.get(), title).has_value(); });
}

bool EntryWindow::showFailures(const QStringList& failures)
{
    error_cheking::beginCheck();
    for (const QString& head : failures)
        error_cheking::addFailure(head);
    // The result is the inverse of finishCheck's, so Save goes on only when finishCheck reports
    // success.
    return !error_cheking::finishCheck();
}

bool EntryWindow::storeRecord(const std::function<void()>& writes)
{
    // `writes` may change m_recordIsNew; after a failed transaction it is put back, so a second
    // try treats the record as the first did.
    const bool newBefore = m_recordIsNew;
    // On a failure the three key labels get their captions back and sk, dr and rsn are read again,
    // so the window shows the database as it is.
    const bool saved = entry::saveInOneTransaction(*dbs, {bimar, doci, khdm}, {sk.get(), dr.get(), rsn.get()},
                                                   writes, "Command14_Click");
    if (!saved) {
        m_recordIsNew = newBefore;
        return false;
    }
    // After a commit the record is stored, so the next save writes over it instead of adding a new
    // one.
    m_recordIsNew = false;
    m_patient.noteStored();
    showSavedNotice();
    return true;
}

// bk carries the colour from show to each tick, so the fade goes on from where the last tick left
// it.
void EntryWindow::showSavedNotice() { entry::SavedNotice::show(Label42, Timer1, bk); }

void EntryWindow::Timer1_Timer() { entry::SavedNotice::tick(Label42, Timer1, bk); }

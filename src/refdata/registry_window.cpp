/*
 * Carries out the shared register steps over the Register a window hands to bind. New clears the
 * boxes. Save edits the row whose counter is on the label, or adds one. Delete removes the found
 * row unless a stored prescription names it. The four navigation buttons move through the
 * recordset. Each click runs inside guarded, so a database failure becomes a message. The
 * connection lives in m_conn from openConnection until Form_Unload, which first closes the search
 * dialog and then drops the recordset.
 */
#include "registry_window.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/text_services.h"
#include "platform/messages.h"
#include "platform/number_boxes.h"
#include "registry_support.h"

using clinic::Criteria;
using registry::guarded;

RegistryWindow::RegistryWindow(QWidget* parent) : platform::Window(parent) {}

RegistryWindow::~RegistryWindow() = default;

void RegistryWindow::bind(Register description)
{
    m_r = std::move(description);
    // Pointers to the public button members, so the loop fills each from the form child of the
    // matching name (index 0 gives Command1).
    QPushButton** buttons[] = {&Command1, &Command2, &Command3, &Command4, &Command5, &Command6, &Command7};
    for (int i = 0; i < 7; ++i)
        *buttons[i] = findChild<QPushButton*>(QStringLiteral("Command%1").arg(i + 1));
    connectClick(Command1, [this] { Command1_Click(); });
    connectClick(Command2, [this] { Command2_Click(); });
    connectClick(Command3, [this] { Command3_Click(); });
    connectClick(Command4, [this] { Command4_Click(); });
    connectClick(Command5, [this] { Command5_Click(); });
    connectClick(Command6, [this] { Command6_Click(); });
    connectClick(Command7, [this] { Command7_Click(); });
}

void RegistryWindow::connectClick(QPushButton* button, std::function<void()> click)
{
    connect(button, &QPushButton::clicked, this, [click = std::move(click)] { click(); });
}

clinic::Connection& RegistryWindow::openConnection()
{
    m_conn = std::make_unique<clinic::Connection>();
    return *m_conn;
}

void RegistryWindow::Form_Unload()
{
    // The search dialog works only through this window: it goes with it.
    if (m_closeSearch)
        m_closeSearch();
    // The recordset goes before the connection it was opened on.
    m_r.rows->reset();
    m_conn.reset();
}

// ---------------------------------------------------------------------------------------------
bool RegistryWindow::beginShow()
{
    clinic::Recordset* rows = m_r.rows->get();
    if (!rows || !rows->hasCurrent())
        return false;
    // The label is set directly, while the number box goes through setBoxText so its lookup runs
    // only when the number really changes.
    m_r.key->setText(rows->text(m_r.keyField));
    if (m_r.number)
        registry::setBoxText(m_r.number, rows->text(m_r.numberField));
    return true;
}

void RegistryWindow::lookUpNumber(QCheckBox* correcting)
{
    clinic::Recordset* rows = m_r.rows->get();
    if (!rows || correcting->isChecked() || m_r.number->text().trimmed().isEmpty())
        return;
    // findFirst leaves the matched row current for show; on no match clear empties the other
    // boxes, and the number box is not written here.
    if (rows->findFirst(Criteria::text(m_r.numberField, m_r.number->text())))
        m_r.show();
    else
        m_r.clear();
}

// ---------------------------------------------------------------------------------------------
void RegistryWindow::Command1_Click()
{
    guarded("Command1_Click", [&] {
        // Emptying the number first means its lookup, if it runs, sees a blank box and returns
        // before clear.
        if (m_r.number)
            registry::setBoxText(m_r.number, QString());
        m_r.clear();
    });
}

void RegistryWindow::Command7_Click()
{
    guarded("Command7_Click", [&] {
        clinic::Recordset* rows = m_r.rows->get();
        // Save stops without a message when there is no recordset, when a number box on the window
        // does not read, or when the window's check refuses.
        if (!rows || !platform::numberBoxesRead(this) || (m_r.check && !m_r.check()))
            return;
        // Set up before edit or addNew, so an exception from write or update leaves with the row
        // still pending and the guard cancels it.
        registry::PendingWrite pending(*rows);
        // A label that LeadingNumber reads as 0 always adds. For example, label "42" edits row 42
        // when it is found, and adds a new row when 42 is no longer in the table.
        const double id = LeadingNumber(m_r.key->text().trimmed());
        if (id != 0 && rows->findFirst(Criteria::number(m_r.keyField, id)))
            rows->edit();
        else
            rows->addNew();
        m_r.write(*rows);
        // The counter of the row just written, never a row found again by its number or name.
        const qint64 key = rows->update();
        // With the new counter on the label, a second Save edits this row rather than adding
        // another.
        m_r.key->setText(QString::number(key));
        m_r.saved(key);
    });
}

void RegistryWindow::Command6_Click()
{
    // The question is asked outside guarded, so answering No returns without touching the
    // database.
    if (!platform::Messages::yesNo(registry::deleteQuestion()))
        return;
    guarded("Command6_Click", [&] {
        clinic::Recordset* rows = m_r.rows->get();
        if (!rows)
            return;
        // The row first: one not saved yet has nothing to delete, whatever the prescriptions hold.
        if (!rows->findFirst(Criteria::number(m_r.keyField, m_r.key->text())))
            return;
        // usedBy builds the condition on the current row; one khadamat row is enough, so LIMIT 1
        // stops the query there, and an invalid scalar means no row names the person.
        const Criteria used = m_r.usedBy(*rows);
        if (m_conn->scalar(QStringLiteral("SELECT 1 FROM khadamat WHERE %1 LIMIT 1").arg(used.sql), used.params)
                .isValid()) {
            platform::Messages::ok(registry::inUseMessage());
            return;
        }
        rows->remove();
        // After remove the set goes to its first row; no current row then means the table is
        // empty.
        rows->moveFirst();
        if (rows->hasCurrent())
            m_r.show();
        else
            m_r.noneLeft();
    });
}

// ---------------------------------------------------------------------------------------------
void RegistryWindow::move(const char* procedure, registry::Move move)
{
    guarded(procedure, [&] {
        // moveTo gives false without a set or a row to move to, and the boxes then keep what they
        // show.
        if (registry::moveTo(m_r.rows->get(), move))
            m_r.show();
    });
}

// The four buttons differ only in the move and in the procedure name a failure reports.
void RegistryWindow::Command2_Click() { move("Command2_Click", registry::Move::First); }
void RegistryWindow::Command3_Click() { move("Command3_Click", registry::Move::Previous); }
void RegistryWindow::Command4_Click() { move("Command4_Click", registry::Move::Next); }
void RegistryWindow::Command5_Click() { move("Command5_Click", registry::Move::Last); }

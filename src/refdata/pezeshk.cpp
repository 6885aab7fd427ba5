/*
 * Keeps the physicians of table doctors through the shared registry window. The constructor fills
 * a Register with the doctors recordset, the counter label doci, the council-number box Text9, and
 * callbacks that show, clear and write a row. A second recordset over doctor_takhasos, opened on
 * the same connection at load, fills the specialty combo. It also links the specialty code box
 * Text12 both ways with the specialty name in XPCombo5.
 */
#include "pezeshk.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "codes.h"
#include "platform/messages.h"
#include "platform/xpcombo.h"
#include "registry_rules.h"
#include "registry_support.h"
#include "srchfnm.h"
#include "ui_pezeshk.h"

using clinic::Criteria;
using registry::guarded;
using registry::setBoxText;

namespace {
// The specialty title box's text before a physician is shown.
QString pickFromListText() { return QStringLiteral("انتخاب از ليست"); }
}  // namespace

pezeshk::pezeshk(QWidget* parent) : RegistryWindow(parent), ui(std::make_unique<Ui::pezeshk>())
{
    ui->setupUi(this);
    Text9 = ui->Text9;
    Text10 = ui->Text10;
    Text11 = ui->Text11;
    Text12 = ui->Text12;
    Text13 = ui->Text13;
    Check2 = ui->Check2;
    XPCombo4 = ui->XPCombo4;
    XPCombo5 = ui->XPCombo5;
    doci = ui->doci;
    Command8 = ui->Command8;


    // The group box offers the four group words in code order; any other text is group 5.
    for (const QString& word : codes::physicianGroupWords())
        XPCombo4->AddItem(word);

    // Typing in Text9 and leaving it both run lookUpNumber with Check2. The leave arrives through
    // the event filter installed here.
    connect(Text9, &QLineEdit::textChanged, this, [this] { Text9_Change(); });
    Text9->installEventFilter(this);
    connect(Text12, &QLineEdit::textChanged, this, [this] { Text12_Change(); });
    connect(XPCombo5, &platform::XPCombo::Click, this, [this] { XPCombo5_Click(); });
    bindSearch<srchfnm>(Command8, [this] { Command8_Click(); });

    Register r;
    r.rows = &dr;
    r.keyField = QStringLiteral("d_autocode");
    r.key = doci;
    r.number = Text9;
    r.numberField = QStringLiteral("d_nezam_code");
    r.show = [this] { doctor_show(); };
    r.clear = [this] { doctor_empty(); };
    // The group combo's text is stored as its code, so any text outside the four group words
    // stores 5.
    r.write = [this](clinic::Recordset& rows) {
        rows.setValue(QStringLiteral("d_nezam_code"), Text9->text());
        rows.setValue(QStringLiteral("d_family"), Text10->text());
        rows.setValue(QStringLiteral("d_name"), Text11->text());
        rows.setValue(QStringLiteral("d_group"), codes::physicianGroupCode(XPCombo4->Text()));
        rows.setValue(QStringLiteral("d_prof_code"), registry::specialtyCodeForStorage(Text12->text()));
        rows.setValue(QStringLiteral("d_melli"), Text13->text());
    };
    r.saved = [](qint64) { platform::Messages::ok(registry::savedMessage()); };
    // Uses of a physician are found by the trimmed council number in pezeshk_code, not by the
    // d_autocode counter.
    r.usedBy = [](const clinic::Recordset& rows) {
        return Criteria::number(QStringLiteral("pezeshk_code"), rows.text(QStringLiteral("d_nezam_code")).trimmed());
    };
    // The last physician is gone: the window looks as after New.
    r.noneLeft = [this] {
        // doctor_empty leaves Text9 alone, so the council number is cleared here first.
        setBoxText(Text9, QString());
        doctor_empty();
    };
    bind(std::move(r));
}

pezeshk::~pezeshk() = default;

void pezeshk::Form_Load()
{
    guarded("Form_Load", [&] {
        clinic::Connection& c = openConnection();
        dr = std::make_unique<clinic::Recordset>(c, QStringLiteral("doctors"), Criteria(), QStringLiteral("rowid"));
        m_specialties = std::make_unique<clinic::Recordset>(c, QStringLiteral("doctor_takhasos"), Criteria(),
                                                            QStringLiteral("rowid"));
        for (m_specialties->moveFirst(); !m_specialties->eof(); m_specialties->moveNext())
            XPCombo5->AddItem(m_specialties->text(QStringLiteral("dt_name")));
    });
    // No physician on show.
    XPCombo4->setText(codes::physicianGroupWords().first());
    // These lines run outside guarded, so even after a failed load the group combo shows the first
    // group word and the specialty combo shows its pick-from-list prompt.
    XPCombo5->setText(pickFromListText());
}

void pezeshk::Form_Unload()
{
    // The specialties recordset belongs to this window alone, so it is released before the
    // registry window's own unload runs.
    m_specialties.reset();
    RegistryWindow::Form_Unload();
}

bool pezeshk::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Text9 && event->type() == QEvent::FocusOut)
        Text9_LostFocus();
    return platform::Window::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
void pezeshk::doctor_show()
{
    // The counter and the council number first; the fields below are read from the row
    // current after the number's lookup.
    if (!beginShow())
        return;
    Text10->setText(dr->text(QStringLiteral("d_family")));
    Text11->setText(dr->text(QStringLiteral("d_name")));
    XPCombo4->setText(codes::physicianGroupDisplay(dr->value(QStringLiteral("d_group"))));
    const QVariant specialty = dr->value(QStringLiteral("d_prof_code"));
    // A null or blank specialty code empties both the code box and the specialty name. Any other
    // value is shown as field text, and its name is looked up.
    if (!specialty.isNull() && !specialty.toString().trimmed().isEmpty()) {
        setBoxText(Text12, registry::fieldText(specialty));
        showSpecialtyOfCode();
    } else {
        setBoxText(Text12, QString());
        XPCombo5->setText(QString());
    }
    Text13->setText(dr->text(QStringLiteral("d_melli")));
}

void pezeshk::doctor_empty()
{
    // Every box except the council number is emptied, and the counter goes back to "0". The group
    // returns to its first word as at load, while the specialty combo is left blank rather than
    // showing the prompt.
    doci->setText(QStringLiteral("0"));
    Text10->setText(QString());
    Text11->setText(QString());
    setBoxText(Text12, QString());
    XPCombo5->setText(QString());
    Text13->setText(QString());
    XPCombo4->setText(codes::physicianGroupWords().first());
}

void pezeshk::Text9_Change()
{
    guarded("Text9_Change", [&] { lookUpNumber(Check2); });
}

void pezeshk::Text9_LostFocus()
{
    guarded("Text9_LostFocus", [&] { lookUpNumber(Check2); });
}

void pezeshk::showSpecialtyOfCode()
{
    if (!m_specialties)
        return;
    // dt_code is matched as a number against Text12's text. A code that names no specialty leaves
    // the name blank.
    if (m_specialties->findFirst(Criteria::number(QStringLiteral("dt_code"), Text12->text())))
        XPCombo5->setText(m_specialties->text(QStringLiteral("dt_name")));
    else
        XPCombo5->setText(QString());
}

void pezeshk::Text12_Change()
{
    guarded("Text12_Change", [&] { showSpecialtyOfCode(); });
}

void pezeshk::XPCombo5_Click()
{
    guarded("XPCombo5_Click", [&] {
        if (!m_specialties)
            return;
        // The reverse of showSpecialtyOfCode: the trimmed combo text is looked up as a name and
        // its dt_code written to Text12. Text12 is emptied when the name is not a specialty.
        if (m_specialties->findFirst(
                Criteria::text(QStringLiteral("dt_name"), XPCombo5->Text().trimmed())))
            setBoxText(Text12, m_specialties->text(QStringLiteral("dt_code")));
        else
            setBoxText(Text12, QString());
    });
}

void pezeshk::Command8_Click() { platform::Forms::show<srchfnm>(); }

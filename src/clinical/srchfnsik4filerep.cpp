/*
 * Finds a patient for the clinical file report in steps. Surname text fills lst, a picked surname
 * fills Lst2 with its names, a picked name fills lst3 with booklet numbers, and a picked booklet
 * writes the patient's key into Text2. Every lookup goes through the FileReportSearch that
 * Form_Load builds over the sick row set, and each handler does nothing while that search is null.
 * Command1_Click writes the report lines for Text2's key and then previews the template.
 */
#include "srchfnsik4filerep.h"

#include "clinical/file_report.h"
#include "platform/messages.h"
#include "refdata/registry_support.h"
#include "ui_srchfnsik4filerep.h"

using registry::PersonSearch;

namespace {
const QString kTemplate = QStringLiteral("rep_of_bimar.rpt");
}

srchfnsik4filerep::srchfnsik4filerep(QWidget* parent)
    : platform::Window(parent), ui(std::make_unique<Ui::srchfnsik4filerep>())
{
    ui->setupUi(this);
    Label1 = ui->Label1;
    Textbox1 = ui->Textbox1;
    lst = ui->lst;
    Label3 = ui->Label3;
    Text1 = ui->Text1;
    Lst2 = ui->Lst2;
    Label12 = ui->Label12;
    lst3 = ui->lst3;
    Text2 = ui->Text2;
    Command1 = ui->Command1;
    connect(Textbox1, &QLineEdit::textChanged, this, [this] { Textbox1_Change(); });
    connect(Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
    // A pick is a change of the selected entry, by mouse or keyboard.
    connect(lst, &registry::SearchList::itemSelectionChanged, this, [this] { lst_Click(); });
    connect(Lst2, &registry::SearchList::itemSelectionChanged, this, [this] { Lst2_Click(); });
    connect(lst3, &registry::SearchList::itemSelectionChanged, this, [this] { lst3_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

srchfnsik4filerep::~srchfnsik4filerep() = default;

void srchfnsik4filerep::Form_Load()
{
    registry::guarded("Form_Load", [this] {
        db = std::make_unique<clinic::Connection>();
        // emptyFileReport runs on the new connection before the row set and the search are made.
        clinical::emptyFileReport(*db);
        sick = std::make_unique<clinic::Recordset>(*db, QStringLiteral("sick"));
        // The search reads from *sick, so sick must outlive it. Form_Unload therefore resets them
        // in the reverse order.
        m_search = std::make_unique<clinical::FileReportSearch>(*sick);
    });
}

void srchfnsik4filerep::Form_Unload()
{
    m_search.reset();
    sick.reset();
    db.reset();
}

void srchfnsik4filerep::fill(registry::SearchList* list, PersonSearch::Column column, QVector<qint64> keys)
{
    // The list gets every key at once and asks for texts one page at a time through the lambda. A
    // page asked for after Form_Unload gets an empty list instead of reaching a freed search.
    list->setRows(std::move(keys), [this, column](const QVector<qint64>& page) {
        return m_search ? m_search->entries(column, page) : QStringList();
    });
}

void srchfnsik4filerep::Textbox1_Change()
{
    // Cleared before the null check, so both an empty result and a missing search leave lst empty.
    lst->clear();
    if (!m_search)
        return;
    // A failing filter stops without a word.
    try {
        fill(lst, PersonSearch::Family, m_search->familyKeys(Textbox1->text()));
    } catch (const std::exception&) {
    }
}

void srchfnsik4filerep::lst_Click()
{
    if (!lst->hasSelection() || !m_search)
        return;
    registry::guarded("lst_Click", [this] {
        Lst2->clear();
        // Every name of the surname: the name box does not narrow a surname pick.
        fill(Lst2, PersonSearch::Name, m_search->namesOf(lst->selectedText()));
    });
}

void srchfnsik4filerep::Text1_Change()
{
    Lst2->clear();
    if (!m_search)
        return;
    try {
        // Narrows the names within the selected surname by Text1's text.
        fill(Lst2, PersonSearch::Name, m_search->namesContaining(lst->selectedText(), Text1->text()));
    } catch (const std::exception&) {
    }
}

void srchfnsik4filerep::Lst2_Click()
{
    if (!Lst2->hasSelection() || !m_search)
        return;
    registry::guarded("Lst2_Click", [this] {
        lst3->clear();
        // Booklet numbers for the selected surname and name pair.
        fill(lst3, PersonSearch::Key, m_search->bookletsOf(lst->selectedText(), Lst2->selectedText()));
    });
}

void srchfnsik4filerep::lst3_Click()
{
    if (!lst3->hasSelection() || !m_search)
        return;
    registry::guarded("lst3_Click", [this] {
        const std::optional<QString> key =
            m_search->pickedKey(lst->selectedText(), Lst2->selectedText(), lst3->selectedText());
        // When no key is found, Text2 keeps its text, typed or earlier.
        if (key)
            Text2->setText(*key);
    });
}

bool srchfnsik4filerep::Command1_Click()
{
    if (!db)
        return false;
    bool written = false;
    // failed stays true unless writeFileReport returns, so a throw inside guarded ends the call
    // here with false.
    bool failed = true;
    registry::guarded("Command1_Click", [&] {
        written = clinical::writeFileReport(*db, Text2->text());
        failed = false;
    });
    if (failed)
        return false;
    if (!written) {
        platform::Messages::ok(QString::fromUtf8(clinical::kNoFileText));
        return false;
    }
    // Printed only after the lines are committed; the report control names any fault of
    // the template in its own message.
    cr1.setReportFileName(platform::ReportControl::templatePath(kTemplate));
    cr1.setShowPreview(true);
    // The result of run becomes the caller's answer to whether anything was printed.
    return cr1.run();
}

/*
 * Drives a person search dialog over the owner window's recordset. Typing in the family box fills
 * the family list, and typing in the name box fills the given-name list for the family selected
 * there. A pick in one list fills the next: a family gives its given names, a family and name give
 * their keys. Each list receives only row keys, together with a reader that turns a page of keys
 * into entry texts. When a pick leaves a single entry, the dialog finds that row, writes it back
 * and hides; OK finds the picked family and name and shows the owner.
 */
#include "registry_search_dialog.h"

#include <QLineEdit>
#include <QPushButton>

#include "registry_support.h"

using registry::guarded;
using registry::PersonSearch;

RegistrySearchDialog::RegistrySearchDialog(QWidget* parent) : platform::Window(parent) {}

// Has to run before any handler, since every handler reads the pointers stored here.
void RegistrySearchDialog::wire(QLineEdit* family, registry::SearchList* families, QLineEdit* name,
                                registry::SearchList* names, registry::SearchList* keys, QPushButton* ok)
{
    Textbox1 = family;
    lst = families;
    Text1 = name;
    Lst2 = names;
    lst3 = keys;
    Command2 = ok;
    connect(Textbox1, &QLineEdit::textChanged, this, [this] { Textbox1_Change(); });
    connect(Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
    // A pick is a change of the selected entry, by mouse or keyboard; entering a list without
    // choosing selects nothing and picks nothing.
    connect(lst, &registry::SearchList::itemSelectionChanged, this, [this] { lst_Click(); });
    connect(Lst2, &registry::SearchList::itemSelectionChanged, this, [this] { Lst2_Click(); });
    connect(lst3, &registry::SearchList::itemSelectionChanged, this, [this] { lst3_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

QString RegistrySearchDialog::pickedFamily() const { return lst->selectedText(); }
QString RegistrySearchDialog::pickedName() const { return Lst2->selectedText(); }
QString RegistrySearchDialog::pickedKey() const { return lst3->selectedText(); }

// The reader looks the recordset up again for each page and builds a fresh PersonSearch, so a page
// read once the owner has no recordset shows no entries.
void RegistrySearchDialog::fill(registry::SearchList* list, PersonSearch::Column column, QVector<qint64> keys)
{
    list->setRows(std::move(keys), [this, column](const QVector<qint64>& page) {
        clinic::Recordset* rs = ownerRecordset();
        return rs ? PersonSearch(*rs, fields()).entries(column, page) : QStringList();
    });
}

void RegistrySearchDialog::Textbox1_Change()
{
    // The list is cleared first, so it stays empty when there is no recordset or the filter
    // throws.
    lst->clear();
    clinic::Recordset* rs = ownerRecordset();
    if (!rs)
        return;
    // A failing filter stops without a word.
    try {
        PersonSearch search(*rs, fields());
        fill(lst, PersonSearch::Family, search.familyKeys(Textbox1->text()));
    } catch (const std::exception&) {
    }
}

void RegistrySearchDialog::Text1_Change()
{
    Lst2->clear();
    clinic::Recordset* rs = ownerRecordset();
    if (!rs)
        return;
    try {
        PersonSearch search(*rs, fields());
        // The filter works within the family currently selected in lst, so with no family selected
        // it searches the family of an empty pick.
        fill(Lst2, PersonSearch::Name, search.nameKeys(pickedFamily(), Text1->text()));
    } catch (const std::exception&) {
    }
}

void RegistrySearchDialog::lst_Click()
{
    // A selection change that leaves nothing selected, such as a clear of the list, is ignored.
    if (!lst->hasSelection())
        return;
    guarded("lst_Click", [&] {
        Lst2->clear();
        clinic::Recordset* rs = ownerRecordset();
        if (!rs)
            return;
        PersonSearch search(*rs, fields());
        const QString family = pickedFamily();
        fill(Lst2, PersonSearch::Name, search.namesOfKeys(family));
        // A single given name completes the pick: for a non-blank family the first row of that
        // family is made current and written back, and the dialog hides even when that find fails.
        if (Lst2->count() != 1)
            return;
        if (!isBlank(family)) {
            if (search.findFamily(family))
                writeBack();
            hide();
        } else if (hidesOnBlankSingleFamily()) {
            hide();
        }
    });
}

void RegistrySearchDialog::Lst2_Click()
{
    if (!Lst2->hasSelection())
        return;
    guarded("Lst2_Click", [&] {
        lst3->clear();
        clinic::Recordset* rs = ownerRecordset();
        if (!rs)
            return;
        PersonSearch search(*rs, fields());
        const QString family = pickedFamily();
        const QString name = pickedName();
        fill(lst3, PersonSearch::Key, search.keysOfKeys(family, name));
        if (lst3->count() != 1)
            return;
        // Writes back only when both picks are non-blank and the find succeeds; the single key
        // hides the dialog in either case.
        if (!isBlank(family) && !isBlank(name) && search.find(family, name))
            writeBack();
        hide();
    });
}

void RegistrySearchDialog::lst3_Click()
{
    if (!lst3->hasSelection())
        return;
    guarded("lst3_Click", [&] {
        clinic::Recordset* rs = ownerRecordset();
        if (!rs)
            return;
        PersonSearch search(*rs, fields());
        // The key pick itself is left to keyPicked, given a fresh search over the same recordset.
        keyPicked(search);
    });
}

void RegistrySearchDialog::Command2_Click()
{
    guarded("Command2_Click", [&] {
        const QString family = pickedFamily();
        const QString name = pickedName();
        clinic::Recordset* rs = ownerRecordset();
        // OK finds by family and name alone, ignoring any picked key, and shows the owner only
        // when that find succeeds.
        if (rs && !isBlank(family) && !isBlank(name)) {
            PersonSearch search(*rs, fields());
            if (search.find(family, name))
                ownerShow();
        }
    });
    // Hidden after the guarded block, whether or not a person was found.
    hide();
}

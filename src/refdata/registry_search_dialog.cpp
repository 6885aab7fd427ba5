#include "registry_search_dialog.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "registry_support.h"

using registry::guarded;
using registry::PersonSearch;

namespace {
QString selectedText(const QListWidget* list)
{
    const auto items = list->selectedItems();
    return items.isEmpty() ? QString() : items.first()->text();
}
}  // namespace

RegistrySearchDialog::RegistrySearchDialog(QWidget* parent) : platform::Window(parent) {}

void RegistrySearchDialog::wire(QLineEdit* family, QListWidget* families, QLineEdit* name,
                                QListWidget* names, QListWidget* keys, QPushButton* ok)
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
    connect(lst, &QListWidget::itemSelectionChanged, this, [this] { lst_Click(); });
    connect(Lst2, &QListWidget::itemSelectionChanged, this, [this] { Lst2_Click(); });
    connect(lst3, &QListWidget::itemSelectionChanged, this, [this] { lst3_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

QString RegistrySearchDialog::pickedFamily() const { return selectedText(lst); }
QString RegistrySearchDialog::pickedName() const { return selectedText(Lst2); }
QString RegistrySearchDialog::pickedKey() const { return selectedText(lst3); }

void RegistrySearchDialog::Textbox1_Change()
{
    lst->clear();
    clinic::Recordset* rs = ownerRecordset();
    if (!rs)
        return;
    // A failing filter stops without a word.
    try {
        PersonSearch search(*rs, fields());
        lst->addItems(search.familyList(Textbox1->text()));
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
        Lst2->addItems(search.nameList(pickedFamily(), Text1->text()));
    } catch (const std::exception&) {
    }
}

void RegistrySearchDialog::lst_Click()
{
    if (lst->selectedItems().isEmpty())
        return;
    guarded("lst_Click", [&] {
        Lst2->clear();
        clinic::Recordset* rs = ownerRecordset();
        if (!rs)
            return;
        PersonSearch search(*rs, fields());
        const QString family = pickedFamily();
        Lst2->addItems(search.namesOf(family));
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
    if (Lst2->selectedItems().isEmpty())
        return;
    guarded("Lst2_Click", [&] {
        lst3->clear();
        clinic::Recordset* rs = ownerRecordset();
        if (!rs)
            return;
        PersonSearch search(*rs, fields());
        const QString family = pickedFamily();
        const QString name = pickedName();
        lst3->addItems(search.keysOf(family, name));
        if (lst3->count() != 1)
            return;
        if (!isBlank(family) && !isBlank(name) && search.find(family, name))
            writeBack();
        hide();
    });
}

void RegistrySearchDialog::lst3_Click()
{
    if (lst3->selectedItems().isEmpty())
        return;
    guarded("lst3_Click", [&] {
        clinic::Recordset* rs = ownerRecordset();
        if (!rs)
            return;
        PersonSearch search(*rs, fields());
        keyPicked(search);
    });
}

void RegistrySearchDialog::Command2_Click()
{
    guarded("Command2_Click", [&] {
        const QString family = pickedFamily();
        const QString name = pickedName();
        clinic::Recordset* rs = ownerRecordset();
        if (rs && !isBlank(family) && !isBlank(name)) {
            PersonSearch search(*rs, fields());
            if (search.find(family, name))
                ownerShow();
        }
    });
    hide();
}

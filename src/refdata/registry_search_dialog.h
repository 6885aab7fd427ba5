#pragma once
// What the physician and patient search dialogs share: three cascading lists (family, given
// name, third key) over the owner window's recordset, the pick handed back to the owner, and
// hiding after a pick with every text, list and selection kept for the next showing. Each
// dialog says which owner, which fields, how a pick is written back and where the two differ.

#include <QString>

#include "common/database.h"
#include "platform/forms.h"
#include "registry_search.h"
#include "search_list.h"

class QLineEdit;
class QPushButton;

class RegistrySearchDialog : public platform::Window {
    Q_OBJECT
public:
    explicit RegistrySearchDialog(QWidget* parent = nullptr);

    void Textbox1_Change();  // family filter
    void Text1_Change();     // given-name filter
    void lst_Click();        // a family picked
    void Lst2_Click();       // a given name picked
    void lst3_Click();       // a key picked
    void Command2_Click();   // OK

    // The texts of the selected entries, empty when none is selected.
    QString pickedFamily() const;
    QString pickedName() const;
    QString pickedKey() const;

    QLineEdit* Textbox1 = nullptr;
    registry::SearchList* lst = nullptr;
    QLineEdit* Text1 = nullptr;
    registry::SearchList* Lst2 = nullptr;
    registry::SearchList* lst3 = nullptr;
    QPushButton* Command2 = nullptr;

protected:
    // Called by each dialog once its form is set up.
    void wire(QLineEdit* family, registry::SearchList* families, QLineEdit* name,
              registry::SearchList* names, registry::SearchList* keys, QPushButton* ok);
    // Fills a list with these rows; their texts are read from the owner's table when shown.
    void fill(registry::SearchList* list, registry::PersonSearch::Column column, QVector<qint64> keys);

    // The owner's recordset, or nullptr when it has none (its load failed).
    virtual clinic::Recordset* ownerRecordset() = 0;
    virtual registry::PersonFields fields() const = 0;
    // Hands the owner's current row back to the owner.
    virtual void writeBack() = 0;
    // The owner's display procedure on its current row.
    virtual void ownerShow() = 0;
    // A pick in the key list, the dialog's own rule.
    virtual void keyPicked(registry::PersonSearch& search) = 0;
    // Whether a blank family that leaves exactly one name hides the dialog.
    virtual bool hidesOnBlankSingleFamily() const = 0;

    static bool isBlank(const QString& text) { return text.trimmed().isEmpty(); }
};
